#pragma once
// A number read from outside (a server's JSON, a settings file) as an integer: its
// finiteness and range are checked before it is converted, since converting a double
// that is NaN, infinite or beyond the integer's range is undefined behaviour. Every
// conversion of such a number to an integer goes through here.
//
//   TruncatedInteger<qint64>(1e300)   -> nullopt      TruncatedInteger<int>(-2.7) -> -2
//   WholeInteger<qint64>(9007199254740993.0) -> 9007199254740992   WholeInteger<int>(1.5) -> nullopt

#include <cmath>
#include <QtGlobal>

#include <algorithm>
#include <concepts>
#include <limits>
#include <optional>

namespace vsc {

// d truncated toward zero, when it is finite and the result fits T.
template <std::integral T>
std::optional<T> TruncatedInteger(double d) {
    if (!std::isfinite(d)) return std::nullopt;
    const double t = std::trunc(d);
    // T's lowest value is 0 or minus a power of two and one past its highest a power of
    // two: both are exact as doubles.
    const double lowest = static_cast<double>(std::numeric_limits<T>::min());
    const double pastHighest = std::ldexp(1.0, std::numeric_limits<T>::digits);
    if (!(t >= lowest && t < pastHighest)) return std::nullopt;
    return static_cast<T>(t);
}

// d itself, when it is a whole number that fits T.
template <std::integral T>
std::optional<T> WholeInteger(double d) {
    if (!std::isfinite(d) || d != std::trunc(d)) return std::nullopt;
    return TruncatedInteger<T>(d);
}

// A whole number of a wider type (a sum or difference of outside figures) as the
// nearest int.
inline int ClampedInt(qint64 n) {
    return static_cast<int>(std::clamp<qint64>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace vsc
