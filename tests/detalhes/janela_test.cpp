// The "Pedidos Detalhes" window shown modally the way the workspace shows
// it: the columns of each layout, the orders under the current load, and the
// cross-docking box and buttons that write the loads.

#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fixture.h"
#include "forms/protegido.h"
#include "import/cargas_retorno.h"
#include "import/desenho_rota.h"
#include "import/roteirizados_detalhes.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/scripted_dialogs.h"

namespace dettest {
namespace {

using integracao::cargasDoRetorno;
using integracao::descreveCargas;
using integracao::TF_RoteirizadosDetalhes;
using platform::Value;
using platform::ui::DataGrid;

// The captions of what a load carries against its vehicle, after its owner.
#define LEGENDAS_CAPACIDADE \
    "|Peso (kg)|Volume (m³)|Valor|Capacidade (kg)|Capacidade (m³)|Uso Peso %|Uso Volume %"

// Given to expectWarning in the test that ticks load 903, so it has to follow the wording the
// window uses.
const char* const kIniciado =
    "Não é possível selecionar um Romaneio com o carregamento já iniciado!";

// The workspace's route list on return 500 and its parameter row of company
// 2; dialogs scripted, errors of handlers shown through them.
class JanelaTest : public DetalhesTest {
protected:
    // The base SetUp runs first because the database and the connection it opens are what the
    // tests work on; the dialogs are hooked in afterwards.
    void SetUp() override {
        DetalhesTest::SetUp();
        // A failure reported by the scripted dialogs becomes a non-fatal gtest failure, so the
        // test goes on and TearDown still runs.
        dialogs_.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        // The call hands back the dialogs installed before, which TearDown needs in order to
        // restore them.
        anteriores_ = integracao::defineDialogosErro(&dialogs_);
    }
    // The order mirrors SetUp: the error dialogs are given back first, then the script is checked,
    // and the connection and the database go last.
    void TearDown() override {
        // dialogs_ dies with the fixture, so leaving its address installed would give later error
        // handlers a dangling pointer.
        integracao::defineDialogosErro(anteriores_);
        // EXPECT rather than ASSERT, because a fatal failure would return here and skip the
        // database teardown below.
        EXPECT_TRUE(dialogs_.verifyDone());
        DetalhesTest::TearDown();
    }

    // Shows the window modally for `empresa`'s parameters with the route
    // list on return `idRetorno` (no row when there is none), and runs `acao`
    // while it is up.
    void mostra(long long empresa, const std::function<void(TF_RoteirizadosDetalhes&)>& acao,
                long long idRetorno = 500) {
        // Both queries are opened before the window exists, since it receives them as already open
        // data sets. An id without a row, such as 499, leaves this one open but empty.
        platform::db::Query retorno(db_, "qryRetorno");
        retorno.setSql(
            "SELECT R.ID_RETORNO_ROTEIRIZADOR FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR R "
            "WHERE R.ID_RETORNO_ROTEIRIZADOR = :ID");
        retorno.setParam("ID", Value(idRetorno));
        retorno.open();
        // Read anew on each call, so a change written by parametros() must come before mostra() to
        // be seen by the window.
        platform::db::Query parametros(db_, "Q_Parametros");
        parametros.setSql(
            "SELECT P.* FROM NIMBO_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
        parametros.setParam("CODIGO_EMPRESA", Value(empresa));
        parametros.open();
        // Declared after the two queries and therefore destroyed before them, so the pointers set
        // below stay valid for the window's whole life.
        TF_RoteirizadosDetalhes janela(db_, dialogs_);
        janela.dsrRetorno = &retorno;
        janela.Q_Parametros = &parametros;
        // The interceptor has to exist and hold its step before showModal, which is where the step
        // gets its chance to run.
        platform::ui::ModalInterceptor modal;
        modal.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        // The cast is unchecked: it relies on the intercepted dialog being `janela`. An ASSERT
        // inside `acao` leaves that lambda alone, so the code after mostra() in the test still
        // runs.
        modal.then([&](QDialog& d) { acao(static_cast<TF_RoteirizadosDetalhes&>(d)); });
        platform::ui::showModal(janela);
        // Guards against a silent pass: if the step had not run, none of the expectations in
        // `acao` would have been evaluated.
        EXPECT_TRUE(modal.verifyDone());
    }

    // Writes the row of company 2 whatever company the test shows later. The change lasts for the
    // rest of the test, so a loop over several cases has to set both values each time.
    void parametros(const char* layout, int crossDocking) {
        platform::db::Query q(db_);
        q.setSql(
            "update nimbo_ven.parametros set layout_exportacao_dados = :layout::smallint, "
            "roteirizacao_crossdocking = :cross where codigo_empresa = 2");
        q.setParam("layout", Value(layout));
        q.setParam("cross", Value(crossDocking));
        q.execSql();
    }

    // Sets the flag alone, straight in the table, and leaves the orders' loading positions as they
    // are. The window's own ticking renumbers them too, so this is for preparing a state and not a
    // substitute for a click.
    void crossDocking(long long romaneio, int valor) {
        platform::db::Query q(db_);
        q.setSql(
            "update nimbo_ven.romaneio set cross_docking = :valor "
            "where sequencial_romaneio = :romaneio");
        q.setParam("valor", Value(valor));
        q.setParam("romaneio", Value(romaneio));
        q.execSql();
    }

    // Serves both the window, which takes it by reference, and the error handlers, which get its
    // address in SetUp.
    platform::ui::ScriptedDialogs dialogs_;
    // Whatever dialogs were installed before SetUp; null until then.
    platform::ui::Dialogs* anteriores_ = nullptr;
};

// Captions of the shown columns, in display order, joined by '|'.
std::string legendas(const DataGrid& g) {
    std::string s;
    // Hidden columns are left out, so one comparison checks both which columns are shown and their
    // order.
    for (int c : g.visibleColumns()) {
        s += (s.empty() ? "" : "|") + g.column(c).options.caption.toStdString();
    }
    return s;
}

// A field of the visible rows, in display order, joined by ','.
std::string linhas(const DataGrid& g, const char* campo) {
    std::string s;
    for (int r : g.visibleRows()) {
        // A null field adds empty text but keeps its comma when it follows another value:
        // positions 1 and null read "1,".
        s += (s.empty() ? "" : ",") + g.fieldValue(r, QString::fromUtf8(campo)).toString();
    }
    return s;
}

// Finds the grid row of a load by its number, so tests don't depend on the position at which it is
// listed. The result is the row index the grid's other calls take; when the load is missing the
// test is marked failed and -1 comes back.
int linhaDaCarga(DataGrid& g, long long romaneio) {
    for (int r : g.visibleRows()) {
        if (g.fieldValue(r, QStringLiteral("SEQUENCIAL_ROMANEIO")).toInt() == romaneio) {
            return r;
        }
    }
    // ADD_FAILURE does not stop the test, so callers carry on with the -1.
    ADD_FAILURE() << "load " << romaneio << " not listed";
    return -1;
}

// Sends a real mouse click to the load's cross-docking cell, so the grid's own editing path runs,
// from the event to the write, instead of the handler being called directly.
void clicaCaixa(TF_RoteirizadosDetalhes& j, long long romaneio) {
    DataGrid& g = *j.cxGridPedidos;
    const QRect celula = g.cellRect(linhaDaCarga(g, romaneio), j.colCrossDocking);
    // An empty rectangle has no usable centre to click. The ASSERT returns from this helper alone;
    // the calling test goes on.
    ASSERT_FALSE(celula.isEmpty());
    // The event goes to the viewport, the widget that receives a table view's mouse input and
    // whose coordinates the cell rectangle is taken to be in.
    QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, celula.center());
}

// Each case writes the parameters, opens the window and compares both grids' captions. The
// cross-docking column and the button panel appear together when the parameter is 1, and the two
// ID Ravex columns with layout 4. For company 99 the values go to company 2's row, so the window
// finds no parameters and shows neither.
TEST_F(JanelaTest, columnsAndSelectionButtonsFollowTheLayoutAndTheCrossDockingParameter) {
    const struct {
        const char* layout;
        int crossDocking;
        long long empresa;
        const char* cargas;
        const char* pedidos;
        bool botoes;
    } casos[] = {
        {"4", 1, 2,
         "Romaneio|Cross Docking|ID Ravex|Data Saída|Hora "
         "Saída|Placa|Modelo|Proprietário" LEGENDAS_CAPACIDADE,
         "Pedido|ID Ravex|Emissão|Cliente|Valor|Peso (kg)|Volume (m³)|Ordem", true},
        {"4", 0, 2,
         "Romaneio|ID Ravex|Data Saída|Hora Saída|Placa|Modelo|Proprietário" LEGENDAS_CAPACIDADE,
         "Pedido|ID Ravex|Emissão|Cliente|Valor|Peso (kg)|Volume (m³)|Ordem", false},
        {"5", 1, 2,
         "Romaneio|Cross Docking|Data Saída|Hora "
         "Saída|Placa|Modelo|Proprietário" LEGENDAS_CAPACIDADE,
         "Pedido|Emissão|Cliente|Valor|Peso (kg)|Volume (m³)|Ordem", true},
        {"", 0, 2, "Romaneio|Data Saída|Hora Saída|Placa|Modelo|Proprietário" LEGENDAS_CAPACIDADE,
         "Pedido|Emissão|Cliente|Valor|Peso (kg)|Volume (m³)|Ordem", false},
        // A company without parameter row.
        {"4", 1, 99, "Romaneio|Data Saída|Hora Saída|Placa|Modelo|Proprietário" LEGENDAS_CAPACIDADE,
         "Pedido|Emissão|Cliente|Valor|Peso (kg)|Volume (m³)|Ordem", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string("layout ") + c.layout + " cross docking " +
                     std::to_string(c.crossDocking) + " company " + std::to_string(c.empresa));
        parametros(c.layout, c.crossDocking);
        mostra(c.empresa, [&](TF_RoteirizadosDetalhes& j) {
            EXPECT_EQ(j.windowTitle().toStdString(), "Pedidos Detalhes");
            EXPECT_EQ(j.lblRetorno->text().toStdString(), "Retorno: ");
            EXPECT_EQ(j.lblIdRetorno->text().toStdString(), "500");
            auto* cargas = j.findChild<QTableView*>("cxGridPedidosDBTableView");
            auto* pedidos = j.findChild<QTableView*>("cxGridPedidosDBTableView2");
            ASSERT_NE(cargas, nullptr);
            ASSERT_NE(pedidos, nullptr);
            EXPECT_EQ(legendas(*j.cxGridPedidos), c.cargas);
            EXPECT_EQ(legendas(*j.cxGridPedidos2), c.pedidos);
            auto* painel = j.findChild<QFrame*>("pnlBotoesSelecao");
            ASSERT_NE(painel, nullptr);
            // isVisible() is true only while the ancestors are shown as well, so this check has to
            // run while the window is up.
            EXPECT_EQ(painel->isVisible(), c.botoes);
            // The buttons are looked up by object name and must exist even in the cases where
            // their panel is hidden.
            for (const char* nome :
                 {"b_SelecionarTodos", "b_DesmarcarTodos", "b_InverterSelecao"}) {
                EXPECT_NE(j.findChild<QToolButton*>(nome), nullptr) << nome;
            }
            EXPECT_EQ(linhas(*j.cxGridPedidos, "SEQUENCIAL_ROMANEIO"), "901,902,903");
        });
    }
    // Opening the window in each layout must write nothing. The gaps in 2, 5, 9 show it: a
    // renumbering would have left positions from 1 to 3.
    EXPECT_EQ(carga(901), "0|3001:2,3002:5,3003:9");
}

// The loads list shows, for each load, the figures `cli cargas` prints (the
// same query), and a use above the vehicle's capacity in red.
TEST_F(JanelaTest, theLoadsShowWhatTheyCarryAgainstTheVehicleAsTheCommandLineDoes_overInRed) {
    // The command line's text split into fields, keyed by the load number in the first one. Lines
    // that start with a tab don't open a load and are skipped.
    std::map<long long, QStringList> linhasCli;
    for (const QString& l :
         QString::fromStdString(descreveCargas(cargasDoRetorno(db_, 500))).split('\n')) {
        if (!l.isEmpty() && !l.startsWith('\t')) {
            linhasCli[l.section('\t', 0, 0).toLongLong()] = l.split('\t');
        }
    }
    // Fatal, because with fewer loads the loop below would compare less and still pass.
    ASSERT_EQ(linhasCli.size(), 3u);
    mostra(2, [&](TF_RoteirizadosDetalhes& j) {
        DataGrid& g = *j.cxGridPedidos;
        // The order is tied to the command line's fields: entry k is compared with field 9 + k, so
        // PESO is field 9 and USO_VOLUME field 15. A column added to that output before these
        // shifts the match.
        const char* const campos[] = {"PESO",          "VOLUME",   "VALOR",     "CAPACIDADE_KG",
                                      "CAPACIDADE_M3", "USO_PESO", "USO_VOLUME"};
        for (const auto& [romaneio, cli] : linhasCli) {
            SCOPED_TRACE(romaneio);
            const int linha = linhaDaCarga(g, romaneio);
            for (int k = 0; k < 7; ++k) {
                const int coluna = g.columnForField(QString::fromUtf8(campos[k]));
                ASSERT_GE(coluna, 0) << campos[k];
                EXPECT_TRUE(g.isColumnVisible(coluna)) << campos[k];
                const Value v = g.cellValue(linha, coluna);
                // QStringList::value gives an empty string past the end, so a line cut short is
                // treated like a blank figure.
                const QString esperado = cli.value(9 + k);
                if (esperado.isEmpty()) {
                    // A blank in the text must be a null in the grid and not a zero, which would
                    // pass for a real figure.
                    EXPECT_TRUE(v.isNull()) << campos[k];
                } else {
                    // One side has been through text, hence a tolerance instead of exact equality.
                    EXPECT_NEAR(v.toDouble(), esperado.toDouble(), 1e-9) << campos[k];
                }
            }
            // Reads the text colour the model gives a cell. Where the model sets none, the
            // conversion yields an invalid QColor, which differs from the red compared below.
            const auto cor = [&](const char* campo) {
                return g.model()
                    ->data(g.model()->index(linha, g.columnForField(QString::fromUtf8(campo))),
                           Qt::ForegroundRole)
                    .value<QColor>();
            };
            // 901 carries 195 % of its weight and 3.9 % of its volume.
            EXPECT_EQ(cor("USO_PESO") == QColor(200, 0, 0), romaneio == 901);
            // None of the three loads exceeds its vehicle's volume, so red here would mean the
            // colour leaked from the weight column or is given without regard to the value.
            EXPECT_NE(cor("USO_VOLUME"), QColor(200, 0, 0));
        }
    });
}

// The window opens maximised, as the workspace does, and shows the splitters
// where the planner left them the last time, in any later window; the
// current load's orders carry their weight and volume.
TEST_F(JanelaTest, opensMaximisedWithTheSplittersAsLeftAndTheOrdersWeightAndVolume) {
    {
        // These settings live outside the per-test database, so sizes left by an earlier run would
        // otherwise decide how the first window opens.
        const auto ajustes = integracao::settingsJanelas();
        ajustes->clear();
    }
    // Filled while the first window is up and compared in the second, so they have to outlive
    // both.
    std::vector<int> cargas, detalhes;
    mostra(2, [&](TF_RoteirizadosDetalhes& j) {
        EXPECT_TRUE(j.windowState() & Qt::WindowMaximized);
        const QList<int> a = j.splCargas->sizes();
        const std::vector<int> antes(a.begin(), a.end());
        ASSERT_EQ(antes.size(), 2u);
        // The planner gives the loads more room and the map less.
        const int alturas = antes[0] + antes[1];
        // The second size is what remains after the first, so integer division loses no pixel:
        // 1000 gives 666 and 334.
        j.splCargas->setSizes({alturas * 2 / 3, alturas - alturas * 2 / 3});
        const QList<int> d = j.splDetalhes->sizes();
        j.splDetalhes->setSizes({(d[0] + d[1]) - 150, 150});
        // The sizes are read back instead of reusing the requested ones, because QSplitter may
        // adjust them to the panes' minimum sizes.
        for (const int t : j.splCargas->sizes()) {
            cargas.push_back(t);
        }
        for (const int t : j.splDetalhes->sizes()) {
            detalhes.push_back(t);
        }
        // Without a real change, the second window would match merely by opening with its default
        // sizes.
        EXPECT_NE(cargas, antes);
        DataGrid& p = *j.cxGridPedidos2;
        // Finds the order by number; -1 stops the step at the ASSERT below, before any cell is
        // read.
        const int linha = [&] {
            for (int r : p.visibleRows()) {
                if (p.fieldValue(r, QStringLiteral("SEQUENCIAL_PEDIDO")).toInt() == 3001) {
                    return r;
                }
            }
            return -1;
        }();
        ASSERT_GE(linha, 0);
        EXPECT_DOUBLE_EQ(p.cellValue(linha, p.columnForField(QStringLiteral("PESO"))).toDouble(),
                         15.0);
        EXPECT_DOUBLE_EQ(p.cellValue(linha, p.columnForField(QStringLiteral("VOLUME"))).toDouble(),
                         0.06);
    });
    // mostra() builds a new window, so equal sizes can't come from the first object's state and
    // must have been stored when it went away.
    mostra(2, [&](TF_RoteirizadosDetalhes& j) {
        const QList<int> c = j.splCargas->sizes();
        const QList<int> d = j.splDetalhes->sizes();
        EXPECT_EQ(std::vector<int>(c.begin(), c.end()), cargas);
        EXPECT_EQ(std::vector<int>(d.begin(), d.end()), detalhes);
    });
}

// The map shows every load of the return; a click on a stop selects its load
// and its order in the lists, a click in the orders list marks its stop.
TEST_F(JanelaTest, theMapShowsEveryLoad_aClickOnAStopSelectsItsOrderAndTheListShowsItsStop) {
    // The coordinates are written before the window opens and loads its data, so that the stops of
    // these customers can be placed on the map.
    db_.exec(
        "update nimbo_fin.cliente set latitude = '-23.5', longitude = '-46.6' "
        "where codigo_cliente = 4711; "
        "update nimbo_fin.cliente set latitude = '-23.6', longitude = '-46.7' "
        "where codigo_cliente = 4712");
    mostra(2, [&](TF_RoteirizadosDetalhes& j) {
        integracao::QuadroRota& mapa = *j.quadroRota;
        std::string cargas;
        for (const auto& c : mapa.cargas()) {
            cargas += std::to_string(c.romaneio) + ":" + c.placa.toStdString() + " ";
        }
        // Load 902 has no plate, so nothing stands between its colon and the separating space.
        EXPECT_EQ(cargas, "901:ABC-1234 902: 903:XYZ 9876 ");
        EXPECT_EQ(mapa.rota().romaneio, 901);

        // Order 3004 of load 902, on the map.
        const auto marcador = mapa.marcadorDaParada(3004);
        // Has to be fatal: the optional is dereferenced in the next statement.
        ASSERT_TRUE(marcador.has_value());
        QTest::mouseClick(&mapa, Qt::LeftButton, {}, marcador->toPoint());
        // Load 901 was current until the click, so one click on the map has to change the current
        // load, refill the orders list and then pick the order in it.
        EXPECT_EQ(j.romaneioAtual(), 902);
        EXPECT_EQ(mapa.rota().romaneio, 902);
        const int linha = j.cxGridPedidos2->currentRow();
        ASSERT_GE(linha, 0);
        EXPECT_EQ(j.cxGridPedidos2->fieldValue(linha, QStringLiteral("SEQUENCIAL_PEDIDO")).toInt(),
                  3004);
        EXPECT_EQ(linhas(*j.cxGridPedidos2, "SEQUENCIAL_PEDIDO"), "3006,3004");

        // The other order of the load, picked in the list.
        for (const int r : j.cxGridPedidos2->visibleRows()) {
            if (j.cxGridPedidos2->fieldValue(r, QStringLiteral("SEQUENCIAL_PEDIDO")).toInt() ==
                3006) {
                j.cxGridPedidos2->setCurrentRow(r);
            }
        }
        // The opposite direction: changing the current row of the orders list marks the stop on
        // the map without a click there.
        EXPECT_EQ(mapa.paradaMarcada(), 3006);
        const auto naVista = mapa.paradasNaVista();
        // Being marked is not enough; the stop must also lie within the part of the map in view.
        EXPECT_NE(std::find(naVista.begin(), naVista.end(), 3006), naVista.end());
    });
}

// The orders of the picture's stops, in its order, joined by ','.
std::string paradas(const integracao::QuadroRota& q) {
    std::string s;
    for (const auto& p : q.rota().paradas) {
        s += (s.empty() ? "" : ",") + std::to_string(p.pedido);
    }
    return s;
}

// Follows one change of the current load through the orders list and the picture, which must agree
// on both the orders and their sequence.
TEST_F(JanelaTest, theOrdersAndTheRoutePictureFollowTheCurrentLoad) {
    mostra(2, [&](TF_RoteirizadosDetalhes& j) {
        // No row has been chosen yet: the window opens with the first load current.
        EXPECT_EQ(j.romaneioAtual(), 901);
        EXPECT_EQ(linhas(*j.cxGridPedidos2, "SEQUENCIAL_PEDIDO"), "3001,3002,3003");
        EXPECT_EQ(j.quadroRota->rota().romaneio, 901);
        EXPECT_EQ(paradas(*j.quadroRota), "3001,3002,3003");
        const int valor = j.cxGridPedidos2->columnForField(QStringLiteral("VALOR"));
        // displayText is compared instead of the value because the format is under test: a dot for
        // thousands and a comma for decimals.
        EXPECT_EQ(
            j.cxGridPedidos2->displayText(j.cxGridPedidos2->visibleRows()[0], valor).toStdString(),
            "1.500,50");
        j.cxGridPedidos->setCurrentRow(linhaDaCarga(*j.cxGridPedidos, 902));
        EXPECT_EQ(j.romaneioAtual(), 902);
        // Order 3006 has position 1 and 3004 has none; orders without a position come last.
        EXPECT_EQ(linhas(*j.cxGridPedidos2, "SEQUENCIAL_PEDIDO"), "3006,3004");
        EXPECT_EQ(linhas(*j.cxGridPedidos2, "ORDEM_CARREGAMENTO"), "1,");
        EXPECT_EQ(j.quadroRota->rota().romaneio, 902);
        EXPECT_EQ(paradas(*j.quadroRota), "3006,3004");
    });
}

// Return 499 has no row, so the query behind the window is open but empty. The window must still
// open, with no current load and with 0 as the picture's load number.
TEST_F(JanelaTest, withoutAReturnTheListsAndThePictureAreEmpty) {
    mostra(
        2,
        [&](TF_RoteirizadosDetalhes& j) {
            EXPECT_EQ(j.lblIdRetorno->text().toStdString(), "");
            EXPECT_EQ(j.cxGridPedidos->visibleRowCount(), 0);
            EXPECT_EQ(j.cxGridPedidos2->visibleRowCount(), 0);
            EXPECT_FALSE(j.romaneioAtual().has_value());
            EXPECT_EQ(j.quadroRota->rota().romaneio, 0);
            EXPECT_TRUE(j.quadroRota->rota().paradas.empty());
        },
        499);
}

// Ticking numbers the orders from 1 in their current sequence, and unticking reverses that
// sequence. Load 902 starts as 3006 at 1 and 3004 without a position; ticked it becomes 3006:1,
// 3004:2, and unticked 3004:1, 3006:2.
TEST_F(JanelaTest, tickingALoadWritesItAndTheOrdersShowTheNewLoadingOrder) {
    mostra(2, [&](TF_RoteirizadosDetalhes& j) {
        // The orders list shows the current load, so 902 must be current before its new positions
        // can be read there.
        j.cxGridPedidos->setCurrentRow(linhaDaCarga(*j.cxGridPedidos, 902));
        clicaCaixa(j, 902);
        EXPECT_EQ(carga(902), "1|3004:2,3006:1");
        // The write must not move the selection back to the first load.
        EXPECT_EQ(j.romaneioAtual(), 902);
        EXPECT_EQ(linhas(*j.cxGridPedidos2, "SEQUENCIAL_PEDIDO"), "3006,3004");
        EXPECT_EQ(linhas(*j.cxGridPedidos2, "ORDEM_CARREGAMENTO"), "1,2");

        clicaCaixa(j, 902);
        EXPECT_EQ(carga(902), "0|3004:1,3006:2");
        EXPECT_FALSE(
            j.cxGridPedidos->isChecked(linhaDaCarga(*j.cxGridPedidos, 902), j.colCrossDocking));
        EXPECT_EQ(linhas(*j.cxGridPedidos2, "SEQUENCIAL_PEDIDO"), "3004,3006");
        // The other loads are untouched.
        EXPECT_EQ(carga(901), "0|3001:2,3002:5,3003:9");
    });
}

// The refused tick is checked in three places: the box on screen, the row held by the window's
// query, and the table, where order 3005 keeps position 4. TearDown's verifyDone checks that the
// warning was really asked for.
TEST_F(JanelaTest, tickingALoadWhoseLoadingStartedWarnsAndPutsTheBoxBack) {
    dialogs_.expectWarning(kIniciado);
    mostra(2, [&](TF_RoteirizadosDetalhes& j) {
        clicaCaixa(j, 903);
        EXPECT_FALSE(
            j.cxGridPedidos->isChecked(linhaDaCarga(*j.cxGridPedidos, 903), j.colCrossDocking));
        // The grid row is used directly as the row of qryRomaneios, so the two must be in the same
        // order here.
        EXPECT_EQ(j.qryRomaneios.value(linhaDaCarga(*j.cxGridPedidos, 903),
                                       j.qryRomaneios.fieldIndex("CROSS_DOCKING")),
                  Value(0));
    });
    EXPECT_EQ(carga(903), "0|3005:4");
}

// Each button runs on a mix of flags. The new flag decides the numbering, even where it doesn't
// change: a load ending at 1 keeps its sequence, numbered from 1, and one ending at 0 has it
// reversed. So 901 with 2, 5, 9 becomes 1, 2, 3 or 3, 2, 1. Load 903 keeps both its flag and
// position 4.
TEST_F(JanelaTest, selectionButtonsSkipLoadsWhoseLoadingStarted) {
    const struct {
        const char* botao;
        int antes[3];  // cross docking of 901, 902, 903 (903 started)
        const char* depois[3];
    } casos[] = {
        {"b_SelecionarTodos", {0, 1, 0}, {"1|3001:1,3002:2,3003:3", "1|3004:2,3006:1", "0|3005:4"}},
        {"b_DesmarcarTodos", {1, 0, 1}, {"0|3001:3,3002:2,3003:1", "0|3004:1,3006:2", "1|3005:4"}},
        {"b_InverterSelecao", {1, 0, 0}, {"0|3001:3,3002:2,3003:1", "1|3004:2,3006:1", "0|3005:4"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.botao);
        // The cases share one database and each renumbers the orders, so the fixture's positions
        // are put back before the next button is tried.
        db_.exec(
            "update nimbo_ven.pedido p set ordem_carregamento = x.ordem "
            "from (values (3001, 2), (3002, 5), (3003, 9), (3004, null), (3006, 1), (3005, 4)) "
            "as x(pedido, ordem) where p.sequencial_pedido = x.pedido");
        for (int i = 0; i < 3; ++i) {
            crossDocking(901 + i, c.antes[i]);
        }
        mostra(2, [&](TF_RoteirizadosDetalhes& j) {
            j.cxGridPedidos->setCurrentRow(linhaDaCarga(*j.cxGridPedidos, 902));
            // click() runs the button's connected handler, so the wiring is tested along with the
            // writing.
            j.findChild<QToolButton*>(c.botao)->click();
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(carga(901 + i), c.depois[i]) << 901 + i;
            }
            // The lists were read again, the current load kept.
            EXPECT_EQ(j.romaneioAtual(), 902);
            // The expected flags are the first characters of the three load texts; for
            // b_SelecionarTodos that makes "1,1,0".
            EXPECT_EQ(linhas(*j.cxGridPedidos, "CROSS_DOCKING"),
                      std::string({c.depois[0][0], ',', c.depois[1][0], ',', c.depois[2][0]}));
            // With 902 ticked its sequence stays 3006, 3004; unticked it is reversed.
            EXPECT_EQ(linhas(*j.cxGridPedidos2, "SEQUENCIAL_PEDIDO"),
                      c.depois[1][0] == '1' ? "3006,3004" : "3004,3006");
        });
    }
}

// The orders keep their loading order whichever header the planner clicks,
// once or twice; the cross-docking column shows its whole caption.
TEST_F(JanelaTest, theOrdersStayInLoadingOrderAndTheCrossDockingCaptionFits) {
    mostra(2, [&](TF_RoteirizadosDetalhes& j) {
        DataGrid& pedidos = *j.cxGridPedidos2;
        QHeaderView* cabecalho = pedidos.view()->horizontalHeader();
        for (const char* campo : {"RAZAO_SOCIAL", "ORDEM_CARREGAMENTO", "SEQUENCIAL_PEDIDO"}) {
            const int coluna = pedidos.columnForField(QString::fromUtf8(campo));
            // The middle of the header section, in viewport coordinates: its left edge plus half
            // its width. A point near the edge could start a column resize instead of a click.
            const QPoint meio(
                cabecalho->sectionViewportPosition(coluna) + cabecalho->sectionSize(coluna) / 2,
                cabecalho->height() / 2);
            // Two clicks, because a sortable header usually turns to descending on the second, and
            // ascending order alone could match the expected sequence by chance.
            for (int vez = 1; vez <= 2; ++vez) {
                SCOPED_TRACE(std::string(campo) + " click " + std::to_string(vez));
                QTest::mouseClick(cabecalho->viewport(), Qt::LeftButton, {}, meio);
                EXPECT_EQ(linhas(pedidos, "SEQUENCIAL_PEDIDO"), "3001,3002,3003");
            }
        }
        const QHeaderView* cargas = j.cxGridPedidos->view()->horizontalHeader();
        // The style's header margin counts once on each side of the text, so the column must be at
        // least the caption's width plus twice the margin.
        const int margens =
            2 * cargas->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, cargas);
        EXPECT_GE(j.cxGridPedidos->columnWidth(j.colCrossDocking),
                  QFontMetrics(cargas->font()).horizontalAdvance(QStringLiteral("Cross Docking")) +
                      margens);
    });
}

// With the parameter at 0 the panel and the column are hidden, so no user click can reach these
// handlers. They are called directly to show that each one refuses by itself.
TEST_F(JanelaTest, withoutCrossDockingTheWindowWritesNothing) {
    parametros("4", 0);
    mostra(2, [&](TF_RoteirizadosDetalhes& j) {
        j.b_SelecionarTodosClick();
        j.b_InverterSelecaoClick();
        // Tries both ways in: setting the box through the grid and calling the edit handler with a
        // row and a new value.
        j.cxGridPedidos->setChecked(0, j.colCrossDocking, true);
        j.cxGridPedidosDBTableViewCross_DockingPropertiesEditValueChanged(0, true);
        EXPECT_FALSE(j.cxGridPedidos->isChecked(0, j.colCrossDocking));
    });
    // The gaps in 901 and the missing position in 902 would be gone after any renumbering, even
    // one that left the flag at 0.
    EXPECT_EQ(carga(901), "0|3001:2,3002:5,3003:9");
    EXPECT_EQ(carga(902), "0|3004:-,3006:1");
}

}  // namespace
}  // namespace dettest
