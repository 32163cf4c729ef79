#include "catalog/histogramtemplate/HistogramFunctions.h"

#include "calls/ArgumentHelpers.h"
#include "catalog/histogramtemplate/HistogramArguments.h"
#include "data/MatrixConversions.h"

#include <opencv2/imgproc.hpp>

int CImageHistoAndTemplCalcHist::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const cv::Mat mask = in.Matrix();
    // Only a listed count: a histogram of more than three dimensions has no result item.
    const int dims = in.Choice();
    const cv::Mat sizes = in.Matrix();
    const std::vector<int> binCounts = MatRowToIntArray(sizes, 0);
    const cv::Mat ranges = in.Matrix();
    const bool uniform = in.Int() != 0;
    const bool accumulate = in.Int() != 0;

    CHistogramLists lists(src, ranges);
    if (const QString fault = lists.Check(dims, binCounts, uniform); !fault.isEmpty())
        return out.Error(fault);
    // A new output on every run: accumulation never carries an earlier run's counts.
    cv::Mat hist;
    cv::calcHist(&src, 1, lists.Channels(), mask, hist, dims, binCounts.data(), lists.Ranges(), uniform,
                 accumulate);
    if (hist.empty())
        return out.Error(QStringLiteral("Get a empty histogram matrix!"));
    if (hist.dims <= 2)
        return out.Matrix(hist);
    std::vector<cv::Mat> planes;
    Mat3DToMats(hist, planes);
    return out.Array(std::move(planes));
}

int CImageHistoAndTemplCompareHist::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat h1 = HistogramArgument(in);
    const cv::Mat h2 = HistogramArgument(in);
    const int method = in.Choice();
    return out.Double(cv::compareHist(h1, h2, method));
}

int CImageHistoAndTemplCalcBackProject::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const cv::Mat hist = HistogramArgument(in);
    const cv::Mat ranges = in.Matrix();
    const double scale = in.Double();
    const bool uniform = in.Int() != 0;

    if (hist.empty())
        return out.Error(QStringLiteral("The histogram hist is empty."));
    // The library reads every bin as a float whatever the type: other types
    // give garbage, and narrower ones are read past their end.
    if (hist.type() != CV_32FC1)
        return out.Error(QStringLiteral("The histogram hist must hold 32-bit floats of one channel (CV_32FC1)."));
    CHistogramLists lists(src, ranges);
    if (const QString fault = lists.Check(HistogramDims(hist), HistogramBinCounts(hist), uniform); !fault.isEmpty())
        return out.Error(fault);
    cv::Mat backProject;
    cv::calcBackProject(&src, 1, lists.Channels(), hist, backProject, lists.Ranges(), scale, uniform);
    return out.Image(backProject);
}
