// k-means against the library with the same random state, its refusals, and
// the Mahalanobis distance listed from the matrix operation group.

#include "catalog/CatalogueTestKit.h"
#include "catalog/basicml/BasicMachineLearningFunctions.h"
#include "catalog/matrixoperation/MatrixOperationFunctions.h"

#include <opencv2/core.hpp>

#include <functional>

namespace {

using BasicMachineLearningTest = TCatalogueTest<CBasicMachineLearningFunctions, CMatrixOperationFunctions>;

// Three clouds of 2-D points, 30 samples.
cv::Mat Clouds()
{
    // Row i joins cloud i % 3, centred at (10 * (i % 3), -10 * (i % 3)), so row 4 lies near (10,
    // -10). The fixed seed 11 makes every call give the same 30 samples, so each case and its
    // direct library call see identical data.
    cv::Mat samples(30, 2, CV_32F);
    cv::RNG rng(11);
    for (int i = 0; i < samples.rows; ++i) {
        const float cx = (i % 3) * 10.0f;
        samples.at<float>(i, 0) = cx + static_cast<float>(rng.gaussian(1.0));
        samples.at<float>(i, 1) = -cx + static_cast<float>(rng.gaussian(1.0));
    }
    return samples;
}

// Written into cv::theRNG() just before the catalogue run and again before the direct call, so any
// random centre choices match and the two results can be compared exactly.
constexpr uint64 Seed = 0x1234567;

// Rows leave trailing members at these defaults. Type 3 is cv::TermCriteria's COUNT | EPS.
struct SKMeansCase
{
    const char* label;
    cv::Mat data;
    int k = 3;
    cv::Mat labels;  // best_labels, when given
    int type = 3;
    int maxCount = 30;
    double epsilon = 0.00001;
    int attempts = 3;
    int flags = 0;
};

TEST_F(BasicMachineLearningTest, KMeansGivesTheLibrarysLabelsThenCentres)
{
    // Rows 0-9 get label 0, 10-19 label 1 and 20-29 label 2 by (i / 10) % 3. This cuts across the
    // clouds, which go by i % 3, so the starting labels are not already the answer.
    cv::Mat initial(30, 1, CV_32S);
    for (int i = 0; i < initial.rows; ++i)
        initial.at<int>(i, 0) = (i / 10) % 3;
    // "labels given but not used" passes best_labels without KMEANS_USE_INITIAL_LABELS, with
    // COUNT-only criteria (type 1) and 5 iterations. "epsilon only" uses type 2. "two channels"
    // reshapes the data to 30 x 1 with two channels.
    const SKMeansCase cases[] = {
        {"defaults", Clouds()},
        {"k-means++ centres", Clouds(), 3, {}, 3, 30, 0.00001, 3, cv::KMEANS_PP_CENTERS},
        {"initial labels", Clouds(), 3, initial, 3, 30, 0.00001, 1, cv::KMEANS_USE_INITIAL_LABELS},
        {"initial labels as a row", Clouds(), 3, initial.t(), 3, 30, 0.00001, 1, cv::KMEANS_USE_INITIAL_LABELS},
        {"labels given but not used", Clouds(), 2, initial, 1, 5, 0, 2, 0},
        {"epsilon only", Clouds(), 4, {}, 2, 30, 0.5, 1, 0},
        {"two channels", Clouds().reshape(2), 3},
        {"one cluster", Clouds(), 1},
    };
    for (const SKMeansCase& c : cases) {
        SCOPED_TRACE(c.label);
        CTestItems items;
        CCatalogueRunner runner(Function(QStringLiteral("kmeans")));
        runner.Matrix(QStringLiteral("data"), c.data)
            .Int(QStringLiteral("K"), c.k)
            .Int(QStringLiteral("termcri_type"), c.type)
            .Int(QStringLiteral("termcri_max"), c.maxCount)
            .Double(QStringLiteral("termcri_epsi"), c.epsilon)
            .Int(QStringLiteral("attemps"), c.attempts)
            .Int(QStringLiteral("kmean_flag"), c.flags);
        // A deep copy taken before the run. c.labels shares its data with `initial` and with later
        // cases, so any write through it would show up in the final check.
        const cv::Mat given = c.labels.clone();
        if (!c.labels.empty())
            runner.Matrix(QStringLiteral("best_labels"), c.labels);
        cv::theRNG().state = Seed;
        const SCatalogueRun run = runner.Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();

        // Cloned so that the library's in-place write of labels leaves c.labels and the shared
        // `initial` untouched.
        cv::Mat labels = c.labels.clone(), centres;
        cv::theRNG().state = Seed;
        cv::kmeans(c.data, c.k, labels, cv::TermCriteria(c.type, c.maxCount, c.epsilon), c.attempts, c.flags, centres);
        // The run gives exactly two unnamed results: labels first, then centres.
        ASSERT_EQ(run.Count(), 2);
        EXPECT_TRUE(SameMatrix(run.MatrixAt(0), labels));
        EXPECT_TRUE(SameMatrix(run.MatrixAt(1), centres));
        EXPECT_TRUE(run.ItemAt(0)->GetName().isEmpty());
        EXPECT_TRUE(run.ItemAt(1)->GetName().isEmpty());
        // The given labels stay as they were.
        EXPECT_TRUE(SameMatrix(c.labels, given));
    }
}

// Fed anything but one label per sample, the library would start from
// labels it never filled; a NaN sample ends it without centres.
TEST_F(BasicMachineLearningTest, KMeansRefusesWhatTheLibraryWouldReadUninitialised)
{
    // A single NaN in sample 3's second coordinate.
    cv::Mat nan = Clouds();
    nan.at<float>(3, 1) = std::numeric_limits<float>::quiet_NaN();
    // Each row adds best_labels, or nothing, to a runner already asking for
    // KMEANS_USE_INITIAL_LABELS. `says` is the text the refusal must carry.
    const struct
    {
        const char* label;
        std::function<void(CCatalogueRunner&)> given;
        const char* says;
    } rows[] = {
        {"initial labels without labels", [](auto&) {}, "KMEANS_USE_INITIAL_LABELS needs best_labels"},
        {"too few labels", [](auto& r) { r.Matrix(QStringLiteral("best_labels"), cv::Mat(5, 1, CV_32S, cv::Scalar(0))); },
         "one CV_32S label per sample of data (30)"},
        {"float labels", [](auto& r) { r.Matrix(QStringLiteral("best_labels"), cv::Mat(30, 1, CV_32F, cv::Scalar(0))); },
         "needs best_labels"},
        {"labels as a table", [](auto& r) { r.Matrix(QStringLiteral("best_labels"), cv::Mat(15, 2, CV_32S, cv::Scalar(0))); },
         "needs best_labels"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        CCatalogueRunner runner(Function(QStringLiteral("kmeans")));
        // The data has 30 samples, so "too few labels" expects the count 30 in its message.
        runner.Matrix(QStringLiteral("data"), Clouds()).Int(QStringLiteral("kmean_flag"), cv::KMEANS_USE_INITIAL_LABELS);
        row.given(runner);
        EXPECT_TRUE(Refused(runner.Run(), QLatin1String(row.says)));
    }
    // Default flags and no labels here, so only the NaN can cause the refusal.
    CCatalogueRunner withNaN(Function(QStringLiteral("kmeans")));
    withNaN.Matrix(QStringLiteral("data"), nan);
    EXPECT_TRUE(Refused(withNaN.Run(), QStringLiteral("data holds a NaN")));
    // What the library refuses itself ends with its own text.
    CCatalogueRunner tooMany(Function(QStringLiteral("kmeans")));
    // K of 31 against 30 samples.
    tooMany.Matrix(QStringLiteral("data"), Clouds()).Int(QStringLiteral("K"), 31);
    EXPECT_TRUE(Refused(tooMany.Run(), QStringLiteral("more clusters than elements")));
    CCatalogueRunner doubles(Function(QStringLiteral("kmeans")));
    cv::Mat wide;
    // The same clouds as CV_64F, refused with a message naming CV_32F.
    Clouds().convertTo(wide, CV_64F);
    doubles.Matrix(QStringLiteral("data"), wide);
    EXPECT_TRUE(Refused(doubles.Run(), QStringLiteral("CV_32F")));
}

TEST_F(BasicMachineLearningTest, TheGroupListsTheMatrixGroupsMahalanobisObject)
{
    // The group holds kmeans and, second, the very object listed by the matrix operation group,
    // not a copy. A reference count of 2 fits both groups holding it.
    const std::vector<IFunctionCall*>& functions = TheGroup().GetFunctions();
    ASSERT_EQ(functions.size(), 2u);
    EXPECT_EQ(functions[0]->GetName(), "kmeans");
    EXPECT_EQ(functions[1], FindGroupFunction(*CMatrixOperationFunctions::GetInstance(), QStringLiteral("mahalanobis")));
    EXPECT_EQ(functions[1]->GetRefCount(), 2);
    EXPECT_EQ(TheGroup().GetName(), "Basic machine learning functions");
}

}  // namespace
