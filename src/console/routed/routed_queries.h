#pragma once
// Data access of the routed-loads page and its details window: the list of
// imports, the manifests and orders of one import, the cross-docking blocks
// and what the route map reads. All SQL of these screens lives here.
#include <cstdint>
#include <optional>
#include <string>

#include "console/routed/route_map.h"
#include "database/dataset.h"
#include "database/session.h"
#include "database/value.h"

namespace routed {

// The database's undo of a route import.
inline constexpr const char* kProcDesfazerRoteirizados = "NORVA_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS";

// qryRetorno: the imports of one company whose import day lies in the
// period (both ends cut to the day), by identifier. Columns CODIGO_EMPRESA,
// ID_RETORNO_ROTEIRIZADOR, DATA_IMPORTACAO, SITUACAODESC, SITUACAO, ARQUIVO,
// NOME_ARQUIVO, INCONSISTENCIAS.
db::DataSet abrirRetorno(db::Session& session, std::int64_t codigoEmpresa, const db::DateTime& dataInicial,
                         const db::DateTime& dataFinal);

// One import by identifier and company (the same columns), for callers that
// name an import instead of picking it from the list.
db::DataSet buscarRetorno(db::Session& session, std::int64_t codigoEmpresa, std::int64_t idRetorno);

// qryRomaneios: one row per manifest that an order of the import is on now,
// by manifest. CARREGAMENTO_INICIADO counts the lot rows of the manifest's
// order items (above 0: loading has started).
// No import (an empty list) gives the columns without rows.
db::DataSet abrirRomaneios(db::Session& session, std::optional<std::int64_t> idRetorno);

// qryPedidos: the import's orders, by manifest, loading order and number.
db::DataSet abrirPedidos(db::Session& session, std::optional<std::int64_t> idRetorno);

// Cross docking on: loaded in delivery order. Commits on its own.
void ativarCrossDocking(db::Session& session, std::int64_t romaneio);
// Cross docking off: the loading order reversed and numbered from 1.
// Commits on its own.
void desativarCrossDocking(db::Session& session, std::int64_t romaneio);

// The map of one manifest: its orders in loading order with the delivery
// place's coordinates (the customer's when the place has none) and the
// planner's route line when one is stored.
RouteMap carregarMapa(db::Session& session, std::int64_t romaneio);

} // namespace routed
