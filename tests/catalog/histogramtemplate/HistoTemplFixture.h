#pragma once
// The histograms and templates group, registered once per test program under
// a temporary program folder, and the checks its tests share.

#include "catalog/CatalogueRunner.h"
#include "catalog/histogramtemplate/ImageHistoAndTemplFunctions.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <stdexcept>

class HistoTemplTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static TempProgramFolder folder;
        Group().LoadFunctions(folder.path() + QStringLiteral("/functions/"));
    }

    static CImageHistoAndTemplFunctions& Group() { return *CImageHistoAndTemplFunctions::GetInstance(); }

    static IFunctionCall& Function(const QString& name)
    {
        IFunctionCall* function = FindGroupFunction(Group(), name);
        if (!function)
            throw std::runtime_error("no function " + name.toStdString());
        return *function;
    }
};

// A matrix of uniform noise in 0..256, the same for the same seed.
inline cv::Mat Noise(int rows, int cols, int type, int seed)
{
    cv::Mat m(rows, cols, type);
    cv::RNG rng(static_cast<uint64>(seed));
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

// Same dimensions, sizes, type and elements.
inline ::testing::AssertionResult SameMatrix(const cv::Mat& actual, const cv::Mat& expected)
{
    if (actual.empty() && expected.empty())
        return ::testing::AssertionSuccess();
    if (actual.size != expected.size || actual.type() != expected.type())
        return ::testing::AssertionFailure() << "got dims " << actual.dims << " " << actual.rows << "x"
                                             << actual.cols << " type " << actual.type() << ", expected dims "
                                             << expected.dims << " " << expected.rows << "x" << expected.cols
                                             << " type " << expected.type();
    if (cv::norm(actual, expected, cv::NORM_INF) != 0.0)
        return ::testing::AssertionFailure() << "elements differ";
    return ::testing::AssertionSuccess();
}

// A failed run: -1, its text, and nothing handed back.
inline ::testing::AssertionResult Refused(const SCatalogueRun& run, const QString& text)
{
    if (run.result != -1)
        return ::testing::AssertionFailure() << "result " << run.result;
    if (!run.error.contains(text))
        return ::testing::AssertionFailure() << "error \"" << run.error.toStdString() << "\" lacks \""
                                             << text.toStdString() << "\"";
    if (run.Count() != 0)
        return ::testing::AssertionFailure() << run.Count() << " results";
    return ::testing::AssertionSuccess();
}
