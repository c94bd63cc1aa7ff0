/*
 * Asks for a target file, then writes the inconsistency grid to a one-sheet workbook with a
 * bold-flagged caption row. Cancelling the dialog or declining the replacement ends quietly,
 * before anything is written.
 */
#include "returns/inconsistency_export.h"

#include <filesystem>

#include "common/text.h"
#include "errors/abort.h"
#include "spreadsheet/workbook.h"

namespace returns {

void exportarInconsistencias(const db::DataSet& grid, ui::Dialogs& dialogs) {
    ui::FileDialogSpec spec;
    spec.title = kExportTitle;
    spec.filter = kExportFilter;
    spec.defaultExt = "Null";
    auto path = dialogs.saveFile(spec);
    if (!path) return;
    if (std::filesystem::exists(*path) && !dialogs.confirm(kExportReplace)) return;
    // Upper-casing lets ".xlsx" and ".XLSX" match alike; a name without an extension gives an
    // empty text and is refused.
    const std::string ext = common::upperAscii(std::filesystem::path(*path).extension().string());
    spreadsheet::FileFormat format;
    if (ext == ".XLS") format = spreadsheet::FileFormat::Xls;
    else if (ext == ".XLSX") format = spreadsheet::FileFormat::Xlsx;
    else throw errors::UserError(kExportBadExtension);

    spreadsheet::Workbook book(format);
    auto& sheet = book.addSheet("Inconsistências");
    const char* fields[] = {"SEQUENCIAL_PEDIDO", "PLACA", "DESCRICAO_INCONSISTENCIA"};
    const char* captions[] = {"Pedido", "Placa", "Mensagem"};
    const double widths[] = {12, 12, 80};
    for (int c = 0; c < 3; ++c) {
        sheet.writeText(0, c, captions[c], {"", true});
        sheet.setColumnWidth(c, widths[c]);
    }
    for (std::size_t r = 0; r < grid.size(); ++r) {
        // Sheet row 0 holds the captions, so grid row 0 lands on sheet row 1.
        const int row = static_cast<int>(r) + 1;
        const db::Value& pedido = grid.at(r, fields[0]);
        // An order number held as a number becomes a numeric cell; other values are written as
        // text.
        if (pedido.isNumber()) sheet.writeNumber(row, 0, pedido.asDouble());
        else sheet.writeText(row, 0, pedido.asString());
        sheet.writeText(row, 1, grid.at(r, fields[1]).asString());
        sheet.writeText(row, 2, grid.at(r, fields[2]).asString());
    }
    book.save(*path);
    dialogs.information(kExportDone);
}

} // namespace returns
