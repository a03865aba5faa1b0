/*
 * Exercises the database layer against a live PostgreSQL server: adopted and own logins, nested
 * transaction guards, and the way server errors and lost sessions surface as DbError. The fixture
 * keeps one database for its whole suite, so tables made by one test outlive it. Tests that adopt
 * a handle get it from hostConnect and must close it with PQfinish, since Connection leaves an
 * adopted handle open. The others pass the conninfo as the SERVER NAME parameter and let the
 * connection log in by itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "testdb.h"

using platform::db::Connection;
using platform::db::DbError;
using platform::db::Query;
using platform::db::TransactionGuard;

namespace {

class ConnectionTest : public ::testing::Test {
protected:
    // Created once for the suite and deleted in the matching teardown, so the tests share its
    // tables and each uses a table name of its own.
    static void SetUpTestSuite() { db_ = new testsupport::TestDatabase("db_conn"); }
    static void TearDownTestSuite() {
        delete db_;
        db_ = nullptr;
    }
    // The caller owns the returned handle. A failed login is reported but still returned, because
    // a fatal assertion cannot be used in a function that returns a value.
    static PGconn* hostConnect() {
        PGconn* c = PQconnectdb(db_->conninfo().c_str());
        EXPECT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
        return c;
    }
    static std::string scalar(PGconn* c, const char* sql) {
        PGresult* r = PQexec(c, sql);
        // The value is copied before PQclear, which frees the memory PQgetvalue points into. A
        // statement without a result set, such as "set", also yields "<error>", so a query passed
        // here has to return a row.
        std::string v = PQresultStatus(r) == PGRES_TUPLES_OK ? PQgetvalue(r, 0, 0) : "<error>";
        PQclear(r);
        return v;
    }
    static testsupport::TestDatabase* db_;
};

testsupport::TestDatabase* ConnectionTest::db_ = nullptr;

}  // namespace

TEST(ConnectionParams, namesIgnoreCaseAndFirstOccurrenceWins) {
    Connection c;
    c.setParamsText("USER NAME=first\r\nuser name=second\r\nLANGUAGE=2\r\nEMPTY=\r\n");
    EXPECT_EQ(c.param("User Name"), "first");
    EXPECT_EQ(c.param("language"), "2");
    // A name given with nothing after the sign is present with an empty value, while an absent
    // name has no value at all.
    EXPECT_EQ(c.param("EMPTY"), "");
    EXPECT_FALSE(c.param("MISSING").has_value());
    // The repeated user name still counts as an entry, although lookups return only the first.
    EXPECT_EQ(c.params().size(), 4u);
    // The text above does not set this name, so hasName does not depend on a value having been
    // given.
    EXPECT_TRUE(c.hasName("data_base"));
}

TEST_F(ConnectionTest, adoptAndDetachLeaveTheHostHandleOpenAndUsable) {
    PGconn* host = hostConnect();
    scalar(host, "set application_name = 'host'");
    {
        Connection c;
        c.adopt(host);
        EXPECT_TRUE(c.adopted());
        // the adopted session is the host's own session
        Query q(c);
        q.setSql("select current_setting('application_name') as app");
        q.open();
        // The column is called app in the SQL, so field names are also found regardless of case.
        EXPECT_EQ(q.fieldByName("APP").toString(), "host");
        // parameters cannot change while connected
        EXPECT_THROW(c.setParamsText("A=1"), DbError);
        // Detaching hands back the very same handle and frees the connection for new parameters,
        // which were refused a moment ago.
        EXPECT_EQ(c.detach(), host);
        EXPECT_FALSE(c.connected());
        c.setParamsText("A=1");
        c.adopt(host);
    }  // destroyed while adopted: must not close the host's handle
    EXPECT_EQ(PQstatus(host), CONNECTION_OK);
    EXPECT_EQ(scalar(host, "select 40 + 2"), "42");
    PQfinish(host);
}

TEST_F(ConnectionTest, ownLoginRunsAfterConnectAndBadLoginSaysWhy) {
    Connection c;
    c.setParams({"SERVER NAME=" + db_->conninfo()});
    int calls = 0;
    // The query below reads the name set here, which proves that the callback runs on the new
    // session before the first statement does.
    c.setAfterConnect([&](Connection& cn) {
        ++calls;
        cn.exec("set application_name = 'own'");
    });
    Query q(c);
    q.setSql("select current_setting('application_name') app");
    q.open();  // opening a query logs in by itself
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(q.fieldByName("app").toString(), "own");
    EXPECT_FALSE(c.adopted());

    Connection bad;
    // The suffix lands on the database name only as long as the conninfo ends with it.
    bad.setParams({"SERVER NAME=" + db_->conninfo() + "_missing"});
    try {
        bad.open();
        FAIL() << "login to a missing database succeeded";
    } catch (const DbError& e) {
        EXPECT_NE(std::string(e.what()).find("_missing"), std::string::npos) << e.what();
    }
}

TEST_F(ConnectionTest, transactionGuardStartsOnlyWhenNoneIsOpen) {
    Connection c;
    c.adopt(hostConnect());
    // Created outside any guard, so the rollback below takes away the rows but not the table.
    c.exec("create table if not exists tx_probe (id int)");
    EXPECT_FALSE(c.inTransaction());
    {
        TransactionGuard outer(c);
        EXPECT_TRUE(outer.owns());
        EXPECT_TRUE(c.inTransaction());
        c.exec("insert into tx_probe values (1)");
        {
            TransactionGuard inner(c);
            EXPECT_FALSE(inner.owns());
            c.exec("insert into tx_probe values (2)");
            inner.commit();  // not its transaction: nothing committed yet
        }
        // Neither the commit nor the end of the inner guard may close the outer guard's
        // transaction.
        EXPECT_TRUE(c.inTransaction());
    }  // outer not committed: both rows rolled back
    EXPECT_FALSE(c.inTransaction());
    Query q(c);
    q.setSql("select count(*) n from tx_probe");
    q.open();
    EXPECT_EQ(q.fieldByName("n").toInt(), 0);
    {
        TransactionGuard g(c);
        c.exec("insert into tx_probe values (3)");
        g.commit();
    }
    // Opening the query again runs it anew. Only row 3 is counted, since rows 1 and 2 were rolled
    // back.
    q.open();
    EXPECT_EQ(q.fieldByName("n").toInt(), 1);
    PQfinish(c.detach());
}

TEST_F(ConnectionTest, serverErrorCarriesMessageStateAndStatementName) {
    Connection c;
    c.adopt(hostConnect());
    c.exec("create table if not exists uk_probe (id int primary key)");
    // Makes sure that row 1 exists whether or not the table was already there, so the insert below
    // must collide.
    c.exec("insert into uk_probe values (1) on conflict do nothing");
    Query ins(c, "UPD_Probe");
    ins.setSql("insert into uk_probe values (:id)");
    ins.setParam("id", 1);
    try {
        ins.execSql();
        FAIL() << "duplicate key accepted";
    } catch (const DbError& e) {
        // 23505 is PostgreSQL's code for a unique violation, and uk_probe_pkey is the name it
        // gives by default to the table's primary key.
        EXPECT_EQ(e.sqlstate(), "23505");
        EXPECT_EQ(e.statementName(), "UPD_Probe");
        EXPECT_NE(std::string(e.what()).find("uk_probe_pkey"), std::string::npos);
        EXPECT_NE(e.serverMessage().find("duplicate key"), std::string::npos);
    }
    PQfinish(c.detach());
}

namespace {

// Ends the session of `c` from another connection and waits until its
// server process is gone.
void terminateFromOutside(Connection& c, const std::string& conninfo) {
    const int pid = PQbackendPID(c.handle());
    PGconn* other = PQconnectdb(conninfo.c_str());
    ASSERT_EQ(PQstatus(other), CONNECTION_OK) << PQerrorMessage(other);
    // The second argument is a wait of up to 30000 ms, and "t" comes back only once the process
    // has ended. Without the wait, the next statement could still reach the dying session.
    const std::string sql = "select pg_terminate_backend(" + std::to_string(pid) + ", 30000)";
    PGresult* r = PQexec(other, sql.c_str());
    EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(other);
    EXPECT_STREQ(PQgetvalue(r, 0, 0), "t");
    PQclear(r);
    PQfinish(other);
}

}  // namespace

TEST_F(ConnectionTest, terminatedSessionIsConnectionLostAndARefusalIsNot) {
    // Every way a statement reaches the server, each on a session that another
    // connection has just terminated.
    const struct {
        const char* name;
        std::function<void(Connection&)> warmUp;  // before the session ends
        std::function<void(Connection&)> run;     // after it ended: must fail
    } cases[] = {
        {"query", [](Connection&) {},
         [](Connection& c) {
             Query q(c, "Q_Probe");
             q.setSql("select 1 as n");
             q.open();
         }},
        {"prepared statement (run before)",
         [](Connection& c) {
             // Two Query objects with the same text leave one prepared statement, so it belongs to
             // the connection and not to the query.
             for (int i = 0; i < 2; ++i) {
                 Query q(c, "UPD_Probe");
                 q.setSql("select :n::int as n");
                 q.setParam("n", i);
                 q.open();
             }
             ASSERT_EQ(c.preparedCount(), 1u);
         },
         [](Connection& c) {
             Query q(c, "UPD_Probe");
             // The text must match the warm-up exactly, or the case would prepare a new statement
             // instead of running the existing one.
             q.setSql("select :n::int as n");
             q.setParam("n", 3);
             q.execSql();
         }},
        {"plain exec", [](Connection&) {}, [](Connection& c) { c.exec("select 1"); }},
        {"statement sent without waiting", [](Connection&) {},
         [](Connection& c) {
             Query q(c, "UPD_Deferred");
             q.setSql("select :n::int");
             q.setParam("n", 1);
             // The loss may show while sending or only when the results are collected, so both
             // calls belong to the step that must fail.
             q.execSqlDeferred();
             c.finishDeferred();
         }},
        {"queries opened together", [](Connection&) {},
         [](Connection& c) {
             Query a(c), b(c);
             a.setSql("select 1 as n");
             b.setSql("select 2 as n");
             Query::openTogether({&a, &b});
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // A terminated session stays unusable, so each case needs a fresh login.
        Connection c;
        c.setParams({"SERVER NAME=" + db_->conninfo()});
        c.open();
        k.warmUp(c);
        terminateFromOutside(c, db_->conninfo());
        // A Query logs in by itself on a connection not yet opened. The second attempt checks that
        // it does not do so after a loss, which would silently drop the session's state.
        for (int attempt = 1; attempt <= 2; ++attempt) {  // and stays lost
            SCOPED_TRACE(attempt);
            try {
                k.run(c);
                // Records the failure without leaving the test, so the remaining cases still run.
                ADD_FAILURE() << "a statement ran on a terminated session";
            } catch (const DbError& e) {
                EXPECT_TRUE(e.connectionLost()) << e.sqlstate() << " " << e.what();
            }
            EXPECT_TRUE(c.lost());
        }
    }

    // A refusal of the server: the session stays and says so.
    Connection c;
    c.setParams({"SERVER NAME=" + db_->conninfo()});
    c.open();
    c.exec("create table if not exists lost_probe (id int primary key)");
    c.exec("insert into lost_probe values (1) on conflict do nothing");
    Query ins(c, "UPD_Probe");
    ins.setSql("insert into lost_probe values (:id)");
    ins.setParam("id", 1);
    try {
        ins.execSql();
        FAIL() << "duplicate key accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.sqlstate(), "23505");
        EXPECT_FALSE(e.connectionLost());
    }
    EXPECT_FALSE(c.lost());
    // Counting on the same connection shows that the session survived the refusal and that the
    // duplicate was not stored.
    Query q(c);
    q.setSql("select count(*) from lost_probe");
    q.open();
    EXPECT_EQ(q.field(0).toInt(), 1);

    // A login that never got through lost nothing.
    Connection never;
    never.setParams({"SERVER NAME=" + db_->conninfo() + "_missing"});
    try {
        never.open();
        FAIL() << "login to a missing database succeeded";
    } catch (const DbError& e) {
        // A loss needs a session that once existed, so a failed login is an ordinary DbError and
        // leaves lost() false.
        EXPECT_FALSE(e.connectionLost()) << e.what();
    }
    EXPECT_FALSE(never.lost());
}
