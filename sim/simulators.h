#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sim/nfe.h"
#include "sim/pathfind.h"
#include "sim/ravex.h"
#include "sim/trafegus.h"
#include "sim/visilog.h"

namespace sim {

// The five simulators together, as the `sim` program runs them.
class Simulators {
public:
    RavexSimulator ravex;
    PathFindSimulator pathfind;
    TrafegusSimulator trafegus;
    VisilogSimulator visilog;
    NfeSimulator nfe;

    // Starts all five on the demo ports (demo::k*Port), or on free ports.
    // PathFind and Trafegus also know the trips of the demo database
    // (knowsEarlierTrips).
    // Throws std::runtime_error, with the others stopped again, when one
    // cannot listen.
    void start(bool demoPorts = true);
    void stop();

    std::vector<ServiceSimulator*> all();
    // The same network profile for all five (see ServiceSimulator).
    void setNetworkProfile(const NetworkProfile& profile);
    void setRequestLog(const std::function<void(const std::string&)>& log);

    // One line per service: its name, the URL it answers at and, when it is
    // not the default, its network profile with the seed in use.
    std::vector<std::string> describe() const;
};

}  // namespace sim
