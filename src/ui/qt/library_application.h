#pragma once
// The application object the library creates when its host has none. Every
// error that escapes an event handler ends here and goes to the installed
// error handler instead of ending the process.
#include <QApplication>

#include "errors/handler.h"

namespace ui::qt {

class LibraryApplication : public QApplication {
public:
    LibraryApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            errors::handleCurrentException();
            return false;
        }
    }
};

} // namespace ui::qt
