#pragma once
// Data access of the Trafegus trips: the trip document's queries, the helper
// query and the provider ids written back. Every value is bound.
#include <cstdint>
#include <string>

#include "database/dataset.h"

namespace db {
class Session;
}

namespace monitoring::sql {

// Carrier, driver, both helpers and the vehicle description of a manifest.
db::DataSet Q_BuscaAjudanteRomaneio(db::Session& s, std::int64_t empresa, std::int64_t romaneio);

// The trip row (none when the manifest has no outgoing invoice); company 0
// skips the company filter.
db::DataSet Q_InserirViagemTrafegus(db::Session& s, std::int64_t empresa, std::int64_t romaneio);
db::DataSet Q_VeiculoTrafegus(db::Session& s, std::int64_t empresa, std::int64_t romaneio);
db::DataSet Q_MotoristaTrafegus(db::Session& s, std::int64_t empresa, std::int64_t romaneio);
db::DataSet Q_OrigemEmpresaTrafegus(db::Session& s, std::int64_t empresa, std::int64_t romaneio);
// Delivery places in loading order, addresses already shaped for Trafegus.
db::DataSet Q_LocalEntregaTrafegus(db::Session& s, std::int64_t empresa, std::int64_t romaneio);
// The first place in loading order, street without the number.
db::DataSet Q_ClienteUltimaEntregaTrafegus(db::Session& s, std::int64_t empresa, std::int64_t romaneio);
db::DataSet Q_ConhecimentosTrafegus(db::Session& s, std::int64_t empresa, std::int64_t romaneio,
                                    std::int64_t cliente);
db::DataSet Q_NFeConhecimentosTrafegus(db::Session& s, std::int64_t empresa, std::int64_t romaneio,
                                       std::int64_t idCte);
db::DataSet Q_ConhecimentoUltimaEntregaTrafegus(db::Session& s, std::int64_t empresa, std::int64_t romaneio);

// Street + "," + number within 50 characters: the street gives way.
std::string enderecoComNumero(const std::string& rua, const std::string& numero);
// Ç→C, Ã→A, Õ→O (capitals only), as the provider's address fields expect.
std::string semCedilhaTil(const std::string& texto);

void atualizarVeiculoTrafegus(db::Session& s, std::int64_t codigoEquipamento, const std::string& id);
void atualizarMotoristaTrafegus(db::Session& s, std::int64_t idEntidade, const std::string& id);
void atualizarViagemTrafegus(db::Session& s, std::int64_t romaneio, const std::string& idViagem);

} // namespace monitoring::sql
