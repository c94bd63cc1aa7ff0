#pragma once
// A small workbook model written out as Excel 97-2003 (.xls, our own BIFF8
// writer) or as Office Open XML (.xlsx, through libxlsxwriter). Callers fill
// sheets cell by cell in any order and save once; both formats get the same
// sheet names, column widths, cell types and number formats.
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "database/value.h"

namespace dispatch {
class SistemaArquivos;
}

namespace spreadsheet {

// Anything that keeps a workbook from being built or saved. The message is
// meant for the person in front of the program.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class FileFormat { Xls, Xlsx };

// How a cell looks. The number format is Excel's own (locale-neutral) code,
// e.g. "#,##0.00", "#,##0", "dd/mm/yyyy"; empty means General.
struct CellFormat {
    std::string numberFormat;
    bool bold = false;
    bool operator==(const CellFormat&) const = default;
};

inline const std::string kDateFormat = "dd/mm/yyyy";

struct Cell {
    enum class Type : std::uint8_t { Text, Number };
    std::uint16_t column = 0;
    Type type = Type::Number;
    std::uint16_t style = 0;   // index into Workbook::styles()
    std::uint32_t text = 0;    // index into Workbook::strings() for Text
    double number = 0;
};

struct Row {
    std::vector<Cell> cells; // ascending column
};

class Workbook;

class Sheet {
public:
    const std::string& name() const { return name_; }

    // Width as Excel's ColumnWidth: characters of the default font's digit.
    void setColumnWidth(int column, double characters);
    // An empty text leaves the cell empty, as Excel stores a cleared cell.
    // Longer texts than a cell holds (32767 characters) are cut.
    void writeText(int row, int column, std::string_view utf8, const CellFormat& format = {});
    void writeNumber(int row, int column, double value, const CellFormat& format = {});
    // A date cell is the day serial with a date number format. Dates before
    // 1900 have no serial; they are written as "dd/mm/yyyy" text.
    void writeDate(int row, int column, const db::DateTime& value, const CellFormat& format = {kDateFormat, false});

    // What the file writers read.
    const std::vector<Row>& rows() const { return rows_; }
    const std::map<int, double>& columnWidths() const { return widths_; }

private:
    friend class Workbook;
    Sheet(Workbook& book, std::string name) : book_(&book), name_(std::move(name)) {}
    void checkPosition(int row, int column) const;
    Cell& place(int row, int column);
    void erase(int row, int column);

    Workbook* book_;
    std::string name_;
    std::vector<Row> rows_;
    std::map<int, double> widths_;
};

class Workbook {
public:
    explicit Workbook(FileFormat format);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    FileFormat format() const { return format_; }
    int maxRows() const;
    int maxColumns() const;

    // Sheet names follow Excel's rules: 1 to 31 characters, none of
    // []:*?/\ and unique without regard to case.
    Sheet& addSheet(std::string_view name);
    const std::vector<std::unique_ptr<Sheet>>& sheets() const { return sheets_; }

    // Writes the file, replacing one that exists, through the library's one
    // file writer (dispatch/arquivo_remessa.h: temporary name in the same
    // folder, synced, renamed). Throws Error naming the path and the cause;
    // a failed save leaves no partial file behind and the old file as it was.
    void save(const std::string& path) const;
    void save(const std::string& path, dispatch::SistemaArquivos& arquivos) const;
    // The bytes save() would write, for a caller that writes the file
    // itself. Throws Error.
    std::string contents() const;

    // What the file writers read: unique texts (valid UTF-8) and cell
    // formats (index 0 is the default look).
    const std::vector<std::string>& strings() const { return strings_; }
    const std::vector<CellFormat>& styles() const { return styles_; }
    std::uint64_t textCellCount() const { return textCells_; }

private:
    friend class Sheet;
    std::uint32_t internText(std::string utf8);
    std::uint16_t internStyle(const CellFormat& format);

    FileFormat format_;
    std::vector<std::unique_ptr<Sheet>> sheets_;
    std::vector<std::string> strings_;
    std::map<std::string, std::uint32_t, std::less<>> stringIndex_;
    std::vector<CellFormat> styles_;
    std::uint64_t textCells_ = 0;
};

// ".xls" or ".xlsx" by the path's extension, case ignored; throws Error otherwise.
FileFormat formatForPath(const std::string& path);

} // namespace spreadsheet
