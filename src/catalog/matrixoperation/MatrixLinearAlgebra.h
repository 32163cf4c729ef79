/*
 * Declares the linear-algebra entries of the matrix catalogue. Each is a final class that gives,
 * through the TCatalogueFunction base, a Name, the Description shown to users and a Declarations
 * table of parameters followed by any result rows. Run reads its arguments with unnamed calls, as
 * the shown Run functions do, so the table's order is the order of those reads. Rows and reads
 * therefore have to change together. An InOutMatrix row, as in completesymm and setidentity, is
 * read and then handed back instead of adding a result row.
 */
#pragma once
// Linear algebra: covariance matrices, and the symmetry, identity, trace,
// determinant, inverse and eigen decomposition of square matrices.

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueOptions.h"
#include "catalog/matrixoperation/MatrixOperationOptions.h"

class CMatrixCalcCovarMatrix final : public TCatalogueFunction<CMatrixCalcCovarMatrix>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"calccovarmatrix";
    static constexpr const char16_t* Description =
        u"The function cv::calcCovarMatrix calculates the covariance matrix and, optionally, the mean vector of "
        u"the set of input vectors.";
    // mean is optional, and when COVAR_USE_AVG is ticked cv::calcCovarMatrix uses it instead of
    // computing one. A single samples matrix needs COVAR_ROWS or COVAR_COLS to tell the library
    // which way the samples run. For example, 3 samples of 2 values as rows with COVAR_NORMAL give
    // a 2x2 dst_covar and a 1x2 mean, while the scrambled form gives a 3x3 matrix.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("samples"), OptionalMatrixParameter("mean"),
        Flags("flags", MatrixOperationOptions::CovarianceFlagRows, cv::COVAR_SCRAMBLED), MatrixResult("dst_covar"),
        MatrixResult("dst_covar_outmean")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixCompleteSymm final : public TCatalogueFunction<CMatrixCompleteSymm>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"completesymm";
    static constexpr const char16_t* Description =
        u"The function cv::completeSymm copies the lower or the upper half of a square matrix to its another "
        u"half.The matrix diagonal remains unchanged.";
    // No result row: the in/out mtx is the result.
    static inline const SDeclaration Declarations[] = {InOutMatrix("mtx"), CheckBox("be_lower_to_upper")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixDeterminant final : public TCatalogueFunction<CMatrixDeterminant>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"determinant";
    static constexpr const char16_t* Description =
        u"The function cv::determinant calculates and returns the determinant of the specified matrix.\n"
        u"Matrices up to 3x3 are computed directly; larger ones by LU factorization with partial pivoting.";
    // cv::determinant needs a square 32- or 64-bit floating-point src and returns one double,
    // hence the DoubleResult row. For example, [[1, 2], [3, 4]] gives 1*4 - 2*3 = -2.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), DoubleResult("dst_determinant")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixEigen final : public TCatalogueFunction<CMatrixEigen>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"eigen";
    static constexpr const char16_t* Description =
        u"The function cv::eigen calculates just eigenvalues, or eigenvalues and eigenvectors of the symmetric "
        u"matrix src :\t\n\tsrc*eigenvectors.row(i).t() = eigenvalues.at<srcType>(i)*eigenvectors.row(i).t()";
    // The eigenvalues come back as a column in descending order, and the eigenvectors as rows in
    // the same order. For example, [[2, 0], [0, 1]] gives eigenvalues (2, 1) and eigenvector rows
    // along (1, 0) and (0, 1).
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), MatrixResult("dst_eigenvalues"),
                                                       MatrixResult("dst_eigenvectors")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixEigenNonSymmetric final : public TCatalogueFunction<CMatrixEigenNonSymmetric>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"eigenNonSymmetric";
    static constexpr const char16_t* Description =
        u"The function calculates eigenvalues and eigenvectors of the square matrix src:\n"
        u"\tsrc*eigenvectors.row(i).t() = eigenvalues.at<srcType>(i)*eigenvectors.row(i).t()";
    // Unlike eigen, src need not be symmetric; the two results take the same layout of values and
    // vector rows.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"),
                                                       MatrixResult("dst_eigenNonSymmetricvalues"),
                                                       MatrixResult("dst_eigenNonSymmetricvectors")};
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
    // Option offers one choice from InvertDecompositionRows, read as a single value, unlike the
    // Flags rows whose ticks are read together as one set of bits.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), Option("flag", InvertDecompositionRows, cv::DECOMP_LU), MatrixResult("dst_invert")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixSetIdentity final : public TCatalogueFunction<CMatrixSetIdentity>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"setidentity";
    static constexpr const char16_t* Description = u"";
    // cv::setIdentity keeps the size of mtx, puts s on the main diagonal and 0 elsewhere. For
    // example, a 2x3 matrix with s = 5 becomes rows (5, 0, 0) and (0, 5, 0).
    static inline const SDeclaration Declarations[] = {
        InOutMatrix("mtx"), ScalarParameter("s", VARIANT_TYPE_DOUBLE)};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixTrace final : public TCatalogueFunction<CMatrixTrace>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"trace";
    static constexpr const char16_t* Description =
        u"The function cv::trace returns the sum of the diagonal elements of the matrix mtx .";
    // cv::trace yields a cv::Scalar with one diagonal sum per channel, so this row is a
    // ScalarItemResult, unlike determinant's DoubleResult.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"),
                                                       ScalarItemResult("dst_trace")};
    int Run(CRunArguments& in, CRunResults& out);
};
