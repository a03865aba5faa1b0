#include "platform/ui/data_grid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace platform::ui {

namespace {

// Check boxes drawn in the middle of the cell and toggled by a click anywhere
// in it or by the space key; other cells are drawn as usual.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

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
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        QStyleOptionViewItem box = option;
        box.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect indicator =
            style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, widget);
        box.rect =
            QStyle::alignedRect(option.direction, Qt::AlignCenter, indicator.size(), option.rect);
        box.state &= ~(QStyle::State_On | QStyle::State_Off);
        box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                           : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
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
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
};

}  // namespace

// The strip under the table that shows the footer summaries, each under its
// column; it follows the header's geometry and horizontal scrolling.
class GridFooter : public QWidget {
public:
    explicit GridFooter(DataGrid* grid) : QWidget(grid), grid_(grid) {
        setObjectName(QStringLiteral("footer"));
        setFixedHeight(fontMetrics().height() + 8);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xD4, 0xD0, 0xC8));
        const QTableView* view = grid_->view();
        const QHeaderView* header = view->horizontalHeader();
        const int originX = view->viewport()->geometry().x() + view->geometry().x() - x();
        p.setClipRect(QRect(originX, 0, view->viewport()->width(), height()));
        for (const auto& [column, item] : grid_->footerItems_) {
            if (header->isSectionHidden(column)) {
                continue;
            }
            const QRect cell(originX + header->sectionViewportPosition(column) + 3, 0,
                             header->sectionSize(column) - 6, height());
            p.drawText(cell, Qt::AlignVCenter | Qt::AlignRight, grid_->footerText(column));
        }
    }

private:
    DataGrid* grid_;
};

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent),
      view_(new QTableView(this)),
      model_(new QueryModel(this)),
      proxy_(new QueryFilterProxy(model_, this)),
      footer_(new GridFooter(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_);
    layout->addWidget(footer_);

    view_->setObjectName(QStringLiteral("view"));
    view_->setModel(proxy_);
    view_->setItemDelegate(new GridDelegate(view_));
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setAlternatingRowColors(true);
    view_->setWordWrap(false);
    view_->verticalHeader()->hide();
    // Fixed row heights: the view never measures rows, whatever their number.
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view_->horizontalHeader()->setSortIndicatorClearable(true);
    view_->setSortingEnabled(true);

    // The grid's standard colours: white rows alternating with #F1F0ED, a
    // dark blue selection that stays when the grid loses focus.
    QPalette pal = view_->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Base, Qt::white);
        pal.setColor(group, QPalette::AlternateBase, QColor(0xF1, 0xF0, 0xED));
        pal.setColor(group, QPalette::Highlight, QColor(0x0A, 0x24, 0x6A));
        pal.setColor(group, QPalette::HighlightedText, Qt::white);
        pal.setColor(group, QPalette::Text, Qt::black);
    }
    view_->setPalette(pal);
    QPalette headerPal = view_->horizontalHeader()->palette();
    headerPal.setColor(QPalette::Button, QColor(0xDE, 0xDE, 0xBC));
    view_->horizontalHeader()->setPalette(headerPal);

    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { viewCurrentChanged(current); });
    connect(view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            emit rowDoubleClicked(proxy_->mapToSource(index).row());
        }
    });
    connect(model_, &QueryModel::checkToggled, this, &DataGrid::checkToggled);
    connect(proxy_, &QAbstractItemModel::modelReset, this, [this] { afterReset(); });
    connect(proxy_, &QAbstractItemModel::layoutChanged, this, [this] { invalidateFooter(); });
    connect(proxy_, &QAbstractItemModel::rowsInserted, this, [this] { invalidateFooter(); });
    connect(proxy_, &QAbstractItemModel::rowsRemoved, this, [this] { invalidateFooter(); });
    connect(proxy_, &QAbstractItemModel::dataChanged, this, [this] { invalidateFooter(); });

    QHeaderView* header = view_->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column < columnCount() && size < this->column(column).options.minWidth) {
            view_->horizontalHeader()->resizeSection(column, this->column(column).options.minWidth);
        }
        footer_->update();
    });
    connect(header, &QHeaderView::sectionMoved, footer_, qOverload<>(&QWidget::update));
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_,
            qOverload<>(&QWidget::update));
}

DataGrid::~DataGrid() {
    // The slots connected below use members that are gone before the children
    // are: cut the ties while everything is still whole.
    disconnect(cursorConnection_);
    delete view_;  // with its header and selection model
    disconnect(proxy_, nullptr, this, nullptr);
    disconnect(model_, nullptr, this, nullptr);
}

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

int DataGrid::captionWidth(const QString& caption) const {
    const QHeaderView* header = view_->horizontalHeader();
    // Caption margins, the sort arrow and the cell's own padding.
    const int margem = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int seta = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    return QFontMetrics(header->font()).horizontalAdvance(caption) + margem + seta + 8;
}

void DataGrid::applyColumnToView(int column) {
    const ColumnOptions& o = model_->column(column).options;
    view_->setColumnHidden(column, !o.visible);
    if (o.width > 0 || o.minWidth > 0) {
        view_->setColumnWidth(column,
                              std::max(o.width > 0 ? o.width : columnWidth(column), o.minWidth));
    }
    footer_->update();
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

void DataGrid::setColumnCaption(int column, const QString& caption) {
    ColumnOptions o = model_->column(column).options;
    o.caption = caption;
    model_->setColumnOptions(column, std::move(o));
}

void DataGrid::setColumnVisible(int column, bool visible) {
    ColumnOptions o = model_->column(column).options;
    o.visible = visible;
    model_->setColumnOptions(column, std::move(o));
    view_->setColumnHidden(column, !visible);
    footer_->update();
}

bool DataGrid::isColumnVisible(int column) const {
    return !view_->isColumnHidden(column);
}

void DataGrid::setColumnWidth(int column, int width) {
    ColumnOptions o = model_->column(column).options;
    o.width = width;
    const int shown = std::max(width, o.minWidth);
    model_->setColumnOptions(column, std::move(o));
    view_->setColumnWidth(column, shown);
}

int DataGrid::columnWidth(int column) const {
    return view_->columnWidth(column);
}

void DataGrid::fitColumnWidths(int maxWidth, int sampleRows) {
    const QHeaderView* header = view_->horizontalHeader();
    const QFontMetrics celulas(view_->font());
    const int margem = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // Rows of the query as it is now (the view may still hold older ones).
    std::vector<int> rows;
    const int total = query() && query()->active() ? query()->recordCount() : 0;
    for (int r : visibleRows()) {
        if (r < total) {
            rows.push_back(r);
        }
    }
    const int amostra = std::min(static_cast<int>(rows.size()), std::max(sampleRows, 0));
    for (int c = 0; c < columnCount(); ++c) {
        const GridColumn& coluna = column(c);
        if (!coluna.options.visible || coluna.options.checkBox) {
            continue;
        }
        int largura = captionWidth(coluna.options.caption);
        for (int i = 0; i < amostra; ++i) {
            largura =
                std::max(largura, celulas.horizontalAdvance(displayText(rows[i], c)) + margem + 8);
        }
        largura = std::min(largura, std::max(maxWidth, columnWidth(c)));
        if (largura > columnWidth(c)) {
            setColumnWidth(c, largura);
        }
    }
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

void DataGrid::setDefaultFormat(Formatter format) {
    model_->setDefaultFormat(std::move(format));
}

void DataGrid::setTextColorHook(TextColorHook hook) {
    model_->setTextColorHook(std::move(hook));
}

Value DataGrid::cellValue(int row, int column) const {
    return model_->value(row, column);
}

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
    proxy_->setColumnFilter(
        column, [this, column, text](int row) { return displayText(row, column) == text; });
}

void DataGrid::setColumnFilter(int column, std::function<bool(const Value&)> accepts) {
    proxy_->setColumnFilter(column, [this, column, accepts = std::move(accepts)](int row) {
        return accepts(cellValue(row, column));
    });
}

void DataGrid::clearColumnFilter(int column) {
    proxy_->clearColumnFilter(column);
}

void DataGrid::clearFilters() {
    proxy_->clearFilters();
}

bool DataGrid::hasFilters() const {
    return proxy_->hasFilters();
}

void DataGrid::setSortingEnabled(bool enabled) {
    if (enabled && !view_->isSortingEnabled()) {
        // Enabling sorts by the header's indicator: keep the present order.
        view_->horizontalHeader()->setSortIndicator(proxy_->sortColumn(), proxy_->sortOrder());
    }
    view_->setSortingEnabled(enabled);
}

void DataGrid::sortByColumn(int column, Qt::SortOrder order) {
    view_->horizontalHeader()->setSortIndicator(column, order);
    proxy_->sort(column, order);
}

void DataGrid::clearSort() {
    view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    proxy_->sort(-1);
}

int DataGrid::visibleRowCount() const {
    return proxy_->rowCount();
}

std::vector<int> DataGrid::visibleRows() const {
    const int n = proxy_->rowCount();
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        rows.push_back(proxy_->mapToSource(proxy_->index(i, 0)).row());
    }
    return rows;
}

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

void DataGrid::setAll(int column, int mode) {
    db::Query* q = model_->query();
    if (!q || !q->active() || column < 0 || column >= columnCount() ||
        !model_->column(column).options.checkBox) {
        return;
    }
    const std::vector<int> rows = visibleRows();
    q->disableControls();
    try {
        for (int row : rows) {
            const bool checked = mode == 2 ? !model_->isChecked(row, column) : mode == 1;
            model_->setChecked(row, column, checked);
        }
    } catch (...) {
        q->enableControls();
        throw;
    }
    q->enableControls();
}

int DataGrid::currentRow() const {
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? proxy_->mapToSource(current).row() : -1;
}

void DataGrid::setCurrentRow(int row) {
    db::Query* q = model_->query();
    if (q && q->active() && row >= 0 && row < q->recordCount() && !q->controlsDisabled()) {
        q->setRecNo(row + 1);  // the cursor moves the view
    } else {
        focusQueryRow(row);
    }
    if (view_->currentIndex().isValid()) {
        view_->scrollTo(view_->currentIndex());
    }
}

int DataGrid::currentColumn() const {
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? current.column() : -1;
}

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

QModelIndex DataGrid::proxyIndex(int row, int column) const {
    if (row < 0 || row >= model_->rowCount() || column < 0 || column >= columnCount()) {
        return {};
    }
    return proxy_->mapFromSource(model_->index(row, column));
}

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
    const bool autoScroll = view_->hasAutoScroll();
    view_->setAutoScroll(false);
    view_->setCurrentIndex(target);
    view_->setAutoScroll(autoScroll);
    syncing_ = false;
    if (!scrollPending_) {
        scrollPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                scrollPending_ = false;
                if (view_->currentIndex().isValid()) {
                    view_->scrollTo(view_->currentIndex());
                }
            },
            Qt::QueuedConnection);
    }
}

void DataGrid::viewCurrentChanged(const QModelIndex& current) {
    if (!current.isValid()) {
        return;
    }
    const int row = proxy_->mapToSource(current).row();
    if (!syncing_) {
        db::Query* q = model_->query();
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
        focusQueryRow(row);
    }
}

void DataGrid::afterReset() {
    invalidateFooter();
    db::Query* q = model_->query();
    if (q && q->active() && !q->isEmpty()) {
        focusQueryRow(q->recNo() - 1);
    }
}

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

void DataGrid::invalidateFooter() {
    footerDirty_ = true;
    if (!footerItems_.empty()) {
        footer_->update();
    }
}

void DataGrid::computeFooter() const {
    footerValues_.clear();
    if (footerItems_.empty()) {
        footerDirty_ = false;
        return;
    }
    const std::vector<int> rows = visibleRows();
    for (const auto& [column, item] : footerItems_) {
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
            ++n;
            sum += v.toDouble();
            if (v.kind() == Value::Kind::Integer) {
                intSum += v.toInt();
            } else {
                allIntegers = false;
            }
        }
        switch (item.kind) {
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

QRect DataGrid::cellRect(int row, int column) {
    const QModelIndex index = proxyIndex(row, column);
    if (!index.isValid() || view_->isColumnHidden(column)) {
        return {};
    }
    view_->scrollTo(index);
    return view_->visualRect(index);
}

}  // namespace platform::ui
