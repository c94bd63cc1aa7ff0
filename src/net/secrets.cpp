// Error texts reach message boxes, the exchange log and stderr, so nothing
// a request carries as a credential may survive in them.
#include <algorithm>
#include <cctype>
#include <vector>

#include "net/http_client.h"

namespace net {
namespace {

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// "scheme://user:password@host/…" -> "password" (as written in the address).
std::string_view addressPassword(std::string_view url) {
    auto scheme = url.find("://");
    if (scheme == std::string_view::npos) return {};
    std::string_view rest = url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    auto at = rest.rfind('@');
    if (at == std::string_view::npos) return {};
    std::string_view userInfo = rest.substr(0, at);
    auto colon = userInfo.find(':');
    return colon == std::string_view::npos ? std::string_view() : userInfo.substr(colon + 1);
}

void addSecret(std::vector<std::string>& secrets, std::string_view secret) {
    if (secret.empty()) return;
    secrets.emplace_back(secret);
    std::string encoded = percentEncode(secret);
    if (encoded != secret) secrets.push_back(std::move(encoded));
    std::string decoded = percentDecode(secret);
    if (decoded != secret && !decoded.empty()) secrets.push_back(std::move(decoded));
}

} // namespace

std::string hideSecrets(std::string text, const HttpRequest& request) {
    std::vector<std::string> secrets{request.password, request.bearerToken};
    secrets.emplace_back(addressPassword(request.url));
    for (const auto& [name, value] : request.headers) {
        if (!sameName(name, "Authorization") && !sameName(name, "Proxy-Authorization")) continue;
        secrets.push_back(value);
        // "Bearer xyz", "Basic xyz": the credential alone may be quoted too.
        auto blank = value.find(' ');
        if (blank != std::string::npos) secrets.push_back(value.substr(blank + 1));
    }
    return hideTheseSecrets(std::move(text), secrets);
}

std::string hideTheseSecrets(std::string text, const std::vector<std::string>& given) {
    std::vector<std::string> secrets;
    for (const auto& secret : given) addSecret(secrets, secret);
    // Longest first, so a secret holding a shorter one is hidden whole.
    std::sort(secrets.begin(), secrets.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    for (const auto& secret : secrets) {
        for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
            text.replace(at, secret.size(), "***");
    }
    return text;
}

std::string readTimedOutText(long readTimeoutMs) {
    return "Read timed out after " + std::to_string(readTimeoutMs) + " ms";
}

std::string answerTooLargeText(std::size_t maxResponseBytes) {
    return "Answer larger than " + std::to_string(maxResponseBytes) + " bytes refused";
}

} // namespace net
