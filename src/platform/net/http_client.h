#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/http.h"

namespace platform::net {

// The HTTP client on Qt Network, used synchronously from the thread that runs
// the application's event loop (the user-interface thread).
//
// send() starts the request and runs a local event loop until the reply has
// finished, so windows keep painting while a call waits; user input is held
// back until the call returns, so a second click cannot start a second call.
// A request that has not finished within its time-out is aborted and raises
// HttpError (Cause::Timeout).
//
// Connections are kept alive between calls. When a connection closes before
// any byte of the reply arrived (a kept-alive connection the server dropped),
// Qt sends the request again on a new one, at most twice; only then does the
// call fail with Cause::ConnectionClosed. Following a redirect, Qt may also
// send the first request twice on a kept-alive connection.
//
// Needs a QCoreApplication (or QApplication) in the process; without one
// send() raises HttpError (Cause::NoApplication). Redirects are followed unless
// they lead from https to http. TLS certificates are verified as Qt verifies
// them; there is no switch to turn that off.
//
// Nothing here is logged; error messages name the URL without credentials and
// never carry a password or a token.
class HttpClient : public HttpTransport {
public:
    static constexpr int kDefaultTimeoutMs = 30000;
    // The largest reply body read (32 MiB): a service that sends more is
    // cut off with an error instead of filling the planner's memory.
    static constexpr std::int64_t kDefaultMaxReplyBytes = std::int64_t{32} << 20;

    explicit HttpClient(int timeoutMs = kDefaultTimeoutMs);
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Time-out of requests that do not set their own.
    void setTimeout(int ms);
    int timeout() const { return timeoutMs_; }
    // Limit of a reply body in bytes (positive).
    void setMaxReplyBytes(std::int64_t bytes);
    std::int64_t maxReplyBytes() const { return maxReplyBytes_; }

    // Certificates (PEM) trusted besides the system's, for a service whose
    // certificate no public authority signed. Throws std::invalid_argument
    // when the file holds none.
    void addCaCertificates(const std::string& pemFile);

    HttpResponse send(const HttpRequest& request) override;
    // The requests of the batch share the connections Qt keeps per server
    // (six at most to one server); windows keep painting while it runs.
    void sendAll(const std::vector<HttpRequest>& requests, int maxInFlight,
                 const HttpOutcomeHandler& done) override;

    // Starts the request and returns at once, without an event loop of its
    // own: `done` is called later by the thread's event loop, once, with how
    // the request ended (as send() would end it). For what may arrive late
    // or never (a map's background), never for a call whose answer a command
    // waits for. Requests still on their way when the client is destroyed
    // are aborted without calling `done`. Raises HttpError (NoApplication)
    // at once when the process has no QCoreApplication.
    void sendAsync(HttpRequest request, std::function<void(HttpOutcome)> done);
    // Requests of sendAsync still on their way.
    std::size_t asyncInFlight() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    int timeoutMs_;
    std::int64_t maxReplyBytes_ = kDefaultMaxReplyBytes;
};

}  // namespace platform::net
