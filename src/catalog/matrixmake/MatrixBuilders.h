/*
 * Declares eight catalogue functions. Each one is a TCatalogueFunction of itself with static Name,
 * Description and Declarations, and a Run defined in MatrixBuilders.cpp. Declarations lists
 * parameters first, then results. Run reads the parameters in that order through unnamed calls, so
 * moving an entry here means moving the matching read in Run. MatrixBuilderTexts holds the error
 * text that Adjust reports before it calls the library.
 */
#pragma once
// Matrices made from matrices: products, masked copies, conversions, masked
// fills, new shapes, joined matrices and zero margins.

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueOptions.h"
#include "common/TextHelpers.h"

// Run does no checking of its own: both operands go straight to cv::Mat::cross.
class CMatrixCrossProduct final : public TCatalogueFunction<CMatrixCrossProduct>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"MatrixCrossProduct";
    static constexpr const char16_t* Description =
        u"The method computes a cross-product of two 3-element vectors. The vectors must be 3-element "
        u"floating-point vectors of the same shape and size.The result is another 3-element vector of the same "
        u"shape and type as operands.";
    static inline const SDeclaration Declarations[] = {MatrixParameter("mat1"), MatrixParameter("mat2"),
                                                       MatrixResult("dst_cross_product")};
    int Run(CRunArguments& in, CRunResults& out);
};

// The one result is a double, so the declaration uses DoubleResult rather than MatrixResult.
class CMatrixDotProduct final : public TCatalogueFunction<CMatrixDotProduct>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"MatrixDotProduct";
    static constexpr const char16_t* Description =
        u"The method computes a dot-product of two matrices. If the matrices are not single-column or single-row "
        u"vectors, the top-to-bottom left-to-right scan ordering is used to treat them as 1D vectors.The vectors "
        u"must have the same size and type.If the matrices have more than one channel,the dot products from all "
        u"the channels are summed together.";
    static inline const SDeclaration Declarations[] = {MatrixParameter("mat1"), MatrixParameter("mat2"),
                                                       DoubleResult("dst_dot_product")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Only the elements of src where mask is nonzero are copied into dst_mask.
class CMakeMatrixByMask final : public TCatalogueFunction<CMakeMatrixByMask>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"MakeMatrixByMask";
    static constexpr const char16_t* Description = u"Use \"copyTo\" with a mask to make a new matrix.";
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), MatrixParameter("mask"),
                                                       MatrixResult("dst_mask")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMakeMatrixByConvert final : public TCatalogueFunction<CMakeMatrixByConvert>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"MakeMatrixByConvert";
    static constexpr const char16_t* Description =
        u"The method converts source pixel values to the target data type. saturate_cast<> is applied at the end "
        u"to avoid possible overflows :[m(x,y) = saturate_ cast<rType>(alpha(*this)(x,y) + beta)].";
    // type is picked from DepthRows and starts at CV_8U. The defaults scale 1 and offset 0 give a
    // plain change of depth.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), Option("type", DepthRows, CV_8U), DoubleNumber("scale", DoubleToText(1.0)),
        DoubleNumber("offset", DoubleToText(0.0)), MatrixResult("dst_convert")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMakeMatrixBySetValue final : public TCatalogueFunction<CMakeMatrixBySetValue>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"MakeMatrixBySetValue";
    static constexpr const char16_t* Description =
        u"Tips:value_in_channels should be 1 col or 1 row matrix with rows or cols as same value as the channel "
        u"num. or with a 1 * 4 mat with 64F value  like a scalar. Can use mask or not.";
    // No result is declared: the filled matrix goes back under the src item's name. mask is
    // optional, and without it every element takes the value.
    static inline const SDeclaration Declarations[] = {InOutMatrix("src"), MatrixParameter("value_in_channels"),
                                                       OptionalMatrixParameter("mask")};
    int Run(CRunArguments& in, CRunResults& out);
};

// new_rows 0 keeps the row count and new_channels 0 keeps the channel count. new_rows has no range
// of its own here.
class CMakeMatrixByReshape final : public TCatalogueFunction<CMakeMatrixByReshape>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"MakeMatrixByReshape";
    static constexpr const char16_t* Description =
        u"Changes the shape and/or the number of channels of a 2D matrix without copying the data.\nThe method "
        u"makes a new matrix header for the elements.The new matrix may have a different size and/or different "
        u"number of channels.";
    // The library builds a broken header from a channel count outside its range.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"),
                                                       IntNumber("new_channels", "0").Between(0, CV_CN_MAX),
                                                       IntNumber("new_rows", "0"), MatrixResult("dst_reshape")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMakeMatrixByAppend final : public TCatalogueFunction<CMakeMatrixByAppend>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"MakeMatrixByAppend";
    static constexpr const char16_t* Description =
        u"Custom function: Append mat2 to mat1, if mat2 rows or cols not match to mat1's just aligned it with "
        u"zero value.";
    // Run tests only for APPEND_AS_ROWS, so any other value appends mat2 to the right of mat1.
    enum EAppendDirection { APPEND_AS_ROWS, APPEND_AS_COLUMNS };
    // Each row pairs the name shown to the user with its enum value. append_type starts at
    // APPEND_AS_ROWS.
    static constexpr SOptionRow AppendDirectionRows[] = {
        {u"APPEND_AS_ROWS", APPEND_AS_ROWS}, {u"APPEND_AS_COLUMNS", APPEND_AS_COLUMNS}};
    static inline const SDeclaration Declarations[] = {MatrixParameter("mat1"), MatrixParameter("mat2"),
                                                       Option("append_type", AppendDirectionRows, APPEND_AS_ROWS),
                                                       MatrixResult("dst_append")};
    int Run(CRunArguments& in, CRunResults& out);
};

// The four margins count the zero rows or columns added on each side. be_with_mask decides whether
// dst_adjust_mask gets filled; without it only dst_adjust is written.
class CMakeMatrixByAdjust final : public TCatalogueFunction<CMakeMatrixByAdjust>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"MakeMatrixByAdjust";
    static constexpr const char16_t* Description =
        u"Custom function: Adjust matrix.\n Tips:If set the be_with_mask flag, will make a mask matrix for the "
        u"adjusted matrix.";
    // A negative margin would place the rows outside the new matrix.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"),
        IntNumber("top", "0").AtLeast(0),
        IntNumber("bottom", "0").AtLeast(0),
        IntNumber("left", "0").AtLeast(0),
        IntNumber("right", "0").AtLeast(0),
        CheckBox("be_with_mask"),
        MatrixResult("dst_adjust"),
        MatrixResult("dst_adjust_mask")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Texts of the checks made before the library is called.
namespace MatrixBuilderTexts {
// Reported by MakeMatrixByAdjust when the padded row or column count would pass INT_MAX. No matrix
// is allocated in that case.
inline const QString AdjustedSize = QStringLiteral("Bad argument: the adjusted matrix would be too large!");
}  // namespace MatrixBuilderTexts
