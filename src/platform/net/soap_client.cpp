/*
 * Calls an operation of a SOAP service over an HttpTransport and turns the reply into the result
 * text or a typed exception. call() ties the parts together: buildEnvelope() makes the request
 * body, readFault() searches replies that report a failure, and read() searches successful ones.
 * Both readers pull through the XML once and stop at the first element they want. The helpers
 * share no state; they work on the strings handed to them, and what read() reports decides which
 * SoapReplyError is thrown.
 */
#include "platform/net/soap_client.h"

#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace platform::net {

namespace {

constexpr auto kSoapEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";

struct Fault {
    std::string code;
    std::string text;
};

// The faultcode and faultstring of a soap:Fault, if the text holds one.
std::optional<Fault> readFault(const std::string& envelope) {
    // A body that is not XML is no error here: the reader counts as at its end after a parse
    // error, the loop stops and the caller gets an empty optional.
    QXmlStreamReader xml(QByteArray::fromStdString(envelope));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QLatin1String("Fault") &&
            xml.namespaceUri() == QLatin1String(kSoapEnvelopeNs)) {
            Fault f;
            // Visits direct children only and ends at the closing tag of the fault. A fault
            // without one of the two texts leaves that string empty.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("faultcode")) {
                    f.code = xml.readElementText().trimmed().toStdString();
                } else if (xml.name() == QLatin1String("faultstring")) {
                    f.text = xml.readElementText().trimmed().toStdString();
                } else {
                    // Skips the whole subtree, so that a faultstring nested in a detail element is
                    // not taken for the fault's own.
                    xml.skipCurrentElement();
                }
            }
            return f;
        }
    }
    return std::nullopt;
}

// What a reply envelope holds for an operation: its result, or why there
// is none.
struct Read {
    std::optional<std::string> result;
    bool malformed = false;
    long long line = 0;
    long long column = 0;
};

// Compares local names without their namespace, so the service may use any prefix. For the
// operation Add it takes the first AddResult directly inside the first AddResponse.
Read read(const std::string& envelope, const std::string& operation) {
    const QString responseName = QString::fromStdString(operation + "Response");
    const QString resultName = QString::fromStdString(operation + "Result");
    QXmlStreamReader xml(QByteArray::fromStdString(envelope));
    Read r;
    // Must be called while the reader still stands at the error, as the position is taken from it.
    const auto broken = [&] {
        r.malformed = true;
        r.line = xml.lineNumber();
        r.column = xml.columnNumber() + 1;  // counted from 1, like the line
        return r;
    };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != responseName) {
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.name() == resultName) {
                // Text of nested elements is joined in; without this option a child element would
                // count as an error.
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                // Checked before the text is stored, so a reply cut off inside the result is
                // malformed and not a shortened answer.
                if (xml.hasError()) {
                    return broken();
                }
                r.result = text.toStdString();
                return r;
            }
            xml.skipCurrentElement();
        }
        // The loop above also ends on a parse error, so the return below asks the reader which of
        // the two it was: broken XML or a missing result.
        break;
    }
    return xml.hasError() ? broken() : r;
}

// The line and column matter for NotXml only. NoResult leaves the switch and gets the last text.
std::string replyProblem(SoapReplyError::Problem problem, const std::string& operation,
                         const HttpResponse& response, long long line, long long column) {
    using P = SoapReplyError::Problem;
    switch (problem) {
        case P::Status:
            return "the service answered HTTP " + std::to_string(response.status) +
                   (response.reason.empty() ? "" : " " + response.reason) + " to " + operation;
        case P::Empty:
            return "the reply to " + operation + " is empty";
        case P::NotXml:
            return "the reply to " + operation + " is not well-formed XML (line " +
                   std::to_string(line) + ", column " + std::to_string(column) + ")";
        case P::NoResult:
            break;
    }
    return "the reply to " + operation + " has no " + operation + "Result element";
}

}  // namespace

// The base is built before the members, so the message reads the operation's name before it is
// moved into its member.
SoapReplyError::SoapReplyError(const std::string& safeUrl, Problem problem, std::string operation,
                               const HttpResponse& response, long long line, long long column)
    : HttpError(Cause::BadReply, safeUrl, replyProblem(problem, operation, response, line, column)),
      problem_(problem),
      operation_(std::move(operation)),
      status_(response.status),
      reason_(response.reason),
      line_(line),
      column_(column) {}

SoapFault::SoapFault(const std::string& safeUrl, HttpResponse response, std::string faultCode,
                     std::string faultString)
    : HttpServerError(safeUrl, std::move(response),
                      "SOAP fault " + faultCode + (faultString.empty() ? "" : ": " + faultString)),
      faultCode_(std::move(faultCode)),
      faultString_(std::move(faultString)) {}

// Keeps a reference to the transport, which must outlive this client.
SoapClient::SoapClient(HttpTransport& transport, std::string endpoint, std::string targetNamespace)
    : transport_(transport),
      endpoint_(std::move(endpoint)),
      namespace_(std::move(targetNamespace)) {}

std::string SoapClient::buildEnvelope(const std::string& operation, const Params& params) const {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    // Declared ahead of the first element, so the declaration lands on the envelope and both outer
    // elements share the prefix.
    xml.writeNamespace(QString::fromLatin1(kSoapEnvelopeNs), QStringLiteral("soap"));
    xml.writeStartElement(QString::fromLatin1(kSoapEnvelopeNs), QStringLiteral("Envelope"));
    xml.writeStartElement(QString::fromLatin1(kSoapEnvelopeNs), QStringLiteral("Body"));
    xml.writeStartElement(QString::fromStdString(operation));
    // Goes into the operation's tag, which is still open; the parameters below are written without
    // a prefix and inherit it.
    xml.writeDefaultNamespace(QString::fromStdString(namespace_));
    // The writer escapes markup characters in the values, so a less-than sign in a text cannot end
    // its element.
    for (const auto& [name, value] : params) {
        xml.writeTextElement(QString::fromStdString(name), QString::fromStdString(value));
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out.toStdString();
}

// Malformed XML and a missing result both come back as an empty optional; call() uses read()
// itself to tell them apart.
std::optional<std::string> SoapClient::readResult(const std::string& envelope,
                                                  const std::string& operation) {
    return read(envelope, operation).result;
}

std::string SoapClient::call(const std::string& operation, const Params& params) {
    HttpRequest request =
        HttpRequest::post(endpoint_, buildEnvelope(operation, params), "text/xml; charset=utf-8");
    // The namespace and the name are joined with nothing between them, so the namespace has to
    // bring its own separator at the end.
    request.headers.emplace_back("SOAPAction", "\"" + namespace_ + operation + "\"");
    request.timeoutMs = timeoutMs_;
    HttpResponse response;
    // SoapFault derives from HttpServerError and therefore has to be caught first; otherwise its
    // body would be searched for a fault again.
    try {
        response = transport_.send(request);
    } catch (const SoapFault&) {
        throw;
    } catch (const HttpServerError& e) {
        if (auto fault = readFault(e.body())) {
            throw SoapFault(e.url(), e.response(), fault->code, fault->text);
        }
        throw;
    }
    using P = SoapReplyError::Problem;
    const std::string shown = safeUrl(endpoint_);
    // For failing replies that the transport returned instead of throwing. A fault in the body
    // takes precedence over the bare status.
    if (!response.isSuccess()) {
        if (auto fault = readFault(response.body)) {
            throw SoapFault(shown, response, fault->code, fault->text);
        }
        throw SoapReplyError(shown, P::Status, operation, response);
    }
    if (response.body.empty()) {
        throw SoapReplyError(shown, P::Empty, operation, response);
    }
    Read r = read(response.body, operation);
    if (r.malformed) {
        throw SoapReplyError(shown, P::NotXml, operation, response, r.line, r.column);
    }
    // An empty result element still sets the optional, so it returns an empty text and does not
    // count as missing.
    if (!r.result) {
        throw SoapReplyError(shown, P::NoResult, operation, response);
    }
    return std::move(*r.result);
}

}  // namespace platform::net
