// The journal of a session on files: every schema file in rollback-journal
// mode behind a file-backed main database (what makes a commit over several
// files atomic), also for folders written before in write-ahead-log mode,
// and a transaction the engine dropped after a full disk stays dropped.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "database/error.h"
#include "database/embedded/journal.h"
#include "database/query.h"
#include "database/session.h"
#include "database/transaction.h"
#include "support/fault_vfs.h"
#include "support/scratch_dir.h"

namespace {

std::unique_ptr<db::Session> openFolder(const std::filesystem::path& folder, bool create = false) {
    db::SessionOptions o;
    o.dataFolder = folder;
    o.createMissing = create;
    return db::Session::open(o);
}

std::string pragma(db::Session& s, const std::string& text) { return db::selectAll(s, "PRAGMA " + text).at(0, 0).asString(); }

long long count(db::Session& s, const std::string& table) {
    return db::selectAll(s, "SELECT COUNT(*) FROM " + table).at(0, 0).asInt();
}

TEST(Journal, SchemaFilesOfAFolderWrittenInWalModeAreSwitchedBackWithTheirData) {
    testsupport::ScratchDir dir;
    {
        auto s = openFolder(dir.path(), true);
        s->executeScript("CREATE TABLE NORVA_VEN.T (X); CREATE TABLE NORVA_FRO.T (X);");
    }
    // As the earlier versions left them: write-ahead log, rows still in the log.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("NORVA_VEN.db").c_str(), &raw), SQLITE_OK);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(raw, "PRAGMA journal_mode=WAL; INSERT INTO T VALUES (1);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "NORVA_VEN.db-wal"));

    auto s = openFolder(dir.path());
    for (const auto& schema : db::erpSchemas()) {
        EXPECT_EQ(pragma(*s, schema + ".journal_mode"), "delete") << schema;
        EXPECT_EQ(pragma(*s, schema + ".synchronous"), "2") << schema; // FULL
    }
    EXPECT_EQ(count(*s, "NORVA_VEN.T"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "NORVA_VEN.db-wal"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / db::kMainDatabaseFile));
    EXPECT_EQ(db::selectAll(*s, "PRAGMA database_list").at(0, "file").asString(),
              std::filesystem::absolute(dir.path() / db::kMainDatabaseFile).string());
}

TEST(Journal, ARefusedFolderIsLeftUntouched) {
    testsupport::ScratchDir dir;
    EXPECT_THROW(openFolder(dir.path()), db::Error); // no schema files
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// SQLite rolls the whole transaction back when a statement hits a full disk;
// what the flow runs after catching that error must not commit piecemeal.
TEST(Journal, AfterTheEngineDroppedATransactionNothingMoreIsWrittenOutsideIt) {
    testsupport::ScratchDir dir;
    testsupport::FaultVfs vfs;
    auto s = openFolder(dir.path(), true);
    s->executeScript("CREATE TABLE NORVA_VEN.T (X); CREATE TABLE NORVA_FRO.T (X);");
    {
        db::Transaction t(*s);
        db::executeSql(*s, "INSERT INTO NORVA_VEN.T VALUES (1)");
        testsupport::FaultVfs::arm(1, testsupport::FaultVfs::Fault::DiskFull);
        EXPECT_THROW(db::executeSql(*s, "INSERT INTO NORVA_FRO.T VALUES (randomblob(100000))"), db::Error);
        testsupport::FaultVfs::disarm();
        ASSERT_TRUE(testsupport::FaultVfs::fired());
        EXPECT_THROW(db::executeSql(*s, "INSERT INTO NORVA_FRO.T VALUES (2)"), db::Error);
        EXPECT_THROW(s->executeScript("INSERT INTO NORVA_VEN.T VALUES (3)"), db::Error);
        // A savepoint would open a new transaction whose writes commit alone.
        EXPECT_THROW(db::executeSql(*s, " savepoint TOLL_ITEM"), db::Error);
        EXPECT_EQ(count(*s, "NORVA_VEN.T"), 0); // reading is still allowed
        EXPECT_THROW(t.commit(), db::Error);
    }
    EXPECT_EQ(count(*s, "NORVA_VEN.T"), 0);
    EXPECT_EQ(count(*s, "NORVA_FRO.T"), 0);
    // The next transaction works as usual.
    db::Transaction t(*s);
    db::executeSql(*s, "INSERT INTO NORVA_FRO.T VALUES (4)");
    t.commit();
    EXPECT_EQ(count(*s, "NORVA_FRO.T"), 1);
}

} // namespace
