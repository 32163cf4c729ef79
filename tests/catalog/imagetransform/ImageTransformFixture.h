#pragma once
// The image transform group, registered once per test program under a
// temporary program folder after the matrix operations whose functions it
// lists, and the small items its functions take.

#include "catalog/CatalogueRunner.h"
#include "catalog/imagetransform/ImageTransformFunctions.h"
#include "catalog/matrixoperation/MatrixOperationFunctions.h"
#include "data/PointData.h"
#include "data/ScalarData.h"
#include "data/SizeData.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <memory>
#include <vector>

class ImageTransformTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static TempProgramFolder folder;
        const QString root = folder.path() + QStringLiteral("/functions/");
        CMatrixOperationFunctions::GetInstance()->LoadFunctions(root);
        CImageTransformFunctions::GetInstance()->LoadFunctions(root);
    }

    static CImageTransformFunctions& Group() { return *CImageTransformFunctions::GetInstance(); }

    static IFunctionCall& Function(const QString& name)
    {
        IFunctionCall* function = FindGroupFunction(Group(), name);
        if (!function)
            throw std::runtime_error("no function " + name.toStdString());
        return *function;
    }

    // Items owned by the test, alive until it ends.
    INewData* SizeItem(int width, int height)
    {
        auto item = std::make_unique<CNewDataSize2i>();
        item->SetValue(cv::Size(width, height));
        return Keep(std::move(item));
    }
    INewData* PointItem(float x, float y)
    {
        auto item = std::make_unique<CNewDataPoint2f>();
        item->SetValue(cv::Point2f(x, y));
        return Keep(std::move(item));
    }
    INewData* ScalarItem(const cv::Scalar& value)
    {
        auto item = std::make_unique<CNewDataScalar4d>();
        item->SetValue(value);
        return Keep(std::move(item));
    }

    // A small image with varied content, the same on every call.
    static cv::Mat TestImage(int type, int rows = 12, int cols = 16)
    {
        cv::Mat image(rows, cols, type);
        cv::RNG rng(7);
        rng.fill(image, cv::RNG::UNIFORM, 0, 256);
        return image;
    }

private:
    INewData* Keep(std::unique_ptr<INewData> item)
    {
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }
    std::vector<std::unique_ptr<INewData>> m_items;
};
