// "&Gerar" for the generic planner (layout 1) and Visilog (layout 2) from the
// console's lists: files, CLIENTE_INTEGRACAO and PEDIDO_INTEGRACAO records.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "console/console.h"
#include "database/connection.h"
#include "dispatch/generic/arquivo_roteirizador.h"
#include "dispatch/generic/remessa_generica.h"
#include "dispatch/gerar_flow.h"
#include "fixture.h"
#include "support/xls_dump.h"
#include "ui/scripted_dialogs.h"
#include "wiring/contexts.h"
#include "support/erp_database.h"

using namespace dispatch;
using namespace dispatch_test;
using Kind = ui::ShownMessage::Kind;

namespace {

// Unlike a fixture with a ready console, this one leaves console empty after SetUp: a test first
// adds its customer records, then calls abrirComLayout, and may use the console from then on.
class GerarGenerico : public ::testing::Test {
protected:
    Banco banco;
    db::Connection conexao;
    ui::ScriptedDialogs dialogs;
    ui::NullProgress progress;
    std::unique_ptr<console::Console> console;
    std::filesystem::path pasta;
    DependenciasGerar deps;

    void SetUp() override {
        // Customer 237 gets two orders and the other two get one each, so four orders must lead to
        // no more than three customers.
        for (long long codigo : {237LL, 300LL, 400LL}) {
            Cliente c;
            c.codigo = codigo;
            c.razao = "CLIENTE " + std::to_string(codigo) + " SÃO JOÃO";
            banco.cliente(c);
        }
        banco.produto({.sequencial = 1, .codigo = "P1", .descricao = "ARROZ"});
        banco.pedido({.sequencial = 10, .cliente = 237});
        banco.pedido({.sequencial = 11, .cliente = 237});
        banco.pedido({.sequencial = 12, .cliente = 300});
        banco.pedido({.sequencial = 13, .cliente = 400});
        pasta = pastaTemporaria(::testing::UnitTest::GetInstance()->current_test_info()->name());
        testsupport::selectCompany(banco.session(), 1);
        conexao.adopt(&banco.session());
        // Date and time both go into the file names: 10:00:00 on 15 December 2026 gives
        // "15122026_100000".
        deps.dataServidor = [] { return db::DateTime::fromParts(2026, 12, 15, 10, 0, 0); };
    }

    // Stores the parameters before the console is created, so it starts with the wanted layout.
    // The console's pointer is null until this has been called.
    void abrirComLayout(int layout) {
        banco.parametros(layout, pasta.string());
        console = std::make_unique<console::Console>(conexao, dialogs, progress);
        console->show();
        console->dataInicial = db::DateTime::fromParts(2026, 12, 1);
        console->dataFinal = db::DateTime::fromParts(2026, 12, 31);
        abrir(console::OrderPage::Pendentes);
    }

    void abrir(console::OrderPage page) {
        console->orderPage = page;
        console->localizar();
    }

    // Goes through data, so rows hidden by a filter are ticked as well.
    void marcarTodos(console::OrderList& lista) {
        for (std::size_t r = 0; r < lista.data.size(); ++r) lista.setTicked(r, true);
    }

    // Puts in a customer record from an earlier dispatch. The customer code doubles as the
    // record's ID, so one call per customer is the limit. The old file name shows later whether a
    // dispatch has rewritten the record.
    void clienteIntegrado(long long codigo, const char* situacao) {
        db::executeSql(banco.session(),
                       "INSERT INTO NORVA_VEN.CLIENTE_INTEGRACAO (ID_CLIENTE_INTEGRACAO, CODIGO_CLIENTE, "
                       "SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES (:I, :C, :S, 'antigo.xls')",
                       {{"I", codigo}, {"C", codigo}, {"S", situacao}});
    }

    // Reads one column of the first sheet. Row 0 holds the headings and is left out; lastRow is
    // itself a data row, hence the "<=".
    std::vector<std::string> coluna(const std::string& nome, int col) {
        auto sheets = testsupport::readXls((pasta / nome).string());
        std::vector<std::string> out;
        for (int r = 1; r <= sheets.at(0).lastRow; ++r) out.push_back(sheets[0].cell(r, col)->value);
        return out;
    }

    long long registros() { return banco.contar("SELECT COUNT(*) FROM NORVA_VEN.PEDIDO_INTEGRACAO"); }
};

// Covers the three states a customer can be in on the pending page: 237 has no record and goes out
// as "I", 400 has "P" and goes out as "A", 300 has "E" and is left out.
TEST_F(GerarGenerico, VisilogSendsNewAndToBeResentCustomersAndEveryOrder) {
    clienteIntegrado(300, "E");
    clienteIntegrado(400, "P");
    abrirComLayout(2);
    marcarTodos(console->pedidos);
    EXPECT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), ResultadoGerar::Concluido);

    // 237 twice (one customer object), 300 already with the planner, 400 again as known.
    EXPECT_EQ(coluna("CLI15122026_100000.xls", 1), (std::vector<std::string>{"237", "400"}));
    EXPECT_EQ(coluna("CLI15122026_100000.xls", 0), (std::vector<std::string>{"I", "A"}));
    // Order 12 is sent although its customer 300 is missing from the customer file; the customer's
    // state does not hold back the order.
    EXPECT_EQ(coluna("PED15122026_100000.xls", 0), (std::vector<std::string>{"10", "11", "12", "13"}));
    // The two are 237, whose record is new, and 400, whose record changed from "P" to "E".
    // Customer 300 still has "E" with its old file name and is not counted.
    EXPECT_EQ(banco.contar("SELECT COUNT(*) FROM NORVA_VEN.CLIENTE_INTEGRACAO WHERE SITUACAO_INTEGRACAO = 'E' "
                           "AND NOME_ARQUIVO = 'CLI15122026_100000.xls'"),
              2);
    EXPECT_EQ(banco.contar("SELECT COUNT(*) FROM NORVA_VEN.PEDIDO_INTEGRACAO WHERE SITUACAO_INTEGRACAO = 'E' "
                           "AND NOME_ARQUIVO = 'PED15122026_100000.xls'"),
              4);
    EXPECT_TRUE(dialogs.showed(std::string(generic::kArquivoGerado) + "\n4 pedidos enviados para a pasta " +
                               pasta.string() + "."))
        << ::testing::PrintToString(dialogs.texts(ui::ShownMessage::Kind::Information));
    EXPECT_TRUE(console->pedidos.data.empty()); // the orders moved to "Enviados"

    // The repeated dispatch sends every customer of the ticked orders as known.
    dialogs.shown.clear();
    // One hour later the names differ from those of the first dispatch, so no question about
    // overwriting comes up.
    deps.dataServidor = [] { return db::DateTime::fromParts(2026, 12, 15, 11, 0, 0); };
    abrir(console::OrderPage::Enviados);
    ASSERT_EQ(console->pedidosEnviados.data.size(), 4u);
    marcarTodos(console->pedidosEnviados);
    EXPECT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), ResultadoGerar::Concluido);
    // Customer 300 is included this time: from the sent page the "E" of its record no longer keeps
    // it out. 237 still appears once for its two orders.
    EXPECT_EQ(coluna("CLI15122026_110000.xls", 1), (std::vector<std::string>{"237", "300", "400"}));
    EXPECT_EQ(coluna("CLI15122026_110000.xls", 0), (std::vector<std::string>{"A", "A", "A"}));
    EXPECT_EQ(banco.contar("SELECT COUNT(*) FROM NORVA_VEN.PEDIDO_INTEGRACAO WHERE "
                           "NOME_ARQUIVO = 'PED15122026_110000.xls'"),
              4);
}

TEST_F(GerarGenerico, DeclinedOverwriteLeavesTheOrdersPending) {
    abrirComLayout(2);
    std::filesystem::create_directories(pasta);
    // This is exactly the name the fixed server time leads to, so the click runs into an existing
    // order file and has to ask.
    std::ofstream(pasta / "PED15122026_100000.xls") << "anterior";
    marcarTodos(console->pedidos);
    dialogs.answers = {true, false}; // dispatch question, then the overwrite question
    // Declining the overwrite counts as a failure, not as a cancelled dispatch; that result
    // belongs to the first question.
    EXPECT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), ResultadoGerar::Falhou);
    EXPECT_EQ(registros(), 0);
    EXPECT_TRUE(dialogs.texts(ui::ShownMessage::Kind::Information).empty());
    EXPECT_TRUE(dialogs.showed(generic::kArquivoNaoGerado));
    EXPECT_EQ(console->pedidos.data.size(), 4u);
}

TEST_F(GerarGenerico, GenericPlannerWritesBothTextFilesAndRecordsTheOrders) {
    abrirComLayout(1);
    marcarTodos(console->pedidos);
    // The filter matches part of the number: 10, 11, 12 and 13 all contain a "1".
    console->pedidos.setColumnFilter("SEQUENCIAL_PEDIDO", "1"); // all four still shown
    EXPECT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), ResultadoGerar::Concluido);
    // Opened in binary mode so that the size is the real number of bytes, with no conversion of
    // line ends.
    std::ifstream cli(pasta / "CLI15122026_100000.txt", std::ios::binary);
    std::string clientes((std::istreambuf_iterator<char>(cli)), {});
    // Three customers for four orders, 681 bytes in total. Accented names must take one byte per
    // letter here, or the fixed width would not hold.
    EXPECT_EQ(clientes.size(), 3u * 227);
    std::ifstream ped(pasta / "PED15122026_100000.txt", std::ios::binary);
    std::string pedidos((std::istreambuf_iterator<char>(ped)), {});
    EXPECT_EQ(pedidos.size(), 4u * 65);
    // Two right-aligned fields of 15: twelve blanks and "237", then thirteen blanks and "10".
    EXPECT_EQ(pedidos.substr(0, 30), "            237             10");
    EXPECT_EQ(banco.contar("SELECT COUNT(*) FROM NORVA_VEN.PEDIDO_INTEGRACAO WHERE "
                           "NOME_ARQUIVO = 'PED15122026_100000.txt'"),
              4);
    EXPECT_TRUE(dialogs.showed(std::string(generic::kArquivoGerado) + "\n4 pedidos enviados para a pasta " +
                               pasta.string() + "."));
}

TEST_F(GerarGenerico, NothingTickedDoesNothing) {
    abrirComLayout(2);
    // With this layout an empty selection ends as completed, without files, records or an
    // information message. Layout 3 refuses the same click with an error.
    EXPECT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), ResultadoGerar::Concluido);
    EXPECT_EQ(registros(), 0);
    // The folder may be missing or may exist without content; both mean that nothing was written.
    EXPECT_FALSE(std::filesystem::exists(pasta) && !std::filesystem::is_empty(pasta));
    EXPECT_EQ(dialogs.texts(Kind::Information).size(), 0u);
}

} // namespace
