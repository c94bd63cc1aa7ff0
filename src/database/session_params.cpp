/*
 * Reads "NAME=value" settings and decides from them where the ERP database is. settingsLines turns
 * a checked file into normalised lines, paramValue searches them, and the password and database
 * look-ups are built on those two. Nothing is cached: each look-up that needs the file opens and
 * checks it again. A file that cannot be opened counts as no settings, while one that opens but
 * breaks the rules throws.
 */
#include "database/session_params.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "common/text.h"
#include "errors/abort.h"

namespace db {

// Splits at the first '=', so "CONEXAO=DSN=erp;UID=x" gives "DSN=erp;UID=x". A name with nothing
// after the '=' gives an empty string, which differs from a missing name. Blanks around the name
// are not dropped here.
std::optional<std::string> paramValue(const std::vector<std::string>& lines, const std::string& name) {
    for (const auto& line : lines) {
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        if (common::equalsIgnoringCase(line.substr(0, eq), name)) return line.substr(eq + 1);
    }
    return std::nullopt;
}

std::int64_t intParam(const std::vector<std::string>& lines, const std::string& name, std::int64_t fallback) {
    auto v = paramValue(lines, name);
    if (!v) return fallback;
    std::string t = common::trim(*v);
    if (t.empty()) return fallback;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old error would look like a new
    // one.
    errno = 0;
    long long n = std::strtoll(t.c_str(), &end, 10);
    // The end pointer must reach the end of the text: "12abc" and "1.5" give the fallback, not 12
    // and 1.
    if (errno != 0 || end != t.c_str() + t.size()) return fallback;
    return n;
}

std::int64_t numberParam(const std::vector<std::string>& lines, const std::string& name, std::int64_t fallback) {
    auto v = paramValue(lines, name);
    if (!v) return fallback;
    std::string t = common::trim(*v);
    if (t.empty()) return fallback;
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(t.c_str(), &end);
    // Converting a double outside the 64-bit range is undefined, so the limit sits a little under
    // 2^63 (about 9.22e18). d != d is true for NaN alone, which strtod accepts as text. What
    // passes is cut toward zero: "12.9" gives 12 and "-12.9" gives -12.
    if (errno != 0 || end != t.c_str() + t.size() || d != d || d > 9e18 || d < -9e18) return fallback;
    return static_cast<std::int64_t>(d);
}

std::optional<std::vector<std::string>> settingsLines(const std::string& path) {
    // Opened without waiting (a named pipe or a device would otherwise hold
    // the opening forever) and checked on the open descriptor, so what is
    // checked is what is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // Closes the descriptor on each way out below, the throws included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw errors::UserError(mensagemConfiguracaoInvalida(path));
    // The file holds a password: like ssh with a private key, refuse it
    // while anyone but its owner may open it.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) throw errors::UserError(mensagemConfiguracaoAberta(path));
    if (st.st_size > kMaxConfigBytes) throw errors::UserError(mensagemConfiguracaoInvalida(path));
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw errors::UserError(mensagemConfiguracaoInvalida(path));
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        // Counted again while reading, because the file may grow after fstat took its size.
        if (text.size() > static_cast<std::size_t>(kMaxConfigBytes))
            throw errors::UserError(mensagemConfiguracaoInvalida(path));
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    // With <=, the last line is read even without a newline. For "A=1\n" the second pass starts at
    // 4, the size, finds an empty line and moves start to 5, which ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto t = common::trim(line);
        if (t.empty() || t[0] == '#') continue;
        auto eq = t.find('=');
        if (eq == std::string::npos) continue;
        std::string value = t.substr(eq + 1);
        auto b = value.find_first_not_of(" \t");
        // Rebuilt without the blanks around '=', so "CONEXAO = DSN=erp" becomes "CONEXAO=DSN=erp"
        // and paramValue can match the name exactly.
        lines.push_back(common::trim(t.substr(0, eq)) + "=" + (b == std::string::npos ? std::string() : value.substr(b)));
    }
    return lines;
}

std::optional<std::string> RolePassword::fromFile(const std::string& path) {
    if (auto lines = settingsLines(path)) return paramValue(*lines, "ROLE_PASSWORD");
    return std::nullopt;
}


std::optional<std::string> RolePassword::fromInstallation() {
    // When the variable holds a value the file is not opened at all, so its permissions do not
    // matter then.
    if (const char* env = std::getenv("ROTEIRIZACAO_ROLE_PASSWORD"); env && *env) return std::string(env);
    if (const char* cfg = std::getenv("ROTEIRIZACAO_CONFIG"); cfg && *cfg) return fromFile(cfg);
    return std::nullopt;
}

namespace {

std::optional<SessionOptions> serverOptions() {
    const char* cfg = std::getenv("ROTEIRIZACAO_CONFIG");
    if (!cfg || !*cfg) return std::nullopt;
    // A refused file throws through here, so a bad settings file stops the program's opening
    // instead of quietly falling back to the embedded folder.
    auto lines = settingsLines(cfg);
    if (!lines) return std::nullopt;
    auto connection = paramValue(*lines, kConexao);
    if (!connection || common::trim(*connection).empty()) return std::nullopt;
    SessionOptions o;
    o.connection = common::trim(*connection);
    // The password is taken as the line holds it, without the extra trim the connection string
    // gets; a missing line means an empty password.
    o.password = paramValue(*lines, kSenhaConexao).value_or(std::string());
    return o;
}

} // namespace

std::optional<SessionOptions> erpDatabaseOptions(const std::filesystem::path& folder) {
    // The server wins even when the caller names a folder. The options not set here keep their
    // defaults, so createMissing stays false and missing schema files are not created.
    if (auto server = serverOptions()) return server;
    SessionOptions o;
    if (!folder.empty()) o.dataFolder = folder;
    else if (const char* env = std::getenv("ROTEIRIZACAO_BANCO"); env && *env) o.dataFolder = env;
    else return std::nullopt;
    return o;
}

// Reads the file on each call and can throw just as settingsLines does.
bool serverDatabaseConfigured() { return serverOptions().has_value(); }

} // namespace db
