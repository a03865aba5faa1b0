// The window: layout codes, the company box, the period, the tabs and the
// commands that later work fills in.
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QTabBar>
#include <QTableView>

#include <algorithm>

#include "fixture.h"
#include "forms/erro.h"
#include "platform/ui/modal.h"
#include "platform/ui/progress_panel.h"
#include "workspace/aba_carga_inicial.h"
#include "workspace/aba_pendentes.h"
#include "workspace/aba_roteirizados.h"
#include "workspace/geracao_remessa.h"

using namespace wstest;
using platform::Value;
using platform::ui::TextMatch;

namespace {

using JanelaTest = WorkspaceTest;

// Asks the tab control and not the page: a page's own isVisible is also false when its tab is
// shown but another one is in front. A hidden tab keeps its index, so indexOf still finds it.
bool abaVisivel(QTabWidget* pagina, QWidget* aba) {
    return pagina->isTabVisible(pagina->indexOf(aba));
}

// The user clicks a tab of a page control.
void clicaAba(QTabWidget* pagina, QWidget* aba) {
    // The click goes through the tab bar, as a user's does, at the centre of the tab's rectangle;
    // the tab must therefore be visible.
    QTabBar* barra = pagina->tabBar();
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(pagina->indexOf(aba)).center());
    // A failed ASSERT leaves only this helper. The calling test goes on, and its later
    // expectations may fail as a consequence.
    ASSERT_EQ(pagina->currentWidget(), aba);
}

// Opens a fresh window for each company and compares title, buttons, tabs and the Ravex column
// with one table row. The layout comes from the company's parameters in the database; the table's
// layout text only labels a failure.
TEST_F(JanelaTest, layoutCodeDecidesTitleTabsAndCommandsWhenShown) {
    struct Caso {
        int empresa;
        const char* layout;
        const char* titulo;
        bool retorno, cargaInicial;
        const char* gerar;
        const char* cargaVeiculos;
        bool produtosEClientes, idRavex;
    };
    // The last four rows are the fallback: a null code, 0, the unknown code 6 and a missing
    // parameter row all give the same neutral title, with neither the return command nor the
    // initial load. Company 4 lacks these two as well but has a title of its own.
    const Caso casos[] = {
        {4, "1", "Integração Pedidos Roteirizador", false, false, "&Gerar", "Gerar Carga", true,
         false},
        {5, "2", "Integração Pedidos - Visilog", true, false, "&Gerar", "Gerar Carga", true, false},
        {1, "3", "Integração Pedidos Pathfind", true, true, "&Gerar", "Gerar Carga", true, false},
        {2, "4", "Integração Pedidos Ravex 2.0", true, true, "Enviar", "Enviar", false, true},
        {3, "5", "Integração Pedidos Roadnet", true, true, "&Gerar", "Gerar Carga", true, false},
        {6, "null", "Integração Roteirização", false, false, "&Gerar", "Gerar Carga", true, false},
        {12, "0", "Integração Roteirização", false, false, "&Gerar", "Gerar Carga", true, false},
        {8, "6", "Integração Roteirização", false, false, "&Gerar", "Gerar Carga", true, false},
        {7, "no row", "Integração Roteirização", false, false, "&Gerar", "Gerar Carga", true,
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string("layout ") + c.layout);
        // The window of the previous pass goes before the next one is opened; on the first pass
        // the pointer is null and delete does nothing.
        delete janela_;
        auto& j = abre(c.empresa);
        // A child widget counts as visible only while its window is shown, so the isVisible checks
        // below depend on this.
        ASSERT_TRUE(j.isVisible());
        EXPECT_EQ(j.windowTitle(), QString::fromUtf8(c.titulo));
        EXPECT_EQ(j.B_ProcessarRetorno->isVisible(), c.retorno);
        EXPECT_EQ(abaVisivel(j.pgPedidos, j.tabPedidoRoteirizado), c.retorno);
        EXPECT_EQ(abaVisivel(j.pgPrincipal, j.tbCargaInicial), c.cargaInicial);
        EXPECT_EQ(j.B_Gerar->text(), c.gerar);
        EXPECT_EQ(j.tbCargaInicial->btnCargaVeiculos->text(), c.cargaVeiculos);
        EXPECT_EQ(abaVisivel(j.tbCargaInicial->pgCargaInicial, j.tbCargaInicial->tbProdutos),
                  c.produtosEClientes);
        EXPECT_EQ(abaVisivel(j.tbCargaInicial->pgCargaInicial, j.tbCargaInicial->tbCargaClientes),
                  c.produtosEClientes);
        // The vehicle tab is there for every layout when the window opens. Roadnet (company 3)
        // hides it later, when the initial load tab is entered.
        EXPECT_TRUE(abaVisivel(j.tbCargaInicial->pgCargaInicial, j.tbCargaInicial->tbVeiculos));
        EXPECT_EQ(
            j.tbCargaInicial->cxGridVeiculos->isColumnVisible(j.tbCargaInicial->colunaIdRavex),
            c.idRavex);
        // Localizar and Gerar are shown under every layout; what varies for Gerar is its caption
        // and whether it is enabled.
        EXPECT_TRUE(j.B_Localizar->isVisible());
        EXPECT_TRUE(j.B_Gerar->isVisible());
    }
}

// A company change applies the new company's layout both ways (title,
// captions, tabs, columns) and reloads the lists that were open for it, so
// that no command acts on another company's rows.
TEST_F(JanelaTest, companyChangeAppliesTheNewLayoutAndReloadsTheLists) {
    // Starting from Ravex gives the change something to undo: the "Enviar" captions, the hidden
    // product and client tabs and the extra vehicle column must all go back.
    auto& j = abre(2);  // Ravex
    periodo("01/03/2026", "31/03/2026");
    escolheEmpresa(1);  // PathFind
    EXPECT_EQ(j.windowTitle(), "Integração Pedidos Pathfind");
    EXPECT_EQ(j.B_Gerar->text(), "&Gerar");
    EXPECT_EQ(j.tbCargaInicial->btnCargaVeiculos->text(), "Gerar Carga");
    EXPECT_TRUE(abaVisivel(j.tbCargaInicial->pgCargaInicial, j.tbCargaInicial->tbProdutos));
    EXPECT_TRUE(abaVisivel(j.tbCargaInicial->pgCargaInicial, j.tbCargaInicial->tbCargaClientes));
    EXPECT_FALSE(
        j.tbCargaInicial->cxGridVeiculos->isColumnVisible(j.tbCargaInicial->colunaIdRavex));
    // Nothing was open: nothing is read.
    EXPECT_FALSE(j.Q_Pedidos().active());
    localiza(j.tabPedidoPendente);
    // Kept to be compared with the list after the change. It must not be empty, or the comparison
    // would prove nothing.
    const auto daEmpresa1 = pedidos(j.Q_Pedidos());
    ASSERT_FALSE(daEmpresa1.empty());
    // Every row is ticked so that the check for an empty selection after the change has ticks to
    // lose.
    j.tabPedidoPendente->b_SelecionarTodos->click();

    escolheEmpresa(4);  // generic router
    // The parameter row and the key of the company box must name the same company after a change,
    // since the layout and the lists are built on them.
    EXPECT_EQ(j.Q_Parametros.fieldByName("CODIGO_EMPRESA").toInt(), 4);
    EXPECT_EQ(j.cmbEmpresa->keyValue().toInt(), 4);
    EXPECT_EQ(j.windowTitle(), "Integração Pedidos Roteirizador");
    EXPECT_FALSE(j.B_ProcessarRetorno->isVisible());
    EXPECT_FALSE(abaVisivel(j.pgPedidos, j.tabPedidoRoteirizado));
    EXPECT_FALSE(abaVisivel(j.pgPrincipal, j.tbCargaInicial));
    // The list was read again, for company 4, and the ticks went with it.
    ASSERT_TRUE(j.Q_Pedidos().active());
    // None of company 1's orders may turn up in the new list; the count is 0 for an order number
    // that was not in the old one.
    for (long long p : pedidos(j.Q_Pedidos())) {
        EXPECT_EQ(std::count(daEmpresa1.begin(), daEmpresa1.end(), p), 0) << p;
    }
    EXPECT_TRUE(marcadas(*j.cxGridPendentes).empty());
    // Gerar finds nothing ticked: nothing of company 1 is exported.
    dialogs_.expectError(integracao::kSelecioneUmPedido);
    j.B_Gerar->click();
    EXPECT_TRUE(dialogs_.verifyDone());
    // The table itself is read through a query of its own, not through the window's lists: after
    // the refused Gerar it must hold no integration row with an id above 7.
    platform::db::Query integrados(modulo_->db());
    integrados.setSql(
        "select count(*) from nimbo_ven.pedido_integracao where id_pedido_integracao > 7");
    integrados.open();
    EXPECT_EQ(integrados.field(0).toInt(), 0);

    // The way back must show again what the generic layout took away and hide what it brought, so
    // no layout may rely on the state left by the one before it.
    escolheEmpresa(2);  // back to Ravex
    EXPECT_EQ(j.windowTitle(), "Integração Pedidos Ravex 2.0");
    EXPECT_EQ(j.B_Gerar->text(), "Enviar");
    EXPECT_EQ(j.tbCargaInicial->btnCargaVeiculos->text(), "Enviar");
    EXPECT_FALSE(abaVisivel(j.tbCargaInicial->pgCargaInicial, j.tbCargaInicial->tbProdutos));
    EXPECT_TRUE(j.tbCargaInicial->cxGridVeiculos->isColumnVisible(j.tbCargaInicial->colunaIdRavex));

    // Without a parameter row the query is open but empty. The window falls back to the neutral
    // title, and the pending list, read again, finds no orders.
    escolheEmpresa(7);  // no parameter row
    EXPECT_TRUE(j.Q_Parametros.isEmpty());
    EXPECT_EQ(j.windowTitle(), "Integração Roteirização");
    EXPECT_FALSE(j.B_ProcessarRetorno->isVisible());
    EXPECT_TRUE(pedidos(j.Q_Pedidos()).empty());
}

// Every column of a list is at least as wide as its caption once the list
// is read, whatever the caption's language makes of it.
TEST_F(JanelaTest, listColumnsAreAsWideAsTheirCaptions) {
    // The lists are read first because the widths are promised only for a list that has been read.
    // Localizar on one tab leaves the other lists alone, hence one call for each tab.
    auto& j = abre(1);
    periodo("01/03/2026", "31/03/2026");
    for (QWidget* aba : {static_cast<QWidget*>(j.tabPedidoPendente),
                         static_cast<QWidget*>(j.tabPedidosInconsistente),
                         static_cast<QWidget*>(j.tabPedidoEnviado)}) {
        localiza(aba);
    }
    for (platform::ui::DataGrid* g :
         {j.cxGridPendentes, j.cxGridInconsistentes, j.cxGridEnviados}) {
        SCOPED_TRACE(g->objectName().toStdString());
        // The captions are measured in the header's own font, which may differ from the font of
        // the cells.
        const QFontMetrics fm(g->view()->horizontalHeader()->font());
        for (int c = 0; c < g->columnCount(); ++c) {
            // Hidden columns and columns without a caption have nothing to fit and are passed
            // over.
            if (g->isColumnVisible(c) && !g->column(c).options.caption.isEmpty()) {
                // The width must exceed the bare text, as the header also draws a margin around
                // it; an equal width would cut the caption.
                EXPECT_GT(g->columnWidth(c), fm.horizontalAdvance(g->column(c).options.caption))
                    << g->column(c).options.caption.toStdString();
            }
        }
    }
}

// Gerar is enabled only where it acts: "Pendentes" and "Enviados" of the
// order tab (any order tab on Ravex, which sends the pending list).
TEST_F(JanelaTest, gerarIsEnabledOnlyOnTheTabsItActsOn) {
    // Each flag is the expected state of Gerar with that tab in front; the first four belong to
    // the order tabs and cargaInicial to the main tab.
    struct Caso {
        int empresa;
        bool pendentes, inconsistentes, enviados, roteirizados, cargaInicial;
    };
    const Caso casos[] = {
        {1, true, false, true, false, false},
        {3, true, false, true, false, false},
        {2, true, true, true, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE("empresa " + std::to_string(c.empresa));
        delete janela_;
        auto& j = abre(c.empresa);
        // Pendentes is already in front when the window opens, so this click changes no tab and
        // the check sees the state that opening the window has set.
        clicaAba(j.pgPedidos, j.tabPedidoPendente);
        EXPECT_EQ(j.B_Gerar->isEnabled(), c.pendentes);
        clicaAba(j.pgPedidos, j.tabPedidosInconsistente);
        EXPECT_EQ(j.B_Gerar->isEnabled(), c.inconsistentes);
        clicaAba(j.pgPedidos, j.tabPedidoEnviado);
        EXPECT_EQ(j.B_Gerar->isEnabled(), c.enviados);
        clicaAba(j.pgPedidos, j.tabPedidoRoteirizado);
        EXPECT_EQ(j.B_Gerar->isEnabled(), c.roteirizados);
        // Back to Pendentes before leaving the order tab. Gerar is enabled there for all three
        // companies, so finding it disabled afterwards is the work of the main tab alone.
        clicaAba(j.pgPedidos, j.tabPedidoPendente);
        clicaAba(j.pgPrincipal, j.tbCargaInicial);
        EXPECT_EQ(j.B_Gerar->isEnabled(), c.cargaInicial);
        // A click that reaches the command anyway exports nothing.
        j.B_Gerar->click();
        // Returning to the orders must enable Gerar again and not leave it as the initial load tab
        // had it.
        clicaAba(j.pgPrincipal, j.tabPedidos);
        EXPECT_TRUE(j.B_Gerar->isEnabled());
    }
}

// The period is checked before anything is read: a start after the end, or
// a day that does not exist, is refused with a message naming it.
TEST_F(JanelaTest, localizarRefusesAReversedPeriodAndNamesABadDate) {
    // Two refusals by different routes: a reversed period gives a plain warning, while a day that
    // cannot be converted ends in the error form.
    auto& j = abre(1);
    periodo("31/03/2026", "01/03/2026");
    // Only a part of the message is compared: it has to contain the start date as typed.
    dialogs_.expectWarning(TextMatch::contains(QStringLiteral("31/03/2026")));
    localiza(j.tabPedidoPendente);
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_FALSE(j.Q_Pedidos().active());

    // February has no day 31, yet the text fits the date mask, so the mistake comes out only when
    // Localizar converts the field.
    periodo("31/02/2026", "31/03/2026");
    // The interceptor must be in place before Localizar runs: the error form is modal and would
    // otherwise wait for a user. It is set to accept the one form that is expected.
    platform::ui::ModalInterceptor modal;
    modal.thenAccept();
    localiza(j.tabPedidoPendente);
    ASSERT_EQ(modal.shown().size(), 1u);
    // The technical text of the error form must name the field as well as the rejected text, so
    // that the user knows which of the two dates to correct.
    EXPECT_TRUE(modulo_->F_Erro->sMensagemTecnica.contains(
        QStringLiteral("Data inicial: \"31/02/2026\" não é uma data válida")))
        << modulo_->F_Erro->sMensagemTecnica.toStdString();
    EXPECT_FALSE(j.Q_Pedidos().active());
}

// Fills the expected list from the box itself, item by item, so a missing, extra or misplaced
// company fails the test.
TEST_F(JanelaTest, companyBoxListsThePermittedCompaniesByTheirCodeText) {
    auto& j = abre(3);
    QStringList textos;
    for (int i = 0; i < j.cmbEmpresa->count(); ++i) {
        textos << j.cmbEmpresa->itemText(i);
    }
    // Code 3 is shown as " 03": two digits after a blank, and that blank is part of the
    // comparison. Company 9, which the next test uses as one not permitted, is absent.
    EXPECT_EQ(textos, QStringList({" 01 - ALIMENTOS PATHFIND", " 02 - ALIMENTOS RAVEX",
                                   " 03 - ALIMENTOS ROADNET", " 04 - ALIMENTOS GENERICO",
                                   " 05 - ALIMENTOS VISILOG", " 06 - ALIMENTOS SEM LAYOUT",
                                   " 07 - ALIMENTOS SEM PARAMETROS", " 08 - ALIMENTOS LAYOUT SEIS",
                                   " 12 - ALIMENTOS LAYOUT ZERO"}));
    EXPECT_NE(j.Q_Empresa.sql().find("SELECT /*PRG #9009*/"), std::string::npos);
    // the session's company is selected, in the box and in the list
    EXPECT_EQ(j.cmbEmpresa->currentText(), " 03 - ALIMENTOS ROADNET");
    EXPECT_EQ(j.cmbEmpresa->keyValue().toInt(), 3);
    // The box, the current row of the company list and the parameters must agree; choosing the
    // company in the box alone would leave the other two behind.
    EXPECT_EQ(j.Q_Empresa.fieldByName("CODIGO_EMPRESA").toInt(), 3);
    EXPECT_EQ(j.Q_Parametros.fieldByName("CODIGO_EMPRESA").toInt(), 3);
}

// The session's company may be missing from the permitted list. The box then has a key without a
// text, and the parameters must follow the key.
TEST_F(JanelaTest, sessionCompanyNotPermittedShowsNoTextButKeepsTheKey) {
    auto& j = abre(9);
    EXPECT_EQ(j.cmbEmpresa->currentText(), "");
    EXPECT_EQ(j.cmbEmpresa->keyValue(), Value(9LL));
    // The list of companies stays on its first row, company 1, so its current row is not the
    // window's company here. The company has to be taken from the key: with the row of company 1
    // the parameters would not be empty and the title would be that of Pathfind.
    EXPECT_EQ(j.Q_Empresa.recNo(), 1);
    EXPECT_EQ(j.Q_Empresa.fieldByName("CODIGO_EMPRESA").toInt(), 1);
    EXPECT_TRUE(j.Q_Parametros.active());
    EXPECT_TRUE(j.Q_Parametros.isEmpty());  // the parameters of company 9
    EXPECT_EQ(j.windowTitle(), "Integração Roteirização");
}

// Checks the state right after the window is shown, before any command: periods, closed lists,
// first tabs and captions.
TEST_F(JanelaTest, showingSetsPeriodFromTheServerClockAndLeavesListsClosed) {
    auto& j = abre(1);
    EXPECT_TRUE(j.isMaximized());
    EXPECT_EQ(j.edtDataInicial->text(), "01/03/2026");
    EXPECT_EQ(j.edtDataFinal->text(), "31/03/2026");
    // The initial load period reaches 360 days back from its end: 31/03/2026 less 365 days is
    // 31/03/2025, and five days later is 05/04/2025.
    EXPECT_EQ(j.tbCargaInicial->cxDtInicialCargaDados->text(), "05/04/2025");
    EXPECT_EQ(j.tbCargaInicial->cxDtFinalCargaDados->text(), "31/03/2026");
    // The field also has to give the typed value as a date, not only the right text.
    EXPECT_EQ(j.edtDataInicial->data(), platform::DateTime::fromParts(2026, 3, 1));
    // Showing the window reads no orders; a list is opened by Localizar.
    EXPECT_FALSE(j.Q_Pedidos().active());
    EXPECT_FALSE(j.Q_PedidosInconsistente().active());
    EXPECT_FALSE(j.Q_PedidosEnviados().active());
    EXPECT_FALSE(j.qryRetorno().active());
    EXPECT_FALSE(j.pnlProgressBar->isVisible());
    EXPECT_EQ(j.pgPrincipal->currentWidget(), j.tabPedidos);
    EXPECT_EQ(j.pgPedidos->currentWidget(), j.tabPedidoPendente);
    EXPECT_EQ(j.pgPedidos->tabText(0), "Pendentes");
    EXPECT_EQ(j.pgPedidos->tabText(3), "Roteirizados");
    EXPECT_EQ(j.B_Localizar->toolTip(), "Localizar Pedidos");
    EXPECT_EQ(j.B_ProcessarRetorno->text(), "&Processar Retorno");
    EXPECT_EQ(j.cxLblProgressBar->objectName(), "cxLblProgressBar");
    // the period is typed through its mask
    j.edtDataInicial->clear();
    j.edtDataInicial->setFocus();
    // The digits fall into place around the slashes of the mask, and the x, which is no digit, is
    // dropped: 02, 03 and 2026 give 02/03/2026.
    QTest::keyClicks(j.edtDataInicial, "0203x2026");
    EXPECT_EQ(j.edtDataInicial->text(), "02/03/2026");
}

// Follows Localizar through three tabs in one window, checking after each which queries are open
// and which have been left alone.
TEST_F(JanelaTest, localizarReopensTheListOfTheActiveTabAndTheRouteList) {
    auto& j = abre(1);
    periodo("01/03/2026", "31/03/2026");
    localiza(j.tabPedidoRoteirizado);
    EXPECT_FALSE(j.Q_Pedidos().active());
    EXPECT_FALSE(j.Q_PedidosEnviados().active());
    ASSERT_TRUE(j.qryRetorno().active());
    std::vector<long long> retornos;
    // Column 1 of the route list holds the number compared below; it is read by row, so the order
    // of the rows counts too.
    for (int r = 0; r < j.qryRetorno().recordCount(); ++r) {
        retornos.push_back(j.qryRetorno().value(r, 1).toInt());
    }
    EXPECT_EQ(retornos, (std::vector<long long>{1, 2}));  // whole days of the period

    // Of the three order lists only the one in front is read; the pending and the inconsistent
    // ones stay closed until Localizar is used on their own tabs.
    localiza(j.tabPedidoEnviado);
    EXPECT_TRUE(j.Q_PedidosEnviados().active());
    EXPECT_FALSE(j.Q_Pedidos().active());
    EXPECT_FALSE(j.Q_PedidosInconsistente().active());

    // on the main tab "Carga Inicial" Localizar reloads the client list only,
    // with the tab's own period (the last 360 days)
    periodo("01/04/2026", "30/04/2026");
    clicaAba(j.pgPrincipal, j.tbCargaInicial);
    // Entering the tab does not read the clients, so the open query after the click is the work of
    // Localizar.
    EXPECT_FALSE(j.Q_CargaIinicialCliente().active());
    j.B_Localizar->click();
    ASSERT_TRUE(j.Q_CargaIinicialCliente().active());
    std::vector<long long> clientes;
    for (int r = 0; r < j.Q_CargaIinicialCliente().recordCount(); ++r) {
        clientes.push_back(j.Q_CargaIinicialCliente().value(r, 0).toInt());
    }
    EXPECT_EQ(clientes, (std::vector<long long>{1, 2, 3}));
    EXPECT_EQ(j.qryRetorno().recordCount(), 2);  // not reopened with the new period
}

// Neither list has been read or ticked here, so both commands must stop at their check of the
// selection.
TEST_F(JanelaTest, ravexSendsOnlyWhatIsTicked) {
    auto& j = abre(2);  // Ravex: every command shown, "Enviar"
    // Nothing ticked: each sending command says so and opens no window.
    dialogs_.expectWarning("É necessário selecionar ao menos um pedido. Por favor verifique.");
    j.B_Gerar->click();
    EXPECT_TRUE(dialogs_.verifyDone());
    // The vehicle command asks first and checks afterwards: the question is answered with yes, and
    // only then does the error about the missing selection appear. The expectations are chained in
    // that order.
    dialogs_.expectConfirm(true, "Deseja gerar a carga inicial dos veículos selecionados?")
        .expectError(
            "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um veículo. Por favor "
            "verifique.");
    j.tbCargaInicial->btnCargaVeiculos->click();
    EXPECT_TRUE(dialogs_.verifyDone());
    // The progress panel must stay hidden, as no sending has begun.
    EXPECT_FALSE(j.pnlProgressBar->isVisible());
}

// The initial load lists are read when their tab is first entered, one at a time, and are kept
// when the user leaves and comes back.
TEST_F(JanelaTest, tabEventsOpenInitialLoadListsAndReturnToPendentes) {
    auto& j = abre(1);  // PathFind: all three initial-load tabs
    auto* carga = j.tbCargaInicial;
    // Enviados is put in front before leaving the order tab; otherwise the return to Pendentes
    // checked further down could not be told from no change at all.
    j.pgPedidos->setCurrentWidget(j.tabPedidoEnviado);
    clicaAba(j.pgPrincipal, carga);
    EXPECT_EQ(carga->pgCargaInicial->currentWidget(), carga->tbProdutos);
    EXPECT_TRUE(j.qryProdutos().active());
    // Entering the main tab reads the products, whose tab is in front; the vehicles wait for a
    // click on their own tab.
    EXPECT_FALSE(j.qryVeiculos().active());
    clicaAba(carga->pgCargaInicial, carga->tbVeiculos);
    ASSERT_TRUE(j.qryVeiculos().active());
    EXPECT_EQ(j.qryVeiculos().recordCount(), 3);  // active vehicles only
    // The tick tells a list that was kept from one that was read again. Below it is looked for
    // both in the query's SELECIONADO field and in the grid, which must agree.
    j.tbCargaInicial->cxGridVeiculos->setChecked(0, 0, true);
    clicaAba(j.pgPrincipal, j.tabPedidos);
    EXPECT_EQ(j.pgPedidos->currentWidget(), j.tabPedidoPendente);  // tabPedidosShow
    clicaAba(j.pgPrincipal, carga);
    EXPECT_EQ(j.qryVeiculos().fieldByName("SELECIONADO").toInt(), 1);  // kept open with ticks
    EXPECT_TRUE(j.tbCargaInicial->cxGridVeiculos->isChecked(0, 0));
}

TEST_F(JanelaTest, roadnetShowsClientsAndProductsButHidesVehiclesOnEntering) {
    auto& j = abre(3);
    auto* carga = j.tbCargaInicial;
    // Still visible here: the vehicle tab is hidden by entering the initial load, not by opening
    // the window, so the check must come before the click.
    EXPECT_TRUE(abaVisivel(carga->pgCargaInicial, carga->tbVeiculos));
    clicaAba(j.pgPrincipal, carga);
    EXPECT_TRUE(abaVisivel(carga->pgCargaInicial, carga->tbCargaClientes));
    EXPECT_TRUE(abaVisivel(carga->pgCargaInicial, carga->tbProdutos));
    EXPECT_FALSE(abaVisivel(carga->pgCargaInicial, carga->tbVeiculos));
    EXPECT_TRUE(j.qryProdutos().active());
}

// The module's reference to the workspace must follow the window's life: null before it opens, the
// window while it is open, null once it is destroyed.
TEST_F(JanelaTest, moduleReferenceReachesTheOpenWorkspace) {
    EXPECT_EQ(integracao::workspaceAberto(*modulo_), nullptr);
    auto& j = abre(1);
    EXPECT_EQ(integracao::workspaceAberto(*modulo_), &j);
    EXPECT_EQ(j.objectName(), "F_IntegracaoPedidosRoteirizacao");
    // The view inside the grid has an object name of its own, so it can be found from the window
    // by that name.
    EXPECT_EQ(j.findChild<QWidget*>("cxGridPendentesDBTV"),
              static_cast<QWidget*>(j.cxGridPendentes->view()));
    // Company 1 has the layout code "3", given here as a number. The result is optional, so a
    // layout may also be absent.
    EXPECT_EQ(j.layoutExportacao(), std::optional<int>(3));
    delete janela_;
    // Cleared at once, so that the fixture is not left with a pointer to the deleted window.
    janela_ = nullptr;
    EXPECT_EQ(integracao::workspaceAberto(*modulo_), nullptr);
}

}  // namespace
