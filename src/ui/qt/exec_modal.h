#pragma once
#include <QWidget>

namespace ui::qt {

// Shows a window modally and returns when it is hidden or destroyed (a dialog's
// own exec, or a local event loop for a main window).
int execModal(QWidget& window);

} // namespace ui::qt
