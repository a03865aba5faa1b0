#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "data/datamodule_library.h"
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

// Runs one operation of the trip-monitoring window for a load without a
// window: the window's core is opened on the load with the module's service
// chains, the operation runs ("envia", "resolve" or "cancela"; the
// confirmation of "cancela" is asked of `dialogs`), and every entry of the
// log is written to `saida`, one line each, prefixed by its colour:
// "[preto] ", "[vermelho] ", "[verde] ", "[destaque] ".
//
// Returns 0 when the operation ran and reported no failure, 1 when it ran and
// reported one (a red line, or an error that broke it off, written as a line
// "[erro] ..."), 2 when it could not run (unknown operation, company without
// sales parameters, load not found); the reason is then written as a line
// "[erro] ...". `config`: the module's settings, read once by a caller that
// also made `http` from them.
int executaMonitoramentoCli(platform::db::Connection& db, platform::net::HttpTransport& http,
                            platform::ui::Dialogs& dialogs, long empresa, long romaneio,
                            const std::string& operacao, std::ostream& saida,
                            const ConfiguracaoModulo& config = ConfiguracaoModulo::carrega());

}  // namespace integracao
