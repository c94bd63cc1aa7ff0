#include "returns/return_flow.h"

#include "database/query.h"
#include "returns/pathfind_import.h"
#include "returns/roadnet_import.h"

namespace returns {
namespace {

db::Value parametro(const ReturnFlowContext& c, const char* column) {
    const db::DataSet& p = c.parametros;
    if (p.empty() || !p.hasColumn(column)) return {};
    return p.eof() ? p.at(0, column) : p.field(column);
}

// ID_TIPO_DESPESA_PEDAGIO; null becomes the integer 0.
db::Value tollType(const ReturnFlowContext& console) {
    db::Value v = parametro(console, "ID_TIPO_DESPESA_PEDAGIO");
    return v.isNull() ? db::Value(0) : v;
}

bool equalsNumber(const db::Value& v, double n) { return !v.isNull() && v.tryDouble() == n; }

} // namespace

db::DataSet parametrosEmpresa(db::Session& session, std::int64_t empresa) {
    return db::selectAll(session, "SELECT * FROM NORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
                         {{"CODIGO_EMPRESA", db::Value(static_cast<long long>(empresa))}});
}

ReturnFlowOutcome B_ProcessarRetornoClick(console::Console& console, const ReturnFlowUi& ui) {
    return B_ProcessarRetornoClick(ReturnFlowContext{console.session(), console.dialogs(), console.progress(),
                                                     console.empresa(), console.parametros()},
                                   ui);
}

ReturnFlowOutcome B_ProcessarRetornoClick(const ReturnFlowContext& console, const ReturnFlowUi& ui) {
    ReturnFlowOutcome outcome;
    ui::Dialogs& dialogs = console.dialogs;
    if (!dialogs.confirm(kMsgConfirmReturn)) return outcome;

    const db::Value layoutValue = parametro(console, "LAYOUT_EXPORTACAO_DADOS");
    const int layout = layoutValue.isNull() ? 0 : static_cast<int>(layoutValue.tryDouble().value_or(0));
    if (layout != 2 && layout != 3 && layout != 4 && layout != 5) return outcome;

    if (console.empresa == 0) {
        dialogs.information(kMsgSelectCompany);
        if (ui.focusCompany) ui.focusCompany();
        return outcome;
    }

    if (layout == 2) {
        dialogs.information(kMsgVisilogUnavailable);
        return outcome;
    }
    if (layout == 4) {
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
    const db::Value frete = parametro(console, "FRETE_PADRAO");
    std::unique_ptr<ReturnImport> reader;
    if (layout == 3) {
        auto pathfind = std::make_unique<PathFindImport>(session, dialogs, console.progress);
        pathfind->idTipoDespesaPedagio = tollType(console);
        pathfind->fretePadrao = frete;
        const bool monitoring = equalsNumber(parametro(console, "UTILIZA_MONITORAMENTO_VIAGEM"), 1) &&
                                parametro(console, "LAYOUT_INTEGRACAO").asString() == "P";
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
