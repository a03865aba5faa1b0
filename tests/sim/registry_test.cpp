// The demo API registry and the simulators agree: every registry resource,
// called the way the module calls it (its method, its placeholders filled
// in, the account of its API), reaches a resource of its simulator.

#include <cctype>
#include <map>

#include "sim/simulators.h"
#include "support.h"

using namespace platform::net;
using simtest::Json;
using simtest::json;

namespace {

// Fills ":name" placeholders; an URL that ends in '/' or '?' gets the value
// that the module appends.
std::string fill(const std::string& url) {
    // Names missing here fall back to "1" below, so an id placeholder such as ":id_pedido" needs
    // no entry.
    static const std::map<std::string, std::string> values = {
        {"sigla", "SP"}, {"pais", "Brasil"}, {"estadoId", "35"}, {"nome", "Campinas"}};
    std::string out;
    for (std::size_t i = 0; i < url.size(); ++i) {
        // A placeholder follows '/' or '='; the scheme's "://" and the ":port" do not.
        if (url[i] == ':' && i > 0 && (url[i - 1] == '/' || url[i - 1] == '=') &&
            i + 1 < url.size() && (std::isalpha(static_cast<unsigned char>(url[i + 1])) != 0)) {
            // j ends one past the last character of the name. Underscores count as part of it, so
            // ":id_pedido" is taken whole and not cut at ":id".
            std::size_t j = i + 1;
            while (j < url.size() &&
                   (std::isalnum(static_cast<unsigned char>(url[j])) != 0 || url[j] == '_')) {
                ++j;
            }
            const auto v = values.find(url.substr(i + 1, j - i - 1));
            out += v == values.end() ? "1" : v->second;
            // The loop's own ++i then lands on j. Setting i to j would drop the character after
            // the name, such as the '/' in ":id_pedido/item".
            i = j - 1;
        } else {
            out += url[i];
        }
    }
    // Tests the filled text, not the input, and adds at most one of the two endings.
    if (!out.empty() && out.back() == '/') {
        out += "12345678000199";
    } else if (!out.empty() && out.back() == '?') {
        out += "pDataInicial=2024-03-01T00:00:00.000Z&pDataFinal=2024-03-02T00:00:00.000Z";
    }
    return out;
}

}  // namespace

TEST(DemoRegistry, fillReplacesPlaceholdersOnly) {
    EXPECT_EQ(fill("http://127.0.0.1:1/a/:id_pedido/item"), "http://127.0.0.1:1/a/1/item");
    EXPECT_EQ(fill("http://127.0.0.1:1/e?sigla=:sigla&pais=:pais"),
              "http://127.0.0.1:1/e?sigla=SP&pais=Brasil");
    EXPECT_EQ(fill("http://h:2/t/"), "http://h:2/t/12345678000199");
}

TEST(DemoRegistry, everyResourceReachesItsSimulator) {
    sim::Simulators sims;
    sims.start(false);
    // The keys must equal the service names in the registry. A service without an entry makes at()
    // throw, which fails the test instead of skipping its resources.
    const std::map<std::string, sim::ServiceSimulator*> byService = {
        {"ravex", &sims.ravex}, {"pathfind", &sims.pathfind}, {"trafegus", &sims.trafegus}};
    HttpClient http;

    // Holds the addresses of the rows, so registryApis() must return a reference to lasting
    // storage. A list returned by value would be gone after the loop below.
    std::map<std::string, const sim::demo::RegistryApi*> apis;
    for (const auto& api : sim::demo::registryApis()) {
        apis[api.service] = &api;
    }
    std::size_t checked = 0;
    for (const auto& r : sim::demo::registryResources()) {
        SCOPED_TRACE(r.service + " " + r.nomeRecurso);
        sim::ServiceSimulator* target = byService.at(r.service);
        const sim::demo::RegistryApi& api = *apis.at(r.service);
        HttpRequest req;
        // Whatever is neither GET nor POST goes out as PUT. A row with a further method would then
        // fail the comparison with lastRequest() below.
        req.method = r.method == "GET"    ? HttpMethod::Get
                     : r.method == "POST" ? HttpMethod::Post
                                          : HttpMethod::Put;
        req.url = fill(sim::demo::resourceUrl(r, target->port()));
        req.body = "{}";
        req.contentType = "application/json";
        // Without this a 5xx reply is thrown as HttpServerError, and the check for 500 below, with
        // its URL and body, would not be reached.
        req.raiseOnServerError = false;
        // The two logins come before the general branches because they carry the account in place
        // of a token. This one replaces the whole request and keeps only its URL.
        if (r.nomeRecurso == "Authenticate" && r.service == "ravex") {
            req = passwordGrantRequest(req.url, api.usuario, api.senha);
        } else if (r.nomeRecurso == "Authenticate" && r.service == "pathfind") {
            req.body =
                Json{{"operationCode", api.dominio}, {"userCode", api.usuario}, {"uuid", api.senha}}
                    .dump();
        } else if (r.service == "ravex") {
            // The token is asked of the simulator directly, so the result does not depend on an
            // Authenticate row having run earlier.
            req.withBearer(sims.ravex.validToken());
        } else if (r.service == "pathfind") {
            req.withBearer(sims.pathfind.validToken());
        } else {
            req.withBasicAuth(api.usuario, api.senha)
                .withHeader("X-App-Trafegus", sim::demo::kTrafegusAppCode);
        }
        // Ensures that lastRequest() below can only be this call. If nothing arrives it throws,
        // instead of returning the request of the previous resource.
        target->clearRequests();
        const HttpResponse resp = http.send(req);
        // Looks for the text given for unregistered paths, not for status 404: a registered
        // resource may answer 404 too, as the Trafegus status call does for an unknown trip.
        EXPECT_EQ(resp.body.find("No HTTP resource"), std::string::npos) << req.url;
        EXPECT_NE(resp.status, 401) << req.url << " " << resp.body;
        EXPECT_NE(resp.status, 403) << req.url << " " << resp.body;
        EXPECT_NE(resp.status, 500) << req.url << " " << resp.body;
        EXPECT_EQ(target->lastRequest().method, r.method);
        ++checked;
    }
    EXPECT_EQ(checked, sim::demo::registryResources().size());
    // The demo API rows point at the demo ports.
    for (const auto& api : sim::demo::registryApis()) {
        EXPECT_EQ(api.url.rfind("http://127.0.0.1:1808", 0), 0u) << api.url;
    }
}
