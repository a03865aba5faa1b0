#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::net {

enum class HttpMethod { Get, Post, Put, Delete, Patch };

// "GET", "POST", ...
const char* methodName(HttpMethod method);

// Header lines in the order they are sent or were received. Names compare
// without regard to case (see findHeader).
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Value of the first header named `name` (any case), or nullopt.
std::optional<std::string> findHeader(const HttpHeaders& headers, std::string_view name);

struct BasicCredentials {
    std::string user;
    std::string password;
};

// One request. Text is UTF-8; `body` is sent byte for byte.
struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::string body;
    // Sent as Content-Type when not empty. A body without a type goes out as
    // application/octet-stream.
    std::string contentType;
    // Extra header lines, sent as given (after Content-Type and Authorization).
    HttpHeaders headers;
    // Basic authentication: "Authorization: Basic base64(user:password)".
    std::optional<BasicCredentials> basicAuth;
    // Bearer authentication when not empty: "Authorization: Bearer <token>".
    // Ignored when basicAuth is set.
    std::string bearerToken;
    // Time-out of this request in milliseconds; 0 takes the client's.
    int timeoutMs = 0;
    // A reply with status 500 or above raises HttpServerError unless this is
    // cleared; lower statuses are always returned.
    bool raiseOnServerError = true;

    static HttpRequest get(std::string url);
    static HttpRequest post(std::string url, std::string body, std::string contentType);
    static HttpRequest put(std::string url, std::string body, std::string contentType);
    static HttpRequest del(std::string url);

    HttpRequest& withHeader(std::string name, std::string value);
    HttpRequest& withBasicAuth(std::string user, std::string password);
    HttpRequest& withBearer(std::string token);
    HttpRequest& withTimeout(int ms);
};

struct HttpResponse {
    int status = 0;
    std::string reason;
    HttpHeaders headers;
    std::string body;

    // First header of that name (any case), or "" when absent.
    std::string header(std::string_view name) const;
    bool isSuccess() const { return status >= 200 && status <= 299; }
};

// No usable reply: the request could not be sent, no reply arrived in time, the
// connection broke, TLS failed, or (HttpServerError) the server answered with
// status 500 or above. The message names the URL without user information and
// without secret query values, and says what went wrong; it never carries a
// password or a token.
class HttpError : public std::runtime_error {
public:
    enum class Cause {
        InvalidUrl,         // not an http or https URL
        NoApplication,      // no QCoreApplication in the process
        Timeout,            // no complete reply within the time-out; the request was aborted
        ConnectionRefused,  // nobody listens at the address
        ConnectionClosed,   // the server closed the connection before a full reply
        HostNotFound,       // the name did not resolve
        Tls,                // handshake or certificate failure
        Network,            // any other transport failure
        BadReply,           // a reply that could not be understood
        TooLarge,           // a reply body over the client's limit; the request was aborted
        ServerStatus,       // status 500 or above (HttpServerError)
    };

    HttpError(Cause cause, const std::string& safeUrl, const std::string& detail);

    Cause cause() const { return cause_; }
    // The URL as the message names it (see safeUrl()).
    const std::string& url() const { return url_; }
    // The cause in words, without the URL.
    const std::string& detail() const { return detail_; }

private:
    Cause cause_;
    std::string url_;
    std::string detail_;
};

// The server answered with status 500 or above. The reply is kept whole: the
// body (often an HTML error page) is what callers show and log.
class HttpServerError : public HttpError {
public:
    HttpServerError(const std::string& safeUrl, HttpResponse response);

    int status() const { return response_.status; }
    const std::string& body() const { return response_.body; }
    const HttpResponse& response() const { return response_; }

protected:
    HttpServerError(const std::string& safeUrl, HttpResponse response, const std::string& detail);

private:
    HttpResponse response_;
};

// How one request of a batch ended: its reply, or what send() would have
// raised instead (an HttpError, an HttpServerError).
struct HttpOutcome {
    std::optional<HttpResponse> response;
    std::exception_ptr error;
};

// Called once for each request of a batch as it ends: its position in the
// batch and how it ended.
using HttpOutcomeHandler = std::function<void(std::size_t index, HttpOutcome outcome)>;

// What engine code talks to. HttpClient is the real one; the caller owns it
// and passes it down by reference.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // Sends the request and returns the reply whatever its status below 500
    // (4xx replies are returned, not raised). Throws HttpServerError for 500
    // and above (unless the request clears raiseOnServerError) and HttpError
    // when no reply came.
    virtual HttpResponse send(const HttpRequest& request) = 0;

    // Sends every request, starting them in the order given with at most
    // `maxInFlight` (at least 1) waiting for their replies at a time, and
    // calls `done` on the calling thread once per request as it ends, in the
    // order they end. Each request ends as send() would: a reply, or the
    // error send() would raise. An exception thrown by `done` ends the batch:
    // the requests still waiting are aborted, no other starts, and the
    // exception leaves sendAll. This one sends them one after the other.
    virtual void sendAll(const std::vector<HttpRequest>& requests, int maxInFlight,
                         const HttpOutcomeHandler& done);
};

// application/x-www-form-urlencoded text of the fields in their order
// (UTF-8, every byte outside A-Z a-z 0-9 - . _ ~ percent-encoded).
std::string formUrlEncode(const std::vector<std::pair<std::string, std::string>>& fields);

// The OAuth 2 resource-owner password grant: a POST to the token URL with the
// form grant_type=password&username=..&password=.. and, when not empty,
// client_id, client_secret and scope. The access token is the reply's
// "access_token".
HttpRequest passwordGrantRequest(std::string tokenUrl, const std::string& user,
                                 const std::string& password, const std::string& clientId = {},
                                 const std::string& clientSecret = {},
                                 const std::string& scope = {});

// "Basic " + base64(user ":" password), the value of the Authorization header.
std::string basicAuthorization(const std::string& user, const std::string& password);

// The URL as it may be shown or logged: user information removed, and the
// values of query keys that look secret (password, senha, token, secret, key,
// uuid and names containing them) replaced by "***". Text that does not parse
// as a URL is returned up to its first '?' with any "user@" part dropped.
std::string safeUrl(std::string_view url);

}  // namespace platform::net
