#pragma once
// A statement with named, typed parameters (":NAME", case ignored). Values are
// always bound, never pasted into the text.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/dataset.h"
#include "database/value.h"

namespace db {

class Backend;
class BackendStatement;
class Session;
class Connection;

class Query {
public:
    Query(Session& session, std::string_view sql);
    Query(Connection& connection, std::string_view sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Binds every occurrence of :NAME. Unknown names are an error, so a typo
    // never silently leaves a parameter null. An empty text binds as null,
    // as the ERP's database stores it.
    Query& bind(std::string_view name, const Value& value);
    Query& bindNull(std::string_view name) { return bind(name, Value()); }
    bool hasParam(std::string_view name) const;

    // Runs a statement that returns no rows; gives the number of rows changed.
    std::int64_t execute();
    // Runs a select and copies every row into memory.
    DataSet open();

    // Streaming read for large results: step() moves to the next row.
    bool step();
    // Runs a select to its end at once and keeps its rows, giving their
    // number; step() and column() then walk the kept rows. For a reader that
    // must know the count before it starts (a progress bar) without running
    // the statement twice; it holds the rows it is about to use anyway.
    std::size_t fetchAll();
    const std::vector<std::string>& columnNames();
    Value column(int index) const;
    Value column(std::string_view name) const;
    // Gives f the column's value, as column(index) would, for a reader that
    // only looks at it: a row kept by fetchAll() is not copied first.
    template <typename F>
    auto withColumn(int index, F&& f) const {
        if (const Value* v = keptColumn(index)) return f(*v);
        return f(column(index));
    }
    void reset(); // ready to run again with new bindings

    const std::string& sql() const { return sql_; }

private:
    const std::vector<std::string>& labels() const;

    Session& session_;
    std::string sql_;
    std::unique_ptr<BackendStatement> stmt_;
    // Where the statement goes back for the next Query of the same text; a
    // query that outlives its session just drops it.
    std::weak_ptr<Backend> backend_;
    // Rows kept by fetchAll(): their values one after the other (`width_`
    // each) in blocks of a fixed size, so there is no allocation per row and
    // no block large enough for the allocator to map fresh pages for it on
    // every run; their number, and the row step() is on (1-based; 0 before
    // the first).
    static constexpr std::size_t kValuesPerBlock = 1024;
    const Value& kept(std::size_t k) const { return blocks_[k / kValuesPerBlock][k % kValuesPerBlock]; }
    // The kept row's value, or null when no kept row has that column.
    const Value* keptColumn(int index) const;
    bool fetched_ = false;
    std::vector<std::vector<Value>> blocks_;
    std::size_t width_ = 0;
    std::size_t rowCount_ = 0;
    std::size_t row_ = 0;
    // The column labels, read once per run: looking a column up by name is
    // done for every row some readers take.
    mutable std::vector<std::string> names_;
    bool done_ = false;
};

// Short look-up helpers built on Query.
DataSet selectAll(Session& session, std::string_view sql, const std::vector<std::pair<std::string, Value>>& params = {});
std::int64_t executeSql(Session& session, std::string_view sql, const std::vector<std::pair<std::string, Value>>& params = {});

} // namespace db
