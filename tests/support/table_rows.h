#pragma once
// A table's rows as text, to compare what two engines hold row by row.
#include <cstddef>
#include <string>
#include <vector>

#include "database/query.h"
#include "database/session.h"

namespace testsupport {

// text with every occurrence of from written as to.
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (auto i = text.find(from); i != std::string::npos; i = text.find(from, i + to.size()))
        text.replace(i, from.size(), to);
    return text;
}

// A result as text: the labels, then every row ("<null>" for a null).
inline std::vector<std::string> asText(const db::DataSet& ds) {
    std::vector<std::string> out;
    std::string header;
    for (const auto& c : ds.columns()) header += c + "|";
    out.push_back(header);
    for (std::size_t r = 0; r < ds.size(); ++r) {
        std::string line;
        for (const auto& v : ds.row(r)) line += (v.isNull() ? std::string("<null>") : v.asString()) + "|";
        out.push_back(line);
    }
    return out;
}

// The first column of every row, joined by commas (what SQLite's
// GROUP_CONCAT gives, on any engine).
inline std::string joined(const db::DataSet& ds) {
    std::string out;
    for (std::size_t r = 0; r < ds.size(); ++r) out += (r ? "," : "") + ds.at(r, 0).asString();
    return out;
}

// Every row of a table as "COLUMN=value|…" ("<null>" for a null), ordered by
// its first `columns` columns; each of `folders` (an engine's own export
// folder, say) is written "<pasta>" so two databases compare equal.
inline std::vector<std::string> rowsOf(db::Session& s, const std::string& table, std::size_t columns,
                                       const std::vector<std::string>& folders = {}) {
    std::string order;
    for (std::size_t i = 1; i <= columns; ++i) order += (i > 1 ? ", " : "") + std::to_string(i);
    auto ds = db::selectAll(s, "SELECT * FROM " + table + " ORDER BY " + order);
    std::vector<std::string> out;
    for (std::size_t r = 0; r < ds.size(); ++r) {
        std::string line;
        for (std::size_t c = 0; c < ds.columns().size(); ++c) {
            const auto& v = ds.at(r, c);
            line += ds.columns()[c] + "=" + (v.isNull() ? std::string("<null>") : v.asString()) + "|";
        }
        for (const auto& f : folders) line = replaced(line, f, "<pasta>");
        out.push_back(line);
    }
    return out;
}

} // namespace testsupport
