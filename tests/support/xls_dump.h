#pragma once
// Reads an .xls file back with the independent Perl reader
// Spreadsheet::ParseExcel (tests/fixtures/spreadsheet/dump_xls.pl), so tests
// check what another program sees in our files. Header-only: the script's
// path comes from the test program's TEST_SOURCE_DIR.
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

struct XlsCell {
    std::string type;   // "Text", "Numeric" or "Date"
    nlohmann::json value;
    std::string shown;  // as the reader formats it
    std::string format; // number format code
    bool bold = false;
};

struct XlsSheet {
    std::string name;
    int firstRow = 0, lastRow = -1, firstColumn = 0, lastColumn = -1;
    std::map<std::pair<int, int>, XlsCell> cells; // (row, column), 0-based
    std::map<int, double> widths;                 // Excel ColumnWidth (characters), as the reader converts it

    const XlsCell* cell(int row, int column) const {
        auto it = cells.find({row, column});
        return it == cells.end() ? nullptr : &it->second;
    }
};

inline std::vector<XlsSheet> readXls(const std::string& path) {
    std::string command =
        "perl '" TEST_SOURCE_DIR "/fixtures/spreadsheet/dump_xls.pl' '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run perl");
    std::string output;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    int status = pclose(pipe);
    if (status != 0) throw std::runtime_error("reader failed: " + output);

    std::vector<XlsSheet> sheets;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        auto line = nlohmann::json::parse(output.substr(start, end - start));
        start = end + 1;
        if (line.contains("sheet")) {
            XlsSheet s;
            s.name = line["sheet"];
            s.firstRow = line["rows"][0];
            s.lastRow = line["rows"][1];
            s.firstColumn = line["cols"][0];
            s.lastColumn = line["cols"][1];
            sheets.push_back(std::move(s));
        } else if (line.contains("width")) {
            sheets.back().widths[line["width"][1].get<int>()] =
                std::round(line["width"][2].get<double>() * 100) / 100;
        } else if (line.contains("cell")) {
            XlsCell c;
            c.type = line["type"];
            c.value = line["value"];
            c.shown = line["shown"].is_string() ? line["shown"].get<std::string>() : line["shown"].dump();
            c.format = line["format"];
            c.bold = line["bold"].get<int>() != 0;
            sheets.back().cells[{line["cell"][1].get<int>(), line["cell"][2].get<int>()}] = std::move(c);
        }
    }
    return sheets;
}

} // namespace testsupport
