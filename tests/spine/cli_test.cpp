// The command line's skeleton: help, exit statuses, the ERP database folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

namespace {

// What one run of the program left behind: its exit status, or -1 when it could not be started or
// did not exit normally, and all it printed.
struct Result { int status; std::string output; };

// Runs the built program through the shell. The arguments are pasted in unquoted, so the shell
// splits them into words and a value with blanks would need its own quotes.
Result cli(const std::string& args) {
    Result r{-1, {}};
    // The variable is removed from the environment so that a value set on the developer's machine
    // cannot stand in for a missing --banco. Standard error is joined to standard output because
    // the checks search one text for both help and error messages.
    std::string cmd = "env -u ROTEIRIZACAO_BANCO " + std::string(TEST_BINARY_DIR) + "/roteirizacao " + args + " 2>&1";
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) r.output += buf;
        // pclose() waits for the end of the process and returns a wait status, not an exit code,
        // so the code has to be unpacked with the macros.
        int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    return r;
}

TEST(CommandLine, HelpAndExitStatuses) {
    struct Case { std::string args; int status; std::string says; };
    const std::string empty = (std::filesystem::temp_directory_path() / "roteirizacao_cli_empty").string();
    std::filesystem::create_directories(empty);
    // Help ends with 0, a mistake in the command line with 2, and a database folder that cannot be
    // used with 1. The two criar-banco cases point inside the temporary folder, so anything they
    // did create would be removed at the end.
    const Case cases[] = {
        {"--help", 0, "roteirizacao localizar"},
        {"", 2, "Uso: roteirizacao COMANDO"},
        {"inventado", 2, "comando desconhecido"},
        {"gerar --help", 0, "--pedidos 12,15"},
        {"criar-banco --banco " + empty + "/novo --inventada 3", 2, "opção desconhecida: --inventada"},
        {"criar-banco --banco " + empty + "/novo --pedidos muitos", 2, "--pedidos deve ser um número inteiro"},
        {"localizar --empresa 1 --de 01/12/2026 --ate 02/12/2026 --lista pendentes", 2, "--banco PASTA é obrigatória"},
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

// Every command has its own help: a usage line, a description and one line
// per option it accepts, each described (the manual pages are made from it).
TEST(CommandLine, EachCommandsHelpDescribesEveryOption) {
    // The expected options of each command. An option added to the program has to be added here
    // too, because the sets are compared for equality.
    const struct {
        const char* command;
        std::set<std::string> options;
    } cases[] = {
        {"criar-banco", {"--banco", "--pedidos", "--semente", "--help"}},
        {"localizar", {"--banco", "--empresa", "--de", "--ate", "--lista", "--formato", "--help"}},
        {"gerar", {"--banco", "--empresa", "--de", "--ate", "--pedidos", "--todos", "--enviados", "--sim", "--help"}},
        {"processar-retorno", {"--banco", "--empresa", "--arquivo", "--de", "--ate", "--sim", "--help"}},
        {"desfazer", {"--banco", "--empresa", "--retorno", "--sim", "--help"}},
        {"carga-inicial",
         {"--banco", "--empresa", "--produtos", "--veiculos", "--clientes", "--de", "--ate", "--sim", "--help"}},
        {"monitoramento", {"--banco", "--empresa", "--romaneio", "--pedido", "--veiculos", "--acao", "--sim", "--help"}},
        {"log-integracao", {"--banco", "--recurso", "--desde", "--pendentes", "--formato", "--help"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Result r = cli(std::string(c.command) + " --help");
        EXPECT_EQ(r.status, 0);
        std::istringstream lines(r.output);
        std::string line;
        std::getline(lines, line);
        // rfind with position 0 only looks at the start of the line, which makes this a "starts
        // with" check.
        EXPECT_EQ(line.rfind(std::string("Uso: roteirizacao ") + c.command, 0), 0u) << line;
        std::set<std::string> described;
        bool inOptions = false;
        while (std::getline(lines, line)) {
            if (line == "Opções:") inOptions = true;
            // Only lines after the heading that begin with two blanks and two dashes count as
            // options; wrapped description lines and the text above the heading are passed over.
            if (!inOptions || line.rfind("  --", 0) != 0) continue;
            std::istringstream words(line);
            std::string name;
            words >> name;
            described.insert(name);
            std::string rest;
            std::getline(words, rest);
            // What follows the option name, including any placeholder for its value, must be
            // longer than 10 characters, so a bare name does not pass as described.
            EXPECT_GT(rest.size(), 10u) << "no description: " << line;
        }
        EXPECT_EQ(described, c.options);
    }
}

} // namespace
