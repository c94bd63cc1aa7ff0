#pragma once
// Data access of the Ravex vehicle load: the vehicle's type and owner as the
// type send and the carrier lookup read them, the vehicle as its send reads
// it, and the ids the service gives back.
#include <cstdint>
#include <string>

#include "database/dataset.h"
#include "database/value.h"

namespace db {
class Session;
}

namespace monitoring::sql {

// Q_TipoVeiculo and Q_Veiculo for one vehicle, positioned on their row;
// empty when the vehicle has no fleet type. PESO is the type's capacity in
// kilograms and CUBAGEM its capacity in cubic metres.
db::DataSet Q_TipoVeiculo(db::Session& s, const db::Value& codigoEquipamento);
db::DataSet Q_Veiculo(db::Session& s, const db::Value& codigoEquipamento);

void gravarIdTipoFrota(db::Session& s, const db::Value& codigoTipo, const std::string& id);
void gravarIdProprietario(db::Session& s, const db::Value& codigoProprietario, const std::string& id);
void gravarIdEquipamento(db::Session& s, const db::Value& codigoEquipamento, const std::string& id);

} // namespace monitoring::sql
