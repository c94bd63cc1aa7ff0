/*
 * Shows the trip monitoring window and passes its buttons to a Monitoramento object, which holds
 * the flow logic. The caller first stores the manifest with abrirPara; the first show then runs
 * formShow and fills the header labels. Clicks go through errors::guarded to Monitoramento, whose
 * log entries come back through the aoExibirLog callback and are appended to the progress box.
 * Code can start the hidden actions through enviarCarga and enviarPedido, which store their input
 * in a member and click the matching button.
 */
#include "monitoring/qt/integracao_monitoramento_viagens.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <utility>

#include "errors/handler.h"
#include "monitoring/texts.h"

namespace monitoring::qt {

// "Let the window repaint" after each log entry.
class TF_IntegracaoMonitoramentoViagens::Repaint : public ui::Progress {
public:
    void setVisible(bool) override {}
    void setRange(int) override {}
    void setPosition(int) override {}
    void setText(const std::string&) override {}
    // The one method with an effect. The flows run on the window's own thread, so without it new
    // log text would not be painted until the whole operation ended.
    void processEvents() override { QApplication::processEvents(); }
};

namespace {

// The object name lets code and style sheets find the button. The caption is converted from UTF-8
// because the sources hold accented text. The parent owns the button, so nobody deletes it by
// hand.
QPushButton* botao(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    return b;
}

QLabel* valor(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    // Lets the user copy the value, such as a plate, with the mouse.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

// The dialogs and the repaint helper are created in the initializer list because Monitoramento is
// given access to both and must not outlive them.
TF_IntegracaoMonitoramentoViagens::TF_IntegracaoMonitoramentoViagens(db::Session& session, net::HttpClient& http,
                                                                     const ui::LocalClock& clock, QWidget* parent)
    : ui::qt::BaseWindow(parent), dialogs_(this), repaint_(std::make_unique<Repaint>()) {
    setObjectName("F_IntegracaoMonitoramentoViagens");
    setWindowTitle(QString::fromUtf8(textos::kCaption));
    resize(760, 560);
    monitoramento_ = std::make_unique<Monitoramento>(Servicos{session, http, dialogs_, clock, repaint_.get()});
    // The callback writes to memoRetorno_, which is created further down, so nothing may be logged
    // until the constructor has passed that point.
    monitoramento_->aoExibirLog = [this](const EntradaLog& e) { acrescentar(e); };

    pnlRomaneio_ = new QGroupBox(content());
    pnlRomaneio_->setObjectName("pnlRomaneio");
    auto* grid = new QGridLayout(pnlRomaneio_);
    grid->addWidget(new QLabel(QString::fromUtf8("Romaneio:"), pnlRomaneio_), 0, 0);
    grid->addWidget(lblRomaneio_ = valor(pnlRomaneio_, "lblRomaneio"), 0, 1);
    grid->addWidget(new QLabel(QString::fromUtf8("Transportador:"), pnlRomaneio_), 1, 0);
    grid->addWidget(lblTransportador_ = valor(pnlRomaneio_, "lblTransportador"), 1, 1);
    grid->addWidget(new QLabel(QString::fromUtf8("Placa:"), pnlRomaneio_), 2, 0);
    grid->addWidget(lblPlaca_ = valor(pnlRomaneio_, "lblPlaca"), 2, 1);
    grid->setColumnStretch(1, 1);
    contentLayout()->addWidget(pnlRomaneio_);

    auto* progresso = new QGroupBox(QString::fromUtf8(" Progresso "), content());
    progresso->setObjectName("grpProgresso");
    auto* pl = new QVBoxLayout(progresso);
    memoRetorno_ = new QTextEdit(progresso);
    memoRetorno_->setObjectName("memoRetorno");
    memoRetorno_->setReadOnly(true);
    pl->addWidget(memoRetorno_);
    // Stretch 1 gives the spare height to the log, while the panels above and below keep their
    // natural size.
    contentLayout()->addWidget(progresso, 1);

    pnlOperacoes_ = new QGroupBox(QString::fromUtf8("Operações"), content());
    pnlOperacoes_->setObjectName("pnlOperacoes");
    auto* ol = new QHBoxLayout(pnlOperacoes_);
    btnEnvia_ = botao(pnlOperacoes_, "btn_Envia", "Envia");
    btnCorrige_ = botao(pnlOperacoes_, "btnCorrige", "Resolve");
    btnCancela_ = botao(pnlOperacoes_, "btnCancela", "Cancela");
    // Clicked in code by the console for the Ravex actions; never shown.
    btnEnviaCarga_ = botao(pnlOperacoes_, "btnEnviaCarga", "Envia Carga");
    btnProcessaRetorno_ = botao(pnlOperacoes_, "btnProcessaRetorno", "Processa Retorno");
    btnEnviaPedidos_ = botao(pnlOperacoes_, "btnEnviaPedidos", "Envia Pedidos");
    for (auto* b : {btnEnvia_, btnCorrige_, btnCancela_, btnEnviaCarga_, btnProcessaRetorno_, btnEnviaPedidos_})
        ol->addWidget(b);
    ol->addStretch(1);
    btnEnviaCarga_->setVisible(false);
    btnProcessaRetorno_->setVisible(false);
    btnEnviaPedidos_->setVisible(false);
    contentLayout()->addWidget(pnlOperacoes_);

    // Each handler runs inside errors::guarded because Qt does not support exceptions that leave a
    // slot. A new button needs the same wrapper.
    connect(btnEnvia_, &QPushButton::clicked, this,
            [this] { errors::guarded([this] { monitoramento_->btn_EnviaClick(); }); });
    connect(btnCorrige_, &QPushButton::clicked, this,
            [this] { errors::guarded([this] { monitoramento_->btnCorrigeClick(); }); });
    connect(btnCancela_, &QPushButton::clicked, this,
            [this] { errors::guarded([this] { monitoramento_->btnCancelaClick(); }); });
    connect(btnProcessaRetorno_, &QPushButton::clicked, this,
            [this] { errors::guarded([this] { monitoramento_->btnProcessaRetornoClick(); }); });
    connect(btnEnviaCarga_, &QPushButton::clicked, this,
            [this] {
        // A click with no list reads as no vehicle chosen.
        errors::guarded([this] { monitoramento_->btnEnviaCargaClick(veiculos_ ? *veiculos_ : db::DataSet{}); });
    });
    connect(btnEnviaPedidos_, &QPushButton::clicked, this,
            [this] { errors::guarded([this] { monitoramento_->btnEnviaPedidosClick(pedido_); }); });
}

TF_IntegracaoMonitoramentoViagens::~TF_IntegracaoMonitoramentoViagens() {
    // The log listener points at widgets that go first.
    if (monitoramento_) monitoramento_->aoExibirLog = nullptr;
}

// Only stores the values. They are read at the first show, so a call after that does not reload
// the window.
void TF_IntegracaoMonitoramentoViagens::abrirPara(std::int64_t empresa, std::int64_t romaneio, std::string form) {
    empresa_ = empresa;
    romaneio_ = romaneio;
    form_ = std::move(form);
}

void TF_IntegracaoMonitoramentoViagens::enviarCarga(const db::DataSet& veiculos) {
    // Borrows the caller's list without copying it. click() runs the handler before it returns, so
    // the pointer is needed only during that call and is cleared afterwards; a later click then
    // sees an empty list. Clicking works on a hidden button, but a disabled one would ignore it.
    veiculos_ = &veiculos;
    btnEnviaCarga_->click();
    veiculos_ = nullptr;
}

void TF_IntegracaoMonitoramentoViagens::enviarPedido(std::int64_t pedido) {
    // Must be set before the click, as the handler reads pedido_ while click() is running.
    pedido_ = pedido;
    btnEnviaPedidos_->click();
}

void TF_IntegracaoMonitoramentoViagens::modoConsole() {
    monitoramento_->modoConsole();
    aplicarPaineis();
}

// The visibility flags belong to Monitoramento and the window only copies them, so this must run
// again after a call that changes them.
void TF_IntegracaoMonitoramentoViagens::aplicarPaineis() {
    pnlRomaneio_->setVisible(monitoramento_->pnlRomaneioVisivel);
    pnlOperacoes_->setVisible(monitoramento_->pnlOperacoesVisivel);
}

void TF_IntegracaoMonitoramentoViagens::showEvent(QShowEvent* event) {
    ui::qt::BaseWindow::showEvent(event);
    aplicarPaineis();
    // Form show runs once per window, as the window is created per use.
    if (mostrado_) return;
    // Set before formShow because that call can process events, and another show event arriving
    // meanwhile must not start it twice. It also means that a formShow that fails is not retried
    // on the next show.
    mostrado_ = true;
    errors::guarded([this] {
        monitoramento_->formShow(empresa_, romaneio_, form_);
        const auto& c = monitoramento_->cabecalho();
        lblRomaneio_->setText(QString::fromStdString(c.romaneio));
        // With code 15 and name "Trans" the label reads "15 - Trans"; without a code it shows the
        // name alone, with no leading dash.
        lblTransportador_->setText(QString::fromStdString(
            c.codigoTransportador.empty() ? c.nomeTransportador : c.codigoTransportador + " - " + c.nomeTransportador));
        lblPlaca_->setText(QString::fromStdString(c.placa));
    });
}

void TF_IntegracaoMonitoramentoViagens::acrescentar(const EntradaLog& e) {
    QTextCharFormat f;
    switch (e.cor) {
    case Cor::Vermelho: f.setForeground(Qt::red); break;
    case Cor::Verde: f.setForeground(Qt::darkGreen); break;
    // Taken from the palette so that it follows the user's theme, unlike the fixed red, green and
    // black.
    case Cor::Destaque: f.setForeground(palette().color(QPalette::Highlight)); break;
    default: f.setForeground(Qt::black); break;
    }
    // Everything except ordinary black entries is bold, so results and errors stand out without
    // relying on color alone.
    f.setFontWeight(e.cor == Cor::Preto ? QFont::Normal : QFont::Bold);
    // A separate cursor writes at the end of the document, so text the user has selected in the
    // box is neither replaced nor deselected.
    QTextCursor cursor(memoRetorno_->document());
    cursor.movePosition(QTextCursor::End);
    // Every entry is followed by an empty line.
    cursor.insertText(QString::fromStdString(e.texto) + "\n\n", f);
    // Scrolls to the newest entry, even if the user had scrolled up.
    memoRetorno_->verticalScrollBar()->setValue(memoRetorno_->verticalScrollBar()->maximum());
}

} // namespace monitoring::qt
