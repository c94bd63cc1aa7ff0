// The console's "Carga Inicial" page without a window: the pick lists, the
// selection, key lists 2 to 4 and the files of the three "Gerar Carga"
// buttons for the PathFind and Roadnet layouts, and the Ravex vehicle send.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "console/console.h"
#include "database/connection.h"
#include "dispatch/carga_inicial.h"
#include "dispatch/escritores.h"
#include "errors/abort.h"
#include "fixture.h"
#include "ui/scripted_dialogs.h"
#include "wiring/fluxos_console.h"
#include "wiring/contexts.h"
#include "support/erp_database.h"

using namespace dispatch;
using namespace dispatch_test;
using Kind = ui::ShownMessage::Kind;

namespace {

// Records the progress panel as the flows drive it.
class ProgressoGravado : public ui::Progress {
public:
    bool visivel = false;
    // Stays at -99 until setRange() is called, so a missing call cannot pass for the range a test
    // expects.
    int maximo = -99;
    // Texts and positions pile up over the whole test and are not cleared between actions, so
    // checks on a later action count from the back.
    std::vector<std::string> textos;
    std::vector<int> posicoes;
    void setVisible(bool v) override { visivel = v; }
    void setRange(int m) override { maximo = m; }
    void setPosition(int p) override { posicoes.push_back(p); }
    void setText(const std::string& t) override { textos.push_back(t); }
    void processEvents() override {}
};

// Gives each test its own database, export folder and console, with scripted dialogs in place of
// message boxes. The tests fill tables through the helpers below, drive carga or the console, and
// then compare key lists, files, messages and the progress record.
class CargaInicialTest : public ::testing::Test {
protected:
    // The order of these members matters: they are destroyed from last to first, so carga and
    // console go before the dialogs, the panel and the connection they were built on, and the
    // database whose session the connection adopted goes last.
    Banco banco;
    db::Connection conexao;
    ui::ScriptedDialogs dialogs;
    ProgressoGravado progresso;
    std::unique_ptr<console::Console> console;
    std::shared_ptr<CargaInicial> carga;
    std::filesystem::path pasta;

    void SetUp() override {
        pasta = pastaTemporaria(std::string("carga_") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Layout 3 is the starting point; a test that needs another one calls layout(). The
        // parameters are in the database before the company is selected and the console is built.
        banco.parametros(3, pasta.string());
        testsupport::selectCompany(banco.session(), 1);
        conexao.adopt(&banco.session());
        console = std::make_unique<console::Console>(conexao, dialogs, progresso);
        console->show();
        carga = std::make_shared<CargaInicial>(wiring::contextoCarga(*console));
        // A fixed server date makes the file names predictable: they end in -15-12-2026.txt
        // whatever day the tests run.
        carga->dataServidor = [] { return db::DateTime::fromParts(2026, 12, 15, 10, 0, 0); };
        wiring::PecasConsole pecas;
        // The flows get this very object, so what the console triggers shows up in the lists that
        // the tests read through carga.
        pecas.cargaInicial = carga;
        wiring::ligarFluxos(*console, wiring::ambienteDoSistema(), pecas);
    }

    // Writing the parameters is half of the change; the company is selected again afterwards so
    // that the console works with the new layout and folder.
    void layout(int l, const std::string& folder) {
        banco.parametros(l, folder);
        console->selecionarEmpresa(1);
    }
    void layout(int l) { layout(l, pasta.string()); }

    void sql(const std::string& s, const std::vector<std::pair<std::string, db::Value>>& p = {}) {
        db::executeSql(banco.session(), s, p);
    }

    // The family is added on its first use, so several groups can share one: grupo(1, 10) and then
    // grupo(1, 11) insert family 1 once. Its description, such as "FAMILIA 2", is what the filter
    // on the product list matches.
    void grupo(long long familia, long long codigo, int ativo = 1) {
        if (banco.contar("SELECT COUNT(*) FROM NORVA_MAT.FAMILIA WHERE CODIGO_FAMILIA = " + std::to_string(familia)) == 0)
            sql("INSERT INTO NORVA_MAT.FAMILIA (CODIGO_FAMILIA, DESCRICAO) VALUES (:F, :D)",
                {{"F", familia}, {"D", "FAMILIA " + std::to_string(familia)}});
        sql("INSERT INTO NORVA_MAT.GRUPO (CODIGO_GRUPO, CODIGO_FAMILIA, DESCRICAO, ATIVO) VALUES (:G, :F, :D, :A)",
            {{"G", codigo}, {"F", familia}, {"D", "GRUPO " + std::to_string(codigo)}, {"A", ativo}});
    }

    // A product whose material lies in the family and group given.
    void produto(long long seq, const std::string& codigo, long long familia, long long grupo, int situacao = 0) {
        // The material takes the product's number as its own code, which lets a single :M serve as
        // both key and value in the UPDATE below. The material comes first because that UPDATE
        // points the product at it.
        sql("INSERT INTO NORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_FAMILIA, CODIGO_GRUPO) "
            "VALUES (:M, :D, :F, :G)",
            {{"M", seq}, {"D", codigo}, {"F", familia}, {"G", grupo}});
        banco.produto({.sequencial = seq, .codigo = codigo, .descricao = "PRODUTO " + codigo, .situacao = situacao});
        sql("UPDATE NORVA_VEN.PRODUTO SET CODIGO_MATERIAL = :M WHERE SEQUENCIAL_PRODUTO = :M", {{"M", seq}});
    }

    // Plate and capacities are db::Value so that a test can pass db::Value() and store NULL. With
    // "I" instead of "A" the vehicle stays off the pick list.
    void veiculo(long long codigo, const db::Value& placa, const db::Value& carga_, const db::Value& m3,
                 const char* ativo = "A") {
        sql("INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO, CAPACIDADE_CARGA, "
            "CAPACIDADE_M3) VALUES (:C, :P, :A, :CG, :M)",
            {{"C", codigo}, {"P", placa}, {"A", ativo}, {"CG", carga_}, {"M", m3}});
    }

    // Adds ticks and leaves those already set. A key that is not in the list is passed over
    // without a failure, so a test should check the row count or the result as well.
    static void marcar(console::OrderList& l, const char* coluna, std::initializer_list<long long> chaves) {
        for (std::size_t r = 0; r < l.data.size(); ++r)
            for (long long c : chaves)
                if (l.data.at(r, coluna).asInt() == c) l.setTicked(r, true);
    }

    // Cuts the same columns out of every line, counting from zero. A line shorter than the start
    // column makes substr() throw, which ends the test as a failure.
    static std::vector<std::string> colunaDe(const std::vector<std::string>& linhas, std::size_t de, std::size_t n) {
        std::vector<std::string> out;
        for (const auto& l : linhas) out.push_back(l.substr(de, n));
        return out;
    }

    // EXPECT is used because ASSERT cannot stand in a function that returns a value. The test
    // therefore goes on after a wrong count, and with no file at all it gets the folder's own path
    // instead of an element that does not exist.
    std::filesystem::path unicoArquivo() {
        auto a = arquivos(pasta);
        EXPECT_EQ(a.size(), 1u);
        return a.empty() ? pasta : pasta / a[0];
    }
};

// Families and groups are matched each on its own list: picking (1, 10) and
// (2, 20) also takes family 1 in group 20 and family 2 in group 10.
TEST_F(CargaInicialTest, FamiliasEGruposCadaUmEmSuaLista) {
    grupo(1, 10);
    grupo(1, 11);
    grupo(2, 20);
    grupo(3, 30);
    grupo(3, 31, 0); // inactive: not on the list
    // The codes spell out family and group, so the expected result can be read from the names.
    // Product 7 sits in a picked family and group and differs from product 1 in its status, so its
    // absence from the file can only come from that.
    produto(1, "F1G10", 1, 10);
    produto(2, "F2G20", 2, 20);
    produto(3, "F1G20", 1, 20);
    produto(4, "F2G10", 2, 10);
    produto(5, "F1G11", 1, 11);
    produto(6, "F3G30", 3, 30);
    produto(7, "F1G10INATIVO", 1, 10, 1);

    struct Caso {
        int layout;
        std::size_t largura; // 0: the Roadnet semicolon line
    };
    for (const Caso& caso : {Caso{3, 153}, Caso{5, 0}}) {
        SCOPED_TRACE(caso.layout);
        // unicoArquivo() wants exactly one file, and the file of the previous layout would make it
        // two.
        std::filesystem::remove_all(pasta);
        layout(caso.layout);
        // Without this, front() further down would still be the question asked in the previous
        // round.
        dialogs.shown.clear();
        carga->abrirProdutos();
        // Four groups are active: 10, 11, 20 and 30. Group 31 is not listed.
        ASSERT_EQ(carga->produtos.count(), 4u);
        marcar(carga->produtos, "CODIGO_GRUPO", {10, 20});

        EXPECT_EQ(carga->btnCargaProdutosClick(), ResultadoCarga::Concluido);
        // Families go to key list 3 and groups to key list 4, and the pairing is lost there. F1G20
        // passes because 1 is in one list and 20 in the other; F1G11 fails on its group and F3G30
        // on both.
        EXPECT_EQ(banco.chaves(3), (std::vector<long long>{1, 2}));
        EXPECT_EQ(banco.chaves(4), (std::vector<long long>{10, 20}));
        auto l = linhas(unicoArquivo());
        std::vector<std::string> codigos;
        for (const auto& linha : l) {
            if (caso.largura) {
                EXPECT_EQ(linha.size(), caso.largura);
                // In the fixed layout the code starts the line and is padded with blanks. Cutting
                // at the first blank works because the codes used here contain none.
                codigos.push_back(linha.substr(0, linha.find(' ')));
            } else {
                codigos.push_back(linha.substr(0, linha.find(';')));
                EXPECT_EQ(linha, codigos.back() + ";PRODUTO " + codigos.back() + ";");
            }
        }
        // By description; the inactive product and the unpicked groups stay out.
        EXPECT_EQ(codigos, (std::vector<std::string>{"F1G10", "F1G20", "F2G10", "F2G20"}));
        EXPECT_EQ(dialogs.shown.front().text, kPerguntaProdutos);
        EXPECT_EQ(dialogs.texts(Kind::Information),
                  std::vector<std::string>{"Arquivo gerado com sucesso!\n" + unicoArquivo().string()});
        EXPECT_FALSE(progresso.visivel);
    }
}

// Select, clear and invert act on the rows the filter leaves visible, and hidden rows keep the
// tick they had.
TEST_F(CargaInicialTest, SelecionarTodosComFiltroMudaSoAsLinhasVisiveis) {
    // Odd codes get an ABC plate and even codes an XYZ plate, so either filter leaves two of the
    // four rows. The filters are typed in lower case, which also shows that case does not matter.
    for (long long c : {1, 2, 3, 4}) veiculo(c, c % 2 ? db::Value("ABC-00" + std::to_string(c)) : db::Value("XYZ-00" + std::to_string(c)), 1000.0, 10.0);
    carga->abrirVeiculos();
    auto& l = carga->veiculos;
    ASSERT_EQ(l.count(), 4u);
    l.setColumnFilter("NUMERO_PLACA", "abc");

    carga->selecionarRegistros(TipoLista::Veiculos, AcaoSelecao::Selecionar);
    auto marcados = [&l] {
        std::vector<long long> out;
        for (auto r : l.tickedRows()) out.push_back(l.data.at(r, "CODIGO").asInt());
        return out;
    };
    EXPECT_EQ(marcados(), (std::vector<long long>{1, 3}));
    EXPECT_EQ(progresso.textos.front(), "Selecionando registros...");
    // The range follows the two visible rows and not the four loaded ones: counted from zero, it
    // ends at 1.
    EXPECT_EQ(progresso.maximo, 1);
    EXPECT_EQ(progresso.posicoes, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(progresso.textos.back(), "");
    EXPECT_FALSE(progresso.visivel);

    // Clearing with the filter off clears them all; the texts of each action.
    l.clearFilters();
    carga->selecionarRegistros(TipoLista::Veiculos, AcaoSelecao::Desmarcar);
    EXPECT_TRUE(marcados().empty());
    // The last text is the empty one that clears the panel, so the action's own text is the one
    // before it.
    EXPECT_EQ(progresso.textos[progresso.textos.size() - 2], "Desmarcando registros...");

    // Inverting twice restores the selection, filtered or not.
    marcar(l, "CODIGO", {2, 3});
    // Both rounds start from {2, 3}. Unfiltered, every row flips and 1 and 4 remain. With "xyz"
    // just 2 and 4 are visible: 2 loses its tick, 4 gains one, and the hidden 3 keeps its own,
    // which gives {3, 4}. The second inversion runs under the same filter, or it would not undo
    // the first.
    for (bool filtro : {false, true}) {
        SCOPED_TRACE(filtro);
        if (filtro) l.setColumnFilter("NUMERO_PLACA", "xyz");
        carga->selecionarRegistros(TipoLista::Veiculos, AcaoSelecao::Inverter);
        EXPECT_EQ(marcados(), filtro ? (std::vector<long long>{3, 4}) : (std::vector<long long>{1, 4}));
        EXPECT_EQ(progresso.textos[progresso.textos.size() - 2], "Invertendo seleção de registros...");
        carga->selecionarRegistros(TipoLista::Veiculos, AcaoSelecao::Inverter);
        EXPECT_EQ(marcados(), (std::vector<long long>{2, 3}));
    }

    // The product list: same rules, by family and group.
    grupo(1, 10);
    grupo(2, 20);
    carga->abrirProdutos();
    carga->produtos.setColumnFilter("FAMILIA", "familia 2");
    carga->selecionarRegistros(TipoLista::Produtos, AcaoSelecao::Selecionar);
    ASSERT_EQ(carga->produtos.tickedRows().size(), 1u);
    EXPECT_EQ(carga->produtos.data.at(carga->produtos.tickedRows()[0], "CODIGO_GRUPO").asInt(), 20);
    EXPECT_TRUE(dialogs.texts(Kind::Error).empty());
}

// A failure in the middle of a selection stays inside selecionarRegistros(): it becomes one error
// message, and the panel is still cleared and hidden. The list is put together by hand with a lone
// CODIGO column, without the others that abrirVeiculos() loads, to make the selection fail.
TEST_F(CargaInicialTest, ErroNaSelecaoEMostradoEPainelEscondido) {
    carga->veiculos.data = db::DataSet({"CODIGO"});
    carga->veiculos.data.appendRow({db::Value(1)});
    carga->veiculos.isOpen = true;
    carga->selecionarRegistros(TipoLista::Veiculos, AcaoSelecao::Selecionar);
    ASSERT_EQ(dialogs.texts(Kind::Error).size(), 1u);
    // rfind() with position 0 can match at the very start and nowhere else, so a result of 0 means
    // "begins with". The rest of the message is left open.
    EXPECT_EQ(dialogs.texts(Kind::Error)[0].rfind("Ocorreu o seguinte erro: ", 0), 0u);
    EXPECT_FALSE(progresso.visivel);
    EXPECT_EQ(progresso.textos.back(), "");
}

// The vehicle file byte for byte against lines written by hand: the plate
// without spaces, capacities in hundredths, blanks and zeros for a vehicle
// without plate or capacity, the plate-less vehicle last.
TEST_F(CargaInicialTest, ArquivoDeVeiculosIgualAoEscritoAMao) {
    veiculo(15, db::Value("ABC 1D23"), 12000.5, 45.5);
    veiculo(16, db::Value("XYZ-9876"), db::Value(), db::Value());
    veiculo(17, db::Value(), 3000.0, 20.0);
    veiculo(18, db::Value("OFF0000"), 1.0, 1.0, "I"); // inactive: not listed
    veiculo(19, db::Value("NOT0000"), 1.0, 1.0);      // listed, not ticked
    carga->abrirVeiculos();
    ASSERT_EQ(carga->veiculos.count(), 4u);
    marcar(carga->veiculos, "CODIGO", {15, 16, 17});

    EXPECT_EQ(carga->btnCargaVeiculosClick(), ResultadoCarga::Concluido);
    // Key list 2 carries the ticked vehicle codes to the writer. Vehicle 19 is on the page but not
    // ticked, so it must not appear here.
    EXPECT_EQ(banco.chaves(2), (std::vector<long long>{15, 16, 17}));
    auto arquivo = unicoArquivo();
    EXPECT_EQ(arquivo.filename(), "REMESSA_VEICULO-15-12-2026.txt");
    // Both files are opened in binary so that line ends are compared as they are, with no
    // translation by the platform. A fixture that cannot be opened reads as empty and fails the
    // comparison.
    std::ifstream a(arquivo, std::ios::binary), b(std::string(TEST_SOURCE_DIR) + "/fixtures/initial_load/REMESSA_VEICULO.txt",
                                                  std::ios::binary);
    std::string escrito((std::istreambuf_iterator<char>(a)), {}), esperado((std::istreambuf_iterator<char>(b)), {});
    EXPECT_EQ(escrito, esperado);
    EXPECT_EQ(dialogs.shown.front().text, kPerguntaVeiculos);
    EXPECT_TRUE(dialogs.showed("Arquivo gerado com sucesso!\n" + arquivo.string()));
}

// The three ways a load can stop differ for the caller: a "no" returns Cancelado, an empty
// selection throws SilentAbort after its message, and a writer that fails returns Falhou. None of
// them leaves a load file in the folder.
TEST_F(CargaInicialTest, RecusasEFalhasNaoDeixamArquivo) {
    grupo(1, 10);
    produto(1, "P1", 1, 10);
    veiculo(15, db::Value("ABC1234"), 1.0, 1.0);
    carga->abrirProdutos();
    carga->abrirVeiculos();
    carga->produtos.data.moveTo(0);

    // No: nothing happens.
    dialogs.answers = {false};
    // The single scripted answer is used up by this question. The clicks that follow get past
    // theirs, otherwise they would return Cancelado instead of throwing.
    EXPECT_EQ(carga->btnCargaProdutosClick(), ResultadoCarga::Cancelado);
    EXPECT_EQ(dialogs.shown.size(), 1u);

    // Nothing ticked: the message, the panel hidden, the silent abort.
    EXPECT_THROW(carga->btnCargaProdutosClick(), errors::SilentAbort);
    EXPECT_EQ(dialogs.texts(Kind::Error).back(), kSemRegistro);
    EXPECT_THROW(carga->btnCargaVeiculosClick(), errors::SilentAbort);
    EXPECT_EQ(dialogs.texts(Kind::Error).back(), kSemVeiculo);
    EXPECT_FALSE(progresso.visivel);
    // Looking for ticked rows leaves the list's current row where moveTo(0) put it.
    EXPECT_EQ(carga->produtos.data.recNo(), 0u);
    // A closed list counts as nothing ticked, and the key lists are cleared.
    banco.chave(2, 99);
    carga->veiculos.close();
    // Key 99 was planted as a leftover of an earlier load. The list has to be emptied even when
    // there is nothing to add, or the next reader would find that vehicle in it.
    EXPECT_EQ(carga->montarListaVeiculos(), 0);
    EXPECT_TRUE(banco.chaves(2).empty());

    // An export folder that cannot be created: the writer's message, no file.
    std::filesystem::create_directories(pasta);
    // A plain file called "arquivo" stands where a folder is needed, so creating "arquivo/sub"
    // fails whatever the permissions are. The unnamed stream is closed at the end of the
    // statement, so the file exists before the load runs.
    std::ofstream(pasta / "arquivo") << "x";
    layout(3, (pasta / "arquivo" / "sub").string());
    // The vehicle list was closed above and has to be opened again before a row can be ticked; the
    // product list is still open.
    carga->abrirVeiculos();
    carga->produtos.setTicked(0, true);
    carga->veiculos.setTicked(0, true);
    EXPECT_EQ(carga->btnCargaProdutosClick(), ResultadoCarga::Falhou);
    EXPECT_EQ(dialogs.texts(Kind::Error).back().rfind(std::string(kFalhaProdutos) + "\rOcorreu o seguinte erro: ", 0),
              0u);
    EXPECT_EQ(carga->btnCargaVeiculosClick(), ResultadoCarga::Falhou);
    EXPECT_EQ(dialogs.texts(Kind::Error).back().rfind(kFalhaVeiculos, 0), 0u);
    // What remains is the blocking file made by the test itself.
    EXPECT_EQ(arquivos(pasta), std::vector<std::filesystem::path>{"arquivo"});
}

// One line per delivery place of the customer, with the place's address, in
// both layouts; a customer without places keeps its own address.
TEST_F(CargaInicialTest, ClienteComTresLocaisDeEntregaDaTresLinhas) {
    Cliente a;
    a.codigo = 237;
    a.razao = "ATACADO TRES LOCAIS";
    // Longer than the ten characters of the file's column, so that the cut shows: "-23.5500001234"
    // becomes "-23.550000".
    a.latitude = "-23.5500001234";
    banco.cliente(a);
    Cliente b;
    b.codigo = 300;
    b.razao = "BAR SEM LOCAL";
    b.cep = "86.020-000";
    banco.cliente(b);
    Cliente ex;
    ex.codigo = 400;
    ex.razao = "FOREIGN LTD";
    // State "EX" keeps this customer out of the load although it has an order like the others.
    ex.uf = "EX";
    banco.cliente(ex);
    Cliente c;
    c.codigo = 500;
    c.razao = "CANCELADO";
    banco.cliente(c);
    // The latitude stays, so the two coordinates of one line must come from different rows:
    // latitude from the customer, longitude from the delivery place. The places' own latitude of
    // -22.9 must not appear.
    sql("UPDATE NORVA_FIN.CLIENTE SET LONGITUDE = NULL WHERE CODIGO_CLIENTE = 237");
    for (int i = 1; i <= 3; ++i)
        sql("INSERT INTO NORVA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO, BAIRRO, "
            "CIDADE, UF, CEP, LATITUDE, LONGITUDE) VALUES (:S, 237, :E, :N, 'BAIRRO', 'CAMPINAS', 'SP', '13000-00' || :N, "
            "'-22.9', :LO)",
            {{"S", i}, {"E", "RUA LOCAL " + std::to_string(i)}, {"N", std::to_string(i)}, {"LO", "-47.0" + std::to_string(i)}});
    banco.produto({});
    banco.pedido({.sequencial = 1, .cliente = 237});
    // A second order of the same customer must not double its lines: three places give three
    // lines, not six.
    banco.pedido({.sequencial = 2, .cliente = 237});
    banco.pedido({.sequencial = 3, .cliente = 300});
    banco.pedido({.sequencial = 4, .cliente = 400});
    // This customer's one order has status "C", which does not bring its customer into the load.
    // Of the four customers, 237 with three lines and 300 with one are left, hence the four lines
    // expected below.
    banco.pedido({.sequencial = 5, .cliente = 500, .situacao = "C"});
    console->dataInicialCarga = db::DateTime::fromParts(2026, 12, 1);
    console->dataFinalCarga = db::DateTime::fromParts(2026, 12, 31);

    // Unlike the product file, the customer file has the same fixed columns in both layouts. The
    // decimal sign of the coordinates is what differs in the checks below.
    for (int l : {3, 5}) {
        SCOPED_TRACE(l);
        std::filesystem::remove_all(pasta);
        layout(l);
        dialogs.shown.clear();
        EXPECT_EQ(carga->SpeedButton2Click(), ResultadoCarga::Concluido);
        // The customer load reports its file, as the other loads do.
        EXPECT_EQ(dialogs.texts(Kind::Information),
                  std::vector<std::string>{"Arquivo gerado com sucesso!\n" + unicoArquivo().string()});
        auto linhasArquivo = linhas(unicoArquivo());
        ASSERT_EQ(linhasArquivo.size(), 4u);
        EXPECT_EQ(colunaDe(linhasArquivo, 2, 15),
                  (std::vector<std::string>{"237            ", "237            ", "237            ",
                                            "300            "}));
        // Street and number follow each other directly in the file, so "RUA LOCAL 2" with number 2
        // reads "RUA LOCAL 22". The list on the page joins them with a comma, "RUA LOCAL 2,2", as
        // the last check shows.
        EXPECT_EQ(colunaDe(linhasArquivo, 47, 12),
                  (std::vector<std::string>{"RUA LOCAL 11", "RUA LOCAL 22", "RUA LOCAL 33", "RUA A10     "}));
        // CEP digits only; the customer's latitude first (10 characters), the
        // place's longitude where the customer has none.
        EXPECT_EQ(linhasArquivo[0].substr(177, 10), "13000001  ");
        EXPECT_EQ(linhasArquivo[3].substr(177, 10), "86020000  ");
        // Layout 5 writes a decimal comma, layout 3 a point. The two fields are ten characters
        // wide with one blank between them, 21 in all, and the short longitude is filled up with
        // blanks.
        const std::string lat = l == 5 ? "-23,550000" : "-23.550000";
        const std::string lon = l == 5 ? "-47,01    " : "-47.01    ";
        EXPECT_EQ(linhasArquivo[0].substr(193, 21), lat + " " + lon);
        for (const auto& linha : linhasArquivo) EXPECT_EQ(linha.size(), 237u);
        // The list the page shows after the click holds the same rows.
        ASSERT_EQ(carga->clientes.count(), 4u);
        EXPECT_EQ(carga->clientes.data.at(1, "ENDERECO").asString(), "RUA LOCAL 2,2");
    }
}

// The customer file follows the period in the date fields, and the list shown
// after the click is reopened with the same period: they never disagree.
TEST_F(CargaInicialTest, PeriodoDoArquivoEDaListaSaoOsDosCampos) {
    Cliente a;
    a.codigo = 237;
    a.razao = "CLIENTE NOVEMBRO";
    banco.cliente(a);
    Cliente b;
    b.codigo = 300;
    b.razao = "CLIENTE DEZEMBRO";
    banco.cliente(b);
    banco.produto({});
    banco.pedido({.sequencial = 1, .cliente = 237, .dataEmissao = "2026-11-10 00:00:00"});
    banco.pedido({.sequencial = 2, .cliente = 300, .dataEmissao = "2026-12-10 00:00:00"});

    // The list opened by the search on "Carga Inicial" with November.
    console->dataInicialCarga = db::DateTime::fromParts(2026, 11, 1);
    console->dataFinalCarga = db::DateTime::fromParts(2026, 11, 30);
    console->mudarPagina(console::MainPage::CargaInicial);
    console->localizar();
    // The order of 10 November is inside the period and that of 10 December is not, so customer
    // 237 stands alone. This is the outdated list that the next step has to replace.
    ASSERT_EQ(carga->clientes.count(), 1u);
    EXPECT_EQ(carga->clientes.data.at(0, "CODIGO_CLIENTE").asInt(), 237);

    // The user changes the fields to December and presses "Gerar Carga".
    console->dataInicialCarga = db::DateTime::fromParts(2026, 12, 1);
    console->dataFinalCarga = db::DateTime::fromParts(2026, 12, 31, 18, 0, 0);
    // The search is not run again, so the load itself has to read the new dates for the file and
    // then reopen the list. A list left as it was would still show customer 237.
    console->cargaClientes();
    auto l = linhas(unicoArquivo());
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].substr(2, 15), "300            ");
    ASSERT_EQ(carga->clientes.count(), 1u);
    EXPECT_EQ(carga->clientes.data.at(0, "CODIGO_CLIENTE").asInt(), 300);

    // The billing date counts when the company filters by it.
    sql("UPDATE NORVA_VEN.PARAMETROS SET ROTEIRIZAR_PEDIDOS_FILTRO = 'F'");
    // Order 1 was issued in November but is now billed on 5 December, so under filter 'F' it
    // enters the December period, while order 2, issued in December, no longer counts.
    sql("UPDATE NORVA_VEN.PEDIDO SET DATA_FATURAMENTO = '2026-12-05 00:00:00' WHERE SEQUENCIAL_PEDIDO = 1");
    // The company is not selected again after the change, so the refresh by itself must pick up
    // the new filter.
    carga->atualizarCargaClientes();
    ASSERT_EQ(carga->clientes.count(), 1u);
    EXPECT_EQ(carga->clientes.data.at(0, "CODIGO_CLIENTE").asInt(), 237);
}

// Layout 4: one "Envia Carga" per ticked vehicle, with the list on that
// vehicle, the window shown once, then the list reopened unticked.
TEST_F(CargaInicialTest, Layout4EnviaUmVeiculoPorLinhaMarcadaERecarrega) {
    class Janela : public CargaVeiculosMonitoramento {
    public:
        explicit Janela(std::vector<std::string>& log) : log_(log) {}
        // Reads the code from the current row, so the log proves that the list was moved to the
        // ticked vehicle before the call.
        void enviarCarga(const db::DataSet& v) override { log_.push_back("envia " + v.field("CODIGO").asString()); }
        void mostrar() override { log_.push_back("mostra"); }

    private:
        // The log belongs to the test because the window is handed over as a unique_ptr and may
        // already be gone when the calls are checked.
        std::vector<std::string>& log_;
    };
    for (long long c : {3, 5, 7}) veiculo(c, db::Value("AAA000" + std::to_string(c)), 1.0, 1.0);
    layout(4);
    carga->abrirVeiculos();
    // Vehicle 5 lies between the two ticked ones, so a send that ran through all rows would show
    // in the log.
    marcar(carga->veiculos, "CODIGO", {3, 7});

    // Until the monitoring integration installs its load, the send says so.
    EXPECT_THROW(carga->btnCargaVeiculosClick(), errors::SilentAbort);
    EXPECT_EQ(dialogs.texts(Kind::Error).back(), kCargaMonitoramentoIndisponivel);

    std::vector<std::string> log;
    std::int64_t empresa = 0;
    carga->abrirCargaMonitoramento = [&](const ContextoCarga&, std::int64_t e) {
        empresa = e;
        log.push_back("abre");
        return std::make_unique<Janela>(log);
    };
    // The rows are not ticked again after the aborted try, so the selection must have survived it.
    EXPECT_EQ(carga->btnCargaVeiculosClick(), ResultadoCarga::Concluido);
    EXPECT_EQ(empresa, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"abre", "envia 3", "envia 7", "mostra"}));
    // Three rows and no tick mean that the list was loaded anew after the send, and a second click
    // would not send the same vehicles again.
    EXPECT_EQ(carga->veiculos.count(), 3u);
    EXPECT_TRUE(carga->veiculos.tickedRows().empty());
    // This layout hands vehicles to the window and writes no file.
    EXPECT_TRUE(arquivos(pasta).empty());
}

// The console's page logic reaches the lists through its flows.
TEST_F(CargaInicialTest, PaginasAbremSuasListasUmaVez) {
    grupo(1, 10);
    veiculo(15, db::Value("ABC1234"), 1.0, 1.0);
    console->mudarPagina(console::MainPage::CargaInicial);
    EXPECT_TRUE(carga->produtos.isOpen);
    // Entering the page opens the product list, the first one shown. The vehicle list waits until
    // its own tab is chosen.
    EXPECT_FALSE(carga->veiculos.isOpen);
    // The tick serves as a marker: opening a list again drops its ticks, so finding it after the
    // trip to the vehicle tab and back proves that the list was kept.
    carga->produtos.setTicked(0, true);
    console->mudarPaginaCarga(console::CargaPage::Veiculos);
    console->mudarPaginaCarga(console::CargaPage::Produtos);
    EXPECT_TRUE(carga->veiculos.isOpen);
    EXPECT_TRUE(carga->produtos.ticked(0)); // not reopened
    EXPECT_FALSE(dialogs.showed(console::kAcaoSemFluxo));

    struct Caso {
        int layout;
        bool produtos, veiculos, clientes;
    };
    // Layouts 4 and 5 complement each other: one offers the vehicles alone, the other the products
    // and customers without vehicles. Layout 3 has all three pages, and the values 0, 1 and 2 have
    // none.
    for (const Caso& c : {Caso{1, false, false, false}, Caso{2, false, false, false}, Caso{3, true, true, true},
                          Caso{4, false, true, false}, Caso{5, true, false, true}, Caso{0, false, false, false}}) {
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(paginaCargaDisponivel(settings::plannerLayout(c.layout), console::CargaPage::Produtos), c.produtos);
        EXPECT_EQ(paginaCargaDisponivel(settings::plannerLayout(c.layout), console::CargaPage::Veiculos), c.veiculos);
        EXPECT_EQ(paginaCargaDisponivel(settings::plannerLayout(c.layout), console::CargaPage::Clientes), c.clientes);
    }
}

} // namespace
