// The layout-1 and layout-2 branches of "&Gerar" on their own: which orders
// and customers go out, which records are written, and what a file that was
// not written does to the dispatch.
#include "fixture.h"

#include <filesystem>

#include "database/query.h"
#include "dispatch/generic/integracao_clientes.h"
#include "support/xls_dump.h"

namespace {

using namespace dispatch::generic;
using generic_test::GenericFixture;
using generic_test::Linha;
using testsupport::readXls;

// The tests below run enviarLayoutVisilog against a real session and a scratch folder, then
// compare three results: the workbooks on disk, the CLIENTE_INTEGRACAO rows and the calls captured
// in gravados. The expected names all carry 13122024_153045, so they depend on the fixture's fixed
// clock.
class RemessaVisilog : public GenericFixture {
protected:
    // The id is 900 plus the customer code (60 gives 960), far from the low numbers the sequence
    // hands out in these tests, so a kept id can be told from a drawn one. The file name
    // 'antigo.xls' marks a row that the dispatch has not touched.
    void clienteIntegrado(int codigo, const char* situacao) {
        db::executeSql(*session,
                       "INSERT INTO NORVA_VEN.CLIENTE_INTEGRACAO (ID_CLIENTE_INTEGRACAO, CODIGO_CLIENTE, "
                       "SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES (:ID, :C, :S, 'antigo.xls')",
                       {{"ID", 900 + codigo}, {"C", codigo}, {"S", situacao}});
    }
    // Keyed by customer code, so two rows for one customer would collapse into the later one and
    // size() counts distinct customers.
    std::map<std::int64_t, std::pair<std::string, std::string>> clientesIntegrados() {
        auto ds = db::selectAll(*session, "SELECT CODIGO_CLIENTE, SITUACAO_INTEGRACAO, NOME_ARQUIVO FROM "
                                          "NORVA_VEN.CLIENTE_INTEGRACAO");
        std::map<std::int64_t, std::pair<std::string, std::string>> out;
        for (std::size_t i = 0; i < ds.size(); ++i)
            out[ds.at(i, "CODIGO_CLIENTE").asInt()] = {ds.at(i, "SITUACAO_INTEGRACAO").asString(),
                                                       ds.at(i, "NOME_ARQUIVO").asString()};
        return out;
    }
    // Column `col` of every data row of a workbook.
    std::vector<std::string> coluna(const std::string& nome, int col) {
        auto sheets = readXls(arquivo(nome));
        std::vector<std::string> out;
        // Row 0 holds the headings. The cell pointer is dereferenced without a check, so use this
        // only for columns that are filled in all data rows; an empty cell comes back as a null
        // pointer.
        for (int r = 1; r <= sheets.at(0).lastRow; ++r) out.push_back(sheets[0].cell(r, col)->value);
        return out;
    }
    static Linha pedido(int numero, int cliente, int selecionado = 1) {
        Linha l;
        l.pedido = numero;
        l.cliente = cliente;
        l.selecionado = selecionado;
        return l;
    }
};

// Customer 42 has no record and goes out as new, 60 is recorded as "P" and goes out as known, and
// 50 is already "E" and is left out. Leaving a customer out does not hold back its orders: order 3
// of customer 50 is still in the order workbook.
TEST_F(RemessaVisilog, SendsOnlyTheCustomersThePlannerMustReceive) {
    clienteIntegrado(50, "E");
    clienteIntegrado(60, "P");
    auto ds = generic_test::lista({pedido(1, 42), pedido(2, 42), pedido(3, 50), pedido(4, 60), pedido(5, 70, 0),
                                   pedido(6, 80)});
    std::vector<std::size_t> visiveis = {0, 1, 2, 3, 4}; // order 6 is ticked but filtered out of the grid
    auto r = remessa();
    ASSERT_EQ(ResultadoEnvio::Enviado, enviarLayoutVisilog(r, ds, visiveis, false));

    // Customer 42 has two orders but gets one row.
    EXPECT_EQ(coluna("CLI13122024_153045.xls", 1), (std::vector<std::string>{"42", "60"}));
    // "I" goes with the customer that had no integration record, "A" with the one that had.
    EXPECT_EQ(coluna("CLI13122024_153045.xls", 0), (std::vector<std::string>{"I", "A"}));
    EXPECT_EQ(coluna("PED13122024_153045.xls", 0), (std::vector<std::string>{"1", "2", "3", "4"}));

    auto integrados = clientesIntegrados();
    // Customer 42 gained a row beside the two that existed; 70 (not ticked) and 80 (filtered out)
    // gained none. The size is checked before the lookups because operator[] on the map inserts
    // missing keys.
    EXPECT_EQ(integrados.size(), 3u);
    EXPECT_EQ(integrados[42], std::make_pair(std::string("E"), std::string("CLI13122024_153045.xls")));
    EXPECT_EQ(integrados[60], std::make_pair(std::string("E"), std::string("CLI13122024_153045.xls")));
    // The old file name survives, which shows that a customer left out of the workbook is not
    // rewritten either.
    EXPECT_EQ(integrados[50], std::make_pair(std::string("E"), std::string("antigo.xls")));

    // The recording callback runs once for the whole dispatch, with all the orders together and
    // the name of the order workbook, not the customer one.
    ASSERT_EQ(gravados.size(), 1u);
    EXPECT_EQ(gravados[0].second, "PED13122024_153045.xls");
    ASSERT_EQ(gravados[0].first.size(), 4u);
    // Index 3 is order 4, so the records keep the order of the visible rows.
    EXPECT_EQ(gravados[0].first[3].pedido, 4);
    EXPECT_EQ(gravados[0].first[3].situacaoPedido, "F");
    EXPECT_EQ(gravados[0].first[3].situacaoIntegracao, "E");
    // The count in the message is of orders (4), not of customers sent (2), and this is the sole
    // information message.
    EXPECT_EQ(dialogs.texts(ui::ShownMessage::Kind::Information),
              std::vector<std::string>{std::string(kArquivoGerado) + "\n4 pedidos enviados para a pasta " +
                                       r.arquivo.pastaExportacao + "."});
}

// Both branches draw from the sequence, the insert and the update, although the update keeps the
// existing id. Anyone moving the draw into the insert branch changes the numbers that later
// records receive.
TEST_F(RemessaVisilog, NewCustomerRecordDrawsTheSequenceAndKnownOnesAreUpdated) {
    clienteIntegrado(60, "P");
    auto ds = generic_test::lista({pedido(1, 42), pedido(4, 60)});
    auto r = remessa();
    ASSERT_EQ(ResultadoEnvio::Enviado, enviarLayoutVisilog(r, ds, generic_test::todas(ds), false));
    // Sorting by customer code fixes the positions used below: row 0 is customer 42, row 1 is
    // customer 60.
    auto ids = db::selectAll(*session, "SELECT CODIGO_CLIENTE, ID_CLIENTE_INTEGRACAO FROM "
                                       "NORVA_VEN.CLIENTE_INTEGRACAO ORDER BY CODIGO_CLIENTE");
    EXPECT_EQ(ids.at(0, "ID_CLIENTE_INTEGRACAO").asInt(), 1);   // first draw
    EXPECT_EQ(ids.at(1, "ID_CLIENTE_INTEGRACAO").asInt(), 960); // kept; its draw (2) is not stored
    // Asking for the next value takes a draw itself, so 3 means exactly two were taken before.
    // With a draw for new customers alone it would be 2.
    EXPECT_EQ(session->nextSequenceValue("NORVA_VEN.SQ_CLIENTE_INTEGRACAO"), 3);
}

// The last argument of enviarLayoutVisilog is true here. Customer 50 is sent although its record
// says "E", and 42 is marked "A" although it has no record, so the stored state decides neither
// the selection nor the letter.
TEST_F(RemessaVisilog, RepeatedDispatchSendsEveryCustomerAsKnown) {
    clienteIntegrado(50, "E");
    auto ds = generic_test::lista({pedido(1, 42), pedido(3, 50), pedido(7, 50)}, /*comNumero=*/false);
    auto r = remessa();
    ASSERT_EQ(ResultadoEnvio::Enviado, enviarLayoutVisilog(r, ds, generic_test::todas(ds), true));
    EXPECT_EQ(coluna("CLI13122024_153045.xls", 1), (std::vector<std::string>{"42", "50"}));
    EXPECT_EQ(coluna("CLI13122024_153045.xls", 0), (std::vector<std::string>{"A", "A"}));
    auto sheets = readXls(arquivo("PED13122024_153045.xls"));
    // Three data rows below heading row 0: both orders of customer 50 go out, while the customer
    // workbook lists it once.
    EXPECT_EQ(sheets[0].lastRow, 3);
    EXPECT_EQ(sheets[0].cell(1, 12), nullptr); // the sent list has no NUMERO
    // The existing record is rewritten with the new file name, unlike the first dispatch, where an
    // "E" row kept 'antigo.xls'.
    EXPECT_EQ(clientesIntegrados()[50].second, "CLI13122024_153045.xls");
}

TEST_F(RemessaVisilog, OnlyTheOrderWorkbookWhenNoCustomerNeedsSending) {
    clienteIntegrado(50, "E");
    auto ds = generic_test::lista({pedido(3, 50)});
    auto r = remessa();
    ASSERT_EQ(ResultadoEnvio::Enviado, enviarLayoutVisilog(r, ds, generic_test::todas(ds), false));
    // With no customer to send, the customer workbook is skipped altogether instead of being
    // written with headings alone.
    EXPECT_FALSE(std::filesystem::exists(arquivo("CLI13122024_153045.xls")));
    EXPECT_EQ(coluna("PED13122024_153045.xls", 0), std::vector<std::string>{"3"});
    // Skipping the customer step does not stop the orders from being recorded.
    EXPECT_EQ(gravados.size(), 1u);
}

TEST_F(RemessaVisilog, NothingTickedWritesAndShowsNothing) {
    // The row is visible, since all rows are passed as visible below, so the missing tick alone
    // keeps it out.
    auto ds = generic_test::lista({pedido(1, 42, 0)});
    auto r = remessa();
    EXPECT_EQ(ResultadoEnvio::NadaSelecionado, enviarLayoutVisilog(r, ds, generic_test::todas(ds), false));
    EXPECT_TRUE(dialogs.shown.empty());
    // The check for an empty selection has to come before any file is created, or the scratch
    // folder would not stay empty.
    EXPECT_TRUE(std::filesystem::is_empty(pasta.path()));
    EXPECT_TRUE(gravados.empty());
}

// A declined overwrite or a failed save must not record the orders as sent
// nor announce success.
TEST_F(RemessaVisilog, OrderWorkbookNotWrittenRecordsNoOrder) {
    // recusar selects the cause: true puts a file under the target name and answers no to the
    // overwrite question; false makes the save itself fail.
    struct Caso { const char* nome; bool recusar; };
    for (Caso caso : {Caso{"recusa", true}, Caso{"falha", false}}) {
        SCOPED_TRACE(caso.nome);
        // Dialogs, progress and folder are new in each round, so the counts below start from zero
        // and a file from the first round cannot affect the second.
        generic_test::RecordingProgress progresso;
        ui::ScriptedDialogs dlg;
        testsupport::ScratchDir dir;
        std::string pastaExp = dir.path().string();
        if (caso.recusar) {
            // The temporary stream is closed at the end of the statement, so the file is complete
            // before the dispatch looks for it. Its name must match the timestamp name exactly, or
            // no question would be asked.
            std::ofstream(dir.file("PED13122024_153045.xls")) << "anterior";
            dlg.answers = {false};
        } else {
            std::ofstream(dir.file("bloqueio")) << "x";
            // The export folder is now the path of a regular file, and nothing can be created
            // beneath it.
            pastaExp = dir.file("bloqueio");
        }
        std::vector<std::string> registros;
        // Built by hand instead of with remessa(), so that the dialogs and folder of this round
        // are used and the callback fills registros. The clock still comes from the fixture.
        RemessaGenerica r{*session, ContextoArquivo{dlg, progresso, pastaExp, [this] { return agora; }},
                          [&](const std::vector<dispatch::PedidoEnviado>&, const std::string& n) { registros.push_back(n); }};
        // Customer 50 is already integrated, so no customer workbook is attempted and the order
        // workbook is the one that fails. That is why exactly one warning is expected.
        clienteIntegrado(50, "E");
        auto ds = generic_test::lista({pedido(3, 50)});
        EXPECT_EQ(ResultadoEnvio::NaoGerado, enviarLayoutVisilog(r, ds, generic_test::todas(ds), false));
        EXPECT_TRUE(registros.empty());
        EXPECT_TRUE(dlg.texts(ui::ShownMessage::Kind::Information).empty());
        EXPECT_EQ(dlg.texts(ui::ShownMessage::Kind::Warning).size(), 1u);
        if (caso.recusar) {
            EXPECT_TRUE(dlg.showed(kArquivoNaoGerado));
        }
        // The database outlives the round. Without this, the second round would insert the row for
        // customer 50, with id 950, again.
        db::executeSql(*session, "DELETE FROM NORVA_VEN.CLIENTE_INTEGRACAO");
    }
}

// Null text and a null date leave the cell out, so the reader returns a null pointer; a null
// number is written as 0. Columns 4 and 5 of the order sheet are the delivery date and the weight,
// columns 2 and 23 of the customer sheet the name and the region code.
TEST_F(RemessaVisilog, NullCellsAreEmptyZeroOrNoDate) {
    Linha l = pedido(9, 42);
    l.razao = l.endereco = l.bairro = l.cidade = l.uf = l.cep = l.regiao = l.nomeRegiao = db::Value();
    l.peso = l.qtde = l.valor = l.tempoServico = l.dataEntrega = db::Value();
    auto ds = generic_test::lista({l});
    auto r = remessa();
    ASSERT_EQ(ResultadoEnvio::Enviado, enviarLayoutVisilog(r, ds, generic_test::todas(ds), false));
    auto pedidos = readXls(arquivo("PED13122024_153045.xls"));
    EXPECT_EQ(pedidos[0].cell(1, 4), nullptr);
    EXPECT_EQ(pedidos[0].cell(1, 5)->value.get<double>(), 0);
    auto clientes = readXls(arquivo("CLI13122024_153045.xls"));
    EXPECT_EQ(clientes[0].cell(1, 2), nullptr);
    EXPECT_EQ(clientes[0].cell(1, 23), nullptr);
}

class RemessaRoteirizador : public GenericFixture {};

// Rows a and b share the default customer 42 and c has 77, so three orders give two customer
// lines, taken from the first row of each customer (rows 0 and 2).
TEST_F(RemessaRoteirizador, TwoFilesOneCustomerPerCodeThenTheRecords) {
    Linha a, b, c;
    b.pedido = 1002;
    c.pedido = 1003;
    c.cliente = 77;
    auto ds = generic_test::lista({a, b, c});
    auto r = remessa();
    ASSERT_EQ(ResultadoEnvio::Enviado, enviarLayoutRoteirizador(r, ds, generic_test::todas(ds)));

    std::string clientes = generic_test::ler(arquivo("CLI13122024_153045.txt"));
    EXPECT_EQ(clientes, linhaCliente(clienteRoteirizador(ds, 0)) + "\r\n" + linhaCliente(clienteRoteirizador(ds, 2)) +
                            "\r\n");
    std::string pedidos = generic_test::ler(arquivo("PED13122024_153045.txt"));
    // An order line has 63 characters plus CR and LF, 65 bytes, and the last line is terminated
    // too: 3 * 65 = 195.
    EXPECT_EQ(pedidos.size(), 3u * 65);
    ASSERT_EQ(gravados.size(), 1u);
    EXPECT_EQ(gravados[0].second, "PED13122024_153045.txt");
    EXPECT_EQ(gravados[0].first[1].pedido, 1002);
    EXPECT_EQ(dialogs.texts(ui::ShownMessage::Kind::Information),
              std::vector<std::string>{std::string(kArquivoGerado) + "\n3 pedidos enviados para a pasta " +
                                       r.arquivo.pastaExportacao + "."});
}

// The customer file is written first, and its failure must end the dispatch. Were the order file
// still tried in the same bad folder, a second error would appear and the count of one below would
// fail.
TEST_F(RemessaRoteirizador, FailedCustomerFileStopsBeforeAnyRecord) {
    std::ofstream(arquivo("bloqueio")) << "x";
    auto ds = generic_test::lista({Linha{}});
    auto r = remessa();
    r.arquivo.pastaExportacao = arquivo("bloqueio");
    EXPECT_EQ(ResultadoEnvio::NaoGerado, enviarLayoutRoteirizador(r, ds, generic_test::todas(ds)));
    EXPECT_TRUE(gravados.empty());
    EXPECT_TRUE(dialogs.texts(ui::ShownMessage::Kind::Information).empty());
    ASSERT_EQ(dialogs.texts(ui::ShownMessage::Kind::Error).size(), 1u);
    // rfind with position 0 is a prefix test; whatever follows the fixed text is left unchecked.
    EXPECT_EQ(dialogs.texts(ui::ShownMessage::Kind::Error)[0].rfind(kFalhaClientes, 0), 0u);
}

} // namespace
