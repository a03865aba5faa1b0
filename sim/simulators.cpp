/*
 * Runs the member simulators as one group. Most calls are handed on to each service over the list
 * from all(), while start() has its own list that pairs each service with its demo port. A failed
 * start stops the group again before the error goes on to the caller.
 */
#include "sim/simulators.h"

namespace sim {

void Simulators::start(bool demoPorts) {
    const std::pair<ServiceSimulator*, int> plan[] = {
        {&ravex, demo::kRavexPort},       {&pathfind, demo::kPathFindPort},
        {&trafegus, demo::kTrafegusPort}, {&visilog, demo::kVisilogPort},
        {&nfe, demo::kNfePort},           {&blocos, demo::kBlocosPort},
    };
    // The services also answer for the trips of the demo database, made
    // before they started.
    pathfind.setKnowsEarlierTrips(true);
    trafegus.setKnowsEarlierTrips(true);
    ravex.setKnowsEarlierTrips(true);
    try {
        for (const auto& [simulator, port] : plan) {
            // Port 0 lets the system choose a free port, so the address has to be read from
            // describe() or baseUrl() afterwards.
            simulator->start(demoPorts ? port : 0);
        }
    } catch (...) {
        // This also reaches services whose start() was not run yet, so stop() must be harmless on
        // a simulator that is not running.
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
    // The pointers lead to members of this object, so they hold only while it lives.
    return {&ravex, &pathfind, &trafegus, &visilog, &nfe, &blocos};
}

void Simulators::setNetworkProfile(const NetworkProfile& profile) {
    for (ServiceSimulator* s : all()) {
        s->setNetworkProfile(profile);
    }
}

void Simulators::setRequestLog(const std::function<void(const std::string&)>& log) {
    for (ServiceSimulator* s : all()) {
        s->setRequestLog(log);
    }
}

std::vector<std::string> Simulators::describe() const {
    const auto network = [](const ServiceSimulator& s) {
        const NetworkProfile profile = s.networkProfile();
        return profile.isDefault() ? std::string()
                                   : " (rede: " + profile.describe() +
                                         " semente=" + std::to_string(s.networkSeed()) + ")";
    };
    return {
        "Ravex " + ravex.baseUrl() + network(ravex),
        "PathFind " + pathfind.baseUrl() + network(pathfind),
        "Trafegus " + trafegus.baseUrl() + TrafegusSimulator::kBasePath + network(trafegus),
        "Visilog " + visilog.endpoint() + " (namespace " + visilog.targetNamespace() + ")" +
            network(visilog),
        "NF-e " + nfe.baseUrl() + NfeSimulator::kPath + network(nfe),
        "Blocos " + blocos.urlModelo() + network(blocos),
    };
}

}  // namespace sim
