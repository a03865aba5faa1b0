#pragma once

#include <QAbstractTableModel>
#include <QCollator>
#include <QColor>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/db/query.h"

namespace platform::ui {

// Turns a field value into the text a cell shows (a display format or mask).
using Formatter = std::function<QString(const Value&)>;

// The text colour of a cell (query row, grid column); nullopt keeps the
// normal colour. Selected cells always keep the selection colours.
using TextColorHook = std::function<std::optional<QColor>(int row, int column)>;

// The text of a value when no display format is set, with the host's
// formats (platform::text::hostFormats()): integers plainly, floats as
// floatToStr ("1520,5"), dates as dateTimeToStr ("14/12/2025", with the
// time of day when it is not midnight), Null as "".
QString defaultDisplayText(const Value& v);

// A display format from a number mask of the host ("##,##0.00", ",0.000",
// "Total:,0"; see platform::text::formatFloat). Null shows as ""; a text that
// is not a number shows as it is.
Formatter numberMask(std::string mask);

// A display format from a date mask of the host ("dd/mm/yyyy", "hh:nn";
// see platform::text::formatDateTime). Null shows as "".
Formatter dateMask(std::string mask);

// Orders two values as a grid sorts them: Null first, numbers by value, dates
// by date, anything else by its text (Portuguese collation, case-insensitive).
// Negative, 0 or positive.
int compareValues(const Value& a, const Value& b);

// The collation of texts in grids (Portuguese, case-insensitive).
const QCollator& gridCollator();

// How a column of a grid shows its field.
struct ColumnOptions {
    QString caption;
    bool visible = true;
    int width = 0;     // pixels; 0 keeps the grid's default
    int minWidth = 0;  // pixels; the user cannot make the column narrower
    // Default: right for numbers, centred for check boxes, left otherwise.
    std::optional<Qt::Alignment> alignment;
    Formatter format;  // display format; empty: the grid's default
    // A check-box column stores checkedValue when ticked and uncheckedValue
    // when not (converted to the field's type); a stored value other than
    // checkedValue shows as not ticked.
    bool checkBox = false;
    QString checkedValue = QStringLiteral("1");
    QString uncheckedValue = QStringLiteral("0");
};

// A column: its name (the component name the windows know it by), the field
// it shows and how.
struct GridColumn {
    QString name;
    QString field;
    ColumnOptions options;
    int fieldIndex = -1;  // in the query's current fields; -1 when absent
};

// A table model over the cached rows of a Query, without copying them: model
// row = query row, model column = grid column. Its row count is taken when
// the query resets (opened, closed, controls enabled again) so that views
// stay consistent while the query's controls are disabled.
class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryModel(QObject* parent = nullptr);

    void setQuery(db::Query* query);
    db::Query* query() const { return query_; }

    int addColumn(GridColumn column);
    int columns() const { return static_cast<int>(columns_.size()); }
    const GridColumn& column(int index) const { return columns_.at(static_cast<size_t>(index)); }
    // Changes a column's options; views are told.
    void setColumnOptions(int index, ColumnOptions options);
    int columnIndex(const QString& name) const;      // -1 when absent
    int columnForField(const QString& field) const;  // first column of the field (case-insensitive)

    void setDefaultFormat(Formatter format);
    void setTextColorHook(TextColorHook hook);

    // The field value of a cell; Null outside the rows or without the field.
    Value value(int row, int column) const;
    QString displayText(int row, int column) const;
    bool isChecked(int row, int column) const;
    // Stores the checked or unchecked value into the query's cached row.
    // Returns false when the cell is not a check box of an existing row.
    bool setChecked(int row, int column, bool checked);
    // Formats a value as the column shows it.
    QString format(int column, const Value& v) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Qt::CheckStateRole on a check-box column: what a click or the space key
    // does. Posts at once and emits checkToggled.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // The user ticked or cleared a check box (query row, grid column).
    void checkToggled(int row, int column, bool checked);

private:
    void queryReset();
    void queryRowChanged(int row);
    void resolveFields();
    Value storedCheckValue(int column, const QString& text) const;

    QPointer<db::Query> query_;
    std::vector<GridColumn> columns_;
    int rows_ = 0;
    Formatter defaultFormat_;
    TextColorHook textColor_;
    std::vector<QMetaObject::Connection> connections_;
};

// Filters and sorts the rows of a QueryModel for a view. Filters belong to
// columns; a row is shown when every filter accepts it.
class QueryFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using RowPredicate = std::function<bool(int row)>;

    explicit QueryFilterProxy(QueryModel* source, QObject* parent = nullptr);

    void setColumnFilter(int column, RowPredicate accepts);
    void clearColumnFilter(int column);
    void clearFilters();
    bool hasFilter(int column) const { return filters_.count(column) > 0; }
    bool hasFilters() const { return !filters_.empty(); }

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    void refilter();
    const QCollatorSortKey& textKey(int row, const Value& v) const;

    QueryModel* source_;
    std::map<int, RowPredicate> filters_;
    // Collation keys of the sort column's texts, made on first use per row.
    mutable std::vector<std::optional<QCollatorSortKey>> keys_;
    int keysColumn_ = -1;
};

}  // namespace platform::ui
