#include "console/grid_export.h"

#include <filesystem>

#include "console/console.h"
#include "common/text.h"
#include "errors/abort.h"

namespace console {

std::string excelNumberFormat(const std::string& mask) {
    if (mask.empty()) return {};
    // "##,##0.00" -> "#,##0.00": Excel writes the thousands group once.
    auto dot = mask.find('.');
    std::size_t decimals = 0;
    if (dot != std::string::npos)
        while (dot + 1 + decimals < mask.size() &&
               (mask[dot + 1 + decimals] == '0' || mask[dot + 1 + decimals] == '#'))
            ++decimals;
    bool thousands = mask.substr(0, dot).find(',') != std::string::npos;
    std::string out = thousands ? "#,##0" : "0";
    // Appended in place: `"." + std::string(n, '0')` sends GCC 12 at -O3 into
    // a false -Wrestrict report inside the string's own copy.
    if (decimals) {
        out += '.';
        out.append(decimals, '0');
    }
    return out;
}

ExportGrid exportGrid(const OrderList& list) {
    ExportGrid g;
    g.sheetName = list.name.empty() ? "Dados" : list.name;
    std::vector<int> cols;
    for (const auto& c : list.columns) {
        std::string mask;
        if (auto it = list.displayFormats.find(c.field); it != list.displayFormats.end()) mask = it->second;
        else mask = c.format;
        g.columns.push_back({c.caption, excelNumberFormat(mask)});
        cols.push_back(list.data.columnIndex(c.field));
    }
    for (auto r : list.visibleRows()) {
        std::vector<db::Value> row;
        for (int c : cols) {
            db::Value v = c >= 0 ? list.data.at(r, c) : db::Value();
            // Dates arrive as the engine's text; the sheet holds them as dates.
            if (v.isText() && v.asString().size() >= 10 && v.asString()[4] == '-')
                if (auto d = db::DateTime::parseIso(v.asString())) v = db::Value(*d);
            row.push_back(std::move(v));
        }
        g.rows.push_back(std::move(row));
    }
    return g;
}

void ExportaGridExcel(const ExportGrid& grid, ui::Dialogs& dialogs, const GridWriter& writer,
                      const std::string& pastaInicial) {
    ui::FileDialogSpec spec;
    spec.title = "Exportar dados do grid";
    spec.filter = "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS";
    // A name typed without extension becomes a workbook of the first kind
    // offered, never a file of an unknown kind.
    spec.defaultExt = "xlsx";
    spec.initialDir = pastaInicial;
    auto chosen = dialogs.saveFile(spec);
    if (!chosen || chosen->empty()) return;

    namespace fs = std::filesystem;
    fs::path path(*chosen);
    // A name typed without extension gets the dialog's default one.
    if (!path.has_extension()) path += "." + spec.defaultExt;
    const std::string ext = common::upperAscii(path.extension().string());
    std::error_code ec;
    if (fs::exists(path, ec)) {
        if (!dialogs.confirm("Arquivo já existe. Deseja substituí-lo?")) return;
    }
    ExportFormat format;
    if (ext == ".XLS") format = ExportFormat::Xls;
    else if (ext == ".XLSX") format = ExportFormat::Xlsx;
    else throw errors::UserError("Extensão de arquivo não suportada!");

    if (!writer) throw errors::UserError("Exportação para planilha não disponível.");
    writer(grid, format, path.string());
    dialogs.information("Exportação do grid concluída.");
}

void ExportaGridExcel(const ExportGrid& grid, ui::Dialogs& dialogs, const std::string& pastaInicial) {
    const GridWriter writer = [](const ExportGrid& g, ExportFormat f, const std::string& path) {
        writeGridWorkbook(g, f, path);
    };
    ExportaGridExcel(grid, dialogs, writer, pastaInicial);
}

} // namespace console
