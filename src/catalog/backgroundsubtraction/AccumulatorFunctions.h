/*
 * Declares four catalogue functions that each update an accumulator matrix given as an in-out
 * parameter. Each function adds one of four things into it: the source, the source squared, the
 * product of two sources, or an alpha-weighted blend of source and accumulator. Each class holds
 * only static metadata (its catalogue name, help text and a Declarations list) plus a Run entry
 * point. In the Run methods shown for other catalogue functions, arguments are read in the order
 * of the Declarations list, so reordering a list changes which value each read receives. An empty
 * optional mask places no limit on which elements are updated.
 */
#pragma once
// The running accumulators: an image, its square, the product of two images
// or a weighted share of an image added into an accumulator matrix.

#include "calls/CatalogueFunction.h"

class CImageBackgroundSubtractionAccumulate final : public TCatalogueFunction<CImageBackgroundSubtractionAccumulate>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"accumulate";
    static constexpr const char16_t* Description =
        u"The function adds src or some of its elements to dst : \n\t\tdst(x, y) =  dst(x, y) + src (x, y),  if "
        u"(mask(x, y) != 0)\nThe function supports multi-channel images.Each channel is processed "
        u"independently.The function cv::accumulate can be used, for example, to collect statistics of a scene "
        u"background viewed by a still camera and for the further foreground-background segmentation.\nTips: "
        u"It's really like cv::add, beside the 8U data type is not supportted for sake of accumulation.";
    // The accumulator is both read and written back; the help text notes that 8-bit accumulators
    // are not taken, so a float accumulator is expected.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), InOutMatrix("accum"), OptionalMatrixParameter("mask")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageBackgroundSubtractionAccumulateWeighted final
    : public TCatalogueFunction<CImageBackgroundSubtractionAccumulateWeighted>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"accumulateWeighted";
    static constexpr const char16_t* Description =
        u"The function calculates the weighted sum of the input image src and the accumulator dst so that dst "
        u"becomes a running average of a frame sequence:\n\t\tdst(x, y) = (1 - alpha) * dst(x, y) + alpha * "
        u"src(x, y),  if (mask(x, y) != 0)\nalpha regulates the update speed: how fast the accumulator forgets "
        u"about earlier images. The function supports multi-channel images.Each channel is processed "
        u"independently.";
    // alpha defaults to 1, where dst = 0 * dst + 1 * src, so each call simply replaces the masked
    // accumulator with the source; with alpha 0.25 an accumulator of 100 and a source of 200
    // become 0.75 * 100 + 0.25 * 200 = 125.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), InOutMatrix("accum"), DoubleNumber("alpha", "1"), OptionalMatrixParameter("mask")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageBackgroundSubtractionAccumulateSquare final
    : public TCatalogueFunction<CImageBackgroundSubtractionAccumulateSquare>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"accumulateSquare";
    static constexpr const char16_t* Description =
        u"The function adds the input image src or its selected region, raised to a power of 2, to the "
        u"accumulator dst :\n\t\tdst(x, y) = dst(x, y) + src(x, y) ^ 2  (if mask (x, y) != 0)\nThe function "
        u"supports multi-channel images.Each channel is processed independently.";
    // Squaring happens per element and per channel: a source value of 3 adds 9 to the accumulator.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), InOutMatrix("accum"), OptionalMatrixParameter("mask")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageBackgroundSubtractionAccumulateProduct final
    : public TCatalogueFunction<CImageBackgroundSubtractionAccumulateProduct>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"accumulateProduct";
    static constexpr const char16_t* Description =
        u"The function adds the product of two images or their selected regions to the accumulator dst :\n\t\t"
        u"dst(x, y) = dst(x, y) + src1 (x, y) * src2 (x, y)  if(mask != 0)\nThe function supports multi-channel "
        u"images.Each channel is processed independently.";
    // The two sources come before the accumulator; values 3 and 4 at one element add 12 there.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src1"), MatrixParameter("src2"), InOutMatrix("accum"), OptionalMatrixParameter("mask")};
    int Run(CRunArguments& in, CRunResults& out);
};
