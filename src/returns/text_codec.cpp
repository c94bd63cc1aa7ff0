/*
 * Cuts fields by 1-based position, giving an empty view for position 0 or one past the end.
 */
#include "returns/text_codec.h"

namespace returns {

std::string_view slice(std::string_view line, std::size_t position, std::size_t length) {
    if (position == 0 || position > line.size()) return {};
    // On "ABCDE", position 4 and length 5 give "DE".
    return line.substr(position - 1, length);
}

std::string_view sliceToEnd(std::string_view line, std::size_t position) {
    if (position == 0 || position > line.size()) return {};
    return line.substr(position - 1);
}

} // namespace returns
