/*
 * Checks that a returned file's bytes land in a given folder under a bare file name, whatever path
 * was stored with them. The fixture gives each test its own root with a tmp folder inside, so
 * anything written beside tmp can be noticed. The tests call the writer, then read the disk back
 * through slurp, covering name reduction, links, a missing folder, permissions and injected
 * failures.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/routed/stored_file.h"
#include "support/fault_files.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    // Binary mode keeps line ends as stored; a file that cannot be opened reads as an empty
    // string.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class StoredFile : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("routed_stored_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process id and test name keep concurrent runs apart; clearing first drops leftovers from
        // a run that reused the id.
        fs::remove_all(root);
        tmp = root / "tmp";
        fs::create_directories(tmp);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root, tmp;
};

TEST_F(StoredFile, OnlyTheBaseNameIsKept) {
    struct Case {
        const char* stored;
        const char* written; // file name inside the temporary folder
    } cases[] = {
        {"ROTA_20261214.txt", "ROTA_20261214.txt"},
        {"../../etc/passwd", "passwd"},
        {"/etc/cron.d/job", "job"},
        {"C:\\Roteirizador\\Retorno\\ROTA.TXT", "ROTA.TXT"},
        {"..\\..\\x.txt", "x.txt"},
        {"sub/../../../escape.txt", "escape.txt"},
        {"..", "retorno_7.txt"},
        {"pasta/", "retorno_7.txt"},
        {"", "retorno_7.txt"},
        {"  ", "retorno_7.txt"},
        {"a\nb\r.txt", "ab.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        auto path = routed::writeStoredFile(tmp, c.stored, "conteudo", "retorno_7.txt");
        EXPECT_EQ(path, tmp / c.written);
        EXPECT_EQ(slurp(path), "conteudo");
        // Four cases fall back to retorno_7.txt, so each must start without the previous one's
        // file.
        fs::remove(path);
    }
    // Nothing was written anywhere but the temporary folder.
    std::size_t outside = 0;
    // Counts whatever is neither tmp nor directly in it, so a subfolder's contents inside tmp
    // count too.
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.path().parent_path() != tmp && e.path() != tmp) ++outside;
    EXPECT_EQ(outside, 0u);
}

TEST_F(StoredFile, ReplacesAnExistingFileAndNeverFollowsALink) {
    auto target = root / "victim.txt";
    { std::ofstream(target) << "keep"; }
    fs::create_symlink(target, tmp / "ROTA.TXT");
    // Bytes go through untouched: line ends, NULs, non-ASCII.
    std::string bytes("HEADER\r\n\0\xe7\xe3o\r\n", 13);
    auto path = routed::writeStoredFile(tmp, "ROTA.TXT", bytes, "x");
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(slurp(path), bytes);
    EXPECT_EQ(slurp(target), "keep");
    // Written again: replaced, not appended.
    routed::writeStoredFile(tmp, "ROTA.TXT", "novo", "x");
    EXPECT_EQ(slurp(path), "novo");
}

TEST_F(StoredFile, AnUnwritableFolderIsAClearError) {
    try {
        routed::writeStoredFile(root / "missing", "ROTA.TXT", "x", "x");
        // Reached only if nothing was thrown; without it a silent success would pass.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("missing/ROTA.TXT"), std::string::npos) << e.what();
    }
}

// The returned file sits in a shared temporary folder: only its owner reads
// it. Written through the library's file seam, a full disk or a refused
// rename leaves the file that was there and no temporary beside it.
TEST_F(StoredFile, OnlyItsOwnerReadsItAndAFailureLeavesTheOldFile) {
    auto path = routed::writeStoredFile(tmp, "ROTA.TXT", "antigo", "x");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    using Passo = testsupport::FaultFiles::Passo;
    for (auto passo : {Passo::Escrita, Passo::Renomeacao}) {
        testsupport::FaultFiles falhas;
        falhas.falharNa(passo, 1);
        EXPECT_THROW(routed::writeStoredFile(tmp, "ROTA.TXT", std::string(100000, 'n'), "x", falhas),
                     std::runtime_error);
        // Proves the injected fault was actually reached, so the exception is not from an earlier
        // step.
        EXPECT_TRUE(falhas.falhou());
        EXPECT_EQ(slurp(path), "antigo");
        // One entry, ROTA.TXT itself: a leftover temporary would make it two.
        EXPECT_EQ(std::distance(fs::directory_iterator(tmp), {}), 1);
    }
}

} // namespace
