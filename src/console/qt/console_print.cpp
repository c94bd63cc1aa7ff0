// Print preview of the held-back list: A4 landscape, 12.7 mm margins, the
// header and footer 6.35 mm from the edge, grey column headings, columns
// fitted to the page width, no filter row.
#include "console/qt/console_print.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>

#include "console/qt/console_window.h"

namespace console::qt {
namespace {

constexpr double kHeaderFooterMm = 6.35;
constexpr double kPaddingMm = 1.0;
// The 14 mm include the padding on both sides, so a text column keeps at least 12 mm for its text
// unless its natural width is smaller still.
constexpr double kMinTextColumnMm = 14.0;
constexpr double kLargestFont = 8.0;
constexpr double kSmallestFont = 5.0;
constexpr int kWrap = Qt::TextWordWrap;

// A column whose every value is a number or a date: printed on one line.
bool colunaSemQuebra(const OrderList& list, const GridColumn& col, const std::vector<std::size_t>& rows) {
    // A field the data does not have is laid out as text.
    if (!list.data.hasColumn(col.field)) return false;
    bool any = false;
    for (auto r : rows) {
        const auto& v = list.data.at(r, col.field);
        // Nulls tell nothing about the type. If every value is null, or there are no rows, `any`
        // stays false and the column counts as text.
        if (v.isNull()) continue;
        any = true;
        if (v.isNumber() || v.isDate()) continue;
        // A date may also arrive as text: a string that parses as ISO counts as a date. One string
        // that does not makes the whole column a text column.
        if (!db::DateTime::parseIso(v.asString())) return false;
    }
    return any;
}

// Column c spans x[c] to x[c + 1], so x holds one entry more than there are columns. Positions are
// in printer pixels from the left of the paint rectangle.
struct Colunas {
    std::vector<double> x;     // left edges, then the right edge of the last
    std::vector<bool> semQuebra;
    // True when the minimum widths together fit the page; imprimirLista tries smaller fonts until
    // it is.
    bool cabe = false;
};

// Widths for one font: numbers and dates at their widest value, texts from
// a minimum up to their widest value, spread over the page width.
Colunas distribuir(const OrderList& list, const std::vector<std::size_t>& rows,
                   const std::vector<std::vector<QString>>& textos, const QFontMetricsF& fm, double largura,
                   double pad) {
    const auto& cols = list.columns;
    const std::size_t n = cols.size();
    std::vector<double> natural(n), minimo(n);
    Colunas out;
    out.semQuebra.resize(n);
    for (std::size_t c = 0; c < n; ++c) {
        out.semQuebra[c] = colunaSemQuebra(list, cols[c], rows);
        const QString caption = QString::fromStdString(cols[c].caption);
        double palavra = 0;
        for (const auto& w : caption.split(' ', Qt::SkipEmptyParts)) palavra = std::max(palavra, fm.horizontalAdvance(w));
        double valores = 0;
        for (const auto& t : textos[c]) {
            valores = std::max(valores, fm.horizontalAdvance(t));
            // Texts wrap between words only: the longest word sets the floor.
            for (const auto& w : t.split(' ', Qt::SkipEmptyParts)) palavra = std::max(palavra, fm.horizontalAdvance(w));
        }
        // Natural width: the widest value or the whole caption on one line, plus padding on both
        // sides.
        natural[c] = std::max(valores, fm.horizontalAdvance(caption)) + 2 * pad;
        if (out.semQuebra[c]) {
            // Over numbers and dates only the caption's longest word counts, so a long heading
            // does not widen a column of short values. Minimum and natural width are then equal:
            // such a column never gives up space.
            double palavraTitulo = 0;
            for (const auto& w : caption.split(' ', Qt::SkipEmptyParts))
                palavraTitulo = std::max(palavraTitulo, fm.horizontalAdvance(w));
            natural[c] = std::max(valores, palavraTitulo) + 2 * pad;
            minimo[c] = natural[c];
        } else {
            // Capped at the natural width, so natural minus minimum is never negative below. With
            // 10 pixels per mm, a longest word of 90 and a natural width of 400, the minimum is
            // max(90 + 20, 140) = 140.
            minimo[c] = std::min(natural[c], std::max(palavra + 2 * pad, kMinTextColumnMm * pad / kPaddingMm));
        }
    }
    double somaMin = 0, somaNat = 0;
    for (std::size_t c = 0; c < n; ++c) {
        somaMin += minimo[c];
        somaNat += natural[c];
    }
    out.cabe = somaMin <= largura;
    std::vector<double> w(n);
    // Natural widths of 100 and 300 on a page of 800 become 200 and 600.
    if (somaNat <= largura) {
        // Room to spare: every column grows in proportion.
        for (std::size_t c = 0; c < n; ++c) w[c] = natural[c] * largura / somaNat;
    } else {
        // Texts share what is left above their minimums.
        const double folga = std::max(0.0, largura - somaMin);
        const double falta = somaNat - somaMin;
        for (std::size_t c = 0; c < n; ++c)
            w[c] = minimo[c] + (falta > 0 ? (natural[c] - minimo[c]) * folga / falta : 0);
    }
    out.x.assign(n + 1, 0);
    for (std::size_t c = 0; c < n; ++c) out.x[c + 1] = out.x[c] + w[c];
    return out;
}

} // namespace

Impressao imprimirLista(const OrderList& list, QPrinter* printer, const QString& titulo) {
    // Measures first, then paints: the texts are formatted once, the font and column edges are
    // settled from them, and only then do rows go onto pages. The result records each painted cell
    // with its page and area.
    Impressao result;
    QPainter painter(printer);
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    const QRectF full = printer->pageLayout().fullRectPixels(printer->resolution());
    // The resolution is in dots per inch, and an inch is 25.4 mm.
    const double pxPerMm = printer->resolution() / 25.4;
    const double pad = kPaddingMm * pxPerMm;
    // Header and footer sit 6.35 mm from the paper's edges, inside the margin.
    const double headerY = kHeaderFooterMm * pxPerMm - page.top();
    // Coordinates start at the top of the paint rectangle, not of the paper. With 12.7 mm margins
    // headerY is 6.35 - 12.7 = -6.35 mm, and on a 210 mm high page footerY is 210 - 6.35 - 12.7 =
    // 190.95 mm.
    const double footerY = full.height() - kHeaderFooterMm * pxPerMm - page.top();

    const auto& cols = list.columns;
    const auto rows = list.visibleRows();
    std::vector<std::vector<QString>> textos(cols.size());
    // Indexed by column, then by position among the visible rows, not by the row number in the
    // data set.
    for (std::size_t c = 0; c < cols.size(); ++c)
        for (auto r : rows) textos[c].push_back(QString::fromStdString(list.displayText(r, cols[c].field)));

    QFont font = painter.font();
    Colunas colunas;
    // Tries 8, 7.5 and so on down to 5 points and stops at the first size that fits. If none does,
    // the 5 point layout is kept.
    for (double pt = kLargestFont; pt >= kSmallestFont; pt -= 0.5) {
        font.setPointSizeF(pt);
        colunas = distribuir(list, rows, textos, QFontMetricsF(font, printer), page.width(), pad);
        result.fontePontos = pt;
        if (colunas.cabe) break;
    }
    painter.setFont(font);
    const QFontMetricsF fm(font, printer);
    const double linhaMin = fm.height() + pad;

    auto altura = [&](const std::vector<QString>& cells) {
        double h = linhaMin;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // The same width as the cell area in pintar; the two must stay equal, or the measured
            // height no longer matches the text drawn.
            const double w = colunas.x[c + 1] - colunas.x[c] - 2 * pad;
            const int flags = colunas.semQuebra[c] ? Qt::TextSingleLine : kWrap;
            // The huge height leaves the width as the only limit on wrapping. The tallest cell
            // sets the height of the row.
            h = std::max(h, fm.boundingRect(QRectF(0, 0, w, 1e6), flags, cells[c]).height() + pad);
        }
        return h;
    };
    auto pintar = [&](int linha, const std::vector<QString>& cells, double y, double h, bool cabecalho) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            CelulaImpressa cel;
            cel.pagina = result.paginas;
            cel.linha = linha;
            cel.coluna = c;
            cel.texto = cells[c];
            cel.semQuebra = colunas.semQuebra[c] && !cabecalho;
            cel.area = QRectF(colunas.x[c] + pad, y, colunas.x[c + 1] - colunas.x[c] - 2 * pad, h);
            int flags = Qt::AlignVCenter;
            if (cel.semQuebra) {
                // `linha` counts visible rows, so it goes through `rows` to reach the data.
                // Numbers align right; dates and empty cells align left.
                flags |= Qt::TextSingleLine | (linha >= 0 && list.data.at(rows[static_cast<std::size_t>(linha)],
                                                                          cols[c].field).isNumber()
                                                   ? Qt::AlignRight
                                                   : Qt::AlignLeft);
                cel.cortada = fm.horizontalAdvance(cel.texto) > cel.area.width() + 0.5;
            } else {
                flags |= Qt::AlignLeft | kWrap;
                const QRectF usado = fm.boundingRect(QRectF(0, 0, cel.area.width(), 1e6), kWrap, cel.texto);
                // Half a pixel of tolerance keeps rounding in the font metrics from marking a text
                // that fits as cut.
                cel.cortada = usado.height() > h + 0.5 || usado.width() > cel.area.width() + 0.5;
            }
            painter.drawText(cel.area, flags, cel.texto);
            result.celulas.push_back(std::move(cel));
        }
    };

    std::vector<QString> captions;
    for (const auto& c : cols) captions.push_back(QString::fromStdString(c.caption));
    const double alturaCabecalho = altura(captions);
    auto novaPagina = [&] {
        // The painter already starts on a first page, so only later ones need newPage.
        if (result.paginas > 0) printer->newPage();
        ++result.paginas;
        painter.drawText(QRectF(0, headerY, page.width(), linhaMin), Qt::AlignLeft | Qt::AlignVCenter, titulo);
        painter.drawText(QRectF(0, footerY - linhaMin, page.width(), linhaMin), Qt::AlignRight | Qt::AlignVCenter,
                         QString::fromUtf8("Página %1").arg(result.paginas));
        painter.fillRect(QRectF(0, 0, page.width(), alturaCabecalho), QColor(0xD3, 0xD3, 0xD3));
        pintar(-1, captions, 0, alturaCabecalho, true);
        // The y where the first data row of the page starts, just below the headings.
        return alturaCabecalho;
    };
    double y = novaPagina();
    bool shade = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::vector<QString> cells;
        for (std::size_t c = 0; c < cols.size(); ++c) cells.push_back(textos[c][i]);
        const double h = altura(cells);
        // A row is never split: one that would cross the bottom edge moves whole to a new page.
        // Shading restarts there, so the first row under the headings is plain.
        if (y + h > page.height()) {
            y = novaPagina();
            shade = false;
        }
        if (shade) painter.fillRect(QRectF(0, y, page.width(), h), QColor(0xF0, 0xF0, 0xF0));
        shade = !shade;
        pintar(static_cast<int>(i), cells, y, h, false);
        y += h;
    }
    return result;
}

} // namespace console::qt

namespace {

constexpr double kMarginMm = 12.7;
const char* kSemDados = "ATENÇÃO! Não existem dados inconsistentes visíveis para a impressão";

} // namespace

// Looks at the visible rows, so a grid filter that hides everything gives the message instead of
// an empty preview.
void TF_IntegracaoPedidosRoteirizacao::imprimirInconsistentes() {
    auto& list = console_->pedidosInconsistentes;
    if (list.visibleRows().empty()) {
        dialogs().information(kSemDados);
        return;
    }
    // On the heap because the preview is not modal: this method returns while the dialog still
    // uses the printer. The dialog does not own it, so it is deleted when the dialog is destroyed.
    auto* printer = new QPrinter(QPrinter::HighResolution);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                       QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                       QPageLayout::Millimeter));
    auto* preview = new QPrintPreviewDialog(printer, this);
    preview->setObjectName("dxComponentPrinter1");
    preview->setWindowTitle(QString::fromUtf8("Visualizar impressão - Pedidos Inconsistentes"));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    connect(preview, &QObject::destroyed, [printer] { delete printer; });
    // The preview asks for painting whenever it needs its pages again, so each pass reads the list
    // as it stands at that moment.
    connect(preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { pintarInconsistentes(p); });
    preview->setWindowModality(Qt::NonModal);
    preview->showMaximized();
}

console::qt::Impressao TF_IntegracaoPedidosRoteirizacao::pintarInconsistentes(QPrinter* printer) {
    return console::qt::imprimirLista(console_->pedidosInconsistentes, printer,
                                      QString::fromUtf8("Pedidos Inconsistentes"));
}
