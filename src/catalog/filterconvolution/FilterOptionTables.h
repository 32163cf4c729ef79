#pragma once
// The option tables and declaration rows that the filter functions share.

#include "calls/CatalogueDeclarations.h"
#include "common/VariantValue.h"
#include "data/NewData.h"

inline constexpr SOptionRow BorderTypeRows[] = {
    {u"BORDER_CONSTANT", 0}, {u"BORDER_REPLICATE", 1},   {u"BORDER_REFLECT", 2},
    {u"BORDER_WRAP", 3},     {u"BORDER_REFLECT_101", 4}, {u"BORDER_ISOLATED", 16}};

// No row for -1 ("as the source"): the chosen depth goes to the library as it is.
inline constexpr SOptionRow DepthRows[] = {{u"CV_8U", 0},  {u"CV_8S", 1},  {u"CV_16U", 2}, {u"CV_16S", 3},
                                           {u"CV_32S", 4}, {u"CV_32F", 5}, {u"CV_64F", 6}, {u"CV_16F", 7}};

// One choice per row: no combination of a basic type with Otsu or triangle.
inline constexpr SOptionRow ThresholdTypeRows[] = {
    {u"THRESH_BINARY", 0}, {u"THRESH_BINARY_INV", 1}, {u"THRESH_TRUNC", 2},    {u"THRESH_TOZERO", 3},
    {u"THRESH_TOZERO_INV", 4}, {u"THRESH_OTSU", 8},   {u"THRESH_TRIANGLE", 16}};

inline constexpr SOptionRow AdaptiveMethodRows[] = {{u"ADAPTIVE_THRESH_MEAN_C", 0},
                                                    {u"ADAPTIVE_THRESH_GAUSSIAN_C", 1}};
inline constexpr SOptionRow AdaptiveThresholdTypeRows[] = {{u"THRESH_BINARY", 0}, {u"THRESH_BINARY_INV", 1}};

inline constexpr SOptionRow MorphOperationRows[] = {
    {u"MORPH_ERODE", 0},    {u"MORPH_DILATE", 1},   {u"MORPH_OPEN", 2},     {u"MORPH_CLOSE", 3},
    {u"MORPH_GRADIENT", 4}, {u"MORPH_TOPHAT", 5},   {u"MORPH_BLACKHAT", 6}, {u"MORPH_HITMISS", 7}};

inline constexpr SOptionRow MorphShapeRows[] = {{u"MORPH_RECT", 0}, {u"MORPH_CROSS", 1}, {u"MORPH_ELLIPSE", 2}};

// Border type option lists defaulting to the library's default border.
inline SDeclaration BorderTypeOption(int defaultValue = 4)
{
    return Option(QStringLiteral("borderType"), BorderTypeRows, defaultValue);
}

// Value items: the value type of each row is as its table gives it.
inline SDeclaration PointParameter(const QString& name, const QString& defaultText)
{
    return Declaration(name, 0x1, VARIANT_TYPE_INT, NewDataKindPoint, 1, 0, 17, defaultText);
}
inline SDeclaration SizeParameter(const QString& name, int valueType)
{
    return Declaration(name, 0x1, valueType, NewDataKindSize, 1, 0, 19, QString());
}
inline SDeclaration ScalarParameter(const QString& name, int valueType, const QString& defaultText)
{
    return Declaration(name, 0x1, valueType, NewDataKindScalar, 3, 0, 18, defaultText);
}

// The failure of a run whose source holds no data, where the library would
// hand back an empty result, garbage or never return instead of refusing it.
class CRunResults;
int EmptySourceError(CRunResults& out);
