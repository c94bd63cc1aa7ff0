/*
 * Turns the dialog requests of ui::Dialogs into modal Qt boxes over one parent widget. Text
 * crosses the border as UTF-8 std::string and becomes QString here. Questions come back as a bool
 * and file choices as an optional path, empty when the user cancels, so callers see no Qt types.
 */
#include "console/qt/message_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

namespace console::qt {
namespace {

// "Description|*.EXT|Other|*.X" -> "Description (*.EXT);;Other (*.X)"
QString qtFilter(const std::string& filter) {
    QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    // Pieces are taken in pairs, description then patterns. A last piece without a partner is
    // dropped, and an empty filter gives an empty result.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        // Qt separates patterns by spaces, so "Planilhas|*.XLS;*.CSV" becomes "Planilhas (*.XLS
        // *.CSV)". A description that already has a parenthesis is kept as it is and its pattern
        // piece ignored, so its parentheses must hold the patterns.
        if (!desc.contains('(')) desc += " (" + parts[i + 1].replace(';', ' ') + ")";
        out << desc;
    }
    return out.join(";;");
}

class MessageDialogs : public ui::Dialogs {
public:
    explicit MessageDialogs(QWidget* parent) : parent_(parent) {}
    void information(const std::string& text) override {
        QMessageBox::information(parent_, "Informação", QString::fromStdString(text));
    }
    void warning(const std::string& text) override {
        QMessageBox::warning(parent_, "Atenção", QString::fromStdString(text));
    }
    void error(const std::string& text) override {
        QMessageBox::critical(parent_, "Erro", QString::fromStdString(text));
    }
    bool confirm(const std::string& text) override {
        return QMessageBox::question(parent_, "Confirmação", QString::fromStdString(text),
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    }
    std::optional<std::string> openFile(const ui::FileDialogSpec& spec) override {
        QString f = QFileDialog::getOpenFileName(parent_, QString::fromStdString(spec.title),
                                                 QString::fromStdString(spec.initialDir), qtFilter(spec.filter));
        if (f.isEmpty()) return std::nullopt;
        return f.toStdString();
    }
    std::optional<std::string> saveFile(const ui::FileDialogSpec& spec) override {
        QFileDialog dlg(parent_, QString::fromStdString(spec.title), QString::fromStdString(spec.initialDir),
                        qtFilter(spec.filter));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        // The overwrite question is the caller's.
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
        // Qt adds this suffix only to a name typed without one.
        if (!spec.defaultExt.empty()) dlg.setDefaultSuffix(QString::fromStdString(spec.defaultExt));
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
        return dlg.selectedFiles().first().toStdString();
    }

private:
    // Becomes null when the widget is destroyed, so a later dialog opens without a parent instead
    // of using a dangling pointer.
    QPointer<QWidget> parent_;
};

} // namespace

std::unique_ptr<ui::Dialogs> messageDialogs(QWidget* parent) { return std::make_unique<MessageDialogs>(parent); }

} // namespace console::qt
