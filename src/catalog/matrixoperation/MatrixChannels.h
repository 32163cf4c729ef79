/*
 * Declares six catalogue functions on the channels of matrices: extracting one, inserting one,
 * merging two or three sources, splitting and mixing by index pairs. Each lists in Declarations
 * the arguments its Run reads, in that same order, then its results. Two entries take a
 * destination as input. Insertchannel uses an in-out item whose edited copy comes back under that
 * item's name. Mixchannels uses a plain parameter whose copy supplies size, type and the channels
 * no pair touches. Merge and split read their sources as filled matrices.
 */
#pragma once
// The channels of matrices: one extracted or inserted, several split, merged
// or mixed.

#include "calls/CatalogueFunction.h"

class CMatrixExtractChannel final : public TCatalogueFunction<CMatrixExtractChannel>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"extractchannel";
    static constexpr const char16_t* Description = u"Extracts a single channel from src (coi is 0-based index).";
    // coi defaults to 0, the first channel, and is 0-based: on a 3-channel src the valid values
    // are 0, 1 and 2.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), IntNumber("coi", "0"),
                                                       MatrixResult("dst_extractchannel")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixInsertChannel final : public TCatalogueFunction<CMatrixInsertChannel>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"insertchannel";
    static constexpr const char16_t* Description =
        u"Inserts a single channel to dst (coi is 0-based index).\nTips:src should be 1 channel mat, and it's more "
        u"sensitive to name it as replace channel.";
    // dst is declared InOutMatrix and has no result of its own. Run returns the changed copy under
    // dst's name instead.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), InOutMatrix("dst"), IntNumber("coi", "0")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixMerge2 final : public TCatalogueFunction<CMatrixMerge2>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"merge2";
    static constexpr const char16_t* Description =
        u"Creates one multi-channel array out of 2 single-channel ones.\nTips::Customized from the cv::merge.The src "
        u"can be not only one-channel matrix.";
    // cv::merge appends the channels of each source in order. src1's channels come first, so two
    // 3-channel sources give a 6-channel dst.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src1"), MatrixParameter("src2"), MatrixResult("dst_merge2")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixMerge3 final : public TCatalogueFunction<CMatrixMerge3>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"merge3";
    static constexpr const char16_t* Description =
        u"Creates one multi-channel array out of 3 single-channel ones.\nTips::Customized from the cv::merge.The src "
        u"can be not only one-channel matrix.";
    // Three single-channel planes give one 3-channel matrix, channel 0 from src1, 1 from src2 and
    // 2 from src3.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src1"), MatrixParameter("src2"), MatrixParameter("src3"), MatrixResult("dst_merge3")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixMixChannels final : public TCatalogueFunction<CMatrixMixChannels>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"mixchannels";
    static constexpr const char16_t* Description =
        u"Copy channel(x of a pair(x,y)) of src to chanel(y of a pair(x, y) of dst. from_to_pair is a mat with 1 col "
        u"and 2* pairs rows. ";
    // from_to_pair: an integer list carried by a matrix item, one entry per row.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), MatrixParameter("dst"),
        NumbersMatrixParameter("from_to_pair", VARIANT_TYPE_INT), MatrixResult("dst_mixchannels")};
    // Run uses only whole pairs. from_to_pair rows 0,2,1,1,2 copy src channel 0 to dst channel 2
    // and channel 1 to channel 1, and drop the unpaired last 2. A single row leaves no pair and
    // returns an error.
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixSplit final : public TCatalogueFunction<CMatrixSplit>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"split";
    static constexpr const char16_t* Description =
        u"The function cv::split splits a multi-channel array into separate single-channel arrays.\n"
        u"Channels 0 to 2 are returned; further channels are not.";
    // Run writes min(channels, 3) results in order, so a 1-channel src fills only
    // dst_split_channel_0.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), MatrixResult("dst_split_channel_0"),
                                                       MatrixResult("dst_split_channel_1"),
                                                       MatrixResult("dst_split_channel_2")};
    int Run(CRunArguments& in, CRunResults& out);
};
