#pragma once
// Command-line arguments of `roteirizacao`: "--name value" options and
// "--flag" switches after the command word.
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

// Bad arguments: the command line prints the message and exits with 2.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& m) : std::runtime_error(m) {}
};

class Args {
public:
    // flags: the switches this command knows (they take no value).
    Args(const std::vector<std::string>& words, const std::set<std::string>& flags,
         const std::set<std::string>& options);

    bool flag(const std::string& name) const { return flags_.count(name) > 0; }
    std::optional<std::string> option(const std::string& name) const;
    std::string required(const std::string& name) const;
    long long requiredInt(const std::string& name) const;

private:
    std::set<std::string> flags_;
    std::map<std::string, std::string> options_;
};

} // namespace cli

#include <filesystem>
#include <memory>

#include "database/session.h"

namespace cli {

// The ERP database folder: --banco DIR, else ROTEIRIZACAO_BANCO. A UsageError
// when neither names one.
std::filesystem::path bancoFolder(const Args& args);
std::optional<std::filesystem::path> bancoFolder(const std::vector<std::string>& words);

// Refuses, with a message that says what to do, a folder that does not hold
// the ERP database (missing, not a folder, schema files absent). Commands
// exit 1 on it.
void checkBancoFolder(const std::filesystem::path& folder);

// What a command opens: the existing ERP database for --empresa, the existing
// database for a command that spans every company (log-integracao), or
// (criar-banco) a new one in a folder that holds none.
enum class Abertura { Existente, ExistenteSemEmpresa, Novo };

// The ERP database a command works on: the server database when the
// settings file (ROTEIRIZACAO_CONFIG) names one with CONEXAO= (--banco is
// then refused), else the folder of --banco or ROTEIRIZACAO_BANCO.
db::SessionOptions bancoOptions(const Args& args);

// The one way every command opens the ERP database of bancoOptions. An existing database is checked as above and gets the
// session settings DBSync gives the window's connection: national-language
// settings and --empresa (required) as the session's company, which the
// company-bound settings (the registry relay's among them) are read for.
std::unique_ptr<db::Session> openBanco(const Args& args, Abertura abertura = Abertura::Existente);

} // namespace cli
