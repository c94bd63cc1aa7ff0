// "Processa Retorno" against the Ravex router's fake: routes become manifests
// with their orders; refused orders, unknown plates, empty and failed
// answers as the log and the database show them.
#include <optional>

#include "console/routed/routed_queries.h"
#include "fixture.h"
#include "support/scripted_http_client.h"
#include "support/table_rows.h"

namespace monitoring_test {
namespace {

using testsupport::ScriptedAnswer;

// The path without its query string: answers are registered under it, although the real request
// carries the date window after "?".
constexpr const char* kRotas = "/rx/rotas";

// The distance is inserted as raw JSON, so its quotes belong to the argument. The default is the
// string "12345,5", in metres with a decimal comma; a test can pass malformed text the same way.
std::string rota(const std::string& id, const std::string& placa, const std::string& distancia = "\"12345,5\"") {
    return R"({"id":")" + id + R"(","distanciaAjustadaemMetros":)" + distancia + R"(,"veiculo":{"Placa":")" + placa +
           R"("}})";
}

// Puts a comma before each element except the first, so an empty list would give a valid
// "data":[].
std::string rotas(const std::vector<std::string>& lista) {
    std::string data;
    for (const auto& r : lista) data += (data.empty() ? "" : ",") + r;
    return R"({"success":true,"data":[)" + data + "]}";
}

// Orders of a route: (number as JSON, loading order as JSON).
std::string itens(const std::vector<std::pair<std::string, std::string>>& pedidos) {
    std::string data;
    // The ids start at 900 again on each call, so the orders of two routes share ids. The first
    // test relies on the start value when it looks for key 900 in the log.
    int id = 900;
    // Number and loading order go in as raw JSON, so a caller can pass 301, the string "\"303\""
    // or null and reach the different ways of reading them.
    for (const auto& [numero, ordem] : pedidos)
        data += (data.empty() ? "" : ",") + std::string(R"({"id":")") + std::to_string(id++) +
                R"(","pedido":{"numero":)" + numero + R"(,"ordemCarregamento":)" + ordem + "}}";
    return R"({"success":true,"data":[)" + data + "]}";
}

// Gives each test two active vehicles, free orders 301 to 306, and two orders that must be
// refused: 307 is already on manifest 700 and 308 is cancelled. Its members run the action and
// turn the resulting rows into short texts.
class RavexRoteirizadorTest : public MonitoringTest {
protected:
    void SetUp() override {
        MonitoringTest::SetUp();
        // The plate of vehicle 10 is stored with a hyphen and surrounding blanks, while the routes
        // say "ABC 1234", so finding it takes more than comparing the texts. The pointer of
        // resource 9 sets the start of the date window, and tests check whether it moved.
        s->executeScript(R"SQL(
UPDATE NORVA_FRO.EQUIPAMENTO SET ATIVO_INATIVO = 'I' WHERE CODIGO_EQUIPAMENTO = 3;
INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO) VALUES
  (10, ' ABC-1234 ', 'A'), (11, 'XYZ9876', 'A');
INSERT INTO NORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE,
  PONTEIRO_INTEGRACAO) VALUES (9, 3, 'obterRotas', '/rotas?', '14/12/2026 08:00:00'),
  (10, 3, 'obterItensRota', '/rotas/:id_rota/itens', NULL);
INSERT INTO NORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (700, 3);
INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO, SITUACAO) VALUES
  (301, 3, 1, NULL, NULL), (302, 3, 1, NULL, NULL), (303, 3, 1, NULL, NULL), (304, 3, 1, NULL, NULL),
  (305, 3, 1, NULL, NULL), (306, 3, 1, NULL, NULL), (307, 3, 1, 700, NULL), (308, 3, 1, NULL, 'C');
)SQL");
        rx.on("POST", "/rx/token", ScriptedAnswer::ok(R"({"access_token":"rx-token","token_type":"bearer"})"));
    }

    // The console-mode window of the layout-4 company, action run.
    std::unique_ptr<monitoring::Monitoramento> processar() {
        // Opens a new window per call; the database and the scripted client carry over. The window
        // is returned so that a test can read its log, its error flag and the manifest number it
        // last used.
        auto m = std::make_unique<monitoring::Monitoramento>(monitoring::Servicos{*s, rx, dialogs, clock});
        m->modoConsole();
        m->formShow(3);
        m->btnProcessaRetornoClick();
        return m;
    }

    // Leaves the key out, unlike the resource and identifier; the first test checks single keys on
    // the rows themselves.
    std::vector<std::string> identificadores() {
        std::vector<std::string> out;
        auto rows = logRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            out.push_back(rows.at(i, "NOME_RECURSO").asString() + ": " + rows.at(i, "IDENTIFICADOR").asString());
        return out;
    }
    // "order:manifest-of-route-id:link loading order" of every link.
    std::vector<std::string> vinculos() {
        // A link is listed just when its order sits on a manifest that belongs to the same return
        // as the link. If either side were missing or pointed elsewhere, the inner joins would
        // drop the row and the expected list would come up short, so one comparison checks links
        // and orders together.
        auto d = db::selectAll(*s, "SELECT L.SEQUENCIAL_PEDIDO, R.ID_INTEGRACAO_RAVEX, L.ORDEM_CARREGAMENTO, L.PLACA "
                                   "FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L "
                                   "JOIN NORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO "
                                   "JOIN NORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO "
                                   "AND R.ID_RETORNO_ROTEIRIZADOR = L.ID_RETORNO_ROTEIRIZADOR "
                                   "ORDER BY L.ID_RETORNO_ROTEIRIZADOR_PEDIDO");
        std::vector<std::string> out;
        for (std::size_t i = 0; i < d.size(); ++i)
            out.push_back(d.at(i, 0).asString() + ":" + d.at(i, 1).asString() + ":" + d.at(i, 2).asString() + ":" +
                          d.at(i, 3).asString());
        return out;
    }
    std::string contar(const std::string& tabela) { return texto("SELECT COUNT(*) FROM " + tabela); }
    // Reads the point from which a resource's next fetch starts. Resource 9 is the route fetch, 10
    // the fetch of a route's orders.
    std::string ponteiro(int recurso = 9) {
        return texto("SELECT PONTEIRO_INTEGRACAO FROM NORVA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = " +
                     std::to_string(recurso));
    }

    testsupport::ScriptedHttpClient rx;
};

TEST_F(RavexRoteirizadorTest, TwoRoutesOfThreeOrdersBecomeTwoManifests) {
    rx.on("GET", kRotas, ScriptedAnswer::ok(rotas({rota("R1", "ABC 1234"), rota("R2", "XYZ9876", "\"8000\"")})));
    // Order 303 arrives as a JSON string and the others as numbers; both forms have to be
    // accepted. The loading orders run 3, 2, 1, so keeping them differs visibly from numbering the
    // orders as they come.
    rx.on("GET", "/rx/rotas/R1/itens", ScriptedAnswer::ok(itens({{"301", "3"}, {"302", "2"}, {"\"303\"", "1"}})));
    rx.on("GET", "/rx/rotas/R2/itens", ScriptedAnswer::ok(itens({{"304", "1"}, {"305", "2"}, {"306", "3"}})));
    auto m = processar();

    EXPECT_FALSE(m->estado().vErro);
    // The window is the pointer plus one day, written as it stands.
    const auto pedidos = rx.requestsTo("GET", kRotas);
    // Stops the test here if there is no request, because the next lines index the first one.
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].url,
              "http://127.0.0.1:9/rx/rotas?pDataInicial=2026-12-14T08:00:00.000Z&pDataFinal=2026-12-15T08:00:00.000Z");
    EXPECT_EQ(pedidos[0].bearerToken, "rx-token");

    // The join ties each manifest to its own return. The condition on the Ravex id leaves out
    // manifests that did not come from a route, such as 700 from the setup.
    auto r = db::selectAll(*s, "SELECT R.*, T.NOME_ARQUIVO, T.SITUACAO RETORNO_SITUACAO, T.CODIGO_EMPRESA EMPRESA_RETORNO "
                               "FROM NORVA_VEN.ROMANEIO R JOIN NORVA_VEN.RETORNO_ROTEIRIZADOR T "
                               "ON T.ID_RETORNO_ROTEIRIZADOR = R.ID_RETORNO_ROTEIRIZADOR "
                               "WHERE R.ID_INTEGRACAO_RAVEX IS NOT NULL ORDER BY R.SEQUENCIAL_ROMANEIO");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(contar("NORVA_VEN.RETORNO_ROTEIRIZADOR"), "2");
    // These columns must hold a real 0. They are listed by name so that the message of a failed
    // check says which one differs.
    const char* zeros[] = {"EXPORTACAO", "EXPEDIDO", "VALOR_FRETE", "POSSUI_ROMANEIO_TRANSBORDO", "KM_INICIAL", "VALE",
                           "SOBRA", "EM_EXPEDICAO", "IMPRESSO_FATURAMENTO", "IMPRESSO_ESTOQUE", "NAO_POSSUI_BO",
                           "NAO_POSSUI_CHEQUE", "PAGAR_DESCARGA", "PAGAR_ENTREGA", "DESPESA_ADICIONAL_FRETE",
                           "EXPEDICAO_PALM", "VALOR_PEDAGIO"};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        for (const char* c : zeros) EXPECT_EQ(r.at(i, c).asString(), "0") << c;
        EXPECT_EQ(r.at(i, "CODIGO_EMPRESA").asString(), "3");
        EXPECT_EQ(r.at(i, "LIBERADO").asString(), "1");
        EXPECT_EQ(r.at(i, "TIPO_TRANSPORTE").asString(), "PR");
        EXPECT_EQ(r.at(i, "LOCAL_EXPEDICAO").asString(), "L");
        EXPECT_EQ(r.at(i, "FRETE").asString(), "E");
        EXPECT_EQ(r.at(i, "CODIGO_MODALIDADE_FRETE").asString(), "0");
        // Dates and user are checked for presence alone, not for a particular value.
        EXPECT_FALSE(r.at(i, "DATA").isNull());
        EXPECT_FALSE(r.at(i, "DATA_SAIDA").isNull());
        EXPECT_FALSE(r.at(i, "USUARIO_VISTO").isNull());
        EXPECT_EQ(r.at(i, "NOME_ARQUIVO").asString(), "Retorno Integração RAVEX");
        EXPECT_EQ(r.at(i, "RETORNO_SITUACAO").asString(), "F");
        EXPECT_EQ(r.at(i, "EMPRESA_RETORNO").asString(), "3");
    }
    EXPECT_EQ(r.at(0, "ID_INTEGRACAO_RAVEX").asString(), "R1");
    // Metres become kilometres: "12345,5" is read as 12345.5 and divided by 1000, giving 12.3455.
    // The second route's "8000" gives 8.0.
    EXPECT_EQ(r.at(0, "KM_FINAL").asDouble(), 12.3455);
    // "ABC-1234" in the fleet is the route's "ABC 1234".
    EXPECT_EQ(r.at(0, "CODIGO_VEICULO").asString(), "10");
    EXPECT_EQ(r.at(1, "ID_INTEGRACAO_RAVEX").asString(), "R2");
    EXPECT_EQ(r.at(1, "KM_FINAL").asDouble(), 8.0);
    EXPECT_EQ(r.at(1, "CODIGO_VEICULO").asString(), "11");
    // Each route gets a return of its own, even when both come from the same fetch.
    EXPECT_NE(r.at(0, "ID_RETORNO_ROTEIRIZADOR").asString(), r.at(1, "ID_RETORNO_ROTEIRIZADOR").asString());

    // The links keep the plate as the route wrote it, "ABC 1234", and not the fleet's spelling.
    EXPECT_EQ(vinculos(), (std::vector<std::string>{"301:R1:3:ABC 1234", "302:R1:2:ABC 1234", "303:R1:1:ABC 1234",
                                                    "304:R2:1:XYZ9876", "305:R2:2:XYZ9876", "306:R2:3:XYZ9876"}));
    // Putting an order on a manifest must also note who did it and when, for the six orders of
    // both routes.
    EXPECT_EQ(texto("SELECT COUNT(*) FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO BETWEEN 301 AND 306 "
                    "AND USUARIO_INCLUSAO_ROMANEIO IS NOT NULL AND DATA_INCLUSAO_ROMANEIO IS NOT NULL"),
              "6");
    // The stop sequencing ran for each manifest: loading orders 1..3.
    EXPECT_EQ(testsupport::joined(db::selectAll(*s, "SELECT ORDEM_CARREGAMENTO FROM "
                    "NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO BETWEEN 301 AND 306 ORDER BY SEQUENCIAL_PEDIDO")),
              "3,2,1,1,2,3");

    EXPECT_EQ(textos(*m), (std::vector<std::string>{
                              "[preto] Localizando Rotas",
                              "[preto] Rotas Localizadas",
                              "[preto] Iniciando Roteirização",
                              "[preto] Localizando Ítens Rotas...",
                              "[verde] Roteirização id: R1 concluída...",
                              "[preto] Iniciando Roteirização",
                              "[preto] Localizando Ítens Rotas...",
                              "[verde] Roteirização id: R2 concluída...",
                          }));
    const std::string itensOk = "obterItensRota: Atualização de Ítens Rotas Concluído INCLUSÃO";
    // One row per order is written while the routes are processed, and the row of the fetch itself
    // comes last. That final row goes with moving the date window, so it must not appear before
    // the routes are done.
    EXPECT_EQ(identificadores(), (std::vector<std::string>{"Authenticate: Atualização Token INCLUSÃO", itensOk, itensOk,
                                                           itensOk, itensOk, itensOk, itensOk,
                                                           "obterRotas: Rotas finalizada e Concluído INCLUSÃO"}));
    auto log = logRows();
    // Row 0 is the token and rows 1 to 6 are the orders, so row 7 closes the fetch. An order's row
    // carries the id of the route item, 900 for the first, and the closing row carries R1, the
    // first route's id.
    EXPECT_EQ(log.at(1, "CHAVE").asString(), "900");
    EXPECT_EQ(log.at(7, "CHAVE").asString(), "R1");
    // The next fetch starts at the time of this one.
    EXPECT_EQ(ponteiro(), kAgora.toBrazilianDateTime());

    // The routed-loads page lists both imports with their manifest.
    const db::DateTime hoje = s->now().startOfDay();
    // The same day serves as start and end of the period, so the list must include returns made at
    // any time of that day.
    const db::DataSet lista = routed::abrirRetorno(*s, 3, hoje, hoje);
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista.at(0, "NOME_ARQUIVO").asString(), "Retorno Integração RAVEX");
    const db::DataSet romaneios = routed::abrirRomaneios(*s, lista.at(0, "ID_RETORNO_ROTEIRIZADOR").asInt());
    ASSERT_EQ(romaneios.size(), 1u);
    EXPECT_EQ(romaneios.at(0, "ID_INTEGRACAO_RAVEX").asString(), "R1");
}

// A refused order does not undo its route: the accepted ones before and after it stay placed. It
// does set the error flag, and that keeps R2 from being fetched.
TEST_F(RavexRoteirizadorTest, RefusedOrdersAreLoggedTheOthersPlacedAndNoFurtherRouteFetched) {
    rx.on("GET", kRotas, ScriptedAnswer::ok(rotas({rota("R1", "ABC 1234"), rota("R2", "XYZ9876")})));
    // Another company's order, one already on a manifest, an accepted one, a
    // cancelled one, a number that is not a number, an accepted one.
    rx.on("GET", "/rx/rotas/R1/itens",
          ScriptedAnswer::ok(
              itens({{"101", "1"}, {"307", "2"}, {"301", "3"}, {"308", "4"}, {"\"30x\"", "5"}, {"302", "6"}})));
    auto m = processar();

    EXPECT_TRUE(m->estado().vErro);
    EXPECT_TRUE(rx.requestsTo("GET", "/rx/rotas/R2/itens").empty());
    // The accepted orders keep the loading orders they were sent with, 3 and 6; the gaps left by
    // refused orders are not closed.
    EXPECT_EQ(vinculos(), (std::vector<std::string>{"301:R1:3:ABC 1234", "302:R1:6:ABC 1234"}));
    EXPECT_EQ(texto("SELECT SEQUENCIAL_ROMANEIO FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 307"), "700");
    // The CASE turns the null into the text "none", so the check can tell an order without a
    // manifest from a query that found no row.
    EXPECT_EQ(texto("SELECT CASE WHEN SEQUENCIAL_ROMANEIO IS NULL THEN 'none' END FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 308"),
              "none");
    // The unreadable number "30x" ends in the same message as order 101. There is no "concluída"
    // line for R1, since the route had refusals.
    EXPECT_EQ(textos(*m), (std::vector<std::string>{
                              "[preto] Localizando Rotas",
                              "[preto] Rotas Localizadas",
                              "[preto] Iniciando Roteirização",
                              "[preto] Localizando Ítens Rotas...",
                              "[vermelho] Pedido não é da empresa corrente",
                              "[vermelho] Pedido já está vinculado a um romaneio",
                              "[vermelho] Pedido cancelado",
                              "[vermelho] Pedido não é da empresa corrente",
                          }));
    const std::string pendente = "obterItensRota: Atualização de Ítens Rotas Pendente INCLUSÃO";
    const std::string concluido = "obterItensRota: Atualização de Ítens Rotas Concluído INCLUSÃO";
    // One row per order in the order received: 101 and 307 pending, 301 done, 308 and "30x"
    // pending, 302 done. The refusals are kept in the log although nothing was placed for them.
    EXPECT_EQ(identificadores(), (std::vector<std::string>{"Authenticate: Atualização Token INCLUSÃO", pendente,
                                                           pendente, concluido, pendente, pendente, concluido}));
    // No final row: the window stays where it was.
    EXPECT_EQ(ponteiro(), "14/12/2026 08:00:00");
}

// Differs from the mixed route above: with no accepted order, neither the return nor the manifest
// may remain as an empty shell.
TEST_F(RavexRoteirizadorTest, RouteWithEveryOrderRefusedLeavesNoManifest) {
    rx.on("GET", kRotas, ScriptedAnswer::ok(rotas({rota("R1", "ABC 1234")})));
    rx.on("GET", "/rx/rotas/R1/itens", ScriptedAnswer::ok(itens({{"307", "1"}, {"308", "2"}})));
    processar();
    EXPECT_EQ(contar("NORVA_VEN.RETORNO_ROTEIRIZADOR"), "0");
    // Manifests 500, 600 and 700 are excluded as not being products of this action, so any other
    // number would be one the route left behind.
    EXPECT_EQ(texto("SELECT COUNT(*) FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO NOT IN (500, 600, 700)"), "0");
    EXPECT_EQ(contar("NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"), "0");
    EXPECT_EQ(contar("NORVA_MAT.INTEGRACAO_LOG"), "3"); // token and two refusals, committed
}

TEST_F(RavexRoteirizadorTest, LoadingOrderCarriedFromThePreviousElementWhenNull) {
    struct Caso {
        std::vector<std::string> ordens;
        std::vector<std::string> esperado;
    };
    // The carried value starts at 0 and changes when an element brings its own. In the second case
    // the first null gives 0, then 5 is taken as sent, and the last null repeats the 5.
    const Caso casos[] = {
        {{"null", "null", "null"}, {"0", "0", "0"}},
        {{"null", "5", "null"}, {"0", "5", "5"}},
    };
    for (const auto& c : casos) {
        // Both cases place orders 301 to 303. Without this reset the second case would find them
        // on the first one's manifest and refuse them. The links go first, then the manifests, and
        // then the orders are freed.
        exec("DELETE FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO");
        exec("DELETE FROM NORVA_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX IS NOT NULL");
        exec("UPDATE NORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO BETWEEN 301 AND 303");
        rx.once("GET", kRotas, ScriptedAnswer::ok(rotas({rota("R1", "ABC 1234")})));
        rx.once("GET", "/rx/rotas/R1/itens",
                ScriptedAnswer::ok(itens({{"301", c.ordens[0]}, {"302", c.ordens[1]}, {"303", c.ordens[2]}})));
        processar();
        // Sorting by order number gives the elements back in the order they were sent, since the
        // orders are scripted as 301, 302, 303.
        auto d = db::selectAll(*s, "SELECT ORDEM_CARREGAMENTO FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO "
                                   "ORDER BY SEQUENCIAL_PEDIDO");
        std::vector<std::string> got;
        for (std::size_t i = 0; i < d.size(); ++i) got.push_back(d.at(i, 0).asString());
        EXPECT_EQ(got, c.esperado) << c.ordens[1];
    }
}

// Shows that routes are kept one by one: R1 is complete before R2 fails on its plate, and the
// failure does not take R1 back.
TEST_F(RavexRoteirizadorTest, UnknownPlateCommitsTheInconsistencyAndStopsTheFetch) {
    rx.on("GET", kRotas, ScriptedAnswer::ok(rotas({rota("R1", "ABC 1234"), rota("R2", "QQQ-0000")})));
    rx.on("GET", "/rx/rotas/R1/itens", ScriptedAnswer::ok(itens({{"301", "1"}})));
    auto m = processar();

    EXPECT_TRUE(m->estado().vErro);
    EXPECT_TRUE(rx.requestsTo("GET", "/rx/rotas/R2/itens").empty());
    // The first route stays; the second left only its inconsistency.
    EXPECT_EQ(vinculos(), (std::vector<std::string>{"301:R1:1:ABC 1234"}));
    EXPECT_EQ(contar("NORVA_VEN.RETORNO_ROTEIRIZADOR"), "1");
    auto inc = db::selectAll(*s, "SELECT * FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS");
    // The inconsistency is recorded even though the route it describes is dropped. Its order
    // number is 0 because the plate fails before any order of the route is read.
    ASSERT_EQ(inc.size(), 1u);
    EXPECT_EQ(inc.at(0, "DESCRICAO_INCONSISTENCIA").asString(), "Veículo não cadastrado.");
    EXPECT_EQ(inc.at(0, "PLACA").asString(), "QQQ-0000");
    EXPECT_EQ(inc.at(0, "SEQUENCIAL_PEDIDO").asString(), "0");
    EXPECT_EQ(inc.at(0, "CODIGO_EMPRESA").asString(), "3");
    // The inconsistency names the number the window had assigned to the manifest of R2, while the
    // next check shows that no manifest with that number exists.
    EXPECT_EQ(inc.at(0, "SEQUENCIAL_ROMANEIO").asString(), m->chaveRomaneio());
    EXPECT_EQ(texto("SELECT COUNT(*) FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = " + m->chaveRomaneio()), "0");

    const auto log = textos(*m);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 3], "[vermelho] Atenção! Veículo não cadastrado, verifique no console de integração");
    // rfind with position 0 tests whether the text starts this way. The rest of the line goes on
    // with the answer received and is not compared.
    EXPECT_EQ(log[log.size() - 2].rfind("[vermelho] Atenção! Falha na Atualização de Rotas - {\"success\"", 0), 0u);
    // A failed fetch moves no window of its own (the action's failure row
    // went to the resource last loaded, the orders of the first route).
    EXPECT_EQ(ponteiro(), "14/12/2026 08:00:00");
    EXPECT_EQ(ponteiro(10), kAgora.toBrazilianDateTime());
}

// An empty list is a valid result and not a failure: the closing row is written and the window
// moves on, so the same empty period is not asked for again.
TEST_F(RavexRoteirizadorTest, NoRoutesLogsTheNoticeAndMovesTheWindow) {
    rx.on("GET", kRotas, ScriptedAnswer::ok(R"({"success":true,"data":[]})"));
    auto m = processar();
    EXPECT_FALSE(m->estado().vErro);
    EXPECT_EQ(textos(*m), (std::vector<std::string>{"[preto] Localizando Rotas",
                                                    "[destaque] Nenhuma Roteirização Disponível..."}));
    EXPECT_EQ(identificadores().back(), "obterRotas: Rotas finalizada e Concluído INCLUSÃO");
    EXPECT_EQ(ponteiro(), kAgora.toBrazilianDateTime());
}

// Each case makes one of the two requests go wrong and expects the same outcome: error flag set,
// nothing placed, a pending row last in the log, and the date window unmoved.
TEST_F(RavexRoteirizadorTest, FailedOrUnreadableAnswersRollBackAndRecordTheFailure) {
    struct Caso {
        const char* nome;
        const char* caminho;
        // Holds the faulty answer for the path named in caminho; falha is the wording expected in
        // both the window and the log.
        ScriptedAnswer resposta;
        const char* falha;
    };
    const std::string umaRota = rotas({rota("R1", "ABC 1234")});
    // The first seven cases break the route fetch, the last two the fetch of its orders. "12.3a"
    // starts like a number but has to be refused as a whole, and 400 nines are far beyond the
    // largest double, about 1.8e308, so the conversion must report the overflow as a failure.
    const Caso casos[] = {
        {"500", kRotas, ScriptedAnswer::withStatus(500, R"({"success":false})"), "Atualização de Rotas"},
        {"success false", kRotas, ScriptedAnswer::ok(R"({"success":false,"data":[]})"), "Atualização de Rotas"},
        {"not JSON", kRotas, ScriptedAnswer::ok("<html>"), "Atualização de Rotas"},
        {"no data", kRotas, ScriptedAnswer::ok(R"({"success":true})"), "Atualização de Rotas"},
        {"no vehicle", kRotas, ScriptedAnswer::ok(R"({"success":true,"data":[{"id":"R1"}]})"), "Atualização de Rotas"},
        {"distance", kRotas, ScriptedAnswer::ok(rotas({rota("R1", "ABC 1234", "\"12.3a\"")})), "Atualização de Rotas"},
        {"distance beyond a double", kRotas,
         ScriptedAnswer::ok(rotas({rota("R1", "ABC 1234", "\"" + std::string(400, '9') + "\"")})),
         "Atualização de Rotas"},
        {"items 500", "/rx/rotas/R1/itens", ScriptedAnswer::withStatus(500, "{}"), "Atualização de Ítens Rotas"},
        {"items without data", "/rx/rotas/R1/itens", ScriptedAnswer::ok(R"({"success":true})"),
         "Atualização de Ítens Rotas"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Empties the log so that the last row read below comes from this case and not from an
        // earlier one.
        exec("DELETE FROM NORVA_MAT.INTEGRACAO_LOG");
        // Converted to std::string because comparing two const char pointers would compare
        // addresses, not text.
        if (std::string(c.caminho) == kRotas) {
            rx.once("GET", kRotas, c.resposta);
        } else {
            // The orders are requested after a usable route, so the route answer has to be good
            // for the faulty one to be reached.
            rx.once("GET", kRotas, ScriptedAnswer::ok(umaRota));
            rx.once("GET", c.caminho, c.resposta);
        }
        auto m = processar();
        EXPECT_TRUE(m->estado().vErro);
        // In the last two cases the route itself was readable and the failure comes later, so
        // these counts show that whatever had been started for it is rolled back.
        EXPECT_EQ(contar("NORVA_VEN.RETORNO_ROTEIRIZADOR"), "0");
        EXPECT_EQ(contar("NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"), "0");
        EXPECT_EQ(texto("SELECT COUNT(*) FROM NORVA_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX IS NOT NULL"), "0");
        bool falhaLogada = false;
        for (const auto& e : textos(*m)) {
            // The reason is the field's, never a library function's name.
            EXPECT_EQ(e.find("stod"), std::string::npos) << e;
            // Accumulates over the lines, so the failure text may stand anywhere in the log;
            // further lines may follow it.
            falhaLogada = falhaLogada || e.rfind(std::string("[vermelho] Atenção! Falha na ") + c.falha + " - ", 0) == 0;
        }
        EXPECT_TRUE(falhaLogada);
        const auto ids = identificadores();
        // back() on an empty list is undefined, so the test stops here when nothing was logged.
        ASSERT_FALSE(ids.empty());
        EXPECT_EQ(ids.back().find(std::string(c.falha) + " Pendente INCLUSÃO") != std::string::npos, true)
            << ids.back();
        // A failed fetch leaves the window where it was: the next fetch asks
        // for the same routes again.
        EXPECT_EQ(ponteiro(), "14/12/2026 08:00:00");
    }
}

} // namespace
} // namespace monitoring_test

#include "net/http_client.h"
#include "provider_simulator.h"

namespace monitoring_test {
namespace {

// The simulator's router hands out its planned routes once: the first fetch
// places them, the next one finds none.
TEST_F(RavexRoteirizadorTest, SimulatorRoutesArePlacedOnce) {
    // The fixture is visible here because the unnamed namespaces of one translation unit are the
    // same namespace.
    simulador::Simulador sim;
    ASSERT_TRUE(sim.iniciar(0));
    // The routes are planned before the first fetch. Order 302 has no loading order, so it takes
    // the 1 of order 301 before it, which is why the links below show 1, 1 and 3.
    sim.definirRotas({{"SIM-1", "ABC 1234", "18000,5", {{301, 1}, {302, std::nullopt}, {303, 3}}}});
    exec("UPDATE NORVA_MAT.INTEGRACAO_API SET URL = 'http://127.0.0.1:" + std::to_string(sim.porta()) +
         "/ravex/api' WHERE ID_INTEGRACAO_API = 3");
    // The path keeps its trailing "?", since the date window is appended right after it.
    exec("UPDATE NORVA_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = '/v1/roteirizador/rotas?' "
         "WHERE ID_INTEGRACAO_RECURSO = 9");
    exec("UPDATE NORVA_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = '/v1/roteirizador/rotas/:id_rota/itens' "
         "WHERE ID_INTEGRACAO_RECURSO = 10");
    net::CurlHttpClient curl;
    // Each round opens a new window, so the second result cannot come from anything the first one
    // held in memory.
    for (int vez = 0; vez < 2; ++vez) {
        monitoring::Monitoramento m(monitoring::Servicos{*s, curl, dialogs, clock});
        m.modoConsole();
        m.formShow(3);
        m.btnProcessaRetornoClick();
        EXPECT_FALSE(m.estado().vErro) << vez;
        EXPECT_EQ(m.log().back().texto, vez == 0 ? "Roteirização id: SIM-1 concluída..."
                                                 : "Nenhuma Roteirização Disponível...");
    }
    // Checked after both rounds: still three links, so the second fetch neither repeated nor
    // removed any.
    EXPECT_EQ(vinculos(), (std::vector<std::string>{"301:SIM-1:1:ABC 1234", "302:SIM-1:1:ABC 1234",
                                                    "303:SIM-1:3:ABC 1234"}));
    sim.parar();
}

} // namespace
} // namespace monitoring_test
