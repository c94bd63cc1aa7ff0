// roteirizacao monitoramento on a Ravex company end to end: a database
// folder, the providers' simulator on 127.0.0.1 and the command line. The
// invoiced trip is sent, refused half way, resumed, sent again (everything
// already there) and cancelled.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "database/query.h"
#include "database/schema/schema.h"
#include "database/session.h"
#include "provider_simulator.h"
#include "support/cli_run.h"
#include "support/erp_database.h"
#include "support/loopback_server.h"

namespace fs = std::filesystem;

namespace {

using testsupport::CliRun;

// The question of Cancela, answered by --sim.
constexpr const char* kConfirmado = "Confirmação: Atenção! Confirma o cancelamento?! Sim (--sim)\n";

// Each test gets its own database folder and a running simulator. The program and the test share
// no memory: the test prepares rows, runs the command line, then judges it by its exit status, its
// output and the ids it left in the database.
class RavexViagemCli : public ::testing::Test {
protected:
    void SetUp() override {
        cli = testsupport::programaCli();
        // Port 0 lets the system pick a free port, which is read back through porta() for the URL
        // row below. A failed ASSERT here skips the test body, but TearDown still runs.
        ASSERT_TRUE(simulador.iniciar(0));
        // The process id keeps two running test programs apart. The tests of one process share the
        // name, so the folder is emptied before each of them.
        dir = fs::temp_directory_path() / ("ravex_viagem_cli_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        banco = std::make_unique<testsupport::ErpDatabase>(dir);
        // This session lasts until SetUp returns, so it is closed before a test starts the program
        // on the same database.
        auto s = sessao();
        // Customer 11 is not yet a reference point at Ravex: its delivery is refused.
        s->executeScript(R"SQL(
INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (4, 'Carnes Paraná', '4');
INSERT INTO NORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, LAYOUT_INTEGRACAO, ID_API_RAVEX,
  ID_EMPRESA_RAVEX, ID_EMBARCADOR_RAVEX) VALUES (4, 4, 'X', 3, '517', '88');
INSERT INTO NORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE)
VALUES (1, 3, 'Authenticate', '/token'),
  (2, 3, 'localizarViagemFaturadaIdentificador', '/v1/viagens-faturadas/identificador/'),
  (3, 3, 'enviarViagemFaturada', '/v1/viagens-faturadas'),
  (4, 3, 'cancelarViagemFaturada', '/v1/viagens-faturadas/:id_viagem_monitoramento/cancelar'),
  (5, 3, 'localizarEntrega', '/v1/viagens/:id_viagem_monitoramento/entregas/:id_integracao_ravex_pedido'),
  (6, 3, 'enviarEntregas', '/v1/viagens/:id_viagem_monitoramento/entregas'),
  (7, 3, 'enviarNotasFiscais', '/v1/viagens/:id_viagem_monitoramento/entregas/:id_entrega_monitoramento/notas'),
  (8, 3, 'enviarItensNotasFiscais',
   '/v1/viagens/:id_viagem_monitoramento/entregas/:id_entrega_monitoramento/notas/:id_integracao_monitoramento_nota/itens');
INSERT INTO NORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, UF, ID_INTEGRACAO_RAVEX) VALUES
  (10, 'Mercearia', 'CASCAVEL', 'PR', 'PR-10'), (11, 'Supermercado', 'TOLEDO', 'PR', NULL);
INSERT INTO NORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA_SAIDA) VALUES (700, 4, '2026-12-14 06:00:00');
INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO,
  ORDEM_CARREGAMENTO) VALUES (301, 4, 10, 700, 1), (302, 4, 11, 700, 2);
INSERT INTO NORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO,
  NUMERO, SERIE, PESO_BRUTO, PESO_LIQUIDO, VALOR_TOTAL, QUANTIDADE_VOLUMES) VALUES
  (2001, 4, 301, 700, 9001, '1', 10.5, 10, 100, 2), (2002, 4, 302, 700, 9002, '1', 20, 19, 200, 3);
INSERT INTO NORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SEQUENCIAL_NOTA_SAIDA, NUMERO, SERIE, SITUACAO)
  VALUES (21, 4, 2001, 9001, '1', 'A'), (22, 4, 2002, 9002, '1', 'A');
INSERT INTO NORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, CODIGO_PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE,
  VALOR_UNITARIO) VALUES (31, 21, 'P001', 'COXA', 'KG', 10, 9.9), (32, 22, 'P002', 'ASA', 'KG', 19, 10.5);
)SQL");
        // The provider row is written apart from the script because its URL holds a port known
        // only at run time. Its id 3 must match ID_API_RAVEX in PARAMETROS and the
        // ID_INTEGRACAO_API of the eight resources.
        db::executeSql(*s,
                       "INSERT INTO NORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, USUARIO, SENHA, URL) "
                       "VALUES (3, 'Ravex 2.0', 'user', 'top-secret', :URL)",
                       {{"URL", "http://127.0.0.1:" + std::to_string(simulador.porta()) + "/ravex/api"}});
    }
    // The database object is released before its folder is deleted. The check on dir covers a
    // SetUp that stopped at its ASSERT, when no folder had been named yet.
    void TearDown() override {
        simulador.parar();
        banco.reset();
        if (!dir.empty()) fs::remove_all(dir);
    }

    std::unique_ptr<db::Session> sessao() { return banco->open(); }
    // The database arguments go after the test's own, with a space between, so args needs no
    // trailing space.
    CliRun run(const std::string& args) { return testsupport::runCli(cli, args + " " + banco->cliArguments(), dir, banco->cliEnvironment()); }
    // How many of the trip's records carry an id: trip, deliveries, invoices, items.
    std::string comId() {
        // COUNT of a column skips NULL, so each figure is the number of rows that hold an id. The
        // queries read whole tables, which works because SetUp stores a single trip: one manifest,
        // two orders, two invoices and two items, or "1 2 2 2" when all is sent.
        auto s = sessao();
        auto contar = [&](const char* sql) { return db::selectAll(*s, sql).at(0, 0).asString(); };
        return contar("SELECT COUNT(ID_VIAGEM_MONITORAMENTO) FROM NORVA_VEN.ROMANEIO") + " " +
               contar("SELECT COUNT(ID_ENTREGA_MONITORAMENTO) FROM NORVA_VEN.PEDIDO") + " " +
               contar("SELECT COUNT(ID_INTEGRACAO_MONITORAMENTO) FROM NORVA_NFE.NOTA_FISCAL") + " " +
               contar("SELECT COUNT(ID_INTEGRACAO_MONITORAMENTO) FROM NORVA_NFE.ITEM_NOTA");
    }

    fs::path cli, dir;
    // A pointer, because the database can be built only once its folder exists and must go before
    // the folder does.
    std::unique_ptr<testsupport::ErpDatabase> banco;
    simulador::Simulador simulador;
};

// The steps build on each other: each run starts from the ids the previous one left in the
// database and from the trips held by the simulator, so they can't be reordered or split without
// preparing that state again.
TEST_F(RavexViagemCli, EnviaResumesAfterARefusalThenCancelaClearsEverything) {
    // The last loaded order (302) goes first and is refused: exit 1, the
    // trip kept, nothing else sent.
    auto r = run("monitoramento --empresa 4 --romaneio 700 --acao envia");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    // Comparing the whole output, not searching it, also proves that the run stops at the refusal:
    // order 301 and the invoices never appear.
    EXPECT_EQ(r.out, "[preto] Localizando Viagem Faturada\n"
                     "[destaque] Viagem Faturada não encontrada\n"
                     "[preto] Enviando Viagem Faturada\n"
                     "[verde] Viagem Faturada enviada com sucesso\n"
                     "[preto] Localizando Entrega: 302\n"
                     "[destaque] Entrega não encontrada\n"
                     "[preto] Enviando Entrega\n"
                     "[preto] Entrega do pedido: 302\n"
                     "[vermelho] {\"success\":false,\"message\":\"pontoReferenciaId não informado\"}\n");
    // The trip's id is stored although the action failed. Without it the next run could not go on
    // from this trip.
    EXPECT_EQ(comId(), "1 0 0 0");

    // Once the customer is a reference point, the next Envia goes on from there.
    db::executeSql(*sessao(), "UPDATE NORVA_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = 'PR-11' WHERE CODIGO_CLIENTE = 11");
    r = run("monitoramento --empresa 4 --romaneio 700 --acao envia");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The trip is now found by the lookup and is not sent a second time. Only this opening is
    // checked, since the rest of the run prints much more.
    EXPECT_NE(r.out.find("[preto] Localizando Viagem Faturada\n[verde] Viagem Faturada encontrada\n"
                         "[destaque] Viagem já está integrado com Ravex\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("[verde] Notas Fiscal Concluída\n"), std::string::npos) << r.out;
    // Both orders, both invoices and both items now hold an id, including order 302, which was
    // refused before.
    EXPECT_EQ(comId(), "1 2 2 2");

    // Everything is at Ravex: a third Envia sends nothing and succeeds.
    r = run("monitoramento --empresa 4 --romaneio 700 --acao envia");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[destaque] Entrega do pedido: 301 já está integrado com Ravex\n"), std::string::npos);
    // Invoice 9002 belongs to order 302. Its items are looked at even though the invoice itself is
    // already there, so a run cut off between an invoice and its items can still be completed.
    EXPECT_NE(r.out.find("[destaque] Nota Fiscal Documento: 9002 Série: 1 já está integrado com Ravex\n"
                         "[preto] Verificando Itens Pendentes de Nota Fiscal Integrada\n"
                         "[destaque] Item Nota Fiscal: 32 já está integrado com Ravex\n"),
              std::string::npos)
        << r.out;
    // The first run printed these words after sending the trip, so finding them here would mean it
    // was sent twice.
    EXPECT_EQ(r.out.find("enviada com sucesso"), std::string::npos) << r.out;

    r = run("monitoramento --empresa 4 --romaneio 700 --acao cancela --sim");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, std::string(kConfirmado) + "[preto] Cancelando Viagem Faturada\n"
                                                "[verde] Viagem Faturada cancelada com sucesso\n");
    // Cancelling clears the ids of all four levels, not just the trip's. An id left on a delivery
    // or invoice would make a later Envia skip it as already sent.
    EXPECT_EQ(comId(), "0 0 0 0");

    // Cancelled at Ravex too: a second Cancela has no trip to cancel.
    r = run("monitoramento --empresa 4 --romaneio 700 --acao cancela --sim");
    EXPECT_EQ(r.status, 1);
    // The question is still asked and answered first; the missing trip is reported after it, as a
    // failure and not as a harmless repeat.
    EXPECT_EQ(r.out, std::string(kConfirmado) + "[preto] Cancelando Viagem Faturada\n"
                                                "[vermelho] Viagem Faturada não integrada com Ravex\n");

    // The exchange log never shows the password or the token.
    r = run("log-integracao --formato json");
    EXPECT_EQ(r.status, 0) << r.err;
    // A search for something absent also passes on empty output. The last check of this test rules
    // that out by finding a row the cancellation must have logged.
    EXPECT_EQ(r.out.find("top-secret"), std::string::npos);
    EXPECT_EQ(r.out.find("sim-ravex"), std::string::npos);
    EXPECT_NE(r.out.find("Cancelamento Viagem Faturada Concluído INCLUSÃO"), std::string::npos);
}

// Against a scripted service: the bodies travel as sent, with the bearer
// token and the JSON content type; a refused invoice fails the action after
// the trip and its deliveries were kept.
TEST_F(RavexViagemCli, ARefusedInvoiceFailsTheActionAndKeepsWhatWasSent) {
    // The simulator of the fixture keeps running but gets no calls in this test, because the
    // provider's URL is changed to this server before the program starts.
    testsupport::LoopbackServer ravex;
    ravex.setHandler([](const testsupport::RecordedRequest& r) -> testsupport::LoopbackAnswer {
        // The login is answered before the Authorization check, since it comes before there is a
        // token to send. From then on a request without the bearer token gets 401.
        if (r.path == "/rx/token") return {200, R"({"access_token":"tok-loop","token_type":"bearer"})"};
        if (r.header("Authorization") != "Bearer tok-loop") return {401, R"({"success":false})"};
        // Lookups find nothing, so the program has to create the trip and its deliveries.
        if (r.method == "GET") return {404, R"({"success":false,"message":"não encontrado"})"};
        if (r.path == "/rx/v1/viagens-faturadas") return {200, R"({"success":true,"data":"T-1"})"};
        // A delivery takes its id from the reference point it is sent for.
        if (r.path == "/rx/v1/viagens/T-1/entregas") {
            const auto ponto = r.body.find("\"pontoReferenciaId\":\"");
            // The searched key, with its quotes and colon, is 21 characters long, so ponto + 21 is
            // where the value starts and the next quote ends it. For PR-11 the answer is E-PR-11.
            // This relies on the key being in the body.
            const std::string id = r.body.substr(ponto + 21, r.body.find('"', ponto + 21) - ponto - 21);
            return {200, R"({"success":true,"data":"E-)" + id + "\"}"};
        }
        // Trip and deliveries were answered above, so what reaches this line is the posting of an
        // invoice.
        return {409, R"({"success":false,"message":"nota duplicada"})"};
    });
    {
        auto s = sessao();
        // With both customers as reference points no delivery is refused, which makes the invoice
        // the first thing to fail.
        s->executeScript("UPDATE NORVA_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = 'PR-11' WHERE CODIGO_CLIENTE = 11");
        db::executeSql(*s, "UPDATE NORVA_MAT.INTEGRACAO_API SET URL = :URL", {{"URL", ravex.url("/rx")}});
    }
    // runCli is called directly because run() takes no extra environment. The clock is fixed so
    // that the dates in the trip's body can be compared exactly.
    auto r = testsupport::runCli(cli, "monitoramento --empresa 4 --romaneio 700 --acao envia " + banco->cliArguments(),
                                 dir, banco->cliEnvironment() + "ERP_SERVER_CLOCK=2026-12-15T10:00:00 ");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("[preto] Nota Fiscal Documento: 9001 Série: 1\n"
                         "[vermelho] {\"success\":false,\"message\":\"nota duplicada\"}\n"
                         "[preto] Operation aborted\n"),
              std::string::npos)
        << r.out;
    // The trip and both deliveries keep their ids; the refused invoice and its items get none.
    EXPECT_EQ(comId(), "1 2 0 0");

    std::vector<std::string> enviados;
    for (const auto& q : ravex.requests()) {
        // Lookups and the login are left out, so the list holds just the posts that must carry
        // JSON.
        if (q.method != "POST" || q.path == "/rx/token") continue;
        EXPECT_EQ(q.header("Content-Type"), "application/json") << q.path;
        enviados.push_back(q.path + " " + q.body);
    }
    // Trip, two deliveries and the refused invoice: invoice 9002 is not tried after 9001 fails.
    // ASSERT stops here because the checks below index the list.
    ASSERT_EQ(enviados.size(), 4u);
    // The totals add up both invoices: gross weight 10.5 + 20 = 30.5, net 10 + 19 = 29, value 100
    // + 200 = 300, boxes 2 + 3 = 5. The estimated end is 24 hours after the fixed clock, and 88
    // and 517 come from PARAMETROS.
    EXPECT_EQ(enviados[0],
              "/rx/v1/viagens-faturadas "
              R"({"identificador":"700","estimativaInicio":"2026-12-15T10:00:00.000Z",)"
              R"("estimativaFim":"2026-12-16T10:00:00.000Z","temperaturaMinima":"0","temperaturaMaxima":"0",)"
              R"("produto":"","observacoes":"","tipo":"DIS","pesoBrutoTotal":"30.5","pesoLiquidoTotal":"29",)"
              R"("valor":"300","numeroOrdemCarregamento":"","kmEstimado":"","quantidadeCaixas":"5",)"
              R"("possuiOrdemEspecial":false,"divisaoEmpresarial":"0","computarIndicador":true,"origemId":"0",)"
              R"("destinoId":"0","tabelaFreteId":"0","motoristaId":"0","embarcadorId":"88","unidadeId":"517",)"
              R"("cooperativaId":"","transportadoraId":"","veiculoId":"","viagemPlanejadaId":"0","projetoId":"0"})");
    // rfind from position 0 tests how the text starts. Order 302 has loading order 2 but gets
    // sequence 1: what was loaded last is delivered first.
    EXPECT_EQ(enviados[1].rfind("/rx/v1/viagens/T-1/entregas {\"sequencia\":\"1\",", 0), 0u) << enviados[1];
    EXPECT_NE(enviados[1].find("\"pontoReferenciaId\":\"PR-11\""), std::string::npos) << enviados[1];
    // The path is built from ids the service gave earlier. E-PR-10 shows that the invoice of order
    // 301 went under its own delivery and not under the one sent first.
    EXPECT_EQ(enviados[3].rfind("/rx/v1/viagens/T-1/entregas/E-PR-10/notas {\"sequencia\":\"1\",\"numero\":\"9001\"", 0),
              0u)
        << enviados[3];
}

} // namespace
