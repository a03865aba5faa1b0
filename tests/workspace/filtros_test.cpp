// Column filters from the headers of the order lists, the columns fixed on
// the left and kept in sight, and the planner's column layout.
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>

#include <algorithm>
#include <map>

#include "fixture.h"

using namespace wstest;
using platform::ui::DataGrid;

namespace {

class FiltrosTest : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        abre(1);
        tamanhoPlanejador();
        periodo("01/03/2026", "31/03/2026");
    }

    // The window as on a planner's 1280 px screen.
    void tamanhoPlanejador() {
        janela_->setWindowState(Qt::WindowNoState);
        janela_->resize(1280, 760);
        QCoreApplication::processEvents();
    }

    // The planner opens a column's filter with the button on its header.
    static QWidget* abreFiltro(DataGrid& g, int coluna) {
        QTableView* visao =
            g.frozenView() && !g.frozenView()->isColumnHidden(coluna) ? g.frozenView() : g.view();
        QHeaderView* cabecalho = visao->horizontalHeader();
        const QPoint botao(
            cabecalho->sectionViewportPosition(coluna) + cabecalho->sectionSize(coluna) - 8,
            cabecalho->height() / 2);
        QTest::mouseClick(cabecalho->viewport(), Qt::LeftButton, {}, botao);
        return g.filterPopup();
    }

    // Ticks (or unticks) a value in an open filter.
    static void marcaValor(QWidget* filtro, const QString& valor, bool marcado = true) {
        auto* valores = filtro->findChild<QListWidget*>(QStringLiteral("valoresFiltro"));
        ASSERT_NE(valores, nullptr);
        const QList<QListWidgetItem*> itens = valores->findItems(valor, Qt::MatchExactly);
        ASSERT_EQ(itens.size(), 1) << valor.toStdString();
        itens.front()->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    }

    // Query rows whose column shows `texto`.
    static std::vector<int> linhasCom(DataGrid& g, int coluna, const QString& texto) {
        std::vector<int> out;
        for (int r = 0; r < g.query()->recordCount(); ++r) {
            if (g.displayText(r, coluna) == texto) {
                out.push_back(r);
            }
        }
        return out;
    }

    // The city of most orders that is not the city of every order.
    static QString cidadeComVarios(DataGrid& g, int coluna) {
        std::map<QString, int> contagem;
        for (int r = 0; r < g.query()->recordCount(); ++r) {
            ++contagem[g.displayText(r, coluna)];
        }
        QString melhor;
        int maior = 0;
        for (const auto& [cidade, n] : contagem) {
            if (n > maior && n < g.query()->recordCount() && !cidade.trimmed().isEmpty()) {
                melhor = cidade;
                maior = n;
            }
        }
        return melhor;
    }

    // The header's button of a column is filled with the filter colour.
    static bool indicaFiltro(DataGrid& g, int coluna) {
        QHeaderView* cabecalho = g.view()->horizontalHeader();
        const QImage imagem = cabecalho->viewport()->grab().toImage();
        const int x =
            cabecalho->sectionViewportPosition(coluna) + cabecalho->sectionSize(coluna) - 16 + 3;
        return imagem.pixelColor(x, 4) == QColor(0x0A, 0x24, 0x6A);
    }

    static int ordem(const QStringList& itens, const QString& texto) {
        return static_cast<int>(itens.indexOf(texto));
    }
};

// A filter on "Cidade" from its header: only that city's orders are shown,
// "Selecionar Todos" ticks only them and the footer counts them; a text to
// match narrows again; "limpar filtros" shows every row with the ticks kept.
TEST_F(FiltrosTest, cityFilterFromTheHeaderLimitsTheTicksAndTheFooter) {
    auto& j = *janela_;
    auto* aba = j.tabPedidoPendente;
    localiza(aba);
    DataGrid& g = *j.cxGridPendentes;
    const int n = j.Q_Pedidos().recordCount();
    const int cidade = g.columnIndex("cxGridPendentesDBTVColumn3");
    const QString escolhida = cidadeComVarios(g, cidade);
    ASSERT_FALSE(escolhida.isEmpty());
    const std::vector<int> daCidade = linhasCom(g, cidade, escolhida);
    ASSERT_GT(daCidade.size(), 1u);
    EXPECT_FALSE(indicaFiltro(g, cidade));
    EXPECT_FALSE(g.filterBar()->isVisible());

    QWidget* filtro = abreFiltro(g, cidade);
    ASSERT_NE(filtro, nullptr);
    EXPECT_TRUE(filtro->isVisible());
    // Every city of the list is offered once, the blank one included.
    auto* valores = filtro->findChild<QListWidget*>(QStringLiteral("valoresFiltro"));
    QStringList oferecidas;
    for (int i = 0; i < valores->count(); ++i) {
        oferecidas.append(valores->item(i)->text());
    }
    EXPECT_EQ(oferecidas.count(escolhida), 1);
    EXPECT_GE(ordem(oferecidas, escolhida), 0);
    marcaValor(filtro, escolhida);
    filtro->close();

    std::vector<int> mostradas = g.visibleRows();
    std::sort(mostradas.begin(), mostradas.end());
    EXPECT_EQ(mostradas, daCidade);
    EXPECT_TRUE(indicaFiltro(g, cidade));
    EXPECT_TRUE(g.filterBar()->isVisible());
    EXPECT_TRUE(g.filterBar()->findChild<QLabel*>()->text().contains("Cidade: " + escolhida))
        << g.filterBar()->findChild<QLabel*>()->text().toStdString();

    aba->b_SelecionarTodos->click();
    EXPECT_EQ(marcadas(g), daCidade);
    const int k = static_cast<int>(daCidade.size());
    EXPECT_EQ(aba->totaisListados().pedidos, k);
    EXPECT_EQ(aba->totaisMarcados().pedidos, k);
    const QString rodape = aba->rodape()->text();
    EXPECT_TRUE(rodape.contains(QString("Listados: %1 pedidos").arg(k))) << rodape.toStdString();
    EXPECT_TRUE(rodape.contains(QString("Marcados: %1 pedidos").arg(k))) << rodape.toStdString();
    aba->b_InverterSelecao->click();
    EXPECT_TRUE(marcadas(g).empty());
    aba->b_SelecionarTodos->click();

    // The text field narrows by a part of the name, whatever its case.
    filtro = abreFiltro(g, cidade);
    ASSERT_NE(filtro, nullptr);
    marcaValor(filtro, escolhida, false);
    QTest::keyClicks(filtro->findChild<QLineEdit*>(QStringLiteral("textoFiltro")),
                     escolhida.right(3).toLower());
    filtro->close();
    std::vector<int> contem;
    for (int r = 0; r < n; ++r) {
        if (g.displayText(r, cidade).contains(escolhida.right(3), Qt::CaseInsensitive)) {
            contem.push_back(r);
        }
    }
    mostradas = g.visibleRows();
    std::sort(mostradas.begin(), mostradas.end());
    EXPECT_EQ(mostradas, contem);
    EXPECT_TRUE(indicaFiltro(g, cidade));

    g.filterBar()->findChild<QToolButton*>(QStringLiteral("limparFiltros"))->click();
    EXPECT_EQ(g.visibleRowCount(), n);
    EXPECT_FALSE(g.hasFilters());
    EXPECT_FALSE(g.filterBar()->isVisible());
    EXPECT_FALSE(indicaFiltro(g, cidade));
    EXPECT_EQ(marcadas(g), daCidade);
    EXPECT_EQ(aba->totaisListados().pedidos, n);
    EXPECT_EQ(aba->totaisMarcados().pedidos, k);

    // The tick column has no filter to open.
    EXPECT_FALSE(g.showFilterPopup("cxGridPendentesDBTVSELECIONADO"));
    EXPECT_EQ(g.filterPopup(), nullptr);
}

// Localizar reads the list again under the planner's filter: ticks go,
// the filter stays and the selection buttons still follow it.
TEST_F(FiltrosTest, localizarKeepsTheFilter) {
    auto& j = *janela_;
    auto* aba = j.tabPedidoPendente;
    localiza(aba);
    DataGrid& g = *j.cxGridPendentes;
    const int cidade = g.columnIndex("cxGridPendentesDBTVColumn3");
    const QString escolhida = cidadeComVarios(g, cidade);
    QWidget* filtro = abreFiltro(g, cidade);
    ASSERT_NE(filtro, nullptr);
    marcaValor(filtro, escolhida);
    filtro->close();
    aba->b_SelecionarTodos->click();
    ASSERT_FALSE(marcadas(g).empty());

    j.B_Localizar->click();
    EXPECT_TRUE(marcadas(g).empty());
    EXPECT_EQ(g.columnFilter(cidade).values, QStringList{escolhida});
    EXPECT_TRUE(g.filterBar()->isVisible());
    const std::vector<int> daCidade = linhasCom(g, cidade, escolhida);
    std::vector<int> mostradas = g.visibleRows();
    std::sort(mostradas.begin(), mostradas.end());
    EXPECT_EQ(mostradas, daCidade);
    aba->b_SelecionarTodos->click();
    EXPECT_EQ(marcadas(g), daCidade);
    EXPECT_EQ(aba->totaisMarcados().pedidos, static_cast<int>(daCidade.size()));

    // The filter popup shows the ticked value again.
    filtro = abreFiltro(g, cidade);
    ASSERT_NE(filtro, nullptr);
    auto* valores = filtro->findChild<QListWidget*>(QStringLiteral("valoresFiltro"));
    EXPECT_EQ(valores->findItems(escolhida, Qt::MatchExactly).front()->checkState(), Qt::Checked);
    filtro->close();
}

// At 1280 px the delivery date, weight and volumes are in sight after
// Localizar; scrolled to the right, the tick and the order number stay on
// the left and still tick the row.
TEST_F(FiltrosTest, keyColumnsInSightAndFixedColumnsAfterScrollingRight) {
    auto& j = *janela_;
    localiza(j.tabPedidoPendente);
    DataGrid& g = *j.cxGridPendentes;
    QTableView* visao = g.view();
    QHeaderView* cabecalho = visao->horizontalHeader();
    const int largura = visao->viewport()->width();
    ASSERT_GT(largura, 1100);
    for (const char* nome : {"cxGridPendentesDBTVDATA_ENTREGA", "cxGridPendentesDBTVTOTAL_PESO",
                             "cxGridPendentesDBTVTOTAL_QTDE"}) {
        const int c = g.columnIndex(nome);
        EXPECT_LE(cabecalho->sectionViewportPosition(c) + cabecalho->sectionSize(c), largura)
            << nome;
        EXPECT_GE(cabecalho->sectionViewportPosition(c), 0) << nome;
    }
    // "Setor Entrega" keeps its least width.
    EXPECT_GE(g.columnWidth(g.columnIndex("cxGridPendentesDESCRICAO_SETOR_ENTREGA")), 150);

    visao->horizontalScrollBar()->setValue(visao->horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    ASSERT_GT(visao->horizontalScrollBar()->value(), 0);
    const int marca = j.tabPedidoPendente->colunaSelecionado();
    const int pedido = g.columnIndex("cxGridPendentesDBTVSEQUENCIAL_PEDIDO");
    const int linha = linhaDe(j.Q_Pedidos(), 114);
    QAbstractItemModel* m = visao->model();
    const QModelIndex celulaPedido = m->index(g.visibleRows().size() > 0 ? [&] {
        const std::vector<int> v = g.visibleRows();
        return static_cast<int>(std::find(v.begin(), v.end(), linha) - v.begin());
    }() : 0, pedido);
    // The scrolling view has moved them out of its left edge...
    EXPECT_LT(visao->visualRect(celulaPedido).right(), 0);
    // ...and the fixed view shows them at the left of the grid.
    QTableView* fixas = g.frozenView();
    ASSERT_NE(fixas, nullptr);
    EXPECT_TRUE(fixas->isVisible());
    EXPECT_LE(fixas->geometry().left(), visao->frameWidth() + 1);
    EXPECT_FALSE(fixas->isColumnHidden(marca));
    EXPECT_FALSE(fixas->isColumnHidden(pedido));
    EXPECT_TRUE(fixas->isColumnHidden(g.columnIndex("cxGridPendentesDBTVColumn3")));
    const QRect noFixo = fixas->visualRect(celulaPedido);
    EXPECT_TRUE(fixas->viewport()->rect().contains(noFixo)) << noFixo.x();
    EXPECT_EQ(m->data(celulaPedido).toString(), "114");
    EXPECT_EQ(fixas->geometry().width(), g.columnWidth(marca) + g.columnWidth(pedido) + 1);

    // A cell the view scrolls back to shows beside the fixed columns, not
    // under them.
    const int romaneio = g.columnIndex("cxGridPendentesDBTVColumn1");
    ASSERT_LT(visao->visualRect(m->index(celulaPedido.row(), romaneio)).left(), fixas->width());
    g.setCurrentColumn(romaneio);
    visao->scrollTo(visao->currentIndex());
    EXPECT_GE(visao->visualRect(visao->currentIndex()).left(), fixas->width() - 1);

    // A click on the fixed tick box ticks the row.
    const QRect caixa = fixas->visualRect(m->index(celulaPedido.row(), marca));
    QTest::mouseClick(fixas->viewport(), Qt::LeftButton, {}, caixa.center());
    EXPECT_EQ(marcadas(g), std::vector<int>{linha});
    EXPECT_EQ(g.currentRow(), linha);
}

// The planner moves and resizes columns (not the tick, nor before the fixed
// ones); a new window finds them as left, for that list and user only.
TEST_F(FiltrosTest, columnLayoutIsKeptAcrossANewWindow) {
    auto& j = *janela_;
    localiza(j.tabPedidoPendente);
    DataGrid& g = *j.cxGridPendentes;
    QHeaderView* cabecalho = g.view()->horizontalHeader();
    const int marca = g.columnIndex("cxGridPendentesDBTVSELECIONADO");
    const int pedido = g.columnIndex("cxGridPendentesDBTVSEQUENCIAL_PEDIDO");
    const int cidade = g.columnIndex("cxGridPendentesDBTVColumn3");
    const int bairro = g.columnIndex("cxGridPendentesDBTVColumn2");
    ASSERT_TRUE(cabecalho->sectionsMovable());
    EXPECT_EQ(cabecalho->sectionResizeMode(marca), QHeaderView::Fixed);

    // What the header's drags do.
    cabecalho->moveSection(cabecalho->visualIndex(cidade), 2);
    cabecalho->resizeSection(bairro, 211);
    cabecalho->moveSection(cabecalho->visualIndex(marca), 6);   // undone
    cabecalho->moveSection(cabecalho->visualIndex(bairro), 0);  // undone
    cabecalho->moveSection(cabecalho->visualIndex(pedido), 7);  // undone
    EXPECT_EQ(cabecalho->visualIndex(marca), 0);
    EXPECT_EQ(cabecalho->visualIndex(pedido), 1);
    EXPECT_EQ(cabecalho->visualIndex(cidade), 2);
    const int bairroVisual = cabecalho->visualIndex(bairro);
    EXPECT_GT(bairroVisual, 2);
    // Localizar fits the columns again, but not those the planner sized.
    j.B_Localizar->click();
    EXPECT_EQ(g.columnWidth(bairro), 211);
    const std::vector<int> ordemEnviados = j.cxGridEnviados->visibleColumns();

    delete janela_;
    janela_ = nullptr;
    abre(1);
    tamanhoPlanejador();
    DataGrid& nova = *janela_->cxGridPendentes;
    QHeaderView* novo = nova.view()->horizontalHeader();
    EXPECT_EQ(novo->visualIndex(cidade), 2);
    EXPECT_EQ(novo->visualIndex(bairro), bairroVisual);
    EXPECT_EQ(nova.columnWidth(bairro), 211);
    // The export writes the columns in the order shown.
    EXPECT_EQ(nova.visibleColumns()[2], cidade);
    localiza(janela_->tabPedidoPendente);
    EXPECT_EQ(nova.columnWidth(bairro), 211);
    // The sent list has a layout of its own.
    localiza(janela_->tabPedidoEnviado);
    EXPECT_EQ(janela_->cxGridEnviados->visibleColumns(), ordemEnviados);

    // Kept under the database user and the list.
    const QSettings ajustes(QSettings::IniFormat, QSettings::UserScope,
                            QStringLiteral("integracao_roteirizacao"), QStringLiteral("grades"));
    const QString usuario = QString::fromUtf8(PQuser(host_));
    const QString guardado = ajustes.value(usuario + "/cxGridPendentesDBTV/colunas").toString();
    EXPECT_TRUE(guardado.startsWith("cxGridPendentesDBTVSEQUENCIAL_PEDIDO="))
        << guardado.toStdString();
    EXPECT_TRUE(guardado.contains(";cxGridPendentesDBTVColumn3="));
    EXPECT_TRUE(guardado.contains("cxGridPendentesDBTVColumn2=211"));
    EXPECT_FALSE(guardado.contains("SELECIONADO"));
}

}  // namespace
