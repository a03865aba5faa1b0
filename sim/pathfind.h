#pragma once

#include <map>
#include <mutex>
#include <string>

#include "sim/demo.h"
#include "sim/simulator.h"

namespace sim {

// The PathFind trip-release service (JSON over HTTP).
//
// Authentication: POST /api/v1/login {"operationCode", "userCode", "uuid"}
// answers 200 {"token", "expiresIn"}; wrong credentials 401 {"message"}. Every
// other call needs "Authorization: Bearer <that token>", else 401.
//
// Resources:
//   POST /api/v1/viagem/carregamento   [{"idRoute", "pois": [...]}, ...]
//        200 {"message", "idRoutes"}; 400 {"message"} for another shape
//   POST /api/v1/viagem/:idRoute/liberacao   release request: 202 {"idRoute", "status": "PENDING"}
//   GET  /api/v1/viagem/:idRoute/liberacao   release state: {"idRoute", "status"}, "PENDING"
//        for the first releaseQueriesPending queries after a request, then
//        "DONE" (a route it was never asked to release counts as requested now)
//   POST /api/v1/viagem/:idRoute/reversao    {"status": "REVERTED"} for a route
//        whose release was requested, else {"status": "NOT_RELEASED", "message"}
//        (with knowsEarlierTrips, a route it never saw counts as released: the
//        demo database holds loads released before the simulator started)
class PathFindSimulator : public ServiceSimulator {
public:
    struct Options {
        std::string operationCode = demo::kPathFindOperation;
        std::string user = demo::kPathFindUser;
        std::string uuid = demo::kPathFindUuid;
        int releaseQueriesPending = 1;
        bool knowsEarlierTrips = false;
    };

    PathFindSimulator();
    explicit PathFindSimulator(Options options);

    std::string validToken() const;
    void setReleaseQueriesPending(int n);
    void setKnowsEarlierTrips(bool knows);
    // "", "PENDING", "DONE" for a route id.
    std::string releaseState(const std::string& idRoute) const;
    // Points of interest confirmed as loaded for a route, in the order sent.
    std::vector<std::string> loadedPois(const std::string& idRoute) const;

protected:
    std::optional<Reply> checkAccess(const Request& request) override;
    void resetState() override;

private:
    struct Release {
        int pendingQueries = 0;
        bool done = false;
    };
    void registerResources();

    Options options_;
    mutable std::mutex dataMutex_;
    std::map<std::string, Release> releases_;
    std::map<std::string, std::vector<std::string>> loaded_;
    // Routes released or reverted since the simulator started: never
    // "earlier trips".
    std::map<std::string, bool> seen_;
};

}  // namespace sim
