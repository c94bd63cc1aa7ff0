// roteirizacao monitoramento --pedido / --veiculos end to end: a database
// folder, a Ravex stand-in on 127.0.0.1 and the command line. The window's
// log is printed line by line; the exit status says whether the action
// failed; the console's gates hold.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "database/query.h"
#include "database/schema/schema.h"
#include "database/session.h"
#include "support/cli_run.h"
#include "support/erp_database.h"
#include "support/loopback_server.h"
#include "support/table_rows.h"

namespace fs = std::filesystem;

namespace {

using testsupport::CliRun;
using testsupport::LoopbackAnswer;

// Runs the program against an HTTP server inside the test process, whose answers come from
// responder() and can be turned into failures by two flags set before the run. SetUp seeds company
// 3 for Ravex, plus a company 1 on another layout and some orders and vehicles that the console
// must refuse. Each test then compares the printed log, the provider calls listed by caminhos()
// and the database values read by texto(). Created ids come from one counter, so an expected
// "ID-4" depends on how many creating calls came before it.
class RavexCli : public ::testing::Test {
protected:
    void SetUp() override {
        cli = testsupport::programaCli();
        // Installed before any program runs. The handler captures this and is called while the
        // test's own thread waits for the child process.
        ravex.setHandler([this](const testsupport::RecordedRequest& r) { return responder(r); });
        dir = fs::temp_directory_path() / ("ravex_cli_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        banco = std::make_unique<testsupport::ErpDatabase>(dir);
        auto s = abrir();
        // The rows are picked for what they must cause. Order 401 can be sent, 402 has another
        // status and 101 belongs to company 1. Vehicles 3 and 7 are active and 9 is not. The
        // vehicle type already has its provider id 'TV-1' and the owner has no CNPJ_CPF, and the
        // vehicles' log accordingly shows neither a type being sent nor a carrier being looked up.
        s->executeScript(R"SQL(
INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'Carnes Ravex'), (1, 'Alfa PathFind');
INSERT INTO NORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, ROTEIRIZAR_PEDIDOS, ROTEIRIZAR_PEDIDOS_FILTRO,
  LAYOUT_INTEGRACAO, ID_API_RAVEX, ID_EMPRESA_RAVEX) VALUES (3, 4, 'L', 'E', 'X', 3, '517'), (1, 3, 'L', 'E', 'P', NULL, NULL);
INSERT INTO NORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE)
VALUES (1, 3, 'Authenticate', '/token'), (2, 3, 'enviarGrupoReferencia', '/grupos'), (3, 3, 'enviarPontoReferencia', '/pontos'),
  (4, 3, 'obterEstado', '/estados?sigla=:sigla&pais=:pais'), (5, 3, 'obterCidade', '/cidades?estadoId=:estadoId&nome=:nome'),
  (6, 3, 'enviarProdutos', '/produtos'), (7, 3, 'enviarPedido', '/pedidos'),
  (8, 3, 'enviarItensPedido', '/pedidos/:id_pedido/itens'), (9, 3, 'enviarTipoVeiculo', '/tipos'),
  (10, 3, 'localizarTransportadora', '/transportadoras/'), (11, 3, 'enviarVeiculo', '/veiculos');
INSERT INTO NORVA_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, DESCRICAO) VALUES (1, 'Açougue');
INSERT INTO NORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, UF, SEQUENCIAL_TIPO_CLIENTE)
  VALUES (40, 'Açougue Boi Gordo', 'Cascavel', 'PR', 1);
INSERT INTO NORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (61, 'P-1', 'Picanha');
INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO, FECHADO, DATA_EMISSAO, VALOR)
  VALUES (401, 3, 40, 'L', 1, '2026-12-10 08:00:00', 99.9), (402, 3, 40, 'C', 1, '2026-12-10 08:00:00', 1),
         (101, 1, 40, 'L', 1, '2026-12-10 08:00:00', 1);
INSERT INTO NORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE,
  VALOR_UNITARIO) VALUES (1, 401, 61, 2, 49.95), (2, 402, 61, 1, 1), (3, 101, 61, 1, 1);
INSERT INTO NORVA_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO, CNPJ_CPF) VALUES (1, 'Frota própria', NULL);
INSERT INTO NORVA_FRO.TIPO_FROTA (CODIGO_TIPO, DESCRICAO, CAPACIDADE_KG, CAPACIDADE_M3, ID_INTEGRACAO_RAVEX)
  VALUES (1, 'Toco', 6000, 30, 'TV-1');
INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, CODIGO_PROPRIETARIO, CODIGO_TIPO, ATIVO_INATIVO)
  VALUES (3, 'AAA0003', 1, 1, 'A'), (7, 'AAA0007', 1, 1, 'A'), (9, 'AAA0009', 1, 1, 'I');
)SQL");
        // The address is bound at run time because it belongs to the server this fixture has just
        // started.
        db::executeSql(*s,
                       "INSERT INTO NORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, USUARIO, SENHA, URL) "
                       "VALUES (3, 'Ravex', 'rx.user', 'rx-secret', :URL)",
                       {{"URL", ravex.url("/rx")}});
    }
    void TearDown() override {
        // The database is let go before its folder is deleted.
        banco.reset();
        if (!dir.empty()) fs::remove_all(dir);
    }

    std::unique_ptr<db::Session> abrir() { return banco->open(); }

    // The order of the tests matters: each failing answer stands before the normal one for the
    // same path, or before the general one at the end. Paths are compared without their query
    // string, so /estados?sigla=... arrives here as /rx/estados.
    LoopbackAnswer responder(const testsupport::RecordedRequest& r) {
        if (r.path == "/rx/token") return {200, R"({"access_token":"rx-token"})"};
        if (r.path == "/rx/estados" && estadoFalha) return {500, R"({"message":"indisponivel"})"};
        if (r.path == "/rx/estados") return {200, R"({"success":true,"data":[{"id":"41"}]})"};
        if (r.path == "/rx/cidades") return {200, R"({"success":true,"data":[{"id":"4104808"}]})"};
        // A refusal with status 200: only "success" in the body says that the order was not
        // accepted.
        if (r.path == "/rx/pedidos" && recusarPedido) return {200, R"({"success":false,"message":"recusado"})"};
        // Any other path creates something and gets the next id. For order 401 the group takes
        // ID-1, the reference point ID-2, the product ID-3, the order ID-4 and its items ID-5. The
        // state and city lookups answer above and consume none.
        return {200, R"({"success":true,"data":"ID-)" + std::to_string(++ids) + R"("})"};
    }
    CliRun run(const std::string& args) { return testsupport::runCli(cli, args + " " + banco->cliArguments(), dir, banco->cliEnvironment()); }
    // Token requests are left out, so the expected lists hold only the business calls and do not
    // depend on when a login happens.
    std::vector<std::string> caminhos() {
        std::vector<std::string> out;
        for (const auto& r : ravex.requests())
            if (r.path != "/rx/token") out.push_back(r.method + " " + r.path);
        return out;
    }
    std::string texto(const std::string& sql) {
        auto d = db::selectAll(*abrir(), sql);
        return d.empty() || d.at(0, 0).isNull() ? "<none>" : d.at(0, 0).asString();
    }

    fs::path cli, dir;
    std::unique_ptr<testsupport::ErpDatabase> banco;
    testsupport::LoopbackServer ravex;
    // Atomic because the server answers on another thread while the test sets the flags. The
    // fixture is rebuilt for each test, so numbering starts again at ID-1.
    std::atomic<int> ids{0};
    std::atomic<bool> recusarPedido{false};
    std::atomic<bool> estadoFalha{false};
};

// Checks the full chain of an order: everything it refers to goes out first, then the order, then
// its items, which need the id the provider has just returned for the order.
TEST_F(RavexCli, PedidoSendsTheOrderAndPrintsTheLog) {
    auto r = run("monitoramento --empresa 3 --pedido 401 --acao envia-pedido");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "[preto] Enviando o pedido 401...\n"
                     "[preto] Enviando Tipo de Cliente...\n"
                     "[verde] Tipo de Cliente enviado com sucesso...\n"
                     "[preto] Buscando Estado...\n"
                     "[verde] Estado encontrado com sucesso...\n"
                     "[preto] Buscando Cidade...\n"
                     "[verde] Cidade encontrado com sucesso...\n"
                     "[preto] Enviando Ponto de Referencia...\n"
                     "[verde] Ponto de Referência enviado com sucesso...\n"
                     "[preto] Enviando Produto: 61\n"
                     "[verde] Produto: 61 enviado com sucesso!\n"
                     "[preto] Enviando Pedido\n"
                     "[preto] Enviando Item: 1\n"
                     "[verde] Itens do Pedido: 1 enviado com sucesso...\n"
                     "[verde] Pedido integrado com sucesso...\n");
    // The last path shows that id in use: the order was the fourth creation, so :id_pedido became
    // ID-4.
    EXPECT_EQ(caminhos(), (std::vector<std::string>{"POST /rx/grupos", "GET /rx/estados", "GET /rx/cidades",
                                                    "POST /rx/pontos", "POST /rx/produtos", "POST /rx/pedidos",
                                                    "POST /rx/pedidos/ID-4/itens"}));
    // texto() reads the first row without a filter, which works because this run writes the
    // table's only integration row.
    EXPECT_EQ(texto("SELECT SITUACAO_INTEGRACAO || ' ' || NOME_ARQUIVO FROM NORVA_VEN.PEDIDO_INTEGRACAO"), "E API");
    // The password went only in the token request and never into the log.
    EXPECT_EQ(texto("SELECT COUNT(*) FROM NORVA_MAT.INTEGRACAO_LOG WHERE JSON_ENVIO LIKE '%rx-secret%' OR "
                    "JSON_RETORNO LIKE '%rx-token%'"),
              "0");

    // Sent, the order has left the pending list: the console would not
    // offer it again.
    auto again = run("monitoramento --empresa 3 --pedido 401 --acao envia-pedido");
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("Pedido 401 fora da lista de pendentes da empresa 3."), std::string::npos) << again.err;
}

// What had been sent before the refusal is kept, while the order itself is not marked as sent.
TEST_F(RavexCli, ARefusedOrderExitsOneAndKeepsItPending) {
    recusarPedido = true;
    auto r = run("monitoramento --empresa 3 --pedido 401 --acao envia-pedido");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("[vermelho] Atenção! Falha no Envio do Pedido - {\"success\":false,\"message\":\"recusado\"}"),
              std::string::npos)
        << r.out;
    // With no integration row the order stays on the pending list and can be sent again.
    EXPECT_EQ(texto("SELECT COUNT(*) FROM NORVA_VEN.PEDIDO_INTEGRACAO"), "0");
    // The customer keeps the id given to its reference point, the second creation after the group.
    EXPECT_EQ(texto("SELECT ID_INTEGRACAO_RAVEX FROM NORVA_FIN.CLIENTE"), "ID-2");
}

// A state lookup that failed is no "state not found": the send ends in red
// before the city lookup and the customer go out without a state.
TEST_F(RavexCli, AFailedStateLookupEndsTheOrderSend) {
    // Makes the state lookup answer 500 while the group sent just before it still succeeds.
    estadoFalha = true;
    auto r = run("monitoramento --empresa 3 --pedido 401 --acao envia-pedido");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("[vermelho] Atenção! Falha no ObterEstado - {\"message\":\"indisponivel\"}"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Estado não encontrada"), std::string::npos) << r.out;
    // The list stops at the failed lookup: no city, reference point, product or order follows.
    EXPECT_EQ(caminhos(), (std::vector<std::string>{"POST /rx/grupos", "GET /rx/estados"}));
    EXPECT_EQ(texto("SELECT COUNT(*) FROM NORVA_VEN.PEDIDO_INTEGRACAO"), "0");
    // The join finds the row by resource name. A server failure is logged as pending with its own
    // wording and with RESOLVE_INTEGRACAO set to 1.
    EXPECT_EQ(texto("SELECT SITUACAO || ' ' || RESOLVE_INTEGRACAO FROM NORVA_MAT.INTEGRACAO_LOG L JOIN "
                    "NORVA_MAT.INTEGRACAO_RECURSO R ON R.ID_INTEGRACAO_RECURSO = L.ID_INTEGRACAO_RECURSO "
                    "WHERE R.NOME_RECURSO = 'obterEstado'"),
              "Integração Pendente (Servidor) 1");
}

// The list 7,3 is deliberately not in numeric order, so sorting the codes anywhere on the way
// would be noticed.
TEST_F(RavexCli, VeiculosSendOneActionPerVehicleInTheOrderGiven) {
    auto r = run("monitoramento --empresa 3 --veiculos 7,3 --acao envia-carga --sim");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Confirmação: Deseja gerar a carga inicial dos veículos selecionados? Sim (--sim)\n"
                     "[preto] Enviando Veículo\n[verde] Veículo enviado com sucesso...\n"
                     "[preto] Enviando Veículo\n[verde] Veículo enviado com sucesso...\n");
    const auto pedidos = ravex.requests();
    std::vector<std::string> placas;
    // Cuts out the key with its value: 7 characters for "placa" in quotes, 1 for the colon and 9
    // for the quoted plate make 17. A body without the key would make substr throw.
    for (const auto& p : pedidos)
        if (p.path == "/rx/veiculos") placas.push_back(p.body.substr(p.body.find("\"placa\""), 17));
    EXPECT_EQ(placas, (std::vector<std::string>{R"("placa":"AAA0007")", R"("placa":"AAA0003")"}));
    // Sorted by code here, not by sending order: vehicle 3 went second and holds ID-2, and vehicle
    // 7 went first and holds ID-1.
    EXPECT_EQ(testsupport::joined(db::selectAll(*abrir(), "SELECT ID_INTEGRACAO_RAVEX FROM "
                    "NORVA_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO IN (3, 7) ORDER BY CODIGO_EQUIPAMENTO")),
              "ID-2,ID-1");
}

// The gates of the console, and the usage of the options.
TEST_F(RavexCli, GatesAndUsage) {
    // Status 1 marks a gate that refused valid options, and 2 marks options that do not fit
    // together or cannot be read. With --veiculos 3,9 the inactive vehicle 9 stops the whole list,
    // so the active 3 is not sent either.
    struct Caso {
        const char* args;
        int status;
        const char* mensagem;
    } casos[] = {
        {"--empresa 1 --pedido 101 --acao envia-pedido", 1, "não usa o layout de exportação Ravex 2.0"},
        {"--empresa 1 --veiculos 3 --acao envia-carga --sim", 1, "não usa o layout de exportação Ravex 2.0"},
        {"--empresa 3 --pedido 402 --acao envia-pedido", 1, "Pedido 402 fora da lista de pendentes"},
        {"--empresa 3 --pedido 101 --acao envia-pedido", 1, "Pedido 101 fora da lista de pendentes"},
        {"--empresa 3 --veiculos 3,9 --acao envia-carga --sim", 1, "Veículo(s) 9 fora da lista de veículos ativos."},
        // Without --sim and without a terminal the vehicles' question is refused.
        {"--empresa 3 --veiculos 3 --acao envia-carga", 1, ""},
        {"--empresa 3 --pedido 401 --acao envia", 2, "--pedido acompanha --acao envia-pedido"},
        {"--empresa 3 --veiculos 3 --acao envia-pedido", 2, "--veiculos acompanha --acao envia-carga"},
        {"--empresa 3 --pedido 401 --romaneio 5 --acao envia-pedido", 2, "informe uma de"},
        {"--empresa 3 --veiculos 3,x --acao envia-carga", 2, "--veiculos deve ser"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.args);
        auto r = run(std::string("monitoramento ") + c.args);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        // The two outputs are joined because the table does not say on which of them a message
        // appears.
        EXPECT_NE((r.out + r.err).find(c.mensagem), std::string::npos) << r.out << r.err;
    }
    // Checked once after all cases: none of them got as far as a business call to the provider.
    EXPECT_EQ(caminhos(), std::vector<std::string>{});
}

} // namespace
