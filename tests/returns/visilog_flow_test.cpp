// "&Processar Retorno" for a Visilog company against a fake route service:
// the period sent, the warning for an empty answer, the import window only
// when inconsistencies were listed, and a service error that reaches the
// caller with nothing written.
#include <gtest/gtest.h>

#include "console/console.h"
#include "database/connection.h"
#include "support/fake_visilog.h"
#include "net/soap_client.h"
#include "return_db.h"
#include "returns/return_flow.h"
#include "returns/visilog_import.h"
#include "console/routed/routed_loads.h"
#include "wiring/fluxos_console.h"

using namespace returns;
using returns_test::ReturnDb;
using visilog_test::FakeVisilog;
using Kind = ui::ShownMessage::Kind;

namespace {

// Runs the return command of a Visilog company from the click to its visible effects, with a real
// HTTP client talking to a fake service and a test database behind it. SetUp points the settings
// of company 1 at the fake, a test chooses the answer, and click() reads the settings and starts
// the flow. The outcome is then read from four places: the dialogs, the recorded window openings,
// the refresh counter and the database. The last test takes the same path through the console's
// own wiring. In kRoute order 101 can be placed, while order 201 becomes an inconsistency.
constexpr const char* kRoute = R"([{"ROT_PLACA":"ABC1234","ROT_CODROTA":"7","ROT_LISTPED":[)"
                               R"({"PED_DOC":101,"PED_ROTA_SEQ":1,"PED_ROTA":7},)"
                               R"({"PED_DOC":201,"PED_ROTA_SEQ":2,"PED_ROTA":7}]}])";
// The same route without order 201, for imports that must end without inconsistencies.
constexpr const char* kClean = R"([{"ROT_PLACA":"ABC1234","ROT_CODROTA":"7","ROT_LISTPED":[)"
                               R"({"PED_DOC":101,"PED_ROTA_SEQ":1,"PED_ROTA":7}]}])";

class VisilogFlowTest : public ReturnDb {
protected:
    // The base SetUp must come first, because the UPDATE changes a settings row that has to exist
    // already. The address and namespace are taken from the running fake, so they cannot be fixed
    // text in the script.
    void SetUp() override {
        ReturnDb::SetUp();
        s->executeScript("UPDATE NORVA_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 2, URL_WS_VISILOG = '" + fake.url() +
                         "', NAMESPACE_WS_VISILOG = '" + fake.ns() +
                         "', CONTA_WS_VISILOG = 123, LOCAL_WS_VISILOG = '001', USUARIO_WS_VISILOG = 'ws', "
                         "SENHA_WS_VISILOG = 'senha-do-ws' WHERE CODIGO_EMPRESA = 1");
        // Copies the caption and the row count while the import object is at hand, so the tests
        // can check them after the flow has returned.
        ui.showInconsistencies = [this](const ReturnImport& r) {
            windows.push_back(r.caption());
            windowRows = r.inconsistencias().size();
        };
        ui.refreshRoutedLoads = [this] { ++refreshed; };
    }

    // Settings are read again on each click, so what SetUp wrote to the database is what the flow
    // sees. The period is passed as day/month/year text, the form in which the service receives
    // it.
    ReturnFlowOutcome click() {
        params = settings::readCompanySettings(*s, 1);
        ReturnFlowContext context{*s, dialogs, progress, 1, params, http, wiring::ambienteDoSistema().relogio};
        context.dataInicial = "01/12/2026";
        context.dataFinal = "15/12/2026";
        return B_ProcessarRetornoClick(context, ui);
    }
    std::vector<std::string> shown(Kind kind) const { return dialogs.texts(kind); }

    FakeVisilog fake;
    net::CurlHttpClient http;
    settings::CompanySettings params;
    ReturnFlowUi ui;
    std::vector<std::string> windows;
    // Stays 0 until the window callback runs, so a 1 also proves that the callback was called.
    std::size_t windowRows = 0;
    int refreshed = 0;
};

TEST_F(VisilogFlowTest, AnEmptyListEndsWithTheWarningAndNoReturnRecord) {
    fake.answerRoutes("[]");
    auto o = click();
    // "[]" stops the flow before the reader: there is no return record, no window and no refresh,
    // although the service was called once.
    EXPECT_FALSE(o.readerRan);
    EXPECT_EQ(shown(Kind::Warning), std::vector<std::string>{kMsgNoActiveRoutes});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NORVA_VEN.RETORNO_ROTEIRIZADOR"), 0);
    EXPECT_TRUE(windows.empty());
    EXPECT_EQ(refreshed, 0);
    ASSERT_EQ(fake.calls().size(), 1u);
    EXPECT_EQ(fake.calls()[0].argument("dateI"), "01/12/2026");
    EXPECT_EQ(fake.calls()[0].argument("dateF"), "15/12/2026");
}

TEST_F(VisilogFlowTest, AnyOtherAnswerGoesToTheReader) {
    // An empty list written with blanks is imported as an empty import; an
    // unknown plate is stored but is no inconsistency of the count.
    const std::string unknownPlate = R"([{"ROT_PLACA":"ZZZ9999","ROT_LISTPED":[)"
                                     R"({"PED_DOC":101,"PED_ROTA_SEQ":1,"PED_ROTA":7}]}])";
    for (const std::string& answer : {std::string("T|") + kClean, std::string("[ ]"), unknownPlate}) {
        SCOPED_TRACE(answer);
        dialogs.shown.clear();
        // The first round puts order 101 on a manifest. Unless it is taken off again, the third
        // round would report it as already linked and open the window.
        s->executeScript("UPDATE NORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO = 101");
        fake.answerRoutes(answer);
        auto o = click();
        EXPECT_TRUE(o.readerRan);
        EXPECT_GT(o.result, 0);
        ASSERT_EQ(shown(Kind::Information).size(), 1u);
        // rfind with position 0 tests for a prefix, since the success message may go on after the
        // fixed text.
        EXPECT_EQ(shown(Kind::Information)[0].rfind(kMsgImportSucceeded, 0), 0u) << shown(Kind::Information)[0];
        EXPECT_TRUE(windows.empty());
    }
    // One refresh for each of the three rounds, the empty import "[ ]" included.
    EXPECT_EQ(refreshed, 3);
    // The unknown plate is the one inconsistency the three rounds store. It neither opens the
    // window nor turns the result into a refusal.
    EXPECT_EQ(text("SELECT DESCRICAO_INCONSISTENCIA FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"),
              kMsgVehicleUnknown);
}

TEST_F(VisilogFlowTest, InconsistenciesOpenTheImportWindowOverTheCommittedImport) {
    fake.answerRoutes(kRoute);
    auto o = click();
    // A refusal code does not mean that nothing was written: order 101 is on a manifest below,
    // while order 201 is listed.
    EXPECT_EQ(o.result, kImportRefused);
    EXPECT_EQ(windows, std::vector<std::string>{kCaptionVisilog});
    EXPECT_EQ(windowRows, 1u);
    EXPECT_EQ(o.caption, kCaptionVisilog);
    ASSERT_EQ(o.inconsistencias.size(), 1u);
    EXPECT_EQ(o.inconsistencias.at(0, "SEQUENCIAL_PEDIDO").asInt(), 201);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 101 "
                     "AND SEQUENCIAL_ROMANEIO IS NOT NULL"), 1);
    EXPECT_EQ(refreshed, 1);
}

TEST_F(VisilogFlowTest, AnUnreadableAnswerIsAFailureWithoutTheWindow) {
    fake.answerRoutes("Servico indisponivel");
    auto o = click();
    EXPECT_EQ(o.result, kImportFailed);
    ASSERT_EQ(shown(Kind::Error).size(), 1u);
    EXPECT_NE(shown(Kind::Error)[0].find("não pôde ser lida"), std::string::npos);
    EXPECT_TRUE(windows.empty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NORVA_VEN.RETORNO_ROTEIRIZADOR"), 0);
    // The list is refreshed even though the import failed, because the reader did run. Compare the
    // service fault below, where the flow ends before that point.
    EXPECT_EQ(refreshed, 1);
}

TEST_F(VisilogFlowTest, AServiceFaultReachesTheCallerWithNothingWritten) {
    // The fault text repeats the password stored by SetUp, so the test can see that it is taken
    // out before the error reaches the caller.
    fake.answerFault("Usuário ou senha inválidos: senha-do-ws");
    const std::string before = snapshot();
    try {
        click();
        // Runs if click() returns normally; the test needs the exception itself and not just a
        // failure code.
        ADD_FAILURE() << "the fault was swallowed";
    } catch (const net::SoapError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("Usuário ou senha inválidos"), std::string::npos) << text;
        EXPECT_EQ(text.find("senha-do-ws"), std::string::npos) << text;
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(windows.empty());
    // The exception leaves the flow before any refresh, and no error dialog is shown: reporting
    // the fault is left to the caller.
    EXPECT_EQ(refreshed, 0);
    EXPECT_TRUE(shown(Kind::Error).empty());
}

TEST_F(VisilogFlowTest, TheConsoleButtonSendsThePeriodItShows) {
    fake.answerRoutes(kClean);
    db::Connection connection;
    // The connection works on the fixture's session through a raw pointer, while the fixture keeps
    // owning it.
    connection.adopt(s.get());
    console::Console c(connection, dialogs, progress);
    // The wiring gets this test's HTTP client with the system clock. The fixture's ui callbacks
    // take no part, so the refresh is counted through onAberto below.
    const wiring::Ambiente ambiente{http, wiring::ambienteDoSistema().relogio};
    wiring::ligarFluxos(c, ambiente);
    c.selecionarEmpresa(1);
    c.dataInicial = db::DateTime::fromParts(2026, 11, 2);
    // The time of day must not reach the service: 10:30 on the 15th is still sent as "15/12/2026".
    c.dataFinal = db::DateTime::fromParts(2026, 12, 15, 10, 30);
    int refreshedHere = 0;
    routed::NoFileOpener semAbrir;
    auto roteirizados = std::make_shared<routed::RoutedLoads>(c, semAbrir);
    roteirizados->onAberto = [&] { ++refreshedHere; };
    c.usarRoteirizados(roteirizados);
    c.processarRetorno();
    // Detaches the session before the connection goes out of scope. It stands ahead of the ASSERT
    // lines because a failing ASSERT returns from the test at once and would skip it.
    connection.releaseHandle();
    ASSERT_EQ(fake.calls().size(), 1u);
    EXPECT_EQ(fake.calls()[0].argument("dateI"), "02/11/2026");
    EXPECT_EQ(fake.calls()[0].argument("dateF"), "15/12/2026");
    ASSERT_EQ(dialogs.texts(Kind::Information).size(), 1u);
    EXPECT_EQ(dialogs.texts(Kind::Information)[0].rfind(kMsgImportSucceeded, 0), 0u);
    EXPECT_EQ(refreshedHere, 1);
}

} // namespace
