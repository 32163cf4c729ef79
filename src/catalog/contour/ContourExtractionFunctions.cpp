#include "catalog/contour/ContourExtractionFunctions.h"

#include "calls/ArgumentHelpers.h"
#include "catalog/contour/ContourSets.h"

#include <opencv2/imgproc.hpp>

int CImageContourFindContours::Run(CRunArguments& in, CRunResults& out)
{
    // The library finds no contour in an empty image, quietly.
    const cv::Mat gray = GetGrayMat(in.FilledMatrix());
    const int mode = in.Choice();
    const int method = in.Choice();
    const cv::Point offset = in.Point();
    cv::Mat image = gray;
    // The flood-fill mode reads a CV_32SC1 image only; 8-bit values convert exactly.
    if (mode == cv::RETR_FLOODFILL && gray.type() == CV_8UC1)
        gray.convertTo(image, CV_32S);
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
    cv::findContours(image, contours, hierarchy, mode, method, offset);
    out.Array(ContourSetMatrices(contours));
    cv::Mat links;
    RectsToMat(links, hierarchy, 1);
    return out.Matrix(links);
}

int CImageContourDrawContours::Run(CRunArguments& in, CRunResults& out)
{
    // A copy: the run never draws into a matrix its caller still holds.
    const CRunArguments::SItemMatrix image = in.FilledItemMatrixCopy();
    std::vector<std::vector<cv::Point>> contours = ReadContourSet(in.Matrices());
    const int contourIndex = in.Int();
    const cv::Scalar color = in.Scalar();
    const int thickness = in.Int();
    const int lineType = in.Choice();
    const cv::Mat hierarchy = in.Matrix();
    const int maxLevel = in.Int();
    const cv::Point offset = in.Point();
    if (!hierarchy.empty()) {
        if (const QString problem = ContourHierarchyProblem(hierarchy, static_cast<int>(contours.size()));
            !problem.isEmpty())
            return out.Refuse(problem);
    }
    StandInForEmptyContours(contours, thickness, offset);
    cv::Mat canvas = image.matrix;
    cv::drawContours(canvas, contours, contourIndex, color, thickness, lineType, hierarchy, maxLevel, offset);
    return out.Image(canvas, image.Name());
}

int CImageContourConnectedComponentsWithStats::Run(CRunArguments& in, CRunResults& out)
{
    // The library labels an empty image as one background label of no pixels.
    const cv::Mat image = GetGrayMat(in.FilledMatrix());
    const int connectivity = in.Choice();
    const int labelling = in.Choice();
    cv::Mat labels, stats, centroids;
    cv::connectedComponentsWithStats(image, labels, stats, centroids, connectivity, CV_32S, labelling);
    out.Matrix(labels);
    out.Matrix(stats);
    return out.Matrix(centroids);
}
