#pragma once
// Small helpers of the fuzz targets: the input as text, cut into parts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The parts of text between separators; at most `count` parts, the last one
// keeping the rest (so a mutation of one part leaves the others in place).
inline std::vector<std::string> split(std::string_view text, std::string_view separator, std::size_t count) {
    std::vector<std::string> parts;
    while (parts.size() + 1 < count) {
        const auto at = text.find(separator);
        if (at == std::string_view::npos) break;
        parts.emplace_back(text.substr(0, at));
        text.remove_prefix(at + separator.size());
    }
    parts.emplace_back(text);
    return parts;
}

// A broken invariant: abort, so both libFuzzer and the plain runner stop
// with the input that did it.
inline void require(bool condition) {
    if (!condition) std::abort();
}

} // namespace fuzz
