// Pure helpers of the HTTP layer: form encoding, the password grant request,
// header lookup and the URL as error messages show it.

#include <gtest/gtest.h>

#include "platform/net/http.h"

using namespace platform::net;

TEST(FormUrlEncode, encodesEveryReservedByteAndKeepsOrder) {
    // Pairs come out in the order given, not sorted, so a body can be compared as one string.
    EXPECT_EQ(formUrlEncode({{"b", "2"}, {"a", "1"}}), "b=2&a=1");
    // A space becomes %20, not '+', and a real plus becomes %2B. Names are encoded by the same
    // rule as values.
    EXPECT_EQ(formUrlEncode({{"user name", "p&ss=w+rd/?"}}), "user%20name=p%26ss%3Dw%2Brd%2F%3F");
    // UTF-8 bytes of "ção" and the unreserved marks that stay as they are
    EXPECT_EQ(formUrlEncode({{"k", "ção-._~"}}), "k=%C3%A7%C3%A3o-._~");
    // An empty value keeps its '=', so the field is still sent; an empty list gives an empty
    // string.
    EXPECT_EQ(formUrlEncode({{"empty", ""}}), "empty=");
    EXPECT_EQ(formUrlEncode({}), "");
}

TEST(PasswordGrantRequest, postsFormWithGrantUserPasswordAndOptionalClient) {
    const HttpRequest r = passwordGrantRequest("http://h/token", "ana", "s&1");
    EXPECT_EQ(r.method, HttpMethod::Post);
    EXPECT_EQ(r.url, "http://h/token");
    EXPECT_EQ(r.contentType, "application/x-www-form-urlencoded");
    // The '&' in the password must become %26. Left as it is, a form parser would read the
    // password as "s" and then a further field named "1".
    EXPECT_EQ(r.body, "grant_type=password&username=ana&password=s%261");

    const HttpRequest withClient =
        passwordGrantRequest("http://h/token", "ana", "x", "app 1", "cs", "read write");
    // The optional arguments follow the password as client_id, client_secret and scope. In the
    // shorter call above they leave no empty fields behind.
    EXPECT_EQ(withClient.body,
              "grant_type=password&username=ana&password=x&client_id=app%201&client_secret=cs&"
              "scope=read%20write");
}

TEST(BasicAuthorization, isBase64OfUserColonPassword) {
    // The example of RFC 7617.
    EXPECT_EQ(basicAuthorization("Aladdin", "open sesame"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
}

TEST(FindHeader, ignoresCaseAndReturnsTheFirst) {
    const HttpHeaders h = {{"Content-Type", "a"}, {"X-Id", "1"}, {"x-id", "2"}};
    EXPECT_EQ(findHeader(h, "content-type"), "a");
    EXPECT_EQ(findHeader(h, "X-ID"), "1");
    EXPECT_EQ(findHeader(h, "Missing"), std::nullopt);
    HttpResponse r;
    r.headers = h;
    // The member turns a missing header into an empty string, while findHeader gives nullopt. A
    // caller that must tell a missing header from an empty one needs findHeader.
    EXPECT_EQ(r.header("x-Id"), "1");
    EXPECT_EQ(r.header("none"), "");
}

TEST(SafeUrl, dropsUserInformationAndSecretQueryValues) {
    struct Case {
        const char* url;
        const char* shown;
    };
    // A hidden parameter keeps its name, spelling and place, and only its value turns into ***.
    // Ordinary ones such as cnpj stay readable, and a fragment is cut off.
    const Case cases[] = {
        {"http://127.0.0.1:8080/api/x", "http://127.0.0.1:8080/api/x"},
        {"http://user:pw@host:81/p?q=1", "http://host:81/p?q=1"},
        {"https://user@host/p", "https://host/p"},
        {"http://h/p?token=abc&page=2", "http://h/p?token=***&page=2"},
        {"http://h/p?senha=1&Password=2&access_token=3&apiKey=4&uuid=5&x=6",
         "http://h/p?senha=***&Password=***&access_token=***&apiKey=***&uuid=***&x=6"},
        {"http://h/a?cnpj=123&UF=SP#frag", "http://h/a?cnpj=123&UF=SP"},
        // Not a URL: cut at the query, credentials dropped all the same
        {"user:pw@nohost?token=1", "nohost"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(safeUrl(c.url), c.shown) << c.url;
    }
}

TEST(HttpError, messageNamesUrlAndCause) {
    const HttpError e(HttpError::Cause::Timeout, "http://h/x", "no reply within 5 ms");
    EXPECT_STREQ(e.what(), "http://h/x: no reply within 5 ms");
    EXPECT_EQ(e.cause(), HttpError::Cause::Timeout);
    EXPECT_EQ(e.url(), "http://h/x");

    HttpResponse r;
    r.status = 503;
    r.reason = "Service Unavailable";
    r.body = "<html>down</html>";
    const HttpServerError s("http://h/y", r);
    EXPECT_EQ(s.cause(), HttpError::Cause::ServerStatus);
    EXPECT_EQ(s.status(), 503);
    EXPECT_EQ(s.body(), "<html>down</html>");
    EXPECT_STREQ(s.what(), "http://h/y: o servidor respondeu HTTP 503 Service Unavailable");
}
