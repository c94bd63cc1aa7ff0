// A route import and its undo stopped at every write that reaches the files,
// as a kill -9 or a full disk stops them: reopened, every table of every
// schema file holds exactly what it held before or exactly what the finished
// work leaves, never a mix.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "database/embedded/engine.h"
#include "database/query.h"
#include "database/schema/schema.h"
#include "database/session.h"
#include "returns/pathfind_import.h"
#include "returns/return_import.h"
#include "support/fault_vfs.h"
#include "support/returns_files.h"
#include "support/scratch_dir.h"
#include "ui/scripted_dialogs.h"

namespace fs = std::filesystem;
using testsupport::FaultVfs;

namespace {

constexpr const char* kUndo = "NORVA_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS";

// Company 1 (PathFind) writes coordinates back and has a trip category, a
// toll expense type without approval and its own supplier, so an import
// writes NORVA_VEN, NORVA_FIN and NORVA_FRO.
constexpr const char* kFixture = R"SQL(
INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Empresa Um', '11222333000144');
INSERT INTO NORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, FRETE_PADRAO, ID_CATEGORIA_VIAGEM,
  ATUALIZAR_COORDENADAS_CLIENTE) VALUES (1, 3, '2', 5, 1);
INSERT INTO NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (1, 'Empresa Um', '11222333000144');
INSERT INTO NORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE) VALUES (500, 1);
INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO, CODIGO_PROPRIETARIO)
  VALUES (10, 'ABC-1234', 'A', 77), (11, 'XYZ 9876', 'A', 77);
INSERT INTO NORVA_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, DESCRICAO, ID_GRUPO_DESPESA, NECESSITA_APROVACAO)
  VALUES (3, 'PEDÁGIO', 9, 0);
INSERT INTO NORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, LATITUDE, LONGITUDE)
  VALUES (1000, 'Mercado São José', '0', '0'), (1001, 'Padaria Central', '0', '0');
INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO) VALUES
  (101, 1, 1000, 'A'), (102, 1, 1001, 'A'), (103, 1, 1000, 'A');
)SQL";

std::string pathfindFile() {
    using namespace returns_files;
    return crlf(pathfindHeader("ABC-1234", "2", "120.5", "35.40"), pathfindPolyline("_p~iF~ps|U"),
                pathfindStop("ABC-1234", "1", "1000", "101"), pathfindStop("ABC-1234", "2", "1001", "102"),
                pathfindHeader("XYZ 9876", "1", "80", "12.10"),
                pathfindStop("XYZ 9876", "1", "1000", "103", "-22.906847", "-43.172897"));
}

std::unique_ptr<db::Session> openFolder(const fs::path& folder, bool create = false) {
    db::SessionOptions o;
    o.dataFolder = folder;
    o.createMissing = create;
    return db::Session::open(o);
}

// The work under test on an open session; true when it reports success.
using Work = std::function<bool(db::Session&)>;

bool importFile(db::Session& s) {
    ui::ScriptedDialogs dialogs;
    ui::NullProgress progress;
    returns::PathFindImport imp(s, dialogs, progress);
    imp.idTipoDespesaPedagio = db::Value(3);
    const double id = imp.importBytes("/tmp/rotas/retorno.txt", pathfindFile(), 1, returns::PathFindVariant::Standard);
    const bool errorShown = !dialogs.texts(ui::ShownMessage::Kind::Error).empty();
    // A failed import says so; a good one says nothing is wrong.
    return id > 0 && !errorShown;
}

// As the routed-loads page and `desfazer` call it: a failure is an error.
bool undoImport(db::Session& s) {
    auto ids = db::selectAll(s, "SELECT ID_RETORNO_ROTEIRIZADOR FROM NORVA_VEN.RETORNO_ROTEIRIZADOR");
    if (ids.size() != 1) return false;
    try {
        s.callProcedure(kUndo, std::vector<db::Value>{ids.at(0, 0)});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string cellText(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL: return "<null>";
    case SQLITE_INTEGER: return std::to_string(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT: return std::to_string(sqlite3_column_double(st, i));
    default: {
        // One line per row, also for the stored file's line ends.
        const std::string raw(reinterpret_cast<const char*>(sqlite3_column_blob(st, i)),
                              static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
        std::string out;
        for (char c : raw) out += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
        return out;
    }
    }
}

std::vector<std::string> rowsOf(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    std::vector<std::string> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) row += cellText(st, i) + "|";
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rows;
}

// Reopens the folder as the next program would (SQLite rolls back what a
// stopped commit left) and writes down every row of every table of every
// schema file, with each file's integrity check.
std::string dump(const fs::path& folder) {
    auto s = openFolder(folder);
    sqlite3* db = db::embedded::Engine::of(*s).handle();
    std::string out;
    for (const auto& schema : db::erpSchemas()) {
        out += schema + " " + rowsOf(db, "PRAGMA " + schema + ".integrity_check").at(0) + "\n";
        for (const auto& name : rowsOf(db, "SELECT name || '' FROM " + schema +
                                               ".sqlite_master WHERE type = 'table' ORDER BY name")) {
            const std::string table = name.substr(0, name.size() - 1);
            auto rows = rowsOf(db, "SELECT * FROM " + schema + ".\"" + table + "\"");
            std::sort(rows.begin(), rows.end());
            out += schema + "." + table + "\n";
            for (const auto& r : rows) out += "  " + r + "\n";
        }
    }
    return out;
}

// The lines of a dump that are not in the other, both ways: what a mix got
// wrong, without the thousand lines it got right.
std::string differences(const std::string& got, const std::string& want) {
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::string table;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            if (line.rfind("  ", 0) != 0) table = line;
            else line = table + line;
            out.push_back(line);
            start = end + 1;
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto a = lines(got), b = lines(want);
    std::vector<std::string> extra, missing;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(extra));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(missing));
    std::string out;
    for (const auto& l : extra) out += "\n  + " + l.substr(0, 160);
    for (const auto& l : missing) out += "\n  - " + l.substr(0, 160);
    return out;
}

// Super-journals (MAIN.db-mj*) left in the folder after it was opened again.
std::vector<std::string> superJournals(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.find(".db-mj") != std::string::npos) out.push_back(name);
    }
    return out;
}

void copyFolder(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

class CrashAtomicity : public ::testing::Test {
protected:
    testsupport::ScratchDir dir;
    FaultVfs vfs;
    fs::path pristine = dir.path() / "before";
    fs::path work = dir.path() / "work";

    void SetUp() override {
        setenv("ERP_SERVER_CLOCK", "2026-12-15T10:30:00", 1);
        auto s = openFolder(pristine, true);
        db::createSchema(*s);
        s->executeScript(kFixture);
    }
    void TearDown() override { unsetenv("ERP_SERVER_CLOCK"); }

    // Makes the state the work starts from: the fixture, then `prepare`.
    void prepare(const Work& step) {
        auto s = openFolder(pristine);
        ASSERT_TRUE(step(*s));
    }

    // The state the finished work leaves, from a fresh copy of the start.
    std::string finishedState(const Work& work_) {
        copyFolder(pristine, work);
        {
            auto s = openFolder(work);
            EXPECT_TRUE(work_(*s));
        }
        return dump(work);
    }

    // Runs the work in a child process that ends at the nth write; false
    // when the work finished without reaching it.
    bool killedAt(long n, const Work& work_) {
        copyFolder(pristine, work);
        const pid_t pid = fork();
        if (pid == 0) {
            int status = 1;
            try {
                auto s = openFolder(work);
                FaultVfs::arm(n, FaultVfs::Fault::Kill);
                const bool ok = work_(*s);
                FaultVfs::disarm();
                status = ok ? 0 : 1;
            } catch (...) {
            }
            _exit(status);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == FaultVfs::kKilledStatus) return true;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the work failed without a fault at " << n;
        return false;
    }

    // Every kill position: the state is the one before up to the commit and
    // the one after from then on.
    void everyKill(const Work& work_, const char* what) {
        const std::string before = dump(pristine);
        const std::string after = finishedState(work_);
        ASSERT_NE(before, after);
        long firstAfter = 0, n = 1;
        for (; n < 5000 && killedAt(n, work_); ++n) {
            const std::string state = dump(work);
            // The opening removed what the stopped commit left.
            EXPECT_EQ(superJournals(work), std::vector<std::string>{}) << what << " killed at write " << n;
            if (state == after) {
                if (firstAfter == 0) firstAfter = n;
                continue;
            }
            ASSERT_TRUE(state == before) << what << " killed at write " << n << " left a mix; against the state before:"
                                         << differences(state, before);
            ASSERT_EQ(firstAfter, 0) << what << " killed at write " << n << " went back to the state before";
        }
        ASSERT_LT(n, 5000);
        const std::string finished = dump(work);
        EXPECT_TRUE(finished == after) << what << " finished:" << differences(finished, after);
        EXPECT_GT(firstAfter, 1) << what << ": no kill position before the commit";
        std::printf("%s: killed at writes 1..%ld; before up to %ld, after from %ld\n", what, n - 1,
                    firstAfter - 1, firstAfter);
    }

    // Every full-disk position: the work reports the failure and the
    // database is as it was.
    void everyDiskFull(const Work& work_, const char* what) {
        const std::string before = dump(pristine);
        const std::string after = finishedState(work_);
        long n = 1;
        for (; n < 5000; ++n) {
            copyFolder(pristine, work);
            bool ok = false;
            {
                auto s = openFolder(work);
                FaultVfs::arm(n, FaultVfs::Fault::DiskFull);
                ok = work_(*s);
                FaultVfs::disarm();
            }
            const std::string state = dump(work);
            if (!FaultVfs::fired()) {
                EXPECT_TRUE(ok);
                EXPECT_TRUE(state == after) << what << " finished:" << differences(state, after);
                break;
            }
            EXPECT_FALSE(ok) << what << " reported success with the disk full at write " << n;
            ASSERT_TRUE(state == before) << what << " with the disk full at write " << n
                                         << "; against the state before:" << differences(state, before);
        }
        ASSERT_LT(n, 5000);
        EXPECT_GT(n, 1);
        std::printf("%s: disk full at writes 1..%ld\n", what, n - 1);
    }

    // An I/O error at any one write, sync or deletion, the commit's own
    // included: what the work reports is what the database holds. A
    // failure leaves the state before; a success the finished state, also
    // when the error came after the commit point (the folder sync of the
    // super-journal's deletion), which SQLite reports as a failed commit.
    void everyIoError(const Work& work_, const char* what) {
        const std::string before = dump(pristine);
        const std::string after = finishedState(work_);
        long n = 1, reportedDespiteError = 0;
        for (; n < 5000; ++n) {
            copyFolder(pristine, work);
            bool ok = false;
            {
                auto s = openFolder(work);
                FaultVfs::arm(n, FaultVfs::Fault::IoError);
                ok = work_(*s);
                FaultVfs::disarm();
            }
            const std::string state = dump(work);
            if (!FaultVfs::fired()) {
                EXPECT_TRUE(ok && state == after) << what << " finished:" << differences(state, after);
                break;
            }
            if (ok) {
                ++reportedDespiteError;
                ASSERT_TRUE(state == after) << what << " reported success with an I/O error at " << n
                                            << "; against the finished state:" << differences(state, after);
            } else {
                ASSERT_TRUE(state == before) << what << " reported failure with an I/O error at " << n
                                             << " but wrote; against the state before:" << differences(state, before);
            }
        }
        ASSERT_LT(n, 5000);
        EXPECT_GT(reportedDespiteError, 0) << what << ": no error after the commit point";
        std::printf("%s: I/O error at operations 1..%ld, %ld of them after the commit point\n", what, n - 1,
                    reportedDespiteError);
    }
};

TEST_F(CrashAtomicity, AnImportKilledAtAnyWriteIsWhollyThereOrNotAtAll) { everyKill(importFile, "import"); }

TEST_F(CrashAtomicity, AnImportOnAFullDiskFailsAndWritesNothing) { everyDiskFull(importFile, "import"); }

TEST_F(CrashAtomicity, AnImportWithAnIoErrorReportsWhatTheDatabaseHolds) { everyIoError(importFile, "import"); }

TEST_F(CrashAtomicity, AnUndoWithAnIoErrorReportsWhatTheDatabaseHolds) {
    prepare(importFile);
    everyIoError(undoImport, "undo");
}

TEST_F(CrashAtomicity, AnUndoKilledAtAnyWriteIsWhollyDoneOrNotAtAll) {
    prepare(importFile);
    everyKill(undoImport, "undo");
}

TEST_F(CrashAtomicity, AnUndoOnAFullDiskFailsAndChangesNothing) {
    prepare(importFile);
    everyDiskFull(undoImport, "undo");
}

} // namespace
