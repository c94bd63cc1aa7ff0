/*
 * Stores fetched routes through plain functions that work on the caller's session and keep no
 * state of their own. The caller draws a return number and a manifest number first and passes them
 * on: the return number ties together the return record, the manifest and the order links, while
 * the manifest number goes to the manifest, its orders, the sequence adjustment and a possible
 * inconsistency. The lookups answer with a bool or an optional and write nothing. No transaction
 * is opened here, so grouping the writes is up to the caller.
 */
#include "monitoring/ravex_sql.h"

#include <vector>

#include "database/query.h"
#include "database/session.h"
#include "database/shared_routines.h"
#include "returns/return_import.h"
#include "returns/return_sql.h"
#include "returns/visilog_sql.h"

namespace monitoring::sql {
namespace {

// std::int64_t is long on some platforms and long long on others; the cast makes the choice of
// db::Value constructor the same on both.
db::Value inteiro(std::int64_t v) { return db::Value(static_cast<long long>(v)); }

// Columns and values match by position, so a column added to one list needs its value at the same
// place in the other. The twelve zeros after :KM_FINAL fill KM_INICIAL through EXPEDICAO_PALM. The
// server time and the session user come from the dialect as SQL text and are joined in, since an
// expression cannot travel as a bound value.
std::string insertRomaneio(const db::Session& s) {
    const auto& d = s.dialect();
    return "INSERT INTO NORVA_VEN.ROMANEIO (ID_INTEGRACAO_RAVEX, ID_RETORNO_ROTEIRIZADOR, SEQUENCIAL_ROMANEIO, "
           "CODIGO_EMPRESA, EXPORTACAO, TIPO_TRANSPORTE, EXPEDIDO, LIBERADO, VALOR_FRETE, LOCAL_EXPEDICAO, "
           "POSSUI_ROMANEIO_TRANSBORDO, CODIGO_MODALIDADE_FRETE, FRETE, DATA, DATA_SAIDA, KM_FINAL, KM_INICIAL, VALE, "
           "SOBRA, EM_EXPEDICAO, IMPRESSO_FATURAMENTO, IMPRESSO_ESTOQUE, NAO_POSSUI_BO, NAO_POSSUI_CHEQUE, "
           "PAGAR_DESCARGA, PAGAR_ENTREGA, DESPESA_ADICIONAL_FRETE, EXPEDICAO_PALM, USUARIO_VISTO, CODIGO_VEICULO, "
           "VALOR_PEDAGIO) VALUES (:ID_INTEGRACAO_RAVEX, :ID_RETORNO_ROTEIRIZADOR, :SEQUENCIAL_ROMANEIO, "
           ":CODIGO_EMPRESA, 0, 'PR', 0, 1, 0, 'L', 0, :CODIGO_MODALIDADE_FRETE, 'E', " +
           d.serverNow() + ", " + d.serverNow() + ", :KM_FINAL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, " +
           d.sessionUser() + ", :CODIGO_VEICULO, 0)";
}

// Only the presence of a row counts; its content is not read. A statement passed in here has to
// use both parameter names bound below.
bool temLinha(db::Session& s, const char* sql, std::int64_t empresa, const db::Value& pedido) {
    db::Query q(s, sql);
    q.bind("SEQUENCIAL_PEDIDO", pedido).bind("CODIGO_EMPRESA", inteiro(empresa));
    return !q.open().empty();
}

} // namespace

// Drawn apart from the insert because the same number is needed again by the manifest and by each
// order link.
std::int64_t proximoRetorno(db::Session& s) { return db::ProximoValorSequencia(s, returns::sql::kSeqRetorno); }
std::int64_t proximoRomaneio(db::Session& s) { return db::ProximoValorSequencia(s, returns::sql::kSeqRomaneio); }

void inserirRetornoRavex(db::Session& s, std::int64_t idRetorno, std::int64_t empresa) {
    db::Query q(s, returns::sql::kInsereRetorno);
    // The insert is shared with the file readers, so a fixed text stands where they have a file
    // name. The import time is the database server's, not this machine's.
    q.bind("ID_RETORNO_ROTEIRIZADOR", inteiro(idRetorno))
        .bind("CODIGO_EMPRESA", inteiro(empresa))
        .bind("DATA_IMPORTACAO", db::Value(db::DataHoraServidor(s)))
        .bind("NOME_ARQUIVO", db::Value(std::string(kNomeArquivoRavex)))
        .execute();
}

// KM_INICIAL is written as 0, so KM_FINAL holds the whole distance: r.km = 120 gives a manifest
// running from 0 to 120. r.idRota lands in ID_INTEGRACAO_RAVEX, the column romaneioDaRota searches
// to recognise a route already imported.
void inserirRomaneioRavex(db::Session& s, const RomaneioRavex& r) {
    db::Query q(s, insertRomaneio(s));
    q.bind("ID_INTEGRACAO_RAVEX", db::Value(r.idRota))
        .bind("ID_RETORNO_ROTEIRIZADOR", inteiro(r.idRetorno))
        .bind("SEQUENCIAL_ROMANEIO", inteiro(r.sequencial))
        .bind("CODIGO_EMPRESA", inteiro(r.empresa))
        .bind("CODIGO_MODALIDADE_FRETE", db::Value(r.modalidadeFrete))
        .bind("KM_FINAL", returns::numberValue(r.km))
        .bind("CODIGO_VEICULO", inteiro(r.veiculo))
        .execute();
}

void vincularPedidoRota(db::Session& s, std::int64_t idRetorno, std::int64_t empresa, const std::string& placa,
                        double ordemCarregamento, const db::Value& pedido) {
    db::Query q(s, returns::sql::insertLink(s));
    // CODIGO_ROTA_VISILOG belongs to the shared link statement and has no counterpart in a Ravex
    // route, so it is bound as null.
    q.bind("ID_RETORNO_ROTEIRIZADOR", inteiro(idRetorno))
        .bind("CODIGO_EMPRESA", inteiro(empresa))
        .bind("PLACA", db::Value(placa))
        .bind("ORDEM_CARREGAMENTO", returns::numberValue(ordemCarregamento))
        .bind("SEQUENCIAL_PEDIDO", pedido)
        .bind("CODIGO_ROTA_VISILOG", db::Value())
        .execute();
}

void incluirPedidoRomaneio(db::Session& s, const db::Value& pedido, std::int64_t romaneio) {
    db::Query q(s, returns::sql::updateOrder(s, {}));
    q.bind("SEQUENCIAL_PEDIDO", pedido).bind("SEQUENCIAL_ROMANEIO", inteiro(romaneio)).execute();
}

void ajustarSequenciaPedidos(db::Session& s, std::int64_t romaneio) {
    // The procedure receives the manifest number alone, no list of orders, so the orders have to
    // be attached with incluirPedidoRomaneio beforehand.
    s.callProcedure(returns::sql::kAjustaSequencia, std::vector<db::Value>{inteiro(romaneio)});
}

bool pedidoDaEmpresa(db::Session& s, std::int64_t empresa, const db::Value& pedido) {
    return temLinha(s, returns::sql::kPedidoDaEmpresa, empresa, pedido);
}
bool pedidoComRomaneio(db::Session& s, std::int64_t empresa, const db::Value& pedido) {
    return temLinha(s, returns::sql::kPedidoComRomaneio, empresa, pedido);
}
bool pedidoCancelado(db::Session& s, std::int64_t empresa, const db::Value& pedido) {
    return temLinha(s, returns::sql::kPedidoCancelado, empresa, pedido);
}

std::optional<std::int64_t> veiculoPorPlaca(db::Session& s, const std::string& placa) {
    db::Query q(s, returns::sql::kVeiculoPathFind);
    q.bind("PLACA", db::Value(placa));
    const db::DataSet d = q.open();
    // An unknown plate and a row with a null code give the same nullopt. When several vehicles
    // match, the first row returned decides.
    if (d.empty() || d.at(0, "CODIGO_EQUIPAMENTO").isNull()) return std::nullopt;
    return d.at(0, "CODIGO_EQUIPAMENTO").asInt();
}

void inserirVeiculoNaoCadastrado(db::Session& s, std::int64_t romaneio, std::int64_t empresa,
                                 const std::string& placa) {
    db::Query q(s, returns::sql::kInsereInconsistencia);
    // The inconsistency's own number is drawn here, as nothing else refers to it. It concerns the
    // manifest's vehicle and not an order, hence the 0 in SEQUENCIAL_PEDIDO.
    q.bind("ID_INCONSISTENCIA", inteiro(db::ProximoValorSequencia(s, returns::sql::kSeqInconsistencia)))
        .bind("SEQUENCIAL_ROMANEIO", inteiro(romaneio))
        .bind("SEQUENCIAL_PEDIDO", db::Value(0))
        .bind("DESCRICAO_INCONSISTENCIA", db::Value(std::string(returns::kMsgVehicleUnknown)))
        .bind("CODIGO_EMPRESA", inteiro(empresa))
        .bind("DATA_IMPORTACAO", db::Value(db::DataHoraServidor(s)))
        .bind("PLACA", db::Value(placa))
        .execute();
}

} // namespace monitoring::sql

namespace monitoring::sql {

std::optional<std::int64_t> romaneioDaRota(db::Session& s, std::int64_t empresa, const std::string& idRota) {
    // MIN settles duplicates: with manifests 812 and 815 on the same route, 812 is returned. An
    // aggregate without GROUP BY yields one row even when nothing matches, so the null test below
    // is what detects an unknown route.
    db::Query q(s, "SELECT MIN(SEQUENCIAL_ROMANEIO) SEQUENCIAL_ROMANEIO FROM NORVA_VEN.ROMANEIO "
                   "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND ID_INTEGRACAO_RAVEX = :ID_INTEGRACAO_RAVEX");
    q.bind("CODIGO_EMPRESA", inteiro(empresa)).bind("ID_INTEGRACAO_RAVEX", db::Value(idRota));
    const db::DataSet d = q.open();
    if (d.empty() || d.at(0, "SEQUENCIAL_ROMANEIO").isNull()) return std::nullopt;
    return d.at(0, "SEQUENCIAL_ROMANEIO").asInt();
}

} // namespace monitoring::sql
