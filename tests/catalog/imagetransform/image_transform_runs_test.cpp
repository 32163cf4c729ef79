/*
 * Runs the image transform functions through the catalogue runner and compares their results with
 * the library functions called directly on the same values. It also checks the kind of item each
 * result comes back as, the list result of the pyramid build, and the range and option checks the
 * wrappers make before calling the library. It checks that a library refusal reaches the caller as
 * a failed run carrying the library's own message. Each case binds values on a fresh runner, so a
 * value left unset falls back to its stored default, which the matching direct call writes out.
 */
#include "catalog/CatalogueTestKit.h"
#include "catalog/imagetransform/ImageTransformFunctions.h"
#include "catalog/matrixoperation/MatrixOperationFunctions.h"

#include "calls/ArgumentHelpers.h"
#include "data/MatrixData.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <functional>
#include <set>
#include <string>

// The matrix operations own the functions the group lists again: they come first.
using ImageTransformTest = TCatalogueTest<CImageTransformFunctions, CMatrixOperationFunctions>;

namespace {

// The bare library text of what the direct call throws.
std::string LibraryRefusal(const std::function<void()>& call)
{
    // Returns the err member of cv::Exception, the bare description rather than the full formatted
    // message. An empty string means the call did not throw; exceptions of any other type are not
    // caught and reach the test.
    try {
        call();
    } catch (const cv::Exception& e) {
        return e.err;
    }
    return {};
}

}  // namespace

// Every wrapper gives what the library call gives on the same values; images
// come back as image items, matrices as matrix data items.
TEST_F(ImageTransformTest, EachWrapperMatchesTheDirectLibraryCall)
{
    // Three gray and three colour frames of one size feed the multi-image denoisers; scaling and
    // offsets make the three frames differ from each other.
    const cv::Mat color = TestMatrix(12, 16, CV_8UC3);
    const cv::Mat gray = TestMatrix(12, 16, CV_8UC1);
    const cv::Mat grays[] = {TestMatrix(12, 16, CV_8UC1), TestMatrix(12, 16, CV_8UC1) / 2 + 20, TestMatrix(12, 16, CV_8UC1) * 0.8};
    const cv::Mat colors[] = {color, color / 2 + cv::Scalar(9, 9, 9), color * 0.8};
    // The centre (7.5, 5.5) is the middle of a 16 by 12 image: (16 - 1) / 2 and (12 - 1) / 2.
    const cv::Mat rotation = cv::getRotationMatrix2D(cv::Point2f(7.5f, 5.5f), 30, 0.8);
    // Point sets are two-channel float column matrices: three pairs for the affine estimate, four
    // for the perspective one.
    const cv::Mat threePoints = (cv::Mat_<cv::Vec2f>(3, 1) << cv::Vec2f(0, 0), cv::Vec2f(10, 0), cv::Vec2f(0, 8));
    const cv::Mat threeMoved = (cv::Mat_<cv::Vec2f>(3, 1) << cv::Vec2f(1, 2), cv::Vec2f(12, 1), cv::Vec2f(0, 9));
    const cv::Mat fourPoints =
        (cv::Mat_<cv::Vec2f>(4, 1) << cv::Vec2f(0, 0), cv::Vec2f(15, 0), cv::Vec2f(15, 11), cv::Vec2f(0, 11));
    const cv::Mat fourMoved =
        (cv::Mat_<cv::Vec2f>(4, 1) << cv::Vec2f(2, 1), cv::Vec2f(14, 0), cv::Vec2f(15, 10), cv::Vec2f(1, 11));
    const cv::Mat perspective = cv::getPerspectiveTransform(fourPoints, fourMoved);
    // Separate x and y float maps. On row 0 the y map gives -0.4, and on the last column the x map
    // gives 15 * 0.9 + 1.3 = 14.8, so some samples reach past the image edge and the remap case's
    // border value 50, 60, 70 takes part.
    cv::Mat map1(12, 16, CV_32FC1), map2(12, 16, CV_32FC1);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            map1.at<float>(y, x) = x * 0.9f + 1.3f;
            map2.at<float>(y, x) = y * 1.1f - 0.4f;
        }
    // Only a 3 by 3 block at column 5, row 4 is marked for inpainting.
    cv::Mat mask = cv::Mat::zeros(12, 16, CV_8UC1);
    mask(cv::Rect(5, 4, 3, 3)).setTo(255);

    // Each case names the function, binds values on the runner and returns the direct call's
    // single result. Where a value is left unbound, the direct call spells out the default the
    // wrapper must use: pyrdown and pyrup with no borderType use border 4 and an empty size. The
    // first resize binds dsize and fx together and the direct call gets both unchanged.
    const SLibraryCase cases[] = {
        {"resize", [&](CCatalogueRunner& r, CTestItems& items) { r.Image("src", color).Item("dsize", items.Size(7, 5)).Double("fx", 3).Int("interpolation", 2); },
         [&] { cv::Mat d; cv::resize(color, d, cv::Size(7, 5), 3, 0, 2); return std::vector{d}; }},
        {"resize", [&](CCatalogueRunner& r, CTestItems&) { r.Image("src", color).Double("fx", 0.5).Double("fy", 1.5).Int("interpolation", 3); },
         [&] { cv::Mat d; cv::resize(color, d, cv::Size(), 0.5, 1.5, 3); return std::vector{d}; }},
        {"pyrdown", [&](CCatalogueRunner& r, CTestItems&) { r.Image("src", color).Int("borderType", 1); },
         [&] { cv::Mat d; cv::pyrDown(color, d, cv::Size(), 1); return std::vector{d}; }},
        {"pyrdown", [&](CCatalogueRunner& r, CTestItems& items) { r.Image("src", gray).Item("dstsize", items.Size(7, 5)); },
         [&] { cv::Mat d; cv::pyrDown(gray, d, cv::Size(7, 5), 4); return std::vector{d}; }},
        {"pyrup", [&](CCatalogueRunner& r, CTestItems&) { r.Image("src", gray); },
         [&] { cv::Mat d; cv::pyrUp(gray, d, cv::Size(), 4); return std::vector{d}; }},
        {"warpaffine",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // interpolation and be_inverse_map stay at their defaults 1 and 0, so the direct call
             // gets flags 1 together with border mode 1 and the bound border value.
             r.Image("src", color).Matrix("M", rotation).Item("dsize", items.Size(14, 10)).Int("borderMode", 1)
                 .Item("borderValue", items.Scalar(cv::Scalar(1, 2, 3)));
         },
         [&] { cv::Mat d; cv::warpAffine(color, d, rotation, cv::Size(14, 10), 1, 1, cv::Scalar(1, 2, 3)); return std::vector{d}; }},
        {"getaffinetransform", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("src_points", threePoints).Matrix("dst_points", threeMoved); },
         [&] { return std::vector{cv::getAffineTransform(threePoints, threeMoved)}; }},
        {"getrotationmatrix2d", [&](CCatalogueRunner& r, CTestItems& items) { r.Item("center", items.Point2f(4.5f, 3.25f)).Double("angle", 30).Double("scale", 0.5); },
         [&] { return std::vector{cv::getRotationMatrix2D(cv::Point2f(4.5f, 3.25f), 30, 0.5)}; }},
        // The stored defaults give the identity with the centre bound.
        {"getrotationmatrix2d", [&](CCatalogueRunner& r, CTestItems& items) { r.Item("center", items.Point2f(4.5f, 3.25f)); },
         [&] { return std::vector{cv::Mat((cv::Mat_<double>(2, 3) << 1, 0, 0, 0, 1, 0))}; }},
        {"invertaffinetransform", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("M", rotation); },
         [&] { cv::Mat d; cv::invertAffineTransform(rotation, d); return std::vector{d}; }},
        {"warpperspective",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // The empty border value bound here equals the direct call's default, so that call
             // leaves it out.
             r.Image("src", color).Matrix("M", perspective).Item("dsize", items.Size(16, 12)).Int("interpolation", 0)
                 .Int("borderType", 1).Item("borderValue", items.Scalar(cv::Scalar()));
         },
         [&] { cv::Mat d; cv::warpPerspective(color, d, perspective, cv::Size(16, 12), 0, 1); return std::vector{d}; }},
        {"getperspectivetransform",
         [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("src_points", fourPoints).Matrix("dst_points", fourMoved).Int("solveMethod", 1); },
         [&] { return std::vector{cv::getPerspectiveTransform(fourPoints, fourMoved, 1)}; }},
        // Both polar boxes checked with INTER_LINEAR: flags 25.
        {"logpolar",
         [&](CCatalogueRunner& r, CTestItems& items) { r.Image("src", color).Item("center", items.Point2f(8, 6)).Double("M", 4).Int("warpmode", 24); },
         [&] { cv::Mat d; cv::logPolar(color, d, cv::Point2f(8, 6), 4, 25); return std::vector{d}; }},
        // Without the fill flag the pixels mapped from outside stay black.
        {"logpolar", [&](CCatalogueRunner& r, CTestItems& items) { r.Image("src", gray).Item("center", items.Point2f(3, 2)).Int("interpolation", 2); },
         [&] { cv::Mat d = cv::Mat::zeros(gray.size(), gray.type()); cv::logPolar(gray, d, cv::Point2f(3, 2), 1, 2); return std::vector{d}; }},
        {"remap",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // Cubic interpolation (2) with BORDER_CONSTANT (0), so the bound value fills samples
             // that fall outside the source.
             r.Image("src", color).Matrix("map1", map1).Matrix("map2", map2).Int("interpolation", 2).Int("borderType", 0)
                 .Item("borderValue", items.Scalar(cv::Scalar(50, 60, 70)));
         },
         [&] { cv::Mat d; cv::remap(color, d, map1, map2, 2, 0, cv::Scalar(50, 60, 70)); return std::vector{d}; }},
        {"inpaint", [&](CCatalogueRunner& r, CTestItems&) { r.Image("src", color).Matrix("mask", mask).Double("radius", 2.5).Int("flags", 1); },
         [&] { cv::Mat d; cv::inpaint(color, mask, d, 2.5, 1); return std::vector{d}; }},
        {"inpaint", [&](CCatalogueRunner& r, CTestItems&) { r.Image("src", gray).Matrix("mask", mask); },
         [&] { cv::Mat d; cv::inpaint(gray, mask, d, 1, 0); return std::vector{d}; }},
        {"fastnlmeansdenoising",
         [&](CCatalogueRunner& r, CTestItems&) { r.Image("src", gray).Float("h", 12.5f).Int("templatesize", 5).Int("windowsize", 9); },
         [&] { cv::Mat d; cv::fastNlMeansDenoising(gray, d, 12.5f, 5, 9); return std::vector{d}; }},
        {"fastnlmeansdenoisingcolored",
         [&](CCatalogueRunner& r, CTestItems&) { r.Image("src", color).Float("h", 9).Float("hcolor", 20).Int("templatesize", 3).Int("windowsize", 7); },
         [&] { cv::Mat d; cv::fastNlMeansDenoisingColored(color, d, 9, 20, 3, 7); return std::vector{d}; }},
        {"fastnlmeansdenoisingmulti3",
         [&](CCatalogueRunner& r, CTestItems&) {
             // templatesize is left unbound and the direct call uses 7. Index 1 with a temporal
             // window of 3 takes in all three frames around the middle one.
             r.Image("src1", grays[0]).Image("src2", grays[1]).Image("src3", grays[2]).Int("denoiseindex", 1)
                 .Int("temporalsize", 3).Float("h", 15).Int("windowsize", 9);
         },
         [&] {
             cv::Mat d;
             // The vector holds the three frames. Arguments follow the library's order: index,
             // temporal window, h, template size, search size.
             cv::fastNlMeansDenoisingMulti(std::vector<cv::Mat>(grays, grays + 3), d, 1, 3, 15, 7, 9);
             return std::vector{d};
         }},
        // A temporal window of one denoises the image at the index alone.
        {"fastnlmeansdenoisingmulti3",
         [&](CCatalogueRunner& r, CTestItems&) {
             // With window 1 only frame 2 is used, and the unbound h and template size take their
             // defaults 3 and 7, as the single-image call shows.
             r.Image("src1", grays[0]).Image("src2", grays[1]).Image("src3", grays[2]).Int("denoiseindex", 2)
                 .Int("temporalsize", 1).Int("windowsize", 9);
         },
         [&] { cv::Mat d; cv::fastNlMeansDenoising(grays[2], d, 3, 7, 9); return std::vector{d}; }},
        {"fastnlmeansdenoisingcoloredmulti3",
         [&](CCatalogueRunner& r, CTestItems&) {
             r.Image("src1", colors[0]).Image("src2", colors[1]).Image("src3", colors[2]).Int("denoiseindex", 1)
                 .Int("temporalsize", 3).Float("h", 8).Float("hcolor", 14).Int("templatesize", 5).Int("windowsize", 9);
         },
         [&] {
             cv::Mat d;
             // The same argument order as the gray call, with hcolor after h.
             cv::fastNlMeansDenoisingColoredMulti(std::vector<cv::Mat>(colors, colors + 3), d, 1, 3, 8, 14, 5, 9);
             return std::vector{d};
         }},
        // A colour image is equalised through its gray conversion, a gray one as it is.
        {"EqualizeHist", [&](CCatalogueRunner& r, CTestItems&) { r.Image("src", color); },
         [&] { cv::Mat g, d; cv::cvtColor(color, g, cv::COLOR_BGR2GRAY); cv::equalizeHist(g, d); return std::vector{d}; }},
        {"EqualizeHist", [&](CCatalogueRunner& r, CTestItems&) { r.Image("src", gray); },
         [&] { cv::Mat d; cv::equalizeHist(gray, d); return std::vector{d}; }},
    };
    // The functions whose result is a matrix data item; the others give images.
    const std::set<std::string> matrices{"getaffinetransform", "getrotationmatrix2d", "invertaffinetransform",
                                         "getperspectivetransform"};
    // ExpectMatchesLibrary does the value comparison. The rest of the loop runs the case again to
    // check that exactly one result comes back and what sub kind it has.
    for (const SLibraryCase& c : cases) {
        ExpectMatchesLibrary(Function(QString::fromLatin1(c.function)), c);
        SCOPED_TRACE(c.function);
        const std::vector<cv::Mat> expected = c.library();
        // The direct call must give one non-empty matrix, or the case would compare against
        // nothing.
        ASSERT_EQ(expected.size(), 1u);
        ASSERT_FALSE(expected.front().empty());
        CTestItems items;
        CCatalogueRunner runner(Function(QString::fromLatin1(c.function)));
        c.given(runner, items);
        const SCatalogueRun run = runner.Run();
        ASSERT_EQ(run.Count(), 1);
        ASSERT_NE(run.ItemAt(0), nullptr);
        // Sub kind 1 for the four matrix functions, 2 for image results; these are the sub kinds
        // the result rows carry in the declaration tables, for example 1 for dst_rotationmatrix2d
        // and 2 for dst_resize.
        EXPECT_EQ(run.ItemAt(0)->GetSubKind(), matrices.count(c.function) ? 1 : 2);
    }
}

TEST_F(ImageTransformTest, BuildPyramidGivesOneListResultOfMaxlevelPlusOneLevels)
{
    // For a 28 by 20 source and maxlevel 2 the levels are 28x20, 14x10 and 7x5, each side halved
    // with rounding up.
    const cv::Mat src = TestMatrix(20, 28, CV_8UC3);
    // 0 and 10 are the two ends of the declared range, and 2 lies between them.
    for (int maxlevel : {0, 2, 10}) {
        SCOPED_TRACE(maxlevel);
        const SCatalogueRun run =
            CCatalogueRunner(Function("buildpyramid")).Image("src", src).Int("maxlevel", maxlevel).Int("borderType", 2).Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        // One value carrying the list: the results form shows one item per level,
        // dst_buildpyramid0 onwards, after the list declaration.
        ASSERT_EQ(run.Count(), 1);
        // The single value must hold a non-null matrix list; all the levels sit inside it.
        const auto& list = run.ValueAt(0).GetMatrixList();
        ASSERT_TRUE(list);
        std::vector<cv::Mat> expected;
        cv::buildPyramid(src, expected, maxlevel, 2);
        const std::vector<cv::Mat>& levels = list->GetMatrices();
        ASSERT_EQ(levels.size(), static_cast<size_t>(maxlevel + 1));
        for (size_t i = 0; i < levels.size(); ++i)
            EXPECT_TRUE(SameMatrix(levels[i], expected[i])) << "level " << i;
        // Level 0 equals the source but is not the source's buffer.
        EXPECT_NE(levels[0].data, src.data);
    }
    // The list is one declared result flagged as a list, so maxlevel changes how many matrices the
    // list holds, not how many results are declared.
    const ParameterConfigList& results = Function("buildpyramid").GetResultConfigs();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->m_strName, QStringLiteral("dst_buildpyramid"));
    EXPECT_EQ(results[0]->m_nMatrixFlag, 1);
}

TEST_F(ImageTransformTest, BuildPyramidRefusesALevelOutsideTheDeclaredRange)
{
    // -1 and 11 lie just outside the 0 to 10 range set by the option text. 1000000000 must be
    // refused the same way, with the number written out in full in the text.
    for (int maxlevel : {-1, 11, 1000000000}) {
        SCOPED_TRACE(maxlevel);
        const SCatalogueRun run =
            CCatalogueRunner(Function("buildpyramid")).Image("src", TestMatrix(12, 16, CV_8UC1)).Int("maxlevel", maxlevel).Run();
        EXPECT_TRUE(Refused(run, QStringLiteral("buildpyramid: the parameter \"maxlevel\" must lie between 0 and 10; "
                                                "it is %1.")
                                     .arg(maxlevel)));
    }
}

// A checked be_inverse_map passes the interpolation OR 16.
TEST_F(ImageTransformTest, WarpsAddTheInverseMapFlagWhenAsked)
{
    CTestItems items;
    const cv::Mat src = TestMatrix(12, 16, CV_8UC3);
    const cv::Mat affine = cv::getRotationMatrix2D(cv::Point2f(3, 2), 25, 1.3);
    const cv::Mat perspective =
        (cv::Mat_<double>(3, 3) << 1.1, 0.1, 2, -0.05, 0.9, 1, 0.002, 0.001, 1);
    // Both warps run the same check, each with its own matrix: a 2 by 3 rotation for the affine
    // warp, a 3 by 3 homography for the perspective one.
    for (const char* function : {"warpaffine", "warpperspective"}) {
        const bool isAffine = std::string(function) == "warpaffine";
        const cv::Mat& M = isAffine ? affine : perspective;
        for (int inverse : {0, 1}) {
            SCOPED_TRACE(std::string(function) + (inverse ? " inverse" : " forward"));
            const SCatalogueRun run = CCatalogueRunner(Function(QString::fromLatin1(function)))
                                          .Image("src", src)
                                          .Matrix("M", M)
                                          .Item("dsize", items.Size(16, 12))
                                          .Int("interpolation", 0)
                                          .Int("be_inverse_map", inverse)
                                          .Item("borderValue", items.Scalar(cv::Scalar()))
                                          .Run();
            ASSERT_EQ(run.result, 0) << run.error.toStdString();
            // INTER_NEAREST is 0 and WARP_INVERSE_MAP is 16, so the wrapper must pass 16 when
            // be_inverse_map is 1 and 0 when it is 0.
            const int flags = inverse ? (cv::INTER_NEAREST | cv::WARP_INVERSE_MAP) : cv::INTER_NEAREST;
            const int other = inverse ? cv::INTER_NEAREST : (cv::INTER_NEAREST | cv::WARP_INVERSE_MAP);
            cv::Mat expected, unexpected;
            if (isAffine) {
                cv::warpAffine(src, expected, M, cv::Size(16, 12), flags);
                cv::warpAffine(src, unexpected, M, cv::Size(16, 12), other);
            } else {
                cv::warpPerspective(src, expected, M, cv::Size(16, 12), flags);
                cv::warpPerspective(src, unexpected, M, cv::Size(16, 12), other);
            }
            EXPECT_TRUE(SameMatrix(run.MatrixAt(0), expected));
            // The opposite flag must give a different image; without this check the test would
            // also pass if the wrapper ignored be_inverse_map.
            EXPECT_FALSE(SameMatrix(run.MatrixAt(0), unexpected));
        }
    }
}

// What the library refuses comes back as -1 with the library's own text and
// no result.
TEST_F(ImageTransformTest, LibraryRefusalsComeBackWithTheLibraryText)
{
    CTestItems items;
    const cv::Mat color = TestMatrix(12, 16, CV_8UC3);
    const cv::Mat gray = TestMatrix(12, 16, CV_8UC1);
    // A two-channel float map with map2 left empty, the form remap takes when both coordinates are
    // in one matrix.
    const cv::Mat identityMap(12, 16, CV_32FC2, cv::Scalar(1, 1));
    const cv::Mat points = (cv::Mat_<cv::Vec2f>(4, 1) << cv::Vec2f(0, 0), cv::Vec2f(1, 0), cv::Vec2f(0, 1), cv::Vec2f(1, 1));
    struct SCase
    {
        const char* what;
        const char* function;
        std::function<void(CCatalogueRunner&)> values;
        std::function<void()> direct;
    };
    // Every direct call must throw. Some cases rely on stored defaults. resize with dsize, fx and
    // fy all 0 has no output size. The multi-image denoiser defaults to index 0 and a temporal
    // window of 7 over three frames. Border 1 for pyrup and border 16 for pyrdown both appear in
    // the option list, yet the library rejects them, so only the library's text can report them.
    const SCase cases[] = {
        {"resize with the stored defaults", "resize", [&](auto& r) { r.Image("src", color); },
         [&] { cv::Mat d; cv::resize(color, d, cv::Size(), 0, 0, 1); }},
        {"pyrup with a non-default border", "pyrup", [&](auto& r) { r.Image("src", gray).Int("borderType", 1); },
         [&] { cv::Mat d; cv::pyrUp(gray, d, cv::Size(), 1); }},
        {"pyrdown with an isolated border", "pyrdown", [&](auto& r) { r.Image("src", gray).Int("borderType", 16); },
         [&] { cv::Mat d; cv::pyrDown(gray, d, cv::Size(), 16); }},
        {"pyrdown with a size out of reach", "pyrdown", [&](auto& r) { r.Image("src", gray).Item("dstsize", items.Size(3, 3)); },
         [&] { cv::Mat d; cv::pyrDown(gray, d, cv::Size(3, 3), 4); }},
        {"remap with INTER_MAX", "remap",
         [&](auto& r) {
             r.Image("src", gray).Matrix("map1", identityMap).Matrix("map2", cv::Mat()).Int("interpolation", 7)
                 .Item("borderValue", items.Scalar(cv::Scalar()));
         },
         [&] { cv::Mat d; cv::remap(gray, d, identityMap, cv::Mat(), 7, 0); }},
        {"affine matrix from four points", "getaffinetransform",
         [&](auto& r) { r.Matrix("src_points", points).Matrix("dst_points", points); },
         [&] { cv::getAffineTransform(points, points); }},
        {"a window of seven images over three", "fastnlmeansdenoisingmulti3",
         [&](auto& r) { r.Image("src1", gray).Image("src2", gray).Image("src3", gray); },
         [&] { cv::Mat d; cv::fastNlMeansDenoisingMulti(std::vector<cv::Mat>{gray, gray, gray}, d, 0, 7, 3, 7, 21); }},
        {"equalising a float image", "EqualizeHist", [&](auto& r) { r.Image("src", cv::Mat(4, 4, CV_32FC1, 0.5)); },
         [&] { cv::Mat d; cv::equalizeHist(cv::Mat(4, 4, CV_32FC1, 0.5), d); }},
        {"equalising a four-channel image", "EqualizeHist", [&](auto& r) { r.Image("src", cv::Mat(4, 4, CV_8UC4)); },
         [&] { cv::Mat d; cv::equalizeHist(cv::Mat(4, 4, CV_8UC4), d); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected text comes from running the direct call, so the test follows whatever
        // message the linked library gives.
        const std::string text = LibraryRefusal(c.direct);
        // Without this guard, a case the library accepts would be compared against an empty text.
        ASSERT_FALSE(text.empty()) << "the library accepted it";
        CCatalogueRunner runner(Function(QString::fromLatin1(c.function)));
        c.values(runner);
        EXPECT_TRUE(Refused(runner.Run(), QString::fromStdString(text)));
    }
}

// Window sizes and sequences on which the denoisers would crash or hang are
// refused with a text before the call; sizes at the edge still run.
TEST_F(ImageTransformTest, DenoisersRefuseWindowsTheLibraryCannotCompute)
{
    // The 2 by 2 image lets the largest search windows run quickly; the 6 by 6 ones serve the sign
    // checks.
    const cv::Mat gray = TestMatrix(6, 6, CV_8UC1);
    const cv::Mat color = TestMatrix(6, 6, CV_8UC3);
    const cv::Mat tiny = TestMatrix(2, 2, CV_8UC1);
    struct SCase
    {
        const char* what;
        const char* function;
        std::function<void(CCatalogueRunner&)> values;
        const char* text;  // empty: the run succeeds
    };
    // On one image, search size 2901 runs and 3001 is refused; over three images 1701 is already
    // refused. Template and search sizes must be at least 0 and the temporal window at least 1.
    // Empty frames are refused with src1 named first.
    const SCase cases[] = {
        {"negative search window", "fastnlmeansdenoising",
         [&](auto& r) { r.Image("src", gray).Int("templatesize", 2).Int("windowsize", -3); }, "fastnlmeansdenoising: the parameter \"windowsize\" must be at least 0; it is -3."},
        {"negative template window", "fastnlmeansdenoisingcolored",
         [&](auto& r) { r.Image("src", color).Int("templatesize", -3); },
         "the parameter \"templatesize\" must be at least 0; it is -3."},
        {"template overflowing the sums", "fastnlmeansdenoising",
         [&](auto& r) { r.Image("src", gray).Int("templatesize", 501).Int("windowsize", 3); }, "templatesize 501"},
        {"search overflowing the sums", "fastnlmeansdenoising",
         [&](auto& r) { r.Image("src", tiny).Int("templatesize", 1).Int("windowsize", 3001); }, "windowsize 3001"},
        {"largest search that fits", "fastnlmeansdenoising",
         [&](auto& r) { r.Image("src", tiny).Int("templatesize", 1).Int("windowsize", 2901); }, ""},
        {"search over three images overflowing", "fastnlmeansdenoisingmulti3",
         [&](auto& r) {
             r.Image("src1", tiny).Image("src2", tiny).Image("src3", tiny).Int("denoiseindex", 1)
                 .Int("temporalsize", 3).Int("templatesize", 1).Int("windowsize", 1701);
         },
         "windowsize 1701"},
        {"empty images", "fastnlmeansdenoisingmulti3",
         [&](auto& r) {
             r.Image("src1", cv::Mat()).Image("src2", cv::Mat()).Image("src3", cv::Mat()).Int("denoiseindex", 1)
                 .Int("temporalsize", 1);
         },
         "The matrix \"src1\" is empty: it holds no elements."},
        {"negative temporal window", "fastnlmeansdenoisingmulti3",
         [&](auto& r) {
             r.Image("src1", gray).Image("src2", gray).Image("src3", gray).Int("denoiseindex", -1)
                 .Int("temporalsize", -3);
         },
         "the parameter \"temporalsize\" must be at least 1; it is -3."},
        {"negative temporal window in colour", "fastnlmeansdenoisingcoloredmulti3",
         [&](auto& r) {
             r.Image("src1", color).Image("src2", color).Image("src3", color).Int("temporalsize", -1);
         },
         "fastnlmeansdenoisingcoloredmulti3: the parameter \"temporalsize\" must be at least 1; it is -1."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CCatalogueRunner runner(Function(QString::fromLatin1(c.function)));
        c.values(runner);
        const SCatalogueRun run = runner.Run();
        // A case with no text must run, succeed and give one result.
        if (*c.text == '\0') {
            EXPECT_EQ(run.result, 0) << run.error.toStdString();
            EXPECT_EQ(run.Count(), 1);
            continue;
        }
        EXPECT_TRUE(Refused(run, QString::fromLatin1(c.text)));
    }
}

// A value outside its option list or flag set (a saved file or a script can
// hold any number) fails the run before the library sees it, naming the
// parameter.
TEST_F(ImageTransformTest, ValuesOutsideTheirOptionListsAreRefused)
{
    CTestItems items;
    const cv::Mat gray = TestMatrix(12, 16, CV_8UC1);
    const cv::Mat rotation = cv::getRotationMatrix2D(cv::Point2f(7.5f, 5.5f), 30, 0.8);
    struct SCase
    {
        const char* function;
        std::function<void(CCatalogueRunner&)> values;
        const char* text;
    };
    // Each value lies outside its own list. INTER_MAX (7) is not offered for resize, and 0 is not
    // in the pyramid border list. 6 comes after BORDER_TRANSPARENT (5). 2 is not among
    // warpperspective's two choices, and 5 falls between DECOMP_QR (4) and DECOMP_NORMAL (16).
    // warpmode 9 is 8 + 1, and bit 1 is neither 8 nor 16. INTER_AREA (3) is missing from remap's
    // list, and inpaint offers only 0 and 1.
    const SCase cases[] = {
        {"resize",  // INTER_MAX is for the warps only
         [&](auto& r) { r.Image("src", gray).Double("fx", 2).Double("fy", 2).Int("interpolation", 7); },
         "resize: the parameter \"interpolation\" must be one of INTER_NEAREST (0), INTER_LINEAR (1), INTER_CUBIC (2), "
         "INTER_AREA (3), INTER_LANCZOS4 (4), INTER_LINEAR_EXACT (5); it is 7."},
        {"pyrdown",  // no constant border for the pyramids
         [&](auto& r) { r.Image("src", gray).Int("borderType", 0); },
         "pyrdown: the parameter \"borderType\" must be one of BORDER_REPLICATE (1), BORDER_REFLECT (2), "
         "BORDER_WRAP (3), BORDER_REFLECT_101 (4), BORDER_ISOLATED (16); it is 0."},
        {"warpaffine",
         [&](auto& r) {
             r.Image("src", gray).Matrix("M", rotation).Item("dsize", items.Size(16, 12)).Int("borderMode", 6)
                 .Item("borderValue", items.Scalar(0));
         },
         "warpaffine: the parameter \"borderMode\" must be one of BORDER_CONSTANT (0)"},
        {"warpperspective",
         [&](auto& r) {
             r.Image("src", gray).Matrix("M", cv::Mat::eye(3, 3, CV_64F)).Item("dsize", items.Size(16, 12))
                 .Int("interpolation", 2).Item("borderValue", items.Scalar(0));
         },
         "warpperspective: the parameter \"interpolation\" must be one of INTER_LINEAR (1), INTER_NEAREST (0); "
         "it is 2."},
        {"getperspectivetransform",
         [&](auto& r) {
             // Both point sets are all zeros, and only the solveMethod refusal is expected, so the
             // option check must run before the points reach the library.
             r.Matrix("src_points", cv::Mat(4, 1, CV_32FC2, cv::Scalar(0, 0))).Matrix("dst_points", cv::Mat(4, 1, CV_32FC2, cv::Scalar(0, 0)))
                 .Int("solveMethod", 5);
         },
         "getperspectivetransform: the parameter \"solveMethod\" must be one of DECOMP_LU (0)"},
        {"logpolar",  // an interpolation bit among the warp modes
         [&](auto& r) { r.Image("src", gray).Item("center", items.Point2f(8, 6)).Int("warpmode", 9); },
         "logpolar: the parameter \"warpmode\" may combine only WARP_FILL_OUTLIERS (8), WARP_INVERSE_MAP (16); "
         "it is 9."},
        {"remap",
         [&](auto& r) {
             r.Image("src", gray).Matrix("map1", cv::Mat(12, 16, CV_32FC2, cv::Scalar(1, 1))).Matrix("map2", cv::Mat())
                 .Int("interpolation", 3).Item("borderValue", items.Scalar(0));
         },
         "remap: the parameter \"interpolation\" must be one of INTER_NEAREST (0), INTER_LINEAR (1), INTER_CUBIC (2), "
         "INTER_LANCZOS4 (4), INTER_LINEAR_EXACT (5), INTER_MAX (7); it is 3."},
        {"inpaint", [&](auto& r) { r.Image("src", gray).Matrix("mask", cv::Mat::zeros(12, 16, CV_8UC1)).Int("flags", 2); },
         "inpaint: the parameter \"flags\" must be one of INPAINT_NS (0), INPAINT_TELEA (1); it is 2."},
    };
    // Every case gets a fresh runner, so no bound value carries over between cases.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.function);
        CCatalogueRunner runner(Function(QString::fromLatin1(c.function)));
        c.values(runner);
        EXPECT_TRUE(Refused(runner.Run(), QString::fromLatin1(c.text)));
    }
}
