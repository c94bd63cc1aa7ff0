/*
 * Turns the engine-neutral schema description into SQL text for SQLite, PostgreSQL and Oracle.
 * Small helpers write the pieces (a type name, a column, a table, a view, a row), and the public
 * functions put them in the order the engine has to run them. Nothing is executed here: callers
 * get strings, and targetOf is the one function that looks at a session. Statement order inside a
 * returned list matters, since views, rows and indexes need their tables first.
 */
#include "database/schema/ddl.h"

#include <cstdint>
#include <stdexcept>

#include "database/odbc/dialects.h"
#include "database/odbc/engine.h"
#include "database/session.h"

namespace db::schema {
namespace {

// The embedded names carry no length or precision, so limits given in the description vanish
// there. On the servers decimal(10, 2) becomes NUMERIC(10, 2) or NUMBER(10, 2), and text(255)
// becomes VARCHAR(255) or VARCHAR2(255).
std::string typeName(const Type& t, Target target) {
    const bool oracle = target == Target::Oracle;
    switch (t.kind) {
    case Kind::Integer:
        return target == Target::Embedded ? "INTEGER" : oracle ? "NUMBER(19)" : "BIGINT";
    case Kind::Decimal: {
        if (target == Target::Embedded) return "NUMERIC";
        const std::string base = oracle ? "NUMBER" : "NUMERIC";
        // Precision 0 leaves before the scale is read, so a scale without a precision has no
        // effect.
        if (t.precision == 0) return base;
        return base + "(" + std::to_string(t.precision) + ", " + std::to_string(t.scale) + ")";
    }
    case Kind::Text:
        if (target == Target::Embedded) return "TEXT";
        return (oracle ? "VARCHAR2(" : "VARCHAR(") + std::to_string(t.length) + ")";
    case Kind::LongText:
        return target == Target::Embedded ? "TEXT" : oracle ? "CLOB" : "TEXT";
    case Kind::DateTime:
        // The embedded engine keeps dates as 'YYYY-MM-DD HH:MM:SS' text.
        return target == Target::Embedded ? "TEXT" : oracle ? "DATE" : "TIMESTAMP(0)";
    case Kind::Binary:
        return target == Target::Embedded ? "BLOB" : oracle ? "BLOB" : "BYTEA";
    }
    throw std::logic_error("tipo de coluna desconhecido");
}

// The result goes straight after DEFAULT. SQLite accepts a function call there only inside
// parentheses, so those around ERP_SYSDATE() must stay.
std::string serverClock(Target target) {
    switch (target) {
    case Target::Embedded:
        return "(ERP_SYSDATE())";
    case Target::Postgres:
        return "(" + odbc::postgresDialect().serverNow() + ")";
    case Target::Oracle:
        return odbc::oracleDialect().serverNow();
    }
    throw std::logic_error("banco de dados desconhecido");
}

// An empty list gives an empty string, so callers that put the result in parentheses need at least
// one name; createTable tests for that before writing a composite key.
std::string joined(const std::vector<std::string_view>& names) {
    std::string s;
    for (auto n : names) s += (s.empty() ? "" : ", ") + std::string(n);
    return s;
}

std::string qualified(const Schema& schema, std::string_view name) {
    return std::string(schema.name) + "." + std::string(name);
}

// The same column reads differently per engine: ATIVO with kNotNull and default "1" gives ATIVO
// INTEGER NOT NULL DEFAULT 1 embedded, and ATIVO BIGINT DEFAULT 1 NOT NULL on PostgreSQL.
std::string columnDefinition(const Column& c, Target target) {
    std::string s = std::string(c.name) + " " + typeName(c.type, target);
    std::string fallback;
    // The clock flag wins over a literal: defaultValue is ignored when both are set.
    if (c.flags & kServerClockDefault) fallback = serverClock(target);
    else if (!c.defaultValue.empty()) fallback = std::string(c.defaultValue);
    // Oracle wants the default before the constraints; the others take any
    // order, and the embedded files keep the one they were created with.
    if (target != Target::Embedded && !fallback.empty()) s += " DEFAULT " + fallback;
    if (c.flags & kPrimaryKey) s += " PRIMARY KEY";
    if (c.flags & kNotNull) s += " NOT NULL";
    if (c.flags & kUnique) s += " UNIQUE";
    if (target == Target::Embedded) {
        if (!fallback.empty()) s += " DEFAULT " + fallback;
        // VARCHAR enforces its length on the servers, so only SQLite needs the check. For XML with
        // text(4000) it adds CHECK (XML IS NULL OR length(XML) <= 4000). The flag has no effect on
        // other kinds, whose length stays 0.
        if ((c.flags & kLengthChecked) && c.type.kind == Kind::Text)
            s += " CHECK (" + std::string(c.name) + " IS NULL OR length(" + std::string(c.name) +
                 ") <= " + std::to_string(c.type.length) + ")";
    }
    return s;
}

// Oracle gets no IF NOT EXISTS, so running its statement where the table exists raises an error
// instead of being skipped.
std::string createTable(const Schema& schema, const Table& t, Target target) {
    std::string s = target == Target::Oracle ? "CREATE TABLE " : "CREATE TABLE IF NOT EXISTS ";
    s += qualified(schema, t.name) + " (";
    bool first = true;
    for (const auto& c : t.columns) {
        s += (first ? "\n    " : ",\n    ") + columnDefinition(c, target);
        first = false;
    }
    // Table constraints follow the last column. A table names its key either here or by
    // kPrimaryKey on one column; using both would declare two primary keys, which the engines
    // refuse.
    if (!t.primaryKey.empty()) s += ",\n    PRIMARY KEY (" + joined(t.primaryKey) + ")";
    for (const auto& u : t.unique) s += ",\n    UNIQUE (" + joined(u) + ")";
    return s + "\n)";
}

std::string createView(const Schema& schema, const View& v, Target target) {
    const std::string prefix = target == Target::Embedded ? std::string() : std::string(schema.name) + ".";
    std::string select(v.select);
    // The search resumes behind the prefix just written, so inserted text is not scanned again.
    // With NORVA_FIN, the 3 characters of {S} become the 10 of "NORVA_FIN." and the search goes on
    // at at + 10. Embedded, the prefix is empty and it goes on at the same position.
    for (auto at = select.find("{S}"); at != std::string::npos; at = select.find("{S}", at + prefix.size()))
        select.replace(at, 3, prefix);
    // SQLite has no OR REPLACE for views, so an existing view keeps its old select there, while
    // the servers take the new one.
    const std::string head = target == Target::Embedded ? "CREATE VIEW IF NOT EXISTS " : "CREATE OR REPLACE VIEW ";
    return head + qualified(schema, v.name) + " AS\n" + select;
}

// Values are pasted in as SQL text, so strings must arrive with their quotes. What counts as
// already there differs: SQLite and PostgreSQL skip a row that collides with any unique key, while
// Oracle compares only the first column, as in WHERE USUARIO = 'NORVA'.
std::string insertRow(const Schema& schema, const Row& r, Target target) {
    std::string values;
    for (auto v : r.values) values += (values.empty() ? "" : ", ") + std::string(v);
    const std::string table = qualified(schema, r.table);
    switch (target) {
    case Target::Embedded:
        return "INSERT OR IGNORE INTO " + table + " (" + joined(r.columns) + ") VALUES (" + values + ")";
    case Target::Postgres:
        return "INSERT INTO " + table + " (" + joined(r.columns) + ") VALUES (" + values + ") ON CONFLICT DO NOTHING";
    case Target::Oracle:
        // Oracle has no conflict clause on INSERT, hence the select from DUAL that yields no row
        // when the key is found. The at(0) calls throw std::out_of_range for a row without columns
        // or values.
        return "INSERT INTO " + table + " (" + joined(r.columns) + ") SELECT " + values + " FROM DUAL WHERE NOT EXISTS "
               "(SELECT 1 FROM " + table + " WHERE " + std::string(r.columns.at(0)) + " = " +
               std::string(r.values.at(0)) + ")";
    }
    throw std::logic_error("banco de dados desconhecido");
}

} // namespace

// A backend that is not an odbc::Engine counts as embedded, and an Engine that is not PostgreSQL
// counts as Oracle. Another server engine would need its own test here.
Target targetOf(const Session& session) {
    if (const auto* server = dynamic_cast<const odbc::Engine*>(&session.backend()))
        return server->isPostgres() ? Target::Postgres : Target::Oracle;
    return Target::Embedded;
}

std::vector<std::string> tableStatements(const Schema& schema, Target target) {
    std::vector<std::string> out;
    // On Oracle a schema is a user the administrator creates beforehand.
    if (target == Target::Postgres) out.push_back("CREATE SCHEMA IF NOT EXISTS " + std::string(schema.name));
    // Tables come before the views that select from them and the rows that fill them.
    for (const auto& t : schema.tables) out.push_back(createTable(schema, t, target));
    for (const auto& v : schema.views) out.push_back(createView(schema, v, target));
    for (const auto& r : schema.rows) out.push_back(insertRow(schema, r, target));
    return out;
}

std::vector<std::string> indexStatements(const Schema& schema, Target target) {
    std::vector<std::string> out;
    for (const auto& i : schema.indexes) {
        std::string s = i.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
        switch (target) {
        case Target::Embedded:
            // SQLite wants the schema on the index name and a bare table name:
            // NORVA_FIN.IX_CLIENTE_CGC ON CLIENTE. PostgreSQL takes the opposite, IX_CLIENTE_CGC
            // ON NORVA_FIN.CLIENTE, and rejects a schema on the index name.
            s += "IF NOT EXISTS " + qualified(schema, i.name) + " ON " + std::string(i.table);
            break;
        case Target::Postgres: // the index goes to its table's schema
            s += "IF NOT EXISTS " + std::string(i.name) + " ON " + qualified(schema, i.table);
            break;
        case Target::Oracle:
            s += qualified(schema, i.name) + " ON " + qualified(schema, i.table);
            break;
        }
        out.push_back(s + " (" + joined(i.columns) + ")");
    }
    return out;
}

std::vector<std::string> dropStatements(const Schema& schema, Target target) {
    const std::string ifExists = target == Target::Oracle ? "" : "IF EXISTS ";
    std::vector<std::string> out;
    // Views go first because PostgreSQL refuses to drop a table a view still depends on. Indexes
    // need no statement, as they disappear with their tables; the PostgreSQL schema itself is left
    // in place.
    for (const auto& v : schema.views) out.push_back("DROP VIEW " + ifExists + qualified(schema, v.name));
    for (const auto& t : schema.tables) out.push_back("DROP TABLE " + ifExists + qualified(schema, t.name));
    // The embedded engine keeps its sequences apart (SEQUENCES.db).
    if (target != Target::Embedded)
        for (auto seq : schema.sequences) out.push_back("DROP SEQUENCE " + ifExists + qualified(schema, seq));
    return out;
}

// The table statement precedes its index and must run first.
std::vector<std::string> keyListStatements(Target target) {
    const Table& t = keyList();
    const Index& i = keyListIndex();
    std::string columns;
    for (const auto& c : t.columns) columns += (columns.empty() ? "" : ", ") + columnDefinition(c, target);
    const std::string keys = "(" + joined(i.columns) + ")";
    const std::string name(t.name), index(i.name);
    switch (target) {
    case Target::Embedded:
        // Without IF NOT EXISTS a second run in the same session fails, unlike on PostgreSQL. The
        // index name carries temp. so that it lands in the same database as the table.
        return {"CREATE TEMP TABLE " + name + " (" + columns + ")",
                "CREATE INDEX temp." + index + " ON " + name + " " + keys};
    case Target::Postgres:
        // The name stays unqualified, since PostgreSQL keeps temporary tables in a schema of the
        // session's own and refuses another one.
        return {"CREATE TEMP TABLE IF NOT EXISTS " + name + " (" + columns + ")",
                "CREATE INDEX IF NOT EXISTS " + index + " ON " + name + " " + keys};
    case Target::Oracle:
        // Rows a session inserts stay its own until it ends.
        return {"CREATE GLOBAL TEMPORARY TABLE NORVA." + name + " (" + columns + ") ON COMMIT PRESERVE ROWS",
                "CREATE INDEX NORVA." + index + " ON NORVA." + name + " " + keys};
    }
    throw std::logic_error("banco de dados desconhecido");
}

namespace {

// The schema's global temporary key list with its index, as one piece of
// the script.
std::string oracleKeyList() {
    std::string out;
    for (const auto& st : keyListStatements(Target::Oracle)) out += (out.empty() ? "" : ";\n\n") + st;
    return out;
}

} // namespace

// Only PostgreSQL skips a sequence that exists, and it then keeps its current value whatever start
// says. Embedded leaves the switch and throws, so callers must test the target first, as script
// does.
std::string sequenceStatement(std::string_view qualifiedName, std::int64_t start, Target target) {
    const std::string from = std::to_string(start);
    switch (target) {
    case Target::Postgres:
        return "CREATE SEQUENCE IF NOT EXISTS " + std::string(qualifiedName) + " START WITH " + from;
    case Target::Oracle:
        // Oracle sets aside 20 numbers at a time in memory; those lost at a shutdown leave gaps,
        // so the values are unique but not gapless.
        return "CREATE SEQUENCE " + std::string(qualifiedName) + " START WITH " + from + " CACHE 20";
    case Target::Embedded:
        break;
    }
    throw std::logic_error("o banco embutido guarda as sequências à parte");
}

std::string script(Target target) {
    const std::string end = ";\n\n";
    std::string out;
    for (const auto* s : all())
        for (const auto& st : tableStatements(*s, target)) out += st + end;
    // The bookkeeping lives in NORVA_VEN, so PostgreSQL sees CREATE SCHEMA for it twice, the
    // second time without effect.
    if (target != Target::Embedded)
        for (const auto& st : tableStatements(serverBookkeeping(), target)) out += st + end;
    // Only Oracle's key list is permanent; the other engines create theirs per session, so it has
    // no place in their script.
    if (target == Target::Oracle) out += oracleKeyList() + end;
    if (target != Target::Embedded)
        for (const auto* s : all())
            for (auto seq : s->sequences) out += sequenceStatement(qualified(*s, seq), 1, target) + end;
    // Indexes come last, so a script with data loaded in between builds each index once over full
    // tables.
    for (const auto* s : all())
        for (const auto& st : indexStatements(*s, target)) out += st + end;
    return out;
}

} // namespace db::schema
