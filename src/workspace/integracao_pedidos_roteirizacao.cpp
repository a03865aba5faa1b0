/*
 * Builds and runs the window where a planner finds orders, exports them to a routing system,
 * handles what comes back and makes the initial load of clients, products and vehicles. The chosen
 * company leads everything: opening Q_Parametros for it yields the layout code, and the hook after
 * that opening decides which tabs, buttons and texts are offered. The lists live in the tab pages,
 * which own their queries, and are read for the company and period on screen. Larger commands go
 * to short-lived helper objects or to CargaInicial, which work on this window's queries and
 * progress panel.
 */
#include "workspace/integracao_pedidos_roteirizacao.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "data/ambiente_modulo.h"
#include "data/datamodule_library.h"
#include "data/empresas.h"
#include "export/progresso_painel.h"
#include "forms/protegido.h"
#include "import/blocos_mapa.h"
#include "import/desenho_rota.h"
#include "import/roteirizados_detalhes.h"
#include "monitoring/integracao_monitoramento_viagens.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/modal.h"
#include "platform/ui/painel_andamento.h"
#include "platform/ui/progress_panel.h"
#include "workspace/aba_carga_inicial.h"
#include "workspace/aba_enviados.h"
#include "workspace/aba_inconsistentes.h"
#include "workspace/aba_pendentes.h"
#include "workspace/aba_roteirizados.h"
#include "workspace/caixa_empresa.h"
#include "workspace/campo_data.h"
#include "workspace/carga_inicial.h"
#include "workspace/comando_gerar.h"
#include "workspace/comando_retorno.h"
#include "workspace/marca_registros_carga.h"
#include "workspace/processamento_retorno.h"
#include "workspace/sql_pedidos.h"

namespace integracao {

// The order of the steps matters: the pages need pgPrincipal as parent, conectaEventos reaches
// into widgets and queries of finished pages, and FormCreate selects a tab. FormCreate called from
// here runs this class's version, even if a derived class has its own.
TF_IntegracaoPedidosRoteirizacao::TF_IntegracaoPedidosRoteirizacao(AmbienteModulo& modulo,
                                                                   QWidget* parent)
    : TF_Single_Form5(parent),
      Q_Parametros(modulo.db(), "Q_Parametros"),
      Q_Empresa(modulo.db(), "Q_Empresa"),
      abreArquivoExterno([](const QString& caminho) {
          // fromLocalFile builds a proper file URL; a plain path such as one with a drive letter
          // could be read as a URL with a scheme. The result tells whether the desktop accepted
          // the request.
          return QDesktopServices::openUrl(QUrl::fromLocalFile(caminho));
      }),
      modulo_(modulo) {
    setObjectName(QStringLiteral("F_IntegracaoPedidosRoteirizacao"));
    setWindowTitle(
        QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao", "Integração Roteirização"));
    // Done before the window is first shown, because setWindowFlags hides a window that is already
    // visible.
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(1024, 700);
    Q_Parametros.setObjectName(QStringLiteral("Q_Parametros"));
    Q_Parametros.setSql(kSqlParametros);
    Q_Empresa.setObjectName(QStringLiteral("Q_Empresa"));
    Q_Empresa.setSql(kSqlEmpresas);

    ToolBar1->addSeparator();
    B_Localizar = adicionaBotao(
        QStringLiteral("B_Localizar"),
        QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao", "&Localizar"),
        QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao", "Localizar Pedidos"),
        style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ToolBar1->addSeparator();
    B_Gerar = adicionaBotao(
        QStringLiteral("B_Gerar"),
        QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao", "&Gerar"),
        QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao", "Gerar Arquivo Exportação"),
        style()->standardIcon(QStyle::SP_DialogSaveButton));
    // This separator has to stand directly before the button: mostraBotaoBarra hides the action
    // just before a button together with it.
    ToolBar1->addSeparator();
    B_ProcessarRetorno = adicionaBotao(
        QStringLiteral("B_ProcessarRetorno"),
        QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao", "&Processar Retorno"),
        QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao",
                                    "Processar Arquivo de Retorno"),
        style()->standardIcon(QStyle::SP_BrowserReload));

    pgPrincipal = new QTabWidget(corpo());
    pgPrincipal->setObjectName(QStringLiteral("pgPrincipal"));
    tabPedidos = montaAbaPedidos();
    tbCargaInicial = new AbaCargaInicial(modulo.db(), pgPrincipal);
    pgPrincipal->addTab(tabPedidos,
                        QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao", "Pedidos"));
    pgPrincipal->addTab(tbCargaInicial, QCoreApplication::translate(
                                            "TF_IntegracaoPedidosRoteirizacao", "Carga Inicial"));

    pnlProgressBar = new platform::ui::ProgressPanel(corpo());
    pnlProgressBar->setObjectName(QStringLiteral("pnlProgressBar"));
    // The bar and the label come from pnlProgressBar; these two members are shortcuts to them, not
    // further widgets to lay out.
    cxProgressBar = pnlProgressBar->bar();
    cxProgressBar->setObjectName(QStringLiteral("cxProgressBar"));
    cxLblProgressBar = pnlProgressBar->label();
    cxLblProgressBar->setObjectName(QStringLiteral("cxLblProgressBar"));
    cxLblProgressBar->setText(QStringLiteral("..."));
    pnlAndamento = new platform::ui::PainelAndamento(corpo());
    pnlAndamento->setObjectName(QStringLiteral("pnlAndamento"));

    auto* layout = new QVBoxLayout(corpo());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Only the tabs stretch, so they take all spare height, and get back the room of the two
    // panels below whenever those are hidden.
    layout->addWidget(pgPrincipal, 1);
    layout->addWidget(pnlProgressBar);
    layout->addWidget(pnlAndamento);

    // Connected after the tabs were added: QTabWidget emits currentChanged when it receives its
    // first page, and the handlers would then run on a half-built window.
    conectaEventos();
    FormCreate();
}

// FormDestroy runs here, while the queries and other members still exist.
TF_IntegracaoPedidosRoteirizacao::~TF_IntegracaoPedidosRoteirizacao() {
    FormDestroy();
}

// Fills the tab and grid members that the query accessors and conectaEventos dereference, so it
// has to run before them. The page is returned without being added to pgPrincipal; the constructor
// does that to fix the order of the tabs.
QWidget* TF_IntegracaoPedidosRoteirizacao::montaAbaPedidos() {
    auto* aba = new QWidget(pgPrincipal);
    aba->setObjectName(QStringLiteral("tabPedidos"));

    pnlTop = new QFrame(aba);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    cmbEmpresa = new CaixaEmpresa(Q_Empresa, pnlTop);
    edtDataInicial = new CampoData(QStringLiteral("edtDataInicial"), pnlTop);
    edtDataFinal = new CampoData(QStringLiteral("edtDataFinal"), pnlTop);
    edtDataInicial->defineRotulo(
        QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao", "Data inicial"));
    edtDataFinal->defineRotulo(
        QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao", "Data final"));
    auto* topo = new QHBoxLayout(pnlTop);
    topo->addWidget(new QLabel(
        QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao", "Empresa"), pnlTop));
    topo->addWidget(cmbEmpresa);
    topo->addSpacing(16);
    topo->addWidget(new QLabel(
        QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao", "Período"), pnlTop));
    topo->addWidget(edtDataInicial);
    topo->addWidget(edtDataFinal);
    topo->addStretch(1);

    pgPedidos = new QTabWidget(aba);
    pgPedidos->setObjectName(QStringLiteral("pgPedidos"));
    platform::db::Connection& db = modulo_.db();
    tabPedidoPendente = new AbaPendentes(db, pgPedidos);
    tabPedidosInconsistente = new AbaInconsistentes(db, pgPedidos);
    tabPedidoEnviado = new AbaEnviados(db, pgPedidos);
    tabPedidoRoteirizado = new AbaRoteirizados(db, pgPedidos);
    // The order here is just the order on screen. Other methods find a page by its widget, through
    // currentWidget or indexOf, so moving a tab does not break them.
    pgPedidos->addTab(tabPedidoPendente,
                      QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao", "Pendentes"));
    pgPedidos->addTab(
        tabPedidosInconsistente,
        QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao", "Inconsistentes"));
    pgPedidos->addTab(tabPedidoEnviado,
                      QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao", "Enviados"));
    pgPedidos->addTab(
        tabPedidoRoteirizado,
        QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao", "Roteirizados"));
    // Shortcuts to grids that belong to the pages; the Excel exports use them.
    cxGridPendentes = tabPedidoPendente->grade();
    cxGridInconsistentes = tabPedidosInconsistente->grade();
    cxGridEnviados = tabPedidoEnviado->grade();

    auto* layout = new QVBoxLayout(aba);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlTop);
    layout->addWidget(pgPedidos, 1);
    return aba;
}

void TF_IntegracaoPedidosRoteirizacao::conectaEventos() {
    using T = TF_IntegracaoPedidosRoteirizacao;
    // This hook is what makes a layout take effect. Any opening of Q_Parametros, on show or after
    // a change of company, goes through it, so no caller has to apply the layout by hand.
    Q_Parametros.afterOpen = [this](platform::db::Query&) { Q_ParametrosAfterOpen(); };
    Q_Pedidos().afterOpen = [this](platform::db::Query&) { Q_PedidosAfterOpen(); };
    Q_PedidosInconsistente().afterOpen = [this](platform::db::Query&) {
        Q_PedidosInconsistenteAfterOpen();
    };
    Q_PedidosEnviados().afterOpen = [this](platform::db::Query&) { Q_PedidosEnviadosAfterOpen(); };
    // The only hook before an opening: the routes page is reopened without arguments, so its query
    // must pick up company and period at the last moment.
    qryRetorno().beforeOpen = [this](platform::db::Query&) { qryRetornoBeforeOpen(); };

    conecta(B_Localizar, &QToolButton::clicked, this, &T::B_LocalizarClick);
    conecta(B_Gerar, &QToolButton::clicked, this, &T::B_GerarClick);
    conecta(B_ProcessarRetorno, &QToolButton::clicked, this, &T::B_ProcessarRetornoClick);
    conecta(cmbEmpresa, &CaixaEmpresa::closeUp, this, &T::cmbEmpresaCloseUp);
    // The steps build on each other: coming back to the orders first selects the pending list,
    // then the initial load prepares its lists if it is the page now open, and the Gerar button is
    // judged last because it depends on both tab levels.
    conecta(pgPrincipal, &QTabWidget::currentChanged, this, [this] {
        if (pgPrincipal->currentWidget() == tabPedidos) {
            tabPedidosShow();
        }
        pgPrincipalChange();
        atualizaGerar();
    });
    conecta(tbCargaInicial->pgCargaInicial, &QTabWidget::currentChanged, this,
            &T::pgCargaInicialChange);
    // Also fires when the current tab is hidden and Qt moves on to another one, so the button
    // follows changes made by code as well as by the planner.
    conecta(pgPedidos, &QTabWidget::currentChanged, this, &T::atualizaGerar);

    AbaPendentes* p = tabPedidoPendente;
    conecta(p->b_SelecionarTodos, &QToolButton::clicked, this, &T::b_SelecionarTodosClick);
    conecta(p->b_DesmarcarTodos, &QToolButton::clicked, this, &T::b_DesmarcarTodosClick);
    conecta(p->b_InverterSelecao, &QToolButton::clicked, this, &T::b_InverterSelecaoClick);
    conecta(p->btnExportaExcel, &QToolButton::clicked, this, &T::btnExportaExcelClick);
    AbaEnviados* e = tabPedidoEnviado;
    conecta(e->b_SelecionarTodosEnviados, &QToolButton::clicked, this,
            &T::b_SelecionarTodosEnviadosClick);
    conecta(e->b_DesmarcarTodosEnviados, &QToolButton::clicked, this,
            &T::b_DesmarcarTodosEnviadosClick);
    conecta(e->b_InverterSelecaoEnviados, &QToolButton::clicked, this,
            &T::b_InverterSelecaoEnviadosClick);
    conecta(e->SpeedButton1, &QToolButton::clicked, this, &T::SpeedButton1Click);
    conecta(tabPedidosInconsistente->SpeedButton3, &QToolButton::clicked, this,
            &T::SpeedButton3Click);

    AbaRoteirizados* r = tabPedidoRoteirizado;
    conecta(r->btnDetalhesRota, &QToolButton::clicked, this, &T::btnDetalhesRotaClick);
    conecta(r->btnExcluirRota, &QToolButton::clicked, this, &T::btnExcluirRotaClick);
    conecta(r->btnVisualizarArq, &QToolButton::clicked, this, &T::btnVisualizarArqClick);
    // A double click on a route is a second way into the window's route handling, next to the
    // buttons above.
    conecta(r->cxGridRota, &platform::ui::DataGrid::rowDoubleClicked, this,
            &T::cxGridRotaDBTableView1DblClick);

    AbaCargaInicial* c = tbCargaInicial;
    conecta(c->btnSelecionarTodosProdutos, &QToolButton::clicked, this,
            &T::btnSelecionarTodosProdutosClick);
    conecta(c->btnDesmarcarTodosProdutos, &QToolButton::clicked, this,
            &T::btnDesmarcarTodosProdutosClick);
    conecta(c->btnInverterSelecaoProdutos, &QToolButton::clicked, this,
            &T::btnInverterSelecaoProdutosClick);
    conecta(c->btnSelecionarTodosVeiculos, &QToolButton::clicked, this,
            &T::btnSelecionarTodosVeiculosClick);
    conecta(c->btnDesmarcarTodosVeiculos, &QToolButton::clicked, this,
            &T::btnDesmarcarTodosVeiculosClick);
    conecta(c->btnInverterSelecaoVeiculos, &QToolButton::clicked, this,
            &T::btnInverterSelecaoVeiculosClick);
    conecta(c->btnCargaProdutos, &QToolButton::clicked, this, &T::btnCargaProdutosClick);
    conecta(c->btnCargaVeiculos, &QToolButton::clicked, this, &T::btnCargaVeiculosClick);
    conecta(c->SpeedButton2, &QToolButton::clicked, this, &T::SpeedButton2Click);
}

// ---- data ----

platform::db::Query& TF_IntegracaoPedidosRoteirizacao::Q_Pedidos() {
    // The query belongs to the page, as with the accessors below; they are usable only once the
    // constructor has built the pages, and the references must not be kept beyond the window.
    return tabPedidoPendente->consulta();
}

platform::db::Query& TF_IntegracaoPedidosRoteirizacao::Q_PedidosInconsistente() {
    return tabPedidosInconsistente->consulta();
}

platform::db::Query& TF_IntegracaoPedidosRoteirizacao::Q_PedidosEnviados() {
    return tabPedidoEnviado->consulta();
}

platform::db::Query& TF_IntegracaoPedidosRoteirizacao::qryProdutos() {
    return tbCargaInicial->qryProdutos;
}

platform::db::Query& TF_IntegracaoPedidosRoteirizacao::qryVeiculos() {
    return tbCargaInicial->qryVeiculos;
}

platform::db::Query& TF_IntegracaoPedidosRoteirizacao::Q_CargaIinicialCliente() {
    return tbCargaInicial->Q_CargaIinicialCliente;
}

platform::db::Query& TF_IntegracaoPedidosRoteirizacao::qryRetorno() {
    return tabPedidoRoteirizado->qryRetorno;
}

// Worked out from the parameters query on each call instead of being stored, so it cannot lag
// behind a change of company.
CodigoLayout TF_IntegracaoPedidosRoteirizacao::layoutExportacao() const {
    return codigoLayout(Q_Parametros);
}

// The folder offered by the export dialogs. The answer is empty when the parameters are closed or
// have no row, when the path is blank, and when it does not name an existing folder, for example a
// network folder that is out of reach now.
QString TF_IntegracaoPedidosRoteirizacao::pastaDialogos() const {
    if (!Q_Parametros.active() || Q_Parametros.isEmpty()) {
        return {};
    }
    const QString pasta =
        QString::fromStdString(Q_Parametros.fieldByName("CAMINHO_GRAVACAO_ARQUIVO_EXP").toString())
            .trimmed();
    return !pasta.isEmpty() && QFileInfo(pasta).isDir() ? pasta : QString();
}

// ---- life cycle ----

void TF_IntegracaoPedidosRoteirizacao::FormCreate() {
    TF_Single_Form5::FormCreate();
    // One detail window is made up front and kept for the life of this one. Its map blocks are set
    // from the module's configuration here, before the pointer is published.
    auto* detalhes = new TF_RoteirizadosDetalhes(modulo_.db(), modulo_.dialogs(), this);
    detalhes->quadroRota->defineFonteBlocos(
        FonteBlocos::daConfiguracao(modulo_.dataModule().configuracao()));
    F_RoteirizadosDetalhes = detalhes;
    pgPedidos->setCurrentWidget(tabPedidoPendente);
}

void TF_IntegracaoPedidosRoteirizacao::FormDestroy() {
    TF_Single_Form5::FormDestroy();
    // Deleted here and not left to the QObject parent, which would free its children only after
    // the members of this class are gone. Should the pointer be null, delete does nothing.
    delete F_RoteirizadosDetalhes.data();
}

void TF_IntegracaoPedidosRoteirizacao::FormShow() {
    TF_Single_Form5::FormShow();
    // Maximised once the base window has placed itself.
    setWindowState(windowState() | Qt::WindowMaximized);
    platform::db::Connection& db = modulo_.db();
    // Closed before opening so that showing the window again reads the companies afresh.
    Q_Empresa.close();
    Q_Empresa.open();
    // The company has to be set before Q_Parametros opens below, since the parameter is taken from
    // this box. That opening then brings the layout with it.
    cmbEmpresa->setKeyValue(platform::Value(static_cast<long long>(EmpresaAtual(db))));
    Q_Parametros.close();
    Q_Parametros.setParam("CODIGO_EMPRESA", cmbEmpresa->keyValue());
    Q_Parametros.open();
    // The period starts from the server's date, not the workstation's, with the time of day cut
    // off. A server date of 31 March gives 1 March to 31 March; the initial load reaches back 360
    // days instead.
    edtDataInicial->defineData(DataHoraServidor(db).datePart().addDays(-30));
    edtDataFinal->defineData(DataHoraServidor(db).datePart());
    tbCargaInicial->cxDtInicialCargaDados->defineData(
        DataHoraServidor(db).datePart().addDays(-360));
    tbCargaInicial->cxDtFinalCargaDados->defineData(DataHoraServidor(db).datePart());
    pgPrincipal->setCurrentWidget(tabPedidos);
    pgPedidos->setCurrentWidget(tabPedidoPendente);
    // Needed although currentChanged is connected: Qt does not emit it when the tab selected above
    // was already the current one.
    atualizaGerar();
    pnlProgressBar->hide();
}

// Sets both outcomes of each choice every time, so that going from a Ravex company to another one
// puts the usual texts, pages and columns back. A new difference between layouts needs both sides
// here too.
void TF_IntegracaoPedidosRoteirizacao::aplicaLayout() {
    const CodigoLayout codigo = layoutExportacao();
    const QString titulo = tituloLayout(codigo);
    // A layout without a title of its own falls back to the general window title. The printed
    // heading of the inconsistent list also starts with this title.
    setWindowTitle(titulo.isEmpty()
                       ? QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao",
                                                     "Integração Roteirização")
                       : titulo);
    // Ravex sends instead of writing files, and takes only vehicles in its
    // initial load; every other layout gets back what Ravex changed.
    const bool ravex = codigo == kLayoutRavex;
    const QString enviar =
        QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao", "Enviar");
    B_Gerar->setText(
        ravex ? enviar : QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao", "&Gerar"));
    B_Gerar->setToolTip(
        ravex ? QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao",
                                            "Enviar os pedidos marcados ao roteirizador")
              : QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao",
                                            "Gerar Arquivo Exportação"));
    tbCargaInicial->btnCargaVeiculos->setText(
        ravex ? enviar : QCoreApplication::translate("AbaCargaInicial", "Gerar Carga"));
    tbCargaInicial->mostraSubAba(tbCargaInicial->tbProdutos, !ravex);
    tbCargaInicial->mostraSubAba(tbCargaInicial->tbCargaClientes, !ravex);
    // Shown here for every layout; for Roadnet, pgPrincipalChange hides the vehicles again when
    // the initial load is opened.
    tbCargaInicial->mostraSubAba(tbCargaInicial->tbVeiculos, true);
    tbCargaInicial->cxGridVeiculos->setColumnVisible(tbCargaInicial->colunaIdRavex, ravex);
    // Ravex routes are never undone here: the button says so instead of
    // asking first and refusing after.
    tabPedidoRoteirizado->permiteDesfazer(
        !ravex, QCoreApplication::translate("ComandoRetorno", kDesfazerRavex));
    atualizaGerar();
}

// Depends on the outer tab, the inner tab and the layout. Code that changes one of them without a
// signal reaching this method has to call it.
void TF_IntegracaoPedidosRoteirizacao::atualizaGerar() {
    // Gerar acts on the ticks of "Pendentes" and "Enviados" (Ravex sends the
    // pending list from any of them); anywhere else it would act on a list
    // the planner does not see.
    bool age = false;
    if (pgPrincipal->currentWidget() == tabPedidos) {
        QWidget* aba = pgPedidos->currentWidget();
        age = layoutExportacao() == kLayoutRavex || aba == tabPedidoPendente ||
              aba == tabPedidoEnviado;
    }
    B_Gerar->setEnabled(age);
}

// Holds the full set of queries that carry rows of one company. A new list of that kind must be
// closed here as well, or its old rows would outlast a change of company.
void TF_IntegracaoPedidosRoteirizacao::fechaListas() {
    Q_Pedidos().close();
    Q_PedidosInconsistente().close();
    Q_PedidosEnviados().close();
    qryRetorno().close();
    qryProdutos().close();
    qryVeiculos().close();
    Q_CargaIinicialCliente().close();
}

// ---- company and parameters ----

void TF_IntegracaoPedidosRoteirizacao::cmbEmpresaCloseUp() {
    // The lists belong to the company they were read for: they go with it,
    // and come back for the new one when the planner had them open.
    const bool listasAbertas = Q_Pedidos().active() || Q_PedidosInconsistente().active() ||
                               Q_PedidosEnviados().active() || qryRetorno().active();
    const bool cargaAberta =
        qryProdutos().active() || qryVeiculos().active() || Q_CargaIinicialCliente().active();
    // Only now, because closing would clear the two flags taken above and nothing would be
    // reopened.
    fechaListas();
    Q_Parametros.close();
    Q_Parametros.setParam("CODIGO_EMPRESA", cmbEmpresa->keyValue());
    // The hook after this opening may hide the routes tab or the whole initial load, so the tests
    // below already see the tabs of the new layout.
    Q_Parametros.open();
    if (pgPrincipal->currentWidget() == tbCargaInicial) {
        if (!pgPrincipal->isTabVisible(pgPrincipal->indexOf(tbCargaInicial))) {
            pgPrincipal->setCurrentWidget(tabPedidos);
        } else if (cargaAberta) {
            // Called directly, since the tab did not change and no signal will ask for the list
            // again.
            pgPrincipalChange();
        }
    }
    // A separate test and not an else: when the new layout has no initial load, the block above
    // has just moved to the orders, and lists that were open before must come back there too.
    if (listasAbertas && pgPrincipal->currentWidget() == tabPedidos) {
        // Covers the routes tab, which may have vanished with the new layout; the pending list
        // takes its place before the search looks for the active tab.
        if (!pgPedidos->isTabVisible(pgPedidos->currentIndex())) {
            pgPedidos->setCurrentWidget(tabPedidoPendente);
        }
        // Goes through the period check as well, so with a start after the end the planner gets
        // the warning and the lists stay closed.
        B_LocalizarClick();
    }
    atualizaGerar();
}

// QToolBar lays out actions, not widgets, so the action behind the button has to be found and
// switched; hiding the button alone would not hold. A button that is not on the bar changes
// nothing.
void TF_IntegracaoPedidosRoteirizacao::mostraBotaoBarra(QToolButton* botao, bool visivel) {
    const QList<QAction*> acoes = ToolBar1->actions();
    for (int i = 0; i < acoes.size(); ++i) {
        if (ToolBar1->widgetForAction(acoes[i]) == botao) {
            acoes[i]->setVisible(visivel);
            // The bar lays itself out later; the button follows at once.
            botao->setVisible(visivel);
            // Takes the separator along, so that a hidden button does not leave a divider with
            // nothing after it. The test on i protects the first action, which has none before it.
            if (i > 0 && acoes[i - 1]->isSeparator()) {
                acoes[i - 1]->setVisible(visivel);
            }
        }
    }
}

void TF_IntegracaoPedidosRoteirizacao::Q_ParametrosAfterOpen() {
    const CodigoLayout codigo = layoutExportacao();
    mostraBotaoBarra(B_ProcessarRetorno, ofereceRetorno(codigo));
    // Hiding keeps the page, its index and its query alive, so pointers to it stay good and
    // indexOf still finds it when the next company brings it back.
    pgPedidos->setTabVisible(pgPedidos->indexOf(tabPedidoRoteirizado), ofereceRetorno(codigo));
    pgPrincipal->setTabVisible(pgPrincipal->indexOf(tbCargaInicial), ofereceCargaInicial(codigo));
    // Comes after the tabs are switched, because it ends by judging the Gerar button, and hiding a
    // tab may have changed which one is current.
    aplicaLayout();
}

// ---- the lists ----

ListaPedidos* TF_IntegracaoPedidosRoteirizacao::listaAtiva() const {
    QWidget* aba = pgPedidos->currentWidget();
    if (aba == tabPedidoPendente) {
        return tabPedidoPendente;
    }
    if (aba == tabPedidosInconsistente) {
        return tabPedidosInconsistente;
    }
    if (aba == tabPedidoEnviado) {
        return tabPedidoEnviado;
    }
    // The routes page is not a ListaPedidos, so callers must expect null; B_LocalizarClick then
    // reads the routes alone.
    return nullptr;
}

// Searches only what is in view. In the initial load this reads the clients, with that page's own
// dates; in the orders it reads the list of the open inner tab, and the other order lists keep
// what they had.
void TF_IntegracaoPedidosRoteirizacao::B_LocalizarClick() {
    if (pgPrincipal->currentWidget() == tbCargaInicial) {
        if (!periodoValido(*tbCargaInicial->cxDtInicialCargaDados,
                           *tbCargaInicial->cxDtFinalCargaDados)) {
            return;
        }
        LocalizaClientesCarga();
        return;
    }
    if (!periodoValido(*edtDataInicial, *edtDataFinal)) {
        return;
    }
    if (ListaPedidos* lista = listaAtiva()) {
        lista->reabre(cmbEmpresa->keyValue(), edtDataInicial->data(), edtDataFinal->data());
    }
    // Read at each search, whichever inner tab is open; its company and period are filled in by
    // qryRetornoBeforeOpen.
    tabPedidoRoteirizado->reabre();
    pnlProgressBar->hide();
    // Lets the window repaint at once. It stands last because it may also deliver waiting clicks,
    // which could change the lists.
    QApplication::processEvents();
}

// Only a start later than the end is refused: 1 March to 1 March is a valid single day, 2 March to
// 1 March brings the warning. Callers must stop on false, before touching a query.
bool TF_IntegracaoPedidosRoteirizacao::periodoValido(const CampoData& inicio,
                                                     const CampoData& fim) {
    const platform::DateTime de = inicio.data();
    const platform::DateTime ate = fim.data();
    if (ate < de) {
        modulo_.dialogs().warning(
            QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao",
                                        "O período começa (%1) depois de terminar (%2). Corrija "
                                        "as datas e clique em Localizar novamente.")
                .arg(inicio.text(), fim.text()));
        return false;
    }
    return true;
}

// Takes what the fields show when the query opens, not what they showed at the last search, so a
// reopening from elsewhere follows the fields too.
void TF_IntegracaoPedidosRoteirizacao::qryRetornoBeforeOpen() {
    platform::db::Query& q = qryRetorno();
    q.setParam("CODIGO_EMPRESA", cmbEmpresa->keyValue());
    q.setParam("DATA_INICIAL", edtDataInicial->data());
    q.setParam("DATA_FINAL", edtDataFinal->data());
}

// Runs at each opening through the hook set in conectaEventos, so the formats are put on again
// after every search; the two methods below do the same for their lists.
void TF_IntegracaoPedidosRoteirizacao::Q_PedidosAfterOpen() {
    tabPedidoPendente->aplicaFormatos();
}

void TF_IntegracaoPedidosRoteirizacao::Q_PedidosInconsistenteAfterOpen() {
    tabPedidosInconsistente->aplicaFormatos();
}

void TF_IntegracaoPedidosRoteirizacao::Q_PedidosEnviadosAfterOpen() {
    tabPedidoEnviado->aplicaFormatos();
}

void TF_IntegracaoPedidosRoteirizacao::MarcaPendentes(int valor) {
    tabPedidoPendente->marca(valor);
}

void TF_IntegracaoPedidosRoteirizacao::InvertePendentes() {
    tabPedidoPendente->inverte();
}

void TF_IntegracaoPedidosRoteirizacao::MarcaEnviados(int valor) {
    tabPedidoEnviado->marca(valor);
}

void TF_IntegracaoPedidosRoteirizacao::InverteEnviados() {
    tabPedidoEnviado->inverte();
}

// The colour is chosen by row: the column argument is ignored, so each cell of a row gets the same
// answer.
std::optional<QColor> TF_IntegracaoPedidosRoteirizacao::cxGridEnviadosDBTVCustomDrawCell(
    int linha, int) const {
    return tabPedidoEnviado->corTexto(linha);
}

// With no rows nothing happens, not even a message. The folder passed along may be empty, when the
// company has no usable one.
void TF_IntegracaoPedidosRoteirizacao::btnExportaExcelClick() {
    if (tabPedidoPendente->temLinhas()) {
        ExportaGridExcel(*cxGridPendentes, modulo_.dialogs(), pastaDialogos());
    }
}

void TF_IntegracaoPedidosRoteirizacao::SpeedButton1Click() {
    if (tabPedidoEnviado->temLinhas()) {
        ExportaGridExcel(*cxGridEnviados, modulo_.dialogs(), pastaDialogos());
    }
}

void TF_IntegracaoPedidosRoteirizacao::SpeedButton3Click() {
    if (tabPedidosInconsistente->temLinhas()) {
        // The paper says what it lists: the list, the company and the period.
        tabPedidosInconsistente->PrintGridInconsistentes.defineCabecalho(
            {windowTitle() + QStringLiteral(" — ") +
                 pgPedidos->tabText(pgPedidos->indexOf(tabPedidosInconsistente)),
             cmbEmpresa->currentText().trimmed(),
             QCoreApplication::translate("ImpressaoGrade", "Período: %1 a %2")
                 .arg(edtDataInicial->text(), edtDataFinal->text())});
        // The heading has to be set first, since the preview paints from the printer object. As
        // the preview is not modal, a later click here also changes the heading an open preview
        // uses at its next painting. The page is given as context because it holds that printer
        // object.
        tabPedidosInconsistente->PrintGridInconsistentes.abrePrevia(this, tabPedidosInconsistente);
    } else {
        modulo_.dialogs().message(QCoreApplication::translate(
            "TF_IntegracaoPedidosRoteirizacao",
            "ATENÇÃO! Não existem dados inconsistentes visíveis para a impressão"));
    }
}

// ---- tabs ----

void TF_IntegracaoPedidosRoteirizacao::tabPedidosShow() {
    // Each return to the orders starts on the pending list, whatever inner tab was left open.
    pgPedidos->setCurrentWidget(tabPedidoPendente);
}

void TF_IntegracaoPedidosRoteirizacao::pgPrincipalChange() {
    if (pgPrincipal->currentWidget() != tbCargaInicial) {
        return;
    }
    // Overrides what aplicaLayout chose for this layout. It must come before the list is opened
    // below, so that the list opened is one of a sub-tab still on offer.
    if (layoutExportacao() == kLayoutRoadnet) {
        tbCargaInicial->mostraSubAba(tbCargaInicial->tbCargaClientes, true);
        tbCargaInicial->mostraSubAba(tbCargaInicial->tbProdutos, true);
        tbCargaInicial->mostraSubAba(tbCargaInicial->tbVeiculos, false);
    }
    // Switching the outer tab does not emit the inner currentChanged, so the list of the sub-tab
    // in view is opened from here.
    pgCargaInicialChange();
}

void TF_IntegracaoPedidosRoteirizacao::pgCargaInicialChange() {
    tbCargaInicial->abreListaAtiva();
}

// ---- initial load ----

void TF_IntegracaoPedidosRoteirizacao::MarcaRegistrosCarga(platform::ui::DataGrid& visao, int modo,
                                                           int tipoGrade,
                                                           platform::db::Query& dados) {
    // The namespace has to be written out: without it, lookup would stop at this method, which has
    // the same name.
    integracao::MarcaRegistrosCarga(*this, *pnlProgressBar, modulo_.dialogs(), visao, modo,
                                    tipoGrade, dados);
}

// Grid, grid type and query describe the same list and must be changed together; only the mode
// differs among the three product handlers. The vehicle handlers below follow the same pattern
// with their own trio.
void TF_IntegracaoPedidosRoteirizacao::btnSelecionarTodosProdutosClick() {
    MarcaRegistrosCarga(*tbCargaInicial->cxGridProdutos, kSelecionar, kGradeProdutos,
                        qryProdutos());
}

void TF_IntegracaoPedidosRoteirizacao::btnDesmarcarTodosProdutosClick() {
    MarcaRegistrosCarga(*tbCargaInicial->cxGridProdutos, kDesmarcar, kGradeProdutos, qryProdutos());
}

void TF_IntegracaoPedidosRoteirizacao::btnInverterSelecaoProdutosClick() {
    MarcaRegistrosCarga(*tbCargaInicial->cxGridProdutos, kInverter, kGradeProdutos, qryProdutos());
}

void TF_IntegracaoPedidosRoteirizacao::btnSelecionarTodosVeiculosClick() {
    MarcaRegistrosCarga(*tbCargaInicial->cxGridVeiculos, kSelecionar, kGradeVeiculos,
                        qryVeiculos());
}

void TF_IntegracaoPedidosRoteirizacao::btnDesmarcarTodosVeiculosClick() {
    MarcaRegistrosCarga(*tbCargaInicial->cxGridVeiculos, kDesmarcar, kGradeVeiculos, qryVeiculos());
}

void TF_IntegracaoPedidosRoteirizacao::btnInverterSelecaoVeiculosClick() {
    MarcaRegistrosCarga(*tbCargaInicial->cxGridVeiculos, kInverter, kGradeVeiculos, qryVeiculos());
}

// The company comes from the row Q_Empresa stands on, or is a null value when that query is closed
// or empty. No check of the period is made here.
void TF_IntegracaoPedidosRoteirizacao::LocalizaClientesCarga() {
    AbreClientesCarga(
        Q_CargaIinicialCliente(),
        Q_Empresa.active() && !Q_Empresa.isEmpty() ? Q_Empresa.fieldByName("CODIGO_EMPRESA")
                                                   : platform::Value(),
        tbCargaInicial->cxDtInicialCargaDados->data(), tbCargaInicial->cxDtFinalCargaDados->data());
    // Fitted after the rows are read, since the widths depend on their texts.
    tbCargaInicial->cxGridClientes->fitColumnWidths();
}

// ---- commands ----

void TF_IntegracaoPedidosRoteirizacao::B_GerarClick() {
    // The command object lives for this one click and reaches the window through the reference;
    // anything that must last until the next click has to be kept in the window.
    ComandoGerar(*this).B_GerarClick();
}

void TF_IntegracaoPedidosRoteirizacao::B_ProcessarRetornoClick() {
    ComandoRetorno(*this).B_ProcessarRetornoClick();
}

// Fields whose query is closed or empty keep the default of EntradaCargaInicial, so the load
// itself decides what to do without a folder or a company.
EntradaCargaInicial TF_IntegracaoPedidosRoteirizacao::entradaCargaInicial() const {
    EntradaCargaInicial entrada;
    entrada.layout = layoutExportacao();
    if (Q_Parametros.active() && !Q_Parametros.isEmpty()) {
        // Passed on as stored, neither trimmed nor checked for existence, unlike in pastaDialogos.
        entrada.pasta = Q_Parametros.fieldByName("CAMINHO_GRAVACAO_ARQUIVO_EXP").toString();
    }
    if (Q_Empresa.active() && !Q_Empresa.isEmpty()) {
        entrada.empresa = Q_Empresa.fieldByName("CODIGO_EMPRESA").toInt();
    }
    return entrada;
}

// Common path of the three loads. A null pergunta, used for the clients, skips the question, the
// progress start and finish, and the return to the former row. An error comes back in the result,
// and the caller throws it again.
ResultadoCargaInicial TF_IntegracaoPedidosRoteirizacao::cargaInicial(ListaCarga qual,
                                                                     platform::db::Query& lista,
                                                                     const char* pergunta) {
    if (pergunta != nullptr &&
        !modulo_.dialogs().confirm(QCoreApplication::translate("CargaInicial", pergunta),
                                   windowTitle())) {
        // A refusal returns an empty result, whose null erro makes the callers end quietly.
        return {};
    }
    // The list comes back to the row it stood on, whatever happened.
    const int linha = lista.recNo();
    if (pergunta != nullptr) {
        pnlProgressBar->start(QString(), 0);
        // The load runs inside this call, before the event loop gets control again, so the panel
        // is painted by force or it would appear late.
        pnlProgressBar->repaintNow();
    }
    ProgressoPainel progresso(*pnlProgressBar);
    ServicosCargaInicial servicos{modulo_.db(), modulo_.dialogs(), progresso,
                                  modulo_.dataModule().configuracao().codePage,
                                  [this](const std::function<void(MonitoramentoViagens&)>& opera) {
                                      executaMonitoramento(opera);
                                  }};
    // Because errors travel in the result, the panel is closed and the row restored below before
    // the caller reports anything. The services refer to locals of this method and must not be
    // kept after the call.
    ResultadoCargaInicial r = CargaInicial(servicos, entradaCargaInicial(), qual, lista);
    if (pergunta != nullptr) {
        pnlProgressBar->finish();
        lista.setRecNo(linha);
    }
    return r;
}

void TF_IntegracaoPedidosRoteirizacao::btnCargaProdutosClick() {
    const ResultadoCargaInicial r =
        cargaInicial(ListaCarga::Produtos, tbCargaInicial->qryProdutos, kConfirmaCargaProdutos);
    // Thrown only here, with the progress panel already closed and the list back on its row.
    if (r.erro) {
        std::rethrow_exception(r.erro);
    }
}

void TF_IntegracaoPedidosRoteirizacao::btnCargaVeiculosClick() {
    platform::db::Query& lista = tbCargaInicial->qryVeiculos;
    // When no line was processed, the list is not read again below, so the planner's ticks and
    // place remain. Reading it again gives up the row that cargaInicial has just restored.
    const ResultadoCargaInicial r =
        cargaInicial(ListaCarga::Veiculos, lista, kConfirmaCargaVeiculos);
    // Layout 4 sent the ticked vehicles: the list is read again, without
    // ticks, also after a failure.
    if (layoutExportacao().value_or(0) == kLayoutRavex && r.linhas > 0) {
        // If the load worked and only this rereading fails, its error goes up; if both fail, the
        // one from the load is thrown after this block.
        try {
            lista.close();
            lista.open();
        } catch (...) {
            // The error that ended the load is the one to report.
            if (!r.erro) {
                throw;
            }
        }
    }
    if (r.erro) {
        std::rethrow_exception(r.erro);
    }
}

// Runs opera in a monitoring window that is visible but not modal, then shows the same window
// modally so the planner can read the outcome. The window is a local: opera must finish within its
// call and not keep the reference. If it throws, the modal step is skipped and the window goes
// away.
void TF_IntegracaoPedidosRoteirizacao::executaMonitoramento(
    const std::function<void(MonitoramentoViagens&)>& opera) {
    TF_IntegracaoMonitoramentoViagens janela(modulo_.db(), modulo_.http(), modulo_.dialogs(), this);
    MonitoramentoViagens& m = janela.monitoramento();
    m.defineCodigoAplicacaoTrafegus(modulo_.dataModule().configuracao().codigoAplicacaoTrafegus);
    m.rotasSimultaneas = modulo_.dataModule().configuracao().rotasRavexSimultaneas;
    m.pedidosSimultaneos = modulo_.dataModule().configuracao().pedidosSimultaneosRavex;
    const platform::Value empresa = cmbEmpresa->keyValue();
    // No company chosen is passed on as 0.
    m.vCodigoEmpresa = empresa.isNull() ? 0 : empresa.toInt();
    janela.pnlRomaneio->hide();
    janela.pnlOperacoes->hide();
    janela.show();
    opera(m);
    // Hidden first because Qt applies a change of modality only when a window is shown anew.
    janela.hide();
    platform::ui::showModal(janela);
}

void TF_IntegracaoPedidosRoteirizacao::SpeedButton2Click() {
    platform::db::Query& lista = Q_CargaIinicialCliente();
    // The file holds the clients of the list's last load. Before any load
    // there is no period yet: the list is loaded first with the period shown,
    // as Localizar would, so that the file holds what the planner then sees.
    if (lista.param("DATA_FATURAMENTO_INICIAL").isNull()) {
        if (!periodoValido(*tbCargaInicial->cxDtInicialCargaDados,
                           *tbCargaInicial->cxDtFinalCargaDados)) {
            return;
        }
        LocalizaClientesCarga();
    }
    // Null means that no question is asked and no progress panel is started for the clients.
    const ResultadoCargaInicial r = cargaInicial(ListaCarga::Clientes, lista, nullptr);
    if (r.erro) {
        std::rethrow_exception(r.erro);
    }
    // Reached only without an error; the list is read again with the dates now in the fields.
    LocalizaClientesCarga();
}

void TF_IntegracaoPedidosRoteirizacao::btnDetalhesRotaClick() {
    ComandoRetorno(*this).btnDetalhesRotaClick();
}

void TF_IntegracaoPedidosRoteirizacao::btnExcluirRotaClick() {
    ComandoRetorno(*this).btnExcluirRotaClick();
}

void TF_IntegracaoPedidosRoteirizacao::btnVisualizarArqClick() {
    ComandoRetorno(*this).btnVisualizarArqClick();
}

// Takes over the folder. QTemporaryDir normally removes its folder when destroyed, so the copies
// stay on disk as long as they are held in this list, not just until the command that made them
// ends.
void TF_IntegracaoPedidosRoteirizacao::guardaCopiaRetorno(std::unique_ptr<QTemporaryDir> pasta) {
    copiasRetorno_.push_back(std::move(pasta));
}

// Gives null when the module has no such window at the moment or when the pointer holds a window
// of another class, so callers have to test the result.
TF_IntegracaoPedidosRoteirizacao* workspaceAberto(AmbienteModulo& modulo) {
    return qobject_cast<TF_IntegracaoPedidosRoteirizacao*>(
        modulo.F_IntegracaoPedidosRoteirizacao.data());
}

}  // namespace integracao
