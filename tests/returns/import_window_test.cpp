// The import window lists the import's inconsistencies and exports them.
#include <gtest/gtest.h>

#include <QTableView>
#include <QToolButton>

#include <filesystem>

#include "returns/inconsistency_export.h"
#include "returns/qt/import_window.h"
#include "ui/qt/dataset_model.h"
#include "ui/scripted_dialogs.h"

namespace {

// The grid has the seven columns of the import's list, of which the window shows three. The second
// row concerns a vehicle and not an order, so its order number is 0.
db::DataSet sampleGrid() {
    db::DataSet g({"ID_INCONSISTENCIA", "SEQUENCIAL_PEDIDO", "PLACA", "DESCRICAO_INCONSISTENCIA",
                   "SEQUENCIAL_ROMANEIO", "CODIGO_EMPRESA", "DATA_IMPORTACAO"});
    g.appendRow({db::Value(1), db::Value(201), db::Value("ABC-1234"), db::Value("O pedido não é da empresa selecionada."),
                 db::Value(5), db::Value(1), db::Value()});
    g.appendRow({db::Value(2), db::Value(0), db::Value("ZZZ0000"), db::Value("Veículo não cadastrado."), db::Value(6),
                 db::Value(1), db::Value()});
    return g;
}

TEST(ImportWindow, ShowsOrderPlateAndMessageUnderTheImportsCaption) {
    ui::ScriptedDialogs dialogs;
    returns::qt::ImportWindow w("Importação Roadnet Inconsistências", sampleGrid(), dialogs);
    EXPECT_EQ(w.windowTitle().toStdString(), "Importação Roadnet Inconsistências");
    auto* model = w.model();
    // The counts are asserted first because the cells are then read by position.
    ASSERT_EQ(model->rowCount(), 2);
    ASSERT_EQ(model->columnCount(), 3);
    // The captions also fix the column order: order, plate, message.
    const char* captions[] = {"Pedido", "Placa", "Mensagem"};
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), captions[c]);
    EXPECT_EQ(model->text(0, 0).toStdString(), "201");
    EXPECT_EQ(model->text(1, 1).toStdString(), "ZZZ0000");
    EXPECT_EQ(model->text(1, 2).toStdString(), "Veículo não cadastrado.");
    EXPECT_EQ(w.exportButton()->toolTip().toStdString(), "Exportar");
}

TEST(ImportWindow, ExportWritesTheGridOrRefusesAnUnknownExtension) {
    const auto dir = std::filesystem::temp_directory_path();
    for (const char* name : {"inconsistencias_test.xls", "inconsistencias_test.xlsx"}) {
        const auto path = dir / name;
        // A file left by an earlier run would make the existence check below pass without an
        // export.
        std::filesystem::remove(path);
        ui::ScriptedDialogs dialogs;
        // The scripted dialog answers the file question with this path, so the click runs through
        // to the export without a user.
        dialogs.files = {path.string()};
        returns::qt::ImportWindow w("Importação Pathfind Inconsistências", sampleGrid(), dialogs);
        w.exportButton()->click();
        EXPECT_TRUE(std::filesystem::exists(path)) << name;
        EXPECT_GT(std::filesystem::file_size(path), 0u);
        EXPECT_TRUE(dialogs.showed(returns::kExportDone));
        std::filesystem::remove(path);
    }
    ui::ScriptedDialogs dialogs;
    // The extension is what decides the format. One that is not known must give a single error
    // message and leave no file behind.
    dialogs.files = {(dir / "inconsistencias_test.Null").string()};
    returns::qt::ImportWindow w("x", sampleGrid(), dialogs);
    w.exportButton()->click();
    EXPECT_EQ(dialogs.texts(ui::ShownMessage::Kind::Error), std::vector<std::string>{returns::kExportBadExtension});
    EXPECT_FALSE(std::filesystem::exists(dir / "inconsistencias_test.Null"));
}

} // namespace
