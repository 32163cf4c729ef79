#include "catalog/contour/ContourComparisonFunctions.h"

#include "catalog/contour/ContourSets.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>
#include <opencv2/shape.hpp>

namespace {

// The cost extractors and transformers of the two option lists, with the
// settings the workbench has always given them.
cv::Ptr<cv::HistogramCostExtractor> ContourHistogramCostExtractor(int choice)
{
    constexpr int dummies = 25;
    constexpr float defaultCost = 0.2f;
    using Function = CImageContourComputeDistanceByShapeContext;
    switch (choice) {
    case Function::NORM_HISTOGRAM_COST_EXTRACT:
        return cv::createNormHistogramCostExtractor(cv::DIST_L2, dummies, defaultCost);
    case Function::CHI_HISTOGRAM_COST_EXTRACT: return cv::createChiHistogramCostExtractor(dummies, defaultCost);
    case Function::EMD_HISTOGRAM_COST_EXTRACT:
        return cv::createEMDHistogramCostExtractor(cv::DIST_L2, dummies, defaultCost);
    default: return cv::createEMDL1HistogramCostExtractor(dummies, defaultCost);
    }
}

cv::Ptr<cv::ShapeTransformer> ContourShapeTransformer(int choice)
{
    if (choice == CImageContourComputeDistanceByShapeContext::SPLINE_SHAPE_TRANSFORM)
        return cv::createThinPlateSplineShapeTransformer(0);
    return cv::createAffineTransformer(true);
}

constexpr long long ContourShapeContextMaxBins = 65536;

// The distance between two point sets, each as the library takes it.
float ContourShapeDistance(cv::ShapeDistanceExtractor& extractor, const CContourPointSet& first,
                           const CContourPointSet& second)
{
    return first.Apply([&](const auto& a) {
        return second.Apply([&](const auto& b) { return extractor.computeDistance(a, b); });
    });
}

}  // namespace

int CImageContourMatchShapes::Run(CRunArguments& in, CRunResults& out)
{
    const CContourPointSet contour1 = ReadPointSet(in, out);
    const CContourPointSet contour2 = ReadPointSet(in, out);
    const int method = in.Choice();
    const double parameter = in.Double();
    const double match = contour1.Apply([&](const auto& a) {
        return contour2.Apply([&](const auto& b) { return cv::matchShapes(a, b, method, parameter); });
    });
    return out.Double(match);
}

int CImageContourComputeDistanceByShapeContext::Run(CRunArguments& in, CRunResults& out)
{
    const CContourPointSet contour1 = ReadPointSet(in, out);
    const CContourPointSet contour2 = ReadPointSet(in, out);
    in.Skip();
    const int angularBins = in.Int();
    const int radialBins = in.Int();
    const float innerRadius = in.Float();
    const float outerRadius = in.Float();
    const int iterations = in.Int();
    // Only the listed choices: the list offers no "none".
    const int costChoice = in.Choice();
    const int transformerChoice = in.Choice();
    // Every point gets a histogram of angular x radial bins, filled bin by
    // bin: the library takes any count (also one count of 0 with the other
    // huge), and a few million bins already hold a run for minutes and take
    // gigabytes; its int product overflows beyond.
    if (static_cast<long long>(std::max(angularBins, 1)) * std::max(radialBins, 1) > ContourShapeContextMaxBins)
        return out.Refuse(QStringLiteral("angularbins x radiabins must not exceed %1 bins; it is %2 x %3.")
                              .arg(ContourShapeContextMaxBins)
                              .arg(angularBins)
                              .arg(radialBins));
    const cv::Ptr<cv::ShapeContextDistanceExtractor> extractor = cv::createShapeContextDistanceExtractor(
        angularBins, radialBins, innerRadius, outerRadius, iterations, ContourHistogramCostExtractor(costChoice),
        ContourShapeTransformer(transformerChoice));
    return out.Float(ContourShapeDistance(*extractor, contour1, contour2));
}

int CImageContourComputeDistanceByHausdorff::Run(CRunArguments& in, CRunResults& out)
{
    const CContourPointSet contour1 = ReadPointSet(in, out);
    const CContourPointSet contour2 = ReadPointSet(in, out);
    in.Skip();
    const int distanceFlag = in.Choice();
    const float rankProp = in.Float();
    const cv::Ptr<cv::HausdorffDistanceExtractor> extractor =
        cv::createHausdorffDistanceExtractor(distanceFlag, rankProp);
    return out.Float(ContourShapeDistance(*extractor, contour1, contour2));
}
