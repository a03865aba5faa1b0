/*
 * Gives a test its own PostgreSQL database, copied from a template and dropped with the object.
 * Creating and dropping go through the postgres database, because a session cannot drop the
 * database it is connected to, while exec connects to the copy. Each statement run opens and
 * closes its own connection, so SET values and temporary tables do not last from one exec to the
 * next.
 */
#include "testdb.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>

namespace testsupport {

namespace {

std::string env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    // A variable set to an empty string counts as unset.
    return v && *v ? v : fallback;
}

void run(const std::string& conninfo, const std::string& sql) {
    PGconn* c = PQconnectdb(conninfo.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        // The text belongs to the connection, so it is copied before PQfinish frees it.
        std::string msg = PQerrorMessage(c);
        PQfinish(c);
        throw std::runtime_error("cannot connect (" + conninfo + "): " + msg);
    }
    // libpq prints notices to stderr by default, such as the one DROP DATABASE IF EXISTS gives for
    // a missing database.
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
    // The process id separates parallel test processes and the atomic counter separates objects
    // within one, as in t_4711_0 and t_4711_1.
    name_ = prefix + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    const std::string tmpl = env("ERP_TEST_TEMPLATE", "erp_template");
    run(conninfoFor("postgres"), "DROP DATABASE IF EXISTS \"" + name_ + "\" WITH (FORCE)");
    // Sent apart from the DROP because PostgreSQL runs several statements in one PQexec as a
    // single transaction, where neither command is allowed.
    run(conninfoFor("postgres"), "CREATE DATABASE \"" + name_ + "\" TEMPLATE \"" + tmpl + "\"");
    conninfo_ = conninfoFor(name_);
}

TestDatabase::~TestDatabase() {
    try {
        run(conninfoFor("postgres"), "DROP DATABASE IF EXISTS \"" + name_ + "\" WITH (FORCE)");
    } catch (...) {
        // a database left behind is dropped by the next ./run db reset
    }
}

void TestDatabase::exec(const std::string& sql) const {
    run(conninfo_, sql);
}

}  // namespace testsupport
