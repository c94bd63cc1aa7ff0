#pragma once
// A scripted net::HttpClient for the monitoring tests: answers by method and
// address ending, records every request. Kept small so it can give way to
// the shared HTTP test kit.
#include <deque>
#include <string>
#include <vector>

#include "net/http_client.h"

namespace monitoring_test {

class FakeHttp : public net::HttpClient {
public:
    // Answers, in order, to requests whose method matches and whose address
    // ends with `ending`; the last answer repeats.
    void answer(const std::string& method, const std::string& ending, int status, const std::string& body) {
        net::HttpResponse r;
        r.status = status;
        r.body = body;
        r.statusLine = "HTTP/1.1 " + std::to_string(status);
        ruleFor(method, ending).answers.push_back(r);
    }
    void refuse(const std::string& method, const std::string& ending) {
        net::HttpResponse r;
        r.error = "Connection refused";
        ruleFor(method, ending).answers.push_back(r);
    }

    net::HttpResponse send(const net::HttpRequest& request) override {
        requests.push_back(request);
        for (auto& rule : rules_) {
            if (rule.method != request.method || rule.answers.empty()) continue;
            if (request.url.size() < rule.ending.size() ||
                request.url.compare(request.url.size() - rule.ending.size(), rule.ending.size(), rule.ending) != 0)
                continue;
            net::HttpResponse r = rule.answers.front();
            if (rule.answers.size() > 1) rule.answers.pop_front();
            return r;
        }
        net::HttpResponse none;
        none.error = "Connection refused";
        return none;
    }

    std::vector<net::HttpRequest> requests;

    std::vector<net::HttpRequest> requestsTo(const std::string& ending) const {
        std::vector<net::HttpRequest> out;
        for (const auto& r : requests)
            if (r.url.size() >= ending.size() &&
                r.url.compare(r.url.size() - ending.size(), ending.size(), ending) == 0)
                out.push_back(r);
        return out;
    }

private:
    struct Rule {
        std::string method, ending;
        std::deque<net::HttpResponse> answers;
    };
    Rule& ruleFor(const std::string& method, const std::string& ending) {
        for (auto& r : rules_)
            if (r.method == method && r.ending == ending) return r;
        rules_.push_back({method, ending, {}});
        return rules_.back();
    }
    std::vector<Rule> rules_;
};

} // namespace monitoring_test
