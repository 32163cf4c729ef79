#include "catalog/projectionstereo/StereoMatchingFunctions.h"

#include "calls/ArgumentHelpers.h"

#include <opencv2/calib3d.hpp>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// The left and right images as the matchers take them: 8-bit colour images
// in gray, others as they are.
struct SStereoMatchPair
{
    cv::Mat left;
    cv::Mat right;
};

SStereoMatchPair ReadStereoMatchPair(CRunArguments& in)
{
    const cv::Mat left = in.FilledMatrix();
    const cv::Mat right = in.FilledMatrix();
    return {GetGrayMat(left), GetGrayMat(right)};
}

// Why the matchers cannot take the pair, or nothing when they can.
std::optional<QString> StereoMatchPairProblem(const SStereoMatchPair& pair)
{
    if (pair.left.type() != CV_8UC1 || pair.right.type() != CV_8UC1)
        return QStringLiteral("left and right must be 8-bit images of one or three channels.");
    if (pair.left.size() != pair.right.size())
        return QStringLiteral("left (%1 x %2) and right (%3 x %4) must be of one size.")
            .arg(pair.left.cols)
            .arg(pair.left.rows)
            .arg(pair.right.cols)
            .arg(pair.right.rows);
    return std::nullopt;
}

}  // namespace

int CImageProjectionAndStereoDepthsByStereoBM::Run(CRunArguments& in, CRunResults& out)
{
    const SStereoMatchPair pair = ReadStereoMatchPair(in);
    const int disparities = in.Int();
    const int blockSize = in.Int();
    const int preFilterType = in.Choice();
    const int preFilterSize = in.Int();
    const int preFilterCap = in.Int();
    const int textureThreshold = in.Int();
    const int uniquenessRatio = in.Int();
    const int smallerBlockSize = in.Int();
    // Optional: the matcher keeps its own region when none is given.
    const CRunArguments::SItemRect roi1 = in.ItemRect();
    const CRunArguments::SItemRect roi2 = in.ItemRect();
    if (const std::optional<QString> problem = StereoMatchPairProblem(pair))
        return out.Refuse(*problem);
    const cv::Ptr<cv::StereoBM> matcher = cv::StereoBM::create(disparities, blockSize);
    matcher->setPreFilterType(preFilterType);
    matcher->setPreFilterSize(preFilterSize);
    matcher->setPreFilterCap(preFilterCap);
    matcher->setTextureThreshold(textureThreshold);
    matcher->setUniquenessRatio(uniquenessRatio);
    matcher->setSmallerBlockSize(smallerBlockSize);
    if (roi1.item)
        matcher->setROI1(roi1.rect);
    if (roi2.item)
        matcher->setROI2(roi2.rect);
    // Where the regions leave no valid pixel the matcher writes nothing at
    // all: start from its own "no disparity" value, so that runs repeat.
    cv::Mat disparity(pair.left.size(), CV_16SC1, cv::Scalar((matcher->getMinDisparity() - 1) * 16));
    matcher->compute(pair.left, pair.right, disparity);
    return out.Matrix(disparity);
}

int CImageProjectionAndStereoDepthsByStereoSGBM::Run(CRunArguments& in, CRunResults& out)
{
    const SStereoMatchPair pair = ReadStereoMatchPair(in);
    const int minDisparity = in.Int();
    const int disparities = in.Int();
    const int blockSize = in.Int();
    const int P1 = in.Int();
    const int P2 = in.Int();
    const int disp12MaxDiff = in.Int();
    const int preFilterCap = in.Int();
    const int uniquenessRatio = in.Int();
    const int speckleWindowSize = in.Int();
    const int speckleRange = in.Int();
    const int mode = in.Choice();
    if (const std::optional<QString> problem = StereoMatchPairProblem(pair))
        return out.Refuse(*problem);
    // The matcher crashes when the largest disparity overflows an int.
    const long long maxDisparity = static_cast<long long>(minDisparity) + disparities;
    if (maxDisparity > std::numeric_limits<int>::max())
        return out.Refuse(QStringLiteral("min_disparity + disparity_num must stay below %1.")
                              .arg(std::numeric_limits<int>::max()));
    // The three-way matcher crashes unless some column of the left image has
    // every disparity of the range inside the right image.
    const long long matchedColumns =
        pair.left.cols + std::min(minDisparity, 0) - std::max<long long>(maxDisparity, 0);
    if (mode == cv::StereoSGBM::MODE_SGBM_3WAY && matchedColumns < 1)
        return out.Refuse(QStringLiteral("SGBM_MODE_SGBM_3WAY needs images wider than the disparity range: the "
                                         "width %1 leaves no column for min_disparity %2 and disparity_num %3.")
                              .arg(pair.left.cols)
                              .arg(minDisparity)
                              .arg(disparities));
    const cv::Ptr<cv::StereoSGBM> matcher =
        cv::StereoSGBM::create(minDisparity, disparities, blockSize, P1, P2, disp12MaxDiff, preFilterCap,
                               uniquenessRatio, speckleWindowSize, speckleRange, mode);
    cv::Mat disparity;
    matcher->compute(pair.left, pair.right, disparity);
    return out.Matrix(disparity);
}

int CImageProjectionAndStereoReprojectImageTo3D::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat disparity = in.Matrix();
    const cv::Mat Q = in.Matrix();
    const bool handleMissingValues = in.Int() != 0;
    cv::Mat points;
    cv::reprojectImageTo3D(disparity, points, Q, handleMissingValues, -1);
    return out.Matrix(points);
}
