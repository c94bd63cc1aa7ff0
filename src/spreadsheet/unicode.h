#pragma once
// UTF-8 handling shared by the spreadsheet writers: texts come from the
// database as UTF-8, .xls stores UTF-16 (or its 8-bit compressed form) and
// .xlsx needs well-formed UTF-8 that XML accepts.
#include <cstddef>
#include <string>
#include <string_view>

namespace spreadsheet {

// Well-formed UTF-8: every invalid byte sequence becomes U+FFFD, and the text
// is cut after maxUtf16Units UTF-16 code units (never inside a pair).
std::string normalizeUtf8(std::string_view text, std::size_t maxUtf16Units);

// UTF-16 code units of well-formed UTF-8 (as normalizeUtf8 returns it).
std::u16string toUtf16(std::string_view utf8);

} // namespace spreadsheet
