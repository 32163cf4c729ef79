/*
 * Declares the merge and split entries. Their rows follow the order in which Run reads and emits
 * values, and the split's refusal text is shared through SplitNotDeliveredText.
 */
#pragma once
// Arrays of matrices built from matrices, and split into matrices.

#include "calls/CatalogueFunction.h"

class CHelperMergeIntoArray final : public TCatalogueFunction<CHelperMergeIntoArray>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"MergeIntoArray";
    static constexpr const char16_t* Description =
        u"Custom function: Merge matrix into an array, if there is no src array selected, it will make a new array.";
    // Where the matrices go: before the array's, at merge_position, or after them.
    enum EMergeMode { MERGE_BY_HEAD, MERGE_BY_MIDDLE, MERGE_BY_TAIL };
    static constexpr SOptionRow MergeModeRows[] = {
        {u"MERGE_BY_HEAD", MERGE_BY_HEAD}, {u"MERGE_BY_MIDDLE", MERGE_BY_MIDDLE}, {u"MERGE_BY_TAIL", MERGE_BY_TAIL}};
    // src_array is optional, so a merge with no array selected starts from an empty one.
    // merge_position is used only by MERGE_BY_MIDDLE, and matrix1 is the only matrix row not
    // declared optional.
    static inline const SDeclaration Declarations[] = {
        ArrayParameter("src_array").Optional(),
        Option("merge_mode", MergeModeRows, MERGE_BY_TAIL),
        IntNumber("merge_position", "2"),
        MatrixParameter("matrix1"),
        OptionalMatrixParameter("matrix2"),
        OptionalMatrixParameter("matrix3"),
        ArrayResult("new_merged_array")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CHelperSplitArray final : public TCatalogueFunction<CHelperSplitArray>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"SplitArray";
    static constexpr const char16_t* Description = u"Custom function: To split array into seperator matrix.";
    // The two result rows, the remaining array and then the taken list, are in the order Run emits
    // them. With be_autosave_ingroup ticked, Run hands the taken matrices to the workspace instead
    // of emitting the list. split_count declares the range 1 to 100.
    static inline const SDeclaration Declarations[] = {
        ArrayParameter("src_array"),
        IntNumber("split_position", "0"),
        IntNumber("split_count", "3", NumberRangeText("1", "100")),
        CheckBox("be_autosave_ingroup"),
        ArrayResult("new_array_after_split"),
        MatrixListResult("matrix_by_split")};
    int Run(CRunArguments& in, CRunResults& out);
};

// The text of a split whose matrices could not be handed to the workspace.
extern const QString SplitNotDeliveredText;
