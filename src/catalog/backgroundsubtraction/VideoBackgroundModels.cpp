#include "catalog/backgroundsubtraction/VideoBackgroundModels.h"

#include "data/NewData.h"

#include <opencv2/video/background_segm.hpp>
#include <opencv2/videoio.hpp>

#include <functional>
#include <mutex>

namespace {

using BackgroundVideoItem = COpenCVData<cv::VideoCapture, NewDataKindVideo, 0>;
using BackgroundModelFactory =
    std::function<cv::Ptr<cv::BackgroundSubtractor>(int history, double threshold, bool detectShadows)>;

// Reads the next frame of the shared capture under the lock the video player
// holds for every use of it; false when the capture was closed meanwhile or
// the video has no frame left.
bool ReadBackgroundFrame(cv::VideoCapture& capture, cv::Mat& frame)
{
    const std::lock_guard<std::mutex> hold(VideoCaptureLock());
    return capture.isOpened() && capture.read(frame) && !frame.empty();
}

// Learns `history` frames from where the capture stands, one model update a
// frame, and hands back the model's background under `resultName`.
//
// The frames come from the video's current position, which the player's
// loading, playing and seeking set; the run moves it on and does not rewind.
// The learning stops at the first frame the video cannot give: an empty frame
// would re-initialise the MOG2 model (its background then 0 x 0) and is
// refused by the KNN model, and a KNN model that has seen no frame crashes
// when asked for its background, so a run without any frame gives none.
int LearnVideoBackground(CRunArguments& in, CRunResults& out, const BackgroundModelFactory& makeModel,
                         const QString& resultName)
{
    auto* video = dynamic_cast<BackgroundVideoItem*>(in.Item());
    const int history = in.Int();
    const double threshold = in.Double();
    const bool detectShadows = in.Int() != 0;
    if (!video)
        return out.Refuse(QStringLiteral("video: the item is not a video."));
    cv::VideoCapture& capture = video->GetValue();
    {
        const std::lock_guard<std::mutex> hold(VideoCaptureLock());
        if (!capture.isOpened())
            return out.Refuse(QStringLiteral("video: the video \"%1\" is not opened; drop it into the video "
                                             "control first, which opens it.")
                                  .arg(video->GetName()));
    }

    const cv::Ptr<cv::BackgroundSubtractor> model = makeModel(history, threshold, detectShadows);
    int learned = 0;
    for (; learned < history; ++learned) {
        if (!in.GoOn(learned, history))
            return out.Stopped();
        cv::Mat frame;
        if (!ReadBackgroundFrame(capture, frame))
            break;
        cv::Mat foreground;
        model->apply(frame, foreground, -1.0);
    }
    if (learned == 0)
        return out.Refuse(QStringLiteral("video: no frame is left to learn from; the video is at its end."));
    cv::Mat background;
    model->getBackgroundImage(background);
    out.Matrix(background, resultName);
    if (learned < history)
        return out.Warning(QStringLiteral("The video ended after %1 of the %2 frames of history; the background "
                                          "is learned from those %1 frames.")
                               .arg(learned)
                               .arg(history));
    return 0;
}

}  // namespace

// The results are named after their declarations, as the results form names
// the unnamed results of the other functions.

int CImageBackgroundSubtractionGetBGImageByMOG2::Run(CRunArguments& in, CRunResults& out)
{
    return LearnVideoBackground(
        in, out,
        [](int history, double threshold, bool detectShadows) -> cv::Ptr<cv::BackgroundSubtractor> {
            return cv::createBackgroundSubtractorMOG2(history, threshold, detectShadows);
        },
        QStringLiteral("dst_mog2_background"));
}

int CImageBackgroundSubtractionGetBGImageByKNN::Run(CRunArguments& in, CRunResults& out)
{
    return LearnVideoBackground(
        in, out,
        [](int history, double threshold, bool detectShadows) -> cv::Ptr<cv::BackgroundSubtractor> {
            return cv::createBackgroundSubtractorKNN(history, threshold, detectShadows);
        },
        QStringLiteral("dst_knn_background"));
}
