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

// "<value>" <what> (<field>, linha <n>).
std::string conversionMessage(std::string_view value, std::string_view what, std::string_view fieldName,
                              std::size_t lineNumber);

} // namespace returns
