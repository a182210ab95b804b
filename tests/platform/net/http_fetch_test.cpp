// HttpFetch against a real TCP server on loopback that records the request and answers with
// a canned response.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <iostream>

#include "canned_http_server.h"
#include "platform/net/http_fetch.h"

namespace pallidor {
namespace {

// The address the server listens on; kHost below must name the same address as text, since the
// client is given a host string while the server binds a QHostAddress.
const QHostAddress kAddress(QStringLiteral("127.0.0.61"));
const std::string kHost = "127.0.0.61";

// A canned server bound to kAddress; a test reads its `request` after the fetch to see exactly
// what the client sent.
class CannedServer : public testsupport::CannedHttpServer {
public:
    explicit CannedServer(QByteArray response) : CannedHttpServer(kAddress, std::move(response)) {}
};

// The result of one fetch: whether get reported success, and every chunk the sink was handed,
// joined in the order they arrived.
struct Fetched {
    bool ok = false;
    std::string body;
};

// Runs one GET of the update path; the sink appends each chunk and returns true, so the fetch is
// never stopped by the sink.
Fetched fetch(HttpFetch& http, const std::string& host = kHost) {
    Fetched fetched;
    fetched.ok = http.get(host, kUpdatePort, "/update/PDUpdate.exe", [&](std::string_view chunk) {
        fetched.body += chunk;
        return true;
    });
    return fetched;
}

TEST(HttpFetch, SendsTheFourFieldsFirstAndInOrderOverHttp11) {
    CannedServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nMZ");
    HttpFetch http;
    EXPECT_TRUE(fetch(http).ok);

    // The header block is everything before the first blank line; splitting on '\n' leaves the
    // '\r' on each line, which is why every expected line ends in '\r'.
    const QList<QByteArray> lines =
        server.request.left(server.request.indexOf("\r\n\r\n")).split('\n');
    // At least the request line and the four fields, which must come first and in exactly this
    // order.
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], "GET /update/PDUpdate.exe HTTP/1.1\r");
    EXPECT_EQ(lines[1], "Content-Type: text/html\r");
    EXPECT_EQ(lines[2], "Host: 127.0.0.61:9105\r");
    EXPECT_EQ(lines[3], "Accept: text/html, */*\r");
    EXPECT_EQ(lines[4], "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r");
    // What Qt adds of its own: connection reuse and the encodings and languages it accepts
    // (it undoes a compression itself, so the body arrives unchanged).
    for (qsizetype i = 5; i < lines.size(); ++i) {
        // The field name is lowercased, so the check does not depend on how the header names are
        // cased.
        const QByteArray name = lines[i].left(lines[i].indexOf(':')).toLower();
        std::cout << "added by Qt: " << lines[i].trimmed().toStdString() << '\n';
        EXPECT_TRUE(name == "connection" || name == "accept-encoding" || name == "accept-language")
            << lines[i].toStdString();
    }
}

TEST(HttpFetch, SucceedsOnlyForACompleteSuccessResponse) {
    struct Case {
        const char* name;
        QByteArray response;
        bool ok;
        std::string body;
    };
    // Each row gives a canned response, the expected success and the expected body: "200 until
    // close" has no Content-Length, so its body ends with the connection; "cut short" promises 100
    // bytes but sends 9 and must fail.
    const std::vector<Case> cases = {
        {"200", QByteArrayLiteral("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nMZ\0\r\n"), true,
         std::string("MZ\0\r\n", 5)},
        {"200 until close", "HTTP/1.0 200 OK\r\n\r\nbody", true, "body"},
        {"204", "HTTP/1.1 204 No Content\r\n\r\n", true, ""},
        {"404", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", false, ""},
        {"500", "HTTP/1.1 500 Oops\r\nContent-Length: 4\r\n\r\noops", false, ""},
        {"redirect",
         "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.61:9105/elsewhere\r\nContent-Length: "
         "0\r\n\r\n",
         false, ""},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this", false, ""},
    };
    for (const Case& c : cases) {
        CannedServer server(c.response);
        HttpFetch http;
        const Fetched fetched = fetch(http);
        EXPECT_EQ(fetched.ok, c.ok) << c.name;
        // The body is compared only for the cases that succeed; for the others only the result is
        // checked.
        if (c.ok) {
            EXPECT_EQ(fetched.body, c.body) << c.name;
        }
        // A redirect is answered by the client itself, never followed.
        EXPECT_EQ(server.request.count("GET "), 1) << c.name;
    }
}

// The response is complete and successful, yet a sink that refuses its chunk makes get report
// failure.
TEST(HttpFetch, FailsWhenTheSinkRefusesAChunk) {
    CannedServer server("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody");
    HttpFetch http;
    EXPECT_FALSE(http.get(kHost, kUpdatePort, "/update/PDUpdate.exe",
                          [](std::string_view) { return false; }));
}

TEST(HttpFetch, FailsWithoutAServerOrAUsableHost) {
    HttpFetch http;
    EXPECT_FALSE(fetch(http, "127.0.0.62").ok);
    EXPECT_FALSE(fetch(http, "").ok);
    EXPECT_FALSE(fetch(http, "proxy\r\nX-Evil: 1").ok);
}

TEST(HttpFetch, GivesUpOnASilentServer) {
    CannedServer server("");
    // A server that accepts but never answers, given an empty response, must make the fetch fail
    // within the two durations passed to the constructor.
    HttpFetch http(std::chrono::milliseconds(2'000), std::chrono::milliseconds(300));
    EXPECT_FALSE(fetch(http).ok);
    // The request was recorded, so the connection was made and the failure came from waiting for
    // an answer.
    EXPECT_FALSE(server.request.isEmpty());
}

}  // namespace
}  // namespace pallidor
