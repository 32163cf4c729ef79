// What the function-call path (values collected as the dialog does, the
// checked argument cursor, the run boundary, result items) adds to a library
// call on a large image, against the same call made directly; and
// SampleMakeVector's 2,000 samples from 500 pictures against a bare loop of
// imread, resize and writes; a short SampleTrainCascade against the
// trainer called directly with the same counts.
//
// The cascade rows need the stock cascades of Debian's opencv-data.
#include "../tests/support/SyntheticCascadeData.h"
#include "BenchMain.h"
#include "calls/FunctionCall.h"
#include "calls/FunctionGroup.h"
#include "catalog/contour/ImageContourFunctions.h"
#include "catalog/detectorsample/DetectorSampleFunctions.h"
#include "catalog/filterconvolution/FilterConvolutionFunctions.h"
#include "catalog/imagetransform/ImageTransformFunctions.h"
#include "catalog/keypoints/ImageKeypointsFunctions.h"
#include "catalog/matrixoperation/MatrixOperationFunctions.h"
#include "catalog/objectdetection/ObjectDetectionFunctions.h"
#include "catalog/projectionstereo/ImageProjectionAndStereoFunctions.h"
#include "catalog/statmodelml/StatModelMachineLearningFunctions.h"
#include "catalog/tracking/ImageTrackingFunctions.h"
#include "data/DetectorSampleData.h"
#include "data/MatrixData.h"
#include "data/ScalarData.h"
#include "data/SizeData.h"
#include "models/ClassifierItems.h"
#include "models/ObjectDetectorItems.h"
#include "traincascade/TrainerOutput.h"
#include "traincascade/cascadetrainer.h"
#include "traincascade/haarfeatures.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/ml.hpp>
#include <opencv2/objdetect.hpp>
#include <opencv2/video/tracking.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// The image is 4096 x 4096 x 3 bytes of uniform noise, 50,331,648 bytes. It is built on the first
// call, and every benchmark calls this before its timed loop.
const cv::Mat& SourceImage()
{
    static const cv::Mat image = [] {
        cv::Mat m(4096, 4096, CV_8UC3);
        cv::randu(m, 0, 256);
        return m;
    }();
    return image;
}

// A binary picture of scattered discs, some overlapping, some with holes.
const cv::Mat& BinaryShapes()
{
    // 3000 discs have radii from 8 to 59. Every third disc (i = 0, 3, 6 and so on, 1000 in all)
    // gets a black centre of half its radius. That leaves inner contours, which RETR_TREE nests
    // under the outer ones.
    static const cv::Mat image = [] {
        cv::Mat m(4096, 4096, CV_8UC1, cv::Scalar(0));
        cv::RNG rng(26);
        for (int i = 0; i < 3000; ++i) {
            const cv::Point centre(rng.uniform(0, 4096), rng.uniform(0, 4096));
            const int radius = rng.uniform(8, 60);
            cv::circle(m, centre, radius, cv::Scalar(255), cv::FILLED);
            if (i % 3 == 0)
                cv::circle(m, centre, radius / 2, cv::Scalar(0), cv::FILLED);
        }
        return m;
    }();
    return image;
}

const cv::Mat& Rotation()
{
    // This is a 2 x 3 matrix that turns the image 17 degrees about its centre (2048, 2048) and
    // scales it by 0.9.
    static const cv::Mat M = cv::getRotationMatrix2D(cv::Point2f(2048, 2048), 17, 0.9);
    return M;
}

// The groups as the application registers them, under a temporary folder.
IFunctionCall& RegisteredFunction(IFunctionGroup& group, const QString& name)
{
    // The folder is static so that the path passed to LoadFunctions stays valid for the whole
    // program run.
    static QTemporaryDir root;
    // All ten groups are loaded once, on the first call from any group. The call sits in each
    // benchmark's argument list, before RunThroughPath starts timing, so loading is never timed.
    static const bool registered = [] {
        const QString functions = root.path() + QStringLiteral("/functions/");
        CMatrixOperationFunctions::GetInstance()->LoadFunctions(functions);
        CFilterConvolutionFunctions::GetInstance()->LoadFunctions(functions);
        CImageTransformFunctions::GetInstance()->LoadFunctions(functions);
        CImageContourFunctions::GetInstance()->LoadFunctions(functions);
        CImageKeypointsFunctions::GetInstance()->LoadFunctions(functions);
        CImageProjectionAndStereoFunctions::GetInstance()->LoadFunctions(functions);
        CImageTrackingFunctions::GetInstance()->LoadFunctions(functions);
        CStatModelMachineLearningFunctions::GetInstance()->LoadFunctions(functions);
        CDetectorSampleFunctions::GetInstance()->LoadFunctions(functions);
        CObjectDetectionFunctions::GetInstance()->LoadFunctions(functions);
        return true;
    }();
    (void)registered;
    // Only the group passed in is searched, by exact name. If no function in it has that name, the
    // lookup throws.
    for (IFunctionCall* function : group.GetFunctions())
        if (function->GetName() == name)
            return *function;
    throw std::runtime_error("no function " + name.toStdString());
}

// The inputs and parameters of a run, collected in declaration order as the
// dialog's forms collect them; items are held here as the workspace holds them.
class CDialogValues
{
public:
    // The variant holds only the raw pointer. The item itself is owned by m_items, so it stays
    // alive as long as this object. Giving a name a second time replaces the value, but the
    // earlier item stays owned.
    CDialogValues& Item(const QString& name, std::unique_ptr<INewData> item)
    {
        CVariantValue value;
        value.SetObjectPointer(item.get());
        m_items.push_back(std::move(item));
        m_values[name] = value;
        return *this;
    }
    // A plain value replaces any earlier value or item given under the same name.
    CDialogValues& Value(const QString& name, const CVariantValue& value)
    {
        m_values[name] = value;
        return *this;
    }
    // The declared configs are walked in order. Input-flagged ones go to inputs. Others go to
    // parameters only when their flags count as saved. A declared name with no value here gets an
    // empty CVariantValue, and values under undeclared names are never used.
    void Collect(const IFunctionCall& function, NamedValues& inputs, NamedValues& parameters) const
    {
        for (const ParameterConfigPtr& config : function.GetDeclaredConfigs()) {
            const bool input = config->m_nFlags & PARAMETER_FLAG_INPUT;
            if (!input && !IsSavedConfigFlags(config->m_nFlags))
                continue;
            const auto it = m_values.find(config->m_strName);
            (input ? inputs : parameters).emplace_back(config->m_strName,
                                                      it == m_values.end() ? CVariantValue() : it->second);
        }
    }

private:
    std::vector<std::unique_ptr<INewData>> m_items;
    std::map<QString, CVariantValue> m_values;
};

// Each factory wraps a value in a new data item that the caller owns. Image and Matrix differ only
// in the item type they create.
std::unique_ptr<INewData> Image(const cv::Mat& matrix)
{
    auto item = std::make_unique<CNewDataMatrixImage>();
    item->SetValue(matrix);
    return item;
}
std::unique_ptr<INewData> Matrix(const cv::Mat& matrix)
{
    auto item = std::make_unique<CNewDataMatrixData>();
    item->SetValue(matrix);
    return item;
}
std::unique_ptr<INewData> Size(int width, int height)
{
    auto item = std::make_unique<CNewDataSize2i>();
    item->SetValue(cv::Size(width, height));
    return item;
}
std::unique_ptr<INewData> Scalar(const cv::Scalar& value)
{
    auto item = std::make_unique<CNewDataScalar4d>();
    item->SetValue(value);
    return item;
}

// One run per iteration; the result items are freed as the results form frees
// them, inside the timing.
void RunThroughPath(benchmark::State& state, IFunctionCall& function, const CDialogValues& values)
{
    cv::setNumThreads(1);  // the workbench runs the library on one thread
    NamedValues inputs, parameters;
    // The values are collected once, outside the loop. Every iteration runs with the same inputs
    // and parameters, which also refer to the same items.
    values.Collect(function, inputs, parameters);
    for (auto _ : state) {
        // Each iteration starts with an empty result list, so results never pile up across runs.
        NamedValues results;
        if (function.RunFunction(inputs, parameters, results, 0, nullptr) != 0) {
            state.SkipWithError(function.GetErrorText().toStdString().c_str());
            break;
        }
        for (CNamedValue& result : results)
            delete result.m_value.GetObjectPointer();
    }
}

void BM_ResizeDirect(benchmark::State& state)
{
    // The direct benchmarks also set one thread, so both sides of each pair run the library under
    // the same setting. The setting is global and carries over to later benchmarks.
    cv::setNumThreads(1);
    const cv::Mat& src = SourceImage();  // made before the timing
    for (auto _ : state) {
        cv::Mat dst;
        // Both sides are halved, 4096 to 2048, and the scale factors of 0 let dsize decide the
        // size.
        cv::resize(src, dst, cv::Size(2048, 2048), 0, 0, cv::INTER_LINEAR);
        benchmark::DoNotOptimize(dst.data);
    }
}
BENCHMARK(BM_ResizeDirect)->Unit(benchmark::kMillisecond);

void BM_ResizeThroughPath(benchmark::State& state)
{
    CDialogValues values;
    values.Item("src", Image(SourceImage()))
        .Item("dsize", Size(2048, 2048))
        .Value("fx", CVariantValue(0.0))
        .Value("fy", CVariantValue(0.0))
        .Value("interpolation", CVariantValue(static_cast<int>(cv::INTER_LINEAR)));
    RunThroughPath(state, RegisteredFunction(*CImageTransformFunctions::GetInstance(), "resize"), values);
}
BENCHMARK(BM_ResizeThroughPath)->Unit(benchmark::kMillisecond);

// The path's own cost per call, measured where the library's is negligible:
// the same resize on a 4 x 4 image.
void BM_TinyResizeDirect(benchmark::State& state)
{
    // clone copies the 4 x 4 corner (48 bytes) into its own buffer. Without it, src would be a
    // view into the large image.
    const cv::Mat src = SourceImage()(cv::Rect(0, 0, 4, 4)).clone();
    for (auto _ : state) {
        cv::Mat dst;
        cv::resize(src, dst, cv::Size(2, 2), 0, 0, cv::INTER_LINEAR);
        benchmark::DoNotOptimize(dst.data);
    }
}
BENCHMARK(BM_TinyResizeDirect)->Unit(benchmark::kMicrosecond);

void BM_TinyResizeThroughPath(benchmark::State& state)
{
    CDialogValues values;
    values.Item("src", Image(SourceImage()(cv::Rect(0, 0, 4, 4)).clone()))
        .Item("dsize", Size(2, 2))
        .Value("fx", CVariantValue(0.0))
        .Value("fy", CVariantValue(0.0))
        .Value("interpolation", CVariantValue(static_cast<int>(cv::INTER_LINEAR)));
    RunThroughPath(state, RegisteredFunction(*CImageTransformFunctions::GetInstance(), "resize"), values);
}
BENCHMARK(BM_TinyResizeThroughPath)->Unit(benchmark::kMicrosecond);

void BM_WarpAffineDirect(benchmark::State& state)
{
    cv::setNumThreads(1);
    const cv::Mat& src = SourceImage();
    const cv::Mat& M = Rotation();
    for (auto _ : state) {
        cv::Mat dst;
        // The output is the same 4096 x 4096 as the source. The constant border fills with a
        // default Scalar, which is zero.
        cv::warpAffine(src, dst, M, cv::Size(4096, 4096), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                       cv::Scalar());
        benchmark::DoNotOptimize(dst.data);
    }
}
BENCHMARK(BM_WarpAffineDirect)->Unit(benchmark::kMillisecond);

void BM_WarpAffineThroughPath(benchmark::State& state)
{
    CDialogValues values;
    values.Item("src", Image(SourceImage()))
        .Item("M", Matrix(Rotation()))
        .Item("dsize", Size(4096, 4096))
        .Value("interpolation", CVariantValue(static_cast<int>(cv::INTER_LINEAR)))
        .Value("be_inverse_map", CVariantValue(0))
        .Value("borderMode", CVariantValue(static_cast<int>(cv::BORDER_CONSTANT)))
        .Item("borderValue", Scalar(cv::Scalar()));
    RunThroughPath(state, RegisteredFunction(*CImageTransformFunctions::GetInstance(), "warpaffine"), values);
}
BENCHMARK(BM_WarpAffineThroughPath)->Unit(benchmark::kMillisecond);

void BM_GaussianBlurDirect(benchmark::State& state)
{
    cv::setNumThreads(1);
    const cv::Mat& src = SourceImage();
    for (auto _ : state) {
        cv::Mat dst;
        // With sigma 0, OpenCV derives sigma from the 5 x 5 kernel size. The path passes the same
        // zeros.
        cv::GaussianBlur(src, dst, cv::Size(5, 5), 0, 0, cv::BORDER_DEFAULT);
        benchmark::DoNotOptimize(dst.data);
    }
}
BENCHMARK(BM_GaussianBlurDirect)->Unit(benchmark::kMillisecond);

void BM_GaussianBlurThroughPath(benchmark::State& state)
{
    CDialogValues values;
    values.Item("src", Image(SourceImage()))
        .Item("ksize", Size(5, 5))
        .Value("sigmaX", CVariantValue(0.0))
        .Value("sigmaY", CVariantValue(0.0))
        .Value("borderType", CVariantValue(static_cast<int>(cv::BORDER_DEFAULT)));
    RunThroughPath(state, RegisteredFunction(*CFilterConvolutionFunctions::GetInstance(), "gaussianblur"), values);
}
BENCHMARK(BM_GaussianBlurThroughPath)->Unit(benchmark::kMillisecond);
void BM_FindContoursDirect(benchmark::State& state)
{
    cv::setNumThreads(1);
    const cv::Mat& image = BinaryShapes();
    for (auto _ : state) {
        std::vector<std::vector<cv::Point>> contours;
        std::vector<cv::Vec4i> hierarchy;
        // RETR_TREE keeps the nesting of the holes in hierarchy, so each run builds the full tree
        // and not just the outer contours.
        cv::findContours(image, contours, hierarchy, cv::RETR_TREE, cv::CHAIN_APPROX_SIMPLE);
        benchmark::DoNotOptimize(contours.data());
    }
}
BENCHMARK(BM_FindContoursDirect)->Unit(benchmark::kMillisecond);

void BM_FindContoursThroughPath(benchmark::State& state)
{
    CDialogValues values;
    values.Item("image", Image(BinaryShapes()))
        .Value("mode", CVariantValue(static_cast<int>(cv::RETR_TREE)))
        .Value("method", CVariantValue(static_cast<int>(cv::CHAIN_APPROX_SIMPLE)));
    RunThroughPath(state, RegisteredFunction(*CImageContourFunctions::GetInstance(), "findcontours"), values);
}
BENCHMARK(BM_FindContoursThroughPath)->Unit(benchmark::kMillisecond);

// A textured picture with corners at every scale: smoothed noise.
const cv::Mat& TexturedImage()
{
    static const cv::Mat image = [] {
        cv::Mat m;
        // With a kernel size of (0, 0), OpenCV derives the kernel from sigma 2.0. This smooths the
        // noise into texture at several scales.
        cv::GaussianBlur(SourceImage(), m, cv::Size(0, 0), 2.0);
        return m;
    }();
    return image;
}

// A 1280 x 960 stereo pair: smooth noise, the right picture the left one
// moved 24 pixels to the left.
const cv::Mat& StereoLeft()
{
    static const cv::Mat image = [] {
        // The Mat is 960 rows by 1280 columns, filled with seeded uniform noise and then lightly
        // blurred.
        cv::Mat m(960, 1280, CV_8UC1);
        cv::RNG(33).fill(m, cv::RNG::UNIFORM, 0, 256);
        cv::GaussianBlur(m, m, cv::Size(5, 5), 1.2);
        return m;
    }();
    return image;
}
const cv::Mat& StereoRight()
{
    static const cv::Mat image = [] {
        // Without the inverse flag, warpAffine sends source column x to column x - 24, so column
        // 100 lands at 76. BORDER_REFLECT fills the 24 columns this leaves empty on the right.
        const cv::Mat shift = (cv::Mat_<double>(2, 3) << 1, 0, -24, 0, 1, 0);
        cv::Mat m;
        cv::warpAffine(StereoLeft(), m, shift, StereoLeft().size(), cv::INTER_LINEAR, cv::BORDER_REFLECT);
        return m;
    }();
    return image;
}

void BM_OrbDetectAndComputeDirect(benchmark::State& state)
{
    cv::setNumThreads(1);
    const cv::Mat& image = TexturedImage();
    for (auto _ : state) {
        std::vector<cv::KeyPoint> keypoints;
        cv::Mat descriptors;
        // A new ORB detector is made in every iteration. The path's nine values below are the same
        // numbers in the same order, so both sides pay for making the detector.
        cv::ORB::create(500, 1.2f, 8, 31, 0, 2, cv::ORB::HARRIS_SCORE, 31, 20)
            ->detectAndCompute(image, cv::noArray(), keypoints, descriptors, false);
        benchmark::DoNotOptimize(descriptors.data);
    }
}
BENCHMARK(BM_OrbDetectAndComputeDirect)->Unit(benchmark::kMillisecond);

void BM_OrbDetectAndComputeThroughPath(benchmark::State& state)
{
    CDialogValues values;
    values.Item("image", Image(TexturedImage()))
        .Value("features", CVariantValue(500))
        .Value("scale_factor", CVariantValue(1.2f))
        .Value("levels", CVariantValue(8))
        .Value("edge_threshold", CVariantValue(31))
        .Value("first_level", CVariantValue(0))
        .Value("WTA_K", CVariantValue(2))
        .Value("score_type", CVariantValue(static_cast<int>(cv::ORB::HARRIS_SCORE)))
        .Value("patch_size", CVariantValue(31))
        .Value("fast_threshold", CVariantValue(20));
    RunThroughPath(state, RegisteredFunction(*CImageKeypointsFunctions::GetInstance(), "KeyPointDetectByORB"), values);
}
BENCHMARK(BM_OrbDetectAndComputeThroughPath)->Unit(benchmark::kMillisecond);

void BM_StereoSGBMDirect(benchmark::State& state)
{
    cv::setNumThreads(1);
    const cv::Mat& left = StereoLeft();
    const cv::Mat& right = StereoRight();
    for (auto _ : state) {
        // The matcher is created inside the loop here as well, so creation costs the same on both
        // sides. The eight trailing arguments correspond to the path values set below.
        const cv::Ptr<cv::StereoSGBM> matcher = cv::StereoSGBM::create(0, 64, 5, 200, 800, 0, 0, 0, 0, 0, 0);
        cv::Mat disparity;
        matcher->compute(left, right, disparity);
        benchmark::DoNotOptimize(disparity.data);
    }
}
BENCHMARK(BM_StereoSGBMDirect)->Unit(benchmark::kMillisecond);

void BM_StereoSGBMThroughPath(benchmark::State& state)
{
    CDialogValues values;
    values.Item("left", Image(StereoLeft()))
        .Item("right", Image(StereoRight()))
        .Value("min_disparity", CVariantValue(0))
        .Value("disparity_num", CVariantValue(64))
        .Value("block_size", CVariantValue(5))
        .Value("P1", CVariantValue(200))
        .Value("P2", CVariantValue(800));
    // These six parameters are set to zero to match the trailing zeros of the direct create call.
    for (const char* zero : {"disp12_max_diff", "prefilter_cap", "uniqueness_ratio", "speckle_window_size",
                             "speckle_range", "SGBM_mode"})
        values.Value(QString::fromLatin1(zero), CVariantValue(0));
    RunThroughPath(state, RegisteredFunction(*CImageProjectionAndStereoFunctions::GetInstance(), "DepthsByStereoSGBM"),
                   values);
}
BENCHMARK(BM_StereoSGBMThroughPath)->Unit(benchmark::kMillisecond);

// Two full-HD frames of a smooth texture, the second moved by (3, 2).
const cv::Mat& FlowFrame(int index)
{
    static const std::vector<cv::Mat> frames = [] {
        cv::Mat noise(1080, 1920, CV_8UC1);
        cv::randu(noise, 0, 256);
        cv::Mat first;
        cv::GaussianBlur(noise, first, cv::Size(0, 0), 2.0);
        // The shift moves each pixel of the first frame 3 right and 2 down. Nearest-neighbour on
        // an integer shift copies pixels exactly, and BORDER_REPLICATE fills the 3 left columns
        // and 2 top rows.
        const cv::Mat move = (cv::Mat_<double>(2, 3) << 1, 0, 3, 0, 1, 2);
        cv::Mat second;
        cv::warpAffine(first, second, move, first.size(), cv::INTER_NEAREST, cv::BORDER_REPLICATE);
        return std::vector<cv::Mat>{first, second};
    }();
    // Only indexes 0 (the first frame) and 1 (the moved frame) exist.
    return frames[static_cast<size_t>(index)];
}

void BM_FarnebackDirect(benchmark::State& state)
{
    cv::setNumThreads(1);
    const cv::Mat& pre = FlowFrame(0);
    const cv::Mat& next = FlowFrame(1);
    for (auto _ : state) {
        cv::Mat flow;
        cv::calcOpticalFlowFarneback(pre, next, flow, 0.5, 3, 15, 3, 5, 1.2, 0);
        benchmark::DoNotOptimize(flow.data);
    }
}
BENCHMARK(BM_FarnebackDirect)->Unit(benchmark::kMillisecond);

void BM_FarnebackThroughPath(benchmark::State& state)
{
    CDialogValues values;
    values.Item("pre_image", Image(FlowFrame(0)))
        .Item("next_image", Image(FlowFrame(1)))
        .Value("pyr_scale", CVariantValue(0.5))
        .Value("levels", CVariantValue(3))
        .Value("win_size", CVariantValue(15))
        .Value("iterations", CVariantValue(3))
        .Value("poly_n", CVariantValue(5))
        .Value("poly_sigma", CVariantValue(1.2))
        .Value("opticalflowflag", CVariantValue(0));
    RunThroughPath(state, RegisteredFunction(*CImageTrackingFunctions::GetInstance(), "CalcOpticalFlowFarneback"),
                   values);
}
BENCHMARK(BM_FarnebackThroughPath)->Unit(benchmark::kMillisecond);

// Two sets of 10,000 ORB-shaped descriptors (32 bytes each) of two views: the
// second is the first with a few bits changed in every row, shuffled.
const std::pair<cv::Mat, cv::Mat>& OrbDescriptorSets()
{
    static const std::pair<cv::Mat, cv::Mat> sets = [] {
        cv::Mat first(10000, 32, CV_8U), second;
        cv::RNG rng(29);
        rng.fill(first, cv::RNG::UNIFORM, 0, 256);
        cv::Mat noise(10000, 32, CV_8U);
        rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
        // A byte of noise is above 240 for 15 of the 256 values, about 5.9 percent. Those
        // positions become 255. ANDing with 1 makes them 1, so the XOR flips the lowest bit of
        // about 1.9 of the 32 bytes in a row.
        cv::Mat flips = noise > 240;
        cv::bitwise_xor(first, flips & cv::Scalar(1), second);
        cv::randShuffle(second, 1.0, &rng);
        return std::make_pair(first, second);
    }();
    return sets;
}

void BM_BruteForceMatchDirect(benchmark::State& state)
{
    cv::setNumThreads(1);
    const auto& [query, train] = OrbDescriptorSets();
    for (auto _ : state) {
        std::vector<cv::DMatch> matches;
        cv::BFMatcher::create(cv::NORM_HAMMING, false)->match(query, train, matches, cv::noArray());
        // One match comes back per query row, so this allocates a 10,000 x 4 float matrix every
        // iteration. The direct side therefore also builds one result table.
        cv::Mat rows(static_cast<int>(matches.size()), 4, CV_32F);
        benchmark::DoNotOptimize(rows.data);
    }
}
BENCHMARK(BM_BruteForceMatchDirect)->Unit(benchmark::kMillisecond);

void BM_BruteForceMatchThroughPath(benchmark::State& state)
{
    const auto& [query, train] = OrbDescriptorSets();
    CDialogValues values;
    values.Item("query_descriptors", Matrix(query))
        .Item("train_descriptors", Matrix(train))
        .Value("norm_type", CVariantValue(static_cast<int>(cv::NORM_HAMMING)))
        .Value("be_crosscheck", CVariantValue(0));
    RunThroughPath(state, RegisteredFunction(*CImageKeypointsFunctions::GetInstance(), "DescriptorMatchByBF"), values);
}
BENCHMARK(BM_BruteForceMatchThroughPath)->Unit(benchmark::kMillisecond);

// 5,000 samples in the layout of the UCI letter-recognition file: 16 integer
// features 0..15 around a centre of each of the 26 letters, the letter's
// code as the response.
const std::pair<cv::Mat, cv::Mat>& LetterSamples()
{
    static const std::pair<cv::Mat, cv::Mat> letters = [] {
        cv::RNG rng(26);
        cv::Mat centres(26, 16, CV_32F);
        // The letter centres are drawn from 2 to 14. Adding Gaussian noise then spreads the
        // features over the full range from 0 to 15.
        rng.fill(centres, cv::RNG::UNIFORM, 2, 14);
        cv::Mat samples(5000, 16, CV_32F), responses(5000, 1, CV_32S);
        for (int i = 0; i < samples.rows; ++i) {
            // Responses cycle through the letter codes: sample 0 is 'A' (65) and sample 27 is 'B'.
            // Each letter gets 192 or 193 of the 5000 samples.
            responses.at<int>(i) = 'A' + i % 26;
            for (int j = 0; j < 16; ++j)
                samples.at<float>(i, j) =
                    std::clamp(std::round(centres.at<float>(i % 26, j) + static_cast<float>(rng.gaussian(2.0))), 0.0f, 15.0f);
        }
        return std::make_pair(samples, responses);
    }();
    return letters;
}

// The workbench's new SVM (C_SVC, RBF, C 1, gamma 1) trained on the letters.
void BM_SvmTrainDirect(benchmark::State& state)
{
    cv::setNumThreads(1);
    const auto& [samples, responses] = LetterSamples();
    for (auto _ : state) {
        // A new model is created in every iteration, so each training starts from an untrained
        // model.
        const cv::Ptr<cv::ml::StatModel> svm = CreateClassifierModel(8);
        benchmark::DoNotOptimize(svm->train(samples, cv::ml::ROW_SAMPLE, responses));
    }
}
BENCHMARK(BM_SvmTrainDirect)->Unit(benchmark::kMillisecond);

// "train2": the checks, a copy of the item's parameters trained, the item
// given the trained copy.
void BM_SvmTrainThroughPath(benchmark::State& state)
{
    const auto& [samples, responses] = LetterSamples();
    // The item is given an untrained model up front. It is owned here and not by values, so it
    // outlives RunThroughPath.
    std::unique_ptr<INewData> svm(MakeClassifierItem(8));
    SetStatModelOfNewData(svm.get(), CreateClassifierModel(8));
    CDialogValues values;
    values.Item("samples", Matrix(samples)).Item("responses", Matrix(responses));
    values.Value("samples_layout", CVariantValue(cv::ml::ROW_SAMPLE));
    CVariantValue classifier;
    // The classifier goes in through Value as a bare pointer. values does not take ownership, so
    // the unique_ptr above stays responsible for freeing it.
    classifier.SetObjectPointer(svm.get());
    values.Value("classifier", classifier);
    RunThroughPath(state, RegisteredFunction(*CStatModelMachineLearningFunctions::GetInstance(), "train2"), values);
}
BENCHMARK(BM_SvmTrainThroughPath)->Unit(benchmark::kMillisecond);

// 500 pictures of 320 x 240 on disk with four objects marked in each, of 20
// to 120 pixels a side: 2,000 samples of 24 x 24.
struct SSamplePictures
{
    QTemporaryDir dir;
    std::vector<CDetectorSampleRecord> records;

    SSamplePictures()
    {
        cv::RNG rng(47);
        for (int i = 0; i < 500; ++i) {
            // The background colour is random in blue and green, with red fixed at 90. Six filled
            // circles are then drawn on it.
            cv::Mat picture(240, 320, CV_8UC3, cv::Scalar(rng.uniform(0, 256), rng.uniform(0, 256), 90));
            for (int k = 0; k < 6; ++k)
                cv::circle(picture, cv::Point(rng.uniform(0, 320), rng.uniform(0, 240)), rng.uniform(5, 40),
                           cv::Scalar(rng.uniform(0, 256), rng.uniform(0, 256), rng.uniform(0, 256)), cv::FILLED);
            const QString path = dir.filePath(QStringLiteral("picture_%1.png").arg(i));
            if (!cv::imwrite(path.toStdString(), picture))
                throw std::runtime_error("cannot write the sample pictures");
            CDetectorSampleRecord record(path);
            for (size_t k = 0; k < 4; ++k) {
                // The side runs from 20 to 120. The origin is drawn below 320 - side and 240 -
                // side, so each rect lies inside the picture. For side 120, x falls in 0..199 and
                // y in 0..119.
                const int side = rng.uniform(20, 121);
                record.m_rects[k] = cv::Rect(rng.uniform(0, 320 - side), rng.uniform(0, 240 - side), side, side);
            }
            records.push_back(record);
        }
    }
};

const SSamplePictures& SamplePictures()
{
    // The 500 PNG files are written once, on the first call, outside every timed loop.
    static const SSamplePictures pictures;
    return pictures;
}

void BM_SampleMakeVectorDirect(benchmark::State& state)
{
    cv::setNumThreads(1);
    const SSamplePictures& set = SamplePictures();
    const std::string path = set.dir.filePath(QStringLiteral("direct.vec")).toStdString();
    const cv::Size size(24, 24);
    // 24 x 24 = 576 sixteen-bit values, one buffer reused for every sample.
    std::vector<unsigned short> pixels(static_cast<size_t>(size.area()));
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        // The header is three 32-bit values, 12 bytes in all: 2000 samples (500 pictures x 4
        // rects), 576 values per sample, and 0.
        const std::int32_t header[3] = {2000, size.area(), 0};
        std::fwrite(header, 4, 3, file);
        for (const CDetectorSampleRecord& record : set.records) {
            const cv::Mat gray = cv::imread(record.m_strImagePath.toStdString(), cv::IMREAD_GRAYSCALE);
            for (const cv::Rect& rect : record.ValidRects()) {
                cv::Mat sample;
                // Rects smaller than 24 on either side are enlarged with INTER_LINEAR_EXACT, and
                // the rest are shrunk with INTER_AREA. A 20-pixel rect grows; a 60-pixel rect
                // shrinks.
                const bool grow = rect.width < size.width || rect.height < size.height;
                cv::resize(gray(rect), sample, size, 0, 0, grow ? cv::INTER_LINEAR_EXACT : cv::INTER_AREA);
                // Each sample is one zero byte followed by 576 pixels widened to 16 bits, 1153
                // bytes. With 2000 samples the file is 12 + 2,306,000 = 2,306,012 bytes.
                std::fputc(0, file);
                std::copy(sample.begin<uchar>(), sample.end<uchar>(), pixels.begin());
                std::fwrite(pixels.data(), 2, pixels.size(), file);
            }
        }
        std::fclose(file);
    }
}
BENCHMARK(BM_SampleMakeVectorDirect)->Unit(benchmark::kMillisecond);

void BM_SampleMakeVectorThroughPath(benchmark::State& state)
{
    const SSamplePictures& set = SamplePictures();
    auto samples = std::make_unique<CNewDataDetectorSampleData>();
    // The item gets its own copy of the 500 records. Their image paths still point at the shared
    // PNG files.
    samples->GetRecords() = set.records;
    CDialogValues values;
    values.Item("sample_data", std::move(samples))
        .Value("width", CVariantValue(24))
        .Value("height", CVariantValue(24))
        .Value("vector_file", CVariantValue(set.dir.filePath(QStringLiteral("path.vec"))));
    RunThroughPath(state, RegisteredFunction(*CDetectorSampleFunctions::GetInstance(), "SampleMakeVector"), values);
}
BENCHMARK(BM_SampleMakeVectorThroughPath)->Unit(benchmark::kMillisecond);
// A three-stage Haar training on a 20 x 20 window: 600 positives in a vector
// file and 200 cluttered backgrounds, on one thread. Each iteration trains
// into an empty folder (a folder holding stages would be resumed).
struct STrainingSet
{
    STrainingSet()
    {
        cv::RNG rng(2049);
        // The positive windows are 600 samples of 20 x 20, written as a vector file into the
        // temporary folder.
        synthcascade::WriteVectorFile(folder / "samples.vec", synthcascade::PositiveWindows(cv::Size(20, 20), 600, rng));
        std::filesystem::create_directory(folder / "bg");
        // The list names the files in the order the function lists the folder
        // (by name): the order decides which windows each stage is given.
        std::vector<std::string> paths = synthcascade::WriteBackgrounds(folder / "bg", 200, cv::Size(160, 120), rng);
        std::sort(paths.begin(), paths.end());
        std::FILE* list = std::fopen((folder / "bg.txt").c_str(), "wb");
        for (const std::string& path : paths)
            std::fprintf(list, "%s\r\n", path.c_str());
        std::fclose(list);
    }
    // Clears the output folder and makes it again. Both training benchmarks call this while timing
    // is paused.
    std::string EmptyOut() const
    {
        const std::string out = folder / "out";
        std::filesystem::remove_all(out);
        std::filesystem::create_directory(out);
        return out;
    }
    // These constants are shared by the direct and through-path benchmarks, so both train with the
    // same stage count and rates.
    static constexpr int Stages = 3;
    static constexpr float MinHitRate = 0.995f;
    static constexpr float MaxFalseAlarm = 0.5f;
    synthcascade::TempFolder folder;
};

const STrainingSet& TrainingSet()
{
    static const STrainingSet set;
    return set;
}

void BM_SampleTrainCascadeDirect(benchmark::State& state)
{
    const STrainingSet& set = TrainingSet();
    // The thread count is saved here and restored after the loop, so the training runs on one
    // thread without changing the setting for anything after it.
    const int previousThreads = cv::getNumThreads();
    cv::setNumThreads(1);
    const int positives = CvCascadeClassifier::PositivesPerStage(600, STrainingSet::Stages, STrainingSet::MinHitRate);
    CvCascadeParams cascadeParams;
    cascadeParams.winSize = cv::Size(20, 20);
    CvCascadeTrainingParams params;
    params.cascadeFileName = "cascade.xml";
    params.vecFileName = set.folder / "samples.vec";
    params.bgFileName = set.folder / "bg.txt";
    params.numPos = positives;
    // The negatives are twice the positives per stage. The through-path call is given only the
    // counts above and leaves this to the function.
    params.numNeg = 2 * positives;
    // These match the 256 passed as value_buffer_size and index_buffer_size on the through-path
    // side.
    params.precalcValBufSize = params.precalcIdxBufSize = 256;
    params.numStages = STrainingSet::Stages;
    params.cascadeParams = cascadeParams;
    params.featureParams = cv::makePtr<CvHaarFeatureParams>();
    params.stageParams.minHitRate = STrainingSet::MinHitRate;
    params.stageParams.maxFalseAlarm = STrainingSet::MaxFalseAlarm;
    std::ostringstream text;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string out = set.EmptyOut();
        state.ResumeTiming();
        // Each iteration uses a new trainer and an output folder emptied just before, so every
        // training starts at its first stage.
        CvCascadeClassifier trainer;
        traincascade::ScopedOutput quiet(text);
        // The trainer is given the folder with a trailing slash; the file name comes from
        // cascadeFileName.
        params.cascadeDirName = out + "/";
        if (!trainer.train(params)) {
            state.SkipWithError(trainer.failureText().c_str());
            break;
        }
    }
    cv::setNumThreads(previousThreads);
}
BENCHMARK(BM_SampleTrainCascadeDirect)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SampleTrainCascadeThroughPath(benchmark::State& state)
{
    const STrainingSet& set = TrainingSet();
    IFunctionCall& function = RegisteredFunction(*CDetectorSampleFunctions::GetInstance(), "SampleTrainCascade");
    const QString out = QString::fromStdString(set.folder / "out");
    CDialogValues values;
    values.Value("vector_file", CVariantValue(QString::fromStdString(set.folder / "samples.vec")))
        .Value("width", CVariantValue(20))
        .Value("height", CVariantValue(20))
        .Value("bg_files_dir", CVariantValue(QString::fromStdString(set.folder / "bg")))
        .Value("stanges", CVariantValue(STrainingSet::Stages))
        .Value("threads_num", CVariantValue(1))
        .Value("value_buffer_size", CVariantValue(256))
        .Value("index_buffer_size", CVariantValue(256))
        .Value("min_hit_rate", CVariantValue(STrainingSet::MinHitRate))
        .Value("max_false_alarm", CVariantValue(STrainingSet::MaxFalseAlarm))
        .Value("feature_type", CVariantValue(0))
        .Value("trained_file", CVariantValue(out + QStringLiteral("/cascade.xml")));
    NamedValues inputs, parameters;
    values.Collect(function, inputs, parameters);
    for (auto _ : state) {
        state.PauseTiming();
        set.EmptyOut();
        state.ResumeTiming();
        NamedValues results;
        if (function.RunFunction(inputs, parameters, results, 0, nullptr) != 0) {
            state.SkipWithError(function.GetErrorText().toStdString().c_str());
            break;
        }
        for (CNamedValue& result : results)
            delete result.m_value.GetObjectPointer();
    }
}
BENCHMARK(BM_SampleTrainCascadeThroughPath)->Unit(benchmark::kMillisecond)->Iterations(3);

// This is the stock frontal-face cascade at the path Debian's opencv-data installs. If the file is
// absent, both detection benchmarks skip with an error.
const QString FaceCascadeFile = QStringLiteral("/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml");

// A 1920 x 1080 grey scene: a noisy, slowly shaded ground and a row of drawn
// faces (a light oval, dark brows, eyes and mouth) of 60 to 240 pixels.
const cv::Mat& FacesScene()
{
    static const cv::Mat scene = [] {
        cv::Mat m(1080, 1920, CV_8UC1);
        cv::randu(m, 0, 60);
        cv::GaussianBlur(m, m, cv::Size(9, 9), 3);
        m += cv::Scalar(70);
        for (int i = 0; i < 7; ++i) {
            // For i from 0 to 6, s runs from 30 to 120, so the faces are 60 to 240 pixels tall.
            // Centres sit 250 apart at y = 540: i = 6 gives s = 120 at (1640, 540), an oval with
            // half-axes of 96 x 120.
            const int s = 30 + 15 * i;
            const cv::Point c(140 + 250 * i, 540);
            cv::ellipse(m, c, cv::Size(s * 4 / 5, s), 0, 0, 360, cv::Scalar(200), cv::FILLED);
            for (const int side : {-1, 1}) {
                // The brows sit 0.35 s to each side and 0.38 s up, using integer arithmetic. For s
                // = 30 that is an offset of (±10, -11) and half-axes of 6 x 2. The eyes below them
                // are 0.2 s up, and the mouth is 0.5 s down.
                cv::ellipse(m, c + cv::Point(side * s * 35 / 100, -s * 38 / 100), cv::Size(s / 5, s / 20 + 1), 0, 0,
                            360, cv::Scalar(60), cv::FILLED);
                cv::ellipse(m, c + cv::Point(side * s * 35 / 100, -s / 5), cv::Size(s / 6, s / 12 + 1), 0, 0, 360,
                            cv::Scalar(40), cv::FILLED);
            }
            cv::ellipse(m, c + cv::Point(0, s / 2), cv::Size(s * 3 / 10, s / 12 + 1), 0, 0, 360, cv::Scalar(80),
                        cv::FILLED);
        }
        return m;
    }();
    return scene;
}

void BM_CascadeDetectMultiScaleDirect(benchmark::State& state)
{
    cv::setNumThreads(1);
    cv::CascadeClassifier cascade;
    if (!cascade.load(FaceCascadeFile.toStdString())) {
        state.SkipWithError("no stock cascade: install opencv-data");
        return;
    }
    const cv::Mat& scene = FacesScene();
    size_t found = 0;
    for (auto _ : state) {
        std::vector<cv::Rect> objects;
        // Empty min and max sizes put no limits on the search. The path side passes Size(0, 0)
        // items for the same effect.
        cascade.detectMultiScale(scene, objects, 1.1, 3, 0, cv::Size(), cv::Size());
        cv::Mat rows(static_cast<int>(objects.size()), 4, CV_32S);
        benchmark::DoNotOptimize(rows.data);
        // Only the last iteration's count is kept. It is reported as the "objects" counter, so the
        // two sides can be checked for finding the same number of faces.
        found = objects.size();
    }
    state.counters["objects"] = static_cast<double>(found);
}
BENCHMARK(BM_CascadeDetectMultiScaleDirect)->Unit(benchmark::kMillisecond);

void BM_CascadeDetectMultiScaleThroughPath(benchmark::State& state)
{
    auto detector = std::make_unique<CNewDataObjectDetectorCascade>();
    QString error;
    // The stock file is loaded into the detector item's cascade. On failure, the message from the
    // loader becomes the skip reason.
    if (!LoadCascadeFile(FaceCascadeFile, *detector->GetValue(), error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    CDialogValues values;
    values.Item("detector", std::move(detector))
        .Item("image", Image(FacesScene()))
        .Value("scale_factor", CVariantValue(1.1))
        .Value("min_neighbors", CVariantValue(3))
        .Item("min_size", Size(0, 0))
        .Item("max_size", Size(0, 0));
    RunThroughPath(state, RegisteredFunction(*CObjectDetectionFunctions::GetInstance(), "CascadeDetectMultiScale1"),
                   values);
}
BENCHMARK(BM_CascadeDetectMultiScaleThroughPath)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // QCoreApplication is enough because nothing here uses widgets.
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
