#pragma once
// unixODBC's handles with their owners, and the driver's diagnostics as a
// db::Error.
#include <sql.h>
#include <sqlext.h>

#include <string>

#include "database/error.h"

namespace db::odbc {

// One ODBC handle of the given type, freed with its owner.
class Handle {
public:
    Handle(SQLSMALLINT type, SQLHANDLE parent);
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    SQLHANDLE get() const { return handle_; }
    SQLSMALLINT type() const { return type_; }

private:
    SQLSMALLINT type_;
    SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

// The driver's message without the prefixes the driver manager and the
// driver put before the database's own text ("[unixODBC][Driver]…").
std::string withoutDriverPrefixes(std::string message);

// What a caller must tell apart, from the SQLSTATE and, for Oracle, the
// ORA- number of the message.
ErrorCode codeOf(const std::string& sqlState, const std::string& message);

// The diagnostics of the handle as the layer's error: the database's text,
// its kind, and the engine's own number (the ORA- number on Oracle, the
// driver's native code otherwise). A busy database and a full disk say so in
// Portuguese first, as on the embedded engine.
Error errorOf(const Handle& handle);
Error errorOf(SQLSMALLINT type, SQLHANDLE handle);

// Throws errorOf(handle) unless rc is a success (or SQL_NO_DATA).
void check(const Handle& handle, SQLRETURN rc);

} // namespace db::odbc
