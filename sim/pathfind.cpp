/*
 * Simulates a trip-release service whose state is three maps keyed by route id: the releases, the
 * loaded points of interest and the routes already seen. A client logs in for a token, which
 * checkAccess() then demands on the other paths. A release request creates an entry, status
 * queries count it down to done, and a reversal removes it. Handlers and test accessors share the
 * maps and the two adjustable options under dataMutex_.
 */
#include "sim/pathfind.h"

#include "sim/util.h"

namespace sim {

using util::Json;

namespace {

Reply message(int status, const std::string& text) {
    return util::jsonReply(status, Json{{"message", text}});
}

}  // namespace

PathFindSimulator::PathFindSimulator() : PathFindSimulator(Options{}) {}

PathFindSimulator::PathFindSimulator(Options options)
    : ServiceSimulator("pathfind"), options_(std::move(options)) {
    registerResources();
}

// Recomputed from the options on each call, so no session is stored and resetState() does not
// affect it. It reads options_ without the lock, which holds only as long as the setters leave
// these three fields alone.
std::string PathFindSimulator::validToken() const {
    return util::tokenFor("pathfind", options_.operationCode + "/" + options_.user, options_.uuid);
}

// Applies to releases created from now on; an existing entry keeps the count it was created with.
void PathFindSimulator::setReleaseQueriesPending(int n) {
    std::lock_guard lock(dataMutex_);
    options_.releaseQueriesPending = n;
}

void PathFindSimulator::setKnowsEarlierTrips(bool knows) {
    std::lock_guard lock(dataMutex_);
    options_.knowsEarlierTrips = knows;
}

// Unlike the GET resource, this neither uses up a pending query nor creates an entry. It reports
// "DONE" only after a GET has answered so.
std::string PathFindSimulator::releaseState(const std::string& idRoute) const {
    std::lock_guard lock(dataMutex_);
    const auto it = releases_.find(idRoute);
    if (it == releases_.end()) {
        return {};
    }
    return it->second.done ? "DONE" : "PENDING";
}

std::vector<std::string> PathFindSimulator::loadedPois(const std::string& idRoute) const {
    std::lock_guard lock(dataMutex_);
    const auto it = loaded_.find(idRoute);
    return it == loaded_.end() ? std::vector<std::string>{} : it->second;
}

std::optional<Reply> PathFindSimulator::checkAccess(const Request& request) {
    // Login must pass without a token, since it is where a client obtains one.
    if (matchPath("/api/v1/login", request.path)) {
        return std::nullopt;
    }
    if (util::bearerToken(request) != validToken()) {
        return message(401, "Token ausente ou inválido").withHeader("WWW-Authenticate", "Bearer");
    }
    return std::nullopt;
}

// Clearing seen_ too means that, with knowsEarlierTrips on, a route reverted before the reset
// counts as an earlier trip again.
void PathFindSimulator::resetState() {
    std::lock_guard lock(dataMutex_);
    releases_.clear();
    loaded_.clear();
    seen_.clear();
}

void PathFindSimulator::registerResources() {
    addResource("POST", "/api/v1/login", [this](const Request& req, const PathParams&) {
        const auto body = util::parseJson(req.body);
        if (!body || !body->is_object()) {
            return message(400, "JSON inválido");
        }
        if (util::text(*body, "operationCode") != options_.operationCode ||
            util::text(*body, "userCode") != options_.user ||
            util::text(*body, "uuid") != options_.uuid) {
            return message(401, "Credenciais inválidas");
        }
        return util::jsonReply(200, Json{{"token", validToken()}, {"expiresIn", 7200}});
    });

    addResource(
        "POST", "/api/v1/viagem/carregamento", [this](const Request& req, const PathParams&) {
            const auto body = util::parseJson(req.body);
            if (!body || !body->is_array() || body->empty()) {
                return message(400, "Esperada uma lista de rotas com seus pontos de interesse");
            }
            Json routes = Json::array();
            // Collected here first and stored only once the whole list has proved valid, so a bad
            // item leaves loaded_ untouched.
            std::map<std::string, std::vector<std::string>> confirmed;
            for (const auto& item : *body) {
                const std::string route = util::text(item, "idRoute");
                if (route.empty() || !item.contains("pois") || !item.at("pois").is_array()) {
                    return message(400, "Cada rota precisa de idRoute e da lista pois");
                }
                // A route listed twice in one request gets the points of both items, in order. A
                // later request replaces the list instead.
                auto& pois = confirmed[route];
                for (const auto& poi : item.at("pois")) {
                    pois.push_back(util::keyOf(poi));
                }
                // Echoes the value as received, not the text form used as the key.
                routes.push_back(item.at("idRoute"));
            }
            {
                std::lock_guard lock(dataMutex_);
                for (auto& [route, pois] : confirmed) {
                    loaded_[route] = std::move(pois);
                }
            }
            return util::jsonReply(
                200, Json{{"message", "Carregamento confirmado"}, {"idRoutes", routes}});
        });

    addResource(
        "POST", "/api/v1/viagem/:idRoute/liberacao", [this](const Request&, const PathParams& p) {
            std::lock_guard lock(dataMutex_);
            seen_[p.at("idRoute")] = true;
            // Overwrites any earlier entry, so asking again takes a finished release back to
            // pending with a full count.
            releases_[p.at("idRoute")] = Release{options_.releaseQueriesPending, false};
            return util::jsonReply(202, Json{{"idRoute", p.at("idRoute")}, {"status", "PENDING"}});
        });

    addResource(
        "GET", "/api/v1/viagem/:idRoute/liberacao", [this](const Request&, const PathParams& p) {
            std::lock_guard lock(dataMutex_);
            // try_emplace leaves an existing entry alone and creates one for an unknown route.
            // With a count of 1, the first query lowers it to 0 and answers "PENDING", and the
            // second answers "DONE", which then stays. A count of 0 answers "DONE" at once.
            const auto it =
                releases_
                    .try_emplace(p.at("idRoute"), Release{options_.releaseQueriesPending, false})
                    .first;
            Release& r = it->second;
            if (!r.done && r.pendingQueries > 0) {
                --r.pendingQueries;
            } else {
                r.done = true;
            }
            return util::jsonReply(
                200, Json{{"idRoute", p.at("idRoute")}, {"status", r.done ? "DONE" : "PENDING"}});
        });

    addResource(
        "POST", "/api/v1/viagem/:idRoute/reversao", [this](const Request&, const PathParams& p) {
            std::lock_guard lock(dataMutex_);
            // Must be worked out before the next line marks the route as seen, or no route would
            // ever count as an earlier trip.
            const bool earlier = options_.knowsEarlierTrips && seen_.count(p.at("idRoute")) == 0;
            seen_[p.at("idRoute")] = true;
            // erase() comes first in the condition so that it runs in each case. With
            // knowsEarlierTrips on, an unknown route is "REVERTED" the first time and
            // "NOT_RELEASED" the second, as it has been seen by then.
            if (releases_.erase(p.at("idRoute")) == 0 && !earlier) {
                return util::jsonReply(200, Json{{"idRoute", p.at("idRoute")},
                                                 {"status", "NOT_RELEASED"},
                                                 {"message", "Viagem não liberada"}});
            }
            return util::jsonReply(200, Json{{"idRoute", p.at("idRoute")}, {"status", "REVERTED"}});
        });
}

}  // namespace sim
