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

std::string lowerHex(std::string text) {
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        if (text[i] != '%') continue;
        text[i + 1] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
        text[i + 2] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 2])));
    }
    return text;
}

// The secret as it stands between the quotes of a JSON string; with
// asciiOnly every character beyond ASCII as "\uXXXX" (pairs beyond the
// basic plane). Invalid UTF-8 gives nothing.
std::string jsonEscaped(std::string_view text, bool asciiOnly) {
    std::string out;
    static const char* hex = "0123456789abcdef";
    auto u = [&](unsigned v) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += hex[(v >> shift) & 15];
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '\b': out += "\\b"; continue;
        case '\f': out += "\\f"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        default: break;
        }
        if (c < 0x20) {
            u(c);
        } else if (c < 0x80 || !asciiOnly) {
            out += static_cast<char>(c);
        } else {
            // One UTF-8 sequence -> one code point.
            const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
            if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) return {};
            unsigned cp = c & (0x3F >> extra);
            for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            i += static_cast<std::size_t>(extra);
            if (cp >= 0x10000) {
                cp -= 0x10000;
                u(0xD800 + (cp >> 10));
                u(0xDC00 + (cp & 0x3FF));
            } else {
                u(cp);
            }
        }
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

// The forms a secret takes when a service or a library quotes it: as typed,
// JSON-escaped (also with "\/" and "\uXXXX"), percent- and form-encoded
// (either hex case), decoded, and in base64 (whole, and the part of it
// that stays the same wherever the secret sits inside a longer base64
// text, when that part is long enough to be the secret's alone).
void addSecret(std::vector<std::string>& secrets, std::string_view secret) {
    if (secret.empty()) return;
    auto add = [&](std::string form) {
        if (!form.empty()) secrets.push_back(std::move(form));
    };
    add(std::string(secret));
    add(jsonEscaped(secret, false));
    add(jsonEscaped(secret, true));
    std::string slashes = jsonEscaped(secret, false);
    for (auto at = slashes.find('/'); at != std::string::npos; at = slashes.find('/', at + 2)) slashes.replace(at, 1, "\\/");
    add(std::move(slashes));
    const std::string encoded = percentEncode(secret);
    add(encoded);
    add(lowerHex(encoded));
    std::string form = encoded;
    for (auto at = form.find("%20"); at != std::string::npos; at = form.find("%20", at + 1)) form.replace(at, 3, "+");
    add(form);
    add(percentDecode(secret));
    const std::string b64 = base64(secret);
    add(b64);
    add(b64.substr(0, b64.find('=')));
    // Inside a longer base64 text the secret starts at one of three byte
    // offsets; the characters made of its bits alone are the same each time.
    for (int offset = 1; offset <= 2; ++offset) {
        const std::string prefixed = base64(std::string(static_cast<std::size_t>(offset), '\0') + std::string(secret));
        const std::size_t first = (static_cast<std::size_t>(offset) * 8 + 5) / 6;
        const std::size_t last = ((static_cast<std::size_t>(offset) + secret.size()) * 8) / 6; // exclusive
        if (last > first + 7) add(prefixed.substr(first, last - first));
    }
    {
        const std::size_t last = (secret.size() * 8) / 6;
        if (last > 7) add(b64.substr(0, last));
    }
}

} // namespace

std::string base64(std::string_view bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += table[v & 63];
    }
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? table[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string basicCredential(const std::string& user, const std::string& password) {
    return base64(user + ":" + password);
}

std::vector<std::string> secretForms(const std::vector<std::string>& given) {
    std::vector<std::string> secrets;
    for (const auto& secret : given) addSecret(secrets, secret);
    // Longest first, so a secret holding a shorter one is hidden whole.
    std::sort(secrets.begin(), secrets.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    secrets.erase(std::unique(secrets.begin(), secrets.end()), secrets.end());
    return secrets;
}

std::string hideSecrets(std::string text, const HttpRequest& request) {
    std::vector<std::string> secrets{request.password, request.bearerToken};
    if (!request.user.empty()) secrets.push_back(basicCredential(request.user, request.password));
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
    return hideSecretForms(std::move(text), secretForms(given));
}

std::string hideSecretForms(std::string text, const std::vector<std::string>& forms) {
    for (const auto& secret : forms) {
        for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
            text.replace(at, secret.size(), "***");
    }
    return text;
}

std::string readTimedOutText(long timeoutMs) {
    // Whole seconds as a rule; a shorter limit (tests) with its decimals.
    std::string seconds = std::to_string(timeoutMs / 1000);
    if (timeoutMs % 1000 != 0) {
        std::string decimals = std::to_string(1000 + timeoutMs % 1000).substr(1);
        while (decimals.back() == '0') decimals.pop_back();
        seconds += "," + decimals;
    }
    return "tempo de resposta esgotado (" + seconds + " s)";
}

std::string answerTooLargeText(std::size_t maxResponseBytes) {
    constexpr std::size_t kMb = 1024u * 1024u, kKb = 1024u;
    std::string size;
    if (maxResponseBytes >= kMb && maxResponseBytes % kMb == 0)
        size = std::to_string(maxResponseBytes / kMb) + " MB";
    else if (maxResponseBytes >= kKb && maxResponseBytes % kKb == 0)
        size = std::to_string(maxResponseBytes / kKb) + " kB";
    else
        size = std::to_string(maxResponseBytes) + " bytes";
    return "resposta maior que " + size + " recusada";
}

std::string connectFailedText(const std::string& hostPort) { return "não foi possível conectar a " + hostPort; }

std::string redirectRefusedText(const std::string& host) {
    return "redirecionamento para outro servidor recusado: " + host;
}

} // namespace net
