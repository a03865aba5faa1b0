#include "workspace/comando_retorno.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>
#include <string>

#include "data/ambiente_modulo.h"
#include "import/importacao_rotas.h"
#include "import/importacao_visilog.h"
#include "import/retornos_roteirizador.h"
#include "import/roteirizados_detalhes.h"
#include "import/servico_visilog.h"
#include "monitoring/monitoramento_viagens.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/modal.h"
#include "workspace/aba_roteirizados.h"
#include "workspace/caixa_empresa.h"
#include "workspace/campo_data.h"
#include "workspace/integracao_pedidos_roteirizacao.h"
#include "workspace/layout_exportacao.h"
#include "workspace/processamento_retorno.h"

namespace integracao {

namespace {

QString tr(const char* texto) {
    return QCoreApplication::translate("ComandoRetorno", texto);
}

// A parameter of the workspace's parameter row (Null without a row).
platform::Value parametro(TF_IntegracaoPedidosRoteirizacao& j, std::string_view nome) {
    if (!j.Q_Parametros.active() || j.Q_Parametros.isEmpty() || !j.Q_Parametros.hasField(nome)) {
        return {};
    }
    return j.Q_Parametros.fieldByName(nome);
}

// Layout 2: the routes of the period from the Visilog route service
// (buscaRotasVisilog), imported by the Visilog window, whose list is shown
// when some order was not imported. The window goes with the run, also when
// the service fails (the error then reaches the module's error reporting).
void processaRetornoVisilog(TF_IntegracaoPedidosRoteirizacao& j, std::int64_t empresa) {
    platform::ui::Dialogs& dialogs = j.modulo().dialogs();
    platform::db::Connection& db = j.modulo().db();
    auto importador = std::make_unique<TF_ImportacaoVisilogRotas>(db, dialogs, &j);
    importador->codigoEmpresa = empresa;
    importador->fretePadrao = parametro(j, "FRETE_PADRAO").toString();
    // The period as the fields show it; a day that is not one stops here.
    j.edtDataInicial->data();
    j.edtDataFinal->data();
    const ContaVisilog conta{parametro(j, "USUARIO_WS_VISILOG").toString(),
                             parametro(j, "SENHA_WS_VISILOG").toString()};
    const std::string rotas = buscaRotasVisilog(j.modulo().http(), enderecoVisilog(db), conta,
                                                j.edtDataInicial->text().toStdString(),
                                                j.edtDataFinal->text().toStdString());
    if (semRotasVisilog(rotas)) {
        dialogs.warning(QCoreApplication::translate("ImportacaoVisilog", kSemRotasVisilog));
        return;
    }
    if (importador->processaRetorno(rotas) == 0) {
        platform::ui::showModal(*importador);
    }
    importador.reset();
    j.tabPedidoRoteirizado->reabre();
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
    const int codigo = layout.value_or(0);
    if (codigo == kLayoutVisilog) {
        processaRetornoVisilog(j, empresa);
        return;
    }
    if (codigo == kLayoutRavex) {
        // Layout 4: "Processa Retorno" of the monitoring window, whose log the
        // planner reads before the lists are read again (also after a failure).
        try {
            j.executaMonitoramento(
                [](MonitoramentoViagens& m) { m.executaBotao(Operacao::ProcessaRetorno); });
        } catch (...) {
            j.B_LocalizarClick();
            throw;
        }
        j.B_LocalizarClick();
        return;
    }

    platform::ui::FileDialogOptions opcoes;
    opcoes.filter = tr(kFiltroRetorno);
    const QString caminho = dialogs.openFile(opcoes);
    if (caminho.isEmpty()) {
        return;
    }

    platform::db::Connection& db = j.modulo().db();
    std::unique_ptr<TF_ImportacaoRotasArquivo> importador;
    double resultado = -1;
    const double despesa = parametro(j, "ID_TIPO_DESPESA_PEDAGIO").toDouble();
    const auto prepara = [&](TF_ImportacaoRotasArquivo& janela) {
        janela.idTipoDespesaPedagio = despesa;
        janela.fretePadrao = parametro(j, "FRETE_PADRAO").toString();
        janela.codePage = j.modulo().dataModule().configuracao().codePage;
    };
    const std::optional<LayoutRetorno> arquivo = layoutArquivoRetorno(j.Q_Parametros);
    if (arquivo != LayoutRetorno::Roadnet) {
        auto pathfind = std::make_unique<TF_ImportacaoPathFindRotas>(db, dialogs, &j);
        prepara(*pathfind);
        resultado = arquivo == LayoutRetorno::PathFindMonitoramento
                        ? pathfind->processaRetorno14_6(caminho.toStdString(), empresa)
                        : pathfind->processaRetorno(caminho.toStdString(), empresa);
        importador = std::move(pathfind);
    } else {
        auto roadnet = std::make_unique<TF_ImportacaoRoadnetRotas>(db, dialogs, &j);
        prepara(*roadnet);
        resultado = roadnet->processaRetorno(caminho.toStdString(), empresa);
        importador = std::move(roadnet);
    }
    if (resultado == 0) {
        platform::ui::showModal(*importador);
    }
    importador.reset();
    j.tabPedidoRoteirizado->reabre();
}

void ComandoRetorno::btnDetalhesRotaClick() {
    TF_IntegracaoPedidosRoteirizacao& j = janela_;
    auto* detalhes = qobject_cast<TF_RoteirizadosDetalhes*>(j.F_RoteirizadosDetalhes.data());
    if (!detalhes || j.tabPedidoRoteirizado->retornoAtual() == 0) {
        return;
    }
    detalhes->dsrRetorno = &j.qryRetorno();
    detalhes->Q_Parametros = &j.Q_Parametros;
    platform::ui::showModal(*detalhes);
}

void ComandoRetorno::btnExcluirRotaClick() {
    TF_IntegracaoPedidosRoteirizacao& j = janela_;
    AbaRoteirizados& aba = *j.tabPedidoRoteirizado;
    const std::int64_t id = aba.retornoAtual();
    if (id == 0) {
        return;
    }
    platform::ui::Dialogs& dialogs = j.modulo().dialogs();
    const QString titulo = j.windowTitle();
    using platform::ui::Button;
    using platform::ui::Icon;
    if (dialogs.messageBox(titulo, tr(kConfirmaDesfazer), Icon::Question,
                           {Button::Yes, Button::No}) != Button::Yes) {
        return;
    }
    // Done only when the undo core found the return gone by its id (the Ravex
    // refusal never asks it): the list read again below follows the period
    // fields, which the planner may have changed since Localizar. A return
    // already gone from the database (another planner undid it) is gone.
    const ResultadoExclusaoRetorno r =
        DesfazRetornoEmpresa(j.modulo().db(), aba.qryRetorno.fieldByName("CODIGO_EMPRESA").toInt(),
                             j.layoutExportacao(), id);
    if (r.recusadoRavex) {
        dialogs.messageBox(titulo, tr(kDesfazerRavex), Icon::Information, {Button::Ok});
    }
    aba.reabre();
    const ResultadoDesfazer& desfeito = r.desfazer;
    if (r.recusadoRavex || (r.encontrado && !desfeito.desfeito)) {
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
        dialogs.warning(QString::fromStdString(e.what()));
        return;
    }
    const QString caminho = copia.caminho;
    // The copy stays while the workspace is open: the viewer reads it after
    // this returns.
    j.guardaCopiaRetorno(std::move(copia.pasta));
    if (!j.abreArquivoExterno(caminho)) {
        dialogs.warning(tr(kArquivoNaoAberto).arg(caminho));
    }
}

}  // namespace integracao
