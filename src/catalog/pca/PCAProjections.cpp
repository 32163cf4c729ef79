/*
 * Builds the row table both PCA functions share and runs them. Each Run computes the components
 * with ReadComponents, then reads its own matrix and appends the projection or the reconstruction.
 */
#include "catalog/pca/PCAProjections.h"

#include <opencv2/core.hpp>

std::array<SDeclaration, 7> PCAProjection::DeclarationTable(const QString& retainedVariance,
                                                            const QString& vectors, const QString& result)
{
    return {MatrixParameter(QStringLiteral("PCA_data")),
            MatrixParameter(QStringLiteral("PCA_mean")),
            Option(QStringLiteral("PCA_flags"), FlagRows, cv::PCA::DATA_AS_ROW),
            DoubleNumber(QStringLiteral("PCA_retainedVariance"), retainedVariance),
            Separator(),
            MatrixParameter(vectors),
            MatrixResult(result)};
}

namespace {
// Reads the data set and its settings, passes the separator and computes the
// components; nothing of them outlives the run.
cv::PCA ReadComponents(CRunArguments& in)
{
    const cv::Mat data = in.Matrix();
    const cv::Mat mean = in.Matrix();
    const int flags = in.Choice();
    const double retainedVariance = in.Double();
    // Passes the separator row, so the next Matrix read gets the vectors row.
    in.Skip();
    // With an empty mean the library computes the mean from the data. retainedVariance keeps as
    // many components as hold that fraction of the variance.
    return cv::PCA(data, mean, flags, retainedVariance);
}
}  // namespace

int CPCAProject::Run(CRunArguments& in, CRunResults& out)
{
    const cv::PCA pca = ReadComponents(in);
    const cv::Mat vectors = in.Matrix();
    return out.Matrix(pca.project(vectors));
}

int CPCABackProject::Run(CRunArguments& in, CRunResults& out)
{
    const cv::PCA pca = ReadComponents(in);
    const cv::Mat coordinates = in.Matrix();
    return out.Matrix(pca.backProject(coordinates));
}
