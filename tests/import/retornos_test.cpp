// The imported route returns as the "Roteirizados" tab handles them: the
// undo of what a real import wrote (done, refused, failed inside a caller's
// transaction, raced by a second planner), the reading of the list, and the
// private copy of a stored file.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fixture.h"
#include "import/retornos_roteirizador.h"

namespace imptest {
namespace {

using integracao::LayoutRetorno;
using platform::Value;

// The tables an undo works on, read row by row.
const char* const kTabelas[] = {
    "nimbo_ven.pedido",
    "nimbo_ven.romaneio",
    "nimbo_ven.retorno_roteirizador",
    "nimbo_ven.retorno_roteirizador_pedido",
    "nimbo_ven.retorno_roteirizador_inconsis",
    "nimbo_fro.lancamento_despesa",
    "nimbo_fro.item_lancamento_despesa",
};

// Every table of the database as "schema.table rows checksum" lines. The
// list names columns ("schema.table.column") left out of the rows, and
// tables ("schema.table.*") left out entirely.
const char* const kFuncaoFoto =
    "create function pg_temp.foto(p_fora text[]) returns text language plpgsql as $f$\n"
    "declare t record; v_fora text[]; v_soma text; v_saida text := '';\n"
    "begin\n"
    "  for t in select n.nspname || '.' || c.relname as nome, n.nspname, c.relname\n"
    "             from pg_class c join pg_namespace n on n.oid = c.relnamespace\n"
    "            where c.relkind in ('r', 'p')\n"
    "              and n.nspname <> 'information_schema' and n.nspname not like 'pg\\_%'\n"
    "            order by 1 loop\n"
    "    v_fora := array(select substr(f, length(t.nome) + 2) from unnest(p_fora) f\n"
    "                     where left(f, length(t.nome) + 1) = t.nome || '.');\n"
    "    continue when '*' = any (v_fora);\n"
    "    execute format('select coalesce(count(*) || '' '' || md5(string_agg(x, chr(10) '\n"
    "                   'order by x)), ''0'') from (select (to_jsonb(r) - $1)::text as x '\n"
    "                   'from %I.%I r) z', t.nspname, t.relname) into v_soma using v_fora;\n"
    "    v_saida := v_saida || t.nome || ' ' || v_soma || chr(10);\n"
    "  end loop;\n"
    "  return v_saida;\n"
    "end $f$";

// A return of two routes: a toll and a polyline on the first, orders of a
// customer (4711) and of a delivery place (50), coordinates on every line.
std::string arquivoComPedagio() {
    // Both routes carry an order of customer 4711, at -23.55 and then at -23.60, so the
    // coordinates left after an import show which line had the last word. The first route also
    // lists delivery 2 before delivery 1. Only the first header has a toll above zero, 45.70
    // against 0, and only the first route has a polyline line.
    return crlf({
        cabecalho("ABC-1234", 2, "123.5", "45.70"),
        poly("_p~iF~ps|U_ulLnnqC_mqNvxq`@"),
        pedido("ABC-1234", 2, 4711, 1001, "-23.55", "-46.63"),
        pedido("ABC-1234", 1, 4712, 1002, "-21.17", "-47.81"),
        cabecalho("XYZ 9876", 1, "10", "0"),
        pedido("XYZ 9876", 1, 4711, 1003, "-23.60", "-46.70"),
    });
}

// Adds whole-database and per-table snapshots to the base fixture. The tests take one before an
// operation and one after, and compare the two as text.
class RetornoTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        // A pg_temp function belongs to the session that created it, so foto() works on db_ alone.
        // A second connection would have to create its own.
        db_.exec(kFuncaoFoto);
    }

    // `fora` is the text of a PostgreSQL array with fully qualified names, such as
    // "{nimbo_fin.cliente.latitude,nimbo.clausula_in_sessao.*}"; "{}" leaves nothing out. The
    // result holds a checksum for each table, so a mismatch names the table but not the row. A
    // table without rows shows as "0".
    std::string foto(const std::string& fora = "{}") {
        platform::db::Query q(db_);
        q.setSql("select pg_temp.foto(:FORA::text[])");
        q.setParam("FORA", Value(fora));
        q.open();
        return q.value(0, 0).toString();
    }

    // The rows of a table as JSON lines in a fixed order, without the
    // columns of `fora` (a text array).
    std::string linhas(const std::string& tabela, const std::string& fora = "{}") {
        // Unlike foto(), this takes bare column names in `fora`, since there is one table only.
        // The rows are sorted by their own text, so a row rewritten elsewhere in the table by an
        // update and its reversal still compares equal.
        platform::db::Query q(db_);
        // A table name cannot be a bound parameter, so it is joined into the SQL text. Callers
        // must pass fixed names, as they do here, while the column list goes in as a parameter.
        q.setSql(
            "select coalesce(string_agg(x, chr(10) order by x), '') from (select (to_jsonb(t) "
            "- :FORA::text[])::text as x from " +
            tabela + " t) z");
        q.setParam("FORA", Value(fora));
        q.open();
        return q.value(0, 0).toString();
    }

    // Complements foto(): it covers just the tables in kTabelas, but keeps the full rows, so a
    // failed comparison shows what differs.
    std::map<std::string, std::string> tabelas() {
        std::map<std::string, std::string> m;
        for (const char* t : kTabelas) {
            m[t] = linhas(t);
        }
        return m;
    }

    // Gives one line for customers and delivery places together, such as "4711 -23.60 -46.70;4712
    // -22.0 -47.0 | 50 -21.17 -47.81". concat_ws skips nulls, so a missing coordinate shortens its
    // entry instead of turning the whole text null.
    std::string coordenadas() {
        return valor(
            "select concat_ws(' | ', (select string_agg(concat_ws(' ', codigo_cliente, latitude, "
            "longitude), ';' order by codigo_cliente) from nimbo_fin.cliente), (select "
            "string_agg(concat_ws(' ', sequencial_local_entrega, latitude, longitude), ';' order "
            "by sequencial_local_entrega) from nimbo_fin.local_entrega))");
    }

    // `sql` must return a single number and hold one parameter called `nome`, given here without
    // the colon.
    long long contaCom(const std::string& sql, const std::string& nome, long long v) {
        platform::db::Query q(db_);
        q.setSql(sql);
        q.setParam(nome, Value(v));
        q.open();
        return q.value(0, 0).toInt();
    }

    // Imports the return with toll and hands back its id and loads.
    std::int64_t importaComPedagio(std::vector<std::int64_t>* cargas = nullptr) {
        // The checks here are EXPECT because googletest's ASSERT macros need a function that
        // returns void. A failed import therefore still returns to the test, which is why callers
        // assert the size of `cargas` before they index it.
        const auto r = importa(LayoutRetorno::PathFind, grava("rotas.txt", arquivoComPedagio()));
        EXPECT_TRUE(r.importado()) << ::testing::PrintToString(mensagens(r));
        EXPECT_EQ(r.romaneios.size(), 2u);
        if (cargas) {
            *cargas = r.romaneios;
        }
        return static_cast<std::int64_t>(r.idRetorno);
    }
};

// ------------------------------------------------------------------ undo

TEST_F(RetornoTest, undoOfARealImportPutsEverythingBackButTheCoordinates) {
    // An earlier return of another order, which the undo must not touch.
    const auto anterior = importa(
        LayoutRetorno::PathFind,
        grava("anterior.txt", crlf({cabecalho("XYZ 9876", 1, "10", "0"),
                                    pedido("XYZ 9876", 1, 4711, 1005, "-20.10", "-44.20")})));
    ASSERT_TRUE(anterior.importado()) << ::testing::PrintToString(mensagens(anterior));

    // Coordinates and the scratch keys of the last import are what an undo
    // leaves alone; everything else is compared whole.
    const std::string fora =
        "{nimbo.clausula_in_sessao.*,nimbo_fin.cliente.latitude,nimbo_fin.cliente.longitude,"
        "nimbo_fin.local_entrega.latitude,nimbo_fin.local_entrega.longitude}";
    // Taken after the earlier import, so its return, load and order are part of the state that has
    // to survive the undo.
    const auto antes = tabelas();
    const std::string fotoAntes = foto(fora);
    const std::string coordenadasAntes = coordenadas();

    std::vector<std::int64_t> cargas;
    const std::int64_t id = importaComPedagio(&cargas);
    ASSERT_EQ(cargas.size(), 2u);
    // The import wrote what the undo has to take away: links, loads with the
    // polyline, the toll expense and item, the orders on the loads.
    EXPECT_EQ(contaCom("select count(*) from nimbo_ven.retorno_roteirizador_pedido where "
                       "id_retorno_roteirizador = :ID",
                       "ID", id),
              3);
    // Two loads were created, but only the first route had a polyline, hence 1 and not 2.
    EXPECT_EQ(contaCom("select count(*) from nimbo_ven.romaneio where id_retorno_roteirizador = "
                       ":ID and polyline_roteirizador is not null",
                       "ID", id),
              1);
    // The expense is found through the load of the first route, and its item must hold the 45.70
    // of that route's header.
    EXPECT_EQ(contaCom("select count(*) from nimbo_fro.lancamento_despesa l join "
                       "nimbo_fro.item_lancamento_despesa i using (sequencial_controle) "
                       "where l.sequencial_romaneio = :CARGA and i.valor_despesa = 45.70",
                       "CARGA", cargas[0]),
              1);
    EXPECT_EQ(numero("select count(*) from nimbo_ven.pedido where sequencial_pedido in (1001, "
                     "1002, 1003) and sequencial_romaneio is not null and ordem_entrega is not "
                     "null"),
              3);
    const std::string coordenadasImportadas = coordenadas();
    // Customer 4711 keeps the position of its last line, -23.60 -46.70, not the -23.55 of the
    // first route. Order 1002 of customer 4712 goes to delivery place 50, so -21.17 -47.81 lands
    // there and the customer's own pair is not taken from that line.
    EXPECT_EQ(coordenadasImportadas, "4711 -23.60 -46.70;4712 -22.0 -47.0 | 50 -21.17 -47.81");
    // Without a real change here, the final check could not tell coordinates left alone from
    // coordinates put back.
    EXPECT_NE(coordenadasImportadas, coordenadasAntes);

    // Called with no transaction open, so the undo has to open and finish its own. The
    // inTransaction() check below holds it to that.
    const integracao::ResultadoDesfazer d = integracao::desfazRetorno(db_, id);

    EXPECT_TRUE(d.desfeito);
    EXPECT_EQ(d.erro, "");
    EXPECT_EQ(d.inconsistencias, "");
    EXPECT_FALSE(db_.inTransaction());
    const auto depois = tabelas();
    // Goes table by table first, so a failure prints the rows of the table that differs before the
    // checksum comparison reports it.
    for (const char* t : kTabelas) {
        EXPECT_EQ(depois.at(t), antes.at(t)) << t;
    }
    // Widens the check to tables outside kTabelas: a stray row left by the import or the undo in
    // some other table changes its line.
    EXPECT_EQ(foto(fora), fotoAntes);
    // Compared with the values after the import, not with those before it: the undo keeps the
    // newer coordinates.
    EXPECT_EQ(coordenadas(), coordenadasImportadas);
}

// A load with an invoice keeps the whole return: only its INCONSISTENCIAS
// change, with the load and the reason. Once the invoice is gone the same
// return is undone.
TEST_F(RetornoTest, refusedUndoChangesNothingButTheReasons) {
    std::vector<std::int64_t> cargas;
    const std::int64_t id = importaComPedagio(&cargas);
    ASSERT_EQ(cargas.size(), 2u);
    {
        platform::db::Query q(db_);
        q.setSql(
            "insert into nimbo_mat.nota_saida (codigo_empresa, numero_nota, serie, data_emissao, "
            "sequencial_romaneio) values (1, 5001, '1', nimbo.sysdate(), :CARGA)");
        // The invoice goes on the second load only. The first load could be undone by itself, so
        // its survival shows that the refusal covers the return as a whole.
        q.setParam("CARGA", Value(static_cast<long long>(cargas[1])));
        q.execSql();
    }
    // One column is left out and nothing else. The scratch keys stay in this snapshot, so a
    // refusal has to leave them as they were too.
    const std::string semMotivo = "{nimbo_ven.retorno_roteirizador.inconsistencias}";
    const auto antes = tabelas();
    // The same exclusion as in `semMotivo`, written as a bare column name because linhas() does
    // not take qualified ones.
    const std::string retornoAntes = linhas("nimbo_ven.retorno_roteirizador", "{inconsistencias}");
    const std::string fotoAntes = foto(semMotivo);
    // The coalesce tells a null column from an empty text, and fixes that no reason was stored
    // before the refusal.
    ASSERT_EQ(valor("select coalesce(inconsistencias, 'nulo') from nimbo_ven.retorno_roteirizador"),
              "nulo");

    const integracao::ResultadoDesfazer d = integracao::desfazRetorno(db_, id);

    // A heading with the time, then a line for the blocked load with its reason; the load without
    // an invoice is not listed. Comparing the text whole works only while the database clock of
    // the tests stands still at this time.
    const std::string motivo = "Rota não desfeita em 31/03/2026 10:00:00:\nRomaneio " +
                               std::to_string(cargas[1]) +
                               ": há notas fiscais emitidas para o romaneio.";
    // A refusal is not an error: `desfeito` is false and `erro` stays empty, while the reason
    // comes back in `inconsistencias`. A failure of the procedure is the reverse, with `erro`
    // filled and `inconsistencias` empty.
    EXPECT_FALSE(d.desfeito);
    EXPECT_EQ(d.erro, "");
    EXPECT_EQ(d.inconsistencias, motivo);
    // The text handed to the caller and the stored one must be identical, and with no transaction
    // left open the stored one has to last.
    EXPECT_EQ(valor("select inconsistencias from nimbo_ven.retorno_roteirizador"), motivo);
    EXPECT_FALSE(db_.inTransaction());
    const auto depois = tabelas();
    for (const char* t : kTabelas) {
        // The return's own table is the one whose row may change. It is compared further down
        // without its reasons column.
        if (std::string(t) != "nimbo_ven.retorno_roteirizador") {
            EXPECT_EQ(depois.at(t), antes.at(t)) << t;
        }
    }
    EXPECT_EQ(linhas("nimbo_ven.retorno_roteirizador", "{inconsistencias}"), retornoAntes);
    EXPECT_EQ(foto(semMotivo), fotoAntes);

    db_.exec("delete from nimbo_mat.nota_saida");
    const integracao::ResultadoDesfazer outra = integracao::desfazRetorno(db_, id);
    EXPECT_TRUE(outra.desfeito);
    EXPECT_EQ(outra.erro, "");
    // The import added two loads, so a count of 1 means both are gone and the load that was there
    // before it remains.
    EXPECT_EQ(numero("select count(*) from nimbo_ven.romaneio"), 1);
}

// The procedure fails (a load that cannot be deleted): a caller's
// transaction stays open and usable with its own work in it; without one,
// none is left open. Nothing of the return changes either way.
TEST_F(RetornoTest, failedUndoKeepsTheCallersTransactionAndLeavesNoneOpen) {
    const std::int64_t id = importaComPedagio();
    // Raising in a BEFORE DELETE trigger makes the procedure fail halfway, after it has already
    // worked on links and orders. The word "protegido" in the message lets the test recognise this
    // error and no other.
    db_.exec(
        "create function public.protege_romaneio() returns trigger language plpgsql as $$ "
        "begin raise exception 'romaneio % protegido', old.sequencial_romaneio; end $$; "
        "create trigger protege_romaneio before delete on nimbo_ven.romaneio for each row "
        "execute function public.protege_romaneio()");
    // The caller writes keys of its own between the two snapshots, so the key table has to stay
    // out of this comparison. The second half of the test, which has no caller's work, leaves
    // nothing out.
    const std::string semChaves = "{nimbo.clausula_in_sessao.*}";
    const std::string antes = foto(semChaves);

    // PostgreSQL refuses every further command in a transaction after an error, until a rollback
    // to a savepoint. The undo must therefore take back its own part alone; a full rollback would
    // also lose the caller's row with number 1.
    db_.begin();
    db_.exec("insert into nimbo.clausula_in (chave, numero) values (77, 1)");
    const integracao::ResultadoDesfazer d = integracao::desfazRetorno(db_, id);
    EXPECT_NE(d.erro.find("protegido"), std::string::npos) << d.erro;
    EXPECT_FALSE(d.desfeito);
    EXPECT_EQ(d.inconsistencias, "");
    // Fatal, because the rest of this half writes and commits in that same transaction.
    ASSERT_TRUE(db_.inTransaction());
    // The procedure's own deletes (links, orders) were taken back alone.
    EXPECT_EQ(foto(semChaves), antes);
    EXPECT_EQ(numero("select count(*) from nimbo.clausula_in where chave = 77"), 1);
    // This insert would fail if the error had left the transaction aborted, so it proves more than
    // inTransaction() does.
    db_.exec("insert into nimbo.clausula_in (chave, numero) values (77, 2)");
    db_.commit();
    EXPECT_FALSE(db_.inTransaction());
    // Read after the commit: number 1 was written before the failed undo and number 2 after it,
    // and both must have been kept.
    EXPECT_EQ(valor("select string_agg(numero::text, ',' order by numero) from nimbo.clausula_in "
                    "where chave = 77"),
              "1,2");

    // The same failure with no caller's transaction. Here the undo has to roll everything back
    // itself, so even the key table must match.
    const std::string tudo = foto();
    const integracao::ResultadoDesfazer s = integracao::desfazRetorno(db_, id);
    EXPECT_NE(s.erro.find("protegido"), std::string::npos) << s.erro;
    EXPECT_FALSE(s.desfeito);
    EXPECT_FALSE(db_.inTransaction());
    EXPECT_EQ(foto(), tudo);
}

// Two planners undo the same return: the second waits for the first's
// transaction, then finds the return gone; every load is deleted once.
TEST_F(RetornoTest, secondPlannerWaitsForTheFirstAndFindsTheReturnGone) {
    std::vector<std::int64_t> cargas;
    const std::int64_t id = importaComPedagio(&cargas);
    ASSERT_EQ(cargas.size(), 2u);
    // The log table has no unique key on purpose of the check: a load deleted twice would appear
    // twice in it instead of raising an error. It is created before any transaction opens, so both
    // planners' sessions see the trigger.
    db_.exec(
        "create table public.romaneio_apagado (sequencial_romaneio bigint not null); "
        "create function public.anota_romaneio() returns trigger language plpgsql as $$ "
        "begin insert into public.romaneio_apagado values (old.sequencial_romaneio); "
        "return old; end $$; "
        "create trigger anota_romaneio after delete on nimbo_ven.romaneio for each row "
        "execute function public.anota_romaneio()");

    // A third connection to watch the other two. B's session is blocked while it waits, and inside
    // A's open transaction PostgreSQL would keep returning the pg_stat_activity it read first.
    platform::db::Connection vigia;
    vigia.setParams({"SERVER NAME=" + banco_->conninfo()});
    vigia.open();

    // The outer transaction keeps A's locks after desfazRetorno returns. Without it they would be
    // released at once and B would have nothing to wait for.
    db_.begin();
    const integracao::ResultadoDesfazer a = integracao::desfazRetorno(db_, id);
    EXPECT_TRUE(a.desfeito);
    EXPECT_EQ(a.erro, "");
    ASSERT_TRUE(db_.inTransaction());
    const long long pidA = numero("select pg_backend_pid()");

    // Written by the thread and polled by the test while both run, hence atomic; 0 means B has not
    // connected yet. `b` and `falhaB` are plain because the test reads them only after join().
    std::atomic<long long> pidB{0};
    integracao::ResultadoDesfazer b;
    std::string falhaB;
    std::thread tb([&] {
        // An exception that leaves a thread's function ends the whole process, so it is kept as
        // text and checked after the join.
        try {
            platform::db::Connection c;
            c.setParams({"SERVER NAME=" + banco_->conninfo()});
            c.open();
            {
                platform::db::Query q(c);
                q.setSql("select pg_backend_pid()");
                q.open();
                // Published before the undo starts, because from then on this thread may be stuck
                // waiting for A.
                pidB = q.value(0, 0).toInt();
            }
            b = integracao::desfazRetorno(c, id);
        } catch (const std::exception& e) {
            falhaB = e.what();
        }
    });
    // B's backend waits on a lock that A holds.
    bool esperando = false;
    // Looks every 50 ms, at most 600 times, so it gives up after some 30 seconds of sleep and
    // stops as soon as the wait is seen.
    for (int i = 0; i < 600 && !esperando; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (pidB == 0) {
            continue;
        }
        platform::db::Query q(vigia);
        // Being blocked is not enough: A's backend must be among those blocking B, so a wait on
        // some unrelated lock does not count.
        q.setSql(
            "select count(*) from pg_stat_activity s where s.pid = :B::integer "
            "and s.wait_event_type = 'Lock' and :A::integer = any (pg_blocking_pids(s.pid))");
        q.setParam("A", Value(pidA));
        q.setParam("B", Value(static_cast<long long>(pidB)));
        q.open();
        esperando = q.value(0, 0).toInt() == 1;
    }
    // Not an ASSERT: returning here would destroy a thread that has not been joined, which
    // terminates the program. The commit and the join have to follow in either case.
    EXPECT_TRUE(esperando);
    // Must come before the join. B waits for locks that only the end of this transaction releases,
    // so the other order would hang.
    db_.commit();
    tb.join();

    EXPECT_EQ(falhaB, "");
    // A return that is already gone counts as undone, with no error and no reasons, so the second
    // planner sees the same outcome as the first.
    EXPECT_TRUE(b.desfeito);
    EXPECT_EQ(b.erro, "");
    EXPECT_EQ(b.inconsistencias, "");
    // Each load number must appear once. A second delete would give a longer list with a repeated
    // number.
    EXPECT_EQ(valor("select string_agg(sequencial_romaneio::text, ',' order by "
                    "sequencial_romaneio) from public.romaneio_apagado"),
              std::to_string(cargas[0]) + "," + std::to_string(cargas[1]));
    EXPECT_EQ(numero("select count(*) from nimbo_ven.romaneio"), 1);
    EXPECT_EQ(numero("select count(*) from nimbo_ven.retorno_roteirizador"), 0);
    // Load 900 is not one of this return's loads and keeps its orders; no other load may still
    // have one.
    EXPECT_EQ(numero("select count(*) from nimbo_ven.pedido where sequencial_romaneio is not null "
                     "and sequencial_romaneio <> 900"),
              0);
}

// ------------------------------------------------------------------ list

TEST_F(RetornoTest, listHoldsWholeDaysOfTheCompanyInIdOrder) {
    // A real import at the last second of the last day.
    db_.exec("select set_config('nimbo.sysdate_fixa', '2026-03-20 23:59:59', false)");
    const auto r = importa(LayoutRetorno::PathFind,
                           grava("ultimo.txt", crlf({cabecalho("ABC-1234", 1, "10", "0"),
                                                     pedido("ABC-1234", 1, 4711, 1001)})));
    ASSERT_TRUE(r.importado()) << ::testing::PrintToString(mensagens(r));
    const auto importado = static_cast<std::int64_t>(r.idRetorno);

    // One stored return; `arquivo` says whether it gets file bytes or a null.
    struct Linha {
        long long id;
        long long empresa;
        const char* data;
        const char* situacao;
        const char* nome;  // "" for none
        bool arquivo;
        const char* inconsistencias;  // "" for none
    };
    // For company 1 from 10 to 20 March, id 30 sits on the first instant and is in, while id 20 is
    // one second too early and id 60 falls on the midnight after the last day. Id 50 has a fitting
    // date but another company. The ids follow neither the insertion order nor the dates, so a
    // list sorted by either one would fail.
    const Linha linhasInseridas[] = {
        {40, 1, "2026-03-20 00:00:00", "P", "quarenta.txt", false, "Rota não desfeita"},
        {30, 1, "2026-03-10 00:00:00", "F", "trinta.txt", true, ""},
        {50, 2, "2026-03-15 12:00:00", "F", "outra.txt", true, ""},
        {20, 1, "2026-03-09 23:59:59", "F", "antes.txt", true, ""},
        {60, 1, "2026-03-21 00:00:00", "F", "depois.txt", true, ""},
        {10, 1, "2026-03-12 08:00:00", "F", "", false, ""},
    };
    for (const Linha& l : linhasInseridas) {
        platform::db::Query q(db_);
        q.setSql(
            "insert into nimbo_ven.retorno_roteirizador (id_retorno_roteirizador, codigo_empresa, "
            "data_importacao, situacao, nome_arquivo, arquivo, inconsistencias) values (:ID, "
            ":EMPRESA, :DATA::timestamp, :SITUACAO, :NOME, :ARQUIVO, :INCONSISTENCIAS)");
        q.setParam("ID", Value(l.id));
        q.setParam("EMPRESA", Value(l.empresa));
        q.setParam("DATA", Value(std::string(l.data)));
        q.setParam("SITUACAO", Value(std::string(l.situacao)));
        q.setParam("NOME", Value(std::string(l.nome)));
        // The zero byte in the middle would cut the content short if it were handled as a C
        // string. Value() stores a null.
        q.setParam("ARQUIVO", l.arquivo ? Value(platform::Bytes{'x', 0, 'y'}) : Value());
        q.setParam("INCONSISTENCIAS", Value(std::string(l.inconsistencias)));
        q.execSql();
    }
    // A file of no bytes counts as none.
    db_.exec(
        "update nimbo_ven.retorno_roteirizador set arquivo = ''::bytea "
        "where id_retorno_roteirizador = 10");

    // Times of day in the bounds do not matter.
    const auto lista =
        integracao::listaRetornos(db_, 1, platform::DateTime::fromParts(2026, 3, 10, 15, 30),
                                  platform::DateTime::fromParts(2026, 3, 20, 9, 0));
    // Each entry becomes one line of text, so a single comparison checks fields, order and number
    // of entries and prints them readably.
    std::vector<std::string> vistos;
    for (const auto& x : lista) {
        vistos.push_back(std::to_string(x.id) + "|" + std::to_string(x.empresa) + "|" +
                         x.dataImportacao.toIso() + "|" + x.situacao + "|" + x.nomeArquivo + "|" +
                         (x.temArquivo ? "arquivo" : "sem") + "|" + x.inconsistencias);
    }
    // In the order of the ids, whatever the dates.
    std::map<std::int64_t, std::string> esperados = {
        {importado, "1|2026-03-20 23:59:59|F|ultimo.txt|arquivo|"},
        {10, "1|2026-03-12 08:00:00|F||sem|"},
        {30, "1|2026-03-10 00:00:00|F|trinta.txt|arquivo|"},
        {40, "1|2026-03-20 00:00:00|P|quarenta.txt|sem|Rota não desfeita"},
    };
    // The id of the real import is not known beforehand. If it were 10, 30 or 40, the map would
    // silently drop one of the two entries, and this check would catch it.
    ASSERT_EQ(esperados.size(), 4u);
    std::vector<std::string> esperado;
    // The map is sorted by id, so the imported return falls into its right place whatever number
    // it received.
    for (const auto& [id, texto] : esperados) {
        esperado.push_back(std::to_string(id) + "|" + texto);
    }
    EXPECT_EQ(vistos, esperado);

    const auto outra = integracao::listaRetornos(db_, 2, platform::DateTime::fromParts(2026, 3, 10),
                                                 platform::DateTime::fromParts(2026, 3, 20));
    // Also shows that the company filter works the other way round: the returns of company 1 in
    // the same days stay out.
    ASSERT_EQ(outra.size(), 1u);
    EXPECT_EQ(outra[0].id, 50);
    EXPECT_EQ(outra[0].empresa, 2);
}

// ------------------------------------------------------------ file names

TEST(RetornoNome, storedNamesBecomePlainFileNames) {
    const QString reserva = QStringLiteral("retorno_7.txt");
    // 100 + 196 + 4 = 300 characters. Keeping the last 200 leaves 196 times "b" plus ".txt", so
    // the cut takes the start of the name and the extension survives.
    const QString longo =
        QString(100, QLatin1Char('a')) + QString(196, QLatin1Char('b')) + QStringLiteral(".txt");
    // Cut where a dot comes first: still no hidden file.
    const QString longoComPonto = QString(100, QLatin1Char('a')) + QLatin1Char('.') +
                                  QString(195, QLatin1Char('b')) + QStringLiteral(".txt");
    struct Caso {
        QString nome;
        QString esperado;
    };
    // What follows the last slash or backslash is kept, outer spaces and leading dots go, and an
    // empty remainder gives way to the fallback name. Control and shell characters each become one
    // underscore: in the "$(id)" case the eight characters between "x" and ".txt" give eight of
    // them. Accents and inner spaces stay. The literal with \x01 is split because a hex escape
    // would take the following "b" as another digit.
    const Caso casos[] = {
        {QStringLiteral("rotas.txt"), QStringLiteral("rotas.txt")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("passwd")},
        {QStringLiteral("C:\\temp\\ret.TXT"), QStringLiteral("ret.TXT")},
        {QStringLiteral("pasta\\..\\x/y\\z.txt"), QStringLiteral("z.txt")},
        {QStringLiteral(".hidden"), QStringLiteral("hidden")},
        {QStringLiteral("..."), reserva},
        {QStringLiteral(".."), reserva},
        {QStringLiteral(""), reserva},
        {QStringLiteral("a/b/"), reserva},
        {QStringLiteral("   "), reserva},
        {QStringLiteral("rota;rm -rf *.txt"), QStringLiteral("rota_rm -rf _.txt")},
        {QStringLiteral("$(id)`x`|&<>\"'?.txt"), QStringLiteral("__id__x________.txt")},
        {QStringLiteral("Retôrno São Paulo.txt"), QStringLiteral("Retôrno São Paulo.txt")},
        {QStringLiteral("a\x01"
                        "b\tc\nd\x7f.txt"),
         QStringLiteral("a_b_c_d_.txt")},
        {QStringLiteral(" ret.txt "), QStringLiteral("ret.txt")},
        {longo, QString(196, QLatin1Char('b')) + QStringLiteral(".txt")},
        {longoComPonto, QString(195, QLatin1Char('b')) + QStringLiteral(".txt")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        const QString limpo = integracao::nomeSeguroArquivo(c.nome, reserva);
        EXPECT_EQ(limpo.toStdString(), c.esperado.toStdString());
        // Counts QString units, not bytes, so accented names may take more than 200 bytes on disk.
        EXPECT_LE(limpo.size(), 200);
    }
}

// ---------------------------------------------------------- stored files

// TMPDIR for the life of the object, then as it was.
class TmpdirTrocado {
public:
    // Whether the variable was set is kept apart from its value, since an unset variable and an
    // empty one both read as empty. Both are saved before the new value is written.
    explicit TmpdirTrocado(const QByteArray& valor)
        : tinha_(qEnvironmentVariableIsSet("TMPDIR")), antigo_(qgetenv("TMPDIR")) {
        qputenv("TMPDIR", valor);
    }
    // Restores on every way out of the scope, exceptions included. A variable that was not set is
    // removed again, not left empty.
    ~TmpdirTrocado() {
        if (tinha_) {
            qputenv("TMPDIR", antigo_);
        } else {
            qunsetenv("TMPDIR");
        }
    }
    // A copy would restore the old value a second time, possibly while another change is in force.
    TmpdirTrocado(const TmpdirTrocado&) = delete;
    TmpdirTrocado& operator=(const TmpdirTrocado&) = delete;

private:
    bool tinha_;
    QByteArray antigo_;
};

TEST_F(RetornoTest, storedFileIsCopiedByteForByteIntoAPrivateFolder) {
    platform::Bytes bytes;
    // 37 is odd, so i * 37 modulo 256 takes all 256 values once in every 256 steps; 600 bytes hold
    // each value at least twice. Zeros, line breaks and bytes that are not valid UTF-8 are all in
    // there, and any text conversion on the way would alter them.
    for (int i = 0; i < 600; ++i) {
        bytes.push_back(static_cast<std::uint8_t>((i * 37) % 256));
    }
    bytes.push_back(0);
    bytes.push_back(0xFF);
    struct Guardado {
        long long id;
        const char* nome;
        bool arquivo;
    };
    // A name with a path in it, an empty name and a return without a file.
    const Guardado guardados[] = {
        {1, "../entrada/Rota São Paulo.txt", true}, {2, "", true}, {3, "servico.txt", false}};
    for (const Guardado& g : guardados) {
        platform::db::Query q(db_);
        q.setSql(
            "insert into nimbo_ven.retorno_roteirizador (id_retorno_roteirizador, codigo_empresa, "
            "data_importacao, situacao, nome_arquivo, arquivo) values (:ID, 1, nimbo.sysdate(), "
            "'F', :NOME, :ARQUIVO)");
        q.setParam("ID", Value(g.id));
        q.setParam("NOME", Value(std::string(g.nome)));
        q.setParam("ARQUIVO", g.arquivo ? Value(bytes) : Value());
        q.execSql();
    }
    // A return with no file and an id that does not exist give the same empty result.
    EXPECT_FALSE(integracao::arquivoDoRetorno(db_, 3).has_value());
    EXPECT_FALSE(integracao::arquivoDoRetorno(db_, 99).has_value());

    struct Caso {
        std::int64_t id;
        const char* nomeGuardado;
        const char* nomeCopia;
    };
    const Caso casos[] = {{1, "../entrada/Rota São Paulo.txt", "Rota São Paulo.txt"},
                          {2, "", "retorno_2.txt"}};
    QString pastaAnterior;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        const auto arquivo = integracao::arquivoDoRetorno(db_, c.id);
        ASSERT_TRUE(arquivo.has_value());
        // The stored name comes back untouched, path included. It is made into a plain file name
        // only when the copy is written.
        EXPECT_EQ(arquivo->nome, c.nomeGuardado);
        EXPECT_EQ(arquivo->conteudo, bytes);

        // Declared outside the block so that the path is still known once the copy is gone.
        QString pasta;
        {
            const integracao::CopiaTemporaria copia =
                integracao::gravaCopiaTemporaria(*arquivo, c.id);
            // The folder lasts as long as `copia`, so everything that reads the file has to stay
            // inside this block.
            pasta = copia.pasta->path();
            EXPECT_NE(pasta, pastaAnterior);
            pastaAnterior = pasta;
            const QFileInfo info(copia.caminho);
            EXPECT_EQ(info.fileName().toStdString(), c.nomeCopia);
            // The file lies directly in the folder: the "../entrada/" of the first name did not
            // lead out of it.
            EXPECT_EQ(info.absolutePath(), QFileInfo(pasta).absoluteFilePath());
            // The added slash keeps a sibling with a longer name, such as "/tmp2" next to "/tmp",
            // from passing as inside.
            EXPECT_TRUE(QFileInfo(pasta).absoluteFilePath().startsWith(QDir::tempPath() + "/"));
            const auto outros = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                QFileDevice::WriteOther | QFileDevice::ExeOther;
            // No permission bit for group or others, on the folder or on the file below.
            EXPECT_EQ((QFileInfo(pasta).permissions() & outros).toInt(), 0);
            EXPECT_EQ((info.permissions() & outros).toInt(), 0);
            QFile f(copia.caminho);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray lido = f.readAll();
            EXPECT_EQ(platform::Bytes(lido.begin(), lido.end()), bytes);
        }
        // The folder goes with the copy.
        EXPECT_FALSE(QFileInfo::exists(pasta));
    }
}

TEST_F(RetornoTest, copyIntoAnUnwritableTemporaryFolderThrowsNamingIt) {
    const integracao::ArquivoGuardado arquivo{"ret.txt", platform::Bytes{'a', 0, 'b'}};
    // Made before TMPDIR is changed, so the test's own folder lands in the usual place.
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString naoPasta = base.filePath(QStringLiteral("arquivo"));
    {
        QFile f(naoPasta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Taking write permission off a folder would not stop a test that runs as root, while these
    // three cases fail for any user.
    const QString casos[] = {
        base.filePath(QStringLiteral("nao/existe")),  // a folder that is not there
        naoPasta,                                     // a file, not a folder
        QStringLiteral("/proc"),                      // nobody creates folders there
    };
    for (const QString& tmp : casos) {
        SCOPED_TRACE(tmp.toStdString());
        std::string mensagem;
        {
            // The change ends with this block, so the checks below and the next case run with the
            // original TMPDIR.
            const TmpdirTrocado trocado(tmp.toLocal8Bit());
            try {
                const auto copia = integracao::gravaCopiaTemporaria(arquivo, 5);
                // Non-fatal, so the remaining folders are still tried. `mensagem` stays empty in
                // that case and the two checks below fail as well.
                ADD_FAILURE() << "gravou em " << copia.caminho.toStdString();
            } catch (const std::runtime_error& e) {
                mensagem = e.what();
            }
        }
        EXPECT_NE(mensagem.find(tmp.toStdString()), std::string::npos) << mensagem;
        EXPECT_NE(mensagem.find("Não foi possível gravar o arquivo de retorno em"),
                  std::string::npos)
            << mensagem;
    }
}

}  // namespace
}  // namespace imptest
