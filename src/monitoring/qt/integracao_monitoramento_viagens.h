#pragma once
// TF_IntegracaoMonitoramentoViagens: the monitoring window, bound to the
// headless Monitoramento that holds its state and flows. Console mode hides
// the manifest and operations panels (the opener starts one action in
// code); manifest mode shows both and the user runs Envia, Resolve, Cancela.
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>

#include "monitoring/monitoramento.h"
#include "ui/dialogs.h"
#include "ui/qt/base_window.h"
#include "ui/qt/qt_dialogs.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTextEdit;

namespace monitoring::qt {

class TF_IntegracaoMonitoramentoViagens : public ui::qt::BaseWindow {
public:
    TF_IntegracaoMonitoramentoViagens(db::Session& session, net::HttpClient& http, const ui::LocalClock& clock,
                                      QWidget* parent = nullptr);
    ~TF_IntegracaoMonitoramentoViagens() override;

    Monitoramento& monitoramento() { return *monitoramento_; }
    // What form show opens: the company and, in manifest mode, the manifest
    // and the calling screen. Given before the window is shown.
    void abrirPara(std::int64_t empresa, std::int64_t romaneio = 0, std::string form = {});
    // Hides pnlRomaneio and pnlOperacoes (the console's way of opening it).
    void modoConsole();
    // The console's clicks on the hidden buttons: "Envia Carga" for the
    // vehicle on the list's current row, "Envia Pedidos" for one order.
    void enviarCarga(const db::DataSet& veiculos);
    void enviarPedido(std::int64_t pedido);

    QPushButton* btnEnviaCarga() const { return btnEnviaCarga_; }
    QPushButton* btnProcessaRetorno() const { return btnProcessaRetorno_; }
    QPushButton* btnEnviaPedidos() const { return btnEnviaPedidos_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void acrescentar(const EntradaLog& entrada);
    void aplicarPaineis();

    ui::qt::QtDialogs dialogs_;
    class Repaint;
    std::unique_ptr<ui::Progress> repaint_;
    std::unique_ptr<Monitoramento> monitoramento_;
    bool mostrado_ = false;
    std::int64_t empresa_ = 0, romaneio_ = 0;
    std::string form_;
    // The subject of the hidden button being clicked in code.
    const db::DataSet* veiculos_ = nullptr;
    std::int64_t pedido_ = 0;

    QGroupBox* pnlRomaneio_ = nullptr;
    QLabel* lblRomaneio_ = nullptr;
    QLabel* lblTransportador_ = nullptr;
    QLabel* lblPlaca_ = nullptr;
    QTextEdit* memoRetorno_ = nullptr;
    QGroupBox* pnlOperacoes_ = nullptr;
    QPushButton* btnEnvia_ = nullptr;
    QPushButton* btnCorrige_ = nullptr;
    QPushButton* btnCancela_ = nullptr;
    QPushButton* btnEnviaCarga_ = nullptr;
    QPushButton* btnProcessaRetorno_ = nullptr;
    QPushButton* btnEnviaPedidos_ = nullptr;
};

} // namespace monitoring::qt
