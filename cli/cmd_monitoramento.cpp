// monitoramento: one trip-monitoring operation on a load.

#include <cstdio>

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
    const integracao::ResultadoMonitoramento r =
        integracao::executaOperacaoCarga(db, *http, dialogos, static_cast<long>(empresa),
                                         static_cast<long>(romaneio), operacao, config);
    for (const integracao::LinhaLog& linha : r.log) {
        std::printf("[%s] %s\n", integracao::nomeCor(linha.cor), linha.texto.c_str());
    }
    if (!r.erro.empty()) {
        std::fprintf(stderr, "[erro] %s\n", r.erro.c_str());
    }
    return r.codigoSaida();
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
