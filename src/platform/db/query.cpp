/*
 * Runs parameterised SQL through libpq and serves the result as an in-memory dataset with a cursor
 * and local edits. SQL text is first rewritten from :name to $n, and the values kept beside the
 * names are turned into libpq arrays for each run. Opening a query closes it, calls its hook,
 * binds, executes and hands the result to one shared filling step, which either decodes every cell
 * into a block or keeps the server's result for decoding on read. Cursor moves, lookups and edits
 * then work on that state, so they need an open query. Observers hear of changes through signals,
 * which a counter can hold back.
 */
#include "platform/db/query.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>

namespace platform::db {

namespace {

// The cast matters: isalnum is undefined for a negative char, which bytes above 127 become where
// char is signed.
bool identChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// PostgreSQL type oids (pg_type.h).
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700;

// Chooses how decodeWith will read the column's text. Types without a case here, such as uuid or
// json, keep the text the server sent.
FieldType fieldTypeOf(Oid oid, int typmod) {
    switch (oid) {
        case kBool:
            return FieldType::Boolean;
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid:
            return FieldType::Integer;
        case kFloat4:
        case kFloat8:
            return FieldType::Double;
        // The type modifier packs precision and scale as (precision << 16 | scale) + 4.
        // numeric(10,2) arrives as 655366; less 4, its low 16 bits are 2, so it is a Double.
        // numeric(10,0) arrives as 655364 and leaves 0, so it is an Integer. A numeric declared
        // without precision has -1 and fails the first test.
        case kNumeric:
            // numeric(p,0) holds whole numbers; any other numeric is a float field.
            if (typmod >= 4 && ((typmod - 4) & 0xffff) == 0) {
                return FieldType::Integer;
            }
            return FieldType::Double;
        case kDate:
        case kTimestamp:
        case kTimestampTz:
            return FieldType::DateTime;
        case kBytea:
            return FieldType::Bytes;
        default:
            return FieldType::Text;
    }
}

// A decimal as the server writes a numeric ("-1498.500"): when its digits
// fit in a double's mantissa and it has at most 22 decimals, the quotient of
// two exact doubles, which IEEE division rounds exactly as from_chars would;
// anything else (more digits, exponents, NaN) through from_chars.
double decimal(const char* text, int len) {
    // Powers of ten up to 1e22 are exactly representable as doubles, which is why the fast path
    // stops at 22 decimals: a larger divisor would already be rounded and the quotient could
    // differ from the correctly rounded value.
    static constexpr double kPotencias[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t kMantissa = std::uint64_t{1} << 53;
    const char* p = text;
    const char* const fim = text + len;
    const bool negativo = p < fim && *p == '-';
    if (negativo) {
        ++p;
    }
    std::uint64_t m = 0;
    int casas = -1;  // digits after the point; -1 before it
    bool algum = false;
    for (; p < fim; ++p) {
        if (*p >= '0' && *p <= '9') {
            m = m * 10 + static_cast<std::uint64_t>(*p - '0');
            // Leaving the loop here keeps p short of fim, so the test below sends the text to
            // from_chars. Stopping at the first excess also keeps m far from overflowing 64 bits.
            if (m > kMantissa) {
                break;
            }
            algum = true;
            if (casas >= 0) {
                ++casas;
            }
        } else if (*p == '.' && casas < 0) {
            casas = 0;
        } else {
            break;
        }
    }
    // "-1498.500" gets here with m = 1498500 and casas = 3, giving 1498500 / 1000 = 1498.5, then
    // negated. Without algum, a lone "-" or "." would pass as zero digits read successfully.
    if (p == fim && algum && casas <= 22) {
        const double v = static_cast<double>(m) / kPotencias[casas < 0 ? 0 : casas];
        return negativo ? -v : v;
    }
    // from_chars leaves v untouched when it cannot parse the text or the number is out of range,
    // so the result is then 0.
    double v = 0;
    std::from_chars(text, fim, v);
    return v;
}

// The value of one cell, handed to `put` as the arguments of its
// constructor, so that a cached row builds it in its place: a large result
// has hundreds of thousands of them.
template <class Put>
void decodeWith(Put&& put, FieldType type, const char* text, int len) {
    // Every path calls put exactly once, which appendDecoded relies on to keep the cells aligned
    // with their columns. NULL is not handled here: callers test for it first, since libpq gives a
    // NULL cell as an empty text.
    switch (type) {
        case FieldType::Text:
            put(text, static_cast<size_t>(len));
            return;
        case FieldType::Boolean:
            // The server writes a boolean as "t" or "f"; it is handed on as the number 1 or 0.
            put(text[0] == 't' ? 1 : 0);
            return;
        case FieldType::Integer: {
            long long v = 0;
            auto [p, ec] = std::from_chars(text, text + len, v);
            // Both tests are needed: from_chars succeeds on a leading number and stops at what
            // follows, so only a fully consumed text counts as an integer.
            if (ec == std::errc() && p == text + len) {
                put(v);
            } else {
                // Reached by a numeric(p,0) beyond 64 bits: 99999999999999999999 does not fit in a
                // long long and becomes the double 1e20. strtod takes no length and relies on the
                // zero byte libpq puts after each value.
                put(std::strtod(text, nullptr));
            }
            return;
        }
        case FieldType::Double:
            put(decimal(text, len));
            return;
        case FieldType::DateTime: {
            if (auto d = DateTime::fromIso(text, static_cast<size_t>(len))) {
                put(*d);
            } else {
                // A date the parser does not accept is kept as its text instead of being lost, so
                // a DateTime column can yield Text values.
                put(text, static_cast<size_t>(len));
            }
            return;
        }
        case FieldType::Bytes: {
            size_t n = 0;
            // The server's text form of bytea is decoded into a buffer that libpq allocates; it is
            // copied into b and must be released with PQfreemem.
            unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n);
            Bytes b(raw, raw + n);
            PQfreemem(raw);
            put(std::move(b));
            return;
        }
    }
    put();
}

void appendDecoded(std::vector<Value>& cells, FieldType type, const char* text, int len) {
    decodeWith([&cells](auto&&... a) { cells.emplace_back(std::forward<decltype(a)>(a)...); }, type,
               text, len);
}

// One cell read from lazy rows.
Value decode(FieldType type, const char* text, int len) {
    Value v;
    decodeWith([&v](auto&&... a) { v = Value(std::forward<decltype(a)>(a)...); }, type, text, len);
    return v;
}

// Equality as locate needs it, decided by the first rule that fits: NULL matches only NULL, two
// numbers compare as doubles, a date-time on either side converts both to date-times, a number on
// either side converts both to numbers, and the rest compare as text. A value that cannot be
// converted counts as different, so one odd cell does not end a search.
bool sameValue(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull()) {
        return a.isNull() && b.isNull();
    }
    if (a.isNumber() && b.isNumber()) {
        return a.toDouble() == b.toDouble();
    }
    if (a.kind() == Value::Kind::DateTime || b.kind() == Value::Kind::DateTime) {
        try {
            return a.toDateTime() == b.toDateTime();
        } catch (const std::invalid_argument&) {
            return false;
        }
    }
    if (a.isNumber() || b.isNumber()) {
        try {
            return a.toDouble() == b.toDouble();
        } catch (const std::invalid_argument&) {
            return false;
        }
    }
    return a.toString() == b.toString();
}

}  // namespace

// Walks the text once, choosing by the character at i. Quoted text and comments are copied whole,
// so a colon inside them is never taken for a parameter. For "a = :Id or b = :ID and c = :x" the
// text becomes "a = $1 or b = $1 and c = $2" and the names are "Id" and "x".
ParsedSql parseNamedParameters(std::string_view sql) {
    ParsedSql out;
    out.text.reserve(sql.size());
    // Lower-case twins of out.names, index for index, so repeated names are matched whatever their
    // case while out.names keeps the first spelling.
    std::vector<std::string> lowerNames;
    const size_t n = sql.size();
    size_t i = 0;
    // Copies from i up to end and moves i there. Each branch must advance i, through this or
    // directly, or the outer loop would not finish.
    auto copyUntil = [&](size_t end) {
        out.text.append(sql.substr(i, end - i));
        i = end;
    };
    while (i < n) {
        const char c = sql[i];
        if (c == '\'') {
            // E'...' strings take backslash escapes; ordinary ones only ''.
            const bool escapes = i > 0 && (sql[i - 1] == 'E' || sql[i - 1] == 'e') &&
                                 (i < 2 || !identChar(sql[i - 2]));
            // Finds the closing quote. A doubled quote is skipped as a pair, so 'it''s' is one
            // literal. A skip of two can pass the end and an unclosed literal has no closing
            // quote, hence the min with n below.
            size_t j = i + 1;
            while (j < n) {
                if (escapes && sql[j] == '\\') {
                    j += 2;
                    continue;
                }
                if (sql[j] == '\'') {
                    if (j + 1 < n && sql[j + 1] == '\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            copyUntil(std::min(j + 1, n));
        } else if (c == '"') {
            size_t j = i + 1;
            while (j < n && !(sql[j] == '"' && !(j + 1 < n && sql[j + 1] == '"'))) {
                // A quote seen in the body is the first of a doubled pair, because the loop
                // condition stops at a single one; both are skipped.
                j += sql[j] == '"' ? 2 : 1;
            }
            copyUntil(std::min(j + 1, n));
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            // The comment is copied without its newline, which the next pass copies as an ordinary
            // character.
            const size_t j = sql.find('\n', i);
            copyUntil(j == std::string_view::npos ? n : j);
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            // PostgreSQL block comments nest, so the end is where depth returns to 0. The scan
            // starts on the opening marker itself, which raises depth to 1 first.
            int depth = 0;
            size_t j = i;
            while (j < n) {
                if (sql[j] == '/' && j + 1 < n && sql[j + 1] == '*') {
                    ++depth;
                    j += 2;
                } else if (sql[j] == '*' && j + 1 < n && sql[j + 1] == '/') {
                    j += 2;
                    if (--depth == 0) {
                        break;
                    }
                } else {
                    ++j;
                }
            }
            copyUntil(std::min(j, n));
        } else if (c == '$' && (i == 0 || !identChar(sql[i - 1])) && i + 1 < n &&
                   !std::isdigit(static_cast<unsigned char>(sql[i + 1]))) {
            // Dollar quote: $tag$ ... $tag$
            size_t j = i + 1;
            // Reads the tag, which may be empty: for "$$" the loop stops at once and the delimiter
            // is just the two dollars.
            while (j < n && identChar(sql[j])) {
                ++j;
            }
            if (j < n && sql[j] == '$') {
                const std::string_view tag = sql.substr(i, j - i + 1);
                // The body ends at the next exact repeat of the delimiter, so other quotes and
                // colons inside it are ignored. Without a repeat, the rest of the text is copied
                // as it is.
                const size_t close = sql.find(tag, j + 1);
                copyUntil(close == std::string_view::npos ? n : close + tag.size());
            } else {
                copyUntil(i + 1);
            }
        } else if (c == ':') {
            if (i + 1 < n && (sql[i + 1] == ':' || sql[i + 1] == '=')) {
                // Both characters are taken together; stepping over only the first colon of
                // "x::text" would leave ":text" to be read as a parameter.
                copyUntil(i + 2);
            } else if (i + 1 < n && identChar(sql[i + 1])) {
                size_t j = i + 1;
                while (j < n && identChar(sql[j])) {
                    ++j;
                }
                const std::string name(sql.substr(i + 1, j - i - 1));
                const std::string key = lower(name);
                auto it = std::find(lowerNames.begin(), lowerNames.end(), key);
                size_t index;
                if (it == lowerNames.end()) {
                    lowerNames.push_back(key);
                    out.names.push_back(name);
                    index = out.names.size();
                } else {
                    // Positions in the list start at 0 and libpq's numbers at 1.
                    index = static_cast<size_t>(it - lowerNames.begin()) + 1;
                }
                out.text += '$';
                out.text += std::to_string(index);
                i = j;
            } else {
                copyUntil(i + 1);
            }
        } else {
            copyUntil(i + 1);
        }
    }
    return out;
}

Query::Query(Connection& connection, std::string name)
    : conn_(&connection), name_(std::move(name)) {
    conn_->attach(this);
}

Query::~Query() {
    // conn_ is null when the connection went first; there is then nothing to be released from.
    if (conn_) {
        conn_->release(this);
    }
}

Connection& Query::connection() const {
    if (!conn_) {
        throw std::logic_error("Query " + name_ + ": its connection no longer exists");
    }
    return *conn_;
}

// The new values are built from the old parsed_ and params_, which match index for index, before
// either is replaced. Names are compared without case; a name new to the SQL starts as NULL.
void Query::setSql(std::string sql) {
    close();
    const ParsedSql parsed = parseNamedParameters(sql);
    std::vector<Value> values(parsed.names.size());
    for (size_t i = 0; i < parsed.names.size(); ++i) {
        for (size_t k = 0; k < parsed_.names.size(); ++k) {
            if (lower(parsed_.names[k]) == lower(parsed.names[i])) {
                values[i] = params_[k];
            }
        }
    }
    sql_ = std::move(sql);
    parsed_ = parsed;
    params_ = std::move(values);
}

void Query::setParam(std::string_view name, const Value& v) {
    const std::string key = lower(name);
    for (size_t k = 0; k < parsed_.names.size(); ++k) {
        if (lower(parsed_.names[k]) == key) {
            // An empty text is bound as NULL, as the ERP's database treats it.
            if (v.kind() == Value::Kind::Text && v.toString().empty()) {
                params_[k] = Value();
            } else {
                params_[k] = v;
            }
            return;
        }
    }
    throw std::invalid_argument("Parameter '" + std::string(name) + "' not found" +
                                (name_.empty() ? std::string() : " in " + name_));
}

Value Query::param(std::string_view name) const {
    const std::string key = lower(name);
    for (size_t k = 0; k < parsed_.names.size(); ++k) {
        if (lower(parsed_.names[k]) == key) {
            return params_[k];
        }
    }
    throw std::invalid_argument("Parameter '" + std::string(name) + "' not found");
}

namespace {

// The parallel arrays libpq takes, one entry per parameter. The pointers in values point into
// texts, so a Bound must outlive the call it is passed to. It may be moved, since moved vectors
// keep their buffers, but a copy would still point into the original's texts.
struct Bound {
    std::vector<std::string> texts;
    std::vector<Oid> types;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
};

// Entry i serves $i+1. A NULL parameter keeps the initial entries: type 0, which lets the server
// infer the type, and a null pointer, which is how libpq expresses NULL.
Bound bindParams(const std::vector<Value>& params) {
    Bound b;
    const size_t n = params.size();
    b.texts.resize(n);
    b.types.assign(n, 0);
    b.values.assign(n, nullptr);
    b.lengths.assign(n, 0);
    b.formats.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const Value& v = params[i];
        switch (v.kind()) {
            case Value::Kind::Null:
                continue;
            case Value::Kind::Integer:
                b.types[i] = kInt8;
                b.texts[i] = v.toString();
                break;
            case Value::Kind::Double:
                // Sent as numeric, so that a comparison with a numeric column is done in decimal;
                // a float8 parameter would make the server convert the column to floating point.
                b.types[i] = kNumeric;
                b.texts[i] = v.toString();
                break;
            case Value::Kind::Text:
                b.texts[i] = v.toString();
                break;
            case Value::Kind::DateTime:
                b.types[i] = kTimestamp;
                b.texts[i] = v.toDateTime().toIso();
                break;
            case Value::Kind::Bytes: {
                b.types[i] = kBytea;
                const Bytes& raw = v.bytes();
                b.texts[i].assign(raw.begin(), raw.end());
                // Format 1 is binary: the raw bytes go without escaping and libpq takes their size
                // from lengths. Text entries are read up to their zero byte instead.
                b.formats[i] = 1;
                break;
            }
        }
        b.lengths[i] = static_cast<int>(b.texts[i].size());
    }
    // Pointers are taken only when every text has its final content, since assigning to a string
    // may move its characters. An empty text still gets a non-null pointer, so it is not mistaken
    // for NULL.
    for (size_t i = 0; i < n; ++i) {
        if (!params[i].isNull()) {
            b.values[i] = b.texts[i].data();
        }
    }
    return b;
}

}  // namespace

// The hook runs after the close and before the binding, so parameters it sets, or SQL it replaces,
// take effect in this run. If the statement fails, the query stays closed.
void Query::open() {
    close();
    if (beforeOpen) {
        beforeOpen(*this);
    }
    Bound b = bindParams(params_);
    Result r(connection().execParams(parsed_.text, static_cast<int>(b.values.size()),
                                     b.types.data(), b.values.data(), b.lengths.data(),
                                     b.formats.data(), plannedEachRun_));
    fill(r);
}

void Query::openTogether(const std::vector<Query*>& queries) {
    if (queries.empty()) {
        return;
    }
    Connection& conn = queries.front()->connection();
    // Keeps all the parameter buffers alive until the statements have run, because the entries
    // built below hold only pointers into them.
    std::vector<Bound> bound;
    bound.reserve(queries.size());
    for (Query* q : queries) {
        // Checked while looping, so the queries ahead of a mismatched one have already been closed
        // and their hooks called when this throws; nothing has been sent.
        if (&q->connection() != &conn) {
            throw std::logic_error("Query::openTogether: queries of different connections");
        }
        q->close();
        if (q->beforeOpen) {
            q->beforeOpen(*q);
        }
        bound.push_back(bindParams(q->params_));
    }
    std::vector<Connection::Statement> statements;
    for (std::size_t i = 0; i < queries.size(); ++i) {
        const Bound& b = bound[i];
        statements.push_back({&queries[i]->parsed_.text, static_cast<int>(b.values.size()),
                              b.types.data(), b.values.data(), b.lengths.data(), b.formats.data(),
                              queries[i]->plannedEachRun_});
    }
    // Each raw result gets an owner before any is examined, so those left over are freed even if a
    // fill throws.
    std::vector<Result> results;
    for (PGresult* r : conn.execTogether(statements)) {
        results.emplace_back(r);
    }
    std::exception_ptr first;
    for (std::size_t i = 0; i < queries.size(); ++i) {
        // One failure must not keep the later queries from receiving their rows. Exceptions from
        // an afterOpen hook are caught here too, since fill calls it.
        try {
            queries[i]->fill(results[i]);
        } catch (...) {
            if (!first) {
                first = std::current_exception();
            }
        }
    }
    if (first) {
        std::rethrow_exception(first);
    }
}

// Takes the result over only for lazy rows; otherwise it stays with the caller, who frees it after
// the cells are decoded. A statement that returns no rows is accepted and gives an open dataset
// without fields.
void Query::fill(Result& result) {
    PGresult* r = result.get();
    const auto st = PQresultStatus(r);
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
        throwResultError(connection().handle(), r, name_);
    }
    const int nf = PQnfields(r);
    const int nr = PQntuples(r);
    fields_.clear();
    fields_.reserve(static_cast<size_t>(nf));
    for (int f = 0; f < nf; ++f) {
        fields_.push_back({PQfname(r, f), fieldTypeOf(PQftype(r, f), PQfmod(r, f))});
    }
    rows_.clear();
    if (lazyRows_) {
        lazy_ = std::move(result);
    } else {
        rows_.cells.reserve(static_cast<size_t>(nr) * static_cast<size_t>(nf));
        for (int row = 0; row < nr; ++row) {
            for (int f = 0; f < nf; ++f) {
                // Only an empty value can be NULL: most cells skip that call.
                const int len = PQgetlength(r, row, f);
                if (len == 0 && PQgetisnull(r, row, f)) {
                    rows_.cells.emplace_back();
                } else {
                    // Cells are appended row by row, so the cell of row r and column f sits at r *
                    // nf + f, the layout that Rows::row computes with.
                    appendDecoded(rows_.cells, fields_[static_cast<size_t>(f)].type,
                                  PQgetvalue(r, row, f), len);
                }
            }
        }
    }
    // Set for lazy rows as well: the cursor, recordCount and the range check in cell read these
    // numbers even when no cell is cached.
    rows_.width = static_cast<size_t>(nf);
    rows_.count = static_cast<size_t>(nr);
    active_ = true;
    cur_ = 0;
    bof_ = true;
    eof_ = rows_.empty();
    if (!disabled_) {
        emit dataReset();
    }
    // Called last, when fields, rows and cursor are ready for use by the hook. The query is
    // already open if the hook throws.
    if (afterOpen) {
        afterOpen(*this);
    }
}

// Drops the rows, whichever way they are held, and any edit not yet posted. Observers are told
// only if the query was open, so closing twice signals once.
void Query::close() {
    const bool was = active_;
    active_ = false;
    editing_ = false;
    rows_.clear();
    lazy_.reset();
    fields_.clear();
    cur_ = 0;
    eof_ = bof_ = true;
    if (was && !disabled_) {
        emit dataReset();
    }
}

// Leaves the cached rows and the cursor alone and calls neither hook. A statement with RETURNING
// is accepted, but its rows are discarded.
std::int64_t Query::execSql() {
    PGconn* c = connection().handle();
    Bound b = bindParams(params_);
    Result r(connection().execParams(parsed_.text, static_cast<int>(b.values.size()),
                                     b.types.data(), b.values.data(), b.lengths.data(),
                                     b.formats.data()));
    const auto st = PQresultStatus(r.get());
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
        throwResultError(c, r.get(), name_);
    }
    const char* n = PQcmdTuples(r.get());
    // libpq gives the count as text, "3" after an update of three rows, and an empty string for
    // commands that have no count, which becomes 0.
    return n && *n ? std::strtoll(n, nullptr, 10) : 0;
}

void Query::execSqlDeferred() {
    // These buffers end with this method, so execDeferred has to be done with them when it
    // returns.
    Bound b = bindParams(params_);
    connection().execDeferred(parsed_.text, static_cast<int>(b.values.size()), b.types.data(),
                              b.values.data(), b.lengths.data(), b.formats.data(), name_);
}

void Query::requireActive() const {
    if (!active_) {
        throw std::logic_error("Query " + name_ + ": dataset not open");
    }
}

void Query::moved() {
    if (!disabled_) {
        emit currentChanged(cur_);
    }
}

void Query::first() {
    requireActive();
    // The edit buffer belongs to the row at cur_, so a pending edit is posted before the cursor
    // moves; otherwise a later post would write it into another row. The other moves do the same.
    if (editing_) {
        post();
    }
    cur_ = 0;
    bof_ = true;
    eof_ = rows_.empty();
    moved();
}

void Query::last() {
    requireActive();
    if (editing_) {
        post();
    }
    cur_ = rows_.empty() ? 0 : recordCount() - 1;
    eof_ = true;
    bof_ = rows_.empty();
    moved();
}

// On the last row the cursor stays put and only eof is raised, without a signal. A loop of
// first(), then next() until eof(), thus visits each row once: with three rows cur_ goes 0, 1, 2
// and the third next() ends it.
void Query::next() {
    requireActive();
    if (editing_) {
        post();
    }
    if (cur_ + 1 < recordCount()) {
        ++cur_;
        bof_ = false;
        moved();
    } else {
        eof_ = true;
    }
}

void Query::prior() {
    requireActive();
    if (editing_) {
        post();
    }
    if (cur_ > 0) {
        --cur_;
        eof_ = false;
        moved();
    } else {
        // The mirror of next(): the first row stays current and only bof tells that there was
        // nothing before it.
        bof_ = true;
    }
}

void Query::setRecNo(int recNo) {
    requireActive();
    // Must come before the clamp, whose bounds would be 1 and 0 on an empty result, which
    // std::clamp does not allow.
    if (rows_.empty()) {
        return;
    }
    if (editing_) {
        post();
    }
    // With three rows, 10 selects the third (cur_ = 2) and 0 or a negative number the first.
    cur_ = std::clamp(recNo, 1, recordCount()) - 1;
    bof_ = eof_ = false;
    moved();
}

// When two columns share a name, as in a join, the first one wins. The lengths are compared first
// because this form of std::equal reads as many characters from name as f has.
int Query::fieldIndex(std::string_view name) const {
    for (size_t i = 0; i < fields_.size(); ++i) {
        const std::string& f = fields_[i].name;
        if (f.size() == name.size() &&
            std::equal(f.begin(), f.end(), name.begin(), [](char a, char b) {
                // Column names are ASCII identifiers: fold without the locale,
                // which a writer looking fields up per row would pay for.
                const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
                return fold(a) == fold(b);
            })) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

Value Query::fieldByName(std::string_view name) const {
    const int i = fieldIndex(name);
    if (i < 0) {
        throw std::invalid_argument((name_.empty() ? std::string("Query") : name_) + ": Field '" +
                                    std::string(name) + "' not found");
    }
    return field(i);
}

std::string Query::fieldText(std::string_view name) const {
    const int i = fieldIndex(name);
    // The shortcut holds only for text read straight from a lazy result. Everything else,
    // including an unknown name or a closed query, goes through fieldByName and its checks.
    if (i < 0 || !lazy_ || editing_ || rows_.empty() ||
        fields_[static_cast<size_t>(i)].type != FieldType::Text) {
        return fieldByName(name).toString();
    }
    requireActive();
    if (PQgetisnull(lazy_.get(), cur_, i)) {
        return {};
    }
    return std::string(PQgetvalue(lazy_.get(), cur_, i),
                       static_cast<size_t>(PQgetlength(lazy_.get(), cur_, i)));
}

// On an empty result a valid index gives NULL rather than an error. During an edit the buffer is
// read, so values set but not yet posted are visible here, while value() and locate() still see
// the cached row.
Value Query::field(int index) const {
    requireActive();
    if (index < 0 || index >= fieldCount()) {
        throw std::out_of_range("field index out of range");
    }
    if (rows_.empty()) {
        return Value();
    }
    if (editing_) {
        return editBuffer_[static_cast<size_t>(index)];
    }
    return cell(static_cast<size_t>(cur_), static_cast<size_t>(index));
}

Value Query::value(int row, int column) const {
    // A negative argument turns into a huge size_t and fails the upper range check in cell. A
    // closed query has no rows, so any position is out of range.
    return cell(static_cast<size_t>(row), static_cast<size_t>(column));
}

Value Query::cell(size_t row, size_t column) const {
    if (!lazy_) {
        return rows_.at(row, column);
    }
    // libpq does not throw for a bad position, and fields_ is indexed without a check below, so
    // the range is tested here.
    if (row >= rows_.count || column >= rows_.width) {
        throw std::out_of_range("row or column out of range");
    }
    const int r = static_cast<int>(row);
    const int c = static_cast<int>(column);
    if (PQgetisnull(lazy_.get(), r, c)) {
        return Value();
    }
    return decode(fields_[column].type, PQgetvalue(lazy_.get(), r, c),
                  PQgetlength(lazy_.get(), r, c));
}

void Query::requireCachedRows() const {
    // Tests the rows now held, not the lazyRows_ setting, which applies only from the next open.
    if (lazy_) {
        throw std::logic_error("Query " + name_ + ": lazy rows cannot be edited");
    }
}

bool Query::locate(std::string_view field, const Value& v) {
    return locate(std::vector<std::string>{std::string(field)}, std::vector<Value>{v});
}

// All names are resolved before the scan, so an unknown field throws even on an empty result. A
// pending edit is posted only when a row matches; after a failed search it is still pending. Empty
// lists match the first row.
bool Query::locate(const std::vector<std::string>& fields, const std::vector<Value>& values) {
    requireActive();
    if (fields.size() != values.size()) {
        throw std::invalid_argument("locate: fields and values differ in number");
    }
    std::vector<int> idx;
    for (const std::string& f : fields) {
        const int i = fieldIndex(f);
        if (i < 0) {
            throw std::invalid_argument("Field '" + f + "' not found");
        }
        idx.push_back(i);
    }
    for (int row = 0; row < recordCount(); ++row) {
        bool all = true;
        for (size_t k = 0; k < idx.size() && all; ++k) {
            all = sameValue(cell(static_cast<size_t>(row), static_cast<size_t>(idx[k])), values[k]);
        }
        if (all) {
            if (editing_) {
                post();
            }
            cur_ = row;
            bof_ = eof_ = false;
            moved();
            return true;
        }
    }
    return false;
}

void Query::edit() {
    requireActive();
    requireCachedRows();
    if (rows_.empty()) {
        throw std::logic_error("Query " + name_ + ": cannot edit an empty dataset");
    }
    // A second call during an edit keeps the buffer, so the changes made so far are not lost.
    if (!editing_) {
        const Value* current = rows_.row(static_cast<size_t>(cur_));
        editBuffer_.assign(current, current + rows_.width);
        editing_ = true;
    }
}

void Query::setField(std::string_view name, const Value& v) {
    if (!editing_) {
        throw std::logic_error("Query " + name_ + ": dataset not in edit mode");
    }
    const int i = fieldIndex(name);
    if (i < 0) {
        throw std::invalid_argument("Field '" + std::string(name) + "' not found");
    }
    // Only the buffer changes; the cached row and the observers learn of it in post().
    editBuffer_[static_cast<size_t>(i)] = v;
}

void Query::post() {
    if (!editing_) {
        return;
    }
    // The buffer was copied from a whole row, so it has exactly the row's width and fills the
    // row's cells without reaching the next one.
    std::move(editBuffer_.begin(), editBuffer_.end(), rows_.row(static_cast<size_t>(cur_)));
    editBuffer_.clear();
    editing_ = false;
    if (!disabled_) {
        emit rowChanged(cur_);
    }
}

void Query::cancel() {
    editing_ = false;
    editBuffer_.clear();
}

void Query::setValue(int row, int column, const Value& v) {
    requireActive();
    requireCachedRows();
    rows_.at(static_cast<size_t>(row), static_cast<size_t>(column)) = v;
    // When the row is also being edited, the buffer must get the value as well, or the later post
    // would write the old one back over it.
    if (editing_ && row == cur_) {
        editBuffer_.at(static_cast<size_t>(column)) = v;
    }
    if (!disabled_) {
        emit rowChanged(row);
    }
}

void Query::appendRow(std::vector<Value> values) {
    requireActive();
    requireCachedRows();
    if (values.size() != fields_.size()) {
        throw std::invalid_argument("appendRow: " + std::to_string(values.size()) + " values for " +
                                    std::to_string(fields_.size()) + " fields");
    }
    // Posted while cur_ still names the edited row, as the cursor moves to the new one below.
    if (editing_) {
        post();
    }
    rows_.width = fields_.size();
    for (Value& v : values) {
        rows_.cells.push_back(std::move(v));
    }
    ++rows_.count;
    cur_ = static_cast<int>(rows_.count) - 1;
    bof_ = false;
    eof_ = false;
    if (!disabled_) {
        // The number of rows changed, which rowChanged cannot express, so observers get a full
        // reset.
        emit dataReset();
    }
}

void Query::disableControls() {
    // Calls nest: only the enableControls that brings the count back to 0 sends the reset, and a
    // surplus enable does nothing.
    ++disabled_;
}

void Query::enableControls() {
    if (disabled_ > 0 && --disabled_ == 0) {
        emit dataReset();
    }
}

// The numbers 3 and 7 give "{3,7}"; an empty vector gives "{}", which PostgreSQL reads as an empty
// array.
std::string arrayLiteral(const std::vector<std::int64_t>& numbers) {
    std::string out = "{";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        out += (i > 0 ? "," : "") + std::to_string(numbers[i]);
    }
    return out + "}";
}

}  // namespace platform::db
