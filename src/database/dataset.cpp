/*
 * Looks up columns by name in an in-memory table and moves its cursor by key. Access by column
 * name goes through columnIndex and throws Error for an unknown column; at and set leave a bad row
 * number to the vector's std::out_of_range. Every row added through appendRow has the width of
 * columns_.
 */
#include "database/dataset.h"

#include "common/text.h"
#include "database/error.h"

namespace db {
namespace {

// Null matches only null. If either side is a number, both must convert to double; otherwise the
// texts are compared exactly, case included.
bool equalKeys(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    if (a.isNumber() || b.isNumber()) {
        auto x = a.tryDouble();
        auto y = b.tryDouble();
        return x && y && *x == *y;
    }
    return a.asString() == b.asString();
}

} // namespace

int DataSet::columnIndex(std::string_view name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (common::equalsIgnoringCase(columns_[i], name)) return static_cast<int>(i);
    return -1;
}

void DataSet::appendRow(std::vector<Value> row) {
    // Pads a short row with default values and cuts a long one, which lets locate index each row
    // without a bounds check.
    row.resize(columns_.size());
    rows_.push_back(std::move(row));
}

const Value& DataSet::at(std::size_t row, std::string_view column) const {
    int c = columnIndex(column);
    if (c < 0) throw Error("Field '" + std::string(column) + "' not found");
    return rows_.at(row).at(static_cast<std::size_t>(c));
}

void DataSet::set(std::size_t row, std::string_view column, Value v) {
    int c = columnIndex(column);
    if (c < 0) throw Error("Field '" + std::string(column) + "' not found");
    rows_.at(row).at(static_cast<std::size_t>(c)) = std::move(v);
}

const Value& DataSet::field(std::string_view column) const {
    if (eof()) throw Error("no current record for field '" + std::string(column) + "'");
    return at(current_, column);
}

bool DataSet::locate(std::string_view column, const Value& key) {
    int c = columnIndex(column);
    if (c < 0) throw Error("Field '" + std::string(column) + "' not found");
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (equalKeys(rows_[r][static_cast<std::size_t>(c)], key)) {
            current_ = r;
            return true;
        }
    }
    return false;
}

} // namespace db
