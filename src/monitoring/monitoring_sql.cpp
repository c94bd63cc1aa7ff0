/*
 * Runs the SQL behind the integration console and the trip flows, keeping no state between calls:
 * each query function works on the session it is given. The two resource lookups share one join
 * and return a struct, or nothing when no row matches; the manifest and log readers return the
 * data set moved to its first row. The writers move the same records on: token, pointer, log line
 * and manifest status. Token expiry ties two tables together, as the token lives on the API row
 * while its age comes from the pointer on the resource row.
 */
#include "monitoring/monitoring_sql.h"

#include <cmath>
#include <cstdio>

#include "common/text.h"
#include "database/query.h"
#include "database/session.h"

namespace monitoring::sql {

// The double serves only to test for a whole number; the result comes from tryInt, so a large key
// loses no digits on the way. 12 gives 12 and 12.5 gives 0. NaN differs from itself and also gives
// 0, while 1e300 passes the whole-number test and is left for tryInt to turn down.
std::int64_t chaveDe(const db::Value& v) {
    const auto numero = v.tryDouble();
    if (!numero || std::trunc(*numero) != *numero) return 0;
    return v.tryInt().value_or(0);
}

namespace {

using db::Value;

// Appended to both select lists below, so it starts with a space and fixes the aliases API and
// RECURSO_API that those lists use. The resource name is compared in upper case on both sides, so
// the caller's casing does not matter.
constexpr const char* kJoinRecurso =
    " FROM NORVA_MAT.INTEGRACAO_RECURSO RECURSO_API"
    " JOIN NORVA_MAT.INTEGRACAO_API API ON API.ID_INTEGRACAO_API = RECURSO_API.ID_INTEGRACAO_API"
    " WHERE UPPER(RECURSO_API.NOME_RECURSO) = UPPER(:NOME_RECURSO)"
    " AND RECURSO_API.ID_INTEGRACAO_API = :ID_INTEGRACAO_API";

// Each half of RECURSO has its own COALESCE because joining text to a null gives null in standard
// SQL: with a null URL and a procedure "/trip" the address is still "/trip". The aliases are the
// names read back by Q_ParametrosIntegracao and must change together with it.
constexpr const char* kParametrosIntegracao =
    "SELECT API.ID_INTEGRACAO_API, API.NOME INTEGRACAO, TRIM(API.DOMINIO) OPERADOR, TRIM(API.USUARIO) USUARIO,"
    " TRIM(API.SENHA) SENHA, TRIM(API.TOKEN) TOKEN, UPPER(RECURSO_API.NOME_RECURSO) NOME_RECURSO,"
    " COALESCE(API.URL, '') || COALESCE(RECURSO_API.STORED_PROCEDURE, '') RECURSO,"
    " RECURSO_API.ID_INTEGRACAO_RECURSO, RECURSO_API.PONTEIRO_INTEGRACAO";

constexpr const char* kValidaToken = "SELECT API.NOME INTEGRACAO, RECURSO_API.NOME_RECURSO, TRIM(API.TOKEN) TOKEN,"
                                     " RECURSO_API.PONTEIRO_INTEGRACAO PONTEIRO, RECURSO_API.FREQUENCIA";

// Null and empty text both come back as no value, so callers have a single "not configured" case
// to test. The column is read from the current row, so the data set must already stand on one.
std::optional<std::string> optionalText(const db::DataSet& d, const char* column) {
    const Value& v = d.field(column);
    if (v.isNull()) return std::nullopt;
    std::string t = v.asString();
    if (t.empty()) return std::nullopt;
    return t;
}

// The result may have no rows; both callers test empty() before they read a field.
db::DataSet openResource(db::Session& s, const std::string& select, const std::string& nome, std::int64_t api) {
    db::Query q(s, select + kJoinRecurso);
    q.bind("NOME_RECURSO", nome).bind("ID_INTEGRACAO_API", static_cast<long long>(api));
    db::DataSet d = q.open();
    d.first();
    return d;
}

Value key(std::int64_t v) { return Value(static_cast<long long>(v)); }

} // namespace

std::optional<RecursoIntegracao> Q_ParametrosIntegracao(db::Session& s, const std::string& nomeRecurso,
                                                        std::int64_t idIntegracaoApi) {
    db::DataSet d = openResource(s, kParametrosIntegracao, nomeRecurso, idIntegracaoApi);
    if (d.empty()) return std::nullopt;
    RecursoIntegracao r;
    r.idIntegracaoApi = d.field("ID_INTEGRACAO_API").asInt();
    r.integracao = d.field("INTEGRACAO").asString();
    r.operador = d.field("OPERADOR").asString();
    r.usuario = optionalText(d, "USUARIO");
    r.senha = optionalText(d, "SENHA");
    r.token = optionalText(d, "TOKEN");
    r.nomeRecurso = d.field("NOME_RECURSO").asString();
    r.recurso = d.field("RECURSO").asString();
    r.idIntegracaoRecurso = d.field("ID_INTEGRACAO_RECURSO").asInt();
    r.ponteiro = d.field("PONTEIRO_INTEGRACAO").asString();
    // The pointer is free text. When it does not parse as a date, dataInicial stays empty and
    // ponteiro still holds the raw text, spaces included.
    r.dataInicial = db::DateTime::parseBrazilian(common::trim(r.ponteiro));
    return r;
}

std::optional<ValidaToken> Q_ValidaToken(db::Session& s, const std::string& nomeRecurso, std::int64_t idIntegracaoApi) {
    db::DataSet d = openResource(s, kValidaToken, nomeRecurso, idIntegracaoApi);
    if (d.empty()) return std::nullopt;
    ValidaToken t;
    t.integracao = d.field("INTEGRACAO").asString();
    t.nomeRecurso = d.field("NOME_RECURSO").asString();
    t.token = optionalText(d, "TOKEN");
    t.ponteiro = d.field("PONTEIRO").asString();
    // Passed on as the raw database value, with no conversion to a number or text here.
    t.frequencia = d.field("FREQUENCIA");
    // Expiry is the pointer time plus 120 * 60 = 7200 seconds, so a pointer at 10:00:00 is valid
    // until 12:00:00. A pointer that is not a date leaves validadeToken empty, which callers must
    // tell apart from an expired token.
    if (auto p = db::DateTime::parseBrazilian(common::trim(t.ponteiro)))
        t.validadeToken = p->addSeconds(kValidadeTokenMinutos * 60);
    return t;
}

// Changes the token alone. Q_ValidaToken works out the expiry from the resource's pointer, so a
// new token keeps the old expiry until atualizarPonteiro is called as well.
void atualizarToken(db::Session& s, std::int64_t idIntegracaoApi, const std::string& token) {
    db::Query q(s, "update NORVA_MAT.INTEGRACAO_API set token = :token where id_integracao_api = :id_integracao_api");
    q.bind("token", token).bind("id_integracao_api", key(idIntegracaoApi));
    q.execute();
}

void inserirLog(db::Session& s, const LinhaLog& l) {
    // The next sequence value is an SQL expression that depends on the database dialect, so it is
    // joined into the text instead of bound. The sequence name is a constant, and the values of
    // the log line go through parameters.
    const std::string sql =
        "insert into NORVA_MAT.INTEGRACAO_LOG (id_integracao_log, id_integracao_recurso, timestamp_log, identificador,"
        " chave, situacao, json_envio, json_retorno, mensagem_retorno, resolve_integracao) values (" +
        s.dialect().nextValue("NORVA_MAT.SQ_INTEGRACAO_LOG") +
        ", :id_integracao_recurso, :timestamp_log, :identificador, :chave, :situacao, :json_envio, :json_retorno,"
        " :mensagem_retorno, :resolve_integracao)";
    db::Query q(s, sql);
    q.bind("id_integracao_recurso", key(l.idIntegracaoRecurso))
        .bind("timestamp_log", l.timestamp)
        .bind("identificador", l.identificador)
        .bind("chave", l.chave)
        .bind("situacao", l.situacao)
        .bind("json_envio", l.jsonEnvio)
        .bind("json_retorno", l.jsonRetorno)
        .bind("mensagem_retorno", l.jsonRetorno)
        .bind("resolve_integracao", l.resolveIntegracao);
    q.execute();
}

// Stores the text as given. Both resource lookups read it back as a Brazilian date and time, so
// any other format is kept but yields no start date and no token expiry.
void atualizarPonteiro(db::Session& s, std::int64_t idIntegracaoRecurso, const std::string& ponteiro) {
    db::Query q(s, "update NORVA_MAT.INTEGRACAO_RECURSO set ponteiro_integracao = :ponteiro_integracao"
                   " where id_integracao_recurso = :id_integracao_recurso");
    q.bind("ponteiro_integracao", ponteiro).bind("id_integracao_recurso", key(idIntegracaoRecurso));
    q.execute();
}

// Returns one row per order, with the manifest, driver and vehicle columns repeated on each. The
// left joins keep a manifest that has no driver or vehicle, with nulls in those columns, but one
// without orders returns no rows. ROTA_MONITORAMENTO_ID shows '0' for null, so
// ROTA_MONITORAMENTO_PENDENTE is taken from the raw column to keep the difference. Order number
// 1234 is padded to "000000000001234", and a TIPO_RODADO code outside the CASE list becomes null.
db::DataSet Q_Romaneio(db::Session& s, std::int64_t empresa, std::int64_t romaneio) {
    db::Query q(s, "SELECT COALESCE(R.ID_VIAGEM_TRAFEGUS, '0') ID_VIAGEM_TRAFEGUS,"
                   " COALESCE(P.ROTA_MONITORAMENTO_ID, '0') ROTA_MONITORAMENTO_ID,"
                   " SUBSTR('000000000000000' || P.SEQUENCIAL_PEDIDO, -15) SEQUENCIAL_PEDIDO,"
                   " COALESCE(R.STATUS_MONITORAMENTO, 0) STATUS_MONITORAMENTO, R.SEQUENCIAL_ROMANEIO,"
                   " CASE WHEN P.ROTA_MONITORAMENTO_ID IS NULL THEN 1 ELSE 0 END ROTA_MONITORAMENTO_PENDENTE,"
                   " R.CODIGO_VEICULO, R.CODIGO_MOTORISTA, REPLACE(EQ.NUMERO_PLACA, ' ', '') PLACA_VEICULO,"
                   " CASE EQ.TIPO_RODADO WHEN '00' THEN 1 WHEN '03' THEN 2 WHEN '01' THEN 3 WHEN '04' THEN 5"
                   " WHEN '05' THEN 6 WHEN '02' THEN 7 END TIPO_RODADO,"
                   " E.CPF_CNPJ CPF_CNPJ_MOTORISTA, F.NOME, F.ID_ENTIDADE ID_ENTIDADE_MOTORISTA,"
                   " F.ID_MOTORISTA_TRAFEGUS, R.POLYLINE_ROTEIRIZADOR"
                   " FROM NORVA_VEN.ROMANEIO R"
                   " JOIN NORVA_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"
                   " LEFT JOIN NORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA"
                   " LEFT JOIN NORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE"
                   " LEFT JOIN NORVA_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO"
                   " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"
                   " ORDER BY P.SEQUENCIAL_PEDIDO");
    q.bind("CODIGO_EMPRESA", key(empresa)).bind("SEQUENCIAL_ROMANEIO", key(romaneio));
    db::DataSet d = q.open();
    d.first();
    return d;
}

int Q_ValidaStatusRomaneio(db::Session& s, std::int64_t empresa, std::int64_t romaneio) {
    db::Query q(s, "SELECT COALESCE(R.STATUS_MONITORAMENTO, 0) STATUS_MONITORAMENTO FROM NORVA_VEN.ROMANEIO R"
                   " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
    q.bind("CODIGO_EMPRESA", key(empresa)).bind("SEQUENCIAL_ROMANEIO", key(romaneio));
    db::DataSet d = q.open();
    if (d.empty()) return 0;
    d.first();
    // A value that cannot be read as a number counts as 0, the same answer as for a missing
    // manifest; use romaneioExiste to tell those apart. The range test below is written as a
    // negation so that NaN, which fails both comparisons, ends in -1. A fraction is cut toward
    // zero, so 2.7 gives 2.
    const double status = d.field("STATUS_MONITORAMENTO").tryDouble().value_or(0);
    // A stored value beyond int (1e300, NaN) is none of the states the flows
    // write; the range is checked before the cast, which would be undefined.
    if (!(status > -2147483649.0 && status < 2147483648.0)) return -1;
    return static_cast<int>(status);
}

// Lists the orders that still lack a route. No rows can mean that every order has one, but also
// that the manifest has no orders or does not exist.
db::DataSet Q_ValidaRotaIdRomaneio(db::Session& s, std::int64_t empresa, std::int64_t romaneio) {
    db::Query q(s, "SELECT P.ROTA_MONITORAMENTO_ID, P.SEQUENCIAL_PEDIDO FROM NORVA_VEN.ROMANEIO R"
                   " JOIN NORVA_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"
                   " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"
                   " AND P.ROTA_MONITORAMENTO_ID IS NULL ORDER BY P.SEQUENCIAL_PEDIDO");
    q.bind("CODIGO_EMPRESA", key(empresa)).bind("SEQUENCIAL_ROMANEIO", key(romaneio));
    db::DataSet d = q.open();
    d.first();
    return d;
}

// Grouping removes repeated pairs, and the MIN in the sort puts each pair where its earliest order
// stands: point A on orders loaded 3rd and 5th comes before point B loaded 4th. A null loading
// order counts as 0 and so sorts ahead of 1. ConfirmarCarregamento sends the points in this
// sequence.
db::DataSet Q_ValidaRotaMonitoramentoPOI(db::Session& s, std::int64_t empresa, std::int64_t romaneio) {
    // Distinct pairs, in the loading order of their first order so the
    // points reach the provider in the order the truck is loaded.
    db::Query q(s, "SELECT P.ROTA_MONITORAMENTO_ID, P.ROTA_MONITORAMENTO_POI FROM NORVA_VEN.ROMANEIO R"
                   " JOIN NORVA_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"
                   " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"
                   " AND P.ROTA_MONITORAMENTO_POI IS NOT NULL"
                   " GROUP BY P.ROTA_MONITORAMENTO_ID, P.ROTA_MONITORAMENTO_POI"
                   " ORDER BY MIN(COALESCE(P.ORDEM_CARREGAMENTO, 0)), MIN(P.SEQUENCIAL_PEDIDO)");
    q.bind("CODIGO_EMPRESA", key(empresa)).bind("SEQUENCIAL_ROMANEIO", key(romaneio));
    db::DataSet d = q.open();
    d.first();
    return d;
}

void atualizarStatusMonitoramento(db::Session& s, std::int64_t romaneio, int status) {
    db::Query q(s, "update NORVA_VEN.ROMANEIO set status_monitoramento = :status_monitoramento"
                   " where sequencial_romaneio = :sequencial_romaneio");
    q.bind("status_monitoramento", status).bind("sequencial_romaneio", key(romaneio));
    q.execute();
}

bool romaneioExiste(db::Session& s, std::int64_t empresa, std::int64_t romaneio) {
    db::Query q(s, "SELECT COUNT(*) N FROM NORVA_VEN.ROMANEIO R"
                   " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
    q.bind("CODIGO_EMPRESA", key(empresa)).bind("SEQUENCIAL_ROMANEIO", key(romaneio));
    db::DataSet d = q.open();
    // COUNT(*) without grouping returns exactly one row even when nothing matches, so no test for
    // an empty result is needed.
    d.first();
    return d.field("N").asInt() > 0;
}

db::DataSet listarLog(db::Session& s, const FiltroLog& f) {
    // TIMESTAMP_LOG is "dd/mm/yyyy hh:mm:ss" text: the sort key rebuilds it
    // as yyyymmddhh:mm:ss so that newest comes first across days.
    const std::string ordem = "SUBSTR(L.TIMESTAMP_LOG, 7, 4) || SUBSTR(L.TIMESTAMP_LOG, 4, 2) || "
                              "SUBSTR(L.TIMESTAMP_LOG, 1, 2) || SUBSTR(L.TIMESTAMP_LOG, 12, 8)";
    // The left joins keep log lines whose resource or API no longer exists. The resource filter
    // drops them again, since a null name equals nothing. WHERE 1 = 1 lets each optional filter be
    // added with a plain AND.
    std::string sql = "SELECT L.ID_INTEGRACAO_LOG, L.TIMESTAMP_LOG, API.NOME INTEGRACAO, RECURSO_API.NOME_RECURSO,"
                      " L.IDENTIFICADOR, L.CHAVE, L.SITUACAO, L.RESOLVE_INTEGRACAO, L.JSON_ENVIO, L.JSON_RETORNO"
                      " FROM NORVA_MAT.INTEGRACAO_LOG L"
                      " LEFT JOIN NORVA_MAT.INTEGRACAO_RECURSO RECURSO_API"
                      " ON RECURSO_API.ID_INTEGRACAO_RECURSO = L.ID_INTEGRACAO_RECURSO"
                      " LEFT JOIN NORVA_MAT.INTEGRACAO_API API ON API.ID_INTEGRACAO_API = RECURSO_API.ID_INTEGRACAO_API"
                      " WHERE 1 = 1";
    if (f.recurso) sql += " AND UPPER(RECURSO_API.NOME_RECURSO) = UPPER(:NOME_RECURSO)";
    if (f.desde)
        sql += " AND SUBSTR(L.TIMESTAMP_LOG, 7, 4) || SUBSTR(L.TIMESTAMP_LOG, 4, 2) || "
               "SUBSTR(L.TIMESTAMP_LOG, 1, 2) >= :DESDE";
    if (f.pendentes) sql += " AND L.RESOLVE_INTEGRACAO = 1";
    sql += " ORDER BY " + ordem + " DESC, L.ID_INTEGRACAO_LOG DESC";
    db::Query q(s, sql);
    // Parameters are bound under the same conditions that added their placeholders above; the two
    // sets of tests must stay in step.
    if (f.recurso) q.bind("NOME_RECURSO", *f.recurso);
    if (f.desde) {
        const auto p = f.desde->parts();
        char buf[16];
        // Zero padding makes the text comparison agree with date order: day 5 of month 3 ends in
        // "0305", the same shape as the key cut from TIMESTAMP_LOG. The time of day in the filter
        // is ignored, so the whole first day is included.
        std::snprintf(buf, sizeof buf, "%04d%02d%02d", p.year, p.month, p.day);
        q.bind("DESDE", std::string(buf));
    }
    db::DataSet d = q.open();
    d.first();
    return d;
}

} // namespace monitoring::sql
