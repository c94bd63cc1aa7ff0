/*
 * Takes one click through confirmation, company check and choice of layout, then runs the matching
 * reader. Visilog and Ravex branch off before the file dialog because they fetch their routes
 * instead of reading a chosen file. Visilog and the file readers end in finishImport, which copies
 * the reader's results into the outcome and updates the window. A flow that stops early returns
 * readerRan false and result 0, the same number as a refused import, so readerRan has to be looked
 * at first.
 */
#include "returns/return_flow.h"

#include "returns/pathfind_import.h"
#include "returns/ravex_return.h"
#include "returns/roadnet_import.h"
#include "returns/visilog_import.h"
#include "returns/visilog_service.h"
#include "settings/company_settings.h"

namespace returns {
namespace {

using settings::PlannerLayout;

// ID_TIPO_DESPESA_PEDAGIO; null becomes the integer 0.
db::Value tollType(const ReturnFlowContext& console) {
    return db::Value(static_cast<long long>(console.parametros.idTipoDespesaPedagio.value_or(0)));
}

// Steps 5 and 6 after a reader ran.
ReturnFlowOutcome finishImport(ReturnFlowOutcome outcome, const ReturnImport& reader, const ReturnFlowUi& ui) {
    // Caption and grid are copied into the outcome since the reader dies with the calling
    // function.
    outcome.readerRan = true;
    outcome.caption = reader.caption();
    outcome.inconsistencias = reader.inconsistencias();
    // The test is for exactly 0: a failed import (-1) does not open the list, while the refresh
    // below runs for success, refusal and failure alike.
    if (outcome.result == kImportRefused && ui.showInconsistencies) ui.showInconsistencies(reader);
    if (ui.refreshRoutedLoads) ui.refreshRoutedLoads();
    return outcome;
}

// Layout 2: the routes of the console's period from the planner's web
// service. An error of the call itself is not handled here: it reaches the
// error dialog with nothing written.
ReturnFlowOutcome visilogReturn(const ReturnFlowContext& console, const ReturnFlowUi& ui) {
    const settings::CompanySettings& company = console.parametros;
    VisilogImport reader(console.session, console.dialogs, console.progress, console.empresa, company.fretePadrao);

    std::string answer;
    {
        // The destructor hides the panel also when the fetch throws, and the block ends before the
        // warning below opens.
        struct ProgressPanel {
            ui::Progress& p;
            ~ProgressPanel() { p.setVisible(false); }
        } panel{console.progress};
        console.progress.setText("Buscando rotas no Visilog");
        console.progress.setRange(0);
        console.progress.setVisible(true);
        console.progress.processEvents();
        answer = buscarRotasVisilog(console.http, company.visilog,
                                    VisilogFetch{console.dataInicial, console.dataFinal});
    }
    // Compared as exact text: the two characters [] mean no routes, and any other answer goes to
    // the reader.
    if (answer == "[]") {
        console.dialogs.warning(kMsgNoActiveRoutes);
        return {};
    }
    ReturnFlowOutcome outcome;
    outcome.result = reader.processaRetorno(answer);
    return finishImport(std::move(outcome), reader, ui);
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

    if (layout == PlannerLayout::Visilog) return visilogReturn(console, ui);
    if (layout == PlannerLayout::Ravex) return ravexReturn(console, ui);

    ui::FileDialogSpec spec;
    spec.filter = kReturnFileFilter;
    spec.defaultExt = "txt";
    const std::optional<std::string> path = dialogs.openFile(spec);
    if (!path) return outcome;

    db::Session& session = console.session;
    const std::int64_t empresa = console.empresa;
    // Handing over the console's value, even a null one, spares the reader its own query for the
    // company's default freight. It has to be set before processaRetorno runs.
    const db::Value frete(console.parametros.fretePadrao);
    std::unique_ptr<ReturnImport> reader;
    if (layout == PlannerLayout::PathFind) {
        // Kept under its own type until the run is over, because processaRetorno14_6 is called on
        // it; finishImport needs just the base class.
        auto pathfind = std::make_unique<PathFindImport>(session, dialogs, console.progress);
        pathfind->idTipoDespesaPedagio = tollType(console);
        pathfind->fretePadrao = frete;
        const bool monitoring = console.parametros.utilizaMonitoramento &&
                                console.parametros.provider == settings::MonitoringProvider::PathFind;
        outcome.result = monitoring ? pathfind->processaRetorno14_6(*path, empresa)
                                    : pathfind->processaRetorno(*path, empresa);
        reader = std::move(pathfind);
    } else {
        // Taken for a layout that is none of the three tested above.
        auto roadnet = std::make_unique<RoadnetImport>(session, dialogs, console.progress);
        roadnet->idTipoDespesaPedagio = tollType(console);
        roadnet->fretePadrao = frete;
        outcome.result = roadnet->processaRetorno(*path, empresa);
        reader = std::move(roadnet);
    }
    return finishImport(std::move(outcome), *reader, ui);
}

} // namespace returns
