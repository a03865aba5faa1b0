// The simulator frame: path patterns, the registry, scripted replies, the
// record of requests, and its use from several threads at once.

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <httplib.h>

#include "sim/simulator.h"
#include "support.h"

using namespace platform::net;
using simtest::Json;

TEST(MatchPath, segmentsPlaceholdersAndTail) {
    struct Case {
        const char* pattern;
        const char* path;
        bool matches;
        sim::PathParams params;
    };
    // A slash at the end of the path is ignored, but a longer word or an extra segment is no
    // match. A placeholder needs a segment that is not empty, so `/api/pedido//item` fails, while
    // the tail `*` may be empty and lets `/files` match.
    const Case cases[] = {
        {"/api/pedido", "/api/pedido", true, {}},
        {"/api/pedido", "/api/pedido/", true, {}},
        {"/api/pedido", "/api/pedidos", false, {}},
        {"/api/pedido", "/api/pedido/1", false, {}},
        {"/api/pedido/:id/item", "/api/pedido/77/item", true, {{"id", "77"}}},
        {"/api/pedido/:id/item", "/api/pedido//item", false, {}},
        {"/a/:x/b/:y", "/a/1/b/2", true, {{"x", "1"}, {"y", "2"}}},
        {"/files/*", "/files/a/b/c", true, {}},
        {"/files/*", "/files", true, {}},
        {"/files/*", "/other/a", false, {}},
        {"/", "/", true, {}},
    };
    for (const auto& c : cases) {
        sim::PathParams got;
        EXPECT_EQ(sim::matchPath(c.pattern, c.path, &got), c.matches)
            << c.pattern << " vs " << c.path;
        // What a failed match leaves in `got` is not part of the contract tested here.
        if (c.matches) {
            EXPECT_EQ(got, c.params) << c.pattern << " vs " << c.path;
        }
    }
}

TEST(ParseQuery, decodesItemsInOrder) {
    // Pairs keep their order and repeated names stay separate, as `a` does. A plus sign is a space
    // while `%2B` is a plus, a name without `=` gets an empty value, and the broken escape `%zz`
    // is kept as written.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a", "1"}, {"b c", "d+e"}, {"f", ""}, {"a", "2"}, {"ç", "%zz"}};
    EXPECT_EQ(sim::parseQuery("a=1&b+c=d%2Be&f&a=2&%C3%A7=%zz"), expected);
    EXPECT_TRUE(sim::parseQuery("").empty());
}

namespace {

// Each test gets a new object of this class, hence a simulator of its own with an empty record and
// script.
class SimulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        service_.addResource(
            "GET", "/api/item/:id", [](const sim::Request&, const sim::PathParams& p) {
                // The default reply repeats the id from the path, which lets a test tell it from a
                // scripted reply and see which request it answers.
                return sim::Reply::json(200, R"({"default":")" + p.at("id") + "\"}");
            });
        // The return type is spelled out because a body that only throws would be deduced as void,
        // which does not fit a handler.
        service_.addResource("POST", "/api/fail",
                             [](const sim::Request&, const sim::PathParams&) -> sim::Reply {
                                 throw std::runtime_error("handler broke");
                             });
        service_.start();
    }

    std::string url(const std::string& path) const { return service_.baseUrl() + path; }

    // Members are destroyed in reverse order, so the client below closes its connections before
    // the simulator goes away.
    sim::ServiceSimulator service_{"test"};
    HttpClient http_;
};

}  // namespace

TEST_F(SimulatorTest, scriptedRepliesAreServedInOrderThenDefaultsAgain) {
    // The script is stored under the pattern, not under one path: requests for items 1, 2 and 3
    // take the three replies in turn, and item 4 falls through to the resource.
    service_.queueReply("/api/item/:id", sim::Reply::json(201, R"({"n":1})"));
    service_.queueReply("/api/item/:id", sim::Reply::htmlErrorPage(404));
    service_.queueReply("/api/item/:id", sim::Reply::notJson());
    EXPECT_EQ(service_.queuedReplies(), 3u);

    const HttpResponse first = http_.send(HttpRequest::get(url("/api/item/1")));
    const HttpResponse second = http_.send(HttpRequest::get(url("/api/item/2")));
    const HttpResponse third = http_.send(HttpRequest::get(url("/api/item/3")));
    const HttpResponse fourth = http_.send(HttpRequest::get(url("/api/item/4")));

    EXPECT_EQ(first.status, 201);
    EXPECT_EQ(first.body, R"({"n":1})");
    EXPECT_EQ(second.status, 404);
    EXPECT_NE(second.body.find("<html>"), std::string::npos);
    EXPECT_EQ(second.header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(third.status, 200);
    // With exceptions turned off, a parse error yields a discarded value, which is the proof that
    // the body is not JSON.
    EXPECT_TRUE(Json::parse(third.body, nullptr, false).is_discarded()) << third.body;
    EXPECT_EQ(fourth.status, 200);
    EXPECT_EQ(fourth.body, R"({"default":"4"})");
    EXPECT_EQ(service_.queuedReplies(), 0u);
}

TEST_F(SimulatorTest, scriptedRepliesRespectMethodAndPath) {
    service_.queueReply("POST", "/api/item/:id", sim::Reply::json(202, "{}"));
    // Queued without a method, this reply serves any method; the PUT below takes it.
    service_.queueReply("/api/other", sim::Reply::json(418, "{}"));

    // A GET of the same path is not the scripted POST.
    EXPECT_EQ(http_.send(HttpRequest::get(url("/api/item/9"))).status, 200);
    EXPECT_EQ(http_.send(HttpRequest::post(url("/api/item/9"), "{}", "application/json")).status,
              202);
    // Unregistered paths answer 404 once their script is spent.
    EXPECT_EQ(http_.send(HttpRequest::put(url("/api/other"), "{}", "application/json")).status,
              418);
    const HttpResponse missing = http_.send(HttpRequest::get(url("/api/other")));
    EXPECT_EQ(missing.status, 404);
    EXPECT_NE(missing.body.find("No HTTP resource"), std::string::npos);

    // Were this reply still queued after clearScript, the GET would meet a 500 and the client
    // would throw.
    service_.queueReply("/api/item/:id", sim::Reply::json(500, "{}"));
    service_.clearScript();
    EXPECT_EQ(http_.send(HttpRequest::get(url("/api/item/1"))).status, 200);
}

TEST_F(SimulatorTest, recordHoldsEveryRequestComplete) {
    // No resource takes PUT here, yet the request must be recorded in full. The escaped space and
    // the non-ASCII body show what is decoded and what is kept as sent.
    HttpRequest r =
        HttpRequest::put(url("/api/item/5?a=1&b=x%20y"), R"({"k":"ç"})", "application/json");
    r.withHeader("X-App-Trafegus", "101").withBearer("tok");
    http_.send(r);
    http_.send(HttpRequest::get(url("/nowhere")));

    const auto all = service_.requests();
    ASSERT_EQ(all.size(), 2u);
    const sim::Request& put = all[0];
    EXPECT_EQ(put.method, "PUT");
    EXPECT_EQ(put.path, "/api/item/5");
    // The raw query keeps `%20`, while `params` below holds the decoded "x y".
    EXPECT_EQ(put.query, "a=1&b=x%20y");
    const std::vector<std::pair<std::string, std::string>> params = {{"a", "1"}, {"b", "x y"}};
    EXPECT_EQ(put.params, params);
    EXPECT_EQ(put.body, R"({"k":"ç"})");
    // Header names are found whatever their case; the request was sent with `X-App-Trafegus`.
    EXPECT_EQ(put.header("x-app-trafegus"), "101");
    EXPECT_EQ(put.header("Authorization"), "Bearer tok");
    EXPECT_EQ(put.header("content-type"), "application/json");
    // cpp-httplib adds this entry to the headers of a request on the server side. It was never
    // sent by the client, so the record leaves it out.
    EXPECT_FALSE(put.hasHeader("REMOTE_ADDR"));
    EXPECT_EQ(put.status, 404);  // no PUT resource
    EXPECT_EQ(all[1].path, "/nowhere");
    EXPECT_EQ(all[1].query, "");

    // The pattern is matched against recorded paths, so the PUT is found even though it got a 404.
    // With GET as the method the same pattern finds nothing.
    EXPECT_EQ(service_.requestsTo("/api/item/:id").size(), 1u);
    EXPECT_EQ(service_.requestsTo("/api/item/:id", "GET").size(), 0u);
    EXPECT_EQ(service_.lastRequest().path, "/nowhere");

    service_.clearRequests();
    EXPECT_EQ(service_.requestCount(), 0u);
    EXPECT_THROW(service_.lastRequest(), std::out_of_range);
}

TEST_F(SimulatorTest, handlerErrorAnswers500WithTheMessage) {
    // The client turns a 5xx reply into an exception, so status and body are read from that and
    // not from a response.
    try {
        http_.send(HttpRequest::post(url("/api/fail"), "{}", "application/json"));
        FAIL() << "no HttpServerError";
    } catch (const HttpServerError& e) {
        EXPECT_EQ(e.status(), 500);
        EXPECT_EQ(Json::parse(e.body())["message"], "handler broke");
    }
    // The record holds the status that was really sent, also when the handler never returned a
    // reply.
    EXPECT_EQ(service_.lastRequest().status, 500);
}

TEST_F(SimulatorTest, laterResourceHidesEarlierOne) {
    // Added while the simulator is running: the resource takes effect at the next request and wins
    // over the one from SetUp with the same method and pattern.
    service_.addResource("GET", "/api/item/:id", sim::Reply::json(200, R"({"replaced":true})"));
    EXPECT_EQ(http_.send(HttpRequest::get(url("/api/item/1"))).body, R"({"replaced":true})");
}

TEST_F(SimulatorTest, requestLogNamesMethodPathAndStatusOnly) {
    std::vector<std::string> lines;
    std::mutex m;
    // The callback runs on the simulator's side while the test thread owns `lines`, hence the
    // mutex around both uses.
    service_.setRequestLog([&](const std::string& line) {
        std::lock_guard lock(m);
        lines.push_back(line);
    });
    service_.queueReply("/api/close", sim::Reply::closed());
    http_.send(HttpRequest::get(url("/api/item/3?senha=abc")).withBasicAuth("u", "pw"));
    // A connection closed without a reply surfaces as an HttpError. The outcome for the client
    // does not matter here, only the line in the log.
    try {
        http_.send(HttpRequest::post(url("/api/close"), "{}", "application/json"));
    } catch (const HttpError&) {
    }
    std::lock_guard lock(m);
    ASSERT_GE(lines.size(), 2u);
    // Neither the query with `senha=abc` nor the Basic credentials of this request appear in its
    // line.
    EXPECT_EQ(lines[0], "test GET /api/item/3 200");
    EXPECT_EQ(lines[1], "test POST /api/close closed");
}

TEST_F(SimulatorTest, startingTwiceOrOnABusyPortFails) {
    EXPECT_THROW(service_.start(), std::runtime_error);
    sim::ServiceSimulator other("other");
    // The fixture's simulator already listens on this port. After the failed start the other one
    // must not count as running.
    EXPECT_THROW(other.start(service_.port()), std::runtime_error);
    EXPECT_FALSE(other.running());
}

TEST_F(SimulatorTest, stopEndsDelayedRepliesAtOnce) {
    service_.queueReply("/api/item/:id", sim::Reply::json(200, "{}").after(60000));
    // The request needs its own thread because it blocks until the simulator stops. Its read
    // timeout of 120 s is longer than the 60 s delay, so a client timeout cannot pass for a prompt
    // stop.
    std::thread client([port = service_.port()] {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(120, 0);
        c.Get("/api/item/1");
    });
    // A request is recorded before its delay is over. Waiting for the record ensures that stop
    // meets a reply that is really pending, not a request still to come.
    while (service_.requestCount() == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto before = std::chrono::steady_clock::now();
    service_.stop();
    client.join();
    // Far less than the minute the reply was to wait.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
    EXPECT_FALSE(service_.running());
}

TEST_F(SimulatorTest, heldRepliesWaitForTheReleaseAndStopEndsThem) {
    service_.holdReplies([](const sim::Request& r) { return r.path == "/api/item/held"; });
    // -1 means that the client has no result yet, 0 that it got no reply, and any other value is
    // the HTTP status.
    std::atomic<int> status{-1};
    std::thread client([&status, port = service_.port()] {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(120, 0);
        const auto r = c.Get("/api/item/held");
        status = r ? r->status : 0;
    });
    while (service_.requestCount() == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Recorded and waiting; the requests the rule does not pick are answered.
    EXPECT_EQ(http_.send(HttpRequest::get(url("/api/item/7"))).status, 200);
    // Another request has been answered meanwhile, so the held one is waiting because of the rule
    // and not because the simulator is busy.
    EXPECT_EQ(status.load(), -1);
    service_.releaseHeld();
    client.join();
    EXPECT_EQ(status.load(), 200);
    // Released once: the rule is gone, the next request is answered at once.
    EXPECT_EQ(http_.send(HttpRequest::get(url("/api/item/held"))).status, 200);

    // A request still held when the simulator stops gets no reply.
    service_.holdReplies([](const sim::Request&) { return true; });
    std::thread last([&status, port = service_.port()] {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(120, 0);
        const auto r = c.Get("/api/item/1");
        status = r ? r->status : 0;
    });
    // The record holds three requests by now: the held one, item 7 and the held path again. The
    // fourth is the one from this thread, so stop is called only once it has arrived.
    while (service_.requestCount() < 4) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    service_.stop();
    // `status` still holds the 200 of the first client until this thread stores its own result, so
    // it may be read only after the join.
    last.join();
    EXPECT_NE(status.load(), 200);
}

TEST_F(SimulatorTest, answersAndRecordsRequestsFromManyThreads) {
    constexpr int kThreads = 6;
    constexpr int kEach = 25;
    std::atomic<int> ok{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t, port = service_.port()] {
            httplib::Client c("127.0.0.1", port);
            for (int i = 0; i < kEach; ++i) {
                // The ids never repeat: thread 2 uses 2000 to 2024, thread 3 uses 3000 to 3024.
                // Each request thus has a path of its own.
                const std::string id = std::to_string(t * 1000 + i);
                // Every fifth request, i = 0, 5, 10, 15 and 20, is a POST. No resource takes POST
                // on this path, so its 201 can only come from the script queued just before under
                // the exact path.
                if (i % 5 == 0) {
                    service_.queueReply("POST", "/api/item/" + id, sim::Reply::json(201, "{}"));
                }
                auto res = i % 5 == 0 ? c.Post(("/api/item/" + id).c_str(), id, "text/plain")
                                      : c.Get(("/api/item/" + id).c_str());
                if (res && res->status == (i % 5 == 0 ? 201 : 200)) {
                    ++ok;
                }
            }
        });
    }
    // The test thread reads the record while the server threads write it.
    while (ok.load() < kThreads * kEach && service_.requestCount() < kThreads * kEach) {
        (void)service_.requests();
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(ok.load(), kThreads * kEach);
    const auto all = service_.requests();
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
    std::set<std::string> paths;
    for (const auto& r : all) {
        paths.insert(r.path);
        if (r.method == "POST") {
            // The body sent was the id, so a body recorded with another thread's path would show
            // here.
            EXPECT_EQ("/api/item/" + r.body, r.path);
        }
    }
    // As the paths are unique, equal sizes mean that no request was recorded twice in place of
    // another.
    EXPECT_EQ(paths.size(), all.size());
    EXPECT_EQ(service_.queuedReplies(), 0u);
}
