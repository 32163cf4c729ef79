/*
 * Declares randu, randn and randShuffle, whose first Declarations row is the user's matrix as an
 * InOutMatrix that comes back under its own name rather than as a new result row. randu and randn
 * each add two matrix parameters that set the range or the distribution, and randShuffle adds the
 * factor that sets the number of swaps.
 */
#pragma once
// Random fills and shuffles of a copy of the user's matrix.

#include "calls/CatalogueFunction.h"

class CMatrixRandu final : public TCatalogueFunction<CMatrixRandu>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"randu";
    static constexpr const char16_t* Description =
        u"Generates a single uniformly-distributed random number or an array of random numbers.\n"
        u"The function fills src with random numbers from the range [low, high), per channel.";
    // low and high are applied per channel, high excluded: for an 8-bit matrix, low 0 and high 10
    // give whole values from 0 to 9.
    static inline const SDeclaration Declarations[] = {InOutMatrix("src"), MatrixParameter("low"),
                                                       MatrixParameter("high")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixRandn final : public TCatalogueFunction<CMatrixRandn>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"randn";
    static constexpr const char16_t* Description =
        u"The function cv::randn fills the matrix dst with normally distributed random numbers with the specified "
        u"mean vector and the standard deviation matrix.\n"
        u"The generated values are clipped to the range of the matrix's element type.";
    static inline const SDeclaration Declarations[] = {InOutMatrix("src"), MatrixParameter("mean"),
                                                       MatrixParameter("stddev")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixRandShuffle final : public TCatalogueFunction<CMatrixRandShuffle>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"randShuffle";
    static constexpr const char16_t* Description =
        u"The function cv::randShuffle shuffles the specified 1D array by randomly choosing pairs of elements and "
        u"swapping them.\nThe number of such swap operations is src.rows*src.cols*iterfactor.";
    // With iterfactor 1 a 1x10 matrix gets 10 swaps, and with 0.5 it gets 5.
    static inline const SDeclaration Declarations[] = {InOutMatrix("src"), DoubleNumber("iterfactor", "1")};
    int Run(CRunArguments& in, CRunResults& out);
};
