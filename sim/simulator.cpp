#include "sim/simulator.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
#include <stdexcept>

#include <arpa/inet.h>
#include <dirent.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "sim/util.h"

namespace sim {

namespace {

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter: std::tolower is undefined for negative values, which a plain
               // char above 127 can be.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Cuts a path at its slashes, ignoring one leading and one trailing slash: "/a/b/" gives "a", "b",
// while "/a//b" keeps the empty middle part. The parts are views into the argument, so its buffer
// must outlive them.
std::vector<std::string_view> splitPath(std::string_view path) {
    if (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    std::vector<std::string_view> parts;
    if (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    std::size_t start = 0;
    while (true) {
        const auto slash = path.find('/', start);
        parts.push_back(
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start));
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    // Both "/" and the empty path end up as a single empty part; dropping it gives them zero
    // segments, so they match each other.
    if (parts.size() == 1 && parts.front().empty()) {
        parts.clear();
    }
    return parts;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Undoes form encoding: '+' becomes a space and "%41" becomes 'A' (4 * 16 + 1). A '%' without two
// hex digits after it is kept as it stands, so malformed input never fails.
std::string decodeQueryPart(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 &&
                   hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

// Splits before decoding, so an encoded "%26" or "%3D" stays part of a name or value. Order and
// repeated names are kept and empty items skipped: "a=1&&b&a=2" gives a=1, b with an empty value,
// a=2.
std::vector<std::pair<std::string, std::string>> parseQuery(std::string_view query) {
    std::vector<std::pair<std::string, std::string>> items;
    std::size_t start = 0;
    while (start <= query.size() && !query.empty()) {
        const auto amp = query.find('&', start);
        const auto item = query.substr(start, amp == query.npos ? query.npos : amp - start);
        if (!item.empty()) {
            // Only the first '=' separates, so "k=x=y" has the value "x=y".
            const auto eq = item.find('=');
            if (eq == item.npos) {
                items.emplace_back(decodeQueryPart(item), std::string());
            } else {
                items.emplace_back(decodeQueryPart(item.substr(0, eq)),
                                   decodeQueryPart(item.substr(eq + 1)));
            }
        }
        if (amp == query.npos) {
            break;
        }
        start = amp + 1;
    }
    return items;
}

namespace {

bool methodMatches(const std::string& wanted, const std::string& method) {
    return wanted == "*" || equalsNoCase(wanted, method);
}

// Gives -1 for other address families, such as Unix sockets, which therefore never equal a real
// port.
int portOf(const sockaddr_storage& a) {
    if (a.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
    }
    if (a.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
    }
    return -1;
}

// The server side of the connection that a request came in on, or -1. The
// server library does not hand the socket to handlers, so it is found among
// the process's descriptors by its two port numbers.
int connectionSocket(int localPort, int remotePort) {
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) {
        return -1;
    }
    int found = -1;
    while (const dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == dirfd(dir)) {
            continue;
        }
        sockaddr_storage local{}, peer{};
        socklen_t localLen = sizeof local, peerLen = sizeof peer;
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localLen) !=
                0 ||
            getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) {
            continue;
        }
        if (portOf(local) == localPort && portOf(peer) == remotePort) {
            found = static_cast<int>(fd);
            break;
        }
    }
    closedir(dir);
    return found;
}

// Closes, without a reply, the server side of the connection.
void shutdownConnection(int localPort, int remotePort) {
    const int fd = connectionSocket(localPort, remotePort);
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
    }
}

// Resets the connection (RST, no FIN) once what was written to it has left:
// a connect to AF_UNSPEC drops a TCP connection and leaves the descriptor to
// the server library, which closes it as usual.
void resetConnection(int localPort, int remotePort) {
    const int fd = connectionSocket(localPort, remotePort);
    if (fd < 0) {
        return;
    }
    // A reset throws away what is still queued; the half reply must arrive.
    constexpr int kDrainTries = 400;
    for (int i = 0; i < kDrainTries; ++i) {
        int queued = 0;
        if (ioctl(fd, SIOCOUTQ, &queued) != 0 || queued == 0) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    sockaddr none{};
    none.sa_family = AF_UNSPEC;
    // Should it fail, the library's close still cuts the reply short.
    (void)::connect(fd, &none, sizeof none);
}

// The seed of a profile that names none.
std::uint64_t drawnSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32U) ^ device();
}

void writeHead(const Reply& reply, httplib::Response& out) {
    out.status = reply.status;
    for (const auto& [name, value] : reply.headers) {
        out.set_header(name, value);
    }
}

void writeReply(const Reply& reply, httplib::Response& out) {
    writeHead(reply, out);
    if (reply.contentType.empty()) {
        out.body = reply.body;
    } else {
        out.set_content(reply.body, reply.contentType);
    }
}

// The method the client sent. The server library reads no body for GET,
// HEAD, OPTIONS (and, in some versions, DELETE); a body left unread would be
// taken as the start of the next request on a kept-alive connection. So such
// a request with a body is routed as PATCH, which reads it, and the method
// sent is kept here for the handler, which runs next on the same thread.
thread_local std::string tMethodSent;

// Tells from the headers alone whether a body follows, since this is asked before the library has
// read one. "Content-Length: 0" counts as no body.
bool carriesBody(const httplib::Request& r) {
    if (r.has_header("Transfer-Encoding")) {
        return true;
    }
    const auto length = r.get_header_value("Content-Length");
    return !length.empty() && length != "0";
}

std::string reasonPhrase(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            return status >= 500 ? "Server Error" : "Error";
    }
}

// Entries the server library puts among the request headers itself. They did not come from the
// client, so serve() leaves them out of the record.
const char* const kInternalHeaders[] = {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"};

}  // namespace

// ---------------------------------------------------------------- Request --

std::string Request::header(std::string_view name) const {
    // Names compare without regard to case and the first of repeated headers wins. An absent
    // header and an empty one both give "", so hasHeader() is needed to tell them apart.
    for (const auto& [n, v] : headers) {
        if (equalsNoCase(n, name)) {
            return v;
        }
    }
    return {};
}

bool Request::hasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return equalsNoCase(h.first, name); });
}

// Unlike header names, parameter names are case-sensitive; the first of several equal names is
// returned, and "" when there is none.
std::string Request::param(std::string_view name) const {
    for (const auto& [n, v] : params) {
        if (n == name) {
            return v;
        }
    }
    return {};
}

// ------------------------------------------------------------------ Reply --

Reply Reply::json(int status, std::string body) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

Reply Reply::text(int status, std::string body, std::string contentType) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

Reply Reply::xml(int status, std::string body) {
    return text(status, std::move(body), "text/xml; charset=utf-8");
}

// The status shows up in both title and heading, e.g. "502 - Bad Gateway"; the paragraph below is
// the same for every status.
Reply Reply::htmlErrorPage(int status) {
    const std::string reason = reasonPhrase(status);
    const std::string title = std::to_string(status) + " - " + reason;
    return text(status,
                "<!DOCTYPE html>\r\n<html>\r\n<head><title>" + title +
                    "</title></head>\r\n<body>\r\n<h1>Server Error</h1>\r\n<h2>" + title +
                    "</h2>\r\n<p>The page cannot be displayed because an internal server error "
                    "has occurred.</p>\r\n</body>\r\n</html>\r\n",
                "text/html; charset=utf-8");
}

Reply Reply::notJson(int status) {
    // The body is deliberately not parseable as JSON, whatever the status, so a client's handling
    // of a malformed answer can be exercised even with a 200.
    return text(status, "OK - request accepted <not json>", "text/plain; charset=utf-8");
}

// Status 0 marks that no HTTP answer exists; serve() acts on closeConnection and records the same
// 0.
Reply Reply::closed() {
    Reply r;
    r.status = 0;
    r.closeConnection = true;
    r.contentType.clear();
    return r;
}

// The empty content type makes serve() send the reply without a Content-Type header.
Reply Reply::redirect(std::string location, int status) {
    Reply r = text(status, "", "");
    r.headers.emplace_back("Location", std::move(location));
    return r;
}

// ------------------------------------------------------------- matchPath --

bool matchPath(std::string_view pattern, std::string_view path, PathParams* params) {
    // Compares segment by segment: ":name" takes one non-empty segment, a final "*" takes the
    // rest, anything else must be equal, case included. So "/pedido/:id/item" on "/pedido/7/item"
    // yields id = "7". The caller's params are written only on a match and stay untouched
    // otherwise.
    const auto want = splitPath(pattern);
    const auto have = splitPath(path);
    PathParams found;
    std::size_t i = 0;
    for (; i < want.size(); ++i) {
        if (want[i] == "*" && i + 1 == want.size()) {
            if (params != nullptr) {
                *params = std::move(found);
            }
            return true;
        }
        if (i >= have.size()) {
            return false;
        }
        if (!want[i].empty() && want[i].front() == ':') {
            if (have[i].empty()) {
                return false;
            }
            found[std::string(want[i].substr(1))] = std::string(have[i]);
        } else if (want[i] != have[i]) {
            return false;
        }
    }
    // The pattern is used up here; a path with segments left over is longer than the pattern and
    // does not match.
    if (i != have.size()) {
        return false;
    }
    if (params != nullptr) {
        *params = std::move(found);
    }
    return true;
}

// ------------------------------------------------------- ServiceSimulator --

ServiceSimulator::ServiceSimulator(std::string name) : name_(std::move(name)) {}

// The server thread must be joined before the members go: destroying a joinable std::thread ends
// the process.
ServiceSimulator::~ServiceSimulator() {
    stop();
}

void ServiceSimulator::start(int port) {
    if (server_) {
        throw std::runtime_error(name_ + ": already running");
    }
    listen(std::make_unique<httplib::Server>(), port, false);
}

void ServiceSimulator::startTls(int port, const std::string& certPemFile,
                                const std::string& keyPemFile) {
    if (server_) {
        throw std::runtime_error(name_ + ": already running");
    }
    auto server = std::make_unique<httplib::SSLServer>(certPemFile.c_str(), keyPemFile.c_str());
    // The library's constructor does not throw for an unusable certificate or key, so this has to
    // be asked before binding.
    if (!server->is_valid()) {
        throw std::runtime_error(name_ + ": cannot use the certificate " + certPemFile +
                                 " with the key " + keyPemFile);
    }
    listen(std::move(server), port, true);
}

// Configures, binds and starts the server, and returns once it is running. The members server_,
// port_ and tls_ are set only at the very end, so after an exception the simulator still counts as
// not running and start() can be tried again.
void ServiceSimulator::listen(std::unique_ptr<httplib::Server> server, int port, bool tls) {
    // A reply written to a connection the client already dropped must not end
    // the process.
    std::signal(SIGPIPE, SIG_IGN);

    server->set_keep_alive_timeout(2);
    // Replies go out at once instead of waiting for the client's delayed
    // acknowledgement (tens of milliseconds per request otherwise).
    server->set_tcp_nodelay(true);
    // Address reuse only: with SO_REUSEPORT (the library's default) a second
    // simulator could listen on a port that one already serves.
    server->set_socket_options([](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server->set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        // Stored before the method may be changed below, so that serve() can report what the
        // client really sent.
        tMethodSent = req.method;
        if ((req.method == "GET" || req.method == "HEAD" || req.method == "OPTIONS" ||
             req.method == "DELETE") &&
            carriesBody(req)) {
            // The request object is the library's own, not a constant one.
            const_cast<httplib::Request&>(req).method = "PATCH";
        }
        // Unhandled lets the library go on to its normal routing, now with the possibly changed
        // method.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    const auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        serve(req, res);
    };
    // The expression matches every path, so choosing a resource and answering 404 are left to
    // serve(). The library also sends HEAD requests to the Get handlers.
    server->Get(".*", handler);
    server->Post(".*", handler);
    server->Put(".*", handler);
    server->Patch(".*", handler);
    server->Delete(".*", handler);
    server->Options(".*", handler);

    // Binding happens on the calling thread, before the server thread exists, so a port already in
    // use is reported to the caller as an exception. Port 0 asks the system for a free port, which
    // port() then tells.
    int bound = -1;
    if (port == 0) {
        bound = server->bind_to_any_port("127.0.0.1");
    } else if (server->bind_to_port("127.0.0.1", port)) {
        bound = port;
    }
    if (bound <= 0) {
        throw std::runtime_error(name_ + ": cannot listen on 127.0.0.1:" + std::to_string(port));
    }
    {
        std::lock_guard lock(mutex_);
        // Clears what an earlier stop() left behind; otherwise delayed replies would be cut off at
        // once after a restart.
        stopping_ = false;
    }
    // The thread keeps a plain pointer. It stays valid when the unique_ptr is moved into server_
    // below, because the server object itself does not move.
    httplib::Server* raw = server.get();
    thread_ = std::thread([raw] { raw->listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!raw->is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            // The thread has to finish before the exception destroys the server it is using.
            raw->stop();
            thread_.join();
            throw std::runtime_error(name_ + ": the server did not start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    server_ = std::move(server);
    port_ = bound;
    tls_ = tls;
}

// Does nothing when not running, so repeated calls and the destructor's call are harmless. The
// order matters: waiting replies are woken first, then the server is stopped and its thread
// joined, and only then is the server object destroyed.
void ServiceSimulator::stop() {
    if (!server_) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a thread about to wait in waitUnlessStopping() cannot miss
        // the notification that follows.
        stopping_ = true;
    }
    stopCv_.notify_all();
    server_->stop();
    if (thread_.joinable()) {
        thread_.join();
    }
    server_.reset();
    port_ = 0;
    tls_ = false;
}

bool ServiceSimulator::running() const {
    return server_ != nullptr;
}

int ServiceSimulator::port() const {
    return port_;
}

// Meaningful only while running; after stop() the port is 0.
std::string ServiceSimulator::baseUrl() const {
    return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_);
}

bool ServiceSimulator::tls() const {
    return tls_;
}

// A later registration takes precedence over earlier ones that match the same request, since
// serve() searches from the end. That allows a resource to be overridden without removing it.
void ServiceSimulator::addResource(const std::string& method, const std::string& pattern,
                                   Handler handler) {
    std::lock_guard lock(mutex_);
    resources_.push_back({method, pattern, std::move(handler)});
}

void ServiceSimulator::addResource(const std::string& method, const std::string& pattern,
                                   Reply canned) {
    // The lambda owns the reply and returns a fresh copy for each request, so it can be served any
    // number of times.
    addResource(method, pattern,
                [canned = std::move(canned)](const Request&, const PathParams&) { return canned; });
}

std::vector<ServiceSimulator::ResourceInfo> ServiceSimulator::resources() const {
    std::lock_guard lock(mutex_);
    std::vector<ResourceInfo> out;
    for (const auto& r : resources_) {
        out.push_back({r.method, r.pattern});
    }
    return out;
}

void ServiceSimulator::queueReply(const std::string& pattern, Reply reply) {
    queueReply("*", pattern, std::move(reply));
}

// Each reply is used once. Those for the same method and pattern share one entry and go out in the
// order queued. The method is compared exactly here, so "get" and "GET" form two entries, though
// either matches a GET request.
void ServiceSimulator::queueReply(const std::string& method, const std::string& pattern,
                                  Reply reply) {
    std::lock_guard lock(mutex_);
    for (auto& s : script_) {
        if (s.method == method && s.pattern == pattern) {
            s.replies.push_back(std::move(reply));
            return;
        }
    }
    script_.push_back({method, pattern, {std::move(reply)}});
}

std::size_t ServiceSimulator::queuedReplies() const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& s : script_) {
        n += s.replies.size();
    }
    return n;
}

void ServiceSimulator::clearScript() {
    std::lock_guard lock(mutex_);
    script_.clear();
}

std::vector<Request> ServiceSimulator::requests() const {
    std::lock_guard lock(mutex_);
    return records_;
}

// Takes the same patterns as addResource(), with "*" for any method, and returns copies in the
// order recorded.
std::vector<Request> ServiceSimulator::requestsTo(const std::string& pattern,
                                                  const std::string& method) const {
    std::lock_guard lock(mutex_);
    std::vector<Request> out;
    for (const auto& r : records_) {
        if (methodMatches(method, r.method) && matchPath(pattern, r.path)) {
            out.push_back(r);
        }
    }
    return out;
}

std::size_t ServiceSimulator::requestCount() const {
    std::lock_guard lock(mutex_);
    return records_.size();
}

// Returns a copy, because server threads may append to the records as soon as the lock is
// released.
Request ServiceSimulator::lastRequest() const {
    std::lock_guard lock(mutex_);
    if (records_.empty()) {
        throw std::out_of_range(name_ + ": no request received");
    }
    return records_.back();
}

void ServiceSimulator::clearRequests() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

void ServiceSimulator::reset() {
    {
        std::lock_guard lock(mutex_);
        script_.clear();
        records_.clear();
        network_ = NetworkProfile();
        networkCount_ = 0;
    }
    resetState();
}

void ServiceSimulator::holdReplies(std::function<bool(const Request&)> matches) {
    std::lock_guard lock(mutex_);
    hold_ = std::move(matches);
}

void ServiceSimulator::releaseHeld() {
    {
        std::lock_guard lock(mutex_);
        hold_ = nullptr;
        ++releases_;
    }
    stopCv_.notify_all();
}

void ServiceSimulator::setRequestLog(std::function<void(const std::string&)> log) {
    std::lock_guard lock(mutex_);
    log_ = std::move(log);
}

// By default every request is admitted. An override that returns a reply has it sent in place of
// the handler's.
std::optional<Reply> ServiceSimulator::checkAccess(const Request&) {
    return std::nullopt;
}

// Returns true when the full time has passed and false as soon as stop() is under way. The wait
// releases the mutex, so other requests are served during a delay.
bool ServiceSimulator::waitUnlessStopping(int ms) {
    std::unique_lock lock(mutex_);
    return !stopCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

void ServiceSimulator::serve(const httplib::Request& in, httplib::Response& out) {
    Request rec;
    rec.method = tMethodSent.empty() ? in.method : tMethodSent;
    tMethodSent.clear();
    rec.path = in.path;
    const auto q = in.target.find('?');
    rec.query = q == std::string::npos ? std::string() : in.target.substr(q + 1);
    rec.params = parseQuery(rec.query);
    for (const auto& header : in.headers) {
        const std::string& name = header.first;
        if (std::none_of(std::begin(kInternalHeaders), std::end(kInternalHeaders),
                         [&](const char* h) { return name == h; })) {
            rec.headers.emplace_back(name, header.second);
        }
    }
    rec.body = in.body;

    if (matchPath(kNetworkControlPath, rec.path)) {
        // Outside the profile, so that a network that fails every request can
        // still be told to stop.
        const Reply reply = networkControl(rec);
        std::function<void(const std::string&)> log;
        {
            std::lock_guard lock(mutex_);
            log = log_;
        }
        if (log) {
            log(name_ + " " + rec.method + " " + rec.path + " " + std::to_string(reply.status));
        }
        writeReply(reply, out);
        return;
    }

    std::optional<Reply> reply;
    Handler handler;
    PathParams params;
    NetworkPlan plan;
    {
        std::lock_guard lock(mutex_);
        // Each service draws its own faults from the seed it was given.
        plan = planRequest(network_, networkSeed_ ^ util::hashOf(name_), ++networkCount_);
        if (plan.fault == NetworkFault::Failure) {
            reply = Reply::htmlErrorPage(network_.failureStatus);
        } else if (plan.fault == NetworkFault::NoAnswer) {
            reply = Reply::closed();
        }
        for (auto it = script_.begin(); !reply && it != script_.end(); ++it) {
            if (!it->replies.empty() && methodMatches(it->method, rec.method) &&
                matchPath(it->pattern, rec.path)) {
                reply = std::move(it->replies.front());
                it->replies.pop_front();
                if (it->replies.empty()) {
                    script_.erase(it);
                }
                break;
            }
        }
        if (!reply) {
            for (auto it = resources_.rbegin(); it != resources_.rend(); ++it) {
                PathParams p;
                if (methodMatches(it->method, rec.method) && matchPath(it->pattern, rec.path, &p)) {
                    handler = it->handler;
                    params = std::move(p);
                    break;
                }
            }
        }
    }
    if (!reply) {
        reply = checkAccess(rec);
    }
    if (!reply) {
        if (handler) {
            try {
                reply = handler(rec, params);
            } catch (const std::exception& e) {
                reply = Reply::json(500, nlohmann::json{{"message", e.what()}}.dump());
            }
        } else {
            reply = Reply::json(
                404, R"({"message":"No HTTP resource was found that matches the request URI."})");
        }
    }
    if (reply->closeConnection && plan.fault != NetworkFault::NoAnswer) {
        // Nothing is sent: there is no reply to cut or hold back.
        plan.fault = NetworkFault::None;
    }

    rec.status = reply->closeConnection ? 0 : reply->status;
    rec.networkFault = plan.fault;
    rec.networkDelayMs = plan.fault == NetworkFault::NoAnswer ? 0 : plan.delayMs;
    std::function<void(const std::string&)> log;
    bool held = false;
    unsigned long release = 0;
    {
        std::lock_guard lock(mutex_);
        records_.push_back(rec);
        log = log_;
        held = hold_ && hold_(rec);
        release = releases_;
    }
    if (log) {
        log(name_ + " " + rec.method + " " + rec.path + " " +
            (reply->closeConnection ? std::string("closed") : std::to_string(rec.status)) +
            (plan.fault == NetworkFault::None
                 ? std::string()
                 : std::string(" [rede: ") + networkFaultName(plan.fault) + "]"));
    }

    if (held) {
        std::unique_lock lock(mutex_);
        stopCv_.wait(lock, [&] { return stopping_ || releases_ != release; });
        if (stopping_) {
            reply->closeConnection = true;
        }
    }
    if (plan.fault == NetworkFault::NoAnswer) {
        holdUntilClientLeaves(in.local_port, in.remote_port);
        shutdownConnection(in.local_port, in.remote_port);
        out.status = 500;
        return;
    }
    if (reply->delayMs + rec.networkDelayMs > 0 &&
        !waitUnlessStopping(reply->delayMs + rec.networkDelayMs)) {
        reply->closeConnection = true;
    }
    if (reply->closeConnection) {
        shutdownConnection(in.local_port, in.remote_port);
        out.status = 500;
        return;
    }
    if (plan.fault != NetworkFault::Reset && plan.fault != NetworkFault::NoBody) {
        writeReply(*reply, out);
        return;
    }
    // The headers go out (with the length of the whole body), then half the
    // body or none of it. A reply without a body announces one byte.
    writeHead(*reply, out);
    const std::size_t length = std::max<std::size_t>(reply->body.size(), 1);
    const std::string type =
        reply->contentType.empty() ? std::string("application/octet-stream") : reply->contentType;
    const int localPort = in.local_port;
    const int remotePort = in.remote_port;
    if (plan.fault == NetworkFault::Reset) {
        out.set_content_provider(length, type,
                                 [body = std::move(reply->body), localPort, remotePort](
                                     std::size_t, std::size_t, httplib::DataSink& sink) {
                                     if (body.size() > 1) {
                                         sink.write(body.data(), body.size() / 2);
                                     }
                                     resetConnection(localPort, remotePort);
                                     return false;
                                 });
    } else {
        out.set_content_provider(
            length, type,
            [this, localPort, remotePort](std::size_t, std::size_t, httplib::DataSink&) {
                holdUntilClientLeaves(localPort, remotePort);
                return false;
            });
    }
}

void ServiceSimulator::holdUntilClientLeaves(int localPort, int remotePort) {
    const int fd = connectionSocket(localPort, remotePort);
    constexpr int kLookMs = 20;
    while (waitUnlessStopping(kLookMs)) {
        pollfd watched{};
        watched.fd = fd;
        watched.events = POLLRDHUP;
        // Without the socket, only the simulator's stop ends the wait.
        if (fd >= 0 && poll(&watched, 1, 0) > 0 &&
            (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) {
            return;
        }
    }
}

void ServiceSimulator::setNetworkProfile(const NetworkProfile& profile) {
    profile.validate();
    const std::uint64_t seed = profile.seed ? *profile.seed : drawnSeed();
    std::lock_guard lock(mutex_);
    network_ = profile;
    networkSeed_ = seed;
    networkCount_ = 0;
}

NetworkProfile ServiceSimulator::networkProfile() const {
    std::lock_guard lock(mutex_);
    return network_;
}

std::uint64_t ServiceSimulator::networkSeed() const {
    std::lock_guard lock(mutex_);
    return networkSeed_;
}

std::string ServiceSimulator::networkState() const {
    std::lock_guard lock(mutex_);
    nlohmann::ordered_json state;
    state["latencia"] = network_.latencyMs;
    state["jitter"] = network_.jitterMs;
    state["falhas"] = network_.failures.text();
    state["status-falha"] = network_.failureStatus;
    state["cortes"] = network_.resets.text();
    state["sem-resposta"] = network_.noAnswers.text();
    state["sem-corpo"] = network_.noBodies.text();
    state["semente"] = networkSeed_;
    state["pedidos"] = networkCount_;
    return state.dump();
}

Reply ServiceSimulator::networkControl(const Request& request) {
    if (request.method == "POST") {
        auto fields = request.params;
        for (auto& item : parseQuery(request.body)) {
            fields.push_back(std::move(item));
        }
        NetworkProfile profile;
        try {
            for (const auto& [field, value] : fields) {
                profile.set(field, value);
            }
            setNetworkProfile(profile);
        } catch (const std::invalid_argument& e) {
            return Reply::text(400, std::string(e.what()) + "\n");
        }
    } else if (request.method != "GET") {
        return Reply::text(405, "GET or POST\n");
    }
    return Reply::json(200, networkState());
}

}  // namespace sim
