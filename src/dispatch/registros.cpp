/*
 * Builds single lines of the dispatch files from plain text records, without opening a file or
 * reading the database. The fixed-width builders append their fields in column order through a, n
 * and limpo, which pad or cut to an exact width, so a line's length is the sum of its widths. The
 * semicolon builders clean their texts with r, join the pieces and convert the joined line to
 * Windows-1252 once. No state is kept between calls.
 */
#include "dispatch/registros.h"

#include "common/text.h"
#include "common/windows1252.h"
#include "dispatch/number_masks.h"
#include "dispatch/text.h"

namespace dispatch {
namespace {

std::string a(const std::string& s, std::size_t w) { return formatarCampo1252(s, Campo::A, w); }
// An empty value comes out as all zeros, and a value longer than w loses its right-hand digits:
// "123456" with w = 5 gives "12345".
std::string n(const std::string& s, std::size_t w) { return formatarCampo1252(s, Campo::N, w); }
std::string limpo(const std::string& s, std::size_t w) {
    // Symbols are deleted before the field is padded. The other way round, each deleted character
    // would leave the field one short and shift the columns after it.
    return formatarCampo1252(removerAcentos(s), Campo::A, w);
}
std::string virgula(const std::string& s) { return common::SubstituiTexto(s, ".", ","); }
// A field of the semicolon files: a ";" of its own would shift the fields
// after it, and a line break would split the line.
std::string r(const std::string& s) { return common::SubstituiTexto(common::semControles(s), ";", ","); }

} // namespace

std::string linhaCliente(const ClienteRemessa& c, bool roadnet) {
    std::string out;
    out.reserve(240);
    out += "10";
    out += limpo(c.codigo, 15);
    out += limpo(c.razaoSocial, 30);
    out += limpo(c.endereco, 50);
    out += limpo(c.municipio, 30);
    out += limpo(c.bairro, 30);
    out += limpo(c.estado, 20);
    out += a(c.cep, 10);
    out += a(c.canal, 5);
    out += a(c.situacao, 1);
    // The coordinates go through a, not limpo, because limpo deletes commas and would turn
    // "-23,55" into "-2355".
    out += a(roadnet ? virgula(c.latitude) : c.latitude, 10);
    out += ' ';
    out += a(roadnet ? virgula(c.longitude) : c.longitude, 10);
    out += ' ';
    out += a(c.horaInicial, 4);
    out += a(c.horaFinal, 4);
    out += a(c.cnpj, 14);
    return out;
}

std::string linhaProduto(const ProdutoRemessa& p) {
    std::string out;
    out.reserve(160);
    out += a(p.codigo, 15);
    out += a(p.linha, 10);
    out += a(p.descricao, 60);
    out += a("", 2);
    out += n(p.quantidadeCaixa, 5);
    out += n(p.pesoBruto, 15);
    out += n(p.pesoLiquido, 15);
    out += n("", 15);
    out += n("", 15);
    out += a(p.situacao, 1);
    return out;
}

std::string cabecalhoPedido(const PedidoRemessa& p) {
    std::string out;
    out.reserve(118);
    out += a("", 15);
    out += a("", 1);
    out += a("", 3);
    out += a(p.codigoCliente, 15);
    out += a(p.tipoEntrega, 1);
    out += n(p.ano, 4);
    out += n(p.mes, 2);
    out += n(p.dia, 2);
    out += n(p.sequencial, 15);
    out += a("", 3);
    out += n(p.codigoRepresentante, 8);
    out += a(p.nomeRepresentante, 40);
    out += n(p.valorTotal, 9);
    return out;
}

// Blocks follow the head and one another with no separator, so item k, counted from 0, starts at
// offset 118 + 68 * k (item 2 at 254). Changing a width here moves every later item.
std::string blocoItem(const ItemRemessa& i) {
    std::string out;
    out.reserve(68);
    out += a(i.codigoProduto, 15);
    out += n(i.pesoBruto, 15);
    out += n(i.volume, 15);
    out += n("", 16);
    out += n(i.quantidadeCaixa, 7);
    return out;
}

std::string linhaVeiculo(const VeiculoRemessa& v) {
    std::string out;
    out.reserve(71);
    out += a(v.placa, 20);
    out += n(v.codigo, 15);
    out += n(v.situacao, 3);
    out += n(v.capacidadeCarga, 9);
    out += n("", 4);
    out += n("", 3);
    out += n("", 7);
    out += n(v.capacidadeM3, 10);
    return out;
}

std::string linhaPedidoRoadnet(const PedidoRemessa& p) {
    // Values pass r one by one, before joining, so the semicolons left in the line are the
    // separators. pesoCco is a double and gets its text from mascaraMilhar3; the other amounts are
    // already text and only change their decimal mark.
    return common::toWindows1252(r(p.sequencial) + ";" + r(p.codigoCliente) + ";" + r(p.codigoRepresentante) + ";" +
                                 r(p.nomeRepresentante) + ";" + r(virgula(p.totalPeso)) + ";" +
                                 r(mascaraMilhar3(p.pesoCco)) + ";" + r(virgula(p.totalQtde)));
}

std::string linhaProdutoRoadnet(const ItemRemessa& i, long long numeroLinha) {
    // numeroLinha skips r because the digits of an integer hold neither a semicolon nor a control
    // character.
    return common::toWindows1252(r(i.sequencialPedido) + ";" + r(i.codigoProduto) + ";" + r(virgula(i.pesoBruto)) +
                                 ";" + r(mascaraMilhar3(i.pesoCco)) + ";" + r(virgula(i.quantidadeCaixa)) + ";" +
                                 std::to_string(numeroLinha));
}

std::string linhaProdutoCargaRoadnet(const std::string& codigo, const std::string& descricao) {
    return common::toWindows1252(r(codigo) + ";" + r(descricao) + ";");
}

} // namespace dispatch
