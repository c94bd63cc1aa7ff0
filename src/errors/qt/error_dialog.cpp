/*
 * Builds the modal error dialog and runs it. The constructor lays out a title band, an icon, a
 * read-only memo, the OK button and a popup menu, all owned by the dialog through Qt's parent
 * links. setMessage stores two texts: one is shown in the memo, the other is kept in clipboard_
 * until the menu copies it. showMessage and showInconsistencies both go through runModal, so
 * replacing that function changes how either window runs.
 */
#include "errors/qt/error_dialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "errors/qt/inconsistency_window.h"

namespace errors::qt {

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent) {
    setObjectName("F_Erro");
    setWindowTitle("Mensagem");
    // Without a frame the system draws no title bar, so the band label below shows the title
    // instead.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    setStyleSheet("TF_Erro, QDialog#F_Erro { background: white; border: 1px solid #4a6fa5; }");
    resize(460, 220);

    auto* outer = new QVBoxLayout(this);
    auto* band = new QLabel("Mensagem", this);
    band->setObjectName("lblTitulo");
    band->setStyleSheet("background: #1f3f73; color: white; font-weight: bold; padding: 6px;");
    outer->addWidget(band);

    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setObjectName("Image1");
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName("Memo1");
    memo_->setReadOnly(true);
    memo_->setFrameShape(QFrame::NoFrame);
    memo_->setStyleSheet("color: navy; background: white;");
    // With this policy the memo emits customContextMenuRequested instead of opening its standard
    // edit menu; the connection at the end of the constructor answers with menu_.
    memo_->setContextMenuPolicy(Qt::CustomContextMenu);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    row->addWidget(memo_, 1);
    outer->addLayout(row, 1);

    ok_ = new QPushButton("&OK", this);
    ok_->setObjectName("SpeedButton1");
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    outer->addLayout(buttons);

    menu_ = new QMenu(this);
    menu_->setObjectName("PopupMenu1");
    QAction* copy = menu_->addAction("Copiar informações técnicas");
    copy->setObjectName("CopiarInformacoesTecnicas1");
    connect(copy, &QAction::triggered, this, &TF_Erro::copyTechnicalInformation);
    QAction* close = menu_->addAction("Fechar");
    close->setObjectName("Fechar1");
    close->setShortcut(QKeySequence(Qt::Key_Return));
    connect(close, &QAction::triggered, this, &QDialog::accept);
    connect(memo_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { menu_->exec(memo_->mapToGlobal(p)); });
}

void TF_Erro::setMessage(const std::string& message, const std::string& clipboardText) {
    memo_->setPlainText(QString::fromStdString(message));
    clipboard_ = QString::fromStdString(clipboardText);
}

void TF_Erro::copyTechnicalInformation() { QApplication::clipboard()->setText(clipboard_); }

void TF_Erro::showMessage(const std::string& message, const std::string& clipboardText) {
    setMessage(message, clipboardText);
    // The top-left corner is the screen's centre minus the dialog's own centre. For a 460 x 220
    // dialog on a 1920 x 1040 area at the origin that is (959, 519) - (229, 109) = (730, 410).
    // Without a screen the position is left alone.
    if (auto* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ok_->setFocus();
    runModal(*this);
}

void TF_Erro::showInconsistencies(const InconsistencyReport& report) {
    // The window lives on the stack, so runModal must not return before the window is finished
    // with.
    TF_ProcessarContabilizacaoInconsistencia window(report, this);
    runModal(window);
}

} // namespace errors::qt
