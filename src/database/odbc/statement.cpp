/*
 * Runs one prepared statement over ODBC for the Query layer. The constructor turns named
 * parameters into question marks and prepares the result; bind() then only stores values by
 * distinct name. The first step() hands them to the driver, executes and describes the columns,
 * and a step() that finds a row copies it into row_, from which column() answers. A new execution
 * needs reset() first, which keeps the bound values, while clear() drops them too.
 */
#include "database/odbc/statement.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "common/text.h"

namespace db::odbc {

namespace {

bool nameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A select (or a WITH … SELECT) reads only; anything else may write.
bool readsOnly(const std::string& sql) {
    std::size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
    // An empty text leaves i at its size, which substr accepts, and counts as writing. So does a
    // text that opens with a comment or a bracket, even if a select follows.
    const std::string head = common::upperAscii(std::string_view(sql).substr(i, 6));
    return head == "SELECT" || head.rfind("WITH", 0) == 0;
}

} // namespace

// Walks the text once; each branch copies or replaces one piece and moves i behind it, so a colon
// inside quotes or a comment is never taken for a parameter. "A = :Id AND B = ':x'" gives "A = ?
// AND B = ':x'" and the single name ID.
Markers positionalMarkers(const std::string& sql) {
    Markers out;
    out.sql.reserve(sql.size());
    const std::size_t n = sql.size();
    for (std::size_t i = 0; i < n;) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            // Quoted text or name, with doubled quotes inside.
            std::size_t j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    // A doubled quote is a quote character within the text, so both are skipped:
                    // 'it''s :x' ends at its last quote and its :x stays.
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            j = std::min(n, j + 1);
            out.sql.append(sql, i, j - i);
            i = j;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            const std::size_t end = sql.find('\n', i);
            const std::size_t j = end == std::string::npos ? n : end;
            out.sql.append(sql, i, j - i);
            i = j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const std::size_t end = sql.find("*/", i + 2);
            const std::size_t j = end == std::string::npos ? n : end + 2;
            out.sql.append(sql, i, j - i);
            i = j;
        } else if (c == ':' && i + 1 < n && sql[i + 1] == ':') {
            // Both colons go at once; otherwise the second one in "X::date" would start a
            // parameter named DATE.
            out.sql += "::";
            i += 2;
        } else if (c == ':' && i + 1 < n &&
                   (nameStart(sql[i + 1]) ||
                    // ":1", as the look-ups by key write it; "10:30" is no
                    // parameter.
                    (std::isdigit(static_cast<unsigned char>(sql[i + 1])) && (i == 0 || !nameChar(sql[i - 1]))))) {
            std::size_t j = i + 1;
            while (j < n && nameChar(sql[j])) ++j;
            out.names.push_back(common::upperAscii(std::string_view(sql).substr(i + 1, j - i - 1)));
            out.sql += '?';
            i = j;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

// A name used twice has two markers but one value: for ":A, :B, :A" the names are A, B, A and
// distinct_ holds A, B. So values_ gets two places, null until bound, and buffers_ three.
OdbcStatement::OdbcStatement(SQLHDBC connection, const std::string& sql)
    : stmt_(SQL_HANDLE_STMT, connection), markers_(positionalMarkers(sql)), writes_(!readsOnly(sql)) {
    for (const auto& name : markers_.names)
        if (std::find(distinct_.begin(), distinct_.end(), name) == distinct_.end()) distinct_.push_back(name);
    values_.resize(distinct_.size());
    buffers_.resize(markers_.names.size());
    check(stmt_, SQLPrepare(stmt_.get(), reinterpret_cast<SQLCHAR*>(markers_.sql.data()),
                            static_cast<SQLINTEGER>(markers_.sql.size())));
}

OdbcStatement::~OdbcStatement() { SQLFreeStmt(stmt_.get(), SQL_CLOSE); }

// Touches no driver buffer: the value waits in values_ until step() starts an execution, so a bind
// during a run has no effect on that run. An unknown name gives false and changes nothing.
bool OdbcStatement::bind(std::string_view name, const Value& value) {
    const std::string key = common::upperAscii(name);
    for (std::size_t i = 0; i < distinct_.size(); ++i) {
        if (distinct_[i] != key) continue;
        // The ERP's database keeps no empty texts: '' is null everywhere.
        const auto* text = std::get_if<std::string>(&value.storage());
        values_[i] = text && text->empty() ? Value() : value;
        return true;
    }
    return false;
}

bool OdbcStatement::hasParam(std::string_view name) const {
    const std::string key = common::upperAscii(name);
    return std::find(distinct_.begin(), distinct_.end(), key) != distinct_.end();
}

void OdbcStatement::clear() {
    reset();
    std::fill(values_.begin(), values_.end(), Value());
}

// Binds one parameter per marker from the value of its name. The driver keeps the addresses passed
// here and reads them at SQLExecute, so the data must sit in buffers_, which keeps its size after
// the constructor, and not in locals.
void OdbcStatement::bindAll() {
    for (std::size_t p = 0; p < markers_.names.size(); ++p) {
        const auto at = std::find(distinct_.begin(), distinct_.end(), markers_.names[p]) - distinct_.begin();
        const Value& v = values_[static_cast<std::size_t>(at)];
        Buffer& b = buffers_[p];
        const auto number = static_cast<SQLUSMALLINT>(p + 1);
        SQLRETURN rc;
        const auto& s = v.storage();
        if (auto i = std::get_if<std::int64_t>(&s)) {
            b.integer = *i;
            b.indicator = 0;
            rc = SQLBindParameter(stmt_.get(), number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &b.integer, 0,
                                  &b.indicator);
        } else if (auto d = std::get_if<double>(&s)) {
            // A decimal, as the ERP's NUMBER columns hold it: the value's
            // plain digits, not the binary double.
            b.bytes = formatPlainNumber(*d);
            b.indicator = static_cast<SQLLEN>(b.bytes.size());
            const auto dot = b.bytes.find('.');
            // The scale counts the digits after the point: "12.345" has 6 characters and the point
            // at 2, so 6 - 2 - 1 = 3; "150" has no point and gets 0.
            const auto scale = static_cast<SQLSMALLINT>(dot == std::string::npos ? 0 : b.bytes.size() - dot - 1);
            rc = SQLBindParameter(stmt_.get(), number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 38, scale,
                                  b.bytes.data(), static_cast<SQLLEN>(b.bytes.size()), &b.indicator);
        } else if (auto t = std::get_if<std::string>(&s)) {
            b.bytes = *t;
            b.indicator = static_cast<SQLLEN>(b.bytes.size());
            rc = SQLBindParameter(stmt_.get(), number, SQL_PARAM_INPUT, SQL_C_CHAR,
                                  b.bytes.size() > 4000 ? SQL_LONGVARCHAR : SQL_VARCHAR,
                                  std::max<SQLULEN>(1, b.bytes.size()), 0, b.bytes.data(),
                                  static_cast<SQLLEN>(b.bytes.size()), &b.indicator);
        } else if (auto dt = std::get_if<DateTime>(&s)) {
            const auto parts = dt->parts();
            b.timestamp = SQL_TIMESTAMP_STRUCT{static_cast<SQLSMALLINT>(parts.year),
                                               static_cast<SQLUSMALLINT>(parts.month),
                                               static_cast<SQLUSMALLINT>(parts.day),
                                               static_cast<SQLUSMALLINT>(parts.hour),
                                               static_cast<SQLUSMALLINT>(parts.minute),
                                               static_cast<SQLUSMALLINT>(parts.second),
                                               0};
            b.indicator = sizeof b.timestamp;
            rc = SQLBindParameter(stmt_.get(), number, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19,
                                  0, &b.timestamp, sizeof b.timestamp, &b.indicator);
        } else if (auto bl = std::get_if<Blob>(&s)) {
            b.bytes = bl->bytes;
            b.indicator = static_cast<SQLLEN>(b.bytes.size());
            // An empty blob gets a column size of 1 but an indicator of 0, so it goes out as zero
            // bytes and not as null.
            rc = SQLBindParameter(stmt_.get(), number, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY,
                                  std::max<SQLULEN>(1, b.bytes.size()), 0, b.bytes.data(),
                                  static_cast<SQLLEN>(b.bytes.size()), &b.indicator);
        } else {
            // A null takes the type the database expects at that place, so
            // it is never an untyped parameter; text when the driver cannot
            // tell.
            SQLSMALLINT type = SQL_VARCHAR, digits = 0, nullable = 0;
            SQLULEN size = 1;
            if (!SQL_SUCCEEDED(SQLDescribeParam(stmt_.get(), number, &type, &size, &digits, &nullable))) {
                type = SQL_VARCHAR;
                size = 1;
                digits = 0;
            }
            b.indicator = SQL_NULL_DATA;
            rc = SQLBindParameter(stmt_.get(), number, SQL_PARAM_INPUT, SQL_C_CHAR, type, std::max<SQLULEN>(1, size),
                                  digits, nullptr, 0, &b.indicator);
        }
        check(stmt_, rc);
    }
}

// The first call binds, executes and describes, then fetches; later calls only fetch. False means
// no more rows or a statement without columns. executed_ stays true then, so running() still tells
// the caller to reset() before the next run.
bool OdbcStatement::step() {
    if (!executed_) {
        bindAll();
        executed_ = true;
        const SQLRETURN rc = SQLExecute(stmt_.get());
        // SQL_NO_DATA is no failure here: ODBC returns it for an update or delete that matched no
        // row.
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
            // Read before reset(), since the next ODBC call on the handle discards its
            // diagnostics.
            Error error = errorOf(stmt_);
            reset();
            throw error;
        }
        SQLLEN count = 0;
        // Drivers may report -1 when the count is unknown, as for a select; that becomes 0.
        changes_ = SQL_SUCCEEDED(SQLRowCount(stmt_.get(), &count)) && count > 0 ? count : 0;
        described_ = false;
        describeColumns();
    }
    if (columns_.empty()) {
        onRow_ = false;
        return false;
    }
    const SQLRETURN rc = SQLFetch(stmt_.get());
    if (rc == SQL_NO_DATA) {
        onRow_ = false;
        return false;
    }
    if (!SQL_SUCCEEDED(rc)) {
        Error error = errorOf(stmt_);
        reset();
        throw error;
    }
    row_.clear();
    // The whole row is read at once, from left to right, because many drivers allow SQLGetData
    // only in rising column order. column() can then be asked in any order and repeatedly.
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i) row_.push_back(read(i));
    onRow_ = true;
    return true;
}

// SQL_CLOSE ends the cursor but keeps the prepared statement. values_ is left alone, so the next
// step() runs with the same parameters unless they are bound again, and changes_ still holds the
// last count.
void OdbcStatement::reset() {
    SQLFreeStmt(stmt_.get(), SQL_CLOSE);
    executed_ = false;
    onRow_ = false;
    row_.clear();
}

// Can be asked on the prepared statement before a run; the result is kept until step() executes
// and clears described_.
void OdbcStatement::describeColumns() const {
    if (described_) return;
    described_ = true;
    columns_.clear();
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(stmt_.get(), &count))) return;
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
        SQLCHAR name[256] = {0};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeCol(stmt_.get(), i, name, sizeof name, &nameLength, &type, &size, &digits, &nullable);
        // Oracle labels the columns of a select in upper case; so does every
        // engine here, so that a reader finds them by the same name.
        columns_.push_back({common::upperAscii(reinterpret_cast<const char*>(name)), type});
    }
}

int OdbcStatement::columnCount() const {
    describeColumns();
    return static_cast<int>(columns_.size());
}

std::string OdbcStatement::columnName(int index) const {
    describeColumns();
    if (index < 0 || index >= static_cast<int>(columns_.size())) return {};
    return columns_[static_cast<std::size_t>(index)].name;
}

Value OdbcStatement::column(int index) const {
    if (!onRow_ || index < 0 || index >= static_cast<int>(row_.size())) return Value();
    return row_[static_cast<std::size_t>(index)];
}

// Fetches one column of the current row in the C type that fits its SQL type: whole numbers,
// floats and dates in one call, the rest as bytes in chunks. The index is 0-based, ODBC's column
// number 1-based.
Value OdbcStatement::read(int index) {
    const auto column = static_cast<SQLUSMALLINT>(index + 1);
    const SQLSMALLINT type = columns_[static_cast<std::size_t>(index)].type;
    SQLLEN indicator = 0;
    switch (type) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_BIT: {
        std::int64_t v = 0;
        check(stmt_, SQLGetData(stmt_.get(), column, SQL_C_SBIGINT, &v, 0, &indicator));
        return indicator == SQL_NULL_DATA ? Value() : Value(static_cast<long long>(v));
    }
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE: {
        double v = 0;
        check(stmt_, SQLGetData(stmt_.get(), column, SQL_C_DOUBLE, &v, 0, &indicator));
        return indicator == SQL_NULL_DATA ? Value() : Value(v);
    }
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP: {
        SQL_TIMESTAMP_STRUCT ts{};
        check(stmt_, SQLGetData(stmt_.get(), column, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &indicator));
        if (indicator == SQL_NULL_DATA) return Value();
        return Value(DateTime::fromParts(ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second));
    }
    default: break;
    }
    const bool binary = type == SQL_BINARY || type == SQL_VARBINARY || type == SQL_LONGVARBINARY;
    std::string bytes;
    char chunk[8192];
    for (;;) {
        const SQLRETURN rc =
            SQLGetData(stmt_.get(), column, binary ? SQL_C_BINARY : SQL_C_CHAR, chunk, sizeof chunk, &indicator);
        if (rc == SQL_NO_DATA) break;
        check(stmt_, rc);
        if (indicator == SQL_NULL_DATA) return Value();
        // A text chunk ends in the terminating zero the driver adds.
        const std::size_t room = binary ? sizeof chunk : sizeof chunk - 1;
        // The indicator is what was left before this call, not what the chunk got. A text of 20000
        // bytes gives 20000, 11809 and 3618 in turn, so 8191, 8191 and 3618 bytes are added.
        // SQL_NO_TOTAL means an unknown remainder and a full chunk.
        const std::size_t got = indicator == SQL_NO_TOTAL || static_cast<std::size_t>(indicator) > room
                                    ? room
                                    : static_cast<std::size_t>(indicator);
        bytes.append(chunk, got);
        if (rc == SQL_SUCCESS) break;
    }
    // Comes before the empty test, so a blob of no bytes stays a blob and does not turn into null.
    if (binary) return Value(Blob{std::move(bytes)});
    // Oracle keeps no empty texts; read back, '' is null on every engine.
    if (bytes.empty()) return Value();
    if (type == SQL_NUMERIC || type == SQL_DECIMAL) {
        // A whole NUMERIC is an integer, as the embedded engine gives it.
        const auto dot = bytes.find('.');
        const bool whole = dot == std::string::npos || bytes.find_first_not_of('0', dot + 1) == std::string::npos;
        // "12.00" gives the integer 12 and "12.50" the double 12.5. Up to 18 characters fit a
        // 64-bit integer whatever the digits; a longer whole number becomes a double, which may
        // round it.
        if (whole && bytes.size() < 19) return Value(Value(bytes.substr(0, dot)).asInt());
        return Value(Value(bytes).asDouble());
    }
    return Value(std::move(bytes));
}

} // namespace db::odbc
