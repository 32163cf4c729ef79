/*
 * Runs the calibration-pattern functions, each reading its arguments in declaration order and
 * calling the matching calib3d routine. The finders return the located points followed by a 0 or 1
 * flag. The drawer works on a copy of its image item and returns it under the item's name.
 * Calibration refines copies of the given camera matrix and distortion coefficients. Checks before
 * the library calls refuse a corner list that cannot fit a found board.
 */
#include "catalog/cameramodels/CalibrationPatternFunctions.h"

#include "calls/ArgumentHelpers.h"

int CImageCameraModelsFindChessboardCorners::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat image = in.FilledMatrix();
    const cv::Size patternSize = in.Size();
    const int flags = in.FlagSet();
    cv::Mat corners;
    const bool found = cv::findChessboardCorners(image, patternSize, corners, flags);
    out.Matrix(corners);
    // The points are written before the flag, matching the order dst_chessboard_corners then
    // be_all_conner_found in the declarations.
    return out.Int(found ? 1 : 0);
}

int CImageCameraModelsDrawChessboardCorners::Run(CRunArguments& in, CRunResults& out)
{
    // Drawn on a copy of its own: the run's copy of the image stays as it came.
    const CRunArguments::SItemMatrix image = in.FilledItemMatrixCopy();
    const cv::Size patternSize = in.Size();
    const cv::Mat corners = in.Matrix();
    const bool found = in.Int() != 0;
    // A found board is drawn row by row through pattern_size corners, read
    // from the list without a look at its length.
    const int count = corners.checkVector(2, CV_32F);
    // Widened to long long so a large width times height cannot overflow int before the
    // comparison.
    const long long area = static_cast<long long>(patternSize.width) * patternSize.height;
    if (found && count >= 0 && count != area)
        return out.Refuse(QStringLiteral("corners: a found %1 x %2 board has %3 corners; the list holds %4.")
                              .arg(patternSize.width)
                              .arg(patternSize.height)
                              .arg(area)
                              .arg(count));
    // drawn shares its data with the run's copy, so the drawing lands in the matrix that is
    // returned.
    cv::Mat drawn = image.matrix;
    cv::drawChessboardCorners(drawn, patternSize, corners, found);
    return out.Image(drawn, image.Name());
}

int CImageCameraModelsFindCirclesGrid::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat image = in.FilledMatrix();
    const cv::Size patternSize = in.Size();
    const int findFlag = in.Choice();
    const int detectorIndex = in.Choice();
    // The library's defaults are the starting point, but every field below is overwritten from the
    // declarations, so the header's p_ defaults are what take effect.
    cv::CirclesGridFinderParameters parameters;
    parameters.densityNeighborhoodSize = in.Size2f();
    parameters.minDensity = in.Float();
    parameters.kmeansAttempts = in.Int();
    parameters.minDistanceToAddKeypoint = in.Int();
    parameters.keypointScale = in.Int();
    parameters.minGraphConfidence = in.Float();
    parameters.vertexGain = in.Float();
    parameters.vertexPenalty = in.Float();
    parameters.existingVertexGain = in.Float();
    parameters.edgeGain = in.Float();
    parameters.edgePenalty = in.Float();
    parameters.convexHullFactor = in.Float();
    parameters.minRNGEdgeSwitchDist = in.Float();
    parameters.gridType = in.Enum<cv::CirclesGridFinderParameters::GridType>();
    parameters.squareSize = in.Float();
    parameters.maxRectifiedDistance = in.Float();
    // Clustering alone is refused by the library: it goes with the grid kind
    // the finder's parameters name.
    int flags = findFlag;
    // With p_grid_type ASYMMETRIC_GRID and CALIB_CB_CLUSTERING, flags becomes CALIB_CB_CLUSTERING
    // | CALIB_CB_ASYMMETRIC_GRID. The two plain grid choices pass unchanged.
    if (findFlag == cv::CALIB_CB_CLUSTERING)
        flags |= parameters.gridType == cv::CirclesGridFinderParameters::ASYMMETRIC_GRID ? cv::CALIB_CB_ASYMMETRIC_GRID
                                                                                          : cv::CALIB_CB_SYMMETRIC_GRID;
    // detectorIndex is a value from the DetectorRows list, turned into the feature detector that
    // supplies the circle candidates.
    const cv::Ptr<cv::Feature2D> detector = CreateFeature2DByIndex(detectorIndex);
    cv::Mat centers;
    const bool found = cv::findCirclesGrid(image, patternSize, centers, flags, detector, parameters);
    out.Matrix(centers);
    return out.Int(found ? 1 : 0);
}

int CImageCameraModelsCalibrateCamera::Run(CRunArguments& in, CRunResults& out)
{
    const std::vector<cv::Mat> objectPoints = in.Matrices();
    const std::vector<cv::Mat> imagePoints = in.Matrices();
    const cv::Size imageSize = in.Size();
    // The library refines both in place: it works on copies, the items stay as they are.
    cv::Mat camera = in.MatrixCopy();
    cv::Mat distortion = in.MatrixCopy();
    const int flags = in.FlagSet();
    const int termType = in.Choice();
    const int termMax = in.Int();
    const double termEpsilon = in.Double();
    // rvecs and tvecs receive one rotation and one translation per view, in the order of the views
    // given.
    std::vector<cv::Mat> rvecs, tvecs;
    cv::Mat intrinsicDeviations, extrinsicDeviations, viewErrors;
    cv::calibrateCamera(objectPoints, imagePoints, imageSize, camera, distortion, rvecs, tvecs, intrinsicDeviations,
                        extrinsicDeviations, viewErrors, flags, cv::TermCriteria(termType, termMax, termEpsilon));
    out.Matrix(camera);
    out.Matrix(distortion);
    out.Array(rvecs);
    out.Array(tvecs);
    // viewErrors holds the RMS reprojection error of each view and is the last declared result.
    return out.Matrix(viewErrors);
}
