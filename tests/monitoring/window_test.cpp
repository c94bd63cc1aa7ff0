// The monitoring window bound to its state: panels, labels, buttons, log.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "fixture.h"
#include "monitoring/qt/integracao_monitoramento_viagens.h"

namespace monitoring_test {
namespace {

using WindowTest = MonitoringTest;

TEST_F(WindowTest, ManifestModeShowsTheManifestAndRunsEnvia) {
    loginOk();
    http.on("POST", "/pf/loading", ScriptedAnswer::ok("{}"));
    http.on("POST", "/pf/routes/RT-9/release", ScriptedAnswer::withStatus(202, "{}"));
    monitoring::qt::TF_IntegracaoMonitoramentoViagens w(*s, http, clock);
    w.abrirPara(1, 500);
    w.show();
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Integração Monitoramento de Viagens"));
    EXPECT_TRUE(w.findChild<QGroupBox*>("pnlRomaneio")->isVisible());
    EXPECT_TRUE(w.findChild<QGroupBox*>("pnlOperacoes")->isVisible());
    EXPECT_EQ(w.findChild<QLabel*>("lblRomaneio")->text(), "500");
    EXPECT_EQ(w.findChild<QLabel*>("lblTransportador")->text(), QString::fromUtf8("7 - João Motorista"));
    EXPECT_EQ(w.findChild<QLabel*>("lblPlaca")->text(), "ABC1234");
    for (const char* hidden : {"btnEnviaCarga", "btnProcessaRetorno", "btnEnviaPedidos"})
        EXPECT_FALSE(w.findChild<QPushButton*>(hidden)->isVisible()) << hidden;

    w.findChild<QPushButton*>("btn_Envia")->click();
    EXPECT_EQ(estadoRomaneio(), 2);
    const QString memo = w.findChild<QTextEdit*>("memoRetorno")->toPlainText();
    EXPECT_TRUE(memo.startsWith(QString::fromUtf8("Integração Monitoramento de Viagens..\n\nEnviando Carregamento")))
        << memo.toStdString();
    EXPECT_TRUE(memo.contains(QString::fromUtf8("Carregamento de Pedidos confirmado\n\n")));
    // With MONITORING_SCREENSHOT=<file.png> the window is also saved (the docs').
    const QByteArray destino = qgetenv("MONITORING_SCREENSHOT");
    if (!destino.isEmpty()) {
        w.resize(900, 560);
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(QString::fromLocal8Bit(destino), "PNG"));
    }
}

TEST_F(WindowTest, ConsoleModeHidesBothPanels) {
    monitoring::qt::TF_IntegracaoMonitoramentoViagens w(*s, http, clock);
    w.abrirPara(3);
    w.modoConsole();
    w.show();
    EXPECT_FALSE(w.findChild<QGroupBox*>("pnlRomaneio")->isVisible());
    EXPECT_FALSE(w.findChild<QGroupBox*>("pnlOperacoes")->isVisible());
    EXPECT_EQ(w.monitoramento().estado().vIdApi, 3);
}

} // namespace
} // namespace monitoring_test
