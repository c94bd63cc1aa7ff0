// ExportaGridExcel: the dialog, the overwrite question, the extension check
// and what lands in the workbook.
#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>
#include <iterator>
#include <string>

#include "console/console.h"
#include "console/grid_export.h"
#include "errors/abort.h"
#include "support/fault_files.h"
#include "support/scratch_dir.h"
#include "support/xls_dump.h"
#include "ui/scripted_dialogs.h"

namespace {

struct Written {
    int calls = 0;
    console::ExportFormat format{};
    std::string path;
};

// Builds a loaded list by hand, without a query, and returns its export form. Of its three rows
// the two filters leave orders 10 and 11.
console::ExportGrid sample() {
    console::OrderList l("Q_Pedidos", {{"SELECIONADO", "Selecionado", "", true, false},
                                       {"SEQUENCIAL_PEDIDO", "Pedido", "", false, false},
                                       {"RAZAO_SOCIAL", "Razão Social", "", false, false},
                                       {"DATA_EMISSAO", "Emissão", "", false, false},
                                       {"TOTAL_PESO", "Peso", "", false, false},
                                       {"TOTAL_QTDE", "Volumes", "", false, false}});
    l.data = db::DataSet({"SELECIONADO", "SEQUENCIAL_PEDIDO", "RAZAO_SOCIAL", "DATA_EMISSAO", "TOTAL_PESO", "TOTAL_QTDE"});
    l.data.appendRow({1, 10, "Padaria Pão de Açúcar", db::Value(db::DateTime::fromParts(2026, 12, 10)), 1234.567, 2.5});
    // The date is text here, a DateTime in the row above and null in the row below, so the export
    // meets all three.
    l.data.appendRow({0, 11, "Mercado Boi", "2026-12-11 00:00:00", 0.5, 1});
    l.data.appendRow({0, 12, "Fora do filtro", db::Value(), 1, 1});
    l.isOpen = true;
    l.displayFormats = {{"TOTAL_PESO", "##,##0.00"}, {"TOTAL_QTDE", "##,##0"}};
    // "1" matches 10, 11 and 12, so this filter alone drops nothing. "AD" matches "Padaria" and
    // "Mercado" whatever the case, and shuts out "Fora do filtro".
    l.setColumnFilter("SEQUENCIAL_PEDIDO", "1");
    l.setColumnFilter("RAZAO_SOCIAL", "AD");
    return console::exportGrid(l);
}

// Runs each answer a user can give to the file dialog against a writer that just records, so no
// workbook is made and "existe.xlsx" is the one file present in both overwrite cases.
TEST(ExportaGridExcel, DialogQuestionAndExtensionRules) {
    testsupport::ScratchDir dir;
    std::ofstream(dir.file("existe.xlsx")) << "old";
    struct Case {
        const char* what;
        std::optional<std::string> chosen;
        std::deque<bool> answers;
        int calls;
        const char* error;
        console::ExportFormat format;
    } cases[] = {
        {"cancelled", std::nullopt, {}, 0, nullptr, console::ExportFormat::Xlsx},
        {"lower-case xlsx", dir.file("novo.xlsx"), {}, 1, nullptr, console::ExportFormat::Xlsx},
        {"upper-case XLS", dir.file("novo.XLS"), {}, 1, nullptr, console::ExportFormat::Xls},
        {"existing file, answer No", dir.file("existe.xlsx"), {false}, 0, nullptr, console::ExportFormat::Xlsx},
        {"existing file, answer Yes", dir.file("existe.xlsx"), {true}, 1, nullptr, console::ExportFormat::Xlsx},
        {"typed without extension", dir.file("semextensao"), {}, 1, nullptr, console::ExportFormat::Xlsx},
        {"csv", dir.file("dados.csv"), {}, 0, "Extensão de arquivo não suportada!", console::ExportFormat::Xlsx},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // New for each case, so the questions and messages of one cannot satisfy the checks of the
        // next.
        ui::ScriptedDialogs dialogs;
        dialogs.files.push_back(c.chosen);
        dialogs.answers = c.answers;
        Written w;
        auto writer = [&](const console::ExportGrid&, console::ExportFormat f, const std::string& p) {
            ++w.calls;
            w.format = f;
            w.path = p;
        };
        if (c.error) {
            try {
                console::ExportaGridExcel(sample(), dialogs, writer);
                // Reached when the unsupported extension raises nothing. ADD_FAILURE records the
                // failure without throwing, so the catch below does not see it.
                ADD_FAILURE() << "no error";
            } catch (const errors::UserError& e) {
                EXPECT_STREQ(e.what(), c.error);
            }
        } else {
            console::ExportaGridExcel(sample(), dialogs, writer);
        }
        EXPECT_EQ(w.calls, c.calls);
        // The dialog opens exactly once in each case, also after a "No" or a bad extension: the
        // export ends there and does not ask again.
        ASSERT_EQ(dialogs.fileRequests.size(), 1u);
        EXPECT_EQ(dialogs.fileRequests[0].title, "Exportar dados do grid");
        EXPECT_EQ(dialogs.fileRequests[0].filter, "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS");
        // A name typed without extension becomes a .xlsx workbook.
        EXPECT_EQ(dialogs.fileRequests[0].defaultExt, "xlsx");
        // Answers are queued just for the two cases with an existing file, so the question must
        // appear in those and in no other.
        EXPECT_EQ(dialogs.showed("Arquivo já existe. Deseja substituí-lo?"), !c.answers.empty());
        EXPECT_EQ(dialogs.showed("Exportação do grid concluída."), c.calls == 1);
        if (c.calls) {
            EXPECT_EQ(w.format, c.format);
            // "semextensao" must reach the writer as "semextensao.xlsx", while "novo.XLS" keeps
            // the case the user typed.
            EXPECT_EQ(w.path, std::filesystem::path(*c.chosen).has_extension() ? *c.chosen : *c.chosen + ".xlsx");
        }
    }
}

// Writes a real .xls and reads it back, so captions, cell types and formats are checked as they
// stand in the file.
TEST(ExportaGridExcel, XlsHoldsCaptionsFormatsAndTheShownRows) {
    testsupport::ScratchDir dir;
    ui::ScriptedDialogs dialogs;
    dialogs.files.push_back(dir.file("conferencia.xls"));
    // No writer is passed, so the export's own default does the work.
    console::ExportaGridExcel(sample(), dialogs);
    auto sheets = testsupport::readXls(dir.file("conferencia.xls"));
    ASSERT_EQ(sheets.size(), 1u);
    const auto& s = sheets[0];
    EXPECT_EQ(s.name, "Q_Pedidos");
    // Rows count from 0: row 0 holds the captions, rows 1 and 2 the data.
    EXPECT_EQ(s.lastRow, 2); // captions and the two rows the filter shows
    EXPECT_EQ(s.cell(0, 2)->value, "Razão Social");
    EXPECT_TRUE(s.cell(0, 2)->bold);
    EXPECT_EQ(s.cell(1, 2)->value, "Padaria Pão de Açúcar");
    // The grid's mask "##,##0.00" becomes the workbook format "#,##0.00", and the cell keeps the
    // full 1234.567; rounding is left to the display.
    EXPECT_EQ(s.cell(1, 4)->format, "#,##0.00");
    EXPECT_DOUBLE_EQ(s.cell(1, 4)->value.get<double>(), 1234.567);
    EXPECT_EQ(s.cell(1, 5)->format, "#,##0");
    EXPECT_EQ(s.cell(1, 3)->type, "Date");
    // This row's date was text in the list and must still land as a date cell, like the DateTime
    // one above it.
    EXPECT_EQ(s.cell(2, 3)->type, "Date");
    EXPECT_EQ(s.cell(2, 1)->value.get<double>(), 11);
}

// The export writes through the library's file seam: a disk that fills up
// or a rename the folder refuses leaves the file the user had, and no
// partial workbook or temporary beside it.
TEST(ExportaGridExcel, AFailedWriteOrRenameLeavesTheOldFileAndNothingElse) {
    using Passo = testsupport::FaultFiles::Passo;
    // The fault strikes either while the content is written or at the rename, and each is tried
    // with both workbook formats: four runs in all.
    const struct {
        const char* nome;
        Passo passo;
    } casos[] = {{"disco cheio", Passo::Escrita}, {"renomeação recusada", Passo::Renomeacao}};
    for (const auto& c : casos)
        for (const char* nomeArquivo : {"conferencia.xls", "conferencia.xlsx"}) {
            SCOPED_TRACE(std::string(c.nome) + " " + nomeArquivo);
            testsupport::ScratchDir dir;
            const std::string caminho = dir.file(nomeArquivo);
            // The stream is a temporary and closes at the end of this statement, so the old
            // content is on disk before the export starts.
            std::ofstream(caminho) << "planilha anterior";
            testsupport::FaultFiles falhas;
            falhas.falharNa(c.passo, 1);
            ui::ScriptedDialogs dialogs;
            dialogs.files.push_back(caminho);
            // The file exists, so the overwrite question comes first; without this "yes" the
            // export would end before reaching the fault.
            dialogs.answers = {true};
            // Calls the real workbook writer but hands it the faulty file layer. falhas is
            // captured by reference, so falhou() below reports on the same object.
            const console::GridWriter writer = [&](const console::ExportGrid& g, console::ExportFormat f,
                                                   const std::string& p) { console::writeGridWorkbook(g, f, p, falhas); };
            try {
                console::ExportaGridExcel(sample(), dialogs, writer);
                ADD_FAILURE() << "exported";
            } catch (const std::exception& e) {
                // The message must name the full path, so the user knows which workbook was not
                // saved.
                EXPECT_NE(std::string(e.what()).find("Não foi possível gravar a planilha " + caminho),
                          std::string::npos)
                    << e.what();
            }
            // Confirms that the planned fault is what struck; an export failing for some other
            // reason would otherwise look the same.
            EXPECT_TRUE(falhas.falhou());
            EXPECT_FALSE(dialogs.showed("Exportação do grid concluída."));
            std::ifstream in(caminho);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "planilha anterior");
            // Counts the folder's entries: one means the old file alone, with no temporary left
            // beside it.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
        }
}

} // namespace
