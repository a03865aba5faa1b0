/*
 * Runs a DataGrid against a real Query over a five-row table and checks what the user sees, what
 * the query holds and what the database stores. The fixture opens the query, builds the grid in a
 * window and attaches the two. Clicks, keys, filters and sorts then go in through the grid, while
 * edits and cursor moves go in through the query, and each side is checked for following the
 * other. Row arguments of the grid are zero-based query rows whatever the sort or filter, while
 * the query's recNo counts from one. Two tests without the fixture check the formatters and the
 * value comparison on their own.
 */
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/data_grid.h"
#include "testdb.h"

using platform::Value;
using platform::db::Connection;
using platform::db::Query;
using namespace platform::ui;

namespace {

// The ORDER BY is what makes query row r hold pedido r + 1. The row numbers written into the tests
// depend on that.
const char* kOrders =
    "SELECT sequencial_pedido, razao_social, uf, total_peso, situacao, data_entrega,"
    "       selecionado, marcado"
    "  FROM ui_pedido ORDER BY sequencial_pedido";

// Column indexes of the grid built by the fixture.
enum Col { cSel, cPedido, cRazao, cUf, cPeso, cSituacao, cEntrega, cMarcado };

// The table is shared by the suite, but connection, query and window are rebuilt for each test.
// Ticks, filters and sorting therefore don't carry over, as long as no test writes to the table
// itself.
class DataGridTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        db_ = std::make_unique<testsupport::TestDatabase>("ui");
        // The rows cover the cases the tests need: a date with a time of day (2), a mark already
        // set to 'S' (3), a Null date (4), a Null weight (5), and the situations A, C and R.
        // Changing one value shifts the expected sums, orders and texts further down.
        db_->exec(
            "CREATE TABLE ui_pedido ("
            "  sequencial_pedido integer PRIMARY KEY,"
            "  razao_social varchar(60),"
            "  uf varchar(2),"
            "  total_peso numeric(12,3),"
            "  situacao varchar(1),"
            "  data_entrega timestamp(0),"
            "  selecionado integer NOT NULL DEFAULT 0,"
            "  marcado varchar(1) NOT NULL DEFAULT 'N');"
            "INSERT INTO ui_pedido VALUES"
            " (1, 'Alfa Ltda', 'SP', 10.5, 'A', '2024-03-01', 0, 'N'),"
            " (2, 'Beta SA', 'RJ', 2.25, 'C', '2024-03-02 14:30:00', 0, 'N'),"
            " (3, 'Gama ME', 'SP', 7, 'R', '2024-03-03', 0, 'S'),"
            " (4, 'Delta', 'MG', 1, 'A', NULL, 0, 'N'),"
            " (5, 'Epsilon', 'SP', NULL, 'A', '2024-03-05', 0, 'N');");
    }
    static void TearDownTestSuite() { db_.reset(); }

    void SetUp() override {
        conn_.setParams({"SERVER NAME=" + db_->conninfo()});
        conn_.open();
        query_ = std::make_unique<Query>(conn_, "Q_Pedidos");
        query_->setSql(kOrders);
        query_->open();

        window_ = std::make_unique<QWidget>();
        window_->setObjectName("F_Teste");
        auto* layout = new QVBoxLayout(window_.get());
        auto* g = new DataGrid(window_.get());
        g->setObjectName("cxGridPendentes");
        layout->addWidget(g);
        // Columns must be added in the order of Col, because the tests pass its enumerators as
        // column indexes.
        g->addCheckColumn("cxGridPendentesDBTVSELECIONADO", "SELECIONADO");
        g->addColumn("cxGridPendentesDBTVSEQUENCIAL_PEDIDO", "SEQUENCIAL_PEDIDO", "Pedido");
        g->addColumn("cxGridPendentesDBTVRAZAO_SOCIAL", "RAZAO_SOCIAL", "Razão Social");
        g->addColumn("cxGridPendentesDBTVUF", "UF", "UF");
        ColumnOptions peso;
        peso.caption = "Peso";
        peso.format = numberMask("##,##0.00");
        g->addColumn("cxGridPendentesDBTVTOTAL_PESO", "TOTAL_PESO", peso);
        // The last argument hides the column. It still takes index 5, so the columns after it keep
        // the positions Col gives them.
        g->addColumn("cxGridPendentesDBTVSITUACAO", "SITUACAO", "Situação", false);
        g->addColumn("cxGridPendentesDBTVDATA_ENTREGA", "DATA_ENTREGA", "Entrega");
        // "S" and "N" are the values written for ticked and unticked. The first check column names
        // none and works with 1 and 0.
        g->addCheckColumn("cxGridPendentesDBTVMARCADO", "MARCADO", "Marcado", "S", "N");
        g->setQuery(query_.get());
        window_->resize(900, 400);
        window_->show();
        // Clicks and pixel grabs need a window that is laid out and on screen. A fatal failure
        // here makes the test framework skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    void TearDown() override {
        // The window goes first because its grid still refers to the query, and the query goes
        // before the connection it runs on is closed.
        window_.reset();
        query_.reset();
        conn_.close();
    }

    // The grid as a test of the module finds it: by its name in the window.
    DataGrid& grid() {
        auto* g = window_->findChild<DataGrid*>("cxGridPendentes");
        EXPECT_NE(g, nullptr);
        return *g;
    }

    // Takes a query row, so a click finds the same record after sorting. The assertion returns
    // from this helper only; the calling test goes on after a failure.
    void click(int row, int column) {
        const QRect r = grid().cellRect(row, column);
        ASSERT_FALSE(r.isEmpty()) << "row " << row << " column " << column;
        QTest::mouseClick(grid().view()->viewport(), Qt::LeftButton, {}, r.center());
    }

    // A separate session's view of the table, to see what reached the database.
    std::string stored(const std::string& column, int pedido) {
        Connection other;
        other.setParams({"SERVER NAME=" + db_->conninfo()});
        Query q(other);
        // The column name is joined into the text because SQL parameters can stand for values but
        // not for identifiers. The cast to text lets integer and varchar columns be compared as
        // strings alike.
        q.setSql("SELECT " + column + "::text AS v FROM ui_pedido WHERE sequencial_pedido = :p");
        q.setParam("p", pedido);
        q.open();
        return q.fieldByName("v").toString();
    }

    static std::unique_ptr<testsupport::TestDatabase> db_;
    // Members are destroyed in reverse order of declaration, which gives window, query,
    // connection, the same order TearDown uses.
    Connection conn_;
    std::unique_ptr<Query> query_;
    std::unique_ptr<QWidget> window_;
};

std::unique_ptr<testsupport::TestDatabase> DataGridTest::db_;

// Turns query rows into order numbers and keeps their sequence, so an expectation can name the
// records: rows {0, 2, 4} become {1, 3, 5}.
std::vector<int> pedidos(DataGrid& g, const std::vector<int>& rows) {
    std::vector<int> out;
    for (int r : rows) {
        out.push_back(static_cast<int>(g.cellValue(r, cPedido).toInt()));
    }
    return out;
}

}  // namespace

TEST(DisplayFormat, masksAndDefaultsShowValuesAsTheHostDoes) {
    const auto when = platform::DateTime::fromParts(2024, 3, 2, 14, 30, 5);
    const auto day = platform::DateTime::fromParts(2024, 3, 2);
    struct Case {
        Formatter format;
        Value value;
        QString expected;
    };
    // Point groups thousands and comma marks decimals, whatever the mask's own punctuation. Text
    // that reads as a number is masked ("12.5" gives "12,50"), other text passes through ("2,5
    // kg"), and Null gives an empty text. Without a mask, a date at midnight is shown without its
    // time.
    const std::vector<Case> cases = {
        {numberMask("##,##0.00"), Value(1234.5), "1.234,50"},
        {numberMask("##,##0"), Value(7), "7"},
        {numberMask("Total:,0"), Value(20000), "Total:20.000"},
        {numberMask("##,##0.00"), Value(), ""},
        {numberMask("##,##0.00"), Value("2,5 kg"), "2,5 kg"},
        {numberMask("##,##0.00"), Value("12.5"), "12,50"},
        {dateMask("dd/mm/yyyy"), Value(when), "02/03/2024"},
        {dateMask("hh:nn"), Value(when), "14:30"},
        {dateMask("dd/mm/yyyy"), Value(), ""},
        {defaultDisplayText, Value(1520.5), "1520,5"},
        {defaultDisplayText, Value(42), "42"},
        {defaultDisplayText, Value(when), "02/03/2024 14:30:05"},
        {defaultDisplayText, Value(day), "02/03/2024"},
        {defaultDisplayText, Value("texto"), "texto"},
        {defaultDisplayText, Value(), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.format(c.value), c.expected) << c.expected.toStdString();
    }
}

TEST(DisplayFormat, gridOrderPutsNullFirstAndComparesNumbersByValue) {
    struct Case {
        Value a, b;
        int sign;
    };
    // The text cases rule out a plain comparison of character codes. By code 'A' (65) comes before
    // 'a' (97) and 'Z' (90) before 'á' (225), which would reverse "abc" against "Abd" and "Zeca"
    // against "água".
    const std::vector<Case> cases = {
        {Value(), Value(1), -1},
        {Value(), Value(), 0},
        {Value(9), Value(10), -1},
        {Value(2.5), Value(2), 1},
        {Value("abc"), Value("Abd"), -1},
        {Value("ÁGUA"), Value("banana"), -1},
        {Value("Zeca"), Value("água"), 1},
        {Value(platform::DateTime(2.0)), Value(platform::DateTime(1.5)), 1},
    };
    for (const Case& c : cases) {
        const int got = compareValues(c.a, c.b);
        // Reduces the result to -1, 0 or 1, so compareValues is held to the sign and not to a
        // size: a result of -7 becomes 0 - 1 = -1.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a.toString() << " vs " << c.b.toString();
    }
}

TEST_F(DataGridTest, hiddenColumnIsNotShownButItsValuesAndTextsAreReadable) {
    DataGrid& g = grid();
    // Hiding a column doesn't renumber the others: the list skips 5 and goes on with 6 and 7.
    EXPECT_EQ(g.visibleColumns(),
              (std::vector<int>{cSel, cPedido, cRazao, cUf, cPeso, cEntrega, cMarcado}));
    EXPECT_TRUE(g.view()->isColumnHidden(cSituacao));
    EXPECT_FALSE(g.isColumnVisible(cSituacao));
    EXPECT_EQ(g.columnIndex("cxGridPendentesDBTVSITUACAO"), cSituacao);
    // The field lookup ignores case, since the column was added with "SITUACAO".
    EXPECT_EQ(g.columnForField("situacao"), cSituacao);
    EXPECT_EQ(g.displayText(2, cSituacao), "R");
    EXPECT_EQ(g.cellValue(1, cSituacao), Value("C"));

    // Captions, formats and defaults as the view shows them.
    QAbstractItemModel* m = g.view()->model();
    EXPECT_EQ(m->headerData(cRazao, Qt::Horizontal).toString(), "Razão Social");
    // With no sort or filter set, display position and query row are the same, so the model can be
    // asked for row 0 directly.
    EXPECT_EQ(m->index(0, cPeso).data().toString(), "10,50");
    EXPECT_EQ(m->index(4, cPeso).data().toString(), "");
    EXPECT_EQ(m->index(0, cEntrega).data().toString(), "01/03/2024");
    EXPECT_EQ(m->index(1, cEntrega).data().toString(), "02/03/2024 14:30:00");
    // No alignment was asked for in SetUp; a numeric field is right-aligned by default.
    EXPECT_EQ(m->index(0, cPedido).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);

    // A field no column shows is still reachable by name.
    EXPECT_EQ(g.fieldValue(3, "razao_social"), Value("Delta"));
    // An unknown field name gives Null and doesn't throw.
    EXPECT_TRUE(g.fieldValue(3, "NAO_EXISTE").isNull());

    g.setColumnVisible(cSituacao, true);
    g.setColumnVisible(cUf, false);
    EXPECT_EQ(g.visibleColumns(),
              (std::vector<int>{cSel, cPedido, cRazao, cPeso, cSituacao, cEntrega, cMarcado}));
}

TEST_F(DataGridTest, rowsAFilterHidesAreNotVisited) {
    DataGrid& g = grid();
    g.setColumnFilter(cUf, QString("SP"));
    EXPECT_EQ(pedidos(g, g.visibleRows()), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(g.visibleRowCount(), 3);

    std::vector<int> visited, cursor;
    // Each step moves the query's cursor before the callback runs, so code in the callback can
    // read the visited record through fieldByName. Without that, the cursor list would not come
    // out as 1, 3, 5.
    g.forEachVisibleRow([&](int row) {
        visited.push_back(row);
        cursor.push_back(static_cast<int>(query_->fieldByName("sequencial_pedido").toInt()));
        EXPECT_EQ(g.currentRow(), row);
    });
    EXPECT_EQ(visited, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(cursor, (std::vector<int>{1, 3, 5}));

    // A second filter narrows further: both must accept.
    g.setColumnFilter(cPeso, [](const Value& v) { return !v.isNull() && v.toDouble() > 5; });
    // Pedido 5 passes the UF filter but has a Null weight, which the lambda refuses. Weights 10.5
    // and 7 remain.
    EXPECT_EQ(pedidos(g, g.visibleRows()), (std::vector<int>{1, 3}));
    g.clearColumnFilter(cUf);
    // The weight filter stays in force when the other is removed. The result is the same because
    // the readmitted rows weigh 2.25 and 1, both below the limit.
    EXPECT_EQ(pedidos(g, g.visibleRows()), (std::vector<int>{1, 3}));
    g.clearFilters();
    EXPECT_FALSE(g.hasFilters());
    EXPECT_EQ(g.visibleRowCount(), 5);

    // Filtering on a formatted column compares what the user sees.
    g.setColumnFilter(cPeso, QString("2,25"));
    EXPECT_EQ(pedidos(g, g.visibleRows()), (std::vector<int>{2}));
}

TEST_F(DataGridTest, checkBoxClickPostsIntoTheCachedRowAndNotTheDatabase) {
    DataGrid& g = grid();
    QSignalSpy toggled(&g, &DataGrid::checkToggled);

    click(1, cSel);
    // The tick is looked up in the query by zero-based row, so row 1 here is the record that recNo
    // reports as 2.
    EXPECT_EQ(query_->value(1, query_->fieldIndex("selecionado")), Value(1));
    EXPECT_TRUE(g.isChecked(1, cSel));
    EXPECT_EQ(query_->recNo(), 2);  // the click focused the row
    ASSERT_EQ(toggled.count(), 1);
    // The signal carries the query row, the column and the new state.
    EXPECT_EQ(toggled[0], (QList<QVariant>{1, int(cSel), true}));

    click(1, cSel);
    EXPECT_EQ(query_->value(1, query_->fieldIndex("selecionado")), Value(0));

    // Space on the focused check-box cell ticks it too.
    g.setCurrentRow(3);
    g.setCurrentColumn(cSel);
    g.view()->setFocus();
    QTest::keyClick(g.view(), Qt::Key_Space);
    EXPECT_EQ(query_->value(3, query_->fieldIndex("selecionado")), Value(1));

    // A column with its own values stores them in the field's type (text).
    click(0, cMarcado);
    click(2, cMarcado);
    EXPECT_EQ(query_->value(0, query_->fieldIndex("marcado")), Value("S"));
    EXPECT_EQ(query_->value(2, query_->fieldIndex("marcado")), Value("N"));
    // Two clicks on row 1, one press of Space and two clicks on the mark column make five.
    EXPECT_EQ(toggled.count(), 5);
    EXPECT_EQ(toggled.last(), (QList<QVariant>{2, int(cMarcado), false}));

    // A click outside a check-box column changes nothing.
    click(0, cRazao);
    EXPECT_EQ(toggled.count(), 5);

    // Pedido 4 is query row 3, ticked above by Space: the query's cached row holds 1 while the
    // table still holds 0.
    EXPECT_EQ(stored("selecionado", 4), "0");
    EXPECT_EQ(stored("marcado", 1), "N");
    EXPECT_EQ(stored("marcado", 3), "S");
}

TEST_F(DataGridTest, selectionHelpersChangeOnlyTheRowsTheFilterShows) {
    DataGrid& g = grid();
    const int sel = query_->fieldIndex("selecionado");
    // Reads the ticks from the query for all rows, filtered out or not, so a change to a hidden
    // row would be noticed.
    auto ticks = [&] {
        std::vector<int> out;
        for (int r = 0; r < query_->recordCount(); ++r) {
            out.push_back(static_cast<int>(query_->value(r, sel).toInt()));
        }
        return out;
    };
    g.setChecked(1, cSel, true);  // RJ, stays outside the filter
    g.setColumnFilter(cUf, QString("SP"));

    // The spies are created after the filter is set, so that signals from filtering don't enter
    // the counts.
    QSignalSpy resets(g.model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(g.model(), &QAbstractItemModel::dataChanged);
    g.checkAll(cSel);
    // Rows 0, 2 and 4 are the SP rows. Row 1 keeps the tick it got before the filter, and row 3
    // stays unticked.
    EXPECT_EQ(ticks(), (std::vector<int>{1, 1, 1, 0, 1}));
    EXPECT_EQ(resets.count(), 1);  // display updates suspended, one reset at the end
    EXPECT_EQ(changes.count(), 0);

    // Makes the visible ticks uneven so that inverting differs from setting or clearing: rows 0, 2
    // and 4 go from 1, 0, 1 to 0, 1, 0, and hidden row 1 keeps its 1.
    g.setChecked(2, cSel, false);
    g.invertChecks(cSel);
    EXPECT_EQ(ticks(), (std::vector<int>{0, 1, 1, 0, 0}));
    g.uncheckAll(cSel);
    EXPECT_EQ(ticks(), (std::vector<int>{0, 1, 0, 0, 0}));

    // Not a check-box column: nothing happens.
    g.checkAll(cRazao);
    EXPECT_EQ(ticks(), (std::vector<int>{0, 1, 0, 0, 0}));
    EXPECT_EQ(stored("selecionado", 2), "0");
}

TEST_F(DataGridTest, textColourHookColoursUnselectedCellsOfItsRows) {
    DataGrid& g = grid();
    // The hook receives a query row, which it can pass straight to fieldValue. It reads a column
    // that is hidden, so colouring doesn't depend on what is shown.
    g.setTextColorHook([&g](int row, int) -> std::optional<QColor> {
        const QString s = QString::fromStdString(g.fieldValue(row, "SITUACAO").toString());
        if (s == "C" || s == "R") {
            return QColor(Qt::red);
        }
        return QColor(Qt::black);
    });
    QAbstractItemModel* m = g.view()->model();
    struct Case {
        int row;
        QColor colour;
    };
    for (const Case& c :
         {Case{0, Qt::black}, Case{1, Qt::red}, Case{2, Qt::red}, Case{3, Qt::black}}) {
        for (int col : {cPedido, cRazao, cEntrega}) {
            EXPECT_EQ(m->index(c.row, col).data(Qt::ForegroundRole).value<QBrush>().color(),
                      c.colour)
                << "row " << c.row << " column " << col;
        }
    }

    // Drawn: the red row's text has red pixels, the black row's none.
    g.setCurrentRow(4);  // the selection is elsewhere
    // Counts clearly red pixels in the drawn cell. The thresholds leave out the pale or dark edge
    // pixels that smoothed text produces, and the grab includes what the view paints beyond the
    // model's colour role.
    auto redPixels = [&](int row) {
        const QRect r = g.cellRect(row, cRazao);
        const QImage img = g.view()->viewport()->grab(r).toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const QColor p = img.pixelColor(x, y);
                n += p.red() > 150 && p.green() < 90 && p.blue() < 90;
            }
        }
        return n;
    };
    EXPECT_GT(redPixels(1), 0);
    EXPECT_EQ(redPixels(0), 0);
    // A selected cell keeps the selection colours.
    g.setCurrentRow(1);
    // The hook still answers red for this row, so the missing red shows that the selection colour
    // takes precedence when drawing.
    EXPECT_EQ(redPixels(1), 0);
}

TEST_F(DataGridTest, footerSummarisesTheVisibleRowsUnderItsColumns) {
    DataGrid& g = grid();
    // A mask given here applies to the footer only. The summaries below name none and use the
    // format of their column.
    g.setFooterSummary(cPedido, Summary::Count, numberMask("Total:,0"));
    g.setFooterSummary(cPeso, Summary::Sum);
    g.setFooterSummary(cRazao, Summary::Min);
    g.setFooterSummary(cEntrega, Summary::Max);
    g.setFooterSummary(cUf, Summary::Average);  // text values: no average
    auto* footer = g.findChild<QWidget*>("footer");
    ASSERT_NE(footer, nullptr);
    EXPECT_TRUE(footer->isVisible());

    EXPECT_EQ(g.footerText(cPedido), "Total:5");
    // 10.5 + 2.25 + 7 + 1 = 20.75, shown with two decimals by the weight column's mask.
    EXPECT_EQ(g.footerText(cPeso), "20,75");  // the column's own format; Null left out
    EXPECT_EQ(g.footerText(cRazao), "Alfa Ltda");
    EXPECT_EQ(g.footerText(cEntrega), "05/03/2024");
    EXPECT_TRUE(g.footerValue(cUf).isNull());
    EXPECT_EQ(g.footerText(cSel), "");  // no summary there

    g.setColumnFilter(cUf, QString("SP"));
    EXPECT_EQ(g.footerText(cPedido), "Total:3");
    // Only the SP rows are summed: 10.5 + 7 = 17.5, with the Null weight of pedido 5 skipped.
    EXPECT_EQ(g.footerText(cPeso), "17,50");

    g.clearFilters();
    g.setFooterSummary(cSel, Summary::Sum);
    click(0, cSel);
    click(2, cSel);
    // Ticks are stored as 1 and 0, so their sum is the number of ticked rows. It follows the two
    // clicks without the summary being set again.
    EXPECT_EQ(g.footerValue(cSel), Value(2));
    g.grab();  // painting the footer reads the same texts

    g.clearFooterSummary(cPedido);
    EXPECT_EQ(g.footerText(cPedido), "");
}

TEST_F(DataGridTest, sortingChangesTheDisplayOrderThatIterationFollows) {
    DataGrid& g = grid();
    g.sortByColumn(cPeso, Qt::DescendingOrder);
    // The weights run 10.5, 7, 2.25, 1, Null. Null ranks lowest in compareValues, hence it comes
    // first ascending and last descending.
    EXPECT_EQ(pedidos(g, g.visibleRows()), (std::vector<int>{1, 3, 2, 4, 5}));  // Null last

    // A click on the header sorts ascending by that column.
    QHeaderView* header = g.view()->horizontalHeader();
    // The section position is the column's left edge inside the header, so five pixels to the
    // right falls within that column.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(cRazao) + 5, header->height() / 2));
    EXPECT_EQ(pedidos(g, g.visibleRows()), (std::vector<int>{1, 2, 4, 5, 3}));

    // An edited text moves to its new place at once (its collation key is
    // made anew), and accents and case do not push it to the end.
    query_->setRecNo(3);
    // The edit goes through the query and not the grid, so the grid has to notice it by itself.
    // Record 3 is query row 2 wherever the sort shows it.
    query_->edit();
    query_->setField("razao_social", Value("ágil"));
    query_->post();
    // With the accent ignored, "ágil" comes before "Alfa" because g precedes l. By character code
    // it would come last.
    EXPECT_EQ(pedidos(g, g.visibleRows()), (std::vector<int>{3, 1, 2, 4, 5}));

    g.sortByColumn(cEntrega, Qt::AscendingOrder);
    g.setColumnFilter(cUf, QString("SP"));
    std::vector<int> visited;
    g.forEachVisibleRow([&](int row) { visited.push_back(row); });
    // Pedido 4, whose date is Null, would lead this order, but the UF filter removes it. The dates
    // left are 1, 3 and 5 March.
    EXPECT_EQ(pedidos(g, visited), (std::vector<int>{1, 3, 5}));

    g.clearFilters();
    g.clearSort();
    // Without a sort the rows return to the query's order. The edited name has not moved its
    // record within the query.
    EXPECT_EQ(pedidos(g, g.visibleRows()), (std::vector<int>{1, 2, 3, 4, 5}));

    // Switches off sorting by header click; the click that sorted the rows earlier now leaves them
    // in place.
    g.setSortingEnabled(false);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(cRazao) + 5, header->height() / 2));
    EXPECT_EQ(pedidos(g, g.visibleRows()), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(DataGridTest, focusedRowAndQueryCursorFollowEachOther) {
    DataGrid& g = grid();
    QSignalSpy moved(&g, &DataGrid::currentRowChanged);
    click(3, cRazao);
    EXPECT_EQ(query_->recNo(), 4);
    EXPECT_EQ(g.currentRow(), 3);
    EXPECT_EQ(g.currentColumn(), cRazao);
    EXPECT_FALSE(moved.isEmpty());
    EXPECT_EQ(moved.last().at(0).toInt(), 3);

    // The opposite direction: moving the cursor moves the focus, again one apart in numbering
    // (record 2 is row 1).
    query_->setRecNo(2);
    EXPECT_EQ(g.currentRow(), 1);
    EXPECT_EQ(g.currentColumn(), cRazao);  // the column stays
    query_->last();
    EXPECT_EQ(g.currentRow(), 4);

    // What the window's Enter key needs: the column can be read and set.
    g.setCurrentColumn(cEntrega);
    EXPECT_EQ(g.currentColumn(), cEntrega);
    g.setCurrentColumn(cSituacao);  // hidden: refused
    EXPECT_EQ(g.currentColumn(), cEntrega);

    // After sorting, the same query row stays focused.
    g.sortByColumn(cPedido, Qt::DescendingOrder);
    // currentRow is a query row, while the view's index is a display position. Pedido 5 is row 4
    // in the query and position 0 in descending order.
    EXPECT_EQ(g.currentRow(), 4);
    EXPECT_EQ(g.view()->currentIndex().row(), 0);  // shown first now
    click(1, cPedido);
    EXPECT_EQ(query_->recNo(), 2);
    // Pedido 2 is query row 1; in the order 5, 4, 3, 2, 1 it stands at position 3.
    EXPECT_EQ(g.view()->currentIndex().row(), 3);

    // Reopening puts the cursor and the focus on the first row again.
    query_->close();
    query_->open();
    EXPECT_EQ(g.currentRow(), 0);
}

TEST_F(DataGridTest, disabledControlsSuspendTheViewUntilOneResetOnEnable) {
    DataGrid& g = grid();
    QSignalSpy resets(g.model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(g.model(), &QAbstractItemModel::dataChanged);

    query_->disableControls();
    query_->setRecNo(3);
    query_->edit();
    query_->setField("razao_social", Value("Gama Alterada"));
    query_->post();
    EXPECT_EQ(changes.count(), 0);
    // The cursor is on record 3, which would be row 2 if the grid were following.
    EXPECT_NE(g.currentRow(), 2);  // the view does not follow meanwhile

    // Reopened with fewer rows while suspended: painting must cope.
    query_->setSql(std::string(kOrders) + " LIMIT 2");
    query_->open();
    g.grab();
    // The view keeps the row count from before the suspension although the query now has two rows.
    // Rows 2 to 4 therefore have no record behind them, and their text must come back empty
    // instead of being read from the query.
    EXPECT_EQ(g.view()->model()->rowCount(), 5);
    EXPECT_EQ(g.displayText(4, cRazao), "");

    query_->enableControls();
    // The cursor move, the edit and the reopening are covered together by this single reset, after
    // which row count and focus agree with the query again.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(g.view()->model()->rowCount(), 2);
    EXPECT_EQ(g.currentRow(), 0);
    g.grab();
}

TEST_F(DataGridTest, doubleClickReportsTheQueryRow) {
    DataGrid& g = grid();
    QSignalSpy dbl(&g, &DataGrid::rowDoubleClicked);
    // Descending order separates the two numberings: query row 1 is shown at position 3, so the 1
    // reported below can only be the query row.
    g.sortByColumn(cPedido, Qt::DescendingOrder);
    const QRect r = g.cellRect(1, cRazao);
    // What a double click delivers to a widget: a click, then the double click.
    QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(g.view()->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(dbl.count(), 1);
    EXPECT_EQ(dbl[0].at(0).toInt(), 1);
}

TEST_F(DataGridTest, destroyingTheQueryFirstLeavesAnEmptyGrid) {
    DataGrid& g = grid();
    // The reverse of TearDown's order. The grid must let go of the query when it is destroyed, or
    // the calls below would reach a dead object.
    query_.reset();
    EXPECT_EQ(g.view()->model()->rowCount(), 0);
    EXPECT_EQ(g.visibleRowCount(), 0);
    EXPECT_EQ(g.query(), nullptr);
    g.grab();
}

TEST_F(DataGridTest, twentyThousandRowsFilterTickAndSummarise) {
    DataGrid& g = grid();
    Query big(conn_, "Q_Grande");
    // The aliases repeat the field names of the fixture's query, so the existing columns fit
    // without being added again. Every fourth row is SP, which gives 20000 / 4 = 5000.
    big.setSql(
        "SELECT n AS sequencial_pedido, 'Cliente ' || n AS razao_social,"
        "       CASE WHEN n % 4 = 0 THEN 'SP' ELSE 'RJ' END AS uf,"
        "       (n % 100)::numeric AS total_peso, 'A' AS situacao,"
        "       NULL::timestamp AS data_entrega, 0 AS selecionado, 'N' AS marcado"
        "  FROM generate_series(1, 20000) AS n ORDER BY n");
    big.open();
    g.setQuery(&big);
    g.setFooterSummary(cPedido, Summary::Count, numberMask("Total:,0"));
    EXPECT_EQ(g.visibleRowCount(), 20000);
    EXPECT_EQ(g.footerText(cPedido), "Total:20.000");

    g.setColumnFilter(cUf, QString("SP"));
    EXPECT_EQ(g.visibleRowCount(), 5000);
    g.checkAll(cSel);
    const int sel = big.fieldIndex("selecionado");
    int ticked = 0;
    // Walks all the rows and not just the filtered ones, so the total would exceed 5000 if
    // checkAll had reached a hidden row.
    for (int r = 0; r < big.recordCount(); ++r) {
        ticked += static_cast<int>(big.value(r, sel).toInt());
    }
    EXPECT_EQ(ticked, 5000);
    EXPECT_EQ(g.footerValue(cPedido), Value(5000));
    // Row 19999 holds n = 20000, a multiple of 4 and so SP. The row before it is RJ and was
    // filtered out.
    EXPECT_TRUE(g.isChecked(19999, cSel));  // pedido 20000
    EXPECT_FALSE(g.isChecked(19998, cSel));

    g.sortByColumn(cPeso, Qt::DescendingOrder);
    const std::vector<int> rows = g.visibleRows();
    ASSERT_EQ(rows.size(), 5000u);
    // SP rows have n divisible by 4, so n % 100 is too, and the largest such remainder is 96, not
    // 99.
    EXPECT_EQ(big.value(rows.front(), big.fieldIndex("total_peso")), Value(96.0));
    g.grab();

    // A loop over the query moves the focus row by row; the view catches up
    // with one scroll when the queued events are processed.
    g.clearSort();
    g.clearFilters();
    for (big.first(); !big.eof(); big.next()) {
    }
    EXPECT_EQ(g.currentRow(), 19999);
    // The scroll is queued, so before this call the focused row may still lie outside the visible
    // area.
    QCoreApplication::processEvents();
    const QRect focused = g.view()->visualRect(g.view()->currentIndex());
    EXPECT_TRUE(g.view()->viewport()->rect().intersects(focused));
    // The local query is destroyed when the test returns, so the grid is handed back the fixture's
    // query, which lives until TearDown.
    g.setQuery(query_.get());
}
