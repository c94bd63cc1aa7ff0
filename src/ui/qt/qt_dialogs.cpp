/*
 * Asks and informs the user through Qt message boxes and file dialogs, and shows progress in a
 * small panel. The message boxes and file dialogs wait for the user before returning. The file
 * dialogs share one remembered folder for the whole process, read before a dialog opens and
 * updated only after a file is chosen. The progress methods do nothing once the panel's widgets
 * have been destroyed with their window.
 */
#include "ui/qt/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace ui::qt {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

void box(QWidget* parent, QMessageBox::Icon icon, const QString& title, const std::string& text) {
    QMessageBox m(icon, title, q(text), QMessageBox::Ok, parent);
    m.exec();
}

} // namespace

void QtDialogs::information(const std::string& text) { box(parent_, QMessageBox::Information, "Informação", text); }
void QtDialogs::warning(const std::string& text) { box(parent_, QMessageBox::Warning, "Aviso", text); }
void QtDialogs::error(const std::string& text) { box(parent_, QMessageBox::Critical, "Erro", text); }

bool QtDialogs::question(const std::string& text, bool defaultYes) {
    QMessageBox m(QMessageBox::Question, QString::fromUtf8("Confirmação"), q(text), QMessageBox::Yes | QMessageBox::No,
                  parent_);
    m.setObjectName("confirmacao");
    // Only the captions change; the buttons keep their standard Yes and No roles, which the result
    // below is compared with. Esc or closing the box counts as No.
    m.button(QMessageBox::Yes)->setText("&Sim");
    m.button(QMessageBox::No)->setText(QString::fromUtf8("&Não"));
    m.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    return m.exec() == QMessageBox::Yes;
}

bool QtDialogs::confirm(const std::string& text) { return question(text, true); }

bool QtDialogs::confirmDefaultNo(const std::string& text) { return question(text, false); }

namespace {
// Empty until the first file is chosen, and shared by all QtDialogs objects whatever their parent
// window.
QString& ultimaPasta() {
    static QString pasta;
    return pasta;
}
} // namespace

QString QtDialogs::pastaInicial(const FileDialogSpec& spec) {
    return ultimaPasta().isEmpty() ? q(spec.initialDir) : ultimaPasta();
}

void QtDialogs::lembrarPasta(const QString& arquivo) { ultimaPasta() = QFileInfo(arquivo).absolutePath(); }

QString QtDialogs::qtFilter(const std::string& filter) {
    QStringList parts = q(filter).split('|');
    QStringList out;
    // The parts come in pairs of description and patterns, so a last part without a partner is
    // ignored and an empty filter gives an empty result. "Texto|*.txt;*.*" becomes "Texto (*.txt
    // *.TXT *.*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        QString description = parts[i];
        // The bracketed pattern in the description is cut off because a new list is added below.
        if (auto open = description.indexOf('('); open >= 0) description = description.left(open).trimmed();
        // Case-insensitive matching on Linux: offer both cases of each pattern.
        QStringList both;
        for (const auto& p : patterns) {
            // A pattern without letters, such as "*.*", is the same in both cases and is listed
            // once.
            for (const auto& v : {p.toLower(), p.toUpper()})
                if (!both.contains(v)) both << v;
        }
        out << description + " (" + both.join(' ') + ")";
    }
    return out.join(";;");
}

std::optional<std::string> QtDialogs::openFile(const FileDialogSpec& spec) {
    QString f = QFileDialog::getOpenFileName(parent_, q(spec.title), pastaInicial(spec), qtFilter(spec.filter));
    if (f.isEmpty()) return std::nullopt;
    lembrarPasta(f);
    return f.toStdString();
}

std::optional<std::string> QtDialogs::saveFile(const FileDialogSpec& spec) {
    // A dialog object rather than Qt's one-call function, so that the typed name can be completed
    // before it is returned.
    QFileDialog d(parent_, q(spec.title), pastaInicial(spec), qtFilter(spec.filter));
    d.setAcceptMode(QFileDialog::AcceptSave);
    // The flows ask about an existing file themselves.
    d.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
    QString f = d.selectedFiles().first();
    // defaultExt comes without its dot: "xlsx" turns "relatorio" into "relatorio.xlsx". A name
    // that already has a suffix is left alone.
    if (QFileInfo(f).suffix().isEmpty() && !spec.defaultExt.empty()) f += "." + q(spec.defaultExt);
    lembrarPasta(f);
    return f.toStdString();
}

QtProgress::QtProgress(QWidget* parent) {
    panel_ = new QWidget(parent);
    panel_->setObjectName("pnlProgressBar");
    auto* layout = new QVBoxLayout(panel_);
    label_ = new QLabel("...", panel_);
    label_->setObjectName("cxLblProgressBar");
    label_->setAlignment(Qt::AlignCenter);
    label_->setStyleSheet("font-weight: bold; color: navy;");
    bar_ = new QProgressBar(panel_);
    bar_->setObjectName("cxProgressBar");
    bar_->setRange(0, 100);
    bar_->setValue(0);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    panel_->hide();
}

void QtProgress::setVisible(bool visible) {
    if (panel_) panel_->setVisible(visible);
    // Hidden at the end of an operation: the next one starts from an empty
    // bar, not from where the last one stopped.
    if (!visible) {
        if (bar_) bar_->setValue(bar_->minimum());
        if (label_) label_->setText("...");
    }
}
void QtProgress::setRange(int maximum) {
    // QProgressBar ignores a value outside its range, so the range must be set before the
    // positions: with the initial 0 to 100, position 200 would not show. A maximum of 0 gives Qt's
    // busy display.
    if (bar_) bar_->setRange(0, maximum);
}
void QtProgress::setPosition(int position) {
    if (bar_) bar_->setValue(position);
}
void QtProgress::setText(const std::string& text) {
    if (label_) label_->setText(q(text));
}
// This runs pending clicks and keys as well as repaints, so other handlers may run before it
// returns to the flow.
void QtProgress::processEvents() { QApplication::processEvents(); }

} // namespace ui::qt
