// "&Processar Retorno": which reader runs, what the user is asked and shown,
// and when the import window and the routed-loads refresh follow.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "return_db.h"
#include "returns/pathfind_import.h"
#include "returns/return_flow.h"
#include "returns/roadnet_import.h"
#include "support/returns_files.h"
#include "support/scripted_http_client.h"
#include "settings/company_settings.h"

using namespace returns;
using namespace returns_files;
using returns_test::ReturnDb;
using Kind = ui::ShownMessage::Kind;

namespace {

// Runs the button handler B_ProcessarRetornoClick with scripted dialogs and checks what the user
// was asked, whether a reader ran and which window callbacks fired. SetUp adds counters and a
// caption list to the ReturnDb rows. A test then changes the parameter row with setParam, queues a
// file path in the dialogs and calls click(), which reads the settings again before it starts the
// handler. A test that needs untouched rows for another run calls SetUp() itself; that reloads the
// database but leaves counters, captions and the dialog log as they were.
class ReturnFlowTest : public ReturnDb {
protected:
    void SetUp() override {
        ReturnDb::SetUp();
        // The process id keeps test processes that run at the same time out of each other's files.
        folder = std::filesystem::temp_directory_path() / ("return_flow_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        ui.showInconsistencies = [this](const ReturnImport& r) { windows.push_back(r.caption()); };
        ui.focusCompany = [this] { ++focused; };
        ui.refreshRoutedLoads = [this] { ++refreshed; };
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Binary mode keeps the CRLF bytes as given. The temporary stream closes at the end of its
    // statement, so the content is written before the path is returned.
    std::string file(const std::string& name, const std::string& bytes) {
        auto p = folder / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    // The assignments go into the UPDATE as raw SQL, so a text value brings its own quotes. Call
    // this before click(), which reads the settings.
    void setParam(const std::string& assignments, int company = 1) {
        s->executeScript("UPDATE NORVA_VEN.PARAMETROS SET " + assignments +
                         " WHERE CODIGO_EMPRESA = " + std::to_string(company));
    }
    ReturnFlowOutcome click(std::int64_t empresa = 1) {
        params = settings::readCompanySettings(*s, empresa);
        return B_ProcessarRetornoClick(contexto(empresa), ui);
    }

    // Pairs the company with whatever params holds at that moment, without checking that the two
    // belong together. The company 0 cases depend on this.
    ReturnFlowContext contexto(std::int64_t empresa) {
        return ReturnFlowContext{*s, dialogs, progress, empresa, params, http, clock};
    }

    // No layout here reaches a service: a request fails the test.
    testsupport::ScriptedHttpClient http;
    ui::FixedClock clock{db::DateTime::fromParts(2026, 12, 15, 10, 0, 0)};
    std::filesystem::path folder;
    settings::CompanySettings params;
    ReturnFlowUi ui;
    std::vector<std::string> windows;
    int focused = 0;
    int refreshed = 0;
};

// Both files name the plate of vehicle 10. Order 101 belongs to company 1, while order 201 in
// kRefused belongs to company 2, so an import for company 1 refuses that file.
const std::string kGood = crlf(pathfindHeader("ABC-1234", "1", "10", "5"), pathfindStop("ABC-1234", "1", "1000", "101"));
const std::string kRefused = crlf(pathfindHeader("ABC-1234", "1", "10", "0"), pathfindStop("ABC-1234", "1", "1000", "201"));

TEST_F(ReturnFlowTest, NothingHappensUnlessTheUserConfirms) {
    dialogs.answers = {false};
    // A file is queued although the answer is no, so an empty fileRequests shows that the dialog
    // never opened, not that it was cancelled.
    dialogs.files = {file("r.txt", kGood)};
    auto o = click();
    EXPECT_FALSE(o.readerRan);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, kMsgConfirmReturn);
    EXPECT_TRUE(dialogs.fileRequests.empty());
    EXPECT_EQ(refreshed, 0);
}

TEST_F(ReturnFlowTest, LayoutsWithoutReturnAndCompanyZeroEndBeforeTheFileDialog) {
    struct Case { const char* layout; std::int64_t empresa; std::vector<std::string> messages; int focus; };
    // Layouts 1, NULL and 7 end without a message even with a valid company. For layouts 2, 3 and
    // 4 it is company 0 that stops the flow, with one message and one focus call.
    const Case cases[] = {
        {"1", 1, {}, 0},
        {"NULL", 1, {}, 0},
        {"7", 1, {}, 0},
        {"3", 0, {kMsgSelectCompany}, 1},
        {"2", 0, {kMsgSelectCompany}, 1},
        {"4", 0, {kMsgSelectCompany}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " / " + std::to_string(c.empresa));
        dialogs.shown.clear();
        focused = 0;
        setParam(std::string("LAYOUT_EXPORTACAO_DADOS = ") + c.layout);
        // Company 0 has no parameter row of its own; the console still holds the last one.
        params = settings::readCompanySettings(*s, 1);
        auto o = B_ProcessarRetornoClick(contexto(c.empresa), ui);
        EXPECT_FALSE(o.readerRan);
        std::vector<std::string> shown;
        for (const auto& m : dialogs.shown)
            if (m.kind != Kind::Confirmation) shown.push_back(m.text);
        EXPECT_EQ(shown, c.messages);
        EXPECT_EQ(focused, c.focus);
        // Neither fileRequests nor refreshed is cleared between cases, so a stray call in one case
        // also fails those after it.
        EXPECT_TRUE(dialogs.fileRequests.empty());
        EXPECT_EQ(refreshed, 0);
    }
}

TEST_F(ReturnFlowTest, CancelledFileDialogEndsQuietly) {
    const std::string before = snapshot();
    // With no answer scripted the confirmation counts as accepted, and with no file queued the
    // file dialog counts as cancelled.
    auto o = click();
    EXPECT_FALSE(o.readerRan);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].filter, kReturnFileFilter);
    EXPECT_EQ(dialogs.shown.size(), 1u); // the confirmation only
    EXPECT_EQ(refreshed, 0);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ReturnFlowTest, ImportWindowOnlyWhenTheReaderRefusedTheFile) {
    struct Case { std::string bytes; double result; std::vector<std::string> windows; };
    // The result 1 stands for any positive value, as the check below shows. The good file comes
    // last because it writes a manifest to the database that the cases share.
    const Case cases[] = {
        {kRefused, kImportRefused, {kCaptionPathFind}},
        {"HEADER too short\r\n", kImportFailed, {}},
        {kGood, 1, {}},
    };
    for (const auto& c : cases) {
        windows.clear();
        refreshed = 0;
        dialogs.files = {file("r.txt", c.bytes)};
        auto o = click();
        EXPECT_TRUE(o.readerRan);
        if (c.result > 0) EXPECT_GT(o.result, 0);
        else EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(windows, c.windows);
        EXPECT_EQ(refreshed, 1); // the routed-loads list is reopened in every case
    }
}

TEST_F(ReturnFlowTest, MonitoringVariantOnlyWithPathFindMonitoring) {
    const std::string monitoringFile =
        crlf(pathfindHeader("ABC-1234", "1", "10", "0"),
             pathfindMonitoringStop("M1", "ROUTE-1", "ABC-1234", "1", "1000", "101", "POI"));
    struct Case { const char* setup; bool monitoring; };
    const Case cases[] = {
        {"UTILIZA_MONITORAMENTO_VIAGEM = 1, LAYOUT_INTEGRACAO = 'P'", true},
        {"UTILIZA_MONITORAMENTO_VIAGEM = 1, LAYOUT_INTEGRACAO = 'T'", false},
        {"UTILIZA_MONITORAMENTO_VIAGEM = 0, LAYOUT_INTEGRACAO = 'P'", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup);
        // Without fresh rows the ROUTE-1 written by the first case would still be on order 101,
        // and the '-' check of the later cases would fail.
        SetUp();
        setParam(c.setup);
        dialogs.files = {file("m.txt", monitoringFile)};
        auto o = click();
        // The standard reader sees the monitoring line's digits elsewhere and cannot place the order.
        if (c.monitoring) {
            ASSERT_GT(o.result, 0);
            EXPECT_EQ(text("SELECT ROTA_MONITORAMENTO_ID FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 101"),
                      "ROUTE-1");
        } else {
            EXPECT_LE(o.result, 0);
            EXPECT_EQ(text("SELECT COALESCE(ROTA_MONITORAMENTO_ID, '-') FROM NORVA_VEN.PEDIDO "
                           "WHERE SEQUENCIAL_PEDIDO = 101"),
                      "-");
        }
    }
}

TEST_F(ReturnFlowTest, TollExpenseTypeAndFreightComeFromTheParameterRow) {
    setParam("ID_TIPO_DESPESA_PEDAGIO = 3, FRETE_PADRAO = '9'");
    dialogs.files = {file("r.txt", kGood)};
    ASSERT_GT(click().result, 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NORVA_FRO.ITEM_LANCAMENTO_DESPESA"), 1);
    EXPECT_EQ(text("SELECT CODIGO_MODALIDADE_FRETE FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO <> 9000"), "9");

    // Starting over frees order 101 and brings the item count back to zero. With both parameters
    // NULL no toll item is written and the freight code becomes 0.
    SetUp();
    setParam("ID_TIPO_DESPESA_PEDAGIO = NULL, FRETE_PADRAO = NULL");
    dialogs.files = {file("r.txt", kGood)};
    ASSERT_GT(click().result, 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NORVA_FRO.ITEM_LANCAMENTO_DESPESA"), 0);
    EXPECT_EQ(text("SELECT CODIGO_MODALIDADE_FRETE FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO <> 9000"), "0");
}

TEST_F(ReturnFlowTest, RoadnetCompanyUsesTheRoadnetReader) {
    s->executeScript("UPDATE NORVA_VEN.PEDIDO SET CODIGO_EMPRESA = 2 WHERE SEQUENCIAL_PEDIDO = 201");
    // Order 999 does not exist in the fixture. The reader reports it with the same message as an
    // order of another company and refuses the file.
    dialogs.files = {file("rn.txt", crlf(roadnetLine("ABC1234", "5", "1", "2024-05-10", "999", "1")))};
    auto o = click(2);
    EXPECT_EQ(o.result, kImportRefused);
    EXPECT_EQ(o.caption, kCaptionRoadnet);
    EXPECT_EQ(windows, std::vector<std::string>{kCaptionRoadnet});
    ASSERT_EQ(o.inconsistencias.size(), 1u);
    EXPECT_EQ(o.inconsistencias.at(0, "DESCRICAO_INCONSISTENCIA").asString(), kMsgOrderOtherCompany);
}

} // namespace

namespace {

// Layout 4: no file dialog; the monitoring window runs the fetch for the
// chosen company, then the console's search refreshes the lists.
TEST_F(ReturnFlowTest, RavexLayoutRunsTheMonitoringWindowThenTheConsoleSearch) {
    setParam("LAYOUT_EXPORTACAO_DADOS = 4");
    std::vector<std::string> calls;
    for (bool falhou : {false, true}) {
        SCOPED_TRACE(falhou);
        calls.clear();
        // Returning true means that the window failed. The callback is set again in each round
        // because it refers to that round's falhou, which is gone when the round ends.
        ui.runRavexWindow = [&](std::int64_t empresa) {
            calls.push_back("window " + std::to_string(empresa));
            return falhou;
        };
        ui.search = [&] { calls.push_back("search"); };
        auto o = click();
        EXPECT_TRUE(o.ravexRan);
        EXPECT_EQ(o.ravexFailed, falhou);
        EXPECT_FALSE(o.readerRan);
        // The search follows a failed window as well as a successful one.
        EXPECT_EQ(calls, (std::vector<std::string>{"window 1", "search"}));
        EXPECT_TRUE(dialogs.fileRequests.empty());
        EXPECT_EQ(refreshed, 0);
    }
}

} // namespace
