/*
 * Declares the three SVD catalogue functions. Each Declarations array lists inputs and then
 * results, in the order Run reads and writes them. compute takes a matrix, an output choice and a
 * modify box, and yields w, u and vt. backsubst takes w, u, vt and a right-hand side; solvez takes
 * one matrix.
 */
#pragma once
// The static operations of the library's SVD: decomposition, back
// substitution and the unit-length solution of a homogeneous system.

#include "calls/CatalogueFunction.h"

class CSVDCompute final : public TCatalogueFunction<CSVDCompute>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"compute";
    static constexpr const char16_t* Description =
        u"The operator performs the singular value decomposition of the supplied matrix. "
        u"The matrix A is decomposed into A = u*diag(w)*vt: w holds the singular values in descending order, "
        u"u the left singular vectors as columns and vt the transposed right singular vectors as rows. "
        u"u and vt are left out when only the singular values are asked for, and they are square "
        u"orthogonal matrices when the full decomposition is asked for.\n"
        u"Customized Info:The flags is splitted into 2 parts, as documented, 'The flags can be any one of "
        u"cv::SVD::MODIFY_A, cv::SVD::NO_UV, or cv::SVD::FULL_UV.The latter two are mutually exclusive, but "
        u"either can be combined with the first.'";
    // The decomposition's output choices; the flag that lets it modify its
    // input is a check box of its own.
    static constexpr SOptionRow FlagRows[] = {
        {u"SVD_NULL", 0}, {u"SVD_NO_UV", cv::SVD::NO_UV}, {u"SVD_FULL_UV", cv::SVD::FULL_UV}};
    // Option index 0, SVD_NULL, gives the thin decomposition: for a 3x2 src, w is 2x1, u is 3x2
    // and vt is 2x2. SVD_FULL_UV makes u 3x3, and SVD_NO_UV leaves dst_svd_u and dst_svd_vt
    // unwritten.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter(QStringLiteral("src")),        Option(QStringLiteral("flags"), FlagRows, 0),
        CheckBox(QStringLiteral("SVD_MODIFY_A")),      MatrixResult(QStringLiteral("dst_svd_w")),
        MatrixResult(QStringLiteral("dst_svd_u")),     MatrixResult(QStringLiteral("dst_svd_vt"))};
    int Run(CRunArguments& in, CRunResults& out);
};

class CSVDBackSubst final : public TCatalogueFunction<CSVDBackSubst>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"backsubst";
    static constexpr const char16_t* Description = u"Perform back substitution for SVD.";
    // Back substitution computes dst = vt^T * diag(1/w) * u^T * rhs, so w, u and vt are expected
    // in the form compute returns them.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter(QStringLiteral("w")),   MatrixParameter(QStringLiteral("u")),
        MatrixParameter(QStringLiteral("vt")),  MatrixParameter(QStringLiteral("rhs")),
        MatrixResult(QStringLiteral("dst_backsubst"))};
    int Run(CRunArguments& in, CRunResults& out);
};

class CSVDSolveZ final : public TCatalogueFunction<CSVDSolveZ>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"solvez";
    static constexpr const char16_t* Description =
        u"The method finds a unit-length solution x of a singular linear system A*x = 0. Depending on the "
        u"rank of A, there can be no solutions, a single solution or an infinite number of solutions.";
    // The solution is the right singular vector belonging to src's smallest singular value, scaled
    // to length 1.
    static inline const SDeclaration Declarations[] = {MatrixParameter(QStringLiteral("src")),
                                                       MatrixResult(QStringLiteral("dst_solvez"))};
    int Run(CRunArguments& in, CRunResults& out);
};
