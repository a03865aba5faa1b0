#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "data/datamodule_library.h"
#include "monitoring/log_tela.h"
#include "platform/db/connection.h"
#include "platform/net/http.h"

namespace platform::ui {
class Dialogs;
}

namespace integracao {

class MonitoramentoViagens;

// Shows a company's trip-monitoring core (FormShow) as the module runs it
// without its window: the module's service chains and the Trafegus
// application code of the settings `config`. What an operation adds (the
// load, the window it comes from, where the log goes) is set before.
void mostraMonitoramentoEmpresa(MonitoramentoViagens& monitoramento,
                                const ConfiguracaoModulo& config, std::int64_t empresa);

// What one trip-monitoring operation on a load did.
struct ResultadoMonitoramento {
    enum class Fim {
        Concluida,     // ran and reported no failure
        ComFalha,      // ran and reported one: a red line, or an error that broke it off
        NaoExecutada,  // could not run: unknown operation, company without sales
                       // parameters, load not found
    };
    Fim fim = Fim::Concluida;
    // Every entry of the on-screen log, in order.
    std::vector<LinhaLog> log;
    // What broke the run off, or why it did not run (secrets masked); empty
    // otherwise.
    std::string erro;

    // The command line's status: 0, 1 or 2 in the order of Fim.
    int codigoSaida() const;
};

// Runs one operation of the trip-monitoring window for a load without a
// window: the window's core is opened on the load with the module's service
// chains and the operation runs ("envia", "resolve" or "cancela"; the
// confirmation of "cancela" is asked of `dialogs`). `config`: the module's
// settings, read once by a caller that also made `http` from them.
ResultadoMonitoramento executaOperacaoCarga(
    platform::db::Connection& db, platform::net::HttpTransport& http,
    platform::ui::Dialogs& dialogs, long empresa, long romaneio, const std::string& operacao,
    const ConfiguracaoModulo& config = ConfiguracaoModulo::carrega());

// The result as text, one line per log entry prefixed by its colour
// ("[preto] ", "[vermelho] ", "[verde] ", "[destaque] "), then the error as a
// line "[erro] ..." when there is one.
void escreveResultado(const ResultadoMonitoramento& r, std::ostream& saida);

}  // namespace integracao
