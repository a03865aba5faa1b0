/*
 * Presents a query's cached rows as a table, and filters and sorts them for a view. QueryModel
 * binds each grid column to a field by name, fixes its row count at each reset and reads cell
 * values from the query on demand, formatting them by the column's format or a default. Ticking a
 * check box travels the other way, through setData() and setChecked() into the query.
 * QueryFilterProxy sits on top, asks its predicates about source rows and sorts texts by collation
 * keys cached per source row, which it drops when the model resets or reports changed rows.
 */
#include "platform/ui/query_model.h"

#include <QBrush>
#include <QCollator>

#include <algorithm>
#include <stdexcept>

#include "platform/text/dateformat.h"
#include "platform/text/numberformat.h"

namespace platform::ui {

QString defaultDisplayText(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null:
            return {};
        case Value::Kind::Integer:
            return QString::number(v.toInt());
        case Value::Kind::Double:
            return QString::fromStdString(text::floatToStr(v.toDouble()));
        case Value::Kind::DateTime:
            return QString::fromStdString(text::dateTimeToStr(v.toDateTime()));
        case Value::Kind::Text:
            return QString::fromStdString(v.toString());
        case Value::Kind::Bytes:
            return QStringLiteral("(BLOB)");
    }
    return {};
}

// The returned function owns the mask, so it can outlive the caller's string.
Formatter numberMask(std::string mask) {
    return [mask = std::move(mask)](const Value& v) -> QString {
        if (v.isNull()) {
            return {};
        }
        double d = 0.0;
        try {
            d = v.toDouble();
        } catch (const std::invalid_argument&) {
            return QString::fromStdString(v.toString());
        }
        return QString::fromStdString(text::formatFloat(mask, d));
    };
}

Formatter dateMask(std::string mask) {
    return [mask = std::move(mask)](const Value& v) -> QString {
        if (v.isNull()) {
            return {};
        }
        // The mask applies to real date values only; a date held as text is not parsed and shows
        // unchanged.
        if (v.kind() != Value::Kind::DateTime) {
            return QString::fromStdString(v.toString());
        }
        return QString::fromStdString(text::formatDateTime(mask, v.toDateTime()));
    };
}

int compareValues(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull()) {
        // Null counts 0 and anything else 1: Null against a value gives 0 - 1 = -1, and two Nulls
        // give 0.
        return (a.isNull() ? 0 : 1) - (b.isNull() ? 0 : 1);
    }
    // Integers are compared without going through double, which cannot tell 9007199254740992 from
    // 9007199254740993. A mixed pair such as 2 and 2.5 takes the double branch below.
    if (a.kind() == Value::Kind::Integer && b.kind() == Value::Kind::Integer) {
        const auto x = a.toInt(), y = b.toInt();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.isNumber() && b.isNumber()) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.kind() == Value::Kind::DateTime && b.kind() == Value::Kind::DateTime) {
        const double x = a.toDateTime().days(), y = b.toDateTime().days();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Binary values have no useful order: two of them are equal, and one sorts after any other
    // non-null value.
    if (a.kind() == Value::Kind::Bytes || b.kind() == Value::Kind::Bytes) {
        return (a.kind() == Value::Kind::Bytes ? 1 : 0) - (b.kind() == Value::Kind::Bytes ? 1 : 0);
    }
    // Whatever is left is compared by text, including pairs of different kinds such as a number
    // and a text.
    return gridCollator().compare(QString::fromStdString(a.toString()),
                                  QString::fromStdString(b.toString()));
}

// compareValues() and the proxy's cached sort keys both use this one collator. They must agree,
// because a single sort can mix comparisons by key with comparisons by value.
const QCollator& gridCollator() {
    // Texts sort as a Brazilian user reads them: "água" before "Banana",
    // whatever the process's locale. One UI thread: the collator is shared.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

QueryModel::QueryModel(QObject* parent) : QAbstractTableModel(parent) {}

// Replaces the query; null leaves an empty table that keeps its columns. The swap, the new row
// count and the field lookup all happen inside one model reset, so that views never see rows of
// one query with the fields of another.
void QueryModel::setQuery(db::Query* query) {
    beginResetModel();
    for (const auto& c : connections_) {
        // Only the connections made here are dropped; others may exist between the same two
        // objects.
        disconnect(c);
    }
    connections_.clear();
    query_ = query;
    if (query) {
        connections_.push_back(
            connect(query, &db::Query::dataReset, this, &QueryModel::queryReset));
        connections_.push_back(
            connect(query, &db::Query::rowChanged, this, &QueryModel::queryRowChanged));
        // By the time destroyed() arrives query_ is already null. The columns keep their old
        // fieldIndex, which is why the methods that use it test query_ first.
        connections_.push_back(connect(query, &QObject::destroyed, this, [this] {
            beginResetModel();
            rows_ = 0;
            endResetModel();
        }));
    }
    rows_ = query && query->active() ? query->recordCount() : 0;
    resolveFields();
    endResetModel();
}

void QueryModel::queryReset() {
    beginResetModel();
    rows_ = query_ && query_->active() ? query_->recordCount() : 0;
    // A query opened again may have other fields or another field order, so the stored indexes are
    // looked up anew.
    resolveFields();
    endResetModel();
}

void QueryModel::queryRowChanged(int row) {
    // The query may already hold rows that the model has not announced; a change to one of those
    // is dropped, since views do not know the row until the next reset.
    if (row >= 0 && row < rows_ && !columns_.empty()) {
        emit dataChanged(index(row, 0), index(row, columns() - 1));
    }
}

void QueryModel::resolveFields() {
    for (GridColumn& c : columns_) {
        c.fieldIndex = query_ ? query_->fieldIndex(c.field.toStdString()) : -1;
    }
}

// Appends the column and returns its index. Views require the insertion to happen between the
// begin and end calls, and the field is resolved before the end call because views may read the
// new cells at once.
int QueryModel::addColumn(GridColumn column) {
    const int at = columns();
    beginInsertColumns({}, at, at);
    columns_.push_back(std::move(column));
    GridColumn& c = columns_.back();
    c.fieldIndex = query_ ? query_->fieldIndex(c.field.toStdString()) : -1;
    endInsertColumns();
    return at;
}

void QueryModel::setColumnOptions(int index, ColumnOptions options) {
    // Replaces the options as a whole, so a caller changing one of them starts from a copy of the
    // current set. An index out of range throws std::out_of_range.
    columns_.at(static_cast<size_t>(index)).options = std::move(options);
    emit headerDataChanged(Qt::Horizontal, index, index);
    if (rows_ > 0) {
        emit dataChanged(this->index(0, index), this->index(rows_ - 1, index));
    }
}

int QueryModel::columnIndex(const QString& name) const {
    for (size_t i = 0; i < columns_.size(); ++i) {
        // Column names match exactly, including case, unlike the field names in columnForField().
        if (columns_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int QueryModel::columnForField(const QString& field) const {
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].field.compare(field, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void QueryModel::setDefaultFormat(Formatter format) {
    // An empty function brings back defaultDisplayText(). Columns with a format of their own are
    // unaffected.
    defaultFormat_ = std::move(format);
    if (rows_ > 0 && !columns_.empty()) {
        emit dataChanged(index(0, 0), index(rows_ - 1, columns() - 1));
    }
}

void QueryModel::setTextColorHook(TextColorHook hook) {
    textColor_ = std::move(hook);
    if (rows_ > 0 && !columns_.empty()) {
        // Naming the role tells views that only colours changed. QueryFilterProxy ignores the role
        // and still drops its keys for these rows, which are then made again when next needed.
        emit dataChanged(index(0, 0), index(rows_ - 1, columns() - 1), {Qt::ForegroundRole});
    }
}

Value QueryModel::value(int row, int column) const {
    // Rows are checked against the query's live count instead of rows_, because the query can
    // shrink before the model hears of it.
    if (!query_ || !query_->active() || column < 0 || column >= columns() || row < 0 ||
        row >= query_->recordCount()) {
        return {};
    }
    const int field = columns_[static_cast<size_t>(column)].fieldIndex;
    if (field < 0 || field >= query_->fieldCount()) {
        return {};
    }
    return query_->value(row, field);
}

// The column's own format wins, then the grid's default, then defaultDisplayText(). A column out
// of range is not an error and simply uses the defaults.
QString QueryModel::format(int column, const Value& v) const {
    if (column >= 0 && column < columns()) {
        if (const Formatter& f = columns_[static_cast<size_t>(column)].options.format) {
            return f(v);
        }
    }
    return defaultFormat_ ? defaultFormat_(v) : defaultDisplayText(v);
}

QString QueryModel::displayText(int row, int column) const {
    return format(column, value(row, column));
}

bool QueryModel::isChecked(int row, int column) const {
    if (column < 0 || column >= columns()) {
        return false;
    }
    const Value v = value(row, column);
    const QString& checked = columns_[static_cast<size_t>(column)].options.checkedValue;
    if (v.isNull()) {
        return false;
    }
    // Numbers are compared by value, so a checkedValue of "1" matches both 1 and 1.0. A
    // checkedValue that is not a number, such as "S", matches no numeric value.
    if (v.isNumber()) {
        bool ok = false;
        const double want = checked.toDouble(&ok);
        return ok && v.toDouble() == want;
    }
    if (v.kind() == Value::Kind::Text) {
        // Texts must match exactly: "s" is not ticked when checkedValue is "S", nor is "1.0" when
        // it is "1".
        return QString::fromStdString(v.toString()) == checked;
    }
    return false;
}

// Converts a check-box text to the type of the column's field: "1" becomes the integer 1 in an
// Integer or Boolean field and 1.0 in a Double field. A text that does not parse, or a field of
// another type, is stored as text. The column must be valid; setChecked() verifies that before
// calling.
Value QueryModel::storedCheckValue(int column, const QString& text) const {
    const GridColumn& c = columns_[static_cast<size_t>(column)];
    if (query_ && c.fieldIndex >= 0 && c.fieldIndex < query_->fieldCount()) {
        bool ok = false;
        switch (query_->fields()[static_cast<size_t>(c.fieldIndex)].type) {
            case db::FieldType::Integer:
            case db::FieldType::Boolean: {
                const qlonglong n = text.toLongLong(&ok);
                if (ok) {
                    return Value(static_cast<long long>(n));
                }
                break;
            }
            case db::FieldType::Double: {
                const double d = text.toDouble(&ok);
                if (ok) {
                    return Value(d);
                }
                break;
            }
            default:
                break;
        }
    }
    return Value(text.toStdString());
}

// Emits no checkToggled, so code can set a box without appearing to be the user; setData() adds
// the signal for clicks and the space key.
bool QueryModel::setChecked(int row, int column, bool checked) {
    if (!query_ || !query_->active() || column < 0 || column >= columns() || row < 0 ||
        row >= query_->recordCount()) {
        return false;
    }
    const GridColumn& c = columns_[static_cast<size_t>(column)];
    if (!c.options.checkBox || c.fieldIndex < 0) {
        return false;
    }
    query_->setValue(
        row, c.fieldIndex,
        storedCheckValue(column, checked ? c.options.checkedValue : c.options.uncheckedValue));
    return true;
}

int QueryModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent must report 0 or views would take the
    // model for a tree.
    return parent.isValid() ? 0 : rows_;
}

int QueryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns();
}

QVariant QueryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= columns()) {
        return {};
    }
    const int row = index.row(), col = index.column();
    const GridColumn& c = columns_[static_cast<size_t>(col)];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // A check-box cell has no text; otherwise the stored 1 or 0 would appear beside the
            // box.
            if (c.options.checkBox) {
                return {};
            }
            return displayText(row, col);
        case Qt::CheckStateRole:
            if (!c.options.checkBox) {
                // An invalid QVariant means no box at all, whereas Qt::Unchecked would make views
                // draw an empty one.
                return {};
            }
            return isChecked(row, col) ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole: {
            // The first rule that applies decides: the column's explicit alignment, then centring
            // for check boxes, then right for numeric fields. The field's type counts, not the
            // cell's value, so a Null in a numeric column is aligned like its neighbours.
            if (c.options.alignment) {
                return QVariant::fromValue(*c.options.alignment);
            }
            if (c.options.checkBox) {
                return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
            }
            if (query_ && c.fieldIndex >= 0 && c.fieldIndex < query_->fieldCount()) {
                const auto type = query_->fields()[static_cast<size_t>(c.fieldIndex)].type;
                if (type == db::FieldType::Integer || type == db::FieldType::Double) {
                    return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
                }
            }
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        }
        case Qt::ForegroundRole:
            if (textColor_) {
                if (const auto color = textColor_(row, col)) {
                    return QBrush(*color);
                }
            }
            return {};
        default:
            return {};
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < columns()) {
        return columns_[static_cast<size_t>(section)].options.caption;
    }
    if (orientation == Qt::Horizontal && role == Qt::InitialSortOrderRole) {
        return Qt::AscendingOrder;  // a first click on a header sorts ascending
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) {
        // Row headers count from 1.
        return section + 1;
    }
    return {};
}

Qt::ItemFlags QueryModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() < columns() &&
        columns_[static_cast<size_t>(index.column())].options.checkBox) {
        f |= Qt::ItemIsUserCheckable;
    }
    return f;
}

bool QueryModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Ticking is the only edit accepted; text edits are refused.
    if (role != Qt::CheckStateRole || !index.isValid()) {
        return false;
    }
    // Qt::PartiallyChecked counts as not ticked.
    const bool checked = value.toInt() == Qt::Checked;
    if (!setChecked(index.row(), index.column(), checked)) {
        return false;
    }
    // Sent after the value is stored, so that a slot reading the cell finds the new state.
    emit checkToggled(index.row(), index.column(), checked);
    return true;
}

QueryFilterProxy::QueryFilterProxy(QueryModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), source_(source) {
    // Connected before the proxy's own handlers, so that a changed row is
    // placed with its new key.
    connect(source, &QAbstractItemModel::modelReset, this, [this] { keys_.clear(); });
    // Only the changed source rows lose their keys. The bounds test is needed because keys_ stays
    // empty until a text comparison first needs it, and so may be shorter than the model.
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
                    if (r >= 0 && r < static_cast<int>(keys_.size())) {
                        keys_[static_cast<size_t>(r)].reset();
                    }
                }
            });
    setSourceModel(source);
    setDynamicSortFilter(true);
}

// Keys belong to one column, so sorting by another discards them; reversing the order of the same
// column keeps them. keysColumn_ is updated before the base class sorts, because the sort calls
// lessThan(), which reads it.
void QueryFilterProxy::sort(int column, Qt::SortOrder order) {
    if (column != keysColumn_) {
        keys_.clear();
        keysColumn_ = column;
    }
    QSortFilterProxyModel::sort(column, order);
}

// Returns the row's key, making it on first use. Only texts may be passed: lessThan() takes the
// presence of a key as proof that the row holds a text.
const QCollatorSortKey& QueryFilterProxy::textKey(int row, const Value& v) const {
    if (keys_.size() <= static_cast<size_t>(row)) {
        // Grows to the full row count at once. lessThan() holds the reference for one row while
        // asking for another, and a second resize in between could move the keys and leave the
        // first reference dangling.
        keys_.resize(static_cast<size_t>(std::max(row + 1, source_->rowCount())));
    }
    auto& key = keys_[static_cast<size_t>(row)];
    if (!key) {
        key = gridCollator().sortKey(QString::fromStdString(v.toString()));
    }
    return *key;
}

void QueryFilterProxy::setColumnFilter(int column, RowPredicate accepts) {
    // One filter per column: setting it again replaces the old one. The predicate gets a row of
    // the source model, not of the sorted view, and must not be an empty function, which would
    // throw when called.
    filters_[column] = std::move(accepts);
    refilter();
}

void QueryFilterProxy::clearColumnFilter(int column) {
    // The mapping is rebuilt only when a filter was really removed, so clearing a column without
    // one costs nothing.
    if (filters_.erase(column) > 0) {
        refilter();
    }
}

void QueryFilterProxy::clearFilters() {
    if (!filters_.empty()) {
        filters_.clear();
        refilter();
    }
}

void QueryFilterProxy::refilter() {
    // invalidateFilter() removes and inserts rows range by range, which costs
    // a view dearly when a sorted list loses every fourth row; rebuilding the
    // mapping is one layout change whatever the number of rows.
    invalidate();
}

// The filters combine with "and", stopping at the first refusal; with none set every row passes.
// The column number only identifies the filter, and each predicate reads whatever cells it needs.
bool QueryFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    for (const auto& [column, accepts] : filters_) {
        if (!accepts(sourceRow)) {
            return false;
        }
    }
    return true;
}

bool QueryFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const int col = left.column();
    if (col >= 0 && col < source_->columns() && source_->column(col).options.checkBox) {
        // Unticked sorts before ticked by what the box shows, so a Null and a stored 0 rank the
        // same under the default options. Two equal states give false both ways, as a sort
        // requires.
        return !source_->isChecked(left.row(), col) && source_->isChecked(right.row(), col);
    }
    if (col == keysColumn_) {
        // Rows with a key hold texts: compare without reading the values.
        const auto cached = [this](int row) -> const QCollatorSortKey* {
            const size_t r = static_cast<size_t>(row);
            return r < keys_.size() && keys_[r] ? &*keys_[r] : nullptr;
        };
        const QCollatorSortKey* ka = cached(left.row());
        const QCollatorSortKey* kb = cached(right.row());
        // With only one key present the other row may hold a Null or a number, so the values must
        // be read.
        if (ka && kb) {
            return ka->compare(*kb) < 0;
        }
    }
    const Value a = source_->value(left.row(), col);
    const Value b = source_->value(right.row(), col);
    if (a.kind() == Value::Kind::Text && b.kind() == Value::Kind::Text && col == keysColumn_) {
        // Collation keys are made once per row and compared as bytes.
        return textKey(left.row(), a).compare(textKey(right.row(), b)) < 0;
    }
    // Pairs that are not both texts end here, such as a Null against a text, which puts the Null
    // first.
    return compareValues(a, b) < 0;
}

}  // namespace platform::ui
