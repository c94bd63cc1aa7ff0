// The redirect decision and the status line, on the answer's head alone.
#include <gtest/gtest.h>

#include "net/redirect.h"

namespace {

using Kind = net::RedirectStep::Kind;

// Every row runs through one loop, with `nextMethod` holding the method of the next request for
// Follow and the exact error text for Refused. Done rows leave it empty and unchecked.
TEST(NextRedirect, FollowsOnlyToTheFirstServerAndAtMostFiveTimes) {
    struct Case {
        const char* name;
        const char* method;
        int status;
        const char* location;
        int hops;
        Kind kind;
        const char* nextMethod; // or the error
    };
    const Case cases[] = {
        {"same server, 303 turns to GET", "POST", 303, "https://127.0.0.1:8443/b", 0, Kind::Follow, "GET"},
        {"same server, 308 repeats", "PUT", 308, "https://127.0.0.1:8443/b?x=1", 0, Kind::Follow, "PUT"},
        {"HEAD stays HEAD", "HEAD", 301, "https://127.0.0.1:8443/b", 0, Kind::Follow, "HEAD"},
        {"the fifth redirect", "GET", 302, "https://127.0.0.1:8443/c", 4, Kind::Follow, "GET"},
        {"the sixth redirect", "GET", 302, "https://127.0.0.1:8443/b", 5, Kind::Refused,
         "redirecionamentos demais (mais de 5) a partir de 127.0.0.1:8443"},
        {"another port", "GET", 307, "https://127.0.0.1:9443/b", 0, Kind::Refused,
         "redirecionamento para outro servidor recusado: 127.0.0.1:9443"},
        {"another scheme", "GET", 301, "http://127.0.0.1:8443/b", 0, Kind::Refused,
         "redirecionamento para outro servidor recusado: 127.0.0.1:8443"},
        {"another host, credentials in it", "GET", 302, "https://u:pw@127.0.0.2/b", 0, Kind::Refused,
         "redirecionamento para outro servidor recusado: 127.0.0.2"},
        {"an address that cannot be read", "GET", 302, "/b", 0, Kind::Refused,
         "redirecionamento para outro servidor recusado: /b"},
        {"no Location", "GET", 302, "", 0, Kind::Done, ""},
        {"not a redirect", "GET", 200, "https://127.0.0.1:8443/b", 0, Kind::Done, ""},
        {"304 is no redirect", "GET", 304, "https://127.0.0.1:8443/b", 0, Kind::Done, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        net::HttpRequest original;
        original.url = "https://127.0.0.1:8443/a";
        // Set only so the loop can show it is dropped: the Location is used whole, and adding
        // `q=1` again would change the address.
        original.query = {{"q", "1"}};
        original.method = c.method;
        original.body = "corpo";
        original.bearerToken = "tok";
        original.followRedirects = true;
        const net::RedirectStep step = net::nextRedirect(original, original, c.status, c.location, c.hops);
        EXPECT_EQ(step.kind, c.kind);
        if (c.kind == Kind::Refused) {
            EXPECT_EQ(step.error, c.nextMethod);
        }
        // Only a Follow step has a next request to check.
        if (c.kind != Kind::Follow) continue;
        EXPECT_EQ(step.next.url, c.location);
        EXPECT_TRUE(step.next.query.empty());
        EXPECT_EQ(step.next.method, c.nextMethod);
        // The body survives only while the method does: PUT with 308 sends "corpo" again, while
        // POST with 303 becomes GET with an empty body.
        EXPECT_EQ(step.next.body, step.next.method == original.method ? "corpo" : "");
        EXPECT_EQ(step.next.bearerToken, "tok");
    }
    // Not asked to follow: the redirect is the answer.
    net::HttpRequest plain;
    // `followRedirects` keeps its default here, so a 302 to the same server, which the table would
    // follow, ends as Done.
    plain.url = "https://127.0.0.1:8443/a";
    EXPECT_EQ(net::nextRedirect(plain, plain, 302, "https://127.0.0.1:8443/b", 0).kind, Kind::Done);
}

// The prefix must open the line and is case-sensitive, so a header that merely contains "HTTP/1.1"
// gives no value. Either line end, CRLF or a bare LF, is cut off.
TEST(StatusLineOf, OnlyAStatusLineWithoutItsLineEnd) {
    EXPECT_EQ(net::statusLineOf("HTTP/1.1 404 Not Found\r\n"), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(net::statusLineOf("HTTP/2 200\n"), "HTTP/2 200");
    EXPECT_EQ(net::statusLineOf("HTTP/1.1 200 OK\r\n\r\n"), "HTTP/1.1 200 OK");
    EXPECT_FALSE(net::statusLineOf("Location: HTTP/1.1\r\n"));
    EXPECT_FALSE(net::statusLineOf("http/1.1 200 OK\r\n"));
    EXPECT_FALSE(net::statusLineOf(""));
}

} // namespace
