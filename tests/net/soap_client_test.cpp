// The SOAP client against the Visilog route service simulator.

#include <gtest/gtest.h>

#include "platform/net/http_client.h"
#include "platform/net/soap_client.h"
#include "sim/demo.h"
#include "sim/visilog.h"

using namespace platform::net;

namespace {

// The account travels as JSON text inside one SOAP parameter. The password is pasted in as it is,
// so it must hold no quote or backslash.
std::string demoAccount(const std::string& password = sim::demo::kVisilogPassword) {
    return std::string(R"([{"AUT_CONTA":212,"AUT_LOCAL":"001","AUT_SENHA":")") + password +
           R"(","AUT_USUARIO":")" + sim::demo::kVisilogUser + "\"}]";
}

class SoapClientTest : public ::testing::Test {
protected:
    // The service has to run before a test body builds its SoapClient, because the client takes
    // service_.endpoint() in its constructor. Each test gets its own fixture, and with it its own
    // service_ object.
    void SetUp() override { service_.start(); }

    // Dates are day/month/year text. Lote and status are sent empty, and the tests that want no
    // particular route pass an empty codRota.
    SoapClient::Params period(const std::string& account, const std::string& codRota,
                              const std::string& from, const std::string& to) {
        return {{"SeacAut", account}, {"Lote", ""},    {"status", ""},
                {"codRota", codRota}, {"dateI", from}, {"dateF", to}};
    }

    sim::VisilogSimulator service_;
    HttpClient http_;
};

}  // namespace

TEST_F(SoapClientTest, callPostsDocumentLiteralEnvelopeWithSoapAction) {
    SoapClient soap(http_, service_.endpoint(), sim::demo::kVisilogNamespace);
    // No routes were set on this service, so the list after the "T|" mark is empty.
    const std::string result =
        soap.call("getRotasPer", period(demoAccount(), "", "01/03/2024", "31/03/2024"));
    EXPECT_EQ(result, "T|[]");

    const sim::Request got = service_.lastRequest();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.path, sim::demo::kVisilogPath);
    // The action is the namespace followed directly by the operation, so the namespace must bring
    // its own trailing slash. The quotes are part of the header value.
    EXPECT_EQ(got.header("SOAPAction"), "\"http://tempuri.org/getRotasPer\"");
    EXPECT_EQ(got.header("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_NE(got.body.find("<getRotasPer xmlns=\"http://tempuri.org/\">"), std::string::npos)
        << got.body;
    EXPECT_NE(got.body.find("<dateF>31/03/2024</dateF>"), std::string::npos) << got.body;
}

TEST_F(SoapClientTest, markupInParametersAndResultsSurvivesEscaping) {
    // Two routes are stored and one is asked for. Only if '&' and '<' reach the service unescaped
    // again does the filter find "A&B<1>" and leave "other" out.
    service_.setRoutes(R"([{"ROT_CODROTA":"A&B<1>","ROT_PLACA":"ABC-1234","ROT_LISTPED":[]},
                           {"ROT_CODROTA":"other","ROT_PLACA":"XYZ9A99","ROT_LISTPED":[]}])");
    SoapClient soap(http_, service_.endpoint(), sim::demo::kVisilogNamespace);
    const std::string result =
        soap.call("getRotasPer", period(demoAccount(), "A&B<1>", "01/01/2024", "31/12/2024"));
    EXPECT_EQ(result, R"(T|[{"ROT_CODROTA":"A&B<1>","ROT_PLACA":"ABC-1234","ROT_LISTPED":[]}])");
}

TEST_F(SoapClientTest, faultRaisesSoapFaultWithCodeAndText) {
    SoapClient soap(http_, service_.endpoint(), sim::demo::kVisilogNamespace);
    try {
        soap.call("getNothing", {{"SeacAut", demoAccount()}});
        // Without this line a call that returned normally would pass the test, as the checks stand
        // only in the handler.
        FAIL() << "no SoapFault";
    } catch (const SoapFault& f) {
        EXPECT_EQ(f.status(), 500);
        EXPECT_EQ(f.faultCode(), "soap:Client");
        EXPECT_NE(f.faultString().find("getNothing"), std::string::npos) << f.faultString();
        EXPECT_NE(std::string(f.what()).find("SOAP fault soap:Client"), std::string::npos);
    }
}

TEST_F(SoapClientTest, wrongNamespaceIsRefusedByTheService) {
    // Only the namespace differs from the calls that succeed, so the fault can come from nothing
    // else.
    SoapClient soap(http_, service_.endpoint(), "http://example.org/other/");
    EXPECT_THROW(soap.call("getRotasPer", period(demoAccount(), "", "01/01/2024", "02/01/2024")),
                 SoapFault);
}

TEST_F(SoapClientTest, replyWithoutResultElementIsBadReply) {
    // The queued reply stands in for the service's own answer. It is well-formed XML with status
    // 200, so neither the status nor the parser can be what rejects it.
    service_.queueReply(sim::demo::kVisilogPath,
                        sim::Reply::xml(200, "<?xml version=\"1.0\"?><a><b/></a>"));
    SoapClient soap(http_, service_.endpoint(), sim::demo::kVisilogNamespace);
    try {
        soap.call("getRotasPer", period(demoAccount(), "", "01/01/2024", "02/01/2024"));
        FAIL() << "no HttpError";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.cause(), HttpError::Cause::BadReply);
    }
}

TEST(SoapClientEnvelope, readResultFindsTheOperationResultOnly) {
    const std::string reply =
        R"(<?xml version="1.0" encoding="utf-8"?>)"
        R"(<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>)"
        R"(<getRotasPerResponse xmlns="http://tempuri.org/"><getRotasPerResult>T|[{"a":"&lt;b&gt;"}])"
        R"(</getRotasPerResult></getRotasPerResponse></soap:Body></soap:Envelope>)";
    // Entities are resolved once: "&lt;b&gt;" in the reply is "<b>" in the result.
    EXPECT_EQ(SoapClient::readResult(reply, "getRotasPer"), R"(T|[{"a":"<b>"}])");
    // "getRotas" is the beginning of "getRotasPer", so a search by prefix would wrongly find a
    // result here.
    EXPECT_EQ(SoapClient::readResult(reply, "getRotas"), std::nullopt);
    EXPECT_EQ(SoapClient::readResult("not xml", "getRotasPer"), std::nullopt);
}

TEST_F(SoapClientTest, aReplyThatIsNotTheAnswerSaysWhichPartFailed) {
    using P = SoapReplyError::Problem;
    const std::string envelope =
        R"(<?xml version="1.0"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/">)"
        "\n<soap:Body><getRotasPerResponse xmlns=\"http://tempuri.org/\">";
    const struct {
        const char* caso;
        sim::Reply reply;
        P problem;
        long long line;  // of a reply that is not XML
    } cases[] = {
        {"no result element",
         sim::Reply::xml(200, envelope + "</getRotasPerResponse></soap:Body>"
                                         "</soap:Envelope>"),
         P::NoResult, 0},
        {"cut off inside the result", sim::Reply::xml(200, envelope + "<getRotasPerResult>T|[<"),
         P::NotXml, 2},
        {"not XML at all", sim::Reply::text(200, "OK"), P::NotXml, 1},
        {"empty", sim::Reply::xml(200, ""), P::Empty, 0},
        {"status 404 without a fault", sim::Reply::htmlErrorPage(404), P::Status, 0},
    };
    SoapClient soap(http_, service_.endpoint(), sim::demo::kVisilogNamespace);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caso);
        service_.queueReply(sim::demo::kVisilogPath, c.reply);
        try {
            soap.call("getRotasPer", period(demoAccount(), "", "01/01/2024", "02/01/2024"));
            ADD_FAILURE() << "no SoapReplyError";
        } catch (const SoapReplyError& e) {
            EXPECT_EQ(e.cause(), HttpError::Cause::BadReply);
            EXPECT_EQ(e.problem(), c.problem);
            EXPECT_EQ(e.operation(), "getRotasPer");
            EXPECT_EQ(e.status(), c.reply.status);
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.column() > 0, c.line > 0);
        }
    }
}
