/*
 * Checks that a number read from a file fits its NUMBER column: it comes back unchanged, or a
 * ConversionError states the limit.
 */
#include "returns/return_numbers.h"

#include <cmath>
#include <string>

#include "returns/file_errors.h"

namespace returns {
namespace {

// The largest magnitude of a NUMBER without declared precision is just
// below 1E126.
constexpr double kUndeclaredLimit = 1e126;

} // namespace

double withinColumn(double value, std::string_view text, NumberColumn column, std::string_view fieldName,
                    std::size_t lineNumber) {
    // NUMBER(10, 2) gives 10^8, so 99999999.99 passes and 100000000 is refused.
    const double limit =
        column.precision > 0 ? std::pow(10.0, column.precision - column.scale) : kUndeclaredLimit;
    // NaN and infinity fail this comparison too, so they end in the throw below.
    if (std::fabs(value) < limit) return value;
    const std::string what = column.precision > 0
                                 ? "não cabe no banco de dados (no máximo " +
                                       std::to_string(column.precision - column.scale) + " dígitos inteiros)"
                                 : std::string("não cabe no banco de dados (valor absoluto a partir de 1E126)");
    throw ConversionError(conversionMessage(text, what, fieldName, lineNumber));
}

} // namespace returns
