// The outside-service simulators as one program: Ravex, PathFind, Trafegus,
// Visilog and the NF-e middleware on 127.0.0.1 at their demo ports, until
// SIGTERM or SIGINT. Prints one line per service with its URL, then one line
// per request (service, method, path, status) -- never a query, a header or a
// body, so no credential or token reaches the output.
//
// `sim planeja ...` instead plays a route planner once: it turns an exported
// order file into a return file and exits (see sim/planejador.h).

#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <pthread.h>

#include "sim/planejador.h"
#include "sim/simulators.h"

namespace {

void usage(std::ostream& out) {
    out << "usage: sim [--any-port] [--visilog-routes FILE] [--visilog-db CONNINFO] | --registry "
           "| --help\n"
           "       sim planeja pathfind|roadnet ...  (a return file from an order file)\n"
           "  --any-port             listen on free ports instead of the demo ports\n"
           "  --visilog-routes FILE  the route list (a JSON array) that Visilog answers\n"
           "  --visilog-db CONNINFO  without a route list, Visilog plans routes of the pending\n"
           "                         orders of the account's company in this ERP database\n"
           "  Visilog's answer is forced with POST /controle/visilog modo=normal|vazio|t-vazio|\n"
           "  sem-prefixo|falha|json-invalido|lenta|sem-resultado|xml-invalido|erro-http\n"
           "  --registry             print the API registry rows of the demo and exit\n"
           "NF-e registration query, by the customer CNPJ's last two digits: 00 not enabled,\n"
           "  99 two (2nd enabled), 98 not registered, 97 middleware error, 96 long reply\n"
           "  (12 registrations, 1st enabled), 95 answered after 15 s, 94 cStat 112 without\n"
           "  infCad, other digits enabled (a CPF: 00, 99 and 98 only)\n";
}

void printRegistry() {
    std::cout
        << "# nimbo_mat.integracao_api: nome, url, dominio, usuario (passwords: sim/demo.h)\n";
    for (const auto& api : sim::demo::registryApis()) {
        std::cout << api.nome << '\t' << api.url << '\t' << api.dominio << '\t' << api.usuario
                  << '\n';
    }
    std::cout << "# nimbo_mat.integracao_recurso: api, nome_recurso, method, stored_procedure\n";
    for (const auto& r : sim::demo::registryResources()) {
        std::cout << r.service << '\t' << r.nomeRecurso << '\t' << r.method << '\t'
                  << r.storedProcedure << '\n';
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "planeja") == 0) {
        return sim::planejador::comandoPlaneja(std::vector<std::string>(argv + 2, argv + argc),
                                               std::cout, std::cerr);
    }
    bool anyPort = false;
    std::string routesFile;
    std::string visilogDb;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--any-port") {
            anyPort = true;
        } else if (arg == "--visilog-routes" && i + 1 < argc) {
            routesFile = argv[++i];
        } else if (arg == "--visilog-db" && i + 1 < argc) {
            visilogDb = argv[++i];
        } else if (arg == "--registry") {
            printRegistry();
            return 0;
        } else if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        } else {
            usage(std::cerr);
            return 2;
        }
    }

    // Signals are taken by sigwait below; every server thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::mutex outMutex;
    const auto print = [&outMutex](const std::string& line) {
        std::lock_guard lock(outMutex);
        std::cout << line << std::endl;
    };

    sim::Simulators sims;
    if (!routesFile.empty()) {
        std::ifstream in(routesFile, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        try {
            if (!in) {
                throw std::invalid_argument("cannot read " + routesFile);
            }
            sims.visilog.setRoutes(text.str());
        } catch (const std::exception& e) {
            std::cerr << "sim: " << e.what() << std::endl;
            return 2;
        }
    }
    if (!visilogDb.empty()) {
        sims.visilog.setOrderSource(sim::VisilogSimulator::databaseSource(visilogDb));
    }
    sims.setRequestLog(print);
    try {
        sims.start(!anyPort);
    } catch (const std::exception& e) {
        std::cerr << "sim: " << e.what() << std::endl;
        return 1;
    }
    for (const auto& line : sims.describe()) {
        print(line);
    }

    int signal = 0;
    sigwait(&stopSignals, &signal);
    print(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
    sims.stop();
    return 0;
}
