// The Ravex simulator over HTTP: the password grant, the bearer check, the
// master data it keeps, route planning from the orders it was sent, and
// invoiced trips.

#include <ctime>
#include <iterator>
#include <set>

#include "sim/ravex.h"
#include "support.h"

using namespace platform::net;
using simtest::Json;
using simtest::json;
using simtest::jsonRequest;

namespace {

// Local time shifted by `seconds`, in the form the module sends ("...Z" on
// local time).
std::string isoLocal(long seconds) {
    // At 14:30:00 local time, a shift of -3600 gives "...T13:30:00.000Z" on a day without a clock
    // change. The milliseconds and the Z are literal text, and the result is 24 characters, so the
    // buffer has room to spare.
    const std::time_t t = std::time(nullptr) + seconds;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S.000Z", &tm);
    return buf;
}

// gtest builds a new fixture for each test, so each one starts with its own simulator, and ids,
// orders and routes do not carry over.
class RavexTest : public ::testing::Test {
protected:
    // The simulator must be started before url() is used for the grant. The token is fetched over
    // HTTP like a client would, and the helpers below attach it to their requests.
    void SetUp() override {
        ravex_.start();
        token_ = json(http_.send(passwordGrantRequest(url("/token"), sim::demo::kRavexUser,
                                                      sim::demo::kRavexPassword)))["access_token"];
    }

    std::string url(const std::string& path) const { return ravex_.baseUrl() + path; }

    HttpResponse post(const std::string& path, const Json& body) {
        return http_.send(jsonRequest(HttpMethod::Post, url(path), body).withBearer(token_));
    }
    HttpResponse put(const std::string& path, const Json& body) {
        return http_.send(jsonRequest(HttpMethod::Put, url(path), body).withBearer(token_));
    }
    // Goes through the same JSON helper as post and put, with an empty object as the body.
    HttpResponse get(const std::string& path) {
        return http_.send(
            jsonRequest(HttpMethod::Get, url(path), Json::object()).withBearer(token_));
    }
    // The "data" of a successful reply.
    Json data(const HttpResponse& r) {
        // Checks status and success flag without stopping the test; a missing flag counts as
        // false. If the reply has no "data" the result is null, and a caller's get<int>() on that
        // throws, which fails the test.
        const Json j = json(r);
        EXPECT_EQ(r.status, 200) << r.body;
        EXPECT_EQ(j.value("success", false), true) << r.body;
        return j.contains("data") ? j["data"] : Json();
    }

    // Declared before the client, so it is destroyed after it: the client's connections are gone
    // before the simulator goes away.
    sim::RavexSimulator ravex_;
    HttpClient http_;
    std::string token_;
};

}  // namespace

TEST_F(RavexTest, tokenEndpointAcceptsDemoAccountOnly) {
    struct Case {
        const char* grant;
        const char* user;
        const char* password;
        int status;
        const char* error;
    };
    // Each refused row differs from the accepted one in a single value, so the expected error can
    // be put down to that value.
    const Case cases[] = {
        {"password", sim::demo::kRavexUser, sim::demo::kRavexPassword, 200, ""},
        {"password", sim::demo::kRavexUser, "wrong", 400, "invalid_grant"},
        {"password", "someone", sim::demo::kRavexPassword, 400, "invalid_grant"},
        {"client_credentials", sim::demo::kRavexUser, sim::demo::kRavexPassword, 400,
         "unsupported_grant_type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.grant) + " " + c.user + " " + c.password);
        const std::string form = formUrlEncode(
            {{"grant_type", c.grant}, {"username", c.user}, {"password", c.password}});
        // Built by hand instead of with passwordGrantRequest, because the grant type has to vary.
        const HttpResponse r =
            http_.send(HttpRequest::post(url("/token"), form, "application/x-www-form-urlencoded"));
        EXPECT_EQ(r.status, c.status);
        const Json j = json(r);
        if (c.status == 200) {
            EXPECT_EQ(j["access_token"], ravex_.validToken());
            EXPECT_EQ(j["token_type"], "bearer");
            EXPECT_GT(j["expires_in"].get<int>(), 0);
        } else {
            EXPECT_EQ(j["error"], c.error);
            EXPECT_FALSE(j.contains("access_token"));
        }
    }
}

TEST_F(RavexTest, apiCallsNeedTheBearerToken) {
    const std::string path = "/api/estado?sigla=SP&pais=Brasil";
    const HttpResponse none = http_.send(HttpRequest::get(url(path)));
    EXPECT_EQ(none.status, 401);
    EXPECT_EQ(none.header("WWW-Authenticate"), "Bearer");
    EXPECT_EQ(http_.send(HttpRequest::get(url(path)).withBearer("rav.forged")).status, 401);
    // The right account sent as Basic credentials is still refused: the account is good only for
    // getting a token.
    EXPECT_EQ(http_
                  .send(HttpRequest::get(url(path)).withBasicAuth(sim::demo::kRavexUser,
                                                                  sim::demo::kRavexPassword))
                  .status,
              401);
    // The same path succeeds with the token, which shows that the refusals above came from the
    // authorization and not from the request.
    EXPECT_EQ(get(path).status, 200);
    // The token does not depend on the simulator instance.
    sim::RavexSimulator other;
    // This second simulator is never started, yet it reports the token that the first one issued
    // over HTTP.
    EXPECT_EQ(other.validToken(), token_);
}

TEST_F(RavexTest, masterDataGetsIdsKeyedByNaturalKey) {
    // `again` repeats the natural key of `body`, sometimes with other fields changed or left out,
    // and must lead to the same id.
    struct Case {
        const char* path;
        Json body;
        Json again;
    };
    const Case cases[] = {
        {"/api/grupo-referencia", {{"nome", "Supermercado"}}, {{"nome", "Supermercado"}}},
        {"/api/ponto-referencia",
         {{"codigo", "1001"}, {"tipoPessoa", "F"}, {"nome", "Cliente A"}, {"cidadeId", ""}},
         {{"codigo", "1001"}, {"nome", "Cliente A renamed"}}},
        {"/api/produto", {{"codigo", "P-1"}, {"descricao", "Arroz"}}, {{"codigo", "P-1"}}},
        {"/api/tipo-veiculo", {{"nome", "Truck"}, {"ehCavalo", false}}, {{"nome", "Truck"}}},
        {"/api/veiculo", {{"placa", "ABC1D23"}, {"spot", false}}, {{"placa", "ABC1D23"}}},
        {"/api/pedido", {{"numero", "5001"}, {"pesoBruto", "10.50"}}, {{"numero", "5001"}}},
    };
    std::set<int> ids;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Json id = data(post(c.path, c.body));
        ASSERT_TRUE(id.is_number_integer()) << id.dump();
        ids.insert(id.get<int>());
        EXPECT_EQ(data(post(c.path, c.again)), id);

        // A body without the natural key is refused, since there would be nothing to file the
        // record under.
        const HttpResponse missingKey = post(c.path, Json{{"x", 1}});
        EXPECT_EQ(missingKey.status, 400);
        EXPECT_EQ(json(missingKey)["success"], false);
        HttpRequest notJson = HttpRequest::post(url(c.path), "nome=x", "text/plain");
        // With the token attached, the 400 below can only concern the body; without it the reply
        // would be 401.
        notJson.withBearer(token_);
        EXPECT_EQ(http_.send(notJson).status, 400);
    }
    // The set drops duplicates, so an equal size proves that no two kinds of record share an id.
    EXPECT_EQ(ids.size(), std::size(cases));
    EXPECT_EQ(ids.count(ravex_.orderId("5001")), 1u);
    EXPECT_EQ(ids.count(ravex_.vehicleId("ABC1D23")), 1u);
    // An id of 0 stands for an unknown order.
    EXPECT_EQ(ravex_.orderId("5002"), 0);
    // The second post replaced the stored body instead of merging into it: pesoBruto from the
    // first is gone.
    EXPECT_EQ(ravex_.orderBody("5001"), (Json{{"numero", "5001"}}));
}

TEST_F(RavexTest, orderItemsNeedAKnownOrder) {
    // The path of the item call takes the id from this reply, not the order number 77.
    const int order = data(post("/api/pedido", Json{{"numero", "77"}})).get<int>();
    const Json item = data(post("/api/pedido/" + std::to_string(order) + "/item",
                                Json{{"quantidade", "2"}, {"produtoId", "9"}}));
    EXPECT_TRUE(item.is_number_integer());
    const HttpResponse unknown = post("/api/pedido/999999/item", Json{{"quantidade", "1"}});
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(json(unknown)["success"], false);
}

TEST_F(RavexTest, statesAndCitiesAreFoundByNameAndIbgeCode) {
    // The reply is a list even for a single match, hence the [0].
    EXPECT_EQ(data(get("/api/estado?sigla=SP&pais=Brasil"))[0]["id"], 35);
    // Case does not matter in either the state or the country.
    EXPECT_EQ(data(get("/api/estado?sigla=rs&pais=BRASIL"))[0]["id"], 43);
    for (const char* bad :
         {"/api/estado?sigla=XX&pais=Brasil", "/api/estado?sigla=SP&pais=Chile",
          "/api/cidade?estadoId=99&nome=Campinas", "/api/cidade?estadoId=35&nome="}) {
        SCOPED_TRACE(bad);
        const HttpResponse r = get(bad);
        EXPECT_EQ(r.status, 404);
        EXPECT_EQ(json(r)["success"], false);
    }
    // The name is percent-encoded UTF-8 in the query and comes back decoded.
    const Json city = data(get("/api/cidade?estadoId=35&nome=S%C3%A3o%20Jos%C3%A9"))[0];
    EXPECT_EQ(city["nome"], "São José");
    // City ids have seven digits and begin with the state id, so the integer division leaves 35
    // for 3500000 to 3599999.
    EXPECT_EQ(city["id"].get<int>() / 100000, 35);
    // Asking again must give the same id, and another city of the same state a different one.
    EXPECT_EQ(data(get("/api/cidade?estadoId=35&nome=S%C3%A3o%20Jos%C3%A9"))[0]["id"], city["id"]);
    EXPECT_NE(data(get("/api/cidade?estadoId=35&nome=Campinas"))[0]["id"], city["id"]);
}

TEST_F(RavexTest, carrierIsFoundOnlyWhenKnown) {
    const HttpResponse unknown = get("/api/transportadora/documento/12345678000199");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(json(unknown)["success"], false);
    // Registered with punctuation but looked up by digits alone, so the two forms must be reduced
    // to the same key.
    const int id = ravex_.addCarrier("12.345.678/0001-99");
    const Json found = data(get("/api/transportadora/documento/12345678000199"));
    EXPECT_EQ(found["id"], id);
    // The service's own carriers are found from the start, with one id each.
    const Json proprio = data(get("/api/transportadora/documento/45678912000130"));
    EXPECT_EQ(data(get("/api/transportadora/documento/45678912000130"))["id"], proprio["id"]);
    EXPECT_EQ(get("/api/transportadora/documento/45678912").status, 404);  // not a CNPJ
}

TEST_F(RavexTest, routesArePlannedFromOrdersSentOntoVehiclesSent) {
    // One hour either side of now, so the orders sent during the test fall inside. The string is
    // built once, which makes the repeated queries below identical.
    const std::string window =
        "/api/roteirizacao/rotas?pDataInicial=" + isoLocal(-3600) + "&pDataFinal=" + isoLocal(3600);
    // Without vehicles nothing can be planned.
    for (int n = 1; n <= 7; ++n) {
        // Seven orders, numbered 101 to 107.
        data(post("/api/pedido", Json{{"numero", std::to_string(100 + n)}}));
    }
    EXPECT_TRUE(data(get(window)).empty());

    data(post("/api/veiculo", Json{{"placa", "ABC-1D23"}}));
    data(post("/api/veiculo", Json{{"placa", "XYZ9K88"}}));
    // Asking for the routes is what plans them: the same query was empty before the vehicles were
    // sent. Seven orders at five per route need two routes, given to the vehicles in the order
    // they arrived.
    const Json routes = data(get(window));
    ASSERT_EQ(routes.size(), 2u);  // five orders per route
    EXPECT_EQ(routes[0]["veiculo"]["Placa"], "ABC-1D23");
    EXPECT_EQ(routes[1]["veiculo"]["Placa"], "XYZ9K88");
    EXPECT_TRUE(routes[0]["distanciaAjustadaemMetros"].is_number_integer());
    // The route id is the first "id" of the reply.
    EXPECT_EQ(routes[0].begin().key(), "id");

    struct Expected {
        std::size_t stops;
        int firstOrder;
    };
    // The first route takes orders 101 to 105, the second the remaining 106 and 107.
    const Expected expected[] = {{5, 101}, {2, 106}};
    for (std::size_t r = 0; r < 2; ++r) {
        const Json items =
            data(get("/api/roteirizacao/rotas/" + routes[r]["id"].dump() + "/itens"));
        ASSERT_EQ(items.size(), expected[r].stops);
        for (std::size_t k = 0; k < items.size(); ++k) {
            EXPECT_EQ(items[k]["pedido"]["numero"],
                      std::to_string(expected[r].firstOrder + static_cast<int>(k)));
            // The last stop is loaded first.
            EXPECT_EQ(items[k]["pedido"]["ordemCarregamento"], static_cast<int>(items.size() - k));
        }
    }

    // Asked again, the same routes; an earlier window has none.
    EXPECT_EQ(data(get(window)), routes);
    EXPECT_TRUE(data(get("/api/roteirizacao/rotas?pDataInicial=" + isoLocal(-3 * 86400) +
                         "&pDataFinal=" + isoLocal(-2 * 86400)))
                    .empty());
    // Dates that cannot be parsed are a bad request, not an empty result.
    EXPECT_EQ(get("/api/roteirizacao/rotas?pDataInicial=ontem&pDataFinal=hoje").status, 400);
    EXPECT_EQ(get("/api/roteirizacao/rotas/424242/itens").status, 404);

    // A cancelled route is no longer listed; its orders, released, go into a new route.
    const std::string first = routes[0]["id"].dump();
    EXPECT_EQ(data(put("/api/roteirizacao/rotas/" + first + "/cancelar", Json::object())),
              "Roteirização " + first + " cancelada");
    // Cancelling twice is an error; the second call must not report success again.
    EXPECT_EQ(put("/api/roteirizacao/rotas/" + first + "/cancelar", Json::object()).status, 400);
    // Releasing the orders is a call of its own, made on a route that is already cancelled.
    data(put("/api/roteirizacao/rotas/" + first + "/pedidos/cancelar", Json::object()));
    const Json after = data(get(window));
    // The list now holds the untouched second route, still first, and a new one with a new id for
    // the five released orders.
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0]["id"], routes[1]["id"]);
    EXPECT_NE(after[1]["id"], routes[0]["id"]);
    EXPECT_EQ(data(get("/api/roteirizacao/rotas/" + after[1]["id"].dump() + "/itens")).size(), 5u);
    // The count includes the cancelled route: two planned at first plus the replacement.
    EXPECT_EQ(ravex_.routeCount(), 3u);
}

TEST_F(RavexTest, invoicedTripWithDeliveriesInvoicesAndItems) {
    EXPECT_EQ(get("/api/viagem-faturada/identificador/8001").status, 404);
    const int trip = data(post("/api/viagem-faturada", Json{{"identificador", "8001"}})).get<int>();
    // Posting the same identificador again returns the existing trip and does not create another.
    EXPECT_EQ(data(post("/api/viagem-faturada", Json{{"identificador", "8001"}})), trip);
    EXPECT_EQ(data(get("/api/viagem-faturada/identificador/8001"))["id"], trip);

    const std::string t = "/api/viagem-faturada/" + std::to_string(trip);
    EXPECT_EQ(get(t + "/entrega/ponto-referencia/555").status, 404);
    const int delivery = data(post(t + "/entrega", Json{{"pontoReferenciaId", "555"}})).get<int>();
    EXPECT_EQ(data(get(t + "/entrega/ponto-referencia/555"))["id"], delivery);

    const std::string d = t + "/entrega/" + std::to_string(delivery);
    // An invoice without its numero is refused, like the master data posted without a key.
    EXPECT_EQ(post(d + "/nota-fiscal", Json{{"serie", "1"}}).status, 400);
    const int invoice = data(post(d + "/nota-fiscal", Json{{"numero", "123"}})).get<int>();
    EXPECT_TRUE(data(post(d + "/nota-fiscal/" + std::to_string(invoice) + "/item",
                          Json{{"sequencia", "1"}}))
                    .is_number_integer());
    // An empty invoice id in the path (not stored yet) is not found.
    EXPECT_EQ(post(d + "/nota-fiscal//item", Json{{"sequencia", "1"}}).status, 404);
    EXPECT_EQ(post(t + "/entrega/999999/nota-fiscal", Json{{"numero", "1"}}).status, 404);

    // The reason must be a JSON number. The text "20020" is refused and leaves the trip active, so
    // the next call can still cancel it.
    EXPECT_EQ(put(t + "/cancelar", Json{{"motivoId", "20020"}}).status, 400);
    EXPECT_EQ(data(put(t + "/cancelar", Json{{"motivoId", 20020}})),
              "Viagem faturada " + std::to_string(trip) + " cancelada");
    // After the cancellation the trip is gone both for the lookup by identificador and for new
    // deliveries under its id.
    EXPECT_EQ(get("/api/viagem-faturada/identificador/8001").status, 404);
    EXPECT_EQ(post(t + "/entrega", Json{{"pontoReferenciaId", "1"}}).status, 404);
    // Sent again after the cancellation, the trip gets a new id.
    EXPECT_NE(data(post("/api/viagem-faturada", Json{{"identificador", "8001"}})), trip);
}

TEST_F(RavexTest, resetForgetsEverything) {
    data(post("/api/pedido", Json{{"numero", "1"}}));
    ravex_.reset();
    // SetUp's token request and the post above both came before the reset, so the order lookup and
    // the request counter must be back at zero.
    EXPECT_EQ(ravex_.orderId("1"), 0);
    EXPECT_EQ(ravex_.requestCount(), 0u);
}
