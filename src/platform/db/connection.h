#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <libpq-fe.h>

namespace platform::db {

class Query;

// A database error: the server's full message (primary text and detail, as
// libpq prints it) is what(); the parts are kept apart for callers that need them.
class DbError : public std::runtime_error {
public:
    // `connectionLost`: the session itself is gone (see connectionLost()); an
    // error whose SQLSTATE says so is taken as such without it.
    DbError(const std::string& text, std::string sqlstate = {}, std::string primary = {},
            std::string statementName = {}, bool connectionLost = false);
    const std::string& sqlstate() const { return sqlstate_; }
    // The server's primary message alone ("duplicate key value violates ...").
    const std::string& serverMessage() const { return primary_; }
    // The name of the query object that ran the statement, when it had one.
    const std::string& statementName() const { return statementName_; }
    // The session is gone, not the statement refused: the link broke or the
    // server ended the session (class 08 but a login that never got through,
    // 57P01 to 57P03: terminated, crashed, shutting down). Nothing more runs
    // on that session; whatever the statement was, it did not fail on its
    // own account.
    bool connectionLost() const { return connectionLost_; }

private:
    std::string sqlstate_, primary_, statementName_;
    bool connectionLost_ = false;
};

// The shared database connection. It either adopts a PGconn* that somebody
// else (the host) owns, and later detaches from it without closing it, or logs
// in by itself from its NAME=VALUE parameter list; only then does the
// after-connect handler run.
//
// Own login reads these parameters (names match without regard to case, the
// first occurrence wins): "SERVER NAME" (a libpq conninfo or URI), "USER NAME",
// "PASSWORD". Other parameters are kept for whoever reads them.
class Connection {
public:
    explicit Connection(std::string name = "Data_Base");
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const std::string& name() const { return name_; }
    // "data_base" and "Data_Base" name the same connection.
    bool hasName(std::string_view name) const;

    // Parameter list: NAME=VALUE lines. May be replaced only while not connected.
    void setParams(std::vector<std::string> lines);
    // Replaces the list from text with one line per parameter (CRLF or LF).
    void setParamsText(const std::string& text);
    const std::vector<std::string>& params() const { return params_; }
    // Value of the first line whose name equals `name` without regard to case.
    std::optional<std::string> param(std::string_view name) const;

    // Adopts a handle owned elsewhere; the connection is open from now on.
    void adopt(PGconn* handle);
    // Lets go of an adopted handle without closing it and returns it.
    PGconn* detach();
    // Logs in with the own parameters (no-op when already open); runs the
    // after-connect handler. Throws DbError when the login fails.
    void open();
    // Closes an own connection, or detaches from an adopted one.
    void close();

    bool connected() const { return conn_ != nullptr; }
    // The session was open and is gone (libpq found the link broken): every
    // statement from now on fails, and asking the server anything is useless.
    bool lost() const { return conn_ != nullptr && PQstatus(conn_) == CONNECTION_BAD; }
    bool adopted() const { return conn_ != nullptr && adopted_; }
    // The open handle; opens the connection by itself first when needed.
    PGconn* handle();

    // Whether a transaction block is open on the session.
    bool inTransaction() const;
    void begin();
    void commit();
    void rollback();
    // Runs one statement without parameters or results.
    void exec(const std::string& sql);

    // Runs a statement with parameters and returns its result (never null;
    // the caller frees it). A text the session runs again with the same
    // parameter types is prepared on its second run and executed by name
    // from then on, so that a statement repeated in a loop is parsed and
    // planned once. Statements prepared here live as long as the session.
    // `planEachRun`: never prepared, so that every run is planned for its
    // own values (a prepared statement may come to run one plan for any).
    PGresult* execParams(const std::string& sql, int nParams, const Oid* types,
                         const char* const* values, const int* lengths, const int* formats,
                         bool planEachRun = false);
    // Several statements in one round trip: each runs on its own (and
    // commits on its own outside a transaction), in order, as if run one
    // after the other by execParams; the results come back in their order
    // (never null; the caller frees them). A failed one does not stop the
    // others.
    struct Statement {
        const std::string* sql = nullptr;
        int nParams = 0;
        const Oid* types = nullptr;
        const char* const* values = nullptr;
        const int* lengths = nullptr;
        const int* formats = nullptr;
        bool planEachRun = false;  // as execParams's
    };
    std::vector<PGresult*> execTogether(const std::vector<Statement>& statements);

    // Sends a statement that returns no rows without waiting for it: the
    // session runs it (and commits it, outside a transaction) while the
    // caller goes on, e.g. waiting on a web service. What such statements
    // gave is collected before the session's next statement; when one
    // failed, that next statement does not run and the first failure is
    // raised instead (as if it had been run in its place). finishDeferred()
    // collects and raises the same way.
    void execDeferred(const std::string& sql, int nParams, const Oid* types,
                      const char* const* values, const int* lengths, const int* formats,
                      const std::string& statementName);
    void finishDeferred();
    // Keeps a failure that finishDeferred() or a statement raised, to be
    // raised again by the next statement: for cleanup that must run a
    // statement of its own (a lock's release) without swallowing it.
    void keepDeferredFailure(const DbError& e) {
        if (!deferredError_) {
            deferredError_ = e;
        }
    }
    // Statements sent by execDeferred and not yet collected.
    std::size_t deferredCount() const { return deferred_.size(); }

    // While holding, the statements given to execDeferred stay on the
    // client, in their order, until sendHeld() sends them (also when holding
    // stops, at finishDeferred() and when the session closes or goes back);
    // the session's other statements meanwhile run ahead of them. For writes
    // that nothing reads before they leave, so that they run while the
    // caller waits on something else (a web service) rather than in front of
    // the reads that come first.
    void holdDeferred(bool hold);
    bool holding() const { return holding_; }
    void sendHeld();
    std::size_t heldCount() const { return held_.size(); }

    // Statements prepared on the session (for tests and diagnostics).
    std::size_t preparedCount() const { return prepared_.size(); }

    // At most this many statements are kept prepared; texts seen once are
    // remembered up to the same bound.
    static constexpr std::size_t kMaxPrepared = 200;

    void setAfterConnect(std::function<void(Connection&)> handler) {
        afterConnect_ = std::move(handler);
    }

    // Queries attached to this connection, so that all can be closed at once.
    void attach(Query* q) { queries_.insert(q); }
    void release(Query* q) { queries_.erase(q); }
    void closeDatasets();

private:
    // Forgets the statements prepared on the session (the server's are
    // dropped with it when `dropOnServer` and the session can take it).
    void forgetPrepared(bool dropOnServer);
    // After a statement that changes tables or the session's statements.
    void afterStatement(const std::string& sql);
    // What to do with a text and its parameter types: run it by the name it
    // was prepared under, prepare it (on its second run) under a new name,
    // or run it unnamed.
    struct Plan {
        std::string key;
        std::string name;  // empty: unnamed
        bool prepare = false;
    };
    Plan plan(const std::string& sql, int nParams, const Oid* types);
    // Reads what the deferred statements gave; keeps the first failure.
    void collectDeferred() const;
    // Raises the failure of a deferred statement, if any.
    void raiseDeferred();

    struct Deferred {
        std::string statementName;
        std::string preparedKey;  // set when prepared for it: forgotten if it failed
    };
    mutable std::vector<Deferred> deferred_;
    mutable std::optional<DbError> deferredError_;

    // Puts a statement in the pipeline (execDeferred's sending).
    void sendDeferred(const std::string& sql, int nParams, const Oid* types,
                      const char* const* values, const int* lengths, const int* formats,
                      const std::string& statementName);
    // A statement held back, with copies of its parameters.
    struct Held {
        std::string sql;
        std::vector<Oid> types;
        std::vector<std::optional<std::string>> values;  // nullopt: SQL null
        std::vector<int> formats;
        std::string statementName;
    };
    std::vector<Held> held_;
    bool holding_ = false;
    // Sends what is held before the session closes or goes back; a session
    // that cannot take them any more has lost them with itself.
    void sendHeldQuietly();

    std::string name_;
    std::vector<std::string> params_;
    std::unordered_map<std::string, std::string> prepared_;  // key -> statement name
    std::unordered_set<std::string> seenOnce_;
    std::size_t nextPrepared_ = 0;
    PGconn* conn_ = nullptr;
    bool adopted_ = false;
    std::function<void(Connection&)> afterConnect_;
    std::set<Query*> queries_;
};

// Starts a transaction unless one is already open; on destruction rolls back
// what it started unless commit() was called. A guard that found a transaction
// open leaves it alone (the outer owner decides).
class TransactionGuard {
public:
    explicit TransactionGuard(Connection& c);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    bool owns() const { return owns_; }
    void commit();
    void rollback();

private:
    Connection& conn_;
    bool owns_ = false;
    bool done_ = false;
};

// Raises a DbError from a failed result (the result is not freed): one that
// says the connection was lost when the session is gone after it, when there
// is no result at all, or when its SQLSTATE says so.
[[noreturn]] void throwResultError(PGconn* conn, const PGresult* res,
                                   const std::string& statementName);

}  // namespace platform::db
