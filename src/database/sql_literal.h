#pragma once
// A constant of our own (a sequence name, a date mask) written into a
// dialect's SQL as a quoted literal. Never for outside input: values are
// always bound.
#include <string>
#include <string_view>

namespace db {

inline std::string sqlLiteral(std::string_view s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

} // namespace db
