// The network profile of the simulators, seen from the platform's HTTP and
// SOAP clients over 127.0.0.1: the delay of every reply, the 5xx share with a
// seed, the reply cut halfway by a reset, and the stalls that only the
// client's time-out ends.

#include <atomic>
#include <cerrno>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/net/soap_client.h"
#include "sim/network.h"
#include "sim/simulators.h"
#include "sim/visilog.h"
#include "support.h"

using namespace platform::net;
using simtest::Json;
using simtest::json;

namespace {

using Clock = std::chrono::steady_clock;

// duration_cast drops the fraction, so a wait of 120.9 ms counts as 120. The lower bounds checked
// with it therefore never pass on a wait that was too short.
long long msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Applies the fields in the order given. A refused one throws std::invalid_argument out of set,
// and the fields are not checked against each other here: a test that wants that calls validate on
// the result.
sim::NetworkProfile profileOf(const std::vector<std::pair<std::string, std::string>>& fields) {
    sim::NetworkProfile p;
    for (const auto& [field, value] : fields) {
        p.set(field, value);
    }
    return p;
}

// Everything a plain socket receives for one request, until the server closes
// or resets the connection.
struct RawReply {
    std::string bytes;
    // Stays false when the server closes in the ordinary way, which is how a cut by reset is told
    // from a plain early close.
    bool reset = false;
};

// Reads below the HTTP client, which reports a cut reply as an error and so hides the bytes that
// did arrive. The socket has no time-out, so use it just with profiles that end the connection: a
// stalled request would block the test here.
RawReply rawGet(int port, const std::string& path) {
    RawReply out;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // "Connection: close" asks the server to end the connection after its reply. On a connection
    // kept alive, the loop below would wait for more bytes after a whole reply.
    const std::string request =
        "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(::send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
    char buf[4096];
    while (true) {
        // One reply may come in several pieces, so the loop goes on until recv gives 0 (closed by
        // the server) or a negative value (an error).
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n > 0) {
            out.bytes.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        // errno has a meaning only after a negative result, hence the test of n first, and it is
        // read before close, which may change it.
        out.reset = n < 0 && errno == ECONNRESET;
        break;
    }
    ::close(fd);
    return out;
}

// A service whose one resource answers a body of 2,000 bytes and counts the
// requests that reached it.
class NetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The resource is in place before the service starts. Its handler runs just for requests
        // that the network profile lets through, so reached_ can be lower than the number sent.
        service_.addResource(
            "GET", "/api/item/:id", [this](const sim::Request&, const sim::PathParams& p) {
                ++reached_;
                // For an id of one digit the JSON is 20 bytes plus the 1,980 of the fill, 2,000 in
                // all.
                return sim::Reply::json(
                    200, Json{{"id", p.at("id")}, {"fill", std::string(1980, 'x')}}.dump());
            });
        service_.start();
    }

    std::string url(const std::string& path) const { return service_.baseUrl() + path; }
    // A 5xx comes back as a response whose status can be read, instead of an HttpServerError. A
    // test that wants the exception builds its own request.
    HttpRequest item(int n) const {
        HttpRequest r = HttpRequest::get(url("/api/item/" + std::to_string(n)));
        r.raiseOnServerError = false;
        return r;
    }
    // The numbers (from 1) of the next `count` requests that got a 5xx.
    std::vector<int> failedOf(int count) {
        std::vector<int> failed;
        for (int i = 1; i <= count; ++i) {
            // The requests go one at a time, so i is also the profile's own count, provided that
            // the profile was set just before the call.
            const HttpResponse r = http_.send(item(i));
            if (r.status >= 500) {
                failed.push_back(i);
            }
        }
        return failed;
    }

    sim::ServiceSimulator service_{"test"};
    HttpClient http_;
    // Counts handler runs, not requests: one failed or left without an answer adds nothing, while
    // one whose reply is cut or loses its body still adds 1.
    std::atomic<int> reached_{0};
};

}  // namespace

TEST(NetworkProfile, readsFieldsAsTheCommandLineSpellsThemAndRefusesTheRest) {
    struct Case {
        const char* field;
        const char* value;
        bool ok;
    };
    // The edges of each field: a percentage needs its sign and ends at 100, a list of requests
    // counts from 1 and takes no trailing comma, the failure status has to be a 5xx, and the seed
    // goes up to 2^64 - 1.
    const Case cases[] = {
        {"latencia", "50", true},       {"latencia", "-1", false},
        {"latencia", "5x", false},      {"jitter", "10", true},
        {"falhas", "5%", true},         {"falhas", "100%", true},
        {"falhas", "101%", false},      {"falhas", "5", false},
        {"falhas", "@3,7", true},       {"cortes", "@0", false},
        {"cortes", "@3,", false},       {"sem-resposta", "@1", true},
        {"sem-corpo", "0%", true},      {"status-falha", "502", true},
        {"status-falha", "404", false}, {"semente", "18446744073709551615", true},
        {"semente", "-3", false},
    };
    for (const auto& c : cases) {
        sim::NetworkProfile p;
        if (c.ok) {
            EXPECT_NO_THROW(p.set(c.field, c.value)) << c.field << "=" << c.value;
        } else {
            // A try block in place of EXPECT_THROW, because the text of the exception is checked
            // too.
            try {
                p.set(c.field, c.value);
                ADD_FAILURE() << c.field << "=" << c.value << " taken";
            } catch (const std::invalid_argument& e) {
                // The message names the field and the value refused.
                EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find(c.value), std::string::npos) << e.what();
            }
        }
    }

    // The value is one that latencia takes, so it is the unknown field name that gets refused.
    EXPECT_THROW(sim::NetworkProfile().set("latencia-ravex", "5"), std::invalid_argument);

    const auto p =
        profileOf({{"latencia", "50"}, {"falhas", "@7,3,3"}, {"cortes", "5%"}, {"semente", "9"}});
    // The list comes out sorted and without its duplicate, "@7,3,3" as "@3,7". The failure status
    // shows its default of 503 although it was not set, and the seed is left out.
    EXPECT_EQ(p.describe(), "latencia=50 falhas=@3,7 status-falha=503 cortes=5%");
    EXPECT_FALSE(p.isDefault());
    // A seed and a failure status change no reply unless some fault or jitter is asked for, so
    // alone they still make a default profile.
    EXPECT_TRUE(profileOf({{"semente", "9"}, {"status-falha", "500"}}).isDefault());

    // validate looks at the fields together: 60% and 41% add up to 101% of the requests, while 60%
    // and 40% just fit.
    EXPECT_THROW(profileOf({{"falhas", "60%"}, {"cortes", "41%"}}).validate(),
                 std::invalid_argument);
    // Request 2 is in both lists, and one request can have just one fault.
    EXPECT_THROW(profileOf({{"falhas", "@2"}, {"sem-corpo", "@1,2"}}).validate(),
                 std::invalid_argument);
    EXPECT_NO_THROW(profileOf({{"falhas", "60%"}, {"cortes", "40%"}}).validate());
}

TEST_F(NetworkTest, everyReplyWaitsAtLeastItsDelayAndTheSeedRepeatsTheJitter) {
    const auto profile = profileOf({{"latencia", "120"}, {"jitter", "60"}, {"semente", "7"}});
    const auto delays = [&] {
        // Setting the profile again, even the same one, restarts the draws from the seed. Without
        // this the second round would go on with the sequence and differ from the first.
        service_.setNetworkProfile(profile);
        service_.clearRequests();
        std::vector<int> got;
        for (int i = 1; i <= 4; ++i) {
            const auto start = Clock::now();
            EXPECT_EQ(http_.send(item(i)).status, 200);
            const long long took = msSince(start);
            const int planned = service_.lastRequest().networkDelayMs;
            EXPECT_GE(planned, 120);
            EXPECT_LE(planned, 180);
            // The clock starts before the request is sent, so the measured time includes the whole
            // planned delay, which lies between 120 and 120 + 60 ms.
            EXPECT_GE(took, planned) << "request " << i;
            got.push_back(planned);
        }
        return got;
    };
    const std::vector<int> first = delays();
    EXPECT_EQ(delays(), first);
    // Without this check a simulator that ignored the jitter and waited 120 ms each time would
    // pass the comparison above.
    EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 1u) << "no jitter drawn";
    // Two rounds of four requests: a delay alone keeps none of them from the service.
    EXPECT_EQ(reached_.load(), 8);
}

TEST_F(NetworkTest, failureShareIsExactPerHundredAndTheSeedRepeatsIt) {
    service_.setNetworkProfile(profileOf({{"falhas", "20%"}, {"semente", "11"}}));
    const std::vector<int> failed = failedOf(100);
    EXPECT_EQ(failed.size(), 20u);
    // The service never saw the failed requests.
    EXPECT_EQ(reached_.load(), 80);
    // The records include the requests that the network failed, in order of arrival, so request n
    // is at index n - 1. The size is asserted first because the loop indexes by it.
    const auto records = service_.requests();
    ASSERT_EQ(records.size(), 100u);
    for (const int n : failed) {
        EXPECT_EQ(records[n - 1].status, 503);
        EXPECT_EQ(records[n - 1].networkFault, sim::NetworkFault::Failure);
    }

    // The same seed fails the same requests; another seed others.
    service_.setNetworkProfile(profileOf({{"falhas", "20%"}, {"semente", "11"}}));
    EXPECT_EQ(failedOf(100), failed);
    service_.setNetworkProfile(profileOf({{"falhas", "20%"}, {"semente", "12"}}));
    const std::vector<int> other = failedOf(100);
    EXPECT_EQ(other.size(), 20u);
    // Both lists hold 20 numbers, so a difference can lie only in which requests failed.
    EXPECT_NE(other, failed);
}

TEST_F(NetworkTest, namedRequestFailsWithTheStatusAndErrorPageAsked) {
    service_.setNetworkProfile(profileOf({{"falhas", "@3"}, {"status-falha", "502"}}));
    EXPECT_EQ(http_.send(item(1)).status, 200);
    EXPECT_EQ(http_.send(item(2)).status, 200);
    try {
        // Built without item(), so the client raises on a 5xx and the exception gives access to
        // the error page.
        http_.send(HttpRequest::get(url("/api/item/3")));
        FAIL() << "the 3rd request did not fail";
    } catch (const HttpServerError& e) {
        EXPECT_EQ(e.status(), 502);
        EXPECT_NE(e.body().find("<html>"), std::string::npos) << e.body();
    }
    EXPECT_EQ(http_.send(item(4)).status, 200);
    EXPECT_EQ(reached_.load(), 3);
}

TEST_F(NetworkTest, resetHalfwayGivesTheClientATruncatedReplyAndAConnectionError) {
    // Two cuts, since the same fault is seen twice: request 1 through the HTTP client, request 2
    // through a plain socket.
    service_.setNetworkProfile(profileOf({{"cortes", "@1,2"}}));
    try {
        http_.send(item(1));
        FAIL() << "a cut reply was taken as a reply";
    } catch (const HttpServerError& e) {
        // Caught ahead of the general HttpError, so a 5xx cannot pass for the broken connection
        // expected below.
        FAIL() << "a cut reply was taken as a server error: " << e.what();
    } catch (const HttpError& e) {
        EXPECT_TRUE(e.cause() == HttpError::Cause::ConnectionClosed ||
                    e.cause() == HttpError::Cause::Network)
            << e.what();
    }

    // What arrived: the whole head, announcing the full length, and half the body.
    const RawReply raw = rawGet(service_.port(), "/api/item/2");
    const auto headEnd = raw.bytes.find("\r\n\r\n");
    // Asserted, because the body is taken from headEnd + 4 and npos would make that a wrong
    // offset.
    ASSERT_NE(headEnd, std::string::npos) << raw.bytes;
    EXPECT_EQ(raw.bytes.rfind("HTTP/1.1 200", 0), 0u) << raw.bytes;
    const std::string full = Json{{"id", "2"}, {"fill", std::string(1980, 'x')}}.dump();
    // The head announces all 2,000 bytes though 1,000 follow, and this is what lets a client see
    // that the reply is incomplete.
    EXPECT_NE(raw.bytes.find("Content-Length: " + std::to_string(full.size())), std::string::npos)
        << raw.bytes.substr(0, headEnd);
    EXPECT_EQ(raw.bytes.substr(headEnd + 4), full.substr(0, full.size() / 2));
    EXPECT_TRUE(raw.reset);

    // The service answered both; the next request gets its whole reply.
    EXPECT_EQ(reached_.load(), 2);
    EXPECT_EQ(service_.requests()[1].networkFault, sim::NetworkFault::Reset);
    const HttpResponse next = http_.send(item(3));
    EXPECT_EQ(json(next)["id"], "3");
}

TEST_F(NetworkTest, stallsEndInTheClientsTimeOut) {
    struct Case {
        const char* field;
        sim::NetworkFault fault;
        int reached;  // whether the service saw the request
    };
    const Case cases[] = {
        {"sem-resposta", sim::NetworkFault::NoAnswer, 0},
        {"sem-corpo", sim::NetworkFault::NoBody, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // A new profile starts its count again, so "@1" means the next request in the second round
        // as well.
        service_.setNetworkProfile(profileOf({{c.field, "@1"}}));
        service_.clearRequests();
        // Both cases share one fixture, so the counter has to go back to 0 for the second.
        reached_ = 0;
        try {
            http_.send(item(1).withTimeout(300));
            ADD_FAILURE() << "a stalled request got a reply";
        } catch (const HttpError& e) {
            EXPECT_EQ(e.cause(), HttpError::Cause::Timeout) << e.what();
        }
        EXPECT_EQ(reached_.load(), c.reached);
        // The stalled request is recorded even when the service never saw it.
        ASSERT_EQ(service_.requestCount(), 1u);
        EXPECT_EQ(service_.lastRequest().networkFault, c.fault);
        // The network is back for the next request.
        EXPECT_EQ(json(http_.send(item(2).withTimeout(5000)))["id"], "2");
    }
}

TEST_F(NetworkTest, controlRouteSetsAndShowsTheProfileOutsideIt) {
    // For a POST the fields travel in the query and the body stays empty. The 5xx exception is off
    // so that the tests can read whatever status the route gives.
    const auto control = [&](const std::string& query, HttpMethod method = HttpMethod::Post) {
        HttpRequest r;
        r.method = method;
        r.url = url(std::string(sim::ServiceSimulator::kNetworkControlPath) + query);
        if (method == HttpMethod::Post) {
            r.contentType = "application/x-www-form-urlencoded";
        }
        r.raiseOnServerError = false;
        return http_.send(r);
    };
    // %25 is the encoded percent sign, so the route reads "100%".
    const HttpResponse set = control("?falhas=100%25&semente=5");
    ASSERT_EQ(set.status, 200) << set.body;
    EXPECT_EQ(json(set)["falhas"], "100%");
    EXPECT_EQ(json(set)["semente"], 5);
    EXPECT_EQ(http_.send(item(1)).status, 503);

    // Every request fails, yet the route still answers, and it is not counted
    // or recorded as the service's.
    const HttpResponse state = control("", HttpMethod::Get);
    ASSERT_EQ(state.status, 200);
    // Just the failed item request counts: neither the POST that set the profile nor this GET adds
    // to it.
    EXPECT_EQ(json(state)["pedidos"], 1);
    EXPECT_EQ(service_.requestCount(), 1u);

    // A value refused leaves the profile as it was.
    const HttpResponse bad = control("?falhas=5");
    EXPECT_EQ(bad.status, 400);
    EXPECT_NE(bad.body.find("falhas"), std::string::npos) << bad.body;
    // "5" lacks its percent sign and is refused, and the 100% set earlier is still in force.
    EXPECT_EQ(service_.networkProfile().failures.percent, 100);

    // Form fields as well; none at all gives the default back.
    HttpRequest form =
        HttpRequest::post(url(sim::ServiceSimulator::kNetworkControlPath),
                          "sem-resposta=@2&latencia=30", "application/x-www-form-urlencoded");
    EXPECT_EQ(json(http_.send(form))["sem-resposta"], "@2");
    EXPECT_EQ(service_.networkProfile().latencyMs, 30);
    // A POST without fields does not mean "no change": it clears the latency and the stall set
    // just before.
    EXPECT_EQ(json(control(""))["latencia"], 0);
    EXPECT_TRUE(service_.networkProfile().isDefault());
    EXPECT_EQ(http_.send(item(2)).status, 200);
}

TEST(NetworkSoap, visilogCallsMeetDelayFailureResetAndStall) {
    sim::VisilogSimulator visilog;
    visilog.start();
    // The faults go by the order of the calls: the 1st is only delayed, the 2nd fails, the 3rd is
    // cut, the 4th gets no answer and the 5th is normal again. A call added in between would shift
    // them all.
    visilog.setNetworkProfile(profileOf(
        {{"latencia", "100"}, {"falhas", "@2"}, {"cortes", "@3"}, {"sem-resposta", "@4"}}));
    HttpClient http;
    SoapClient soap(http, visilog.endpoint(), sim::demo::kVisilogNamespace);
    soap.setTimeout(2000);
    const std::string aut = Json::array({Json{{"AUT_CONTA", sim::demo::kVisilogAccount},
                                              {"AUT_LOCAL", sim::demo::kVisilogLocal},
                                              {"AUT_SENHA", sim::demo::kVisilogPassword},
                                              {"AUT_USUARIO", sim::demo::kVisilogUser}}})
                                .dump();
    // The same call each time, so a different outcome comes from the network profile and not from
    // the arguments.
    const auto call = [&] {
        return soap.call("getRotasPer", {{"SeacAut", aut},
                                         {"Lote", ""},
                                         {"status", ""},
                                         {"codRota", ""},
                                         {"dateI", "01/03/2024"},
                                         {"dateF", "02/03/2024"}});
    };

    const auto start = Clock::now();
    EXPECT_EQ(call(), "T|[]");
    EXPECT_GE(msSince(start), 100);

    try {
        call();
        FAIL() << "the 2nd call did not fail";
    } catch (const SoapFault& e) {
        // The 503 carries an error page and no SOAP envelope, so it has to surface as an HTTP
        // error and not as a fault of the service.
        FAIL() << "the network's error page read as a SOAP fault: " << e.what();
    } catch (const HttpServerError& e) {
        EXPECT_EQ(e.status(), 503);
    }
    try {
        call();
        FAIL() << "the 3rd call's cut reply was read";
    } catch (const HttpServerError& e) {
        FAIL() << e.what();
    } catch (const HttpError& e) {
        EXPECT_TRUE(e.cause() == HttpError::Cause::ConnectionClosed ||
                    e.cause() == HttpError::Cause::Network)
            << e.what();
    }
    // Short, so that the stall ends soon, yet above the 100 ms delay of the profile, which alone
    // should not use it up.
    soap.setTimeout(300);
    try {
        call();
        FAIL() << "the 4th call got a reply";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.cause(), HttpError::Cause::Timeout) << e.what();
    }
    soap.setTimeout(5000);
    EXPECT_EQ(call(), "T|[]");
}

TEST(NetworkSimulators, oneProfileForAllSixWithACountOfTheirOwn) {
    sim::Simulators sims;
    sims.start(false);
    sims.setNetworkProfile(profileOf({{"falhas", "@1"}, {"semente", "3"}}));
    HttpClient http;
    // Each simulator counts its own requests, so "@1" hits the first one sent to each. With a
    // shared count only the first simulator in the loop would fail.
    for (sim::ServiceSimulator* s : sims.all()) {
        SCOPED_TRACE(s->name());
        HttpRequest r = HttpRequest::get(s->baseUrl() + "/nada");
        r.raiseOnServerError = false;
        EXPECT_EQ(http.send(r).status, 503);
        // The path need not exist: a 404 would do, as the check is just that the network no longer
        // answers with its 5xx.
        EXPECT_LT(http.send(r).status, 500);
        EXPECT_EQ(s->networkSeed(), 3u);
    }
    for (const std::string& line : sims.describe()) {
        // Unlike the profile's own describe, these lines also give the seed.
        EXPECT_NE(line.find("(rede: falhas=@1 status-falha=503 semente=3)"), std::string::npos)
            << line;
    }
}
