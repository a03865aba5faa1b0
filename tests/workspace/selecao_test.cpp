// Ticks on the lists, the initial-load selection, the sent list's colours and
// the Excel buttons.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include "fixture.h"
#include "platform/ui/progress_panel.h"
#include "workspace/aba_carga_inicial.h"
#include "workspace/aba_enviados.h"
#include "workspace/aba_inconsistentes.h"
#include "workspace/aba_pendentes.h"

using namespace wstest;
using platform::Value;
using platform::db::Query;

namespace {

// Checks what the planner does on the order lists and on the initial-load page: ticking rows,
// filtering, reading the footer, seeing the colours and exporting to Excel. The fixture opens
// company 1 with the period of March 2026; a test then fills a list with localiza, acts through
// buttons, keys or the mouse, and reads the ticks back from the grid or from the query. Row
// numbers are those of the query, so they stay valid while a filter hides rows. CargaInicialTest
// goes on from the same window to the initial-load page, where showing the page is enough to have
// the lists open.
class SelecaoTest : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        // The reference abre returns is not kept, because the tests reach the window through
        // janela_.
        abre(1);
        periodo("01/03/2026", "31/03/2026");
    }
    // Query rows whose column shows `texto`.
    static std::vector<int> linhasCom(platform::ui::DataGrid& g, int coluna, const QString& texto) {
        // Goes through all rows of the query, whether or not a filter is on, and compares the text
        // as displayed, not the stored value. The result is in ascending order.
        std::vector<int> out;
        for (int r = 0; r < g.query()->recordCount(); ++r) {
            if (g.displayText(r, coluna) == texto) {
                out.push_back(r);
            }
        }
        return out;
    }
    // The rows from 0 to n - 1 that are not in fora, in ascending order: n = 5 without {1, 3}
    // gives {0, 2, 4}. An empty fora gives all the rows.
    static std::vector<int> todasMenos(int n, const std::vector<int>& fora) {
        std::vector<int> out;
        for (int r = 0; r < n; ++r) {
            if (std::find(fora.begin(), fora.end(), r) == fora.end()) {
                out.push_back(r);
            }
        }
        return out;
    }
};

// The three buttons must change the rows the filter lets through and leave the ticks of hidden
// rows as they were.
TEST_F(SelecaoTest, selectionButtonsOfPendentesActOnTheRowsTheFilterShows) {
    auto& j = *janela_;
    auto* aba = j.tabPedidoPendente;
    localiza(aba);
    platform::ui::DataGrid& g = *j.cxGridPendentes;
    const int n = j.Q_Pedidos().recordCount();
    const int bairro = g.columnIndex("cxGridPendentesDBTVColumn2");
    const std::vector<int> centro = linhasCom(g, bairro, "Centro");
    // At least two matches are needed because centro[1] is used below, and the next check makes
    // sure the filter really hides some rows.
    ASSERT_GT(centro.size(), 1u);
    ASSERT_LT(static_cast<int>(centro.size()), n);

    g.setColumnFilter(bairro, QStringLiteral("Centro"));
    // The focus goes to the second match, not the first, so a button that walks through the rows
    // without coming back would be noticed.
    g.setCurrentRow(centro[1]);
    aba->b_SelecionarTodos->click();
    EXPECT_EQ(marcadas(g), centro);
    // The planner's place in the list stays where it was.
    EXPECT_EQ(g.currentRow(), centro[1]);
    // recNo() counts from 1 and grid rows from 0, hence the + 1.
    EXPECT_EQ(j.Q_Pedidos().recNo(), centro[1] + 1);
    EXPECT_EQ(j.Q_Pedidos().value(centro.front(), 0), Value(1));  // posted into the cache

    g.clearFilters();
    // With the filter off, the inversion reaches the whole list, so exactly the rows that were not
    // ticked before are ticked now.
    aba->b_InverterSelecao->click();
    EXPECT_EQ(marcadas(g), todasMenos(n, centro));

    // Adds the filtered rows to the others, so the whole list is ticked. Unticking under the
    // opposite filter then has to leave exactly these rows.
    g.setColumnFilter(bairro, QStringLiteral("Centro"));
    aba->b_SelecionarTodos->click();
    g.clearFilters();
    g.setColumnFilter(bairro, [](const Value& v) { return v.toString() != "Centro"; });
    aba->b_DesmarcarTodos->click();
    EXPECT_EQ(marcadas(g), centro);
    // nothing reached the database
    EXPECT_EQ(j.Q_Pedidos().sql().find("UPDATE"), std::string::npos);
}

// The footer counts the orders shown and those ticked, with their weight,
// volume and value, after every tick, filter and selection button; Space
// ticks the focused row from any of its cells.
TEST_F(SelecaoTest, footerTotalsFollowTicksFiltersAndSpace) {
    auto& j = *janela_;
    auto* aba = j.tabPedidoPendente;
    localiza(aba);
    platform::ui::DataGrid& g = *j.cxGridPendentes;
    Query& q = j.Q_Pedidos();
    // Adds up the expected totals straight from the query, so they do not depend on the footer's
    // own sums. The volume comes from TOTAL_QTDE.
    const auto soma = [&](const std::vector<int>& linhas) {
        integracao::TotaisPedidos t;
        for (int r : linhas) {
            ++t.pedidos;
            t.peso += q.value(r, q.fieldIndex("TOTAL_PESO")).toDouble();
            t.volume += q.value(r, q.fieldIndex("TOTAL_QTDE")).toDouble();
            t.valor += q.value(r, q.fieldIndex("VALOR_TOTAL")).toDouble();
        }
        return t;
    };
    // EXPECT_DOUBLE_EQ allows for tiny rounding differences, which can appear when the same values
    // are added in another order.
    const auto confere = [](const integracao::TotaisPedidos& a,
                            const integracao::TotaisPedidos& b) {
        EXPECT_EQ(a.pedidos, b.pedidos);
        EXPECT_DOUBLE_EQ(a.peso, b.peso);
        EXPECT_DOUBLE_EQ(a.volume, b.volume);
        EXPECT_DOUBLE_EQ(a.valor, b.valor);
    };
    const int n = q.recordCount();
    // Row 2 is focused below, so the list needs at least three rows.
    ASSERT_GT(n, 2);
    std::vector<int> todas = todasMenos(n, {});
    confere(aba->totaisListados(), soma(todas));
    // Guards against a comparison of zeros with zeros, which would pass without proving anything.
    ASSERT_GT(aba->totaisListados().peso, 0.0);
    confere(aba->totaisMarcados(), {});

    // Space on a cell that is not the box ticks the row, a second one unticks.
    const int nome = g.columnIndex("cxGridPendentesDBTVColumn2");
    g.setCurrentRow(2);
    g.setCurrentColumn(nome);
    g.view()->setFocus();
    QTest::keyClick(g.view(), Qt::Key_Space);
    EXPECT_EQ(marcadas(g), std::vector<int>{2});
    confere(aba->totaisMarcados(), soma({2}));
    // One order is written in the singular, "pedido".
    EXPECT_TRUE(aba->rodape()->text().contains(QStringLiteral("Marcados: 1 pedido ·")))
        << aba->rodape()->text().toStdString();
    QTest::keyClick(g.view(), Qt::Key_Space);
    EXPECT_TRUE(marcadas(g).empty());

    // A filter narrows what is listed; the ticks of hidden rows do not count.
    aba->b_SelecionarTodos->click();
    confere(aba->totaisMarcados(), soma(todas));
    const std::vector<int> centro = linhasCom(g, nome, "Centro");
    // The filter is set while all rows are ticked, so the listed and the ticked totals must both
    // shrink to the filtered rows.
    g.setColumnFilter(nome, QStringLiteral("Centro"));
    confere(aba->totaisListados(), soma(centro));
    confere(aba->totaisMarcados(), soma(centro));
    aba->b_DesmarcarTodos->click();
    confere(aba->totaisMarcados(), {});
    // Unticking touched the filtered rows alone. Once the filter is gone, the rows it hid count
    // again with the ticks they had kept.
    g.clearFilters();
    confere(aba->totaisMarcados(), soma(todasMenos(n, centro)));
}

TEST_F(SelecaoTest, selectionButtonsOfEnviadosActOnTheirOwnList) {
    auto& j = *janela_;
    // The pending list is filled too, so that finding no ticks in it at the end means something.
    localiza(j.tabPedidoPendente);
    localiza(j.tabPedidoEnviado);
    platform::ui::DataGrid& g = *j.cxGridEnviados;
    const int vendedor = g.columnIndex("cxGridEnviadosDBTVColumn3");
    const std::vector<int> maria = linhasCom(g, vendedor, "Maria");
    ASSERT_EQ(maria.size(), 1u);  // order 112

    g.setColumnFilter(vendedor, QStringLiteral("Maria"));
    // Nothing is ticked yet, so inverting under the filter ticks just the row shown.
    j.tabPedidoEnviado->b_InverterSelecaoEnviados->click();
    EXPECT_EQ(marcadas(g), maria);
    g.clearFilters();
    j.tabPedidoEnviado->b_SelecionarTodosEnviados->click();
    EXPECT_EQ(static_cast<int>(marcadas(g).size()), j.Q_PedidosEnviados().recordCount());
    EXPECT_TRUE(marcadas(*j.cxGridPendentes).empty());
    j.tabPedidoEnviado->b_DesmarcarTodosEnviados->click();
    EXPECT_TRUE(marcadas(g).empty());
}

TEST_F(SelecaoTest, aClickOnTheCheckBoxTicksTheRowAndLocalizarLosesTheTicks) {
    auto& j = *janela_;
    localiza(j.tabPedidoPendente);
    platform::ui::DataGrid& g = *j.cxGridPendentes;
    const int linha = linhaDe(j.Q_Pedidos(), 114);
    // The rectangle is empty if the cell is not visible, and a click on its centre would then
    // prove nothing.
    const QRect celula = g.cellRect(linha, j.tabPedidoPendente->colunaSelecionado());
    ASSERT_FALSE(celula.isEmpty());
    // The click goes to the viewport because the cell's coordinates are relative to it, not to the
    // whole view.
    QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, celula.center());
    EXPECT_EQ(marcadas(g), std::vector<int>{linha});
    EXPECT_EQ(j.Q_Pedidos().value(linha, j.Q_Pedidos().fieldIndex("SELECIONADO")), Value(1));
    j.tabPedidoPendente->b_SelecionarTodos->click();
    ASSERT_FALSE(marcadas(g).empty());

    // Localizar reads the list again, and the ticks were never written to the database, so they
    // are gone afterwards.
    j.B_Localizar->click();
    EXPECT_TRUE(marcadas(g).empty());
    // Rows must still be there; otherwise an empty list would also explain the absence of ticks.
    EXPECT_GT(j.Q_Pedidos().recordCount(), 0);
}

TEST_F(SelecaoTest, sentListDrawsCancelledAndRejectedOrdersInRed) {
    auto& j = *janela_;
    localiza(j.tabPedidoEnviado);
    Query& q = j.Q_PedidosEnviados();
    QAbstractItemModel* m = j.cxGridEnviados->model();
    const int coluna = j.cxGridEnviados->columnIndex("cxGridEnviadosDBTVRAZAO_SOCIAL");
    // Two orders expected in red and two in black, so that painting everything in one colour
    // cannot pass.
    const std::pair<long long, QColor> casos[] = {
        {109, Qt::black}, {111, Qt::red}, {112, Qt::red}, {116, Qt::black}};
    // The colour is asked of the model, which the view draws from, and of the drawing function
    // itself; the two must agree.
    for (const auto& [pedido, cor] : casos) {
        const QVariant pincel = m->data(m->index(linhaDe(q, pedido), coluna), Qt::ForegroundRole);
        EXPECT_EQ(pincel.value<QBrush>().color(), cor) << pedido;
        EXPECT_EQ(j.cxGridEnviadosDBTVCustomDrawCell(linhaDe(q, pedido), coluna), cor) << pedido;
    }
}

TEST_F(SelecaoTest, excelButtonsOnClosedOrEmptyListsDoNothing) {
    auto& j = *janela_;
    // never opened: no dialog at all (a dialog would fail the test)
    j.tabPedidoPendente->btnExportaExcel->click();
    j.tabPedidoEnviado->SpeedButton1->click();
    // opened and empty
    escolheEmpresa(4);
    localiza(j.tabPedidoPendente);
    localiza(j.tabPedidoEnviado);
    // A list that was read and came back empty is a different state from one never opened, and
    // both must leave the buttons without effect.
    ASSERT_TRUE(j.Q_Pedidos().active() && j.Q_Pedidos().isEmpty());
    ASSERT_TRUE(j.Q_PedidosEnviados().active() && j.Q_PedidosEnviados().isEmpty());
    j.tabPedidoPendente->btnExportaExcel->click();
    j.tabPedidoEnviado->SpeedButton1->click();
    // Neither a file dialog nor a message may have appeared in either state.
    EXPECT_TRUE(dialogs_.calls().empty());
}

// Before the first Localizar a list has not been read, which is not the
// same as empty; once read, one order is one "pedido".
TEST_F(SelecaoTest, footerTellsAListNotYetSearchedFromAnEmptyOneAndCountsOneOrder) {
    auto& j = *janela_;
    const QString naoLocalizada =
        QStringLiteral("Lista ainda não localizada: clique em Localizar.");
    // The three lists share a base type, so one loop checks the same footer on all of them.
    integracao::ListaPedidos* listas[] = {j.tabPedidoPendente, j.tabPedidosInconsistente,
                                          j.tabPedidoEnviado};
    for (integracao::ListaPedidos* lista : listas) {
        EXPECT_EQ(lista->rodape()->text(), naoLocalizada) << lista->objectName().toStdString();
    }

    // Company 4 filters by a letter that selects nothing: read, and empty.
    escolheEmpresa(4);
    localiza(j.tabPedidoPendente);
    EXPECT_TRUE(
        j.tabPedidoPendente->rodape()->text().startsWith(QStringLiteral("Listados: 0 pedidos · ")))
        << j.tabPedidoPendente->rodape()->text().toStdString();
    // Searching the pending list does not make the sent list count as read.
    EXPECT_EQ(j.tabPedidoEnviado->rodape()->text(), naoLocalizada);

    escolheEmpresa(1);
    localiza(j.tabPedidoPendente);
    platform::ui::DataGrid& g = *j.cxGridPendentes;
    const int pedido = g.columnIndex("cxGridPendentesDBTVSEQUENCIAL_PEDIDO");
    // Leaves a single order listed, to check the singular in both halves of the footer.
    g.setColumnFilter(pedido, QStringLiteral("101"));
    j.tabPedidoPendente->b_SelecionarTodos->click();
    // Pending events are handled before the text is read, so that an update still in the queue is
    // taken into account.
    QCoreApplication::processEvents();
    const QString rodape = j.tabPedidoPendente->rodape()->text();
    EXPECT_TRUE(rodape.startsWith(QStringLiteral("Listados: 1 pedido · "))) << rodape.toStdString();
    EXPECT_TRUE(rodape.contains(QStringLiteral("Marcados: 1 pedido · "))) << rodape.toStdString();
}

// The Excel buttons say what they do, and do not wear Gerar's glyph.
TEST_F(SelecaoTest, excelButtonsAreCaptionedAndLookUnlikeGerar) {
    auto& j = *janela_;
    // The icons are compared as images of the same size, pixel by pixel, so two separate icon
    // objects with the same drawing would still be found equal.
    const QImage gerar = j.B_Gerar->icon().pixmap(16).toImage();
    for (QToolButton* b :
         {j.tabPedidoPendente->btnExportaExcel, j.tabPedidoEnviado->SpeedButton1}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(b->text(), "Exportar para Excel");
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_NE(b->icon().pixmap(16).toImage(), gerar);
    }
}

TEST_F(SelecaoTest, excelButtonWritesTheGridAsShown) {
    auto& j = *janela_;
    localiza(j.tabPedidoEnviado);
    platform::ui::DataGrid& g = *j.cxGridEnviados;
    // Set before the export: the file has to hold the rows as filtered, not the whole query.
    g.setColumnFilter(g.columnIndex("cxGridEnviadosDBTVColumn3"), QStringLiteral("João"));
    // The folder and the exported file are deleted when this object goes out of scope.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("enviados.xls");
    dialogs_.expectSaveFile(arquivo, 1);
    dialogs_.expectInformation("Exportação do grid concluída.");
    j.tabPedidoEnviado->SpeedButton1->click();
    ASSERT_TRUE(QFile::exists(arquivo));

    // Reads the file with a separate library, so the check does not rely on the code that wrote
    // it. The script prints two lines: the titles, and the numbers in the second column of the
    // data rows.
    QProcess leitor;
    leitor.start("/usr/bin/python3",
                 {"-c",
                  "import sys, xlrd\n"
                  "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                  "print('|'.join(s.cell_value(0, c) for c in range(s.ncols)))\n"
                  "print('|'.join(str(int(s.cell_value(r, 1))) for r in range(1, s.nrows)))\n",
                  arquivo});
    // Returns false if the process could not be started or takes longer than 30 seconds.
    ASSERT_TRUE(leitor.waitForFinished(30000));
    const QStringList linhas =
        QString::fromUtf8(leitor.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // If the script fails, there are fewer lines than expected and its error output appears in the
    // message.
    ASSERT_EQ(linhas.size(), 2) << leitor.readAllStandardError().toStdString();
    // The text begins with '|' because the first column has no title.
    EXPECT_EQ(linhas[0],
              "|Pedido|Cliente|Nome Fantasia|Bairro|Cidade|Vendedor|Setor Entrega|Emissão|"
              "Entrega|Peso|Volumes|Arquivo");
    EXPECT_EQ(linhas[1], "109|111|116");  // order 112 (Maria) is filtered out
}

// Shares the window and period of SelecaoTest and brings the initial-load page to the front, with
// the vehicles and products already read.
class CargaInicialTest : public SelecaoTest {
protected:
    void SetUp() override {
        SelecaoTest::SetUp();
        auto* carga = janela_->tbCargaInicial;
        janela_->pgPrincipal->setCurrentWidget(carga);
        carga->pgCargaInicial->setCurrentWidget(carga->tbVeiculos);
        // These checks are fatal: when one fails in SetUp, the test body does not run on queries
        // that are closed.
        ASSERT_TRUE(janela_->qryVeiculos().active());
        ASSERT_TRUE(janela_->qryProdutos().active());
    }
    // SELECIONADO of the vehicles, in list order.
    std::vector<long long> ticks(Query& q) {
        // Reads the field from the query and not from the grid, so rows hidden by a filter are
        // included.
        std::vector<long long> v;
        v.reserve(static_cast<std::size_t>(q.recordCount()));
        for (int r = 0; r < q.recordCount(); ++r) {
            v.push_back(q.value(r, q.fieldIndex("SELECIONADO")).toInt());
        }
        return v;
    }
};

TEST_F(CargaInicialTest, vehicleButtonsTickTheRowsTheGridShowsWithProgress) {
    auto& j = *janela_;
    auto* carga = j.tbCargaInicial;
    platform::ui::DataGrid& g = *carga->cxGridVeiculos;
    g.setColumnFilter(g.columnIndex("cxGridDBTableView1UF_PLACA"), QStringLiteral("SP"));
    QString rotulo;
    bool visivel = false;
    // Runs when events are next handled, which happens while the button is still working. It
    // therefore records the label and the panel in the middle of the run; the checks after the
    // click see them reset.
    QTimer::singleShot(0, [&] {
        rotulo = j.cxLblProgressBar->text();
        visivel = j.pnlProgressBar->isVisible();
    });
    carga->btnSelecionarTodosVeiculos->click();
    EXPECT_EQ(rotulo, "Selecionando registros...");
    EXPECT_TRUE(visivel);
    EXPECT_FALSE(j.pnlProgressBar->isVisible());
    EXPECT_EQ(j.cxLblProgressBar->text(), "");
    EXPECT_FALSE(j.qryVeiculos().controlsDisabled());
    EXPECT_EQ(ticks(j.qryVeiculos()), (std::vector<long long>{1, 0, 0}));  // 10 SP; 11 MG, 13 PR

    // Without the filter the inversion covers all three vehicles, turning {1, 0, 0} into {0, 1,
    // 1}.
    g.clearFilters();
    // The timer fires once, so a new one is needed for each button.
    QTimer::singleShot(0, [&] { rotulo = j.cxLblProgressBar->text(); });
    carga->btnInverterSelecaoVeiculos->click();
    EXPECT_EQ(rotulo, "Invertendo seleção de registros...");
    EXPECT_EQ(ticks(j.qryVeiculos()), (std::vector<long long>{0, 1, 1}));
    EXPECT_TRUE(g.isChecked(1, 0));  // the grid shows the ticks after the reset

    QTimer::singleShot(0, [&] { rotulo = j.cxLblProgressBar->text(); });
    carga->btnDesmarcarTodosVeiculos->click();
    EXPECT_EQ(rotulo, "Desmarcando registros...");
    EXPECT_EQ(ticks(j.qryVeiculos()), (std::vector<long long>{0, 0, 0}));
}

TEST_F(CargaInicialTest, productButtonsFindRowsByGroupAndFamily) {
    auto& j = *janela_;
    auto* carga = j.tbCargaInicial;
    platform::ui::DataGrid& g = *carga->cxGridProdutos;
    ASSERT_EQ(j.qryProdutos().recordCount(), 3);  // active groups
    // The filter shows the first two rows, so the ticks go from {0, 0, 0} to {1, 1, 0}, and
    // inverting without the filter gives {0, 0, 1}.
    g.setColumnFilter(g.columnIndex("cxGridDBTableView2Familia"), QStringLiteral("Frios"));
    carga->btnSelecionarTodosProdutos->click();
    EXPECT_EQ(ticks(j.qryProdutos()), (std::vector<long long>{1, 1, 0}));
    g.clearFilters();
    carga->btnInverterSelecaoProdutos->click();
    EXPECT_EQ(ticks(j.qryProdutos()), (std::vector<long long>{0, 0, 1}));
    carga->btnDesmarcarTodosProdutos->click();
    EXPECT_EQ(ticks(j.qryProdutos()), (std::vector<long long>{0, 0, 0}));
}

TEST_F(CargaInicialTest, aKeyThatIsNotANumberEndsWithTheErrorMessage) {
    auto& j = *janela_;
    // Stands in for the product list with one row whose group code is text, which cannot be
    // converted to a number.
    Query dados(modulo_->db());
    dados.setSql("select 'x'::text as codigo_grupo, 1 as codigo_familia, 0 as selecionado");
    dados.open();
    platform::ui::DataGrid visao;
    visao.setQuery(&dados);
    // The columns carry names in the style of the product grid's, so this grid can take its place
    // in the call below.
    visao.addCheckColumn("cxGridDBTableView2SELECIONADO", "SELECIONADO");
    visao.addColumn("cxGridDBTableView2CodigoGrupo", "CODIGO_GRUPO", "", false);
    visao.addColumn("cxGridDBTableView2CodigoFamilia", "CODIGO_FAMILIA", "", false);
    dialogs_.expectError("Ocorreu o seguinte erro: 'x' is not a valid integer value");
    j.MarcaRegistrosCarga(visao, 1, 1, dados);
    // After the error the query must be usable again: controls enabled, no edit left open,
    // progress panel hidden with its label cleared, and the row still unticked.
    EXPECT_FALSE(dados.controlsDisabled());
    EXPECT_FALSE(dados.editing());
    EXPECT_FALSE(j.pnlProgressBar->isVisible());
    EXPECT_EQ(j.cxLblProgressBar->text(), "");
    EXPECT_EQ(dados.fieldByName("SELECIONADO").toInt(), 0);
    // Detaches the grid from the query before the two local objects are destroyed.
    visao.setQuery(nullptr);
}

}  // namespace
