#pragma once
// The image analysis group, registered once per test program under a
// temporary program folder, after the matrix operations that own the
// transforms it lists again.

#include "catalog/CatalogueRunner.h"
#include "catalog/imageanalysis/ImageAnalysisFunctions.h"
#include "catalog/matrixoperation/MatrixOperationFunctions.h"
#include "data/PointData.h"
#include "data/RectData.h"
#include "data/ScalarData.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

class ImageAnalysisTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static TempProgramFolder folder;
        const QString root = folder.path() + QStringLiteral("/functions/");
        CMatrixOperationFunctions::GetInstance()->LoadFunctions(root);
        CImageAnalysisFunctions::GetInstance()->LoadFunctions(root);
    }

    static CImageAnalysisFunctions& Group() { return *CImageAnalysisFunctions::GetInstance(); }

    static IFunctionCall& Function(const QString& name)
    {
        IFunctionCall* function = FindGroupFunction(Group(), name);
        if (!function)
            throw std::runtime_error("no function " + name.toStdString());
        return *function;
    }

    // Value items owned by the test, for the point, scalar and rectangle declarations.
    INewData* Point(int x, int y) { return Own<CNewDataPoint2i>(cv::Point(x, y)); }
    INewData* Scalar(const cv::Scalar& value) { return Own<CNewDataScalar4d>(value); }
    INewData* Rect(const cv::Rect& rect) { return Own<CNewDataRect2i>(rect); }
    // The seed point and the fill values of a flood fill; both differences alike.
    CCatalogueRunner& FloodFillValues(CCatalogueRunner& runner, cv::Point seed, const cv::Scalar& newVal,
                                      const cv::Scalar& difference)
    {
        return runner.Item("seedpoint", Point(seed.x, seed.y))
            .Item("newval", Scalar(newVal))
            .Item("lodiff", Scalar(difference))
            .Item("updiff", Scalar(difference));
    }
    template <class Item, class Value>
    INewData* Own(const Value& value, const QString& name = QString())
    {
        auto item = std::make_unique<Item>();
        item->SetValue(value);
        item->SetName(name);
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }

private:
    std::vector<std::unique_ptr<INewData>> m_items;
};

// Two matrices of the same size and type and equal elements.
inline ::testing::AssertionResult SameMatrix(const cv::Mat& actual, const cv::Mat& expected)
{
    if (actual.size() != expected.size() || actual.type() != expected.type())
        return ::testing::AssertionFailure() << "size/type " << actual.rows << "x" << actual.cols << " type "
                                             << actual.type() << ", expected " << expected.rows << "x"
                                             << expected.cols << " type " << expected.type();
    if (!actual.empty() && cv::norm(actual, expected, cv::NORM_INF) != 0.0)
        return ::testing::AssertionFailure() << "elements differ";
    return ::testing::AssertionSuccess();
}
