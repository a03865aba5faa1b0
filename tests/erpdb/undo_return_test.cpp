// nimbo_ven.pkg_romaneio_desfazer_roteirizados: an imported return is undone
// completely (return, links, inconsistencies, loads, trip expenses, order
// updates) or not at all, with the reasons written into its INCONSISTENCIAS.
// It touches only what the return created: loads and orders that planners
// put together by hand stay as they are, and the undo is refused.

#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "erp_fixtures.h"
#include "pg_session.h"
#include "testdb.h"

using erpdbtest::PgSession;
using erpdbtest::txt;
using erpdbtest::Value;

namespace {

// A return that created two loads of two orders each, with links,
// inconsistencies (of the return and of a load) and a trip expense.
struct ImportedReturn {
    // Filled by importReturn in creation order, so positions carry meaning: orders[0] and
    // orders[1] are on loads[0], orders[2] and orders[3] on loads[1], and items[i] belongs to
    // orders[i]. The tests pick rows by these positions.
    long id = 0;
    std::vector<long> loads;
    std::vector<long> orders;
    std::vector<long> items;
};

// The suite shares one database and no test cleans up after itself. Each test therefore imports
// its own returns and compares by their ids; a count over a whole table would pick up rows left by
// earlier tests.
class UndoReturnTest : public ::testing::Test {
protected:
    // The expense type with key 1 has to exist before the first importReturn, which books an
    // expense item of that type.
    static void SetUpTestSuite() {
        db_ = new testsupport::TestDatabase("erpdb_undo");
        PgSession pg(db_->conninfo());
        erpdbtest::insertReferenceRows(pg);
        pg.exec(
            "insert into nimbo_fro.tipo_despesa (sequencial_tipo_despesa, descricao) values (1, "
            "'Pedágio')");
    }
    static void TearDownTestSuite() {
        delete db_;
        db_ = nullptr;
    }
    // Each test gets its own session. The clock is pinned with false as the last argument of
    // set_config, so the setting lasts for the session and not just one transaction. Another
    // session does not inherit it and has to pin its own clock if it checks times.
    void SetUp() override {
        pg_ = std::make_unique<PgSession>(db_->conninfo());
        pg_->exec("select set_config('nimbo.sysdate_fixa', '2025-12-14 09:05:03', false)");
    }

    // Builds the return through the fixtures, then adds by SQL the rows that hang on it. Every
    // call yields a separate return of the same shape, so a test can hold two side by side.
    ImportedReturn importReturn() {
        PgSession& pg = *pg_;
        ImportedReturn r;
        r.id = erpdbtest::newReturn(pg, 1);
        for (int l = 0; l < 2; ++l) {
            const long load = erpdbtest::newLoad(pg, 1, r.id);
            r.loads.push_back(load);
            for (int o = 1; o <= 2; ++o) {
                // The two positions run in opposite directions: the first order gets 1 and 2, the
                // second 2 and 1. A mix-up of the two columns would therefore show in the
                // footprint.
                const long order = erpdbtest::newOrder(pg, 1, load, o, 3 - o);
                r.orders.push_back(order);
                r.items.push_back(erpdbtest::newItem(pg, order));
                erpdbtest::newLink(pg, r.id, order, o);
            }
        }
        // The two rows hang on different keys: the first has the return and no load, the second
        // has loads[1] and no return. Removing inconsistencies by the return's id alone would
        // leave the second behind.
        pg.exec(
            "insert into nimbo_ven.retorno_roteirizador_inconsis (id_inconsistencia, "
            "sequencial_romaneio, "
            "sequencial_pedido, descricao_inconsistencia, codigo_empresa, data_importacao, "
            "id_retorno_roteirizador) values "
            "(nextval('nimbo_ven.sq_retorno_roteirizador_incon'), null, 0, 'Veículo não "
            "cadastrado.', 1, "
            "nimbo.sysdate(), $1), "
            "(nextval('nimbo_ven.sq_retorno_roteirizador_incon'), $2, 0, 'Problema do romaneio', "
            "1, "
            "nimbo.sysdate(), null)",
            {txt(r.id), txt(r.loads[1])});
        // Only the first load has an expense, so the footprint counts one header and one item
        // while it counts two loads.
        pg.exec(
            "insert into nimbo_fro.lancamento_despesa (sequencial_controle, sequencial_romaneio, "
            "km_final) "
            "values (nextval('nimbo_fro.sq_lancamento_despesa'), $1, 120)",
            {txt(r.loads[0])});
        // The header's key comes from a sequence, so the item finds it through the load. The
        // header must be inserted first, or the select yields no row and no item is booked.
        pg.exec(
            "insert into nimbo_fro.item_lancamento_despesa (sequencial_item_lancamento, "
            "sequencial_controle, "
            "sequencial_tipo_despesa, valor_despesa) select "
            "nextval('nimbo_fro.sq_item_lancamento_despesa'), "
            "sequencial_controle, 1, 35.9 from nimbo_fro.lancamento_despesa where "
            "sequencial_romaneio = $1",
            {txt(r.loads[0])});
        return r;
    }

    // Everything the return created or changed, as one text to compare.
    std::string footprint(const ImportedReturn& r) {
        // A Postgres array literal such as {7,8}, sent as text and cast to bigint[] in the query.
        const std::string loads = "{" + txt(r.loads[0]) + "," + txt(r.loads[1]) + "}";
        // Six counts come first: return, links, inconsistencies, loads, expenses, expense items.
        // The orders follow, found through the links. Once the links are gone that last part is
        // null and concat_ws drops it, separator included, so an undone return reads as six zeros.
        // The footprint then says nothing about the orders, and they need a check of their own.
        // INCONSISTENCIAS is not part of it, so a refusal that writes its reasons leaves the
        // footprint equal.
        return *pg_->value(
            "select concat_ws(' | ', "
            " (select count(*) from nimbo_ven.retorno_roteirizador where id_retorno_roteirizador = "
            "$1), "
            " (select count(*) from nimbo_ven.retorno_roteirizador_pedido where "
            "id_retorno_roteirizador = $1), "
            " (select count(*) from nimbo_ven.retorno_roteirizador_inconsis "
            "   where id_retorno_roteirizador = $1 or sequencial_romaneio = any ($2::bigint[])), "
            " (select count(*) from nimbo_ven.romaneio where sequencial_romaneio = any "
            "($2::bigint[])), "
            " (select count(*) from nimbo_fro.lancamento_despesa where sequencial_romaneio = any "
            "($2::bigint[])), "
            " (select count(*) from nimbo_fro.item_lancamento_despesa i join "
            "nimbo_fro.lancamento_despesa d "
            "   using (sequencial_controle) where d.sequencial_romaneio = any ($2::bigint[])), "
            " (select string_agg(concat_ws(',', p.sequencial_romaneio, "
            "p.usuario_inclusao_romaneio, "
            "   p.data_inclusao_romaneio, p.ordem_carregamento, p.ordem_entrega, "
            "p.rota_monitoramento_id, "
            "   p.rota_monitoramento_codigo, p.rota_monitoramento_poi), ';' order by "
            "p.sequencial_pedido) "
            "   from nimbo_ven.pedido p join nimbo_ven.retorno_roteirizador_pedido rp using "
            "(sequencial_pedido) "
            "   where rp.id_retorno_roteirizador = $1))",
            {txt(r.id), loads});
    }

    // The return's INCONSISTENCIAS; null as well when the return is gone.
    Value reasons(const ImportedReturn& r) {
        // The outer select has no FROM, so it yields one row even when the inner one finds no
        // return.
        return pg_->value(
            "select (select inconsistencias from nimbo_ven.retorno_roteirizador "
            "where id_retorno_roteirizador = $1)",
            {txt(r.id)});
    }

    // Shared by undo() and the concurrent test, which sends the same text asynchronously.
    static constexpr const char* kUndo =
        "select nimbo_ven.pkg_romaneio_desfazer_roteirizados(p_id_retorno_roteirizador => $1)";

    // A refusal is an ordinary result and not an SQL error, so callers tell it from a completed
    // undo by the footprint and the reasons.
    void undo(long id) { pg_->exec(kUndo, {txt(id)}); }

    // Loads and orders as one text: each load's existence and return, each
    // order's load and positions.
    std::string state(const std::vector<long>& loads, const std::vector<long>& orders) {
        // An empty list becomes {}, which is a valid empty array; some callers pass no loads at
        // all.
        const auto array = [](const std::vector<long>& ids) {
            std::string a;
            for (long v : ids) {
                a += (a.empty() ? "" : ",") + txt(v);
            }
            return "{" + a + "}";
        };
        // The loads start from the list of ids and are left joined, so a deleted load still
        // appears. With concat_ws skipping nulls, load 7 of return 3 reads 7,7,3, a hand-made one
        // 7,7 and a deleted one just 7. The coalesce calls matter for empty lists: string_agg over
        // no rows is null, and joining null with || would make the whole text null.
        return *pg_->value(
            "select coalesce((select string_agg(concat_ws(',', x, ro.sequencial_romaneio, "
            "ro.id_retorno_roteirizador), ';' order by x) from unnest($1::bigint[]) x "
            "  left join nimbo_ven.romaneio ro on ro.sequencial_romaneio = x), '') || ' | ' || "
            "coalesce((select string_agg(concat_ws(',', p.sequencial_pedido, "
            "p.sequencial_romaneio, p.usuario_inclusao_romaneio, p.data_inclusao_romaneio, "
            "p.ordem_carregamento, p.ordem_entrega), ';' order by p.sequencial_pedido) "
            "  from nimbo_ven.pedido p where p.sequencial_pedido = any ($2::bigint[])), '')",
            {array(loads), array(orders)});
    }

    // Owned by the suite: created in SetUpTestSuite, deleted in TearDownTestSuite. The session
    // below belongs to the single test and goes with its fixture object, before the database is
    // deleted.
    static testsupport::TestDatabase* db_;
    std::unique_ptr<PgSession> pg_;
};

testsupport::TestDatabase* UndoReturnTest::db_ = nullptr;

}  // namespace

TEST_F(UndoReturnTest, undoableReturn_removesEverythingItCreatedAndFreesItsOrders) {
    // A second return of the same shape serves as the control: its footprint has to be identical
    // after the other one is undone.
    const ImportedReturn other = importReturn();
    const std::string otherBefore = footprint(other);
    const ImportedReturn r = importReturn();
    // The 22 characters are six one-digit counts, five separators of three characters and the
    // blank after the last count. That blank proves the last count is exactly 1 and not, say, 10.
    ASSERT_EQ(footprint(r).substr(0, 22), "1 | 4 | 2 | 2 | 1 | 1 ");

    undo(r.id);

    // Compared as a whole and not by prefix: any link left behind would add its order's text at
    // the end.
    EXPECT_EQ(footprint(r), "0 | 0 | 0 | 0 | 0 | 0");
    // the orders and their items stay, on no load and without positions or route
    for (long order : r.orders) {
        // The links are gone, so the orders are read by their own keys. All eight columns must be
        // null: concat_ws then gives an empty text, while a single leftover value would show.
        EXPECT_EQ(
            pg_->value(
                "select concat_ws(',', sequencial_romaneio, usuario_inclusao_romaneio, "
                "data_inclusao_romaneio, ordem_carregamento, ordem_entrega, rota_monitoramento_id, "
                "rota_monitoramento_codigo, rota_monitoramento_poi) from nimbo_ven.pedido "
                "where sequencial_pedido = $1",
                {txt(order)}),
            "")
            << order;
    }
    // One item from each load: items[0] is on the first, items[3] on the second.
    EXPECT_EQ(
        pg_->value("select count(*) from nimbo_ven.item_pedido where sequencial_item_pedido = "
                   "any ($1::bigint[])",
                   {"{" + txt(r.items[0]) + "," + txt(r.items[3]) + "}"}),
        "2");
    EXPECT_EQ(footprint(other), otherBefore);
}

// Only the second load is blocked in each case. The first load could be undone on its own, so an
// unchanged footprint shows that one blocked load keeps the whole return.
TEST_F(UndoReturnTest, blockedReturn_staysWholeWithTheReasonOfEachLoad) {
    struct Case {
        const char* cause;
        // sets the cause up on the given load, order and item; returns nothing
        std::function<void(PgSession&, long load, long order, long item)> setUp;
        std::string reason;  // after "Romaneio <load>: "
    };
    const std::vector<Case> cases = {
        {"lots registered",
         [](PgSession& pg, long, long, long item) {
             // The lot hangs on the item, so the cause is reached from the load through its order
             // and that order's item.
             pg.exec(
                 "insert into nimbo_ven.item_pedido_lote (sequencial_item_pedido, lote, "
                 "quantidade) "
                 "values ($1, 'L251214-001', 10)",
                 {txt(item)});
         },
         "o carregamento já foi iniciado (há lotes registrados nos itens dos pedidos)."},
        {"invoice of the load",
         [](PgSession& pg, long load, long, long) {
             pg.exec(
                 "insert into nimbo_mat.nota_saida (codigo_empresa, numero_nota, serie, "
                 "data_emissao, "
                 "sequencial_romaneio) values (1, 1001, '1', nimbo.sysdate(), $1)",
                 {txt(load)});
         },
         "há notas fiscais emitidas para o romaneio."},
        {"invoice of an order",
         [](PgSession& pg, long, long order, long) {
             // This invoice names only the order and leaves the load's column unset, yet the
             // reason is the same as for an invoice of the load.
             pg.exec(
                 "insert into nimbo_mat.nota_saida (codigo_empresa, numero_nota, serie, "
                 "data_emissao, "
                 "sequencial_pedido) values (1, 1002, '1', nimbo.sysdate(), $1)",
                 {txt(order)});
         },
         "há notas fiscais emitidas para o romaneio."},
        {"NF-e of an order",
         [](PgSession& pg, long, long order, long) {
             // Same reason again, but from the table in nimbo_nfe, which is linked here by the
             // order.
             pg.exec(
                 "insert into nimbo_nfe.nota_fiscal (codigo_empresa, sequencial_pedido, "
                 "numero_documento, "
                 "serie, data_emissao) values (1, $1, 1003, '1', nimbo.sysdate())",
                 {txt(order)});
         },
         "há notas fiscais emitidas para o romaneio."},
        {"transport document",
         [](PgSession& pg, long load, long, long) {
             // The document and its trip row go in as one statement, because the trip row needs
             // the id_cte generated for the document.
             pg.exec(
                 "with c as (insert into nimbo_fis.cte (codigo_empresa, numero_documento, serie, "
                 "data_emissao) values (1, 501, '1', nimbo.sysdate()) returning id_cte) "
                 "insert into nimbo_fis.cte_viagem (id_cte, sequencial_romaneio) select id_cte, $1 "
                 "from c",
                 {txt(load)});
         },
         "há conhecimento de transporte (CT-e) emitido para o romaneio."},
        {"cancelled load",
         [](PgSession& pg, long load, long, long) {
             pg.exec("update nimbo_ven.romaneio set situacao = 'C' where sequencial_romaneio = $1",
                     {txt(load)});
         },
         "o romaneio está cancelado."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        const ImportedReturn r = importReturn();
        // The load, order and item all lie on the second load, since orders[2] and items[3] belong
        // to it. The reason must therefore name loads[1], whichever of the three the case uses.
        c.setUp(*pg_, r.loads[1], r.orders[2], r.items[3]);
        const std::string before = footprint(r);

        undo(r.id);

        EXPECT_EQ(footprint(r), before);
        // The heading shows the pinned clock with the day first. Each reason follows on a line of
        // its own, and there is no line break after the last.
        EXPECT_EQ(reasons(r), "Rota não desfeita em 14/12/2025 09:05:03:\nRomaneio " +
                                  txt(r.loads[1]) + ": " + c.reason);
    }
}

// The causes are created out of order, the second load's first. The expected text still goes by
// load, and within the first load lots come before invoices, so the list cannot simply follow the
// order of insertion.
TEST_F(UndoReturnTest, severalCauses_areAllListedInLoadOrder) {
    const ImportedReturn r = importReturn();
    pg_->exec("update nimbo_ven.romaneio set situacao = 'C' where sequencial_romaneio = $1",
              {txt(r.loads[1])});
    pg_->exec(
        "insert into nimbo_ven.item_pedido_lote (sequencial_item_pedido, lote, quantidade) "
        "values ($1, 'L1', 1)",
        {txt(r.items[0])});
    pg_->exec(
        "insert into nimbo_mat.nota_saida (codigo_empresa, numero_nota, serie, data_emissao, "
        "sequencial_romaneio) values (1, 2001, '1', nimbo.sysdate(), $1)",
        {txt(r.loads[0])});

    undo(r.id);

    const std::string a = "Romaneio " + txt(r.loads[0]) + ": ";
    const std::string b = "Romaneio " + txt(r.loads[1]) + ": ";
    EXPECT_EQ(reasons(r),
              "Rota não desfeita em 14/12/2025 09:05:03:\n" + a +
                  "o carregamento já foi iniciado (há lotes registrados nos itens dos pedidos).\n" +
                  a + "há notas fiscais emitidas para o romaneio.\n" + b +
                  "o romaneio está cancelado.");
    EXPECT_EQ(footprint(r).substr(0, 22), "1 | 4 | 2 | 2 | 1 | 1 ");
}

// Invoices of the orders count only while they are not cancelled; documents
// that point at the load itself always keep it.
TEST_F(UndoReturnTest, cancelledInvoicesOfTheOrders_doNotBlockTheUndo) {
    // The two cancelled invoices cover both tables and both loads: nota_saida on an order of the
    // first load, nota_fiscal on an order of the second. Both are linked by the order only.
    const ImportedReturn r = importReturn();
    pg_->exec(
        "insert into nimbo_mat.nota_saida (codigo_empresa, numero_nota, serie, data_emissao, "
        "sequencial_pedido, situacao) values (1, 3001, '1', nimbo.sysdate(), $1, 'C')",
        {txt(r.orders[0])});
    pg_->exec(
        "insert into nimbo_nfe.nota_fiscal (codigo_empresa, sequencial_pedido, numero_documento, "
        "serie, "
        "data_emissao, situacao) values (1, $1, 3001, '1', nimbo.sysdate(), 'C')",
        {txt(r.orders[3])});

    undo(r.id);

    EXPECT_EQ(footprint(r), "0 | 0 | 0 | 0 | 0 | 0");
}

TEST_F(UndoReturnTest, unknownReturn_changesNothing) {
    const ImportedReturn r = importReturn();
    const std::string before = footprint(r);
    // The offset must lead to an id no return has. The suite creates only a handful of returns, so
    // 1000 is ample as long as ids are handed out close together.
    undo(r.id + 1000);
    EXPECT_EQ(footprint(r), before);
    // The existing return must not receive a reason meant for the unknown id.
    EXPECT_EQ(reasons(r), Value{});
}

// A load made by hand (no return) that holds an order of the return and an
// order never routed; an order of no return put on a load of the return; an
// order of the return moved to a load of another return. Each keeps the
// whole return, the other loads and their orders as they are, and the
// reason names the load and the orders.
TEST_F(UndoReturnTest, loadsAndOrdersOutsideTheReturn_refuseTheUndoAndTouchNothing) {
    // Rows the case creates outside the return. The footprint does not cover them by their own
    // ids, so they are compared separately through state().
    struct Outside {
        std::vector<long> loads;
        std::vector<long> orders;
        std::string reason;  // after the heading
    };
    struct Case {
        const char* what;
        std::function<Outside(PgSession&, const ImportedReturn&)> setUp;
    };
    // Changes only the order's load and leaves its link, so the order still counts as linked by
    // the return while sitting on a foreign load.
    const auto move = [](PgSession& pg, long order, long load) {
        pg.exec("update nimbo_ven.pedido set sequencial_romaneio = $2 where sequencial_pedido = $1",
                {txt(order), txt(load)});
    };
    const std::vector<Case> cases = {
        {"hand-made load holding an order of the return",
         [&](PgSession& pg, const ImportedReturn& r) {
             const long hand = erpdbtest::newLoad(pg, 1);
             // This order has no link to any return. The reason must list only orders[1], the
             // linked one, and not this neighbour on the same load.
             const long never = erpdbtest::newOrder(pg, 1, hand, 1, 1);
             move(pg, r.orders[1], hand);
             return Outside{{hand},
                            {never},
                            "Romaneio " + txt(hand) +
                                ": o romaneio não foi criado pelo retorno, mas tem pedidos "
                                "vinculados por ele: " +
                                txt(r.orders[1]) + "."};
         }},
        {"orders of no return on a load of the return",
         [&](PgSession& pg, const ImportedReturn& r) {
             // Positions 3 and 4 continue after the load's own two orders. Two strangers are used
             // so that the comma-separated list in the reason is checked as well.
             const long a = erpdbtest::newOrder(pg, 1, r.loads[1], 3, 3);
             const long b = erpdbtest::newOrder(pg, 1, r.loads[1], 4, 4);
             return Outside{{},
                            {a, b},
                            "Romaneio " + txt(r.loads[1]) +
                                ": o romaneio tem pedidos que o retorno não vinculou: " + txt(a) +
                                ", " + txt(b) + "."};
         }},
        {"order of the return on a load of another return",
         [&](PgSession& pg, const ImportedReturn& r) {
             const long other = erpdbtest::newReturn(pg, 1);
             const long load = erpdbtest::newLoad(pg, 1, other);
             const long its = erpdbtest::newOrder(pg, 1, load, 1, 1);
             // With this link the other return is consistent in itself, which leaves the moved
             // order as the only thing out of place.
             erpdbtest::newLink(pg, other, its, 1);
             move(pg, r.orders[3], load);
             return Outside{{load},
                            {its},
                            "Romaneio " + txt(load) +
                                ": o romaneio não foi criado pelo retorno, mas tem pedidos "
                                "vinculados por ele: " +
                                txt(r.orders[3]) + "."};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportedReturn r = importReturn();
        const Outside outside = c.setUp(*pg_, r);
        // Taken after the setup, so the moved order's new load is already part of the baseline and
        // any later change is the undo's doing.
        const std::string before = footprint(r);
        const std::string outsideBefore = state(outside.loads, outside.orders);

        undo(r.id);

        EXPECT_EQ(footprint(r), before);
        EXPECT_EQ(state(outside.loads, outside.orders), outsideBefore);
        EXPECT_EQ(reasons(r), "Rota não desfeita em 14/12/2025 09:05:03:\n" + outside.reason);
    }
}

// A planner puts an order on a load of the return while another undoes the
// return: the undo waits for that transaction, then sees the order and is
// refused; the order keeps its load.
TEST_F(UndoReturnTest, orderPutOnALoadDuringTheUndo_isSeenAndRefusesIt) {
    const ImportedReturn r = importReturn();
    // Created without a load or a link, so it belongs to no return and the footprint does not
    // change when the planner places it.
    const long order = erpdbtest::newOrder(*pg_, 1);
    const std::string before = footprint(r);

    PgSession planner(db_->conninfo());
    PgSession undoer(db_->conninfo());
    // The undo runs in this session, so its clock must be pinned here for the heading of the
    // reasons to match.
    undoer.exec("select set_config('nimbo.sysdate_fixa', '2025-12-14 09:05:03', false)");
    const std::string plannerPid = *planner.value("select pg_backend_pid()");
    const std::string undoerPid = *undoer.value("select pg_backend_pid()");

    // The transaction stays open across the start of the undo, so the planner's update is not yet
    // visible to it and its locks are still held.
    planner.exec("begin");
    planner.exec(
        "update nimbo_ven.pedido set sequencial_romaneio = $2 where sequencial_pedido = $1",
        {txt(order), txt(r.loads[0])});
    const std::string id = txt(r.id);
    const char* values[] = {id.c_str()};
    // Sent without waiting for the answer: the planner's commit comes later on this same thread,
    // so a blocking call would never return. The result is 1 once the query has been handed over.
    ASSERT_EQ(PQsendQueryParams(undoer.raw(), kUndo, 1, nullptr, values, nullptr, nullptr, 0), 1);
    // The undo's backend waits on a lock of the planner's transaction.
    bool waiting = false;
    // Polls up to 600 times at 50 ms, about 30 seconds, and stops as soon as the wait is seen. The
    // test's own session asks, because the undoer's connection is busy with the query.
    for (int i = 0; i < 600 && !waiting; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Waiting on some lock is not enough: the planner's backend has to be among those blocking
        // the undo. Committing before this is seen could let the undo start after the commit, and
        // the test would pass without any overlap.
        waiting = pg_->value(
                      "select count(*) from pg_stat_activity s where s.pid = $1::integer "
                      "and s.wait_event_type = 'Lock' "
                      "and $2::integer = any (pg_blocking_pids(s.pid))",
                      {undoerPid, plannerPid}) == "1";
    }
    // EXPECT and not ASSERT, so the commit and the reading of the results still run when the wait
    // was not seen.
    EXPECT_TRUE(waiting);
    planner.exec("commit");
    std::string failure;
    // libpq requires reading until PQgetResult returns null before the query counts as finished,
    // and each result has to be cleared. The refusal arrives as a normal row, so any other status
    // is collected as a failure.
    while (PGresult* res = PQgetResult(undoer.raw())) {
        if (PQresultStatus(res) != PGRES_TUPLES_OK) {
            failure += PQresultErrorMessage(res);
        }
        PQclear(res);
    }
    EXPECT_EQ(failure, "");

    EXPECT_EQ(footprint(r), before);
    // The footprint does not include this order, so its load is checked directly.
    EXPECT_EQ(pg_->value("select sequencial_romaneio from nimbo_ven.pedido where "
                         "sequencial_pedido = $1",
                         {txt(order)}),
              txt(r.loads[0]));
    // The reason names the planner's order, which shows that the undo judged the load by what was
    // committed while it waited.
    EXPECT_EQ(reasons(r), "Rota não desfeita em 14/12/2025 09:05:03:\nRomaneio " + txt(r.loads[0]) +
                              ": o romaneio tem pedidos que o retorno não vinculou: " + txt(order) +
                              ".");
}
