#pragma once
// Float to int as the drawing geometry needs it: toward zero, never undefined.

#include <cmath>
#include <limits>

// Truncates toward zero; values beyond int clamp to its range, and the
// non-finite ones of a zero-sized target (infinite scales) become 0.
inline int TruncateToInt(float value)
{
    if (!std::isfinite(value))
        return 0;
    if (value >= 2147483520.0f)  // the largest float below 2^31
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}
