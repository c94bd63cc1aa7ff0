#pragma once
// The selected company's parameter row (NORVA_VEN.PARAMETROS), read once and
// typed: the planner layout, dispatch and return settings, the Visilog
// service settings and the trip-monitoring settings. A company without a row
// reads as an empty row (layout 0, nothing configured).
#include <cstdint>
#include <optional>
#include <string>

namespace db {
class Session;
}

namespace settings {

// LAYOUT_EXPORTACAO_DADOS. Any value other than 1..5 (0, null, 6…)
// dispatches like PathFind and has no return import.
enum class PlannerLayout { Other = 0, Generic = 1, Visilog = 2, PathFind = 3, Ravex = 4, Roadnet = 5 };

// LAYOUT_INTEGRACAO: the trip-monitoring provider.
enum class MonitoringProvider { None, PathFind, Trafegus, Ravex, Other };

struct VisilogService {
    std::string url;                    // URL_WS_VISILOG: the route web service's host
    std::string namespaceWs;            // NAMESPACE_WS_VISILOG: the service's namespace
    std::optional<std::int64_t> conta;  // CONTA_WS_VISILOG: account number
    std::string contaTexto;             // the same as stored (to tell a typing error)
    std::string local;                  // LOCAL_WS_VISILOG: location code, three digits as text
    std::string usuario;                // USUARIO_WS_VISILOG
    std::string senha;                  // SENHA_WS_VISILOG (never shown or logged)
};

struct CompanySettings {
    std::int64_t codigoEmpresa = 0;
    bool rowFound = false;

    int layoutNumber = 0; // LAYOUT_EXPORTACAO_DADOS as stored (null -> 0)
    PlannerLayout layout = PlannerLayout::Other;
    std::string pastaExportacao;                      // CAMINHO_GRAVACAO_ARQUIVO_EXP, blank = not configured
    std::string roteirizarPedidos;                    // ROTEIRIZAR_PEDIDOS: situation of routable orders
    std::string filtroData;                           // ROTEIRIZAR_PEDIDOS_FILTRO: 'F', 'E' or 'T'
    std::string fretePadrao;                          // FRETE_PADRAO, as stored (empty stays empty)
    bool crossDocking = false;                        // ROTEIRIZACAO_CROSSDOCKING = 1
    bool atualizarCoordenadasCliente = false;         // ATUALIZAR_COORDENADAS_CLIENTE = 1
    std::optional<std::int64_t> idTipoDespesaPedagio; // ID_TIPO_DESPESA_PEDAGIO
    std::optional<std::int64_t> idCategoriaViagem;    // ID_CATEGORIA_VIAGEM
    VisilogService visilog;

    bool utilizaMonitoramento = false; // UTILIZA_MONITORAMENTO_VIAGEM = 1
    std::string layoutIntegracao;      // LAYOUT_INTEGRACAO as stored, trimmed
    MonitoringProvider provider = MonitoringProvider::None;
    std::optional<std::int64_t> idApiPathfind;    // ID_API_CARGA_PATHFIND
    std::optional<std::int64_t> idApiTrafegus;    // ID_API_CARGA_TRAFEGUS
    std::optional<std::int64_t> idApiRavex;       // ID_API_RAVEX
    std::optional<std::string> codigoPgrPadrao;   // CODIGO_PGR_PADRAO (Trafegus risk plan)
    std::optional<std::string> idEmpresaRavex;    // ID_EMPRESA_RAVEX (unit at Ravex)
    std::optional<std::string> idEmbarcadorRavex; // ID_EMBARCADOR_RAVEX (shipper at Ravex)

    // The layout the dispatch follows: any unknown value goes the PathFind way.
    PlannerLayout dispatchLayout() const { return layout == PlannerLayout::Other ? PlannerLayout::PathFind : layout; }
    // Layouts 2 to 5 read the planner's return file ("&Processar Retorno").
    bool temImportacaoRetorno() const { return layout != PlannerLayout::Other && layout != PlannerLayout::Generic; }
    // The API id column of the monitoring provider; nothing for any other code.
    std::optional<std::int64_t> idApiMonitoramento() const;
};

PlannerLayout plannerLayout(int number);
MonitoringProvider monitoringProvider(const std::string& code);

// One query of the company's row.
CompanySettings readCompanySettings(db::Session& session, std::int64_t codigoEmpresa);

} // namespace settings
