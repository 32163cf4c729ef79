/*
 * Declares the product, inversion, Mahalanobis and spectrum functions, and the option tables for
 * their integer choices. The table values are the OpenCV constants of the same names and are
 * passed on as read. CMatrixInvert::Run compares its method with cv::DECOMP_SVD and
 * cv::DECOMP_CHOLESKY, so those rows must keep the library's values.
 */
#pragma once
// Matrix operations over matrix products, inverses and spectra.

#include "calls/CatalogueFunction.h"

// Each row is a separate bit, so ticked flags add up: GEMM_1_T with GEMM_3_T gives 5, transposing
// src1 and src3.
inline constexpr SOptionRow GemmFlagRows[] = {{u"GEMM_1_T", 1}, {u"GEMM_2_T", 2}, {u"GEMM_3_T", 4}};
// DECOMP_LU is the default; DECOMP_CHOLESKY needs a symmetric positive definite src, and
// DECOMP_SVD also accepts singular or non-square ones.
inline constexpr SOptionRow InvertMethodRows[] = {{u"DECOMP_LU", 0}, {u"DECOMP_SVD", 1}, {u"DECOMP_CHOLESKY", 3}};
// With no flag ticked, all of a and b form one spectrum; DFT_ROWS treats each row as its own.
inline constexpr SOptionRow MulSpectrumsFlagRows[] = {{u"DFT_ROWS", 4}};

// The default beta of 0 leaves src3 out of the sum. Because GEMM_1_T is ticked by default, a 3x2
// src1 becomes 2x3 and needs a src2 with 3 rows.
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
        DoubleNumber("alpha", "1"), MatrixParameter("src3"), DoubleNumber("beta", "0"), Flags("flags", GemmFlagRows, 1),
        MatrixResult("dst_gemm")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixInvert final : public TCatalogueFunction<CMatrixInvert>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"invert";
    static constexpr const char16_t* Description =
        u"The function cv::invert inverts the matrix src and stores the result in dst."
        u"\nFor a singular or non-square src, DECOMP_SVD gives the pseudo-inverse.";
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), Option("flag", InvertMethodRows, 0), MatrixResult("dst_invert")};
    int Run(CRunArguments& in, CRunResults& out);
};

// For v1 and v2 that differ by 3, 4, an identity icovar gives 5, the plain Euclidean distance; any
// other icovar weights the axes.
class CMatrixMahalanobis final : public TCatalogueFunction<CMatrixMahalanobis>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"mahalanobis";
    static constexpr const char16_t* Description =
        u"The function cv::Mahalanobis calculates and returns the weighted distance between two vectors."
        u"\nThe covariance matrix may be calculated with calccovarmatrix and then inverted with invert (DECOMP_SVD "
        u"is the method of choice: the covariance matrix may be singular).";
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("v1"), MatrixParameter("v2"), MatrixParameter("icovar"), DoubleResult("dst_malalanobis")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixMulSpectrums final : public TCatalogueFunction<CMatrixMulSpectrums>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"mulspectrums";
    static constexpr const char16_t* Description =
        u"The function cv::mulSpectrums performs the per-element multiplication of the two CCS-packed or complex "
        u"matrices that are results of a real or complex Fourier transform."
        u"\nTogether with dft and its inverse it calculates the convolution of two arrays quickly; with be_conj "
        u"ticked (b conjugated) it calculates their correlation."
        u"\nCCS-packed matrices are multiplied as the complex matrices they pack.";
    static inline const SDeclaration Declarations[] = {MatrixParameter("a"), MatrixParameter("b"),
        Flags("flags", MulSpectrumsFlagRows, 0), CheckBox("be_conj"), MatrixResult("dst_mulspectrums")};
    int Run(CRunArguments& in, CRunResults& out);
};

// aTa is ticked by default; with no delta nothing is subtracted, so scale 1 and a src with rows 1,
// 2 and 3, 4 give the rows 10, 14 and 14, 20.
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
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), CheckBox("aTa", "1"),
        OptionalMatrixParameter("delta"), DoubleNumber("scale", "1"), MatrixResult("dst_multransposed")};
    int Run(CRunArguments& in, CRunResults& out);
};
