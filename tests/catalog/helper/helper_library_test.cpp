// The helper functions and the image-merging application against the
// library calls that do the same work on the same inputs.

#include "catalog/CatalogueTestKit.h"
#include "catalog/apps/AppsFunctions.h"
#include "catalog/helper/HelperFunctions.h"

#include <opencv2/core.hpp>

#include <memory>
#include <vector>

namespace {

// The colours of the mask helper are integer scalar items.
INewData* IntScalar(CTestItems& items, const cv::Scalar& value)
{
    // The scalar's doubles are converted to the integer type the colour items hold, and the item
    // is moved into items, so the returned pointer stays valid for as long as items lives.
    auto item = std::make_unique<CNewDataScalar4i>();
    item->SetValue(cv::Scalar_<int>(value));
    return items.Own(std::move(item));
}

using HelperLibraryTest = TCatalogueTest<CHelperFunctions>;
using AppsLibraryTest = TCatalogueTest<CAppsFunctions>;

// Each case gives a function name, a lambda that fills the runner's inputs, and a lambda that
// builds the expected outputs with plain OpenCV calls; ExpectMatchesLibrary then compares the
// function's results with those outputs.
TEST_F(HelperLibraryTest, EachMatrixFunctionMatchesTheLibrary)
{
    const cv::Mat picture = TestMatrix(6, 7, CV_8UC3, 5);
    // The bounds and the paint colour are per channel in BGR order; a pixel is inside the range
    // only when all three of its channels lie between low and high, inclusive.
    const cv::Scalar low(40, 0, 100), high(200, 255, 250), paint(1, 2, 3);
    // Fractions count as their whole part: below 1 in size, not set.
    const cv::Mat floats = (cv::Mat_<float>(2, 4) << 0, 0.4f, -1, 2.5f, 0.5f, 0.6f, -0.9f, 7);
    // Rows with x or y at 0 or below, and an empty rectangle, are left out.
    const cv::Mat points = (cv::Mat_<int>(5, 2) << 10, 20, 0, 5, 30, -1, 40, 40, 3, 1);
    // Each row is x, y, width, height. The row with width 0 is empty and dropped. The last row is
    // kept even though x is negative, and its values are cut toward zero: -1.5 becomes -1 and 9.9
    // becomes 9, giving {-1, 2, 9, 1}.
    const cv::Mat rects = (cv::Mat_<float>(3, 4) << 1, 2, 3, 4, 5, 6, 0, 8, -1.5f, 2, 9.9f, 1);
    // Each call returns a fresh inRange mask, 255 where the pixel is in range and 0 elsewhere, so
    // the two uses below never share a buffer.
    const auto inside = [&] {
        cv::Mat in;
        cv::inRange(picture, low, high, in);
        return in;
    };
    const SLibraryCase cases[] = {
        {"MakeMaskFromColors",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Image("image", picture).Item("color_low", IntScalar(items, low)).Item("color_high", IntScalar(items, high));
             r.Item("mask_color", IntScalar(items, paint));
         },
         [&] {
             // Pixels in range take the paint colour. With no be_reverse_mask given, the expected
             // mask is the inverse of the range, 255 outside and 0 inside, so the function's
             // default is the reversed mask.
             cv::Mat painted = picture.clone();
             painted.setTo(paint, inside());
             cv::Mat mask;
             cv::bitwise_not(inside(), mask);
             return std::vector<cv::Mat>{painted, mask};
         },
         0, "reversed"},
        {"MakeMaskFromColors",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Image("image", picture).Item("color_low", IntScalar(items, low)).Item("color_high", IntScalar(items, high));
             // With be_reverse_mask 0, pixels in range get mask_value 9 and all others get 0.
             r.Item("mask_color", IntScalar(items, paint)).Int("mask_value", 9).Int("be_reverse_mask", 0);
         },
         [&] {
             cv::Mat painted = picture.clone();
             painted.setTo(paint, inside());
             cv::Mat mask = cv::Mat::zeros(picture.size(), CV_8U);
             mask.setTo(9, inside());
             return std::vector<cv::Mat>{painted, mask};
         },
         0, "not reversed"},
        {"ReverseMask", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("old_mask", floats).Int("new_mask_value", 7); },
         [&] {
             cv::Mat zero;
             // A value with |v| < 1 has a whole part of 0 and counts as not set, so compare writes
             // 255 there. For floats the first row gives 255, 255, 0, 0 and the second 255, 255,
             // 255, 0.
             cv::compare(cv::abs(floats), 1, zero, cv::CMP_LT);
             // Dividing the uchar 255 by 255 gives 1, and times 7 gives the new mask value 7;
             // unset places stay 0. So the expected matrix is 7 exactly where the old mask was not
             // set.
             return std::vector<cv::Mat>{zero / 255 * 7};
         }},
        {"PointsInImage", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("point_container", points); },
         [] { return std::vector<cv::Mat>{cv::Mat(std::vector<cv::Point>{{10, 20}, {40, 40}, {3, 1}}).reshape(1).clone()}; }},
        {"PointsInImage",
         [&](CCatalogueRunner& r, CTestItems&) {
             // Of the five rows, (0, 5) is dropped because x is 0 and (30, -1) because y is below
             // 0. That leaves 10,20; 40,40; 3,1.
             r.Matrix("point_container", points).Int("point_mode", 1).Int("value_type", CV_32F);
         },
         [] {
             cv::Mat kept;
             // A vector of points turns into a 3×1 matrix of two channels. Without reshape(1) it
             // stays two-channel, which is point_mode 1's layout. convertTo changes only the
             // depth, to CV_32F.
             cv::Mat(std::vector<cv::Point>{{10, 20}, {40, 40}, {3, 1}}).convertTo(kept, CV_32F);
             return std::vector<cv::Mat>{kept};
         },
         0, "in channels, float"},
        {"RectanglesInImage", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("rectangle_container", rects); },
         [] { return std::vector<cv::Mat>{cv::Mat(std::vector<cv::Rect>{{1, 2, 3, 4}, {-1, 2, 9, 1}}).reshape(1).clone()}; }},
    };
    // Each case looks up its function in the fixture's catalogue by the case's name, so several
    // cases can test the same function.
    for (const SLibraryCase& c : cases)
        ExpectMatchesLibrary(Function(QString::fromLatin1(c.function)), c);
}

TEST_F(AppsLibraryTest, MergeImagesMatchesACopyThroughTheMask)
{
    const cv::Mat background = TestMatrix(100, 100, CV_8UC3, 1);
    const cv::Mat foreground = TestMatrix(20, 30, CV_8UC3, 2);
    // Values below 128 are zeroed and the others stay nonzero, so only part of the foreground
    // passes the mask.
    cv::Mat mask = TestMatrix(20, 30, CV_8UC1, 3);
    mask.setTo(0, mask < 128);
    // Rect is x, y, width, height, so a position (12, 34) means column 12 and row 34. The
    // background is cloned, so the test's own background is never written. Only pixels where the
    // mask's matching area is nonzero are copied.
    const auto pasted = [&](const cv::Rect& target, const cv::Rect& source, const cv::Mat& through) {
        cv::Mat merged = background.clone();
        foreground(source).copyTo(merged(target), through(source));
        return std::vector<cv::Mat>{merged};
    };
    // This all-pass mask stands for the cases that give no mask, where every foreground pixel is
    // pasted.
    const cv::Mat ones = cv::Mat::ones(foreground.size(), CV_8U);
    // Halves and fractions are not set; only whole values paste.
    cv::Mat fractions(foreground.size(), CV_32F, cv::Scalar(0.5));
    // Columns 10 to 19 hold -1.5, whose whole part is -1, so they are set. The rest hold 0.5,
    // whose whole part is 0, so they are not set.
    fractions.colRange(10, 20).setTo(-1.5);
    cv::Mat wholes;
    // wholes is 255 exactly where |v| >= 1, the float mask's set places.
    cv::compare(cv::abs(fractions), 1, wholes, cv::CMP_GE);
    const SLibraryCase cases[] = {
        {"mergeimages",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // The 30×20 foreground fits: columns 12 to 41 and rows 34 to 53 of the 100×100
             // background.
             r.Image("fg_img", foreground).Image("bg_img", background).Item("pos", items.Point(12, 34));
             r.Matrix("mask", mask);
         },
         [&] { return pasted({12, 34, 30, 20}, {0, 0, 30, 20}, mask); }, 0, "inside, masked"},
        // Only the part that lands on the background: 5 rows by 10 columns.
        {"mergeimages",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // From (90, 95) only 100 - 90 = 10 columns and 100 - 95 = 5 rows land on the
             // background.
             r.Image("fg_img", foreground).Image("bg_img", background).Item("pos", items.Point(90, 95));
         },
         [&] { return pasted({90, 95, 10, 5}, {0, 0, 10, 5}, ones); }, 0, "bottom right corner"},
        {"mergeimages",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // A negative x pastes nothing, not even the 29 columns that would land on the
             // background.
             r.Image("fg_img", foreground).Image("bg_img", background).Item("pos", items.Point(-1, 10));
         },
         [&] { return std::vector<cv::Mat>{background}; }, 0, "left of the background"},
        {"mergeimages",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Image("fg_img", foreground).Image("bg_img", background).Item("pos", items.Point(5, -15));
             r.Matrix("mask", mask);
         },
         [&] { return std::vector<cv::Mat>{background}; }, 0, "above the background"},
        // A mask smaller than the foreground pastes its own area; a larger
        // one is used up to the foreground's size.
        {"mergeimages",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Image("fg_img", foreground).Image("bg_img", background).Item("pos", items.Point(12, 34));
             // The 25×15 mask is the top-left of the full mask, so the expected result uses the
             // full mask over that same 25×15 area.
             r.Matrix("mask", mask(cv::Rect(0, 0, 25, 15)).clone());
         },
         [&] { return pasted({12, 34, 25, 15}, {0, 0, 25, 15}, mask); }, 0, "smaller mask"},
        {"mergeimages",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Image("fg_img", foreground).Image("bg_img", background).Item("pos", items.Point(12, 34));
             // The extra rows and columns hold 1, which would paste if they were read. The
             // expected result uses only the 30×20 part, so reading must stop at the foreground's
             // size.
             cv::Mat larger(24, 33, CV_8U, cv::Scalar(1));
             mask.copyTo(larger(cv::Rect(0, 0, 30, 20)));
             r.Matrix("mask", larger);
         },
         [&] { return pasted({12, 34, 30, 20}, {0, 0, 30, 20}, mask); }, 0, "larger mask"},
        {"mergeimages",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Image("fg_img", foreground).Image("bg_img", background).Item("pos", items.Point(12, 34));
             // The float mask is compared with the byte mask wholes, which is built from the same
             // values by the whole-part rule.
             r.Matrix("mask", fractions);
         },
         [&] { return pasted({12, 34, 30, 20}, {0, 0, 30, 20}, wholes); }, 0, "float mask"},
    };
    // Every case runs the one function named mergeimages, each with its own inputs.
    for (const SLibraryCase& c : cases)
        ExpectMatchesLibrary(Function(QString::fromLatin1(c.function)), c);
}

}  // namespace
