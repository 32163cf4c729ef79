/*
 * Runs the filter and convolution functions through the catalogue kit and checks their results
 * against direct OpenCV calls with the same arguments. Each MatchCases row pairs a lambda that
 * sets parameters on a runner with one that computes the expected matrices; parameters a case
 * leaves unset take the function's stored defaults, which the expected lambda spells out. Further
 * tests cover the sub kind and name of result items, threshold's Otsu case, failures the library
 * raises itself, values outside the option lists, and sources refused before the library sees
 * them, such as empty matrices and bilateral windows too large for an int.
 */
#include "catalog/CatalogueTestKit.h"
#include "catalog/filterconvolution/FilterConvolutionFunctions.h"

#include <opencv2/imgproc.hpp>

#include <functional>
#include <set>
#include <string>

using FilterConvolutionTest = TCatalogueTest<CFilterConvolutionFunctions>;

namespace {

// Shared sources built once: a one-channel and a three-channel 8-bit matrix and a float matrix
// divided by 255.
const cv::Mat Gray = TestMatrix(7, 9, CV_8UC1);
const cv::Mat Color = TestMatrix(6, 8, CV_8UC3);
const cv::Mat Float = TestMatrix(7, 6, CV_32FC1) / 255.0;

// Each row runs one function through the kit and asks the library directly
// with the same arguments; the results must be the same matrices.
const SLibraryCase MatchCases[] = {
    {"copymakeborder",
     [](CCatalogueRunner& r, CTestItems& items) {
         // All four margins and the border type are given, so BORDER_CONSTANT fills the margins
         // with the scalar item's four values.
         r.Image("src", Gray).Int("top", 1).Int("bottom", 2).Int("left", 3).Int("right", 4).Int("borderType", 0);
         r.Item("value", items.Scalar(9, 8, 7, 6));
     },
     [] {
         cv::Mat dst;
         cv::copyMakeBorder(Gray, dst, 1, 2, 3, 4, cv::BORDER_CONSTANT, cv::Scalar(9, 8, 7, 6));
         return std::vector{dst};
     }},
    {"copymakeborder",  // default border, reflected around the edge pixel
     [](CCatalogueRunner& r, CTestItems& items) {
         // bottom, right and borderType are left unset, so the expected call uses 0, 0 and
         // BORDER_REFLECT_101.
         r.Image("src", Color).Int("top", 2).Int("left", 1).Item("value", items.Scalar(0));
     },
     [] {
         cv::Mat dst;
         cv::copyMakeBorder(Color, dst, 2, 0, 1, 0, cv::BORDER_REFLECT_101, cv::Scalar());
         return std::vector{dst};
     }},
    {"adaptivethreshold",
     [](CCatalogueRunner& r, CTestItems&) {
         r.Image("src", Gray).Double("maxval", 200).Int("adaptMethod", 1).Int("thresholdType", 1);
         r.Int("blockSize", 5).Double("C", -2);
     },
     [] {
         cv::Mat dst;
         cv::adaptiveThreshold(Gray, dst, 200, cv::ADAPTIVE_THRESH_GAUSSIAN_C, cv::THRESH_BINARY_INV, 5, -2);
         return std::vector{dst};
     }},
    {"adaptivethreshold",  // a colour image is thresholded as gray
     [](CCatalogueRunner& r, CTestItems&) { r.Image("src", Color).Double("maxval", 255).Int("blockSize", 3); },
     [] {
         // adaptMethod, thresholdType and C are left unset, so the library gets MEAN_C, BINARY and
         // 0 after the colour source is turned grey.
         cv::Mat gray, dst;
         cv::cvtColor(Color, gray, cv::COLOR_BGR2GRAY);
         cv::adaptiveThreshold(gray, dst, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY, 3, 0);
         return std::vector{dst};
     }},
    {"blur",
     [](CCatalogueRunner& r, CTestItems& items) {
         r.Image("src", Color).Item("ksize", items.Size(3, 5)).Item("anchor", items.Point(0, 4));
         r.Int("borderType", 1);
     },
     [] {
         cv::Mat dst;
         cv::blur(Color, dst, cv::Size(3, 5), cv::Point(0, 4), cv::BORDER_REPLICATE);
         return std::vector{dst};
     }},
    {"boxfilter",  // unnormalised sums into floats
     [](CCatalogueRunner& r, CTestItems& items) {
         // An anchor of -1, -1 is the library's kernel centre; borderType is unset and reaches the
         // library as BORDER_REFLECT_101.
         r.Image("src", Gray).Int("ddepth", CV_32F).Item("ksize", items.Size(3, 3)).Item("anchor", items.Point(-1, -1));
         r.Int("be_normalize", 0);
     },
     [] {
         cv::Mat dst;
         cv::boxFilter(Gray, dst, CV_32F, cv::Size(3, 3), cv::Point(-1, -1), false, cv::BORDER_REFLECT_101);
         return std::vector{dst};
     }},
    {"medianblur", [](CCatalogueRunner& r, CTestItems&) { r.Image("src", Color).Int("ksize", 5); },
     [] {
         cv::Mat dst;
         cv::medianBlur(Color, dst, 5);
         return std::vector{dst};
     }},
    {"gaussianblur",
     [](CCatalogueRunner& r, CTestItems& items) {
         r.Image("src", Gray).Item("ksize", items.Size(5, 3)).Double("sigmaX", 1.2).Double("sigmaY", 0.7);
         r.Int("borderType", 2);
     },
     [] {
         cv::Mat dst;
         cv::GaussianBlur(Gray, dst, cv::Size(5, 3), 1.2, 0.7, cv::BORDER_REFLECT);
         return std::vector{dst};
     }},
    {"gaussianblur",  // stored sigmas 0 reach the library as they are
     [](CCatalogueRunner& r, CTestItems& items) { r.Image("src", Float).Item("ksize", items.Size(3, 3)); },
     [] {
         cv::Mat dst;
         cv::GaussianBlur(Float, dst, cv::Size(3, 3), 0, 0, cv::BORDER_REFLECT_101);
         return std::vector{dst};
     }},
    {"bilateralfilter",
     [](CCatalogueRunner& r, CTestItems&) {
         r.Image("src", Color).Int("d", 5).Double("sigmaColor", 20).Double("sigmaSpace", 5).Int("borderType", 1);
     },
     [] {
         cv::Mat dst;
         cv::bilateralFilter(Color, dst, 5, 20, 5, cv::BORDER_REPLICATE);
         return std::vector{dst};
     }},
    {"bilateralfilter",  // stored defaults: diameter and sigmas 0
     [](CCatalogueRunner& r, CTestItems&) { r.Image("src", Gray); },
     [] {
         cv::Mat dst;
         // Unset d and sigmas reach the library as 0, and the unset border as BORDER_REFLECT_101.
         cv::bilateralFilter(Gray, dst, 0, 0, 0, cv::BORDER_REFLECT_101);
         return std::vector{dst};
     }},
    {"sobel",
     [](CCatalogueRunner& r, CTestItems&) {
         r.Image("src", Gray).Int("ddepth", CV_16S).Int("dx", 1).Int("dy", 1).Int("ksize", 5);
         r.Double("scale", 2).Double("delta", 1);
     },
     [] {
         cv::Mat dst;
         // borderType is left unset, so the library gets BORDER_REFLECT_101.
         cv::Sobel(Gray, dst, CV_16S, 1, 1, 5, 2, 1, cv::BORDER_REFLECT_101);
         return std::vector{dst};
     }},
    {"laplacian",
     [](CCatalogueRunner& r, CTestItems&) { r.Image("src", Gray).Int("ddepth", CV_64F).Int("ksize", 3).Double("delta", 0.5); },
     [] {
         cv::Mat dst;
         // scale is left unset and reaches the library as 1.
         cv::Laplacian(Gray, dst, CV_64F, 3, 1, 0.5, cv::BORDER_REFLECT_101);
         return std::vector{dst};
     }},
    {"erode",
     [](CCatalogueRunner& r, CTestItems& items) {
         r.Image("src", Gray).Matrix("kernel", cv::getStructuringElement(cv::MORPH_CROSS, cv::Size(3, 3)));
         // erode's unset borderType is BORDER_CONSTANT, unlike the filters above, so the scalar
         // item supplies the border value.
         r.Item("anchor", items.Point(-1, -1)).Int("iterations", 2).Item("scalar", items.Scalar(0));
     },
     [] {
         cv::Mat dst;
         cv::erode(Gray, dst, cv::getStructuringElement(cv::MORPH_CROSS, cv::Size(3, 3)), cv::Point(-1, -1), 2,
                   cv::BORDER_CONSTANT, cv::Scalar(0));
         return std::vector{dst};
     }},
    {"dilate",  // constant border with the scalar item's values
     [](CCatalogueRunner& r, CTestItems& items) {
         r.Image("src", Color).Matrix("kernel", cv::Mat::ones(3, 3, CV_8U)).Item("anchor", items.Point(0, 0));
         // iterations is left unset and reaches the library as 1.
         r.Item("scalar", items.Scalar(250, 240, 230, 0));
     },
     [] {
         cv::Mat dst;
         cv::dilate(Color, dst, cv::Mat::ones(3, 3, CV_8U), cv::Point(0, 0), 1, cv::BORDER_CONSTANT,
                    cv::Scalar(250, 240, 230, 0));
         return std::vector{dst};
     }},
    {"morphologyex",
     [](CCatalogueRunner& r, CTestItems& items) {
         r.Image("src", Gray).Int("op", cv::MORPH_GRADIENT);
         r.Matrix("kernel", cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(5, 5)));
         r.Item("anchor", items.Point(-1, -1)).Int("borderType", 1).Item("scalar", items.Scalar(0));
     },
     [] {
         cv::Mat dst;
         cv::morphologyEx(Gray, dst, cv::MORPH_GRADIENT, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(5, 5)),
                          cv::Point(-1, -1), 1, cv::BORDER_REPLICATE, cv::Scalar(0));
         return std::vector{dst};
     }},
    {"getstructuringelement",
     [](CCatalogueRunner& r, CTestItems& items) {
         // shape 1 is MORPH_CROSS in the function's option list.
         r.Int("shape", 1).Item("ksize", items.Size(5, 3)).Item("anchor", items.Point(-1, -1));
     },
     [] { return std::vector{cv::getStructuringElement(cv::MORPH_CROSS, cv::Size(5, 3), cv::Point(-1, -1))}; }},
    {"filter2d",  // a one-column kernel item, as the Gaussian kernel generator makes it
     [](CCatalogueRunner& r, CTestItems& items) {
         // The kernel is 5 rows by 1 column, so anchor (0, 1) lies inside it.
         r.Image("src", Gray).Int("ddepth", CV_32F).Matrix("kernel", cv::getGaussianKernel(5, 1.0, CV_64F));
         r.Item("anchor", items.Point(0, 1)).Double("delta", 3).Int("borderType", 1);
     },
     [] {
         cv::Mat dst;
         cv::filter2D(Gray, dst, CV_32F, cv::getGaussianKernel(5, 1.0, CV_64F), cv::Point(0, 1), 3,
                      cv::BORDER_REPLICATE);
         return std::vector{dst};
     }},
    {"sepfilter2d",
     [](CCatalogueRunner& r, CTestItems& items) {
         cv::Mat kx, ky;
         cv::getDerivKernels(kx, ky, 1, 0, 3, false, CV_32F);
         r.Image("src", Gray).Int("ddepth", CV_16S).Matrix("kernelX", kx).Matrix("kernelY", ky);
         // delta and borderType are left unset: 0 and BORDER_REFLECT_101.
         r.Item("anchor", items.Point(-1, -1));
     },
     [] {
         cv::Mat kx, ky, dst;
         cv::getDerivKernels(kx, ky, 1, 0, 3, false, CV_32F);
         cv::sepFilter2D(Gray, dst, CV_16S, kx, ky, cv::Point(-1, -1), 0, cv::BORDER_REFLECT_101);
         return std::vector{dst};
     }},
    {"getderivkernels",  // stored defaults; the row kernel comes first
     [](CCatalogueRunner&, CTestItems&) {},
     [] {
         cv::Mat kx, ky;
         // With nothing set the stored defaults are dx 1, dy 1, ksize 1, no normalising and
         // CV_32F; the x kernel is the first result.
         cv::getDerivKernels(kx, ky, 1, 1, 1, false, CV_32F);
         return std::vector{kx, ky};
     }},
    {"getderivkernels",
     [](CCatalogueRunner& r, CTestItems&) { r.Int("dx", 2).Int("dy", 0).Int("ksize", 5).Int("normalize", 1).Int("ktype", CV_64F); },
     [] {
         cv::Mat kx, ky;
         cv::getDerivKernels(kx, ky, 2, 0, 5, true, CV_64F);
         return std::vector{kx, ky};
     }},
    {"getgaussiankernel",  // stored defaults
     [](CCatalogueRunner&, CTestItems&) {}, [] { return std::vector{cv::getGaussianKernel(1, 0, CV_64F)}; }},
    {"getgaussiankernel",
     [](CCatalogueRunner& r, CTestItems&) { r.Int("ksize", 7).Double("sigma", 1.5).Int("ktype", CV_32F); },
     [] { return std::vector{cv::getGaussianKernel(7, 1.5, CV_32F)}; }},
};

}  // namespace

TEST_F(FilterConvolutionTest, EachFunctionGivesWhatTheLibraryGives)
{
    // ExpectMatchesLibrary runs each case and compares its results with the expected lambda's
    // matrices.
    for (const SLibraryCase& c : MatchCases)
        ExpectMatchesLibrary(Function(c.function), c);
}

// The results are unnamed items: images for the filters, matrix data items
// for the kernel generators.
TEST_F(FilterConvolutionTest, FiltersGiveImagesAndKernelGeneratorsGiveMatrices)
{
    // Only these functions give matrix data items (sub kind 1); all others give images (sub kind
    // 2).
    const std::set<std::string> generators{"getstructuringelement", "getderivkernels", "getgaussiankernel"};
    for (const SLibraryCase& c : MatchCases) {
        SCOPED_TRACE(c.function);
        CTestItems items;
        CCatalogueRunner runner(Function(c.function));
        // Each pass gets fresh items, so the points, sizes and scalars of one case are freed
        // before the next.
        c.given(runner, items);
        const SCatalogueRun run = runner.Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        ASSERT_GT(run.Count(), 0);
        for (int i = 0; i < run.Count(); ++i) {
            ASSERT_NE(run.ItemAt(i), nullptr);
            EXPECT_EQ(run.ItemAt(i)->GetSubKind(), generators.count(c.function) ? 1 : 2);
            EXPECT_TRUE(run.ItemAt(i)->GetName().isEmpty());
        }
    }
}

// A result of threshold is named after its source and of its source's family.
TEST_F(FilterConvolutionTest, ThresholdNamesItsResultAndKeepsTheSourcesKind)
{
    // Values on both sides of 0.5 and above the maximum, so each rule changes some elements.
    const cv::Mat floats = (cv::Mat_<float>(2, 3) << -1, 0.25f, 0.5f, 0.75f, 2, 3);
    const struct
    {
        const char* name;
        bool image;
        cv::Mat src;
        int type;
    } rows[] = {
        {"lena", true, Gray, cv::THRESH_BINARY},
        {"m1", false, floats, cv::THRESH_TRUNC},
        {"m2", false, Gray, cv::THRESH_TOZERO_INV},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTestItems items;
        const QString name = QString::fromLatin1(row.name);
        // The source item's kind, image or matrix, decides the result's sub kind.
        INewData* item = row.image ? items.Image(row.src, name) : items.Matrix(row.src, name);
        CCatalogueRunner runner(Function("threshold"));
        const SCatalogueRun run =
            runner.Item("src", item).Double("thresh", 0.5).Double("maxval", 100).Int("thresholdType", row.type).Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        ASSERT_EQ(run.Count(), 1);
        // For the source "lena" the result is named "threshold_of_lena".
        EXPECT_EQ(run.ItemAt(0)->GetName(), QStringLiteral("threshold_of_") + name);
        EXPECT_EQ(run.ItemAt(0)->GetKind(), NewDataKindMatrix);
        EXPECT_EQ(run.ItemAt(0)->GetSubKind(), row.image ? 2 : 1);
        cv::Mat expected;
        cv::threshold(row.src, expected, 0.5, 100, row.type);
        EXPECT_TRUE(SameMatrix(run.MatrixAt(0), expected));
        // The source item is left as it was.
        EXPECT_TRUE(SameMatrix(dynamic_cast<INewDataMatrix&>(*item).GetValue(), row.src));
    }
}

// "THRESH_OTSU" alone is Otsu's threshold with the binary rule.
TEST_F(FilterConvolutionTest, ThresholdOtsuChoosesItsOwnThreshold)
{
    const SCatalogueRun run = CCatalogueRunner(Function("threshold"))
                                  .Image("src", Gray)
                                  .Double("thresh", 3)
                                  .Double("maxval", 255)
                                  .Int("thresholdType", 8)
                                  .Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    cv::Mat expected;
    // thresh 3 is ignored: thresholdType 8 alone equals BINARY | OTSU, since THRESH_BINARY is 0,
    // and the library picks its own threshold.
    const double otsu = cv::threshold(Gray, expected, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    // Otsu's value must differ from 3, otherwise a run that used the given threshold would pass
    // unnoticed.
    ASSERT_NE(otsu, 3.0);
    EXPECT_TRUE(SameMatrix(run.MatrixAt(0), expected));
}

// What the library refuses fails the run with the library's text and no result.
TEST_F(FilterConvolutionTest, LibraryRefusalsFailTheRunWithTheLibrarysText)
{
    // Each case sets parameters the library rejects; ExpectRefused checks each case's run against
    // the quoted piece of the library's text.
    const SRefusalCase cases[] = {
        {"blur",
         [](CCatalogueRunner& r, CTestItems& items) {
             // borderType 3 is BORDER_WRAP, which blur's option list offers but the library
             // refuses.
             r.Image("src", Gray).Item("ksize", items.Size(3, 3)).Item("anchor", items.Point(-1, -1)).Int("borderType", 3);
         },
         "BORDER_WRAP"},
        {"copymakeborder",
         [](CCatalogueRunner& r, CTestItems& items) { r.Image("src", Gray).Int("top", -1).Item("value", items.Scalar(0)); },
         "top >= 0"},
        {"adaptivethreshold",  // stored block size 1
         [](CCatalogueRunner& r, CTestItems&) { r.Image("src", Gray); }, "blockSize"},
        {"adaptivethreshold",  // four channels are not converted
         [](CCatalogueRunner& r, CTestItems&) { r.Image("src", TestMatrix(5, 5, CV_8UC4)).Int("blockSize", 3); },
         "CV_8UC1"},
        {"sobel",  // stored derivative orders 0 and 0
         [](CCatalogueRunner& r, CTestItems&) { r.Image("src", Gray); }, "dx+dy > 0"},
        {"threshold", [](CCatalogueRunner& r, CTestItems&) { r.Image("src", Float).Int("thresholdType", 8); },
         "THRESH_OTSU"},
        {"getderivkernels", [](CCatalogueRunner& r, CTestItems&) { r.Int("ktype", CV_8U); }, "ktype"},
        {"getgaussiankernel", [](CCatalogueRunner& r, CTestItems&) { r.Int("ksize", 0); }, "n > 0"},
        {"morphologyex",
         [](CCatalogueRunner& r, CTestItems& items) {
             // MORPH_HITMISS needs a one-channel 8-bit source, so the colour source is refused.
             r.Image("src", Color).Int("op", cv::MORPH_HITMISS).Matrix("kernel", cv::Mat::ones(3, 3, CV_8U));
             r.Item("anchor", items.Point(-1, -1)).Item("scalar", items.Scalar(0));
         },
         "CV_8UC1"},
        {"sepfilter2d",
         [](CCatalogueRunner& r, CTestItems& items) {
             // Kernels of CV_32F and CV_64F trip the library's check that both kernels share one
             // type.
             r.Image("src", Gray).Matrix("kernelX", cv::Mat::ones(3, 1, CV_32F)).Matrix("kernelY", cv::Mat::ones(3, 1, CV_64F));
             r.Item("anchor", items.Point(-1, -1));
         },
         "kernelX.type() == kernelY.type()"},
        {"getstructuringelement",
         [](CCatalogueRunner& r, CTestItems& items) { r.Item("ksize", items.Size(3, 3)).Item("anchor", items.Point(3, 0)); },
         "anchor.inside"},
    };
    ExpectRefused(cases);
}

// A value outside its option list (a saved file or a script can hold any
// number) fails the run before the library sees it, naming the parameter.
TEST_F(FilterConvolutionTest, ValuesOutsideTheirOptionListsAreRefused)
{
    // The expected texts follow one pattern: the function, the parameter in quotes, its option
    // list as NAME (value), and the value given.
    const SRefusalCase cases[] = {
        {"copymakeborder",  // the transparent border is not offered
         [](CCatalogueRunner& r, CTestItems& items) { r.Image("src", Gray).Int("borderType", 5).Item("value", items.Scalar(0)); },
         "copymakeborder: the parameter \"borderType\" must be one of BORDER_CONSTANT (0), BORDER_REPLICATE (1), "
         "BORDER_REFLECT (2), BORDER_WRAP (3), BORDER_REFLECT_101 (4), BORDER_ISOLATED (16); it is 5."},
        {"threshold",  // Otsu combined with a basic type is not one of the rows
         [](CCatalogueRunner& r, CTestItems&) { r.Image("src", Gray).Int("thresholdType", 9); },
         "threshold: the parameter \"thresholdType\" must be one of THRESH_BINARY (0), THRESH_BINARY_INV (1), "
         "THRESH_TRUNC (2), THRESH_TOZERO (3), THRESH_TOZERO_INV (4), THRESH_OTSU (8), THRESH_TRIANGLE (16); it is 9."},
        {"adaptivethreshold",
         [](CCatalogueRunner& r, CTestItems&) { r.Image("src", Gray).Int("thresholdType", 2).Int("blockSize", 3); },
         "adaptivethreshold: the parameter \"thresholdType\" must be one of THRESH_BINARY (0), THRESH_BINARY_INV (1); "
         "it is 2."},
        {"sobel",  // "as the source" is not offered
         [](CCatalogueRunner& r, CTestItems&) { r.Image("src", Gray).Int("ddepth", -1).Int("dx", 1); },
         "sobel: the parameter \"ddepth\" must be one of CV_8U (0), CV_8S (1), CV_16U (2), CV_16S (3), CV_32S (4), "
         "CV_32F (5), CV_64F (6), CV_16F (7); it is -1."},
        {"morphologyex",
         [](CCatalogueRunner& r, CTestItems& items) {
             // op 8 is one past MORPH_HITMISS, the last value offered.
             r.Image("src", Gray).Int("op", 8).Matrix("kernel", cv::Mat::ones(3, 3, CV_8U));
             r.Item("anchor", items.Point(-1, -1)).Item("scalar", items.Scalar(0));
         },
         "morphologyex: the parameter \"op\" must be one of MORPH_ERODE (0)"},
        {"getstructuringelement",
         [](CCatalogueRunner& r, CTestItems& items) {
             r.Int("shape", 3).Item("ksize", items.Size(3, 3)).Item("anchor", items.Point(-1, -1));
         },
         "getstructuringelement: the parameter \"shape\" must be one of MORPH_RECT (0), MORPH_CROSS (1), "
         "MORPH_ELLIPSE (2); it is 3."},
        {"getgaussiankernel", [](CCatalogueRunner& r, CTestItems&) { r.Int("ksize", 3).Int("ktype", 8); },
         "getgaussiankernel: the parameter \"ktype\" must be one of CV_8U (0)"},
    };
    ExpectRefused(cases);
}

// Where the library would hang, read uninitialised memory or succeed with
// nothing, the run fails with a text of its own instead.
TEST_F(FilterConvolutionTest, SourcesTheLibraryMishandlesAreRefused)
{
    // Every offered border type is tried, since each must meet the empty-source refusal.
    for (int borderType : {0, 1, 2, 3, 4, 16}) {
        SCOPED_TRACE(borderType);
        CTestItems items;
        const SCatalogueRun run = CCatalogueRunner(Function("copymakeborder"))
                                      .Image("src", cv::Mat())
                                      .Int("top", 2)
                                      .Int("right", 1)
                                      .Int("borderType", borderType)
                                      .Item("value", items.Scalar(0))
                                      .Run();
        EXPECT_TRUE(Refused(run, QStringLiteral("The matrix \"src\" is empty: it holds no elements.")));
    }
    // threshold given an empty matrix item fails with -1 and an error that names "src".
    const SCatalogueRun threshold = CCatalogueRunner(Function("threshold")).Matrix("src", cv::Mat()).Run();
    EXPECT_EQ(threshold.result, -1);
    EXPECT_TRUE(threshold.error.contains(QStringLiteral("The matrix \"src\" is empty")))
        << threshold.error.toStdString();

    // A window whose pixel count overflows the library's int; the limit holds
    // for the diameter and for the diameter derived from sigmaSpace.
    for (auto [d, sigmaSpace] : {std::pair{46341, 0.0}, std::pair{0, 40000.0}, std::pair{65537, 1.0}}) {
        // 46341 squared is 2147488281, just past the int limit of 2147483647, while 46340 squared
        // still fits; 65537 is refused even with a small sigmaSpace, and d 0 with sigmaSpace 40000
        // is refused through the diameter derived from it.
        SCOPED_TRACE(std::to_string(d) + " " + std::to_string(sigmaSpace));
        // A 2 x 2 source shows that the refusal depends on the window alone, not on the picture's
        // size.
        const SCatalogueRun run = CCatalogueRunner(Function("bilateralfilter"))
                                      .Image("src", TestMatrix(2, 2, CV_8UC1))
                                      .Int("d", d)
                                      .Double("sigmaSpace", sigmaSpace)
                                      .Run();
        EXPECT_EQ(run.result, -1);
        EXPECT_TRUE(run.error.contains(QStringLiteral("window is too large"))) << run.error.toStdString();
    }
}
