#pragma once
// "&Processar Retorno" of the console (B_ProcessarRetornoClick): confirms,
// checks the company and its planner layout, lets the user pick the returned
// file and runs the layout's reader; lists the inconsistencies when the
// reader refused the file, then refreshes the routed-loads list.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "database/dataset.h"
#include "database/session.h"
#include "monitoring/state.h"
#include "net/http_client.h"
#include "settings/company_settings.h"
#include "ui/clock.h"
#include "ui/dialogs.h"

namespace returns {

class ReturnImport;

inline constexpr const char* kMsgConfirmReturn = "Deseja Confirmar o Processo de Retorno?";
inline constexpr const char* kMsgSelectCompany = "Atenção! Selecione a empresa que deseja fazer a importação.";
inline constexpr const char* kReturnFileFilter = "Arquivos de Texto (*.txt)|*.TXT";
inline constexpr const char* kMsgNoActiveRoutes = "Não foi Encontrada rotas Ativas nesse Período!";

// What the flow needs from the window around it; every member may be left
// empty (the command line and tests leave out what they do not show).
struct ReturnFlowUi {
    // The import window, modal, listing the import's inconsistencies.
    std::function<void(const ReturnImport&)> showInconsistencies;
    // Moves the focus to the company box.
    std::function<void()> focusCompany;
    // Closes and reopens the routed-loads list (qryRetorno).
    std::function<void()> refreshRoutedLoads;
    // The console's search (B_LocalizarClick): the active order page and the
    // routed-loads list. Layout 4 runs it instead of refreshRoutedLoads.
    std::function<void()> search;
    // Layout 4: runs "Processa Retorno" in the monitoring window opened in
    // console mode and shows its log until the user closes it; true when
    // the fetch failed. Left empty, the fetch runs headless.
    std::function<bool(std::int64_t empresa)> runRavexWindow;
    // Headless layout 4: each log entry as the fetch writes it.
    std::function<void(const monitoring::EntradaLog&)> ravexLogEntry;
};

struct ReturnFlowOutcome {
    bool readerRan = false;
    double result = 0;                 // identifier, 0 or -1 (as the reader gave it)
    std::string caption;               // the import window's caption
    db::DataSet inconsistencias;       // the import window's grid
    // Layout 4: the route fetch ran; whether it failed; its log (headless).
    bool ravexRan = false;
    bool ravexFailed = false;
    std::vector<monitoring::EntradaLog> ravexLog;
};

// What the flow reads of the console: its session, dialogs and progress
// panel, the selected company and the settings the console holds
// (Q_Parametros; after a company without a row of its own, the last ones);
// and what it reaches outside: the services' HTTP client (Visilog's routes,
// Ravex's) and the workstation's clock (the monitoring log of layout 4).
struct ReturnFlowContext {
    db::Session& session;
    ui::Dialogs& dialogs;
    ui::Progress& progress;
    std::int64_t empresa = 0;
    const settings::CompanySettings& parametros;
    net::HttpClient& http;
    const ui::LocalClock& clock;
    // Visilog: the console's period fields as displayed ("dd/mm/yyyy").
    std::string dataInicial = {};
    std::string dataFinal = {};
};

ReturnFlowOutcome B_ProcessarRetornoClick(const ReturnFlowContext& context, const ReturnFlowUi& ui);

} // namespace returns
