/*
 * Encodes names and values for query strings and form bodies, and words a failed HTTP response.
 * buildUrl and formBody pass both halves of each pair through percentEncode, so '&' or '=' inside
 * the data cannot be taken for a separator.
 */
#include "net/http_client.h"

namespace net {

std::string percentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Works on bytes, unsigned so that c >> 4 stays within 0 to 15: a UTF-8 "é" (C3 A9) becomes
    // "%C3%A9".
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

std::string buildUrl(const std::string& url, const Fields& query) {
    if (query.empty()) return url;
    std::string out = url;
    // A URL that already has a query is extended: "p?x=1" with y=2 gives "p?x=1&y=2".
    char sep = url.find('?') == std::string::npos ? '?' : '&';
    for (const auto& [name, value] : query) {
        out += sep;
        out += percentEncode(name);
        out += '=';
        out += percentEncode(value);
        sep = '&';
    }
    return out;
}

std::string formBody(const Fields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += percentEncode(name);
        out += '=';
        out += percentEncode(value);
    }
    return out;
}

std::string HttpResponse::failureText() const {
    // A transport error outranks the status, and a success gives empty text.
    if (!error.empty()) return error;
    if (status == 0) return "nenhuma resposta do servidor";
    if (status >= 200 && status < 300) return {};
    if (!statusLine.empty()) return statusLine;
    return "erro HTTP " + std::to_string(status);
}

} // namespace net
