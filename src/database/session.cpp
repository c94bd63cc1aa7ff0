/*
 * Opens a database session on one of two engines and forwards most later calls to the backend it
 * chose. A connection string selects the ODBC engine; without one the embedded engine opens the
 * data folder or memory. The session itself keeps the options and a registry of procedures, which
 * callProcedure searches before it turns to the backend. Errors raised while opening pass through
 * one place that rewords them and masks the password.
 */
#include "database/session.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "common/text.h"
#include "database/backend.h"
#include "database/embedded/engine.h"
#include "database/odbc/engine.h"
#include "database/error.h"
#include "database/file_publication.h"
#include "database/ocupado.h"
#include "database/transaction_state.h"
#include "net/http_client.h"

namespace db {
namespace {

// Storing and looking up go through this one key, so " Norva.Pkg_Norva.Set_Empresa" finds what was
// registered as "NORVA.PKG_NORVA.SET_EMPRESA".
std::string procedureKey(const std::string& qualifiedName) { return common::upperAscii(common::trim(qualifiedName)); }

// An opening that fails says so in Portuguese, with the engine's text after.
Error openingError(const SessionOptions& options, const Error& e) {
    // The connection string may hold a password: a server is named only as
    // such. A driver may echo what it was given: the password never leaves.
    const std::string folder = !options.connection.empty() ? std::string("do servidor")
                               : options.dataFolder.empty() ? std::string("(memória)")
                                                            : options.dataFolder.string();
    const std::vector<std::string> secrets{options.password};
    const std::string engine = net::hideTheseSecrets(e.engineMessage(), secrets);
    // Whatever the wording, the code and native code are carried over, so a caller can still tell
    // a busy database from a full disk.
    switch (e.code()) {
    case ErrorCode::Busy:
        return Error(mensagemBancoOcupado("abrir o banco de dados " + folder) + " (" + engine + ")", engine, e.code(),
                     e.nativeCode());
    case ErrorCode::DiskFull:
        return Error(mensagemDiscoCheioAo("abrir o banco de dados " + folder, engine), engine, e.code(), e.nativeCode());
    default:
        return Error("Não foi possível abrir o banco de dados " + folder + ": " +
                         net::hideTheseSecrets(e.what(), secrets),
                     engine, e.code(), e.nativeCode());
    }
}

} // namespace

Session::Session(SessionOptions options) : options_(std::move(options)) {}

Session::~Session() = default;

std::unique_ptr<Session> Session::open(const SessionOptions& options) {
    try {
        return openSession(options);
    } catch (const Error& e) {
        throw openingError(options, e);
    }
}

std::unique_ptr<Session> Session::openSession(const SessionOptions& options) {
    // The constructor is private, which rules out std::make_unique; the unique_ptr still frees the
    // session when a step below throws.
    std::unique_ptr<Session> s(new Session(options));
    if (!options.connection.empty()) {
        auto server = std::make_shared<odbc::Engine>();
        // Set before anything is handed the session: its methods dereference backend_ without a
        // check.
        s->backend_ = server;
        server->open(options);
        // Still part of opening: a db::Error from here fails the open and is reworded like a
        // connection error.
        finishPendingPublications(*s);
        return s;
    }
    auto engine = std::make_shared<embedded::Engine>();
    s->backend_ = engine;
    engine->open(*s);
    return s;
}

const Dialect& Session::dialect() const { return backend_->dialect(); }

void Session::executeScript(const std::string& sql) {
    // Comes first, so when this check throws the script never reaches the backend.
    refuseWriteAfterLostTransaction(*this);
    backend_->executeScript(sql);
}

std::int64_t Session::nextSequenceValue(const std::string& qualifiedName) {
    return backend_->nextSequenceValue(qualifiedName);
}

void Session::createSequence(const std::string& qualifiedName, std::int64_t start) {
    backend_->createSequence(qualifiedName, start);
}

std::optional<DateTime> Session::clockOverride() {
    const char* env = std::getenv("ERP_SERVER_CLOCK");
    // A variable that is set but empty counts as unset.
    if (!env || !*env) return std::nullopt;
    return DateTime::parseIso(env);
}

DateTime Session::now() const { return backend_->now(); }

void Session::registerProcedure(const std::string& qualifiedName, Procedure proc) {
    // Registering a name again replaces the earlier procedure.
    procedures_[procedureKey(qualifiedName)] = std::move(proc);
}

void Session::callProcedure(const std::string& qualifiedName, const std::vector<Value>& args) {
    auto it = procedures_.find(procedureKey(qualifiedName));
    // The backend gets the name as the caller wrote it, not the normalised key.
    if (it == procedures_.end()) return backend_->callProcedure(*this, qualifiedName, args);
    it->second(*this, args);
}

// Knows just the session's registry: false does not mean callProcedure would fail, since the
// database may hold the routine itself.
bool Session::hasProcedure(const std::string& qualifiedName) const {
    return procedures_.count(procedureKey(qualifiedName)) > 0;
}

std::string Session::machine() const {
    if (!options_.machine.empty()) return options_.machine;
    // Zero-filled, with one byte held back from gethostname, so the name stays terminated even
    // when it is cut to fit.
    char name[HOST_NAME_MAX + 1] = {0};
    if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
    return name;
}

bool Session::inTransaction() const { return backend_->inTransaction(); }

} // namespace db
