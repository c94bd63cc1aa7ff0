#pragma once
// "&Processar Retorno" of the console (B_ProcessarRetornoClick): confirms,
// checks the company and its planner layout, lets the user pick the returned
// file and runs the layout's reader; lists the inconsistencies when the
// reader refused the file, then refreshes the routed-loads list.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "database/dataset.h"
#include "database/session.h"
#include "net/http_client.h"
#include "settings/company_settings.h"
#include "ui/dialogs.h"

namespace returns {

class ReturnImport;

inline constexpr const char* kMsgConfirmReturn = "Deseja Confirmar o Processo de Retorno?";
inline constexpr const char* kMsgSelectCompany = "Atenção! Selecione a empresa que deseja fazer a importação.";
inline constexpr const char* kReturnFileFilter = "Arquivos de Texto (*.txt)|*.TXT";
inline constexpr const char* kMsgNoActiveRoutes = "Não foi Encontrada rotas Ativas nesse Período!";
inline constexpr const char* kMsgRavexUnavailable =
    "A importação do retorno do Ravex (layout 4) não está disponível nesta versão.";

// What the flow needs from the window around it; every member may be left
// empty (the command line and tests leave out what they do not show).
struct ReturnFlowUi {
    // The import window, modal, listing the import's inconsistencies.
    std::function<void(const ReturnImport&)> showInconsistencies;
    // Moves the focus to the company box.
    std::function<void()> focusCompany;
    // Closes and reopens the routed-loads list (qryRetorno).
    std::function<void()> refreshRoutedLoads;
};

struct ReturnFlowOutcome {
    bool readerRan = false;
    double result = 0;                 // identifier, 0 or -1 (as the reader gave it)
    std::string caption;               // the import window's caption
    db::DataSet inconsistencias;       // the import window's grid
};

// What the flow reads of the console: its session, dialogs and progress
// panel, the selected company and the settings the console holds
// (Q_Parametros; after a company without a row of its own, the last ones).
struct ReturnFlowContext {
    db::Session& session;
    ui::Dialogs& dialogs;
    ui::Progress& progress;
    std::int64_t empresa = 0;
    const settings::CompanySettings& parametros;
    // Visilog: the route service's HTTP client (none: the libcurl client)
    // and the console's period fields as displayed ("dd/mm/yyyy").
    net::HttpClient* http = nullptr;
    std::string dataInicial = {};
    std::string dataFinal = {};
};

ReturnFlowOutcome B_ProcessarRetornoClick(const ReturnFlowContext& context, const ReturnFlowUi& ui);

} // namespace returns
