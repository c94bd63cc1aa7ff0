#pragma once
// The statements the planner files are read from. Orders come from key list
// 1 and vehicles from key list 2; the company is the CODIGO_EMPRESA
// parameter. Numbers come back as numbers: the writers apply the D2/D3 masks.
#include <string>
#include <utility>
#include <vector>

#include "database/dialect.h"
#include "database/value.h"

namespace dispatch {

// A statement with the values of its parameters; writers set CODIGO_EMPRESA
// themselves when the statement has it, the rest is bound as given.
struct ConsultaRemessa {
    std::string sql;
    std::vector<std::pair<std::string, db::Value>> params;
    void set(const std::string& name, db::Value value);
};

// "(SELECT NUMERO FROM <key list> WHERE CHAVE = key)", for an IN filter.
std::string chave(const db::Dialect& d, int key);
// The text expression with "Ç", "Ã", "Õ" replaced by C, A, O.
std::string semCedilha(const std::string& expr);
// The customer file's columns over a row source that gives CODIGO_CLIENTE,
// RAZAO_SOCIAL, RUA, NUM (street and number, trimmed, null when empty),
// MUNICIPIO, BAIRRO, ESTADO, CEP, CANAL, SITUACAO, LATITUDE, LONGITUDE and
// CNPJ: street and number joined into ENDERECO (50 characters), the fixed
// hours, distinct rows ordered by RAZAO_SOCIAL.
std::string clientesDistintos(const std::string& base);

// Item rules as SQL expressions over ITEM_PEDIDO I and PRODUTO PR.
std::string regraQ1(const db::Dialect& d); // unit quantity, order totals
std::string regraQ2(const db::Dialect& d); // unit quantity, item lines
std::string regraW();                       // weight
std::string regraV();                       // value

ConsultaRemessa qryRemessaCliente(const db::Dialect& d);
ConsultaRemessa qryRemessaProduto(const db::Dialect& d);
// One row per order, ordered by delivery customer, order number.
ConsultaRemessa qryRemessaPedido(const db::Dialect& d);
// The items of every order of the selection, in the order of
// qryRemessaPedido and then by product code, so the writers read both in
// step with one statement each.
ConsultaRemessa qryRemessaItensPedido(const db::Dialect& d);
ConsultaRemessa qryRemessaVeiculo(const db::Dialect& d);

} // namespace dispatch
