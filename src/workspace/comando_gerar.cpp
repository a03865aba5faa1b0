#include "workspace/comando_gerar.h"

#include <QApplication>
#include <QString>
#include <QTabWidget>
#include <QToolButton>

#include <cstdint>
#include <string>

#include "data/datamodule_library.h"
#include "export/arquivo_lista.h"
#include "export/consultas_remessa.h"
#include "export/exportacao_pathfind.h"
#include "export/exportacao_roadnet.h"
#include "export/moldura_remessa.h"
#include "export/progresso_painel.h"
#include "forms/protegido.h"
#include "module/modulo.h"
#include "platform/db/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progress_panel.h"
#include "workspace/aba_enviados.h"
#include "workspace/aba_pendentes.h"
#include "workspace/comando_pendente.h"
#include "workspace/integracao_pedidos_roteirizacao.h"

namespace integracao {

namespace {

constexpr const char* kSqlAtualizaPedidoIntegracao =
    "INSERT INTO NIMBO_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, "
    "SITUACAO_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO) "
    "VALUES (:ID_PEDIDO_INTEGRACAO, :SEQUENCIAL_PEDIDO, :SITUACAO_PEDIDO, :SITUACAO_INTEGRACAO, "
    ":NOME_ARQUIVO) "
    "ON CONFLICT (SEQUENCIAL_PEDIDO) DO UPDATE SET SITUACAO_PEDIDO = EXCLUDED.SITUACAO_PEDIDO, "
    "SITUACAO_INTEGRACAO = EXCLUDED.SITUACAO_INTEGRACAO, NOME_ARQUIVO = EXCLUDED.NOME_ARQUIVO";

constexpr const char* kSqlAtualizaClienteIntegracao =
    "INSERT INTO NIMBO_VEN.CLIENTE_INTEGRACAO (ID_CLIENTE_INTEGRACAO, CODIGO_CLIENTE, "
    "SITUACAO_INTEGRACAO, NOME_ARQUIVO) "
    "VALUES (:ID_CLIENTE_INTEGRACAO, :CODIGO_CLIENTE::bigint, :SITUACAO_INTEGRACAO, "
    ":NOME_ARQUIVO) "
    "ON CONFLICT (CODIGO_CLIENTE) DO UPDATE SET SITUACAO_INTEGRACAO = "
    "EXCLUDED.SITUACAO_INTEGRACAO, NOME_ARQUIVO = EXCLUDED.NOME_ARQUIVO";

constexpr const char* kSqlVerificaClienteIntegrado =
    "SELECT SITUACAO_INTEGRACAO FROM NIMBO_VEN.CLIENTE_INTEGRACAO "
    "WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE";

std::string apara(const std::string& texto) {
    const auto inicio = texto.find_first_not_of(" \t\r\n");
    if (inicio == std::string::npos) {
        return {};
    }
    const auto fim = texto.find_last_not_of(" \t\r\n");
    return texto.substr(inicio, fim - inicio + 1);
}

}  // namespace

ComandoGerar::ComandoGerar(TF_IntegracaoPedidosRoteirizacao& janela) : janela_(janela) {}

void ComandoGerar::B_GerarClick() {
    TF_IntegracaoPedidosRoteirizacao& j = janela_;
    j.pnlProgressBar->start(QString(), 0);
    j.pnlProgressBar->repaintNow();
    platform::db::Query& pedidos = j.Q_Pedidos();
    pedidos.disableControls();
    try {
        if (j.B_Gerar->text() == QStringLiteral("Enviar")) {
            // Sending through the trip-monitoring window is later work.
            avisaComandoPendente(j.modulo().dialogs(), QStringLiteral("Enviar"));
        } else if (j.pgPedidos->currentWidget() == j.tabPedidoPendente) {
            GeraRemessaPendentes();
            j.B_LocalizarClick();
        } else if (j.pgPedidos->currentWidget() == j.tabPedidoEnviado) {
            GeraRemessaEnviados();
        }
    } catch (...) {
        // Dropped: whoever failed has told the user already.
    }
    if (pedidos.controlsDisabled()) {
        pedidos.enableControls();
    }
    j.pnlProgressBar->finish();
}

void ComandoGerar::GeraRemessaPendentes() {
    if (!janela_.modulo().dialogs().confirm(QString::fromUtf8(kConfirmaPendentes))) {
        return;
    }
    geraRemessa(AbaGeracao::Pendentes);
}

void ComandoGerar::GeraRemessaEnviados() {
    if (!janela_.modulo().dialogs().confirm(QString::fromUtf8(kConfirmaEnviados))) {
        return;
    }
    geraRemessa(AbaGeracao::Enviados);
}

void ComandoGerar::geraRemessa(AbaGeracao aba) {
    TF_IntegracaoPedidosRoteirizacao& j = janela_;
    pasta_ = j.Q_Parametros.active() && !j.Q_Parametros.isEmpty()
                 ? j.Q_Parametros.fieldByName("CAMINHO_GRAVACAO_ARQUIVO_EXP").toString()
                 : std::string();
    empresa_ = j.Q_Empresa.active() && !j.Q_Empresa.isEmpty()
                   ? j.Q_Empresa.fieldByName("CODIGO_EMPRESA").toInt()
                   : 0;
    const bool pendentes = aba == AbaGeracao::Pendentes;
    platform::ui::DataGrid& grade = pendentes ? *j.cxGridPendentes : *j.cxGridEnviados;
    platform::db::Query& lista = pendentes ? j.Q_Pedidos() : j.Q_PedidosEnviados();
    const CodigoLayout layout = j.layoutExportacao();
    if (layout == kLayoutGenerico) {
        geraGenerico(grade, lista);
    } else if (layout == kLayoutVisilog) {
        geraVisilog(grade, lista, aba);
    } else if (layout == kLayoutRoadnet && pendentes) {
        geraRoadnet(grade, lista);
    } else {
        geraPathFind(grade, lista);
    }
}

std::vector<int> ComandoGerar::linhasMarcadas(platform::ui::DataGrid& grade,
                                              platform::db::Query& lista) {
    std::vector<int> linhas;
    if (!lista.active()) {
        return linhas;
    }
    const int coluna = lista.fieldIndex("SELECIONADO");
    for (int linha : grade.visibleRows()) {
        if (coluna >= 0 && lista.value(linha, coluna).toInt() == 1) {
            linhas.push_back(linha);
        }
    }
    return linhas;
}

void ComandoGerar::geraGenerico(platform::ui::DataGrid& grade, platform::db::Query& lista) {
    ListaPedidosRoteirizador pedidos;
    ListaClientesRoteirizador clientes;
    for (int linha : linhasMarcadas(grade, lista)) {
        pedidos.adiciona(CriaPedidoRoteirizador(lista, linha));
        TClienteRoteirizador cliente = CriaClienteRoteirizador(lista, linha);
        if (!clientes.contem(cliente.FId)) {
            clientes.adiciona(std::move(cliente));
        }
    }
    ProgressoPainel progresso(*janela_.pnlProgressBar);
    AmbienteRemessa amb{janela_.modulo().db(), janela_.modulo().dialogs(), progresso,
                        janela_.modulo().dataModule().configuracao().codePage};
    if (!clientes.empty()) {
        anota(CaminhoArquivo(pasta_, GeraArquivoLista(amb, pasta_, clientes)));
    }
    if (!pedidos.empty()) {
        const std::string nome = GeraArquivoLista(amb, pasta_, pedidos);
        anota(CaminhoArquivo(pasta_, nome));
        AtualizaPedidosIntegracao(pedidos, nome);
        janela_.modulo().dialogs().information(kArquivoGerado);
    }
}

void ComandoGerar::geraVisilog(platform::ui::DataGrid& grade, platform::db::Query& lista,
                               AbaGeracao aba) {
    ListaPedidosRastreador pedidos;
    ListaClientesRastreador clientes;
    platform::db::Query verifica(janela_.modulo().db(), "Q_VerificaClienteIntegrado");
    verifica.setSql(kSqlVerificaClienteIntegrado);
    const int colunaCliente = lista.fieldIndex("CODIGO_CLIENTE");
    for (int linha : linhasMarcadas(grade, lista)) {
        pedidos.adiciona(CriaPedidoRastreador(lista, linha, aba));
        bool devido = true;
        bool integrado = true;
        if (aba == AbaGeracao::Pendentes) {
            verifica.close();
            verifica.setParam("CODIGO_CLIENTE", lista.value(linha, colunaCliente));
            verifica.open();
            integrado = !verifica.isEmpty();
            devido = !integrado || verifica.fieldByName("SITUACAO_INTEGRACAO").toString() == "P";
        }
        if (devido) {
            TClienteRastreador cliente = CriaClienteRastreador(lista, linha, aba, integrado);
            if (!clientes.contem(cliente.FCNPJ)) {
                clientes.adiciona(std::move(cliente));
            }
        }
    }
    ProgressoPainel progresso(*janela_.pnlProgressBar);
    AmbienteRemessa amb{janela_.modulo().db(), janela_.modulo().dialogs(), progresso,
                        janela_.modulo().dataModule().configuracao().codePage};
    if (!clientes.empty()) {
        const std::string nome = GeraArquivoLista(amb, pasta_, clientes);
        if (!nome.empty()) {
            anota(CaminhoArquivo(pasta_, nome));
        }
        AtualizaClientesIntegracao(clientes, nome);
    }
    if (!pedidos.empty()) {
        const std::string nome = GeraArquivoLista(amb, pasta_, pedidos);
        if (!nome.empty()) {
            anota(CaminhoArquivo(pasta_, nome));
        }
        AtualizaPedidosIntegracao(pedidos, nome);
        janela_.modulo().dialogs().information(kArquivoGerado);
    }
}

bool ComandoGerar::pastaVazia() {
    if (!apara(pasta_).empty()) {
        return false;
    }
    janela_.modulo().dialogs().error(QString::fromUtf8(kCaminhoNaoConfigurado));
    janela_.pnlProgressBar->finish();
    return true;
}

void ComandoGerar::geraRoadnet(platform::ui::DataGrid& grade, platform::db::Query& lista) {
    if (pastaVazia()) {
        return;
    }
    ListaPedidosRoadnet pedidos;
    for (int linha : linhasMarcadas(grade, lista)) {
        pedidos.adiciona(CriaPedidoRoadnet(lista, linha));
    }
    if (SelecionaPedidosClausula(lista) < 1) {
        janela_.modulo().dialogs().error(QString::fromUtf8(kSelecioneUmPedido));
        janela_.pnlProgressBar->finish();
        return;
    }
    if (pedidos.empty()) {
        return;
    }
    ConsultasRemessa consultas(janela_.modulo().db());
    ProgressoPainel progresso(*janela_.pnlProgressBar);
    AmbienteRemessa amb{janela_.modulo().db(), janela_.modulo().dialogs(), progresso,
                        janela_.modulo().dataModule().configuracao().codePage};
    anota(GeraRemessaClientesRoadnet(amb, pasta_, empresa_, consultas.qryRemessaCliente));
    const std::string caminho = GeraRemessaPedidosRoadnet(
        amb, pasta_, empresa_, consultas.qryRemessaPedido, consultas.qryRemessaItensPedido);
    anota(caminho);
    AtualizaPedidosIntegracao(pedidos, caminho);
}

void ComandoGerar::geraPathFind(platform::ui::DataGrid& grade, platform::db::Query& lista) {
    if (pastaVazia()) {
        return;
    }
    ListaPedidosRoteirizador pedidos;
    for (int linha : linhasMarcadas(grade, lista)) {
        pedidos.adiciona(CriaPedidoRoteirizador(lista, linha));
    }
    if (SelecionaPedidosClausula(lista) < 1) {
        janela_.modulo().dialogs().error(QString::fromUtf8(kSelecioneUmPedido));
        janela_.pnlProgressBar->finish();
        return;
    }
    if (pedidos.empty()) {
        return;
    }
    ConsultasRemessa consultas(janela_.modulo().db());
    ProgressoPainel progresso(*janela_.pnlProgressBar);
    AmbienteRemessa amb{janela_.modulo().db(), janela_.modulo().dialogs(), progresso,
                        janela_.modulo().dataModule().configuracao().codePage};
    anota(GeraRemessaClientesPathFind(amb, pasta_, empresa_, consultas.qryRemessaCliente));
    anota(GeraRemessaProdutosPathFind(amb, pasta_, empresa_, false, consultas.qryRemessaProduto));
    const std::string caminho = GeraRemessaPedidosPathFind(
        amb, pasta_, empresa_, consultas.qryRemessaPedido, consultas.qryRemessaItensPedido);
    anota(caminho);
    AtualizaPedidosIntegracao(pedidos, caminho);
}

int ComandoGerar::SelecionaPedidosClausula(platform::db::Query& lista) {
    Connection& db = janela_.modulo().db();
    LimpaClausulaIn(db, 1);
    if (!lista.active() || lista.isEmpty()) {
        return 0;
    }
    int total = 0;
    for (lista.first(); !lista.eof(); lista.next()) {
        if (lista.fieldByName("SELECIONADO").toInt() == 1) {
            InsereClausulaIn(
                db, 1, static_cast<std::int32_t>(lista.fieldByName("SEQUENCIAL_PEDIDO").toInt()));
            ++total;
        }
    }
    return total;
}

void ComandoGerar::gravaPedidoIntegracao(const std::string& numero,
                                         const std::string& situacaoPedido,
                                         const std::string& situacaoIntegracao,
                                         const std::string& nomeArquivo) {
    Connection& db = janela_.modulo().db();
    try {
        const double id = ProximoValorSequence(db, "NIMBO_VEN.SQ_PEDIDO_INTEGRACAO");
        platform::db::Query q(db, "Q_AtualizaPedidoIntegracao");
        q.setSql(kSqlAtualizaPedidoIntegracao);
        q.setParam("ID_PEDIDO_INTEGRACAO", static_cast<std::int64_t>(id));
        q.setParam("NOME_ARQUIVO", nomeArquivo);
        q.setParam("SEQUENCIAL_PEDIDO", static_cast<std::int64_t>(std::stoll(apara(numero))));
        q.setParam("SITUACAO_PEDIDO", situacaoPedido);
        q.setParam("SITUACAO_INTEGRACAO", situacaoIntegracao);
        q.execSql();
    } catch (...) {
        janela_.B_LocalizarClick();
        throw;
    }
    janela_.B_LocalizarClick();
}

void ComandoGerar::AtualizaPedidosIntegracao(const ListaPedidosRoteirizador& pedidos,
                                             const std::string& nomeArquivo) {
    for (const auto& e : pedidos) {
        gravaPedidoIntegracao(e.registro.FNumeroPedido, e.registro.FSituacaoPedido,
                              e.registro.FSituacaoIntegracao, nomeArquivo);
    }
}

void ComandoGerar::AtualizaPedidosIntegracao(const ListaPedidosRoadnet& pedidos,
                                             const std::string& nomeArquivo) {
    for (const auto& e : pedidos) {
        gravaPedidoIntegracao(e.registro.FNumeroPedido, e.registro.FSituacaoPedido,
                              e.registro.FSituacaoIntegracao, nomeArquivo);
    }
}

void ComandoGerar::AtualizaPedidosIntegracao(const ListaPedidosRastreador& pedidos,
                                             const std::string& nomeArquivo) {
    for (const auto& e : pedidos) {
        gravaPedidoIntegracao(e.registro.FDocumento, e.registro.FSituacaoPedido,
                              e.registro.FSituacaoIntegracao, nomeArquivo);
    }
}

void ComandoGerar::AtualizaClientesIntegracao(const ListaClientesRastreador& clientes,
                                              const std::string& nomeArquivo) {
    Connection& db = janela_.modulo().db();
    for (const auto& e : clientes) {
        const double id = ProximoValorSequence(db, "NIMBO_VEN.SQ_CLIENTE_INTEGRACAO");
        platform::db::Query q(db, "Q_AtualizaClienteIntegracao");
        q.setSql(kSqlAtualizaClienteIntegracao);
        q.setParam("ID_CLIENTE_INTEGRACAO", static_cast<std::int64_t>(id));
        q.setParam("NOME_ARQUIVO", nomeArquivo);
        q.setParam("CODIGO_CLIENTE", e.registro.FCNPJ);
        q.setParam("SITUACAO_INTEGRACAO", e.registro.FSituacaoIntegracao);
        q.execSql();
    }
}

void ComandoGerar::anota(const std::string& caminho) {
    if (!caminho.empty()) {
        arquivos_.push_back(caminho);
    }
}

}  // namespace integracao
