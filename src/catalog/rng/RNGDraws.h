/*
 * Three catalogue functions that draw from cv::theRNG(). Uniform draws a double, a float and an
 * int in that order from one generator, so each run moves its state on. Gaussian draws one normal
 * value, and fill overwrites a matrix item with uniform or normal values. Uniform refuses b < a,
 * and its int bounds are a and b truncated toward zero and clamped to int.
 */
#pragma once
// Draws from the library's default generator of the thread that runs the
// function: an asynchronous run, on its own fresh thread, starts that thread's
// sequence; runs on the UI thread continue its sequence. No function keeps a
// generator of its own.

#include "calls/CatalogueFunction.h"

#include <opencv2/core.hpp>

// Example: a = -1.5 and b = 2.7 give int bounds -1 and 2, so the int lies in {-1, 0, 1} while the
// double lies in [-1.5, 2.7).
class CRNGUniform final : public TCatalogueFunction<CRNGUniform>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"uniform";
    static constexpr const char16_t* Description =
        u"The methods transform the state using the MWC algorithm and return the next uniformly-distributed "
        u"random number of the specified type, deduced from the input parameter type, from the range[a, b).\n"
        u"Customized Info:Call uniform 3 times for each value type,int float double.";
    // With the defaults 0 and 1, the int bounds are 0 and 1, a width of one, so int_rng is always
    // 0.
    static inline const SDeclaration Declarations[] = {
        DoubleNumber(QStringLiteral("a"), QStringLiteral("0")),
        DoubleNumber(QStringLiteral("b"), QStringLiteral("1")),
        IntResult(QStringLiteral("int_rng")),
        FloatResult(QStringLiteral("float_rng")),
        DoubleResult(QStringLiteral("double_rng"))};
    int Run(CRunArguments& in, CRunResults& out);
};

class CRNGGaussian final : public TCatalogueFunction<CRNGGaussian>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"gaussian";
    static constexpr const char16_t* Description =
        u"The method transforms the state using the MWC algorithm and returns the\tnext random number from "
        u"the Gaussian distribution N(0,sigma): the numbers it returns have the mean value zero and the "
        u"standard deviation sigma.";
    static inline const SDeclaration Declarations[] = {DoubleNumber(QStringLiteral("sigma"), QString()),
                                                       DoubleResult(QStringLiteral("gaussian"))};
    int Run(CRunArguments& in, CRunResults& out);
};

class CRNGFill final : public TCatalogueFunction<CRNGFill>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"fill";
    static constexpr const char16_t* Description = u"Fills arrays with random numbers.";
    // For RNG_UNIFORM, a and b are the inclusive lower and exclusive upper bounds; for RNG_NORMAL
    // they are the mean and standard deviation. be_saturaterange matters only in the uniform case.
    static constexpr SOptionRow DistributionRows[] = {
        {u"RNG_UNIFORM", cv::RNG::UNIFORM}, {u"RNG_NORMAL", cv::RNG::NORMAL}};
    static inline const SDeclaration Declarations[] = {
        InOutMatrix(QStringLiteral("mat")),  Option(QStringLiteral("distType"), DistributionRows, cv::RNG::UNIFORM),
        MatrixParameter(QStringLiteral("a")), MatrixParameter(QStringLiteral("b")),
        CheckBox(QStringLiteral("be_saturaterange"))};
    int Run(CRunArguments& in, CRunResults& out);
};
