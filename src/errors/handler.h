#pragma once
// The application-wide error handler. Window code runs every event handler
// through guarded() (or lets the library's application object catch), so an
// error that escapes a flow reaches the one installed handler (the error
// dialog once DBSync has run). The silent abort is dropped here, unseen.
#include <exception>
#include <functional>
#include <string>

namespace errors {

using Handler = std::function<void(const std::exception_ptr&)>;

// Installs the handler; an empty one restores the last-resort handler
// (the message on standard error).
void setApplicationHandler(Handler handler);
bool hasApplicationHandler();

// Shows the error through the installed handler. Never throws: when the
// handler itself fails, both errors go to standard error.
void handleException(const std::exception_ptr& error) noexcept;
inline void handleCurrentException() noexcept { handleException(std::current_exception()); }

// The text of an error as the engine or the library raised it.
std::string messageOf(const std::exception_ptr& error);

// Runs one event handler; whatever escapes it goes to the handler.
template <class F>
void guarded(F&& f) noexcept {
    try {
        f();
    } catch (...) {
        handleCurrentException();
    }
}

} // namespace errors
