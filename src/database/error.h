#pragma once
#include <stdexcept>
#include <string>

namespace db {

// The one error type of the database layer. what() is the engine's own
// message, untouched, because the error dialog asks the database to translate
// exactly that text.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& engineMessage) : std::runtime_error(engineMessage) {}
};

} // namespace db
