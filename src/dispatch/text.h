#pragma once
// Field helpers of the PathFind-layout files: the files are read by Windows
// programs, so every field ends up in Windows-1252 (common/windows1252.h), and
// the widths of the fixed-width layouts count characters, never UTF-8 bytes.
#include <string>
#include <string_view>

namespace dispatch {

enum class Campo { A, N };

// Turns control characters into blanks, trims blanks, pads A with spaces on the right and N with "0" on the left,
// then keeps the first `width` characters: a longer value is cut on the
// right, never rounded. Takes UTF-8 and gives the Windows-1252 bytes ready
// for the file.
std::string formatarCampo1252(std::string_view utf8, Campo kind, std::size_t width);

// The customer-field cleaning of the planner files: folds the accented
// letters of the table, deletes the listed symbols, keeps everything else.
std::u32string removerAcentos(std::u32string_view text);
std::string removerAcentos(std::string_view utf8);

} // namespace dispatch
