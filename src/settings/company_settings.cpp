/*
 * Loads one company's parameter row into a CompanySettings and turns two of its codes into enums.
 * readCompanySettings runs a single select and copies the columns through small readers that
 * settle how null and unreadable values come out. Unknown planner or monitoring codes map to Other
 * instead of failing. idApiMonitoramento later chooses among the API ids already loaded, without
 * another query.
 */
#include "settings/company_settings.h"

#include "common/text.h"
#include "database/query.h"
#include "database/session.h"

namespace settings {
namespace {

// The readers below fetch columns by name, so a new setting needs its column added here as well as
// its assignment in readCompanySettings.
constexpr const char* kSql =
    "SELECT P.LAYOUT_EXPORTACAO_DADOS, P.CAMINHO_GRAVACAO_ARQUIVO_EXP, P.ROTEIRIZAR_PEDIDOS, "
    "P.ROTEIRIZAR_PEDIDOS_FILTRO, P.LAYOUT_INTEGRACAO, P.UTILIZA_MONITORAMENTO_VIAGEM, P.ID_TIPO_DESPESA_PEDAGIO, "
    "P.FRETE_PADRAO, P.ROTEIRIZACAO_CROSSDOCKING, P.ATUALIZAR_COORDENADAS_CLIENTE, P.ID_CATEGORIA_VIAGEM, "
    "P.URL_WS_VISILOG, P.NAMESPACE_WS_VISILOG, P.CONTA_WS_VISILOG, P.LOCAL_WS_VISILOG, P.USUARIO_WS_VISILOG, "
    "P.SENHA_WS_VISILOG, "
    "P.ID_API_CARGA_PATHFIND, P.ID_API_CARGA_TRAFEGUS, P.CODIGO_PGR_PADRAO, P.ID_API_RAVEX, P.ID_EMPRESA_RAVEX, "
    "P.ID_EMBARCADOR_RAVEX "
    "FROM NORVA_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA";

// Null and a value that tryInt cannot convert give the same empty result; a caller that must tell
// them apart needs the stored text too, as with the Visilog account.
std::optional<std::int64_t> optionalInt(const db::DataSet& row, const char* column) {
    const db::Value& v = row.field(column);
    if (v.isNull()) return std::nullopt;
    // A number too large for a whole number reads as not configured.
    return v.tryInt();
}

// Keeps null apart from a stored empty text, a difference the plain text reader does not report.
std::optional<std::string> optionalText(const db::DataSet& row, const char* column) {
    const db::Value& v = row.field(column);
    if (v.isNull()) return std::nullopt;
    return v.asString();
}

std::string text(const db::DataSet& row, const char* column) { return row.field(column).asString(); }

// Only 1 switches a setting on; null, 0 and 2 all read as false.
bool flag(const db::DataSet& row, const char* column) { return optionalInt(row, column).value_or(0) == 1; }

} // namespace

PlannerLayout plannerLayout(int number) {
    switch (number) {
    case 1: return PlannerLayout::Generic;
    case 2: return PlannerLayout::Visilog;
    case 3: return PlannerLayout::PathFind;
    case 4: return PlannerLayout::Ravex;
    case 5: return PlannerLayout::Roadnet;
    default: return PlannerLayout::Other;
    }
}

// The comparison is exact and case-sensitive: "p" or "T " with a blank would give Other. The
// caller therefore trims the text first.
MonitoringProvider monitoringProvider(const std::string& code) {
    // An empty code means no monitoring at all, which stays distinct from a code that is set but
    // unknown.
    if (code.empty()) return MonitoringProvider::None;
    if (code == "P") return MonitoringProvider::PathFind;
    if (code == "T") return MonitoringProvider::Trafegus;
    if (code == "X") return MonitoringProvider::Ravex;
    return MonitoringProvider::Other;
}

// Empty in two cases: the provider has no id column here, or its column is null. The result alone
// does not tell which.
std::optional<std::int64_t> CompanySettings::idApiMonitoramento() const {
    switch (provider) {
    case MonitoringProvider::PathFind: return idApiPathfind;
    case MonitoringProvider::Trafegus: return idApiTrafegus;
    case MonitoringProvider::Ravex: return idApiRavex;
    default: return std::nullopt;
    }
}

CompanySettings readCompanySettings(db::Session& session, std::int64_t codigoEmpresa) {
    CompanySettings s;
    s.codigoEmpresa = codigoEmpresa;
    db::Query q(session, kSql);
    q.bind("CODIGO_EMPRESA", static_cast<long long>(codigoEmpresa));
    db::DataSet row = q.open();
    // The company code is already set and rowFound stays false; everything else keeps its default
    // from the struct.
    if (row.empty()) return s;
    row.first();
    s.rowFound = true;
    // Null becomes 0, which plannerLayout maps to Other. The number is kept beside the enum
    // because Other no longer tells which value was stored.
    s.layoutNumber = static_cast<int>(optionalInt(row, "LAYOUT_EXPORTACAO_DADOS").value_or(0));
    s.layout = plannerLayout(s.layoutNumber);
    s.pastaExportacao = text(row, "CAMINHO_GRAVACAO_ARQUIVO_EXP");
    s.roteirizarPedidos = text(row, "ROTEIRIZAR_PEDIDOS");
    s.filtroData = common::trim(text(row, "ROTEIRIZAR_PEDIDOS_FILTRO"));
    // Not trimmed, unlike the filter above: the freight code is passed on exactly as stored.
    s.fretePadrao = text(row, "FRETE_PADRAO");
    s.crossDocking = flag(row, "ROTEIRIZACAO_CROSSDOCKING");
    s.atualizarCoordenadasCliente = flag(row, "ATUALIZAR_COORDENADAS_CLIENTE");
    s.idTipoDespesaPedagio = optionalInt(row, "ID_TIPO_DESPESA_PEDAGIO");
    s.idCategoriaViagem = optionalInt(row, "ID_CATEGORIA_VIAGEM");
    s.visilog.url = text(row, "URL_WS_VISILOG");
    s.visilog.namespaceWs = text(row, "NAMESPACE_WS_VISILOG");
    // The same column is read twice. For a text such as "12a" the number is empty while contaTexto
    // keeps what was typed, and seacAut quotes it in its error.
    s.visilog.conta = optionalInt(row, "CONTA_WS_VISILOG");
    s.visilog.contaTexto = text(row, "CONTA_WS_VISILOG");
    s.visilog.local = text(row, "LOCAL_WS_VISILOG");
    s.visilog.usuario = text(row, "USUARIO_WS_VISILOG");
    s.visilog.senha = text(row, "SENHA_WS_VISILOG");
    s.utilizaMonitoramento = flag(row, "UTILIZA_MONITORAMENTO_VIAGEM");
    s.layoutIntegracao = common::trim(text(row, "LAYOUT_INTEGRACAO"));
    // Depends on the trimmed code from the line before, so the two assignments must keep this
    // order.
    s.provider = monitoringProvider(s.layoutIntegracao);
    // All three ids are loaded whatever the provider is; the choice is left to idApiMonitoramento.
    s.idApiPathfind = optionalInt(row, "ID_API_CARGA_PATHFIND");
    s.idApiTrafegus = optionalInt(row, "ID_API_CARGA_TRAFEGUS");
    s.idApiRavex = optionalInt(row, "ID_API_RAVEX");
    // These three stay optional so that a null column can be told from an empty text.
    s.codigoPgrPadrao = optionalText(row, "CODIGO_PGR_PADRAO");
    s.idEmpresaRavex = optionalText(row, "ID_EMPRESA_RAVEX");
    s.idEmbarcadorRavex = optionalText(row, "ID_EMBARCADOR_RAVEX");
    return s;
}

} // namespace settings
