#pragma once
// The console's dialogs as message boxes and file dialogs, for a window
// opened without dialogs of its own.
#include <memory>

#include "ui/dialogs.h"

class QWidget;

namespace console::qt {

std::unique_ptr<ui::Dialogs> messageDialogs(QWidget* parent);

} // namespace console::qt
