#include "workspace/comando_gerar.h"

#include <QTabWidget>
#include <QToolButton>

#include <exception>

#include "data/ambiente_modulo.h"
#include "export/progresso_painel.h"
#include "fiscal/consulta_cliente_sefaz_multi_selecao.h"
#include "platform/db/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/progress_panel.h"
#include "workspace/aba_enviados.h"
#include "workspace/aba_pendentes.h"
#include "workspace/envio_monitoramento.h"
#include "workspace/integracao_pedidos_roteirizacao.h"

namespace integracao {

void ComandoGerar::B_GerarClick() {
    TF_IntegracaoPedidosRoteirizacao& j = janela_;
    // The button is disabled where it does not act; a click that reaches
    // here anyway (a shortcut) does nothing either.
    if (!j.B_Gerar->isEnabled() || j.pgPrincipal->currentWidget() != j.tabPedidos) {
        return;
    }
    consultaSefaz_ = {};
    j.pnlProgressBar->start(QString(), 0);
    j.pnlProgressBar->repaintNow();

    const CodigoLayout layout = j.layoutExportacao();
    // Sending (layout 4) takes the pending list, whatever tab is active.
    const bool enviados =
        layout != kLayoutRavex && j.pgPedidos->currentWidget() == j.tabPedidoEnviado;
    const bool pendentes = !enviados && (layout == kLayoutRavex ||
                                         j.pgPedidos->currentWidget() == j.tabPedidoPendente);
    if (!pendentes && !enviados) {
        j.pnlProgressBar->finish();
        return;
    }

    // "Enviar": the ticked pending orders go to the monitoring service in its
    // window, which the planner reads before the lists are read again.
    if (layout == kLayoutRavex) {
        try {
            if (selecionaPedidosEnvio(j.modulo().db(), j.modulo().dialogs(), j.Q_Pedidos())) {
                j.pnlProgressBar->finish();
                platform::db::Query& pedidos = j.Q_Pedidos();
                try {
                    j.executaMonitoramento([&pedidos](MonitoramentoViagens& m) {
                        enviaPedidosMonitoramento(m, pedidos);
                    });
                } catch (...) {
                    j.B_LocalizarClick();
                    throw;
                }
                j.B_LocalizarClick();
            }
        } catch (...) {
            j.pnlProgressBar->finish();
            throw;
        }
        j.pnlProgressBar->finish();
        return;
    }

    // Before an export from "Pendentes", the ticked orders' customers are
    // checked at the state tax authority; the orders of blocked customers
    // lose their tick and stay out of the files. A check that fails ends
    // the command before anything is exported.
    if (pendentes && layout != kLayoutRavex) {
        try {
            const ConfiguracaoModulo& config = j.modulo().dataModule().configuracao();
            OpcoesConsultaSefaz opcoes;
            opcoes.simultaneas = config.consultasSefazSimultaneas;
            opcoes.tempoLimiteMs = config.tempoLimiteSefazMs;
            TF_ConsultaClienteSefazMultiSelecao consulta(j.modulo().db(), j.modulo().http(),
                                                         j.modulo().dialogs(), j.Q_Pedidos(),
                                                         opcoes, &j);
            consulta.gerenciaConsultaClienteSefaz();
            consultaSefaz_ = consulta.resultado();
        } catch (...) {
            j.pnlProgressBar->finish();
            throw;
        }
    }

    EntradaGeracao entrada;
    entrada.aba = enviados ? AbaGeracao::Enviados : AbaGeracao::Pendentes;
    entrada.layout = layout;
    if (j.Q_Parametros.active() && !j.Q_Parametros.isEmpty()) {
        entrada.pasta = j.Q_Parametros.fieldByName("CAMINHO_GRAVACAO_ARQUIVO_EXP").toString();
    }
    if (j.Q_Empresa.active() && !j.Q_Empresa.isEmpty()) {
        entrada.empresa = j.Q_Empresa.fieldByName("CODIGO_EMPRESA").toInt();
    }
    platform::db::Query& lista = enviados ? j.Q_PedidosEnviados() : j.Q_Pedidos();
    entrada.lista = &lista;
    entrada.linhas = (enviados ? j.cxGridEnviados : j.cxGridPendentes)->visibleRows();

    ProgressoPainel progresso(*j.pnlProgressBar);
    ServicosGeracao servicos{j.modulo().db(), j.modulo().dialogs(), progresso,
                             j.modulo().dataModule().configuracao().codePage,
                             [&j] { j.B_LocalizarClick(); }};

    platform::db::Query& pedidos = j.Q_Pedidos();
    pedidos.disableControls();
    resultado_ = GeracaoRemessa(std::move(servicos), std::move(entrada)).executa();
    std::exception_ptr erro = resultado_.erro;
    if (!erro && layout != kLayoutRavex && !enviados) {
        try {
            j.B_LocalizarClick();
        } catch (...) {
            erro = std::current_exception();
        }
    }
    if (pedidos.controlsDisabled()) {
        pedidos.enableControls();
    }
    j.pnlProgressBar->finish();
    if (erro) {
        std::rethrow_exception(erro);
    }
}

}  // namespace integracao
