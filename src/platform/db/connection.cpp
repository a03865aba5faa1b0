/*
 * Wraps one libpq session, opened here from NAME=value lines or adopted from an owner who keeps
 * it, and runs statements on it one at a time, together in a pipeline, or deferred without waiting
 * for the reply. The paths with parameters share plan(), which prepares a text on its second run,
 * and the prepared_ map, which must not outlive the session it describes. Deferred statements
 * leave the session in pipeline mode, so the blocking calls first go through raiseDeferred(),
 * which reads the outstanding replies and throws the first error kept. TransactionGuard begins a
 * transaction only when none is open.
 */
#include "platform/db/connection.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "platform/db/query.h"

namespace platform::db {

namespace {

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower() is undefined for negative values, which a plain char holding an
               // accented letter may have; hence the cast.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// libpq ends its messages with a newline, which must not reach the texts shown or compared.
std::string trimRight(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) {
        s.pop_back();
    }
    return s;
}

// The first word of a statement, lower case, past blanks and comments.
std::string firstWord(const std::string& sql) {
    std::size_t i = 0;
    while (i < sql.size()) {
        const unsigned char c = static_cast<unsigned char>(sql[i]);
        if (std::isspace(c) || c == '(') {
            ++i;
        } else if (sql.compare(i, 2, "--") == 0) {
            const auto fim = sql.find('\n', i);
            i = fim == std::string::npos ? sql.size() : fim + 1;
        } else if (sql.compare(i, 2, "/*") == 0) {
            const auto fim = sql.find("*/", i + 2);
            i = fim == std::string::npos ? sql.size() : fim + 2;
        } else {
            break;
        }
    }
    std::string word;
    while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i]))) {
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(sql[i])));
        ++i;
    }
    return word;
}

// Statements after which a prepared statement could no longer be executed
// as it was prepared (a table's columns changed) or no longer exists.
bool changesPrepared(const std::string& word) {
    return word == "create" || word == "drop" || word == "alter" || word == "truncate" ||
           word == "discard" || word == "deallocate";
}

// Errors of executing a prepared statement that a fresh statement avoids:
// the statement was dropped, or its result columns changed underneath it.
bool stalePrepared(const PGresult* r) {
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    return state && (std::string_view(state) == "26000" || std::string_view(state) == "0A000");
}

// SQLSTATEs of a session that is gone: connection exceptions (but a login
// that never got through, 08001 and 08004: nothing was lost), and the server
// ending the session (terminated by an administrator, crash, shutdown).
bool sessionEnded(std::string_view state) {
    // The whole class 08 counts except the two login failures: "08006" gives true, "08001" gives
    // false.
    if (state.size() == 5 && state.substr(0, 2) == "08") {
        return state != "08001" && state != "08004";
    }
    return state == "57P01" || state == "57P02" || state == "57P03";
}

}  // namespace

// sessionEnded() reads the member sqlstate_, not the parameter, which has been moved from by then;
// this relies on sqlstate_ being declared before connectionLost_. A caller can therefore mark a
// loss either by the flag or by an SQLSTATE such as "08006".
DbError::DbError(const std::string& text, std::string sqlstate, std::string primary,
                 std::string statementName, bool connectionLost)
    : std::runtime_error(text),
      sqlstate_(std::move(sqlstate)),
      primary_(std::move(primary)),
      statementName_(std::move(statementName)),
      connectionLost_(connectionLost || sessionEnded(sqlstate_)) {
    if (primary_.empty()) {
        primary_ = text;
    }
}

// Never returns. The text comes from the result, then from the connection, then from a fixed
// phrase. Everything is copied into the DbError, so the caller may clear res while the exception
// unwinds.
void throwResultError(PGconn* conn, const PGresult* res, const std::string& statementName) {
    std::string text = res ? PQresultErrorMessage(res) : "";
    if (text.empty() && conn) {
        text = PQerrorMessage(conn);
    }
    text = trimRight(text);
    if (text.empty()) {
        text = "unknown database error";
    }
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    // libpq's own errors of a broken link carry no SQLSTATE: what tells them
    // is the state of the session after the failure.
    const bool lost = res == nullptr || (conn != nullptr && PQstatus(conn) == CONNECTION_BAD);
    throw DbError(text, state ? state : "", primary ? primary : "", statementName, lost);
}

Connection::Connection(std::string name) : name_(std::move(name)) {}

Connection::~Connection() {
    // A query may outlive its connection: it is closed and forgets us.
    for (Query* q : std::vector<Query*>(queries_.begin(), queries_.end())) {
        // The loop walks a copy, so a change to queries_ during close() cannot invalidate it.
        q->close();
        q->conn_ = nullptr;
    }
    close();
}

bool Connection::hasName(std::string_view name) const {
    return equalsNoCase(name, name_);
}

void Connection::setParams(std::vector<std::string> lines) {
    // The lines are read when open() connects, so a change made during a session would have no
    // effect on it.
    if (connected()) {
        throw DbError("Cannot change the parameters of connection " + name_ +
                      " while it is connected");
    }
    params_ = std::move(lines);
}

void Connection::setParamsText(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    // Splits at line feeds and drops a carriage return before each, so both line-ending styles
    // work. Blank lines inside the text are kept and do no harm, since param() skips a line
    // without '='.
    for (char ch : text) {
        if (ch == '\n') {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line);
            line.clear();
        } else {
            line += ch;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    setParams(std::move(lines));
}

// The first line with a matching name wins, whatever its case. The value is everything after the
// first '=', so "PASSWORD=a=b" gives "a=b"; nothing is trimmed on either side.
std::optional<std::string> Connection::param(std::string_view name) const {
    for (const std::string& line : params_) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        if (equalsNoCase(std::string_view(line).substr(0, eq), name)) {
            return line.substr(eq + 1);
        }
    }
    return std::nullopt;
}

// Takes over a session that belongs to someone else: close() will let go of it without finishing
// it. A different handle first closes the current session and clears the prepared names, which
// mean nothing in the new one; the same handle keeps them. Null leaves the object unconnected.
void Connection::adopt(PGconn* handle) {
    if (conn_ && conn_ != handle) {
        close();
    }
    if (conn_ != handle) {
        forgetPrepared(false);
    }
    conn_ = handle;
    adopted_ = handle != nullptr;
}

// Held statements are sent first, while the session is still ours. Only an adopted handle is let
// go; for a session opened here the handle is returned but stays in use, and close() still
// finishes it.
PGconn* Connection::detach() {
    PGconn* h = conn_;
    sendHeldQuietly();
    if (adopted_) {
        // The statements this connection prepared go back with the session.
        forgetPrepared(true);
        conn_ = nullptr;
        adopted_ = false;
    }
    return h;
}

void Connection::open() {
    if (conn_) {
        return;
    }
    // libpq takes two parallel arrays ended by a null. They hold only pointers, so server, user
    // and password must live until the connect call returns.
    std::vector<const char*> keys;
    std::vector<const char*> values;
    const std::string server = param("SERVER NAME").value_or("");
    const std::string user = param("USER NAME").value_or("");
    const std::string password = param("PASSWORD").value_or("");
    if (!server.empty()) {
        keys.push_back("dbname");
        values.push_back(server.c_str());
    }
    if (!user.empty()) {
        keys.push_back("user");
        values.push_back(user.c_str());
    }
    if (!password.empty()) {
        keys.push_back("password");
        values.push_back(password.c_str());
    }
    keys.push_back("application_name");
    values.push_back("integracao_roteirizacao");
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // The last argument lets the dbname value be a whole connection string. Later keywords win
    // over what it contains, so a USER NAME or PASSWORD line overrides the same setting inside
    // SERVER NAME.
    PGconn* c = PQconnectdbParams(keys.data(), values.data(), 1);
    // A failed attempt still returns an object that must be finished, and its message has to be
    // copied out before that.
    if (PQstatus(c) != CONNECTION_OK) {
        const std::string msg = trimRight(PQerrorMessage(c));
        PQfinish(c);
        // The message of libpq names host and database, never the password.
        throw DbError(msg, "08001");
    }
    // conn_ is still null here, so nothing is sent; this only drops names left from an earlier
    // session.
    forgetPrepared(false);
    conn_ = c;
    adopted_ = false;
    // conn_ is set before the callback so that it can run statements through this object. If it
    // throws, the session is closed again and the object is left unconnected, so a later open()
    // starts over.
    if (afterConnect_) {
        try {
            afterConnect_(*this);
        } catch (...) {
            PQfinish(conn_);
            conn_ = nullptr;
            throw;
        }
    }
}

void Connection::close() {
    if (!conn_) {
        return;
    }
    // Order matters: held statements and DEALLOCATE need the live handle, so both come before it
    // is finished or let go. A session opened here takes its prepared statements with it; an
    // adopted one lives on and has ours removed.
    sendHeldQuietly();
    if (!adopted_) {
        forgetPrepared(false);
        PQfinish(conn_);
    } else {
        forgetPrepared(true);
    }
    conn_ = nullptr;
    adopted_ = false;
}

PGconn* Connection::handle() {
    if (!conn_) {
        open();
    }
    return conn_;
}

bool Connection::inTransaction() const {
    if (!conn_) {
        return false;
    }
    // Statements still in flight would show the session as busy.
    collectDeferred();
    const auto st = PQtransactionStatus(conn_);
    // A failed transaction counts too: the server still refuses other work until it is rolled
    // back.
    return st == PQTRANS_INTRANS || st == PQTRANS_INERROR || st == PQTRANS_ACTIVE;
}

void Connection::exec(const std::string& sql) {
    PGconn* c = handle();
    // Replies still pending must be read first, because PQexec does not work in pipeline mode. An
    // error among them is thrown here, before sql is sent.
    raiseDeferred();
    PGresult* r = PQexec(c, sql.c_str());
    const auto st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        // throwResultError() always throws, so the guard is what frees the result.
        const std::unique_ptr<PGresult, void (*)(PGresult*)> guard(r, &PQclear);
        throwResultError(c, guard.get(), {});
    }
    PQclear(r);
    afterStatement(sql);
}

// Decides how a statement runs and returns an empty name for "unprepared". First run of a text: it
// is noted in seenOnce_ and the name is empty. Second run: it gets a name such as "erp_stmt_1"
// with prepare set. Third run: the name is found in prepared_ and prepare is false. The caller
// adds the entry to prepared_, so a failed preparation does not have to be stored.
Connection::Plan Connection::plan(const std::string& sql, int nParams, const Oid* types) {
    Plan p;
    // The parameter types are part of the key, since the same text with other types needs its own
    // prepared statement. The zero byte separates the two parts.
    p.key = sql;
    p.key += '\0';
    p.key.append(reinterpret_cast<const char*>(types),
                 static_cast<std::size_t>(nParams) * sizeof(Oid));
    const auto it = prepared_.find(p.key);
    if (it != prepared_.end()) {
        p.name = it->second;
        return p;
    }
    // A text run once is not prepared: only repeated ones pay back.
    if (prepared_.size() >= kMaxPrepared || seenOnce_.insert(p.key).second) {
        // Keeps the set from growing without end. Clearing it only costs the forgotten texts one
        // more unprepared run.
        if (seenOnce_.size() > kMaxPrepared) {
            seenOnce_.clear();
        }
        return p;
    }
    seenOnce_.erase(p.key);
    if (changesPrepared(firstWord(sql))) {
        return p;
    }
    // The counter moves on even after names are forgotten, so a new name cannot clash with an
    // older one of ours still on the server.
    p.name = "erp_stmt_" + std::to_string(++nextPrepared_);
    p.prepare = true;
    return p;
}

// Returns the result even when the statement failed: the caller checks its status and must clear
// it. Exceptions come only from connecting and from errors of earlier deferred statements. Results
// are asked for in text format.
PGresult* Connection::execParams(const std::string& sql, int nParams, const Oid* types,
                                 const char* const* values, const int* lengths, const int* formats,
                                 bool planEachRun) {
    PGconn* c = handle();
    raiseDeferred();
    const auto plain = [&] {
        PGresult* r = PQexecParams(c, sql.c_str(), nParams, types, values, lengths, formats, 0);
        afterStatement(sql);
        return r;
    };
    // Unprepared, the server plans with the actual parameter values instead of possibly reusing a
    // generic plan.
    if (planEachRun) {
        return plain();
    }
    const Plan p = plan(sql, nParams, types);
    if (p.name.empty()) {
        return plain();
    }
    if (p.prepare) {
        PGresult* r = PQprepare(c, p.name.c_str(), sql.c_str(), nParams, types);
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            // A statement that cannot be prepared cannot run either: the
            // caller reports the same error the statement itself would give.
            return r;
        }
        PQclear(r);
        prepared_.emplace(p.key, p.name);
    }
    PGresult* r = PQexecPrepared(c, p.name.c_str(), nParams, values, lengths, formats, 0);
    if (PQresultStatus(r) == PGRES_FATAL_ERROR && stalePrepared(r)) {
        // Forgotten even when it cannot be rerun here: inside a transaction the error has already
        // aborted it, so the caller gets the error, and later runs prepare the text under a new
        // name.
        prepared_.erase(p.key);
        // Outside a transaction nothing ran: the statement runs afresh.
        if (PQtransactionStatus(c) == PQTRANS_IDLE) {
            PQclear(r);
            return plain();
        }
    }
    return r;
}

// Sends several statements in one go and returns their results in the same order, for the caller
// to clear. A failed statement is returned as its result; only a lost session or a failed send
// throws, and then no results are handed out. With fewer than two there is nothing to gain from a
// pipeline.
std::vector<PGresult*> Connection::execTogether(const std::vector<Statement>& statements) {
    std::vector<PGresult*> results;
    if (statements.size() < 2) {
        for (const Statement& s : statements) {
            results.push_back(execParams(*s.sql, s.nParams, s.types, s.values, s.lengths, s.formats,
                                         s.planEachRun));
        }
        return results;
    }
    PGconn* c = handle();
    raiseDeferred();
    if (PQenterPipelineMode(c) != 1) {
        throw DbError(trimRight(PQerrorMessage(c)), {}, {}, {}, PQstatus(c) == CONNECTION_BAD);
    }
    // Each statement, with its preparation when it is prepared now, then a
    // sync point of its own.
    std::vector<Plan> plans;
    bool sent = true;
    for (const Statement& s : statements) {
        Plan p = s.planEachRun ? Plan{} : plan(*s.sql, s.nParams, s.types);
        if (p.name.empty()) {
            sent = PQsendQueryParams(c, s.sql->c_str(), s.nParams, s.types, s.values, s.lengths,
                                     s.formats, 0) == 1;
        } else {
            sent = (!p.prepare ||
                    PQsendPrepare(c, p.name.c_str(), s.sql->c_str(), s.nParams, s.types) == 1) &&
                   PQsendQueryPrepared(c, p.name.c_str(), s.nParams, s.values, s.lengths, s.formats,
                                       0) == 1;
        }
        plans.push_back(std::move(p));
        // Because each statement has its own sync point, an error in one does not make the server
        // skip the next, and outside a transaction each commits by itself. A failed send ends the
        // loop, but replies are still read below.
        if (!sent || PQpipelineSync(c) != 1) {
            sent = false;
            break;
        }
    }
    // Every result of the statements sent, up to their sync points: a
    // command's result, the end of its results (null), and the sync's.
    const auto resultOf = [c]() -> PGresult* {
        PGresult* r = PQgetResult(c);
        if (r != nullptr) {
            PQclear(PQgetResult(c));
        }
        return r;
    };
    std::optional<DbError> lost;
    for (const Plan& p : plans) {
        PGresult* prepare = p.prepare ? resultOf() : nullptr;
        PGresult* r = resultOf();
        // A sync result has no null after it, unlike a command's, so it is read directly and not
        // through resultOf().
        PGresult* sync = PQgetResult(c);
        const bool ended = sync != nullptr && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
        PQclear(sync);
        if (prepare != nullptr && PQresultStatus(prepare) != PGRES_COMMAND_OK) {
            // A statement that cannot be prepared cannot run either.
            PQclear(r);
            // After a failed preparation the server skips the execution and reports it only as
            // aborted, so the preparation's own error takes its place.
            r = prepare;
        } else {
            PQclear(prepare);
            if (p.prepare && r != nullptr) {
                prepared_.emplace(p.key, p.name);
            }
        }
        if (r == nullptr || !ended) {
            PQclear(r);
            lost.emplace(trimRight(PQerrorMessage(c)));
            break;
        }
        results.push_back(r);
    }
    // The mode can be left only when every reply has been read, and the reruns below need it off.
    if (PQpipelineStatus(c) != PQ_PIPELINE_OFF) {
        PQexitPipelineMode(c);
    }
    if (!sent || lost) {
        for (PGresult* r : results) {
            PQclear(r);
        }
        // The error takes the code 08006, which DbError counts as a lost connection.
        const std::string text = lost ? lost->what() : trimRight(PQerrorMessage(c));
        throw DbError(text.empty() ? "the session lost statements sent together" : text, "08006",
                      "", {});
    }
    // A prepared statement gone stale (the session's statements dropped, or
    // a table changed under it) runs afresh on its own, unprepared.
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Statement& s = statements[i];
        if (PQresultStatus(results[i]) == PGRES_FATAL_ERROR && stalePrepared(results[i]) &&
            !plans[i].name.empty()) {
            prepared_.erase(plans[i].key);
            if (PQtransactionStatus(c) == PQTRANS_IDLE) {
                PQclear(results[i]);
                results[i] = PQexecParams(c, s.sql->c_str(), s.nParams, s.types, s.values,
                                          s.lengths, s.formats, 0);
            }
        }
        afterStatement(*s.sql);
    }
    return results;
}

// Runs a statement without waiting: its error appears at a later call that goes through
// raiseDeferred(). While holding_ is set it is not even sent, and everything is copied because the
// caller's arrays need not outlive this call. A type of 0 leaves the choice to the server.
void Connection::execDeferred(const std::string& sql, int nParams, const Oid* types,
                              const char* const* values, const int* lengths, const int* formats,
                              const std::string& statementName) {
    if (!holding_) {
        sendDeferred(sql, nParams, types, values, lengths, formats, statementName);
        return;
    }
    Held h;
    h.sql = sql;
    h.statementName = statementName;
    for (int i = 0; i < nParams; ++i) {
        h.types.push_back(types != nullptr ? types[i] : 0);
        const int format = formats != nullptr ? formats[i] : 0;
        h.formats.push_back(format);
        if (values == nullptr || values[i] == nullptr) {
            h.values.emplace_back(std::nullopt);
        } else if (format != 0 && lengths != nullptr) {
            h.values.emplace_back(std::string(values[i], static_cast<std::size_t>(lengths[i])));
        } else {
            h.values.emplace_back(std::string(values[i]));
        }
    }
    held_.push_back(std::move(h));
}

// Releasing the hold sends the queue in the order it was filled, without waiting for the replies.
void Connection::holdDeferred(bool hold) {
    if (!hold) {
        holding_ = false;
        sendHeld();
    }
    holding_ = hold;
}

void Connection::sendHeld() {
    std::vector<Held> held;
    // The queue is emptied before sending, so a send that throws part way cannot lead to
    // statements being sent twice; those after it are dropped.
    held.swap(held_);
    for (const Held& h : held) {
        std::vector<const char*> values;
        std::vector<int> lengths;
        for (const auto& v : h.values) {
            values.push_back(v ? v->data() : nullptr);
            lengths.push_back(v ? static_cast<int>(v->size()) : 0);
        }
        const int n = static_cast<int>(h.values.size());
        sendDeferred(h.sql, n, n > 0 ? h.types.data() : nullptr, n > 0 ? values.data() : nullptr,
                     n > 0 ? lengths.data() : nullptr, n > 0 ? h.formats.data() : nullptr,
                     h.statementName);
    }
}

// For close() and detach(), where a failure must not stop the release of the session. Only sending
// can throw here; an error of a statement itself is kept in deferredError_, not thrown.
void Connection::sendHeldQuietly() {
    holding_ = false;
    if (held_.empty() || conn_ == nullptr) {
        held_.clear();
        return;
    }
    try {
        sendHeld();
        collectDeferred();
    } catch (const DbError&) {
        // the session is gone, and what it held with it
    }
    held_.clear();
}

void Connection::sendDeferred(const std::string& sql, int nParams, const Oid* types,
                              const char* const* values, const int* lengths, const int* formats,
                              const std::string& statementName) {
    PGconn* c = handle();
    // The first deferred statement enters pipeline mode, and later ones join it until
    // collectDeferred() leaves it.
    if (PQpipelineStatus(c) == PQ_PIPELINE_OFF && PQenterPipelineMode(c) != 1) {
        throw DbError(trimRight(PQerrorMessage(c)), {}, {}, statementName,
                      PQstatus(c) == CONNECTION_BAD);
    }
    const Plan p = plan(sql, nParams, types);
    bool sent = false;
    if (p.name.empty()) {
        sent = PQsendQueryParams(c, sql.c_str(), nParams, types, values, lengths, formats, 0) == 1;
    } else {
        sent = (!p.prepare || PQsendPrepare(c, p.name.c_str(), sql.c_str(), nParams, types) == 1) &&
               PQsendQueryPrepared(c, p.name.c_str(), nParams, values, lengths, formats, 0) == 1;
        if (sent && p.prepare) {
            // Recorded before the server confirms, so that the next deferred run of the text can
            // already use the name. If an error comes back, collectDeferred() removes the entry by
            // the key stored in deferred_.
            prepared_.emplace(p.key, p.name);
        }
    }
    // The sync point commits the statement on its own outside a transaction
    // and sends what is buffered.
    if (!sent || PQpipelineSync(c) != 1) {
        // The message is copied first, since reading the remaining replies may replace it. Earlier
        // statements' errors are then dropped in favour of this one.
        const std::string text = trimRight(PQerrorMessage(c));
        if (p.prepare) {
            prepared_.erase(p.key);
        }
        collectDeferred();
        deferredError_.reset();
        throw DbError(text.empty() ? "could not send the statement" : text, {}, {}, statementName,
                      PQstatus(c) == CONNECTION_BAD);
    }
    // One entry per sync point: collectDeferred() removes the front entry at each sync reply,
    // which is how an error finds its statement's name.
    deferred_.push_back({statementName, p.prepare ? p.key : std::string()});
}

// Reads replies until each deferred statement has met its sync point, and keeps only the first
// error instead of throwing, so inTransaction() can call it too. An unprepared statement answers
// with result, null, sync; one prepared in the same send with result, null, result, null, sync. A
// single null is therefore normal, while two in a row mean that nothing more will come.
void Connection::collectDeferred() const {
    if (deferred_.empty() || conn_ == nullptr) {
        deferred_.clear();
        return;
    }
    PGconn* c = conn_;
    std::size_t consecutiveEnds = 0;
    while (!deferred_.empty()) {
        PGresult* r = PQgetResult(c);
        if (r == nullptr) {
            // the end of one statement's results; two in a row: nothing left
            if (++consecutiveEnds > 1 || PQstatus(c) == CONNECTION_BAD) {
                if (!deferredError_) {
                    std::string text = trimRight(PQerrorMessage(c));
                    deferredError_.emplace(
                        text.empty() ? "the session lost statements sent without waiting" : text,
                        "08006", "", deferred_.front().statementName);
                }
                deferred_.clear();
                break;
            }
            continue;
        }
        consecutiveEnds = 0;
        const auto st = PQresultStatus(r);
        if (st == PGRES_PIPELINE_SYNC) {
            deferred_.erase(deferred_.begin());
        } else if (st == PGRES_FATAL_ERROR) {
            if (!deferredError_) {
                // Throwing and catching at once reuses the text and SQLSTATE handling of
                // throwResultError().
                try {
                    throwResultError(c, r, deferred_.front().statementName);
                } catch (const DbError& e) {
                    deferredError_ = e;
                }
            }
            if (!deferred_.front().preparedKey.empty()) {
                const_cast<Connection*>(this)->prepared_.erase(deferred_.front().preparedKey);
            }
        }
        PQclear(r);
    }
    if (PQpipelineStatus(c) != PQ_PIPELINE_OFF) {
        PQexitPipelineMode(c);
    }
}

void Connection::raiseDeferred() {
    collectDeferred();
    if (deferredError_) {
        // Copied and cleared before the throw, so the same error is reported only once.
        const DbError e = *deferredError_;
        deferredError_.reset();
        throw e;
    }
}

// Sends what is held, waits for all replies and throws the first error. The hold itself stays on,
// so later deferred statements queue up again.
void Connection::finishDeferred() {
    sendHeld();
    raiseDeferred();
}

void Connection::afterStatement(const std::string& sql) {
    // The emptiness test comes first to spare parsing each text while nothing is prepared.
    if (!prepared_.empty() && changesPrepared(firstWord(sql))) {
        forgetPrepared(true);
    }
}

void Connection::forgetPrepared(bool dropOnServer) {
    // What was sent without waiting ends with the session's statements.
    collectDeferred();
    // An error still waiting here is discarded; callers that need it must use finishDeferred()
    // before closing or switching sessions.
    deferredError_.reset();
    if (dropOnServer && conn_ && !prepared_.empty() &&
        PQtransactionStatus(conn_) != PQTRANS_INERROR) {
        // Only this connection's own statements: an adopted session may
        // hold its owner's.
        std::string sql;
        // All names go in one text and so in one round trip. In a failed transaction the server
        // would refuse it, so the names are then forgotten only on this side.
        for (const auto& [key, name] : prepared_) {
            sql += "DEALLOCATE " + name + ";";
        }
        PQclear(PQexec(conn_, sql.c_str()));
    }
    prepared_.clear();
    seenOnce_.clear();
}

void Connection::begin() {
    exec("BEGIN");
}
void Connection::commit() {
    // Goes through exec(), so an error kept from a deferred statement is thrown before COMMIT is
    // sent. Held statements are not sent by it: finishDeferred() must run first if they belong to
    // the transaction.
    exec("COMMIT");
}
void Connection::rollback() {
    exec("ROLLBACK");
}

void Connection::closeDatasets() {
    // Walks a copy for the same reason as the destructor, but the queries stay attached to this
    // connection.
    for (Query* q : std::vector<Query*>(queries_.begin(), queries_.end())) {
        q->close();
    }
}

TransactionGuard::TransactionGuard(Connection& c) : conn_(c) {
    // Inside an open transaction the guard only joins in: owns_ stays false, its commit() and
    // rollback() do nothing, and the outcome is left to whoever began it.
    if (!conn_.inTransaction()) {
        conn_.begin();
        owns_ = true;
    }
}

TransactionGuard::~TransactionGuard() {
    if (owns_ && !done_) {
        try {
            // Without this test exec() would open a new session just to send it a ROLLBACK.
            if (conn_.connected()) {
                conn_.rollback();
            }
        } catch (...) {
            // nothing more can be done for a session that cannot roll back
        }
    }
}

void TransactionGuard::commit() {
    if (owns_ && !done_) {
        done_ = true;
        conn_.commit();
    }
}

void TransactionGuard::rollback() {
    if (owns_ && !done_) {
        done_ = true;
        conn_.rollback();
    }
}

}  // namespace platform::db
