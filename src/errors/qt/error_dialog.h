#pragma once
// TF_Erro: the dialog that shows every error escaping the library's event
// handlers, with the database's translation of the message and the raw text
// kept as technical information.
#include <QDialog>

#include <functional>

#include "errors/translate.h"

class QPlainTextEdit;
class QPushButton;
class QMenu;

namespace errors::qt {

class TF_Erro : public QDialog, public ErrorView {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    // ErrorView: both are modal.
    void showMessage(const std::string& message, const std::string& clipboardText) override;
    void showInconsistencies(const InconsistencyReport& report) override;

    // Fills the memo without showing anything (showMessage = this + exec).
    void setMessage(const std::string& message, const std::string& clipboardText);
    // Menu "Copiar informações técnicas".
    void copyTechnicalInformation();

    QPlainTextEdit* Memo1() const { return memo_; }
    QPushButton* SpeedButton1() const { return ok_; }
    QMenu* PopupMenu1() const { return menu_; }

    // How a modal window runs; tests replace it so nothing blocks.
    std::function<int(QDialog&)> runModal = [](QDialog& d) { return d.exec(); };

private:
    QPlainTextEdit* memo_ = nullptr;
    QPushButton* ok_ = nullptr;
    QMenu* menu_ = nullptr;
    QString clipboard_;
};

} // namespace errors::qt
