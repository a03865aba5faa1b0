// Headless command line of the routing-integration module.
//
//   cli --db CONNINFO COMMAND [OPTIONS]
//
// Runs the module's own code without a person: every message the module
// would show goes to standard error, results to standard output, and the
// exit status is non-zero when the module reported a failure.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace {

using platform::Value;
using platform::db::Connection;
using platform::db::Query;

struct Args {
    std::vector<std::string> words;
    std::string option(const std::string& name, const std::string& fallback = {}) const {
        for (size_t i = 0; i + 1 < words.size(); ++i) {
            if (words[i] == name) {
                return words[i + 1];
            }
        }
        return fallback;
    }
    bool flag(const std::string& name) const {
        for (const auto& w : words) {
            if (w == name) {
                return true;
            }
        }
        return false;
    }
};

struct Command {
    const char* usage;
    const char* help;
    std::function<int(Connection&, const Args&)> run;
};

int demoData(Connection& db, const Args& a) {
    const long pedidos = std::strtol(a.option("--pedidos", "300").c_str(), nullptr, 10);
    const long semente = std::strtol(a.option("--semente", "42").c_str(), nullptr, 10);
    const std::string pasta = a.option("--pasta", ".local/exportacao");
    if (pedidos <= 0) {
        std::fprintf(stderr, "--pedidos deve ser um número positivo\n");
        return 2;
    }
    Query q(db);
    q.setSql("select nimbo_demo.gerar_dados(:semente, :pedidos, :pasta)");
    q.setParam("semente", Value(semente));
    q.setParam("pedidos", Value(pedidos));
    q.setParam("pasta", Value(pasta));
    q.open();
    std::printf("dados de demonstração gerados: %ld pedidos por empresa (semente %ld)\n", pedidos,
                semente);
    return 0;
}

const std::map<std::string, Command>& commands() {
    static const std::map<std::string, Command> table = {
        {"demo-data",
         {"demo-data [--pedidos N] [--semente S] [--pasta DIR]",
          "gera os dados de demonstração (N pedidos por empresa) no banco indicado", demoData}},
    };
    return table;
}

void usage(FILE* out) {
    std::fprintf(out, "uso: cli --db CONNINFO COMANDO [OPÇÕES]\n\ncomandos:\n");
    for (const auto& [name, c] : commands()) {
        std::fprintf(out, "  %s\n      %s\n", c.usage, c.help);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    Args args;
    for (int i = 1; i < argc; ++i) {
        args.words.emplace_back(argv[i]);
    }
    std::string conninfo;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.words.size(); ++i) {
        if (args.words[i] == "--db" && i + 1 < args.words.size()) {
            conninfo = args.words[++i];
        } else {
            rest.push_back(args.words[i]);
        }
    }
    if (rest.empty() || rest[0] == "--help" || rest[0] == "-h" || rest[0] == "help") {
        usage(stdout);
        return rest.empty() ? 2 : 0;
    }
    const auto it = commands().find(rest[0]);
    if (it == commands().end()) {
        std::fprintf(stderr, "comando desconhecido: %s\n\n", rest[0].c_str());
        usage(stderr);
        return 2;
    }
    Connection db;
    db.setParams({"SERVER NAME=" + conninfo});
    try {
        db.open();
        return it->second.run(db, Args{rest});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
