/*
 * Four chips, each recognising items of a single kind, build their prompts from a type-name table
 * indexed by the declared sub-kind. The classifier chip also widens its acceptance through
 * DeclarationAcceptsItem.
 */
#include "datacontrols/CtrlGroupNewDataObjects.h"

#include "calls/ParameterConfig.h"
#include "controls/CtrlGroupFactory.h"
#include "data/SharedNames.h"

namespace {

QString DragInPrompt(const QString& typeName)
{
    // The type name is put between "Drag in " and the final period.
    return QStringLiteral("Drag in %1.").arg(typeName);
}

} // namespace

// ------------------------------------------------------------------- chips

bool CStaticNewDataArray::RecognisesItem(const INewData& item) const
{
    // Recognition is by kind alone; sub-kinds are not checked here.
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
    // The declared sub-kind picks the name from the classifier table.
    return DragInPrompt(TypeNameAt(ClassifierTypeNames, GetDescriptorSubKind()));
}

bool CStaticNewDataClassifier::AcceptsData(INewData* item)
{
    // The base test goes first; the declaration test is used only when a descriptor is set and the
    // item is not null.
    if (IStaticNewData::AcceptsData(item))
        return true;
    // Boosted and random trees are decision trees to a function that needs one.
    return item && m_pDescriptor && DeclarationAcceptsItem(*m_pDescriptor, *item);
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
