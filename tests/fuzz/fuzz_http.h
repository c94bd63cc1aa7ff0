#pragma once
// HTTP clients for fuzz targets, so an answer of a service is read from the
// fuzzer's bytes without a network.
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "net/http_client.h"

namespace fuzz {

// Answers each request by the address's path (without its query string)
// with a fixed body (status 200), and "404" for any other path. A path
// ending in "*" answers every path that starts with what precedes it.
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

// Answers every request with the next of its answers, whatever was asked;
// when they run out, the server is gone (a transport error).
class SequencedHttpClient : public net::HttpClient {
public:
    std::deque<net::HttpResponse> answers;
    std::vector<net::HttpRequest> requests;

    net::HttpResponse send(const net::HttpRequest& request) override {
        requests.push_back(request);
        if (answers.empty()) {
            net::HttpResponse gone;
            gone.error = net::connectFailedText("127.0.0.1:9");
            return gone;
        }
        net::HttpResponse r = std::move(answers.front());
        answers.pop_front();
        return r;
    }

    // The input's answers, cut at lines "@@". An answer whose first line
    // is a three-digit number has that status; any other is a 200.
    void load(std::string_view input) {
        clear();
        for (std::string& part : split(input, "\n@@\n", 16)) {
            net::HttpResponse r;
            r.status = 200;
            if (part.size() >= 4 && part[3] == '\n' && part.find_first_not_of("0123456789") == 3) {
                r.status = std::atoi(part.substr(0, 3).c_str());
                part.erase(0, 4);
            }
            r.statusLine = "HTTP/1.1 " + std::to_string(r.status);
            r.body = std::move(part);
            answers.push_back(std::move(r));
        }
    }
    // Called at the end of each run: what a run allocates is freed in the
    // run (else libFuzzer looks for a leak after every input, slowly).
    void clear() {
        answers.clear();
        requests.clear();
    }
};

} // namespace fuzz
