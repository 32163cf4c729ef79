/*
 * Checks the Haar evaluator against an independent pixel model. Features are recovered from what
 * writeUsedFeatures emits, each as a list of weighted rectangles plus a tilt flag. Their values
 * are recomputed from raw pixels and compared with what the evaluator returns for an image stored
 * by setImage. Feature counts per window and mode, the exact lists for small windows, worked
 * values, the zero result of a flat normalisation area, and the layout of written entries are each
 * checked. The evaluator is set up by init with params, sample count and window before setImage or
 * any value call, and feature indices follow the written order.
 */
#include "FeatureTestSupport.h"
#include "traincascade/haarfeatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using featuretests::AllUsed;
using featuretests::GreyImage;
using featuretests::Numbers;
using featuretests::RandomGreyImage;
using featuretests::ReadBack;
using featuretests::WrittenXml;

namespace haartests {

struct Rect
{
    // One rectangle as a written entry gives it: position, size and weight. Defaulted equality
    // lets whole features compare by value.
    int x, y, w, h;
    float weight;
    bool operator==(const Rect&) const = default;
};

struct Feature
{
    // Rectangles keep their written order, so the same rectangles in another order make an unequal
    // feature.
    std::vector<Rect> rects;
    bool tilted;
    bool operator==(const Feature&) const = default;
};

// Gives gtest a readable form of a feature for mismatch messages.
std::ostream& operator<<(std::ostream& os, const Feature& f)
{
    os << (f.tilted ? "tilted" : "upright");
    for (const Rect& r : f.rects)
        os << " (" << r.x << "," << r.y << "," << r.w << "," << r.h << "," << r.weight << ")";
    return os;
}

CvHaarFeatureParams Params(int mode)
{
    // Only mode is changed; maxCatCount and featSize keep what the constructor sets.
    CvHaarFeatureParams params;
    params.mode = mode;
    return params;
}

// Every feature of the evaluator, as its written entries say.
std::vector<Feature> WrittenFeatures(const CvHaarEvaluator& evaluator)
{
    ReadBack back(WrittenXml(
        [&](cv::FileStorage& fs) { evaluator.writeUsedFeatures(fs, AllUsed(evaluator.getFeatureCount())); }));
    std::vector<Feature> features;
    for (const cv::FileNode& entry : back.node()["features"]) {
        Feature f;
        for (const cv::FileNode& r : entry["rects"]) {
            // Each rect node holds x, y, w, h and weight in that order.
            const std::vector<double> v = Numbers(r);
            EXPECT_EQ(v.size(), 5u);
            f.rects.push_back({int(v[0]), int(v[1]), int(v[2]), int(v[3]), float(v[4])});
        }
        // tilted is stored as an int; anything other than 1 counts as upright.
        f.tilted = static_cast<int>(entry["tilted"]) == 1;
        features.push_back(f);
    }
    return features;
}

std::vector<Feature> FeaturesOf(cv::Size window, int mode)
{
    const CvHaarFeatureParams params = Params(mode);
    CvHaarEvaluator evaluator;
    // One sample is enough because only the feature list is read, never a value.
    evaluator.init(&params, 1, window);
    return WrittenFeatures(evaluator);
}

// Pixel sums by their geometry, independent of integral images: an upright
// rectangle is its pixels; a tilted one (x, y, w, h) is w x h units along the
// diagonals from the apex pixel (x - 1, y), each unit two pixels stacked.
double PixelSum(const cv::Mat& img, const Rect& r, bool tilted)
{
    double sum = 0;
    for (int i = 0; i < r.w; ++i)
        for (int j = 0; j < r.h; ++j) {
            if (!tilted) {
                sum += img.at<uchar>(r.y + j, r.x + i);
            } else {
                // Unit (i, j) moves i steps down-right and j steps down-left from the apex. For
                // (1, 0, 2, 1), i = 0 gives px 0 and py 0, the pixels (x 0, y 0) and (0, 1). i = 1
                // gives px 1 and py 1, the pixels (1, 1) and (1, 2). This matches the worked
                // tilted value below.
                const int px = r.x - 1 + i - j;
                const int py = r.y + i + j;
                sum += img.at<uchar>(py, px) + img.at<uchar>(py + 1, px);
            }
        }
    return sum;
}

// n times the standard deviation of the window less its one-pixel border.
double NormFactor(const cv::Mat& img)
{
    double s = 0, q = 0;
    // The norm area is the interior: rows and columns 1 to size - 2, so n is (w - 2) * (h - 2).
    const int n = (img.cols - 2) * (img.rows - 2);
    for (int y = 1; y < img.rows - 1; ++y)
        for (int x = 1; x < img.cols - 1; ++x) {
            s += img.at<uchar>(y, x);
            q += img.at<uchar>(y, x) * img.at<uchar>(y, x);
        }
    // n*q - s*s is n squared times the variance, so its root is n times the standard deviation.
    // For the centre 1 2 / 3 4 this is sqrt(4 * 30 - 100) = sqrt(20).
    return std::sqrt(n * q - s * s);
}

int IndexOf(const std::vector<Feature>& features, const Feature& wanted)
{
    const auto it = std::find(features.begin(), features.end(), wanted);
    // -1 marks a feature the list lacks; otherwise the position is the evaluator's feature index.
    return it == features.end() ? -1 : static_cast<int>(it - features.begin());
}

} // namespace haartests

using haartests::Feature;
using haartests::FeaturesOf;
using haartests::Params;

TEST(HaarFeatures, TwoByTwoWindowHasSevenFeaturesInEveryMode)
{
    // Each feature pairs the whole area at weight -1 with a part at weight 2. For example, feature
    // 0 is 2 * right - (left + right) = right - left. All three modes must give exactly these
    // seven in this order.
    const std::vector<Feature> expected = {
        {{{0, 0, 2, 1, -1}, {1, 0, 1, 1, 2}}, false},
        {{{0, 0, 1, 2, -1}, {0, 1, 1, 1, 2}}, false},
        {{{0, 0, 2, 2, -1}, {0, 0, 1, 1, 2}, {1, 1, 1, 1, 2}}, false},
        {{{0, 0, 2, 2, -1}, {1, 0, 1, 2, 2}}, false},
        {{{0, 0, 2, 2, -1}, {0, 1, 2, 1, 2}}, false},
        {{{0, 1, 2, 1, -1}, {1, 1, 1, 1, 2}}, false},
        {{{1, 0, 1, 2, -1}, {1, 1, 1, 1, 2}}, false},
    };
    for (int mode : {CvHaarFeatureParams::BASIC, CvHaarFeatureParams::CORE, CvHaarFeatureParams::ALL})
        EXPECT_EQ(FeaturesOf(cv::Size(2, 2), mode), expected) << mode;
}

TEST(HaarFeatures, CountsPerWindowAndMode)
{
    const struct
    {
        cv::Size window;
        int basic, core, all;
    } cases[] = {
        {{3, 3}, 40, 41, 43},
        {{4, 4}, 136, 160, 172},
        {{24, 24}, 162336, 210400, 261600},
    };
    for (const auto& c : cases) {
        const int counts[] = {c.basic, c.core, c.all};
        for (int mode = 0; mode < 3; ++mode) {
            const CvHaarFeatureParams params = Params(mode);
            CvHaarEvaluator evaluator;
            evaluator.init(&params, 1, c.window);
            EXPECT_EQ(evaluator.getFeatureCount(), counts[mode]) << c.window << " mode " << mode;
        }
    }
    // The features CORE and ALL add in a 3 x 3 window.
    const std::vector<Feature> basic = FeaturesOf(cv::Size(3, 3), CvHaarFeatureParams::BASIC);
    const std::vector<Feature> core = FeaturesOf(cv::Size(3, 3), CvHaarFeatureParams::CORE);
    const std::vector<Feature> all = FeaturesOf(cv::Size(3, 3), CvHaarFeatureParams::ALL);
    // The 3 x 3 window less nine times its centre pixel: a shape CORE lists and BASIC does not.
    const Feature centre{{{0, 0, 3, 3, -1}, {1, 1, 1, 1, 9}}, false};
    EXPECT_EQ(IndexOf(basic, centre), -1);
    EXPECT_GE(IndexOf(core, centre), 0);
    std::vector<Feature> tilted;
    // In a 3 x 3 window, ALL has exactly these two tilted features, both with their apex on row 0.
    std::copy_if(all.begin(), all.end(), std::back_inserter(tilted), [](const Feature& f) { return f.tilted; });
    EXPECT_EQ(tilted, (std::vector<Feature>{{{{1, 0, 2, 1, -1}, {1, 0, 1, 1, 2}}, true},
                                            {{{2, 0, 1, 2, -1}, {2, 0, 1, 1, 2}}, true}}));
}

TEST(HaarFeatures, WorkedValuesUprightAndTilted)
{
    // Centre 2 x 2 pixels 1 2 / 3 4: S = 10, Q = 30, n = 4, so the norm
    // factor is sqrt(4 * 30 - 100) = sqrt(20). Values are scaled exactly as
    // OpenCV's detector scales them: by the inverse, rounded to float from
    // double.
    const cv::Mat img = GreyImage({{5, 9, 0, 7}, {6, 1, 2, 8}, {3, 3, 4, 1}, {2, 0, 5, 9}});
    const float inverse = static_cast<float>(1.0 / std::sqrt(20.0));
    const CvHaarFeatureParams params = Params(CvHaarFeatureParams::ALL);
    CvHaarEvaluator evaluator;
    // init reserves two samples and the image goes to sample index 1, which is the only index read
    // below.
    evaluator.init(&params, 2, img.size());
    evaluator.setImage(img, 1, 1);
    const std::vector<Feature> features = haartests::WrittenFeatures(evaluator);

    // [(0,0,2,1,-1), (1,0,1,1,2)]: -(5 + 9) + 2 * 9 = 4.
    const int upright = IndexOf(features, {{{0, 0, 2, 1, -1}, {1, 0, 1, 1, 2}}, false});
    ASSERT_EQ(upright, 0);
    // Exact equality holds only if the raw sum is multiplied by this same float inverse; dividing
    // by the root instead could differ in the last bit.
    EXPECT_EQ(evaluator(upright, 1), 4.0f * inverse);
    // Three rectangles: [(0,0,2,2,-1), (0,0,1,1,2), (1,1,1,1,2)]: -(5+9+6+1) + 2*5 + 2*1 = -9.
    const int checker = IndexOf(features, {{{0, 0, 2, 2, -1}, {0, 0, 1, 1, 2}, {1, 1, 1, 1, 2}}, false});
    ASSERT_GE(checker, 0);
    EXPECT_EQ(evaluator(checker, 1), -9.0f * inverse);
    // Tilted [(1,0,2,1,-1), (1,0,1,1,2)]: the first covers the pixels (0,0),
    // (0,1), (1,1), (1,2) = 5 + 6 + 1 + 3, the second (0,0), (0,1) = 5 + 6:
    // -15 + 22 = 7.
    const int tilted = IndexOf(features, {{{1, 0, 2, 1, -1}, {1, 0, 1, 1, 2}}, true});
    ASSERT_GE(tilted, 0);
    EXPECT_EQ(evaluator(tilted, 1), 7.0f * inverse);
}

TEST(HaarFeatures, EveryFeatureMatchesItsPixelSumsOnRandomSamples)
{
    // BASIC gives upright features only and ALL adds tilted ones. The 7 x 6 window is not square,
    // so swapped width and height would show up.
    for (int mode : {CvHaarFeatureParams::BASIC, CvHaarFeatureParams::ALL}) {
        const cv::Size window(7, 6);
        const CvHaarFeatureParams params = Params(mode);
        CvHaarEvaluator evaluator;
        evaluator.init(&params, 3, window);
        const std::vector<Feature> features = haartests::WrittenFeatures(evaluator);
        // The written list must have one entry per feature, or indices below would point at the
        // wrong rectangles.
        ASSERT_EQ(static_cast<int>(features.size()), evaluator.getFeatureCount());
        std::vector<cv::Mat> samples;
        for (int s = 0; s < 3; ++s) {
            samples.push_back(RandomGreyImage(window, 7 + s));
            evaluator.setImage(samples.back(), 0, s);
        }
        int mismatches = 0;
        for (int s = 0; s < 3; ++s) {
            const double nf = haartests::NormFactor(samples[s]);
            // A zero norm factor would make every expected value infinite, so each random image
            // must vary inside its border.
            ASSERT_GT(nf, 0);
            for (int i = 0; i < evaluator.getFeatureCount(); ++i) {
                double value = 0;
                for (const auto& r : features[i].rects)
                    value += r.weight * haartests::PixelSum(samples[s], r, features[i].tilted);
                // The tolerance is relative, with a floor of 1, to cover float rounding. All
                // mismatches are counted, but only the first five are reported.
                if (std::abs(evaluator(i, s) - value / nf) > 1e-5 * std::max(1.0, std::abs(value / nf)) &&
                    ++mismatches <= 5)
                    ADD_FAILURE() << "feature " << i << " " << features[i] << " sample " << s << ": "
                                  << evaluator(i, s) << " instead of " << value / nf;
            }
        }
        EXPECT_EQ(mismatches, 0) << "mode " << mode;
    }
}

TEST(HaarFeatures, FlatNormRectangleGivesZeroValues)
{
    // Only the border varies: the norm rectangle is flat.
    const cv::Mat bordered = GreyImage({{0, 200, 9, 1, 3}, {50, 7, 7, 7, 90}, {4, 7, 7, 7, 0}, {250, 1, 1, 0, 8}});
    // In a 3 x 3 window the norm rectangle is the single centre pixel.
    const cv::Mat small = RandomGreyImage(cv::Size(3, 3), 5);
    // Both images have a constant norm area, since a single pixel is constant by itself. The norm
    // factor is therefore 0, and every feature must come out exactly 0, not infinite or NaN.
    for (const cv::Mat& img : {bordered, small}) {
        const CvHaarFeatureParams params = Params(CvHaarFeatureParams::ALL);
        CvHaarEvaluator evaluator;
        evaluator.init(&params, 1, img.size());
        evaluator.setImage(img, 1, 0);
        for (int i = 0; i < evaluator.getFeatureCount(); ++i)
            ASSERT_EQ(evaluator(i, 0), 0.0f) << i;
    }
}

TEST(HaarFeatures, WrittenEntriesCarryTwoOrThreeRectsAndTheTiltFlag)
{
    const CvHaarFeatureParams params = Params(CvHaarFeatureParams::ALL);
    CvHaarEvaluator evaluator;
    evaluator.init(&params, 1, cv::Size(3, 3));
    // At x = y = 0 and dx = dy = 1 templates 1 to 4, 7 and 8 are generated:
    // template 1 is feature 0 and template 7 feature 4.
    const std::vector<Feature> all = haartests::WrittenFeatures(evaluator);
    const auto firstTilted = std::find_if(all.begin(), all.end(), [](const Feature& f) { return f.tilted; });
    ASSERT_NE(firstTilted, all.end());
    // -1 marks unused features. The other numbers give the written order, so features[0] is
    // feature 0, features[1] is feature 4 and features[2] is the first tilted feature.
    cv::Mat used(1, evaluator.getFeatureCount(), CV_32SC1, cv::Scalar(-1));
    used.at<int>(0, 0) = 0;
    used.at<int>(0, 4) = 1;
    used.at<int>(0, static_cast<int>(firstTilted - all.begin())) = 2;
    ReadBack back(WrittenXml([&](cv::FileStorage& fs) { evaluator.writeUsedFeatures(fs, used); }));
    const cv::FileNode features = back.node()["features"];
    ASSERT_EQ(features.size(), 3u);
    // An entry holds only rects and tilted, in that order.
    EXPECT_EQ(featuretests::EntryNames(features[0]), (std::vector<std::string>{"rects", "tilted"}));
    EXPECT_EQ(features[0]["rects"].size(), 2u);
    EXPECT_EQ(Numbers(features[0]["rects"][1]), (std::vector<double>{1, 0, 1, 1, 2}));
    EXPECT_EQ(static_cast<int>(features[0]["tilted"]), 0);
    // Feature 4 carries three rects.
    EXPECT_EQ(features[1]["rects"].size(), 3u);
    EXPECT_EQ(static_cast<int>(features[1]["tilted"]), 0);
    EXPECT_EQ(static_cast<int>(features[2]["tilted"]), 1);
    // Coordinates are written as integers and the weight as a real, even when the weight is whole,
    // such as -1.
    EXPECT_TRUE(features[0]["rects"][0][4].isReal());
    EXPECT_TRUE(features[0]["rects"][0][0].isInt());
}
