/*
 * Declares the product entries, each pairing a Name and Description with a Declarations table
 * whose parameters come before its result and whose order matches the reads in Run. gemm takes its
 * flags from the group's GemmFlagRows, while mahalanobis and multransposed use plain matrix,
 * number and check-box rows.
 */
#pragma once
// Matrix products: the generalised product, the product of a matrix with its
// transposition, and the Mahalanobis distance.

#include "calls/CatalogueFunction.h"
#include "catalog/matrixoperation/MatrixOperationOptions.h"

class CMatrixGemm final : public TCatalogueFunction<CMatrixGemm>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"gemm";
    static constexpr const char16_t* Description =
        u"The function cv::gemm performs generalized matrix multiplication similar to the gemm functions in BLAS "
        u"level 3."
        u"\nFor example, the flags GEMM_1_T + GEMM_3_T give:\n\tdst = alpha * src1^T * src2 + beta * src3^T"
        u"\nTwo-channel matrices are multiplied as complex matrices.";
    // GEMM_1_T is ticked from the start.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src1"), MatrixParameter("src2"),
        DoubleNumber("alpha", "1"), MatrixParameter("src3"), DoubleNumber("beta", "0"),
        Flags("flags", MatrixOperationOptions::GemmFlagRows, cv::GEMM_1_T), MatrixResult("dst_gemm")};
    // With the defaults alpha 1, beta 0 and GEMM_1_T ticked, a 3x2 src1 and a 3x4 src2 give the
    // 2x4 product src1^T * src2, since src3 is multiplied by 0.
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixMahalanobis final : public TCatalogueFunction<CMatrixMahalanobis>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"mahalanobis";
    static constexpr const char16_t* Description =
        u"The function cv::Mahalanobis calculates and returns the weighted distance between two vectors."
        u"\nThe covariance matrix may be calculated with calccovarmatrix and then inverted with invert (DECOMP_SVD "
        u"is the method of choice: the covariance matrix may be singular).";
    // icovar is the inverse covariance, not the covariance itself. With an identity icovar the
    // result is the Euclidean distance, so v1 = (0, 0) and v2 = (3, 4) give 5.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("v1"), MatrixParameter("v2"), MatrixParameter("icovar"), DoubleResult("dst_malalanobis")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixMulTransposed final : public TCatalogueFunction<CMatrixMulTransposed>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"multransposed";
    static constexpr const char16_t* Description =
        u"The function cv::mulTransposed calculates the product of src and its transposition:"
        u"\n\tdst = scale * (src - delta)^T * (src - delta) when aTa is ticked,"
        u"\n\tdst = scale * (src - delta) * (src - delta)^T otherwise."
        u"\nIt serves to calculate covariance matrices, and is faster than gemm for this product.";
    // aTa starts ticked, so by default a 3x2 src gives a 2x2 dst, and a 3x3 one when unticked. An
    // empty delta subtracts nothing.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), CheckBox("aTa", "1"),
        OptionalMatrixParameter("delta"), DoubleNumber("scale", "1"), MatrixResult("dst_multransposed")};
    int Run(CRunArguments& in, CRunResults& out);
};
