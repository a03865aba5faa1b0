/*
 * Gives each database test a private PostgreSQL database copied from a template, and a way to end
 * a session while it waits for a lock. Creating and dropping go through short connections to the
 * `postgres` database, because a session cannot drop the database it is connected to.
 * SessionCutter instead keeps one connection: it takes the locks, sends the watch without waiting
 * for it, and collects the outcome in `finish`. Connection settings come from environment
 * variables with local defaults.
 */
#include "testdb.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>

namespace testsupport {

namespace {

// A variable that is set but empty counts as not set.
std::string env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// Each call opens and closes its own connection, so session settings, temporary tables and open
// transactions do not last from one call to the next.
void run(const std::string& conninfo, const std::string& sql) {
    PGconn* c = PQconnectdb(conninfo.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        // The text belongs to the connection, so it is copied before PQfinish frees it.
        std::string msg = PQerrorMessage(c);
        PQfinish(c);
        throw std::runtime_error("cannot connect (" + conninfo + "): " + msg);
    }
    // Keeps notices, such as the one DROP ... IF EXISTS gives for a missing database, out of the
    // test output.
    PQsetNoticeProcessor(
        c, [](void*, const char*) {}, nullptr);
    PGresult* r = PQexec(c, sql.c_str());
    const auto st = PQresultStatus(r);
    std::string msg = PQresultErrorMessage(r);
    PQclear(r);
    PQfinish(c);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        throw std::runtime_error(msg + " in: " + sql.substr(0, 200));
    }
}

}  // namespace

std::string conninfoFor(const std::string& dbname) {
    return "host=" + env("ERP_TEST_PGHOST", "/tmp") + " port=" + env("ERP_TEST_PGPORT", "5432") +
           " user=" + env("ERP_TEST_PGUSER", "postgres") + " dbname=" + dbname;
}

TestDatabase::TestDatabase(const std::string& prefix) {
    static std::atomic<int> counter{0};
    // The process id separates test programs running at once and the counter separates databases
    // within one: `t_812_0`, then `t_812_1`.
    name_ = prefix + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    const std::string tmpl = env("ERP_TEST_TEMPLATE", "erp_template");
    // Dropping and creating are separate calls because PQexec runs several statements as one
    // transaction, in which neither is allowed.
    run(conninfoFor("postgres"), "DROP DATABASE IF EXISTS \"" + name_ + "\" WITH (FORCE)");
    run(conninfoFor("postgres"), "CREATE DATABASE \"" + name_ + "\" TEMPLATE \"" + tmpl + "\"");
    conninfo_ = conninfoFor(name_);
}

TestDatabase::~TestDatabase() {
    // An exception leaving a destructor would end the test program.
    try {
        run(conninfoFor("postgres"), "DROP DATABASE IF EXISTS \"" + name_ + "\" WITH (FORCE)");
    } catch (...) {
        // a database left behind is dropped by the next ./run db reset
    }
}

void TestDatabase::exec(const std::string& sql) const {
    run(conninfo_, sql);
}

SessionCutter::SessionCutter(const std::string& conninfo, const std::string& takeLocks) {
    conn_ = PQconnectdb(conninfo.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
        const std::string msg = PQerrorMessage(conn_);
        // A constructor that throws gets no destructor call, so the connection is closed here.
        PQfinish(conn_);
        throw std::runtime_error("cannot connect (" + conninfo + "): " + msg);
    }
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    // Taken before the watch is sent: the code under test cannot get them first.
    PGresult* r = PQexec(conn_, takeLocks.c_str());
    const auto st = PQresultStatus(r);
    PQclear(r);
    // pg_locks, unlike pg_stat_activity, is read afresh inside a transaction.
    const char* const watch =
        "do $$ declare p int; begin"
        " for i in 1..6000 loop"
        "  select l.pid into p from pg_locks l where not l.granted"
        "   and l.pid <> pg_backend_pid() and pg_backend_pid() = any(pg_blocking_pids(l.pid))"
        "   limit 1;"
        "  if p is not null then"
        "   perform pg_terminate_backend(p, 30000);"
        "   perform set_config('session_cutter.pid', p::text, false);"
        "   return;"
        "  end if;"
        "  perform pg_sleep(0.01);"
        " end loop; end $$";
    // If the locks failed, the watch is not sent at all. PQsendQuery returns at once, and the
    // server then looks every 10 ms, up to 6000 times.
    if ((st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) || PQsendQuery(conn_, watch) != 1) {
        const std::string msg = PQerrorMessage(conn_);
        PQfinish(conn_);
        throw std::runtime_error("cannot watch for sessions waiting on: " + takeLocks + ": " + msg);
    }
    watching_ = true;
}

// Only the first call waits; later calls, including the destructor's, return the stored id.
int SessionCutter::finish() {
    if (watching_) {
        watching_ = false;
        // libpq accepts no new command until PQgetResult has returned null.
        while (PGresult* r = PQgetResult(conn_)) {
            PQclear(r);
        }
        // The watch stored the id for the whole session, so it outlives the block. The `true`
        // gives null instead of an error when nothing was stored.
        PGresult* r = PQexec(conn_, "select current_setting('session_cutter.pid', true)");
        if (PQresultStatus(r) == PGRES_TUPLES_OK && !PQgetisnull(r, 0, 0)) {
            cut_ = std::atoi(PQgetvalue(r, 0, 0));
        }
        PQclear(r);
    }
    return cut_;
}

SessionCutter::~SessionCutter() {
    finish();
    PQfinish(conn_);
}

std::string SessionCutter::blockingTrigger(const std::string& table, const std::string& name,
                                           long long key) {
    return "create function public." + name +
           "() returns trigger language plpgsql as $$ begin perform pg_advisory_lock(" +
           std::to_string(key) + "); return new; end $$; create trigger " + name +
           " before insert on " + table + " for each row execute function public." + name + "();";
}

}  // namespace testsupport
