#pragma once
// What a returned file can be refused for before anything of it is used.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace returns {

// A field that does not convert (letters in a number, a blank line, a day
// that does not exist). The text names the value, the field and the line so
// the dispatcher can find it in the file.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file's first line is not a return header; the text is the message the
// dispatcher sees (already complete).
class FirstLineRejected : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Numbers of returned files: "." as decimal separator, an optional sign and
// exponent; nothing else (no thousands separators, no "inf").
double toDecimal(std::string_view trimmedField, std::string_view fieldName, std::size_t lineNumber);
// Whole number as the date parts are written.
int toInteger(std::string_view trimmedField, std::string_view fieldName, std::size_t lineNumber);
// Counts and order numbers (deliveries, loading order, stop sequence, order
// number): digits only, so a sign, a decimal point or an exponent
// ("100002e0") is refused rather than rounded into another order. At most
// 2^53 - 1, the largest whole number the readers carry exactly.
double toWholeNumber(std::string_view trimmedField, std::string_view fieldName, std::size_t lineNumber);
// A decimal that cannot be negative (a route's distance).
double toNonNegativeDecimal(std::string_view trimmedField, std::string_view fieldName, std::size_t lineNumber);

// "<value>" <what> (<field>, linha <n>). The value is shown with its control
// characters escaped (a NUL byte as \x00), so the message is never cut short
// and never drives the terminal.
std::string conversionMessage(std::string_view value, std::string_view what, std::string_view fieldName,
                              std::size_t lineNumber);
// Text read from a file, shown in a message: ASCII control characters as \xNN.
std::string escapeControls(std::string_view text);

} // namespace returns
