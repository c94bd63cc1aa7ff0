#pragma once
// F_Erro's logic: what the error dialog runs and shows for an error, without
// any window, so it runs the same under the Qt dialog and in tests.
#include <string>
#include <vector>

#include "database/connection.h"
#include "database/dataset.h"

namespace errors {

// What the accounting inconsistency window (and its printed report) shows.
struct InconsistencyReport {
    std::string sEmpresaContabil;
    std::string sPeriodoContabil;
    db::DataSet Q_Inconsistencia;
};

// The windows that show an error: the message dialog and the accounting
// inconsistency window, both modal.
class ErrorView {
public:
    virtual ~ErrorView() = default;
    // Memo1 holds `message`; "Copiar informações técnicas" copies
    // `clipboardText`.
    virtual void showMessage(const std::string& message, const std::string& clipboardText) = 0;
    virtual void showInconsistencies(const InconsistencyReport& report) = 0;
};

class ErrorTranslator {
public:
    explicit ErrorTranslator(db::Connection& connection) : connection_(connection) {}

    void setView(ErrorView* view) { view_ = view; }
    ErrorView* view() const { return view_; }

    // The handler: the database's translation of the message in the dialog,
    // or, for an error of the online accounting ("CTB_ONLINE"), the list of
    // its inconsistencies.
    void Translate(const std::string& message);

    const std::string& sMensagemTecnica() const { return sMensagemTecnica_; }
    const std::string& memoText() const { return memo_; }
    // The clipboard text of "Copiar informações técnicas".
    std::string technicalInformation() const;

    static std::string inconsistencySql();

private:
    void showAccountingInconsistencies();
    void clearAccountingInconsistencies();

    db::Connection& connection_;
    ErrorView* view_ = nullptr;
    std::string sMensagemTecnica_;
    std::string memo_;
};

inline constexpr const char* kAccountingMarker = "CTB_ONLINE";

// The printed report "Relação Inconsistências Contabilização" as lines of
// cells, so the Qt printer only paints it.
struct ReportColumn {
    std::string caption;
    std::string field;
    int widthPercent;
};
const std::vector<ReportColumn>& inconsistencyReportColumns();
// Cell text of one report row, in the order of the columns above.
std::vector<std::string> inconsistencyReportRow(const db::DataSet& rows, std::size_t row);

inline constexpr const char* kReportTitle = "Relação Inconsistências Contabilização";
inline constexpr const char* kProductLine = "Roteirização - Integração de Pedidos";

} // namespace errors
