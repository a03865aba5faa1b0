#pragma once

#include <QFont>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "platform/ui/query_model.h"

class QLabel;
class QTableView;

namespace platform::ui {

class FilterHeader;
class GridFooter;

// What a planner's filter on a column lets through: rows whose display text
// is one of `values` (any text when there are none) and contains `text`
// (case-insensitive; any text when it is empty).
struct ColumnFilter {
    QStringList values;
    QString text;
    bool isEmpty() const { return values.isEmpty() && text.isEmpty(); }
};

// What a footer shows under a column, over the rows the filters let through.
enum class Summary { Count, Sum, Min, Max, Average };

// A data-aware grid: a table view of a Query's cached rows with named
// columns (visible or hidden), check-box columns that post into the query's
// cache at once, per-column filters, sorting by a header click, a per-cell
// text colour and a footer with summaries.
//
// Rows are addressed by their query row index (0-based) everywhere; "visible
// rows" are the rows the filters let through, in the order the view shows
// them. The grid's focused row and the query's cursor follow each other.
class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // Binds the grid to a query (nullptr unbinds). The query must outlive the
    // binding or be destroyed first (the grid then shows nothing).
    void setQuery(db::Query* query);
    db::Query* query() const;

    // --- columns, in the order they are added; returns the column index.
    int addColumn(const QString& name, const QString& field, ColumnOptions options = {});
    int addColumn(const QString& name, const QString& field, const QString& caption,
                  bool visible = true);
    // A check-box column (see ColumnOptions::checkBox), as wide as its
    // caption when it has one.
    int addCheckColumn(const QString& name, const QString& field, const QString& caption = {},
                       const QString& checkedValue = QStringLiteral("1"),
                       const QString& uncheckedValue = QStringLiteral("0"));
    int columnCount() const;
    int columnIndex(const QString& name) const;      // by column name; -1 when absent
    int columnForField(const QString& field) const;  // first column of a field; -1 when absent
    const GridColumn& column(int index) const;
    void setColumnCaption(int column, const QString& caption);
    void setColumnVisible(int column, bool visible);
    bool isColumnVisible(int column) const;
    void setColumnWidth(int column, int width);
    int columnWidth(int column) const;
    // Widens every shown column to its caption and to the widest text of its
    // first `sampleRows` rows, up to `maxWidth` pixels; never narrows one.
    void fitColumnWidths(int maxWidth = 360, int sampleRows = 100);
    void setColumnAlignment(int column, Qt::Alignment alignment);
    // The display format of a column (a mask turned into a function).
    void setColumnFormat(int column, Formatter format);
    // The visible columns in the order the view shows them.
    std::vector<int> visibleColumns() const;

    // --- columns in sight
    // The first `count` columns in the order shown stay fixed on the left
    // while the rest scroll (0, the default: none). They cannot be moved.
    void setFrozenColumns(int count);
    // The view that shows the fixed columns (null without any).
    QTableView* frozenView() const { return frozenView_; }
    // Narrows `columns` (the widest first, to one common cap, never below
    // `minWidth`, their caption nor their own least width) so that the right
    // edge of column `last` is in the view when it is scrolled to the left;
    // again whenever the view is resized or fitColumnWidths runs. Columns
    // the planner sized are left as they are.
    void setKeepInSight(int last, std::vector<int> columns, int minWidth);
    // The planner may drag columns to other places and the widths the
    // planner gives are kept (off by default); the check-box and fixed
    // columns stay where they are and keep their width.
    void setColumnsMovable(bool movable);
    // Order and widths of the movable columns as the planner left them, as
    // a text to keep; restoring applies what still matches the columns.
    QString saveLayout() const;
    void restoreLayout(const QString& layout);

    // Format of columns that have none of their own.
    void setDefaultFormat(Formatter format);
    void setTextColorHook(TextColorHook hook);

    // --- cells
    Value cellValue(int row, int column) const;
    // A field of a row, whether a column shows it or not (Null when absent).
    Value fieldValue(int row, const QString& field) const;
    // The text the cell shows, through the column's format (hidden columns too).
    QString displayText(int row, int column) const;
    bool isChecked(int row, int column) const;
    // Posts the checked or unchecked value into the query's cached row.
    void setChecked(int row, int column, bool checked);

    // --- filters: a row is shown when every column filter accepts it.
    // Equal text: the cell's display text must equal `text`.
    void setColumnFilter(int column, const QString& text);
    void setColumnFilter(int column, std::function<bool(const Value&)> accepts);
    // The planner's kind of filter; an empty one clears the column's filter.
    void setColumnFilter(int column, const ColumnFilter& filter);
    void clearColumnFilter(int column);
    void clearFilters();
    bool hasFilters() const;
    bool hasColumnFilter(int column) const;
    // The column's filter as values and text (empty when it has none, or when
    // it was set as a function).
    ColumnFilter columnFilter(int column) const;
    // The distinct display texts of a column over every row, in the order
    // the grid sorts their values.
    QStringList distinctTexts(int column) const;

    // --- filters from the headers (off by default): a button on each
    // header except the check-box columns' opens the column's filter (its
    // distinct values to tick and a text to match, applied as they change);
    // a filtered column shows an indicator, and a bar under the grid tells
    // the filter and clears it.
    void setHeaderFiltersEnabled(bool enabled);
    // Opens the filter of a column (by column name) as its header button
    // does; false when there is no such filterable column.
    Q_INVOKABLE bool showFilterPopup(const QString& columnName);
    // The open filter, null when none is open.
    QWidget* filterPopup() const;
    QWidget* filterBar() const { return filterBar_; }

    // --- sorting (by a header click when enabled; on by default)
    void setSortingEnabled(bool enabled);
    void sortByColumn(int column, Qt::SortOrder order = Qt::AscendingOrder);
    void clearSort();  // back to the query's order

    // --- rows the view shows, in display order (query row indexes)
    int visibleRowCount() const;
    std::vector<int> visibleRows() const;
    // Calls fn for each visible row, first to last, with the query's cursor
    // (and the focused row) on it. The rows are taken before the first call,
    // so changes made by fn do not change which rows are visited.
    void forEachVisibleRow(const std::function<void(int row)>& fn);
    // Selection helpers on a check-box column, over the visible rows only.
    // The query's display updates are suspended meanwhile (one reset at the end).
    void checkAll(int column);
    void uncheckAll(int column);
    void invertChecks(int column);

    // --- focus
    int currentRow() const;  // query row of the focused row, -1 when none
    void setCurrentRow(int row);
    int currentColumn() const;  // grid column of the focused cell, -1 when none
    void setCurrentColumn(int column);

    // --- footer
    // Shows a summary under a column; `format` turns its value into text
    // (e.g. the mask "Total:,0"); without one the column's format is used.
    void setFooterSummary(int column, Summary kind, Formatter format = {});
    void clearFooterSummary(int column);
    // The summary's value and text as the footer shows them now.
    Value footerValue(int column) const;
    QString footerText(int column) const;

    // --- access for windows and tests
    QTableView* view() const { return view_; }
    QueryModel* model() const { return model_; }
    // The cell's rectangle in the view's viewport, scrolled into view first;
    // empty when the row is filtered out or the column is hidden.
    QRect cellRect(int row, int column);

signals:
    // The user ticked or cleared a check box (click or space key).
    void checkToggled(int row, int column, bool checked);
    void rowDoubleClicked(int row);
    void currentRowChanged(int row);
    // The planner moved or resized a column.
    void layoutChangedByUser();

private:
    // The header width a caption needs: its text, margins and sort arrow.
    int captionWidth(const QString& caption) const;
    // The width a column's header needs, its filter button included (and
    // the room of a sort arrow when `sortArrow`).
    int headerWidth(int column, bool sortArrow = true) const;
    void applyColumnToView(int column);
    void focusQueryRow(int row);
    void viewCurrentChanged(const QModelIndex& current);
    void queryCurrentChanged(int row);
    void afterReset();
    void setAll(int column, int mode);
    void invalidateFooter();
    void computeFooter() const;
    QModelIndex proxyIndex(int row, int column) const;
    bool isFilterable(int column) const;
    void filterChanged();
    void openFilterPopup(int column);
    void updateFilterBar();
    void headerSectionResized(int column, int size);
    void headerSectionMoved(int column, int from, int to);
    void syncFrozenColumns();
    void updateFrozenGeometry();
    void applyKeepInSight(bool fromNatural);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QTableView* view_;
    QueryModel* model_;
    QueryFilterProxy* proxy_;
    GridFooter* footer_;
    QWidget* filterBar_;
    QLabel* filterText_;
    QTableView* frozenView_ = nullptr;
    QPointer<QWidget> popup_;
    std::map<int, ColumnFilter> columnFilters_;
    bool headerFilters_ = false;
    int frozen_ = 0;
    // Width changes the grid makes itself, as opposed to the planner's.
    int ownChange_ = 0;
    std::set<int> userSized_;
    struct Sight {
        int last = -1;
        std::vector<int> columns;
        int minWidth = 0;
        std::map<int, int> natural;  // widths before the cap
    } sight_;
    // Text widths that fitColumnWidths measured, in textWidthsFont_ (at most
    // kTextWidthsKept of them).
    static constexpr qsizetype kTextWidthsKept = 20000;
    QHash<QString, int> textWidths_;
    QFont textWidthsFont_;
    QMetaObject::Connection cursorConnection_;
    bool syncing_ = false;
    bool scrollPending_ = false;

    struct FooterItem {
        Summary kind;
        Formatter format;
    };
    std::map<int, FooterItem> footerItems_;
    mutable std::map<int, Value> footerValues_;
    mutable bool footerDirty_ = true;

    friend class GridFooter;
    friend class FilterHeader;
};

}  // namespace platform::ui
