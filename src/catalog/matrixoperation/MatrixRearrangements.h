/*
 * Declares the rearrangement entries, each pairing a Name and Description with a Declarations
 * table whose order the matching Run reads in. sort and sortidx share the same two Option rows
 * from MatrixOperationOptions and differ only in what their result holds.
 */
#pragma once
// Rearrangements of the elements of a matrix: flips, repeats, sorts and the
// transposition.

#include "calls/CatalogueFunction.h"
#include "catalog/matrixoperation/MatrixOperationOptions.h"

class CMatrixFlip final : public TCatalogueFunction<CMatrixFlip>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"flip";
    static constexpr const char16_t* Description =
        u"The function cv::flip flips the array in one of three different ways (row and column indices are 0-based)"
        u"\nflipcode 0 flips the array around the x-axis, a positive flipcode around the y-axis and a negative "
        u"flipcode around both axes.";
    // flipcode starts at 0, which reverses the row order: rows (1, 2) and (3, 4) become (3, 4) and
    // (1, 2).
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), IntNumber("flipcode", "0"), MatrixResult("dst_flip")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixRepeat final : public TCatalogueFunction<CMatrixRepeat>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"repeat";
    static constexpr const char16_t* Description =
        u"The function cv::repeat duplicates the input array one or more times along each of the two axes.";
    // ny counts the copies down and nx the copies across; with both at the default 2, a 2x3 src
    // becomes 4x6.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), IntNumber("ny", "2"),
                                                       IntNumber("nx", "2"), MatrixResult("dst_repeat")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixSort final : public TCatalogueFunction<CMatrixSort>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"sort";
    static constexpr const char16_t* Description =
        u"The function cv::sort sorts each matrix row or each matrix column in ascending or descending order.\n"
        u"It sorts the elements themselves; sortidx gives their indices instead.";
    // Each Option gives one choice; the row [30, 10, 20] sorted per row in ascending order becomes
    // [10, 20, 30].
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), Option("row_column", MatrixOperationOptions::SortDirectionRows, cv::SORT_EVERY_ROW),
        Option("asc_desc", MatrixOperationOptions::SortOrderRows, cv::SORT_ASCENDING), MatrixResult("dst_sort")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixSortIdx final : public TCatalogueFunction<CMatrixSortIdx>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"sortidx";
    static constexpr const char16_t* Description =
        u"The function cv::sortIdx sorts each matrix row or each matrix column in the ascending or descending "
        u"order.\nInstead of reordering the elements themselves, it stores the indices of sorted elements in the "
        u"output array.";
    // The same row [30, 10, 20] gives [1, 2, 0], the positions of 10, 20 and 30 in src, stored as
    // 32-bit integers.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), Option("row_column", MatrixOperationOptions::SortDirectionRows, cv::SORT_EVERY_ROW),
        Option("asc_desc", MatrixOperationOptions::SortOrderRows, cv::SORT_ASCENDING), MatrixResult("dst_sortidx")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixTranspose final : public TCatalogueFunction<CMatrixTranspose>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"transpose";
    static constexpr const char16_t* Description =
        u"The function cv::transpose transposes the matrix src:\n\tdst(i, j) = src(j, i)";
    // There are no options; a 2x3 src gives a 3x2 dst, with element (0, 2) moving to (2, 0).
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), MatrixResult("dst_transpose")};
    int Run(CRunArguments& in, CRunResults& out);
};
