#pragma once
// Text forms of the generic planner's files: the workstation's ANSI code
// page (Windows-1252, "?" for what it lacks) and the weight mask.
#include <string>
#include <string_view>

namespace dispatch::generic {

// UTF-8 to Windows-1252, one byte per character; malformed input and
// characters outside the code page become "?".
std::string paraWindows1252(std::string_view utf8);

// "000000000.000000" on the Brazilian settings: at least nine integer
// digits, six decimals, decimal comma (1234.5 -> "000001234,500000").
// Rounds half away from zero.
std::string mascaraPeso(double value);

// First `n` characters (not bytes) of a UTF-8 text.
std::string primeiros(std::string_view utf8, std::size_t n);

} // namespace dispatch::generic
