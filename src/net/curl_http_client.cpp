#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>

#include "net/http_client.h"
#include "net/redirect.h"

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct MultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// What the callbacks share with the transfer loop.
struct Transfer {
    std::string body;
    std::string statusLine;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    bool connected = false;
    Clock::time_point lastActivity;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    t->lastActivity = Clock::now();
    if (t->body.size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0; // makes libcurl stop with a write error
    }
    t->body.append(data, n);
    return n;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    t->lastActivity = Clock::now();
    if (auto status = statusLineOf(std::string_view(data, n))) t->statusLine = std::move(*status);
    return n;
}

int onConnected(void* user, char*, char*, int, int) {
    auto* t = static_cast<Transfer*>(user);
    t->connected = true;
    t->lastActivity = Clock::now();
    return CURL_PREREQFUNC_OK;
}

bool hasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

long orDefault(long timeoutMs) { return timeoutMs > 0 ? timeoutMs : kDefaultTimeoutMs; }

// The Portuguese text of a libcurl failure, with libcurl's own words after
// it for whoever installs the system.
std::string failureText(CURLcode code, const std::string& url) {
    const std::string library = std::string(" (") + curl_easy_strerror(code) + ")";
    switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT: return connectFailedText(hostAndPort(url)) + library;
    case CURLE_COULDNT_RESOLVE_HOST:
        return "servidor não encontrado: " + originOf(url).host + library;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return "falha na conexão segura com " + hostAndPort(url) + library;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return "endereço do serviço inválido: " + url + library;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE: return "a comunicação com " + hostAndPort(url) + " foi interrompida" + library;
    default: return "falha na comunicação com o servidor" + library;
    }
}

HttpResponse transfer(const HttpRequest& request, std::size_t maxResponseBytes, Clock::time_point deadline,
                      long deadlineMs, std::string& redirect);

// Follows the redirects of one call, each only to the origin of the
// address the caller gave: another scheme, host or port fails the call
// before anything is sent there.
HttpResponse follow(const HttpRequest& request, std::size_t maxResponseBytes) {
    const long deadlineMs = orDefault(request.deadlineMs);
    const auto deadline = Clock::now() + std::chrono::milliseconds(deadlineMs);
    HttpRequest current = request;
    for (int hops = 0;; ++hops) {
        std::string redirect;
        HttpResponse response = transfer(current, maxResponseBytes, deadline, deadlineMs, redirect);
        if (!response.error.empty()) return response;
        RedirectStep step = nextRedirect(request, current, response.status, redirect, hops);
        switch (step.kind) {
        case RedirectStep::Kind::Done: return response;
        case RedirectStep::Kind::Refused: {
            HttpResponse refused;
            refused.error = std::move(step.error);
            return refused;
        }
        case RedirectStep::Kind::Follow: current = std::move(step.next); break;
        }
    }
}

} // namespace

CurlHttpClient::CurlHttpClient(std::size_t maxResponseBytes) : maxResponseBytes_(maxResponseBytes) { globalInit(); }

HttpResponse CurlHttpClient::send(const HttpRequest& request) {
    // One gate for every way out of the transfer: whatever libcurl or the
    // server put into the texts, credentials of the request never leave.
    HttpResponse response = follow(request, maxResponseBytes_);
    response.error = hideSecrets(std::move(response.error), request);
    response.statusLine = hideSecrets(std::move(response.statusLine), request);
    return response;
}

namespace {

HttpResponse transfer(const HttpRequest& request, std::size_t maxResponseBytes, Clock::time_point deadline,
                      long deadlineMs, std::string& redirect) {
    HttpResponse response;
    const long readTimeoutMs = orDefault(request.readTimeoutMs);
    const long remainingMs = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    if (remainingMs <= 0) {
        response.error = readTimedOutText(deadlineMs);
        return response;
    }
    const long connectTimeoutMs = std::min(orDefault(request.connectTimeoutMs), remainingMs);

    // A line break in a header would let outside text add headers of its own.
    std::unique_ptr<curl_slist, ListDeleter> headers;
    for (const auto& [name, value] : request.headers) {
        if (name.empty() || hasLineBreak(name) || hasLineBreak(value) || name.find(':') != std::string::npos) {
            response.error =
                "cabeçalho inválido na requisição: '" + (hasLineBreak(name) ? std::string("?") : name) + "'";
            return response;
        }
        // "Name:" would remove the header; "Name;" sends it empty.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        curl_slist* l = curl_slist_append(headers.get(), line.c_str());
        if (!l) {
            response.error = "memória insuficiente para montar a requisição";
            return response;
        }
        headers.release();
        headers.reset(l);
    }

    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi) {
        response.error = "não foi possível iniciar o cliente HTTP";
        return response;
    }
    CURL* h = easy.get();
    Transfer t;
    t.maxBytes = maxResponseBytes;
    std::string url = buildUrl(request.url, request.query);

    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed by the caller, one origin check at a time.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    // An announced length over the cap is refused before the body comes.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxResponseBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, onConnected);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, &t);
    if (headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    if (!request.user.empty()) {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(h, CURLOPT_USERNAME, request.user.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, request.password.c_str());
    } else if (!request.bearerToken.empty()) {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BEARER));
        curl_easy_setopt(h, CURLOPT_XOAUTH2_BEARER, request.bearerToken.c_str());
    }

    if (request.method == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else {
        if (request.method != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (request.method == "POST" || !request.body.empty()) {
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
        }
    }

    curl_multi_add_handle(multi.get(), h);
    // The loop wakes often so the read time-out holds to a few tens of
    // milliseconds; libcurl's own time-outs would count the connection too.
    const auto readTimeout = std::chrono::milliseconds(readTimeoutMs);
    long timedOutAfterMs = 0;
    int running = 1;
    while (running) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
        if (!running) break;
        const auto now = Clock::now();
        if (t.connected && now - t.lastActivity > readTimeout) {
            timedOutAfterMs = readTimeoutMs;
            break;
        }
        // The read time-out starts again with every byte; the deadline
        // does not.
        if (now > deadline) {
            timedOutAfterMs = deadlineMs;
            break;
        }
        curl_multi_poll(multi.get(), nullptr, 0, 20, nullptr);
    }

    CURLcode code = CURLE_OK;
    bool finished = false;
    int pending = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi.get(), &pending)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == h) {
            code = msg->data.result;
            finished = true;
        }
    }
    curl_multi_remove_handle(multi.get(), h);

    if (timedOutAfterMs > 0) {
        response.error = readTimedOutText(timedOutAfterMs);
        return response;
    }
    if (t.tooLarge || (finished && code == CURLE_FILESIZE_EXCEEDED)) {
        response.error = answerTooLargeText(maxResponseBytes);
        return response;
    }
    if (!finished) {
        response.error = "a comunicação com " + hostAndPort(url) + " foi interrompida";
        return response;
    }
    if (code == CURLE_OPERATION_TIMEDOUT && t.connected) {
        response.error = readTimedOutText(readTimeoutMs);
        return response;
    }
    if (code != CURLE_OK) {
        response.error = failureText(code, url);
        return response;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    char* location = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) redirect = location;
    response.status = static_cast<int>(status);
    response.statusLine = std::move(t.statusLine);
    response.body = std::move(t.body);
    return response;
}

} // namespace
} // namespace net
