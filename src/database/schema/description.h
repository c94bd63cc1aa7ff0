#pragma once
// The ERP schemas the routing integration reads or writes, described once
// (tables with typed columns, keys, the view, indexes, sequences, the rows
// every database starts with). The DDL of each engine is written from this
// description (ddl.h), so the embedded database, PostgreSQL and Oracle
// always hold the same tables.
#include <string_view>
#include <vector>

namespace db::schema {

// Logical column types; each engine maps them to its own (ddl.cpp).
enum class Kind { Integer, Decimal, Text, LongText, DateTime, Binary };

struct Type {
    Kind kind;
    int length = 0;    // Text: the most characters it holds
    int precision = 0; // Decimal: 0 means any number the engine keeps
    int scale = 0;
};

// The widest text every engine keeps in an ordinary column (Oracle's
// VARCHAR2 limit). Wider texts are LongText.
constexpr int kTextWidth = 4000;

constexpr Type integer() { return {Kind::Integer}; }
constexpr Type decimal() { return {Kind::Decimal}; }
constexpr Type decimal(int precision, int scale) { return {Kind::Decimal, 0, precision, scale}; }
constexpr Type text(int length = kTextWidth) { return {Kind::Text, length}; }
constexpr Type longText() { return {Kind::LongText}; }
constexpr Type dateTime() { return {Kind::DateTime}; }
constexpr Type binary() { return {Kind::Binary}; }

enum ColumnFlag : unsigned {
    kNotNull = 1u << 0,
    kPrimaryKey = 1u << 1,
    kUnique = 1u << 2,
    // The engine refuses a longer text also where its column type would not
    // (the embedded engine stores texts of any length).
    kLengthChecked = 1u << 3,
    // A row inserted without a value takes the server clock (SYSDATE, so
    // ERP_SERVER_CLOCK applies).
    kServerClockDefault = 1u << 4,
};

struct Column {
    std::string_view name;
    Type type;
    unsigned flags = 0;
    // SQL literal every engine reads alike ("0", "'A'"); empty: no default.
    std::string_view defaultValue = {};
};

struct Table {
    std::string_view name; // without the schema
    std::vector<Column> columns;
    // A key of several columns (a single column is flagged kPrimaryKey).
    std::vector<std::string_view> primaryKey = {};
    std::vector<std::vector<std::string_view>> unique = {};
};

// A view's select names its tables as {S}TABLE: the schema prefix where the
// engine needs one ("NORVA_FRO."), nothing on the embedded engine, whose
// views read the tables of their own file.
struct View {
    std::string_view name;
    std::string_view select;
};

struct Index {
    std::string_view name;
    std::string_view table;
    std::vector<std::string_view> columns;
    bool unique = false;
};

// A row every database starts with; values are SQL literals, the first
// column is the key that tells whether the row is already there.
struct Row {
    std::string_view table;
    std::vector<std::string_view> columns;
    std::vector<std::string_view> values;
};

struct Schema {
    std::string_view name; // "NORVA_VEN"
    std::vector<Table> tables;
    std::vector<View> views;
    std::vector<Index> indexes;
    std::vector<std::string_view> sequences; // without the schema
    std::vector<Row> rows = {};
};

const Schema& norva();
const Schema& norvaFis();
const Schema& norvaFin();
const Schema& norvaVen();
const Schema& norvaFro();
const Schema& norvaMat();
const Schema& norvaRh();
const Schema& norvaNfe();

// NORVA.CLAUSULA_IN, the key lists (CHAVE the list's number, a key in the
// column of its type), with its index: private to each session. The
// embedded engine and PostgreSQL create it per session; on Oracle it is a
// global temporary table of the schema NORVA.
const Table& keyList();
const Index& keyListIndex();

// All eight, in creation order.
const std::vector<const Schema*>& all();

// The plug-in's own tables in NORVA_VEN on a server database (the embedded
// engine keeps them in its main file): files due with committed
// transactions and the commit witness (odbc/bookkeeping.h). Not among all():
// they hold no ERP data.
const Schema& serverBookkeeping();

} // namespace db::schema
