/*
 * Runs the check without a screen and, when a stream was given, writes the collected rows as
 * semicolon-separated text afterwards.
 */
#include "registry/text_result_window.h"

namespace registry {

void TextResultWindow::showModal(const std::function<void()>& check) {
    ++timesShown;
    check();
    if (out_) {
        std::string text = formatResultRows(rows);
        if (!summary.empty()) text += summary + "\n";
        std::fwrite(text.data(), 1, text.size(), out_);
        std::fflush(out_);
    }
}

std::string formatResultRows(const std::vector<ResultRow>& rows) {
    std::string out = "Consulta Cliente Sefaz\nPedido;Cliente;Situação Sefaz;Bloqueado\n";
    // A fifth field appears only on rows with a motivo; the title line names four.
    for (const auto& r : rows)
        out += std::to_string(r.pedido) + ";" + r.cliente + ";" + r.situacao + ";" + r.bloqueado +
               (r.motivo.empty() ? "" : ";" + r.motivo) + "\n";
    return out;
}

} // namespace registry
