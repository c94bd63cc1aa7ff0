#pragma once
// Connection parameters ("NAME=value" lines) and the installation settings
// the data module reads when it opens a connection of its own.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "database/session.h"

namespace db {

// Value of the first line whose name matches (case ignored).
std::optional<std::string> paramValue(const std::vector<std::string>& lines, const std::string& name);

// Whole-number parameter; the fallback when missing or not a whole number.
std::int64_t intParam(const std::vector<std::string>& lines, const std::string& name, std::int64_t fallback);
// Number parameter (a decimal point is accepted) truncated to a whole number.
std::int64_t numberParam(const std::vector<std::string>& lines, const std::string& name, std::int64_t fallback);

// The password of the database role NORVA_USER, an installation setting:
// the environment variable ROTEIRIZACAO_ROLE_PASSWORD, or the line
// "ROLE_PASSWORD=..." of the file named by ROTEIRIZACAO_CONFIG. It is handed
// to the database only; nothing here prints, logs or stores it.
class RolePassword {
public:
    using Source = std::function<std::optional<std::string>()>;
    static std::optional<std::string> fromInstallation();
    // Reads "ROLE_PASSWORD=..." from a settings file ('#' starts a comment).
    // A file its group or others may access is refused (errors::UserError,
    // mensagemConfiguracaoAberta), whatever it holds; so is anything but a
    // regular file of at most kMaxConfigBytes (mensagemConfiguracaoInvalida),
    // and a named pipe never holds the opening.
    static std::optional<std::string> fromFile(const std::string& path);
};

inline constexpr long kMaxConfigBytes = 1024 * 1024;

// The "NAME=value" lines of a settings file ('#' starts a comment; blanks
// around the name and before the value dropped), under the rules of
// RolePassword::fromFile; nothing when the file cannot be opened.
std::optional<std::vector<std::string>> settingsLines(const std::string& path);

// Settings of the installation's file (ROTEIRIZACAO_CONFIG) naming the ERP's
// server database: an ODBC connection string or DSN, and its password. The
// password is handed to the driver only.
inline constexpr const char* kConexao = "CONEXAO";
inline constexpr const char* kSenhaConexao = "SENHA_CONEXAO";

// Where the ERP database of this installation is: the server database when
// the settings file names one (CONEXAO=), else the embedded folder `folder`
// (--banco, the host's SERVER NAME), else ROTEIRIZACAO_BANCO; nothing when
// none is given. Every program opens the database it gets here.
std::optional<SessionOptions> erpDatabaseOptions(const std::filesystem::path& folder = {});
// Whether the settings file names a server database.
bool serverDatabaseConfigured();

inline std::string mensagemConfiguracaoInvalida(const std::string& arquivo) {
    return "O arquivo de configuração " + arquivo +
           " não é um arquivo comum legível de até 1 MB (ROTEIRIZACAO_CONFIG); indique o arquivo de configuração "
           "da instalação.";
}

inline std::string mensagemConfiguracaoAberta(const std::string& arquivo) {
    return "O arquivo de configuração " + arquivo +
           " guarda uma senha e pode ser lido por outros usuários; restrinja o acesso com: chmod 600 " + arquivo;
}

} // namespace db
