/*
 * Shows the rows of a query in a table with check boxes, column filters, sorting, fixed columns
 * and a footer of summaries. Cells pass from the query through a source model and a filtering,
 * sorting proxy to the view; the public methods speak of query rows counted from 0, the views of
 * proxy indexes, so each crossing goes through mapToSource or mapFromSource. The query's cursor
 * and the view's current cell follow each other, and syncing_ stops them from answering one
 * another. Width, visibility and order changes made by the grid itself run with ownChange_ raised;
 * those made without it count as the user's. The fixed columns are a second table over the same
 * proxy and selection model, and footer values are computed on demand once footerDirty_ is set.
 */
#include "platform/ui/data_grid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace platform::ui {

namespace {

// Check boxes drawn in the middle of the cell and toggled by a click anywhere
// in it or by the space key; other cells are drawn as usual.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws a check cell in two steps: first the empty item with its background and selection,
    // then the indicator alone in the centre.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!(index.flags() & Qt::ItemIsUserCheckable)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // Without the indicator flag and the text the style paints just the panel; left in, it
        // would draw a second box at its usual place beside the text.
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        // This copy measures and draws the indicator. The option as passed in does not carry the
        // index's features, so the flag that makes the style report the indicator's rectangle is
        // set by hand.
        QStyleOptionViewItem box = option;
        box.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect indicator =
            style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, widget);
        // Takes only the size from the style and centres it in the cell: an indicator 14 wide in a
        // cell 24 wide that starts at 100 is drawn from 105.
        box.rect =
            QStyle::alignedRect(option.direction, Qt::AlignCenter, indicator.size(), option.rect);
        // Both bits are cleared before one is set, so the style never sees a box that is on and
        // off at once.
        box.state &= ~(QStyle::State_On | QStyle::State_Off);
        box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                           : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
    }

    // Decides which events toggle: the switch returns for those that do not, and those that break
    // out of it reach the setData at the end.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // A disabled check cell is still drawn as a box but does not react to clicks or keys.
        if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled)) {
            return false;
        }
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                return false;  // the view focuses the cell; the release toggles
            case QEvent::MouseButtonDblClick:
                // The release that follows toggles again, as a second click does.
                return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            case QEvent::MouseButtonRelease: {
                auto* me = static_cast<QMouseEvent*>(event);
                // A release with another button, or one that lands outside the cell, leaves the
                // value as it was.
                if (me->button() != Qt::LeftButton ||
                    !option.rect.contains(me->position().toPoint())) {
                    return false;
                }
                break;
            }
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key != Qt::Key_Space && key != Qt::Key_Select) {
                    return false;
                }
                break;
            }
            default:
                return false;
        }
        // Any state other than Checked becomes Checked. The model has the last word: its answer
        // tells the view whether the event was used.
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
};

// The scrolling view: a cell it scrolls to is not left under the fixed
// columns laid over its left side.
class GridView : public QTableView {
public:
    using QTableView::QTableView;

    // The pixels the fixed columns cover on the left for a cell of `column`
    // (0 for the fixed columns themselves, or without any).
    std::function<int(int column)> covered;

    // Lets the table scroll as usual, then scrolls back by whatever part of the cell is still
    // covered. With 120 pixels covered and the cell's left edge at 80, the bar goes back by 40.
    // This counts in pixels, so it relies on the per-pixel scroll mode that setFrozenColumns sets.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override {
        QTableView::scrollTo(index, hint);
        const int width = index.isValid() && covered ? covered(index.column()) : 0;
        const int left = width > 0 ? visualRect(index).left() : 0;
        if (left < width) {
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (width - left));
        }
    }
};

// The grid's standard look, shared by the view of the fixed columns.
void setUpView(QTableView* view, QWidget* owner) {
    // Each view gets a delegate of its own, owned by that view, so deleting one view leaves the
    // other's delegate alone.
    view->setItemDelegate(new GridDelegate(view));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    // Fixed row heights: the view never measures rows, whatever their number.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The height follows the font of the grid, not of the view, so the rows of the fixed and the
    // scrolling table have the same height and stay level.
    view->verticalHeader()->setDefaultSectionSize(owner->fontMetrics().height() + 6);
    view->horizontalHeader()->setSectionsClickable(true);
    view->horizontalHeader()->setHighlightSections(false);
    // Section -1 means no sorting. It has to be set before sorting is enabled on the view, because
    // enabling sorts at once by whatever the indicator says.
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Lets a further click on a column sorted in descending order drop the sort, which brings back
    // the query's own order.
    view->horizontalHeader()->setSortIndicatorClearable(true);

    // The grid's standard colours: white rows alternating with #F1F0ED, a
    // dark blue selection that stays when the grid loses focus.
    QPalette pal = view->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Base, Qt::white);
        pal.setColor(group, QPalette::AlternateBase, QColor(0xF1, 0xF0, 0xED));
        pal.setColor(group, QPalette::Highlight, QColor(0x0A, 0x24, 0x6A));
        pal.setColor(group, QPalette::HighlightedText, Qt::white);
        pal.setColor(group, QPalette::Text, Qt::black);
    }
    view->setPalette(pal);
    QPalette headerPal = view->horizontalHeader()->palette();
    headerPal.setColor(QPalette::Button, QColor(0xDE, 0xDE, 0xBC));
    view->horizontalHeader()->setPalette(headerPal);
}

// Background of the filter button while its column has a filter; the same blue as the selection
// set in setUpView.
const QColor kFilteredColor(0x0A, 0x24, 0x6A);

// The filter of one column: a text to match and the column's distinct
// values to tick, applied to the grid as they change.
class FilterPopup : public QFrame {
public:
    // Fills itself from the grid's present filter and then writes each change straight back
    // through apply(), so there is no confirm step.
    FilterPopup(DataGrid* grid, int column)
        : QFrame(grid, Qt::Popup),
          grid_(grid),
          column_(column),
          text_(new QLineEdit(this)),
          values_(new QListWidget(this)) {
        setObjectName(QStringLiteral("filtroColuna"));
        // Closing destroys the popup, so the grid must not assume that one it opened earlier still
        // exists.
        setAttribute(Qt::WA_DeleteOnClose);
        setFrameShape(QFrame::StyledPanel);
        const ColumnFilter current = grid->columnFilter(column);
        text_->setObjectName(QStringLiteral("textoFiltro"));
        text_->setPlaceholderText(QCoreApplication::translate("platform", "Contém o texto"));
        text_->setClearButtonEnabled(true);
        text_->setText(current.text);
        values_->setObjectName(QStringLiteral("valoresFiltro"));
        // The list comes from all rows of the query, not just those that pass the filters, so a
        // value that is filtered out now can still be ticked.
        QStringList texts = grid->distinctTexts(column);
        // A ticked value the rows no longer hold can still be cleared.
        for (const QString& v : current.values) {
            if (!texts.contains(v)) {
                texts.append(v);
            }
        }
        for (const QString& v : texts) {
            auto* item = new QListWidgetItem(
                v.isEmpty() ? QCoreApplication::translate("platform", "(Vazios)") : v, values_);
            // The item's real text is kept apart from its label: an empty value is listed as
            // "(Vazios)" but must reach the filter as an empty string.
            item->setData(Qt::UserRole, v);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(current.values.contains(v) ? Qt::Checked : Qt::Unchecked);
        }
        auto* clear = new QPushButton(QCoreApplication::translate("platform", "Limpar"), this);
        clear->setObjectName(QStringLiteral("limparFiltro"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->addWidget(text_);
        layout->addWidget(values_, 1);
        layout->addWidget(clear, 0, Qt::AlignRight);
        // Connected after the text and the ticks are in place. Earlier, each setText or
        // setCheckState would call apply() and replace the stored filter with a half-filled one.
        connect(text_, &QLineEdit::textChanged, this, [this] { apply(); });
        connect(values_, &QListWidget::itemChanged, this, [this] { apply(); });
        // Clears the filter in the grid and closes without touching the ticks, since unticking
        // them one by one would run apply() for each.
        connect(clear, &QPushButton::clicked, this, [this] {
            grid_->clearColumnFilter(column_);
            close();
        });
    }

private:
    // Builds the whole filter anew from the widgets on each change. With nothing ticked and no
    // text the result is empty, which setColumnFilter treats as removing the filter.
    void apply() {
        ColumnFilter f;
        for (int i = 0; i < values_->count(); ++i) {
            if (values_->item(i)->checkState() == Qt::Checked) {
                f.values.append(values_->item(i)->data(Qt::UserRole).toString());
            }
        }
        f.text = text_->text();
        grid_->setColumnFilter(column_, f);
    }

    DataGrid* grid_;
    int column_;
    QLineEdit* text_;
    QListWidget* values_;
};

}  // namespace

// A header with a filter button at the right of each filterable section
// (filled when the column is filtered); the button or a right click opens
// the column's filter.
class FilterHeader : public QHeaderView {
public:
    // Width of the button in pixels. headerWidth adds the same amount, so a fitted column has room
    // for both caption and button.
    static constexpr int kButton = 16;

    FilterHeader(DataGrid* grid, QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent), grid_(grid) {}

    // In the header's viewport.
    QRect buttonRect(int logical) const {
        // The section's viewport position already includes the horizontal scroll. A section at 100
        // that is 80 wide has its button from 164 to 179.
        return {sectionViewportPosition(logical) + sectionSize(logical) - kButton, 0, kButton,
                height()};
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
        // A section under 32 pixels wide would lose half or more of its caption to the button, so
        // it is painted without one.
        if (!shows(logical) || rect.width() < 2 * kButton) {
            QHeaderView::paintSection(painter, rect, logical);
            return;
        }
        painter->save();
        // The base class paints into a rectangle 16 pixels shorter, which keeps the caption and
        // the sort arrow out from under the button. The painter is saved around it because the
        // base class may leave its state changed.
        QHeaderView::paintSection(painter, rect.adjusted(0, 0, -kButton, 0), logical);
        painter->restore();
        // QRect::right() is the last pixel inside, hence the + 1: a section from 100, 80 wide,
        // gives 179 - 16 + 1 = 164, the same left edge as buttonRect.
        const QRect button(rect.right() - kButton + 1, rect.top(), kButton, rect.height());
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = button;
        opt.section = logical;
        // Draws an empty header section under the arrow, so the button has the look of the rest of
        // the header in the current style.
        style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        QColor ink = palette().color(QPalette::ButtonText);
        if (grid_->hasColumnFilter(logical)) {
            painter->fillRect(button.adjusted(2, 3, -2, -3), kFilteredColor);
            ink = Qt::white;
        }
        // Styles differ in the palette role they take for the arrow's colour, so the ink is set in
        // all three.
        arrow.palette.setColor(QPalette::ButtonText, ink);
        arrow.palette.setColor(QPalette::WindowText, ink);
        arrow.palette.setColor(QPalette::Text, ink);
        const int side = 8;
        arrow.rect =
            QRect(button.center().x() - side / 2, button.center().y() - side / 2, side, side);
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, this);
    }

    // A left press on the button ends here. Passed on to the base class, it would also begin a
    // sort, a move or a resize of the section.
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint pos = event->position().toPoint();
        const int logical = logicalIndexAt(pos);
        if (event->button() == Qt::LeftButton && shows(logical) &&
            buttonRect(logical).contains(pos)) {
            grid_->openFilterPopup(logical);
            event->accept();
            return;
        }
        QHeaderView::mousePressEvent(event);
    }

    // A right click opens the filter from anywhere in the section, not just from the button.
    void contextMenuEvent(QContextMenuEvent* event) override {
        const int logical = logicalIndexAt(event->pos());
        if (shows(logical)) {
            grid_->openFilterPopup(logical);
            event->accept();
            return;
        }
        QHeaderView::contextMenuEvent(event);
    }

private:
    // Past the last section logicalIndexAt gives -1, which is turned away first. Check box columns
    // drop out through isFilterable.
    bool shows(int logical) const {
        return logical >= 0 && grid_->headerFilters_ && grid_->isFilterable(logical);
    }

    DataGrid* grid_;
};

// The strip under the table that shows the footer summaries, each under its
// column; it follows the header's geometry and horizontal scrolling.
class GridFooter : public QWidget {
public:
    // Stays hidden, and so takes no room in the layout, until setFooterSummary shows it.
    explicit GridFooter(DataGrid* grid) : QWidget(grid), grid_(grid) {
        setObjectName(QStringLiteral("footer"));
        setFixedHeight(fontMetrics().height() + 8);
        hide();
    }

protected:
    // Positions are read from the header on every paint, so a resize, a move or a scroll needs
    // nothing more than an update() of the strip. footerText computes the summaries first if they
    // are out of date.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xD4, 0xD0, 0xC8));
        const QTableView* view = grid_->view();
        const QHeaderView* header = view->horizontalHeader();
        // Left edge of the table's viewport in the footer's own coordinates: viewport within view,
        // plus view within grid, minus the footer's place in the grid.
        const int originX = view->viewport()->geometry().x() + view->geometry().x() - x();
        // Keeps the text of columns that are partly scrolled out from running past the edges of
        // the table's viewport.
        p.setClipRect(QRect(originX, 0, view->viewport()->width(), height()));
        for (const auto& [column, item] : grid_->footerItems_) {
            if (header->isSectionHidden(column)) {
                continue;
            }
            // Leaves 3 pixels free on each side: a section at 200 that is 100 wide gives a text
            // area from 203, 94 wide.
            const QRect cell(originX + header->sectionViewportPosition(column) + 3, 0,
                             header->sectionSize(column) - 6, height());
            p.drawText(cell, Qt::AlignVCenter | Qt::AlignRight, grid_->footerText(column));
        }
    }

private:
    DataGrid* grid_;
};

// Builds the chain of model, proxy and view, then the bars, then the connections. The order
// matters for the view: header, model, look and sorting come first, because the signals connected
// after them belong to objects that those steps create or replace.
DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent),
      view_(new GridView(this)),
      model_(new QueryModel(this)),
      proxy_(new QueryFilterProxy(model_, this)),
      footer_(new GridFooter(this)),
      filterBar_(new QWidget(this)),
      filterText_(new QLabel(filterBar_)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_);
    layout->addWidget(filterBar_);
    layout->addWidget(footer_);

    filterBar_->setObjectName(QStringLiteral("barraFiltro"));
    filterText_->setObjectName(QStringLiteral("textoFiltros"));
    auto* clearAll = new QToolButton(filterBar_);
    clearAll->setObjectName(QStringLiteral("limparFiltros"));
    clearAll->setText(QCoreApplication::translate("platform", "limpar filtros"));
    clearAll->setAutoRaise(true);
    auto* bar = new QHBoxLayout(filterBar_);
    bar->setContentsMargins(6, 1, 6, 1);
    bar->addWidget(filterText_, 1);
    bar->addWidget(clearAll);
    filterBar_->hide();
    connect(clearAll, &QToolButton::clicked, this, [this] { clearFilters(); });

    view_->setObjectName(QStringLiteral("view"));
    // Replaces the header before setUpView styles it and before its signals are connected; done
    // later, both would be lost with the old header.
    view_->setHorizontalHeader(new FilterHeader(this, view_));
    view_->setModel(proxy_);
    setUpView(view_, this);
    view_->setSortingEnabled(true);
    // Resize and Show events of the view reach eventFilter, which fits the columns again.
    view_->installEventFilter(this);

    // setModel gives the view a new selection model, so this connection can be made only after it.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { viewCurrentChanged(current); });
    // The signal carries the row in the query, which differs from the row on screen once the grid
    // is filtered or sorted.
    connect(view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            emit rowDoubleClicked(proxy_->mapToSource(index).row());
        }
    });
    connect(model_, &QueryModel::checkToggled, this, &DataGrid::checkToggled);
    connect(proxy_, &QAbstractItemModel::modelReset, this, [this] { afterReset(); });
    // The footer sums the visible rows, so a new filter changes it as much as new data does. These
    // connections just mark it out of date.
    connect(proxy_, &QAbstractItemModel::layoutChanged, this, [this] { invalidateFooter(); });
    connect(proxy_, &QAbstractItemModel::rowsInserted, this, [this] { invalidateFooter(); });
    connect(proxy_, &QAbstractItemModel::rowsRemoved, this, [this] { invalidateFooter(); });
    connect(proxy_, &QAbstractItemModel::dataChanged, this, [this] { invalidateFooter(); });

    QHeaderView* header = view_->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this,
            [this](int column, int, int size) { headerSectionResized(column, size); });
    connect(header, &QHeaderView::sectionMoved, this,
            [this](int column, int from, int to) { headerSectionMoved(column, from, to); });
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_,
            qOverload<>(&QWidget::update));
}

// Runs for every width change, the user's and the grid's. A width below the minimum is put back by
// a nested resize, which comes through here again with ownChange_ raised. With a minimum of 50 and
// a drag to 30, the inner call handles 50 and the outer one then records the user's change.
void DataGrid::headerSectionResized(int column, int size) {
    if (column < columnCount() && size < this->column(column).options.minWidth) {
        ++ownChange_;
        view_->horizontalHeader()->resizeSection(column, this->column(column).options.minWidth);
        --ownChange_;
    }
    footer_->update();
    if (frozenView_) {
        syncFrozenColumns();
    }
    // In grids whose layout the planner arranges, the planner's width is
    // kept: no longer fitted or capped.
    if (ownChange_ == 0 && column < columnCount() && view_->horizontalHeader()->sectionsMovable()) {
        // From here on fitColumnWidths and applyKeepInSight pass over this column. Its remembered
        // natural width goes too, so no later resize of the grid can bring it back.
        userSized_.insert(column);
        sight_.natural.erase(column);
        emit layoutChangedByUser();
    }
}

// Undoes moves that are not allowed after the header has made them, and reports the rest as the
// user's. Both from and to are visual places.
void DataGrid::headerSectionMoved(int column, int from, int to) {
    footer_->update();
    if (ownChange_ > 0) {
        return;
    }
    // Check box columns stay put, and nothing goes into or out of the first frozen_ places.
    const bool fixed = (column < columnCount() && this->column(column).options.checkBox) ||
                       from < frozen_ || to < frozen_;
    if (fixed) {
        ++ownChange_;
        // The reverse move. With two fixed columns, a drag from place 4 to 1 is undone by moving 1
        // to 4; the signal that this raises returns early because ownChange_ is up.
        view_->horizontalHeader()->moveSection(to, from);
        --ownChange_;
        return;
    }
    emit layoutChangedByUser();
}

// Takes the parts down by hand in a set order instead of leaving it to the QObject children, which
// would go after this class's own members.
DataGrid::~DataGrid() {
    // The slots connected below use members that are gone before the children
    // are: cut the ties while everything is still whole.
    disconnect(cursorConnection_);
    delete popup_.data();
    delete frozenView_;  // before the selection model it shares
    delete view_;        // with its header and selection model
    disconnect(proxy_, nullptr, this, nullptr);
    disconnect(model_, nullptr, this, nullptr);
}

// The old query's cursor is let go before the model changes, so its signals can no longer move
// this grid. A null query leaves the grid without a cursor to follow.
void DataGrid::setQuery(db::Query* query) {
    disconnect(cursorConnection_);
    model_->setQuery(query);
    if (query) {
        cursorConnection_ = connect(query, &db::Query::currentChanged, this,
                                    [this](int row) { queryCurrentChanged(row); });
    }
}

db::Query* DataGrid::query() const {
    return model_->query();
}

// The column goes into the model first, since the view needs a section before it can size or hide
// it. The index returned is the logical one and stays the same when the user moves columns.
int DataGrid::addColumn(const QString& name, const QString& field, ColumnOptions options) {
    const int index = model_->addColumn({name, field, std::move(options)});
    applyColumnToView(index);
    return index;
}

int DataGrid::addColumn(const QString& name, const QString& field, const QString& caption,
                        bool visible) {
    ColumnOptions o;
    o.caption = caption;
    o.visible = visible;
    return addColumn(name, field, std::move(o));
}

// The two texts are the field values that stand for a ticked and an unticked box.
int DataGrid::addCheckColumn(const QString& name, const QString& field, const QString& caption,
                             const QString& checkedValue, const QString& uncheckedValue) {
    ColumnOptions o;
    o.caption = caption;
    o.checkBox = true;
    o.checkedValue = checkedValue;
    o.uncheckedValue = uncheckedValue;
    // Wide enough for the box, and for its caption when it has one.
    o.width = caption.isEmpty() ? 24 : std::max(24, captionWidth(caption));
    return addColumn(name, field, std::move(o));
}

// With a caption 60 pixels wide, a header margin of 4 and a sort mark of 12 this gives 60 + 8 + 24
// + 8 = 100.
int DataGrid::captionWidth(const QString& caption) const {
    const QHeaderView* header = view_->horizontalHeader();
    // Caption margins, the sort arrow and the cell's own padding.
    const int margem = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int seta = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    return QFontMetrics(header->font()).horizontalAdvance(caption) + margem + seta + 8;
}

// Width that shows the caption whole, with the filter button where there is one. With the numbers
// of captionWidth it gives 60 + 8 + 12 + 16 + 4 = 100, or 88 without the arrow. For a column
// without a button sortArrow makes no difference.
int DataGrid::headerWidth(int column, bool sortArrow) const {
    const QString& caption = model_->column(column).options.caption;
    if (!headerFilters_ || !isFilterable(column)) {
        return captionWidth(caption);
    }
    // The caption, its margins, one sort arrow and the filter button.
    const QHeaderView* header = view_->horizontalHeader();
    const int margem = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int seta =
        sortArrow ? header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) : 0;
    return QFontMetrics(header->font()).horizontalAdvance(caption) + margem + seta +
           FilterHeader::kButton + 4;
}

// Carries a new column's options over to the header under ownChange_, so that setting it up is not
// reported as a layout change by the user.
void DataGrid::applyColumnToView(int column) {
    const ColumnOptions& o = model_->column(column).options;
    ++ownChange_;
    view_->setColumnHidden(column, !o.visible);
    // With neither a width nor a minimum the view's default stays. With just a minimum, the
    // present width is raised to it: 100 with a minimum of 120 becomes 120.
    if (o.width > 0 || o.minWidth > 0) {
        view_->setColumnWidth(column,
                              std::max(o.width > 0 ? o.width : columnWidth(column), o.minWidth));
    }
    // Covers check columns added after setColumnsMovable(true); that method sets the mode for
    // those that are there when it is called.
    if (o.checkBox && view_->horizontalHeader()->sectionsMovable()) {
        view_->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
    }
    --ownChange_;
    footer_->update();
    if (frozenView_) {
        syncFrozenColumns();
    }
}

int DataGrid::columnCount() const {
    return model_->columns();
}

int DataGrid::columnIndex(const QString& name) const {
    return model_->columnIndex(name);
}

int DataGrid::columnForField(const QString& field) const {
    return model_->columnForField(field);
}

const GridColumn& DataGrid::column(int index) const {
    return model_->column(index);
}

// Options are replaced as a set: copy them, change one and hand them back, so the others keep
// their values. The other setters of single options do the same.
void DataGrid::setColumnCaption(int column, const QString& caption) {
    ColumnOptions o = model_->column(column).options;
    o.caption = caption;
    model_->setColumnOptions(column, std::move(o));
}

// The flag is kept in the options and in the header, and both must change together:
// fitColumnWidths reads the options, while visibleColumns, saveLayout and the footer ask the
// header.
void DataGrid::setColumnVisible(int column, bool visible) {
    ColumnOptions o = model_->column(column).options;
    o.visible = visible;
    model_->setColumnOptions(column, std::move(o));
    ++ownChange_;
    view_->setColumnHidden(column, !visible);
    --ownChange_;
    footer_->update();
    if (frozenView_) {
        syncFrozenColumns();
    }
}

bool DataGrid::isColumnVisible(int column) const {
    return !view_->isColumnHidden(column);
}

// The options keep the width that was asked for and the view gets it raised to the minimum: 40
// with a minimum of 60 is stored as 40 and shown as 60. The fixed columns follow through
// headerSectionResized.
void DataGrid::setColumnWidth(int column, int width) {
    ColumnOptions o = model_->column(column).options;
    o.width = width;
    const int shown = std::max(width, o.minWidth);
    model_->setColumnOptions(column, std::move(o));
    ++ownChange_;
    view_->setColumnWidth(column, shown);
    --ownChange_;
}

int DataGrid::columnWidth(int column) const {
    return view_->columnWidth(column);
}

// Widens each visible column to its caption and to the texts of the first sampleRows rows. The
// loop never narrows a column; that is left to applyKeepInSight at the end. Check columns and
// those the user has sized are passed over.
void DataGrid::fitColumnWidths(int maxWidth, int sampleRows) {
    const QHeaderView* header = view_->horizontalHeader();
    const QFontMetrics celulas(view_->font());
    const int margem = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // The first rows the view shows, of the query as it is now (the view may
    // still hold older ones): only those are read, however many rows there are.
    std::vector<int> rows;
    // Without an open query there are no rows to measure, and the columns are fitted to their
    // captions alone.
    const int total = query() && query()->active() ? query()->recordCount() : 0;
    const int shown = proxy_->rowCount();
    for (int i = 0; i < shown && static_cast<int>(rows.size()) < sampleRows; ++i) {
        const int r = proxy_->mapToSource(proxy_->index(i, 0)).row();
        if (r < total) {
            rows.push_back(r);
        }
    }
    // A text of the font's own (Latin-1) characters no longer than this many
    // of its widest cannot widen a column past what it has: it is not
    // measured (shaping a text is what costs). Other characters may come
    // from a wider fallback font.
    const int maisLargo = std::max(celulas.maxWidth(), 1);
    // With a widest character of 12 and a margin of 8, ten characters need at most 120 + 8 + 8 =
    // 136, so a column already 140 wide skips the text. The product is taken as long long so that
    // a very long text cannot overflow it.
    const auto cabe = [&](const QString& texto, int largura) {
        return static_cast<long long>(texto.size()) * maisLargo + margem + 8 <= largura &&
               std::all_of(texto.cbegin(), texto.cend(),
                           [](QChar ch) { return ch.unicode() < 0x100; });
    };
    // Widths measured before are kept while the font stays: a list read
    // again mostly shows the texts it showed.
    if (view_->font() != textWidthsFont_) {
        textWidths_.clear();
        textWidthsFont_ = view_->font();
    }
    for (int c = 0; c < columnCount(); ++c) {
        const GridColumn& coluna = column(c);
        if (!coluna.options.visible || coluna.options.checkBox || userSized_.count(c) > 0) {
            continue;
        }
        // A column that is already wider than maxWidth has its own width as the limit, so the cap
        // below cannot go under what it has.
        const int limite = std::max(maxWidth, columnWidth(c));
        int largura = headerWidth(c);
        for (int r : rows) {
            // At the limit no further text can change the result, so the remaining rows are not
            // even formatted.
            if (largura >= limite) {
                break;
            }
            const QString texto = displayText(r, c);
            if (cabe(texto, largura)) {
                continue;
            }
            auto medida = textWidths_.constFind(texto);
            if (medida == textWidths_.constEnd()) {
                // The cache is emptied whole when it is full, which bounds its memory without
                // tracking which texts are in use. The iterator from before is replaced by the one
                // insert returns.
                if (textWidths_.size() >= kTextWidthsKept) {
                    textWidths_.clear();
                }
                medida = textWidths_.insert(texto, celulas.horizontalAdvance(texto));
            }
            largura = std::max(largura, *medida + margem + 8);
        }
        // The caption alone may already exceed the limit: a header of 400 with a limit of 300
        // gives 300.
        largura = std::min(largura, limite);
        if (largura > columnWidth(c)) {
            setColumnWidth(c, largura);
        }
    }
    // With false, the widths as they stand after fitting are noted as the natural ones before any
    // are narrowed.
    applyKeepInSight(false);
}

void DataGrid::setColumnAlignment(int column, Qt::Alignment alignment) {
    ColumnOptions o = model_->column(column).options;
    o.alignment = alignment;
    model_->setColumnOptions(column, std::move(o));
}

void DataGrid::setColumnFormat(int column, Formatter format) {
    ColumnOptions o = model_->column(column).options;
    o.format = std::move(format);
    model_->setColumnOptions(column, std::move(o));
}

// Walks the header by visual place, so the logical indexes come out in the order seen on screen,
// left to right.
std::vector<int> DataGrid::visibleColumns() const {
    const QHeaderView* header = view_->horizontalHeader();
    std::vector<int> out;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical)) {
            out.push_back(logical);
        }
    }
    return out;
}

// The count is of places from the left, hidden columns included: 3 with one of them hidden shows
// two. The second view is built on first use and afterwards just hidden when the count is 0.
void DataGrid::setFrozenColumns(int count) {
    frozen_ = std::max(count, 0);
    if (frozen_ > 0 && !frozenView_) {
        // A second view over the same rows and selection, laid over the left
        // of the first; it does not scroll sideways.
        frozenView_ = new QTableView(view_);
        frozenView_->setObjectName(QStringLiteral("colunasFixas"));
        frozenView_->setHorizontalHeader(new FilterHeader(this, frozenView_));
        frozenView_->setModel(proxy_);
        // Must follow setModel, which gives the view a selection model of its own. With a shared
        // one, the current row is the same in both parts without any copying.
        frozenView_->setSelectionModel(view_->selectionModel());
        setUpView(frozenView_, this);
        // Keyboard focus stays with the main view, so keys are handled in one place.
        frozenView_->setFocusPolicy(Qt::NoFocus);
        frozenView_->setFrameShape(QFrame::NoFrame);
        frozenView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozenView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozenView_->setSortingEnabled(view_->isSortingEnabled());
        frozenView_->setStyleSheet(
            QStringLiteral("QTableView { border-right: 1px solid #808080; }"));
        // Puts the scrolling cells beneath the fixed view; otherwise they would be painted over
        // it.
        view_->viewport()->stackUnder(frozenView_);
        view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        static_cast<GridView*>(view_)->covered = [this](int column) {
            return view_->horizontalHeader()->visualIndex(column) < frozen_ ? 0
                                                                            : frozenView_->width();
        };
        QHeaderView* mine = frozenView_->horizontalHeader();
        QHeaderView* main = view_->horizontalHeader();
        // The two bars drive each other. It comes to rest by itself, as setting a bar to the value
        // it already has raises no signal.
        connect(frozenView_->verticalScrollBar(), &QScrollBar::valueChanged,
                view_->verticalScrollBar(), &QScrollBar::setValue);
        connect(view_->verticalScrollBar(), &QScrollBar::valueChanged,
                frozenView_->verticalScrollBar(), &QScrollBar::setValue);
        // A drag in the fixed header is passed to the main header. Its own sectionResized then
        // applies the minimum, records the width as the user's and syncs it back here.
        connect(mine, &QHeaderView::sectionResized, this, [this, main](int column, int, int size) {
            // The planner's, on the fixed part (the grid's own syncing aside).
            if (ownChange_ == 0 && main->visualIndex(column) < frozen_ &&
                main->sectionSize(column) != size) {
                main->resizeSection(column, size);
            }
        });
        // One sort indicator for both headers.
        connect(
            mine, &QHeaderView::sortIndicatorChanged, this,
            [main](int column, Qt::SortOrder order) {
                // The comparison in each direction stops the two headers from sending the same
                // indicator back and forth.
                if (main->sortIndicatorSection() != column || main->sortIndicatorOrder() != order) {
                    main->setSortIndicator(column, order);
                }
            });
        connect(
            main, &QHeaderView::sortIndicatorChanged, this,
            [mine](int column, Qt::SortOrder order) {
                if (mine->sortIndicatorSection() != column || mine->sortIndicatorOrder() != order) {
                    mine->setSortIndicator(column, order);
                }
            });
        connect(frozenView_, &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex& index) {
                    if (index.isValid()) {
                        emit rowDoubleClicked(proxy_->mapToSource(index).row());
                    }
                });
    }
    if (frozenView_) {
        frozenView_->setVisible(frozen_ > 0);
        syncFrozenColumns();
    }
}

// Copies visibility, width and resize mode from the main header for the columns in the first
// frozen_ places and hides all others in the fixed view. ownChange_ is raised so that the fixed
// header's resize handler does not take these for the user's drags.
void DataGrid::syncFrozenColumns() {
    if (!frozenView_ || frozen_ == 0) {
        return;
    }
    const QHeaderView* main = view_->horizontalHeader();
    QHeaderView* mine = frozenView_->horizontalHeader();
    ++ownChange_;
    for (int c = 0; c < columnCount(); ++c) {
        const bool shown = main->visualIndex(c) < frozen_ && !main->isSectionHidden(c);
        frozenView_->setColumnHidden(c, !shown);
        if (shown) {
            if (mine->sectionSize(c) != main->sectionSize(c)) {
                mine->resizeSection(c, main->sectionSize(c));
            }
            mine->setSectionResizeMode(c, main->sectionResizeMode(c));
        }
    }
    --ownChange_;
    updateFrozenGeometry();
}

// Lays the fixed view exactly over the left of the main one. Widths of 80 and 120 give 201 pixels,
// the last one for the border line of its style sheet.
void DataGrid::updateFrozenGeometry() {
    if (!frozenView_ || frozen_ == 0) {
        return;
    }
    const QHeaderView* main = view_->horizontalHeader();
    int width = 0;
    for (int v = 0; v < std::min(frozen_, main->count()); ++v) {
        const int c = main->logicalIndex(v);
        if (!main->isSectionHidden(c)) {
            width += main->sectionSize(c);
        }
    }
    // The same header height in both views keeps their rows on the same lines.
    frozenView_->horizontalHeader()->setFixedHeight(main->height());
    frozenView_->setGeometry(view_->verticalHeader()->width() + view_->frameWidth(),
                             view_->frameWidth(), width + 1,
                             view_->viewport()->height() + main->height());
}

// Narrows the given columns as needed so that the column `last` ends within the viewport. A
// negative `last` turns this off. Forgetting the natural widths makes the present ones count as
// such.
void DataGrid::setKeepInSight(int last, std::vector<int> columns, int minWidth) {
    sight_.last = last;
    sight_.columns = std::move(columns);
    sight_.minWidth = minWidth;
    sight_.natural.clear();
    applyKeepInSight(false);
}

// Takes the room that is missing from the widest of the chosen columns first. With fromNatural the
// columns first go back to their remembered widths, so a grid that grows gives them room again;
// without it the present widths become the remembered ones.
void DataGrid::applyKeepInSight(bool fromNatural) {
    if (sight_.last < 0 || sight_.last >= columnCount()) {
        return;
    }
    QHeaderView* header = view_->horizontalHeader();
    struct Item {
        int column;
        int width;
        int floor;
    };
    std::vector<Item> items;
    ++ownChange_;
    for (int c : sight_.columns) {
        // Columns shown after the last one give it no room.
        if (c < 0 || c >= columnCount() || header->isSectionHidden(c) || userSized_.count(c) > 0 ||
            header->visualIndex(c) > header->visualIndex(sight_.last)) {
            continue;
        }
        if (fromNatural && sight_.natural.count(c) > 0) {
            view_->setColumnWidth(c, sight_.natural[c]);
        } else {
            sight_.natural[c] = header->sectionSize(c);
        }
        // Never narrower than its caption (which may then lose the sort
        // arrow's room).
        items.push_back({c, header->sectionSize(c),
                         std::max({sight_.minWidth, model_->column(c).options.minWidth,
                                   headerWidth(c, false)})});
    }
    const int room = view_->viewport()->width();
    // Pixels by which the last column runs past the viewport: one at 700 that is 100 wide in a
    // room of 750 gives 50. It is 0 when that column is hidden or the viewport has no width yet.
    const int excess =
        header->isSectionHidden(sight_.last) || room <= 0
            ? 0
            : header->sectionPosition(sight_.last) + header->sectionSize(sight_.last) - room;
    if (excess > 0 && !items.empty()) {
        // The highest common cap that gives back the room needed.
        const auto gained = [&items](int cap) {
            // Room won if no column were wider than `cap`; a column stops giving at its floor.
            int sum = 0;
            for (const Item& i : items) {
                sum += std::max(0, i.width - std::max(cap, i.floor));
            }
            return sum;
        };
        // Binary search, possible because a higher cap never wins more room. Widths 200, 150 and
        // 100 with floors of 50 and 70 pixels to win end at 140: 60 + 10 + 0 = 70, while 141 wins
        // just 68. If even the floors do not win enough, the cap ends at 0 and every column goes
        // to its floor.
        int low = 0;
        int high = 0;
        for (const Item& i : items) {
            high = std::max(high, i.width);
        }
        while (low < high) {
            // Rounded up, because low = mid must move forward when the two are neighbours: with 4
            // and 5, rounding down would give 4 for ever.
            const int mid = (low + high + 1) / 2;
            if (gained(mid) >= excess) {
                low = mid;
            } else {
                high = mid - 1;
            }
        }
        for (const Item& i : items) {
            // The outer min keeps a column that is already narrower than its floor from being
            // widened here.
            const int width = std::min(i.width, std::max(low, i.floor));
            if (width != i.width) {
                view_->setColumnWidth(i.column, width);
            }
        }
    }
    --ownChange_;
}

// Movable sections also decide whether a resize counts as the user's in headerSectionResized.
// Check columns lose their drag handle while this is on and get it back when it is off.
void DataGrid::setColumnsMovable(bool movable) {
    QHeaderView* header = view_->horizontalHeader();
    header->setSectionsMovable(movable);
    for (int c = 0; c < columnCount(); ++c) {
        if (model_->column(c).options.checkBox) {
            header->setSectionResizeMode(c,
                                         movable ? QHeaderView::Fixed : QHeaderView::Interactive);
        }
    }
    syncFrozenColumns();
}

// Writes "name=width" pairs joined by ';' in screen order, such as "A=80;B=200". Hidden and check
// box columns are left out, as restoreLayout would skip them anyway.
QString DataGrid::saveLayout() const {
    const QHeaderView* header = view_->horizontalHeader();
    QStringList parts;
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (c < columnCount() && !header->isSectionHidden(c) &&
            !model_->column(c).options.checkBox) {
            parts.append(model_->column(c).name + QLatin1Char('=') +
                         QString::number(header->sectionSize(c)));
        }
    }
    return parts.join(QLatin1Char(';'));
}

// Gives the columns named in the text their widths and places them one after another. Movable
// columns that the text does not name end up after those it does.
void DataGrid::restoreLayout(const QString& layout) {
    QHeaderView* header = view_->horizontalHeader();
    // The places before the first that may be moved into.
    int place = 0;
    // Skips the fixed places and the check columns at the front. With one fixed column and a check
    // column right after it, the first free place is 2.
    while (place < header->count() &&
           (place < frozen_ || model_->column(header->logicalIndex(place)).options.checkBox)) {
        ++place;
    }
    ++ownChange_;
    for (const QString& part : layout.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = part.section(QLatin1Char('='), 0, 0);
        bool ok = false;
        // A part without '=' or with a width that is not a number sets no width, but still gives
        // the column its place.
        const int width = part.section(QLatin1Char('='), 1).toInt(&ok);
        const int c = columnIndex(name);
        // Names that no longer exist and columns hidden since are passed over, so an older layout
        // can still be applied to changed columns.
        if (c < 0 || header->isSectionHidden(c) || model_->column(c).options.checkBox) {
            continue;
        }
        if (ok && width > 0) {
            view_->setColumnWidth(c, std::max(width, model_->column(c).options.minWidth));
            // A restored width counts as one the user chose, so later fitting leaves it alone.
            userSized_.insert(c);
            sight_.natural.erase(c);
        }
        // Everything before `place` is settled. A fixed column named in the text gets its width
        // but is not moved, and a name that appears twice keeps its first place.
        if (header->visualIndex(c) >= place) {
            header->moveSection(header->visualIndex(c), place);
            ++place;
        }
    }
    --ownChange_;
    // Moves made by the grid itself do not sync the fixed view in headerSectionMoved, so it is
    // done once here.
    syncFrozenColumns();
    footer_->update();
}

// Starts from the natural widths, so a wider grid widens the narrowed columns again. The event
// itself is passed on, not consumed.
bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        applyKeepInSight(true);
        updateFrozenGeometry();
    }
    return QWidget::eventFilter(watched, event);
}

void DataGrid::setDefaultFormat(Formatter format) {
    model_->setDefaultFormat(std::move(format));
}

void DataGrid::setTextColorHook(TextColorHook hook) {
    model_->setTextColorHook(std::move(hook));
}

Value DataGrid::cellValue(int row, int column) const {
    return model_->value(row, column);
}

// Reads the query directly, so the field needs no column in the grid. A closed query, a row out of
// range or an unknown field gives an empty Value.
Value DataGrid::fieldValue(int row, const QString& field) const {
    db::Query* q = model_->query();
    if (!q || !q->active() || row < 0 || row >= q->recordCount()) {
        return {};
    }
    const int index = q->fieldIndex(field.toStdString());
    return index < 0 ? Value() : q->value(row, index);
}

QString DataGrid::displayText(int row, int column) const {
    return model_->displayText(row, column);
}

bool DataGrid::isChecked(int row, int column) const {
    return model_->isChecked(row, column);
}

void DataGrid::setChecked(int row, int column, bool checked) {
    model_->setChecked(row, column, checked);
}

void DataGrid::setColumnFilter(int column, const QString& text) {
    setColumnFilter(column, ColumnFilter{{text}, {}});
}

void DataGrid::setColumnFilter(int column, const ColumnFilter& filter) {
    if (filter.isEmpty()) {
        clearColumnFilter(column);
        return;
    }
    // Kept beside the proxy's function because the popup and the filter bar need to show the
    // filter, and a function cannot be read back.
    columnFilters_[column] = filter;
    // Matches the text the cell shows, not its raw value. Ticked values and typed text must both
    // agree: values "Ana" and "Bia" with the text "an" let only "Ana" through, as the text ignores
    // case. The filter is captured by copy and outlives the caller's.
    proxy_->setColumnFilter(column, [this, column, filter](int row) {
        const QString shown = displayText(row, column);
        return (filter.values.isEmpty() || filter.values.contains(shown)) &&
               (filter.text.isEmpty() || shown.contains(filter.text, Qt::CaseInsensitive));
    });
    filterChanged();
}

void DataGrid::setColumnFilter(int column, std::function<bool(const Value&)> accepts) {
    // A function has no text or values to show, so an earlier entry is dropped: the popup then
    // opens blank and the filter bar names just the column.
    columnFilters_.erase(column);
    proxy_->setColumnFilter(column, [this, column, accepts = std::move(accepts)](int row) {
        return accepts(cellValue(row, column));
    });
    filterChanged();
}

void DataGrid::clearColumnFilter(int column) {
    columnFilters_.erase(column);
    proxy_->clearColumnFilter(column);
    filterChanged();
}

void DataGrid::clearFilters() {
    columnFilters_.clear();
    proxy_->clearFilters();
    filterChanged();
}

bool DataGrid::hasFilters() const {
    return proxy_->hasFilters();
}

bool DataGrid::hasColumnFilter(int column) const {
    // Asks the proxy instead of columnFilters_, since filters given as a function are known only
    // there.
    return proxy_->hasFilter(column);
}

ColumnFilter DataGrid::columnFilter(int column) const {
    const auto it = columnFilters_.find(column);
    return it == columnFilters_.end() ? ColumnFilter{} : it->second;
}

// Collects each shown text once over all rows of the query, filtered out or not. The order is that
// of compareValues on the cell values, not of the texts, and the first row with a text supplies
// the value it is sorted by.
QStringList DataGrid::distinctTexts(int column) const {
    db::Query* q = model_->query();
    std::vector<std::pair<Value, QString>> found;
    QSet<QString> seen;
    for (int row = 0; q && q->active() && row < q->recordCount(); ++row) {
        QString text = displayText(row, column);
        if (!seen.contains(text)) {
            seen.insert(text);
            found.emplace_back(cellValue(row, column), std::move(text));
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return compareValues(a.first, b.first) < 0;
    });
    QStringList out;
    for (auto& item : found) {
        out.append(std::move(item.second));
    }
    return out;
}

// Also answers for indexes out of range, so callers can pass on the -1 of a failed lookup.
bool DataGrid::isFilterable(int column) const {
    return column >= 0 && column < columnCount() && !model_->column(column).options.checkBox;
}

// Has to run after every filter change: the headers read the filter state while painting and would
// otherwise keep showing the old button.
void DataGrid::filterChanged() {
    updateFilterBar();
    view_->horizontalHeader()->viewport()->update();
    if (frozenView_) {
        frozenView_->horizontalHeader()->viewport()->update();
    }
}

// Governs the buttons, the popup and the bar. Filters that are already set go on hiding rows when
// it is switched off.
void DataGrid::setHeaderFiltersEnabled(bool enabled) {
    headerFilters_ = enabled;
    updateFilterBar();
    view_->horizontalHeader()->viewport()->update();
}

bool DataGrid::showFilterPopup(const QString& columnName) {
    const int column = columnIndex(columnName);
    if (!headerFilters_ || !isFilterable(column) || view_->isColumnHidden(column)) {
        return false;
    }
    openFilterPopup(column);
    return true;
}

QWidget* DataGrid::filterPopup() const {
    // A closed one is deleted later.
    return popup_ && popup_->isVisible() ? popup_.data() : nullptr;
}

void DataGrid::openFilterPopup(int column) {
    // The earlier popup is closed first, so at most one is open; it deletes itself later on.
    if (popup_) {
        popup_->close();
    }
    // The header that shows the column: the fixed columns' own, or the
    // scrolling one.
    QHeaderView* header = view_->horizontalHeader();
    if (frozenView_ && !frozenView_->isColumnHidden(column)) {
        header = frozenView_->horizontalHeader();
    }
    auto* popup = new FilterPopup(this, column);
    popup_ = popup;
    // A column scrolled partly out to the left would put the popup outside the grid; it opens at
    // the header's left edge instead.
    const int x = std::max(0, header->sectionViewportPosition(column));
    popup->resize(std::max(240, header->sectionSize(column)), 320);
    // A popup is a window of its own, so it is placed in screen coordinates, just under the
    // header.
    popup->move(header->viewport()->mapToGlobal(QPoint(x, header->height())));
    popup->show();
    popup->findChild<QLineEdit*>()->setFocus();
}

// Describes the filters in one line, such as 'Filtro: Nome: Ana, Bia · contém "x"; Cidade'. The
// last part is a column filtered by a function, which has just its name to show.
void DataGrid::updateFilterBar() {
    const bool shown = headerFilters_ && hasFilters();
    if (!shown) {
        filterBar_->hide();
        return;
    }
    QStringList parts;
    // Goes through the visible columns in screen order, so the text reads in the same order as the
    // headers.
    for (int column : visibleColumns()) {
        if (!hasColumnFilter(column)) {
            continue;
        }
        const GridColumn& c = model_->column(column);
        QString part = c.options.caption.isEmpty() ? c.name : c.options.caption;
        const ColumnFilter f = columnFilter(column);
        QStringList what;
        if (!f.values.isEmpty()) {
            what.append(f.values.join(QStringLiteral(", ")));
        }
        if (!f.text.isEmpty()) {
            what.append(QCoreApplication::translate("platform", "contém \"%1\"").arg(f.text));
        }
        if (!what.isEmpty()) {
            part += QStringLiteral(": ") + what.join(QStringLiteral(" · "));
        }
        parts.append(part);
    }
    filterText_->setText(QCoreApplication::translate("platform", "Filtro: %1")
                             .arg(parts.join(QStringLiteral("; "))));
    filterBar_->show();
}

void DataGrid::setSortingEnabled(bool enabled) {
    if (enabled && !view_->isSortingEnabled()) {
        // Enabling sorts by the header's indicator: keep the present order.
        view_->horizontalHeader()->setSortIndicator(proxy_->sortColumn(), proxy_->sortOrder());
    }
    view_->setSortingEnabled(enabled);
    if (frozenView_) {
        frozenView_->setSortingEnabled(enabled);
    }
}

void DataGrid::sortByColumn(int column, Qt::SortOrder order) {
    view_->horizontalHeader()->setSortIndicator(column, order);
    // With sorting enabled the new indicator has already sorted the rows through the view; this
    // call makes the method work when it is disabled too.
    proxy_->sort(column, order);
}

void DataGrid::clearSort() {
    view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Column -1 puts the proxy back into the query's order, which visibleRows recognises by a
    // negative sortColumn().
    proxy_->sort(-1);
}

int DataGrid::visibleRowCount() const {
    return proxy_->rowCount();
}

// Query rows in the order seen on screen, after filtering and sorting.
std::vector<int> DataGrid::visibleRows() const {
    std::vector<int> rows;
    if (!proxy_->hasFilters() && proxy_->sortColumn() < 0) {
        // Unfiltered and in the query's order: every row as it is, without
        // mapping each through the view's model.
        rows.resize(static_cast<size_t>(model_->rowCount()));
        std::iota(rows.begin(), rows.end(), 0);
        return rows;
    }
    const int n = proxy_->rowCount();
    rows.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        rows.push_back(proxy_->mapToSource(proxy_->index(i, 0)).row());
    }
    return rows;
}

// Works on a list taken beforehand, so changes that fn makes to the data cannot skip or repeat
// rows. The query is checked again at each step, as fn may close or shorten it. The cursor stays
// on the last row visited.
void DataGrid::forEachVisibleRow(const std::function<void(int row)>& fn) {
    db::Query* q = model_->query();
    for (int row : visibleRows()) {
        if (q && q->active() && row < q->recordCount()) {
            q->setRecNo(row + 1);
        }
        fn(row);
    }
}

void DataGrid::checkAll(int column) {
    setAll(column, 1);
}

void DataGrid::uncheckAll(int column) {
    setAll(column, 0);
}

void DataGrid::invertChecks(int column) {
    setAll(column, 2);
}

// Mode 1 ticks, 0 unticks and 2 inverts each visible row; rows hidden by a filter keep their
// value.
void DataGrid::setAll(int column, int mode) {
    db::Query* q = model_->query();
    if (!q || !q->active() || column < 0 || column >= columnCount() ||
        !model_->column(column).options.checkBox) {
        return;
    }
    // Listed before the first change, because a changed value may make a row leave the filter or
    // move in the sort order.
    const std::vector<int> rows = visibleRows();
    q->disableControls();
    try {
        for (int row : rows) {
            const bool checked = mode == 2 ? !model_->isChecked(row, column) : mode == 1;
            model_->setChecked(row, column, checked);
        }
    } catch (...) {
        // The disableControls above must be matched on this way out as well, or the query would
        // stay disabled after a failed write.
        q->enableControls();
        throw;
    }
    q->enableControls();
}

int DataGrid::currentRow() const {
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? proxy_->mapToSource(current).row() : -1;
}

// Normally moves the query's cursor, whose signal then moves the view through focusQueryRow. With
// the query's controls disabled, or a row it does not have, the view is asked directly.
void DataGrid::setCurrentRow(int row) {
    db::Query* q = model_->query();
    if (q && q->active() && row >= 0 && row < q->recordCount() && !q->controlsDisabled()) {
        q->setRecNo(row + 1);  // the cursor moves the view
    } else {
        focusQueryRow(row);
    }
    // focusQueryRow only queues its scrolling; here the row is brought into sight at once.
    if (view_->currentIndex().isValid()) {
        view_->scrollTo(view_->currentIndex());
    }
}

int DataGrid::currentColumn() const {
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? current.column() : -1;
}

// Keeps the current row. When there is none, the first visible row is taken.
void DataGrid::setCurrentColumn(int column) {
    if (column < 0 || column >= columnCount() || view_->isColumnHidden(column)) {
        return;
    }
    QModelIndex current = view_->currentIndex();
    if (!current.isValid()) {
        if (proxy_->rowCount() == 0) {
            return;
        }
        current = proxy_->index(0, column);
    }
    view_->setCurrentIndex(proxy_->index(current.row(), column));
}

// An invalid index results for a row or column out of range, and also for a row that the filters
// hide.
QModelIndex DataGrid::proxyIndex(int row, int column) const {
    if (row < 0 || row >= model_->rowCount() || column < 0 || column >= columnCount()) {
        return {};
    }
    return proxy_->mapFromSource(model_->index(row, column));
}

// Moves the view's current cell to a query row and keeps the column, or takes the first visible
// one if that is not possible. A row hidden by the filters leaves the view where it is.
void DataGrid::focusQueryRow(int row) {
    const QModelIndex current = view_->currentIndex();
    int column = current.isValid() ? current.column() : -1;
    if (column < 0 || view_->isColumnHidden(column)) {
        const std::vector<int> shown = visibleColumns();
        column = shown.empty() ? 0 : shown.front();
    }
    const QModelIndex target = proxyIndex(row, column);
    if (!target.isValid() || target == current) {
        return;
    }
    // Loops that walk the query move the focus once per row; scrolling the
    // view each time would blit the viewport once per row. The view scrolls
    // once, when the events queued meanwhile are processed.
    syncing_ = true;
    // Setting the current index would scroll by itself, so that is switched off for this one call
    // and the previous setting put back.
    const bool autoScroll = view_->hasAutoScroll();
    view_->setAutoScroll(false);
    view_->setCurrentIndex(target);
    view_->setAutoScroll(autoScroll);
    syncing_ = false;
    // The flag lets one queued call serve many moves: a loop over 500 rows that does not return to
    // the event loop scrolls once.
    if (!scrollPending_) {
        scrollPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                scrollPending_ = false;
                // The index is read when the call runs, not when it was queued, so the view goes
                // to the last row focused.
                if (view_->currentIndex().isValid()) {
                    view_->scrollTo(view_->currentIndex());
                }
            },
            Qt::QueuedConnection);
    }
}

// The way from the view to the query. While syncing_ is set the move came from the query, and just
// the signal is sent.
void DataGrid::viewCurrentChanged(const QModelIndex& current) {
    if (!current.isValid()) {
        return;
    }
    const int row = proxy_->mapToSource(current).row();
    if (!syncing_) {
        db::Query* q = model_->query();
        // The view may still hold rows that the query has lost, hence the check on the count.
        // Record numbers start at 1 and rows at 0, so row 4 is record 5.
        if (q && q->active() && row < q->recordCount() && q->recNo() != row + 1) {
            syncing_ = true;
            q->setRecNo(row + 1);
            syncing_ = false;
        }
    }
    emit currentRowChanged(row);
}

void DataGrid::queryCurrentChanged(int row) {
    if (!syncing_) {
        // The way from the query to the view; skipped while the view's own move is being passed
        // on, which would otherwise come straight back.
        focusQueryRow(row);
    }
}

// A reset drops the view's current cell, so it is set again from the query's record.
void DataGrid::afterReset() {
    invalidateFooter();
    db::Query* q = model_->query();
    if (q && q->active() && !q->isEmpty()) {
        focusQueryRow(q->recNo() - 1);
    }
}

// Replaces any summary the column already has. Without a format of its own the value is written in
// the column's format, see footerText.
void DataGrid::setFooterSummary(int column, Summary kind, Formatter format) {
    footerItems_[column] = {kind, std::move(format)};
    footer_->show();
    invalidateFooter();
}

void DataGrid::clearFooterSummary(int column) {
    footerItems_.erase(column);
    footer_->setVisible(!footerItems_.empty());
    invalidateFooter();
}

// Just marks the values as old. Many changes in a row thus cost one computation, done when a value
// is next asked for.
void DataGrid::invalidateFooter() {
    footerDirty_ = true;
    if (!footerItems_.empty()) {
        footer_->update();
    }
}

// Fills footerValues_ in one pass per summary over the visible rows, so the footer follows the
// filters.
void DataGrid::computeFooter() const {
    footerValues_.clear();
    if (footerItems_.empty()) {
        footerDirty_ = false;
        return;
    }
    const std::vector<int> rows = visibleRows();
    for (const auto& [column, item] : footerItems_) {
        // Counts rows, including those where the column is null.
        if (item.kind == Summary::Count) {
            footerValues_[column] = Value(static_cast<long long>(rows.size()));
            continue;
        }
        Value best;
        long long intSum = 0;
        double sum = 0.0;
        bool allIntegers = true;
        int n = 0;
        for (int row : rows) {
            const Value v = model_->value(row, column);
            if (v.isNull()) {
                continue;
            }
            // Minimum and maximum accept every value that is not null, numbers or not. On a tie
            // the first one found stays.
            if (item.kind == Summary::Min || item.kind == Summary::Max) {
                const int c = best.isNull() ? 0 : compareValues(v, best);
                if (best.isNull() || (item.kind == Summary::Min ? c < 0 : c > 0)) {
                    best = v;
                }
                continue;
            }
            if (!v.isNumber()) {
                continue;
            }
            // Counts just the numbers that were added, so 2, null and 4 average 6 / 2 = 3.
            ++n;
            sum += v.toDouble();
            if (v.kind() == Value::Kind::Integer) {
                // Whole numbers are also summed as integers, since a double cannot hold every
                // integer above 2^53. One value of another kind makes the sum fall back to the
                // double.
                intSum += v.toInt();
            } else {
                allIntegers = false;
            }
        }
        switch (item.kind) {
            // A sum over no numbers is the integer 0, whereas an average over none is empty, which
            // also avoids dividing by zero.
            case Summary::Sum:
                footerValues_[column] =
                    allIntegers ? Value(static_cast<long long>(intSum)) : Value(sum);
                break;
            case Summary::Average:
                footerValues_[column] = n > 0 ? Value(sum / n) : Value();
                break;
            default:
                footerValues_[column] = best;
                break;
        }
    }
    footerDirty_ = false;
}

// Computes all summaries at the first request after a change and answers from the stored values
// until the next one. A column without a summary gives an empty Value.
Value DataGrid::footerValue(int column) const {
    if (footerDirty_) {
        computeFooter();
    }
    const auto it = footerValues_.find(column);
    return it == footerValues_.end() ? Value() : it->second;
}

QString DataGrid::footerText(int column) const {
    const auto item = footerItems_.find(column);
    if (item == footerItems_.end()) {
        return {};
    }
    const Value v = footerValue(column);
    return item->second.format ? item->second.format(v) : model_->format(column, v);
}

// Scrolls the cell into sight first, as a rectangle outside the viewport would be of no use for
// placing something over it. The result is in the coordinates of the table's viewport, and empty
// for a hidden column or a row that is filtered out.
QRect DataGrid::cellRect(int row, int column) {
    const QModelIndex index = proxyIndex(row, column);
    if (!index.isValid() || view_->isColumnHidden(column)) {
        return {};
    }
    view_->scrollTo(index);
    return view_->visualRect(index);
}

}  // namespace platform::ui
