#include <string>

#include "database/dialect.h"
#include "database/embedded/engine.h"
#include "database/sql_literal.h"

namespace db {
namespace {

class EmbeddedDialect : public Dialect {
public:
    std::string nextValue(std::string_view sequence) const override {
        return "ERP_NEXTVAL(" + sqlLiteral(sequence) + ")";
    }
    std::string serverNow() const override { return "ERP_SYSDATE()"; }
    std::string truncDay(std::string_view expr) const override { return "ERP_TRUNC_DAY(" + std::string(expr) + ")"; }
    std::string sessionUser() const override { return "ERP_USER()"; }
    std::string routine(std::string_view qualifiedName) const override {
        std::string s(qualifiedName);
        for (auto& c : s) {
            if (c == '.') c = '_';
            else if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        return s;
    }
    std::string keyListTable() const override { return "temp.CLAUSULA_IN"; }
    std::string divide(std::string_view a, std::string_view b) const override {
        return "ERP_DIV(" + std::string(a) + ", " + std::string(b) + ")";
    }
    std::string concat(const std::vector<std::string>& parts) const override {
        std::string s = "NULLIF(";
        for (std::size_t i = 0; i < parts.size(); ++i) s += (i ? " || COALESCE(" : "COALESCE(") + parts[i] + ", '')";
        return s + ", '')";
    }
    std::string numberToText(std::string_view expr, std::string_view mask) const override {
        return "ERP_TO_CHAR(" + std::string(expr) + ", " + sqlLiteral(mask) + ")";
    }
    std::string savepoint(std::string_view name) const override { return "SAVEPOINT " + std::string(name); }
    // SQLite keeps a savepoint on its stack after rolling back to it.
    std::string rollbackToSavepoint(std::string_view name) const override {
        return "ROLLBACK TO SAVEPOINT " + std::string(name) + "; RELEASE SAVEPOINT " + std::string(name);
    }
    std::string releaseSavepoint(std::string_view name) const override {
        return "RELEASE SAVEPOINT " + std::string(name);
    }
    std::string firstRowOnly() const override { return " LIMIT 1"; }
    // A transaction that writes holds the whole database (IMMEDIATE).
    std::string forUpdate(std::string_view, std::string_view) const override { return {}; }
    // SQLite puts nulls first in ascending order unless told.
    std::string nullsLast(std::string_view expr) const override { return std::string(expr) + " NULLS LAST"; }
    // Every session has its one-row DUAL (a private table).
    std::string fromNoTable() const override { return " FROM DUAL"; }
    // The embedded engine's procedures live on the session
    // (Session::callProcedure); the text is the anonymous block the ERP's
    // database runs.
    std::string procedureCall(std::string_view qualifiedName, int nargs) const override {
        std::string s = "BEGIN " + std::string(qualifiedName);
        if (nargs > 0) {
            s += "(";
            for (int i = 1; i <= nargs; ++i) s += (i > 1 ? ", :P" : ":P") + std::to_string(i);
            s += ")";
        }
        return s + "; END;";
    }
};

} // namespace

const Dialect& embedded::Engine::dialect() const {
    static const EmbeddedDialect d;
    return d;
}

} // namespace db
