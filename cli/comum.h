// What the commands of the command line share: how a command runs once its
// words are good, the company checks, the exit status of a lost connection
// and the printing of a core's error.
#pragma once

#include <QDate>

#include <exception>
#include <functional>
#include <string>

#include "data/datamodule_library.h"
#include "monitoring/monitoramento_viagens.h"
#include "platform/core/datetime.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace cli {

using platform::Value;
using platform::db::Connection;
using platform::db::Query;

// What a command runs once its arguments are good; it may still refuse a
// value that only the database can judge (a company) with an ErroDeUso.
using Execucao = std::function<int(Connection&)>;

// The exit status of every command whose database connection was lost while
// it ran: a script can tell it from the command's own failures (1, 3) and
// from bad arguments (2), and run the command again.
constexpr int kSaidaConexaoPerdida = 4;

// The exit status of a run the planner stopped with Ctrl-C before its end
// (the shell's for SIGINT): what passed is kept and the next run resumes.
constexpr int kSaidaInterrompida = 130;

// The command was cut by the loss of its database connection: one message
// that says so and names the command.
int saidaConexaoPerdida(const std::string& comando);

// The start of a day of the calendar.
platform::DateTime dia(const QDate& d);

// An error a command core returned, on standard error. A lost connection is
// left to main(), which names it once for every command.
void escreveErro(const std::exception_ptr& erro);

// The company must exist and be one the session's user may work with, as
// the workspace's company box lists them; an ErroDeUso otherwise.
void confereEmpresa(Connection& db, long long empresa);

// Makes the company the session's and opens its sales parameter row, as the
// workspace does when the company is chosen; an ErroDeUso when the user may
// not work with it.
void abreEmpresa(Connection& db, long long empresa, Query& parametros);

// The company's trip-monitoring core as the workspace's window runs it, with
// the module's service chains: `opera` runs on it and every entry of its log
// is printed on standard output as it comes, prefixed by its colour
// ("[verde] ..."). `config`: the settings the command read. Returns 1 when a
// red line was written, else 0.
int executaMonitoramentoEmpresa(
    Connection& db, const integracao::ConfiguracaoModulo& config, long long empresa,
    const std::function<void(integracao::MonitoramentoViagens&)>& opera);

}  // namespace cli
