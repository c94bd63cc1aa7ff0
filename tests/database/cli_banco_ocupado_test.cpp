// The command line against a database another process holds locked past the
// busy time-out: it says so in Portuguese ("Banco de dados ocupado…"), never
// with the engine's bare English text, and exits 1. While it waits, the
// process cannot leave a core dump (it holds the services' passwords).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/cli_run.h"
#include "database/demo/demo.h"
#include "database/session.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

std::string ler(const fs::path& p) {
    std::stringstream ss;
    ss << std::ifstream(p).rdbuf();
    return ss.str();
}

// The line of /proc/PID/limits for core files, once the process is there.
std::string limiteCore(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/limits");
    std::string linha;
    while (std::getline(in, linha))
        if (linha.rfind("Max core file size", 0) == 0) return linha;
    return {};
}

TEST(CliBancoOcupado, LocalizarComOBancoTravadoDizQueEstaOcupado) {
    const fs::path cli = testsupport::programaCli();
    testsupport::ScratchDir dir;
    const fs::path banco = dir.path() / "banco";
    db::SessionOptions o;
    o.dataFolder = banco;
    o.createMissing = true;
    {
        auto s = db::Session::open(o);
        db::demo::generate(*s, 60, 7);
    }
    o.createMissing = false;
    auto trava = db::Session::open(o);
    trava->executeScript("BEGIN EXCLUSIVE"); // not even readers may read now

    const fs::path err = dir.path() / "err.txt";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Core dumps allowed as far as the machine lets it: only the
        // program itself turns them off.
        struct rlimit limite {};
        ::getrlimit(RLIMIT_CORE, &limite);
        limite.rlim_cur = limite.rlim_max;
        ::setrlimit(RLIMIT_CORE, &limite);
        const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int nulo = ::open("/dev/null", O_RDWR);
        ::dup2(nulo, 0);
        ::dup2(nulo, 1);
        ::dup2(fd, 2);
        ::execl(cli.c_str(), cli.c_str(), "localizar", "--banco", banco.c_str(), "--empresa", "1", "--de",
                "01/01/2000", "--ate", "31/12/2099", "--lista", "pendentes", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // It waits up to its busy time-out (10 s): long enough to look at it
    // once the program has started.
    std::string core;
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (ler("/proc/" + std::to_string(pid) + "/cmdline").find("localizar") != std::string::npos) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    core = limiteCore(pid);
    int status = 0;
    ::waitpid(pid, &status, 0);
    trava->executeScript("ROLLBACK");

    const std::string texto = ler(err);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << texto;
    EXPECT_EQ(texto.rfind("Erro: Banco de dados ocupado por outro processo", 0), 0u) << texto;
    EXPECT_EQ(texto.find("Erro: database"), std::string::npos) << texto;
    ASSERT_FALSE(core.empty());
    std::istringstream campos(core.substr(std::string("Max core file size").size()));
    std::string flexivel, rigido;
    campos >> flexivel >> rigido;
    EXPECT_EQ(flexivel, "0") << core;
    EXPECT_EQ(rigido, "0") << core;
}

} // namespace
