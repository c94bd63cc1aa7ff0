/*
 * Turns the words after the command into flags and options, then uses them to find and open the
 * ERP database. The words are checked against the names the command knows when Args is built,
 * while presence and number format are checked only when a value is asked for. Opening goes from
 * bancoOptions, which picks server or folder, through the folder check to the session, whose
 * settings are applied before it is returned. Bad arguments raise UsageError and an unusable
 * database raises a plain runtime_error, which lets the caller tell the two apart.
 */
#include "args.h"

namespace cli {

Args::Args(const std::vector<std::string>& words, const std::set<std::string>& flags,
           const std::set<std::string>& options) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. A value never reaches it, because the option before it consumes it.
        if (w.rfind("--", 0) != 0) throw UsageError("argumento inesperado: " + w);
        std::string name = w.substr(2);
        if (flags.count(name)) {
            flags_.insert(name);
        } else if (options.count(name)) {
            if (i + 1 >= words.size()) throw UsageError("--" + name + " precisa de um valor");
            // The next word is taken as the value whatever it looks like, and the index moves past
            // it. A repeated option keeps its last value, while a repeated flag changes nothing.
            options_[name] = words[++i];
        } else {
            throw UsageError("opção desconhecida: " + w);
        }
    }
}

// An empty result means the option was not given; an option given with an empty value yields an
// empty string, and callers tell the two apart.
std::optional<std::string> Args::option(const std::string& name) const {
    auto it = options_.find(name);
    if (it == options_.end()) return std::nullopt;
    return it->second;
}

std::string Args::required(const std::string& name) const {
    auto v = option(name);
    if (!v || v->empty()) throw UsageError("--" + name + " é obrigatória");
    return *v;
}

long long Args::requiredInt(const std::string& name) const {
    std::string v = required(name);
    try {
        std::size_t pos = 0;
        long long n = std::stoll(v, &pos);
        // stoll stops at the first character it can't use, so "12x" gives 12 with pos 2 and is
        // refused because the text has 3 characters. The exception thrown here is a runtime_error,
        // so the handler below doesn't catch it.
        if (pos != v.size()) throw UsageError("--" + name + " deve ser um número inteiro: " + v);
        return n;
    } catch (const std::logic_error&) {
        throw UsageError("--" + name + " deve ser um número inteiro: " + v);
    }
}

} // namespace cli

#include <cstdlib>
#include <stdexcept>

#include "database/schema/schema.h"
#include "database/session.h"
#include "database/session_params.h"

namespace cli {

// Works on the raw words, before any Args exists, so it never reports bad arguments. The loop
// bound keeps the following word in range; a trailing --banco without a value is passed over, and
// the environment variable is tried next.
std::optional<std::filesystem::path> bancoFolder(const std::vector<std::string>& words) {
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == "--banco" && !words[i + 1].empty()) return std::filesystem::path(words[i + 1]);
    if (const char* env = std::getenv("ROTEIRIZACAO_BANCO"); env && *env) return std::filesystem::path(env);
    return std::nullopt;
}

std::filesystem::path bancoFolder(const Args& args) {
    if (auto b = args.option("banco"); b && !b->empty()) return *b;
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("ROTEIRIZACAO_BANCO"); env && *env) return env;
    throw UsageError("--banco PASTA é obrigatória (ou defina ROTEIRIZACAO_BANCO, ou CONEXAO= no arquivo de "
                     "configuração ROTEIRIZACAO_CONFIG para o banco de dados do servidor)");
}

void checkBancoFolder(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    // With an error code the file system calls report false instead of throwing, so a folder that
    // can't be examined ends in the messages below too.
    std::error_code ec;
    if (!fs::exists(folder, ec))
        throw std::runtime_error("pasta do banco de dados do ERP não encontrada: " + folder.string() +
                                 " (informe a pasta com --banco DIR ou ROTEIRIZACAO_BANCO; crie uma com "
                                 "roteirizacao criar-banco --banco DIR)");
    if (!fs::is_directory(folder, ec))
        throw std::runtime_error(folder.string() + " não é uma pasta (--banco deve indicar a pasta do banco do ERP)");
    // Each schema has a file of its own in the folder, and the message names the first one that is
    // absent.
    for (const auto& schema : db::erpSchemas()) {
        if (!fs::exists(folder / (schema + ".db"), ec))
            throw std::runtime_error(folder.string() + " não contém o banco de dados do ERP: falta o arquivo " +
                                     schema + ".db (crie-o com roteirizacao criar-banco --banco " + folder.string() +
                                     ")");
    }
}

db::SessionOptions bancoOptions(const Args& args) {
    if (db::serverDatabaseConfigured()) {
        // The installation's settings choose the server: a folder given as
        // well would be a second answer to the same question.
        if (args.option("banco"))
            throw UsageError("--banco não se aplica: o arquivo de configuração (ROTEIRIZACAO_CONFIG) indica o banco "
                             "de dados do servidor (CONEXAO=)");
        return *db::erpDatabaseOptions();
    }
    db::SessionOptions o;
    o.dataFolder = bancoFolder(args);
    return o;
}

std::unique_ptr<db::Session> openBanco(const Args& args, Abertura abertura) {
    auto o = bancoOptions(args);
    // A connection text marks the server database; the folder options leave it empty.
    const bool server = !o.connection.empty();
    // Creation leaves here, before --empresa is read and before the checks that require an
    // existing database.
    if (abertura == Abertura::Novo) {
        o.createMissing = true;
        return db::Session::open(o);
    }
    // Arguments first: a bad --empresa is refused before the database opens.
    const bool comEmpresa = abertura == Abertura::Existente;
    const long long empresa = comEmpresa ? args.requiredInt("empresa") : 0;
    if (!server) checkBancoFolder(o.dataFolder);
    auto s = db::Session::open(o);
    // The server can be asked for its schema only through an open session, whereas the folder is
    // checked before opening.
    if (server && !db::holdsSchema(*s))
        throw std::runtime_error("o banco de dados do servidor não contém o banco de dados do ERP (crie-o com "
                                 "roteirizacao criar-banco)");
    s->callProcedure("NORVA.SET_NLS_PARAMETERS", {});
    if (comEmpresa) s->callProcedure("NORVA.PKG_NORVA.SET_EMPRESA", {db::Value(empresa)});
    return s;
}

} // namespace cli
