#include "catalog/tracking/MeanShiftFunctions.h"

#include "calls/ArgumentHelpers.h"
#include "data/NewData.h"

#include <opencv2/video/tracking.hpp>

namespace {

// The search window of a run: the rectangle of the window item and the item's
// name, under which the moved window comes back.
struct STrackingWindow
{
    cv::Rect rect;
    QString name;
};

STrackingWindow ReadTrackingWindow(CRunArguments& in)
{
    INewData* item = in.Item();
    CVariantValue value;
    value.SetObjectPointer(item);
    return {GetNewDataRect(CNamedValue(QString(), value)), item ? item->GetName() : QString()};
}

}  // namespace

int CImageTrackingMeanShift::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat probability = in.Matrix();
    STrackingWindow window = ReadTrackingWindow(in);
    const int termType = in.Choice();
    const int termMax = in.Int();
    const double termEpsilon = in.Double();
    const int iterations = cv::meanShift(probability, window.rect, cv::TermCriteria(termType, termMax, termEpsilon));
    out.Int(iterations);
    return out.Rect(window.rect, window.name);
}

int CImageTrackingCamShift::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat probability = in.Matrix();
    STrackingWindow window = ReadTrackingWindow(in);
    const int termType = in.Choice();
    const int termMax = in.Int();
    const double termEpsilon = in.Double();
    const cv::RotatedRect box =
        cv::CamShift(probability, window.rect, cv::TermCriteria(termType, termMax, termEpsilon));
    out.RotatedRect(box);
    return out.Rect(window.rect, window.name);
}
