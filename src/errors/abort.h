#pragma once
#include <exception>
#include <stdexcept>
#include <string>

namespace errors {

// The silent abort: a flow that has already shown its own message ends with
// this, and the top-level handler drops it without showing anything.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// An error raised by the library itself with a user message (for example
// "Tipo de dado inválido!"). It reaches the error dialog like any other.
class UserError : public std::runtime_error {
public:
    explicit UserError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace errors
