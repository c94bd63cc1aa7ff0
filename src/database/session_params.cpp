#include "database/session_params.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "common/text.h"
#include "errors/abort.h"

namespace db {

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
    errno = 0;
    long long n = std::strtoll(t.c_str(), &end, 10);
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
    if (errno != 0 || end != t.c_str() + t.size() || d != d || d > 9e18 || d < -9e18) return fallback;
    return static_cast<std::int64_t>(d);
}

std::optional<std::string> RolePassword::fromFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    // The file holds a password: like ssh with a private key, refuse it
    // while anyone but its owner may open it.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw errors::UserError(mensagemConfiguracaoAberta(path));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto t = common::trim(line);
        if (t.empty() || t[0] == '#') continue;
        auto eq = t.find('=');
        if (eq == std::string::npos) continue;
        if (common::equalsIgnoringCase(common::trim(t.substr(0, eq)), "ROLE_PASSWORD")) {
            std::string value = t.substr(eq + 1);
            auto b = value.find_first_not_of(" \t");
            return b == std::string::npos ? std::string() : value.substr(b);
        }
    }
    return std::nullopt;
}

std::optional<std::string> RolePassword::fromInstallation() {
    if (const char* env = std::getenv("ROTEIRIZACAO_ROLE_PASSWORD"); env && *env) return std::string(env);
    if (const char* cfg = std::getenv("ROTEIRIZACAO_CONFIG"); cfg && *cfg) return fromFile(cfg);
    return std::nullopt;
}

} // namespace db
