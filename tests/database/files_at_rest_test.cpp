// The data folder and the settings file hold passwords: the folder is its
// owner's alone with every file in it, and the settings file is read only
// when it is a regular file its owner alone may open, checked on what was
// opened, without ever waiting on a pipe.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "database/query.h"
#include "database/session.h"
#include "database/session_params.h"
#include "database/transaction.h"
#include "errors/abort.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

TEST(FilesAtRest, ANewDataFolderAndItsFilesAreTheOwnersAlone) {
    testsupport::ScratchDir dir;
    const fs::path folder = dir.path() / "dados" / "erp";
    const mode_t old = ::umask(022);
    {
        db::SessionOptions o;
        o.dataFolder = folder;
        o.createMissing = true;
        auto s = db::Session::open(o);
        s->executeScript("CREATE TABLE NORVA_VEN.T (X); CREATE TABLE NORVA_FRO.U (X)");
        s->createSequence("NORVA_VEN.SQ_T");
        s->nextSequenceValue("NORVA_VEN.SQ_T");
        db::Transaction t(*s);
        db::executeSql(*s, "INSERT INTO NORVA_VEN.T VALUES (1)");
        db::executeSql(*s, "INSERT INTO NORVA_FRO.U VALUES (1)");
        EXPECT_EQ(modeOf(folder / "NORVA_VEN.db-journal"), 0600u); // a journal takes its file's mode
        t.commit();
        EXPECT_EQ(modeOf(folder / "SEQUENCES.db-wal"), 0600u);
    }
    ::umask(old);
    EXPECT_EQ(modeOf(folder), 0700u);
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
        SCOPED_TRACE(e.path().filename().string());
        EXPECT_EQ(modeOf(e.path()), 0600u);
        ++files;
    }
    EXPECT_GE(files, db::erpSchemas().size() + 2); // the schemas, MAIN.db, SEQUENCES.db
}

TEST(FilesAtRest, TheSettingsFileMustBeARegularFileOfItsOwner) {
    testsupport::ScratchDir dir;
    const fs::path regular = dir.path() / "cfg";
    std::ofstream(regular) << "# instalação\nROLE_PASSWORD= s3cr3t\n";
    ::chmod(regular.c_str(), 0600);
    EXPECT_EQ(db::RolePassword::fromFile(regular.string()), std::optional<std::string>("s3cr3t"));
    // Through a link the file it leads to is what is checked and read.
    fs::create_symlink(regular, dir.path() / "link");
    EXPECT_EQ(db::RolePassword::fromFile((dir.path() / "link").string()), std::optional<std::string>("s3cr3t"));
    ::chmod(regular.c_str(), 0644);
    EXPECT_THROW(db::RolePassword::fromFile((dir.path() / "link").string()), errors::UserError);

    // A named pipe with no writer would hold a plain opening forever; a
    // folder and a device are no settings file either.
    const fs::path pipe = dir.path() / "fifo";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const fs::path& p : {pipe, dir.path(), fs::path("/dev/zero")}) {
        SCOPED_TRACE(p.string());
        try {
            db::RolePassword::fromFile(p.string());
            ADD_FAILURE() << "accepted";
        } catch (const errors::UserError& e) {
            EXPECT_EQ(std::string(e.what()), db::mensagemConfiguracaoInvalida(p.string()));
        }
    }
    EXPECT_EQ(db::RolePassword::fromFile((dir.path() / "nada").string()), std::nullopt);
}

} // namespace
