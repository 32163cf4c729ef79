#pragma once
// What the drawing tests share: the fixture, integer colour items, and the
// library's drawing on a copy of an image.

#include "catalog/CatalogueTestKit.h"
#include "catalog/imagedrawing/ImageDrawingFunctions.h"

#include <opencv2/imgproc.hpp>

using ImageDrawingTest = TCatalogueTest<CImageDrawingFunctions>;

// The integer colour item the group's "color" rows take.
inline INewData* IntColor(CTestItems& items, const cv::Scalar_<int>& value)
{
    auto color = std::make_unique<CNewDataScalar4i>();
    color->SetValue(value);
    return items.Own(std::move(color));
}

// A copy of `base` with the library's drawing on it; the drawing must change
// something, or the case would compare nothing.
inline std::vector<cv::Mat> DrawnByLibrary(const cv::Mat& base, const std::function<void(cv::Mat&)>& draw)
{
    cv::Mat image = base.clone();
    draw(image);
    EXPECT_GT(cv::norm(image, base, cv::NORM_INF), 0.0) << "the library drew nothing: a weak case";
    return {image};
}
