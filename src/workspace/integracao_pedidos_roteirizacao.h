#pragma once

#include <QColor>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "forms/single_form5.h"
#include "platform/db/query.h"
#include "workspace/carga_inicial.h"
#include "workspace/layout_exportacao.h"

class QFrame;
class QLabel;
class QProgressBar;
class QTabWidget;
class QTemporaryDir;

namespace platform::ui {
class DataGrid;
class PainelAndamento;
class ProgressPanel;
}  // namespace platform::ui

namespace integracao {

class AbaCargaInicial;
class AbaEnviados;
class AbaInconsistentes;
class AbaPendentes;
class AbaRoteirizados;
class CaixaEmpresa;
class CampoData;
class ListaPedidos;
class AmbienteModulo;
class MonitoramentoViagens;

// The routing workspace (instance F_IntegracaoPedidosRoteirizacao): a company
// and a period, the orders waiting to be routed, held back and sent, the
// imported route returns and the initial load of master data. The company's
// layout code (its route-planning product) decides the title, the tabs and
// the commands. The lists stay empty until the first "Localizar".
//
// Each tab is a class of its own; the window holds the company, the period,
// the parameter row and the progress panel, runs the event handlers and hands
// each to the tab it concerns. The commands that export orders, load master
// data and process returns read the window through the module's reference
// (workspaceAberto): Q_Parametros, Q_Empresa, cmbEmpresa, the period fields,
// the lists with their grids, qryVeiculos and the progress panel.
class TF_IntegracaoPedidosRoteirizacao : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_IntegracaoPedidosRoteirizacao(AmbienteModulo& modulo, QWidget* parent = nullptr);
    ~TF_IntegracaoPedidosRoteirizacao() override;

    AmbienteModulo& modulo() const { return modulo_; }

    // ---- data the other commands read ----
    // The sales parameter row of the selected company (CODIGO_EMPRESA, number).
    platform::db::Query Q_Parametros;
    // The companies the user may access: CODIGO_EMPRESA and RAZAO_SOCIAL
    // (" 01 - NAME"), ordered by that text; its current row follows cmbEmpresa.
    platform::db::Query Q_Empresa;
    platform::db::Query& Q_Pedidos();
    platform::db::Query& Q_PedidosInconsistente();
    platform::db::Query& Q_PedidosEnviados();
    platform::db::Query& qryProdutos();
    platform::db::Query& qryVeiculos();
    platform::db::Query& Q_CargaIinicialCliente();
    platform::db::Query& qryRetorno();
    // LAYOUT_EXPORTACAO_DADOS of Q_Parametros (none without a row).
    CodigoLayout layoutExportacao() const;
    // The company's export folder (CAMINHO_GRAVACAO_ARQUIVO_EXP) when it is
    // a folder that exists, where the file dialogs open; empty otherwise.
    QString pastaDialogos() const;

    // ---- components ----
    QToolButton* B_Localizar;
    QToolButton* B_Gerar;
    QToolButton* B_ProcessarRetorno;
    QTabWidget* pgPrincipal;
    QWidget* tabPedidos;
    AbaCargaInicial* tbCargaInicial;
    QFrame* pnlTop;
    CaixaEmpresa* cmbEmpresa;
    CampoData* edtDataInicial;
    CampoData* edtDataFinal;
    QTabWidget* pgPedidos;
    AbaPendentes* tabPedidoPendente;
    AbaInconsistentes* tabPedidosInconsistente;
    AbaEnviados* tabPedidoEnviado;
    AbaRoteirizados* tabPedidoRoteirizado;
    platform::ui::DataGrid* cxGridPendentes;       // view cxGridPendentesDBTV
    platform::ui::DataGrid* cxGridInconsistentes;  // view cxGridInsocnsistentesDBTV
    platform::ui::DataGrid* cxGridEnviados;        // view cxGridEnviadosDBTV
    // Hidden except during long operations: the caption above the bar.
    platform::ui::ProgressPanel* pnlProgressBar;
    QProgressBar* cxProgressBar;
    QLabel* cxLblProgressBar;
    // Hidden except during a long web run (the Visilog route return): done
    // and total, time so far and "Cancelar".
    platform::ui::PainelAndamento* pnlAndamento;
    // The loads-detail window of the route returns (TF_RoteirizadosDetalhes),
    // created and released with the workspace.
    QPointer<QDialog> F_RoteirizadosDetalhes;

    // ---- event handlers ----
    void cmbEmpresaCloseUp();
    void Q_ParametrosAfterOpen();
    void B_LocalizarClick();
    void Q_PedidosAfterOpen();
    void Q_PedidosInconsistenteAfterOpen();
    void Q_PedidosEnviadosAfterOpen();
    void qryRetornoBeforeOpen();
    void b_SelecionarTodosClick() { MarcaPendentes(1); }
    void b_DesmarcarTodosClick() { MarcaPendentes(0); }
    void b_InverterSelecaoClick() { InvertePendentes(); }
    void b_SelecionarTodosEnviadosClick() { MarcaEnviados(1); }
    void b_DesmarcarTodosEnviadosClick() { MarcaEnviados(0); }
    void b_InverterSelecaoEnviadosClick() { InverteEnviados(); }
    std::optional<QColor> cxGridEnviadosDBTVCustomDrawCell(int linha, int coluna) const;
    void btnExportaExcelClick();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void tabPedidosShow();
    void pgPrincipalChange();
    void pgCargaInicialChange();
    void btnSelecionarTodosProdutosClick();
    void btnDesmarcarTodosProdutosClick();
    void btnInverterSelecaoProdutosClick();
    void btnSelecionarTodosVeiculosClick();
    void btnDesmarcarTodosVeiculosClick();
    void btnInverterSelecaoVeiculosClick();
    // "Gerar": see comando_gerar.h.
    void B_GerarClick();
    // "Processar Retorno" and the side buttons of "Roteirizados": see
    // comando_retorno.h.
    void B_ProcessarRetornoClick();
    void btnDetalhesRotaClick();
    void btnExcluirRotaClick();
    void btnVisualizarArqClick();
    // "Gerar Carga" of the products, of the vehicles (files; on layout 4
    // each ticked vehicle is sent to the monitoring service) and of the
    // clients.
    void btnCargaProdutosClick();
    void btnCargaVeiculosClick();
    void SpeedButton2Click();
    // The company, layout code and export folder an initial load writes for.
    EntradaCargaInicial entradaCargaInicial() const;
    void cxGridRotaDBTableView1DblClick() { btnDetalhesRotaClick(); }

    // ---- operations ----
    void MarcaPendentes(int valor);
    void InvertePendentes();
    void MarcaEnviados(int valor);
    void InverteEnviados();
    // See marca_registros_carga.h; modes 0 clear, 1 tick, 2 invert; kinds
    // 1 products, 2 vehicles.
    void MarcaRegistrosCarga(platform::ui::DataGrid& visao, int modo, int tipoGrade,
                             platform::db::Query& dados);
    // Reopens the initial-load client list for the company and its period.
    void LocalizaClientesCarga();
    // The trip-monitoring window as a worker of the workspace: for the
    // company of the company box, its load header and operations hidden,
    // shown while `opera` runs on its core, then shown modally for the
    // planner to read the log, and released when closed (also after a
    // failure).
    void executaMonitoramento(const std::function<void(MonitoramentoViagens&)>& opera);

    // Opens a file with the desktop's application for its type; false when
    // none could. Tests replace it.
    std::function<bool(const QString& caminho)> abreArquivoExterno;
    // Keeps a private temporary folder (a copy of a stored return file)
    // until the workspace closes.
    void guardaCopiaRetorno(std::unique_ptr<QTemporaryDir> pasta);

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;

private:
    QWidget* montaAbaPedidos();
    void conectaEventos();
    // Title, captions, tabs and columns of the selected company's layout
    // code, set both ways (a company change may leave any layout for any).
    void aplicaLayout();
    // Gerar is enabled on the tabs where it acts.
    void atualizaGerar();
    void fechaListas();
    // The period's start is not after its end; says so otherwise.
    bool periodoValido(const CampoData& inicio, const CampoData& fim);
    void mostraBotaoBarra(QToolButton* botao, bool visivel);
    ListaPedidos* listaAtiva() const;
    // Runs the initial load of a list in the progress panel; with a question,
    // asks it first (titled with the window's caption), shows the panel and
    // brings the list back to its row afterwards. An error that ended the
    // load is raised once the panel is hidden.
    ResultadoCargaInicial cargaInicial(ListaCarga qual, platform::db::Query& lista,
                                       const char* pergunta);

    AmbienteModulo& modulo_;
    std::vector<std::unique_ptr<QTemporaryDir>> copiasRetorno_;
};

// The workspace the module opened last, while it exists; null otherwise.
TF_IntegracaoPedidosRoteirizacao* workspaceAberto(AmbienteModulo& modulo);

}  // namespace integracao
