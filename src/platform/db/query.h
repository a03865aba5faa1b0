#pragma once

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/value.h"
#include "platform/db/connection.h"

namespace platform::db {

// SQL with :name parameters rewritten for libpq as $1, $2, ... String
// literals, quoted identifiers, dollar quotes, comments, "::" casts and ":="
// are left alone; a name used twice gets the same number.
struct ParsedSql {
    std::string text;                // with $n in place of :name
    std::vector<std::string> names;  // index n-1 holds the name of $n, as first written
};
ParsedSql parseNamedParameters(std::string_view sql);

// A piece of SQL that can only be a string literal of the code: the
// constructor runs at compile time, so no text read at run time (from a
// user, a file or a service) can ever become one. For the rare helper that
// takes SQL text from its caller.
class SqlLiteral {
public:
    constexpr SqlLiteral() = default;
    template <std::size_t N>
    consteval SqlLiteral(const char (&texto)[N]) : texto_(texto) {}  // NOLINT: implicit on purpose

    constexpr const char* c_str() const { return texto_; }
    constexpr bool empty() const { return *texto_ == '\0'; }

private:
    const char* texto_ = "";
};

// The kind of a result column, from its PostgreSQL type.
enum class FieldType { Text, Integer, Double, DateTime, Bytes, Boolean };

struct FieldDef {
    std::string name;  // as the server names it (lower case unless quoted)
    FieldType type;
};

// A statement with named parameters on a Connection. open() runs it and keeps
// every row in memory with a cursor; edits (edit/setField/post) change only
// the cached rows and never reach the database. Every parameter value is
// bound, never spliced into the SQL text. Integers, floats, date-times and
// bytes are sent with their type (bigint, numeric, timestamp, bytea); texts and
// nulls are sent untyped so that the server gives them the type the statement
// implies (as "codigo = :x" compares a number); where the statement implies
// none ("select :x is null") it must cast (":x::text").
class Query : public QObject {
    Q_OBJECT
public:
    explicit Query(Connection& connection, std::string name = {});
    ~Query() override;

    // The connection; throws std::logic_error after the connection is gone.
    Connection& connection() const;
    const std::string& name() const { return name_; }

    // Replaces the SQL text (closes the query). Parameter values of names that
    // remain are kept.
    void setSql(std::string sql);
    const std::string& sql() const { return sql_; }
    const std::vector<std::string>& paramNames() const { return parsed_.names; }

    // Sets a parameter by name (case-insensitive). An empty text binds as NULL.
    // Throws std::invalid_argument for a name the SQL does not have.
    void setParam(std::string_view name, const Value& v);
    Value param(std::string_view name) const;

    // Runs the statement and caches every row; the cursor is on the first row.
    void open();
    // open() (and openTogether) plan the statement for the values of each
    // run instead of running it prepared (Connection::execParams): for a
    // statement whose best plan depends on its values.
    void setPlannedEachRun(bool each) { plannedEachRun_ = each; }
    // From the next open, the rows stay as the server sent them and each
    // field is converted when read (field, value, locate) instead of every
    // field at once: a large result that is walked once takes half the
    // memory. Such rows cannot be edited: edit, setValue and appendRow throw
    // std::logic_error.
    void setLazyRows(bool lazy) { lazyRows_ = lazy; }
    bool lazyRows() const { return lazyRows_; }
    // Opens queries of one connection in one round trip, each as open()
    // would, in their order. After all were read, the first failure is
    // raised; the queries that ran are open.
    static void openTogether(const std::vector<Query*>& queries);
    void close();
    bool active() const { return active_; }
    // Runs a statement that returns no rows; returns the rows affected.
    std::int64_t execSql();
    // Sends a statement that returns no rows without waiting for it
    // (Connection::execDeferred): its failure is raised by the session's
    // next statement.
    void execSqlDeferred();

    // Cursor. recNo() is 1-based (0 on an empty result).
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    int recordCount() const { return static_cast<int>(rows_.size()); }
    int recNo() const { return rows_.empty() ? 0 : cur_ + 1; }
    void setRecNo(int recNo);  // 1-based; clamped
    bool isEmpty() const { return rows_.empty(); }

    // Fields of the current row.
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    const std::vector<FieldDef>& fields() const { return fields_; }
    int fieldIndex(std::string_view name) const;  // -1 when absent (case-insensitive)
    bool hasField(std::string_view name) const { return fieldIndex(name) >= 0; }
    Value fieldByName(std::string_view name) const;  // throws for an unknown field
    // fieldByName(name).toString(); a text field of lazy rows is copied
    // straight from the server's result (a writer reads millions of them).
    std::string fieldText(std::string_view name) const;
    Value field(int index) const;
    // Any row, without moving the cursor.
    Value value(int row, int column) const;

    // Moves to the first row whose fields equal the values (numbers compare
    // by value, texts exactly); the cursor stays put when none matches.
    bool locate(std::string_view field, const Value& v);
    bool locate(const std::vector<std::string>& fields, const std::vector<Value>& values);

    // Client-side edits of the current row.
    void edit();
    void setField(std::string_view name, const Value& v);
    void post();
    void cancel();
    bool editing() const { return editing_; }
    // Sets a field of any row at once (what a grid's check box does).
    void setValue(int row, int column, const Value& v);
    // Appends a cached row (one value per field, in field order) and moves
    // the cursor to it; like every cached edit, it never reaches the database.
    // Throws std::invalid_argument when the count of values is not the count
    // of fields.
    void appendRow(std::vector<Value> values);

    // Display updates: while disabled, observers get no signals; enabling
    // sends one reset.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disabled_ > 0; }

    std::function<void(Query&)> beforeOpen;
    std::function<void(Query&)> afterOpen;

signals:
    void dataReset();              // opened, closed or re-enabled
    void rowChanged(int row);      // a cached row was edited
    void currentChanged(int row);  // the cursor moved

private:
    struct ResultDeleter {
        void operator()(PGresult* r) const { PQclear(r); }
    };
    using Result = std::unique_ptr<PGresult, ResultDeleter>;

    void requireActive() const;
    void requireCachedRows() const;
    void moved();
    // Caches the rows of a statement's result (open()'s second half); keeps
    // the result itself for lazy rows.
    void fill(Result& r);
    // A cell of the rows (cached or lazy), range-checked.
    Value cell(size_t row, size_t column) const;

    friend class Connection;
    Connection* conn_;  // null once the connection is destroyed
    std::string name_;
    bool plannedEachRun_ = false;
    std::string sql_;
    ParsedSql parsed_;
    std::vector<Value> params_;
    std::vector<FieldDef> fields_;
    // The cached rows, one block of cells for the whole result: a large
    // result costs one allocation instead of one per row.
    struct Rows {
        std::vector<Value> cells;
        size_t width = 0;
        size_t count = 0;
        bool empty() const { return count == 0; }
        size_t size() const { return count; }
        void clear() {
            cells.clear();
            cells.shrink_to_fit();
            width = count = 0;
        }
        Value* row(size_t r) { return cells.data() + r * width; }
        const Value* row(size_t r) const { return cells.data() + r * width; }
        Value& at(size_t r, size_t c) {
            if (r >= count || c >= width) {
                throw std::out_of_range("row or column out of range");
            }
            return row(r)[c];
        }
        const Value& at(size_t r, size_t c) const {
            if (r >= count || c >= width) {
                throw std::out_of_range("row or column out of range");
            }
            return row(r)[c];
        }
    };
    Rows rows_;
    // The server's result of lazy rows (rows_ then holds only their count).
    Result lazy_;
    bool lazyRows_ = false;
    int cur_ = 0;
    bool active_ = false;
    bool eof_ = true;
    bool bof_ = true;
    bool editing_ = false;
    std::vector<Value> editBuffer_;
    int disabled_ = 0;
};

// The text of a bigint array ("{1,2,3}"), to bind as one parameter that the
// statement casts to BIGINT[] (ANY, UNNEST).
std::string arrayLiteral(const std::vector<std::int64_t>& numbers);

}  // namespace platform::db
