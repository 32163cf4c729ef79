#pragma once
// Reals that six decimals ("%f") lose or spell out at length: what a file
// that keeps a number must give back bit for bit.

#include <cfloat>
#include <cstring>

inline constexpr double SixDecimalLossDoubles[] = {3e-7, -4e-7, 0.1234567890123, -1.2345678901234567e-10, 1e300,
                                                   DBL_MIN};
inline constexpr float SixDecimalLossFloats[] = {3e-7f, 0.12345679f, 1.17549435e-38f, 3.4e38f, 2.5e-5f};

// Equal bits: -0.0 is not 0.0 here, and equal NaNs are equal.
template <class Number>
bool SameBits(Number a, Number b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
