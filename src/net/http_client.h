#pragma once
// The outside services (registry relay, route planners, trip monitoring) are
// reached through this small interface, so flows can be driven by fakes and
// transport failures can be injected in tests.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Every wait of a request is bounded, and so is the whole call: 30 s unless
// the caller asks otherwise.
inline constexpr long kDefaultTimeoutMs = 30000;

struct HttpRequest {
    std::string method = "GET";
    // Scheme, host, port and path, without query string. Credentials
    // belong in user and password, not in the address.
    std::string url;
    // Query string fields; the client percent-encodes names and values, so
    // outside text can never change what the address asks for.
    Fields query;
    Fields headers;
    // HTTP basic authentication, sent only when user is not empty.
    std::string user;
    std::string password;
    // "Authorization: Bearer …", sent when not empty and no basic user is set.
    std::string bearerToken;
    std::string body;
    // Longest wait for the connection (name look-up, TCP and TLS
    // handshakes); 0 or less means the default.
    long connectTimeoutMs = kDefaultTimeoutMs;
    // Longest wait for data once connected (reset whenever data arrives);
    // 0 or less means the default, never an endless wait.
    long readTimeoutMs = kDefaultTimeoutMs;
    // Longest time for the whole call, redirects included: a server that
    // sends one byte now and then cannot hold it longer. 0 or less means
    // the default.
    long deadlineMs = kDefaultTimeoutMs;
    // Follows up to 5 redirects, only to the same scheme, host and port:
    // a redirect to any other server fails the call before anything (a
    // login body, a token) is sent there.
    bool followRedirects = false;
};

struct HttpResponse {
    // Status code of the answer; 0 when no answer arrived.
    int status = 0;
    // Status line as the server sent it ("HTTP/1.1 500 Internal Server Error").
    std::string statusLine;
    std::string body;
    // Transport failure (refused, time-out, TLS, answer too large, redirect
    // to another server), in Portuguese with the library's own text after
    // it; empty when the server answered. Never holds credentials.
    std::string error;

    bool answered() const { return error.empty() && status != 0; }
    bool success() const { return answered() && status >= 200 && status < 300; }
    // What went wrong, for messages: the transport error, or the status line
    // of an answer outside 2xx; empty on success.
    std::string failureText() const;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Never throws for transport problems: they come back in error.
    virtual HttpResponse send(const HttpRequest& request) = 0;
};

// text with every secret of the request (password, the Basic value of
// user and password, bearer token, the password in the address,
// Authorization header values) replaced by "***", in every form of
// hideTheseSecrets. Clients pass every error text and status line through
// it before handing it out.
std::string hideSecrets(std::string text, const HttpRequest& request);
// The same for secrets a request carries in its body (a SOAP envelope's
// password, a token request's form fields): each given secret becomes
// "***" raw, JSON-escaped, percent-encoded (also form-encoded) and in
// base64, so an echo of any of them by a service is hidden too.
std::string hideTheseSecrets(std::string text, const std::vector<std::string>& secrets);
// Every form of the secret that hideTheseSecrets looks for, longest first.
std::vector<std::string> secretForms(const std::vector<std::string>& secrets);
// hideTheseSecrets with the forms already worked out (secretForms), for a
// caller that hides the same secrets in many texts.
std::string hideSecretForms(std::string text, const std::vector<std::string>& forms);
// "user:password" in base64: what "Authorization: Basic" carries.
std::string basicCredential(const std::string& user, const std::string& password);
std::string base64(std::string_view bytes);

// Error texts of our own that the libcurl client gives; fakes give the same.
// "tempo de resposta esgotado (30 s)": the seconds of the limit that ran out.
std::string readTimedOutText(long timeoutMs);
// "resposta maior que 16 MB recusada".
std::string answerTooLargeText(std::size_t maxResponseBytes);
// "não foi possível conectar a HOST:PORTA".
std::string connectFailedText(const std::string& hostPort);
// "redirecionamento para outro servidor recusado: HOST".
std::string redirectRefusedText(const std::string& host);

// RFC 3986: unreserved characters stay, every other byte becomes %XX.
std::string percentEncode(std::string_view text);
// url + "?" + the encoded fields joined by "&" (url alone when no fields).
std::string buildUrl(const std::string& url, const Fields& query);
// Body of an "application/x-www-form-urlencoded" request: name=value pairs,
// both percent-encoded, joined by "&".
std::string formBody(const Fields& fields);

// The libcurl client: TLS peers and host names verified against the
// system's certificate store, only http and https, redirects followed only
// when asked, answers larger than maxResponseBytes refused, every request
// bounded by its connect and read time-outs.
class CurlHttpClient : public HttpClient {
public:
    static constexpr std::size_t kDefaultMaxResponseBytes = 16u * 1024u * 1024u;

    explicit CurlHttpClient(std::size_t maxResponseBytes = kDefaultMaxResponseBytes);
    HttpResponse send(const HttpRequest& request) override;

private:
    std::size_t maxResponseBytes_;
};

} // namespace net
