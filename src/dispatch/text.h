#pragma once
// Text helpers of the planner files: the files are read by Windows programs,
// so every field ends up in Windows-1252, and the widths of the fixed-width
// layouts count characters, never UTF-8 bytes.
#include <string>
#include <string_view>

namespace dispatch {

// UTF-8 (as the database returns it) to code points; a malformed sequence
// becomes U+FFFD, which the encoder below writes as "?".
std::u32string decodeUtf8(std::string_view utf8);
std::string encodeUtf8(std::u32string_view text);

// One byte per character in Windows-1252; what the code page lacks is "?".
std::string toWindows1252(std::u32string_view text);
inline std::string toWindows1252(std::string_view utf8) { return toWindows1252(decodeUtf8(utf8)); }

enum class Campo { A, N };

// Trims blanks, pads A with spaces on the right and N with "0" on the left,
// then keeps the first `width` characters: a longer value is cut on the
// right, never rounded.
std::u32string formatarCampo(std::u32string_view text, Campo kind, std::size_t width);
// Same on UTF-8 text, giving the Windows-1252 bytes ready for the file.
std::string formatarCampo1252(std::string_view utf8, Campo kind, std::size_t width);

// The customer-field cleaning of the planner files: folds the accented
// letters of the table, deletes the listed symbols, keeps everything else.
std::u32string removerAcentos(std::u32string_view text);
std::string removerAcentos(std::string_view utf8);

// The padding helpers of the transfer records: pad with the filler, then keep
// the first `width` characters (a longer text is cut on the right).
std::string completarEsquerda(std::string_view utf8, std::size_t width, char32_t filler = U' ');
std::string completarDireita(std::string_view utf8, std::size_t width, char32_t filler = U' ');

// Digits of a text, in order (the postcode filter).
std::string somenteDigitos(std::string_view text);

std::string replaceAll(std::string text, std::string_view from, std::string_view to);

} // namespace dispatch
