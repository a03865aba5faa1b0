#include "workspace/comando_retorno.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>

#include "data/ambiente_modulo.h"
#include "import/importacao_rotas.h"
#include "import/importacao_visilog.h"
#include "import/retornos_roteirizador.h"
#include "import/roteirizados_detalhes.h"
#include "monitoring/monitoramento_viagens.h"
#include "platform/core/andamento.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/modal.h"
#include "platform/ui/painel_andamento.h"
#include "workspace/aba_roteirizados.h"
#include "workspace/caixa_empresa.h"
#include "workspace/campo_data.h"
#include "workspace/integracao_pedidos_roteirizacao.h"
#include "workspace/layout_exportacao.h"
#include "workspace/processamento_retorno.h"

namespace integracao {

namespace {

// The context has to equal the one given to QT_TRANSLATE_NOOP beside the messages; with another
// one the lookup misses and the Portuguese source text is shown.
QString tr(const char* texto) {
    return QCoreApplication::translate("ComandoRetorno", texto);
}

// The importer window of the layout, created only to list the
// inconsistencies of a run that found some, shown modally and released.
void mostraInconsistencias(TF_IntegracaoPedidosRoteirizacao& j, int layout,
                           const ResultadoRetorno& r, std::int64_t empresa) {
    platform::ui::Dialogs& dialogs = j.modulo().dialogs();
    platform::db::Connection& db = j.modulo().db();
    std::unique_ptr<TF_ImportacaoRotasArquivo> importador;
    if (layout == kLayoutVisilog) {
        auto visilog = std::make_unique<TF_ImportacaoVisilogRotas>(db, dialogs, &j);
        visilog->codigoEmpresa = empresa;
        visilog->mostraResultadoVisilog(r);
        importador = std::move(visilog);
    } else {
        if (layout == kLayoutRoadnet) {
            importador = std::make_unique<TF_ImportacaoRoadnetRotas>(db, dialogs, &j);
        } else {
            importador = std::make_unique<TF_ImportacaoPathFindRotas>(db, dialogs, &j);
        }
        importador->mostraResultado(r, empresa);
    }
    platform::ui::showModal(*importador);
}

}  // namespace

void ComandoRetorno::B_ProcessarRetornoClick() {
    TF_IntegracaoPedidosRoteirizacao& j = janela_;
    platform::ui::Dialogs& dialogs = j.modulo().dialogs();
    if (!dialogs.confirm(tr(kConfirmaRetorno))) {
        return;
    }
    const CodigoLayout layout = j.layoutExportacao();
    if (!ofereceRetorno(layout)) {
        return;
    }
    const std::int64_t empresa = j.Q_Empresa.active() && !j.Q_Empresa.isEmpty()
                                     ? j.Q_Empresa.fieldByName("CODIGO_EMPRESA").toInt()
                                     : 0;
    if (empresa == 0) {
        dialogs.information(tr(kSelecioneEmpresaImportacao));
        if (j.cmbEmpresa->isEnabled() && j.cmbEmpresa->isVisible()) {
            j.cmbEmpresa->setFocus();
        }
        return;
    }
    EntradaRetorno entrada = EntradaRetornoEmpresa(j.Q_Parametros, empresa,
                                                   j.modulo().dataModule().configuracao().codePage);
    const int codigo = layout.value_or(0);
    if (codigo == kLayoutVisilog) {
        // The period as the fields show it; a day that is not one stops here.
        j.edtDataInicial->data();
        j.edtDataFinal->data();
        entrada.dataInicial = j.edtDataInicial->text().toStdString();
        entrada.dataFinal = j.edtDataFinal->text().toStdString();
    } else if (codigo != kLayoutRavex) {
        platform::ui::FileDialogOptions opcoes;
        opcoes.filter = tr(kFiltroRetorno);
        opcoes.initialDir = j.pastaDialogos();
        const QString caminho = dialogs.openFile(opcoes);
        if (caminho.isEmpty()) {
            return;
        }
        entrada.caminho = caminho.toStdString();
    }

    // Layout 4 runs "Processa Retorno" of the monitoring window, whose log
    // the planner reads before the lists are read again (also after a
    // failure).
    // Layout 2 shows its routes passing on the strip, with Cancelar.
    platform::Andamento andamento;
    ServicosRetorno servicos{j.modulo().db(),
                             dialogs,
                             j.modulo().http(),
                             [&j](const std::function<void(MonitoramentoViagens&)>& opera) {
                                 j.executaMonitoramento(opera);
                             },
                             &andamento,
                             j.pnlAndamento};
    const ResultadoRetorno r = ProcessaRetorno(servicos, entrada);
    if (codigo == kLayoutRavex) {
        j.B_LocalizarClick();
    }
    // An error (the Visilog service's included) reaches the module's error
    // reporting.
    if (r.erro) {
        std::rethrow_exception(r.erro);
    }
    if (codigo == kLayoutRavex || r.semRotas) {
        return;
    }
    // A Visilog import stopped before any route counted nothing: no list.
    if (r.fim == ResultadoImportacao::Fim::ComInconsistencias &&
        (!r.interrompido || !r.inconsistencias.empty())) {
        mostraInconsistencias(j, codigo, r, empresa);
    }
    j.tabPedidoRoteirizado->reabre();
    // The planner finds the return just made, not the oldest of the period.
    if (r.idRetorno > 0) {
        j.tabPedidoRoteirizado->seleciona(r.idRetorno);
    }
}

void ComandoRetorno::btnDetalhesRotaClick() {
    TF_IntegracaoPedidosRoteirizacao& j = janela_;
    // The cast gives null both when there is no detail window and when the object held is of
    // another type.
    auto* detalhes = qobject_cast<TF_RoteirizadosDetalhes*>(j.F_RoteirizadosDetalhes.data());
    if (!detalhes || j.tabPedidoRoteirizado->retornoAtual() == 0) {
        return;
    }
    // The detail window gets pointers to the workspace's own queries, set before it opens; they
    // are borrowed, not copied.
    detalhes->dsrRetorno = &j.qryRetorno();
    detalhes->Q_Parametros = &j.Q_Parametros;
    platform::ui::showModal(*detalhes);
}

void ComandoRetorno::btnExcluirRotaClick() {
    TF_IntegracaoPedidosRoteirizacao& j = janela_;
    AbaRoteirizados& aba = *j.tabPedidoRoteirizado;
    const std::int64_t id = aba.retornoAtual();
    // Disabled without a return and on layout 4 (its hint says why); a click
    // that reaches here anyway does nothing either.
    if (id == 0 || !aba.btnExcluirRota->isEnabled()) {
        return;
    }
    platform::ui::Dialogs& dialogs = j.modulo().dialogs();
    const QString titulo = j.windowTitle();
    using platform::ui::Button;
    using platform::ui::Icon;
    // Returns of one day look alike: the question names the one it undoes.
    if (dialogs.messageBox(titulo,
                           tr(kConfirmaDesfazer) + QLatin1Char('\n') + aba.descricaoRetornoAtual(),
                           Icon::Question, {Button::Yes, Button::No}) != Button::Yes) {
        return;
    }
    // Done only when the undo core found the return gone by its id: the list
    // read again below follows the period fields, which the planner may have
    // changed since Localizar. A return already gone from the database
    // (another planner undid it) is gone.
    const ResultadoExclusaoRetorno r =
        DesfazRetornoEmpresa(j.modulo().db(), aba.qryRetorno.fieldByName("CODIGO_EMPRESA").toInt(),
                             j.layoutExportacao(), id);
    aba.reabre();
    const ResultadoDesfazer& desfeito = r.desfazer;
    if (r.encontrado && !desfeito.desfeito) {
        QString texto = tr(kRotaNaoDesfeita);
        if (!desfeito.erro.empty()) {
            // The reason is not in the column when the procedure itself failed.
            texto += QStringLiteral("\n\n") +
                     tr(kErroDesfazer).arg(QString::fromStdString(desfeito.erro).trimmed());
        }
        dialogs.messageBox(titulo, texto, Icon::Information, {Button::Ok});
        return;
    }
    dialogs.messageBox(titulo, tr(kRotaDesfeita), Icon::Information, {Button::Ok});
}

void ComandoRetorno::btnVisualizarArqClick() {
    TF_IntegracaoPedidosRoteirizacao& j = janela_;
    const std::int64_t id = j.tabPedidoRoteirizado->retornoAtual();
    if (id == 0) {
        return;
    }
    platform::ui::Dialogs& dialogs = j.modulo().dialogs();
    const std::optional<ArquivoGuardado> arquivo = arquivoDoRetorno(j.modulo().db(), id);
    if (!arquivo) {
        dialogs.warning(tr(kRetornoSemArquivo).arg(id));
        return;
    }
    CopiaTemporaria copia;
    try {
        copia = gravaCopiaTemporaria(*arquivo, id);
    } catch (const std::runtime_error& e) {
        // Only a runtime_error becomes a warning here; other exceptions leave the command.
        dialogs.warning(QString::fromStdString(e.what()));
        return;
    }
    const QString caminho = copia.caminho;
    // The copy stays while the workspace is open: the viewer reads it after
    // this returns.
    j.guardaCopiaRetorno(std::move(copia.pasta));
    // The warning names the path, so that the planner can still open the copy by hand.
    if (!j.abreArquivoExterno(caminho)) {
        dialogs.warning(tr(kArquivoNaoAberto).arg(caminho));
    }
}

}  // namespace integracao
