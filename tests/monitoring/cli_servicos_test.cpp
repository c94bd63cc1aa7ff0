// roteirizacao monitoramento and log-integracao against providers on
// 127.0.0.1 that misbehave: they redirect elsewhere, echo the secrets they
// received, answer lookups with failures, nest their answers without end
// and answer nothing at all. What is printed, sent and stored is checked.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "database/query.h"
#include "database/schema/schema.h"
#include "database/session.h"
#include "net/http_client.h"
#include "support/cli_run.h"
#include "support/erp_database.h"
#include "support/loopback_server.h"

namespace fs = std::filesystem;

namespace {

using testsupport::CliRun;
using testsupport::LoopbackAnswer;
using testsupport::RecordedRequest;

// The slash is a character that URL encoding can change, so the plain and the encoded password may
// differ and semSegredo looks for both.
const std::string kSenha = "Pw-S3gr3d0/x";

// servico plays both providers, told apart by the /pf and /tf paths: company 1 works with provider
// 1 and company 2 with provider 2. outro stands for a foreign server. Tests choose the provider's
// behaviour through responder, run the program, then read the requests, the output and the
// exchange log.
class ServicosCli : public ::testing::Test {
protected:
    void SetUp() override {
        cli = testsupport::programaCli();
        // The handler looks up responder on each request, so a test changes the behaviour by
        // assigning that field. Tests do so between runs, when the program is not calling.
        servico.setHandler([this](const RecordedRequest& r) {
            std::lock_guard<std::mutex> lock(mutex);
            return responder(r);
        });
        // The foreign server would answer a login with a usable token. If the program did follow a
        // redirect, the login would work and the stored token would give it away.
        outro.setFallback(LoopbackAnswer{200, R"({"token":"tok-do-outro","codigo":"99"})"});
        dir = fs::temp_directory_path() / ("servicos_cli_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        banco = std::make_unique<testsupport::ErpDatabase>(dir);
        // Open until SetUp returns, and so closed before the program runs on this database.
        auto s = abrir();
        s->executeScript(R"SQL(
INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (1, 'Um', '1', 'PR'), (2, 'Dois', '2', 'PR');
INSERT INTO NORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, LAYOUT_INTEGRACAO, ID_API_CARGA_PATHFIND,
  ID_API_CARGA_TRAFEGUS, CODIGO_PGR_PADRAO) VALUES (1, 3, 'P', 1, NULL, NULL), (2, 5, 'T', NULL, 2, 'PGR-1');
INSERT INTO NORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE)
  VALUES (1, 1, 'Authenticate', '/pf/login'), (2, 1, 'confirmarCarregamento', '/pf/loading'),
  (3, 1, 'consultarliberacaoViagem', '/pf/routes/:idRoute/release'), (4, 1, 'liberarViagem', '/pf/again/:idRoute'),
  (5, 1, 'consultaliberacaoViagem', '/pf/routes/:idRoute/status'),
  (20, 2, 'Authenticate', '/'), (21, 2, 'BuscarVeiculo', '/tf/veiculo/'), (22, 2, 'EnviarVeiculo', '/tf/veiculo'),
  (23, 2, 'BuscarMotorista', '/tf/motorista/'), (24, 2, 'EnviarMotorista', '/tf/motorista'),
  (25, 2, 'BuscarTransportador', '/tf/transportador/'), (26, 2, 'EnviarTransportador', '/tf/transportador'),
  (27, 2, 'InserirViagem', '/tf/viagem'), (28, 2, 'AtualizarViagem', '/tf/viagem/:id_viagem/status');
INSERT INTO NORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, STATUS_MONITORAMENTO) VALUES (500, 1, NULL);
INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO,
  ROTA_MONITORAMENTO_ID, ROTA_MONITORAMENTO_POI) VALUES (101, 1, 1, 500, 'RT-1', 'P1');
INSERT INTO NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (70, 'Motorista', '12345678900');
INSERT INTO NORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (7, 'Motorista', 70);
INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, TIPO_RODADO) VALUES (3, 'ABC1234', '02'),
  (4, NULL, '02');
INSERT INTO NORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC) VALUES (5, 'Carrier', '55');
INSERT INTO NORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, UF) VALUES (1, 'Cliente', 'PR');
INSERT INTO NORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, CODIGO_VEICULO, CODIGO_MOTORISTA,
  SEQUENCIAL_TRANSPORTADORA) VALUES (600, 2, 3, 7, 5), (601, 2, 4, 7, 5), (602, 2, 3, 7, 5);
INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO,
  ORDEM_CARREGAMENTO) VALUES (201, 2, 1, 600, 1), (202, 2, 1, 601, 1), (203, 2, 1, 602, 1);
INSERT INTO NORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO,
  UF_DESTINO, VALOR_TOTAL) VALUES (1, 2, 201, 600, 'PR', 10), (2, 2, 202, 601, 'PR', 10);
)SQL");
        // Both providers get the same password and base URL, so one check for secrets serves both.
        // The values are bound and not written into the SQL, because the port is known only at run
        // time.
        db::executeSql(*s,
                       "INSERT INTO NORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, DOMINIO, USUARIO, SENHA, URL) "
                       "VALUES (1, 'PathFind', 'OP', 'pf.user', :SENHA, :URL), (2, 'Trafegus', NULL, 'tf.user', "
                       ":SENHA, :URL)",
                       {{"SENHA", kSenha}, {"URL", servico.url("")}});
    }
    // The database is released before its folder is deleted.
    void TearDown() override {
        banco.reset();
        if (!dir.empty()) fs::remove_all(dir);
    }

    std::unique_ptr<db::Session> abrir() { return banco->open(); }
    CliRun run(const std::string& args) { return testsupport::runCli(cli, args + " " + banco->cliArguments(), dir, banco->cliEnvironment()); }
    std::string texto(const std::string& sql) {
        auto d = db::selectAll(*abrir(), sql);
        return d.empty() || d.at(0, 0).isNull() ? "<none>" : d.at(0, 0).asString();
    }
    // Every row of the exchange log as "resource | identifier | situation | resolve".
    std::vector<std::string> linhas() {
        // The ids give the order in which the rows are compared. The join drops a log row whose
        // resource is not in INTEGRACAO_RECURSO.
        auto d = db::selectAll(*abrir(), "SELECT R.NOME_RECURSO || ' | ' || L.IDENTIFICADOR || ' | ' || L.SITUACAO || "
                                         "' | ' || L.RESOLVE_INTEGRACAO FROM NORVA_MAT.INTEGRACAO_LOG L JOIN "
                                         "NORVA_MAT.INTEGRACAO_RECURSO R ON R.ID_INTEGRACAO_RECURSO = "
                                         "L.ID_INTEGRACAO_RECURSO ORDER BY L.ID_INTEGRACAO_LOG");
        std::vector<std::string> out;
        for (std::size_t i = 0; i < d.size(); ++i) out.push_back(d.at(i, 0).asString());
        return out;
    }
    // Logins are included, so comparing the whole list also proves that no other call was made.
    std::vector<std::string> caminhos() {
        std::vector<std::string> out;
        for (const auto& r : servico.requests()) out.push_back(r.method + " " + r.path);
        return out;
    }
    // Nothing the program stored or printed holds the password in any form.
    void semSegredo(const CliRun& r) {
        // The Basic credential encodes user and password together, so a search for the plain
        // password would miss it.
        const std::string basic = net::basicCredential("tf.user", kSenha);
        // The fragment catches a password whose other characters were escaped in some further way.
        for (const std::string& forma : {kSenha, net::percentEncode(kSenha), std::string("S3gr3d0"), basic}) {
            EXPECT_EQ(r.out.find(forma), std::string::npos) << forma << "\n" << r.out;
            EXPECT_EQ(r.err.find(forma), std::string::npos) << forma << "\n" << r.err;
            // The form is pasted into the SQL, so it must not hold a single quote. A percent sign
            // in the encoded form acts as a wildcard in LIKE, which can only make this check
            // stricter.
            EXPECT_EQ(texto("SELECT COUNT(*) FROM NORVA_MAT.INTEGRACAO_LOG WHERE JSON_ENVIO LIKE '%" + forma +
                            "%' OR JSON_RETORNO LIKE '%" + forma + "%' OR MENSAGEM_RETORNO LIKE '%" + forma + "%'"),
                      "0")
                << forma;
        }
    }

    // Until a test assigns its own, each request is answered as not found.
    std::function<LoopbackAnswer(const RecordedRequest&)> responder = [](const RecordedRequest&) {
        return LoopbackAnswer{404, "{}"};
    };
    std::mutex mutex;
    fs::path cli, dir;
    std::unique_ptr<testsupport::ErpDatabase> banco;
    // Members are destroyed in reverse order, so the servers go before the responder and the mutex
    // that the handler uses. Keep them last.
    testsupport::LoopbackServer servico, outro;
};

// A login redirected to another server (307/308 would post the password
// there) fails before anything goes there; no token is stored.
TEST_F(ServicosCli, ALoginRedirectedToAnotherServerFailsAndSendsNothingThere) {
    // Clients commonly turn a redirected POST into a GET on 302, while 307 and 308 keep the method
    // and the body. The program must refuse all three alike.
    for (int status : {302, 307, 308}) {
        SCOPED_TRACE(status);
        servico.clearRequests();
        outro.clearRequests();
        // status is captured by value because responder outlives this pass of the loop.
        responder = [&, status](const RecordedRequest&) {
            return LoopbackAnswer{status, "", "text/plain", {}, {{"Location", outro.url("/login")}}};
        };
        auto r = run("monitoramento --empresa 1 --romaneio 500 --acao envia");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find("[vermelho] Erro ao executar redirecionamento para outro servidor recusado: 127.0.0.1:" +
                             std::to_string(outro.port()) + "\n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(outro.requestCount(), 0u);
        // One login and nothing else: the refusal is neither retried nor followed by further
        // calls.
        EXPECT_EQ(caminhos(), std::vector<std::string>{"POST /pf/login"});
        EXPECT_EQ(texto("SELECT TOKEN FROM NORVA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 1"), "<none>");
        EXPECT_EQ(texto("SELECT STATUS_MONITORAMENTO FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 500"),
                  "<none>");
    }
}

// A login refused with the body it received, an echoed Authorization
// value: nothing printed or stored holds the password or the token.
TEST_F(ServicosCli, EchoedSecretsAreNeitherPrintedNorStored) {
    // The received body goes in without quotes, so a JSON body comes back as a nested object, with
    // the password deep in the answer and once more in encoded form.
    responder = [](const RecordedRequest& r) {
        return LoopbackAnswer{400, R"({"recebido":)" + r.body + R"(,"eco":")" + net::percentEncode(kSenha) + "\"}"};
    };
    auto r = run("monitoramento --empresa 1 --romaneio 500 --acao envia");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("[vermelho] Erro ao executar "), std::string::npos) << r.out;
    semSegredo(r);

    // The second provider's turn: the answer is plain text, not JSON, and repeats the
    // Authorization header, which covers the Basic form that the first answer doesn't.
    responder = [](const RecordedRequest& r) {
        return LoopbackAnswer{500, "Authorization: " + r.header("Authorization") + " senha " + kSenha};
    };
    r = run("monitoramento --empresa 2 --romaneio 600 --acao envia");
    EXPECT_EQ(r.status, 1);
    semSegredo(r);

    // Rows written before (or by another program) are shown masked too.
    {
        // Written straight to the table, because a row stored by the program would already be
        // masked. This tests the masking done when the log is shown.
        auto s = abrir();
        db::executeSql(*s,
                       "INSERT INTO NORVA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, "
                       "IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO) "
                       "VALUES (9000, 21, '15/12/2026 10:00:00', 'antigo', '1', 'ERRO DESCONHECIDO', "
                       "'GET http://tf.user:velha-senha@h/x', 'Authorization: Bearer abcdefgh12345678 e Basic "
                       "dGY6dmVsaGEtc2VuaGE=', 'x', 1)");
    }
    r = run("log-integracao --formato json");
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* antigo : {"velha-senha", "abcdefgh12345678", "dGY6dmVsaGEtc2VuaGE="})
        EXPECT_EQ(r.out.find(antigo), std::string::npos) << antigo << "\n" << r.out;
    // Just the password inside the URL is replaced; user and host stay readable. Finding this also
    // proves that the old row was listed, so the searches above did not pass on missing output.
    EXPECT_NE(r.out.find("http://tf.user:***@h/x"), std::string::npos) << r.out;
    semSegredo(r);
}

// A Trafegus lookup that failed (refused, server error, not JSON, nested
// without end, nothing at all) ends the action in red: nothing is created at
// the provider, and the lookup's row says it failed.
TEST_F(ServicosCli, AFailedLookupCreatesNothing) {
    // situacao follows the kind of failure: 401 is put down to the client, 500 to the server, and
    // a 200 whose body can't be used is a plain failure. texto is the start of what is printed, so
    // four brackets are enough for the deeply nested answer.
    struct Caso {
        const char* nome;
        LoopbackAnswer resposta;
        const char* situacao;
        const char* texto;
    } casos[] = {
        {"refused", {401, R"({"error":["login"]})"}, "Integração Pendente (Cliente)", R"({"error":["login"]})"},
        {"server error", {500, "{}"}, "Integração Pendente (Servidor)", "{}"},
        {"not JSON", {200, "<html>manutenção</html>", "text/html"}, "Integração Pendente (Falha)",
         "<html>manutenção</html>"},
        {"nested 100000 deep", {200, std::string(100000, '[') + std::string(100000, ']')},
         "Integração Pendente (Falha)", "[[[["},
        {"empty answer", {200, "", "text/plain"}, "Integração Pendente (Falha)", "resposta vazia (HTTP 200)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Requests and log rows are cleared in each pass, as the checks below compare complete
        // lists.
        servico.clearRequests();
        { abrir()->executeScript("DELETE FROM NORVA_MAT.INTEGRACAO_LOG;"); }
        responder = [&c](const RecordedRequest&) { return c.resposta; };
        auto r = run("monitoramento --empresa 2 --romaneio 600 --acao envia");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.out.find("[preto] Buscando veículo\n[vermelho] Atenção! Falha na Busca de Veículo - " +
                             std::string(c.texto)),
                  std::string::npos)
            << r.out.substr(0, 300);
        // These words would mean that a failed lookup was taken for a missing vehicle, which is
        // what leads to creating it again.
        EXPECT_EQ(r.out.find("não encontrado"), std::string::npos) << r.out.substr(0, 300);
        // A single GET: no vehicle is posted, and the driver and carrier are not looked up. This
        // provider gets no separate login call either.
        EXPECT_EQ(caminhos(), std::vector<std::string>{"GET /tf/veiculo/ABC1234"});
        // The lookup's own row, then the row of the action it ended.
        EXPECT_EQ(linhas(),
                  (std::vector<std::string>{
                      "BuscarVeiculo | BuscarVeiculo Placa: ABC1234 CONSULTA | " + std::string(c.situacao) + " | 1",
                      "BuscarVeiculo | BuscarVeiculo Placa: ABC1234 INCLUSÃO | " + std::string(c.situacao) + " | 1"}));
        // The vehicle stays without a provider id, so a later run looks it up again.
        EXPECT_EQ(texto("SELECT ID_INTEGRACAO_TRAFEGUS FROM NORVA_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = 3"),
                  "<none>");
    }
    // The pending list shows the failure.
    auto r = run("log-integracao --pendentes");
    // The log was emptied before each case, so just the two rows of the last one are pending.
    // Three line ends leave one line besides them.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << r.out;
}

// A vehicle without a plate, a manifest without invoices (no carrier
// document): refused before any call, saying what is missing.
TEST_F(ServicosCli, AManifestWithoutTheLookupKeysIsRefusedBeforeAnyCall) {
    // Each manifest lacks one thing. 601 has an invoice but uses vehicle 4, which has no plate;
    // 602 has a vehicle with a plate but no invoice.
    struct Caso {
        const char* romaneio;
        const char* mensagem;
    } casos[] = {
        {"601", "[vermelho] Atenção, o romaneio 601 não pode ser enviado: veículo sem placa.\n"},
        {"602", "[vermelho] Atenção, o romaneio 602 não pode ser enviado: nenhuma nota fiscal de saída, sem "
                "documento do transportador.\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.romaneio);
        auto r = run(std::string("monitoramento --empresa 2 --romaneio ") + c.romaneio + " --acao envia");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, c.mensagem);
    }
    // Checked after the loop, so it covers both manifests, logins included.
    EXPECT_EQ(servico.requestCount(), 0u);
}

// Found nowhere, the vehicle is created with its type as the column's text;
// a refused trip insert leaves its row in the pending list.
TEST_F(ServicosCli, TrafegusSendsTheVehicleTypeAsTextAndLogsEveryExchange) {
    // This provider reports "not found" with status 200 and an error text, not with 404. The
    // program has to read that as absence and create the record, unlike the failed lookups tested
    // above. The last line refuses what remains, the trip itself.
    responder = [](const RecordedRequest& r) -> LoopbackAnswer {
        if (r.method == "GET") return {200, R"({"error":["não encontrado"]})"};
        if (r.path == "/tf/veiculo") return {200, R"({"codigo_veiculo":"V1"})"};
        if (r.path == "/tf/motorista") return {200, R"({"codigo_motorista":"M1"})"};
        if (r.path == "/tf/transportador") return {200, R"({"codigo_transportador":"T1"})"};
        return {500, R"({"error":["indisponível"]})"};
    };
    auto r = run("monitoramento --empresa 2 --romaneio 600 --acao envia");
    EXPECT_EQ(r.status, 1);
    const auto pedidos = servico.requests();
    // The second request is read next, so the test must stop if it was never made.
    ASSERT_GE(pedidos.size(), 2u);
    // The first request is the vehicle's lookup and the second its creation. The type must be the
    // quoted "7"; a bare number would fail this comparison.
    EXPECT_EQ(pedidos[1].body, R"({"veiculo":[{"placa":"ABC1234","tipo_veiculo":"7"}]})");
    const auto rows = linhas();
    ASSERT_FALSE(rows.empty());
    // The refused insert is the last exchange, so its row closes the log. Its 500 is recorded as a
    // plain failure, whereas a lookup answered with 500 is put down to the server.
    EXPECT_EQ(rows.back(), "InserirViagem | InserirViagem Romaneio: 600 INCLUSÃO | Integração Pendente (Falha) | 1");
}

// The release query failed: no "pending", the state stays, exit 1.
TEST_F(ServicosCli, AFailedReleaseQueryIsAFailureNotPending) {
    { abrir()->executeScript("UPDATE NORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 2 WHERE SEQUENCIAL_ROMANEIO = 500;"); }
    for (int status : {401, 500}) {
        SCOPED_TRACE(status);
        // The login succeeds, so the failure can come only from the release query that follows it.
        responder = [status](const RecordedRequest& r) -> LoopbackAnswer {
            if (r.path == "/pf/login") return {200, R"({"token":"tok-pf-123456"})"};
            return {status, R"({"status":"ERROR"})"};
        };
        auto r = run("monitoramento --empresa 1 --romaneio 500 --acao resolve");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find("[vermelho] Atenção! Falha na Liberação da Viagem - {\"status\":\"ERROR\"}"),
                  std::string::npos)
            << r.out;
        // A pending message would tell the user to wait, when in fact the query was never answered
        // properly.
        EXPECT_EQ(r.out.find("pendente no Pathfind"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("tok-pf-123456"), std::string::npos) << r.out;
        // The state stays at 2, so the query can be repeated. The second pass of the loop depends
        // on this, since it does not set the state again.
        EXPECT_EQ(texto("SELECT STATUS_MONITORAMENTO FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 500"), "2");
    }
}

// An empty answer to the login says which status came with it.
TEST_F(ServicosCli, AnEmptyLoginAnswerNamesItsStatus) {
    // The status alone looks like success; the missing body is what makes the login fail. With no
    // text from the provider to show, the message has to carry the status.
    responder = [](const RecordedRequest&) { return LoopbackAnswer{200, "", "text/plain"}; };
    auto r = run("monitoramento --empresa 1 --romaneio 500 --acao envia");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("[vermelho] Erro ao executar resposta vazia (HTTP 200)\n"), std::string::npos) << r.out;
}

} // namespace
