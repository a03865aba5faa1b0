// The two services that do not speak JSON: the Visilog SOAP route service
// and the NF-e middleware's registration query (XML).

#include <memory>
#include <vector>

#include "platform/net/soap_client.h"
#include "sim/nfe.h"
#include "sim/visilog.h"
#include "support.h"

using namespace platform::net;
using simtest::Json;

namespace {

// Builds the value of the SeacAut parameter, which is JSON text inside a SOAP element: a list with
// one account object. The account number is compared as well as user and password: 212 is
// accepted, 213 is refused below.
std::string account(const std::string& user, const std::string& password, int conta = 212) {
    return Json::array({Json{{"AUT_CONTA", conta},
                             {"AUT_LOCAL", "001"},
                             {"AUT_SENHA", password},
                             {"AUT_USUARIO", user}}})
        .dump();
}

const std::string kDemoAccount = account(sim::demo::kVisilogUser, sim::demo::kVisilogPassword);

class VisilogTest : public ::testing::Test {
protected:
    void SetUp() override {
        visilog_.start();
        // Route 1 and route 2 lie ten days apart to test the ends of a period. Route 3 has no
        // ROT_DATA, and the tests expect it in every period, so it appears in their lists unless a
        // route code filters it out.
        visilog_.setRoutes(R"([
          {"ROT_CODROTA": 1, "ROT_PLACA": "ABC1D23", "ROT_DATA": "10/03/2024",
           "ROT_LISTPED": [{"PED_DOC": 501, "PED_ROTA_SEQ": 1, "PED_ROTA": 1}]},
          {"ROT_CODROTA": 2, "ROT_PLACA": "XYZ9K88", "ROT_DATA": "20/03/2024", "ROT_LISTPED": []},
          {"ROT_CODROTA": 3, "ROT_PLACA": "", "ROT_LISTPED": []}])");
        // Built after start(), because the endpoint has to name the port that is being served.
        // This is also why soap_ is a pointer and not a plain member.
        soap_ =
            std::make_unique<SoapClient>(http_, visilog_.endpoint(), sim::demo::kVisilogNamespace);
    }

    std::string routesPer(const std::string& aut, const std::string& from, const std::string& to,
                          const std::string& codRota = "") {
        // An empty codRota means no filter on the route. Lote and status are sent empty in each
        // call from here.
        return soap_->call("getRotasPer", {{"SeacAut", aut},
                                           {"Lote", ""},
                                           {"status", ""},
                                           {"codRota", codRota},
                                           {"dateI", from},
                                           {"dateF", to}});
    }
    // The route codes of a "T|[...]" answer.
    static std::vector<int> codes(const std::string& answer) {
        // The answer starts with "T|" on success and "F|" on refusal, and the JSON begins after
        // these two characters. EXPECT does not stop the helper, so text that is not JSON makes
        // the parse throw and fails the test.
        EXPECT_EQ(answer.substr(0, 2), "T|") << answer;
        std::vector<int> out;
        for (const auto& r : Json::parse(answer.substr(2))) {
            out.push_back(r["ROT_CODROTA"]);
        }
        return out;
    }

    sim::VisilogSimulator visilog_;
    HttpClient http_;
    std::unique_ptr<SoapClient> soap_;
};

}  // namespace

TEST_F(VisilogTest, routesOfAPeriodForTheDemoAccount) {
    // Route 1, of 10/03, lies inside the period and route 2, of 20/03, outside. The next check
    // uses exactly these two dates as limits and gets both routes, so both ends belong to the
    // period.
    EXPECT_EQ(codes(routesPer(kDemoAccount, "01/03/2024", "15/03/2024")), (std::vector<int>{1, 3}));
    EXPECT_EQ(codes(routesPer(kDemoAccount, "10/03/2024", "20/03/2024")),
              (std::vector<int>{1, 2, 3}));
    // The route code works on top of the period and removes the undated route 3 too.
    EXPECT_EQ(codes(routesPer(kDemoAccount, "10/03/2024", "20/03/2024", "2")),
              (std::vector<int>{2}));
    // This operation takes a single "date" in place of the pair dateI and dateF; the undated route
    // 3 is returned here as well.
    const std::string one = soap_->call("getRotas", {{"SeacAut", kDemoAccount},
                                                     {"Lote", ""},
                                                     {"status", ""},
                                                     {"codRota", ""},
                                                     {"date", "20/03/2024"}});
    EXPECT_EQ(codes(one), (std::vector<int>{2, 3}));
    EXPECT_EQ(soap_->call("deletePedidosLote",
                          {{"SeacAut", kDemoAccount}, {"Lote", "L7"}, {"Justificativa", "x"}}),
              "T|Lote L7 excluído");
    // The route list arrives exactly as set.
    const Json first = Json::parse(routesPer(kDemoAccount, "10/03/2024", "10/03/2024").substr(2));
    // Reads a field of the nested order list, which codes() does not look at. The value has to
    // arrive as a number, not as text.
    EXPECT_EQ(first[0]["ROT_LISTPED"][0]["PED_DOC"], 501);
}

TEST_F(VisilogTest, wrongAccountOrDateAnswersF) {
    // Each row spoils one thing: the password, the user, the account number, the JSON of the
    // account, and the date, which is given as year-month-day where day/month/year is expected.
    const std::string refusals[] = {
        routesPer(account(sim::demo::kVisilogUser, "wrong"), "01/03/2024", "31/03/2024"),
        routesPer(account("other", sim::demo::kVisilogPassword), "01/03/2024", "31/03/2024"),
        routesPer(account(sim::demo::kVisilogUser, sim::demo::kVisilogPassword, 213), "01/03/2024",
                  "31/03/2024"),
        routesPer("not json", "01/03/2024", "31/03/2024"),
        routesPer(kDemoAccount, "2024-03-01", "31/03/2024"),
    };
    for (const auto& r : refusals) {
        // These refusals are normal results, so the SOAP call returns them as text instead of
        // throwing. Callers must look at the prefix.
        EXPECT_EQ(r.substr(0, 2), "F|") << r;
    }
}

TEST_F(VisilogTest, unreadableEnvelopeOrWrongActionIsAFault) {
    struct Case {
        const char* what;
        std::string body;
        std::string action;
    };
    // This client serves just to write the envelope text; the cases below send that text
    // themselves through http_, so that body and SOAPAction can be made to disagree.
    const std::string good = SoapClient(http_, "", sim::demo::kVisilogNamespace)
                                 .buildEnvelope("getRotasPer", {{"SeacAut", kDemoAccount},
                                                                {"dateI", "01/03/2024"},
                                                                {"dateF", "02/03/2024"}});
    // The action values carry their own double quotes, as SOAP 1.1 clients usually send them. The
    // last row is well-formed XML whose envelope belongs to the SOAP 1.2 namespace, which must be
    // refused like broken XML.
    const Case cases[] = {
        {"not xml", "<soap:Envelope", "\"http://tempuri.org/getRotasPer\""},
        {"no action", good, ""},
        {"other action", good, "\"http://tempuri.org/getRotas\""},
        {"soap 1.2",
         "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body/>"
         "</e:Envelope>",
         "\"http://tempuri.org/getRotasPer\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HttpRequest r = HttpRequest::post(visilog_.endpoint(), c.body, "text/xml; charset=utf-8");
        // An empty action stands for leaving the header out altogether.
        if (!c.action.empty()) {
            r.withHeader("SOAPAction", c.action);
        }
        // SOAP 1.1 sends faults with status 500, which the client would throw as an error. With
        // this off the fault body can be read.
        r.raiseOnServerError = false;
        const HttpResponse resp = http_.send(r);
        EXPECT_EQ(resp.status, 500);
        EXPECT_NE(resp.body.find("<faultcode>soap:Client</faultcode>"), std::string::npos)
            << resp.body;
    }
    // Unquoted SOAPAction is accepted as well.
    HttpRequest plain = HttpRequest::post(visilog_.endpoint(), good, "text/xml; charset=utf-8");
    plain.withHeader("SOAPAction", "http://tempuri.org/getRotasPer");
    const auto result = SoapClient::readResult(http_.send(plain).body, "getRotasPer");
    // Ends the test before the optional is read below, since reading an empty one is undefined
    // behaviour.
    ASSERT_TRUE(result.has_value());
    // No dated route falls between 01/03 and 02/03, so the undated one is left. The envelope has
    // no Lote, status or codRota, which shows that these elements may be absent.
    EXPECT_EQ(codes(*result), (std::vector<int>{3}));
}

TEST_F(VisilogTest, serviceDescriptionNamesServicePortAndOperations) {
    const HttpResponse wsdl = http_.send(HttpRequest::get(visilog_.endpoint() + "?wsdl"));
    EXPECT_EQ(wsdl.status, 200);
    // The pieces are searched as plain text, so attribute order and quotes in the description
    // matter. The location stops after the colon because the port is not fixed by the test.
    for (const char* part : {"wsdl:service name=\"VisiLog_Rotas_PRO_WS\"",
                             "wsdl:port name=\"VisiLog_Rotas_PRO_WSSoap\"",
                             "soapAction=\"http://tempuri.org/getRotasPer\"", "name=\"dateF\"",
                             "name=\"deletePedidosLote\"", "location=\"http://127.0.0.1:"}) {
        EXPECT_NE(wsdl.body.find(part), std::string::npos) << part;
    }
}

TEST(VisilogRoutes, mustBeAJsonArray) {
    sim::VisilogSimulator v;
    // Valid JSON that is not a list and text that is not JSON must both end in
    // std::invalid_argument. The parse error of nlohmann::json is not of that type, so setRoutes
    // has to translate it. An empty list is allowed, and the simulator need not be started.
    EXPECT_THROW(v.setRoutes("{}"), std::invalid_argument);
    EXPECT_THROW(v.setRoutes("[oops"), std::invalid_argument);
    EXPECT_NO_THROW(v.setRoutes("[]"));
}

namespace {

// The text of the first <tag>...</tag>, as the module reads the reply.
std::string tag(const std::string& xml, const std::string& name, std::size_t from = 0) {
    // Finds the opening tag only when it has no attributes and no prefix.
    const auto open = xml.find("<" + name + ">", from);
    const auto close = xml.find("</" + name + ">", from);
    if (open == std::string::npos || close == std::string::npos) {
        // A missing element and an empty one both give an empty string, so callers cannot tell
        // them apart by this function.
        return {};
    }
    // The 2 stands for '<' and '>'. In "<UF>SP</UF>" open is 0 and close is 6, so the text starts
    // at 0 + 2 + 2 = 4 and is 6 - 0 - 2 - 2 = 2 characters long.
    return xml.substr(open + name.size() + 2, close - open - name.size() - 2);
}

std::vector<std::string> allOf(const std::string& xml, const std::string& name) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while ((at = xml.find("<" + name + ">", at)) != std::string::npos) {
        out.push_back(tag(xml, name, at));
        // One step past the '<' is enough for the next search to miss this element. In
        // "<IE>111</IE><IE>222</IE>" the hits are at 0 and 12, and the values come back in
        // document order, which the comparisons below rely on.
        ++at;
    }
    return out;
}

class NfeTest : public ::testing::Test {
protected:
    void SetUp() override { nfe_.start(); }

    // A complete, acceptable query for the target; tests of errors take it and spoil one part. The
    // UF goes into the URL as given, so its case can be tested.
    HttpRequest query(const std::string& target, const std::string& uf = "SP") const {
        HttpRequest r =
            HttpRequest::get(nfe_.baseUrl() + sim::NfeSimulator::kPath + "?grupo=1" +
                             "&cnpj=11222333000181&CNPJConsCad=" + target + "&UF=" + uf);
        // The cnpj and the group are sent twice, in the URL and as headers. The simulator wants
        // the headers too: a query without them is refused below.
        r.withHeader("encode", "true")
            .withHeader("cnpj", "11222333000181")
            .withHeader("grupo", "1");
        r.withBasicAuth(sim::demo::kNfeUser, sim::demo::kNfePassword);
        r.timeoutMs = 12000;
        return r;
    }

    sim::NfeSimulator nfe_;
    HttpClient http_;
};

}  // namespace

TEST_F(NfeTest, registrationDependsOnTheCnpjByDefault) {
    struct Case {
        const char* cnpj;
        const char* cStat;
        std::vector<std::string> cSit;
    };
    // The middle CNPJs differ only in their last two digits, yet give one registration (00), two
    // (99) or none (98). cStat is "111" for one, "112" for several and "259" for none, and cSit
    // has one value for each registration.
    const Case cases[] = {
        {"11444777000161", "111", {"1"}},      {"12345678000100", "111", {"0"}},
        {"12345678000199", "112", {"0", "1"}}, {"12345678000198", "259", {}},
        {"12345678901", "111", {"1"}},  // a CPF
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cnpj);
        const HttpResponse r = http_.send(query(c.cnpj));
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.header("Content-Type"), "text/xml; charset=utf-8");
        EXPECT_EQ(tag(r.body, "cStat"), c.cStat);
        EXPECT_FALSE(tag(r.body, "xMotivo").empty());
        // For "259" the expected list is empty, so the reply must not contain the element at all.
        EXPECT_EQ(allOf(r.body, "cSit"), c.cSit);
        EXPECT_LE(r.body.size(), 4000u);
        // This word marks the refused replies, as the 401 below shows, so it must not occur in a
        // good one.
        EXPECT_EQ(r.body.find("EXCEPTION"), std::string::npos);
    }
    // The UF and the IE of each registration are in the reply: the CNPJ's
    // first nine digits and 110, 111, ...
    const HttpResponse two = http_.send(query("12345678000199", "rs"));
    // The UF was asked for as "rs" and must come back in capitals.
    EXPECT_EQ(tag(two.body, "UF"), "RS");
    EXPECT_EQ(allOf(two.body, "IE"), (std::vector<std::string>{"123456780110", "123456780111"}));
}

TEST_F(NfeTest, registrationsCanBeSetPerCnpj) {
    // Set with punctuation and queried without, so both forms must lead to the same entry. The
    // first two texts of each registration are its IE and its cSit, as the checks below show.
    nfe_.setRegistrations("12.345.678/0001-95",
                          {{"111", "0", "A"}, {"222", "1", "B"}, {"333", "0", "C"}});
    const HttpResponse r = http_.send(query("12345678000195"));
    // "112" stands for more than one registration, not for exactly two.
    EXPECT_EQ(tag(r.body, "cStat"), "112");
    EXPECT_EQ(allOf(r.body, "IE"), (std::vector<std::string>{"111", "222", "333"}));
    EXPECT_EQ(allOf(r.body, "cSit"), (std::vector<std::string>{"0", "1", "0"}));
    // Replaces the three registrations set above, and the running service must use the change for
    // its next reply.
    nfe_.setNotRegistered("12345678000195");
    EXPECT_EQ(tag(http_.send(query("12345678000195")).body, "cStat"), "259");
}

TEST_F(NfeTest, credentialsAndParametersAreChecked) {
    HttpRequest noAuth = query("12345678000195");
    // basicAuth is optional; emptied, the request goes out without credentials.
    noAuth.basicAuth.reset();
    const HttpResponse refused = http_.send(noAuth);
    EXPECT_EQ(refused.status, 401);
    EXPECT_NE(refused.body.find("EXCEPTION"), std::string::npos);

    HttpRequest wrong = query("12345678000195");
    // Overwrites the right credentials that query() has already put into the request.
    wrong.withBasicAuth(sim::demo::kNfeUser, "nope");
    EXPECT_EQ(http_.send(wrong).status, 401);

    struct Case {
        const char* what;
        HttpRequest request;
    };
    HttpRequest badHeader = query("12345678000195");
    // The assignment replaces the whole header list, so "encode" and "cnpj" are gone. The
    // credentials are kept apart in basicAuth and stay, so the request is refused for its headers
    // and not with 401.
    badHeader.headers = {{"grupo", "1"}};
    // The last row is written out by hand because query() always asks for group 1.
    const Case cases[] = {
        {"no target", query("")},
        {"bad UF", query("12345678000195", "XX")},
        {"short CNPJ", query("123")},
        {"headers missing", badHeader},
        {"other group", HttpRequest::get(nfe_.baseUrl() + sim::NfeSimulator::kPath +
                                         "?grupo=9&cnpj=1&CNPJConsCad=12345678000195&UF=SP")
                            .withBasicAuth(sim::demo::kNfeUser, sim::demo::kNfePassword)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpResponse r = http_.send(c.request);
        // Once the credentials are right, bad parameters are answered with 200, and the error is
        // told only by the start of the body. A caller that looks at the status alone would take
        // it for a result.
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body.rfind("EspdManNFeException|", 0), 0u) << r.body;
        // An error text must not carry a cStat, or it could be read as a registration answer.
        EXPECT_TRUE(tag(r.body, "cStat").empty());
    }
}
