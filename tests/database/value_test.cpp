// Values read as whole numbers: a number that does not fit is refused,
// never cast (found by fuzz_number_date and fuzz_settings).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "database/error.h"
#include "database/value.h"

namespace {

// Blanks around the text are skipped and the fraction is dropped toward zero: " 12.9 " gives 12
// and "-7.5" gives -7. The bounds are uneven: -2^63 is the smallest int64 and fits, 2^63 is one
// past the largest, and the next double below it, 1024 less, fits again.
TEST(Value, WholeNumbersOnlyWhereTheyFit) {
    struct Case {
        const char* name;
        db::Value value;
        std::optional<std::int64_t> expected;
    } cases[] = {
        {"text with a fraction", db::Value(std::string(" 12.9 ")), 12},
        {"negative text", db::Value(std::string("-7.5")), -7},
        {"huge text", db::Value(std::string("1e300")), std::nullopt},
        {"huge negative number", db::Value(-1e300), std::nullopt},
        {"2^63", db::Value(9223372036854775808.0), std::nullopt},
        {"-2^63", db::Value(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min()},
        {"infinity", db::Value(std::numeric_limits<double>::infinity()), std::nullopt},
        {"not a number", db::Value(std::nan("")), std::nullopt},
        {"largest double below 2^63", db::Value(9223372036854774784.0), 9223372036854774784LL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.tryInt(), c.expected);
    }
    // The same misfit that tryInt() reports as an empty optional is an exception from asInt().
    EXPECT_THROW(db::Value(std::string("1e300")).asInt(), db::Error);
}

} // namespace
