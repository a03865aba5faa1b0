#pragma once

#include <ostream>
#include <string>

#include "platform/db/connection.h"
#include "platform/net/http.h"

namespace platform::ui {
class Dialogs;
}

namespace integracao {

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
// "[erro] ...".
int executaMonitoramentoCli(platform::db::Connection& db, platform::net::HttpTransport& http,
                            platform::ui::Dialogs& dialogs, long empresa, long romaneio,
                            const std::string& operacao, std::ostream& saida);

}  // namespace integracao
