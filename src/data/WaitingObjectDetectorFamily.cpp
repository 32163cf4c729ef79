// The placeholder of the object-detector family: its node, helper and index
// file with the cascade and DPM sub-types, whose creators wait for the
// detector items.

#include "data/NewDataFamily.h"

namespace {

class CWaitingObjectDetectorHelper : public TNewDataFamilyHelper<CWaitingObjectDetectorHelper>
{
public:
    CWaitingObjectDetectorHelper()
        : TNewDataFamilyHelper(QStringLiteral("ObjectDetector"), QStringLiteral("object_detector_data.dat"))
    {
    }
};

} // namespace

int RegisterWaitingObjectDetectorDataType()
{
    const QString names[] = {QStringLiteral("cv::CascadeClassifier"), QStringLiteral("cv::dpm::DPMDetector")};
    RegisterNewDataFamily(QStringLiteral("ObjectDetector"), NewDataKindObjectDetector,
                          CWaitingObjectDetectorHelper::GetInstance(),
                          MakeWaitingSubTypes<CWaitingObjectDetectorHelper>(names, 1));
    return 0;
}
