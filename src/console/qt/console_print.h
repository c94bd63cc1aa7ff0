#pragma once
// The printed list of held-back orders, as the print preview paints it:
// columns fitted to the page width without cutting a value. Numbers and
// dates keep the width of their widest value; texts share what is left and
// wrap; when even that does not fit, the font shrinks.
#include <QRectF>
#include <QString>
#include <vector>

#include "console/console.h"

class QPrinter;

namespace console::qt {

// One cell as painted (headings have row -1).
struct CelulaImpressa {
    int pagina = 1;
    int linha = -1;
    std::size_t coluna = 0;
    QString texto;
    QRectF area;          // where its text goes, in the page's paint rectangle
    bool semQuebra = false; // a number or a date: one line, never cut
    bool cortada = false;   // the text does not fit its area
};

struct Impressao {
    std::vector<CelulaImpressa> celulas;
    double fontePontos = 0;
    int paginas = 0;
};

// Paints the rows the grid shows of `list` on `printer` under `titulo`.
Impressao imprimirLista(const OrderList& list, QPrinter* printer, const QString& titulo);

} // namespace console::qt
