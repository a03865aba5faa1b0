// Scratch rows of the module (nimbo.clausula_in, nimbo.nimbo_session) belong
// to the connection that wrote them: two connections on one database fill,
// read and delete the same keys without seeing each other's rows, and
// nimbo.limpa_sessoes_encerradas removes what closed connections left.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pg_session.h"
#include "testdb.h"

using erpdbtest::PgSession;
using erpdbtest::Row;
using erpdbtest::Value;

namespace {

const char* const kLeChave1 =
    "SELECT NUMERO FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 1 ORDER BY NUMERO";
const char* const kLeParametros =
    "select * from nimbo.nimbo_session where name like '*BDE*%' order by n_value";

// Every row's columns as "a|b|c", rows joined by ";" (NULL as "-").
std::string texto(const std::vector<Row>& rows) {
    std::string out;
    for (const auto& row : rows) {
        if (!out.empty()) {
            out += ';';
        }
        for (size_t i = 0; i < row.size(); ++i) {
            out += (i ? "|" : "") + row[i].value_or("-");
        }
    }
    return out;
}

std::string chaveDe(PgSession& pg) {
    return pg.value("select nimbo.sessao_atual()").value_or("");
}

// Waits until the server no longer lists the backend (a closed connection's
// backend leaves a moment after the client hangs up).
bool esperaFim(PgSession& pg, const std::string& pid) {
    for (int i = 0; i < 250; ++i) {
        if (pg.value("select count(*) from pg_stat_activity where pid = $1::integer", {pid}) ==
            "0") {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class SessaoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { db_ = new testsupport::TestDatabase("erpdb_sessao"); }
    static void TearDownTestSuite() {
        delete db_;
        db_ = nullptr;
    }
    static std::unique_ptr<PgSession> session() {
        return std::make_unique<PgSession>(db_->conninfo());
    }
    static testsupport::TestDatabase* db_;
};

testsupport::TestDatabase* SessaoTest::db_ = nullptr;

}  // namespace

TEST_F(SessaoTest, sessionKey_differsBetweenConnectionsAndHoldsAcrossTransactionsAndRoles) {
    auto a = session();
    auto b = session();
    const std::string pidA = a->value("select pg_backend_pid()").value_or("");
    const std::string chaveA = chaveDe(*a);
    const std::string chaveB = chaveDe(*b);
    EXPECT_NE(chaveA, chaveB);
    // process id and start time: a later process with the same id is another session
    EXPECT_EQ(chaveA.rfind(pidA + "@", 0), 0u) << chaveA;
    EXPECT_EQ(chaveA.size(), pidA.size() + 1 + 20) << chaveA;

    a->exec("begin");
    EXPECT_EQ(chaveDe(*a), chaveA);
    a->exec("commit");
    EXPECT_EQ(chaveDe(*a), chaveA);

    // first asked inside a transaction that rolls back: the kept value goes, the key stays
    auto c = session();
    c->exec("begin");
    const std::string chaveC = chaveDe(*c);
    c->exec("rollback");
    EXPECT_EQ(c->value("select current_setting('nimbo.sessao', true)").value_or(""), "");
    EXPECT_EQ(chaveDe(*c), chaveC);
    c->exec("begin");
    c->exec("insert into nimbo.clausula_in (chave, numero) values (5, 1)");
    c->exec("rollback");
    c->exec("insert into nimbo.clausula_in (chave, numero) values (5, 2)");
    EXPECT_EQ(texto(c->rows("select numero from nimbo.clausula_in where chave = 5")), "2");
    EXPECT_EQ(chaveDe(*c), chaveC);

    // worked out again (the kept value reset) in another time zone or role: the same key
    a->exec("set timezone = 'Asia/Tokyo'");
    a->exec("reset nimbo.sessao");
    EXPECT_EQ(chaveDe(*a), chaveA);
    a->exec("reset all");
    a->exec("set role nimbo_user");
    EXPECT_EQ(chaveDe(*a), chaveA);
    a->exec("reset role");
}

TEST_F(SessaoTest, clausulaIn_twoConnectionsFillingKeyOneAtOnceEachReadTheirOwnValues) {
    auto a = session();
    auto b = session();
    // both in the middle of their transactions at once, as two planners pressing Gerar
    a->exec("begin");
    b->exec("begin");
    a->exec("DELETE FROM nimbo.clausula_in WHERE chave = $1", {"1"});
    a->exec("INSERT INTO NIMBO.CLAUSULA_IN (CHAVE, NUMERO) SELECT 1, UNNEST(CAST($1 AS NUMERIC[]))",
            {"{101,102,103}"});
    b->exec("DELETE FROM nimbo.clausula_in WHERE chave = $1", {"1"});
    b->exec("INSERT INTO nimbo.clausula_in ( chave , numero ) VALUES ($1, $2)", {"1", "201"});
    b->exec("INSERT INTO nimbo.clausula_in ( chave , numero ) VALUES ($1, $2)", {"1", "202"});
    EXPECT_EQ(texto(a->rows(kLeChave1)), "101;102;103");
    EXPECT_EQ(texto(b->rows(kLeChave1)), "201;202");
    a->exec("commit");
    b->exec("commit");
    EXPECT_EQ(texto(a->rows(kLeChave1)), "101;102;103");
    EXPECT_EQ(texto(b->rows(kLeChave1)), "201;202");

    // the module's use: a list filtered by the values under the key
    const std::string filtro =
        "select string_agg(g::text, ',' order by g) from generate_series(100, 210) g"
        " where g IN (SELECT NUMERO FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 1)";
    EXPECT_EQ(a->value(filtro), "101,102,103");
    EXPECT_EQ(b->value(filtro), "201,202");

    // other columns and keys stay apart too
    b->exec("INSERT INTO nimbo.clausula_in ( chave , caracter ) VALUES (2, 'B')");
    b->exec("INSERT INTO nimbo.clausula_in ( chave , data ) VALUES (2, '2026-12-15 08:30:00')");
    EXPECT_EQ(a->value("select count(*) from nimbo.clausula_in where chave = 2"), "0");
    EXPECT_EQ(texto(b->rows("select chave, numero, caracter, data from nimbo.clausula_in"
                            " where chave = 2 order by data nulls first")),
              "2|-|B|-;2|-|-|2026-12-15 08:30:00");

    // a delete of key 1 by one leaves the other's rows
    a->exec("DELETE FROM nimbo.clausula_in WHERE chave = $1", {"1"});
    EXPECT_EQ(texto(a->rows(kLeChave1)), "");
    EXPECT_EQ(texto(b->rows(kLeChave1)), "201;202");
    b->exec("delete from nimbo.clausula_in");
    EXPECT_EQ(b->value("select count(*) from nimbo.clausula_in"), "0");
}

TEST_F(SessaoTest, clausulaIn_keyOfTenThousandValuesIsReadThroughTheSessionIndex) {
    auto a = session();
    // four other sessions' lists beside this one's
    a->exec(
        "insert into nimbo.clausula_in_sessao (sessao, chave, numero)"
        " select (900000 + s)::text || '@20000101000000000000', 1, g"
        "   from generate_series(1, 4) s, generate_series(1, 10000) g");
    a->exec(
        "INSERT INTO NIMBO.CLAUSULA_IN (CHAVE, NUMERO) SELECT 1, g FROM generate_series(1, 10000) "
        "g");
    a->exec("analyze nimbo.clausula_in_sessao");
    std::string plano;
    for (const auto& row :
         a->rows("explain (costs off) select count(*) from generate_series(1, 20000) g"
                 " where g IN (SELECT NUMERO FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 1)")) {
        plano += row[0].value_or("") + "\n";
    }
    EXPECT_NE(plano.find("using clausula_in_sessao_ix on clausula_in_sessao"), std::string::npos)
        << plano;
    EXPECT_EQ(plano.find("Seq Scan on clausula_in_sessao"), std::string::npos) << plano;
    EXPECT_EQ(a->value("select count(*) from generate_series(1, 20000) g"
                       " where g IN (SELECT NUMERO FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 1)"),
              "10000");
    a->exec("delete from nimbo.clausula_in_sessao where sessao like '90000_@%'");
    a->exec("DELETE FROM nimbo.clausula_in WHERE chave = 1");
}

TEST_F(SessaoTest, nimboSession_handOverRowsStayWithTheConnectionThatWroteThem) {
    auto a = session();
    auto b = session();
    a->exec("insert into nimbo.nimbo_session (name, c_value, n_value) values ($1, $2, $3)",
            {"*BDE*USER NAME", "ana", "2"});
    a->exec("insert into nimbo.nimbo_session (name, c_value, n_value) values ($1, $2, $3)",
            {"*BDE*LANGUAGE", "2", "1"});
    b->exec("insert into nimbo.nimbo_session values ('*BDE*LANGUAGE', '1', 1)");
    b->exec("insert into nimbo.nimbo_session values ('OTHER', 'kept', 0)");

    EXPECT_EQ(texto(a->rows(kLeParametros)), "*BDE*LANGUAGE|2|1;*BDE*USER NAME|ana|2");
    EXPECT_EQ(texto(b->rows(kLeParametros)), "*BDE*LANGUAGE|1|1");
    // SELECT * gives the host's three columns, the session stays hidden
    PGresult* r = PQexec(b->raw(), kLeParametros);
    ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK);
    std::vector<std::string> colunas;
    for (int i = 0; i < PQnfields(r); ++i) {
        colunas.emplace_back(PQfname(r, i));
    }
    PQclear(r);
    EXPECT_EQ(colunas, (std::vector<std::string>{"name", "c_value", "n_value"}));

    // the module of B takes its rows; A's stay for A's module
    b->exec("delete from nimbo.nimbo_session where name like '*BDE*%'");
    EXPECT_EQ(texto(b->rows("select * from nimbo.nimbo_session")), "OTHER|kept|0");
    EXPECT_EQ(texto(a->rows(kLeParametros)), "*BDE*LANGUAGE|2|1;*BDE*USER NAME|ana|2");
    a->exec("delete from nimbo.nimbo_session where name like '*BDE*%'");
    EXPECT_EQ(a->value("select count(*) from nimbo.nimbo_session"), "0");
    EXPECT_EQ(texto(b->rows("select * from nimbo.nimbo_session")), "OTHER|kept|0");
    b->exec("delete from nimbo.nimbo_session");
}

TEST_F(SessaoTest, views_neverWriteChangeOrShowAnotherSessionsRows) {
    auto a = session();
    auto b = session();
    const std::string chaveA = chaveDe(*a);
    const std::string chaveB = chaveDe(*b);
    b->exec("insert into nimbo.clausula_in (chave, numero) values (3, 30)");

    // the session column is not in the views: there is no naming another session
    EXPECT_NE(a->error("insert into nimbo.clausula_in (sessao, chave, numero) values ($1, 3, 31)",
                       {chaveB})
                  .find("column \"sessao\" of relation \"clausula_in\" does not exist"),
              std::string::npos);
    EXPECT_NE(a->error("insert into nimbo.nimbo_session (sessao, name) values ($1, 'x')", {chaveB})
                  .find("column \"sessao\" of relation \"nimbo_session\" does not exist"),
              std::string::npos);
    EXPECT_NE(
        a->error("select sessao from nimbo.clausula_in").find("column \"sessao\" does not exist"),
        std::string::npos);
    // the views refuse rows outside the session (were the hidden column ever filled otherwise)
    EXPECT_EQ(texto(a->rows("select table_name, check_option, is_updatable, is_insertable_into"
                            "  from information_schema.views where table_schema = 'nimbo'"
                            "   and table_name in ('clausula_in', 'nimbo_session')"
                            " order by table_name")),
              "clausula_in|CASCADED|YES|YES;nimbo_session|CASCADED|YES|YES");

    // another session's key set by hand is not taken: the row is A's
    a->exec("select set_config('nimbo.sessao', $1, false)", {chaveB});
    EXPECT_EQ(chaveDe(*a), chaveA);
    a->exec("insert into nimbo.clausula_in (chave, numero) values (3, 32)");
    EXPECT_EQ(texto(a->rows("select sessao, numero from nimbo.clausula_in_sessao where chave = 3"
                            " order by numero")),
              chaveB + "|30;" + chaveA + "|32");
    EXPECT_EQ(texto(b->rows("select numero from nimbo.clausula_in where chave = 3")), "30");

    // updates and deletes reach only the session's rows
    a->exec("update nimbo.clausula_in set numero = numero + 1000 where chave = 3");
    a->exec("update nimbo.clausula_in set chave = 4 where chave = 3");
    EXPECT_EQ(texto(b->rows("select chave, numero from nimbo.clausula_in")), "3|30");
    EXPECT_EQ(texto(a->rows("select chave, numero from nimbo.clausula_in")), "4|1032");
    a->exec("delete from nimbo.clausula_in");
    EXPECT_EQ(texto(b->rows("select chave, numero from nimbo.clausula_in")), "3|30");

    // the application role works through the views only
    a->exec("set role nimbo_user");
    a->exec("insert into nimbo.clausula_in (chave, numero) values (3, 33)");
    EXPECT_EQ(texto(a->rows("select numero from nimbo.clausula_in where chave = 3")), "33");
    EXPECT_NE(a->error("select count(*) from nimbo.clausula_in_sessao")
                  .find("permission denied for table clausula_in_sessao"),
              std::string::npos);
    EXPECT_NE(a->error("delete from nimbo.nimbo_session_sessao")
                  .find("permission denied for table nimbo_session_sessao"),
              std::string::npos);
    a->exec("reset role");
    a->exec("delete from nimbo.clausula_in");
    b->exec("delete from nimbo.clausula_in");
}

TEST(SessaoLimpeza, limpaSessoesEncerradas_removesRowsOfClosedConnectionsAndKeepsLiveOnes) {
    testsupport::TestDatabase db("erpdb_sessao_limpa");
    PgSession a(db.conninfo());
    PgSession b(db.conninfo());
    const std::string pidA = a.value("select pg_backend_pid()").value_or("");
    a.exec("INSERT INTO NIMBO.CLAUSULA_IN (CHAVE, NUMERO) SELECT 1, UNNEST(CAST($1 AS NUMERIC[]))",
           {"{1,2}"});
    a.exec("insert into nimbo.nimbo_session values ('*BDE*LANGUAGE', '2', 1)");
    std::string pidC;
    {
        PgSession c(db.conninfo());
        pidC = c.value("select pg_backend_pid()").value_or("");
        c.exec(
            "INSERT INTO NIMBO.CLAUSULA_IN (CHAVE, NUMERO) SELECT 1, UNNEST(CAST($1 AS NUMERIC[]))",
            {"{7,8,9}"});
        c.exec("insert into nimbo.nimbo_session values ('*BDE*LANGUAGE', '3', 1)");
    }
    ASSERT_TRUE(esperaFim(a, pidC)) << "backend " << pidC << " still listed";
    // A's process id with another start: an earlier session whose id A now has
    a.exec("insert into nimbo.clausula_in_sessao (sessao, chave, numero) values ($1, 1, 5)",
           {pidA + "@20000101000000000000"});
    a.exec("insert into nimbo.nimbo_session_sessao (sessao, name) values ($1, 'x')",
           {pidA + "@20000101000000000000"});

    // any session may clean, under the application role too
    b.exec("set role nimbo_user");
    // C's three values and hand-over row, the earlier session's value and row
    EXPECT_EQ(b.value("select nimbo.limpa_sessoes_encerradas()"), "6");
    EXPECT_EQ(b.value("select nimbo.limpa_sessoes_encerradas()"), "0");
    b.exec("reset role");

    EXPECT_EQ(texto(a.rows(kLeChave1)), "1;2");
    EXPECT_EQ(texto(a.rows(kLeParametros)), "*BDE*LANGUAGE|2|1");
    EXPECT_EQ(texto(b.rows("select count(*) from nimbo.clausula_in_sessao"
                           " union all select count(*) from nimbo.nimbo_session_sessao")),
              "2;1");
    EXPECT_EQ(
        b.value("select count(*) from nimbo.clausula_in_sessao where sessao = $1", {chaveDe(a)}),
        "2");
}
