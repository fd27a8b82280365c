// Numbers from outside as integers: converted only when finite and within range.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/core/wholenumber.h"

using namespace vsc;

// Each row gives a double and the three expected answers; an empty optional means the conversion
// refuses the value.
TEST(WholeNumber, RangeAndFinitenessAreCheckedBeforeTheConversion) {
    // 2^63 is exact as a double and is the first value above every qint64, so it must be refused
    // while its negative fits.
    constexpr double kTwo63 = 9223372036854775808.0;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double kNaN = std::nan("");
    struct Case {
        double d;
        // Cut toward zero, so -2.7 gives -2 and -2147483649.5 gives -2147483649.
        std::optional<qint64> truncated64;
        // Only values without a fraction convert, so 1.5 and -2.7 are refused.
        std::optional<qint64> whole64;
        // The int range is asymmetric: 2147483648.0 is refused while -2147483648.0 gives the int
        // minimum.
        std::optional<int> truncated32;
    };
    const Case cases[] = {
        {0.0, 0, 0, 0},
        {-0.0, 0, 0, 0},
        {-2.7, -2, std::nullopt, -2},
        {1.5, 1, std::nullopt, 1},
        {2147483647.0, 2147483647, 2147483647, 2147483647},
        {2147483648.0, 2147483648LL, 2147483648LL, std::nullopt},
        {-2147483648.0, -2147483648LL, -2147483648LL, std::numeric_limits<int>::min()},
        {-2147483649.5, -2147483649LL, std::nullopt, std::nullopt},
        {9007199254740993.0, 9007199254740992LL, 9007199254740992LL, std::nullopt},  // as the double holds it
        {kTwo63, std::nullopt, std::nullopt, std::nullopt},  // 9223372036854775808
        {-kTwo63, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min(), std::nullopt},
        {std::nextafter(kTwo63, 0.0), 9223372036854774784LL, 9223372036854774784LL, std::nullopt},
        {1e300, std::nullopt, std::nullopt, std::nullopt},
        {-1e300, std::nullopt, std::nullopt, std::nullopt},
        {kInf, std::nullopt, std::nullopt, std::nullopt},
        {-kInf, std::nullopt, std::nullopt, std::nullopt},
        {kNaN, std::nullopt, std::nullopt, std::nullopt},
    };
    // The literal 9007199254740993.0 rounds to 2^53 as a double, so 9007199254740992 is expected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        EXPECT_EQ(TruncatedInteger<qint64>(c.d), c.truncated64);
        EXPECT_EQ(WholeInteger<qint64>(c.d), c.whole64);
        EXPECT_EQ(TruncatedInteger<int>(c.d), c.truncated32);
    }
    // For quint8, 255.9 truncates to 255; 256.0 and -1.0 fall outside 0 to 255.
    EXPECT_EQ(TruncatedInteger<quint8>(255.9), 255);
    EXPECT_EQ(TruncatedInteger<quint8>(256.0), std::nullopt);
    EXPECT_EQ(TruncatedInteger<quint8>(-1.0), std::nullopt);
}
