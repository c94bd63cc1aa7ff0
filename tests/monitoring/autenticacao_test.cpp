// Autenticacao: token reuse, token requests of PathFind and Ravex, basic
// authentication of Trafegus, and the configuration failures.
#include "fixture.h"

namespace monitoring_test {
namespace {

using AutenticacaoTest = MonitoringTest;

// Each test ages a stored exchange in the database, scripts the HTTP answers, builds a window with
// janela() and calls Autenticacao, then compares three records: the window's estado() and coloured
// log, the requests the stub captured, and the rows of INTEGRACAO_LOG. The token lives in
// INTEGRACAO_API.TOKEN and the moment of the last exchange in
// INTEGRACAO_RECURSO.PONTEIRO_INTEGRACAO. Ages are written with antes(n), the fixed present kAgora
// less n minutes, so antes(119) is 7140 seconds back and antes(121) is 7260, one on each side of
// two hours. Answers have to be scripted before the call that may consume them.
std::string antes(int minutos) { return kAgora.addSeconds(-60LL * minutos).toBrazilianDateTime(); }

// Runs three calls through one window: the first reuses, the second logs in, and the third reuses
// what the second obtained. Because the same window changes its behaviour after a plain UPDATE,
// the age has to be read from the database on each call, not remembered in the window.
TEST_F(AutenticacaoTest, StoredTokenReusedAt119MinutesRequestedAgainAt121) {
    exec("UPDATE NORVA_MAT.INTEGRACAO_API SET TOKEN = 'old' WHERE ID_INTEGRACAO_API = 1");
    exec("UPDATE NORVA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = '" + antes(119) +
         "' WHERE ID_INTEGRACAO_RECURSO = 1");
    // The login answer is ready before the call that must not use it. A wrong decision at 119
    // minutes would therefore show up as token "fresh" and one request, not as a connection error.
    loginOk("fresh");
    auto m = janela();
    EXPECT_TRUE(m->Autenticacao(1, "Authenticate"));
    EXPECT_EQ(m->estado().accessToken, "old");
    EXPECT_EQ(http.requestCount(), 0u);

    exec("UPDATE NORVA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = '" + antes(121) +
         "' WHERE ID_INTEGRACAO_RECURSO = 1");
    EXPECT_TRUE(m->Autenticacao(1, "Authenticate"));
    EXPECT_EQ(m->estado().accessToken, "fresh");
    const auto pedidos = http.requests();
    // The request count goes from 0 to 1 here, so this single entry belongs to the call made at
    // 121 minutes.
    ASSERT_EQ(pedidos.size(), 1u);
    const auto& login = pedidos[0];
    EXPECT_EQ(login.method, "POST");
    EXPECT_EQ(login.url, "http://127.0.0.1:9/pf/login");
    EXPECT_EQ(login.body, R"({"operationCode":"NORVA","userCode":"pf.user","uuid":"pf-secret"})");
    EXPECT_EQ(texto("SELECT TOKEN FROM NORVA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 1"), "fresh");

    auto rows = logRows();
    // One row for two calls: reusing a token writes nothing to the log, only a real exchange does.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.at(0, "IDENTIFICADOR").asString(), "Atualização Token INCLUSÃO");
    EXPECT_EQ(rows.at(0, "SITUACAO").asString(), "Integração Concluida");
    EXPECT_EQ(rows.at(0, "CHAVE").asString(), "500");
    // The logged copies carry neither the password nor the token.
    EXPECT_EQ(rows.at(0, "JSON_ENVIO").asString(), R"({"operationCode":"NORVA","userCode":"pf.user","uuid":"***"})");
    EXPECT_EQ(rows.at(0, "JSON_RETORNO").asString(), R"({"token":"***"})");
    // The exchange also moves the pointer to the present clock, and the reuse check that follows
    // depends on that value.
    EXPECT_EQ(texto("SELECT PONTEIRO_INTEGRACAO FROM NORVA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 1"),
              kAgora.toBrazilianDateTime());

    // The exchange just logged starts a new window of reuse.
    clock.set(kAgora.addSeconds(60 * 119));
    // 60 * 119 = 7140 seconds after the login the pointer is still inside the window, so the count
    // stays at 1.
    EXPECT_TRUE(m->Autenticacao(1, "Authenticate"));
    EXPECT_EQ(http.requestCount(), 1u);
}

// A refused login returns false and raises vErro, yet the stored token is left alone and the
// attempt itself counts as the latest exchange. The next call finds a recent pointer and a
// non-empty token, and so succeeds without going back to the provider.
TEST_F(AutenticacaoTest, FailedRefreshKeepsTheOldTokenInUseForAnotherWindow) {
    exec("UPDATE NORVA_MAT.INTEGRACAO_API SET TOKEN = 'old' WHERE ID_INTEGRACAO_API = 1");
    exec("UPDATE NORVA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = '" + antes(300) +
         "' WHERE ID_INTEGRACAO_RECURSO = 1");
    http.on("POST", "/pf/login", ScriptedAnswer::withStatus(401, R"({"error":"invalid user"})"));
    auto m = janela();
    EXPECT_FALSE(m->Autenticacao(1, "Authenticate"));
    EXPECT_TRUE(m->estado().vErro);
    EXPECT_EQ(m->estado().vStatusCode, 401);
    EXPECT_EQ(m->estado().vRecurso, "Authenticate");
    EXPECT_EQ(m->estado().vIdentificador, "Validação Token Pendente");
    // The copy of the request kept in the window's state is masked as well, on the failure path
    // too, not only the one in the log table.
    EXPECT_EQ(m->estado().vJsonEnvio, R"({"operationCode":"NORVA","userCode":"pf.user","uuid":"***"})");
    EXPECT_EQ(textos(*m).back(), R"([vermelho] Erro ao executar {"error":"invalid user"})");
    auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.at(0, "IDENTIFICADOR").asString(), "Atualização Token Falha INCLUSÃO");
    EXPECT_EQ(rows.at(0, "SITUACAO").asString(), "Integração Pendente (Falha)");
    EXPECT_EQ(texto("SELECT TOKEN FROM NORVA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 1"), "old");

    EXPECT_TRUE(m->Autenticacao(1, "Authenticate"));
    EXPECT_EQ(m->estado().accessToken, "old");
    // Still 1: the only request is the one answered with 401. Had the failure left the pointer at
    // 300 minutes, this call would have asked again.
    EXPECT_EQ(http.requestCount(), 1u);
}

// A 200 status is not enough to accept a login. The answer has to be JSON with a non-empty
// "token", and a connection that never opened ends in the same way as a bad body: false, vErro, a
// red text ending in what was received and one failure row.
TEST_F(AutenticacaoTest, LoginAnswersThatCarryNoTokenFail) {
    struct Case {
        const char* name;
        ScriptedAnswer answer;
        // Text of the last log line, without the colour tag that textos() adds. In the empty token
        // case the value is still shown as "***", so masking goes by the key and not by the
        // content.
        std::string shown;
    };
    const Case cases[] = {
        {"not json", ScriptedAnswer::ok("<html>ok</html>"), "Erro ao executar <html>ok</html>"},
        {"no token key", ScriptedAnswer::ok(R"({"tok":"x"})"), R"(Erro ao executar {"tok":"x"})"},
        {"empty token", ScriptedAnswer::ok(R"({"token":""})"), R"(Erro ao executar {"token":"***"})"},
        {"refused", ScriptedAnswer::refused(), "Erro ao executar " + kConexaoRecusada},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the log lets each case expect exactly one row. No token is stored in this test,
        // so a failure in one case leaves nothing for the next one to reuse and each case reaches
        // the login.
        exec("DELETE FROM NORVA_MAT.INTEGRACAO_LOG");
        http.once("POST", "/pf/login", c.answer);
        auto m = janela();
        EXPECT_FALSE(m->Autenticacao(1, "Authenticate"));
        EXPECT_TRUE(m->estado().vErro);
        EXPECT_EQ(m->log().back().texto, c.shown);
        ASSERT_EQ(logRows().size(), 1u);
        EXPECT_EQ(logRows().at(0, "IDENTIFICADOR").asString(), "Atualização Token Falha INCLUSÃO");
    }
}

// The configuration holds AUTHENTICATE while the caller asks for Authenticate. The lookup has to
// ignore case, or this would end in the "não parametrizado" failure instead of a token.
TEST_F(AutenticacaoTest, ResourceNameConfiguredInAnotherCaseMatches) {
    exec("UPDATE NORVA_MAT.INTEGRACAO_RECURSO SET NOME_RECURSO = 'AUTHENTICATE' WHERE ID_INTEGRACAO_RECURSO = 1");
    loginOk();
    auto m = janela();
    EXPECT_TRUE(m->Autenticacao(1, "Authenticate"));
    EXPECT_EQ(m->estado().accessToken, "tok-1");
    EXPECT_EQ(logRows().size(), 1u);
}

TEST_F(AutenticacaoTest, MissingCredentialsOrResourceStopBeforeAnyRequest) {
    struct Case {
        const char* name;
        // SQL that damages an otherwise complete configuration. A password made of spaces counts
        // as missing, just like a NULL user.
        const char* setup;
        const char* shown;
        const char* identificador;
    };
    const Case cases[] = {
        {"no user", "UPDATE NORVA_MAT.INTEGRACAO_API SET USUARIO = NULL",
         "Atenção, recurso login não parametrizado no Console de Integração", "Autenticação Pendente"},
        {"blank password", "UPDATE NORVA_MAT.INTEGRACAO_API SET SENHA = '   '",
         "Atenção, recurso login não parametrizado no Console de Integração", "Autenticação Pendente"},
        {"no resource", "DELETE FROM NORVA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 1",
         "Atenção, recurso Authenticate não parametrizado na API 1, verifique no console de Integração.",
         "Recurso Pendente"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from a new database and seeds it again, because the setups are
        // destructive: the UPDATEs have no WHERE and the last case deletes the login resource.
        // Without this, the second case would still have no user and would pass for the wrong
        // reason.
        s = testsupport::openErpSession();
        SetUp();
        exec(c.setup);
        loginOk();
        // Taken as a baseline so that the later comparison proves this case sent nothing, whatever
        // the stub had counted before.
        const auto enviados = http.requestCount();
        auto m = janela();
        EXPECT_FALSE(m->Autenticacao(1, "Authenticate"));
        EXPECT_TRUE(m->estado().vErro);
        // No answer exists to take a status from, and all three cases report 999.
        EXPECT_EQ(m->estado().vStatusCode, 999);
        EXPECT_EQ(m->estado().vRecurso, "Authenticate");
        EXPECT_EQ(m->estado().vIdentificador, c.identificador);
        ASSERT_FALSE(m->log().empty());
        EXPECT_EQ(m->log().back().texto, c.shown);
        EXPECT_EQ(m->log().back().cor, monitoring::Cor::Vermelho);
        EXPECT_EQ(http.requestCount(), enviados);
        EXPECT_TRUE(logRows().empty());
    }
}

// Ravex differs from PathFind in both directions: the request is a form body instead of JSON, and
// the token arrives as "access_token". The form is logged as "{}", which keeps the password out,
// while the answer keeps its shape with only the token masked.
TEST_F(AutenticacaoTest, RavexPasswordGrantIsLoggedWithoutSecrets) {
    http.on("POST", "/rx/token", ScriptedAnswer::ok(R"({"access_token":"rx-token","token_type":"bearer"})"));
    auto m = janela(3, 0);
    EXPECT_TRUE(m->Autenticacao(3, "Authenticate"));
    EXPECT_EQ(m->estado().accessToken, "rx-token");
    ASSERT_EQ(http.requestCount(), 1u);
    EXPECT_EQ(http.requests()[0].body, "password=rx-secret&username=rx.user&grant_type=password");
    auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.at(0, "JSON_ENVIO").asString(), "{}");
    EXPECT_EQ(rows.at(0, "JSON_RETORNO").asString(), R"({"access_token":"***","token_type":"bearer"})");
}

TEST_F(AutenticacaoTest, TrafegusSendsBasicAuthenticationAndItsHeaderOnEveryRequest) {
    // The path has a marker in the middle and ends in a slash. With ":tipo" replaced by "a/b" and
    // the key "ABC 1234" appended, each encoded on its own, it becomes /veiculo/a%2Fb/ABC%201234.
    exec("INSERT INTO NORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
         "STORED_PROCEDURE) VALUES (20, 2, 'BuscarVeiculo', '/veiculo/:tipo/')");
    http.on("GET", "/tf/veiculo/a%2Fb/ABC%201234", ScriptedAnswer::ok(R"({"codigo":"77"})"));
    auto m = janela(2, 600);
    EXPECT_TRUE(m->Autenticacao(2, "Authenticate"));
    EXPECT_EQ(http.requestCount(), 0u); // no token exchange for basic authentication

    monitoring::Operacao op;
    op.recurso = "BuscarVeiculo";
    op.rotulo = "BuscarVeiculo";
    op.marcadores = {{":tipo", "a/b"}};
    op.chaveAnexada = "ABC 1234";
    // The operation supplies its own test of success: the answer must carry a non-empty "codigo".
    // That result is what r.ok reports.
    op.sucesso = [](const monitoring::Resposta& r) { return !r.campo("codigo").empty(); };
    auto r = m->executarOperacao(2, op);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.resposta.campo("codigo"), "77");
    const auto pedidos = http.requests();
    ASSERT_EQ(pedidos.size(), 1u);
    const auto& req = pedidos[0];
    // Values from the database are encoded: they cannot change the path.
    EXPECT_EQ(req.url, "http://127.0.0.1:9/tf/veiculo/a%2Fb/ABC%201234");
    EXPECT_EQ(req.user, "tf.user");
    EXPECT_EQ(req.password, "tf-secret");
    EXPECT_TRUE(req.bearerToken.empty());
    EXPECT_EQ(req.readTimeoutMs, 30000);
    // Exactly one header: the credentials travel in the user and password fields, and no
    // Content-Type goes out with this GET.
    ASSERT_EQ(req.headers.size(), 1u);
    EXPECT_EQ(req.headers[0], (std::pair<std::string, std::string>{"X-App-Trafegus", "4321"}));
}

// The login of a window already calling with a bearer goes out through the
// same routine as every call (its time-outs, redirects on the same server)
// but bare: neither the token in use nor anything else of the calls' own;
// the call after it carries the new token.
TEST_F(AutenticacaoTest, TokenRefreshLeavesBareThroughTheRequestRoutine) {
    struct Case {
        const char* name;
        // Identifies the login's own resource row, 1 for PathFind and 8 for Ravex, since the
        // pointer to be aged is kept per resource and not per API.
        std::int64_t empresa, api, recursoLogin;
        const char *login, *resposta, *chamada, *tipoConteudo;
    };
    const Case cases[] = {
        {"PathFind", 1, 1, 1, "/pf/login", R"({"token":"fresh"})", "/pf/chamada", "application/json"},
        {"Ravex", 3, 3, 8, "/rx/token", R"({"access_token":"fresh"})", "/rx/chamada",
         "application/x-www-form-urlencoded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stub keeps its requests across cases, so indexes are relative: the first case starts
        // at 0 and the second at 2.
        const std::size_t anteriores = http.requestCount();
        const std::string api = std::to_string(c.api), recurso = std::to_string(c.recursoLogin);
        exec("UPDATE NORVA_MAT.INTEGRACAO_API SET TOKEN = 'old' WHERE ID_INTEGRACAO_API = " + api);
        exec("UPDATE NORVA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = '" + antes(119) +
             "' WHERE ID_INTEGRACAO_RECURSO = " + recurso);
        // The id is built by putting 3 before the API number, giving 31 and 33, so the two cases
        // never insert the same key.
        exec("INSERT INTO NORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
             "STORED_PROCEDURE) VALUES (3" + api + ", " + api + ", 'chamada', '/chamada')");
        http.on("POST", c.login, ScriptedAnswer::ok(c.resposta));
        http.on("GET", c.chamada, ScriptedAnswer::ok("{}"));
        auto m = janela(c.empresa, 500);
        // The first call only loads the stored token. It puts a bearer in use in the window,
        // without which the later check that the login goes out bare would prove nothing.
        ASSERT_TRUE(m->Autenticacao(c.api, "Authenticate"));
        ASSERT_EQ(m->estado().accessToken, "old");

        exec("UPDATE NORVA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = '" + antes(121) +
             "' WHERE ID_INTEGRACAO_RECURSO = " + recurso);
        ASSERT_TRUE(m->Autenticacao(c.api, "Authenticate"));
        monitoring::Operacao op;
        op.recurso = op.rotulo = "chamada";
        EXPECT_TRUE(m->executarOperacao(c.api, op).ok);

        const auto pedidos = http.requests();
        // Two new requests, the login and then the call. The reuse at 119 minutes added none,
        // which is what makes the next two indexes valid.
        ASSERT_EQ(pedidos.size(), anteriores + 2);
        const auto& login = pedidos[anteriores];
        EXPECT_TRUE(login.bearerToken.empty());
        EXPECT_TRUE(login.user.empty());
        EXPECT_TRUE(login.password.empty());
        // Compared as a whole list, so any header besides the provider's Content-Type would fail
        // the test.
        EXPECT_EQ(login.headers, (net::Fields{{"Content-Type", c.tipoConteudo}}));
        EXPECT_TRUE(login.followRedirects);
        EXPECT_EQ(login.readTimeoutMs, 30000);
        EXPECT_EQ(pedidos[anteriores + 1].bearerToken, "fresh");
        EXPECT_TRUE(pedidos[anteriores + 1].headers.empty());
    }
}

} // namespace
} // namespace monitoring_test
