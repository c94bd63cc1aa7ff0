#pragma once
// The statements of the initial load: the two pick lists of the console's
// "Carga Inicial" page and the product and customer statements its writers
// read. The picks reach the statements through key lists 2 (vehicles),
// 3 (families) and 4 (groups).
#include <cstdint>

#include "database/dataset.h"
#include "database/session.h"
#include "dispatch/consultas_remessa.h"

namespace dispatch {

inline constexpr int kChaveVeiculos = 2;
inline constexpr int kChaveFamilias = 3;
inline constexpr int kChaveGrupos = 4;

// qryProdutos: CODIGO_GRUPO, GRUPO, CODIGO_FAMILIA, FAMILIA and SELECIONADO
// = 0, the active groups with their family, by family code then group code.
db::DataSet abrirQryProdutos(db::Session& session);
// qryVeiculos: CODIGO, NUMERO_PLACA, UF_PLACA, MODELO, PROPRIETARIO,
// DENOMINACAO, ID_INTEGRACAO_RAVEX and SELECIONADO = 0, the active vehicles.
db::DataSet abrirQryVeiculos(db::Session& session);

// qryCargaInicialProduto: the active products whose material's family is in
// key list 3 and whose material's group is in key list 4, each list matched
// on its own, by description. No parameter.
ConsultaRemessa qryCargaInicialProduto(const db::Dialect& d);

// Q_CargaIinicialCliente: the customers of the company's orders (not
// cancelled) of a period, one row per delivery place of the customer (or one
// with the customer's own address when it has none), in the customer file's
// columns. Parameters CODIGO_EMPRESA, DATA_FATURAMENTO_INICIAL and
// DATA_FATURAMENTO_FINAL; the period filters the billing date when the
// company's ROTEIRIZAR_PEDIDOS_FILTRO is 'F', else the issue date.
ConsultaRemessa qCargaInicialCliente(const db::Dialect& d, std::int64_t empresa, const db::DateTime& inicial,
                                     const db::DateTime& final_);
// The same statement opened as the page's list.
db::DataSet abrirQCargaInicialCliente(db::Session& session, const ConsultaRemessa& consulta);

} // namespace dispatch
