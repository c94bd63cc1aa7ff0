// The batch check over a pending list: which orders it checks, the result
// rows, what it writes for each outcome and how it survives failures.
#include <gtest/gtest.h>

#include "console/console.h"
#include "registry/batch_check.h"
#include "registry/batch_store.h"
#include "registry/text_result_window.h"
#include "registry_db.h"
#include "support/erp_database.h"

using registry::ResultRow;
using testsupport::FakeRelay;
using testsupport::RelayAnswer;
using namespace registrytest;

namespace {

// Pins the date to 15 December 2026, so the occurrence file name, which carries the day of the
// check, can be compared as an exact string.
struct FixedClock : ui::LocalClock {
    db::DateTime now() const override { return db::DateTime::fromParts(2026, 12, 15, 9, 0, 0); }
};

// One pending row as the console's list holds it.
struct Pedido {
    // The defaults describe an order that qualifies for the check: a legal entity, ticked, with a
    // category that asks. A test spells out only the fields in which its order differs.
    std::int64_t sequencial;
    std::int64_t cliente;
    std::string cgc;
    std::string tipoPessoa = "J";
    int consultaSefaz = 1;
    bool selecionado = true;
    std::string representante = "JOAO VENDAS";
    std::string uf = "SP";
};

// GoogleTest builds a new fixture for each test, so request counts, window calls and tables start
// afresh. The list and the database are separate copies of the same orders: the check reads the
// list, and the tests look at both to see what it changed.
class BatchCheck : public ::testing::Test {
protected:
    FakeRelay relay;
    RegistryDb erp;
    net::CurlHttpClient http;
    console::OrderList pedidos;
    registry::TextResultWindow window;
    FixedClock clock;

    void SetUp() override {
        erp.configurarRelay(relay);
        // The column order here is the order in which add() passes its values; changing one
        // without the other puts values under the wrong names.
        pedidos.data = db::DataSet({"SEQUENCIAL_PEDIDO", "CONSULTA_SEFAZ", "SELECIONADO", "CGC", "UF", "TIPO_PESSOA",
                                    "CODIGO_EMPRESA", "CODIGO_CLIENTE", "REPRESENTANTE"});
        pedidos.isOpen = true;
    }

    // Puts one order in three places: a row of the list, the customer and the order table. Rows
    // are numbered from 0 in the order of the calls, which is the index ticked() takes.
    void add(const Pedido& p) {
        pedidos.data.appendRow({p.sequencial, p.consultaSefaz, p.selecionado ? "1" : "0", p.cgc, p.uf, p.tipoPessoa,
                                1, p.cliente, p.representante});
        // Two orders may share a customer, so the customer is inserted only the first time; a
        // later call with another CGC for the same code leaves the stored one as it is.
        if (erp.count("NORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = " + std::to_string(p.cliente)) == 0)
            erp.exec("INSERT INTO NORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, TIPO_PESSOA) "
                     "VALUES (:C, 'CLIENTE', :G, :T)",
                     {{"C", p.cliente}, {"G", p.cgc}, {"T", p.tipoPessoa}});
        // SITUACAO_SINTEGRA is left out, so it starts without a value and a later code can only
        // come from the run.
        erp.exec("INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE) VALUES (:P, 1, :C)",
                 {{"P", p.sequencial}, {"C", p.cliente}});
    }

    // Runs one complete check with a new checker on the shared list, session and window. The short
    // time-out is for tests that wait on a slow relay; the summary is returned by value, since the
    // checker ends with this method.
    registry::BatchSummary run(long readTimeoutMs = 2000) {
        registry::BatchOptions options;
        options.readTimeoutMs = readTimeoutMs;
        registry::TF_ConsultaClienteSefazMultiSelecao check(pedidos, *erp.session, window, http, clock, options);
        check.gerenciaConsultaClienteSefaz();
        return check.summary();
    }

    // Reads the code from the database and not from the list. An order the run has not marked
    // reads as an empty string.
    std::string sintegra(std::int64_t pedido) {
        return db::selectAll(*erp.session, "SELECT SITUACAO_SINTEGRA S FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P",
                             {{"P", pedido}})
            .field("S")
            .asString();
    }
    // Looks at the list row, whose tick is stored as the text "1" or "0".
    bool ticked(std::size_t row) { return pedidos.data.at(row, "SELECIONADO").asString() == "1"; }
    // Sorted by sequence, so the rows come in the order in which the run wrote them and can be
    // matched to the orders by position.
    db::DataSet ocorrencias() {
        return db::selectAll(*erp.session, "SELECT * FROM NORVA_FIN.OCORRENCIA_CLIENTE ORDER BY SEQUENCIAL_OCORRENCIA_CLIENTE");
    }
    db::DataSet historicos() {
        return db::selectAll(*erp.session, "SELECT * FROM NORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE ORDER BY ID_HISTORICO_BLOQUEIO");
    }
};

TEST_F(BatchCheck, NothingIsShownOrWrittenWithoutATickedOrderAskingForTheCheck) {
    // The relay would report any customer as inactive, so an order checked by mistake would show
    // up as a request, an occurrence and a code on the order.
    relay.setFixture("cad_111_inativo.xml");
    add({1, 10, "11222333000181", "J", 0, true});   // category does not ask
    add({2, 11, "11222333000181", "J", 1, false});  // asks, but not ticked
    auto summary = run();
    EXPECT_FALSE(summary.shown);
    // Having nothing to check means that the window is never opened at all, not that it opens
    // empty.
    EXPECT_EQ(window.timesShown, 0);
    EXPECT_TRUE(summary.rows.empty());
    EXPECT_EQ(relay.requestCount(), 0u);
    EXPECT_EQ(erp.count("NORVA_FIN.OCORRENCIA_CLIENTE"), 0);
    EXPECT_EQ(erp.count("NORVA_VEN.PEDIDO WHERE SITUACAO_SINTEGRA IS NOT NULL"), 0);
}

TEST_F(BatchCheck, ATickedOrderHiddenByTheGridsFilterIsCheckedAndBlocked) {
    // The dispatch sends every ticked order, shown or not: the check walks
    // every row of the list, and the hidden order alone is enough to run it.
    relay.setFixture("cad_111_inativo.xml");
    add({301, 13, "11222333000181", "J", 1, false}); // shown, not ticked
    add({302, 14, "11222333000181", "J", 1, true});  // ticked, hidden by the filter
    add({303, 15, "11222333000181", "J", 0, true});  // shown, category does not ask
    // The filter hides order 302 alone, the only one that is both ticked and asking; the two rows
    // still visible each fail one of the conditions.
    pedidos.filter = [](const db::DataSet& d, std::size_t r) { return d.at(r, "SEQUENCIAL_PEDIDO").asInt() != 302; };
    ASSERT_EQ(pedidos.visibleRows().size(), 2u);
    auto summary = run();

    ASSERT_TRUE(summary.shown);
    // The customer code is right-aligned in eight characters, so 14 gets six leading spaces before
    // the dash and the name.
    EXPECT_EQ(window.rows, (std::vector<ResultRow>{{302, "      14-JOAO VENDAS", "BLOQUEADO", "SIM", "Red", ""}}));
    EXPECT_EQ(relay.requestCount(), 1u);
    // Progress is measured over all three rows of the list, including the two that are passed
    // over, so it still ends at its maximum.
    EXPECT_EQ(window.progressMaximum, 3);
    EXPECT_EQ(window.progressPosition, 3);
    EXPECT_EQ(sintegra(302), "B");
    // Row 1 is order 302. Blocking takes its tick away, even though the filter hides the row.
    EXPECT_FALSE(ticked(1));
    EXPECT_EQ(historicos().size(), 1u);
}

TEST_F(BatchCheck, EachOutcomeGivesItsRowAndItsRecords) {
    // Answers are set per CNPJ, so a single run meets an active, an inactive and an unanswered
    // taxpayer, whatever the order of the requests.
    relay.setAnswerFor("11111111000111", FakeRelay::fixtureAnswer("cad_111_ativo.xml"));
    relay.setAnswerFor("22222222000122", FakeRelay::fixtureAnswer("cad_111_inativo.xml"));
    relay.setAnswerFor("33333333000133", FakeRelay::fixtureAnswer("cad_259.xml"));
    add({101, 1, "123.456.789-09", "F"});            // a person: no registry query
    add({102, 2, "11111111000111"});                  // active
    add({103, 3, "22222222000122"});                  // inactive
    add({104, 4, "33333333000133"});                  // registry has no usable answer
    add({105, 5, "22222222000122", "J", 1, false});   // unticked: not checked
    add({106, 6, "22222222000122", "J", 0, true});    // category does not ask: not checked
    auto summary = run();

    ASSERT_TRUE(summary.shown);
    EXPECT_EQ(window.timesShown, 1);
    const std::vector<ResultRow> expected = {
        {101, "       1-JOAO VENDAS", "HABILITADO", "NÃO", "Green", ""},
        {102, "       2-JOAO VENDAS", "HABILITADO", "NÃO", "Green", ""},
        {103, "       3-JOAO VENDAS", "BLOQUEADO", "SIM", "Red", ""},
        {104, "       4-JOAO VENDAS", "ISENTO", "NÃO", "Green", ""},
    };
    EXPECT_EQ(window.rows, expected);
    EXPECT_EQ(summary.rows, expected);
    // Only order 103 is blocked. The queries number three because 102, 103 and 104 are legal
    // entities, while the person in 101 is enabled without asking the relay.
    EXPECT_EQ(summary.blocked, 1);
    EXPECT_EQ(summary.registryQueries, 3);
    // The maximum counts all six rows, although only four of them give a result row.
    EXPECT_EQ(window.progressMaximum, 6);
    EXPECT_EQ(window.progressPosition, 6);
    // The label names each order as it is checked, so the last order label, just before the
    // closing one, belongs to 104 and not to the skipped 105 or 106.
    EXPECT_EQ(window.labels.at(window.labels.size() - 2), "Consultando o Pedido... 104");
    // The status line ends on the run's end, with its figures under the grid.
    EXPECT_EQ(window.labels.back(), "Concluído");
    EXPECT_EQ(window.summary, "Consultados: 4 | Bloqueados: 1 | Não consultados: 0");

    // Enabled and exempt orders both get 'H', the blocked one gets 'B', and the two that were not
    // checked keep no code.
    EXPECT_EQ(sintegra(101), "H");
    EXPECT_EQ(sintegra(102), "H");
    EXPECT_EQ(sintegra(103), "B");
    EXPECT_EQ(sintegra(104), "H");
    EXPECT_EQ(sintegra(105), "");
    EXPECT_EQ(sintegra(106), "");
    // Only a block removes the tick: rows 0, 1 and 3 stay selected, and the exempt order 104 is
    // among them.
    EXPECT_TRUE(ticked(0));
    EXPECT_TRUE(ticked(1));
    EXPECT_FALSE(ticked(2));
    EXPECT_TRUE(ticked(3));
    // The list is left after its last row.
    EXPECT_TRUE(pedidos.data.eof());

    // One occurrence per legal-entity order that reached the registry query.
    auto oc = ocorrencias();
    ASSERT_EQ(oc.size(), 3u);
    // The three arrays run in parallel, one entry per occurrence. Customer 1 is missing because a
    // person's order leaves no occurrence.
    const std::int64_t clientes[] = {2, 3, 4};
    const char* cnpjs[] = {"11111111000111", "22222222000122", "33333333000133"};
    const char* fixtures[] = {"cad_111_ativo.xml", "cad_111_inativo.xml", "cad_259.xml"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(oc.at(i, "CODIGO_CLIENTE").asInt(), clientes[i]);
        EXPECT_EQ(oc.at(i, "TIPO_CONSULTA").asString(), "Z");
        EXPECT_EQ(oc.at(i, "TIPO_OCORRENCIA").asInt(), 0);
        EXPECT_EQ(oc.at(i, "HISTORICO").asString(), "Consulta Automática Sefaz");
        EXPECT_EQ(oc.at(i, "USUARIO").asString(), erp.session->user());
        EXPECT_FALSE(oc.at(i, "DATA").isNull());
        EXPECT_FALSE(oc.at(i, "DATA_CRIACAO").isNull());
        // The name is the CNPJ, the day as ddmmyyyy and the extension: 11111111000111 on the fixed
        // date gives 1111111100011115122026.xml.
        EXPECT_EQ(oc.at(i, "NOME_ARQUIVO").asString(), std::string(cnpjs[i]) + "15122026.xml");
        // The answer is stored with its line breaks normalised, so the fixture must go through the
        // same conversion before the two can be equal.
        EXPECT_EQ(oc.at(i, "ARQUIVO").asString(), registry::textoComQuebrasCrLf(FakeRelay::fixture(fixtures[i])));
    }
    auto hist = historicos();
    // The history of blocks is written for customer 3 alone; enabled and exempt customers leave
    // none.
    ASSERT_EQ(hist.size(), 1u);
    EXPECT_EQ(hist.at(0, "CODIGO_CLIENTE").asInt(), 3);
    EXPECT_EQ(hist.at(0, "MOTIVO").asString(), "NEGATIVADO - INATIVO NA SEFAZ");
    EXPECT_EQ(hist.at(0, "TIPO").asString(), "B");
    EXPECT_EQ(hist.at(0, "TIPO_MOTIVO").asInt(), 7);
    EXPECT_EQ(hist.at(0, "USUARIO").asString(), erp.session->user());
    EXPECT_FALSE(hist.at(0, "DATA").isNull());
}

TEST_F(BatchCheck, TwoOrdersOfOneInactiveCustomerAreBothBlockedAndRecorded) {
    relay.setFixture("cad_111_inativo.xml");
    add({201, 7, "22222222000122"});
    add({202, 7, "22222222000122"});
    auto summary = run();
    ASSERT_EQ(summary.rows.size(), 2u);
    for (const auto& r : summary.rows) EXPECT_EQ(r.situacao, "BLOQUEADO");
    // Records are kept per order, not per customer: the second order adds its own occurrence and
    // its own block even though no new request was made for it.
    EXPECT_EQ(erp.count("NORVA_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 7"), 2);
    EXPECT_EQ(erp.count("NORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE = 7"), 2);
    EXPECT_EQ(sintegra(201), "B");
    EXPECT_EQ(sintegra(202), "B");
    EXPECT_FALSE(ticked(0));
    EXPECT_FALSE(ticked(1));
    // The second order is answered from the cache.
    EXPECT_EQ(relay.requestCount(), 1u);
    EXPECT_EQ(summary.cachedAnswers, 1);
}

// A relay that answered without a verdict gives "ISENTO"; one that could not
// be reached is never shown as exempt: "NÃO CONSULTADO" with the reason, the
// order marked 'N' and the occurrence saying the connection failed.
TEST_F(BatchCheck, RegistryFailuresNeverStopTheRunAndUnreachedRelaysAreNotExempt) {
    struct Case {
        std::string name;
        // Runs after the relay settings have been restored and before the orders are added, so a
        // case may alter the settings or the relay's answer.
        std::function<void()> arrange;
        bool withFile; // the occurrence keeps the answer text
        bool naoConsultado;
    };
    const std::vector<Case> cases = {
        {"no settings", [&] { erp.exec("DELETE FROM NORVA_NFE.PARAMETROS"); }, false, false},
        {"refused", [&] { erp.configurarRelay(1, "127.0.0.1", FakeRelay::unusedPort()); }, false, true},
        {"slow", [&] {
             // The answer is held back for 3000 ms while the run waits only 100 ms, so reading
             // times out although the connection itself succeeds.
             relay.setAnswer(RelayAnswer{200, FakeRelay::fixture("cad_111_inativo.xml"), "application/xml",
                                         std::chrono::milliseconds(3000)});
         },
         false, true},
        {"service exception", [&] { relay.setFixture("excecao.txt"); }, true, false},
    };
    // The database outlives the cases of the loop, so the numbers keep rising from 301 to 308 and
    // no order is inserted twice.
    std::int64_t pedido = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the previous case did to the settings, such as deleting them or naming a
        // port where nothing listens.
        erp.configurarRelay(relay);
        // The occurrences are emptied so that the count of two further down covers this case
        // alone; clearing the list makes the case's first order row 0 again.
        erp.exec("DELETE FROM NORVA_FIN.OCORRENCIA_CLIENTE");
        pedidos.data.clear();
        c.arrange();
        // Values in braces are evaluated from left to right, so the customer code uses the number
        // already raised: the first order is 301 for customer 331, the next 302 for customer 332.
        add({++pedido, 30 + pedido, "22222222000122"});
        add({++pedido, 30 + pedido, "22222222000122"});
        auto summary = run(100);
        // Two orders are used so that a failure on the first one would be noticed if it kept the
        // second from getting its row.
        ASSERT_EQ(summary.rows.size(), 2u);
        for (const auto& r : summary.rows) {
            EXPECT_EQ(r.situacao, c.naoConsultado ? "NÃO CONSULTADO" : "ISENTO");
            EXPECT_EQ(r.cor, c.naoConsultado ? "Black" : "Green");
            // A reason is present exactly when the relay was not reached; an exempt row has none.
            EXPECT_EQ(r.motivo.empty(), !c.naoConsultado) << r.motivo;
        }
        EXPECT_EQ(summary.notConsulted, c.naoConsultado ? 2 : 0);
        EXPECT_EQ(window.summary, c.naoConsultado ? "Consultados: 0 | Bloqueados: 0 | Não consultados: 2"
                                                  : "Consultados: 2 | Bloqueados: 0 | Não consultados: 0");
        // Here pedido holds the number of the second order, so this also shows that the run got
        // past the first failure.
        EXPECT_EQ(sintegra(pedido), c.naoConsultado ? "N" : "H");
        // Neither an exempt order nor one that was not consulted loses its tick.
        EXPECT_TRUE(ticked(0));
        auto oc = ocorrencias();
        ASSERT_EQ(oc.size(), 2u);
        // Only the service exception came with an answer text to keep; in the other cases both the
        // file name and the contents stay null.
        EXPECT_EQ(oc.at(0, "NOME_ARQUIVO").isNull(), !c.withFile);
        EXPECT_EQ(oc.at(0, "ARQUIVO").isNull(), !c.withFile);
        EXPECT_EQ(oc.at(0, "HISTORICO").asString(),
                  c.naoConsultado ? registry::kHistoricoSemConexao : "Consulta Automática Sefaz");
    }
}

TEST_F(BatchCheck, ADatabaseErrorShowsTheOrderAsAnErrorAndTheRunGoesOn) {
    relay.setFixture("cad_111_inativo.xml");
    // The blocking history of customer 8 cannot be written.
    testsupport::refuseInserts(*erp.session, "NORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE", "falha simulada",
                               "NEW.CODIGO_CLIENTE = 8");
    add({401, 8, "22222222000122"});
    add({402, 9, "22222222000122"});
    auto summary = run();
    // The reason of row 401 is copied from the result itself: the comparison fixes the other
    // columns of the row but not the wording of the error.
    const std::vector<ResultRow> expected = {
        {401, "       8-JOAO VENDAS", "***ERRO NA CONSULTA A SEFAZ***", "NÃO", "Red", summary.rows.at(0).motivo},
        {402, "       9-JOAO VENDAS", "BLOQUEADO", "SIM", "Red", ""},
    };
    EXPECT_EQ(summary.rows, expected);
    // What was done before the failure stays; the order's code is unchanged
    // and it stays ticked.
    EXPECT_EQ(erp.count("NORVA_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 8"), 1);
    // The order gets its code only after the blocking history is written, so the refused insert
    // leaves it empty.
    EXPECT_EQ(sintegra(401), "");
    EXPECT_TRUE(ticked(0));
    EXPECT_EQ(sintegra(402), "B");
    EXPECT_FALSE(ticked(1));
}

TEST(BatchCheckTexts, CustomerTextFileNameAndLineBreaks) {
    // The code is padded on the left to eight characters: 42 gets six spaces, while a code of nine
    // digits is kept whole and not cut.
    EXPECT_EQ(registry::textoCliente(42, "MARIA"), "      42-MARIA");
    EXPECT_EQ(registry::textoCliente(123456789, ""), "123456789-");
    // Day and month are padded to two digits, so 5 March 2026 becomes 05032026.
    EXPECT_EQ(registry::nomeArquivoOcorrencia("11222333000181", db::DateTime::fromParts(2026, 3, 5)),
              "1122233300018105032026.xml");
    // A lone CR, a lone LF and a CRLF pair each count as one break and come out as CRLF. A missing
    // break at the end is added, an existing one is not doubled, and the empty line between b and
    // c survives.
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"a\nb", "a\r\nb\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\rb\n\nc", "a\r\nb\r\n\r\nc\r\n"},
        {"<x/>", "<x/>\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(registry::textoComQuebrasCrLf(c.in), c.out) << c.in;
}

TEST(BatchCheckTexts, CommandLinePrintsTheGridRows) {
    // The printed line carries the order, customer, situation and blocked columns; the colour
    // stays out of it.
    std::vector<ResultRow> rows = {{12, "      42-MARIA", "BLOQUEADO", "SIM", "Red", ""}};
    EXPECT_EQ(registry::formatResultRows(rows),
              "Consulta Cliente Sefaz\nPedido;Cliente;Situação Sefaz;Bloqueado\n12;      42-MARIA;BLOQUEADO;SIM\n");
}

} // namespace
