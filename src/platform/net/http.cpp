/*
 * Builds HTTP requests, looks up headers, words errors and prepares texts such as form bodies and
 * showable URLs, without opening a connection itself. The free functions work on their arguments
 * alone and share no state. Request factories fill a default HttpRequest, which the chainable
 * setters then change in place. safeUrl() lets Qt parse the URL and masks it piece by piece,
 * leaving text Qt cannot use to describeFallback(). The default HttpTransport::sendAll() turns a
 * batch into successive calls of the virtual send(), storing each HttpError as an outcome.
 */
#include "platform/net/http.h"

#include <algorithm>
#include <cctype>

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

namespace platform::net {

namespace {

bool equalsNoCase(std::string_view a, std::string_view b) {
    // The size test comes first because this form of std::equal reads as many characters of b as a
    // has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, which a plain char can hold for
               // bytes above 127, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool looksSecret(const QString& key) {
    // Matching is by substring of the lower-cased key, so "access_token" and "X-Api-Key" count,
    // and so does "author" through "auth".
    static const char* const kWords[] = {"pass", "senha", "token", "secret", "key", "uuid", "auth"};
    const QString lower = key.toLower();
    return std::any_of(std::begin(kWords), std::end(kWords),
                       [&](const char* w) { return lower.contains(QLatin1String(w)); });
}

std::string describeFallback(std::string_view url) {
    std::string s(url.substr(0, url.find('?')));
    // Drop "user:password@" after the scheme, if any.
    const auto schemeEnd = s.find("://");
    const auto start = schemeEnd == std::string::npos ? 0 : schemeEnd + 3;
    const auto slash = s.find('/', start);
    const auto at = s.rfind('@', slash == std::string::npos ? std::string::npos : slash);
    if (at != std::string::npos && at >= start) {
        s.erase(start, at + 1 - start);
    }
    return s;
}

}  // namespace

const char* methodName(HttpMethod method) {
    switch (method) {
        case HttpMethod::Get:
            return "GET";
        case HttpMethod::Post:
            return "POST";
        case HttpMethod::Put:
            return "PUT";
        case HttpMethod::Delete:
            return "DELETE";
        case HttpMethod::Patch:
            return "PATCH";
    }
    return "GET";
}

std::optional<std::string> findHeader(const HttpHeaders& headers, std::string_view name) {
    for (const auto& [n, v] : headers) {
        if (equalsNoCase(n, name)) {
            return v;
        }
    }
    return std::nullopt;
}

HttpRequest HttpRequest::get(std::string url) {
    HttpRequest r;
    r.method = HttpMethod::Get;
    r.url = std::move(url);
    return r;
}

HttpRequest HttpRequest::post(std::string url, std::string body, std::string contentType) {
    HttpRequest r;
    r.method = HttpMethod::Post;
    r.url = std::move(url);
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

HttpRequest HttpRequest::put(std::string url, std::string body, std::string contentType) {
    HttpRequest r = post(std::move(url), std::move(body), std::move(contentType));
    r.method = HttpMethod::Put;
    return r;
}

HttpRequest HttpRequest::del(std::string url) {
    HttpRequest r;
    r.method = HttpMethod::Delete;
    r.url = std::move(url);
    return r;
}

HttpRequest& HttpRequest::withHeader(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

HttpRequest& HttpRequest::withBasicAuth(std::string user, std::string password) {
    basicAuth = BasicCredentials{std::move(user), std::move(password)};
    return *this;
}

HttpRequest& HttpRequest::withBearer(std::string token) {
    bearerToken = std::move(token);
    return *this;
}

HttpRequest& HttpRequest::withTimeout(int ms) {
    timeoutMs = ms;
    return *this;
}

std::string HttpResponse::header(std::string_view name) const {
    return findHeader(headers, name).value_or(std::string());
}

HttpError::HttpError(Cause cause, const std::string& safeUrl, const std::string& detail)
    : std::runtime_error(safeUrl.empty() ? detail : safeUrl + ": " + detail),
      cause_(cause),
      url_(safeUrl),
      detail_(detail) {}

namespace {
std::string serverErrorDetail(const HttpResponse& r) {
    // The reason phrase may be missing: the text holds "503 Service Unavailable" with it and "503"
    // without.
    QString status = QString::number(r.status);
    if (!r.reason.empty()) {
        status += QLatin1Char(' ') + QString::fromStdString(r.reason);
    }
    // The planner reads it, in the module's language.
    return QCoreApplication::translate("platform", "o servidor respondeu HTTP %1")
        .arg(status)
        .toStdString();
}
}  // namespace

// The base class is built before response_, so serverErrorDetail() still reads the whole reply
// before it is moved away.
HttpServerError::HttpServerError(const std::string& safeUrl, HttpResponse response)
    : HttpError(Cause::ServerStatus, safeUrl, serverErrorDetail(response)),
      response_(std::move(response)) {}

HttpServerError::HttpServerError(const std::string& safeUrl, HttpResponse response,
                                 const std::string& detail)
    : HttpError(Cause::ServerStatus, safeUrl, detail), response_(std::move(response)) {}

std::string formUrlEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // Testing out works as a first-field check because even an empty name and value leave "="
        // behind. The fields a="x y" and b="1&2" give "a=x%20y&b=1%262".
        if (!out.empty()) {
            out += '&';
        }
        out += QUrl::toPercentEncoding(QByteArray::fromStdString(name)).toStdString();
        out += '=';
        out += QUrl::toPercentEncoding(QByteArray::fromStdString(value)).toStdString();
    }
    return out;
}

HttpRequest passwordGrantRequest(std::string tokenUrl, const std::string& user,
                                 const std::string& password, const std::string& clientId,
                                 const std::string& clientSecret, const std::string& scope) {
    std::vector<std::pair<std::string, std::string>> fields = {
        {"grant_type", "password"}, {"username", user}, {"password", password}};
    // An empty optional field is left out altogether, not sent as "client_id=".
    if (!clientId.empty()) {
        fields.emplace_back("client_id", clientId);
    }
    if (!clientSecret.empty()) {
        fields.emplace_back("client_secret", clientSecret);
    }
    if (!scope.empty()) {
        fields.emplace_back("scope", scope);
    }
    HttpRequest r = HttpRequest::post(std::move(tokenUrl), formUrlEncode(fields),
                                      "application/x-www-form-urlencoded");
    r.headers.emplace_back("Accept", "application/json");
    return r;
}

std::string basicAuthorization(const std::string& user, const std::string& password) {
    // A receiver splits at the first colon, so the password may hold colons but the user name may
    // not. For "ana" and "pw" the result is "Basic YW5hOnB3".
    const QByteArray raw = QByteArray::fromStdString(user + ":" + password);
    return "Basic " + raw.toBase64().toStdString();
}

std::string safeUrl(std::string_view url) {
    QUrl u(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::TolerantMode);
    // Tolerant parsing accepts relative text such as "host/x", so scheme and host are tested as
    // well.
    if (!u.isValid() || u.scheme().isEmpty() || u.host().isEmpty()) {
        return describeFallback(url);
    }
    u.setUserInfo(QString());
    if (u.hasQuery()) {
        QUrlQuery query(u);
        auto items = query.queryItems(QUrl::FullyEncoded);
        bool changed = false;
        for (auto& [key, value] : items) {
            // The key is decoded first, so an escaped spelling such as "p%61ss" is recognised too.
            if (looksSecret(QUrl::fromPercentEncoding(key.toUtf8()))) {
                value = QStringLiteral("***");
                changed = true;
            }
        }
        // The query is rebuilt only after a value was masked; "user=1&token=abc" becomes
        // "user=1&token=***".
        if (changed) {
            QUrlQuery redacted;
            redacted.setQueryItems(items);
            u.setQuery(redacted.query(QUrl::FullyEncoded), QUrl::StrictMode);
        }
    }
    // The fragment is not searched for secrets, so it is dropped whole.
    u.setFragment(QString());
    return u.toString().toStdString();
}

void HttpTransport::sendAll(const std::vector<HttpRequest>& requests, int /*maxInFlight*/,
                            const HttpOutcomeHandler& done) {
    for (std::size_t i = 0; i < requests.size(); ++i) {
        HttpOutcome outcome;
        try {
            outcome.response = send(requests[i]);
        } catch (const HttpError&) {
            // Only HttpError becomes an outcome; another exception from send(), or one from done,
            // leaves the loop and ends the batch.
            outcome.error = std::current_exception();
        }
        done(i, std::move(outcome));
    }
}

}  // namespace platform::net
