// Print preview of the held-back list: A4 landscape, 12.7 mm margins, the
// header and footer 6.35 mm from the edge, grey column headings, columns
// fitted to the page width, no filter row.
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>

#include "console/qt/console_window.h"

namespace {

constexpr double kMarginMm = 12.7;
constexpr double kHeaderFooterMm = 6.35;
const char* kSemDados = "ATENÇÃO! Não existem dados inconsistentes visíveis para a impressão";

} // namespace

void TF_IntegracaoPedidosRoteirizacao::imprimirInconsistentes() {
    auto& list = console_->pedidosInconsistentes;
    if (list.visibleRows().empty()) {
        dialogs().information(kSemDados);
        return;
    }
    auto* printer = new QPrinter(QPrinter::HighResolution);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                       QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                       QPageLayout::Millimeter));
    auto* preview = new QPrintPreviewDialog(printer, this);
    preview->setObjectName("dxComponentPrinter1");
    preview->setAttribute(Qt::WA_DeleteOnClose);
    connect(preview, &QObject::destroyed, [printer] { delete printer; });
    connect(preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { pintarInconsistentes(p); });
    preview->setWindowModality(Qt::NonModal);
    preview->showMaximized();
}

void TF_IntegracaoPedidosRoteirizacao::pintarInconsistentes(QPrinter* printer) {
    auto& list = console_->pedidosInconsistentes;
    QPainter painter(printer);
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const QRect full = printer->pageLayout().fullRectPixels(printer->resolution());
    const double pxPerMm = printer->resolution() / 25.4;
    // Header and footer sit 6.35 mm from the paper's edges, inside the margin.
    const int headerY = static_cast<int>(kHeaderFooterMm * pxPerMm) - page.top();
    const int footerY = full.height() - static_cast<int>(kHeaderFooterMm * pxPerMm) - page.top();

    QFont font = painter.font();
    font.setPointSizeF(8);
    painter.setFont(font);
    QFontMetrics fm(font, printer);
    const int rowH = fm.height() + static_cast<int>(1.5 * pxPerMm);

    const auto& cols = list.columns;
    auto rows = list.visibleRows();
    // Columns fitted to the page width, in proportion to their contents.
    std::vector<double> want(cols.size(), 0);
    for (std::size_t c = 0; c < cols.size(); ++c) {
        want[c] = fm.horizontalAdvance(QString::fromStdString(cols[c].caption));
        for (std::size_t i = 0; i < rows.size() && i < 200; ++i)
            want[c] = std::max<double>(want[c],
                                       fm.horizontalAdvance(QString::fromStdString(list.displayText(rows[i], cols[c].field))));
        want[c] += 2 * pxPerMm;
    }
    double total = 0;
    for (double w : want) total += w;
    std::vector<int> x(cols.size() + 1, 0);
    for (std::size_t c = 0; c < cols.size(); ++c) x[c + 1] = x[c] + static_cast<int>(want[c] / total * page.width());

    int pageNo = 1;
    auto headings = [&](int y) {
        painter.fillRect(QRect(0, y, page.width(), rowH), QColor(0xD3, 0xD3, 0xD3));
        for (std::size_t c = 0; c < cols.size(); ++c)
            painter.drawText(QRect(x[c] + 2, y, x[c + 1] - x[c] - 4, rowH), Qt::AlignVCenter | Qt::AlignLeft,
                             QString::fromStdString(cols[c].caption));
        return y + rowH;
    };
    auto furniture = [&] {
        painter.drawText(QRect(0, headerY, page.width(), rowH), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromUtf8("Pedidos Inconsistentes"));
        painter.drawText(QRect(0, footerY - rowH, page.width(), rowH), Qt::AlignRight | Qt::AlignVCenter,
                         QString::fromUtf8("Página %1").arg(pageNo));
    };
    furniture();
    int y = headings(0);
    bool shade = false;
    for (auto r : rows) {
        if (y + rowH > page.height()) {
            printer->newPage();
            ++pageNo;
            furniture();
            y = headings(0);
        }
        if (shade) painter.fillRect(QRect(0, y, page.width(), rowH), QColor(0xF0, 0xF0, 0xF0));
        shade = !shade;
        for (std::size_t c = 0; c < cols.size(); ++c) {
            const auto& v = list.data.at(r, cols[c].field);
            auto align = (v.isNumber() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            painter.drawText(QRect(x[c] + 2, y, x[c + 1] - x[c] - 4, rowH), align,
                             QString::fromStdString(list.displayText(r, cols[c].field)));
        }
        y += rowH;
    }
}
