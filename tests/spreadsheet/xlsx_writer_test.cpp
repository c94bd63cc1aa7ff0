// The .xlsx side of the same workbook model, checked in the package parts
// libxlsxwriter writes (read with unzip).
#include <gtest/gtest.h>

#include <cstdio>

#include "spreadsheet/workbook.h"
#include "support/scratch_dir.h"

namespace {

using spreadsheet::CellFormat;
using spreadsheet::FileFormat;
using spreadsheet::Workbook;

// Builds a two-sheet workbook, saves it to a scratch folder and searches the raw XML of the saved
// package. Reading goes through unzip in a pipe with its error output dropped, so a package member
// that does not exist comes back as an empty string and a search for expected text in it fails.
std::string part(const std::string& file, const std::string& name) {
    std::string command = "unzip -p '" + file + "' '" + name + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

TEST(XlsxWriter, SheetsCellsWidthsAndFormats) {
    testsupport::ScratchDir dir;
    Workbook book(FileFormat::Xlsx);
    auto& s = book.addSheet("Clientes_xls");
    s.setColumnWidth(0, 13);
    s.writeText(0, 0, "ID_Entrada", CellFormat{"", true});
    s.writeText(1, 0, "Ação & <São>");
    s.writeText(1, 1, "");
    s.writeNumber(1, 2, 1234.5, CellFormat{"#,##0.00", false});
    s.writeDate(1, 3, db::DateTime::fromParts(2024, 12, 13));
    book.addSheet("Segunda").writeNumber(70000, 300, 1); // beyond .xls limits
    std::string path = dir.file("a.xlsx");
    book.save(path);

    std::string workbook = part(path, "xl/workbook.xml");
    EXPECT_NE(workbook.find("name=\"Clientes_xls\""), std::string::npos) << workbook;
    EXPECT_NE(workbook.find("name=\"Segunda\""), std::string::npos);
    std::string sheet = part(path, "xl/worksheets/sheet1.xml");
    // Width 13 is stored with cell padding: at 7 pixels a digit plus 5, 96/7 cut down to 1/256
    // steps gives 13.7109375.
    EXPECT_NE(sheet.find("<col min=\"1\" max=\"1\" width=\"13.7109375\""), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<c r=\"C2\" s=\"2\"><v>1234.5</v></c>"), std::string::npos) << sheet;
    // Dates are stored as day serials: 1 January 2024 is 45292, and 13 December is 347 days later.
    EXPECT_NE(sheet.find("<c r=\"D2\" s=\"3\"><v>45639</v></c>"), std::string::npos) << sheet;
    // Writing an empty text must leave no cell at all.
    EXPECT_EQ(sheet.find("r=\"B2\""), std::string::npos) << sheet;
    std::string strings = part(path, "xl/sharedStrings.xml");
    EXPECT_NE(strings.find("Ação &amp; &lt;São&gt;"), std::string::npos) << strings;
    std::string styles = part(path, "xl/styles.xml");
    EXPECT_NE(styles.find("formatCode=\"dd/mm/yyyy\""), std::string::npos) << styles;
    EXPECT_NE(styles.find("<b/>"), std::string::npos);
    // Indexes count from zero: row 70000 becomes 70001, and column 300 is the 301st, 11 * 26 + 15,
    // hence KO.
    EXPECT_NE(part(path, "xl/worksheets/sheet2.xml").find("r=\"KO70001\""), std::string::npos);
}

} // namespace
