#pragma once
// The workstation's ANSI code page (Windows-1252): the planner files are
// written in it and the returned planner files and translation files are read
// from it, while the program holds UTF-8. One table serves both directions.
#include <string>
#include <string_view>

namespace common {

// One byte per character; a character the code page lacks (and malformed
// UTF-8, decoded as U+FFFD) becomes "?".
std::string toWindows1252(std::u32string_view text);
std::string toWindows1252(std::string_view utf8);

// Every byte becomes one character. The five bytes Windows-1252 leaves
// undefined map to the control characters of the same number, as the
// workstation's own conversion does, so no input is ever refused here.
std::string windows1252ToUtf8(std::string_view bytes);

} // namespace common
