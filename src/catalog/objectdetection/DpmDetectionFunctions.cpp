#include "catalog/objectdetection/DpmDetectionFunctions.h"

#include "catalog/objectdetection/DpmDetectionConversions.h"
#include "models/ObjectDetectorItems.h"

namespace {

using DpmItem = COpenCVData<cv::Ptr<cv::dpm::DPMDetector>, NewDataKindObjectDetector, ObjectDetectorSubKindDPM>;

// The detector takes about 160 bytes a pixel (a 4000 x 3000 picture: 1.9 GB);
// far larger pictures would exhaust the memory and end the program.
constexpr long long MaxDpmPixels = 4096LL * 4096LL;

}  // namespace

int CObjectDetectionDPMDetect::Run(CRunArguments& in, CRunResults& out)
{
    INewData* item = in.Item();
    const cv::Mat image = in.FilledMatrix();
    cv::Ptr<cv::dpm::DPMDetector> detector;
    if (const auto* dpm = dynamic_cast<const DpmItem*>(item)) {
        std::lock_guard lock(ObjectDetectorValueLock());
        detector = dpm->GetValue();
    }
    if (!detector || detector->isEmpty())
        return out.Refuse(QStringLiteral("the detector \"%1\" holds no model: make it from DPM model files first.")
                              .arg(item->GetName()));
    // The library makes colour of gray itself and reads colour only.
    if (image.channels() != 1 && image.channels() != 3)
        return out.Refuse(QStringLiteral("the image must have 1 or 3 channels; it has %1.").arg(image.channels()));
    if (static_cast<long long>(image.total()) > MaxDpmPixels)
        return out.Refuse(QStringLiteral("the image has %1 pixels; the detector takes at most %2 (4096 x 4096), as "
                                         "it needs about 160 bytes a pixel.")
                              .arg(image.total())
                              .arg(MaxDpmPixels));
    CObjectDetectorUse use(detector.get());
    if (!use.Acquired())
        return out.Refuse(DetectorInUseText(item->GetName()));
    // The library converts the image it is given in place: a header of its
    // own, so the item's pixels stay as they are.
    cv::Mat working = image;
    std::vector<cv::dpm::DPMDetector::ObjectDetection> detections;
    detector->detect(working, detections);
    cv::Mat objects;
    DpmDetectionsToMat(objects, detections);
    return out.Matrix(objects);
}
