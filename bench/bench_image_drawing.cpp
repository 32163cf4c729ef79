// Painting a large image: an 8000 x 8000 8-bit matrix (192 MB in colour) into
// a 1920 x 1080 window, fitted (keep aspect) and at its own size while panning.
// Each paint should stay under 16 ms: the drawing wraps the matrix without
// copying it, samples only the target pixels when it shrinks, and at its own
// size paints only the part inside the clip.
#include "BenchMain.h"
#include "controls/ImageDrawing.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <opencv2/core.hpp>

namespace {

constexpr int ImageSide = 8000;
constexpr int WindowWidth = 1920;
constexpr int WindowHeight = 1080;

const cv::Mat& LargeImage(int channels)
{
    static cv::Mat images[5];
    cv::Mat& image = images[channels];
    if (image.empty()) {
        image.create(ImageSide, ImageSide, CV_MAKETYPE(CV_8U, channels));
        cv::randu(image, cv::Scalar::all(0), cv::Scalar::all(256));
    }
    return image;
}

// Fit mode 2 into the whole window; the argument is the channel count.
void BM_DrawFitted(benchmark::State& state)
{
    const cv::Mat& image = LargeImage(static_cast<int>(state.range(0)));
    QImage window(WindowWidth, WindowHeight, QImage::Format_RGB32);
    window.fill(Qt::lightGray);
    for (auto _ : state) {
        QPainter painter(&window);
        float sx = 0;
        float sy = 0;
        const QRect drawn = DrawImageInRect(painter, image, window.rect(), IMAGE_FIT_KEEP_ASPECT, 0, nullptr, -1, &sx, &sy);
        benchmark::DoNotOptimize(drawn);
    }
}
// Qt spreads large image operations over a thread pool: wall time is what the user waits for.
BENCHMARK(BM_DrawFitted)->Arg(3)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

// Fit mode 3 in a view scrolled to (x, y): the painter is translated by the
// scroll position and clipped to the window, as a scroll view paints.
void BM_DrawOwnSizePanned(benchmark::State& state)
{
    const cv::Mat& image = LargeImage(3);
    const int x = static_cast<int>(state.range(0));
    const int y = static_cast<int>(state.range(1));
    QImage window(WindowWidth, WindowHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&window);
        painter.translate(-x, -y);
        painter.setClipRect(QRect(x, y, WindowWidth, WindowHeight));
        const QRect drawn = DrawImageInRect(painter, image, QRect(0, 0, WindowWidth, WindowHeight),
                                            IMAGE_FIT_ORIGINAL, 0, nullptr, -1, nullptr, nullptr);
        benchmark::DoNotOptimize(drawn);
    }
}
BENCHMARK(BM_DrawOwnSizePanned)
    ->Args({0, 0})
    ->Args({3000, 3500})
    ->Args({ImageSide - WindowWidth, ImageSide - WindowHeight})
    ->Args({ImageSide - 500, ImageSide - 300})  // the corner: most of the window is empty
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
