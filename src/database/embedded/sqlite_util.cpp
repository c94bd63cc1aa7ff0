/*
 * Carries values between SQLite and the program's Value type, and turns SQLite result codes into
 * Error objects. Values come in from result columns or function arguments and go out as statement
 * binds or function results; dates leave as ISO text, and empty texts leave as null. On the error
 * side, check() lets success codes pass and otherwise throws what lastError() reads from the
 * connection, which errorFromCode() classifies and words for the user. The connection holds only
 * its latest error, so it has to be read before another call on it.
 */
#include "database/embedded/sqlite_util.h"

#include <cerrno>

#include "database/error.h"
#include "database/ocupado.h"

namespace db::sqlite {

// The type is asked before any value is fetched, because SQLite's fetch functions may convert the
// column in place and the type would then be unreliable.
Value readColumn(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return Value(static_cast<long long>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT: {
        // Oracle keeps no empty texts: an expression that gives '' reads as
        // null here too, so the flows see what the ERP's database gives.
        const auto n = static_cast<std::size_t>(sqlite3_column_bytes(stmt, i));
        if (n == 0) return Value();
        // The byte count is passed along, so a text with a zero byte inside is not cut short.
        return Value(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)), n));
    }
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(stmt, i);
        int n = sqlite3_column_bytes(stmt, i);
        return Value(Blob{std::string(static_cast<const char*>(p), static_cast<std::size_t>(n))});
    }
    default: return Value();
    }
}

// Unlike readColumn, an empty text argument stays an empty string here; it turns to null only when
// it goes back out through resultValue or bindValue.
Value readArg(sqlite3_value* a) {
    switch (sqlite3_value_type(a)) {
    case SQLITE_INTEGER: return Value(static_cast<long long>(sqlite3_value_int64(a)));
    case SQLITE_FLOAT: return Value(sqlite3_value_double(a));
    case SQLITE_TEXT:
        return Value(std::string(reinterpret_cast<const char*>(sqlite3_value_text(a)),
                                 static_cast<std::size_t>(sqlite3_value_bytes(a))));
    case SQLITE_BLOB: {
        const void* p = sqlite3_value_blob(a);
        int n = sqlite3_value_bytes(a);
        // SQLite gives a null pointer for a blob of length zero, and a std::string must not be
        // built from one, hence the "" in its place.
        return Value(Blob{std::string(p ? static_cast<const char*>(p) : "", static_cast<std::size_t>(n))});
    }
    default: return Value();
    }
}

// Positions count from 1, as SQLite's parameters do. SQLITE_TRANSIENT makes SQLite copy the bytes
// at once, so the Value may change or go away before the statement is stepped.
void bindValue(sqlite3_stmt* stmt, int i, const Value& v) {
    const auto& s = v.storage();
    int rc = SQLITE_OK;
    if (std::holds_alternative<Null>(s)) rc = sqlite3_bind_null(stmt, i);
    else if (auto n = std::get_if<std::int64_t>(&s)) rc = sqlite3_bind_int64(stmt, i, *n);
    else if (auto d = std::get_if<double>(&s)) rc = sqlite3_bind_double(stmt, i, *d);
    else if (auto t = std::get_if<std::string>(&s)) {
        // The ERP's database keeps no empty texts: '' is null there.
        if (t->empty()) rc = sqlite3_bind_null(stmt, i);
        else rc = sqlite3_bind_text(stmt, i, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
    } else if (auto dt = std::get_if<DateTime>(&s)) {
        // The ISO text is a local that ends with this block, which is why the bind has to copy it.
        std::string iso = dt->toIso();
        rc = sqlite3_bind_text(stmt, i, iso.data(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
    } else if (auto b = std::get_if<Blob>(&s)) {
        rc = sqlite3_bind_blob(stmt, i, b->bytes.data(), static_cast<int>(b->bytes.size()), SQLITE_TRANSIENT);
    }
    // The connection is recovered from the statement, so callers need not pass it for the error
    // text.
    if (rc != SQLITE_OK) check(sqlite3_db_handle(stmt), rc);
}

// Follows the same rules as bindValue, so a value reads the same whether it was bound or returned
// by a function.
void resultValue(sqlite3_context* ctx, const Value& v) {
    const auto& s = v.storage();
    if (std::holds_alternative<Null>(s)) sqlite3_result_null(ctx);
    else if (auto n = std::get_if<std::int64_t>(&s)) sqlite3_result_int64(ctx, *n);
    else if (auto d = std::get_if<double>(&s)) sqlite3_result_double(ctx, *d);
    else if (auto t = std::get_if<std::string>(&s)) {
        if (t->empty()) sqlite3_result_null(ctx);
        else sqlite3_result_text(ctx, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
    } else if (auto dt = std::get_if<DateTime>(&s)) {
        std::string iso = dt->toIso();
        sqlite3_result_text(ctx, iso.data(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
    } else if (auto b = std::get_if<Blob>(&s)) {
        sqlite3_result_blob(ctx, b->bytes.data(), static_cast<int>(b->bytes.size()), SQLITE_TRANSIENT);
    }
}

namespace {

ErrorCode codeOf(int rc, const std::string& message) {
    // The low byte is the primary code; extended codes add detail above it.
    // SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff gives 19, SQLITE_CONSTRAINT.
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT: return ErrorCode::Constraint;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ErrorCode::Busy;
    case SQLITE_FULL: return ErrorCode::DiskFull;
    case SQLITE_READONLY: return ErrorCode::ReadOnly;
    case SQLITE_NOTFOUND:
    case SQLITE_CANTOPEN: return ErrorCode::NotFound;
    default: break;
    }
    // A missing table, column or function is a plain SQLITE_ERROR; only the
    // message says which.
    if ((rc & 0xff) == SQLITE_ERROR && message.rfind("no such ", 0) == 0) return ErrorCode::NotFound;
    return ErrorCode::Other;
}

} // namespace

Error errorFromCode(int rc, const std::string& message) {
    const ErrorCode code = codeOf(rc, message);
    // What a user must act on is said in Portuguese first; the engine's text
    // follows for whoever looks into it (and for the error dialog's
    // translation table, which matches the engine's words).
    switch (code) {
    case ErrorCode::Busy: return Error(mensagemBancoOcupadoTexto(message), message, code, rc);
    case ErrorCode::DiskFull: return Error(mensagemDiscoCheioAo("gravar no banco de dados", message), message, code, rc);
    default: break;
    }
    // codeOf has no case for I/O errors, so they keep the code Other and get their own wording
    // here.
    if ((rc & 0xff) == SQLITE_IOERR)
        return Error("Erro de leitura ou gravação nos arquivos do banco de dados (" + message + ")", message, code, rc);
    return Error(message, code, rc);
}

// The way back from an Error to a SQLite code. A stored native code wins; otherwise one code
// stands for the whole group, so a bare Busy gives SQLITE_BUSY even if a lock conflict was meant.
int nativeCodeOf(const Error& e) {
    if (e.nativeCode() != 0) return e.nativeCode();
    switch (e.code()) {
    case ErrorCode::Constraint: return SQLITE_CONSTRAINT;
    case ErrorCode::Busy: return SQLITE_BUSY;
    case ErrorCode::DiskFull: return SQLITE_FULL;
    case ErrorCode::ReadOnly: return SQLITE_READONLY;
    case ErrorCode::NotFound: return SQLITE_NOTFOUND;
    case ErrorCode::Other: break;
    }
    return SQLITE_ERROR;
}

// A full disk is recast before classification: a failed write, 778 (778 & 0xff is 10,
// SQLITE_IOERR), with ENOSPC becomes SQLITE_FULL and so reaches the disk-full message.
Error lastError(sqlite3* db) {
    int rc = sqlite3_extended_errcode(db);
    // A write refused for lack of space comes back as an I/O error; the
    // system's own code tells a full disk apart.
    if ((rc & 0xff) == SQLITE_IOERR && sqlite3_system_errno(db) == ENOSPC) rc = SQLITE_FULL;
    return errorFromCode(rc, sqlite3_errmsg(db));
}


// With a connection, rc only decides whether to throw; the error itself comes from the connection,
// so call this right after the call that failed.
void check(sqlite3* db, int rc) {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    if (db) throw lastError(db);
    // Without a connection only the code's general text is available.
    throw errorFromCode(rc, sqlite3_errstr(rc));
}

} // namespace db::sqlite
