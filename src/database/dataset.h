#pragma once
// An in-memory result: column names, rows of values and a current row. Edits
// stay in memory (the grids' tick column and editable cells live here).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "database/value.h"

namespace db {

class DataSet {
public:
    DataSet() = default;
    explicit DataSet(std::vector<std::string> columns) : columns_(std::move(columns)) {}

    // Columns
    const std::vector<std::string>& columns() const { return columns_; }
    int columnIndex(std::string_view name) const; // case ignored; -1 when absent
    bool hasColumn(std::string_view name) const { return columnIndex(name) >= 0; }

    // Rows
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    void appendRow(std::vector<Value> row);
    void clear() { rows_.clear(); current_ = 0; }
    const Value& at(std::size_t row, std::string_view column) const;
    const Value& at(std::size_t row, int column) const { return rows_.at(row).at(static_cast<std::size_t>(column)); }
    void set(std::size_t row, std::string_view column, Value v);
    void set(std::size_t row, int column, Value v) { rows_.at(row).at(static_cast<std::size_t>(column)) = std::move(v); }
    const std::vector<Value>& row(std::size_t r) const { return rows_.at(r); }

    // Cursor
    void first() { current_ = 0; }
    void next() { if (current_ < rows_.size()) ++current_; }
    bool eof() const { return current_ >= rows_.size(); }
    std::size_t recNo() const { return current_; }
    void moveTo(std::size_t row) { current_ = row; }

    // Field of the current row, by name (case ignored). Throws db::Error on
    // an unknown column or when there is no current row.
    const Value& field(std::string_view column) const;

    // Moves to the first row whose column equals the value; false (and the
    // cursor unchanged) when none does. Numbers compare by value.
    bool locate(std::string_view column, const Value& key);

private:
    std::vector<std::string> columns_;
    std::vector<std::vector<Value>> rows_;
    std::size_t current_ = 0;
};

} // namespace db
