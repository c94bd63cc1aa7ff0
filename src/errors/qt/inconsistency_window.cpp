/*
 * Shows the accounting inconsistencies of a report in a grid with a total, and prints the same
 * rows as a paged A4 table. imprimir chooses the printer and passes it to printReport, which does
 * the layout by hand: it measures a row, breaks the page if the row does not fit, then draws it.
 * The footer and header lambdas share y and pageNo with the row loop, so the order in which they
 * are called matters.
 */
#include "errors/qt/inconsistency_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/qt/dataset_model.h"

namespace errors::qt {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QString thousands(qlonglong n) {
    QString digits = QString::number(n < 0 ? -n : n);
    // Points go in from the right, so the positions still to come do not move: 1234567 becomes
    // 1234.567, then 1.234.567. Stopping at i > 0 keeps 123 from starting with a point, and the
    // sign is added last so it is not counted as a digit.
    for (int i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, '.');
    return n < 0 ? "-" + digits : digits;
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(const InconsistencyReport& report,
                                                                                   QWidget* parent)
    : BaseWindow(parent), report_(report) {
    setObjectName("F_ProcessarContabilizacaoInconsistencia");
    setWindowTitle("Inconsistências Contábeis");
    resize(900, 480);
    imprime_ = addToolButton("B_Imprime", "&Imprime", "Imprimir o relatório");
    imprime_->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    connect(imprime_, &QToolButton::clicked, this, [this] { imprimir(); });

    using ui::qt::ModelColumn;
    std::vector<ModelColumn> columns{
        {"CODIGO_EMPRESA", "Empresa", {}, Qt::AlignRight | Qt::AlignVCenter},
        {"DATA", "Data", ui::qt::shortDate},
        {"CHAVE", "Chave", {}},
        {"ESPECIE", "Espécie", {}},
        {"DOCUMENTO", "Documento", {}},
        {"DESCRICAO", "Descrição", {}},
    };
    // The model receives the address of the report's rows, so they must stay in place while the
    // grid uses it.
    model_ = new ui::qt::DataSetModel(&report_.Q_Inconsistencia, std::move(columns), this);
    grid_ = new QTableView(content());
    grid_->setObjectName("cxGridInconsistencia");
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setStretchLastSection(true);
    contentLayout()->addWidget(grid_, 1);
    footer_ = new QLabel("Total:" + thousands(static_cast<qlonglong>(report_.Q_Inconsistencia.size())), content());
    footer_->setObjectName("lblTotal");
    contentLayout()->addWidget(footer_);
}

void TF_ProcessarContabilizacaoInconsistencia::imprimir() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    if (QPrinterInfo::defaultPrinter().isNull()) {
        // No default printer on this workstation: let the user pick one
        // (or a PDF file) rather than printing nowhere.
        QPrintDialog dialog(&printer, this);
        // Cancelling the dialog prints nothing.
        if (dialog.exec() != QDialog::Accepted) return;
    }
    printReport(printer, QDateTime::currentDateTime());
}

int TF_ProcessarContabilizacaoInconsistencia::printReport(QPrinter& printer, const QDateTime& printedAt) const {
    // Page size and margins are set before the painter starts, so the measurements below already
    // reflect them, whichever printer the caller passes.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QPainter p(&printer);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The painter's origin is the corner of the printable area, not of the sheet, so only the
    // width and height of page are used.
    const QRect area(0, 0, page.width(), page.height());
    QFont base("Verdana", 8);
    QFont bold = base;
    bold.setBold(true);
    QFont title = base;
    title.setPointSize(12);
    title.setBold(true);
    p.setFont(base);
    const int line = p.fontMetrics().height();
    const auto& columns = inconsistencyReportColumns();
    std::vector<int> widths;
    // Integer division rounds down, so a column can lose part of a pixel but not gain one: 15
    // percent of 1999 gives 299.
    for (const auto& c : columns) widths.push_back(area.width() * c.widthPercent / 100);

    int pageNo = 0;
    int y = 0;
    auto footer = [&] {
        p.setFont(base);
        const int fy = area.bottom() - line;
        p.drawLine(0, fy - 2, area.width(), fy - 2);
        p.drawText(QRect(0, fy, area.width() / 2, line), Qt::AlignLeft, kProductLine);
        p.drawText(QRect(area.width() / 2, fy, area.width() / 2, line), Qt::AlignRight,
                   "Emissão: " + printedAt.toString("dd/MM/yyyy hh:mm:ss") + "   Pag.: " + QString::number(pageNo));
    };
    auto header = [&] {
        // The number goes up before anything is drawn, so the first page is 1, and a page's footer
        // must be drawn before the next header.
        ++pageNo;
        y = 0;
        p.setFont(title);
        p.drawText(QRect(0, y, area.width(), 2 * line), Qt::AlignHCenter | Qt::AlignVCenter, kReportTitle);
        y += 2 * line + line / 2;
        p.setFont(bold);
        p.drawText(QRect(0, y, area.width(), line), Qt::AlignLeft, "Empresa: " + q(report_.sEmpresaContabil));
        y += line;
        p.drawText(QRect(0, y, area.width(), line), Qt::AlignLeft, "Período: " + q(report_.sPeriodoContabil));
        y += line + line / 2;
        int x = 0;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            p.drawText(QRect(x, y, widths[i], line), Qt::AlignLeft, q(columns[i].caption));
            x += widths[i];
        }
        y += line;
        p.drawLine(0, y, area.width(), y);
        y += 2;
        // Rows are measured and drawn with whatever font is current, so the header has to leave
        // the base font set.
        p.setFont(base);
    };
    // Two lines are kept clear at the foot of the page for the footer's text and the rule above
    // it.
    const int bottom = area.bottom() - 2 * line;
    header();
    const db::DataSet& rows = report_.Q_Inconsistencia;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        auto cells = inconsistencyReportRow(rows, r);
        // Starting from one line gives a row of empty cells a height too.
        int height = line;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // The measuring width must equal the drawing width below, widths[i] - 4, or the text
            // would wrap differently from what was measured. The 10000 is just room to grow
            // downwards.
            QRect need = p.boundingRect(QRect(0, 0, widths[i] - 4, 10000), Qt::TextWordWrap | Qt::AlignLeft,
                                        q(cells[i]));
            height = std::max(height, need.height());
        }
        // A row is moved whole to the next page, not split: with bottom at 1000, a row 40 high at
        // y = 970 would end at 1010 and starts a new page.
        if (y + height > bottom) {
            footer();
            printer.newPage();
            header();
        }
        int x = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            p.drawText(QRect(x, y, widths[i] - 4, height), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                       q(cells[i]));
            x += widths[i];
        }
        y += height + 2;
    }
    // The loop draws a footer only when it breaks a page, so the last page gets its own here. A
    // report with no rows still prints one page and returns 1.
    footer();
    p.end();
    return pageNo;
}

} // namespace errors::qt
