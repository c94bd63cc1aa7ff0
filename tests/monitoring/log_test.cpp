// GravarLogIntegracao and exibirLog.
#include "fixture.h"

namespace monitoring_test {
namespace {

using LogTest = MonitoringTest;

// The status is handed straight to the logger, so no request is made and no answer needs
// scripting.
TEST_F(LogTest, SituationByStatusBand) {
    struct Case {
        int status;
        const char* situacao;
        int resolve;
    };
    // The statuses sit on the edges of the bands: 200 to 299 is concluded, 300 to 414 is the
    // client's, 500 to 511 is the server's and 999 is a failure. The gaps between them, and 0 and
    // 199 below, give the unknown text. Only the concluded rows carry a resolve flag of 0.
    const Case cases[] = {
        {200, "Integração Concluida", 0},
        {299, "Integração Concluida", 0},
        {300, "Integração Pendente (Cliente)", 1},
        {414, "Integração Pendente (Cliente)", 1},
        {415, "ERRO DESCONHECIDO", 1},
        {499, "ERRO DESCONHECIDO", 1},
        {500, "Integração Pendente (Servidor)", 1},
        {511, "Integração Pendente (Servidor)", 1},
        {512, "ERRO DESCONHECIDO", 1},
        {998, "ERRO DESCONHECIDO", 1},
        {999, "Integração Pendente (Falha)", 1},
        {0, "ERRO DESCONHECIDO", 1},
        {199, "ERRO DESCONHECIDO", 1},
    };
    auto m = janela();
    for (const auto& c : cases)
        m->GravarLogIntegracao("confirmarCarregamento", 0, "", "{}", "{}", "1", c.status, 1);
    auto rows = logRows();
    // Stops here on a mismatch, because the loop pairs row i with case i. It also shows that calls
    // differing only in status each get a row of their own.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows.at(i, "SITUACAO").asString(), cases[i].situacao) << cases[i].status;
        EXPECT_EQ(rows.at(i, "RESOLVE_INTEGRACAO").asInt(), cases[i].resolve) << cases[i].status;
    }
}

// The second argument picks the word added to the identifier: 1 gives ALTERAÇÃO, 2 CONSULTA, 3
// EXCLUSÃO and 4 PATCH. The calls run in the order 2, 3, 4, 1, and so do the rows.
TEST_F(LogTest, IdentifierKindWordRowAndPointer) {
    auto m = janela();
    // Moved after the window was opened, so the row shows that the time is taken when logging.
    // Single digits check the zero padding: 9, 8, 7 becomes 09:08:07.
    clock.set(db::DateTime::fromParts(2026, 12, 15, 9, 8, 7));
    // The label is in capitals yet has to find resource 2, so its lookup ignores case.
    m->GravarLogIntegracao("CONFIRMARCARREGAMENTO", 2, "Busca X", "{\"ok\":1}", "{\"a\":1}", "500", 201, 1);
    m->GravarLogIntegracao("confirmarCarregamento", 3, "", "r", "e", "", 200, 1);
    m->GravarLogIntegracao("confirmarCarregamento", 4, "P", "r", "e", "", 200, 1);
    m->GravarLogIntegracao("confirmarCarregamento", 1, "P", "r", "e", "", 200, 1);
    auto rows = logRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.at(0, "IDENTIFICADOR").asString(), "Busca X CONSULTA");
    // With an empty identifier the word stands alone, without a leading blank.
    EXPECT_EQ(rows.at(1, "IDENTIFICADOR").asString(), "EXCLUSÃO");
    EXPECT_EQ(rows.at(2, "IDENTIFICADOR").asString(), "P PATCH");
    EXPECT_EQ(rows.at(3, "IDENTIFICADOR").asString(), "P ALTERAÇÃO");
    EXPECT_EQ(rows.at(0, "ID_INTEGRACAO_RECURSO").asInt(), 2);
    EXPECT_EQ(rows.at(0, "TIMESTAMP_LOG").asString(), "15/12/2026 09:08:07");
    EXPECT_EQ(rows.at(0, "CHAVE").asString(), "500");
    EXPECT_EQ(rows.at(0, "JSON_ENVIO").asString(), "{\"a\":1}");
    EXPECT_EQ(rows.at(0, "JSON_RETORNO").asString(), "{\"ok\":1}");
    EXPECT_EQ(rows.at(0, "MENSAGEM_RETORNO").asString(), "{\"ok\":1}");
    // The later calls log at the same fixed time, so the expected pointer is the same whichever of
    // them wrote it last.
    EXPECT_EQ(texto("SELECT PONTEIRO_INTEGRACAO FROM NORVA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 2"),
              "15/12/2026 09:08:07");
}

// A row needs both the label and the API to match: the first label names no seeded resource, and
// the second belongs to API 1 but is logged for API 2. Neither call throws.
TEST_F(LogTest, NoRowForALabelThatIsNotAResourceOrOfAnotherApi) {
    auto m = janela();
    m->GravarLogIntegracao("enviarViagem", 0, "x", "", "", "", 200, 1);
    m->GravarLogIntegracao("confirmarCarregamento", 0, "x", "", "", "", 200, 2);
    EXPECT_TRUE(logRows().empty());
}

TEST_F(LogTest, EntriesKeepTheirColourAndReachTheListener) {
    auto m = janela();
    std::vector<std::string> vistos;
    // Attached after the form was shown. The full list compared below also proves that showing the
    // form adds no entry of its own.
    m->aoExibirLog = [&](const monitoring::EntradaLog& e) { vistos.push_back(monitoring::nomeCor(e.cor)); };
    m->exibirLog("a", monitoring::Cor::Preto);
    m->exibirLog("b", monitoring::Cor::Verde);
    m->exibirLog("c", monitoring::Cor::Vermelho);
    m->exibirLog("d", monitoring::Cor::Destaque);
    EXPECT_EQ(vistos, (std::vector<std::string>{"preto", "verde", "vermelho", "destaque"}));
    EXPECT_EQ(textos(*m), (std::vector<std::string>{"[preto] a", "[verde] b", "[vermelho] c", "[destaque] d"}));
}

// A service that echoes the password spelled with JSON escapes: read as
// JSON, that is the password. Neither the window's log nor the exchange
// log may hold it, in either spelling; answers without it keep their form.
TEST_F(LogTest, APasswordEchoedWithEscapesIsHiddenToo) {
    // Changed before the login, so that the window authenticates with the very password the
    // answers echo.
    exec("UPDATE NORVA_MAT.INTEGRACAO_API SET SENHA = 'Pw-escondida-1' WHERE ID_INTEGRACAO_API = 1");
    loginOk();
    auto m = janela();
    ASSERT_TRUE(m->Autenticacao(1, "Authenticate"));
    struct Case {
        const char* answer;
        const char* logged;
    };
    const Case cases[] = {
        {R"({"erro":"senha Pw\u002descondida-1 recusada"})", R"({"erro":"senha *** recusada"})"},
        {R"({"token":"abc","eco":"\u0050w-escondida-1"})", R"({"token":"***","eco":"***"})"},
        {R"({"eco": ["Pw-escondida\u002d1"]})", R"({"eco":["***"]})"},
        {R"({"eco":"Pw-escondida-1"})", R"({"eco":"***"})"},
        {R"({ "erro" : "\u0041cesso negado" })", R"({ "erro" : "\u0041cesso negado" })"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Leaves a single row per case, since texto reads the first row of a query that has no
        // order.
        exec("DELETE FROM NORVA_MAT.INTEGRACAO_LOG");
        m->exibirLog(c.answer, monitoring::Cor::Vermelho);
        // The same text goes in as answer and as sent copy, so both columns are checked for the
        // password.
        m->GravarLogIntegracao("confirmarCarregamento", 0, "X", c.answer, c.answer, "500", 500, 1);
        EXPECT_EQ(m->log().back().texto, c.logged);
        EXPECT_EQ(texto("SELECT JSON_RETORNO FROM NORVA_MAT.INTEGRACAO_LOG"), c.logged);
        EXPECT_EQ(texto("SELECT JSON_ENVIO FROM NORVA_MAT.INTEGRACAO_LOG"), c.logged);
    }
}

} // namespace
} // namespace monitoring_test
