// What callers tell apart in a database error (its kind, whatever the engine,
// and the engine's own code), and savepoints that undo only their own work.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>

#include "database/error.h"
#include "database/query.h"
#include "database/savepoint.h"
#include "database/session.h"
#include "database/transaction.h"
#include "support/fault_vfs.h"
#include "support/scratch_dir.h"

namespace {

// The options name no folder, and each call gives a separate database holding one row, ID 1, which
// the duplicate-key case and the row counts below build on.
std::unique_ptr<db::Session> withTable() {
    auto s = db::Session::open(db::SessionOptions{});
    s->executeScript("CREATE TABLE NORVA_VEN.T (ID INTEGER PRIMARY KEY, NOME TEXT NOT NULL)");
    db::executeSql(*s, "INSERT INTO NORVA_VEN.T VALUES (1, 'um')");
    return s;
}

long long count(db::Session& s) { return db::selectAll(s, "SELECT COUNT(*) FROM NORVA_VEN.T").at(0, 0).asInt(); }

// Returns the error by value so that it outlives the handler. Exceptions of other types pass
// through and fail the test.
db::Error caught(const std::function<void()>& run) {
    try {
        run();
    } catch (const db::Error& e) {
        return e;
    }
    // Records the failure without stopping, so a placeholder error is returned and the caller's
    // own checks still run.
    ADD_FAILURE() << "no db::Error";
    return db::Error("none");
}

TEST(ErrorCode, EachKindOfFailureCarriesItsCodeAndTheEngineCode) {
    struct Case {
        const char* name;
        std::function<void(db::Session&)> run;
        db::ErrorCode code;
        int native; // SQLite's extended result code; -1: any
    };
    // A missing table and a syntax error share the native code SQLITE_ERROR, so only the ErrorCode
    // tells NotFound from Other. The null case binds an empty text, which the session stores as
    // null, and that is what trips NOT NULL.
    const Case cases[] = {
        {"duplicate key", [](db::Session& s) { db::executeSql(s, "INSERT INTO NORVA_VEN.T VALUES (1, 'outro')"); },
         db::ErrorCode::Constraint, SQLITE_CONSTRAINT_PRIMARYKEY},
        {"null in a required column",
         [](db::Session& s) { db::executeSql(s, "INSERT INTO NORVA_VEN.T VALUES (2, :N)", {{"N", ""}}); },
         db::ErrorCode::Constraint, SQLITE_CONSTRAINT_NOTNULL},
        {"missing table", [](db::Session& s) { db::selectAll(s, "SELECT * FROM NORVA_VEN.NADA"); },
         db::ErrorCode::NotFound, SQLITE_ERROR},
        {"missing table in a script", [](db::Session& s) { s.executeScript("DELETE FROM NORVA_VEN.NADA"); },
         db::ErrorCode::NotFound, SQLITE_ERROR},
        {"missing sequence", [](db::Session& s) { s.nextSequenceValue("NORVA_VEN.SQ_NADA"); },
         db::ErrorCode::NotFound, -1},
        {"missing procedure", [](db::Session& s) { s.callProcedure("NORVA.PKG_NADA.FAZ", {}); },
         db::ErrorCode::NotFound, -1},
        {"read-only session",
         [](db::Session& s) {
             // query_only makes SQLite refuse writes on this connection from here on, so the
             // insert fails although its key is new.
             s.executeScript("PRAGMA query_only = 1");
             db::executeSql(s, "INSERT INTO NORVA_VEN.T VALUES (3, 'três')");
         },
         db::ErrorCode::ReadOnly, -1},
        {"syntax error", [](db::Session& s) { db::selectAll(s, "SELEC 1"); }, db::ErrorCode::Other, SQLITE_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session for each case: the read-only setting of one cannot reach the next.
        auto s = withTable();
        const db::Error e = caught([&] { c.run(*s); });
        EXPECT_EQ(e.code(), c.code) << e.what();
        if (c.native >= 0) {
            EXPECT_EQ(e.nativeCode(), c.native) << e.what();
        }
    }
}

TEST(ErrorCode, AFullDiskIsToldApart) {
    testsupport::ScratchDir dir;
    // Declared before the session, so it is destroyed after it.
    testsupport::FaultVfs vfs;
    db::SessionOptions o;
    o.dataFolder = dir.path();
    o.createMissing = true;
    auto s = db::Session::open(o);
    s->executeScript("CREATE TABLE NORVA_VEN.T (X)");
    // Armed only once the table exists, so the fault meets the insert and not the preparation.
    testsupport::FaultVfs::arm(1, testsupport::FaultVfs::Fault::DiskFull);
    const db::Error e = caught([&] { db::executeSql(*s, "INSERT INTO NORVA_VEN.T VALUES (randomblob(100000))"); });
    testsupport::FaultVfs::disarm();
    EXPECT_EQ(e.code(), db::ErrorCode::DiskFull) << e.what();
    // The low byte of an extended SQLite code is its primary code: SQLITE_CONSTRAINT_PRIMARYKEY,
    // 1555, gives 19, SQLITE_CONSTRAINT. The check thus holds for plain and extended codes alike.
    EXPECT_EQ(e.nativeCode() & 0xff, SQLITE_FULL);
}

// What a user must act on reaches every flow in Portuguese first, with the
// engine's own text after it; the other engine texts stay as the engine
// wrote them (the error dialog translates them by their words).
TEST(ErrorCode, BusyFullDiskAndLostTransactionSpeakPortugueseFirst) {
    testsupport::ScratchDir dir;
    db::SessionOptions o;
    o.dataFolder = dir.path() / "banco";
    o.createMissing = true;
    // A short wait, so that the insert against the lock below gives up almost at once.
    o.busyTimeoutMs = 20;
    auto s = db::Session::open(o);
    s->executeScript("CREATE TABLE NORVA_VEN.T (X)");
    auto outro = db::Session::open(o);
    {
        // Runs no statement of its own: beginning the transaction must already take the lock that
        // makes the other session's insert fail.
        db::Transaction trava(*outro);
        const db::Error e = caught([&] { db::executeSql(*s, "INSERT INTO NORVA_VEN.T VALUES (1)"); });
        EXPECT_EQ(e.code(), db::ErrorCode::Busy);
        // what() carries the Portuguese sentence with the engine's text in brackets, while
        // engineMessage() gives that text alone.
        EXPECT_EQ(std::string(e.what()), "Banco de dados ocupado por outro processo; tente novamente. (database is locked)");
        EXPECT_EQ(e.engineMessage(), "database is locked");
    }
    testsupport::FaultVfs vfs;
    auto cheio = db::Session::open(o);
    {
        db::Transaction t(*cheio);
        testsupport::FaultVfs::arm(1, testsupport::FaultVfs::Fault::DiskFull);
        const db::Error e = caught([&] { db::executeSql(*cheio, "INSERT INTO NORVA_VEN.T VALUES (randomblob(100000))"); });
        // rfind with position 0 can match only at the start, so a result of 0 means the message
        // begins with this text; what follows it is left open.
        EXPECT_EQ(std::string(e.what()).rfind("Disco cheio ao gravar no banco de dados; libere espaço em disco", 0), 0u)
            << e.what();
        // The engine rolled the transaction back by itself: said so.
        const db::Error perdida = caught([&] { db::executeSql(*cheio, "INSERT INTO NORVA_VEN.T VALUES (2)"); });
        EXPECT_EQ(std::string(perdida.what()).rfind("A transação foi desfeita pelo banco de dados", 0), 0u)
            << perdida.what();
    }
    // Comes after the block, so the transaction object also ends while the fault is armed.
    testsupport::FaultVfs::disarm();
    // Opening on a full disk.
    db::SessionOptions novo = o;
    // A folder not yet there, with createMissing still true from the copied options: opening has
    // to write new files and so runs into the fault.
    novo.dataFolder = dir.path() / "novo";
    testsupport::FaultVfs::arm(1, testsupport::FaultVfs::Fault::DiskFull);
    try {
        db::Session::open(novo);
        ADD_FAILURE() << "opened on a full disk";
    } catch (const db::Error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Disco cheio ao abrir o banco de dados " + novo.dataFolder.string(), 0),
                  0u)
            << e.what();
    }
    testsupport::FaultVfs::disarm();
}

TEST(Savepoint, ReleasedWorkStaysAndUnreleasedWorkIsUndoneAlone) {
    auto s = withTable();
    db::Transaction t(*s);
    db::executeSql(*s, "INSERT INTO NORVA_VEN.T VALUES (2, 'dois')");
    {
        db::Savepoint kept(*s, "KEPT");
        db::executeSql(*s, "INSERT INTO NORVA_VEN.T VALUES (3, 'três')");
        // Hands row 3 over to the surrounding transaction; without this call the end of the block
        // would undo it, as happens to row 4 below.
        kept.release();
    }
    {
        db::Savepoint dropped(*s, "DROPPED");
        db::executeSql(*s, "INSERT INTO NORVA_VEN.T VALUES (4, 'quatro')");
        // The duplicate key undoes its own statement only. The first row 4 is still there until
        // the savepoint, never released, goes out of scope.
        EXPECT_THROW(db::executeSql(*s, "INSERT INTO NORVA_VEN.T VALUES (4, 'de novo')"), db::Error);
    }
    // Rolling back leaves no savepoint of that name behind, and the
    // transaction goes on with everything before it.
    EXPECT_THROW(s->executeScript(s->dialect().releaseSavepoint("DROPPED")), db::Error);
    // Neither the duplicate key nor the failed release has ended the outer transaction.
    EXPECT_TRUE(s->inTransaction());
    t.commit();
    // Row 1 from withTable, row 2 from the transaction and row 3 from the released savepoint; row
    // 4 is gone.
    EXPECT_EQ(count(*s), 3);
}

TEST(Savepoint, ExplicitRollbackUndoesAtOnceAndOnlyOnce) {
    auto s = withTable();
    db::Transaction t(*s);
    {
        db::Savepoint sp(*s, "ITEM");
        db::executeSql(*s, "DELETE FROM NORVA_VEN.T");
        sp.rollback();
        // The deleted row is back while the savepoint object is still in scope, so the undoing did
        // not wait for its destructor.
        EXPECT_EQ(count(*s), 1);
        sp.release(); // already ended: nothing more happens
    }
    t.commit();
    EXPECT_EQ(count(*s), 1);
}

} // namespace
