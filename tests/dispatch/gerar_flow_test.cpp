// "&Gerar" from the console's lists: what is written, what is recorded and
// what the user is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "console/console.h"
#include "database/connection.h"
#include "database/query.h"
#include "database/shared_routines.h"
#include "dispatch/escritores.h"
#include "dispatch/gerar_flow.h"
#include "dispatch/layouts_genericos.h"
#include "errors/abort.h"
#include "fixture.h"
#include "ui/scripted_dialogs.h"
#include "wiring/contexts.h"
#include "support/erp_database.h"

using namespace dispatch;
using namespace dispatch_test;
using Kind = ui::ShownMessage::Kind;

namespace {

// Counts the searches the flow runs.
class ConsoleContada : public console::Console {
public:
    using console::Console::Console;
    // abrir sets this back to zero after its own search, so a test that reads it after a click
    // sees just the searches that click caused.
    int buscas = 0;
    // Counts and then runs the real search, because the tests also read the lists that the search
    // fills.
    void localizar() override {
        ++buscas;
        console::Console::localizar();
    }
};

// Runs the click against a test database, scripted dialogs and a fixed server date. SetUp leaves
// the console on the pending page with orders 10 and 11 of customer 237 and order 12 of customer
// 300. A test ticks orders, clicks, and compares the dialogs, the files in pasta and the
// integration records.
class GerarFlow : public ::testing::Test {
protected:
    // Declared before conexao and console, so it is destroyed after them; conexao is handed a
    // pointer to this object's session and must not outlive it.
    Banco banco;
    db::Connection conexao;
    ui::ScriptedDialogs dialogs;
    ui::NullProgress progress;
    std::unique_ptr<ConsoleContada> console;
    std::filesystem::path pasta;
    // The hooks handed to the click. SetUp fills in the server date; single tests add the customer
    // check or the clock.
    DependenciasGerar deps;

    void SetUp() override {
        Cliente a;
        a.codigo = 237;
        a.razao = "CAFÉ SÃO JOÃO";
        banco.cliente(a);
        Cliente b;
        b.codigo = 300;
        b.razao = "BAR DO ZÉ";
        banco.cliente(b);
        banco.produto({.sequencial = 1, .codigo = "P1", .descricao = "ARROZ"});
        banco.produto({.sequencial = 2, .codigo = "P2", .descricao = "FEIJAO"});
        banco.pedido({.sequencial = 10, .cliente = 237});
        banco.pedido({.sequencial = 11, .cliente = 237, .itens = {{.produto = 2, .quantidade = 3}}});
        banco.pedido({.sequencial = 12, .cliente = 300});
        // The folder is asked for under the running test's name, so tests of this fixture do not
        // look at one another's files.
        pasta = pastaTemporaria(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The first argument selects the layout and the second is the export folder. Both are
        // stored before the console opens; a test that changes them later selects the company
        // again.
        banco.parametros(3, pasta.string());
        testsupport::selectCompany(banco.session(), 1);
        conexao.adopt(&banco.session());
        console = std::make_unique<ConsoleContada>(conexao, dialogs, progress);
        console->show();
        console->dataInicial = db::DateTime::fromParts(2026, 12, 1);
        console->dataFinal = db::DateTime::fromParts(2026, 12, 31);
        // A fixed date makes the file names predictable: 15 December 2026 becomes the "15-12-2026"
        // in each expected name.
        deps.dataServidor = [] { return db::DateTime::fromParts(2026, 12, 15, 10, 0, 0); };
        abrir(console::OrderPage::Pendentes);
    }

    // Switches the page and searches as a user would. The counter is cleared last, otherwise this
    // search would be added to those of the click under test.
    void abrir(console::OrderPage page) {
        console->orderPage = page;
        console->localizar();
        console->buscas = 0;
    }

    // Finds rows by order number, so a test does not depend on the sort order of the list. A
    // number that is not in the list is skipped without an error; a test with a wrong number would
    // simply tick less.
    void marcar(console::OrderList& lista, std::initializer_list<long long> pedidos) {
        for (std::size_t r = 0; r < lista.data.size(); ++r) {
            long long seq = lista.data.at(r, "SEQUENCIAL_PEDIDO").asInt();
            if (std::find(pedidos.begin(), pedidos.end(), seq) != pedidos.end()) lista.setTicked(r, true);
        }
    }

    // Reads the list the console holds in memory, not the database. An order leaves this result
    // only once the console has searched again, so the tests also prove the refresh.
    std::vector<long long> pendentes() {
        std::vector<long long> out;
        for (std::size_t r = 0; r < console->pedidos.data.size(); ++r)
            out.push_back(console->pedidos.data.at(r, "SEQUENCIAL_PEDIDO").asInt());
        return out;
    }

    // Sorted by order number, so that row 0 is the lowest recorded order and fixed row indexes can
    // be used in the expectations.
    db::DataSet integracao() {
        return db::selectAll(banco.session(),
                             "SELECT ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO, SITUACAO_INTEGRACAO, "
                             "NOME_ARQUIVO FROM NORVA_VEN.PEDIDO_INTEGRACAO ORDER BY SEQUENCIAL_PEDIDO");
    }
};

TEST_F(GerarFlow, RemessaDosPendentesGravaArquivosERegistros) {
    // No answer is scripted in this test, and the click still goes through: the question counts as
    // accepted unless dialogs.answers says otherwise.
    marcar(console->pedidos, {10, 11, 12});
    EXPECT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), ResultadoGerar::Concluido);
    // The question says how many orders; the success names them and the folder.
    EXPECT_EQ(dialogs.shown.front().text, std::string(kPerguntaPendentes) + "\n3 pedidos selecionados.");
    EXPECT_TRUE(dialogs.showed("Arquivos gerados com sucesso!\n3 pedidos enviados para a pasta " + pasta.string() + "."))
        << ::testing::PrintToString(dialogs.texts(ui::ShownMessage::Kind::Information));
    EXPECT_EQ(arquivos(pasta), (std::vector<std::filesystem::path>{"REMESSA_CLIENTE-15-12-2026.txt",
                                                                    "REMESSA_PEDIDO-15-12-2026.txt",
                                                                    "REMESSA_PRODUTO-15-12-2026.txt"}));
    // Two orders of the same customer give one customer line.
    EXPECT_EQ(linhas(pasta / "REMESSA_CLIENTE-15-12-2026.txt").size(), 2u);
    // The order file has one line per order, unlike the customer file, where orders 10 and 11
    // share the line of customer 237.
    EXPECT_EQ(linhas(pasta / "REMESSA_PEDIDO-15-12-2026.txt").size(), 3u);
    auto rows = integracao();
    ASSERT_EQ(rows.size(), 3u);
    // The three records carry the name of the order file, with its full path, although the click
    // also wrote a customer and a product file.
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(rows.at(r, "SITUACAO_INTEGRACAO").asString(), "E");
        EXPECT_EQ(rows.at(r, "SITUACAO_PEDIDO").asString(), "A");
        EXPECT_EQ(rows.at(r, "NOME_ARQUIVO").asString(), (pasta / "REMESSA_PEDIDO-15-12-2026.txt").string());
    }
    EXPECT_TRUE(pendentes().empty());
    // The click leaves the numbers of the dispatched orders in key list 1, in ascending order
    // here.
    EXPECT_EQ(banco.chaves(1), (std::vector<long long>{10, 11, 12}));
    // The refreshed pending list is empty at this point, so a check for ticked orders made after
    // the records were written would wrongly bring up this message.
    EXPECT_FALSE(dialogs.showed(kSemPedido));
}

TEST_F(GerarFlow, RecusasComMensagemPropria) {
    // Each row changes one precondition and leaves the other one met, so the message can come from
    // one cause. The folder of the second row is three blanks, which has to count as not
    // configured, just like no folder.
    struct Caso {
        const char* nome;
        std::string pasta;
        bool marcarPedido;
        const char* mensagem;
    } casos[] = {
        {"nenhum pedido marcado", pasta.string(), false, kSemPedido},
        {"pasta nao configurada", "   ", true, kSemPasta},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The expectation below compares the complete list of errors, so the message of the
        // previous row has to go first.
        dialogs.shown.clear();
        banco.parametros(3, c.pasta);
        // The parameters were changed behind an open console; selecting the company again makes it
        // work with the new folder.
        console->selecionarEmpresa(1);
        abrir(console::OrderPage::Pendentes);
        if (c.marcarPedido) marcar(console->pedidos, {10});
        EXPECT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), ResultadoGerar::Recusado);
        EXPECT_EQ(dialogs.texts(Kind::Error), std::vector<std::string>{c.mensagem});
        EXPECT_TRUE(arquivos(pasta).empty());
        // A refusal comes before the first write, so neither a file nor a record may exist.
        EXPECT_EQ(integracao().size(), 0u);
    }
}

TEST_F(GerarFlow, RespostaNaoNaoFazNada) {
    marcar(console->pedidos, {10});
    // Answers are used up in the order of the questions; the single false goes to the dispatch
    // question.
    dialogs.answers = {false};
    EXPECT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), ResultadoGerar::Cancelado);
    EXPECT_TRUE(arquivos(pasta).empty());
    EXPECT_EQ(integracao().size(), 0u);
}

// A ticked order that the grid's filter hides still goes into the files
// (key list 1 holds it), so it is recorded as sent like the others.
TEST_F(GerarFlow, PedidoEscondidoPeloFiltroVaiNosArquivosERegistrado) {
    marcar(console->pedidos, {10, 12});
    // Set after the ticks. "BAR" keeps the row of BAR DO ZÉ (order 12) in view and hides order 10,
    // whose tick has to survive.
    console->pedidos.setColumnFilter("RAZAO_SOCIAL", "BAR");
    EXPECT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), ResultadoGerar::Concluido);
    EXPECT_EQ(linhas(pasta / "REMESSA_PEDIDO-15-12-2026.txt").size(), 2u);
    auto rows = integracao();
    ASSERT_EQ(rows.size(), 2u);
    // Order 11 belongs to the customer the filter hides, yet it is found here, because data holds
    // the rows whatever the filter shows.
    EXPECT_EQ(pendentes(), (std::vector<long long>{11}));
}

// The filter leaves order 12 in view, which is not ticked, while the one ticked order is hidden.
// The click must not answer that nothing is selected: the test for ticked orders has to look past
// the visible rows.
TEST_F(GerarFlow, TodosEscondidosPeloFiltroSaoEnviadosERegistrados) {
    marcar(console->pedidos, {10});
    console->pedidos.setColumnFilter("RAZAO_SOCIAL", "BAR");
    EXPECT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), ResultadoGerar::Concluido);
    EXPECT_EQ(linhas(pasta / "REMESSA_PEDIDO-15-12-2026.txt").size(), 1u);
    auto rows = integracao();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.at(0, "SEQUENCIAL_PEDIDO").asInt(), 10);
}

TEST_F(GerarFlow, RemessaRepetidaDosEnviadosAtualizaOMesmoRegistro) {
    marcar(console->pedidos, {10});
    ASSERT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), ResultadoGerar::Concluido);
    // Kept to prove that the second dispatch updates this row. If its ID is 5, the row still has 5
    // afterwards, the update has used up 6, and the next value drawn from the sequence is 7.
    auto antes = integracao();
    ASSERT_EQ(antes.size(), 1u);

    abrir(console::OrderPage::Enviados);
    ASSERT_EQ(console->pedidosEnviados.data.size(), 1u);
    marcar(console->pedidosEnviados, {10});
    dialogs.shown.clear();
    EXPECT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), ResultadoGerar::Concluido);
    // One order takes the singular wording; the test with three orders covers the plural.
    EXPECT_EQ(dialogs.shown.front().text, std::string(kPerguntaEnviados) + "\n1 pedido selecionado.");
    auto depois = integracao();
    ASSERT_EQ(depois.size(), 1u);
    EXPECT_EQ(depois.at(0, "ID_PEDIDO_INTEGRACAO").asInt(), antes.at(0, "ID_PEDIDO_INTEGRACAO").asInt());
    // The first dispatch left a file of the same date, so the second one gets the suffix "_1" and
    // does not overwrite it. The record follows to the new name.
    EXPECT_EQ(depois.at(0, "NOME_ARQUIVO").asString(), (pasta / "REMESSA_PEDIDO-15-12-2026_1.txt").string());
    // The update drew a value of its own without storing it.
    EXPECT_EQ(banco.session().nextSequenceValue("NORVA_VEN.SQ_PEDIDO_INTEGRACAO"),
              antes.at(0, "ID_PEDIDO_INTEGRACAO").asInt() + 2);
    // The records refreshed the sent list; the click adds no search of its own.
    EXPECT_EQ(console->buscas, 1);
}

// With layout 5 the page decides the format. A dispatch from the pending page writes the Pedido
// and Produto files, a repeat from the sent page writes REMESSA_PEDIDO and REMESSA_PRODUTO. The
// customer file has the same name in both.
TEST_F(GerarFlow, RoadnetRepetidoDosEnviadosGravaOsArquivosDeTexto) {
    banco.parametros(5, pasta.string());
    console->selecionarEmpresa(1);
    abrir(console::OrderPage::Pendentes);
    marcar(console->pedidos, {10, 11});
    ASSERT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), ResultadoGerar::Concluido);
    EXPECT_EQ(arquivos(pasta), (std::vector<std::filesystem::path>{"Pedido-15-12-2026.txt", "Produto-15-12-2026.txt",
                                                                    "REMESSA_CLIENTE-15-12-2026.txt"}));
    EXPECT_EQ(integracao().at(0, "NOME_ARQUIVO").asString(), (pasta / "Pedido-15-12-2026.txt").string());

    abrir(console::OrderPage::Enviados);
    marcar(console->pedidosEnviados, {10, 11});
    ASSERT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), ResultadoGerar::Concluido);
    // Just the customer name was already taken, so it alone gets "_1"; the REMESSA order and
    // product files are new in this folder and keep the plain name.
    EXPECT_EQ(arquivos(pasta),
              (std::vector<std::filesystem::path>{"Pedido-15-12-2026.txt", "Produto-15-12-2026.txt",
                                                  "REMESSA_CLIENTE-15-12-2026.txt", "REMESSA_CLIENTE-15-12-2026_1.txt",
                                                  "REMESSA_PEDIDO-15-12-2026.txt", "REMESSA_PRODUTO-15-12-2026.txt"}));
    EXPECT_EQ(integracao().at(0, "NOME_ARQUIVO").asString(), (pasta / "REMESSA_PEDIDO-15-12-2026.txt").string());
    // The length is that of the fixed-width customer record, which the Roadnet variant shares.
    EXPECT_EQ(linhas(pasta / "REMESSA_CLIENTE-15-12-2026_1.txt")[0].size(), 237u);
}

TEST_F(GerarFlow, EscritorQueFalhaNaoGravaRegistros) {
    // A file where the export folder should be: no folder, no file.
    std::filesystem::create_directories(pasta);
    // The temporary stream is closed at the end of the statement, which leaves a plain file on
    // disk. No directory can be created at that path, so each of the three writers fails.
    std::ofstream(pasta / "ocupado") << "x";
    banco.parametros(3, (pasta / "ocupado").string());
    console->selecionarEmpresa(1);
    abrir(console::OrderPage::Pendentes);
    marcar(console->pedidos, {10, 12});
    EXPECT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), ResultadoGerar::Falhou);
    auto erros = dialogs.texts(Kind::Error);
    // Three errors mean that a failed writer does not stop the next one: customers, products and
    // orders are tried in that order and each reports for itself.
    ASSERT_EQ(erros.size(), 3u);
    // rfind with position 0 tests for a prefix, since the message may go on with details of the
    // failure that depend on the system.
    EXPECT_EQ(erros[0].rfind(kFalhaClientes, 0), 0u);
    EXPECT_EQ(erros[1].rfind(kFalhaProdutos, 0), 0u);
    EXPECT_EQ(erros[2].rfind(kFalhaPedidos, 0), 0u);
    EXPECT_EQ(integracao().size(), 0u);
    EXPECT_EQ(pendentes(), (std::vector<long long>{10, 11, 12}));
}

TEST_F(GerarFlow, VerificacaoDeCadastroAntesDaRemessa) {
    marcar(console->pedidos, {10, 12});
    // The check unticks the order of a blocked customer.
    deps.verificarCadastro = [](const ContextoGerar& c) {
        // The context refers to the console's own list, so unticking here changes what the click
        // dispatches although the context itself is const. The ticks must therefore be read after
        // this hook has run: of 10 and 12, just 10 is left.
        for (std::size_t r = 0; r < c.pedidos.data.size(); ++r)
            if (c.pedidos.data.at(r, "SEQUENCIAL_PEDIDO").asInt() == 12) c.pedidos.setTicked(r, false);
    };
    EXPECT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), ResultadoGerar::Concluido);
    auto rows = integracao();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.at(0, "SEQUENCIAL_PEDIDO").asInt(), 10);

    // A check that stops with the silent abort stops the dispatch.
    abrir(console::OrderPage::Pendentes);
    marcar(console->pedidos, {11});
    // The exception does not reach the caller; the click turns it into a refusal. The one record
    // counted below is that of order 10 from the first half.
    deps.verificarCadastro = [](const ContextoGerar&) { throw errors::SilentAbort(); };
    EXPECT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), ResultadoGerar::Recusado);
    EXPECT_EQ(integracao().size(), 1u);
}

TEST_F(GerarFlow, LayoutsSemEscritorRecusamComMensagem) {
    // One row per layout that has no writer. The refusal must come with its message and leave no
    // record.
    struct Caso {
        int layout;
        const char* mensagem;
    } casos[] = {{4, kEnviarIndisponivel}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.layout);
        dialogs.shown.clear();
        banco.parametros(c.layout, pasta.string());
        console->selecionarEmpresa(1);
        abrir(console::OrderPage::Pendentes);
        marcar(console->pedidos, {10});
        EXPECT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), ResultadoGerar::Recusado);
        EXPECT_EQ(dialogs.texts(Kind::Error), std::vector<std::string>{c.mensagem});
        EXPECT_EQ(integracao().size(), 0u);
    }
}

// Calls the recording routine directly, without a console. The refresh and the clock are passed in
// as callbacks, so time can be moved by hand and the refreshes counted without waiting.
TEST(GravarIntegracao, AtualizaNoMaximoDuasVezesPorSegundoESempreNoFim) {
    Banco banco;
    std::vector<PedidoEnviado> pedidos;
    for (int i = 1; i <= 10; ++i) pedidos.push_back({i, "A", "E"});
    auto t = std::chrono::steady_clock::time_point{};
    int buscas = 0;
    // 100 ms per recorded order: a refresh every fifth order (the last among
    // them, so no extra one at the end).
    gravarIntegracaoPedidos(banco.session(), pedidos, "arq", [&] { ++buscas; }, [&] {
        // Time moves with each reading, not with each order. The expected two refreshes, at orders
        // 5 and 10, therefore depend on one reading per order; reading the clock more often would
        // bring them forward.
        t += std::chrono::milliseconds(100);
        return t;
    });
    EXPECT_EQ(buscas, 2);
    EXPECT_EQ(banco.contar("SELECT COUNT(*) FROM NORVA_VEN.PEDIDO_INTEGRACAO"), 10);

    // A frozen clock: once, at the end.
    buscas = 0;
    // The same ten orders again: their rows are updated and get the name "arq2", no rows are
    // added. That is why the total at the end counts these orders once.
    gravarIntegracaoPedidos(banco.session(), pedidos, "arq2", [&] { ++buscas; }, [&] { return t; });
    EXPECT_EQ(buscas, 1);

    // An error refreshes before it leaves; the rows before it stay. The
    // second order's new record draws a key a row (order 99) already holds.
    buscas = 0;
    // Drawn after both runs, since updates use up sequence values too. If this returns 31, order
    // 20 draws 32 and order 21 draws 33, the key that the row of order 99 takes below.
    const auto proxima = db::ProximoValorSequencia(banco.session(), "NORVA_VEN.SQ_PEDIDO_INTEGRACAO");
    db::Query(banco.session(), "INSERT INTO NORVA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO) "
                               "VALUES (:ID, :PEDIDO)")
        .bind("ID", db::Value(static_cast<long long>(proxima + 2)))
        .bind("PEDIDO", db::Value(99LL))
        .execute();
    // Order 20 is stored, order 21 fails on the duplicate key, and order 22 is not reached.
    std::vector<PedidoEnviado> ruins{{20, "A", "E"}, {21, "A", "E"}, {22, "A", "E"}};
    EXPECT_THROW(gravarIntegracaoPedidos(banco.session(), ruins, "arq3", [&] { ++buscas; }, [&] { return t; }),
                 std::exception);
    // The clock stands still, so no refresh was due by time; the one counted is the refresh made
    // on the way out with the error.
    EXPECT_EQ(buscas, 1);
    EXPECT_EQ(banco.contar("SELECT COUNT(*) FROM NORVA_VEN.PEDIDO_INTEGRACAO WHERE NOME_ARQUIVO = 'arq3'"), 1);
    // Ten orders of the first runs, the row of order 99 and order 20 make 12.
    EXPECT_EQ(banco.contar("SELECT COUNT(*) FROM NORVA_VEN.PEDIDO_INTEGRACAO"), 12);
}

} // namespace

namespace {

// The lists are searched once after a dispatch from "Pendentes": by the
// records after their last order, or by the click when nothing was recorded.
TEST_F(GerarFlow, RemessaDosPendentesAtualizaAsListasUmaVez) {
    const auto parado = std::chrono::steady_clock::time_point{};
    // With a clock that stands still no refresh falls due between two orders, which leaves the one
    // after the last order. The value is captured by copy because deps outlives this function's
    // locals.
    deps.relogio = [parado] { return parado; };
    struct Caso {
        const char* nome;
        bool resposta;
        bool pastaOcupada;
        ResultadoGerar resultado;
        // Also the number of orders that leave the pending list, which the last expectation uses.
        std::size_t registros;
    } casos[] = {
        {"enviados e registrados", true, false, ResultadoGerar::Concluido, 2},
        {"resposta nao", false, false, ResultadoGerar::Cancelado, 0},
        {"arquivo que falha", true, true, ResultadoGerar::Falhou, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The rows share one database and one folder. Records left by the previous row would keep
        // orders 10 and 12 out of the pending list, and there would be nothing to tick.
        db::executeSql(banco.session(), "DELETE FROM NORVA_VEN.PEDIDO_INTEGRACAO");
        std::filesystem::remove_all(pasta);
        if (c.pastaOcupada) {
            std::filesystem::create_directories(pasta);
            std::ofstream(pasta / "ocupado") << "x";
        }
        banco.parametros(3, c.pastaOcupada ? (pasta / "ocupado").string() : pasta.string());
        console->selecionarEmpresa(1);
        abrir(console::OrderPage::Pendentes);
        marcar(console->pedidos, {10, 12});
        dialogs.shown.clear();
        dialogs.answers = {c.resposta};
        EXPECT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), c.resultado);
        // abrir has already cleared the counter, so this is the click alone, including the cases
        // that were declined or failed.
        EXPECT_EQ(console->buscas, 1);
        EXPECT_EQ(integracao().size(), c.registros);
        // The list shows what the dispatch left.
        EXPECT_EQ(pendentes().size(), 3u - c.registros);
    }
}

} // namespace
