#pragma once
// Projection onto the principal components of a data set and back. Each run
// computes the components anew from the data and mean it is given.

#include "calls/CatalogueFunction.h"

#include <array>

namespace PCAProjection {
// The library's data layouts.
inline constexpr SOptionRow FlagRows[] = {
    {u"PCA_DATA_AS_ROW", cv::PCA::DATA_AS_ROW}, {u"PCA_DATA_AS_COL", cv::PCA::DATA_AS_COL}};

// The table both functions share: the data set, its layout and the retained
// variance, then a separator, the vectors and the result.
std::array<SDeclaration, 7> DeclarationTable(const QString& retainedVariance, const QString& vectors,
                                             const QString& result);
}  // namespace PCAProjection

class CPCAProject final : public TCatalogueFunction<CPCAProject>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"project";
    static constexpr const char16_t* Description =
        u"The methods project one or more vectors to the principal component subspace, where each vector "
        u"projection is represented by coefficients in the principal component basis.";
    static inline const std::array<SDeclaration, 7> Declarations = PCAProjection::DeclarationTable(
        QStringLiteral("0.001"), QStringLiteral("project_vec"), QStringLiteral("dst_pca_project"));
    int Run(CRunArguments& in, CRunResults& out);
};

class CPCABackProject final : public TCatalogueFunction<CPCABackProject>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"backproject";
    static constexpr const char16_t* Description =
        u"The methods are inverse operations to PCA::project. \n"
        u"They take the coordinates of vectors in the principal component subspace and reconstruct the "
        u"original vectors from them. Unless all the principal components have been retained, the "
        u"reconstructed vectors differ from the originals, but the difference is usually small when the "
        u"number of components is large enough.";
    static inline const std::array<SDeclaration, 7> Declarations = PCAProjection::DeclarationTable(
        QStringLiteral("0.0001"), QStringLiteral("backproject_vec"), QStringLiteral("dst_pca_backproject"));
    int Run(CRunArguments& in, CRunResults& out);
};
