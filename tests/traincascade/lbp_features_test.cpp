#include "FeatureTestSupport.h"
#include "traincascade/lbpfeatures.h"

#include <gtest/gtest.h>

using featuretests::AllUsed;
using featuretests::GreyImage;
using featuretests::RandomGreyImage;

namespace lbptests {

// The written rect of every feature: grid corner and block size.
std::vector<cv::Rect> WrittenRects(const CvLBPEvaluator& evaluator)
{
    std::vector<cv::Rect> rects;
    for (const auto& v : featuretests::WrittenNumbers(evaluator, AllUsed(evaluator.getFeatureCount()), "rect")) {
        EXPECT_EQ(v.size(), 4u);
        rects.emplace_back(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
    }
    return rects;
}

// The code from the block sums, clockwise from the top-left block.
int Code(const cv::Mat& img, const cv::Rect& r)
{
    auto block = [&](int row, int col) {
        return cv::sum(img(cv::Rect(r.x + col * r.width, r.y + row * r.height, r.width, r.height)))[0];
    };
    const double centre = block(1, 1);
    const int rows[] = {0, 0, 0, 1, 2, 2, 2, 1};
    const int cols[] = {0, 1, 2, 2, 2, 1, 0, 0};
    int code = 0;
    for (int k = 0; k < 8; ++k)
        code = code * 2 + (block(rows[k], cols[k]) >= centre ? 1 : 0);
    return code;
}

} // namespace lbptests

TEST(LbpFeatures, PlacementsInGenerationOrder)
{
    const CvLBPFeatureParams params;
    const struct
    {
        cv::Size window;
        std::vector<cv::Rect> rects;
        int count;
    } cases[] = {
        {{3, 3}, {{0, 0, 1, 1}}, 1},
        {{4, 4}, {{0, 0, 1, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}}, 4},
        {{6, 6}, {}, 25},
    };
    for (const auto& c : cases) {
        CvLBPEvaluator evaluator;
        evaluator.init(&params, 1, c.window);
        EXPECT_EQ(evaluator.getFeatureCount(), c.count) << c.window;
        if (!c.rects.empty()) {
            EXPECT_EQ(lbptests::WrittenRects(evaluator), c.rects) << c.window;
        }
    }
    // The written rect holds the size of one block, not of the grid.
    CvLBPEvaluator evaluator;
    evaluator.init(&params, 1, cv::Size(11, 19));
    const std::vector<cv::Rect> rects = lbptests::WrittenRects(evaluator);
    EXPECT_NE(std::find(rects.begin(), rects.end(), cv::Rect(2, 4, 3, 5)), rects.end());
    EXPECT_EQ(evaluator.getCategoryCount(), 256);
    EXPECT_EQ(evaluator.getFeatureLength(), 1);
}

TEST(LbpFeatures, WorkedCodes)
{
    const CvLBPFeatureParams params;
    CvLBPEvaluator evaluator;
    evaluator.init(&params, 2, cv::Size(3, 3));
    // right, bottom right, bottom and bottom left are at least the centre 50
    evaluator.setImage(GreyImage({{10, 20, 30}, {40, 50, 60}, {70, 80, 90}}), 1, 0);
    EXPECT_EQ(evaluator(0, 0), 30.0f);
    // every block equals the centre: every test holds
    evaluator.setImage(cv::Mat(3, 3, CV_8UC1, cv::Scalar(77)), 0, 1);
    EXPECT_EQ(evaluator(0, 1), 255.0f);
    evaluator.setImage(GreyImage({{0, 0, 0}, {0, 255, 0}, {0, 0, 0}}), 0, 1);
    EXPECT_EQ(evaluator(0, 1), 0.0f);
}

TEST(LbpFeatures, EveryCodeMatchesItsBlockSumsOnRandomSamples)
{
    const CvLBPFeatureParams params;
    const cv::Size window(10, 8);
    CvLBPEvaluator evaluator;
    evaluator.init(&params, 3, window);
    const std::vector<cv::Rect> rects = lbptests::WrittenRects(evaluator);
    for (int s = 0; s < 3; ++s) {
        // Few grey levels make equal block sums, where >= matters.
        cv::Mat img = RandomGreyImage(window, 40 + s);
        if (s == 2)
            img /= 128;
        evaluator.setImage(img, 0, s);
        for (int i = 0; i < evaluator.getFeatureCount(); ++i)
            ASSERT_EQ(evaluator(i, s), static_cast<float>(lbptests::Code(img, rects[i]))) << i << " " << rects[i];
    }
}
