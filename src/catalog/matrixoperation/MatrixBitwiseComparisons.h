/*
 * Declares seven catalogue functions over matrices: bitwise and, not, or and xor per element, a
 * comparison, an in-range test and a range check. Each class passes itself to TCatalogueFunction
 * and supplies the same four static members: a Name, a Description, a Declarations array and a Run
 * that takes the arguments and writes the results. In each Declarations array the parameters come
 * first and the results last. Most entries end in one matrix result. Checkrange instead ends in an
 * int and a point.
 */
#pragma once
// Bitwise operations on matrices, per-element comparisons and range checks.

#include "calls/CatalogueFunction.h"
#include "catalog/matrixoperation/MatrixOperationOptions.h"

class CMatrixBitwiseAnd final : public TCatalogueFunction<CMatrixBitwiseAnd>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    // Name is the key of the entry. The four bitwise entries differ only in it, in their result's
    // name and, for not, in having no src2.
    static constexpr const char16_t* Name = u"bitwiseand";
    static constexpr const char16_t* Description = u"";
    // The optional mask sits between the two sources and the result, so it can be left without an
    // item while src1 and src2 must be given.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src1"), MatrixParameter("src2"),
                                                       OptionalMatrixParameter("mask"),
                                                       MatrixResult("dst_bitwise_and")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixBitwiseNot final : public TCatalogueFunction<CMatrixBitwiseNot>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"bitwisenot";
    static constexpr const char16_t* Description = u"";
    // Not is the only unary bitwise entry, so its list is one parameter shorter: src1, then the
    // optional mask, then the result.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src1"), OptionalMatrixParameter("mask"),
                                                       MatrixResult("dst_bitwise_not")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixBitwiseOr final : public TCatalogueFunction<CMatrixBitwiseOr>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"bitwiseor";
    static constexpr const char16_t* Description = u"";
    // Same layout as bitwiseand: two required sources, the optional mask, one matrix result.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src1"), MatrixParameter("src2"),
                                                       OptionalMatrixParameter("mask"),
                                                       MatrixResult("dst_bitwise_or")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixBitwiseXor final : public TCatalogueFunction<CMatrixBitwiseXor>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"bitwisexor";
    static constexpr const char16_t* Description = u"";
    // Same layout as bitwiseand and bitwiseor, only the Name and result name change.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src1"), MatrixParameter("src2"),
                                                       OptionalMatrixParameter("mask"),
                                                       MatrixResult("dst_bitwise_xor")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixCheckRange final : public TCatalogueFunction<CMatrixCheckRange>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"checkrange";
    static constexpr const char16_t* Description = u"";
    // The bounds have empty defaults, not numbers.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), DoubleNumber("minval", ""), DoubleNumber("maxval", ""),
        IntResult("be_out_of_range", CTRL_GROUP_CHECK_BOX), PointResult("dst_first_pos")};
    // Unlike every other entry here, the results are not a matrix: an int shown in a check-box
    // control group, then a point.
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixCompare final : public TCatalogueFunction<CMatrixCompare>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"compare";
    static constexpr const char16_t* Description =
        u"Performs the per-element comparison of two arrays or an array and scalar value.\n"
        u"Customized info::If src2 is not as same size as src1 and is not 1*1 matrix, src2 is changed as "
        u"cv::Scalar innerly.";
    // The compop choice takes its rows from MatrixOperationOptions::CompareOperatorRows and starts
    // at cv::CMP_EQ, so an untouched entry tests for equality.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src1"), MatrixParameter("src2"),
        Option("compop", MatrixOperationOptions::CompareOperatorRows, cv::CMP_EQ), MatrixResult("dst_compare")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixInRange final : public TCatalogueFunction<CMatrixInRange>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"inrange";
    static constexpr const char16_t* Description =
        u"The function checks the range as follows:"
        u"\n\tdst(I) = lowerb(I) <= src(I) <= upperb(I) for a single-channel src;"
        u"\n\tfor a multi-channel src every channel of src(I) must lie within the bounds of its channel."
        u"\ndst(I) is 255 where src(I) lies within the bounds and 0 otherwise.";
    // Both bounds are matrix parameters, unlike the double bounds of checkrange. This lets each
    // element have its own lowerb(I) and upperb(I), as the Description's formula shows.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), MatrixParameter("lowerb"), MatrixParameter("upperb"), MatrixResult("dst_inrange")};
    int Run(CRunArguments& in, CRunResults& out);
};
