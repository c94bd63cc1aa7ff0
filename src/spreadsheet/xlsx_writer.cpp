/*
 * Turns a filled Workbook into an .xlsx file through libxlsxwriter. writeXlsx opens the library's
 * workbook on the path and hands it to fill, which makes the formats first and then each sheet
 * with its widths and cells. Library errors become Error, and closing the library's workbook is
 * what writes the file.
 */
#include "spreadsheet/xlsx_writer.h"

#include <vector>

#include <xlsxwriter.h>

#include "spreadsheet/workbook.h"

namespace spreadsheet {
namespace {

void check(lxw_error result) {
    if (result != LXW_NO_ERROR) throw Error(lxw_strerror(result));
}

void fill(lxw_workbook* wb, const Workbook& book) {
    // Style 0 is the default look: libxlsxwriter's null format.
    std::vector<lxw_format*> formats(book.styles().size(), nullptr);
    // The formats keep the indexes of styles(), so a cell's style picks its format directly; they
    // must exist before the first cell is written.
    for (std::size_t i = 1; i < formats.size(); ++i) {
        const CellFormat& f = book.styles()[i];
        formats[i] = workbook_add_format(wb);
        if (!formats[i]) throw Error("sem memória para os formatos");
        if (!f.numberFormat.empty()) format_set_num_format(formats[i], f.numberFormat.c_str());
        if (f.bold) format_set_bold(formats[i]);
    }
    for (const auto& sheet : book.sheets()) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, sheet->name().c_str());
        if (!ws) throw Error("nome de planilha recusado: " + sheet->name());
        for (const auto& [column, width] : sheet->columnWidths())
            check(worksheet_set_column(ws, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), width,
                                       nullptr));
        const auto& rows = sheet->rows();
        // A row's place in the vector is its row in the sheet, counted from 0, so an empty Row
        // writes nothing but keeps the later ones in place.
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (const Cell& c : rows[r].cells) {
                auto row = static_cast<lxw_row_t>(r);
                if (c.type == Cell::Type::Text)
                    check(worksheet_write_string(ws, row, c.column, book.strings()[c.text].c_str(), formats[c.style]));
                else
                    check(worksheet_write_number(ws, row, c.column, c.number, formats[c.style]));
            }
        }
    }
}

} // namespace

void writeXlsx(const Workbook& book, const std::string& path) {
    lxw_workbook_options options{};
    lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
    if (!wb) throw Error("não foi possível criar o arquivo");
    try {
        fill(wb, book);
    } catch (...) {
        // Closing also frees the library's workbook. Its result is dropped so that the caller gets
        // the first error.
        workbook_close(wb);
        throw;
    }
    check(workbook_close(wb));
}

} // namespace spreadsheet
