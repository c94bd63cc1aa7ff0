/*
 * Pins how the console turns numbers, dates and text into the strings its grids show.
 */
#include <gtest/gtest.h>

#include "console/format.h"

namespace {

// Halves round away from zero on the decimal value: 2.675 gives "2,68" although its double lies
// just below. A negative that rounds to zero loses its sign, and "0.000" groups no thousands.
TEST(BrazilianFormat, MasksUseDecimalCommaAndThousandsFullStop) {
    struct Case {
        double value;
        const char* mask;
        const char* expected;
    } cases[] = {
        {1234567.891, "##,##0.00", "1.234.567,89"}, {0.5, "##,##0.00", "0,50"},   {0, "##,##0.00", "0,00"},
        {2.675, "##,##0.00", "2,68"},               {999.995, "##,##0.00", "1.000,00"},
        {-1234.5, "##,##0.00", "-1.234,50"},        {2.5, "##,##0", "3"},         {1.4, "##,##0", "1"},
        {12345, "##,##0", "12.345"},                {123, "##,##0", "123"},       {1234.5, "0.000", "1234,500"},
        {-0.001, "##,##0.00", "0,00"},
    };
    for (const auto& c : cases) EXPECT_EQ(console::format::number(c.value, c.mask), c.expected) << c.value << c.mask;
}

// Midnight drops the time part, and text shaped like a timestamp is shown as a date, while
// "Padaria 2-3" passes through unchanged.
TEST(BrazilianFormat, CellsShowDatesAndPlainNumbers) {
    using console::format::cell;
    EXPECT_EQ(cell(db::Value(db::DateTime::fromParts(2026, 12, 5))), "05/12/2026");
    EXPECT_EQ(cell(db::Value(db::DateTime::fromParts(2026, 12, 5, 14, 3, 9))), "05/12/2026 14:03:09");
    EXPECT_EQ(cell(db::Value("2026-12-05 00:00:00")), "05/12/2026");
    EXPECT_EQ(cell(db::Value(12.5)), "12,5");
    EXPECT_EQ(cell(db::Value(1234567)), "1234567");
    EXPECT_EQ(cell(db::Value()), "");
    EXPECT_EQ(cell(db::Value("Padaria 2-3")), "Padaria 2-3");
    EXPECT_EQ(cell(db::Value(1500.0), "##,##0"), "1.500");
}

} // namespace
