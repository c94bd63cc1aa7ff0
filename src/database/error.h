#pragma once
#include <stdexcept>
#include <string>

namespace db {

// What callers must tell apart, whatever the engine.
enum class ErrorCode {
    Other,
    Constraint, // a unique key, foreign key, check or not-null rule refused the row
    Busy,       // another session holds the lock (busy or locked) past the time-out
    DiskFull,   // the database or its journal cannot grow
    ReadOnly,   // the database cannot be written (file, folder or session)
    NotFound,   // no such table, column, routine, sequence or database file
};

// The one error type of the database layer. what() is the engine's own
// message, so that the error dialog can ask the database to translate it;
// for the kinds a user must act on (busy, full disk, I/O error) a Portuguese
// sentence comes first and the engine's text follows in brackets, for the
// integrator (engineMessage() alone). nativeCode() is the engine's own code
// (SQLite's extended result code on the embedded engine; 0 when the error is
// the layer's own).
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& engineMessage, ErrorCode code = ErrorCode::Other, int nativeCode = 0)
        : std::runtime_error(engineMessage), code_(code), nativeCode_(nativeCode), engine_(engineMessage) {}
    Error(const std::string& userMessage, const std::string& engineMessage, ErrorCode code, int nativeCode)
        : std::runtime_error(userMessage), code_(code), nativeCode_(nativeCode), engine_(engineMessage) {}

    ErrorCode code() const { return code_; }
    int nativeCode() const { return nativeCode_; }
    const std::string& engineMessage() const { return engine_; }

private:
    ErrorCode code_;
    int nativeCode_;
    std::string engine_;
};

} // namespace db
