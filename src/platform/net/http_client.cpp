/*
 * Sends HTTP requests through Qt's network manager, either blocking or with a callback. send() is
 * a batch of one given to sendAll(), which runs a local event loop until its replies have ended;
 * sendAsync() returns at once and needs the thread's own event loop to run. Both validate the URL,
 * start the reply, let signals flag a time-out or an oversized body, and have finish() turn the
 * ended reply into a response or an error. The manager is shared by all requests, is made on first
 * use and ties the client to that thread.
 */
#include "platform/net/http_client.h"

#include <algorithm>
#include <list>
#include <stdexcept>

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace platform::net {

namespace {

// Secrets shorter than this are not searched for in error texts: replacing
// every "a" of a message would only garble it, and such texts never carry
// credentials anyway (Qt's transport messages do not quote headers).
constexpr std::size_t kMinSecretLength = 4;

// URLs are replaced before single secrets: were a password masked first, the URL around it would
// no longer match any spelling below, and its other secret query values would stay in the text.
QString scrub(QString text, const HttpRequest& request, const QUrl& url) {
    const QString shown = QString::fromStdString(safeUrl(request.url));
    // Qt may quote the URL as the caller wrote it, in readable form or fully encoded, so each
    // spelling is looked for.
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

// Maps Qt's error code to a Cause and a translated sentence, with qtText in place of %1. The text
// is used as it comes, so the caller scrubs it first.
HttpError transportError(QNetworkReply::NetworkError code, const QString& qtText,
                         const std::string& shown) {
    using C = HttpError::Cause;
    // The planner reads these (a service's red line, an error window): in
    // the module's language, with Qt's own reason (translated by Qt).
    const auto texto = [&qtText](const char* frase) {
        // QT_TRANSLATE_NOOP only marks the literals for extraction; the lookup happens here at run
        // time, under the same "platform" context.
        return QCoreApplication::translate("platform", frase).arg(qtText).toStdString();
    };
    switch (code) {
        case QNetworkReply::ConnectionRefusedError:
            return HttpError(C::ConnectionRefused, shown,
                             texto(QT_TRANSLATE_NOOP("platform", "conexão recusada (%1)")));
        case QNetworkReply::RemoteHostClosedError:
            return HttpError(
                C::ConnectionClosed, shown,
                texto(QT_TRANSLATE_NOOP(
                    "platform",
                    "o servidor fechou a conexão antes de uma resposta completa (%1)")));
        case QNetworkReply::HostNotFoundError:
            return HttpError(C::HostNotFound, shown,
                             texto(QT_TRANSLATE_NOOP("platform", "servidor não encontrado (%1)")));
        // This is a time-out reported by Qt itself. The client's own timer sets timedOut, which
        // finish() handles before it gets here.
        case QNetworkReply::TimeoutError:
            return HttpError(C::Timeout, shown,
                             texto(QT_TRANSLATE_NOOP(
                                 "platform", "o tempo de espera pela resposta acabou (%1)")));
        case QNetworkReply::SslHandshakeFailedError:
            return HttpError(
                C::Tls, shown,
                texto(QT_TRANSLATE_NOOP("platform", "a conexão segura (TLS) falhou (%1)")));
        // Comes from the redirect policy set in start(), when an https address redirects to an
        // http one.
        case QNetworkReply::InsecureRedirectError:
            return HttpError(
                C::Network, shown,
                texto(QT_TRANSLATE_NOOP(
                    "platform", "redirecionamento para um endereço menos seguro recusado (%1)")));
        default:
            return HttpError(C::Network, shown,
                             texto(QT_TRANSLATE_NOOP("platform", "erro de rede (%1)")));
    }
}

// Errors of the network layer (1-99) and of proxies (101-199) mean that no
// complete reply arrived, even when a status line did. Qt's other errors
// (content, protocol and server errors) come with the reply's status and are
// replies like any other.
bool isTransportError(QNetworkReply::NetworkError code) {
    // ConnectionRefusedError (1) counts, while NoError (0) and ContentNotFoundError (203), Qt's
    // code for a 404, do not.
    const int c = static_cast<int>(code);
    return c >= 1 && c <= 199;
}

// One request of a batch on its way: the reply Qt is receiving, its
// time-out, and what ended it.
struct Pendente {
    std::size_t index = 0;
    // Borrowed: it points into the batch given to sendAll() or at the request of the enclosing
    // Assincrono, and must stay valid until finish() has run.
    const HttpRequest* request = nullptr;
    QUrl url;
    std::unique_ptr<QNetworkReply> reply;
    // Stays null when the reply was already finished on return from start().
    std::unique_ptr<QTimer> timer;
    // The time-out in force, after the choice between the request's and the client's; finish()
    // quotes it.
    int timeoutMs = 0;
    // This flag and tooLarge are set before abort(), so that finish() can tell the client's own
    // aborts from a network failure.
    bool timedOut = false;
    bool tooLarge = false;
    // Used by sendAll() alone; sendAsync() reacts to the finished signal directly.
    bool ended = false;
};

// One request of sendAsync: the request kept for as long as its reply.
struct Assincrono {
    // pendente.request points at this member, so the object must not be moved once the request has
    // started; std::list keeps it in place.
    HttpRequest request;
    Pendente pendente;
    std::function<void(HttpOutcome)> done;
};

}  // namespace

struct HttpClient::Impl {
    std::unique_ptr<QNetworkAccessManager> manager;
    // Read by start() for each request, so certificates added later do not affect replies already
    // under way.
    QList<QSslCertificate> extraCas;
    // Declared after the manager, so that they go before it.
    std::list<Assincrono> assincronos;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        // abort() emits finished, so the signals are cut first to keep handlers away from entries
        // being destroyed. The callbacks of requests still listed are not called.
        for (Assincrono& a : assincronos) {
            if (a.pendente.reply) {
                QObject::disconnect(a.pendente.reply.get(), nullptr, nullptr, nullptr);
                a.pendente.reply->abort();
            }
        }
    }

    // The manager, made on first use on the thread that uses the client.
    QNetworkAccessManager& gerente();

    // The checks that come before sending; the URL to send to.
    QUrl validate(const HttpRequest& request) const;
    // Starts the request on the manager.
    std::unique_ptr<QNetworkReply> start(const HttpRequest& request, const QUrl& url);
    // The reply of a request that has ended, or the error it ended with.
    HttpResponse finish(const Pendente& p, std::int64_t maxReplyBytes) const;
};

// The manager and its replies belong to the thread that created them and are served by its event
// loop, so a call from another thread is refused with std::logic_error, which the HttpError
// handlers do not catch.
QNetworkAccessManager& HttpClient::Impl::gerente() {
    if (!manager) {
        manager = std::make_unique<QNetworkAccessManager>();
    } else if (manager->thread() != QThread::currentThread()) {
        throw std::logic_error(
            "HttpClient used from a thread other than the one that first used it");
    }
    return *manager;
}

// Needs no manager, so it can also report a missing application before one exists.
QUrl HttpClient::Impl::validate(const HttpRequest& request) const {
    using C = HttpError::Cause;
    const std::string shown = safeUrl(request.url);
    if (QCoreApplication::instance() == nullptr) {
        throw HttpError(C::NoApplication, shown,
                        "the HTTP client needs a QCoreApplication in the process");
    }
    QUrl url(QString::fromStdString(request.url), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        throw HttpError(C::InvalidUrl, shown, "not a valid http or https URL");
    }
    return url;
}

// gerente() must have run before this, because the manager is dereferenced without a check. The
// caller owns the returned reply.
std::unique_ptr<QNetworkReply> HttpClient::Impl::start(const HttpRequest& request,
                                                       const QUrl& url) {
    QNetworkRequest qreq(url);
    // Redirects are followed from http to http or https and from https to https, but not from
    // https down to http.
    qreq.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!extraCas.isEmpty()) {
        // Starting from the default configuration keeps the usual authorities and adds the extra
        // ones to them.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(extraCas);
        qreq.setSslConfiguration(tls);
    }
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
    // setRawHeader replaces a header of the same name, so an entry called Authorization or
    // Content-Type overrides the one set above, and the last of two equal names wins.
    for (const auto& [name, value] : request.headers) {
        qreq.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }

    QNetworkAccessManager& nam = *manager;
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
            // deleteResource() takes no body, so a DELETE that has one is sent as a custom verb.
            started = body.isEmpty() ? nam.deleteResource(qreq)
                                     : nam.sendCustomRequest(qreq, "DELETE", body);
            break;
        case HttpMethod::Patch:
            started = nam.sendCustomRequest(qreq, "PATCH", body);
            break;
    }
    return std::unique_ptr<QNetworkReply>(started);
}

// The checks run from the client's own aborts through transport errors to the reply's content, and
// the first that applies decides the error. The body is consumed on the way, so a reply can be
// finished only once.
HttpResponse HttpClient::Impl::finish(const Pendente& p, std::int64_t maxReplyBytes) const {
    using C = HttpError::Cause;
    const HttpRequest& request = *p.request;
    QNetworkReply& reply = *p.reply;
    const std::string shown = safeUrl(request.url);
    // Both flags are tested before reply.error(), since an aborted reply carries Qt's cancelled
    // code, which would pass for a plain network error.
    if (p.timedOut) {
        throw HttpError(
            C::Timeout, shown,
            "no reply within " + std::to_string(p.timeoutMs) + " ms; the request was aborted");
    }
    // The byte count covers a reply that ended before any progress handler was connected. A body
    // of exactly maxReplyBytes is accepted.
    if (p.tooLarge || reply.bytesAvailable() > maxReplyBytes) {
        throw HttpError(C::TooLarge, shown,
                        "the reply is larger than " + std::to_string(maxReplyBytes) +
                            " bytes; the request was aborted");
    }

    const QNetworkReply::NetworkError code = reply.error();
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportError(code)) {
        throw transportError(code, scrub(reply.errorString(), request, p.url), shown);
    }
    if (!status.isValid()) {
        throw HttpError(C::BadReply, shown,
                        "no HTTP status in the reply (" +
                            scrub(reply.errorString(), request, p.url).toStdString() + ")");
    }

    HttpResponse response;
    response.status = status.toInt();
    response.reason =
        reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString();
    for (const auto& [name, value] : reply.rawHeaderPairs()) {
        response.headers.emplace_back(name.toStdString(), value.toStdString());
    }
    response.body = reply.readAll().toStdString();
    // A connection reset part-way through the body may end the reply without
    // an error from Qt: a body shorter than it was announced is not a reply.
    // (A compressed body is announced by its compressed length.)
    const std::string encoding = response.header("Content-Encoding");
    const QVariant announced = reply.header(QNetworkRequest::ContentLengthHeader);
    // With 1000 bytes announced and 400 received, this raises ConnectionClosed with "400/1000
    // bytes". A missing Content-Length skips the test.
    if (announced.isValid() && (encoding.empty() || encoding == "identity") &&
        static_cast<qlonglong>(response.body.size()) < announced.toLongLong()) {
        throw HttpError(
            C::ConnectionClosed, shown,
            QCoreApplication::translate(
                "platform", "o servidor fechou a conexão antes de uma resposta completa (%1)")
                .arg(QStringLiteral("%1/%2 bytes")
                         .arg(response.body.size())
                         .arg(announced.toLongLong()))
                .toStdString());
    }
    // Tested last, so a truncated 500 page is reported as a closed connection and HttpServerError
    // carries a body that passed the length test.
    if (response.status >= 500 && request.raiseOnServerError) {
        throw HttpServerError(shown, std::move(response));
    }
    return response;
}

// The zero is only a placeholder until setTimeout() has checked the argument; a value of zero or
// less makes construction throw.
HttpClient::HttpClient(int timeoutMs) : d_(std::make_unique<Impl>()), timeoutMs_(0) {
    setTimeout(timeoutMs);
}

// Defined here because destroying d_ needs the complete Impl type.
HttpClient::~HttpClient() = default;

void HttpClient::setMaxReplyBytes(std::int64_t bytes) {
    if (bytes <= 0) {
        throw std::invalid_argument("the reply limit must be positive");
    }
    // Read whenever data arrives and again in finish(), so a new limit also applies to requests
    // under way.
    maxReplyBytes_ = bytes;
}

void HttpClient::setTimeout(int ms) {
    if (ms <= 0) {
        throw std::invalid_argument("HttpClient: the time-out must be positive");
    }
    // Read when a request starts; timers already running keep their length.
    timeoutMs_ = ms;
}

void HttpClient::addCaCertificates(const std::string& pemFile) {
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromPath(QString::fromStdString(pemFile), QSsl::Pem);
    if (certificates.isEmpty()) {
        throw std::invalid_argument(
            QCoreApplication::translate("platform",
                                        "nenhum certificado PEM pôde ser lido de \"%1\"")
                .arg(QString::fromStdString(pemFile))
                .toStdString());
    }
    // Reached only when at least one certificate was read, so a failed call leaves the list
    // unchanged.
    d_->extraCas.append(certificates);
}

HttpResponse HttpClient::send(const HttpRequest& request) {
    HttpOutcome outcome;
    // sendAll() either calls the handler once for this request or throws, so past this line the
    // outcome holds an error or a response.
    sendAll({request}, 1, [&outcome](std::size_t, HttpOutcome o) { outcome = std::move(o); });
    if (outcome.error) {
        std::rethrow_exception(outcome.error);
    }
    return std::move(*outcome.response);
}

// Each pass fills the free slots, then delivers one ended request or sleeps until a signal. With
// three requests and a limit of 2, requests 0 and 1 start; if 1 ends first, done(1) is called and
// the next pass starts request 2.
void HttpClient::sendAll(const std::vector<HttpRequest>& requests, int maxInFlight,
                         const HttpOutcomeHandler& done) {
    if (requests.empty()) {
        return;
    }
    // Checked once before the batch, so use from a wrong thread throws before any request starts.
    // Without an application, validate() fails each request and start() is never reached.
    if (QCoreApplication::instance() != nullptr) {
        d_->gerente();
    }
    const std::size_t limit = static_cast<std::size_t>(std::max(1, maxInFlight));

    // Qt's signals only mark a request as ended and wake the loop; replies
    // are read and handed to `done` here, outside any signal, so that `done`
    // may run event loops of its own (a query, a repaint) safely.
    QEventLoop loop;
    // A list, because the signal handlers keep the address of their Pendente while others are
    // added and erased.
    std::list<Pendente> inFlight;
    std::size_t next = 0;
    const auto abortAll = [&inFlight] {
        for (Pendente& p : inFlight) {
            if (p.reply) {
                // Without the disconnect, abort() would emit finished and run the handlers in the
                // middle of this walk.
                QObject::disconnect(p.reply.get(), nullptr, nullptr, nullptr);
                p.reply->abort();
            }
        }
        inFlight.clear();
    };

    try {
        while (true) {
            while (inFlight.size() < limit && next < requests.size()) {
                const std::size_t index = next++;
                const HttpRequest& request = requests[index];
                QUrl url;
                // A rejected request takes no slot and is reported at once, possibly before
                // earlier ones that are still waiting.
                try {
                    url = d_->validate(request);
                } catch (const HttpError&) {
                    HttpOutcome failed;
                    failed.error = std::current_exception();
                    done(index, std::move(failed));
                    continue;
                }
                Pendente& p = inFlight.emplace_back();
                p.index = index;
                p.request = &request;
                p.url = url;
                p.timeoutMs = request.timeoutMs > 0 ? request.timeoutMs : timeoutMs_;
                p.reply = d_->start(request, url);
                QNetworkReply* reply = p.reply.get();
                Pendente* slot = &p;
                // A reply that is already finished will not emit the signal again, so waiting for
                // it would never end.
                if (reply->isFinished()) {
                    p.ended = true;
                    continue;
                }
                // If this fires while done runs an event loop of its own, quit() has no loop to
                // stop, but the ended flag is found before the next exec().
                QObject::connect(reply, &QNetworkReply::finished, &loop, [slot, &loop] {
                    slot->ended = true;
                    loop.quit();
                });
                // Announced or received, a body over the limit stops the transfer.
                QObject::connect(reply, &QNetworkReply::downloadProgress, &loop,
                                 [this, slot, reply](qint64 received, qint64 total) {
                                     // Qt gives a total of -1 when the size is unknown, which
                                     // never exceeds the limit; then only the received count
                                     // decides.
                                     if (received > maxReplyBytes_ || total > maxReplyBytes_) {
                                         slot->tooLarge = true;
                                         reply->abort();
                                     }
                                 });
                p.timer = std::make_unique<QTimer>();
                p.timer->setSingleShot(true);
                p.timer->setTimerType(Qt::PreciseTimer);
                QObject::connect(p.timer.get(), &QTimer::timeout, &loop, [slot, reply] {
                    // The flag goes first because abort() emits finished before it returns.
                    slot->timedOut = true;
                    reply->abort();
                });
                p.timer->start(p.timeoutMs);
            }
            if (inFlight.empty()) {
                break;
            }
            // Of several ended requests, the one started first is delivered first, one per pass,
            // so freed slots are refilled in between.
            const auto ended = std::find_if(inFlight.begin(), inFlight.end(),
                                            [](const Pendente& p) { return p.ended; });
            if (ended == inFlight.end()) {
                // User input is held back while waiting, so a click cannot start new work in the
                // middle of the call; timers and sockets go on.
                loop.exec(QEventLoop::ExcludeUserInputEvents);
                continue;
            }
            if (ended->timer) {
                ended->timer->stop();
            }
            HttpOutcome outcome;
            try {
                outcome.response = d_->finish(*ended, maxReplyBytes_);
            } catch (const HttpError&) {
                outcome.error = std::current_exception();
            }
            // The index is copied and the entry erased before done runs, so an exception from done
            // makes abortAll() touch only requests still waiting.
            const std::size_t index = ended->index;
            QObject::disconnect(ended->reply.get(), nullptr, nullptr, nullptr);
            inFlight.erase(ended);
            done(index, std::move(outcome));
        }
    } catch (...) {
        abortAll();
        throw;
    }
}

// Errors of the request reach done as an outcome; a missing application or a wrong thread is
// thrown to the caller instead.
void HttpClient::sendAsync(HttpRequest request, std::function<void(HttpOutcome)> done) {
    if (QCoreApplication::instance() == nullptr) {
        d_->validate(request);  // raises NoApplication: no event loop could ever answer
    }
    QNetworkAccessManager& nam = d_->gerente();
    Assincrono& a = d_->assincronos.emplace_back();
    a.request = std::move(request);
    a.done = std::move(done);
    // Captured by the handlers below; a list iterator stays valid until its own entry is erased,
    // whatever happens to the others.
    const auto item = std::prev(d_->assincronos.end());
    Pendente& p = a.pendente;
    // Points at the stored copy, since the parameter is gone when the reply arrives.
    p.request = &a.request;
    p.timeoutMs = a.request.timeoutMs > 0 ? a.request.timeoutMs : timeoutMs_;

    // Every outcome reaches `done` from the event loop (queued), never from
    // inside sendAsync nor from a signal of the reply.
    const auto termina = [this, item](HttpOutcome outcome) {
        // The callback is moved out because erasing the entry destroys it. The erase comes before
        // the call, so done sees the request gone from asyncInFlight() and may call sendAsync()
        // again.
        std::function<void(HttpOutcome)> fim = std::move(item->done);
        if (item->pendente.reply) {
            QObject::disconnect(item->pendente.reply.get(), nullptr, nullptr, nullptr);
            // Released first so that the erase does not delete the reply as well; deletion then
            // waits for the event loop, as Qt advises for a reply that has just finished.
            item->pendente.reply.release()->deleteLater();
        }
        d_->assincronos.erase(item);
        if (fim) {
            fim(std::move(outcome));
        }
    };
    try {
        p.url = d_->validate(a.request);
    } catch (const HttpError&) {
        HttpOutcome failed;
        failed.error = std::current_exception();
        // With the manager as context, the pending call is dropped if the client is destroyed
        // first.
        QTimer::singleShot(0, &nam, [termina, failed = std::move(failed)]() mutable {
            termina(std::move(failed));
        });
        return;
    }
    p.reply = d_->start(a.request, p.url);
    QNetworkReply* reply = p.reply.get();
    const auto acaba = [this, item, termina] {
        Pendente& q = item->pendente;
        if (q.timer) {
            q.timer->stop();
        }
        HttpOutcome outcome;
        try {
            outcome.response = d_->finish(q, maxReplyBytes_);
        } catch (const HttpError&) {
            outcome.error = std::current_exception();
        }
        termina(std::move(outcome));
    };
    if (reply->isFinished()) {
        QTimer::singleShot(0, &nam, acaba);
        return;
    }
    // Queued, so a handler that calls abort() returns before the reply and its entry are taken
    // apart.
    QObject::connect(reply, &QNetworkReply::finished, &nam, acaba, Qt::QueuedConnection);
    Pendente* slot = &p;
    QObject::connect(reply, &QNetworkReply::downloadProgress, &nam,
                     [this, slot, reply](qint64 received, qint64 total) {
                         if (received > maxReplyBytes_ || total > maxReplyBytes_) {
                             slot->tooLarge = true;
                             reply->abort();
                         }
                     });
    p.timer = std::make_unique<QTimer>();
    p.timer->setSingleShot(true);
    QObject::connect(p.timer.get(), &QTimer::timeout, &nam, [slot, reply] {
        slot->timedOut = true;
        reply->abort();
    });
    p.timer->start(p.timeoutMs);
}

std::size_t HttpClient::asyncInFlight() const {
    // Counts an entry until just before its done is called, including rejected requests whose
    // error has not been delivered yet.
    return d_->assincronos.size();
}

}  // namespace platform::net
