#pragma once
// Creates the console window the host opens.
class QWidget;
namespace ui::qt {
class LibraryFrame;
}

namespace library {
QWidget* createConsoleWindow(ui::qt::LibraryFrame& frame);
}
