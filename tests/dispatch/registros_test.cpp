// Byte-exact record layouts of the PathFind and Roadnet files.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "common/text.h"
#include "dispatch/generic/arquivo_roteirizador.h"
#include "dispatch/registros.h"

using namespace dispatch;

namespace {
// Pads with blanks on the right, as text fields are. The text must not be longer than w, because
// the subtraction is unsigned and would wrap to a huge count.
std::string sp(const std::string& s, std::size_t w) { return s + std::string(w - s.size(), ' '); }
// Pads with zeros on the left, as numeric fields are, under the same condition: zp("12", 8) gives
// "00000012".
std::string zp(const std::string& s, std::size_t w) { return std::string(w - s.size(), '0') + s; }
} // namespace

TEST(Registros, ClientePathFindE237Caracteres) {
    ClienteRemessa c{"237",   "CAFÉ SÃO JOÃO", "RUA DAS FLÔRES,123", "SÃO PAULO", "Mercês", "SP",   "01001000",
                     "VAR",   "0",             "-23.55",             "-46.63",     "0000",   "0000", "12345678000190"};
    // The name, street and city lose their accents and the street its comma, while the district
    // keeps its accent as the single byte EA. Counting that letter as two UTF-8 bytes would shift
    // the fields after it.
    std::string esperado = "10" + sp("237", 15) + sp("CAFE SAO JOAO", 30) + sp("RUA DAS FLORES123", 50) +
                           sp("SAO PAULO", 30) + sp("Merc\xEAs", 30) + sp("SP", 20) + sp("01001000", 10) +
                           sp("VAR", 5) + "0" + sp("-23.55", 10) + " " + sp("-46.63", 10) + " " + "0000" + "0000" +
                           "12345678000190";
    EXPECT_EQ(esperado.size(), 237u);
    EXPECT_EQ(linhaCliente(c), esperado);

    // Roadnet: the same line with decimal commas in the coordinates.
    std::string roadnet = linhaCliente(c, true);
    EXPECT_EQ(roadnet.size(), 237u);
    // The sum is the 193 characters before the latitude. The 22 that follow are two coordinates of
    // 10, each with one blank after it.
    EXPECT_EQ(roadnet.substr(2 + 15 + 30 + 50 + 30 + 30 + 20 + 10 + 5 + 1, 22), sp("-23,55", 10) + " " + sp("-46,63", 10) + " ");
}

TEST(Registros, CampoLongoPerdeOFinalSemArredondar) {
    ClienteRemessa c;
    // Sixteen digits for a field of 15: the last one, "6", is dropped and the next field stays in
    // its column.
    c.codigo = "1234567890123456";
    EXPECT_EQ(linhaCliente(c).substr(2, 15), "123456789012345");
    PedidoRemessa p;
    p.valorTotal = "1234567.89";
    // The value fills the last 9 of 118 characters, from position 109. Ten characters lose the
    // final "9"; rounding would have given "1234567.9".
    EXPECT_EQ(cabecalhoPedido(p).substr(109, 9), "1234567.8");
}

TEST(Registros, ProdutoE153Caracteres) {
    ProdutoRemessa p{"P-10", "7", "ARROZ TIPO 1", "12.00", "5.25", "5.00", "A"};
    // The widths are 15, 10, 60, 2, 5, four times 15 and 1, together 153. The two zero blocks near
    // the end are written whatever the product holds.
    std::string esperado = sp("P-10", 15) + sp("7", 10) + sp("ARROZ TIPO 1", 60) + "  " + "12.00" +
                           zp("5.25", 15) + zp("5.00", 15) + std::string(15, '0') + std::string(15, '0') + "A";
    EXPECT_EQ(esperado.size(), 153u);
    EXPECT_EQ(linhaProduto(p), esperado);
}

TEST(Registros, PedidoCabecalho118MaisItens68) {
    PedidoRemessa p;
    p.sequencial = "4711";
    p.codigoCliente = "237";
    p.ano = "2026";
    p.mes = "12";
    p.dia = "16";
    p.codigoRepresentante = "12";
    p.nomeRepresentante = "JOSE DA CONCEICAO";
    p.valorTotal = ".50"; // D2 keeps no leading zero
    // The widths are 19, 15, 1, 4, 2, 2, 15, 3, 8, 40 and 9, together 118. The customer code is
    // padded with blanks, the order number and the representative's code with zeros.
    std::string cabecalho = std::string(19, ' ') + sp("237", 15) + "O" + "2026" + "12" + "16" + zp("4711", 15) +
                            "   " + zp("12", 8) + sp("JOSE DA CONCEICAO", 40) + zp(".50", 9);
    EXPECT_EQ(cabecalho.size(), 118u);
    EXPECT_EQ(cabecalhoPedido(p), cabecalho);
    EXPECT_EQ(cabecalho.substr(109), "000000.50");

    ItemRemessa i;
    i.codigoProduto = "P-10";
    i.pesoBruto = "21.000";
    i.quantidadeCaixa = "2.00";
    // The item sets three fields; the numeric ones it leaves empty come out as zeros, not blanks,
    // and the block still adds up to 68.
    std::string bloco = sp("P-10", 15) + zp("21.000", 15) + zp("0", 15) + std::string(16, '0') + zp("2.00", 7);
    EXPECT_EQ(bloco.size(), 68u);
    EXPECT_EQ(blocoItem(i), bloco);

    // Empty representative and value: spaces and zeros.
    PedidoRemessa vazio;
    // Position 69 is where the last 49 characters start: 40 for the name and 9 for the value.
    EXPECT_EQ(cabecalhoPedido(vazio).substr(69, 49), std::string(40, ' ') + std::string(9, '0'));
}

TEST(Registros, VeiculoE71CaracteresComCapacidadeEmCentesimos) {
    VeiculoRemessa v{"ABC1D23", "15", "000", "1200050", "4550"};
    // The capacity is written as plain digits without a decimal sign: "1200050" becomes
    // "001200050" in its field of 9.
    std::string esperado = sp("ABC1D23", 20) + zp("15", 15) + "000" + "001200050" + std::string(14, '0') + zp("4550", 10);
    EXPECT_EQ(esperado.size(), 71u);
    EXPECT_EQ(linhaVeiculo(v), esperado);
}

TEST(Registros, LinhasRoadnetComPontoEVirgula) {
    PedidoRemessa p;
    p.sequencial = "4711";
    p.codigoCliente = "237";
    p.codigoRepresentante = "12";
    p.nomeRepresentante = "JOSÉ";
    p.totalPeso = "1234.567";
    // This weight is a number and is formatted with a thousands point and three decimals,
    // "1.234,500". The total weight arrives as text and just has its point turned into a comma,
    // "1234,567".
    p.pesoCco = 1234.5;
    p.totalQtde = "3.00";
    EXPECT_EQ(linhaPedidoRoadnet(p), "4711;237;12;JOS\xC9;1234,567;1.234,500;3,00");

    ItemRemessa i;
    i.sequencialPedido = "4711";
    i.codigoProduto = "P;1"; // its own ";" becomes "," so the fields stay in place
    i.pesoBruto = ".500";
    i.pesoCco = 0;
    i.quantidadeCaixa = "1.00";
    // ".500" becomes ",500" with no zero put in front, while the numeric 0 is formatted as
    // "0,000".
    EXPECT_EQ(linhaProdutoRoadnet(i, 5), "4711;P,1;,500;0,000;1,00;5");
    // The closing semicolon opens a third, empty field, which the field count in the next test
    // relies on.
    EXPECT_EQ(linhaProdutoCargaRoadnet("P1", "FEIJÃO"), "P1;FEIJ\xC3O;");
}

// A line break, carriage return or tab inside a text field would split or
// shift the record the planner reads, and a ";" of a field would shift the
// Roadnet fields after it: every line keeps its length (fixed widths) or its
// number of fields (semicolon files), whatever its texts hold.
TEST(Registros, ControlesESeparadorDentroDeCampoNaoQuebramOsRegistros) {
    // Holds a carriage return, line feed, tab, semicolon and DEL, so one text tries each character
    // that could break a record.
    const std::string sujo = "A\r\nB\tC;D\x7f";
    struct Caso {
        const char* linha;
        // Puts the given text into some fields of a record and returns the finished line. The two
        // generic cases pad their fields themselves, because those lines are built from fields
        // that already have their width.
        std::function<std::string(const std::string&)> montar;
        std::size_t largura; // 0: a semicolon line
        std::size_t campos;  // fields of a semicolon line
    };
    const Caso casos[] = {
        {"cliente PathFind", [](const std::string& t) { ClienteRemessa c; c.razaoSocial = c.endereco = c.cnpj = t; return linhaCliente(c); }, 237, 0},
        {"cliente Roadnet", [](const std::string& t) { ClienteRemessa c; c.latitude = c.bairro = t; return linhaCliente(c, true); }, 237, 0},
        {"produto", [](const std::string& t) { ProdutoRemessa p; p.descricao = p.codigo = t; return linhaProduto(p); }, 153, 0},
        {"pedido", [](const std::string& t) { PedidoRemessa p; p.nomeRepresentante = p.codigoCliente = t; ItemRemessa i; i.codigoProduto = t; return cabecalhoPedido(p) + blocoItem(i); }, 118 + 68, 0},
        {"veiculo", [](const std::string& t) { VeiculoRemessa v; v.placa = t; return linhaVeiculo(v); }, 71, 0},
        {"pedido Roadnet", [](const std::string& t) { PedidoRemessa p; p.nomeRepresentante = p.codigoCliente = t; return linhaPedidoRoadnet(p); }, 0, 7},
        {"item Roadnet", [](const std::string& t) { ItemRemessa i; i.codigoProduto = t; return linhaProdutoRoadnet(i, 1); }, 0, 6},
        {"produto Roadnet", [](const std::string& t) { return linhaProdutoCargaRoadnet(t, t); }, 0, 3},
        {"pedido genérico", [](const std::string& t) { TPedidoRoteirizador p; p.idCliente = common::completarEsquerda(t, 15); p.numeroPedido = std::string(15, ' '); p.pedidoInativo = " "; p.peso = p.volume = std::string(16, '0'); return generic::linhaPedido(p); }, 63, 0},
        {"cliente genérico", [](const std::string& t) { generic::TClienteRoteirizador c; c.id = std::string(15, ' '); c.nome = common::completarDireita(t, 60); c.endereco = std::string(50, ' '); c.cidade = std::string(30, ' '); c.estado = std::string(20, ' '); c.cep = std::string(10, ' '); c.telefone = c.fax = std::string(20, ' '); return generic::linhaCliente(c); }, 225, 0},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.linha);
        const std::string linha = caso.montar(sujo);
        // Without the cast, accented bytes from 80 hex upwards would be negative where char is
        // signed and would count as control characters.
        EXPECT_EQ(std::count_if(linha.begin(), linha.end(), [](char c) { return static_cast<unsigned char>(c) < ' ' || c == '\x7f'; }), 0) << linha;
        // A width of 0 switches to counting fields, one more than the number of semicolons. The
        // expectation macros are made to work in an if and else without braces.
        if (caso.largura) EXPECT_EQ(linha.size(), caso.largura) << linha;
        else EXPECT_EQ(static_cast<std::size_t>(std::count(linha.begin(), linha.end(), ';')) + 1, caso.campos) << linha;
    }
    // The blank takes the control character's place; the Roadnet ";" becomes ",".
    PedidoRemessa p;
    p.nomeRepresentante = "JOSE\tDA SILVA;ME";
    // Three empty fields come before the name and an empty weight follows it. The 21 characters
    // are 3 semicolons, 16 of name and 2 more semicolons.
    EXPECT_EQ(linhaPedidoRoadnet(p).substr(0, 21), ";;;JOSE DA SILVA,ME;;");
    ProdutoRemessa pr;
    pr.descricao = "ARROZ\nTIPO 1";
    // The description starts after the code of 15 and the next field of 10. One blank replaces the
    // line feed, so the text keeps its 12 characters.
    EXPECT_EQ(linhaProduto(pr).substr(25, 12), "ARROZ TIPO 1");
}
