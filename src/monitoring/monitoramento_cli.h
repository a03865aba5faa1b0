#pragma once

#include <ostream>
#include <string>

#include "platform/db/connection.h"
#include "platform/net/http.h"

namespace integracao {

// Runs one operation of the trip-monitoring window for a load without a
// person: the window is created for the load (not shown), the operation runs
// ("envia", "resolve" or "cancela"; the confirmation of "cancela" is answered
// Yes), and every entry of the on-screen log is written to `saida`, one line
// each, prefixed by its colour: "[preto] ", "[vermelho] ", "[verde] ",
// "[destaque] ".
//
// Returns 0 when the operation ran and reported no failure, 1 when it ran and
// reported one (a red line), 2 when it could not run (unknown operation,
// company without sales parameters, load not found, no QApplication); the
// reason is then written as a line "[erro] ...". Needs a QApplication (any
// platform, "offscreen" will do).
int executaMonitoramentoCli(platform::db::Connection& db, platform::net::HttpTransport& http,
                            long empresa, long romaneio, const std::string& operacao,
                            std::ostream& saida);

}  // namespace integracao
