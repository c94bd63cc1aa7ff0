/*
 * Turns the operations on which the two servers differ into SQL text. A base class holds the
 * wording both accept, and one subclass per server supplies the rest; the code only builds strings
 * and never touches a connection. Names and expressions are pasted in as given, so callers must
 * pass finished SQL; sequence names on PostgreSQL and number masks are the parts quoted as
 * literals. Callers reach the two stateless objects through the functions at the end.
 */
#include "database/odbc/dialects.h"

#include <string>

#include "database/sql_literal.h"

namespace db::odbc {
namespace {

// Placeholders count from 1: three arguments give "(:P1, :P2, :P3)" and none gives "()".
// Engine::callProcedure binds by these same names, so both must change together.
std::string arguments(int nargs) {
    std::string s = "(";
    for (int i = 1; i <= nargs; ++i) s += (i > 1 ? ", :P" : ":P") + std::to_string(i);
    return s + ")";
}

// The common part of the two server engines.
class ServerDialect : public Dialect {
public:
    std::string savepoint(std::string_view name) const override { return "SAVEPOINT " + std::string(name); }
    std::string rollbackToSavepoint(std::string_view name) const override {
        return "ROLLBACK TO SAVEPOINT " + std::string(name);
    }
    std::string firstRowOnly() const override { return " FETCH FIRST 1 ROWS ONLY"; }
    std::string nullsLast(std::string_view expr) const override { return std::string(expr) + " NULLS LAST"; }
    std::string fromNoTable() const override { return " FROM DUAL"; }
    std::string numberToText(std::string_view expr, std::string_view mask) const override {
        return "TO_CHAR(" + std::string(expr) + ", " + sqlLiteral(mask) + ")";
    }
};

// PostgreSQL 15 with orafce (DUAL, NVL, Oracle's text functions). Packages
// become functions named with the package: NORVA.PKG_NORVA.SET_EMPRESA is
// NORVA.PKG_NORVA_SET_EMPRESA.
class PostgresDialect : public ServerDialect {
public:
    std::string nextValue(std::string_view sequence) const override { return "NEXTVAL(" + sqlLiteral(sequence) + ")"; }
    // The session's clock: ERP_SERVER_CLOCK when the session set it
    // (erp.server_clock), else the server's own, to the second.
    std::string serverNow() const override {
        // The TRUE makes CURRENT_SETTING give null, not an error, when the session never made the
        // setting, and NULLIF does the same for an empty one. Both branches are text, so a single
        // cast serves them.
        return "CAST(COALESCE(NULLIF(CURRENT_SETTING('erp.server_clock', TRUE), ''), "
               "TO_CHAR(LOCALTIMESTAMP(0), 'YYYY-MM-DD HH24:MI:SS')) AS TIMESTAMP(0))";
    }
    // A bound date reaches the server untyped: DATE_TRUNC would not know
    // which of its kinds to take.
    std::string truncDay(std::string_view expr) const override {
        return "DATE_TRUNC('day', CAST(" + std::string(expr) + " AS TIMESTAMP(0)))";
    }
    // SESSION_USER has PostgreSQL's own name type, so it is cast to text before UPPER takes it.
    std::string sessionUser() const override { return "UPPER(CAST(SESSION_USER AS TEXT))"; }
    std::string routine(std::string_view qualifiedName) const override {
        std::string s(qualifiedName);
        // The first dot, after the schema, stays and the search goes on behind it. With no dot the
        // search starts at the end of the text and finds nothing, so a plain or merely
        // schema-qualified name comes back unchanged.
        const auto first = s.find('.');
        for (auto i = s.find('.', first == std::string::npos ? s.size() : first + 1); i != std::string::npos;
             i = s.find('.', i + 1))
            s[i] = '_';
        return s;
    }
    std::string keyListTable() const override { return "pg_temp.CLAUSULA_IN"; }
    // PostgreSQL locks by table alias and takes no column here, so the second argument is ignored;
    // Oracle's version needs both.
    std::string forUpdate(std::string_view alias, std::string_view) const override {
        return " FOR UPDATE OF " + std::string(alias);
    }
    // Integer division truncates on PostgreSQL; Oracle's does not.
    std::string divide(std::string_view a, std::string_view b) const override {
        // Casting one operand is enough to make the division exact: 1 by 2 gives 0.5, not 0.
        return "(CAST(" + std::string(a) + " AS NUMERIC) / (" + std::string(b) + "))";
    }
    std::string releaseSavepoint(std::string_view name) const override {
        return "RELEASE SAVEPOINT " + std::string(name);
    }
    // CONCAT skips nulls but gives '' when every part is null.
    std::string concat(const std::vector<std::string>& parts) const override {
        // NULLIF also turns a result made of empty strings into null, which agrees with Oracle,
        // where an empty string is null.
        std::string s = "NULLIF(CONCAT(";
        for (std::size_t i = 0; i < parts.size(); ++i) s += (i ? ", " : "") + parts[i];
        return s + "), '')";
    }
    std::string procedureCall(std::string_view qualifiedName, int nargs) const override {
        // The routine is a function here, so it is called in a SELECT, and the caller has a result
        // row to read through.
        return "SELECT " + routine(qualifiedName) + arguments(nargs);
    }
};

class OracleDialect : public ServerDialect {
public:
    std::string nextValue(std::string_view sequence) const override { return std::string(sequence) + ".NEXTVAL"; }
    std::string serverNow() const override { return "SYSDATE"; }
    std::string truncDay(std::string_view expr) const override { return "TRUNC(" + std::string(expr) + ")"; }
    std::string sessionUser() const override { return "USER"; }
    std::string routine(std::string_view qualifiedName) const override { return std::string(qualifiedName); }
    std::string keyListTable() const override { return "NORVA.CLAUSULA_IN"; }
    std::string forUpdate(std::string_view alias, std::string_view column) const override {
        return " FOR UPDATE OF " + std::string(alias) + "." + std::string(column);
    }
    std::string insertRows(std::string_view table, const std::vector<std::string>& columns,
                           std::size_t rows) const override {
        return insertAllRows(table, columns, rows);
    }
    std::string divide(std::string_view a, std::string_view b) const override {
        return "(" + std::string(a) + ") / (" + std::string(b) + ")";
    }
    std::string concat(const std::vector<std::string>& parts) const override {
        std::string s = "(";
        // Oracle's || treats a null part as empty, so the result is null only when all parts are,
        // as in the PostgreSQL form.
        for (std::size_t i = 0; i < parts.size(); ++i) s += (i ? " || " : "") + parts[i];
        return s + ")";
    }
    // Oracle has no release: a savepoint lasts until the transaction ends.
    std::string releaseSavepoint(std::string_view) const override { return {}; }
    std::string procedureCall(std::string_view qualifiedName, int nargs) const override {
        // Without arguments the parentheses are left out; with two the text is "BEGIN name(:P1,
        // :P2); END;".
        return "BEGIN " + std::string(qualifiedName) + (nargs > 0 ? arguments(nargs) : std::string()) + "; END;";
    }
};

} // namespace

// The object is built on the first call and lives until the program ends, so callers may keep the
// reference.
const Dialect& postgresDialect() {
    static const PostgresDialect d;
    return d;
}

const Dialect& oracleDialect() {
    static const OracleDialect d;
    return d;
}

} // namespace db::odbc
