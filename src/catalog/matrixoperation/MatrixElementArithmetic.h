/*
 * Declares fourteen catalogue functions of per-element arithmetic, each a class passing itself to
 * TCatalogueFunction with a Name, a Description, a Declarations array and a Run. Declarations
 * lists the parameters in the order Run takes them from CRunArguments, followed by the results Run
 * writes to CRunResults. A change to one must be mirrored in the other. Numbers carry their
 * defaults as strings. The masks of add and subtract and the src1 of divide are optional and may
 * be left without an item.
 */
#pragma once
// Per-element arithmetic of matrices: sums, differences, products and
// quotients, extremes of two matrices, absolute values, powers, roots,
// exponents and logarithms.

#include "calls/CatalogueFunction.h"

class CMatrixAbs final : public TCatalogueFunction<CMatrixAbs>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"abs";
    static constexpr const char16_t* Description = u"";
    // One source, one result of src's type, with negative elements made positive.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), MatrixResult("dst_abs")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixAbsDiff final : public TCatalogueFunction<CMatrixAbsDiff>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"absdiff";
    static constexpr const char16_t* Description = u"";
    // The order of the sources does not change the result: 3 and 8 give 5 either way.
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
    // The mask comes third and is optional. Without it every element is summed; with it only the
    // elements where the mask is nonzero are written.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src1"), MatrixParameter("src2"),
                                                       OptionalMatrixParameter("mask"), MatrixResult("dst_add")};
    int Run(CRunArguments& in, CRunResults& out);
};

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
    // Each weight follows its own source, and Run reads them in that interleaved order: src1,
    // alpha, src2, beta, gamma.
    int Run(CRunArguments& in, CRunResults& out);
};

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
    // Run picks one of the Description's two formulas by testing whether src1 is empty, so an
    // empty src1 item divides scale by src2.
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
    // cv::exp works on 32- or 64-bit floating-point matrices only. With such a src, 0 gives 1 and
    // 1 gives about 2.71828.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), MatrixResult("dst_exp")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixLog final : public TCatalogueFunction<CMatrixLog>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"log";
    static constexpr const char16_t* Description =
        u"The function cv::log calculates the natural logarithm of every element of the input array: dst(I) = "
        u"log(src(I))."
        u"\nThe output is not defined for zero, negative and special (NaN, Inf) values.";
    // Like exp, cv::log takes only floating-point matrices. 1 gives 0 and e gives 1.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), MatrixResult("dst_log")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixMax final : public TCatalogueFunction<CMatrixMax>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"max";
    static constexpr const char16_t* Description = u"";
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src1"), MatrixParameter("src2"), MatrixResult("dst_max")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixMin final : public TCatalogueFunction<CMatrixMin>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"min";
    static constexpr const char16_t* Description = u"";
    // Same layout as max, keeping the smaller element: 3 and 7 give 3.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src1"), MatrixParameter("src2"), MatrixResult("dst_min")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixMultiply final : public TCatalogueFunction<CMatrixMultiply>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"multiply";
    static constexpr const char16_t* Description =
        u"The function multiply calculates the per-element product of two arrays:\n\t\tdst(I) = saturate(scale * "
        u"src1(I) * src2(I))";
    // scale defaults to 1, which leaves the plain per-element product.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src1"), MatrixParameter("src2"), DoubleNumber("scale", "1"), MatrixResult("dst_multiply")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixPow final : public TCatalogueFunction<CMatrixPow>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"pow";
    static constexpr const char16_t* Description = u"";
    // power defaults to 0, so an entry left as it stands turns every element into 1.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), DoubleNumber("power", "0"),
                                                       MatrixResult("dst_pow")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixScaleAdd final : public TCatalogueFunction<CMatrixScaleAdd>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"scaleadd";
    static constexpr const char16_t* Description =
        u"The function scaleAdd is one of the classical primitive linear algebra operations, known as DAXPY or "
        u"SAXPY in[BLAS].\nIt calculates the sum of a scaled array and another array:\n\t"
        u"dst(I) = alpha * src1(I) + src2(I)";
    // alpha sits between the two sources, in the order Run reads them: src1, alpha, src2.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src1"), DoubleNumber("alpha", "1"),
                                                       MatrixParameter("src2"), MatrixResult("dst_scaleadd")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixSqrt final : public TCatalogueFunction<CMatrixSqrt>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"sqrt";
    static constexpr const char16_t* Description =
        u"The function cv::sqrt calculates a square root of each input array element.\n"
        u"For multi-channel arrays each channel is processed independently; the accuracy is about that of the "
        u"built-in std::sqrt.";
    // cv::sqrt takes only 32- or 64-bit floating-point matrices: 9 gives 3 and 2 gives about
    // 1.41421.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), MatrixResult("dst_sqrt")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixSubtract final : public TCatalogueFunction<CMatrixSubtract>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"subtract";
    static constexpr const char16_t* Description =
        u"Calculates the per-element difference between two arrays or array and a scalar.\n\t"
        u"dst(I) = saturate(src1(I) - src2(I)) if mask(I) != 0";
    // Same layout as add: two required sources, then the optional mask, then one matrix result.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src1"), MatrixParameter("src2"),
                                                       OptionalMatrixParameter("mask"),
                                                       MatrixResult("dst_subtract")};
    int Run(CRunArguments& in, CRunResults& out);
};
