/*
 * Turns a click into one run of executaGerar: the window's state is copied into an EntradaGerar,
 * its services go into a ServicosGerar, and the outcome stays in resultado_. The button and tab
 * checks come first, so a click that does not apply ends before anything is gathered. The
 * callbacks hold the window by reference and act on it while the run is in progress. A stored
 * error is rethrown last, after the controls and the panel are restored.
 */
#include "workspace/comando_gerar.h"

#include <QTabWidget>
#include <QToolButton>

#include <exception>
#include <functional>

#include "data/ambiente_modulo.h"
#include "export/progresso_painel.h"
#include "fiscal/consulta_cliente_sefaz_multi_selecao.h"
#include "platform/db/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/progress_panel.h"
#include "workspace/aba_enviados.h"
#include "workspace/aba_pendentes.h"
#include "workspace/integracao_pedidos_roteirizacao.h"

namespace integracao {

void ComandoGerar::B_GerarClick() {
    TF_IntegracaoPedidosRoteirizacao& j = janela_;
    // The button is disabled where it does not act; a click that reaches
    // here anyway (a shortcut) does nothing either.
    if (!j.B_Gerar->isEnabled() || j.pgPrincipal->currentWidget() != j.tabPedidos) {
        return;
    }
    j.pnlProgressBar->start(QString(), 0);
    // Control does not go back to the event loop before the gathering below, so the panel is
    // painted now.
    j.pnlProgressBar->repaintNow();

    const CodigoLayout layout = j.layoutExportacao();
    // Sending (layout 4) takes the pending list, whatever tab is active.
    const bool enviados =
        layout != kLayoutRavex && j.pgPedidos->currentWidget() == j.tabPedidoEnviado;
    // Layout 4 with the sent tab active gives enviados false and pendentes true; another layout on
    // a third tab gives false for both.
    const bool pendentes = !enviados && (layout == kLayoutRavex ||
                                         j.pgPedidos->currentWidget() == j.tabPedidoPendente);
    if (!pendentes && !enviados) {
        j.pnlProgressBar->finish();
        return;
    }

    EntradaGerar entrada;
    entrada.layout = layout;
    entrada.tipo = enviados ? TipoLista::Enviados : TipoLista::Pendentes;
    if (j.Q_Parametros.active() && !j.Q_Parametros.isEmpty()) {
        entrada.pasta = j.Q_Parametros.fieldByName("CAMINHO_GRAVACAO_ARQUIVO_EXP").toString();
    }
    if (j.Q_Empresa.active() && !j.Q_Empresa.isEmpty()) {
        entrada.empresa = j.Q_Empresa.fieldByName("CODIGO_EMPRESA").toInt();
    }
    entrada.lista = enviados ? &j.Q_PedidosEnviados() : &j.Q_Pedidos();
    // The rows are indexes into lista, so grid and list must be picked by the same flag.
    entrada.linhas = (enviados ? j.cxGridEnviados : j.cxGridPendentes)->visibleRows();
    entrada.aplicaConfiguracao(j.modulo().dataModule().configuracao());

    ProgressoPainel progresso(*j.pnlProgressBar);
    ServicosGerar servicos{j.modulo().db(), j.modulo().dialogs(), progresso, j.modulo().http(),
                           // The planner reads the log in the monitoring window, the progress
                           // panel gone.
                           [&j](const std::function<void(MonitoramentoViagens&)>& opera) {
                               j.pnlProgressBar->finish();
                               j.executaMonitoramento(opera);
                           },
                           [&j](platform::db::Query& lista, const OpcoesConsultaSefaz& opcoes) {
                               TF_ConsultaClienteSefazMultiSelecao consulta(
                                   j.modulo().db(), j.modulo().http(), j.modulo().dialogs(), lista,
                                   opcoes, &j);
                               consulta.gerenciaConsultaClienteSefaz();
                               // The window is destroyed when this lambda returns; the deduced
                               // return type makes the result a copy that outlives it.
                               return consulta.resultado();
                           },
                           [&j] { j.B_LocalizarClick(); }};

    // The pending grid is not repainted row by row while the export walks it.
    platform::db::Query& pedidos = j.Q_Pedidos();
    if (layout != kLayoutRavex) {
        pedidos.disableControls();
    }
    resultado_ = executaGerar(std::move(servicos), entrada);
    // Layout 4 disabled nothing here, so the state is asked before enabling.
    if (pedidos.controlsDisabled()) {
        pedidos.enableControls();
    }
    j.pnlProgressBar->finish();
    // resultado_ is already set, so resultado() describes a failed run too.
    if (resultado_.erro) {
        std::rethrow_exception(resultado_.erro);
    }
}

}  // namespace integracao
