// roteirizacao processar-retorno without --arquivo for a Ravex company: the
// route fetch against a fake router on 127.0.0.1, its log on standard output.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "database/query.h"
#include "database/schema/schema.h"
#include "database/session.h"
#include "support/loopback_server.h"
#include "support/cli_run.h"
#include "support/erp_database.h"

namespace fs = std::filesystem;

namespace {

// Stored as the router password in SetUp and searched for in the output of each run.
constexpr const char* kSenha = "rx-s3gredo";

using testsupport::CliRun;

// The program finds the router through the database: the company's parameters name an integration,
// which holds the address, the login and three resources. SetUp stores the address of the local
// server there and answers the login. A test then sets the answers for routes and items, starts
// the program, and checks exit status, coloured log lines, manifests and the start of the fetch
// window.
class RavexCli : public ::testing::Test {
protected:
    void SetUp() override {
        cli = testsupport::programaCli();
        dir = fs::temp_directory_path() / ("ravex_cli_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        banco = std::make_unique<testsupport::ErpDatabase>(dir);
        auto s = banco->open();
        // The address comes from the server member, which is already constructed when SetUp runs.
        // ID_API_RAVEX 3 must match the integration row, and the resources hang on the same
        // number. In the items path :id_rota gives way to the route's id, so R1 is asked at
        // /rx/rotas/R1/itens. PONTEIRO_INTEGRACAO of resource 2 is where the window starts.
        s->executeScript(
            "INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Um', '1');"
            "INSERT INTO NORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, LAYOUT_INTEGRACAO, "
            "ID_API_RAVEX) VALUES (1, 4, 'X', 3);"
            "INSERT INTO NORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, USUARIO, SENHA, URL) VALUES "
            "(3, 'Ravex', 'rx', '" + std::string(kSenha) + "', '" + server.url("/rx") + "');"
            "INSERT INTO NORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
            "STORED_PROCEDURE, PONTEIRO_INTEGRACAO) VALUES (1, 3, 'Authenticate', '/token', NULL), "
            "(2, 3, 'obterRotas', '/rotas?', '14/12/2026 08:00:00'), "
            "(3, 3, 'obterItensRota', '/rotas/:id_rota/itens', NULL);"
            "INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO) "
            "VALUES (10, 'ABC-1234', 'A');"
            "INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO) "
            "VALUES (101, 1, 1, 'A'), (102, 1, 1, 'A');");
        // Answered here once, since the tests set up only routes and items.
        server.answer("POST", "/rx/token", {200, R"({"access_token":"tok","token_type":"bearer"})"});
    }
    void TearDown() override {
        // Released first, because the database lives in the folder deleted next.
        banco.reset();
        if (!dir.empty()) fs::remove_all(dir);
    }

    // The password check sits here so that it covers every run, including those that end in an
    // error message.
    CliRun run(const std::string& args) {
        CliRun r = testsupport::runCli(cli, "processar-retorno " + banco->cliArguments() + args, dir,
                                       banco->cliEnvironment() + "ERP_SERVER_CLOCK=2026-12-15T10:30:00 ");
        EXPECT_EQ((r.out + r.err).find(kSenha), std::string::npos) << r.out << r.err;
        return r;
    }

    std::string texto(const std::string& sql) {
        auto s = banco->open();
        auto d = db::selectAll(*s, sql);
        return d.empty() || d.at(0, 0).isNull() ? "<none>" : d.at(0, 0).asString();
    }
    // Row 2 is obterRotas, the resource whose window the tests follow.
    std::string ponteiro() {
        return texto("SELECT PONTEIRO_INTEGRACAO FROM NORVA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 2");
    }

    testsupport::LoopbackServer server;
    fs::path cli, dir;
    std::unique_ptr<testsupport::ErpDatabase> banco;
};

// A fetch that fails (server error, time-out, unreadable answer) keeps the
// window where it was, so no route between the old start and now is lost.
TEST_F(RavexCli, AFailedFetchLeavesTheWindowWhereItWas) {
    const std::string rota = R"({"success":true,"data":[{"id":"R1","distanciaAjustadaemMetros":"1500","veiculo":)"
                             R"({"Placa":"ABC 1234"}}]})";
    // The third case fails later than the others: the routes are read, then the items of R1 fail.
    // Reading the route list must therefore not be enough to move the window.
    struct Caso {
        const char* nome;
        testsupport::LoopbackAnswer rotas, itens;
    } casos[] = {
        {"routes 500", {500, R"({"success":false})"}, {200, "{}"}},
        {"routes not JSON", {200, "<html>"}, {200, "{}"}},
        {"items 500", {200, rota}, {500, "{}"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        server.answer("GET", "/rx/rotas", c.rotas);
        server.answer("GET", "/rx/rotas/R1/itens", c.itens);
        auto r = run("--empresa 1 --sim");
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_EQ(ponteiro(), "14/12/2026 08:00:00");
    }
    const auto pedidos = server.requests();
    // The list covers all three runs. Each must ask from the same start, 14/12/2026 08:00:00, sent
    // as 2026-12-14T08:00:00.000Z with the hour unchanged.
    for (const auto& p : pedidos)
        if (p.path == "/rx/rotas") {
            EXPECT_EQ(p.field("pDataInicial"), "2026-12-14T08:00:00.000Z");
        }
}

// A fetch stopped by a refused order, fetched again: the route already
// imported is passed over with a black line and the next one is imported.
TEST_F(RavexCli, AFetchResumedAfterAStopSkipsTheRouteAlreadyImported) {
    {
        // Order 103 has situation C, which the program refuses as cancelled. The block ends this
        // session before the program starts.
        auto s = banco->open();
        s->executeScript("INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO) "
                         "VALUES (103, 1, 1, 'C');");
    }
    server.answer("GET", "/rx/rotas",
                  {200, R"({"success":true,"data":[{"id":"R1","distanciaAjustadaemMetros":"1500","veiculo":)"
                        R"({"Placa":"ABC 1234"}},{"id":"R2","distanciaAjustadaemMetros":"900","veiculo":)"
                        R"({"Placa":"ABC 1234"}}]})"});
    // R1 holds a good order followed by the cancelled one, so the stop comes in the middle of the
    // route.
    server.answer("GET", "/rx/rotas/R1/itens",
                  {200, R"({"success":true,"data":[{"pedido":{"numero":101,"ordemCarregamento":1}},)"
                        R"({"pedido":{"numero":103,"ordemCarregamento":2}}]})"});
    server.answer("GET", "/rx/rotas/R2/itens",
                  {200, R"({"success":true,"data":[{"pedido":{"numero":102,"ordemCarregamento":1}}]})"});
    auto r = run("--empresa 1 --sim");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("[vermelho] Pedido cancelado\n"), std::string::npos) << r.out;
    // The fetch stopped at R1, so R2 was not reached although its order is good.
    EXPECT_EQ(texto("SELECT COUNT(*) FROM NORVA_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX = 'R2'"), "0");

    // The router gives the same answers again. R1 is passed over, so its cancelled order is not
    // met a second time and the run can end with 0.
    r = run("--empresa 1 --sim");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The log line names the manifest made by the first run, so its number is read from the table,
    // not assumed.
    const std::string manifesto = texto("SELECT SEQUENCIAL_ROMANEIO FROM NORVA_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX = 'R1'");
    EXPECT_NE(r.out.find("[preto] Roteirização id: R1 já importada no romaneio " + manifesto + ", ignorada...\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("[verde] Roteirização id: R2 concluída...\n"), std::string::npos) << r.out;
    // Still one manifest for R1: the second run added none.
    EXPECT_EQ(texto("SELECT COUNT(*) FROM NORVA_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX = 'R1'"), "1");
    // Follows order 102 to its manifest, which shows that R2 was written with its order and not
    // just logged.
    EXPECT_EQ(texto("SELECT R.ID_INTEGRACAO_RAVEX FROM NORVA_VEN.PEDIDO P JOIN NORVA_VEN.ROMANEIO R ON "
                    "R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO WHERE P.SEQUENCIAL_PEDIDO = 102"),
              "R2");
    // Only the fetch imported to its end moved the window (to the time of
    // that fetch).
    EXPECT_NE(ponteiro(), "14/12/2026 08:00:00");
}

// A loading order that is text and a distance of 30 digits are bad numbers
// of their field: the fetch fails and nothing of the route is written.
TEST_F(RavexCli, BadNumbersAreRefused) {
    // Both values are pieces of JSON pasted in as they are, quotes included. Each row has one bad
    // value beside a good one: 1500 with the order "x", then 30 digits with the order 1.
    struct Caso {
        const char* nome;
        std::string distancia, ordem;
    } casos[] = {
        {"loading order as text", "\"1500\"", "\"x\""},
        {"distance of 30 digits", "\"123456789012345678901234567890\"", "1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        server.answer("GET", "/rx/rotas",
                      {200, R"({"success":true,"data":[{"id":"R1","distanciaAjustadaemMetros":)" + c.distancia +
                                R"(,"veiculo":{"Placa":"ABC 1234"}}]})"});
        // The first item is good and the variable value is in the second, so the zero counts below
        // also show that order 101 was not kept on its own.
        server.answer("GET", "/rx/rotas/R1/itens",
                      {200, R"({"success":true,"data":[{"pedido":{"numero":101,"ordemCarregamento":1}},)"
                            R"({"pedido":{"numero":102,"ordemCarregamento":)" + c.ordem + "}}]}"});
        auto r = run("--empresa 1 --sim");
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        // Just the start of the message is compared; the text after it is left open.
        EXPECT_NE(r.out.find("[vermelho] Atenção! Falha na Atualização de "), std::string::npos) << r.out;
        EXPECT_EQ(texto("SELECT COUNT(*) FROM NORVA_VEN.ROMANEIO"), "0");
        // An order tied to a manifest would be a half-written route, even with no manifest row
        // left.
        EXPECT_EQ(texto("SELECT COUNT(*) FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO IS NOT NULL"), "0");
    }
}

TEST_F(RavexCli, FetchesTheRoutesAndPrintsTheLog) {
    // The router writes the plate as ABC 1234 and the vehicle table as ABC-1234; the import has to
    // match them all the same.
    server.answer("GET", "/rx/rotas",
                  {200, R"({"success":true,"data":[{"id":"R1","distanciaAjustadaemMetros":"1500","veiculo":)"
                        R"({"Placa":"ABC 1234"}}]})"});
    server.answer("GET", "/rx/rotas/R1/itens",
                  {200, R"({"success":true,"data":[{"pedido":{"numero":101,"ordemCarregamento":1}},)"
                        R"({"pedido":{"numero":102,"ordemCarregamento":2}}]})"});
    auto r = run("--empresa 1 --sim");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[preto] Localizando Rotas\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[verde] Roteirização id: R1 concluída...\n"), std::string::npos) << r.out;

    auto s = banco->open();
    // Counts through the join, so 2 means that orders 101 and 102 both point to the manifest of
    // R1.
    EXPECT_EQ(db::selectAll(*s, "SELECT COUNT(*) FROM NORVA_VEN.PEDIDO P JOIN NORVA_VEN.ROMANEIO R ON "
                                "R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO WHERE R.ID_INTEGRACAO_RAVEX = 'R1'")
                  .at(0, 0)
                  .asString(),
              "2");
}

TEST_F(RavexCli, AFailedFetchExitsOneAndAFileIsRefused) {
    server.answer("GET", "/rx/rotas", {500, R"({"success":false,"message":"indisponível"})"});
    auto r = run("--empresa 1 --sim");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("[vermelho] Atenção! Falha na Atualização de Rotas - "), std::string::npos) << r.out;

    // A file makes no sense for a company whose routes are fetched, so this is an argument error,
    // status 2, not the 1 of a failed import.
    auto comArquivo = run("--empresa 1 --arquivo x.txt --sim");
    EXPECT_EQ(comArquivo.status, 2) << comArquivo.out << comArquivo.err;
}

} // namespace
