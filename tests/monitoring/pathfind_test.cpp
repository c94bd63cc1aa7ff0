// PathFind trips: the manifest moves 0 -> 1 -> 2 -> 3 -> 0 through Envia,
// Resolve and Cancela; validation and failures as the window reports them.
#include "fixture.h"

namespace monitoring_test {
namespace {

// Route RT-9 stands where the seeded resource path has :idRoute; both paths are used to script
// answers and to look up the requests made.
constexpr const char* kConfirmar = "/pf/loading";
constexpr const char* kLiberar = "/pf/routes/RT-9/release";

// Scripts the login for each test, so that a test only has to script the requests it is about, and
// adds shortcuts for forcing the manifest's state and reading the logged identifiers.
class PathFindTest : public MonitoringTest {
protected:
    void SetUp() override {
        // The base inserts the API and its resources, without which the login has no address to go
        // to.
        MonitoringTest::SetUp();
        loginOk();
    }
    // Has no WHERE clause, so manifest 600 changes too; the tests here look only at 500.
    void estado(int s) { exec("UPDATE NORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = " + std::to_string(s)); }
    std::vector<std::string> identificadores() {
        std::vector<std::string> out;
        auto rows = logRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            out.push_back(rows.at(i, "IDENTIFICADOR").asString());
        return out;
    }
};

// One click runs two steps: the confirmation takes the manifest to 1 and the release request takes
// it on to 2.
TEST_F(PathFindTest, EnviaFromZeroConfirmsAndRequestsTheRelease) {
    http.on("POST", kConfirmar, ScriptedAnswer::ok(R"({"message":"ok"})"));
    // A 202 means the release was accepted but not granted, so the manifest stops at 2 and the
    // last message points the user to Resolve.
    http.on("POST", kLiberar, ScriptedAnswer::withStatus(202, R"({"status":"PENDING"})"));
    auto m = janela();
    EXPECT_EQ(m->cabecalho().romaneio, "500");
    EXPECT_EQ(m->cabecalho().codigoTransportador, "7");
    EXPECT_EQ(m->cabecalho().nomeTransportador, "João Motorista");
    // Seeded as "ABC 1234"; the header shows it without the blank.
    EXPECT_EQ(m->cabecalho().placa, "ABC1234");
    m->btn_EnviaClick();

    EXPECT_FALSE(m->estado().vErro);
    EXPECT_EQ(estadoRomaneio(), 2);
    EXPECT_EQ(textos(*m), (std::vector<std::string>{
                              "[preto] Integração Monitoramento de Viagens..",
                              "[preto] Enviando Carregamento dos Pedidos",
                              "[verde] Carregamento de Pedidos confirmado",
                              "[preto] Enviando Liberação de Viagem",
                              "[destaque] Liberação de Viagem enviada, utilize o botão Resolve para verificar se a "
                              "Viagem foi Liberada pelo sistema de monitoramento",
                          }));
    const auto pedidos = http.requests();
    // The login comes first, so the confirmation is request 1 and the release request 2. The
    // assertion protects that indexing.
    ASSERT_EQ(pedidos.size(), 3u);
    const auto& confirm = pedidos[1];
    // POIs in loading order, the route of the first one.
    EXPECT_EQ(confirm.body, R"([{"idRoute":"RT-9","pois":["P1","P2"]}])");
    EXPECT_EQ(confirm.bearerToken, "tok-1");
    EXPECT_EQ(confirm.headers, (net::Fields{{"Content-Type", "application/json"}}));
    // The release carries its data in the address and sends an empty object as its body.
    EXPECT_EQ(pedidos[2].body, "{}");
    EXPECT_EQ(pedidos[2].bearerToken, "tok-1");

    auto rows = logRows();
    // Row 0 is the token exchange, so the rows of the action start at 1.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.at(1, "IDENTIFICADOR").asString(), "Confirmação de Careregamento Concluído INCLUSÃO");
    EXPECT_EQ(rows.at(1, "JSON_ENVIO").asString(), confirm.body);
    EXPECT_EQ(rows.at(1, "CHAVE").asString(), "500");
    EXPECT_EQ(rows.at(2, "IDENTIFICADOR").asString(), "Liberação de Viagem Concluído INCLUSÃO");
    EXPECT_EQ(rows.at(2, "NOME_RECURSO").asString(), "consultarliberacaoViagem");
    // The address is logged as the sent text, since the body says nothing about the route.
    EXPECT_EQ(rows.at(2, "JSON_ENVIO").asString(), "http://127.0.0.1:9/pf/routes/RT-9/release");
}

// State 1 means confirmed but not released. Envia does not skip ahead from there: it sends the
// confirmation once more before the release.
TEST_F(PathFindTest, EnviaFromOneConfirmsAgainThenReleases) {
    estado(1);
    http.on("POST", kConfirmar, ScriptedAnswer::ok("{}"));
    http.on("POST", kLiberar, ScriptedAnswer::withStatus(202, "{}"));
    auto m = janela();
    m->btn_EnviaClick();
    EXPECT_EQ(estadoRomaneio(), 2);
    EXPECT_EQ(http.requestsTo("POST", kConfirmar).size(), 1u);
    EXPECT_EQ(http.requestsTo("POST", kLiberar).size(), 1u);
}

// The steps are recorded one by one, so an abort in the release does not undo the confirmation
// before it, and the manifest stays at 1 instead of going back to 0.
TEST_F(PathFindTest, FailedReleaseAfterAConfirmLeavesStateOne) {
    http.on("POST", kConfirmar, ScriptedAnswer::ok("{}"));
    http.on("POST", kLiberar, ScriptedAnswer::withStatus(500, R"({"error":"down"})"));
    auto m = janela();
    m->btn_EnviaClick();
    EXPECT_EQ(estadoRomaneio(), 1);
    EXPECT_TRUE(m->estado().vErro);
    const auto t = textos(*m);
    ASSERT_GE(t.size(), 2u);
    // The service's answer is shown as it came, followed by the abort text as the closing entry.
    EXPECT_EQ(t[t.size() - 2], R"([vermelho] Atenção! Falha na Liberação da Viagem - {"error":"down"})");
    EXPECT_EQ(t.back(), "[preto] Operation aborted");
    // The action logs the failure record against the failure label.
    auto rows = logRows();
    // Token exchange, successful confirmation and failed release, in that order.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.at(2, "NOME_RECURSO").asString(), "confirmarCarregamento");
    EXPECT_EQ(rows.at(2, "IDENTIFICADOR").asString(), "Liberação de Viagem Pendente INCLUSÃO");
    // The prefix sets this record apart from a successful release, which logs the bare address.
    EXPECT_EQ(rows.at(2, "JSON_ENVIO").asString(), "Apenas url: http://127.0.0.1:9/pf/routes/RT-9/release");
    // The row keeps the abort text; the service's own answer is found only in the window's log.
    EXPECT_EQ(rows.at(2, "JSON_RETORNO").asString(), "Operation aborted");
    // The status of the answer, 500, is kept through the abort and picks the server band.
    EXPECT_EQ(rows.at(2, "SITUACAO").asString(), "Integração Pendente (Servidor)");
}

// Each case opens a new window on the same database, and the failed confirmation leaves the
// manifest at 0, so the next case starts from the same state.
TEST_F(PathFindTest, ConfirmFailuresAbortWithTheirText) {
    struct Case {
        const char* name;
        ScriptedAnswer answer;
        std::string shown;
        const char* situacao;
    };
    // Success takes both status 200 and a JSON answer: a 201 with good JSON fails, and so does a
    // 200 with plain text. Those two are recorded as a failure, while a refused connection has no
    // status from the service and falls outside the bands, giving the unknown text.
    const Case cases[] = {
        {"wrong status", ScriptedAnswer::withStatus(201, R"({"ok":1})"),
         R"(Atenção! Falha na Confirmação do Carregamento de Pedidos - {"ok":1}, verique no console de integração)",
         "Integração Pendente (Falha)"},
        {"not json", ScriptedAnswer::ok("OK"),
         "Atenção! Falha na Confirmação do Carregamento de Pedidos - OK, verique no console de integração",
         "Integração Pendente (Falha)"},
        {"refused", ScriptedAnswer::refused(),
         "Atenção! Falha na Confirmação do Carregamento de Pedidos - " + kConexaoRecusada +
             ", verique no console de integração",
         "ERRO DESCONHECIDO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM NORVA_MAT.INTEGRACAO_LOG");
        // Queued for one request, so that the next case meets its own answer and not this one.
        http.once("POST", kConfirmar, c.answer);
        auto m = janela();
        m->btn_EnviaClick();
        EXPECT_EQ(estadoRomaneio(), 0);
        EXPECT_TRUE(m->estado().vErro);
        EXPECT_EQ(m->estado().vIdentificador, "Confirmação de Careregamento Pendente");
        EXPECT_EQ(m->estado().vJsonEnvio, R"([{"idRoute":"RT-9","pois":["P1","P2"]}])");
        const auto t = textos(*m);
        // The message is the last but one entry, as the abort text closes the log.
        EXPECT_EQ(t[t.size() - 2], "[vermelho] " + c.shown);
        // Requests add up over the cases, so this also covers the earlier ones: no failed
        // confirmation was followed by a release.
        EXPECT_TRUE(http.requestsTo("POST", kLiberar).empty());
        auto rows = logRows(); // the token exchange of the first case, then the failure
        ASSERT_FALSE(rows.empty());
        const std::size_t last = rows.size() - 1;
        EXPECT_EQ(rows.at(last, "IDENTIFICADOR").asString(), "Confirmação de Careregamento Pendente INCLUSÃO");
        EXPECT_EQ(rows.at(last, "SITUACAO").asString(), c.situacao);
    }
}

// From state 1 Resolve goes to a resource of its own, release-again, rather than the one Envia
// uses, and does not confirm the loading again.
TEST_F(PathFindTest, ResolveAtOneRequestsTheReleaseAgain) {
    estado(1);
    http.on("POST", "/pf/routes/RT-9/release-again", ScriptedAnswer::withStatus(202, "{}"));
    auto m = janela();
    m->btnCorrigeClick();
    EXPECT_EQ(estadoRomaneio(), 2);
    EXPECT_EQ(http.requestsTo("POST", "/pf/routes/RT-9/release-again").size(), 1u);
    EXPECT_FALSE(m->estado().vErro);
}

TEST_F(PathFindTest, ResolveAtTwoMovesToThreeOnlyWhenDone) {
    struct Case {
        const char* body;
        int expected;
        const char* last;
    };
    // The first status sits inside "data" and is still found. The value is compared with case:
    // "DONE" moves the manifest to 3, while "done" counts as pending and leaves it at 2. Pending
    // is no error.
    const Case cases[] = {
        {R"({"data":{"status":"DONE"}})", 3, "[verde] Processo de Liberação de Viagem Concluído"},
        {R"({"status":"PENDING"})", 2, "[destaque] Processo de Liberação Viagem pendente no Pathfind"},
        {R"({"status":"done"})", 2, "[destaque] Processo de Liberação Viagem pendente no Pathfind"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Set again for each case, because the first one leaves the manifest at 3.
        estado(2);
        http.once("GET", "/pf/routes/RT-9/status", ScriptedAnswer::ok(c.body));
        auto m = janela();
        m->btnCorrigeClick();
        EXPECT_EQ(estadoRomaneio(), c.expected);
        EXPECT_EQ(textos(*m).back(), c.last);
        EXPECT_FALSE(m->estado().vErro);
        // Holds the queries of earlier cases too, so the one just made is the last.
        const auto consultas = http.requestsTo("GET", "/pf/routes/RT-9/status");
        ASSERT_FALSE(consultas.empty());
        EXPECT_EQ(consultas.back().body, "");
    }
}

TEST_F(PathFindTest, CancelaAtThreeRevertsToZero) {
    estado(3);
    http.on("POST", "/pf/routes/RT-9/revert", ScriptedAnswer::ok(R"({"status":"REVERTED"})"));
    // One answer is used per click: the first click is refused, the second confirmed.
    dialogs.answers = {false, true};
    auto m = janela();
    m->btnCancelaClick(); // answered No: nothing happens
    // The refusal comes before the action starts, so not even its opening message is logged.
    EXPECT_TRUE(m->log().empty());
    EXPECT_EQ(estadoRomaneio(), 3);
    m->btnCancelaClick();
    // Both clicks asked, so an earlier No is not remembered.
    EXPECT_EQ(dialogs.texts(ui::ShownMessage::Kind::Confirmation),
              (std::vector<std::string>{"Atenção! Confirma o cancelamento?!", "Atenção! Confirma o cancelamento?!"}));
    EXPECT_EQ(estadoRomaneio(), 0);
    EXPECT_EQ(textos(*m).back(), "[verde] Liberação de Viagem Cancelada");
    EXPECT_EQ(identificadores().back(), "Processo de Cancelamento da Liberação de Viagem Concluído INCLUSÃO");
}

// A revert can fail in two ways, by an answer with an error status or by no answer at all. Either
// way the manifest stays at 3 and the error flag is set, but the messages differ.
TEST_F(PathFindTest, RefusedOrFailedRevertKeepsTheRelease) {
    estado(3);
    http.once("POST", "/pf/routes/RT-9/revert", ScriptedAnswer::withStatus(409, R"({"status":"LOCKED"})"));
    auto m = janela();
    // No dialog answer is queued, yet the request goes out: the scripted dialogs say yes when
    // nothing else is set.
    m->btnCancelaClick();
    EXPECT_EQ(estadoRomaneio(), 3);
    EXPECT_EQ(textos(*m).back(), R"([vermelho] statuscode: 409 error: {"status":"LOCKED"})");
    EXPECT_TRUE(m->estado().vErro);

    http.once("POST", "/pf/routes/RT-9/revert", ScriptedAnswer::refused());
    // A new window starts with an empty log and a clear error flag, so the checks below see only
    // the refused connection.
    auto m2 = janela();
    m2->btnCancelaClick(); // connection refused: no abort, no action row
    EXPECT_EQ(estadoRomaneio(), 3);
    EXPECT_EQ(textos(*m2).back(),
              "[vermelho] Atenção! Falha no Cancelamento da Liberação da Viagem - " + kConexaoRecusada);
    EXPECT_TRUE(m2->estado().vErro);
    EXPECT_EQ(m2->estado().vIdentificador, "Processo de Cancelamento da Liberação de Viagem Pendente");
}

// Covers the pairs of state and action that are refused. What remains is Envia at 0 or 1, Resolve
// at 1 or 2 and Cancela at 3, which the other tests run through.
TEST_F(PathFindTest, ValidationRefusesBeforeAnyRequest) {
    struct Case {
        int state;
        const char* acao;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {0, "Cancela", {"Atenção viagem não liberada!"}},
        {1, "Cancela", {"Atenção viagem não liberada!"}},
        {2, "Cancela", {"Atenção viagem não liberada!"}},
        {0, "Resolve", {"Atenção, viagem não enviada, utilize o botão Envia"}},
        {3, "Envia", {"Viagem Liberada"}},
        {3, "Resolve", {"Viagem Liberada"}},
        {2, "Envia", {"Viagem em Liberação, utilize a opção Resolve"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.acao) + " at " + std::to_string(c.state));
        estado(c.state);
        // Counted per case, because the client is shared by the whole test.
        const auto enviados = http.requestCount();
        auto m = janela();
        // Validation is called inside executarAcao, as its messages depend on the action's name:
        // at state 2 Envia is refused, while Resolve would pass.
        m->executarAcao(c.acao, [&] { EXPECT_FALSE(m->ValidaParametrizacao(1, "P")); });
        EXPECT_TRUE(m->estado().vErro);
        std::vector<std::string> shown;
        for (const auto& e : m->log())
            shown.push_back(e.texto);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(http.requestCount(), enviados);
        // A refusal is shown in the window only; the integration log stays empty through all the
        // cases.
        EXPECT_TRUE(logRows().empty());
    }
}

TEST_F(PathFindTest, OrderWithoutRouteIdAndManifestWithoutPoints) {
    // Order 102 is the first to load, the one whose route the confirmation would use.
    exec("UPDATE NORVA_VEN.PEDIDO SET ROTA_MONITORAMENTO_ID = NULL WHERE SEQUENCIAL_PEDIDO = 102");
    auto m = janela();
    m->btn_EnviaClick();
    EXPECT_EQ(textos(*m),
              (std::vector<std::string>{"[vermelho] Atenção, pedido 102 não possui id de monitoramento informado "}));
    EXPECT_EQ(http.requestCount(), 0u);

    // Gives the route id back to the orders, so that the missing points are the only rule left to
    // fail.
    exec("UPDATE NORVA_VEN.PEDIDO SET ROTA_MONITORAMENTO_ID = 'RT-9', ROTA_MONITORAMENTO_POI = NULL");
    auto m2 = janela();
    m2->btn_EnviaClick();
    EXPECT_EQ(textos(*m2),
              (std::vector<std::string>{"[vermelho] Atenção, pedido  não possui poi de monitoramento informado "}));
    EXPECT_TRUE(m2->estado().vErro);
    EXPECT_EQ(http.requestCount(), 0u);
    EXPECT_TRUE(logRows().empty());
}

// Validation does not stop at the first broken rule. The messages come in a fixed order: the API
// parameter, then the manifest's state, then the orders.
TEST_F(PathFindTest, SeveralRulesShowTogether) {
    exec("UPDATE NORVA_VEN.PARAMETROS SET ID_API_CARGA_PATHFIND = NULL WHERE CODIGO_EMPRESA = 1");
    exec("UPDATE NORVA_VEN.PEDIDO SET ROTA_MONITORAMENTO_ID = NULL WHERE SEQUENCIAL_PEDIDO = 101");
    estado(2);
    auto m = janela();
    // A NULL parameter reads as 0, already set when the window opens; the rows were therefore
    // changed before that.
    EXPECT_EQ(m->estado().vIdApi, 0);
    m->btn_EnviaClick();
    std::vector<std::string> shown;
    for (const auto& e : m->log())
        shown.push_back(e.texto);
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Atenção, API para comunicação com sistema de monitoramento não parametrizada. Verifique nos "
                         "Parâmetros Comerciais, aba Sistema Monitoramento",
                         "Viagem em Liberação, utilize a opção Resolve",
                         "Atenção, pedido 101 não possui id de monitoramento informado ",
                     }));
}

// Only the confirmation's resource is removed. The login still has its own, so the action gets as
// far as the token before it aborts.
TEST_F(PathFindTest, MissingOperationResourceAbortsAndLogsNothingForIt) {
    exec("DELETE FROM NORVA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 2");
    auto m = janela();
    m->btn_EnviaClick();
    const auto t = textos(*m);
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[t.size() - 2], "[vermelho] Atenção, recurso confirmarCarregamento não parametrizado na API 1, "
                               "verifique no console de Integração.");
    EXPECT_EQ(t.back(), "[preto] Operation aborted");
    // No service answered this step, so the status is the window's own 999, the value the log
    // files as a failure.
    EXPECT_EQ(m->estado().vStatusCode, 999);
    EXPECT_EQ(m->estado().vIdentificador, "Recurso Pendente");
    // The failure has no resource row to be logged against, so the token exchange is the only
    // record.
    EXPECT_EQ(identificadores(), (std::vector<std::string>{"Atualização Token INCLUSÃO"}));
    EXPECT_EQ(estadoRomaneio(), 0);
}

TEST_F(PathFindTest, ConsoleModeHidesThePanels) {
    auto m = janela();
    // Checked beforehand, so that the test cannot pass with panels that were hidden from the
    // start.
    EXPECT_TRUE(m->pnlRomaneioVisivel && m->pnlOperacoesVisivel);
    m->modoConsole();
    EXPECT_FALSE(m->pnlRomaneioVisivel || m->pnlOperacoesVisivel);
}

} // namespace
} // namespace monitoring_test
