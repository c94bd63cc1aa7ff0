/*
 * Turns the current row of a query into the record structures the planner files are written from.
 * A reader is built once per statement: its constructor looks up the column positions, and ler()
 * then fetches by position, so the name search is not repeated for each row. Nothing here steps
 * the query; the caller moves to a row and then calls ler(). The readers keep a reference to the
 * query, which must outlive them. A column the statement lacks gets index -1 and reads as empty
 * text or zero, so statements with different column sets can share a reader.
 */
#include "dispatch/leitura_registros.h"

#include <cstdio>

#include "common/text.h"
#include "dispatch/number_masks.h"
#include "dispatch/text.h"

namespace dispatch {
namespace {

// The width is a minimum, not a limit: 7 with width 2 gives "07", and a longer value is never cut.
// LeitorPedido also uses it with width 4 for the year.
std::string doisDigitos(int v, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, v);
    return buf;
}

} // namespace

LeitorColunas::LeitorColunas(db::Query& q) : q_(q), names_(q.columnNames()) {}

// Linear search ignoring case; if two columns share a name, the first one wins.
int LeitorColunas::indice(const char* name) const {
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (common::equalsIgnoringCase(names_[i], name)) return static_cast<int>(i);
    return -1;
}

std::string LeitorColunas::texto(int idx) const {
    if (idx < 0) return {};
    return q_.withColumn(idx, [](const db::Value& v) { return v.asString(); });
}

// Only a numeric value is masked (0.5 becomes ".50"). Text passes unchanged, so a statement that
// formats the column itself is not masked twice.
std::string LeitorColunas::d2(int idx) const {
    if (idx < 0) return {};
    return q_.withColumn(idx, [](const db::Value& v) { return v.isNumber() ? mascaraD2(v.asDouble()) : v.asString(); });
}

// Same rule as d2 with three decimals: the number 1.2345 becomes "1.235".
std::string LeitorColunas::d3(int idx) const {
    if (idx < 0) return {};
    return q_.withColumn(idx, [](const db::Value& v) { return v.isNumber() ? mascaraD3(v.asDouble()) : v.asString(); });
}

// NULL and an absent column both give 0, so a caller cannot tell either from a stored zero.
double LeitorColunas::numero(int idx) const {
    if (idx < 0) return 0;
    return q_.withColumn(idx, [](const db::Value& v) { return v.isNull() ? 0.0 : v.asDouble(); });
}

// c_ is declared before the indexes in the class, so it is built first; the initialisers call
// c_.indice and would read an unbuilt object if that order changed. The other readers depend on
// the same order.
LeitorCliente::LeitorCliente(db::Query& q)
    : c_(q), codigo_(c_.indice("CODIGO_CLIENTE")), razao_(c_.indice("RAZAO_SOCIAL")),
      endereco_(c_.indice("ENDERECO")), municipio_(c_.indice("MUNICIPIO")), bairro_(c_.indice("BAIRRO")),
      estado_(c_.indice("ESTADO")), cep_(c_.indice("CEP")), canal_(c_.indice("CANAL")),
      situacao_(c_.indice("SITUACAO")), lat_(c_.indice("LATITUDE")), lon_(c_.indice("LONGITUDE")),
      hi_(c_.indice("HORA_INICIAL")), hf_(c_.indice("HORA_FINAL")), cnpj_(c_.indice("CNPJ")) {}

ClienteRemessa LeitorCliente::ler() const {
    ClienteRemessa r;
    r.codigo = c_.texto(codigo_);
    r.razaoSocial = c_.texto(razao_);
    r.endereco = c_.texto(endereco_);
    r.municipio = c_.texto(municipio_);
    r.bairro = c_.texto(bairro_);
    r.estado = c_.texto(estado_);
    r.cep = common::somenteDigitos(c_.texto(cep_));
    r.canal = c_.texto(canal_);
    r.situacao = c_.texto(situacao_);
    r.latitude = c_.texto(lat_);
    r.longitude = c_.texto(lon_);
    r.horaInicial = c_.texto(hi_);
    r.horaFinal = c_.texto(hf_);
    r.cnpj = c_.texto(cnpj_);
    return r;
}

LeitorProduto::LeitorProduto(db::Query& q)
    : c_(q), codigo_(c_.indice("CODIGO_PRODUTO")), linha_(c_.indice("SEQUENCIAL_LINHA")),
      descricao_(c_.indice("DESCRICAO")), caixa_(c_.indice("QUANTIDADE_CAIXA")), bruto_(c_.indice("PESO_BRUTO")),
      liquido_(c_.indice("PESO_LIQUIDO")), situacao_(c_.indice("SITUACAO")) {}

ProdutoRemessa LeitorProduto::ler() const {
    ProdutoRemessa r;
    r.codigo = c_.texto(codigo_);
    r.linha = c_.texto(linha_);
    r.descricao = c_.texto(descricao_);
    // Quantity and both weights take two decimals here, while LeitorItem gives its gross weight
    // three.
    r.quantidadeCaixa = c_.d2(caixa_);
    r.pesoBruto = c_.d2(bruto_);
    r.pesoLiquido = c_.d2(liquido_);
    r.situacao = c_.texto(situacao_);
    return r;
}

LeitorPedido::LeitorPedido(db::Query& q)
    : c_(q), cliente_(c_.indice("CODIGO_CLIENTE")), tipo_(c_.indice("TIPO_ENTREGA")), data_(c_.indice("DATA_PEDIDO")),
      seq_(c_.indice("SEQUENCIAL_PEDIDO")), codRep_(c_.indice("CODIGO_REPRESENTANTE")),
      nomeRep_(c_.indice("NOME_REPRESENTANTE")), valor_(c_.indice("VALOR_TOTAL")), qtde_(c_.indice("TOTAL_QTDE")),
      peso_(c_.indice("TOTAL_PESO")), cco_(c_.indice("PESO_CCO")) {}

PedidoRemessa LeitorPedido::ler() const {
    PedidoRemessa r;
    r.sequencial = c_.texto(seq_);
    r.codigoCliente = c_.texto(cliente_);
    // texto would already return empty text for a missing column; the test instead leaves the
    // default that PedidoRemessa gives tipoEntrega.
    if (tipo_ >= 0) r.tipoEntrega = c_.texto(tipo_);
    std::string data = c_.texto(data_);
    // A date that does not parse leaves ano, mes and dia as the record initialised them.
    // 2024-03-07 gives "2024", "03" and "07".
    if (auto d = db::DateTime::parseIso(data)) {
        auto p = d->parts();
        r.ano = doisDigitos(p.year, 4);
        r.mes = doisDigitos(p.month, 2);
        r.dia = doisDigitos(p.day, 2);
    }
    r.codigoRepresentante = c_.texto(codRep_);
    r.nomeRepresentante = c_.texto(nomeRep_);
    r.valorTotal = c_.d2(valor_);
    r.totalQtde = c_.d2(qtde_);
    r.totalPeso = c_.d3(peso_);
    // Kept as a double, without a mask, unlike the text totals above.
    r.pesoCco = c_.numero(cco_);
    return r;
}

LeitorItem::LeitorItem(db::Query& q)
    : c_(q), seq_(c_.indice("SEQUENCIAL_PEDIDO")), produto_(c_.indice("CODIGO_PRODUTO")),
      caixa_(c_.indice("QUANTIDADE_CAIXA")), bruto_(c_.indice("PESO_BRUTO")), valor_(c_.indice("VALOR_TOTAL")),
      volume_(c_.indice("VOLUME")), cco_(c_.indice("PESO_CCO")) {}

ItemRemessa LeitorItem::ler() const {
    ItemRemessa r;
    r.sequencialPedido = c_.texto(seq_);
    r.codigoProduto = c_.texto(produto_);
    r.quantidadeCaixa = c_.d2(caixa_);
    // Three decimals, unlike the two that LeitorProduto uses for the column of the same name.
    r.pesoBruto = c_.d3(bruto_);
    r.valorTotal = c_.d2(valor_);
    r.volume = c_.texto(volume_);
    r.pesoCco = c_.numero(cco_);
    return r;
}

LeitorVeiculo::LeitorVeiculo(db::Query& q)
    : c_(q), placa_(c_.indice("NUMERO_PLACA")), codigo_(c_.indice("CODIGO")), situacao_(c_.indice("SITUACAO")),
      carga_(c_.indice("CAPACIDADE_CARGA")), m3_(c_.indice("CAPACIDADE_M3")) {}

VeiculoRemessa LeitorVeiculo::ler() const {
    auto capacidade = [this](int idx) -> std::string {
        if (idx < 0) return {};
        // The column as the masked text, or a number masked here.
        std::string t = c_.d2(idx);
        // Dropping both separators leaves hundredths without a mark: 12000.5 is masked to
        // "12000.50" and ends as "1200050", as does the text "12.000,50".
        return common::SubstituiTexto(common::SubstituiTexto(t, ",", ""), ".", "");
    };
    VeiculoRemessa r;
    r.placa = c_.texto(placa_);
    r.codigo = c_.texto(codigo_);
    r.situacao = c_.texto(situacao_);
    r.capacidadeCarga = capacidade(carga_);
    r.capacidadeM3 = capacidade(m3_);
    return r;
}

} // namespace dispatch
