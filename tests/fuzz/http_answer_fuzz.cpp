// The HTTP client's reading of an answer's head: a header line taken as the
// status line, and the redirect decision on the answer's status and
// Location, raw and resolved against the address as libcurl resolves it.
// Input: one byte choosing the status, the method, whether redirects are
// followed and how many were followed before; then the header line, the
// Location and, optionally, the address first asked, one per line.
#include <curl/curl.h>

#include <memory>
#include <string>

#include "fuzz_input.h"
#include "fuzz_target.h"
#include "net/http_client.h"
#include "net/redirect.h"

namespace {

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// The Location resolved against the address it came from.
std::string resolved(const std::string& base, const std::string& location) {
    std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK ||
        curl_url_set(u.get(), CURLUPART_URL, location.c_str(), 0) != CURLUE_OK)
        return location;
    char* text = nullptr;
    if (curl_url_get(u.get(), CURLUPART_URL, &text, 0) != CURLUE_OK || !text) return location;
    std::string out(text);
    curl_free(text);
    return out;
}

bool sameOrigin(const net::Origin& a, const net::Origin& b) {
    return !a.host.empty() && a.scheme == b.scheme && a.host == b.host && a.port == b.port;
}

// Nothing the request carries as a credential is in the text.
void requireHidden(const std::string& text, const net::HttpRequest& request) {
    const std::string hidden = net::hideSecrets(text, request);
    for (const std::string& secret : {request.password, request.bearerToken,
                                      net::basicCredential(request.user, request.password)})
        fuzz::require(hidden.find(secret) == std::string::npos);
}

void checkRedirect(const net::HttpRequest& original, const net::HttpRequest& current, int status,
                   const std::string& location, int hops) {
    const net::RedirectStep step = net::nextRedirect(original, current, status, location, hops);
    const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    switch (step.kind) {
    case net::RedirectStep::Kind::Done:
        fuzz::require(!original.followRedirects || !redirect || location.empty());
        break;
    case net::RedirectStep::Kind::Refused:
        fuzz::require(!step.error.empty());
        requireHidden(step.error, original);
        break;
    case net::RedirectStep::Kind::Follow: {
        // Only to the server first asked, a bounded number of times, with
        // the same credentials (they go nowhere else).
        fuzz::require(original.followRedirects && redirect && hops < net::kMaxRedirects);
        const net::Origin first = net::originOf(net::buildUrl(original.url, original.query));
        fuzz::require(sameOrigin(net::originOf(step.next.url), first));
        fuzz::require(step.next.url == location && step.next.query.empty());
        fuzz::require(step.next.user == original.user && step.next.password == original.password &&
                      step.next.bearerToken == original.bearerToken);
        if (status == 307 || status == 308 || current.method == "GET" || current.method == "HEAD")
            fuzz::require(step.next.method == current.method && step.next.body == current.body);
        else
            fuzz::require(step.next.method == "GET" && step.next.body.empty());
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const int kStatuses[] = {301, 302, 303, 307, 308, 200, 404, 0};
    static const char* const kMethods[] = {"GET", "POST", "PUT", "HEAD"};
    const int status = kStatuses[data[0] & 7];
    const char* method = kMethods[(data[0] >> 3) & 3];
    const bool follow = (data[0] & 0x20) == 0;
    const int hops = (data[0] >> 6) * 2; // 0, 2, 4, 6
    const auto lines = fuzz::split(fuzz::asText(data + 1, size - 1), "\n", 3);

    net::HttpRequest original;
    original.method = method;
    original.url = lines.size() > 2 && !lines[2].empty() ? lines[2] : "https://127.0.0.1:8443/pf/login";
    original.query = {{"q", "1"}};
    original.user = "svc.user";
    original.password = "Pw-9q!x";
    original.bearerToken = "tok-5e2b7c";
    original.body = R"({"login":"svc.user"})";
    original.followRedirects = follow;

    // The status line as the client keeps it: a prefix of the line, no
    // line end, never a credential once handed out.
    const std::string& header = lines[0];
    if (const auto line = net::statusLineOf(header)) {
        fuzz::require(line->rfind("HTTP/", 0) == 0 && header.compare(0, line->size(), *line) == 0);
        fuzz::require(line->empty() || (line->back() != '\r' && line->back() != '\n'));
        requireHidden(*line, original);
    } else {
        fuzz::require(header.rfind("HTTP/", 0) != 0);
    }

    const std::string location = lines.size() > 1 ? lines[1] : std::string();
    net::HttpRequest current = original;
    checkRedirect(original, current, status, location, hops);
    checkRedirect(original, current, status, resolved(original.url, location), hops);
    return 0;
}
