/*
 * Puts the rules of a run on top of a backend statement. A Query takes its statement from the
 * session's backend and gives it back when destroyed; in between, execute(), open() and fetchAll()
 * run it to the end, while step() streams it. done_ marks a run that ended, by its last row or an
 * error, and together with running() decides when a call must reset first. After fetchAll(),
 * fetched_ switches step() and column() from the statement to the kept rows.
 */
#include "database/query.h"

#include <string_view>

#include "common/text.h"
#include "database/backend.h"
#include "database/connection.h"
#include "database/error.h"
#include "database/session.h"
#include "database/transaction_state.h"

namespace db {
namespace {

// A statement that writes must not run on its own after the engine dropped
// the transaction it belongs to.
void guardWrite(const Session& session, const BackendStatement& stmt) {
    if (stmt.writes()) refuseWriteAfterLostTransaction(session);
}

} // namespace

// sql_ is declared before stmt_ and so is ready when prepare() reads it.
Query::Query(Session& session, std::string_view sql)
    : session_(session), sql_(sql), stmt_(session.backend().prepare(sql_)), backend_(session.backendHandle()) {}

Query::Query(Connection& connection, std::string_view sql) : Query(connection.session(), sql) {}

Query::~Query() {
    if (auto backend = backend_.lock()) backend->giveBack(sql_, std::move(stmt_));
}

bool Query::hasParam(std::string_view name) const { return stmt_->hasParam(name); }

Query& Query::bind(std::string_view name, const Value& value) {
    if (!name.empty() && name.front() == ':') name.remove_prefix(1);
    // Binding during or after a run ends that run, so the values belong to the next one.
    if (done_ || stmt_->running()) reset();
    if (!stmt_->bind(name, value)) throw Error("Parameter '" + std::string(name) + "' not found");
    return *this;
}

std::int64_t Query::execute() {
    if (done_ || stmt_->running()) reset();
    guardWrite(session_, *stmt_);
    // Set before the first step, so that a run that throws also counts as ended and the next use
    // resets.
    done_ = true;
    while (stmt_->step()) {
    }
    return stmt_->changes();
}

DataSet Query::open() {
    if (done_ || stmt_->running()) reset();
    guardWrite(session_, *stmt_);
    // The columns are read after the first step: a kept statement that
    // another connection's schema change made the engine prepare again
    // has its new columns only then.
    done_ = true;
    bool row = stmt_->step();
    // Names read before the run are dropped here, so columnNames() asks the statement anew.
    names_.clear();
    DataSet ds(columnNames());
    const int n = static_cast<int>(names_.size());
    for (; row; row = stmt_->step()) {
        std::vector<Value> values;
        values.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) values.push_back(stmt_->column(i));
        ds.appendRow(std::move(values));
    }
    return ds;
}

std::size_t Query::fetchAll() {
    if (done_ || stmt_->running()) reset();
    guardWrite(session_, *stmt_);
    blocks_.clear();
    rowCount_ = 0;
    try {
        for (bool row = stmt_->step(); row; row = stmt_->step()) {
            // Counted on the first row, as open() does after its first step.
            if (rowCount_ == 0) width_ = static_cast<std::size_t>(stmt_->columnCount());
            const int n = static_cast<int>(width_);
            for (int i = 0; i < n; ++i) {
                if (blocks_.empty() || blocks_.back().size() == kValuesPerBlock) {
                    blocks_.emplace_back();
                    blocks_.back().reserve(kValuesPerBlock);
                }
                blocks_.back().push_back(stmt_->column(i));
            }
            ++rowCount_;
        }
    } catch (...) {
        // No half result is kept: the rows go, and done_ makes step() give false until a reset.
        done_ = true;
        blocks_.clear();
        rowCount_ = 0;
        throw;
    }
    done_ = true;
    // Nothing of the statement stays open while the rows are used.
    stmt_->reset();
    fetched_ = true;
    row_ = 0;
    return rowCount_;
}

bool Query::step() {
    if (fetched_) {
        if (row_ >= rowCount_) {
            // One past the last row, so keptColumn() finds none; left at rowCount_, column() would
            // go on giving the last row.
            row_ = rowCount_ + 1;
            return false;
        }
        ++row_;
        return true;
    }
    // A finished run stays finished: further calls give false until something resets the query.
    if (done_) return false;
    // Checked on the first step alone; the rows after it belong to a run already let through.
    if (!stmt_->running()) guardWrite(session_, *stmt_);
    try {
        if (stmt_->step()) return true;
    } catch (...) {
        done_ = true;
        throw;
    }
    done_ = true;
    return false;
}

const std::vector<std::string>& Query::columnNames() { return labels(); }

const std::vector<std::string>& Query::labels() const {
    if (names_.empty()) {
        const int n = stmt_->columnCount();
        for (int i = 0; i < n; ++i) names_.push_back(stmt_->columnName(i));
    }
    return names_;
}

Value Query::column(int index) const {
    if (fetched_) {
        const Value* v = keptColumn(index);
        return v ? *v : Value();
    }
    return stmt_->column(index);
}

const Value* Query::keptColumn(int index) const {
    if (!fetched_ || row_ == 0 || row_ > rowCount_ || index < 0 || static_cast<std::size_t>(index) >= width_)
        return nullptr;
    // Values lie in the blocks without regard to rows: with 3 columns, row 342 has its first value
    // at (342 - 1) * 3 = 1023, the last place of block 0, and its second at 1024, the first of
    // block 1.
    return &kept((row_ - 1) * width_ + static_cast<std::size_t>(index));
}

Value Query::column(std::string_view name) const {
    const auto& names = labels();
    // The first match wins when two columns share a name.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (common::equalsIgnoringCase(names[i], name)) return column(static_cast<int>(i));
    throw Error("Field '" + std::string(name) + "' not found");
}

void Query::reset() {
    stmt_->reset();
    done_ = false;
    fetched_ = false;
    blocks_.clear();
    rowCount_ = 0;
    row_ = 0;
    // A kept statement prepared again for the next run may have other columns.
    names_.clear();
}

DataSet selectAll(Session& session, std::string_view sql, const std::vector<std::pair<std::string, Value>>& params) {
    Query q(session, sql);
    for (const auto& [n, v] : params) q.bind(n, v);
    return q.open();
}

std::int64_t executeSql(Session& session, std::string_view sql,
                        const std::vector<std::pair<std::string, Value>>& params) {
    Query q(session, sql);
    for (const auto& [n, v] : params) q.bind(n, v);
    return q.execute();
}

} // namespace db
