#pragma once
// Numbers of a returned file that go into the ERP's columns. The ERP keeps
// them in Oracle NUMBER columns: one declared NUMBER(p, s) holds less than
// 10^(p - s) in magnitude, and one declared without precision less than
// 1E126. A value beyond the column is refused with the field named, before
// anything of the file is written, rather than stored on one engine and
// refused (or rounded to infinity) on another.
#include <cstddef>
#include <string_view>

namespace returns {

// Declared size of a NUMBER column; precision 0: none declared.
struct NumberColumn {
    int precision = 0;
    int scale = 0;
};

// `value` (read from `text`) when the column holds it; throws
// ConversionError naming the value, the field and the line otherwise.
double withinColumn(double value, std::string_view text, NumberColumn column, std::string_view fieldName,
                    std::size_t lineNumber);

} // namespace returns
