#pragma once
// One open engine session: the handle the host owns and hands to the library.
// The same on every engine: it delegates to the engine's backend
// (database/backend.h), which holds the connection, the session's private
// key list, the clock and the sequences. Stored procedures registered here
// (the embedded engine's, or a test's stand-in) take precedence over the
// database's own.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/dialect.h"
#include "database/value.h"

namespace db {

class Backend;

inline const std::vector<std::string>& erpSchemas() {
    static const std::vector<std::string> names{"NORVA",    "NORVA_FIS", "NORVA_FIN", "NORVA_VEN",
                                                "NORVA_FRO", "NORVA_MAT", "NORVA_RH",  "NORVA_NFE"};
    return names;
}

struct SessionOptions {
    // Folder holding one file per schema (NORVA.db, NORVA_VEN.db…). Empty:
    // every schema lives in memory (tests).
    std::filesystem::path dataFolder;
    // Create missing schema files instead of refusing to open.
    bool createMissing = false;
    // Database user of the session (what USER returns).
    std::string user = "NORVA";
    // How long a statement waits for another session's lock before it
    // fails as busy (ErrorCode::Busy).
    int busyTimeoutMs = 10000;
    // The ERP's server database instead of the folder: an ODBC connection
    // string or DSN, and its password (never shown or logged).
    std::string connection;
    std::string password;
    // The workstation's name, which keys what the server database keeps per
    // machine (the files its transactions left due). Empty: the host name.
    std::string machine;
};

class Session;
using Procedure = std::function<void(Session&, const std::vector<Value>&)>;

class Session {
public:
    // Opens the folder (or memory), rolls back what a stopped commit left,
    // removes its stale super-journals and publishes the files committed
    // transactions left due (file_publication.h). Errors say in Portuguese
    // that the database could not be opened, with the engine's text after.
    static std::unique_ptr<Session> open(const SessionOptions& options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const Dialect& dialect() const;
    const SessionOptions& options() const { return options_; }

    // Runs a script of several statements with no parameters (schema set-up).
    void executeScript(const std::string& sql);

    // Oracle-style sequences: each draw is final, a rollback does not give the
    // value back, a sequence that does not exist is an error.
    std::int64_t nextSequenceValue(const std::string& qualifiedName);
    void createSequence(const std::string& qualifiedName, std::int64_t start = 1);

    // The engine clock: the machine clock unless ERP_SERVER_CLOCK holds an
    // ISO date-time.
    DateTime now() const;
    static std::optional<DateTime> clockOverride();

    // Stored procedures, called by name as an anonymous block would
    // ("NORVA.PKG_NORVA.SET_EMPRESA"): one registered on the session, else
    // the database's own.
    void registerProcedure(const std::string& qualifiedName, Procedure proc);
    void callProcedure(const std::string& qualifiedName, const std::vector<Value>& args);
    bool hasProcedure(const std::string& qualifiedName) const;

    // Per-session state the stored routines keep.
    const std::string& user() const { return options_.user; }
    std::string machine() const;
    std::int64_t currentCompany() const { return currentCompany_; }
    void setCurrentCompany(std::int64_t c) { currentCompany_ = c; }

    bool inTransaction() const;

    // The engine behind the session (the database layer's own use).
    Backend& backend() const { return *backend_; }
    std::weak_ptr<Backend> backendHandle() const { return backend_; }

private:
    explicit Session(SessionOptions options);
    static std::unique_ptr<Session> openSession(const SessionOptions& options);

    SessionOptions options_;
    std::shared_ptr<Backend> backend_;
    std::int64_t currentCompany_ = 0;
    std::map<std::string, Procedure> procedures_;
};

} // namespace db
