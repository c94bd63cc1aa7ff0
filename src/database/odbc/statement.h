#pragma once
// A statement of the server database behind a db::Query: the named
// parameters of the text become ODBC's positional markers, every value is
// bound with its type, and the rows are read back as the layer's values.
#include <memory>
#include <string>
#include <vector>

#include "database/backend.h"
#include "database/odbc/handles.h"

namespace db::odbc {

// The text with each ":NAME" replaced by "?", and the names in the order of
// the markers (a name may occur more than once). Quoted texts, quoted names,
// comments and PostgreSQL's "::" casts are left as they are.
struct Markers {
    std::string sql;
    std::vector<std::string> names;
};
Markers positionalMarkers(const std::string& sql);

class OdbcStatement : public BackendStatement {
public:
    OdbcStatement(SQLHDBC connection, const std::string& sql);
    ~OdbcStatement() override;

    bool bind(std::string_view name, const Value& value) override;
    bool hasParam(std::string_view name) const override;
    bool step() override;
    bool running() const override { return executed_; }
    void reset() override;
    bool writes() const override { return writes_; }
    std::int64_t changes() const override { return changes_; }
    int columnCount() const override;
    std::string columnName(int index) const override;
    Value column(int index) const override;

    // Values bound so far are dropped (a kept statement starts clean).
    void clear();

private:
    void describeColumns() const;
    void bindAll();
    Value read(int index);

    Handle stmt_;
    Markers markers_;
    std::vector<Value> values_; // by distinct name, in markers_ order
    std::vector<std::string> distinct_;
    // Buffers the driver reads at execution, one per marker.
    struct Buffer {
        std::string bytes;
        SQL_TIMESTAMP_STRUCT timestamp{};
        std::int64_t integer = 0;
        double real = 0;
        SQLLEN indicator = 0;
    };
    std::vector<Buffer> buffers_;
    struct Column {
        std::string name;
        SQLSMALLINT type = 0;
    };
    mutable std::vector<Column> columns_;
    mutable bool described_ = false;
    std::vector<Value> row_;
    bool executed_ = false;
    bool onRow_ = false;
    bool writes_ = true;
    std::int64_t changes_ = 0;
};

} // namespace db::odbc
