/*
 * Checks the HOG evaluator. Each feature is a block of four cells giving 36 values, 9 orientation
 * bins per cell, at index feature * 36 + cell * 9 + bin. Block positions are read back from
 * writeUsedFeatures through WrittenNumbers. Values are recomputed from a per-pixel gradient model:
 * each cell-bin magnitude divided by the block total plus 0.001. integralHistogram, which builds
 * one integral table per bin from an image, is checked on the input types and table sizes it
 * accepts.
 */
#include "FeatureTestSupport.h"
#include "traincascade/HOGfeatures.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>

using featuretests::CaughtError;
using featuretests::RandomGreyImage;

namespace hogtests {

// The first cell of every feature, from the entries written for the
// feature's value 0.
std::vector<cv::Rect> FirstCells(const CvHOGEvaluator& evaluator)
{
    // Only value 0 of each feature is marked, so one entry per feature is written, in feature
    // order. The fifth number is the value index within the feature, here 0.
    cv::Mat used(1, evaluator.getFeatureCount() * 36, CV_32SC1, cv::Scalar(-1));
    for (int f = 0; f < evaluator.getFeatureCount(); ++f)
        used.at<int>(0, f * 36) = f;
    std::vector<cv::Rect> cells;
    for (const auto& v : featuretests::WrittenNumbers(evaluator, used, "rect")) {
        EXPECT_EQ(v.size(), 5u);
        EXPECT_EQ(v[4], 0);
        cells.emplace_back(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
    }
    return cells;
}

struct PixelGradients
{
    cv::Mat bins;      // CV_32S
    cv::Mat magnitude; // CV_32F
};

// Gradient bins and magnitudes pixel by pixel, with replicated borders;
// the angles of a row come from one call, as the library computes them.
PixelGradients Gradients(const cv::Mat& img)
{
    // Borders are replicated by clamping, so an edge pixel is differenced with itself on its outer
    // side. dx and dy are central differences without halving.
    PixelGradients g{cv::Mat(img.size(), CV_32S), cv::Mat(img.size(), CV_32F)};
    auto at = [&](int y, int x) {
        return static_cast<float>(img.at<uchar>(std::clamp(y, 0, img.rows - 1), std::clamp(x, 0, img.cols - 1)));
    };
    for (int y = 0; y < img.rows; ++y) {
        cv::Mat dx(1, img.cols, CV_32F), dy(1, img.cols, CV_32F);
        for (int x = 0; x < img.cols; ++x) {
            dx.at<float>(x) = at(y, x + 1) - at(y, x - 1);
            dy.at<float>(x) = at(y + 1, x) - at(y - 1, x);
        }
        cv::Mat mag, angle;
        // One cartToPolar call per row matches the library's angle rounding. Angles come in
        // radians from 0 up to 2 pi.
        cv::cartToPolar(dx, dy, mag, angle);
        for (int x = 0; x < img.cols; ++x) {
            // Each bin spans pi / 9, shifted by half a bin, so opposite directions share a bin.
            // Angle 0 gives floor(-0.5) = -1, folded to 8 by (bin + 9) % 9. Angle pi gives
            // floor(8.5) = 8.
            const int bin = cvFloor(angle.at<float>(x) * static_cast<float>(9 / CV_PI) - 0.5f);
            g.bins.at<int>(y, x) = (bin + 9) % 9;
            g.magnitude.at<float>(y, x) = mag.at<float>(x);
        }
    }
    return g;
}

// The magnitude of a rectangle's pixels, of one bin or (bin -1) of all.
double MagnitudeSum(const PixelGradients& g, const cv::Rect& r, int bin)
{
    double sum = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (bin < 0 || g.bins.at<int>(y, x) == bin)
                sum += g.magnitude.at<float>(y, x);
    return sum;
}

} // namespace hogtests

TEST(HogFeatures, BlocksOnAFourPixelGrid)
{
    const CvHOGFeatureParams params;
    const struct
    {
        cv::Size window;
        int count;
    } cases[] = {{{16, 16}, 1}, {{20, 16}, 2}, {{24, 24}, 9}, {{32, 32}, 36}, {{16, 40}, 10}};
    for (const auto& c : cases) {
        CvHOGEvaluator evaluator;
        evaluator.init(&params, 1, c.window);
        // Expected counts are listed per window size rather than derived here.
        EXPECT_EQ(evaluator.getFeatureCount(), c.count) << c.window;
    }
    CvHOGEvaluator evaluator;
    evaluator.init(&params, 1, cv::Size(20, 16));
    // Each block yields 36 values.
    EXPECT_EQ(evaluator.getFeatureLength(), 36);
    // The two blocks of a 20 x 16 window start 4 pixels apart in x, each with an 8 x 8 first cell.
    EXPECT_EQ(hogtests::FirstCells(evaluator), (std::vector<cv::Rect>{{0, 0, 8, 8}, {4, 0, 8, 8}}));
    // Variable 40 is value 4 of feature 1.
    cv::Mat used(1, 72, CV_32SC1, cv::Scalar(-1));
    used.at<int>(0, 40) = 0;
    EXPECT_EQ(featuretests::WrittenNumbers(evaluator, used, "rect"),
              (std::vector<std::vector<double>>{{4, 0, 8, 8, 4}}));
}

TEST(HogFeatures, WorkedValuesOfAVerticalEdge)
{
    // Left eight columns 0, right eight 100: only the columns 7 and 8 have a
    // gradient (magnitude 100, direction 0, bin 8), 800 per cell, 3200 in all.
    cv::Mat img(16, 16, CV_8UC1, cv::Scalar(0));
    img.colRange(8, 16).setTo(100);
    const CvHOGFeatureParams params;
    CvHOGEvaluator evaluator;
    evaluator.init(&params, 2, img.size());
    evaluator.setImage(img, 1, 1);
    // Sample 0 is flat and has no gradient, so all of its values are 0.
    evaluator.setImage(cv::Mat(16, 16, CV_8UC1, cv::Scalar(42)), 0, 0);
    for (int v = 0; v < 36; ++v) {
        // Bin 8 of each of the four cells is value 8 + 9 * cell: 8, 17, 26, 35. Each cell holds
        // 800 of the block's 3200, divided by 3200 plus 0.001.
        const bool edge = v == 8 || v == 17 || v == 26 || v == 35;
        EXPECT_EQ(evaluator(v, 1), edge ? 800.0f / (3200.0f + 0.001f) : 0.0f) << v;
        EXPECT_EQ(evaluator(v, 0), 0.0f) << v;
    }
}

TEST(HogFeatures, EveryValueMatchesItsPixelGradientsOnRandomSamples)
{
    const CvHOGFeatureParams params;
    // A 24 x 20 window gives blocks at several x and y positions, so cell offsets are exercised in
    // both directions.
    const cv::Size window(24, 20);
    CvHOGEvaluator evaluator;
    evaluator.init(&params, 2, window);
    const std::vector<cv::Rect> firstCells = hogtests::FirstCells(evaluator);
    for (int s = 0; s < 2; ++s) {
        const cv::Mat img = RandomGreyImage(window, 90 + s);
        evaluator.setImage(img, 0, s);
        const hogtests::PixelGradients g = hogtests::Gradients(img);
        for (int f = 0; f < evaluator.getFeatureCount(); ++f) {
            const cv::Rect c0 = firstCells[f];
            // Cells follow the block in reading order: top-left, top-right, bottom-left,
            // bottom-right, each one cell size apart.
            const cv::Rect cells[] = {c0, c0 + cv::Point(c0.width, 0), c0 + cv::Point(0, c0.height),
                                      c0 + cv::Point(c0.width, c0.height)};
            // The union of the first and the last cell is the whole block.
            const double block = hogtests::MagnitudeSum(g, cells[0] | cells[3], -1);
            for (int c = 0; c < 36; ++c) {
                const double cellBin = hogtests::MagnitudeSum(g, cells[c / 9], c % 9);
                // A cell bin at or below 0.001 must read 0, not a tiny ratio.
                const double expected = cellBin > 0.001 ? cellBin / (block + 0.001) : 0.0;
                ASSERT_NEAR(evaluator(f * 36 + c, s), expected, 1e-4) << "feature " << f << " value " << c;
            }
        }
    }
}

TEST(HogFeatures, IntegralHistogramTakesGreyOrColourBytesOnly)
{
    const CvHOGFeatureParams params;
    CvHOGEvaluator evaluator;
    evaluator.init(&params, 1, cv::Size(16, 16));
    auto tables = [] {
        // Nine tables, one per bin, each one row and one column larger than the 16 x 16 image, as
        // integral images are.
        std::vector<cv::Mat> bins;
        for (int b = 0; b < 9; ++b)
            bins.emplace_back(17, 17, CV_32F);
        return bins;
    };
    cv::Mat colour(16, 16, CV_8UC3);
    cv::randu(colour, 0, 256);
    cv::Mat grey;
    cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    std::vector<cv::Mat> fromColour = tables(), fromGrey = tables();
    cv::Mat normColour, normGrey;
    evaluator.integralHistogram(colour, fromColour, normColour, 9);
    evaluator.integralHistogram(grey, fromGrey, normGrey, 9);
    // Bit-for-bit equality requires colour input to end up with the same grey values that cvtColor
    // gives.
    EXPECT_EQ(cv::norm(normColour, normGrey, cv::NORM_INF), 0.0);
    for (int b = 0; b < 9; ++b)
        EXPECT_EQ(cv::norm(fromColour[b], fromGrey[b], cv::NORM_INF), 0.0) << b;

    std::vector<cv::Mat> bins = tables();
    cv::Mat norm;
    const cv::Exception e =
        CaughtError([&] { evaluator.integralHistogram(cv::Mat(16, 16, CV_16U, cv::Scalar(1)), bins, norm, 9); });
    EXPECT_EQ(e.code, cv::Error::StsAssert);
    EXPECT_EQ(e.err, "img.type() == CV_8U || img.type() == CV_8UC3");
    EXPECT_EQ(e.func, "CvHOGEvaluator::integralHistogram");
    EXPECT_EQ(e.file, "traincascade\\HOGfeatures");
    // Tables of another size would be written past their end.
    std::vector<cv::Mat> small(9, cv::Mat(5, 5, CV_32F));
    // 5 x 5 tables must raise StsAssert.
    EXPECT_EQ(CaughtError([&] { evaluator.integralHistogram(grey, small, norm, 9); }).code, cv::Error::StsAssert);
}
