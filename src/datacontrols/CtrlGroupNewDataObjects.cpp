#include "datacontrols/CtrlGroupNewDataObjects.h"

#include "calls/ParameterConfig.h"
#include "controls/CtrlGroupFactory.h"
#include "data/SharedNames.h"

namespace {

ClassifierTreeModelTest g_classifierTreeModelTest = nullptr;

// The sub-kind of a decision-tree classifier.
constexpr int ClassifierSubKindDTrees = 2;

QString DragInPrompt(const QString& typeName)
{
    return QStringLiteral("Drag in %1.").arg(typeName);
}

} // namespace

ClassifierTreeModelTest SetClassifierTreeModelTest(ClassifierTreeModelTest test)
{
    const ClassifierTreeModelTest previous = g_classifierTreeModelTest;
    g_classifierTreeModelTest = test;
    return previous;
}

ClassifierTreeModelTest GetClassifierTreeModelTest()
{
    return g_classifierTreeModelTest;
}

// ------------------------------------------------------------------- chips

bool CStaticNewDataArray::RecognisesItem(const INewData& item) const
{
    return item.GetKind() == NewDataKindArray;
}

QString CStaticNewDataArray::GetPrompt() const
{
    return ArrayChipPrompt;
}

bool CStaticNewDataClassifier::RecognisesItem(const INewData& item) const
{
    return item.GetKind() == NewDataKindStatModel;
}

QString CStaticNewDataClassifier::GetPrompt() const
{
    return DragInPrompt(TypeNameAt(ClassifierTypeNames, GetDescriptorSubKind()));
}

bool CStaticNewDataClassifier::AcceptsData(INewData* item)
{
    if (IStaticNewData::AcceptsData(item))
        return true;
    // Boosted and random trees are decision trees to a function that needs one.
    if (!m_pDescriptor || m_pDescriptor->m_nSubKind != ClassifierSubKindDTrees ||
        item->GetKind() != m_pDescriptor->m_nDataKind)
        return false;
    const ClassifierTreeModelTest test = GetClassifierTreeModelTest();
    return test && test(*item);
}

bool CStaticNewDataObjectDetector::RecognisesItem(const INewData& item) const
{
    return item.GetKind() == NewDataKindObjectDetector;
}

QString CStaticNewDataObjectDetector::GetPrompt() const
{
    return DragInPrompt(TypeNameAt(ObjectDetectorTypeNames, GetDescriptorSubKind()));
}

bool CStaticNewDataDetectorSample::RecognisesItem(const INewData& item) const
{
    return item.GetKind() == NewDataKindDetectorSample;
}

QString CStaticNewDataDetectorSample::GetPrompt() const
{
    return DragInPrompt(TypeNameAt(DetectorSampleTypeNames, GetDescriptorSubKind()));
}
