#pragma once

#include <QtGlobal>

#include <functional>

#include "monitoring/envio_veiculos.h"

namespace platform::db {
class Connection;
class Query;
}  // namespace platform::db
namespace platform::ui {
class Dialogs;
}

namespace integracao {

class MonitoramentoViagens;

// What the company of layout 4 sends instead of writing files: its ticked
// orders ("Enviar" of Gerar) and its ticked vehicles ("Gerar Carga" of the
// vehicles), each through "Envia Pedido" or "Envia Carga" of the
// trip-monitoring core. The workspace runs them in the monitoring window it
// shows for the planner to read the log; the command line prints the log.
// The caller sets vCodigoEmpresa and shows the core (FormShow) first.

// Runs `opera` on the company's trip-monitoring core as the caller shows it:
// the workspace in its monitoring window, the command line with the log on
// standard output.
using ExecutaMonitoramento =
    std::function<void(const std::function<void(MonitoramentoViagens&)>& opera)>;

// Whether the core's log got a red line (a refusal, a failed call).
bool temLinhaVermelha(const MonitoramentoViagens& monitoramento);

// Puts the ticked orders of the pending list under key 1 of the keyed value
// set and returns how many; with none ticked, shows kSelecioneUmPedidoEnvio
// and returns 0.
int selecionaPedidosEnvio(platform::db::Connection& db, platform::ui::Dialogs& dialogs,
                          platform::db::Query& Q_Pedidos);
// "Envia Pedido" for the orders under key 1. vSequencialPedido takes the
// order of the list's current row.
void enviaPedidosMonitoramento(MonitoramentoViagens& monitoramento,
                               const platform::db::Query& Q_Pedidos);
// "Envia Carga" for the ticked vehicles of the list (CODIGO), in list order
// (enviaVeiculosRavex).
ResumoEnvioVeiculos enviaVeiculosMonitoramento(MonitoramentoViagens& monitoramento,
                                               const platform::db::Query& qryVeiculos);

inline const char* const kSelecioneUmPedidoEnvio = QT_TRANSLATE_NOOP(
    "ComandoGerar", "É necessário selecionar ao menos um pedido. Por favor verifique.");

}  // namespace integracao
