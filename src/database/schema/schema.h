#pragma once
// The embedded ERP database's definition: every table, view, index and
// sequence of the eight ERP schemas the routing integration reads or writes.
// One definition, kept as DDL in one file per schema (schema_<name>.cpp).
#include <string_view>
#include <vector>

namespace db {

class Session;

// Creates every table, view, index and sequence on the session (in memory or
// on files). Safe to run on a database that already has them.
void createSchema(Session& s);

// The same in parts, so a bulk load can fill the tables before the indexes
// exist (createSchema = tables, sequences, indexes).
void createTables(Session& s);
void createIndexes(Session& s);
void createSequences(Session& s);

namespace schema {

// DDL of one ERP schema.
struct Definition {
    std::string_view name;      // "NORVA_VEN"
    std::string_view tables;    // CREATE TABLE / CREATE VIEW statements
    std::string_view indexes;   // CREATE INDEX statements
    std::vector<std::string_view> sequences; // qualified sequence names
};

const Definition& norva();
const Definition& norvaFis();
const Definition& norvaFin();
const Definition& norvaVen();
const Definition& norvaFro();
const Definition& norvaMat();
const Definition& norvaRh();
const Definition& norvaNfe();

// All eight, in creation order.
std::vector<const Definition*> all();

} // namespace schema
} // namespace db
