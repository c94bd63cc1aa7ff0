/*
 * Runs a window modally until it is hidden: a dialog through its own exec, whose result is
 * returned, and other windows through a local event loop that HideWatcher ends, with 0 as the
 * result.
 */
#include "ui/qt/exec_modal.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>

namespace ui::qt {
namespace {

class HideWatcher : public QObject {
public:
    explicit HideWatcher(QEventLoop& loop) : loop_(loop) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) loop_.quit();
        return false;
    }

private:
    QEventLoop& loop_;
};

} // namespace

int execModal(QWidget& window) {
    if (auto* dialog = qobject_cast<QDialog*>(&window)) return dialog->exec();
    window.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(loop);
    window.installEventFilter(&watcher);
    QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window.show();
    // A window already hidden again while being shown has called quit() too early to count, so
    // entering the loop would wait forever.
    if (window.isVisible()) loop.exec();
    window.removeEventFilter(&watcher);
    return 0;
}

} // namespace ui::qt
