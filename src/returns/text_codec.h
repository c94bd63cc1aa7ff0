#pragma once
// Fields of the returned planner files: fixed positions of a line. The
// files are text in the workstation's ANSI code page, decoded with
// common::windows1252ToUtf8 and trimmed with common::trimView.
#include <string_view>

namespace returns {

// Characters [position, position + length) of a line, 1-based as the file
// layouts give them; what lies past the end of a short line is simply absent.
std::string_view slice(std::string_view line, std::size_t position, std::size_t length);
std::string_view sliceToEnd(std::string_view line, std::size_t position);

} // namespace returns
