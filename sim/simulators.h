#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sim/blocos.h"
#include "sim/nfe.h"
#include "sim/pathfind.h"
#include "sim/ravex.h"
#include "sim/trafegus.h"
#include "sim/visilog.h"

namespace sim {

// The simulators together, as the `sim` program runs them: the five outside
// services and the map tile server.
class Simulators {
public:
    RavexSimulator ravex;
    PathFindSimulator pathfind;
    TrafegusSimulator trafegus;
    VisilogSimulator visilog;
    NfeSimulator nfe;
    BlocosSimulator blocos;

    // Starts all six on the demo ports (demo::k*Port), or on free ports.
    // PathFind and Trafegus also know the trips of the demo database
    // (knowsEarlierTrips).
    // Throws std::runtime_error, with the others stopped again, when one
    // cannot listen.
    void start(bool demoPorts = true);
    void stop();

    std::vector<ServiceSimulator*> all();
    // The same network profile for all six (see ServiceSimulator).
    void setNetworkProfile(const NetworkProfile& profile);
    void setRequestLog(const std::function<void(const std::string&)>& log);

    // One line per service: its name, the URL it answers at and, when it is
    // not the default, its network profile with the seed in use.
    std::vector<std::string> describe() const;
};

}  // namespace sim
