#pragma once
// What the HTTP client decides from the head of an answer (its status line,
// whether to follow a redirect and where), apart from the transfer, so the
// rules can be checked on any answer without a server.
#include <optional>
#include <string>
#include <string_view>

#include "net/http_client.h"

namespace net {

// Scheme, host and port of an address (the scheme's port when none is
// written), as libcurl reads them; empty when the address cannot be read.
struct Origin {
    std::string scheme, host, port;
    // "host" or "host:port" when the address names a port of its own.
    std::string shown;
};
Origin originOf(const std::string& url);
// "host:port" of the address for messages; the address itself when it
// cannot be read.
std::string hostAndPort(const std::string& url);

// The status line of one header line of an answer ("HTTP/1.1 200 OK"),
// without its line end; nothing for any other header line.
std::optional<std::string> statusLineOf(std::string_view headerLine);

// At most this many redirects are followed in one call.
inline constexpr int kMaxRedirects = 5;

struct RedirectStep {
    enum class Kind {
        Done,    // the answer is the call's answer
        Follow,  // ask again: the next request is in `next`
        Refused, // the call fails with `error`
    };
    Kind kind = Kind::Done;
    HttpRequest next;
    std::string error;
};

// After an answer with `status` and the redirect address libcurl read from
// its Location (empty when none) to `current`, the hops-th redirect of the
// call `original`: follows only when the call asks for it, only to the
// scheme, host and port of the original address, at most kMaxRedirects
// times; a 301, 302 or 303 asks again with GET and no body (but HEAD).
RedirectStep nextRedirect(const HttpRequest& original, const HttpRequest& current, int status,
                          const std::string& location, int hops);

} // namespace net
