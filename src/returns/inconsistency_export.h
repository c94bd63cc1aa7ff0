#pragma once
// The import window's "Exportar": its grid (Pedido, Placa, Mensagem) saved
// as an Excel workbook the user names.
#include "database/dataset.h"
#include "ui/dialogs.h"

namespace returns {

inline constexpr const char* kExportTitle = "Exportar dados do grid";
inline constexpr const char* kExportFilter = "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS";
inline constexpr const char* kExportReplace = "Arquivo já existe. Deseja substituí-lo?";
inline constexpr const char* kExportDone = "Exportação do grid concluída.";
inline constexpr const char* kExportBadExtension = "Extensão de arquivo não suportada!";

// Throws errors::UserError for an extension other than .xls / .xlsx and
// spreadsheet::Error when the file cannot be written.
void exportarInconsistencias(const db::DataSet& grid, ui::Dialogs& dialogs);

} // namespace returns
