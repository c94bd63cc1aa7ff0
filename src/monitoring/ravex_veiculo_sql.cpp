/*
 * Reads one vehicle with its fleet type and owner through two queries built on a common join, and
 * writes the ids Ravex returns through one shared update helper. The ids close the loop: what the
 * three writers store is what the queries select on the next read, and callers decide from it what
 * still has to be sent. A dataset already open does not show an id written later, so it has to be
 * queried again.
 */
#include "monitoring/ravex_veiculo_sql.h"

#include "database/query.h"
#include "database/session.h"

namespace monitoring::sql {
namespace {

// The inner join drops a vehicle without a fleet type, which is how callers notice it. The left
// join keeps a vehicle without an owner, with the P columns null. The leading blank separates FROM
// from the select list put before it.
constexpr const char* kJuncaoVeiculo =
    " FROM NORVA_FRO.V_EQUIPAMENTO E"
    " JOIN NORVA_FRO.TIPO_FROTA T ON T.CODIGO_TIPO = E.CODIGO_TIPO"
    " LEFT JOIN NORVA_FRO.PROPRIETARIO P ON P.CODIGO_PROPRIETARIO = E.CODIGO_PROPRIETARIO"
    " WHERE E.CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO";

// Callers read fields from the current row without an index, so the cursor is set on the first row
// before the dataset is handed over. A null vehicle code equals nothing in SQL and gives an empty
// set.
db::DataSet abrir(db::Session& s, const std::string& sql, const db::Value& equipamento) {
    db::Query q(s, sql);
    q.bind("CODIGO_EQUIPAMENTO", equipamento);
    db::DataSet d = q.open();
    d.first();
    return d;
}

// Each statement passed in must name :id_integracao_ravex and :chave. An id already stored is
// overwritten, and a key that matches no row changes nothing.
void gravarId(db::Session& s, const char* sql, const db::Value& chave, const std::string& id) {
    db::Query q(s, sql);
    q.bind("id_integracao_ravex", db::Value(id)).bind("chave", chave).execute();
}

} // namespace

// "peso" carries the type's cubic-metre capacity and "cubagem" its kilogram
// one: the receiving service has always read the two fields that way.
db::DataSet Q_TipoVeiculo(db::Session& s, const db::Value& codigoEquipamento) {
    // ID_INTEGRACAO_RAVEX is the fleet type's id here. TARA is the highest among the vehicles of
    // the type: 7000 and 7500 give 7500, and nulls are ignored.
    return abrir(s,
                 std::string("SELECT P.CNPJ_CPF, P.ID_INTEGRACAO_RAVEX TRANSPORTADORID,"
                             " T.ID_INTEGRACAO_RAVEX TIPOVEICULOID, T.ID_INTEGRACAO_RAVEX, E.NUMERO_PATRIMONIO FROTA,"
                             " E.NUMERO_PLACA, T.CAPACIDADE_M3 PESO, T.CAPACIDADE_KG CUBAGEM,"
                             " (SELECT MAX(X.TARA_KG) FROM NORVA_FRO.EQUIPAMENTO X WHERE X.CODIGO_TIPO = E.CODIGO_TIPO)"
                             " TARA, E.CODIGO_TIPO, P.DESCRICAO NOME, E.CODIGO_PROPRIETARIO") +
                     kJuncaoVeiculo,
                 codigoEquipamento);
}

db::DataSet Q_Veiculo(db::Session& s, const db::Value& codigoEquipamento) {
    // ID_INTEGRACAO_RAVEX is the owner's id in this query; the vehicle's own is EQUIPAMENTOID.
    // TARA is this vehicle's, not the type's maximum. TIPO_RODADO '02' or '05' becomes 2, and
    // anything else, null included, becomes 3.
    return abrir(s,
                 std::string("SELECT P.ID_INTEGRACAO_RAVEX TRANSPORTADORID, T.ID_INTEGRACAO_RAVEX TIPOVEICULOID,"
                             " E.NUMERO_PATRIMONIO FROTA, E.NUMERO_PLACA PLACA, T.CAPACIDADE_M3 PESO,"
                             " T.CAPACIDADE_KG CUBAGEM, E.TARA_KG TARA,"
                             " CASE WHEN E.TIPO_RODADO IN ('02', '05') THEN 2 ELSE 3 END TIPO_RODADO,"
                             " P.ID_INTEGRACAO_RAVEX, E.CODIGO_PROPRIETARIO, P.CNPJ_CPF, E.CODIGO_EQUIPAMENTO,"
                             " E.ID_INTEGRACAO_RAVEX EQUIPAMENTOID") +
                     kJuncaoVeiculo,
                 codigoEquipamento);
}

// The row is shared by every vehicle of the type, so one write spares the others the type send.
void gravarIdTipoFrota(db::Session& s, const db::Value& codigoTipo, const std::string& id) {
    gravarId(s, "update NORVA_FRO.TIPO_FROTA set id_integracao_ravex = :id_integracao_ravex where codigo_tipo = :chave",
             codigoTipo, id);
}

void gravarIdProprietario(db::Session& s, const db::Value& codigoProprietario, const std::string& id) {
    gravarId(s,
             "update NORVA_FRO.PROPRIETARIO set id_integracao_ravex = :id_integracao_ravex"
             " where codigo_proprietario = :chave",
             codigoProprietario, id);
}

// The queries read V_EQUIPAMENTO, while the id is written to EQUIPAMENTO.
void gravarIdEquipamento(db::Session& s, const db::Value& codigoEquipamento, const std::string& id) {
    gravarId(s,
             "update NORVA_FRO.EQUIPAMENTO set id_integracao_ravex = :id_integracao_ravex"
             " where codigo_equipamento = :chave",
             codigoEquipamento, id);
}

} // namespace monitoring::sql
