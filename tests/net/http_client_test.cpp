// The Qt HTTP client against a simulator on 127.0.0.1: what goes out is what
// the server records, what comes back is what the server sent, and every
// way of not getting a reply ends in HttpError with a message that names the
// URL and carries no secret.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include "platform/net/http_client.h"
#include "sim/simulator.h"
#include "sim/util.h"

using namespace platform::net;

namespace {

// A plain service: /echo answers the request back, anything else 404.
class HttpClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<sim::ServiceSimulator>("echo");
        server_->addResource("*", "/echo/*", [](const sim::Request& r, const sim::PathParams&) {
            return sim::Reply::text(200, r.body, "application/octet-stream")
                .withHeader("X-Method", r.method)
                .withHeader("X-Trace-Id", "t-42");
        });
        server_->addResource("GET", "/new", sim::Reply::json(200, R"({"moved":"here"})"));
        server_->start();
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override { server_->reset(); }

    static std::string url(const std::string& path) { return server_->baseUrl() + path; }

    // The HttpError that `request` raises (fails the test when none is raised).
    HttpError errorOf(const HttpRequest& request) {
        try {
            client_.send(request);
        } catch (const HttpError& e) {
            return e;
        }
        ADD_FAILURE() << "no HttpError for " << request.url;
        return HttpError(HttpError::Cause::Network, "", "");
    }

    static std::unique_ptr<sim::ServiceSimulator> server_;
    HttpClient client_;
};

std::unique_ptr<sim::ServiceSimulator> HttpClientTest::server_;

// A port on which nobody listens any more.
int closedPort() {
    sim::ServiceSimulator probe("probe");
    probe.start();
    const int port = probe.port();
    probe.stop();
    return port;
}

}  // namespace

TEST_F(HttpClientTest, sendsMethodBodyContentTypeAndHeadersAsGiven) {
    struct Case {
        HttpMethod method;
        std::string body;
        std::string contentType;
        std::string typeSent;
    };
    const Case cases[] = {
        {HttpMethod::Get, "", "", ""},
        {HttpMethod::Get, "{}", "application/json", "application/json"},
        {HttpMethod::Post, R"({"nome":"Distribuição ÇÃ"})", "application/json; charset=utf-8",
         "application/json; charset=utf-8"},
        {HttpMethod::Put, "a=1&b=2", "application/x-www-form-urlencoded",
         "application/x-www-form-urlencoded"},
        {HttpMethod::Delete, "", "", ""},
        {HttpMethod::Delete, "{}", "application/json", "application/json"},
        {HttpMethod::Patch, "[1,2]", "application/json", "application/json"},
        {HttpMethod::Post, std::string("bin\0ary\xff", 8), "", "application/octet-stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(methodName(c.method)) + " body " + c.body);
        server_->clearRequests();
        HttpRequest r;
        r.method = c.method;
        r.url = url("/echo/pedido/7?x=1&nome=a%20b");
        r.body = c.body;
        r.contentType = c.contentType;
        r.withHeader("X-App-Trafegus", "101").withHeader("Accept", "application/json");

        const HttpResponse resp = client_.send(r);

        EXPECT_EQ(resp.status, 200);
        EXPECT_EQ(resp.body, c.body);
        EXPECT_EQ(resp.header("x-method"), methodName(c.method));
        ASSERT_EQ(server_->requestCount(), 1u);
        const sim::Request got = server_->lastRequest();
        EXPECT_EQ(got.method, methodName(c.method));
        EXPECT_EQ(got.path, "/echo/pedido/7");
        EXPECT_EQ(got.query, "x=1&nome=a%20b");
        EXPECT_EQ(got.param("nome"), "a b");
        EXPECT_EQ(got.body, c.body);
        EXPECT_EQ(got.header("Content-Type"), c.typeSent);
        EXPECT_EQ(got.header("X-App-Trafegus"), "101");
        EXPECT_EQ(got.header("Accept"), "application/json");
        EXPECT_FALSE(got.hasHeader("Authorization"));
    }
}

TEST_F(HttpClientTest, getWithBodyLeavesKeptAliveConnectionUsable) {
    // A GET body the server does not expect must not leak into the next request.
    for (int i = 0; i < 3; ++i) {
        client_.send(HttpRequest::get(url("/echo/a")).withHeader("X-N", std::to_string(i)));
        HttpRequest withBody = HttpRequest::get(url("/echo/b"));
        withBody.body = "{}";
        withBody.contentType = "application/json";
        client_.send(withBody);
        client_.send(HttpRequest::post(url("/echo/c"), "{\"i\":" + std::to_string(i) + "}",
                                       "application/json"));
    }
    const auto got = server_->requests();
    ASSERT_EQ(got.size(), 9u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got[3 * i].path, "/echo/a");
        EXPECT_EQ(got[3 * i].body, "");
        EXPECT_EQ(got[3 * i + 1].method, "GET");
        EXPECT_EQ(got[3 * i + 1].body, "{}");
        EXPECT_EQ(got[3 * i + 2].body, "{\"i\":" + std::to_string(i) + "}");
        EXPECT_EQ(got[3 * i + 2].status, 200);
    }
}

TEST_F(HttpClientTest, basicAuthenticationSendsEncodedCredentials) {
    client_.send(HttpRequest::get(url("/echo/x")).withBasicAuth("Aladdin", "open sesame"));
    EXPECT_EQ(server_->lastRequest().header("Authorization"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");

    // Non-ASCII and a colon in the password survive the round trip.
    client_.send(HttpRequest::get(url("/echo/x")).withBasicAuth("integração", "p:á 1"));
    const auto decoded = sim::util::basicCredentials(server_->lastRequest());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->first, "integração");
    EXPECT_EQ(decoded->second, "p:á 1");
}

TEST_F(HttpClientTest, bearerTokenSendsAuthorizationBearerUnlessBasicIsSet) {
    client_.send(HttpRequest::get(url("/echo/x")).withBearer("rav.0123abcd"));
    EXPECT_EQ(server_->lastRequest().header("Authorization"), "Bearer rav.0123abcd");

    client_.send(HttpRequest::get(url("/echo/x")).withBearer("tok").withBasicAuth("u", "p"));
    EXPECT_EQ(server_->lastRequest().header("Authorization"), basicAuthorization("u", "p"));
}

TEST_F(HttpClientTest, passwordGrantArrivesAsDecodableForm) {
    const HttpResponse resp =
        client_.send(passwordGrantRequest(url("/echo/token"), "ravex user", "p&ss=wörd+1", "app"));
    EXPECT_EQ(resp.status, 200);
    const sim::Request got = server_->lastRequest();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.header("Content-Type"), "application/x-www-form-urlencoded");
    const auto fields = sim::parseQuery(got.body);
    const std::vector<std::pair<std::string, std::string>> expected = {{"grant_type", "password"},
                                                                       {"username", "ravex user"},
                                                                       {"password", "p&ss=wörd+1"},
                                                                       {"client_id", "app"}};
    EXPECT_EQ(fields, expected);
}

TEST_F(HttpClientTest, followsRedirects) {
    server_->addResource("GET", "/old/:status", [](const sim::Request&, const sim::PathParams& p) {
        return sim::Reply::redirect("/new", std::stoi(p.at("status")));
    });
    for (int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        server_->clearRequests();
        const std::string old = "/old/" + std::to_string(status);
        const HttpResponse resp = client_.send(HttpRequest::get(url(old)));
        EXPECT_EQ(resp.status, 200);
        EXPECT_EQ(resp.body, R"({"moved":"here"})");
        // Qt may send the first request twice on a kept-alive connection, and
        // the server may record that repeat after the redirected request.
        const auto got = server_->requests();
        ASSERT_GE(got.size(), 2u);
        EXPECT_EQ(got.front().path, old);
        EXPECT_EQ(server_->requestsTo("/new").size(), 1u);
        for (const auto& r : server_->requestsTo(old)) {
            EXPECT_EQ(r.status, status);
        }
    }
}

TEST_F(HttpClientTest, clientErrorStatusesAreReturnedNotRaised) {
    struct Case {
        int status;
        sim::Reply reply;
    };
    const Case cases[] = {
        {400, sim::Reply::json(400, R"({"success":false,"message":"inválido"})")},
        {401, sim::Reply::json(401, R"({"message":"denied"})")
                  .withHeader("WWW-Authenticate", "Basic realm=\"x\"")},
        {401,
         sim::Reply::json(401, R"({"message":"denied"})").withHeader("WWW-Authenticate", "Bearer")},
        {403, sim::Reply::htmlErrorPage(403)},
        {404, sim::Reply::notJson(404)},
        {409, sim::Reply::json(409, "{}")},
        {422, sim::Reply::json(422, "[]")},
        {499, sim::Reply::text(499, "")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        server_->queueReply("/api/x", c.reply);
        HttpResponse resp;
        ASSERT_NO_THROW(resp =
                            client_.send(HttpRequest::post(url("/api/x"), "{}", "application/json")
                                             .withBasicAuth("u", "p")));
        EXPECT_EQ(resp.status, c.status);
        EXPECT_EQ(resp.body, c.reply.body);
    }
}

TEST_F(HttpClientTest, serverErrorStatusesRaiseWithStatusAndBody) {
    const sim::Reply replies[] = {
        sim::Reply::htmlErrorPage(500),
        sim::Reply::json(502, R"({"message":"upstream"})"),
        sim::Reply::text(503, "Service Unavailable"),
        sim::Reply::notJson(504),
    };
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply.status);
        server_->queueReply("/api/y", reply);
        try {
            client_.send(HttpRequest::get(url("/api/y")));
            ADD_FAILURE() << "no HttpServerError";
        } catch (const HttpServerError& e) {
            EXPECT_EQ(e.status(), reply.status);
            EXPECT_EQ(e.body(), reply.body);
            EXPECT_EQ(e.cause(), HttpError::Cause::ServerStatus);
            EXPECT_EQ(e.url(), url("/api/y"));
            EXPECT_NE(std::string(e.what()).find(std::to_string(reply.status)), std::string::npos);
        }
    }
    // A caller that wants the reply whatever its status can have it.
    server_->queueReply("/api/y", sim::Reply::htmlErrorPage(500));
    HttpRequest r = HttpRequest::get(url("/api/y"));
    r.raiseOnServerError = false;
    EXPECT_EQ(client_.send(r).status, 500);
}

TEST_F(HttpClientTest, noReplyWithinTimeoutAbortsAndRaises) {
    client_.setTimeout(300);
    server_->queueReply("/slow", sim::Reply::json(200, "{}").after(3000));
    const HttpError e = errorOf(HttpRequest::get(url("/slow")));
    EXPECT_EQ(e.cause(), HttpError::Cause::Timeout);
    EXPECT_NE(std::string(e.what()).find(url("/slow")), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("300 ms"), std::string::npos) << e.what();

    // The client is usable afterwards.
    EXPECT_EQ(client_.send(HttpRequest::get(url("/new"))).status, 200);

    // A request's own time-out wins over the client's.
    client_.setTimeout(HttpClient::kDefaultTimeoutMs);
    server_->queueReply("/slow", sim::Reply::json(200, "{}").after(3000));
    const HttpError own = errorOf(HttpRequest::get(url("/slow")).withTimeout(250));
    EXPECT_EQ(own.cause(), HttpError::Cause::Timeout);
    EXPECT_NE(std::string(own.what()).find("250 ms"), std::string::npos) << own.what();
}

TEST_F(HttpClientTest, connectionClosedWithoutReplyRaises) {
    // Qt sends a request again (at most twice) when its connection closes
    // before any byte of the reply; when every attempt is closed the call fails.
    for (HttpMethod method : {HttpMethod::Post, HttpMethod::Get, HttpMethod::Put}) {
        SCOPED_TRACE(methodName(method));
        server_->reset();
        for (int i = 0; i < 5; ++i) {
            server_->queueReply("/api/close", sim::Reply::closed());
        }
        HttpRequest r;
        r.method = method;
        r.url = url("/api/close");
        r.body = "{}";
        r.contentType = "application/json";
        const HttpError e = errorOf(r);
        EXPECT_EQ(e.cause(), HttpError::Cause::ConnectionClosed) << e.what();
        const auto attempts = server_->requestsTo("/api/close");
        EXPECT_GE(attempts.size(), 1u);
        EXPECT_LE(attempts.size(), 3u);
        for (const auto& a : attempts) {
            EXPECT_EQ(a.status, 0);
            EXPECT_EQ(a.body, "{}");
        }
    }
}

TEST_F(HttpClientTest, refusedConnectionRaisesNamingTheUrl) {
    const std::string target = "http://127.0.0.1:" + std::to_string(closedPort()) + "/token";
    const HttpError e =
        errorOf(HttpRequest::post(target, "a=1", "application/x-www-form-urlencoded"));
    EXPECT_EQ(e.cause(), HttpError::Cause::ConnectionRefused) << e.what();
    EXPECT_EQ(e.url(), target);
    EXPECT_EQ(std::string(e.what()).rfind(target, 0), 0u) << e.what();
}

TEST_F(HttpClientTest, tlsToPlainHttpServerRaisesTlsError) {
    const std::string target = "https://127.0.0.1:" + std::to_string(server_->port()) + "/echo/x";
    const HttpError e = errorOf(HttpRequest::get(target).withTimeout(5000));
    EXPECT_EQ(e.cause(), HttpError::Cause::Tls) << e.what();
}

TEST_F(HttpClientTest, invalidUrlsRaiseBeforeAnythingIsSent) {
    for (const char* bad : {"", "not a url", "ftp://127.0.0.1/x", "http://", "127.0.0.1:80/x"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(errorOf(HttpRequest::get(bad)).cause(), HttpError::Cause::InvalidUrl);
    }
    EXPECT_EQ(server_->requestCount(), 0u);
}

TEST_F(HttpClientTest, errorMessagesNeverCarrySecrets) {
    const std::string refused = "127.0.0.1:" + std::to_string(closedPort());
    const std::string live = "127.0.0.1:" + std::to_string(server_->port());
    client_.setTimeout(300);
    struct Case {
        const char* what;
        std::string url;
        sim::Reply reply;
    };
    const Case cases[] = {
        {"refused", "http://u:SECRET-url-pw@" + refused + "/x?token=SECRET-q", {}},
        {"timeout", "http://u:SECRET-url-pw@" + live + "/s?token=SECRET-q",
         sim::Reply::json(200, "{}").after(2000)},
        {"closed", "http://u:SECRET-url-pw@" + live + "/s?senha=SECRET-q", sim::Reply::closed()},
        {"tls", "https://u:SECRET-url-pw@" + live + "/s?senha=SECRET-q", {}},
        {"server", "http://u:SECRET-url-pw@" + live + "/s?uuid=SECRET-q",
         sim::Reply::htmlErrorPage(500)},
    };
    for (const auto& c : cases) {
        for (bool basic : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (basic ? " basic" : " bearer"));
            server_->clearScript();
            for (int i = 0; i < 3; ++i) {
                server_->queueReply("/s", c.reply);
            }
            HttpRequest r = HttpRequest::post(c.url, "{}", "application/json");
            if (basic) {
                r.withBasicAuth("user", "SECRET-basic-pw");
            } else {
                r.withBearer("SECRET-bearer-token");
            }
            const HttpError e = errorOf(r);
            const std::string text = e.what();
            EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
            EXPECT_EQ(e.url().find("SECRET"), std::string::npos) << e.url();
            EXPECT_NE(text.find("127.0.0.1"), std::string::npos) << text;
        }
    }
}

TEST_F(HttpClientTest, replyHeadersAndBinaryBodyArriveWhole) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) {
        bytes += static_cast<char>(i);
    }
    server_->queueReply("/bin", sim::Reply::text(200, bytes, "application/octet-stream")
                                    .withHeader("X-Count", "256")
                                    .withHeader("Set-Cookie", "a=1"));
    const HttpResponse resp = client_.send(HttpRequest::get(url("/bin")));
    EXPECT_EQ(resp.body, bytes);
    EXPECT_EQ(resp.header("x-count"), "256");
    EXPECT_EQ(resp.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(resp.reason, "OK");
}

TEST_F(HttpClientTest, replyOverTheLimitIsAbortedWithAClearError) {
    client_.setMaxReplyBytes(1000);
    server_->queueReply("/grande", sim::Reply::text(200, std::string(1001, 'x'), "text/plain"));
    server_->queueReply("/justo", sim::Reply::text(200, std::string(1000, 'y'), "text/plain"));
    const HttpError e = errorOf(HttpRequest::get(url("/grande")));
    EXPECT_EQ(e.cause(), HttpError::Cause::TooLarge);
    EXPECT_NE(std::string(e.what()).find("1000 bytes"), std::string::npos) << e.what();
    // at the limit the body arrives whole, and the client goes on working
    EXPECT_EQ(client_.send(HttpRequest::get(url("/justo"))).body, std::string(1000, 'y'));
    EXPECT_THROW(client_.setMaxReplyBytes(0), std::invalid_argument);
    EXPECT_EQ(HttpClient().maxReplyBytes(), HttpClient::kDefaultMaxReplyBytes);
}

TEST(HttpClient, rejectsNonPositiveTimeouts) {
    HttpClient client;
    EXPECT_EQ(client.timeout(), 30000);
    EXPECT_THROW(client.setTimeout(0), std::invalid_argument);
    EXPECT_THROW(HttpClient(-5), std::invalid_argument);
}

TEST_F(HttpClientTest, sendAllKeepsAtMostTheLimitInFlightAndReportsEachOnce) {
    // The first request is slow: with two in flight, the other three pass it
    // one after the other; with one, they wait for it.
    struct Case {
        int maxInFlight;
        std::vector<std::size_t> endOrder;
    };
    for (const Case& c : {Case{2, {1, 2, 3, 0}}, Case{1, {0, 1, 2, 3}}}) {
        SCOPED_TRACE(c.maxInFlight);
        server_->reset();
        server_->queueReply("/d/0", sim::Reply::json(200, R"({"n":0})").after(900));
        std::vector<HttpRequest> requests{HttpRequest::get(url("/d/0"))};
        for (int i = 1; i <= 3; ++i) {
            const std::string path = "/d/" + std::to_string(i);
            server_->queueReply(
                path, sim::Reply::json(200, "{\"n\":" + std::to_string(i) + "}").after(60));
            requests.push_back(HttpRequest::get(url(path)));
        }
        std::vector<std::size_t> order;
        client_.sendAll(requests, c.maxInFlight, [&](std::size_t i, HttpOutcome o) {
            // never more requests at the server than those ended plus the limit
            EXPECT_LE(server_->requestCount(), order.size() + c.maxInFlight);
            ASSERT_TRUE(o.response.has_value());
            EXPECT_EQ(o.response->body, "{\"n\":" + std::to_string(i) + "}");
            order.push_back(i);
        });
        EXPECT_EQ(order, c.endOrder);
        EXPECT_EQ(server_->requestCount(), 4u);
    }
}

TEST_F(HttpClientTest, sendAllGivesEachRequestTheEndSendWouldGiveIt) {
    server_->addResource("GET", "/boom", sim::Reply::htmlErrorPage(503));
    server_->queueReply("/slow", sim::Reply::json(200, "{}").after(3000));
    const std::vector<HttpRequest> requests{
        HttpRequest::get("not a url"), HttpRequest::get(url("/new")),
        HttpRequest::get(url("/missing")), HttpRequest::get(url("/slow")).withTimeout(200),
        HttpRequest::get(url("/boom"))};
    std::map<std::size_t, HttpOutcome> ends;
    client_.sendAll(requests, 4, [&](std::size_t i, HttpOutcome o) {
        EXPECT_EQ(ends.count(i), 0u) << "request " << i << " ended twice";
        ends[i] = std::move(o);
    });
    ASSERT_EQ(ends.size(), requests.size());
    const auto causeOf = [&](std::size_t i) {
        try {
            std::rethrow_exception(ends[i].error);
        } catch (const HttpError& e) {
            return e.cause();
        }
    };
    EXPECT_EQ(causeOf(0), HttpError::Cause::InvalidUrl);
    EXPECT_EQ(ends[1].response->status, 200);
    EXPECT_EQ(ends[2].response->status, 404);
    EXPECT_EQ(causeOf(3), HttpError::Cause::Timeout);
    EXPECT_EQ(causeOf(4), HttpError::Cause::ServerStatus);
}

TEST_F(HttpClientTest, sendAllStopsWhenTheHandlerThrows) {
    server_->queueReply("/a", sim::Reply::json(200, "{}"));
    server_->queueReply("/b", sim::Reply::json(200, "{}").after(2000));
    const std::vector<HttpRequest> requests{
        HttpRequest::get(url("/a")), HttpRequest::get(url("/b")), HttpRequest::get(url("/c"))};
    int calls = 0;
    EXPECT_THROW(client_.sendAll(requests, 2,
                                 [&](std::size_t, HttpOutcome) {
                                     ++calls;
                                     throw std::runtime_error("stop");
                                 }),
                 std::runtime_error);
    EXPECT_EQ(calls, 1);
    // /c never started; /b was aborted and the client goes on working
    EXPECT_TRUE(server_->requestsTo("/c").empty());
    EXPECT_EQ(client_.send(HttpRequest::get(url("/new"))).status, 200);
}

namespace {

// Runs the event loop until the client has no request of sendAsync left, or
// ten seconds went by.
void waitForAsync(const HttpClient& client) {
    QElapsedTimer clock;
    clock.start();
    while (client.asyncInFlight() > 0 && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}

}  // namespace

TEST_F(HttpClientTest, sendAsyncReturnsAtOnceAndEndsEachRequestLaterAsSendWould) {
    server_->addResource("GET", "/boom", sim::Reply::htmlErrorPage(503));
    server_->queueReply("/slow", sim::Reply::json(200, "{}").after(3000));
    const std::vector<HttpRequest> requests{
        HttpRequest::get("not a url"), HttpRequest::get(url("/new")),
        HttpRequest::get(url("/slow")).withTimeout(200), HttpRequest::get(url("/boom"))};
    std::map<std::size_t, HttpOutcome> ends;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        client_.sendAsync(requests[i], [&ends, i](HttpOutcome o) {
            EXPECT_EQ(ends.count(i), 0u) << "request " << i << " ended twice";
            ends[i] = std::move(o);
        });
    }
    EXPECT_TRUE(ends.empty()) << "an outcome came from inside sendAsync";
    EXPECT_EQ(client_.asyncInFlight(), requests.size());
    waitForAsync(client_);
    ASSERT_EQ(ends.size(), requests.size());
    const auto causeOf = [&](std::size_t i) {
        try {
            std::rethrow_exception(ends[i].error);
        } catch (const HttpError& e) {
            return e.cause();
        }
    };
    EXPECT_EQ(causeOf(0), HttpError::Cause::InvalidUrl);
    EXPECT_EQ(ends[1].response->body, R"({"moved":"here"})");
    EXPECT_EQ(causeOf(2), HttpError::Cause::Timeout);
    EXPECT_EQ(causeOf(3), HttpError::Cause::ServerStatus);
}

TEST_F(HttpClientTest, sendAsyncRequestsStillOnTheirWayEndUnheardWithTheClient) {
    server_->queueReply("/slow", sim::Reply::json(200, "{}").after(3000));
    bool called = false;
    {
        HttpClient client;
        client.sendAsync(HttpRequest::get(url("/slow")),
                         [&called](const HttpOutcome&) { called = true; });
        // Until the server has it.
        QElapsedTimer clock;
        clock.start();
        while (server_->requestCount() == 0 && clock.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        ASSERT_EQ(server_->requestCount(), 1u);
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}
