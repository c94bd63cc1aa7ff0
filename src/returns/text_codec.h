#pragma once
// Returned planner files are text in the workstation's ANSI code page
// (Windows-1252); the database and the windows hold UTF-8.
#include <string>
#include <string_view>

namespace returns {

// Every byte becomes one character. The five bytes Windows-1252 leaves
// undefined map to the control characters of the same number, as the
// workstation's own conversion does, so no input is ever refused here.
std::string windows1252ToUtf8(std::string_view bytes);

// Delphi's Trim: drops leading and trailing bytes up to and including blank
// (control characters too).
std::string_view trimBlanks(std::string_view text);

// Characters [position, position + length) of a line, 1-based as the file
// layouts give them; what lies past the end of a short line is simply absent.
std::string_view slice(std::string_view line, std::size_t position, std::size_t length);
std::string_view sliceToEnd(std::string_view line, std::size_t position);

} // namespace returns
