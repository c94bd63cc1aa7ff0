#include "dispatch/consultas_remessa.h"

#include "dispatch/tabelas.h"

namespace dispatch {
// Meant to follow IN. An empty key list gives an empty subquery, so nothing matches, rather than
// everything.
std::string chave(const db::Dialect& d, int key) {
    return "(SELECT NUMERO FROM " + d.keyListTable() + " WHERE CHAVE = " + std::to_string(key) + ")";
}

// Only these three capitals change: 'AÇÕES' becomes 'ACOES', while 'É' and small letters pass
// through. Each is replaced by one letter, so the length in characters stays the same.
std::string semCedilha(const std::string& expr) {
    return "REPLACE(REPLACE(REPLACE(" + expr + ", 'Ç', 'C'), 'Ã', 'A'), 'Õ', 'O')";
}

namespace {

// X when X is neither null nor 0, else Y.
std::string ou(const std::string& x, const std::string& y) {
    // The text of x appears twice, so it must be an expression that can be repeated. With y = 5,
    // an x of null or 0 gives 5 and an x of 3 gives 3.
    return "CASE WHEN COALESCE(" + x + ", 0) <> 0 THEN " + x + " ELSE " + y + " END";
}

// The divisor of the unit quantity falls back only when a weight is null: an
// average weight of 0 divides by zero and the statement fails, as on the
// ERP's server.
const std::string kPesoMedioOuNulo = "COALESCE(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO, 0)";

// The unit weight of the item's weight falls back also past a 0: an average
// weight of 0 must not make a unit item weigh nothing.
std::string pesoUnitario() { return ou("I.PESO_MEDIO_ESTOQUE", ou("PR.PESO_LIQUIDO", "0")); }

// The branches are tried in order: shipped quantity, then units as ordered, then quantity divided
// by unit weight with a floor of 1. A quantity of 10 at weight 4 gives 2.5; a quantity of 2 gives
// 0.5 and so 1. The caller supplies the SQL condition for "shipped", which is the only difference
// between regraQ1 and regraQ2.
std::string quantidade(const db::Dialect& d, const std::string& expedido) {
    std::string r = d.divide("I.QUANTIDADE", kPesoMedioOuNulo);
    return "(CASE WHEN " + expedido + " THEN " + ou("I.QUANTIDADE_EXPEDIDO", "I.QUANTIDADE") +
           " WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN COALESCE(I.QUANTIDADE, 1)" + " WHEN " + r + " < 1 THEN 1 ELSE " +
           r + " END)";
}

// Ends inside an open WHERE, so callers append " AND ...", GROUP BY or ORDER BY, while extra joins
// must come in through the argument. The text holds :CODIGO_EMPRESA, which has to be set before
// the statement runs.
std::string itensDaSelecao(const db::Dialect& d, const std::string& outrasJuncoes = "") {
    return " FROM " + std::string(tabela::PEDIDO) + " P JOIN " + tabela::ITEM_PEDIDO +
           " I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO LEFT JOIN " + tabela::PRODUTO +
           " PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO" + outrasJuncoes + " WHERE P.SEQUENCIAL_PEDIDO IN " + chave(d, 1) +
           " AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA";
}

// The shipping customer wins over the ordering one. SELECT, GROUP BY and ORDER BY share this text,
// so they cannot drift apart.
const std::string kClienteEntrega = "COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE)";

} // namespace

// A name already present is overwritten, so each parameter set here has one value and a statement
// can be run again with another.
void ConsultaRemessa::set(const std::string& name, db::Value value) {
    for (auto& p : params)
        if (p.first == name) {
            p.second = std::move(value);
            return;
        }
    params.emplace_back(name, std::move(value));
}

std::string regraQ1(const db::Dialect& d) { return quantidade(d, "I.EXPEDIDO = 1"); }

// Shipping mode 'B' does not count as shipped here. For a unit item of 10 with 8 shipped in that
// mode, regraQ1 gives 8 and this rule gives 10.
std::string regraQ2(const db::Dialect& d) { return quantidade(d, "I.EXPEDIDO = 1 AND I.MODO_EMBARQUE <> 'B'"); }

// A unit item is multiplied by its unit weight: 10 units with an average weight of 0 and a net
// weight of 2.5 give 25. For other items the quantity is itself the weight.
std::string regraW() {
    return "(CASE WHEN I.EXPEDIDO = 1 AND I.MODO_EMBARQUE <> 'B' THEN " + ou("I.QUANTIDADE_PESO", "I.QUANTIDADE") +
           " WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * (" + pesoUnitario() + ")" +
           " ELSE COALESCE(I.QUANTIDADE, 0) END)";
}

// Finds the amount to be priced, then multiplies it by the unit price. An unshipped unit item of 4
// with net weight 2.5 and price 10 is worth 100 when the product is priced in KG, and 40
// otherwise. The outer COALESCE turns a missing factor into 0, so the item adds nothing to the
// total.
std::string regraV() {
    const std::string kg = "COALESCE(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'";
    const std::string unidade = "I.TIPO_UNIDADE_MEDIDA = 'U'";
    return "COALESCE(CASE WHEN I.EXPEDIDO = 1 THEN (CASE WHEN " + unidade + " AND " + kg + " THEN " +
           ou("I.QUANTIDADE_PESO", "I.QUANTIDADE * PR.PESO_LIQUIDO") + " WHEN " + unidade + " THEN " +
           ou("I.QUANTIDADE_EXPEDIDO", "I.QUANTIDADE") + " ELSE " + ou("I.QUANTIDADE_PESO", "I.QUANTIDADE") +
           " END) * I.VALOR_UNITARIO" + " ELSE (CASE WHEN " + unidade + " AND " + kg +
           " THEN I.QUANTIDADE * PR.PESO_LIQUIDO WHEN " + unidade +
           " THEN I.QUANTIDADE ELSE COALESCE(I.QUANTIDADE, 0) END) * I.VALOR_UNITARIO END, 0)";
}

// The place joined here is the one named by the order, so each order brings one address, unlike
// the initial load, which takes all the customer's places. Coordinates follow the same choice as
// the address.
ConsultaRemessa qryRemessaCliente(const db::Dialect& d) {
    auto endereco = [](const std::string& col) {
        return "CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL THEN L." + col + " ELSE C." + col + " END";
    };
    std::string base =
        "SELECT C.CODIGO_CLIENTE, SUBSTR(" + semCedilha("C.RAZAO_SOCIAL") + ", 1, 30) RAZAO_SOCIAL, NULLIF(TRIM(" +
        semCedilha(endereco("ENDERECO")) + "), '') RUA, NULLIF(TRIM(" + endereco("NUMERO") + "), '') NUM, SUBSTR(" +
        endereco("CIDADE") + ", 1, 30) MUNICIPIO, SUBSTR(" + endereco("BAIRRO") + ", 1, 30) BAIRRO, " +
        endereco("UF") + " ESTADO, " + endereco("CEP") +
        " CEP, SUBSTR(TP.CODIGO, 1, 5) CANAL, CASE WHEN C.SITUACAO = 'A' THEN '0' ELSE '1' END SITUACAO, SUBSTR(" +
        endereco("LATITUDE") + ", 1, 10) LATITUDE, SUBSTR(" + endereco("LONGITUDE") +
        ", 1, 10) LONGITUDE, SUBSTR(REPLACE(REPLACE(REPLACE(C.CGC, '.', ''), '/', ''), '-', ''), 1, 14) CNPJ FROM " +
        tabela::PEDIDO + " P JOIN " + tabela::CLIENTE + " C ON " + kClienteEntrega + " = C.CODIGO_CLIENTE LEFT JOIN " +
        tabela::LOCAL_ENTREGA + " L ON L.SEQUENCIAL_LOCAL_ENTREGA = P.SEQUENCIAL_LOCAL_ENTREGA LEFT JOIN " +
        tabela::TIPO_CADASTRO + " TP ON TP.ID_TIPO_CADASTRO = C.ID_TIPO_CADASTRO WHERE P.SEQUENCIAL_PEDIDO IN " +
        chave(d, 1) + " AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND COALESCE(UPPER(" + endereco("UF") +
        "), ' ') <> 'EX'";
    return {clientesDistintos(base), {}};
}

// The base must supply RUA and NUM apart, as they are joined only here. A street of 60 characters
// with a number of 4 is cut to 49 - 4 = 45, and 45 + 1 + 4 = 50; one of 48 is cut to 44.
std::string clientesDistintos(const std::string& base) {
    // Street and number share 50 characters; the street gives way. Written
    // so an empty number behaves as on the ERP's database, where an empty
    // text is null (a cut street then vanishes and a lone comma remains).
    // A customer's several delivery places follow each other by address, on
    // every engine (the address is never null).
    std::string enderecoFinal =
        "CASE WHEN LENGTH(RUA) + 1 + COALESCE(LENGTH(NUM), 0) > 50 THEN CASE WHEN NUM IS NULL THEN '' ELSE "
        "COALESCE(SUBSTR(RUA, 1, CASE WHEN LENGTH(RUA) > 49 THEN 49 ELSE LENGTH(RUA) END - LENGTH(NUM)), '') END "
        "ELSE COALESCE(RUA, '') END || ',' || COALESCE(NUM, '')";
    // DISTINCT works on the finished address, so rows that differ only in what was cut away become
    // one.
    return "SELECT DISTINCT CODIGO_CLIENTE, RAZAO_SOCIAL, " + enderecoFinal +
           " ENDERECO, MUNICIPIO, BAIRRO, ESTADO, CEP, CANAL, SITUACAO, LATITUDE, LONGITUDE, '0000' HORA_INICIAL, "
           "'0000' HORA_FINAL, CNPJ FROM (" +
           base + ") X ORDER BY RAZAO_SOCIAL, CODIGO_CLIENTE, ENDERECO";
}

// The order is part of the group, so a product found in two orders is listed under each. Asking
// for PR.SITUACAO = 0 also drops items without a product, which the left join had kept.
ConsultaRemessa qryRemessaProduto(const db::Dialect& d) {
    return {"SELECT P.SEQUENCIAL_PEDIDO, PR.CODIGO_PRODUTO, PR.SEQUENCIAL_LINHA, SUBSTR(PR.DESCRICAO, 1, 30) DESCRICAO, "
            "PR.QUANTIDADE_CAIXA, PR.PESO_BRUTO, PR.PESO_LIQUIDO, CASE WHEN PR.SITUACAO = 0 THEN 'A' ELSE 'I' END "
            "SITUACAO" +
                itensDaSelecao(d) +
                " AND PR.SITUACAO = 0 GROUP BY P.SEQUENCIAL_PEDIDO, PR.CODIGO_PRODUTO, PR.SEQUENCIAL_LINHA, "
                "PR.DESCRICAO, PR.QUANTIDADE_CAIXA, PR.PESO_BRUTO, PR.PESO_LIQUIDO, PR.SITUACAO, I.EXPEDIDO, "
                "I.TIPO_UNIDADE_MEDIDA, I.QUANTIDADE, I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE_PESO, I.VALOR_UNITARIO "
                "ORDER BY P.SEQUENCIAL_PEDIDO, SUBSTR(PR.DESCRICAO, 1, 30)",
            {}};
}

ConsultaRemessa qryRemessaPedido(const db::Dialect& d) {
    // One weight text feeds both sums, so PESO_CCO is a part of TOTAL_PESO: a 'CCO' item of 30
    // beside another of 70 gives 100 and 30.
    const std::string w = regraW();
    return {"SELECT " + kClienteEntrega +
                " CODIGO_CLIENTE, 'O' TIPO_ENTREGA, COALESCE(P.DATA_ENTREGA, P.DATA_EMISSAO) DATA_PEDIDO, "
                "P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, P.CODIGO_REPRESENTANTE, " +
                semCedilha("R.RAZAO_SOCIAL") + " NOME_REPRESENTANTE, COALESCE(SUM(" + regraV() +
                "), 0) VALOR_TOTAL, SUM(" + regraQ1(d) + ") TOTAL_QTDE, SUM(" + w +
                ") TOTAL_PESO, SUM(CASE WHEN PR.TIPO_CLASSIFICACAO = 'CCO' THEN " + w + " ELSE 0 END) PESO_CCO" +
                itensDaSelecao(d, " LEFT JOIN " + std::string(tabela::REPRESENTANTE) +
                                      " R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE") +
                " GROUP BY " + kClienteEntrega +
                ", COALESCE(P.DATA_ENTREGA, P.DATA_EMISSAO), P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, "
                "P.CODIGO_REPRESENTANTE, R.RAZAO_SOCIAL ORDER BY " +
                kClienteEntrega + ", P.NUMERO_PEDIDO, P.SEQUENCIAL_PEDIDO",
            {}};
}

// Two items of one product keep the order they were keyed in, on every
// engine (the files must not depend on how the engine breaks a tie).
ConsultaRemessa qryRemessaItensPedido(const db::Dialect& d) {
    const std::string w = regraW();
    // One row per item, without grouping. The sort begins with the same customer and order keys as
    // qryRemessaPedido, so both statements go through the orders in the same sequence.
    return {"SELECT I.SEQUENCIAL_PEDIDO, PR.CODIGO_PRODUTO, ROUND(" + regraQ2(d) + ") QUANTIDADE_CAIXA, " + w +
                " PESO_BRUTO, ROUND(" + regraV() +
                ", 2) VALOR_TOTAL, 0 VOLUME, CASE WHEN PR.TIPO_CLASSIFICACAO = 'CCO' THEN " + w +
                " ELSE 0 END PESO_CCO" + itensDaSelecao(d) + " ORDER BY " + kClienteEntrega +
                ", P.NUMERO_PEDIDO, P.SEQUENCIAL_PEDIDO, PR.CODIGO_PRODUTO, I.SEQUENCIAL_ITEM_PEDIDO",
            {}};
}

// A vehicle without a plate comes last, where the ERP's server sorts nulls.
ConsultaRemessa qryRemessaVeiculo(const db::Dialect& d) {
    // Spaces inside the plate are removed, so 'ABC 1D23' becomes 'ABC1D23'. A ticked vehicle that
    // has since become inactive is left out by the WHERE, even though its code is in the key list.
    return {"SELECT DISTINCT REPLACE(E.NUMERO_PLACA, ' ', '') NUMERO_PLACA, E.CODIGO_EQUIPAMENTO CODIGO, CASE WHEN "
            "E.ATIVO_INATIVO = 'A' THEN '000' ELSE '001' END SITUACAO, E.CAPACIDADE_CARGA, E.CAPACIDADE_M3 FROM " +
                std::string(tabela::EQUIPAMENTO) + " E WHERE E.CODIGO_EQUIPAMENTO IN " + chave(d, 2) +
                " AND E.ATIVO_INATIVO = 'A' ORDER BY " + d.nullsLast("NUMERO_PLACA"),
            {}};
}

} // namespace dispatch
