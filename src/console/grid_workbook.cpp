// The grid export written with the library's workbook writers: captions in
// bold on the first row, then every row with the column's number format.
#include <algorithm>

#include "console/grid_export.h"
#include "dispatch/arquivos.h"
#include "spreadsheet/workbook.h"

namespace console {

void writeGridWorkbook(const ExportGrid& grid, ExportFormat format, const std::string& path) {
    writeGridWorkbook(grid, format, path, dispatch::sistemaArquivosLocal());
}

void writeGridWorkbook(const ExportGrid& grid, ExportFormat format, const std::string& path,
                       dispatch::SistemaArquivos& arquivos) {
    spreadsheet::Workbook book(format == ExportFormat::Xls ? spreadsheet::FileFormat::Xls
                                                           : spreadsheet::FileFormat::Xlsx);
    // Excel allows at most 31 characters in a sheet name, so a longer one is cut.
    std::string name = grid.sheetName.empty() ? "Dados" : grid.sheetName.substr(0, 31);
    auto& sheet = book.addSheet(name);
    const spreadsheet::CellFormat heading{"", true};
    // Widths start at 8 and only grow while cells are written; they are applied once, after the
    // last row.
    std::vector<std::size_t> widths(grid.columns.size(), 8);
    for (std::size_t c = 0; c < grid.columns.size(); ++c) {
        sheet.writeText(0, static_cast<int>(c), grid.columns[c].caption, heading);
        widths[c] = std::max(widths[c], grid.columns[c].caption.size() + 2);
    }
    int row = 1;
    for (const auto& values : grid.rows) {
        // Bounded by both sizes: a short row leaves its last cells empty, and values beyond the
        // last column are dropped, since they have no format or width.
        for (std::size_t c = 0; c < values.size() && c < grid.columns.size(); ++c) {
            const auto& v = values[c];
            const int col = static_cast<int>(c);
            spreadsheet::CellFormat fmt{grid.columns[c].numberFormat, false};
            // A null writes no cell at all, so it stays blank in the sheet and does not widen the
            // column.
            if (v.isNull()) continue;
            if (v.isDate()) {
                auto d = v.asDateTime();
                // Dates ignore the column's number format. The time is shown only when it is not
                // midnight, the same rule the grid's text follows.
                sheet.writeDate(row, col, d,
                                {d.startOfDay() == d ? spreadsheet::kDateFormat : "dd/mm/yyyy hh:mm:ss", false});
                widths[c] = std::max<std::size_t>(widths[c], 12);
            } else if (v.isNumber()) {
                sheet.writeNumber(row, col, v.asDouble(), fmt);
                widths[c] = std::max<std::size_t>(widths[c], 12);
            } else {
                std::string text = v.asString();
                sheet.writeText(row, col, text, fmt);
                // The cap keeps one long text from stretching the column: 20 bytes ask for a width
                // of 22, 80 bytes for 60.
                widths[c] = std::max(widths[c], std::min<std::size_t>(text.size() + 2, 60));
            }
        }
        ++row;
    }
    for (std::size_t c = 0; c < widths.size(); ++c) sheet.setColumnWidth(static_cast<int>(c), static_cast<double>(widths[c]));
    // The target path and arquivos are used only here, once the whole book has been filled.
    book.save(path, arquivos);
}

} // namespace console
