#include "database/schema/schema.h"

#include <string>

#include "database/session.h"

namespace db {

namespace schema {

std::vector<const Definition*> all() {
    return {&norva(), &norvaFis(), &norvaFin(), &norvaVen(), &norvaFro(), &norvaMat(), &norvaRh(), &norvaNfe()};
}

} // namespace schema

void createTables(Session& s) {
    for (const auto* d : schema::all()) s.executeScript(std::string(d->tables));
}

void createIndexes(Session& s) {
    for (const auto* d : schema::all()) s.executeScript(std::string(d->indexes));
}

void createSequences(Session& s) {
    for (const auto* d : schema::all())
        for (auto name : d->sequences) s.createSequence(std::string(name));
}

void createSchema(Session& s) {
    createTables(s);
    createSequences(s);
    createIndexes(s);
}

} // namespace db
