/*
 * Runs the generated DDL on a live session, one statement at a time, after finding out which
 * engine the session has. Creation goes tables, sequences, indexes, as an index needs its table.
 * The probe and the drop both read ErrorCode::NotFound as an absent object and let other errors
 * through.
 */
#include "database/schema/schema.h"

#include "database/error.h"
#include "database/query.h"
#include "database/schema/ddl.h"
#include "database/session.h"

namespace db {

namespace schema {

const std::vector<const Schema*>& all() {
    static const std::vector<const Schema*> schemas{&norva(),    &norvaFis(), &norvaFin(), &norvaVen(),
                                                    &norvaFro(), &norvaMat(), &norvaRh(),  &norvaNfe()};
    return schemas;
}

} // namespace schema

void createTables(Session& s) {
    const auto target = schema::targetOf(s);
    for (const auto* d : schema::all())
        for (const auto& statement : schema::tableStatements(*d, target)) s.executeScript(statement);
    if (target != schema::Target::Embedded)
        for (const auto& statement : schema::tableStatements(schema::serverBookkeeping(), target))
            s.executeScript(statement);
}

void createIndexes(Session& s) {
    const auto target = schema::targetOf(s);
    for (const auto* d : schema::all())
        for (const auto& statement : schema::indexStatements(*d, target)) s.executeScript(statement);
}

void createSequences(Session& s) {
    for (const auto* d : schema::all())
        for (auto name : d->sequences) s.createSequence(std::string(d->name) + "." + std::string(name));
}

void createSchema(Session& s) {
    createTables(s);
    createSequences(s);
    createIndexes(s);
}

bool holdsSchema(Session& s) {
    // Any table of the description will do: the first one stands for all.
    const auto& first = *schema::all().front();
    // Gives NORVA.NORVA_SESSION; reordering all() or the tables of norva() changes what is probed.
    const std::string table = std::string(first.name) + "." + std::string(first.tables.front().name);
    try {
        Query q(s, "SELECT COUNT(*) FROM " + table);
        q.open();
        return true;
    } catch (const Error& e) {
        // Only a missing table means no. Another failure, such as a lost connection, must not pass
        // for an empty database.
        if (e.code() == ErrorCode::NotFound) return false;
        throw;
    }
}

void dropSchema(Session& s) {
    const auto target = schema::targetOf(s);
    // A copy, so that adding the bookkeeping leaves the shared list of all() unchanged.
    auto schemas = schema::all();
    if (target != schema::Target::Embedded) schemas.push_back(&schema::serverBookkeeping());
    for (const auto* d : schemas) {
        for (const auto& statement : schema::dropStatements(*d, target)) {
            // Caught per statement, so one missing object does not keep the rest from being
            // dropped; Oracle's statements carry no IF EXISTS.
            try {
                s.executeScript(statement);
            } catch (const Error& e) {
                if (e.code() != ErrorCode::NotFound) throw;
            }
        }
    }
}

} // namespace db
