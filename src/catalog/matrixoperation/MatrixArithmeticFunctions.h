/*
 * Each class pairs static Name, Description and Declarations with a Run in
 * MatrixArithmeticFunctions.cpp. Run reads the parameters in the order declared here, and the
 * results follow the parameters. abs, absdiff and add have an empty Description.
 */
#pragma once
// Matrix operations 0 to 23: per-element arithmetic, bitwise operations and
// comparisons, conversions and discrete transforms, covariance, symmetry,
// determinant and eigen decomposition. This header holds the per-element
// arithmetic; the other themes have their own MatrixArithmetic* headers.

#include "calls/CatalogueFunction.h"

class CMatrixAbs final : public TCatalogueFunction<CMatrixAbs>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"abs";
    static constexpr const char16_t* Description = u"";
    // The absolute value of each element comes back as one matrix of src's size and type.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), MatrixResult("dst_abs")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixAbsDiff final : public TCatalogueFunction<CMatrixAbsDiff>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"absdiff";
    static constexpr const char16_t* Description = u"";
    // Each element of dst_absdiff is |src1 - src2|, so 3 and 10 give 7 in either order.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src1"), MatrixParameter("src2"),
                                                       MatrixResult("dst_absdiff")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixAdd final : public TCatalogueFunction<CMatrixAdd>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"add";
    static constexpr const char16_t* Description = u"";
    // mask is optional. An empty mask lets every element be added.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src1"), MatrixParameter("src2"),
                                                       OptionalMatrixParameter("mask"), MatrixResult("dst_add")};
    int Run(CRunArguments& in, CRunResults& out);
};

// alpha goes with src1 and beta with src2, and Run reads them in this interleaved order.
class CMatrixAddWeighted final : public TCatalogueFunction<CMatrixAddWeighted>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"addweighted";
    static constexpr const char16_t* Description =
        u"The function addWeighted calculates the weighted sum of two arrays as follows :\n"
        u"\tdst = src1 * alpha + src2 * beta + gamma; ";
    // gamma defaults to 1 like the weights: users' saved parameters rely on it.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src1"),     DoubleNumber("alpha", "1"), MatrixParameter("src2"), DoubleNumber("beta", "1"),
        DoubleNumber("gamma", "1"), MatrixResult("dst_addweighted")};
    int Run(CRunArguments& in, CRunResults& out);
};

// The optional parameter comes first, so Run always reads src1 before src2, even when it is
// absent.
class CMatrixDivide final : public TCatalogueFunction<CMatrixDivide>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"divide";
    static constexpr const char16_t* Description =
        u"The function cv::divide divides one array by another:dst(I) = saturate(src1(I)*scale / src2(I)) or a "
        u"scalar by an array when there is no src1 : dst(I) = saturate(scale / src2(I))\n"
        u"Different channels of multi-channel arrays are processed independently.\n"
        u"For integer types, an element of src2 that is zero gives zero in dst.";
    // src1 is the optional one: without it the scalar is divided by src2.
    static inline const SDeclaration Declarations[] = {OptionalMatrixParameter("src1"), MatrixParameter("src2"),
                                                       DoubleNumber("scale", "1"), MatrixResult("dst_divide")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixExp final : public TCatalogueFunction<CMatrixExp>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"exp";
    static constexpr const char16_t* Description =
        u"The function cv::exp calculates the exponent of every element of the input array: dst[I] = e ^ src(I)\n"
        u"The largest relative error is about 7e-6 for single and below 1e-10 for double precision; denormalized "
        u"results are written as zeros and special values (NaN, Inf) are not handled.";
    // One input and one result of the same size.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), MatrixResult("dst_exp")};
    int Run(CRunArguments& in, CRunResults& out);
};
