#pragma once
// Option tables, declaration rows and result steps that several image
// transforms share.

#include "calls/CatalogueDeclarations.h"
#include "calls/RunResults.h"
#include "common/VariantValue.h"
#include "data/NewData.h"

namespace ImageTransform {

inline constexpr SOptionRow InterpolationRows[] = {
    {u"INTER_NEAREST", 0}, {u"INTER_LINEAR", 1},   {u"INTER_CUBIC", 2},
    {u"INTER_AREA", 3},    {u"INTER_LANCZOS4", 4}, {u"INTER_LINEAR_EXACT", 5},
};

// No constant border: the pyramid calls refuse it.
inline constexpr SOptionRow PyramidBorderRows[] = {
    {u"BORDER_REPLICATE", 1},   {u"BORDER_REFLECT", 2},   {u"BORDER_WRAP", 3},
    {u"BORDER_REFLECT_101", 4}, {u"BORDER_ISOLATED", 16},
};

inline constexpr SOptionRow WarpBorderRows[] = {
    {u"BORDER_CONSTANT", 0}, {u"BORDER_REPLICATE", 1},   {u"BORDER_REFLECT", 2},      {u"BORDER_WRAP", 3},
    {u"BORDER_REFLECT_101", 4}, {u"BORDER_ISOLATED", 16}, {u"BORDER_TRANSPARENT", 5},
};

// A size item (integer width and height); `flags` 0x1001 leaves it optional.
inline SDeclaration SizeParameter(const QString& name, unsigned flags = PARAMETER_FLAG_PARAMETER)
{
    return Declaration(name, flags, VARIANT_TYPE_INT, NewDataKindSize, 1, 0, 19, QStringLiteral("0"));
}

// A point item with float coordinates.
inline SDeclaration CenterParameter(const QString& name)
{
    return Declaration(name, PARAMETER_FLAG_PARAMETER, 0, NewDataKindPoint, 2, 0, 17, QString());
}

// A scalar item of four doubles.
inline SDeclaration BorderValueParameter(const QString& name)
{
    return Declaration(name, PARAMETER_FLAG_PARAMETER, VARIANT_TYPE_INT, NewDataKindScalar, 3, 0, 18,
                       QStringLiteral("0"));
}

// The library's inverse-map flag, added to the interpolation when asked for.
inline int WarpFlags(int interpolation, int inverseMap)
{
    constexpr int inverseMapFlag = 16;
    return inverseMap != 0 ? (interpolation | inverseMapFlag) : interpolation;
}

}  // namespace ImageTransform
