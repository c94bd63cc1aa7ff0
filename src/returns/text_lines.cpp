/*
 * Splits bytes into lines, keeping the unread rest and a line count. The lines are views into the
 * caller's bytes, which must outlive them.
 */
#include "returns/text_lines.h"

namespace returns {

LineCursor::LineCursor(std::string_view bytes) : rest_(bytes) {
    constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
    if (rest_.starts_with(kUtf8ByteOrderMark)) rest_.remove_prefix(kUtf8ByteOrderMark.size());
}

bool LineCursor::next(std::string_view& line) {
    if (rest_.empty()) return false;
    // "a\n\nb" gives "a", "" and "b"; empty lines are returned and counted.
    std::size_t lf = rest_.find('\n');
    if (lf == std::string_view::npos) {
        line = rest_;
        rest_ = {};
    } else {
        line = rest_.substr(0, lf);
        rest_ = rest_.substr(lf + 1);
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number_;
    return true;
}

} // namespace returns
