#pragma once
// Behaviour shared by every window of the library: a tool bar whose first
// button B_Sair ("&Sair", "Fechar a tela") closes the window, Esc closes it
// too, and Enter moves the focus to the next control, except in a grid (next
// column, wrapping to the first) and in a memo (left to the memo).
#include <QDialog>

class QToolBar;
class QToolButton;
class QAction;
class QVBoxLayout;

namespace ui::qt {

class BaseWindow : public QDialog {
    Q_OBJECT
public:
    // A control with this property set to true gets Enter itself instead of
    // the move to the next control.
    static constexpr const char* kEnterProprio = "enterProprio";

    explicit BaseWindow(QWidget* parent = nullptr);
    ~BaseWindow() override;

    QToolBar* toolBar() const { return toolBar_; }
    // Adds a tool bar button named `objectName` (B_Localizar…) and returns it.
    QToolButton* addToolButton(const QString& objectName, const QString& caption, const QString& hint);
    QToolButton* sairButton() const { return sair_; }
    // Where the window's own controls go, below the tool bar.
    QWidget* content() const { return content_; }
    QVBoxLayout* contentLayout() const { return contentLayout_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleEnter(QWidget* focused);

    QToolBar* toolBar_ = nullptr;
    QToolButton* sair_ = nullptr;
    QAction* sairMenuItem_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
};

} // namespace ui::qt
