#pragma once
// Data access of the Ravex invoiced trip: the trip row of a manifest, its
// deliveries (one per order), its invoices with their items, and the ids the
// service gives back for each. Company 0 reads the manifest of any company.
#include <cstdint>

#include "database/dataset.h"
#include "database/value.h"

namespace db {
class Session;
}

namespace monitoring::sql {

// Q_ViagemFaturada: one row for a manifest that is not cancelled, not a
// transshipment and has no returned invoice; none otherwise.
db::DataSet Q_ViagemFaturada(db::Session& s, std::int64_t empresa, std::int64_t romaneio);
// Q_Entregas: one row per order of the manifest, descending loading order,
// SEQUENCIA numbering the rows from 1.
db::DataSet Q_Entregas(db::Session& s, std::int64_t empresa, std::int64_t romaneio);
// Q_NotasFiscais: the manifest's authorised electronic invoices.
db::DataSet Q_NotasFiscais(db::Session& s, std::int64_t empresa, std::int64_t romaneio);
// Q_ItensNotasFiscais: the items of one of those invoices, SEQUENCIA and
// PRIORIDADE numbering them from 1.
db::DataSet Q_ItensNotasFiscais(db::Session& s, const db::Value& idNotaFiscal, std::int64_t romaneio,
                                std::int64_t empresa);

// The service's ids; a null value clears one.
void gravarViagemMonitoramento(db::Session& s, std::int64_t romaneio, const db::Value& id);
void gravarEntregaMonitoramento(db::Session& s, const db::Value& pedido, const db::Value& id);
void gravarNotaMonitoramento(db::Session& s, const db::Value& idNotaFiscal, const db::Value& id);
void gravarItemNotaMonitoramento(db::Session& s, const db::Value& idItemNota, const db::Value& id);
// Clears the ids of every item of one invoice.
void limparItensNotaMonitoramento(db::Session& s, const db::Value& idNotaFiscal);

} // namespace monitoring::sql
