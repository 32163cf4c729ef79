/*
 * Runs the PCA and SVD functions through CCatalogueRunner and compares their results with direct
 * OpenCV calls. Each case sets inputs by parameter name. Where a case leaves a value unset, the
 * library calls use the declared default: flags 0, and retainedVariance 0.001 for project or
 * 0.0001 for backproject. Further tests check how compute builds its SVD flags from the list and
 * the check box, that an unlisted flag is refused, and that input the library rejects fails with
 * the library's own text.
 */
#include "catalog/CatalogueTestKit.h"
#include "catalog/pca/PCAFunctions.h"
#include "catalog/rng/RNGFunctions.h"
#include "catalog/svd/SVDFunctions.h"

#include <opencv2/core.hpp>

#include <functional>

namespace {

// The three groups, loaded in the program's order: PCA, SVD, then RNG.
using PcaSvdRngTest = TCatalogueTest<CRNGFunctions, CPCAFunctions, CSVDFunctions>;

// Five samples of three floats as rows, or three of five once transposed for the column case.
const cv::Mat Samples = (cv::Mat_<float>(5, 3) << 1, 2, 3, 2, 3, 5, 4, 1, 0, 0, 0, 1, 3, 3, 2);
// Different data for the second project row, so a run that kept the first PCA would not match.
const cv::Mat OtherSamples = (cv::Mat_<float>(4, 3) << 9, 1, 1, 1, 8, 2, 0, 0, 7, 5, 5, 5);
// Three rows and two columns: with flags 0 its u is 3 x 2, cv::Size(2, 3), and with SVD_FULL_UV it
// is 3 x 3.
const cv::Mat Tall = (cv::Mat_<double>(3, 2) << 1, 2, 3, 4, 5, 7);

// Each function against the direct library call. The PCA rows run one function
// object on two data sets in turn: a second run must not see the first's
// components.
TEST_F(PcaSvdRngTest, RunsMatchTheLibrary)
{
    // The first two rows of Samples, and rows 1 and 2 of OtherSamples, each 2 x 3.
    const cv::Mat vectors = Samples.rowRange(0, 2);
    const cv::Mat otherVectors = OtherSamples.rowRange(1, 3);
    const cv::Mat coordinates = (cv::Mat_<float>(1, 2) << 0.5f, -1.0f);
    const cv::Mat rhs = (cv::Mat_<double>(3, 1) << 1, 0, 2);
    // Each case gives a function, a setter for its inputs and a lambda returning the library's
    // expected matrices; the PCA rows add further values and a label.
    const SLibraryCase cases[] = {
        {"project",
         [&](CCatalogueRunner& r, CTestItems&) {
             r.Matrix("PCA_data", Samples).Matrix("PCA_mean", cv::Mat()).Matrix("project_vec", vectors);
         },
         [&] { return std::vector<cv::Mat>{cv::PCA(Samples, cv::Mat(), 0, 0.001).project(vectors)}; }, 0.0,
         "rows, computed mean"},
        {"project",
         [&](CCatalogueRunner& r, CTestItems&) {
             r.Matrix("PCA_data", OtherSamples).Matrix("PCA_mean", cv::Mat(1, 3, CV_32F, cv::Scalar(2)));
             r.Matrix("project_vec", otherVectors).Double("PCA_retainedVariance", 0.9);
         },
         [&] {
             const cv::PCA pca(OtherSamples, cv::Mat(1, 3, CV_32F, cv::Scalar(2)), 0, 0.9);
             return std::vector<cv::Mat>{pca.project(otherVectors)};
         },
         0.0, "other data, given mean"},
        {"project",
         [&](CCatalogueRunner& r, CTestItems&) {
             // A PCA_flags of 1 is PCA_DATA_AS_COL in the option list, so the transposed data
             // gives one sample per column.
             r.Matrix("PCA_data", Samples.t()).Matrix("PCA_mean", cv::Mat()).Int("PCA_flags", 1);
             r.Matrix("project_vec", vectors.t());
         },
         [&] { return std::vector<cv::Mat>{cv::PCA(Samples.t(), cv::Mat(), 1, 0.001).project(vectors.t())}; },
         0.0, "columns"},
        {"backproject",
         [&](CCatalogueRunner& r, CTestItems&) {
             r.Matrix("PCA_data", Samples).Matrix("PCA_mean", cv::Mat());
             r.Matrix("backproject_vec", coordinates);
         },
         [&] {
             const cv::PCA pca(Samples, cv::Mat(), 0, 0.0001);
             return std::vector<cv::Mat>{pca.backProject(coordinates)};
         }},
        {"compute", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", Tall); },
         [&] {
             cv::Mat w, u, vt;
             cv::SVD::compute(Tall, w, u, vt, 0);
             return std::vector<cv::Mat>{w, u, vt};
         }},
        {"backsubst",
         [&](CCatalogueRunner& r, CTestItems&) {
             // The inputs come from the library's own decomposition of Tall, so only backsubst
             // itself is compared.
             cv::Mat w, u, vt;
             cv::SVD::compute(Tall, w, u, vt, 0);
             r.Matrix("w", w).Matrix("u", u).Matrix("vt", vt).Matrix("rhs", rhs);
         },
         [&] {
             cv::Mat w, u, vt, dst;
             cv::SVD::compute(Tall, w, u, vt, 0);
             cv::SVD::backSubst(w, u, vt, rhs, dst);
             return std::vector<cv::Mat>{dst};
         }},
        {"solvez", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", Tall.t()); },
         [&] { return LibraryOutput([&](cv::Mat& dst) { cv::SVD::solveZ(Tall.t(), dst); }); }},
    };
    // ExpectMatchesLibrary runs the function and compares it with the case's expected matrices;
    // the case is then run again to check the result names.
    for (const SLibraryCase& c : cases) {
        ExpectMatchesLibrary(Function(QString::fromLatin1(c.function)), c);
        // Results are new, unnamed items.
        CTestItems items;
        CCatalogueRunner runner(Function(QString::fromLatin1(c.function)));
        c.given(runner, items);
        const SCatalogueRun run = runner.Run();
        for (int i = 0; i < run.Count(); ++i)
            EXPECT_EQ(run.ItemAt(i)->GetName(), QString()) << c.function << " " << c.label << ", result " << i;
    }
}

// The option list and the check box together make the library's flags; only
// SVD_NO_UV leaves out the vectors. Any checked value of the box is the one
// flag MODIFY_A (a 2 must not become SVD_NO_UV).
TEST_F(PcaSvdRngTest, ComputeCombinesItsFlags)
{
    // Per case: list flag, check box value, expected result count and u's size. Flag 2, SVD_NO_UV,
    // leaves only w. Flag 4, SVD_FULL_UV, gives u 3 x 3. A box value of 2 still gives u 3 x 2, as
    // MODIFY_A alone does.
    const struct
    {
        int flags;
        int modifyA;
        int results;
        cv::Size u;
    } cases[] = {{0, 0, 3, {2, 3}}, {0, 1, 3, {2, 3}}, {2, 0, 1, {}},     {2, 1, 1, {}},
                 {4, 0, 3, {3, 3}}, {4, 1, 3, {3, 3}}, {0, 2, 3, {2, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << ", modify " << c.modifyA);
        // user is decomposed through the function, and before keeps a copy to show it is unchanged
        // even when MODIFY_A is set.
        cv::Mat user = Tall.clone();
        const cv::Mat before = user.clone();
        const SCatalogueRun run = CCatalogueRunner(Function("compute"))
                                      .Matrix("src", user)
                                      .Int("flags", c.flags)
                                      .Int("SVD_MODIFY_A", c.modifyA)
                                      .Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        ASSERT_EQ(run.Count(), c.results);
        cv::Mat w, u, vt;
        // The expected call ORs in cv::SVD::MODIFY_A for any nonzero box value, so a 2 becomes
        // that flag and not SVD_NO_UV.
        cv::SVD::compute(Tall, w, u, vt, c.flags | (c.modifyA ? cv::SVD::MODIFY_A : 0));
        EXPECT_TRUE(SameMatrix(run.MatrixAt(0), w));
        // u and vt are compared only when three results come back.
        if (c.results == 3) {
            EXPECT_EQ(run.MatrixAt(1).size(), c.u);
            EXPECT_TRUE(SameMatrix(run.MatrixAt(1), u));
            EXPECT_TRUE(SameMatrix(run.MatrixAt(2), vt));
        }
        EXPECT_TRUE(SameMatrix(user, before)) << "the user's matrix is never the one decomposed in place";
    }
}

// The flags list holds no MODIFY_A: a 1 there would decompose the user's own
// matrix in place.
TEST_F(PcaSvdRngTest, ComputeTakesOnlyItsListedFlags)
{
    cv::Mat user = Tall.clone();
    // 1 is the library's MODIFY_A value, which the list does not offer.
    const SCatalogueRun run = CCatalogueRunner(Function("compute")).Matrix("src", user).Int("flags", 1).Run();
    EXPECT_TRUE(Refused(run, QStringLiteral("compute: the parameter \"flags\" must be one of SVD_NULL (0), "
                                            "SVD_NO_UV (2), SVD_FULL_UV (4); it is 1.")));
    EXPECT_TRUE(SameMatrix(user, Tall));
}

// Input the library rejects: -1 with its text and no results.
TEST_F(PcaSvdRngTest, RejectedInputFailsWithTheLibraryText)
{
    // An 8-bit matrix, which compute and solvez reject with a text naming CV_32F.
    const cv::Mat byteMatrix(2, 2, CV_8U, cv::Scalar(1));
    const struct
    {
        const char* function;
        std::function<void(CCatalogueRunner&)> given;
        const char* text;
    } cases[] = {
        {"project",
         [&](CCatalogueRunner& r) {
             // project_vec has four columns while the data has three.
             r.Matrix("PCA_data", Samples).Matrix("PCA_mean", cv::Mat()).Matrix("project_vec", cv::Mat(1, 4, CV_32F));
         },
         "project"},
        {"project",
         [&](CCatalogueRunner& r) {
             // The mean has two columns against three in the data.
             r.Matrix("PCA_data", Samples).Matrix("PCA_mean", cv::Mat(1, 2, CV_32F)).Matrix("project_vec", Samples);
         },
         "mean"},
        {"backproject",
         [&](CCatalogueRunner& r) {
             r.Matrix("PCA_data", Samples).Matrix("PCA_mean", cv::Mat()).Matrix("backproject_vec", Samples);
             // A retained variance of 0 is rejected by the library with a text naming it.
             r.Double("PCA_retainedVariance", 0.0);
         },
         "retainedVariance"},
        {"compute", [&](CCatalogueRunner& r) { r.Matrix("src", byteMatrix); }, "CV_32F"},
        {"backsubst",
         [&](CCatalogueRunner& r) {
             // rhs has five rows while u has three.
             r.Matrix("w", cv::Mat(2, 1, CV_64F, cv::Scalar(1))).Matrix("u", Tall).Matrix("vt", Tall.t());
             r.Matrix("rhs", cv::Mat(5, 1, CV_64F, cv::Scalar(1)));
         },
         "backSubst"},
        {"solvez", [&](CCatalogueRunner& r) { r.Matrix("src", byteMatrix); }, "CV_32F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        CCatalogueRunner runner(Function(c.function));
        c.given(runner);
        EXPECT_TRUE(Refused(runner.Run(), QLatin1String(c.text)));
    }
}

}  // namespace
