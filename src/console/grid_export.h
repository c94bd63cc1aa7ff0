#pragma once
// ExportaGridExcel: any grid of the library saved as an Excel workbook the
// user names, with the grid's captions and display formats.
#include <functional>
#include <string>
#include <vector>

#include "database/value.h"
#include "ui/dialogs.h"

namespace dispatch {
class SistemaArquivos;
}

namespace console {

class OrderList;

enum class ExportFormat { Xls, Xlsx };

// A grid as the export sees it: its columns (caption and the Excel number
// format of the column's display mask) and every row it shows, in order.
struct ExportColumn {
    std::string caption;
    std::string numberFormat; // Excel's code ("#,##0.00"); empty: general
};
struct ExportGrid {
    std::string sheetName;
    std::vector<ExportColumn> columns;
    std::vector<std::vector<db::Value>> rows; // numbers, dates and texts
};

// Writes the workbook; throws with the cause when it cannot.
using GridWriter = std::function<void(const ExportGrid&, ExportFormat, const std::string& path)>;

// The Excel code of a grid display mask ("##,##0.00" -> "#,##0.00").
std::string excelNumberFormat(const std::string& mask);

// The rows the list's grid shows, with its captions and masks.
ExportGrid exportGrid(const OrderList& list);

// The save dialog (opened in `pastaInicial` unless the user chose another
// folder before; a name typed without extension gets ".xlsx"), the overwrite
// question, the extension check (".XLS" or ".XLSX", upper-cased) and the
// closing message naming the file. Throws errors::UserError("Extensão de
// arquivo não suportada!") for any other extension, before anything is
// written.
void ExportaGridExcel(const ExportGrid& grid, ui::Dialogs& dialogs, const GridWriter& writer,
                      const std::string& pastaInicial = {});
// The same with the library's own workbook writers.
void ExportaGridExcel(const ExportGrid& grid, ui::Dialogs& dialogs, const std::string& pastaInicial = {});

// The library's writers: our BIFF8 .xls writer and libxlsxwriter, the file
// written through the library's file seam (the machine's files, or the
// given one).
void writeGridWorkbook(const ExportGrid& grid, ExportFormat format, const std::string& path);
void writeGridWorkbook(const ExportGrid& grid, ExportFormat format, const std::string& path,
                       dispatch::SistemaArquivos& arquivos);

} // namespace console
