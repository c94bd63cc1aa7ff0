#include "net/redirect.h"

#include <curl/curl.h>

#include <memory>

namespace net {
namespace {

struct CurlUrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

std::string urlPart(CURLU* u, CURLUPart part, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(u, part, &text, flags) != CURLUE_OK || !text) return {};
    std::string out(text);
    curl_free(text);
    return out;
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

Origin originOf(const std::string& url) {
    Origin o;
    std::unique_ptr<CURLU, CurlUrlDeleter> u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return o;
    o.scheme = urlPart(u.get(), CURLUPART_SCHEME);
    o.host = urlPart(u.get(), CURLUPART_HOST);
    o.port = urlPart(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    const std::string written = urlPart(u.get(), CURLUPART_PORT);
    o.shown = written.empty() ? o.host : o.host + ":" + written;
    return o;
}

std::string hostAndPort(const std::string& url) {
    const Origin o = originOf(url);
    return o.host.empty() ? url : o.host + ":" + o.port;
}

std::optional<std::string> statusLineOf(std::string_view line) {
    if (line.rfind("HTTP/", 0) != 0) return std::nullopt;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    return std::string(line);
}

RedirectStep nextRedirect(const HttpRequest& original, const HttpRequest& current, int status,
                          const std::string& location, int hops) {
    RedirectStep step;
    if (!original.followRedirects || !isRedirect(status) || location.empty()) return step;
    const Origin origin = originOf(buildUrl(original.url, original.query));
    const Origin target = originOf(location);
    step.kind = RedirectStep::Kind::Refused;
    if (target.host.empty() ||
        !(target.scheme == origin.scheme && target.host == origin.host && target.port == origin.port)) {
        step.error = redirectRefusedText(target.host.empty() ? location : target.shown);
        return step;
    }
    if (hops >= kMaxRedirects) {
        step.error = "redirecionamentos demais (mais de " + std::to_string(kMaxRedirects) + ") a partir de " +
                     hostAndPort(original.url);
        return step;
    }
    step.kind = RedirectStep::Kind::Follow;
    step.next = current;
    // 307 and 308 repeat the request as it was; the others ask again
    // with GET and no body, as browsers and libcurl do.
    if (status != 307 && status != 308 && current.method != "GET" && current.method != "HEAD") {
        step.next.method = "GET";
        step.next.body.clear();
    }
    step.next.url = location;
    step.next.query.clear();
    return step;
}

} // namespace net
