#pragma once
// Creates the console window the host opens.
class QDialog;
namespace ui::qt {
class LibraryFrame;
}

namespace library {
QDialog* createConsoleWindow(ui::qt::LibraryFrame& frame);
}
