/*
 * Builds a tab with three lists in sub-tabs, each a grid bound to its own query, together with the
 * buttons and date fields that belong to it. The constructor gives the queries their SQL, lets one
 * monta method build each page and adds the pages to pgCargaInicial; it opens no query and
 * connects no signal. abreListaAtiva later opens the product or vehicle list on demand, so it has
 * to be called when the active sub-tab changes. The queries are members and the grids are child
 * widgets, so the destructor must separate them before either goes away.
 */
#include "workspace/aba_carga_inicial.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/data_grid.h"
#include "workspace/campo_data.h"
#include "workspace/carga_inicial.h"

namespace integracao {

namespace {

// Without a legenda the button shows only its icon, and the hint also serves as its text; with
// one, the legenda stands beside the icon. The button becomes a child of dono and is deleted with
// it. dono must not be null, since its style supplies the icon.
QToolButton* botao(QWidget* dono, const char* nome, const QString& dica,
                   QStyle::StandardPixmap glifo, const QString& legenda = {}) {
    auto* b = new QToolButton(dono);
    b->setObjectName(QString::fromUtf8(nome));
    b->setToolTip(dica);
    b->setText(legenda.isEmpty() ? dica : legenda);
    b->setIcon(dono->style()->standardIcon(glifo));
    b->setToolButtonStyle(legenda.isEmpty() ? Qt::ToolButtonIconOnly
                                            : Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}

// The grid receives the address of q, so q must stay alive until the grid is destroyed or given
// another query. The grid and its inner view get separate object names, so either can be looked up
// on its own. The callers add their columns afterwards, with the query already attached.
platform::ui::DataGrid* grade(QWidget* dono, const char* nome, const char* visao,
                              platform::db::Query& q) {
    auto* g = new platform::ui::DataGrid(dono);
    g->setObjectName(QString::fromUtf8(nome));
    g->view()->setObjectName(QString::fromUtf8(visao));
    g->setQuery(&q);
    return g;
}

}  // namespace

// pgCargaInicial is created in the initializer list because the monta methods use it as the parent
// of their pages.
AbaCargaInicial::AbaCargaInicial(platform::db::Connection& db, QWidget* parent)
    : QWidget(parent),
      pgCargaInicial(new QTabWidget(this)),
      qryProdutos(db, "qryProdutos"),
      qryVeiculos(db, "qryVeiculos"),
      Q_CargaIinicialCliente(db, "Q_CargaIinicialCliente") {
    setObjectName(QStringLiteral("tbCargaInicial"));
    qryProdutos.setObjectName(QStringLiteral("qryProdutos"));
    // This only sets the SQL; the rows are first read when abreListaAtiva opens the query.
    qryProdutos.setSql(kSqlListaProdutos);
    qryVeiculos.setObjectName(QStringLiteral("qryVeiculos"));
    qryVeiculos.setSql(kSqlListaVeiculos);
    Q_CargaIinicialCliente.setObjectName(QStringLiteral("Q_CargaIinicialCliente"));
    Q_CargaIinicialCliente.setSql(SqlCargaInicialCliente());

    pgCargaInicial->setObjectName(QStringLiteral("pgCargaInicial"));
    // Besides returning the page, each monta method sets the grid, button and field pointers of
    // that page. They have no usable value before this, and the destructor and abreListaAtiva rely
    // on the grid pointers.
    tbProdutos = montaAbaProdutos();
    tbVeiculos = montaAbaVeiculos();
    tbCargaClientes = montaAbaClientes();
    // The order of these calls is the order of the tabs. Qt makes the first page added the current
    // one, so an abreListaAtiva call right after construction opens the products.
    pgCargaInicial->addTab(tbProdutos, QCoreApplication::translate("AbaCargaInicial", "Produtos"));
    pgCargaInicial->addTab(tbVeiculos, QCoreApplication::translate("AbaCargaInicial", "Veículos"));
    pgCargaInicial->addTab(tbCargaClientes,
                           QCoreApplication::translate("AbaCargaInicial", "Clientes"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pgCargaInicial);
}

// C++ destroys the members before the QWidget base deletes the child widgets, so the queries would
// be gone while the grids still pointed to them. Detaching here, while both exist, prevents that.
// A new grid bound to a member query needs the same line.
AbaCargaInicial::~AbaCargaInicial() {
    cxGridProdutos->setQuery(nullptr);
    cxGridVeiculos->setQuery(nullptr);
    cxGridClientes->setQuery(nullptr);
}

// Returns the page without adding it to the tabs, which the constructor does. The grid and the
// buttons are children of the page and are deleted with it.
QWidget* AbaCargaInicial::montaAbaProdutos() {
    auto* aba = new QWidget(pgCargaInicial);
    aba->setObjectName(QStringLiteral("tbProdutos"));
    cxGridProdutos = grade(aba, "cxGridProdutos", "cxGridDBTableView2", qryProdutos);
    // The tick column works on the field SELECIONADO, so the SQL of the product list has to
    // deliver a field of that name.
    cxGridProdutos->addCheckColumn(QStringLiteral("cxGridDBTableView2SELECIONADO"),
                                   QStringLiteral("SELECIONADO"));
    cxGridProdutos->addColumn("cxGridDBTableView2Familia", "FAMILIA",
                              QCoreApplication::translate("AbaCargaInicial", "Família"));
    cxGridProdutos->addColumn("cxGridDBTableView2Grupo", "GRUPO",
                              QCoreApplication::translate("AbaCargaInicial", "Grupo"));
    // The codes are added hidden and without a caption; the user reads the names in the two
    // columns above.
    cxGridProdutos->addColumn("cxGridDBTableView2CodigoGrupo", "CODIGO_GRUPO", "", false);
    cxGridProdutos->addColumn("cxGridDBTableView2CodigoFamilia", "CODIGO_FAMILIA", "", false);

    btnSelecionarTodosProdutos =
        botao(aba, "btnSelecionarTodosProdutos",
              QCoreApplication::translate("AbaCargaInicial", "Selecionar Todos"),
              QStyle::SP_DialogApplyButton,
              QCoreApplication::translate("AbaCargaInicial", "Selecionar Todos"));
    btnDesmarcarTodosProdutos =
        botao(aba, "btnDesmarcarTodosProdutos",
              QCoreApplication::translate("AbaCargaInicial", "Desmarcar Todos"),
              QStyle::SP_DialogResetButton,
              QCoreApplication::translate("AbaCargaInicial", "Desmarcar Todos"));
    btnInverterSelecaoProdutos = botao(
        aba, "btnInverterSelecaoProdutos",
        QCoreApplication::translate("AbaCargaInicial", "Inverter Seleção"), QStyle::SP_ArrowRight,
        QCoreApplication::translate("AbaCargaInicial", "Inverter Seleção"));
    btnCargaProdutos = botao(
        aba, "btnCargaProdutos", QCoreApplication::translate("AbaCargaInicial", "Gerar Carga"),
        QStyle::SP_DialogSaveButton, QCoreApplication::translate("AbaCargaInicial", "Gerar Carga"));

    auto* botoes = new QHBoxLayout;
    // The order in this list is the order on screen. The stretch added afterwards takes the spare
    // width and pushes btnCargaProdutos to the right edge, away from the selection buttons.
    for (QToolButton* b :
         {btnSelecionarTodosProdutos, btnDesmarcarTodosProdutos, btnInverterSelecaoProdutos}) {
        botoes->addWidget(b);
    }
    botoes->addStretch(1);
    botoes->addWidget(btnCargaProdutos);
    auto* layout = new QVBoxLayout(aba);
    layout->setContentsMargins(0, 0, 0, 0);
    // With stretch 1 the grid takes the spare height, and the button row keeps its natural one.
    layout->addWidget(cxGridProdutos, 1);
    // botoes was created without a parent; this call hands it over to the page's layout, which
    // then owns it.
    layout->addLayout(botoes);
    return aba;
}

// Has the same structure as montaAbaProdutos, with a tick column, three selection buttons and the
// load button, but works on qryVeiculos. A change to the common layout has to be made in both
// methods.
QWidget* AbaCargaInicial::montaAbaVeiculos() {
    auto* aba = new QWidget(pgCargaInicial);
    aba->setObjectName(QStringLiteral("tbVeiculos"));
    cxGridVeiculos = grade(aba, "cxGridVeiculos", "cxGridDBTableView1", qryVeiculos);
    cxGridVeiculos->addCheckColumn(QStringLiteral("cxGridDBTableView1SELECIONADO"),
                                   QStringLiteral("SELECIONADO"));
    cxGridVeiculos->addColumn("cxGridDBTableView1CODIGO", "CODIGO",
                              QCoreApplication::translate("AbaCargaInicial", "Código"));
    // Hidden at first, unlike the other columns of this grid. Its index is kept so that the column
    // can be shown later without searching for it.
    colunaIdRavex = cxGridVeiculos->addColumn(
        "cxGridDBTableView1ID_INTEGRACAO_RAVEX", "ID_INTEGRACAO_RAVEX",
        QCoreApplication::translate("AbaCargaInicial", "ID Ravex"), false);
    cxGridVeiculos->addColumn("cxGridDBTableView1DENOMINACAO", "DENOMINACAO",
                              QCoreApplication::translate("AbaCargaInicial", "Descrição"));
    cxGridVeiculos->addColumn("cxGridDBTableView1NUMERO_PLACA", "NUMERO_PLACA",
                              QCoreApplication::translate("AbaCargaInicial", "Placa"));
    cxGridVeiculos->addColumn("cxGridDBTableView1UF_PLACA", "UF_PLACA",
                              QCoreApplication::translate("AbaCargaInicial", "UF"));
    cxGridVeiculos->addColumn("cxGridDBTableView1MODELO", "MODELO",
                              QCoreApplication::translate("AbaCargaInicial", "Modelo"));
    cxGridVeiculos->addColumn("cxGridDBTableView1PROPRIETARIO", "PROPRIETARIO",
                              QCoreApplication::translate("AbaCargaInicial", "Proprietário"));

    btnSelecionarTodosVeiculos =
        botao(aba, "btnSelecionarTodosVeiculos",
              QCoreApplication::translate("AbaCargaInicial", "Selecionar Todos"),
              QStyle::SP_DialogApplyButton,
              QCoreApplication::translate("AbaCargaInicial", "Selecionar Todos"));
    btnDesmarcarTodosVeiculos =
        botao(aba, "btnDesmarcarTodosVeiculos",
              QCoreApplication::translate("AbaCargaInicial", "Desmarcar Todos"),
              QStyle::SP_DialogResetButton,
              QCoreApplication::translate("AbaCargaInicial", "Desmarcar Todos"));
    btnInverterSelecaoVeiculos = botao(
        aba, "btnInverterSelecaoVeiculos",
        QCoreApplication::translate("AbaCargaInicial", "Inverter Seleção"), QStyle::SP_ArrowRight,
        QCoreApplication::translate("AbaCargaInicial", "Inverter Seleção"));
    btnCargaVeiculos = botao(
        aba, "btnCargaVeiculos", QCoreApplication::translate("AbaCargaInicial", "Gerar Carga"),
        QStyle::SP_DialogSaveButton, QCoreApplication::translate("AbaCargaInicial", "Gerar Carga"));

    auto* botoes = new QHBoxLayout;
    for (QToolButton* b :
         {btnSelecionarTodosVeiculos, btnDesmarcarTodosVeiculos, btnInverterSelecaoVeiculos}) {
        botoes->addWidget(b);
    }
    botoes->addStretch(1);
    botoes->addWidget(btnCargaVeiculos);
    auto* layout = new QVBoxLayout(aba);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGridVeiculos, 1);
    layout->addLayout(botoes);
    return aba;
}

// Differs from the other two pages: there is no tick column and there are no selection buttons,
// and the dates and the load button stand in a row above the grid instead of below it.
QWidget* AbaCargaInicial::montaAbaClientes() {
    auto* aba = new QWidget(pgCargaInicial);
    aba->setObjectName(QStringLiteral("tbCargaClientes"));
    // By default Qt's Tab key follows the order of creation, so the focus goes from the first date
    // to the last, then to the button and the grid. Moving these lines would change that.
    cxDtInicialCargaDados = new CampoData(QStringLiteral("cxDtInicialCargaDados"), aba);
    cxDtFinalCargaDados = new CampoData(QStringLiteral("cxDtFinalCargaDados"), aba);
    SpeedButton2 = botao(
        aba, "SpeedButton2", QCoreApplication::translate("AbaCargaInicial", "Gerar Carga"),
        QStyle::SP_DialogSaveButton, QCoreApplication::translate("AbaCargaInicial", "Gerar Carga"));

    cxGridClientes = grade(aba, "cxGridClientes", "cxGridDBTableView3", Q_CargaIinicialCliente);
    cxGridClientes->addColumn("cxGridDBTableView3CODIGO_CLIENTE", "CODIGO_CLIENTE",
                              QCoreApplication::translate("AbaCargaInicial", "Código"));
    cxGridClientes->addColumn("cxGridDBTableView3RAZAO_SOCIAL", "RAZAO_SOCIAL",
                              QCoreApplication::translate("AbaCargaInicial", "Razão Social"));
    cxGridClientes->addColumn("cxGridDBTableView3ENDERECO", "ENDERECO",
                              QCoreApplication::translate("AbaCargaInicial", "Endereço"));
    cxGridClientes->addColumn("cxGridDBTableView3CEP", "CEP",
                              QCoreApplication::translate("AbaCargaInicial", "CEP"));
    cxGridClientes->addColumn("cxGridDBTableView3MUNICIPIO", "MUNICIPIO",
                              QCoreApplication::translate("AbaCargaInicial", "Cidade"));
    cxGridClientes->addColumn("cxGridDBTableView3ESTADO", "ESTADO",
                              QCoreApplication::translate("AbaCargaInicial", "UF"));

    // The row reads as one sentence: label, first date, "e", last date. The stretch then moves the
    // load button to the right edge.
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel(
        QCoreApplication::translate("AbaCargaInicial", "Clientes com Fatramento entre"), aba));
    periodo->addWidget(cxDtInicialCargaDados);
    periodo->addWidget(new QLabel(QCoreApplication::translate("AbaCargaInicial", "e"), aba));
    periodo->addWidget(cxDtFinalCargaDados);
    periodo->addStretch(1);
    periodo->addWidget(SpeedButton2);
    auto* layout = new QVBoxLayout(aba);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(periodo);
    layout->addWidget(cxGridClientes, 1);
    return aba;
}

// The position is looked up at each call, so callers pass the page and need no index. aba must be
// one of the three pages, since indexOf gives -1 for any other widget. Hiding removes only the tab
// from view: the page and its grid stay, and an open query stays open.
void AbaCargaInicial::mostraSubAba(QWidget* aba, bool visivel) {
    pgCargaInicial->setTabVisible(pgCargaInicial->indexOf(aba), visivel);
}

// Tells whether the tab can be seen in the tab bar, not whether its page is in front, so it can be
// true for several pages at once.
bool AbaCargaInicial::subAbaVisivel(QWidget* aba) const {
    return pgCargaInicial->isTabVisible(pgCargaInicial->indexOf(aba));
}

// The active() test keeps an open list from being read again, which is what preserves its ticks.
// On the client page neither branch applies, because that list depends on a period and is not
// opened from here.
void AbaCargaInicial::abreListaAtiva() {
    QWidget* ativa = pgCargaInicial->currentWidget();
    if (ativa == tbProdutos && !qryProdutos.active()) {
        qryProdutos.open();
        // The widths are fitted after opening, when there are rows to measure.
        cxGridProdutos->fitColumnWidths();
    } else if (ativa == tbVeiculos && !qryVeiculos.active()) {
        qryVeiculos.open();
        cxGridVeiculos->fitColumnWidths();
    }
}

}  // namespace integracao
