#pragma once
// TF_IntegracaoMonitoramentoViagens: the monitoring window, bound to the
// headless Monitoramento that holds its state and flows. Console mode hides
// the manifest and operations panels (the opener starts one action in
// code); manifest mode shows both and the user runs Envia, Resolve, Cancela.
#include <QPointer>

#include <memory>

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
    // Hides pnlRomaneio and pnlOperacoes (the console's way of opening it).
    void modoConsole();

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
