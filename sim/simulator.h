#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "sim/network.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace sim {

using Headers = std::vector<std::pair<std::string, std::string>>;

// One request as the simulator received it.
struct Request {
    std::string method;                                       // as sent, "GET", "POST", ...
    std::string path;                                         // percent-decoded, without the query
    std::string query;                                        // raw text after '?', "" when none
    std::vector<std::pair<std::string, std::string>> params;  // decoded query items, in order
    Headers headers;
    std::string body;
    // Status of the reply sent; 0 when the connection was closed without a reply.
    int status = 0;
    // What the network profile did to it: the fault it met and the delay it
    // put before the reply.
    NetworkFault networkFault = NetworkFault::None;
    int networkDelayMs = 0;

    // First header / query item of that name ("" when absent); header names
    // compare without regard to case.
    std::string header(std::string_view name) const;
    bool hasHeader(std::string_view name) const;
    std::string param(std::string_view name) const;
};

// A reply: what a resource answers, or what a test queues.
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    Headers headers;
    // Wait this long before answering (interrupted when the simulator stops).
    int delayMs = 0;
    // Close the connection without sending anything.
    bool closeConnection = false;

    static Reply json(int status, std::string body);
    static Reply text(int status, std::string body,
                      std::string contentType = "text/plain; charset=utf-8");
    static Reply xml(int status, std::string body);
    // The kind of HTML page a web server shows for an error status.
    static Reply htmlErrorPage(int status);
    // A body that is not JSON although the service speaks JSON.
    static Reply notJson(int status = 200);
    // The connection is closed without any reply.
    static Reply closed();
    static Reply redirect(std::string location, int status = 302);

    Reply& after(int ms) {
        delayMs = ms;
        return *this;
    }
    Reply& withHeader(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
        return *this;
    }
};

// Values of the ":name" segments of a matched path pattern.
using PathParams = std::map<std::string, std::string>;
using Handler = std::function<Reply(const Request&, const PathParams&)>;

// "/a/:id/b" matches "/a/7/b" with id=7. A ":name" segment matches one
// non-empty segment; a last segment "*" matches the rest (also nothing). A
// trailing '/' of the path is ignored.
bool matchPath(std::string_view pattern, std::string_view path, PathParams* params = nullptr);

// Decoded items of a query string or an application/x-www-form-urlencoded
// body, in order ('+' is a blank, %XX a byte).
std::vector<std::pair<std::string, std::string>> parseQuery(std::string_view query);

// An HTTP server on 127.0.0.1, in threads of its own, standing in for one
// outside service. It answers from a registry of resources (method + path
// pattern -> handler); tests can queue replies that take precedence, and read
// the record of every request received. Everything is guarded by a mutex, so
// the test thread may script and read while the server threads answer.
//
// Order of answering a request:
//  0. the network profile (setNetworkProfile) may fail it before the service
//     sees it ("falha", "sem-resposta", see sim/network.h);
//  1. the first queued reply whose method and pattern match (queued replies
//     are served in the order they were queued, each once, before any check
//     of credentials);
//  2. the service's access check (credentials), which may refuse;
//  3. the most recently added resource whose method and pattern match;
//  4. 404.
// A handler that throws answers 500 with the message. The profile then delays
// the reply, and may cut it ("corte") or hold its body back ("sem-corpo").
//
// Every simulator also answers its network control route kNetworkControlPath,
// outside the profile, the record and the script: GET gives the profile in
// effect as JSON (its fields, the seed in use and the requests counted so
// far); POST replaces it with the fields given as query or form items
// (latencia=50&falhas=5%25&semente=7; none gives the default profile back)
// and answers the same JSON, or 400 with the reason and the profile unchanged.
class ServiceSimulator {
public:
    explicit ServiceSimulator(std::string name);
    virtual ~ServiceSimulator();
    ServiceSimulator(const ServiceSimulator&) = delete;
    ServiceSimulator& operator=(const ServiceSimulator&) = delete;

    const std::string& name() const { return name_; }

    // Listens on 127.0.0.1:port (0 picks a free port) and returns once
    // connections are accepted. Throws std::runtime_error when the port cannot
    // be bound or the simulator is already running.
    void start(int port = 0);
    // The same over HTTPS, with a certificate and its private key read from
    // PEM files (sim/tls.h writes a self-signed pair). Also throws
    // std::runtime_error when the files cannot be read or do not match.
    void startTls(int port, const std::string& certPemFile, const std::string& keyPemFile);
    // Stops listening, ends delayed replies at once, and waits for the server
    // threads. Idempotent; the destructor calls it.
    void stop();
    bool running() const;
    int port() const;
    // "http://127.0.0.1:<port>", "https://..." when started with startTls.
    std::string baseUrl() const;
    bool tls() const;

    // Registry. A later resource with the same method and pattern hides the
    // earlier one. `method` "*" matches every method.
    void addResource(const std::string& method, const std::string& pattern, Handler handler);
    void addResource(const std::string& method, const std::string& pattern, Reply canned);
    struct ResourceInfo {
        std::string method;
        std::string pattern;
    };
    std::vector<ResourceInfo> resources() const;

    // Script. Replies queued for a method ("*" any) and path pattern are
    // served in order, one per matching request, before the registry is asked.
    void queueReply(const std::string& pattern, Reply reply);
    void queueReply(const std::string& method, const std::string& pattern, Reply reply);
    std::size_t queuedReplies() const;
    void clearScript();

    // Record of every request received, oldest first.
    std::vector<Request> requests() const;
    // Those whose path matches the pattern (and method, "*" for any).
    std::vector<Request> requestsTo(const std::string& pattern,
                                    const std::string& method = "*") const;
    std::size_t requestCount() const;
    // The latest request; throws std::out_of_range when there is none.
    Request lastRequest() const;
    void clearRequests();

    // Clears script and record, gives the default network profile back, and
    // forgets what the service was told (its data, see resetState of each
    // service).
    void reset();

    // Holds back the replies to the requests that `matches` picks (it runs on
    // the server threads, under the simulator's lock) until releaseHeld() or
    // stop(), so that a test sees its client waiting for a reply and then lets
    // the reply go. A held request is already in the record. stop() closes the
    // held connections without a reply.
    void holdReplies(std::function<bool(const Request&)> matches);
    void releaseHeld();

    // The network between this service and its clients. Setting a profile
    // restarts its count of requests (the "@3" of a fault rule is the third
    // request after it) and draws a seed when the profile has none. Throws
    // std::invalid_argument, the profile unchanged, for one that cannot be
    // (see NetworkProfile::validate).
    void setNetworkProfile(const NetworkProfile& profile);
    NetworkProfile networkProfile() const;
    // The profile's seed, or the one drawn for it.
    std::uint64_t networkSeed() const;
    static constexpr const char* kNetworkControlPath = "/controle/rede";

    // One line per request: "<name> <METHOD> <path> <status>" (status "closed"
    // when the connection was closed without a reply), followed by
    // " [rede: <fault>]" when the network profile struck it. Never the query,
    // headers or body, which may carry credentials.
    void setRequestLog(std::function<void(const std::string&)> log);

protected:
    // Return a reply to refuse the request (wrong or missing credentials);
    // nullopt lets it through. Called from the server threads.
    virtual std::optional<Reply> checkAccess(const Request& request);
    // Forget the data the service was sent. Called by reset().
    virtual void resetState() {}

private:
    struct Resource {
        std::string method;
        std::string pattern;
        Handler handler;
    };
    struct Scripted {
        std::string method;
        std::string pattern;
        std::deque<Reply> replies;
    };

    void listen(std::unique_ptr<httplib::Server> server, int port, bool tls);
    void serve(const httplib::Request& in, httplib::Response& out);
    bool waitUnlessStopping(int ms);
    // Waits until the client closes its side of the connection or the
    // simulator stops.
    void holdUntilClientLeaves(int localPort, int remotePort);
    Reply networkControl(const Request& request);
    std::string networkState() const;

    const std::string name_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    bool tls_ = false;

    mutable std::mutex mutex_;
    std::condition_variable stopCv_;
    bool stopping_ = false;
    std::vector<Resource> resources_;
    std::vector<Scripted> script_;
    std::vector<Request> records_;
    std::function<void(const std::string&)> log_;
    std::function<bool(const Request&)> hold_;
    // Bumped by releaseHeld(): a held request waits until it changes.
    unsigned long releases_ = 0;

    NetworkProfile network_;
    std::uint64_t networkSeed_ = 0;
    long long networkCount_ = 0;
};

}  // namespace sim
