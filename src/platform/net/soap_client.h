#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/http.h"

namespace platform::net {

// A SOAP fault in the reply (HTTP 500 with a soap:Fault body).
class SoapFault : public HttpServerError {
public:
    SoapFault(const std::string& safeUrl, HttpResponse response, std::string faultCode,
              std::string faultString);
    const std::string& faultCode() const { return faultCode_; }
    const std::string& faultString() const { return faultString_; }

private:
    std::string faultCode_;
    std::string faultString_;
};

// A reply that arrived but is not the operation's answer. BadReply, so that
// callers that only tell "no usable reply" keep working; the problem says
// which part could not be read.
class SoapReplyError : public HttpError {
public:
    enum class Problem {
        Status,    // a status other than 2xx (below 500) without a fault
        Empty,     // no body at all
        NotXml,    // a body that is not well-formed XML (line() and column(), from 1, say where)
        NoResult,  // well-formed XML without <opResult> inside <opResponse>
    };

    SoapReplyError(const std::string& safeUrl, Problem problem, std::string operation,
                   const HttpResponse& response, long long line = 0, long long column = 0);

    Problem problem() const { return problem_; }
    const std::string& operation() const { return operation_; }
    int status() const { return status_; }
    const std::string& reason() const { return reason_; }
    long long line() const { return line_; }
    long long column() const { return column_; }

private:
    Problem problem_;
    std::string operation_;
    int status_;
    std::string reason_;
    long long line_;
    long long column_;
};

// A client of a SOAP 1.1 service in document/literal style whose operations
// take and return text: the request is
//   <soap:Envelope><soap:Body><op xmlns="ns"><p1>..</p1>..</op></soap:Body></soap:Envelope>
// posted as text/xml with SOAPAction "ns" + op, and the result is the text of
// <opResult> inside <opResponse>.
class SoapClient {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;

    SoapClient(HttpTransport& transport, std::string endpoint, std::string targetNamespace);

    // Time-out of each call in milliseconds; 0 takes the transport's.
    void setTimeout(int ms) { timeoutMs_ = ms; }

    // Calls `operation` with the parameters in their order and returns the
    // result text. Throws SoapFault for a fault, SoapReplyError for a reply
    // that is not the operation's answer (a status other than 2xx, no body,
    // not XML, no result element), and whatever the transport throws
    // (HttpServerError for 500 and above without a fault).
    std::string call(const std::string& operation, const Params& params);

    // The envelope that call() posts, and the result read from a reply
    // envelope (empty optional when the reply has no result element).
    std::string buildEnvelope(const std::string& operation, const Params& params) const;
    static std::optional<std::string> readResult(const std::string& envelope,
                                                 const std::string& operation);

private:
    HttpTransport& transport_;
    std::string endpoint_;
    std::string namespace_;
    int timeoutMs_ = 0;
};

}  // namespace platform::net
