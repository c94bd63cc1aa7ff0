#pragma once
// Runs the built command line as a child process, the way a script or an
// operator does: stdin closed, stdout and stderr captured separately.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace testsupport {

// The command line of this build. A test of it fails, never skips, when the
// program is missing: every test program depends on it (tests/CMakeLists.txt),
// so only a broken build lacks it.
inline std::filesystem::path programaCli() {
    const auto cli = std::filesystem::path(TEST_BINARY_DIR) / "roteirizacao";
    if (!std::filesystem::exists(cli))
        throw std::runtime_error("a linha de comando não foi construída: " + cli.string());
    return cli;
}

struct CliRun {
    int status;
    std::string out, err;
};

// `environment` is prefixed to the command ("ERP_SERVER_CLOCK=… "); the
// captured streams are written into `scratch`.
inline CliRun runCli(const std::filesystem::path& cli, const std::string& arguments,
                     const std::filesystem::path& scratch, const std::string& environment = {}) {
    const auto out = scratch / "out.txt", err = scratch / "err.txt";
    const std::string cmd = environment + cli.string() + " " + arguments + " > " + out.string() + " 2> " +
                            err.string() + " < /dev/null";
    const int rc = std::system(cmd.c_str());
    auto slurp = [](const std::filesystem::path& p) {
        std::stringstream ss;
        ss << std::ifstream(p).rdbuf();
        return ss.str();
    };
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, slurp(out), slurp(err)};
}

} // namespace testsupport
