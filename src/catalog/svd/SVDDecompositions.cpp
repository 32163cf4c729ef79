#include "catalog/svd/SVDDecompositions.h"

#include <opencv2/core.hpp>

int CSVDCompute::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int flags = in.Choice();
    // A check box: any non-zero value is the one flag, never other bits.
    const int modifyA = in.Int() != 0 ? cv::SVD::MODIFY_A : 0;
    cv::Mat w, u, vt;
    // The flag lets the library overwrite its input: it gets a copy, never the
    // user's item, which is a plain parameter.
    cv::SVD::compute(modifyA ? src.clone() : src, w, u, vt, flags | modifyA);
    out.Matrix(w);
    // Without the vectors the decomposition gives none: only w is returned.
    if (flags & cv::SVD::NO_UV)
        return 0;
    out.Matrix(u);
    return out.Matrix(vt);
}

int CSVDBackSubst::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat w = in.Matrix();
    const cv::Mat u = in.Matrix();
    const cv::Mat vt = in.Matrix();
    const cv::Mat rhs = in.Matrix();
    cv::Mat dst;
    cv::SVD::backSubst(w, u, vt, rhs, dst);
    return out.Matrix(dst);
}

int CSVDSolveZ::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    cv::Mat dst;
    cv::SVD::solveZ(src, dst);
    return out.Matrix(dst);
}
