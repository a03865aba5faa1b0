#pragma once

#include <cstddef>
#include <mutex>
#include <string>

#include "sim/simulator.h"

namespace sim {

// A map tile server of the common {z}/{x}/{y} form, for the loads map.
//
//   GET /:z/:x/:y.png   a 256x256 PNG test tile: a light grid and its own
//                       "z/x/y" written in the middle (the text needs a
//                       QGuiApplication in the process; without one the tile
//                       has the grid only). 404 for a tile outside the grid
//                       (z 0 to 22, x and y 0 to 2^z - 1) or another path.
//
// Every request is in the record (requestsTo(kPadrao)) and counted by the
// network control route, so tests and the demo see what the map asked.
class BlocosSimulator : public ServiceSimulator {
public:
    static constexpr const char* kPadrao = "/:z/:x/:y";
    // The colour of a tile's background (0xRRGGBB), for tests that look for it.
    static constexpr unsigned kCorFundo = 0xe8e4d8;

    BlocosSimulator();

    // The URL of the map's setting: baseUrl() + "/{z}/{x}/{y}.png".
    std::string urlModelo() const;
    // The PNG of a tile, as served.
    static std::string desenhaBloco(int z, int x, int y);
};

}  // namespace sim
