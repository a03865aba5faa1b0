// The PathFind simulator over HTTP: the operator login and the trip release
// steps (loading confirmation, release request and query, revert).

#include "sim/pathfind.h"
#include "support.h"

using namespace platform::net;
using simtest::Json;
using simtest::json;
using simtest::jsonRequest;

namespace {

// The three fields of the login body; the tests pass the demo account's values or swap one for a
// wrong one.
Json login(const std::string& op, const std::string& user, const std::string& uuid) {
    return Json{{"operationCode", op}, {"userCode", user}, {"uuid", uuid}};
}

// Googletest builds a new fixture for each test, so loaded routes, release states and the query
// setting don't carry over from one test to the next.
class PathFindTest : public ::testing::Test {
protected:
    // The simulator has to be started before the login, which goes to it over HTTP; the token it
    // gives is what call() sends later.
    void SetUp() override {
        pathfind_.start();
        const HttpResponse r =
            http_.send(jsonRequest(HttpMethod::Post, url("/api/v1/login"),
                                   login(sim::demo::kPathFindOperation, sim::demo::kPathFindUser,
                                         sim::demo::kPathFindUuid)));
        token_ = json(r)["token"];
    }

    std::string url(const std::string& path) const { return pathfind_.baseUrl() + path; }
    // Sends with the token from SetUp; a request that must go without one has to use http_
    // directly.
    HttpResponse call(HttpMethod method, const std::string& path, const Json& body) {
        return http_.send(jsonRequest(method, url(path), body).withBearer(token_));
    }

    sim::PathFindSimulator pathfind_;
    HttpClient http_;
    std::string token_;
};

}  // namespace

TEST_F(PathFindTest, loginAcceptsTheOperatorAccountOnly) {
    EXPECT_EQ(token_, pathfind_.validToken());
    struct Case {
        Json body;
        int status;
    };
    // The first three cases each change one field of the accepted login, and the fourth leaves out
    // two: all are refused with 401. A body that is an array instead of an object gets 400.
    const Case cases[] = {
        {login("OTHER", sim::demo::kPathFindUser, sim::demo::kPathFindUuid), 401},
        {login(sim::demo::kPathFindOperation, "nobody", sim::demo::kPathFindUuid), 401},
        {login(sim::demo::kPathFindOperation, sim::demo::kPathFindUser, "0000"), 401},
        {Json{{"userCode", sim::demo::kPathFindUser}}, 401},
        {Json::array(), 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.dump());
        const HttpResponse r =
            http_.send(jsonRequest(HttpMethod::Post, url("/api/v1/login"), c.body));
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(json(r).contains("token"));
    }
    // Built without call(), so it carries no bearer token, and 401 comes back for a route that was
    // never loaded.
    const HttpResponse noToken = http_.send(
        jsonRequest(HttpMethod::Get, url("/api/v1/viagem/10/liberacao"), Json::object()));
    EXPECT_EQ(noToken.status, 401);
}

TEST_F(PathFindTest, releaseGoesThroughLoadingRequestQueryAndRevert) {
    // The route id goes in as the number 4711 but is looked up as the text "4711", in the paths
    // below as well as in loadedPois.
    const Json loading = Json::array({Json{{"idRoute", 4711}, {"pois", {"11", "12", "13"}}}});
    const HttpResponse confirmed = call(HttpMethod::Post, "/api/v1/viagem/carregamento", loading);
    EXPECT_EQ(confirmed.status, 200);
    EXPECT_EQ(pathfind_.loadedPois("4711"), (std::vector<std::string>{"11", "12", "13"}));

    const HttpResponse requested =
        call(HttpMethod::Post, "/api/v1/viagem/4711/liberacao", Json::object());
    EXPECT_EQ(requested.status, 202);
    EXPECT_EQ(json(requested)["status"], "PENDING");

    // One query answers PENDING, the next DONE, and it stays DONE.
    const char* expected[] = {"PENDING", "DONE", "DONE"};
    // The order matters because the queries themselves move the release on: with the default
    // setting the first gets PENDING and the second DONE.
    for (const char* status : expected) {
        const HttpResponse q =
            call(HttpMethod::Get, "/api/v1/viagem/4711/liberacao", Json::object());
        EXPECT_EQ(q.status, 200);
        EXPECT_EQ(json(q)["status"], status);
    }
    EXPECT_EQ(pathfind_.releaseState("4711"), "DONE");

    EXPECT_EQ(
        json(call(HttpMethod::Post, "/api/v1/viagem/4711/reversao", Json::object()))["status"],
        "REVERTED");
    // Reverting clears the state to an empty string, so a second revert finds nothing to undo and
    // still answers 200, with NOT_RELEASED.
    EXPECT_EQ(pathfind_.releaseState("4711"), "");
    const HttpResponse again =
        call(HttpMethod::Post, "/api/v1/viagem/4711/reversao", Json::object());
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(json(again)["status"], "NOT_RELEASED");
}

TEST_F(PathFindTest, queriesBeforeDoneCanBeSet) {
    // With 0 pending queries the very first one gets DONE. Route 9 was never loaded, so a release
    // doesn't depend on the loading confirmation.
    pathfind_.setReleaseQueriesPending(0);
    call(HttpMethod::Post, "/api/v1/viagem/9/liberacao", Json::object());
    EXPECT_EQ(json(call(HttpMethod::Get, "/api/v1/viagem/9/liberacao", Json::object()))["status"],
              "DONE");
}

TEST_F(PathFindTest, loadingConfirmationNeedsRoutesWithPois) {
    // In turn: an object instead of a list, an empty list, a route without idRoute, and pois given
    // as text instead of a list.
    const Json bad[] = {
        Json::object(),
        Json::array(),
        Json::array({Json{{"pois", {"1"}}}}),
        Json::array({Json{{"idRoute", 1}, {"pois", "1"}}}),
    };
    for (const auto& body : bad) {
        SCOPED_TRACE(body.dump());
        const HttpResponse r = call(HttpMethod::Post, "/api/v1/viagem/carregamento", body);
        EXPECT_EQ(r.status, 400);
        EXPECT_TRUE(json(r).contains("message"));
    }
}
