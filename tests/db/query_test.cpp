#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "testdb.h"

using platform::Bytes;
using platform::DateTime;
using platform::Value;
using platform::db::Connection;
using platform::db::FieldType;
using platform::db::Query;

namespace {

class QueryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        db_ = new testsupport::TestDatabase("db_query");
        db_->exec(
            "create table pedido_t (id numeric(10) primary key, cliente varchar(40), "
            "peso numeric(15,3), data timestamp(0));"
            "insert into pedido_t values (1, 'Mercado Sol', 10.5, '2026-12-01 08:00:00'),"
            "(2, 'Padaria Lua', 0.25, '2026-12-02 00:00:00'), (3, 'Mercado Sol', 7, null);");
    }
    static void TearDownTestSuite() {
        delete db_;
        db_ = nullptr;
    }
    void SetUp() override { conn_.setParams({"SERVER NAME=" + db_->conninfo()}); }
    static testsupport::TestDatabase* db_;
    Connection conn_;
};

testsupport::TestDatabase* QueryTest::db_ = nullptr;

}  // namespace

TEST_F(QueryTest, everyParameterTypeRoundTripsThroughTheServer) {
    Query q(conn_);
    // texts and nulls go untyped (the server infers them from context), the
    // other kinds carry their type
    q.setSql("select :v as v, pg_typeof(:v)::text as t");
    struct Case {
        Value in;
        Value::Kind kind;
        const char* pgType;
    };
    const Bytes raw{0x00, 0xff, 0x27, 0x5c, 0x0a};
    const Case cases[] = {
        {Value(42), Value::Kind::Integer, "bigint"},
        {Value(-9007199254740993LL), Value::Kind::Integer, "bigint"},
        {Value(1520.5), Value::Kind::Double, "numeric"},
        {Value(DateTime::fromParts(2026, 2, 28, 23, 59, 59)), Value::Kind::DateTime,
         "timestamp without time zone"},
        {Value(raw), Value::Kind::Bytes, "bytea"},
    };
    for (const auto& c : cases) {
        q.setParam("V", c.in);
        q.open();
        EXPECT_EQ(q.fieldByName("t").toString(), c.pgType) << c.in.toString();
        const Value out = q.fieldByName("v");
        if (c.in.isNull()) {
            EXPECT_TRUE(out.isNull());
            continue;
        }
        EXPECT_EQ(out.kind(), c.kind) << c.in.toString();
        EXPECT_EQ(out.toString(), c.in.toString());
    }
    Query t(conn_);
    t.setSql("select :v::text as v, upper(:v) as w");
    for (const Value& in : {Value(), Value(std::string("José D'Ávila & Cia. -- ; :x"))}) {
        t.setParam("v", in);
        t.open();
        EXPECT_EQ(t.fieldByName("v").isNull(), in.isNull());
        EXPECT_EQ(t.fieldByName("w").isNull(), in.isNull());
        EXPECT_EQ(t.fieldByName("v").kind(), in.isNull() ? Value::Kind::Null : Value::Kind::Text);
    }
}

TEST_F(QueryTest, emptyTextBindsAsNull) {
    Query q(conn_);
    q.setSql("select :a::text is null as a_null, :b::text is null as b_null");
    q.setParam("a", std::string());
    q.setParam("b", std::string(" "));
    q.open();
    EXPECT_EQ(q.fieldByName("a_null").toInt(), 1);
    EXPECT_EQ(q.fieldByName("b_null").toInt(), 0);
    EXPECT_THROW(q.setParam("nope", 1), std::invalid_argument);
}

TEST_F(QueryTest, fieldTypesAndCaseInsensitiveNames) {
    Query q(conn_);
    q.setSql("select id, cliente, peso, data from pedido_t where id = :id");
    q.setParam("id", 1);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fields()[0].type, FieldType::Integer);
    EXPECT_EQ(q.fields()[2].type, FieldType::Double);
    EXPECT_EQ(q.fields()[3].type, FieldType::DateTime);
    EXPECT_EQ(q.fieldByName("ID").toInt(), 1);
    EXPECT_EQ(q.fieldByName("Cliente").toString(), "Mercado Sol");
    EXPECT_DOUBLE_EQ(q.fieldByName("PESO").toDouble(), 10.5);
    EXPECT_EQ(q.fieldByName("data").toDateTime().toIso(), "2026-12-01 08:00:00");
    EXPECT_THROW(q.fieldByName("missing"), std::invalid_argument);
}

TEST_F(QueryTest, cursorWalksCachedRowsLikeADataset) {
    Query q(conn_);
    q.setSql("select id from pedido_t order by id");
    q.open();
    EXPECT_TRUE(q.bof());
    std::vector<long long> seen;
    while (!q.eof()) {
        seen.push_back(q.fieldByName("id").toInt());
        q.next();
    }
    EXPECT_EQ(seen, (std::vector<long long>{1, 2, 3}));
    EXPECT_EQ(q.recNo(), 3);
    q.prior();
    EXPECT_EQ(q.recNo(), 2);
    EXPECT_FALSE(q.eof());
    q.first();
    q.prior();
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.recNo(), 1);
    q.last();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.fieldByName("id").toInt(), 3);

    q.setSql("select id from pedido_t where id < 0");
    q.open();
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(q.recNo(), 0);
    EXPECT_TRUE(q.fieldByName("id").isNull());
}

TEST_F(QueryTest, locateByOneOrSeveralFields) {
    Query q(conn_);
    q.setSql("select id, cliente, peso from pedido_t order by id");
    q.open();
    EXPECT_TRUE(q.locate("id", Value(3.0)));  // numbers compare by value
    EXPECT_EQ(q.recNo(), 3);
    EXPECT_TRUE(q.locate({"CLIENTE", "peso"}, {Value("Mercado Sol"), Value(10.5)}));
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_FALSE(q.locate({"cliente", "peso"}, {Value("Padaria Lua"), Value(10.5)}));
    EXPECT_EQ(q.recNo(), 1);  // stays put
}

TEST_F(QueryTest, clientSideEditsNeverReachTheDatabase) {
    Query q(conn_);
    q.setSql("select id, cliente, '0'::varchar as marcado from pedido_t order by id");
    q.open();
    QSignalSpy changed(&q, &Query::rowChanged);
    q.next();
    q.edit();
    q.setField("marcado", Value("1"));
    q.setField("cliente", Value("Outro"));
    EXPECT_EQ(q.fieldByName("marcado").toString(), "1");
    q.post();
    EXPECT_EQ(changed.count(), 1);
    q.setValue(2, 2, Value("1"));
    EXPECT_EQ(q.value(2, 2).toString(), "1");
    q.first();
    EXPECT_EQ(q.fieldByName("marcado").toString(), "0");
    q.next();
    EXPECT_EQ(q.fieldByName("cliente").toString(), "Outro");

    Query check(conn_);
    check.setSql("select cliente from pedido_t where id = 2");
    check.open();
    EXPECT_EQ(check.fieldByName("cliente").toString(), "Padaria Lua");
    // reopening drops the edits
    q.open();
    q.next();
    EXPECT_EQ(q.fieldByName("cliente").toString(), "Padaria Lua");
    EXPECT_THROW(q.setField("cliente", Value("x")), std::logic_error);
}

TEST_F(QueryTest, disabledControlsSilenceSignalsUntilOneResetOnEnable) {
    Query q(conn_);
    q.setSql("select id from pedido_t order by id");
    QSignalSpy reset(&q, &Query::dataReset);
    QSignalSpy moved(&q, &Query::currentChanged);
    q.disableControls();
    q.open();
    q.next();
    q.next();
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(moved.count(), 0);
    q.enableControls();
    EXPECT_EQ(reset.count(), 1);
    q.prior();
    EXPECT_EQ(moved.count(), 1);
}

TEST_F(QueryTest, callbacksAndRowsAffected) {
    Query upd(conn_);
    upd.setSql("update pedido_t set peso = peso where cliente = :c");
    upd.setParam("c", Value("Mercado Sol"));
    EXPECT_EQ(upd.execSql(), 2);

    Query q(conn_);
    std::vector<std::string> order;
    q.beforeOpen = [&](Query& self) {
        order.push_back("before");
        self.setParam("id", 2);
    };
    q.afterOpen = [&](Query& self) {
        order.push_back("after:" + self.fieldByName("id").toString());
    };
    q.setSql("select id from pedido_t where id = :id");
    q.open();
    EXPECT_EQ(order, (std::vector<std::string>{"before", "after:2"}));
}

TEST_F(QueryTest, closingTheConnectionDatasetsClosesEveryAttachedQuery) {
    Query a(conn_), b(conn_);
    a.setSql("select 1 x");
    b.setSql("select 2 y");
    a.open();
    b.open();
    conn_.closeDatasets();
    EXPECT_FALSE(a.active());
    EXPECT_FALSE(b.active());
    EXPECT_THROW(a.fieldByName("x"), std::logic_error);
}

TEST(QueryLifetime, aQueryOutlivingItsConnectionIsClosedAndSaysSo) {
    auto conn = std::make_unique<Connection>();
    Query q(*conn, "Q_Orfa");
    q.setSql("select 1");
    conn.reset();
    EXPECT_FALSE(q.active());
    EXPECT_THROW(q.open(), std::logic_error);
}  // destroying the query must not touch the freed connection

// A statement the session runs again is prepared once and executed by name:
// results stay those of a fresh statement whatever the parameters, through a
// rolled-back transaction, a table whose columns changed, and statements
// dropped behind the connection's back.
TEST_F(QueryTest, repeatedStatementsArePreparedAndStayCorrect) {
    Query q(conn_);
    q.setSql("select cliente from pedido_t where id = :id");
    const auto cliente = [&q](const Value& id) {
        q.close();
        q.setParam("id", id);
        q.open();
        return q.isEmpty() ? std::string("<none>") : q.fieldByName("cliente").toString();
    };
    EXPECT_EQ(cliente(Value(1)), "Mercado Sol");
    EXPECT_EQ(conn_.preparedCount(), 0u);  // a text run once is not prepared
    EXPECT_EQ(cliente(Value(2)), "Padaria Lua");
    EXPECT_EQ(conn_.preparedCount(), 1u);
    EXPECT_EQ(cliente(Value(9)), "<none>");
    // the same text with a parameter of another type is another statement
    EXPECT_EQ(cliente(Value(std::string("3"))), "Mercado Sol");
    EXPECT_EQ(cliente(Value(std::string("1"))), "Mercado Sol");
    EXPECT_EQ(conn_.preparedCount(), 2u);

    // prepared inside a transaction that rolls back: still there
    Query r(conn_);
    r.setSql("select count(*) as n from pedido_t where peso > :p");
    conn_.begin();
    r.setParam("p", Value(1));
    r.open();
    r.close();
    r.open();
    conn_.rollback();
    r.close();
    r.open();
    EXPECT_EQ(r.fieldByName("n").toInt(), 2);

    // a table whose columns change: the next run reads the new ones
    conn_.exec("create temp table troca_t (a integer)");
    conn_.exec("insert into troca_t values (1)");
    Query t(conn_);
    t.setSql("select * from troca_t where :x = :x");
    t.setParam("x", Value(1));
    t.open();
    t.close();
    t.open();
    EXPECT_EQ(t.fields().size(), 1u);
    conn_.exec("drop table troca_t");
    conn_.exec("create temp table troca_t (a integer, b text)");
    conn_.exec("insert into troca_t values (2, 'dois')");
    t.close();
    t.open();
    ASSERT_EQ(t.fields().size(), 2u);
    EXPECT_EQ(t.fieldByName("b").toString(), "dois");

    // statements dropped behind the connection's back: outside a
    // transaction the statement simply runs again
    PQclear(PQexec(conn_.handle(), "DEALLOCATE ALL"));
    EXPECT_EQ(cliente(Value(2)), "Padaria Lua");
    EXPECT_EQ(cliente(Value(1)), "Mercado Sol");

    // a statement that cannot be prepared fails as it did the first time
    Query e(conn_);
    e.setSql("select nada from pedido_t where id = :id");
    e.setParam("id", Value(1));
    std::string primeira, segunda;
    try {
        e.open();
    } catch (const platform::db::DbError& x) {
        primeira = x.serverMessage();
    }
    try {
        e.open();
    } catch (const platform::db::DbError& x) {
        segunda = x.serverMessage();
    }
    EXPECT_FALSE(primeira.empty());
    EXPECT_EQ(primeira, segunda);
    EXPECT_EQ(cliente(Value(3)), "Mercado Sol");
}

// A statement whose best plan depends on its values is planned for each run:
// never prepared, opened alone or with others in one round trip, and its
// rows are those of its values every time.
TEST_F(QueryTest, statementPlannedEachRunIsNeverPrepared) {
    Query q(conn_);
    q.setSql("select cliente from pedido_t where id = :id");
    q.setPlannedEachRun(true);
    Query outra(conn_);
    outra.setSql("select count(*) as n from pedido_t where peso > :p");
    outra.setParam("p", Value(1));
    const std::pair<long long, const char*> casos[] = {
        {1, "Mercado Sol"}, {2, "Padaria Lua"}, {1, "Mercado Sol"}, {2, "Padaria Lua"}};
    for (const auto& [id, cliente] : casos) {
        q.setParam("id", Value(id));
        q.open();
        EXPECT_EQ(q.fieldByName("cliente").toString(), cliente) << "alone, order " << id;
        Query::openTogether({&q, &outra});
        EXPECT_EQ(q.fieldByName("cliente").toString(), cliente) << "together, order " << id;
        EXPECT_EQ(outra.fieldByName("n").toInt(), 2);
    }
    // the other statement, run again, is prepared; the one planned each run is not
    EXPECT_EQ(conn_.preparedCount(), 1u);
}

// Statements sent without waiting: run in order and committed on their own,
// seen by the session's next statement, their first failure raised in place
// of that next statement (which does not run), and never lost when the
// session ends before anybody waited on them.
TEST_F(QueryTest, deferredStatementsRunInOrderAndTheirFailureStopsTheNextStatement) {
    conn_.exec("create table if not exists adiado_t (id integer primary key, texto text)");
    conn_.exec("truncate adiado_t");
    Query ins(conn_, "Q_Adiado");
    ins.setSql("insert into adiado_t (id, texto) values (:id, :texto)");
    for (int i = 1; i <= 4; ++i) {  // from the second on, prepared in the pipeline
        ins.setParam("id", Value(i));
        ins.setParam("texto", Value("linha " + std::to_string(i)));
        ins.execSqlDeferred();
    }
    EXPECT_EQ(conn_.deferredCount(), 4u);
    Query conta(conn_);
    conta.setSql("select count(*) as n, max(texto) as t from adiado_t where id > :min");
    conta.setParam("min", Value(0));
    conta.open();
    EXPECT_EQ(conn_.deferredCount(), 0u);
    EXPECT_EQ(conta.fieldByName("n").toInt(), 4);
    EXPECT_EQ(conta.fieldByName("t").toString(), "linha 4");

    // a duplicate key: the statements after it still ran (each stands
    // alone), the next one waited on does not run and raises the failure
    ins.setParam("id", Value(2));
    ins.execSqlDeferred();
    ins.setParam("id", Value(5));
    ins.execSqlDeferred();
    Query marca(conn_);
    marca.setSql("insert into adiado_t (id, texto) values (99, :t)");
    marca.setParam("t", Value(std::string("não deveria")));
    try {
        marca.execSql();
        ADD_FAILURE() << "the failure of the deferred statement was not raised";
    } catch (const platform::db::DbError& e) {
        EXPECT_EQ(e.sqlstate(), "23505");
        EXPECT_EQ(e.statementName(), "Q_Adiado");
    }
    conta.close();
    conta.open();
    EXPECT_EQ(conta.fieldByName("n").toInt(), 5);  // 1..5, not 99
    EXPECT_FALSE(conn_.inTransaction());

    // a transaction guard after statements in flight still opens its own
    ins.setParam("id", Value(6));
    ins.execSqlDeferred();
    {
        platform::db::TransactionGuard guard(conn_);
        EXPECT_TRUE(guard.owns());
        ins.setParam("id", Value(7));
        ins.execSql();
    }  // rolled back
    conta.close();
    conta.open();
    EXPECT_EQ(conta.fieldByName("n").toInt(), 6);

    // sent, and the session ends before anybody waited on it: the row stays
    ins.setParam("id", Value(8));
    ins.execSqlDeferred();
    conn_.close();
    Connection outra;
    outra.setParams({"SERVER NAME=" + db_->conninfo()});
    Query ve(outra);
    ve.setSql("select count(*) as n from adiado_t where id = 8");
    ve.open();
    EXPECT_EQ(ve.fieldByName("n").toInt(), 1);

    // finishDeferred raises what the last statements gave
    ins.setParam("id", Value(8));
    ins.execSqlDeferred();
    EXPECT_THROW(conn_.finishDeferred(), platform::db::DbError);
    EXPECT_NO_THROW(conn_.finishDeferred());
}

// Queries opened together: one round trip, each as its own open() would
// give (also the second time, when they run prepared), in their order; a
// failed one leaves the others open and its failure is raised afterwards;
// statements sent without waiting before them are seen by them.
TEST_F(QueryTest, queriesOpenedTogetherGiveWhatEachOpenGives) {
    conn_.exec("create table if not exists junto_t (id integer primary key, texto text)");
    conn_.exec("truncate junto_t");
    Query ins(conn_, "Q_Ins");
    ins.setSql("insert into junto_t (id, texto) values (:id, :texto)");
    ins.setParam("id", Value(1));
    ins.setParam("texto", Value(std::string("um")));
    ins.execSqlDeferred();

    Query a(conn_, "Q_A");
    a.setSql("select texto from junto_t where id = :id");
    Query b(conn_, "Q_B");
    b.setSql("select n, n * 2 as dobro from generate_series(1, :n) n order by n");
    Query c(conn_, "Q_C");
    c.setSql("select 10 / :d as q");
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        a.setParam("id", Value(1));
        b.setParam("n", Value(3));
        c.setParam("d", Value(5));
        Query::openTogether({&a, &b, &c});
        EXPECT_EQ(a.fieldByName("texto").toString(), "um");
        EXPECT_EQ(b.recordCount(), 3);
        b.last();
        EXPECT_EQ(b.fieldByName("dobro").toInt(), 6);
        EXPECT_EQ(c.fieldByName("q").toInt(), 2);
    }
    EXPECT_GE(conn_.preparedCount(), 3u);

    // the middle one fails: the others ran and are open
    c.setParam("d", Value(0));
    a.setParam("id", Value(2));
    try {
        Query::openTogether({&a, &c, &b});
        ADD_FAILURE() << "the division by zero was not raised";
    } catch (const platform::db::DbError& e) {
        EXPECT_EQ(e.sqlstate(), "22012");
        EXPECT_EQ(e.statementName(), "Q_C");
    }
    EXPECT_TRUE(a.active());
    EXPECT_TRUE(a.isEmpty());
    EXPECT_FALSE(c.active());
    EXPECT_TRUE(b.active());
    EXPECT_EQ(b.recordCount(), 3);
    EXPECT_FALSE(conn_.inTransaction());

    // prepared statements dropped behind the session's back run afresh
    PQclear(PQexec(conn_.handle(), "DEALLOCATE ALL"));
    c.setParam("d", Value(2));
    Query::openTogether({&a, &c});
    EXPECT_EQ(c.fieldByName("q").toInt(), 5);
}

// Statements held back: they stay on the client, in order, while the
// session's reads run ahead of them; they leave with sendHeld(), when
// holding stops, at finishDeferred() and when the session closes; a null
// and a text with quotes and a NUL-free multibyte value arrive intact.
TEST_F(QueryTest, heldStatementsWaitOnTheClientAndLeaveInOrder) {
    conn_.exec("create table if not exists retido_t (id integer primary key, texto text)");
    conn_.exec("truncate retido_t");
    Query ins(conn_, "Q_Retido");
    ins.setSql("insert into retido_t (id, texto) values (:id, :texto)");
    Query atualiza(conn_, "Q_Atualiza");
    atualiza.setSql("update retido_t set texto = :texto where id = :id");
    Query conta(conn_);
    conta.setSql(
        "select count(*) as n, string_agg(coalesce(texto, '-'), '|' order by id) as t "
        "from retido_t where id > :min");
    conta.setParam("min", Value(0));
    auto le = [&conta] {
        conta.close();
        conta.open();
        return std::to_string(conta.fieldByName("n").toInt()) + ":" +
               conta.fieldByName("t").toString();
    };

    conn_.holdDeferred(true);
    ins.setParam("id", Value(1));
    ins.setParam("texto", Value(std::string("a 'b' \"c\" ção")));
    ins.execSqlDeferred();
    atualiza.setParam("id", Value(1));
    atualiza.setParam("texto", Value());
    atualiza.execSqlDeferred();  // after the insert, whatever went ahead
    EXPECT_EQ(conn_.heldCount(), 2u);
    EXPECT_EQ(conn_.deferredCount(), 0u);
    EXPECT_EQ(le(), "0:");  // the read went ahead of them

    conn_.sendHeld();
    EXPECT_EQ(conn_.heldCount(), 0u);
    EXPECT_TRUE(conn_.holding());
    EXPECT_EQ(le(), "1:-");  // in their order: the update after the insert

    // a failure of a held statement is raised after it left, by the next
    // statement waited on
    ins.setParam("id", Value(1));
    ins.setParam("texto", Value(std::string("repetido")));
    ins.execSqlDeferred();
    ins.setParam("id", Value(2));
    ins.execSqlDeferred();
    EXPECT_EQ(le(), "1:-");
    conn_.holdDeferred(false);  // sends them
    EXPECT_FALSE(conn_.holding());
    EXPECT_THROW(le(), platform::db::DbError);
    EXPECT_EQ(le(), "2:-|repetido");

    // held and the session closes: they still reach the database
    conn_.holdDeferred(true);
    ins.setParam("id", Value(3));
    ins.setParam("texto", Value(std::string("no fim")));
    ins.execSqlDeferred();
    conn_.close();
    EXPECT_EQ(conn_.heldCount(), 0u);
    EXPECT_FALSE(conn_.holding());
    EXPECT_EQ(le(), "3:-|repetido|no fim");

    // finishDeferred sends and waits for them
    conn_.holdDeferred(true);
    ins.setParam("id", Value(4));
    ins.execSqlDeferred();
    conn_.finishDeferred();
    conn_.holdDeferred(false);
    Connection outra;
    outra.setParams({"SERVER NAME=" + db_->conninfo()});
    Query ve(outra);
    ve.setSql("select count(*) as n from retido_t where id = 4");
    ve.open();
    EXPECT_EQ(ve.fieldByName("n").toInt(), 1);
}

// Lazy rows give, field by field and row by row, what cached rows give, for
// every kind of column and for nulls; they move, count and locate the same,
// and refuse the cached edits.
TEST_F(QueryTest, lazyRowsReadAsCachedRowsAndRefuseEdits) {
    const char* sql =
        "select id, cliente, peso, data, id::int4 as inteiro, peso::float8 as real, "
        "decode('00ff', 'hex') as bytes, id = 2 as logico, null::text as nulo "
        "from pedido_t order by id";
    Query cacheada(conn_);
    cacheada.setSql(sql);
    cacheada.open();
    Query lazy(conn_);
    lazy.setSql(sql);
    lazy.setLazyRows(true);
    lazy.open();
    ASSERT_TRUE(lazy.lazyRows());
    ASSERT_EQ(lazy.recordCount(), 3);
    ASSERT_EQ(lazy.fieldCount(), cacheada.fieldCount());
    for (int linha = 0; linha < cacheada.recordCount(); ++linha) {
        for (int coluna = 0; coluna < cacheada.fieldCount(); ++coluna) {
            EXPECT_EQ(lazy.value(linha, coluna), cacheada.value(linha, coluna))
                << linha << " " << cacheada.fields()[static_cast<size_t>(coluna)].name;
        }
    }
    EXPECT_THROW(lazy.value(3, 0), std::out_of_range);
    EXPECT_THROW(lazy.value(0, 9), std::out_of_range);
    EXPECT_THROW(lazy.value(-1, 0), std::out_of_range);

    std::vector<std::string> clientes;
    for (lazy.first(), cacheada.first(); !lazy.eof(); lazy.next(), cacheada.next()) {
        clientes.push_back(lazy.fieldText("CLIENTE"));
        // the text form of every field, as fieldByName gives it
        for (const auto& campo : cacheada.fields()) {
            const std::string texto = cacheada.fieldByName(campo.name).toString();
            EXPECT_EQ(lazy.fieldText(campo.name), texto) << campo.name;
            EXPECT_EQ(cacheada.fieldText(campo.name), texto) << campo.name;
        }
    }
    EXPECT_THROW(lazy.fieldText("NAO_EXISTE"), std::invalid_argument);
    EXPECT_EQ(clientes, (std::vector<std::string>{"Mercado Sol", "Padaria Lua", "Mercado Sol"}));
    ASSERT_TRUE(lazy.locate("cliente", Value("Padaria Lua")));
    EXPECT_EQ(lazy.recNo(), 2);
    EXPECT_EQ(lazy.fieldByName("PESO").toDouble(), 0.25);

    EXPECT_THROW(lazy.edit(), std::logic_error);
    EXPECT_THROW(lazy.setValue(0, 1, Value("outro")), std::logic_error);
    EXPECT_THROW(lazy.appendRow(std::vector<Value>(9)), std::logic_error);
    EXPECT_EQ(lazy.value(0, 1), Value("Mercado Sol"));

    // Closed and opened again, as the writers do, and cached once more when
    // the mode is left.
    lazy.close();
    EXPECT_FALSE(lazy.active());
    lazy.setLazyRows(false);
    lazy.open();
    lazy.setValue(0, 1, Value("outro"));
    EXPECT_EQ(lazy.value(0, 1), Value("outro"));
}
