#include "database/demo/demo.h"

#include "database/demo/demo_internal.h"
#include "database/embedded/journal.h"
#include "database/file_publication.h"
#include "database/query.h"
#include "database/schema/schema.h"
#include "database/transaction.h"

namespace db::demo {

Insert::Insert(Session& s, const std::string& table, std::vector<std::string> columns)
    : columns_(std::move(columns)), query_(s, statement(table, columns_)) {}

std::string Insert::statement(const std::string& table, const std::vector<std::string>& columns) {
    std::string names, params;
    for (const auto& c : columns) {
        names += (names.empty() ? "" : ", ") + c;
        params += (params.empty() ? ":" : ", :") + c;
    }
    return "INSERT INTO " + table + " (" + names + ") VALUES (" + params + ")";
}

void Insert::row(std::initializer_list<Value> values) {
    std::size_t i = 0;
    for (const auto& v : values) query_.bind(columns_.at(i++), v);
    query_.execute();
    query_.reset();
}

void startSequence(Context& c, const std::string& name, std::int64_t next) { c.session.createSequence(name, next); }

std::filesystem::path exportFolder(const Session& session) {
    const auto& folder = session.options().dataFolder;
    return (folder.empty() ? std::filesystem::temp_directory_path() / "roteirizacao-demo" : folder) / "exportacao";
}

namespace {

// A fresh database is written once, in bulk: journal in memory, no sync per
// page and a page cache as large as the files being filled while loading (a
// failed load is thrown away as a whole; with SQLite's 2 MB cache the load
// reread every page it had just written, and grew faster than the rows), then
// back to the journal and cache every session uses, with the files on disk
// before the load counts as done.
constexpr int kBulkCacheKiB = 256 * 1024;

// The main database keeps the cache size every session starts with.
std::string defaultCacheSize(Session& session) {
    Query q(session, "PRAGMA main.cache_size");
    return q.step() ? std::to_string(q.column(0).asInt()) : "-2000";
}

void bulkMode(Session& session, bool on) {
    const auto& folder = session.options().dataFolder;
    if (folder.empty()) return;
    if (on) {
        for (const auto& schema : erpSchemas())
            session.executeScript("PRAGMA " + schema + ".journal_mode=MEMORY; PRAGMA " + schema +
                                  ".synchronous=OFF; PRAGMA " + schema + ".cache_size=-" +
                                  std::to_string(kBulkCacheKiB) + ";");
        return;
    }
    restoreJournalMode(session);
    const std::string cache = defaultCacheSize(session);
    for (const auto& schema : erpSchemas()) {
        session.executeScript("PRAGMA " + schema + ".cache_size=" + cache + ";");
        syncFile(folder / (schema + ".db"));
    }
    syncFolder(folder);
}

} // namespace

Summary generate(Session& session, int orders, unsigned seed) {
    if (orders < 0) orders = 0;
    bulkMode(session, true);
    Context c{session, Random(seed), session.now(), session.now().startOfDay(), {}, {}, {}, {}, {}, {}, {}, {}, {}};
    createTables(session);
    {
        Transaction t(session);
        loadCompanies(c);
        loadProducts(c);
        loadFleet(c);
        loadCustomers(c, orders);
        loadIntegrationSettings(c);
        loadOrders(c, orders);
        // The trips join invoices and orders by manifest and customer once
        // per trip: with the indexes built first (one sort per index over
        // the loaded rows) each join is a look-up instead of a scan.
        createIndexes(session);
        loadTrafegusTrips(c);
        loadRavexTrips(c);
        t.commit();
    }
    // The keys the demo assigned come before the sequences exist, so every
    // later draw continues after them.
    createSequences(session);
    session.executeScript("ANALYZE");
    bulkMode(session, false);
    return c.summary;
}

} // namespace db::demo
