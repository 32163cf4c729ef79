#include "catalog/rng/RNGDraws.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {
// The library's integer draw in [a, b) (no draw when a == b), without its int
// overflow for ranges wider than INT_MAX.
int UniformInt(cv::RNG& rng, int a, int b)
{
    if (a == b)
        return a;
    const auto width = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>(rng.next() % width));
}

// A bound of the integer draw: truncated toward zero, kept within int.
int TruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    const double truncated = std::trunc(value);
    if (truncated <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (truncated >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(truncated);
}
}  // namespace

int CRNGUniform::Run(CRunArguments& in, CRunResults& out)
{
    const double a = in.Double();
    const double b = in.Double();
    // The library's integer draw gives any int for an empty range.
    if (b < a)
        return out.Refuse(QStringLiteral("b must not be less than a."));
    cv::RNG& rng = cv::theRNG();
    const double doubleValue = rng.uniform(a, b);
    const float floatValue = rng.uniform(static_cast<float>(a), static_cast<float>(b));
    const int intValue = UniformInt(rng, TruncateToInt(a), TruncateToInt(b));
    out.Int(intValue);
    out.Float(floatValue);
    return out.Double(doubleValue);
}

int CRNGGaussian::Run(CRunArguments& in, CRunResults& out)
{
    const double sigma = in.Double();
    return out.Double(cv::theRNG().gaussian(sigma));
}

int CRNGFill::Run(CRunArguments& in, CRunResults& out)
{
    // The form's temporary copy of the user's item: filled in place and
    // returned under the item's name.
    CRunArguments::SItemMatrix mat = in.ItemMatrix();
    const int distType = in.Choice();
    const cv::Mat a = in.Matrix();
    const cv::Mat b = in.Matrix();
    const bool saturateRange = in.Int() != 0;
    cv::theRNG().fill(mat.matrix, distType, a, b, saturateRange);
    return out.Matrix(mat.matrix, mat.Name());
}
