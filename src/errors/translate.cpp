/*
 * Turns an error message into what the user sees, by one of two routes. A message holding the
 * accounting marker makes the database record its inconsistencies, which are read into a report,
 * handed to the view and then cleared. Any other message goes through a database function and is
 * shown with a clipboard text that also carries the original. The free functions at the end turn
 * the report's rows into printable cells.
 */
#include "errors/translate.h"

#include "database/query.h"
#include "database/shared_routines.h"

namespace errors {
namespace {

const char* const kCrLf = "\r\n";

// Null gives an empty cell, and a value that cannot be read as a date keeps its own text, so one
// odd value does not stop the report.
std::string dateText(const db::Value& v) {
    if (v.isNull()) return {};
    try {
        return v.asDateTime().toBrazilianDate();
    } catch (const std::exception&) {
        return v.asString();
    }
}

} // namespace

std::string ErrorTranslator::inconsistencySql() {
    return "select i.*, substr(i.descricao_erro, 1, 250) descricao from NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO i "
           "order by i.data, i.especie";
}

// The accounting route returns before the two text members are touched, so they still hold the
// previous ordinary error afterwards.
void ErrorTranslator::Translate(const std::string& message) {
    if (message.find(kAccountingMarker) != std::string::npos) {
        showAccountingInconsistencies();
        return;
    }
    sMensagemTecnica_ = message;
    try {
        db::Session& s = connection_.session();
        db::Query q(s, "select " + s.dialect().routine("NORVA.pkg_erro.mensagem_erro") + "(:1) mensagem" +
                           s.dialect().fromNoTable());
        // Binding the message keeps quotes inside it from breaking the statement.
        q.bind("1", db::Value(message));
        db::DataSet ds = q.open();
        memo_ = ds.empty() ? std::string() : ds.field("mensagem").asString();
    } catch (const std::exception&) {
        // Without a database to translate it (no connection yet, or the
        // connection is what failed) the user still gets the error itself.
        memo_ = message;
    }
    if (view_) view_->showMessage(memo_, technicalInformation());
}

std::string ErrorTranslator::technicalInformation() const {
    std::string memo = memo_;
    // The memo keeps its lines with CR LF, as the clipboard does.
    std::string memoCrLf;
    for (std::size_t i = 0; i < memo.size(); ++i) {
        // Adds the CR only where it is absent: "a\nb\r\nc" becomes "a\r\nb\r\nc", with no doubled
        // CR.
        if (memo[i] == '\n' && (i == 0 || memo[i - 1] != '\r')) memoCrLf += '\r';
        memoCrLf += memo[i];
    }
    return std::string("****** Mensagem Exibida ******") + kCrLf + memoCrLf + kCrLf + kCrLf +
           "****** Mensagem Técnica ******" + kCrLf + sMensagemTecnica_;
}

void ErrorTranslator::showAccountingInconsistencies() {
    db::Session& s = connection_.session();
    s.callProcedure("NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia", {});
    try {
        InconsistencyReport report;
        report.sEmpresaContabil = db::NomeEmpresa(s, db::EmpresaCorrente(s));
        const std::string today = db::DataHoraServidor(s).toBrazilianDate();
        // Both ends of the period are the server's current date, not the workstation's.
        report.sPeriodoContabil = today + " a " + today;
        report.Q_Inconsistencia = db::selectAll(s, inconsistencySql());
        // The view's window is modal, so the rows are cleared only after the user closes it.
        if (!report.Q_Inconsistencia.empty() && view_) view_->showInconsistencies(report);
    } catch (...) {
        // The recorded rows are removed on failure too, so they do not turn up in the next report;
        // the error then continues to the caller.
        clearAccountingInconsistencies();
        throw;
    }
    clearAccountingInconsistencies();
}

void ErrorTranslator::clearAccountingInconsistencies() {
    db::Session& s = connection_.session();
    s.callProcedure("NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia", {});
    db::executeSql(s, "DELETE FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO");
}

const std::vector<ReportColumn>& inconsistencyReportColumns() {
    // The widths are percentages and add up to 100 (8+10+12+46+11+13), so widening one column
    // means narrowing another.
    static const std::vector<ReportColumn> cols{{"Empresa", "CODIGO_EMPRESA", 8},  {"Espécie", "ESPECIE", 10},
                                                {"Documento", "DOCUMENTO", 12},    {"Descrição", "DESCRICAO_ERRO", 46},
                                                {"Data", "DATA", 11},              {"Chave", "CHAVE", 13}};
    return cols;
}

std::vector<std::string> inconsistencyReportRow(const db::DataSet& rows, std::size_t row) {
    std::vector<std::string> cells;
    for (const auto& c : inconsistencyReportColumns()) {
        // A column absent from the data set yields a default value instead of a lookup, so the row
        // keeps one cell per column.
        const db::Value& v = rows.hasColumn(c.field) ? rows.at(row, c.field) : db::Value();
        cells.push_back(c.field == "DATA" ? dateText(v) : v.asString());
    }
    return cells;
}

} // namespace errors
