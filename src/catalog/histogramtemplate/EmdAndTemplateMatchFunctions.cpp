#include "catalog/histogramtemplate/EmdAndTemplateMatchFunctions.h"

#include <opencv2/imgproc.hpp>

#include <limits>

int CImageHistoAndTemplEMD::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat signature1 = in.Matrix();
    const cv::Mat signature2 = in.Matrix();
    const int distType = in.Choice();
    const cv::Mat cost = in.Matrix();
    const float lowerBoundGiven = in.Float();

    cv::Mat flow;
    float distance = 0.0f;
    float lowerBound = lowerBoundGiven;
    if (!cost.empty()) {
        // The library computes no lower boundary with a cost matrix.
        distance = cv::EMD(signature1, signature2, distType, cost, nullptr, flow);
    } else {
        // The library returns the mass-centre distance instead of the EMD
        // whenever that distance reaches *lowerBound, so the default 0 would
        // never give the EMD: without a given bound, pass one never reached.
        // The library writes the mass-centre distance back when it has one.
        constexpr float NotGiven = std::numeric_limits<float>::max();
        float bound = lowerBoundGiven != 0.0f ? lowerBoundGiven : NotGiven;
        distance = cv::EMD(signature1, signature2, distType, cv::noArray(), &bound, flow);
        if (bound != NotGiven)
            lowerBound = bound;
    }
    out.Float(distance);
    out.Float(lowerBound);
    return out.Matrix(flow);
}

int CImageHistoAndTemplMatchTemplate::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat image = in.Matrix();
    const cv::Mat templ = in.Matrix();
    const int method = in.Choice();
    // The library thresholds an 8-bit mask in place: it works on a copy, so
    // the user's mask item keeps its values.
    const cv::Mat mask = in.MatrixCopy();
    cv::Mat result;
    cv::matchTemplate(image, templ, result, method, mask);
    return out.Matrix(result);
}
