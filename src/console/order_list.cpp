/*
 * Holds the behaviour of an order grid: which rows show, in what order, which are ticked and what
 * text each cell reads. Column filters are compiled into the filter predicate, and visibleRows
 * applies that predicate and then the sort each time it is called, without touching the data. Rows
 * are passed around as indices into data, not as positions on screen, so they stay valid when the
 * filter or sort changes. Ticks live in the data itself, in the kSelecionado column, and therefore
 * survive filtering and sorting.
 */
#include "console/console.h"

#include <algorithm>
#include <cctype>

#include "common/search_key.h"
#include "common/text.h"
#include "console/format.h"

namespace console {
namespace {

std::string lower(std::string s) {
    // ASCII only: accented letters compare as typed.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

OrderList::OrderList(std::string n, std::vector<GridColumn> cols) : name(std::move(n)), columns(std::move(cols)) {}

namespace {

// Orders two cells of a column: nulls first, numbers and dates by value,
// texts by their search key (accents and case aside), so "Álvares" sorts
// among the A's.
int compareCells(const db::Value& a, const db::Value& b) {
    // Two nulls must compare equal, or the sort would not have a consistent order. In a descending
    // sort the nulls come last.
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (a.isNumber() && b.isNumber()) {
        double x = a.asDouble(), y = b.asDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.isDate() && b.isDate()) return a.asDateTime() < b.asDateTime() ? -1 : (b.asDateTime() < a.asDateTime());
    // Also reached by cells of different kinds, such as a number beside a text, which then compare
    // as text.
    auto x = common::searchKey(a.asString()), y = common::searchKey(b.asString());
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace

std::vector<std::size_t> OrderList::visibleRows() const {
    std::vector<std::size_t> rows;
    if (!isOpen) return rows;
    rows.reserve(data.size());
    for (std::size_t r = 0; r < data.size(); ++r)
        if (!filter || filter(data, r)) rows.push_back(r);
    if (!sortField_.empty() && data.hasColumn(sortField_)) {
        const int col = data.columnIndex(sortField_);
        // Stable, so rows with equal cells keep their order from the data. Descending flips the
        // test instead of reversing the result, which keeps that true in both directions.
        std::stable_sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
            int c = compareCells(data.at(a, col), data.at(b, col));
            return sortDescending_ ? c > 0 : c < 0;
        });
    }
    return rows;
}

void OrderList::setSort(const std::string& field, bool descending) {
    sortField_ = field;
    sortDescending_ = descending;
}

// The first count follows the filter, but the ticked count and totals also cover rows the filter
// hides. With 10 orders, 3 showing and 4 ticked, it starts "3 pedidos de 10 | Selecionados: 4".
std::string OrderList::resumo() const {
    if (!isOpen) return "Lista não aberta: clique em \"Localizar\".";
    const std::size_t shown = visibleRows().size();
    std::string text = std::to_string(shown) + (shown == 1 ? " pedido" : " pedidos");
    if (shown != data.size()) text += " de " + std::to_string(data.size());
    if (!hasTick()) return text;
    double peso = 0, volumes = 0;
    const auto ticked = tickedRows();
    for (auto r : ticked) {
        // A missing column, a null or a value that is not a number adds 0 instead of failing the
        // summary.
        if (data.hasColumn("TOTAL_PESO")) peso += data.at(r, "TOTAL_PESO").tryDouble().value_or(0);
        if (data.hasColumn("TOTAL_QTDE")) volumes += data.at(r, "TOTAL_QTDE").tryDouble().value_or(0);
    }
    text += " | Selecionados: " + std::to_string(ticked.size()) + " | Peso: " + format::number(peso, "##,##0.00") +
            " | Volumes: " + format::number(volumes, "##,##0");
    return text;
}

// Filters, sort and column settings are kept, so they apply again when the list is next filled and
// opened.
void OrderList::close() {
    data = db::DataSet();
    isOpen = false;
}

const GridColumn* OrderList::column(std::string_view field) const {
    for (const auto& c : columns)
        if (common::equalsIgnoringCase(c.field, field)) return &c;
    return nullptr;
}

void OrderList::setColumnFilter(const std::string& field, const std::string& text) {
    if (text.empty()) columnFilters_.erase(field);
    else columnFilters_[field] = text;
    rebuildFilter();
}

void OrderList::clearFilters() {
    columnFilters_.clear();
    rebuildFilter();
}

// Must run after each change to columnFilters_, because the predicate works on its own copy of the
// wanted texts. It replaces whatever filter held before, and with no column filters left it sets
// null, which lets all rows through.
void OrderList::rebuildFilter() {
    if (columnFilters_.empty()) {
        filter = nullptr;
        return;
    }
    std::vector<std::pair<std::string, std::string>> wanted;
    for (const auto& [field, text] : columnFilters_) wanted.emplace_back(field, common::searchKey(text));
    // A row must match every filtered column. The match is made on the displayed text, so a user
    // finds 1234.5 under a "##,##0.00" mask by typing "1.234,50". The predicate captures this, so
    // the list must outlive it and stay at the same address.
    filter = [this, wanted](const db::DataSet&, std::size_t row) {
        for (const auto& [field, text] : wanted)
            if (common::searchKey(displayText(row, field)).find(text) == std::string::npos) return false;
        return true;
    };
}

namespace {

bool tickValue(const db::Value& v) {
    const auto n = v.tryInt();
    return n && *n == 1;
}

} // namespace

bool isTicked(const db::DataSet& data, std::size_t row) {
    // A data set without the tick column gives a negative index, and its rows count as not ticked.
    const int col = data.columnIndex(kSelecionado);
    return col >= 0 && tickValue(data.at(row, col));
}

bool OrderList::ticked(std::size_t row) const { return isTicked(data, row); }

void OrderList::setTicked(std::size_t row, bool on) {
    data.set(row, kSelecionado, db::Value(on ? 1 : 0));
}

std::vector<std::size_t> OrderList::tickedRows() const {
    std::vector<std::size_t> rows;
    const int col = data.columnIndex(kSelecionado);
    if (!isOpen || col < 0) return rows;
    for (std::size_t r = 0; r < data.size(); ++r)
        if (tickValue(data.at(r, col))) rows.push_back(r);
    return rows;
}

std::vector<std::int64_t> OrderList::tickedOrders() const {
    std::vector<std::int64_t> orders;
    for (auto r : tickedRows()) orders.push_back(data.at(r, "SEQUENCIAL_PEDIDO").asInt());
    return orders;
}

// A negative mode inverts; 0 or 1 is stored as given. Rows hidden by the filter keep their ticks.
void OrderList::setAllVisible(int mode) {
    if (!isOpen || !hasTick()) return;
    int col = data.columnIndex(kSelecionado);
    for (auto r : visibleRows()) {
        data.moveTo(r);
        if (mode < 0) {
            const auto& v = data.at(r, col);
            // Only a stored 0 turns into 1 on inverting; a null or any other value becomes 0.
            bool zero = !v.isNull() && v.asString() == "0";
            data.set(r, col, db::Value(zero ? 1 : 0));
        } else {
            data.set(r, col, db::Value(mode));
        }
    }
}

void OrderList::selectAll() { setAllVisible(1); }
void OrderList::clearAll() { setAllVisible(0); }
void OrderList::invert() { setAllVisible(-1); }

std::string OrderList::displayText(std::size_t row, std::string_view field) const {
    const auto& v = data.at(row, field);
    std::string mask;
    // Field names match whatever their ASCII case. With no match the mask stays empty and the cell
    // is shown unmasked.
    for (const auto& [f, m] : displayFormats)
        if (lower(f) == lower(std::string(field))) mask = m;
    return format::cell(v, mask);
}

bool OrderList::isRed(std::size_t row, std::string_view field) const {
    if (!redRow) return false;
    // The tick column is never painted red, even on a row that redRow marks.
    if (const auto* c = column(field); c && c->tick) return false;
    return redRow(data, row);
}

} // namespace console
