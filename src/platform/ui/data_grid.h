#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

#include "platform/ui/query_model.h"

class QTableView;

namespace platform::ui {

class GridFooter;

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
    void clearColumnFilter(int column);
    void clearFilters();
    bool hasFilters() const;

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

private:
    // The header width a caption needs: its text, margins and sort arrow.
    int captionWidth(const QString& caption) const;
    void applyColumnToView(int column);
    void focusQueryRow(int row);
    void viewCurrentChanged(const QModelIndex& current);
    void queryCurrentChanged(int row);
    void afterReset();
    void setAll(int column, int mode);
    void invalidateFooter();
    void computeFooter() const;
    QModelIndex proxyIndex(int row, int column) const;

    QTableView* view_;
    QueryModel* model_;
    QueryFilterProxy* proxy_;
    GridFooter* footer_;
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
};

}  // namespace platform::ui
