// The command line's skeleton: help, exit statuses, the ERP database folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Result { int status; std::string output; };

Result cli(const std::string& args) {
    Result r{-1, {}};
    std::string cmd = "env -u ROTEIRIZACAO_BANCO " + std::string(TEST_BINARY_DIR) + "/roteirizacao " + args + " 2>&1";
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) r.output += buf;
        int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    return r;
}

TEST(CommandLine, HelpAndExitStatuses) {
    struct Case { std::string args; int status; std::string says; };
    const std::string empty = (std::filesystem::temp_directory_path() / "roteirizacao_cli_empty").string();
    std::filesystem::create_directories(empty);
    const Case cases[] = {
        {"--help", 0, "roteirizacao localizar"},
        {"", 2, "Usage: roteirizacao COMMAND"},
        {"inventado", 2, "unknown command"},
        {"gerar --help", 0, "--pedidos 12,15"},
        {"localizar --banco /nonexistent/erp --empresa 1", 1, "/nonexistent/erp"},
        {"localizar --banco " + empty + " --empresa 1", 1, "NORVA.db"},
    };
    for (const auto& c : cases) {
        Result r = cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
    std::filesystem::remove_all(empty);
}

} // namespace
