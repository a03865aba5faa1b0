// monitoramento: one trip-monitoring operation on a load.

#include <cstdio>
#include <sstream>

#include "argumentos.h"
#include "comandos.h"
#include "comum.h"
#include "dialogos_terminal.h"
#include "monitoring/monitoramento_cli.h"

namespace cli {

namespace {

// One operation of the trip-monitoring window for a load, run on the window's
// core with the module's HTTP client (its trusted certificates); the log
// goes to standard output, one line per entry, prefixed by its colour. A
// reason why the operation could not run or broke off ("[erro] ...") goes to
// standard error.
int monitoramento(Connection& db, long long empresa, long long romaneio,
                  const std::string& operacao) {
    confereEmpresa(db, empresa);
    const integracao::ConfiguracaoModulo config = integracao::ConfiguracaoModulo::carrega();
    const auto http = config.clienteHttp();
    DialogosTerminal dialogos;
    std::ostringstream log;
    const int status =
        integracao::executaMonitoramentoCli(db, *http, dialogos, static_cast<long>(empresa),
                                            static_cast<long>(romaneio), operacao, log, config);
    std::istringstream linhas(log.str());
    std::FILE* destino = stdout;
    for (std::string linha; std::getline(linhas, linha);) {
        // A line that continues an entry goes where the entry went.
        if (!linha.empty() && linha.front() == '[') {
            destino = linha.rfind("[erro] ", 0) == 0 ? stderr : stdout;
        }
        std::fprintf(destino, "%s\n", linha.c_str());
    }
    return status;
}

}  // namespace

Execucao preparaMonitoramento(const Args& a) {
    const long long empresa = opcaoPositiva(a, "--empresa");
    const long long romaneio = opcaoPositiva(a, "--romaneio");
    const std::string operacao = a.valor("--operacao");
    if (operacao != "envia" && operacao != "resolve" && operacao != "cancela") {
        throw ErroDeUso("--operacao: " + citado(operacao) + " não é envia, resolve nem cancela");
    }
    return [empresa, romaneio, operacao](Connection& db) {
        return monitoramento(db, empresa, romaneio, operacao);
    };
}

}  // namespace cli
