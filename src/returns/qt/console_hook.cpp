/*
 * Supplies the Qt side of the return flow as three callbacks: showing the inconsistencies,
 * focusing the company box and running the monitoring window.
 */
#include "returns/qt/console_hook.h"

#include <QComboBox>

#include "console/qt/console_window.h"
#include "monitoring/qt/integracao_monitoramento_viagens.h"
#include "net/http_client.h"
#include "ui/clock.h"
#include "returns/console_hook.h"
#include "returns/qt/import_window.h"
#include "returns/return_import.h"

namespace returns::qt {

void installReturnWindow(TF_IntegracaoPedidosRoteirizacao& window) {
    // The callbacks keep this address, so they may run only while the window exists.
    auto* w = &window;
    installReturnFlow(
        window.console(),
        [w](const ReturnImport& import) {
            showImportWindow(import.caption(), import.inconsistencias(), w->dialogs(), w);
        },
        [w] {
            auto* combo = w->findChild<QComboBox*>("cmbEmpresa");
            if (combo && combo->isEnabled() && combo->isVisible()) combo->setFocus();
        },
        // Layout 4: the monitoring window in console mode, shown while the
        // fetch runs and then modally, so the user reads its log.
        [w](std::int64_t empresa) {
            // Declared before the window that receives them, so both are destroyed after it.
            net::CurlHttpClient http;
            ui::SystemClock clock;
            monitoring::qt::TF_IntegracaoMonitoramentoViagens janela(w->console().session(), http, clock, w);
            auto& m = janela.monitoramento();
            m.estado.vCodigoEmpresa = empresa;
            janela.modoConsole();
            janela.show();
            m.btnProcessaRetornoClick();
            // Qt applies a changed modality when a window is next shown, so it is hidden before
            // exec().
            janela.hide();
            janela.exec();
            return m.estado.vErro;
        });
}

} // namespace returns::qt
