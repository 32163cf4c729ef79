#pragma once
// The filter and convolution group, registered once per test program under a
// temporary program folder, and the value items its runs take.

#include "catalog/CatalogueRunner.h"
#include "catalog/filterconvolution/FilterConvolutionFunctions.h"
#include "data/PointData.h"
#include "data/ScalarData.h"
#include "data/SizeData.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <memory>
#include <stdexcept>
#include <vector>

class FilterConvolutionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static TempProgramFolder folder;
        CFilterConvolutionFunctions::GetInstance()->LoadFunctions(folder.path() + QStringLiteral("/functions/"));
    }

    static IFunctionCall& Function(const QString& name)
    {
        IFunctionCall* function = FindGroupFunction(*CFilterConvolutionFunctions::GetInstance(), name);
        if (!function)
            throw std::runtime_error("no function " + name.toStdString());
        return *function;
    }
};

// Point, size and scalar items made for a test and deleted with it.
class CTestItems
{
public:
    INewData* Point(int x, int y) { return Keep<CNewDataPoint2i>(cv::Point(x, y)); }
    INewData* Size(int width, int height) { return Keep<CNewDataSize2i>(cv::Size(width, height)); }
    INewData* Scalar(double v0, double v1 = 0, double v2 = 0, double v3 = 0)
    {
        return Keep<CNewDataScalar4d>(cv::Scalar(v0, v1, v2, v3));
    }

private:
    template <class Item, class Value>
    INewData* Keep(const Value& value)
    {
        auto item = std::make_unique<Item>();
        item->SetValue(value);
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }
    std::vector<std::unique_ptr<INewData>> m_items;
};

// Small deterministic test images: a ramp with some texture in every channel.
inline cv::Mat TestImage(int rows, int cols, int type)
{
    cv::Mat image(rows, cols, CV_MAKETYPE(CV_32F, CV_MAT_CN(type)));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            for (int k = 0; k < image.channels(); ++k)
                image.ptr<float>(r)[c * image.channels() + k] = static_cast<float>((r * 37 + c * 11 + k * 53) % 256);
    cv::Mat converted;
    image.convertTo(converted, type);
    return converted;
}
