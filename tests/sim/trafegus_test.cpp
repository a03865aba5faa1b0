// The Trafegus simulator over HTTP: Basic authentication and the
// application header on every call, search-and-create of the trip's
// entities, trip creation and its status changes.

#include "sim/trafegus.h"
#include "support.h"

using namespace platform::net;
using simtest::Json;
using simtest::json;
using simtest::jsonRequest;

namespace {

// Each test starts with its own simulator, so vehicles, drivers and trips have to be created anew.
// Tests go through call() when they want valid credentials and build the request by hand when the
// credentials are the subject.
class TrafegusTest : public ::testing::Test {
protected:
    void SetUp() override { trafegus_.start(); }

    std::string url(const std::string& tail) const {
        return trafegus_.baseUrl() + sim::TrafegusSimulator::kBasePath + tail;
    }
    // Takes the request by value and returns the changed copy, so a request kept by the caller
    // stays without credentials.
    HttpRequest authorised(HttpRequest r) const {
        r.withBasicAuth(sim::demo::kTrafegusUser, sim::demo::kTrafegusPassword)
            .withHeader("X-App-Trafegus", sim::demo::kTrafegusAppCode);
        return r;
    }
    // The body "{}" goes along with a GET as well unless the caller gives another. Statuses such
    // as 400 and 404 come back as plain responses, so tests compare them directly.
    HttpResponse call(HttpMethod method, const std::string& tail, const std::string& body = "{}") {
        HttpRequest r;
        r.method = method;
        r.url = url(tail);
        r.body = body;
        r.contentType = "application/json";
        return http_.send(authorised(r));
    }

    sim::TrafegusSimulator trafegus_;
    HttpClient http_;
};

}  // namespace

TEST_F(TrafegusTest, everyCallNeedsBasicAuthAndApplicationCode) {
    struct Case {
        const char* what;
        bool basic;
        const char* user;
        const char* password;
        const char* app;
        int status;
    };
    // The rows also fix the order of the checks. With neither credentials nor application code the
    // answer is 401, so the account is judged first, and 403 appears only once the account is
    // right. "12a" shows that a code with a letter in it is refused like a missing one.
    const Case cases[] = {
        {"nothing", false, "", "", nullptr, 401},
        {"wrong password", true, sim::demo::kTrafegusUser, "x", "101", 401},
        {"wrong user", true, "x", sim::demo::kTrafegusPassword, "101", 401},
        {"no app code", true, sim::demo::kTrafegusUser, sim::demo::kTrafegusPassword, nullptr, 403},
        {"bad app code", true, sim::demo::kTrafegusUser, sim::demo::kTrafegusPassword, "12a", 403},
        {"all right", true, sim::demo::kTrafegusUser, sim::demo::kTrafegusPassword, "101", 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HttpRequest r = HttpRequest::get(url("/autenticacao"));
        if (c.basic) {
            r.withBasicAuth(c.user, c.password);
        }
        // A null pointer means that the header is left out, which is not the same as sending it
        // empty.
        if (c.app != nullptr) {
            r.withHeader("X-App-Trafegus", c.app);
        }
        const HttpResponse resp = http_.send(r);
        EXPECT_EQ(resp.status, c.status) << resp.body;
        if (c.status == 401) {
            // HTTP asks for this header with a 401, so that the client knows which scheme to use.
            EXPECT_EQ(resp.header("WWW-Authenticate"), "Basic realm=\"Trafegus\"");
        }
    }
}

TEST_F(TrafegusTest, searchFindsWhatWasCreated) {
    struct Case {
        const char* kind;
        const char* keyField;
        const char* key;
        const char* searchKey;
        const char* codeField;
    };
    // Three of the kinds are created with a punctuated key and searched with the bare one, so the
    // simulator has to treat both as equal: "123.456.789-01" is found as "12345678901". The name
    // of the code field does not follow from the kind either: "ajudante" answers with
    // "codigo_embarcador".
    const Case cases[] = {
        {"veiculo", "placa", "ABC-1D23", "ABC1D23", "codigo_veiculo"},
        {"motorista", "cpf_motorista", "123.456.789-01", "12345678901", "codigo_motorista"},
        {"ajudante", "cpf_ajudante", "98765432100", "98765432100", "codigo_embarcador"},
        {"transportador", "documento_transportador", "12.345.678/0001-99", "12345678000199",
         "codigo_transportador"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string kind = c.kind;
        const HttpResponse missing = call(HttpMethod::Get, "/" + kind + "/" + c.searchKey);
        // Not found is no HTTP error here. The status stays 200, and a caller can tell only by the
        // missing "codigo".
        EXPECT_EQ(missing.status, 200);
        EXPECT_FALSE(json(missing).contains("codigo")) << missing.body;
        // A search with an empty key finds nothing either.
        EXPECT_FALSE(json(call(HttpMethod::Get, "/" + kind + "/")).contains("codigo"));

        const Json body{{kind, Json::array({Json{{c.keyField, c.key}, {"nome", "Fulano"}}})}};
        const HttpResponse created = call(HttpMethod::Post, "/" + kind, body.dump());
        EXPECT_EQ(created.status, 200);
        // The conversion to std::string throws if the field is absent or a number, so this line
        // also checks that the code is sent as text.
        const std::string code = json(created)[c.codeField];
        EXPECT_FALSE(code.empty());

        const HttpResponse found = call(HttpMethod::Get, "/" + kind + "/" + c.searchKey);
        // The same code has two names: the creation returns it in a field of the kind, the search
        // returns it as "codigo".
        EXPECT_EQ(json(found)["codigo"], code);
        // Sent again, the same code.
        EXPECT_EQ(json(call(HttpMethod::Post, "/" + kind, body.dump()))[c.codeField], code);

        // An entry without its key field is refused with a text in "error". The check after it
        // sends a body that lacks the list named after the kind, which is refused as well.
        const HttpResponse invalid =
            call(HttpMethod::Post, "/" + kind, Json{{kind, Json::array({Json::object()})}}.dump());
        EXPECT_EQ(invalid.status, 400);
        EXPECT_TRUE(json(invalid)["error"].is_string());
        EXPECT_EQ(call(HttpMethod::Post, "/" + kind, Json{{"x", 1}}.dump()).status, 400);
    }
}

TEST_F(TrafegusTest, tripNeedsKnownVehicleAndDriverThenChangesStatus) {
    Json trip = {{"viag_codigo_externo", "3001"},
                 {"viag_ttra_codigo", "1"},
                 {"veiculos", Json::array({Json{{"placa", "ABC1D23"}}})},
                 {"motoristas", Json::array({Json{{"cpf_moto", "12345678901"}}})},
                 {"locais", Json::array()}};
    // The same text is posted four times below. What changes between the posts is the state of the
    // simulator, not the request.
    const std::string body = Json{{"viagem", Json::array({trip})}}.dump(2);

    // A trip that is refused for its content still answers 200. The refusal shows in the missing
    // "cod_viagem" and in "mensagem", which lists both problems at once, the vehicle before the
    // driver.
    const HttpResponse refused = call(HttpMethod::Post, "/viagem", body);
    EXPECT_EQ(refused.status, 200);
    const Json r = json(refused);
    EXPECT_FALSE(r.contains("cod_viagem"));
    ASSERT_EQ(r["mensagem"].size(), 2u);
    EXPECT_EQ(r["mensagem"][0], "veículo ABC1D23 não cadastrado");
    EXPECT_EQ(r["mensagem"][1], "motorista 12345678901 não cadastrado");
    // The last trip is kept even when it was refused, so a test can look at what was sent in
    // either case.
    EXPECT_EQ(trafegus_.lastTrip()["viag_codigo_externo"], "3001");

    // Registered with punctuation while the trip names them without, so the trip check has to
    // compare the keys in the same reduced form as the search does.
    trafegus_.addEntity("veiculo", "ABC-1D23");
    trafegus_.addEntity("motorista", "123.456.789-01");
    const Json accepted = json(call(HttpMethod::Post, "/viagem", body));
    const std::string code = accepted["cod_viagem"];
    EXPECT_FALSE(code.empty());
    EXPECT_EQ(trafegus_.tripState(code), "criada");
    // The same external code is refused while the trip is active.
    EXPECT_FALSE(json(call(HttpMethod::Post, "/viagem", body)).contains("cod_viagem"));

    const std::string status = "/viagem/" + code + "/status";
    // The blank before the brace is part of the text that is sent. JSON allows leading white
    // space, so the simulator must accept it.
    const std::string effect = R"( {"status_viagem": {"id_novo_status": 1}})";
    const std::string cancel = R"( {"status_viagem": {"id_novo_status": 2}})";
    // New status 1 takes the trip from "criada" to "efetivada" and 2 takes it on to "cancelada".
    // Repeating a change that is already done gives 400 and leaves the state as it was.
    EXPECT_EQ(call(HttpMethod::Put, status, effect).status, 201);
    EXPECT_EQ(trafegus_.tripState(code), "efetivada");
    EXPECT_EQ(call(HttpMethod::Put, status, effect).status, 400);
    EXPECT_EQ(call(HttpMethod::Put, status, cancel).status, 201);
    EXPECT_EQ(trafegus_.tripState(code), "cancelada");
    EXPECT_EQ(call(HttpMethod::Put, status, cancel).status, 400);
    // Readable JSON without "status_viagem" is a bad request; the next line shows that an unknown
    // trip code gives 404 instead.
    EXPECT_EQ(call(HttpMethod::Put, status, R"({"status": 1})").status, 400);
    EXPECT_EQ(call(HttpMethod::Put, "/viagem/1/status", cancel).status, 404);

    // Once cancelled, the external code may be used again.
    EXPECT_TRUE(json(call(HttpMethod::Post, "/viagem", body)).contains("cod_viagem"));
}

TEST_F(TrafegusTest, tripWithoutExternalCodeOrVehiclesIsRefused) {
    // The external code is missing and both lists are empty: three gaps, and three messages are
    // expected, so the check does not stop at the first one.
    const HttpResponse r =
        call(HttpMethod::Post, "/viagem", R"({"viagem":[{"veiculos":[],"motoristas":[]}]})");
    const Json j = json(r);
    EXPECT_FALSE(j.contains("cod_viagem"));
    EXPECT_EQ(j["mensagem"].size(), 3u);
    // A body that is not JSON gets a 400, unlike a readable trip that is refused with 200 and
    // messages.
    EXPECT_EQ(call(HttpMethod::Post, "/viagem", "not json").status, 400);
}
