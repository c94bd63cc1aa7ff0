/*
 * Owns ODBC handles and turns the driver's diagnostics into the layer's Error. On a failed return
 * code check() calls errorOf(), which collects the handle's records, strips them with
 * withoutDriverPrefixes() and classifies the result with codeOf(). Diagnostics belong to a handle
 * and are replaced by the next ODBC call on it, so check() has to come before any further call.
 */
#include "database/odbc/handles.h"

#include <cstdlib>
#include <regex>

#include "database/ocupado.h"

namespace db::odbc {

Handle::Handle(SQLSMALLINT type, SQLHANDLE parent) : type_(type) {
    const SQLRETURN rc = SQLAllocHandle(type, parent, &handle_);
    if (!SQL_SUCCEEDED(rc)) {
        // The handle that failed does not exist, so its diagnostics sit on the parent: the
        // connection for a statement, the environment for a connection. An environment has no
        // parent and gets a fixed text.
        if (parent != SQL_NULL_HANDLE && type != SQL_HANDLE_ENV)
            throw errorOf(type == SQL_HANDLE_STMT ? SQL_HANDLE_DBC : SQL_HANDLE_ENV, parent);
        throw Error("não foi possível iniciar o gerenciador de ODBC");
    }
}

Handle::~Handle() {
    if (handle_ != SQL_NULL_HANDLE) SQLFreeHandle(type_, handle_);
}

std::string withoutDriverPrefixes(std::string message) {
    // "[unixODBC][Oracle][ODBC][Ora]ORA-00942: …", "[unixODBC]ERROR: …"
    std::size_t start = 0;
    // Each pass skips one bracketed group. A bracket that never closes ends the loop, and the text
    // from there on is kept.
    while (start < message.size() && message[start] == '[') {
        const std::size_t end = message.find(']', start);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    message.erase(0, start);
    // psqlODBC adds its own line after the server's text ("Error while
    // executing the query", "… preparing parameters").
    if (const std::size_t at = message.find("\nError while "); at != std::string::npos) message.erase(at);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ' || message.back() == ';'))
        message.pop_back();
    return message;
}

namespace {

// Takes the first ORA- number in the text without its leading zeros: "ORA-00942" gives 942. Zero
// means there is none, and it matches no case in codeOf().
int oracleNumber(const std::string& message) {
    static const std::regex ora("ORA-(\\d{5})");
    std::smatch m;
    if (!std::regex_search(message, m, ora)) return 0;
    return std::atoi(m[1].str().c_str());
}

} // namespace

ErrorCode codeOf(const std::string& sqlState, const std::string& message) {
    // Oracle's number is tried first; a message without one, or with one not listed, falls through
    // to the SQLSTATE.
    switch (oracleNumber(message)) {
    case 1:    // unique constraint
    case 1400: // cannot insert null
    case 2290: // check constraint
    case 2291: // parent key not found
    case 2292: // child record found
        return ErrorCode::Constraint;
    case 54:   // resource busy
    case 30006: // resource busy, wait time-out expired
    case 60:   // deadlock
        return ErrorCode::Busy;
    case 1653: // unable to extend table
    case 1654: // unable to extend index
        return ErrorCode::DiskFull;
    case 942:  // table or view does not exist
    case 904:  // invalid identifier
    case 2289: // sequence does not exist
    case 6550: // PL/SQL: identifier must be declared
        return ErrorCode::NotFound;
    default: break;
    }
    // The first two characters are the SQLSTATE's class, so 23505 and 23503 both count as a
    // constraint.
    const std::string cls = sqlState.substr(0, 2);
    if (cls == "23") return ErrorCode::Constraint;
    // 55P03 is what PostgreSQL reports when the lock_timeout set in Engine::open() runs out; 40P01
    // is a deadlock, and the HYT codes are the driver's timeouts.
    if (sqlState == "55P03" || sqlState == "40P01" || sqlState == "HYT00" || sqlState == "HYT01")
        return ErrorCode::Busy;
    if (sqlState == "53100") return ErrorCode::DiskFull;
    if (sqlState == "25006") return ErrorCode::ReadOnly;
    // Engine::prepareWitness() depends on a missing table landing here: it then goes on without a
    // witness, where another code would make open() fail.
    if (sqlState == "42P01" || sqlState == "42703" || sqlState == "42883" || sqlState == "3F000" ||
        sqlState == "42S02" || sqlState == "42S22" || sqlState == "IM002")
        return ErrorCode::NotFound;
    return ErrorCode::Other;
}

Error errorOf(SQLSMALLINT type, SQLHANDLE handle) {
    std::string state, message;
    SQLINTEGER nativeCode = 0;
    // Records are numbered from 1 and read until none is left. The first alone gives the state and
    // native code, while the texts of all are joined.
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR st[6] = {0};
        SQLINTEGER native = 0;
        SQLCHAR text[2048] = {0};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRec(type, handle, i, st, &native, text, sizeof text, &length);
        if (!SQL_SUCCEEDED(rc)) break;
        if (i == 1) {
            state = reinterpret_cast<const char*>(st);
            nativeCode = native;
        }
        const std::string one = withoutDriverPrefixes(reinterpret_cast<const char*>(text));
        // A record whose text is already contained in the message adds nothing, so repeated
        // diagnostics appear once.
        if (one.empty() || message.find(one) != std::string::npos) continue;
        message += (message.empty() ? "" : "\n") + one;
    }
    if (message.empty()) message = "erro do driver ODBC" + (state.empty() ? std::string() : " (" + state + ")");
    const ErrorCode code = codeOf(state, message);
    const int ora = oracleNumber(message);
    // The number found in the text wins over the driver's native code.
    const int native = ora != 0 ? ora : static_cast<int>(nativeCode);
    switch (code) {
    case ErrorCode::Busy: return Error(mensagemBancoOcupadoTexto(message), message, code, native);
    case ErrorCode::DiskFull:
        return Error(mensagemDiscoCheioAo("gravar no banco de dados", message), message, code, native);
    default: return Error(message, code, native);
    }
}

Error errorOf(const Handle& handle) { return errorOf(handle.type(), handle.get()); }

// SQL_NO_DATA passes because ODBC 3 returns it for an UPDATE or DELETE that touched no row.
void check(const Handle& handle, SQLRETURN rc) {
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) return;
    throw errorOf(handle);
}

} // namespace db::odbc
