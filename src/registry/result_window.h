#pragma once
// The batch check's result window ("Consulta Cliente Sefaz") as the check
// drives it. The Qt dialog (registry/qt/) implements it for the console; the
// command line and tests use TextResultWindow.
#include <cstdint>
#include <functional>
#include <string>

namespace registry {

// One row of the result grid (memPedidos).
struct ResultRow {
    std::int64_t pedido = 0;
    std::string cliente;    // "%8d" customer code, "-", representative
    std::string situacao;   // "HABILITADO", "BLOQUEADO", "ISENTO", "NÃO CONSULTADO", error text
    std::string bloqueado;  // "SIM" / "NÃO"
    std::string cor;        // "Green" / "Red" / "Black"
    std::string motivo;     // why the registry was not consulted; empty otherwise

    bool operator==(const ResultRow&) const = default;
};

class ResultWindow {
public:
    virtual ~ResultWindow() = default;
    // Shows the window modally and runs `check` while it is shown; returns
    // once the user has closed it.
    virtual void showModal(const std::function<void()>& check) = 0;
    virtual void clearRows() = 0;
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgressPosition(int position) = 0;
    virtual void setLabel(const std::string& text) = 0;
    virtual void addRow(const ResultRow& row) = 0;
    // The line under the grid once the run is over (how many consulted,
    // blocked, not consulted).
    virtual void setSummary(const std::string& /*text*/) {}
    // Lets the window repaint while the check runs.
    virtual void processEvents() {}
};

} // namespace registry
