#include "catalog/CatalogueTestKit.h"
#include "catalog/pca/PCAFunctions.h"
#include "catalog/rng/RNGFunctions.h"
#include "catalog/svd/SVDFunctions.h"

#include <opencv2/core.hpp>

#include <climits>
#include <thread>

namespace {

// The three groups, loaded in the program's order: PCA, SVD, then RNG.
using PcaSvdRngTest = TCatalogueTest<CRNGFunctions, CPCAFunctions, CSVDFunctions>;
// Runs on a thread of its own, whose default generator starts fresh.
template <class Body>
void OnFreshThread(Body body)
{
    std::thread thread(body);
    thread.join();
}
// The three numbers come from the calling thread's default generator in the
// order double, float, int, and are returned as int, float, double.
TEST_F(PcaSvdRngTest, UniformDrawsFromTheCallingThreadsGenerator)
{
    OnFreshThread([] {
        // Moved on first, so that only the thread's own generator gives these numbers.
        cv::theRNG().fill(cv::Mat(1, 9, CV_32S), cv::RNG::UNIFORM, 0, 100);
        cv::RNG expected = cv::theRNG();
        const SCatalogueRun run =
            CCatalogueRunner(Function("uniform")).Double("a", -4.5).Double("b", 1000.9).Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        ASSERT_EQ(run.Count(), 3);
        const double d = expected.uniform(-4.5, 1000.9);
        const float f = expected.uniform(-4.5f, 1000.9f);
        const int i = expected.uniform(-4, 1000);
        EXPECT_EQ(run.ValueAt(0).GetType(), VARIANT_TYPE_INT);
        EXPECT_EQ(run.ValueAt(1).GetType(), VARIANT_TYPE_FLOAT);
        EXPECT_EQ(run.ValueAt(2).GetType(), VARIANT_TYPE_DOUBLE);
        EXPECT_EQ(run.ValueAt(0).GetInt(), i);
        EXPECT_EQ(run.ValueAt(1).GetFloat(), f);
        EXPECT_EQ(run.ValueAt(2).GetDouble(), d);
        // A second run on the same thread continues its sequence.
        const SCatalogueRun next = CCatalogueRunner(Function("uniform")).Double("a", -4.5).Double("b", 1000.9).Run();
        EXPECT_EQ(next.ValueAt(2).GetDouble(), expected.uniform(-4.5, 1000.9));
    });
}

// Each fresh thread starts the same sequence: nothing of an earlier run's
// generator reaches a run on a new thread.
TEST_F(PcaSvdRngTest, RunsOnFreshThreadsRepeatTheirNumbers)
{
    double first = 0, second = 0;
    OnFreshThread([&] { first = CCatalogueRunner(Function("gaussian")).Double("sigma", 3.0).Run().NumberAt(0); });
    CCatalogueRunner(Function("gaussian")).Double("sigma", 3.0).Run();  // moves this thread's generator only
    OnFreshThread([&] { second = CCatalogueRunner(Function("gaussian")).Double("sigma", 3.0).Run().NumberAt(0); });
    EXPECT_NE(first, 0.0);
    EXPECT_EQ(first, second);
}

TEST_F(PcaSvdRngTest, UniformBounds)
{
    const struct
    {
        double a, b;
        int intLow, intHigh;  // the integer result lies in [low, high]
    } cases[] = {
        {0, 1, 0, 0},                   // the defaults: int a == int b, no draw
        {2.7, 5.9, 2, 4},               // bounds truncated toward zero
        {-2.7, -0.5, -2, -1},
        {-3e9, 3e9, INT_MIN, INT_MAX},  // wider than int: clamped, no overflow
        {7, 7, 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.a << ", " << c.b << ")");
        for (int k = 0; k < 20; ++k) {
            const SCatalogueRun run = CCatalogueRunner(Function("uniform")).Double("a", c.a).Double("b", c.b).Run();
            ASSERT_EQ(run.result, 0) << run.error.toStdString();
            EXPECT_GE(run.ValueAt(0).GetInt(), c.intLow);
            EXPECT_LE(run.ValueAt(0).GetInt(), c.intHigh);
            EXPECT_GE(run.ValueAt(1).GetFloat(), static_cast<float>(c.a));
            EXPECT_GE(run.ValueAt(2).GetDouble(), c.a);
            if (c.a < c.b) {
                EXPECT_LT(run.ValueAt(2).GetDouble(), c.b);
            }
        }
    }
}

// An empty range would give the integer draw any int at all.
TEST_F(PcaSvdRngTest, UniformRefusesBBelowA)
{
    const SCatalogueRun run = CCatalogueRunner(Function("uniform")).Double("a", 5).Double("b", 2).Run();
    EXPECT_TRUE(Refused(run, QString()));
    EXPECT_EQ(run.error, QStringLiteral("uniform: b must not be less than a."));
}

TEST_F(PcaSvdRngTest, GaussianWithTheEmptySigmaIsZero)
{
    const SCatalogueRun run = CCatalogueRunner(Function("gaussian")).Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    ASSERT_EQ(run.Count(), 1);
    EXPECT_EQ(run.ValueAt(0).GetType(), VARIANT_TYPE_DOUBLE);
    EXPECT_EQ(run.NumberAt(0), 0.0);
}

// fill works on the form's copy: the result carries the user's item's name
// and the library's numbers; the user's item is unchanged.
TEST_F(PcaSvdRngTest, FillReturnsAFilledCopyUnderTheItemsName)
{
    for (int distType : {0, 1}) {
        SCOPED_TRACE(distType);
        const cv::Mat a = (cv::Mat_<double>(1, 3) << 0, 10, 100);
        const cv::Mat b = (cv::Mat_<double>(1, 3) << 5, 20, 200);
        cv::Mat user(4, 5, CV_32FC3, cv::Scalar(-1, -1, -1));
        const cv::Mat before = user.clone();
        OnFreshThread([&] {
            cv::theRNG().next();
            cv::RNG expectedRng = cv::theRNG();
            const SCatalogueRun run = CCatalogueRunner(Function("fill"))
                                          .Matrix("mat", user)
                                          .Int("distType", distType)
                                          .Matrix("a", a)
                                          .Matrix("b", b)
                                          .Run();
            ASSERT_EQ(run.result, 0) << run.error.toStdString();
            ASSERT_EQ(run.Count(), 1);
            EXPECT_EQ(run.ItemAt(0)->GetName(), QStringLiteral("mat"));
            cv::Mat expected = before.clone();
            expectedRng.fill(expected, distType, a, b, false);
            EXPECT_TRUE(SameMatrix(run.MatrixAt(0), expected));
        });
        EXPECT_TRUE(SameMatrix(user, before));
    }
}

TEST_F(PcaSvdRngTest, FillFailuresLeaveTheItem)
{
    const cv::Mat bound(1, 1, CV_64F, cv::Scalar(1));
    const struct
    {
        int distType;
        cv::Mat a;
        const char* text;
    } cases[] = {{2, bound, "fill: the parameter \"distType\" must be one of RNG_UNIFORM (0), RNG_NORMAL (1); it is 2."},
                 {0, cv::Mat(1, 1, CV_8UC3), "_param1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        cv::Mat user(2, 2, CV_8U, cv::Scalar(9));
        const SCatalogueRun run = CCatalogueRunner(Function("fill"))
                                      .Matrix("mat", user)
                                      .Int("distType", c.distType)
                                      .Matrix("a", c.a)
                                      .Matrix("b", bound)
                                      .Run();
        EXPECT_TRUE(Refused(run, QLatin1String(c.text)));
        EXPECT_EQ(cv::countNonZero(user != 9), 0);
    }
}

}  // namespace
