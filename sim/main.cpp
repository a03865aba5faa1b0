// The outside-service simulators as one program: Ravex, PathFind, Trafegus,
// Visilog, the NF-e middleware and a map tile server on 127.0.0.1 at their
// demo ports, until SIGTERM or SIGINT. Prints one line per service with its
// URL, then one line
// per request (service, method, path, status) -- never a query, a header or a
// body, so no credential or token reaches the output.
//
// Options of the network profile (--latencia 50, --falhas-ravex 5%, ...) make
// the services answer as a real network would: late, sometimes failing.
//
// `sim planeja ...` instead plays a route planner once: it turns an exported
// order file into a return file and exits (see sim/planejador.h).

#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <pthread.h>

#include <QGuiApplication>

#include "sim/planejador.h"
#include "sim/simulators.h"

namespace {

void usage(std::ostream& out) {
    out << "usage: sim [--any-port] [--visilog-routes FILE] [--visilog-db CONNINFO] [NETWORK...]\n"
           "       sim --registry | --help\n"
           "       sim planeja pathfind|roadnet ...  (a return file from an order file)\n"
           "  --any-port             listen on free ports instead of the demo ports\n"
           "  --visilog-routes FILE  the route list (a JSON array) that Visilog answers\n"
           "  --visilog-db CONNINFO  without a route list, Visilog plans routes of the pending\n"
           "                         orders of the account's company in this ERP database\n"
           "  Visilog's answer is forced with POST /controle/visilog modo=normal|vazio|t-vazio|\n"
           "  sem-prefixo|falha|json-invalido|lenta|sem-resultado|xml-invalido|erro-http\n"
           "  --registry             print the API registry rows of the demo and exit\n"
           "Network profile (default: none, loopback as it is), for every service, or for one\n"
           "  with its name after the option (--latencia-ravex 200, --falhas-nfe @1; services\n"
           "  ravex, pathfind, trafegus, visilog, nfe, blocos), which then wins for that service:\n"
           "  --latencia MS          every reply waits MS milliseconds\n"
           "  --jitter MS            and 0 to MS more, drawn per reply\n"
           "  --falhas QUOTA         requests answered with a 5xx error page; the service\n"
           "                         never sees them\n"
           "  --status-falha N       the status of those (500-599, default 503)\n"
           "  --cortes QUOTA         replies cut halfway: headers and half the body, then a\n"
           "                         connection reset\n"
           "  --sem-resposta QUOTA   requests read and never answered (until the client\n"
           "                         gives up); the service never sees them\n"
           "  --sem-corpo QUOTA      replies whose headers go out and whose body never does\n"
           "  --semente N            the seed of the draws: the same seed repeats the same\n"
           "                         delays and faults request by request (without one a seed\n"
           "                         is drawn and printed)\n"
           "  QUOTA is a share, 5% (exact in every 100 requests in a row of a service, the\n"
           "  seed says which), or request numbers, @3,7 (the 3rd and 7th of the service).\n"
           "  At run time: GET /controle/rede on a service's port shows its profile as JSON;\n"
           "  POST /controle/rede latencia=50&falhas=5%25&semente=7 (query or form fields,\n"
           "  named as the options without --) replaces it; a POST without fields clears it\n"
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
    // The tile server writes each tile's name on it: text needs a GUI
    // application's fonts, never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    bool anyPort = false;
    std::string routesFile;
    std::string visilogDb;
    sim::Simulators sims;
    // Network options in their order: field, service ("" for all), value.
    struct NetworkOption {
        std::string field;
        std::string service;
        std::string value;
    };
    std::vector<NetworkOption> network;
    const auto networkOption = [&sims](const std::string& arg) -> std::optional<NetworkOption> {
        if (arg.rfind("--", 0) != 0) {
            return std::nullopt;
        }
        const std::string name = arg.substr(2);
        if (sim::NetworkProfile::isField(name)) {
            return NetworkOption{name, "", ""};
        }
        for (const sim::ServiceSimulator* s : sims.all()) {
            const std::string suffix = "-" + s->name();
            if (name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                sim::NetworkProfile::isField(name.substr(0, name.size() - suffix.size()))) {
                return NetworkOption{name.substr(0, name.size() - suffix.size()), s->name(), ""};
            }
        }
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (auto option = networkOption(arg); option && i + 1 < argc) {
            option->value = argv[++i];
            try {
                sim::NetworkProfile().set(option->field, option->value);
            } catch (const std::invalid_argument& e) {
                std::cerr << "sim: " << e.what() << " (" << arg << ")" << std::endl;
                return 2;
            }
            network.push_back(std::move(*option));
        } else if (arg == "--any-port") {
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

    if (!network.empty()) {
        // The options for all services first, then each service's own.
        for (sim::ServiceSimulator* s : sims.all()) {
            sim::NetworkProfile profile;
            try {
                for (const bool own : {false, true}) {
                    for (const auto& o : network) {
                        if (o.service == (own ? s->name() : std::string())) {
                            profile.set(o.field, o.value);
                        }
                    }
                }
                s->setNetworkProfile(profile);
            } catch (const std::invalid_argument& e) {
                std::cerr << "sim: " << s->name() << ": " << e.what() << std::endl;
                return 2;
            }
        }
    }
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
