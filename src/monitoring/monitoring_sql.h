#pragma once
// Data access of the monitoring window: the integration console tables
// (NORVA_MAT.INTEGRACAO_API, INTEGRACAO_RECURSO, INTEGRACAO_LOG) and the
// manifest queries of the trip operations. Every value is bound.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/dataset.h"
#include "database/value.h"

namespace db {
class Session;
}

namespace monitoring::sql {

// A key column's value as the flows keep it: a whole number, else 0 (no
// record). A stored fraction or 1e300 names no row and is never converted
// out of range.
std::int64_t chaveDe(const db::Value& v);

// Q_ParametrosIntegracao: one resource of one API.
struct RecursoIntegracao {
    std::int64_t idIntegracaoApi = 0;
    std::string integracao;                           // api.nome
    std::string operador;                             // trim(api.dominio)
    std::optional<std::string> usuario, senha, token; // trimmed; empty reads as null, as in the ERP's database
    std::string nomeRecurso;                          // upper-cased
    std::string recurso;                              // api.url || stored_procedure: the full address
    std::int64_t idIntegracaoRecurso = 0;
    std::string ponteiro;                    // raw pointer text
    std::optional<db::DateTime> dataInicial; // the pointer read as "dd/mm/yyyy hh24:mi:ss"
};
std::optional<RecursoIntegracao> Q_ParametrosIntegracao(db::Session& s, const std::string& nomeRecurso,
                                                        std::int64_t idIntegracaoApi);

// Q_ValidaToken.
struct ValidaToken {
    std::string integracao, nomeRecurso;
    std::optional<std::string> token;
    std::string ponteiro;
    std::optional<db::DateTime> validadeToken; // pointer + 120 minutes
    db::Value frequencia;
};
std::optional<ValidaToken> Q_ValidaToken(db::Session& s, const std::string& nomeRecurso, std::int64_t idIntegracaoApi);

inline constexpr std::int64_t kValidadeTokenMinutos = 120;

void atualizarToken(db::Session& s, std::int64_t idIntegracaoApi, const std::string& token);

struct LinhaLog {
    std::int64_t idIntegracaoRecurso = 0;
    std::string timestamp;
    std::string identificador, chave, situacao, jsonEnvio, jsonRetorno;
    int resolveIntegracao = 0;
};
void inserirLog(db::Session& s, const LinhaLog& linha);
void atualizarPonteiro(db::Session& s, std::int64_t idIntegracaoRecurso, const std::string& ponteiro);

// Manifest queries (company and manifest).
db::DataSet Q_Romaneio(db::Session& s, std::int64_t empresa, std::int64_t romaneio);
// status_monitoramento of the manifest, null and a missing manifest as 0.
int Q_ValidaStatusRomaneio(db::Session& s, std::int64_t empresa, std::int64_t romaneio);
db::DataSet Q_ValidaRotaIdRomaneio(db::Session& s, std::int64_t empresa, std::int64_t romaneio);
db::DataSet Q_ValidaRotaMonitoramentoPOI(db::Session& s, std::int64_t empresa, std::int64_t romaneio);
void atualizarStatusMonitoramento(db::Session& s, std::int64_t romaneio, int status);
bool romaneioExiste(db::Session& s, std::int64_t empresa, std::int64_t romaneio);

// The exchange log for the command line, newest first.
struct FiltroLog {
    std::optional<std::string> recurso; // resource name, case ignored
    std::optional<db::DateTime> desde;  // day
    bool pendentes = false;             // resolve_integracao = 1
};
db::DataSet listarLog(db::Session& s, const FiltroLog& filtro);

} // namespace monitoring::sql
