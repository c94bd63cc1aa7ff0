// The PathFind and Roadnet writers on a small database: the files, their
// names, the progress and the messages.
#include <gtest/gtest.h>

#include <fstream>

#include "database/query.h"
#include "dispatch/escritores.h"
#include "fixture.h"
#include "ui/scripted_dialogs.h"
#include "support/erp_database.h"

using namespace dispatch;
using namespace dispatch_test;
using Kind = ui::ShownMessage::Kind;

namespace {

// GoogleTest builds a new object for each test, so database, dialogs and clock start afresh every
// time. Members are initialised in the order declared, which is why ctx, built from the others,
// must stay below them.
class Escritores : public ::testing::Test {
protected:
    Banco banco;
    ui::ScriptedDialogs dialogs;
    ui::NullProgress progress;
    db::DateTime hoje = db::DateTime::fromParts(2026, 12, 15, 10, 30, 0);
    // The lambda reads hoje at the moment it is called, so a test that assigns hoje changes the
    // date the writers see from then on.
    ContextoRemessa ctx{banco.session(), dialogs, progress, [this] { return hoje; }};
    // The statement builders need the dialect of the engine this session runs on.
    const db::Dialect& d() { return banco.session().dialect(); }

    // Puts in the customers and products shared by the tests; orders and key list entries are left
    // to each test. The accents and the ampersand are there to show how the writers clean text.
    void SetUp() override {
        Cliente a;
        a.codigo = 237;
        a.razao = "CAFÉ SÃO JOÃO";
        a.endereco = "RUA A&B";
        a.numero = "12";
        banco.cliente(a);
        Cliente b;
        b.codigo = 300;
        b.razao = "BAR DO ZÉ";
        b.uf = "SP";
        banco.cliente(b);
        Cliente ex;
        ex.codigo = 400;
        ex.razao = "FOREIGN LTD";
        // Lower case, while the state table holds 'EX'; the customer file must leave this customer
        // out all the same.
        ex.uf = "ex";
        banco.cliente(ex);
        banco.produto({.sequencial = 1, .codigo = "P1", .descricao = "ARROZ", .pesoBruto = 5.25, .pesoLiquido = 5});
        banco.produto({.sequencial = 2, .codigo = "P2", .descricao = "FEIJAO", .pesoBruto = 1.5, .pesoLiquido = 1});
        // The net weights 5, 1 and 0.9 are the base of the totals below: two units of each product
        // weigh 13.8 kg.
        banco.produto({.sequencial = 3, .codigo = "P3", .descricao = "OLEO", .pesoBruto = 0.95, .pesoLiquido = 0.9});
    }
};

// Writes all three PathFind files from the same four orders and checks them by column position,
// since the lines have fixed widths and no separators.
TEST_F(Escritores, ArquivosPathFindDaRemessa) {
    banco.pedido({.sequencial = 10, .cliente = 237, .itens = {{.produto = 1}, {.produto = 2}, {.produto = 3}}});
    banco.pedido({.sequencial = 11, .cliente = 237, .itens = {{.produto = 1, .quantidade = 1}}});
    banco.pedido({.sequencial = 12, .cliente = 300, .itens = {{.produto = 2, .quantidade = 4}}});
    banco.pedido({.sequencial = 13, .cliente = 400, .itens = {{.produto = 2}}});
    // The key list tells the writers what to export: orders are entered under key 1, vehicles
    // under key 2.
    for (long long n : {10, 11, 12, 13}) banco.chave(1, n);
    auto pasta = pastaTemporaria("pathfind");

    auto cli = gerarRemessaClientes(ctx, pasta.string(), 1, qryRemessaCliente(d()));
    auto pro = gerarRemessaProdutos(ctx, pasta.string(), 1, ModoArquivo::Remessa, qryRemessaProduto(d()));
    auto ped = gerarRemessaPedidos(ctx, pasta.string(), 1, qryRemessaPedido(d()), qryRemessaItensPedido(d()));
    // On failure this prints the last dialog text, which carries the writer's error.
    ASSERT_TRUE(cli.ok && pro.ok && ped.ok) << (dialogs.shown.empty() ? "" : dialogs.shown.back().text);
    EXPECT_EQ(cli.caminho, (pasta / "REMESSA_CLIENTE-15-12-2026.txt").string());
    // Only the order writer tells of its success in the dispatch: how many
    // orders went to which folder.
    EXPECT_EQ(dialogs.texts(Kind::Information),
              std::vector<std::string>{"Arquivos gerados com sucesso!\n" + std::to_string(linhas(ped.caminho).size()) +
                                       " pedidos enviados para a pasta " + pasta.string() + "."});

    // One line per customer (the same customer twice gives one line), the
    // foreign customer left out, ordered by name.
    auto c = linhas(cli.caminho);
    ASSERT_EQ(c.size(), 2u);
    // Two leading characters, the code in 15 columns, then the name in 30, which makes 47.
    EXPECT_EQ(c[0].substr(0, 47), "10300            BAR DO ZE                     ");
    EXPECT_EQ(c[1].substr(17, 30), "CAFE SAO JOAO                 ");
    EXPECT_EQ(c[1].substr(47, 50), "RUA AB12" + std::string(42, ' ')); // cleaned "RUA A&B,12"
    // The registration loses its dots, slash and hyphen and is the last field: 215 + 22 gives the
    // 237 of the full line.
    EXPECT_EQ(c[1].substr(215, 22), "00000000" "12345678000190");
    EXPECT_EQ(c[1].substr(177, 10), "01001000  ");
    for (const auto& l : c) EXPECT_EQ(l.size(), 237u);

    // Products: one line per order and item line, active products only.
    auto p = linhas(pro.caminho);
    // Three items plus one for each of the other three orders. P1 and P2 are not merged across
    // orders, and the foreign customer's order is included.
    ASSERT_EQ(p.size(), 6u);
    // The 7 is the product line that the fixture gives every product.
    EXPECT_EQ(p[0].substr(0, 25), "P1             7         ");
    // Box quantity in 5 columns, then gross and net weight in 15 each, all with a decimal point.
    EXPECT_EQ(p[0].substr(87, 35), "12.00" "000000000005.25" "000000000005.00");
    for (const auto& l : p) EXPECT_EQ(l.size(), 153u);

    // Orders: customer then order number; three items give 118 + 3 * 68.
    auto o = linhas(ped.caminho);
    ASSERT_EQ(o.size(), 4u);
    EXPECT_EQ(o[0].size(), 118u + 3 * 68u);
    EXPECT_EQ(o[0].substr(19, 16), "237            O");
    // The date is the order's delivery day, the 16th, and not the clock's 15th; the order number
    // follows, filled with zeros to 15 digits.
    EXPECT_EQ(o[0].substr(35, 23), "20261216" "000000000000010");
    // The representative's code in 8 digits and the name in 40 columns. Here É stays as the single
    // byte C9 while Ç and Ã lose their marks, unlike customer names, where É becomes E.
    EXPECT_EQ(o[0].substr(61, 48), "00000012JOS\xC9 DA CONCEICAO" + std::string(23, ' '));
    // 2 units of 5 kg, 1 kg and 0.9 kg at 5.00 a kilo
    EXPECT_EQ(o[0].substr(109, 9), "000069.00");
    // first item P1: 2 units of 5 kg
    EXPECT_EQ(o[0].substr(118, 68), "P1             " "00000000010.000" "000000000000000" + std::string(16, '0') + "0002.00");
    EXPECT_EQ(o[1].size(), 118u + 68u);
    EXPECT_EQ(o[2].substr(19, 15), "300            ");
    EXPECT_EQ(o[3].substr(19, 15), "400            "); // the order file keeps foreign customers
}

// The first file of a day has no suffix, the second gets _1 and the third _2, so an existing file
// is not overwritten.
TEST_F(Escritores, TerceiroArquivoDoDiaRecebeSufixo2) {
    banco.pedido({.sequencial = 10});
    banco.chave(1, 10);
    auto pasta = pastaTemporaria("sufixo");
    std::vector<std::string> nomes;
    for (int i = 0; i < 3; ++i)
        nomes.push_back(
            gerarRemessaPedidos(ctx, pasta.string(), 1, qryRemessaPedido(d()), qryRemessaItensPedido(d())).caminho);
    EXPECT_EQ(nomes[0], (pasta / "REMESSA_PEDIDO-15-12-2026.txt").string());
    EXPECT_EQ(nomes[1], (pasta / "REMESSA_PEDIDO-15-12-2026_1.txt").string());
    EXPECT_EQ(nomes[2], (pasta / "REMESSA_PEDIDO-15-12-2026_2.txt").string());
    // The server's date names the file, read for every name tried.
    hoje = db::DateTime::fromParts(2027, 1, 2, 0, 0, 1);
    // A new date starts again without a suffix, although the folder still holds the files of the
    // earlier day.
    EXPECT_EQ(gerarRemessaPedidos(ctx, pasta.string(), 1, qryRemessaPedido(d()), qryRemessaItensPedido(d())).caminho,
              (pasta / "REMESSA_PEDIDO-02-01-2027.txt").string());
}

TEST_F(Escritores, VeiculosComCapacidadeEmCentesimos) {
    banco.veiculo(15, "ABC 1D23", 12000.5, 45.5);
    banco.veiculo(16, "ZZZ9999", 1000, 10);
    // Vehicle 16 is stored but not entered under key 2, so the file has a single line.
    banco.chave(2, 15);
    auto pasta = pastaTemporaria("veiculos");
    auto r = gerarRemessaVeiculos(ctx, pasta.string(), qryRemessaVeiculo(d()));
    ASSERT_TRUE(r.ok);
    auto v = linhas(r.caminho);
    ASSERT_EQ(v.size(), 1u);
    // The plate loses its blank and is padded to 20 columns. Capacities are written without a
    // decimal mark: 12000.5 becomes 1200050 and 45.5 becomes 4550.
    EXPECT_EQ(v[0], "ABC1D23             000000000000015000001200050" + std::string(14, '0') + "0000004550");
    EXPECT_EQ(v[0].size(), 71u);
    EXPECT_TRUE(dialogs.showed("Arquivo gerado com sucesso!\n" + r.caminho));
}

// Checks the semicolon files, whose item counter keeps running from one order to the next, and the
// differing number formats within a single line.
TEST_F(Escritores, RoadnetNumeraItensAtravesDosPedidos) {
    // Two units weigh 1234.5 kg, enough to show the thousands separator; the classification puts
    // that weight in the order's second weight field.
    banco.produto({.sequencial = 4, .codigo = "C1", .descricao = "CARNE", .pesoLiquido = 617.25, .classificacao = "CCO"});
    // Has no classification and weighs under a kilo, so it counts only in the first weight field
    // and shows how a fraction is printed.
    banco.produto({.sequencial = 5, .codigo = "C2", .descricao = "SAL", .pesoLiquido = 0.067});
    banco.pedido({.sequencial = 20, .cliente = 237, .itens = {{.produto = 4}, {.produto = 5, .quantidade = 1}}});
    banco.pedido({.sequencial = 21, .cliente = 300, .itens = {{.produto = 1}, {.produto = 2}, {.produto = 3}}});
    banco.chave(1, 20);
    banco.chave(1, 21);
    auto pasta = pastaTemporaria("roadnet");

    auto cli = gerarRemessaClientesRoadnet(ctx, pasta.string(), 1, qryRemessaCliente(d()));
    // This one call writes both Pedido and Produto; the path it returns is that of the Pedido
    // file.
    auto ped = gerarRemessaPedidosRoadnet(ctx, pasta.string(), 1, qryRemessaPedido(d()), qryRemessaItensPedido(d()));
    ASSERT_TRUE(cli.ok && ped.ok);
    EXPECT_EQ(ped.caminho, (pasta / "Pedido-15-12-2026.txt").string());
    EXPECT_EQ(arquivos(pasta), (std::vector<std::filesystem::path>{"Pedido-15-12-2026.txt", "Produto-15-12-2026.txt",
                                                                    "REMESSA_CLIENTE-15-12-2026.txt"}));
    auto c = linhas(cli.caminho);
    ASSERT_EQ(c.size(), 2u);
    // Latitude and longitude, 11 columns each, with the stored decimal point turned into a comma.
    EXPECT_EQ(c[1].substr(193, 22), "-23,55     -46,63     ");

    auto pedidos = linhas(pasta / "Pedido-15-12-2026.txt");
    ASSERT_EQ(pedidos.size(), 2u);
    // 1234.5 + 0.067 gives 1234,567, printed without a thousands separator. The next field counts
    // only the CCO product and has the separator; the last adds the units, 2 + 1.
    EXPECT_EQ(pedidos[0], "20;237;12;JOS\xC9 DA CONCEICAO;1234,567;1.234,500;3,00");
    // No item is classified CCO, so the second weight is zero; 2 x (5 + 1 + 0.9) gives 13,800 and
    // three items of two units give 6.
    EXPECT_EQ(pedidos[1], "21;300;12;JOS\xC9 DA CONCEICAO;13,800;0,000;6,00");
    auto produtos = linhas(pasta / "Produto-15-12-2026.txt");
    ASSERT_EQ(produtos.size(), 5u);
    EXPECT_EQ(produtos[0], "20;C1;1234,500;1.234,500;2,00;1");
    // The first weight has no zero before the comma, while the second prints one: the two fields
    // follow different formats.
    EXPECT_EQ(produtos[1], "20;C2;,067;0,000;1,00;2");
    // Order 20 takes 1 and 2, order 21 goes on with 3 to 5. Comparing only the last character
    // works while there are fewer than ten lines.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(produtos[static_cast<std::size_t>(i)].back(), '1' + i);
    // Unlike the PathFind customer writer, the Roadnet one announces its own file, so two messages
    // are expected, in the order of the calls.
    EXPECT_EQ(dialogs.texts(Kind::Information),
              (std::vector<std::string>{"Arquivo gerado com sucesso!\n" + cli.caminho,
                                        "Arquivos gerados com sucesso!\n2 pedidos enviados para a pasta " +
                                            pasta.string() + "."}));
}

TEST_F(Escritores, ProdutoSemPesoFalhaComAMensagemDoEscritor) {
    banco.produto({.sequencial = 9, .codigo = "X", .descricao = "SEM PESO", .semPeso = true});
    // The missing weight combined with unit type K is what drives the order statement into a
    // division by zero.
    banco.pedido({.sequencial = 30, .itens = {{.produto = 9, .tipoUnidade = "K"}}});
    banco.chave(1, 30);
    auto pasta = pastaTemporaria("sem_peso");
    auto r = gerarRemessaPedidos(ctx, pasta.string(), 1, qryRemessaPedido(d()), qryRemessaItensPedido(d()));
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(dialogs.texts(Kind::Error).size(), 1u);
    // The writer's own sentence comes first, then the engine's error text, which is taken from a
    // helper and not spelled out here.
    EXPECT_EQ(dialogs.texts(Kind::Error)[0], "Não foi possível gerar o arquivo de remessa para pedidos! \r"
                                             "Ocorreu o seguinte erro: " + testsupport::divisionByZero());
    EXPECT_TRUE(arquivos(pasta).empty()); // the statement failed before a file was chosen
}

// A regular file stands where a parent folder is needed, so creating the folder fails whatever
// permissions the test runs with.
TEST_F(Escritores, PastaQueNaoPodeSerCriada) {
    banco.pedido({.sequencial = 10});
    banco.chave(1, 10);
    auto base = pastaTemporaria("bloqueada");
    // pastaTemporaria leaves its folder uncreated, so it has to be made before a file can be put
    // in it.
    std::filesystem::create_directories(base);
    // The temporary stream is closed at the end of this statement, so the file is on disk before
    // the writer runs.
    std::ofstream(base / "arquivo") << "x";
    auto r = gerarRemessaClientes(ctx, (base / "arquivo" / "sub").string(), 1, qryRemessaCliente(d()));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.caminho.empty());
    ASSERT_EQ(dialogs.texts(Kind::Error).size(), 1u);
    // rfind with position 0 tests for a beginning; the path and the reason that follow are not
    // compared.
    EXPECT_EQ(dialogs.texts(Kind::Error)[0].rfind("Não foi possível gerar o arquivo de remessa para clientes! \r"
                                                  "Ocorreu o seguinte erro: Não foi possível criar a pasta ",
                                                  0),
              0u);
}

TEST_F(Escritores, EnderecoDoLocalDeEntregaERegraDos50Caracteres) {
    std::string rua60(60, 'R');
    Cliente longo;
    longo.codigo = 500;
    longo.razao = "LONGO";
    longo.endereco = rua60;
    longo.numero = "1234";
    banco.cliente(longo);
    // A copy with the same 60-letter street, so the empty number is the only difference that
    // affects the address.
    Cliente semNumero = longo;
    semNumero.codigo = 501;
    semNumero.razao = "SEM NUMERO";
    semNumero.numero = "";
    banco.cliente(semNumero);
    db::executeSql(banco.session(),
                   "INSERT INTO NORVA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO, "
                   "BAIRRO, CIDADE, UF, CEP, LATITUDE, LONGITUDE) VALUES (77, 237, 'AV ENTREGA', '9', 'PORTO', 'SANTOS', "
                   "'SP', '11000-000', '-23.9', '-46.3')");
    banco.pedido({.sequencial = 40, .cliente = 500});
    banco.pedido({.sequencial = 41, .cliente = 501});
    banco.pedido({.sequencial = 42, .cliente = 237});
    // The fixture's order helper has no field for a delivery place, so it is linked afterwards.
    db::executeSql(banco.session(), "UPDATE NORVA_VEN.PEDIDO SET SEQUENCIAL_LOCAL_ENTREGA = 77 WHERE SEQUENCIAL_PEDIDO = 42");
    for (long long n : {40, 41, 42}) banco.chave(1, n);
    auto pasta = pastaTemporaria("endereco");
    auto r = gerarRemessaClientes(ctx, pasta.string(), 1, qryRemessaCliente(d()));
    ASSERT_TRUE(r.ok);
    auto c = linhas(r.caminho);
    ASSERT_EQ(c.size(), 3u); // CAFE SAO JOAO, LONGO, SEM NUMERO
    // The delivery place replaces the address of customer 237, the city below included; the comma
    // between street and number is cleaned away.
    EXPECT_EQ(c[0].substr(47, 50), "AV ENTREGA9" + std::string(39, ' '));
    EXPECT_EQ(c[0].substr(97, 30), "SANTOS" + std::string(24, ' '));
    // 45 letters, a comma and 4 digits fill the 50 columns before cleaning; without the comma 49
    // remain and a blank fills the last.
    EXPECT_EQ(c[1].substr(47, 50), std::string(45, 'R') + "1234 "); // street cut to 49 - 4, comma cleaned
    EXPECT_EQ(c[2].substr(47, 50), std::string(50, ' '));           // a lone comma, cleaned away
}

} // namespace
