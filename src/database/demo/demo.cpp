#include "database/demo/demo.h"

#include "database/demo/demo_internal.h"
#include "database/embedded/journal.h"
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

// A fresh database is written once, in bulk: journal in memory and no sync
// per page while loading (a failed load is thrown away as a whole), then
// back to the journal every session uses.
void bulkMode(Session& session, bool on) {
    if (session.options().dataFolder.empty()) return;
    if (!on) {
        restoreJournalMode(session);
        return;
    }
    for (const auto& schema : erpSchemas())
        session.executeScript("PRAGMA " + schema + ".journal_mode=MEMORY; PRAGMA " + schema + ".synchronous=OFF;");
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
        loadTrafegusTrips(c);
        loadRavexTrips(c);
        t.commit();
    }
    // The keys the demo assigned come before the sequences exist, so every
    // later draw continues after them.
    createSequences(session);
    createIndexes(session);
    session.executeScript("ANALYZE");
    bulkMode(session, false);
    return c.summary;
}

} // namespace db::demo
