// Families whose items are built with the statistical models, the object
// detectors and the detector samples. Their nodes, helpers and index files are
// registered now so that the registry has its final shape (flat indexes, menu
// commands, file names); their creators wait for their own items and until
// then make and restore nothing.

#include "data/NewDataFamily.h"

namespace {

class CWaitingClassifierHelper : public TNewDataFamilyHelper<CWaitingClassifierHelper>
{
public:
    CWaitingClassifierHelper()
        : TNewDataFamilyHelper(QStringLiteral("Classifier"), QStringLiteral("classifier_data.dat"))
    {
    }
};

class CWaitingObjectDetectorHelper : public TNewDataFamilyHelper<CWaitingObjectDetectorHelper>
{
public:
    CWaitingObjectDetectorHelper()
        : TNewDataFamilyHelper(QStringLiteral("ObjectDetector"), QStringLiteral("object_detector_data.dat"))
    {
    }
};

class CWaitingDetectorSampleHelper : public TNewDataFamilyHelper<CWaitingDetectorSampleHelper>
{
public:
    CWaitingDetectorSampleHelper()
        : TNewDataFamilyHelper(QStringLiteral("DetectorSample"), QStringLiteral("detector_sample_data.dat"))
    {
    }
};

template <class Helper>
INewDataHelper* GetWaitingHelper()
{
    return Helper::GetInstance();
}

template <class Helper>
std::vector<SNewDataSubType> WaitingSubTypes(std::span<const QString> names, int firstSubKind)
{
    std::vector<SNewDataSubType> subTypes;
    for (size_t i = 0; i < names.size(); ++i)
        subTypes.push_back({names[i], firstSubKind + static_cast<int>(i),
                            new CNewDataCreateWaiting(&GetWaitingHelper<Helper>)});
    return subTypes;
}

} // namespace

int RegisterClassifierDataType()
{
    const QString names[] = {
        QStringLiteral("cv::ml::NormalBayesClassifier"), QStringLiteral("cv::ml::DTrees"),
        QStringLiteral("cv::ml::Boost"), QStringLiteral("cv::ml::RTrees"), QStringLiteral("cv::ml::EM"),
        QStringLiteral("cv::ml::KNearest"), QStringLiteral("cv::ml::ANN_MLP"), QStringLiteral("cv::ml::SVM"),
    };
    RegisterNewDataFamily(QStringLiteral("Classifier"), NewDataKindStatModel, CWaitingClassifierHelper::GetInstance(),
                          WaitingSubTypes<CWaitingClassifierHelper>(names, 1));
    return 0;
}

int RegisterObjectDetectorDataType()
{
    const QString names[] = {QStringLiteral("cv::CascadeClassifier"), QStringLiteral("cv::dpm::DPMDetector")};
    RegisterNewDataFamily(QStringLiteral("ObjectDetector"), NewDataKindObjectDetector,
                          CWaitingObjectDetectorHelper::GetInstance(),
                          WaitingSubTypes<CWaitingObjectDetectorHelper>(names, 1));
    return 0;
}

int RegisterDetectorSampleDataType()
{
    const QString names[] = {QStringLiteral("DetectorSampleData")};
    RegisterNewDataFamily(QStringLiteral("DetectorSample"), NewDataKindDetectorSample,
                          CWaitingDetectorSampleHelper::GetInstance(),
                          WaitingSubTypes<CWaitingDetectorSampleHelper>(names, 1));
    return 0;
}
