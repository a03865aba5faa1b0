#include "platform/net/http_client.h"

#include <stdexcept>

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace platform::net {

namespace {

// Secrets shorter than this are not searched for in error texts: replacing
// every "a" of a message would only garble it, and such texts never carry
// credentials anyway (Qt's transport messages do not quote headers).
constexpr std::size_t kMinSecretLength = 4;

QString scrub(QString text, const HttpRequest& request, const QUrl& url) {
    const QString shown = QString::fromStdString(safeUrl(request.url));
    for (const QString& form :
         {QString::fromStdString(request.url), url.toString(), url.toString(QUrl::FullyEncoded)}) {
        if (!form.isEmpty()) {
            text.replace(form, shown);
        }
    }
    std::vector<std::string> secrets = {request.bearerToken, url.password().toStdString()};
    if (request.basicAuth) {
        secrets.push_back(request.basicAuth->password);
    }
    for (const auto& s : secrets) {
        if (s.size() >= kMinSecretLength) {
            text.replace(QString::fromStdString(s), QStringLiteral("***"));
        }
    }
    return text;
}

HttpError transportError(QNetworkReply::NetworkError code, const QString& qtText,
                         const std::string& shown) {
    using C = HttpError::Cause;
    const std::string why = qtText.toStdString();
    switch (code) {
        case QNetworkReply::ConnectionRefusedError:
            return HttpError(C::ConnectionRefused, shown, "connection refused (" + why + ")");
        case QNetworkReply::RemoteHostClosedError:
            return HttpError(
                C::ConnectionClosed, shown,
                "the server closed the connection before a complete reply (" + why + ")");
        case QNetworkReply::HostNotFoundError:
            return HttpError(C::HostNotFound, shown, "host not found (" + why + ")");
        case QNetworkReply::TimeoutError:
            return HttpError(C::Timeout, shown, "the connection timed out (" + why + ")");
        case QNetworkReply::SslHandshakeFailedError:
            return HttpError(C::Tls, shown, "TLS handshake failed (" + why + ")");
        case QNetworkReply::InsecureRedirectError:
            return HttpError(C::Network, shown,
                             "redirect to a less safe URL refused (" + why + ")");
        default:
            return HttpError(C::Network, shown, "network error (" + why + ")");
    }
}

// Errors of the network layer (1-99) and of proxies (101-199) mean that no
// complete reply arrived, even when a status line did. Qt's other errors
// (content, protocol and server errors) come with the reply's status and are
// replies like any other.
bool isTransportError(QNetworkReply::NetworkError code) {
    const int c = static_cast<int>(code);
    return c >= 1 && c <= 199;
}

}  // namespace

struct HttpClient::Impl {
    std::unique_ptr<QNetworkAccessManager> manager;
};

HttpClient::HttpClient(int timeoutMs) : d_(std::make_unique<Impl>()), timeoutMs_(0) {
    setTimeout(timeoutMs);
}

HttpClient::~HttpClient() = default;

void HttpClient::setMaxReplyBytes(std::int64_t bytes) {
    if (bytes <= 0) {
        throw std::invalid_argument("the reply limit must be positive");
    }
    maxReplyBytes_ = bytes;
}

void HttpClient::setTimeout(int ms) {
    if (ms <= 0) {
        throw std::invalid_argument("HttpClient: the time-out must be positive");
    }
    timeoutMs_ = ms;
}

HttpResponse HttpClient::send(const HttpRequest& request) {
    using C = HttpError::Cause;
    const std::string shown = safeUrl(request.url);
    if (QCoreApplication::instance() == nullptr) {
        throw HttpError(C::NoApplication, shown,
                        "the HTTP client needs a QCoreApplication in the process");
    }
    const QUrl url(QString::fromStdString(request.url), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        throw HttpError(C::InvalidUrl, shown, "not a valid http or https URL");
    }
    if (!d_->manager) {
        d_->manager = std::make_unique<QNetworkAccessManager>();
    } else if (d_->manager->thread() != QThread::currentThread()) {
        throw std::logic_error(
            "HttpClient used from a thread other than the one that first used it");
    }

    QNetworkRequest qreq(url);
    qreq.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!request.contentType.empty()) {
        qreq.setHeader(QNetworkRequest::ContentTypeHeader,
                       QString::fromStdString(request.contentType));
    } else if (!request.body.empty()) {
        qreq.setHeader(QNetworkRequest::ContentTypeHeader,
                       QStringLiteral("application/octet-stream"));
    }
    if (request.basicAuth) {
        qreq.setRawHeader("Authorization",
                          QByteArray::fromStdString(basicAuthorization(
                              request.basicAuth->user, request.basicAuth->password)));
    } else if (!request.bearerToken.empty()) {
        qreq.setRawHeader("Authorization",
                          QByteArray::fromStdString("Bearer " + request.bearerToken));
    }
    for (const auto& [name, value] : request.headers) {
        qreq.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }

    QNetworkAccessManager& nam = *d_->manager;
    const QByteArray body = QByteArray::fromStdString(request.body);
    QNetworkReply* started = nullptr;
    switch (request.method) {
        case HttpMethod::Get:
            // A GET may carry a body (the services are sent "{}" with every call).
            started = body.isEmpty() ? nam.get(qreq) : nam.sendCustomRequest(qreq, "GET", body);
            break;
        case HttpMethod::Post:
            started = nam.post(qreq, body);
            break;
        case HttpMethod::Put:
            started = nam.put(qreq, body);
            break;
        case HttpMethod::Delete:
            started = body.isEmpty() ? nam.deleteResource(qreq)
                                     : nam.sendCustomRequest(qreq, "DELETE", body);
            break;
        case HttpMethod::Patch:
            started = nam.sendCustomRequest(qreq, "PATCH", body);
            break;
    }
    const std::unique_ptr<QNetworkReply> reply(started);

    const int timeoutMs = request.timeoutMs > 0 ? request.timeoutMs : timeoutMs_;
    bool timedOut = false;
    bool tooLarge = false;
    if (!reply->isFinished()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            reply->abort();
            loop.quit();
        });
        // Announced or received, a body over the limit stops the transfer.
        QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop,
                         [&](qint64 received, qint64 total) {
                             if (received > maxReplyBytes_ || total > maxReplyBytes_) {
                                 tooLarge = true;
                                 reply->abort();
                                 loop.quit();
                             }
                         });
        timer.start(timeoutMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        timer.stop();
    }
    if (timedOut) {
        throw HttpError(
            C::Timeout, shown,
            "no reply within " + std::to_string(timeoutMs) + " ms; the request was aborted");
    }
    if (tooLarge || reply->bytesAvailable() > maxReplyBytes_) {
        throw HttpError(C::TooLarge, shown,
                        "the reply is larger than " + std::to_string(maxReplyBytes_) +
                            " bytes; the request was aborted");
    }

    const QNetworkReply::NetworkError code = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportError(code)) {
        throw transportError(code, scrub(reply->errorString(), request, url), shown);
    }
    if (!status.isValid()) {
        throw HttpError(C::BadReply, shown,
                        "no HTTP status in the reply (" +
                            scrub(reply->errorString(), request, url).toStdString() + ")");
    }

    HttpResponse response;
    response.status = status.toInt();
    response.reason =
        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString();
    for (const auto& [name, value] : reply->rawHeaderPairs()) {
        response.headers.emplace_back(name.toStdString(), value.toStdString());
    }
    response.body = reply->readAll().toStdString();
    if (response.status >= 500 && request.raiseOnServerError) {
        throw HttpServerError(shown, std::move(response));
    }
    return response;
}

}  // namespace platform::net
