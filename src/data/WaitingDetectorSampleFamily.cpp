// The placeholder of the detector-sample family: its node, helper and index
// file with its one sub-type, whose creator waits for the sample items.

#include "data/NewDataFamily.h"

namespace {

class CWaitingDetectorSampleHelper : public TNewDataFamilyHelper<CWaitingDetectorSampleHelper>
{
public:
    CWaitingDetectorSampleHelper()
        : TNewDataFamilyHelper(QStringLiteral("DetectorSample"), QStringLiteral("detector_sample_data.dat"))
    {
    }
};

} // namespace

int RegisterWaitingDetectorSampleDataType()
{
    const QString names[] = {QStringLiteral("DetectorSampleData")};
    RegisterNewDataFamily(QStringLiteral("DetectorSample"), NewDataKindDetectorSample,
                          CWaitingDetectorSampleHelper::GetInstance(),
                          MakeWaitingSubTypes<CWaitingDetectorSampleHelper>(names, 1));
    return 0;
}
