#include "returns/return_flow.h"

#include "returns/pathfind_import.h"
#include "returns/roadnet_import.h"

namespace returns {
namespace {

using settings::PlannerLayout;

// ID_TIPO_DESPESA_PEDAGIO; null becomes the integer 0.
db::Value tollType(const ReturnFlowContext& console) {
    return db::Value(static_cast<long long>(console.parametros.idTipoDespesaPedagio.value_or(0)));
}

} // namespace

ReturnFlowOutcome B_ProcessarRetornoClick(const ReturnFlowContext& console, const ReturnFlowUi& ui) {
    ReturnFlowOutcome outcome;
    ui::Dialogs& dialogs = console.dialogs;
    if (!dialogs.confirm(kMsgConfirmReturn)) return outcome;

    const PlannerLayout layout = console.parametros.layout;
    if (!console.parametros.temImportacaoRetorno()) return outcome;

    if (console.empresa == 0) {
        dialogs.information(kMsgSelectCompany);
        if (ui.focusCompany) ui.focusCompany();
        return outcome;
    }

    if (layout == PlannerLayout::Visilog) {
        dialogs.information(kMsgVisilogUnavailable);
        return outcome;
    }
    if (layout == PlannerLayout::Ravex) {
        dialogs.information(kMsgRavexUnavailable);
        return outcome;
    }

    ui::FileDialogSpec spec;
    spec.filter = kReturnFileFilter;
    spec.defaultExt = "txt";
    const std::optional<std::string> path = dialogs.openFile(spec);
    if (!path) return outcome;

    db::Session& session = console.session;
    const std::int64_t empresa = console.empresa;
    const db::Value frete(console.parametros.fretePadrao);
    std::unique_ptr<ReturnImport> reader;
    if (layout == PlannerLayout::PathFind) {
        auto pathfind = std::make_unique<PathFindImport>(session, dialogs, console.progress);
        pathfind->idTipoDespesaPedagio = tollType(console);
        pathfind->fretePadrao = frete;
        const bool monitoring = console.parametros.utilizaMonitoramento &&
                                console.parametros.provider == settings::MonitoringProvider::PathFind;
        outcome.result = monitoring ? pathfind->processaRetorno14_6(*path, empresa)
                                    : pathfind->processaRetorno(*path, empresa);
        reader = std::move(pathfind);
    } else {
        auto roadnet = std::make_unique<RoadnetImport>(session, dialogs, console.progress);
        roadnet->idTipoDespesaPedagio = tollType(console);
        roadnet->fretePadrao = frete;
        outcome.result = roadnet->processaRetorno(*path, empresa);
        reader = std::move(roadnet);
    }
    outcome.readerRan = true;
    outcome.caption = reader->caption();
    outcome.inconsistencias = reader->inconsistencias();

    if (outcome.result == kImportRefused && ui.showInconsistencies) ui.showInconsistencies(*reader);
    if (ui.refreshRoutedLoads) ui.refreshRoutedLoads();
    return outcome;
}

} // namespace returns
