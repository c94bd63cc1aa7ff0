/*
 * Builds the common window frame, a tool bar above a content area, and gives Enter and Esc their
 * meaning in it. The button and the Esc action both end in close(). Enter is caught by an event
 * filter on the whole application, so each open window sees the key events of all the others and
 * must pick out its own; handleEnter then decides whether the key moves the focus or stays with
 * the control.
 */
#include "ui/qt/base_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui::qt {

BaseWindow::BaseWindow(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName("ToolBar1");
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    layout->addWidget(toolBar_);
    sair_ = addToolButton("B_Sair", "&Sair", "Fechar a tela");
    sair_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(sair_, &QToolButton::clicked, this, &QWidget::close);
    // The popup-menu item "&Sair" whose shortcut is Esc.
    sairMenuItem_ = new QAction("&Sair", this);
    sairMenuItem_->setObjectName("Sair1");
    sairMenuItem_->setShortcut(QKeySequence(Qt::Key_Escape));
    sairMenuItem_->setShortcutContext(Qt::WindowShortcut);
    connect(sairMenuItem_, &QAction::triggered, this, &QWidget::close);
    // Adding the action to the window makes its shortcut work there and, with the policy below,
    // puts it in the right-click menu.
    addAction(sairMenuItem_);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    content_ = new QWidget(this);
    content_->setObjectName("content");
    contentLayout_ = new QVBoxLayout(content_);
    layout->addWidget(content_, 1);
    // Key preview: the window sees Enter before the focused control.
    qApp->installEventFilter(this);
}

BaseWindow::~BaseWindow() {
    // qApp is null once the application object is gone, which can happen before the last window is
    // destroyed.
    if (qApp) qApp->removeEventFilter(this);
}

QToolButton* BaseWindow::addToolButton(const QString& objectName, const QString& caption, const QString& hint) {
    auto* button = new QToolButton(toolBar_);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar_->addWidget(button);
    return button;
}

bool BaseWindow::eventFilter(QObject* watched, QEvent* event) {
    // Esc while a drop-down (a combo box's list, a date's calendar) is open
    // closes the drop-down only: the window's Esc must not fire under it.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        QApplication::activePopupWidget() && isAncestorOf(QApplication::activePopupWidget()->parentWidget())) {
        // Accepting a ShortcutOverride tells Qt not to treat the key as a shortcut, so Esc arrives
        // as an ordinary key press, which the drop-down handles. Returning false lets the event go
        // on.
        event->accept();
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the numeric keypad carries KeypadModifier; without the mask it would not count
        // as a plain Enter.
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        auto* focused = QApplication::focusWidget();
        // Qt offers an unhandled key to the parent widgets in turn, and the filter sees each of
        // those deliveries. Asking for the focused widget itself makes one key press count once.
        if (enter && mods == Qt::NoModifier && focused && watched == focused && isAncestorOf(focused) &&
            focused->window() == this)
            return handleEnter(focused);
    }
    return QDialog::eventFilter(watched, event);
}

// Returns true when Enter has been used up here and false when the control is to receive it. The
// exceptions come before the focus move, and the property also counts when set on a container
// around the focused control.
bool BaseWindow::handleEnter(QWidget* focused) {
    // A control that acts on Enter itself (the console's period searches).
    for (QWidget* w = focused; w && w != this; w = w->parentWidget())
        if (w->property(kEnterProprio).toBool()) return false;
    if (qobject_cast<QTextEdit*>(focused) || qobject_cast<QPlainTextEdit*>(focused)) return false;
    if (qobject_cast<QAbstractButton*>(focused)) return false; // Enter presses a focused button
    // A cell editor inside a grid: Enter commits the cell.
    for (QWidget* w = focused->parentWidget(); w && w != this; w = w->parentWidget())
        if (qobject_cast<QAbstractItemView*>(w)) return false;
    if (auto* grid = qobject_cast<QAbstractItemView*>(focused)) {
        if (!grid->model()) return false;
        QModelIndex current = grid->currentIndex();
        const int columns = grid->model()->columnCount(current.parent());
        // With no current cell or no columns there is nowhere to move, but the key is still used
        // up and the focus stays in the grid.
        if (!current.isValid() || columns == 0) return true;
        // With 4 columns, column 1 goes to 2 and column 3 goes to (3 + 1) % 4 = 0, in the same
        // row.
        int next = (current.column() + 1) % columns;
        grid->setCurrentIndex(grid->model()->index(current.row(), next, current.parent()));
        return true;
    }
    focusNextChild();
    return true;
}

} // namespace ui::qt
