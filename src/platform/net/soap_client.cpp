/*
 * Calls text-based SOAP operations over any HttpTransport. call() builds the envelope with a
 * stream writer, posts it, and reads the result element out of the reply with a stream reader.
 * Faults are looked for in server errors the transport throws and in unsuccessful replies it
 * returns, and become SoapFault either way. Elements of a reply are matched by local name, so the
 * prefixes a service chooses do not matter.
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
    QXmlStreamReader xml(QByteArray::fromStdString(envelope));
    while (!xml.atEnd()) {
        // Requires the SOAP namespace, so an element of the service's own that happens to be
        // called Fault is not taken for one. Malformed XML ends the loop and gives an empty
        // optional.
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QLatin1String("Fault") &&
            xml.namespaceUri() == QLatin1String(kSoapEnvelopeNs)) {
            Fault f;
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("faultcode")) {
                    f.code = xml.readElementText().trimmed().toStdString();
                } else if (xml.name() == QLatin1String("faultstring")) {
                    f.text = xml.readElementText().trimmed().toStdString();
                } else {
                    // Skips other children whole, so that the loop sees only direct children of
                    // the fault and not a faultstring nested deeper.
                    xml.skipCurrentElement();
                }
            }
            return f;
        }
    }
    return std::nullopt;
}

}  // namespace

// The base class is initialised first, so the message is composed while both strings are still
// intact; only then are they moved into the members. Code "soap:Server" with text "Bad id" gives
// "SOAP fault soap:Server: Bad id".
SoapFault::SoapFault(const std::string& safeUrl, HttpResponse response, std::string faultCode,
                     std::string faultString)
    : HttpServerError(safeUrl, std::move(response),
                      "SOAP fault " + faultCode + (faultString.empty() ? "" : ": " + faultString)),
      faultCode_(std::move(faultCode)),
      faultString_(std::move(faultString)) {}

SoapClient::SoapClient(HttpTransport& transport, std::string endpoint, std::string targetNamespace)
    : transport_(transport),
      endpoint_(std::move(endpoint)),
      namespace_(std::move(targetNamespace)) {}

std::string SoapClient::buildEnvelope(const std::string& operation, const Params& params) const {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    // Written before the start element, so the declaration lands on Envelope and Body reuses the
    // prefix.
    xml.writeNamespace(QString::fromLatin1(kSoapEnvelopeNs), QStringLiteral("soap"));
    xml.writeStartElement(QString::fromLatin1(kSoapEnvelopeNs), QStringLiteral("Envelope"));
    xml.writeStartElement(QString::fromLatin1(kSoapEnvelopeNs), QStringLiteral("Body"));
    xml.writeStartElement(QString::fromStdString(operation));
    // Written after the start element, so xmlns lands on the operation and its parameters inherit
    // it. The writer escapes values: "a<b" is sent as "a&lt;b".
    xml.writeDefaultNamespace(QString::fromStdString(namespace_));
    for (const auto& [name, value] : params) {
        xml.writeTextElement(QString::fromStdString(name), QString::fromStdString(value));
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out.toStdString();
}

std::optional<std::string> SoapClient::readResult(const std::string& envelope,
                                                  const std::string& operation) {
    const QString responseName = QString::fromStdString(operation + "Response");
    const QString resultName = QString::fromStdString(operation + "Result");
    QXmlStreamReader xml(QByteArray::fromStdString(envelope));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != responseName) {
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.name() == resultName) {
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                // Broken or cut-off XML inside the result yields no result rather than part of the
                // text. An empty result element is valid and gives an empty string.
                if (xml.hasError()) {
                    return std::nullopt;
                }
                return text.toStdString();
            }
            xml.skipCurrentElement();
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::string SoapClient::call(const std::string& operation, const Params& params) {
    HttpRequest request =
        HttpRequest::post(endpoint_, buildEnvelope(operation, params), "text/xml; charset=utf-8");
    // Namespace and operation are joined without a separator: "urn:demo:" and "Add" give
    // "urn:demo:Add", in the quotes SOAP 1.1 uses.
    request.headers.emplace_back("SOAPAction", "\"" + namespace_ + operation + "\"");
    request.timeoutMs = timeoutMs_;
    HttpResponse response;
    try {
        response = transport_.send(request);
    } catch (const SoapFault&) {
        // SoapFault is itself an HttpServerError, so it has to be caught first; the next clause
        // would otherwise read and wrap it again.
        throw;
    } catch (const HttpServerError& e) {
        if (auto fault = readFault(e.body())) {
            throw SoapFault(e.url(), e.response(), fault->code, fault->text);
        }
        throw;
    }
    const std::string shown = safeUrl(endpoint_);
    if (!response.isSuccess()) {
        if (auto fault = readFault(response.body)) {
            throw SoapFault(shown, response, fault->code, fault->text);
        }
        throw HttpError(HttpError::Cause::BadReply, shown,
                        "the service answered HTTP " + std::to_string(response.status) + " " +
                            response.reason + " to " + operation);
    }
    auto result = readResult(response.body, operation);
    if (!result) {
        throw HttpError(HttpError::Cause::BadReply, shown,
                        "the reply to " + operation + " has no " + operation + "Result element");
    }
    return *result;
}

}  // namespace platform::net
