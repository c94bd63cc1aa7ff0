#pragma once
// Creates the console window the host opens.
class QWidget;

namespace library {
class LibraryFrame;

QWidget* createConsoleWindow(LibraryFrame& frame);
} // namespace library
