#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "data/datamodule_library.h"
#include "fiscal/consulta_cliente_sefaz.h"
#include "monitoring/log_tela.h"
#include "platform/ui/recording_dialogs.h"
#include "workspace/geracao_remessa.h"
#include "workspace/sql_pedidos.h"

namespace platform::net {
class HttpTransport;
}

namespace integracao {

class MonitoramentoViagens;

// What "Gerar" is given: the company, its layout code and export folder,
// the list the orders are ticked on and the rows of it in the order shown.
struct EntradaGerar {
    std::int64_t empresa = 0;
    CodigoLayout layout;
    // Pendentes or Enviados; layout 4 always sends from Pendentes.
    TipoLista tipo = TipoLista::Pendentes;
    // The list of `tipo` (Q_Pedidos or Q_PedidosEnviados), its ticks set.
    platform::db::Query* lista = nullptr;
    std::vector<int> linhas;
    // CAMINHO_GRAVACAO_ARQUIVO_EXP of the sales parameter row, as stored.
    std::string pasta;
    std::string codePage;
    OpcoesConsultaSefaz opcoesSefaz;
    // A check the planner stopped ends the run before the export (the
    // command line, where nobody answers the export's question); the window
    // leaves it to the planner.
    bool paraSeConsultaInterrompida = false;

    // The code page and the tax check's options from the module's settings.
    void aplicaConfiguracao(const ConfiguracaoModulo& config);
};

// Runs `opera` on the company's trip-monitoring core: the workspace in the
// monitoring window it shows, the command line printing the log.
using ExecutaMonitoramento =
    std::function<void(const std::function<void(MonitoramentoViagens&)>& opera)>;

// What "Gerar" works with. The tax check runs without a window unless
// `consultaSefaz` is given (the workspace shows its check window);
// `recarregaListas` is the workspace's Localizar (none on the command line).
struct ServicosGerar {
    platform::db::Connection& db;
    platform::ui::Dialogs& dialogs;
    ProgressoRemessa& progresso;
    platform::net::HttpTransport& http;
    ExecutaMonitoramento monitoramento;
    std::function<ResultadoConsultaSefaz(platform::db::Query& lista, const OpcoesConsultaSefaz&)>
        consultaSefaz = {};
    std::function<void()> recarregaListas = {};
};

// What "Gerar" did.
struct ResultadoGerar {
    // The customers' check before an export from "Pendentes": one line per
    // order checked with its situation; its semResposta and
    // motivosSemResposta say how many orders went unchecked and why.
    ResultadoConsultaSefaz consultaSefaz;
    // The export: files written in order, orders recorded as sent.
    ResultadoGeracao geracao;

    // Layout 4. Some order was ticked, the planner confirmed, and the orders
    // were handed to the service.
    bool enviou = false;
    // The ticked orders by what came of them, in order number, read from
    // their integration rows before and after the send: sent by this run
    // (their row is "E" now), skipped (it was "E" already: integrated
    // before) and not sent (no row "E").
    std::vector<std::int64_t> pedidosEnviados;
    std::vector<std::int64_t> pedidosJaIntegrados;
    std::vector<std::int64_t> pedidosNaoEnviados;
    // The lines of the service's log the send wrote.
    std::vector<LinhaLog> log;
    // What ended the send: its first red line, or the error the operation
    // stopped on (logged in black); empty when it went through.
    std::string falhaEnvio;
    // The planner stopped the send (Cancelar, Ctrl-C) with ticked orders not
    // sent yet: the next run sends them.
    bool interrompido = false;

    // Every message the run showed, in order.
    std::vector<platform::ui::DialogCall> mensagens;
    // An error that ended the run, not yet shown to anyone: the caller shows
    // it. (geracao.erro is moved here.)
    std::exception_ptr erro;

    // The run reported a failure: an error, a warning shown, or a send that
    // did not go through.
    bool falhou() const;
};

// "Gerar" without any window. Layout 4 ("Enviar"): once the planner
// confirmed, the ticked pending orders go to the monitoring service, then
// the lists are read again (also when the send failed) and a closing message
// counts the orders sent, skipped and not sent; a declined send keeps the
// ticks. Other codes: from "Pendentes" the ticked orders'
// customers are checked at the state tax authority first (the blocked ones
// lose their tick; a check that fails ends the run before anything is
// exported), then GeracaoRemessa writes the files and, from "Pendentes",
// the lists are read again once the planner confirmed (a declined run keeps
// the ticks). Never throws: see ResultadoGerar::erro.
ResultadoGerar executaGerar(ServicosGerar servicos, const EntradaGerar& entrada);

// The question before "Enviar" and its closing message; shown through
// QCoreApplication::translate("ComandoGerar", ...).
inline const char* const kConfirmaEnvio =
    QT_TRANSLATE_NOOP("ComandoGerar", "Enviar %1 pedido(s) ao Ravex?");
inline const char* const kResultadoEnvio = QT_TRANSLATE_NOOP(
    "ComandoGerar",
    "Envio ao Ravex: %1 pedido(s) enviado(s), %2 ignorado(s) (já integrado(s)), %3 com falha.");

}  // namespace integracao
