#pragma once
// An HTTP client for fuzz targets: answers each request by the address's
// path (without its query string) with a fixed body (status 200), and "404" for any other path, so an
// answer of a service is read from the fuzzer's bytes without a network. A
// path ending in "*" answers every path that starts with what precedes it.
#include <map>
#include <string>

#include "net/http_client.h"

namespace fuzz {

class CannedHttpClient : public net::HttpClient {
public:
    std::map<std::string, std::string> bodies; // path -> body

    net::HttpResponse send(const net::HttpRequest& request) override {
        net::HttpResponse r;
        const auto scheme = request.url.find("://");
        const auto slash = request.url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
        // The query string is not part of the path (some resources carry
        // theirs in the address).
        const std::string path =
            slash == std::string::npos ? "/" : request.url.substr(slash, request.url.find('?', slash) - slash);
        auto it = bodies.find(path);
        if (it == bodies.end())
            for (it = bodies.begin(); it != bodies.end(); ++it)
                if (!it->first.empty() && it->first.back() == '*' &&
                    path.compare(0, it->first.size() - 1, it->first, 0, it->first.size() - 1) == 0)
                    break;
        if (it == bodies.end()) {
            r.status = 404;
            r.statusLine = "HTTP/1.1 404 Not Found";
            return r;
        }
        r.status = 200;
        r.statusLine = "HTTP/1.1 200 OK";
        r.body = it->second;
        return r;
    }
};

} // namespace fuzz
