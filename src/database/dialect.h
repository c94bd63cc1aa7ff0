#pragma once
// What the engines (the embedded one, PostgreSQL, the ERP's Oracle) write
// differently. Every piece of SQL that is not in the common subset goes
// through one of these, so the statements of the flows stay engine-neutral.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class Dialect {
public:
    virtual ~Dialect() = default;
    // Expression giving the next value of a schema-qualified sequence.
    virtual std::string nextValue(std::string_view sequence) const = 0;
    // Expression for the server's date and time.
    virtual std::string serverNow() const = 0;
    // Expression truncating a date-time to the start of its day.
    virtual std::string truncDay(std::string_view expr) const = 0;
    // Expression for the session's database user name.
    virtual std::string sessionUser() const = 0;
    // Name of a stored function usable inside SQL ("NORVA.SO_NUMERO").
    virtual std::string routine(std::string_view qualifiedName) const = 0;
    // Name of the session-private key list table.
    virtual std::string keyListTable() const = 0;
    // "a / b" that fails on a zero divisor as Oracle does.
    virtual std::string divide(std::string_view a, std::string_view b) const = 0;
    // The parts joined as Oracle's || joins them: a null part counts as an
    // empty text and an empty result is null (PostgreSQL's and SQLite's ||
    // give null as soon as one part is null).
    virtual std::string concat(const std::vector<std::string>& parts) const = 0;
    // Number to text with an Oracle-style mask such as 'FM999990.00'.
    virtual std::string numberToText(std::string_view expr, std::string_view mask) const = 0;
    // Statements of a savepoint named by a code constant: set it, undo back
    // to it (leaving nothing of it behind), and keep its work. An engine
    // without a release statement gives an empty text there.
    virtual std::string savepoint(std::string_view name) const = 0;
    virtual std::string rollbackToSavepoint(std::string_view name) const = 0;
    virtual std::string releaseSavepoint(std::string_view name) const = 0;
    // Clause put at the end of a select (or of a sub-select) that keeps only
    // its first row, with a leading space.
    virtual std::string firstRowOnly() const = 0;
    // An ORDER BY term that puts nulls after every value, whatever the
    // engine's own rule.
    virtual std::string nullsLast(std::string_view expr) const = 0;
    // Clause ending a select that locks, until the transaction ends, the
    // rows it reads of the table named `alias` (`column` one of its
    // columns, as Oracle names the table by a column), with a leading
    // space; the rows of outer-joined tables stay unlocked. Empty on an
    // engine whose writers already exclude each other (the embedded one).
    virtual std::string forUpdate(std::string_view alias, std::string_view column) const = 0;
    // One statement inserting `rows` rows into `table`: the values are the
    // parameters :V0, :V1… row after row, `columns.size()` to a row.
    virtual std::string insertRows(std::string_view table, const std::vector<std::string>& columns,
                                   std::size_t rows) const;
    // What follows a select list that reads no table (" FROM DUAL").
    virtual std::string fromNoTable() const = 0;
    // Statement that calls a stored procedure with nargs positional
    // parameters named :P1, :P2…
    virtual std::string procedureCall(std::string_view qualifiedName, int nargs) const = 0;
};

// Oracle's form of insertRows (before 23c one VALUES takes one row).
std::string insertAllRows(std::string_view table, const std::vector<std::string>& columns, std::size_t rows);

} // namespace db
