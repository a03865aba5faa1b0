/*
 * Runs five service simulators as one unit. start() sets the earlier-trip flags before any server
 * listens, then starts the simulators one after another. stop() and setRequestLog() walk the list
 * from all(), and describe() builds its lines from the URLs the simulators report.
 */
#include "sim/simulators.h"

namespace sim {

void Simulators::start(bool demoPorts) {
    const std::pair<ServiceSimulator*, int> plan[] = {
        {&ravex, demo::kRavexPort},       {&pathfind, demo::kPathFindPort},
        {&trafegus, demo::kTrafegusPort}, {&visilog, demo::kVisilogPort},
        {&nfe, demo::kNfePort},
    };
    // The services also answer for the trips of the demo database, made
    // before they started.
    pathfind.setKnowsEarlierTrips(true);
    trafegus.setKnowsEarlierTrips(true);
    ravex.setKnowsEarlierTrips(true);
    try {
        for (const auto& [simulator, port] : plan) {
            simulator->start(demoPorts ? port : 0);
        }
    } catch (...) {
        // At this point some simulators may run and others not; stop() is idempotent, so it can go
        // over all five. The bare throw then passes on the original exception.
        stop();
        throw;
    }
}

void Simulators::stop() {
    for (ServiceSimulator* s : all()) {
        s->stop();
    }
}

std::vector<ServiceSimulator*> Simulators::all() {
    return {&ravex, &pathfind, &trafegus, &visilog, &nfe};
}

void Simulators::setRequestLog(const std::function<void(const std::string&)>& log) {
    for (ServiceSimulator* s : all()) {
        s->setRequestLog(log);
    }
}

std::vector<std::string> Simulators::describe() const {
    return {
        "Ravex " + ravex.baseUrl(),
        "PathFind " + pathfind.baseUrl(),
        "Trafegus " + trafegus.baseUrl() + TrafegusSimulator::kBasePath,
        "Visilog " + visilog.endpoint() + " (namespace " + visilog.targetNamespace() + ")",
        "NF-e " + nfe.baseUrl() + NfeSimulator::kPath,
    };
}

}  // namespace sim
