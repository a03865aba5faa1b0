#pragma once

#include <string>

struct pg_conn;

namespace testsupport {

// Conninfo of a database on the test cluster (from the ERP_TEST_PG* variables
// that ./run test sets).
std::string conninfoFor(const std::string& dbname);

// A fresh database copied from the template (ERP_TEST_TEMPLATE, default
// erp_template) for the life of the object; dropped on destruction.
class TestDatabase {
public:
    explicit TestDatabase(const std::string& prefix = "t");
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& name() const { return name_; }
    const std::string& conninfo() const { return conninfo_; }
    // Runs SQL (several statements allowed) on the database; throws on error.
    void exec(const std::string& sql) const;

private:
    std::string name_;
    std::string conninfo_;
};

// Ends a session in the middle of a statement, from a connection of its
// own, as an administrator (pg_terminate_backend) would: the object runs
// `takeLocks` (an advisory lock, a table locked in an open transaction) and
// has the server watch for the first other session that waits for one of
// them; that session is terminated, and its end waited for. Nothing runs on
// the client meanwhile: the watch runs on the server while the test runs the
// code under test, which is cut inside the statement that waited.
class SessionCutter {
public:
    SessionCutter(const std::string& conninfo, const std::string& takeLocks);
    ~SessionCutter();
    SessionCutter(const SessionCutter&) = delete;
    SessionCutter& operator=(const SessionCutter&) = delete;

    // Waits for the watch to end; the server process id of the session it
    // terminated, 0 when none waited within a minute.
    int finish();

    // SQL that makes every row inserted into `table` wait for the advisory
    // lock `key` first; `name` names the trigger and its function (public).
    static std::string blockingTrigger(const std::string& table, const std::string& name,
                                       long long key);

private:
    ::pg_conn* conn_ = nullptr;
    bool watching_ = false;
    int cut_ = 0;
};

}  // namespace testsupport
