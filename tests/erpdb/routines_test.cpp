// Contracts of the ERP's stored routines that the module calls: session
// company, clock, company permission, text helpers and the delivery numbering
// of imported loads.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "erp_fixtures.h"
#include "pg_session.h"
#include "testdb.h"

using erpdbtest::PgSession;
using erpdbtest::txt;
using erpdbtest::Value;

namespace {

// The tests share one database, created once for the suite, and what they commit stays for the
// ones that follow. Settings are kept apart by a session per test, rows by distinct ids or by
// clean-up.
class RoutinesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        db_ = new testsupport::TestDatabase("erpdb_rot");
        PgSession pg(db_->conninfo());
        erpdbtest::insertReferenceRows(pg);
    }
    static void TearDownTestSuite() {
        // Each test's session is a local that has closed by now, so none of them still holds the
        // database when it goes.
        delete db_;
        db_ = nullptr;
    }
    // A new server session, so that no setting of another test is left.
    static std::unique_ptr<PgSession> session() {
        return std::make_unique<PgSession>(db_->conninfo());
    }
    static testsupport::TestDatabase* db_;
};

testsupport::TestDatabase* RoutinesTest::db_ = nullptr;

}  // namespace

// Results are compared as text, so "12.0" must come back as exactly "12". Setting NULL returns the
// session to the default of 1.
TEST_F(RoutinesTest, sessionCompany_isOneUntilSetAndKeepsTheSetValueForTheSession) {
    auto pg = session();
    EXPECT_EQ(pg->value("select nimbo.pkg_nimbo_get_empresa()"), "1");

    pg->exec("select nimbo.pkg_nimbo_set_empresa($1)", {"4"});
    EXPECT_EQ(pg->value("select nimbo.pkg_nimbo_get_empresa()"), "4");
    // a session setting: later statements and transactions see it, other sessions do not
    pg->exec("begin");
    EXPECT_EQ(pg->value("select nimbo.pkg_nimbo_get_empresa()"), "4");
    pg->exec("commit");
    // The temporary session lives only for this expression; it reads the default although the
    // first session holds 4.
    EXPECT_EQ(session()->value("select nimbo.pkg_nimbo_get_empresa()"), "1");

    pg->exec("select nimbo.pkg_nimbo_set_empresa($1)", {"12.0"});
    EXPECT_EQ(pg->value("select nimbo.pkg_nimbo_get_empresa()"), "12");
    pg->exec("select nimbo.pkg_nimbo_set_empresa($1)", {Value{}});
    EXPECT_EQ(pg->value("select nimbo.pkg_nimbo_get_empresa()"), "1");
}

// Digits keep their order and leading zeros: "Rua 7, nº 12 - sala 3" yields 7, 12 and 3 joined as
// "7123". Text without digits must give NULL, not an empty string, and the comparison of optionals
// tells the two apart.
TEST_F(RoutinesTest, soNumero_keepsOnlyTheDigitsAndGivesNullWithoutAny) {
    struct Case {
        Value in;
        Value out;
    };
    const std::vector<Case> cases = {
        {"(11) 3456-7890", "1134567890"},
        {"11.222.333/0001-81", "11222333000181"},
        {"CEP 13.010-453", "13010453"},
        {"Rua 7, nº 12 - sala 3", "7123"},
        {"0042", "0042"},
        {"S/N", Value{}},
        {"", Value{}},
        {Value{}, Value{}},
    };
    auto pg = session();
    for (const auto& c : cases) {
        EXPECT_EQ(pg->value("select nimbo.so_numero($1)", {c.in}), c.out)
            << c.in.value_or("<null>");
    }
}

// The last argument of set_config is false so that the value outlives its own statement; with true
// it would be gone before the next query, as each one here is its own transaction.
TEST_F(RoutinesTest, sysdate_followsThePinnedSettingAndTheServerClockWithout) {
    auto pg = session();
    EXPECT_EQ(
        pg->value(
            "select nimbo.sysdate() = date_trunc('second', statement_timestamp()::timestamp)"),
        "t");

    pg->exec("select set_config('nimbo.sysdate_fixa', $1, false)", {"2025-12-14 09:05:03"});
    EXPECT_EQ(pg->value("select nimbo.sysdate()::text"), "2025-12-14 09:05:03");
    // the defaults of the ERP's date columns follow the same clock
    const long ret = erpdbtest::newReturn(*pg, 1);
    EXPECT_EQ(pg->value("select data_importacao::text from nimbo_ven.retorno_roteirizador "
                        "where id_retorno_roteirizador = $1",
                        {txt(ret)}),
              "2025-12-14 09:05:03");

    // A date in another format must raise an error that names the setting. The statement fails
    // outside a transaction block, so the session remains usable for the next one.
    pg->exec("select set_config('nimbo.sysdate_fixa', $1, false)", {"14/12/2025"});
    EXPECT_NE(pg->error("select nimbo.sysdate()").find("nimbo.sysdate_fixa"), std::string::npos);

    // An empty setting counts as none, and the server clock is back.
    pg->exec("select set_config('nimbo.sysdate_fixa', '', false)");
    EXPECT_EQ(
        pg->value(
            "select nimbo.sysdate() = date_trunc('second', statement_timestamp()::timestamp)"),
        "t");
}

TEST_F(RoutinesTest, permissaoEmpresa_isOneOnlyForTheLoginUsersCompanies) {
    auto pg = session();
    // One user is written in capitals and the other in lower case, and both rows are expected to
    // count below.
    pg->exec(
        "insert into nimbo.usuario_empresa (usuario, codigo_empresa) values ('POSTGRES', 1), "
        "('nimbo_user', 2)");
    EXPECT_EQ(pg->value("select nimbo.permissao_empresa(1)"), "1");
    EXPECT_EQ(pg->value("select nimbo.permissao_empresa(2)"), "0");
    EXPECT_EQ(pg->value("select nimbo.permissao_empresa(99)"), "0");

    // enabling the application role does not change who is working
    pg->exec("set role nimbo_user");
    EXPECT_EQ(pg->value("select nimbo.permissao_empresa(1)"), "1");
    pg->exec("reset role");

    // another login user: only its own rows count
    pg->exec("set session authorization nimbo_user");
    EXPECT_EQ(pg->value("select nimbo.permissao_empresa(1)"), "0");
    EXPECT_EQ(pg->value("select nimbo.permissao_empresa(2)"), "1");
    pg->exec("reset session authorization");

    // Proves that a user without rows has no permission, and empties the shared table for the
    // other tests.
    pg->exec("delete from nimbo.usuario_empresa");
    EXPECT_EQ(pg->value("select nimbo.permissao_empresa(1)"), "0");
}

TEST_F(RoutinesTest, telefoneEntidade_writesTheAreaCodeInParenthesesWhenThereIsOne) {
    auto pg = session();
    // A blank area code is treated like a missing one, so 904 gets no parentheses. Without a
    // number there is no result even when the area code is known, as for 903 and 905; the unknown
    // id 999 gives NULL too.
    pg->exec(
        "insert into nimbo_ven.entidade (id_entidade, nome, ddd, telefone) values "
        "(901, 'A', '11', '3456-7890'), (902, 'B', null, '99876-5432'), (903, 'C', '19', null), "
        "(904, 'D', ' ', '3232-1010'), (905, 'E', '21', '  ')");
    const std::vector<std::pair<std::string, Value>> cases = {
        {"901", "(11) 3456-7890"}, {"902", "99876-5432"}, {"903", Value{}},
        {"904", "3232-1010"},      {"905", Value{}},      {"999", Value{}},
    };
    for (const auto& [id, expected] : cases) {
        EXPECT_EQ(pg->value("select nimbo_ven.pkg_entidade_telefone_entidade($1, null)", {id}),
                  expected)
            << id;
    }
}

TEST_F(RoutinesTest, descricaoEquipamento_joinsPlateModelAndDenomination) {
    auto pg = session();
    // Several statements in one text need script. Equipment 2 and 3 lack parts on purpose: a
    // missing part must take its " - " with it, leaving "QWE4R56 - VUC" with no gap for the model.
    pg->script(R"(
        insert into nimbo_fro.modelo (codigo_modelo, descricao, marca) values (1, 'Accelo 1016', 'Mercedes-Benz');
        insert into nimbo_fro.denominacao (codigo_denominacao, descricao) values (1, 'VUC');
        insert into nimbo_fro.equipamento (codigo_equipamento, numero_placa, codigo_modelo, codigo_denominacao)
        values (1, 'ABC1D23', 1, 1), (2, 'XYZ-9876', null, null), (3, 'QWE4R56', null, 1);
    )");
    EXPECT_EQ(pg->value("select nimbo_fro.descricao_equipamento(1)"),
              "ABC1D23 - Mercedes-Benz Accelo 1016 - VUC");
    EXPECT_EQ(pg->value("select nimbo_fro.descricao_equipamento(2)"), "XYZ-9876");
    EXPECT_EQ(pg->value("select nimbo_fro.descricao_equipamento(3)"), "QWE4R56 - VUC");
    EXPECT_EQ(pg->value("select nimbo_fro.descricao_equipamento(4)"), Value{});
}

// Delivery numbering of an imported load: the orders without a number get the
// next ones after those already given, the order loaded last first; an order
// without its own loading position takes that of its newest return link.
TEST_F(RoutinesTest, ajustaSequenciaPedidos_numbersTheUnnumberedOrdersInReverseLoadingOrder) {
    auto pg = session();
    const long ret = erpdbtest::newReturn(*pg, 1);
    const long load = erpdbtest::newLoad(*pg, 1, ret);
    const long other = erpdbtest::newLoad(*pg, 1, ret);
    const long a = erpdbtest::newOrder(*pg, 1, load, 1);
    const long b = erpdbtest::newOrder(*pg, 1, load, 3);
    const long c = erpdbtest::newOrder(*pg, 1, load, 2);
    // Loading position 4 and delivery number 5: the number is already given, so it must stay and
    // the rest start at 6.
    const long numbered = erpdbtest::newOrder(*pg, 1, load, 4, 5);
    const long fromLink = erpdbtest::newOrder(*pg, 1, load);
    erpdbtest::newLink(*pg, ret, fromLink, 1);
    erpdbtest::newLink(*pg, ret, fromLink, 9);  // the newest link counts
    const long withoutPosition = erpdbtest::newOrder(*pg, 1, load);
    // Unnumbered as well, but in the other load, which shows that only the requested load is
    // touched.
    const long elsewhere = erpdbtest::newOrder(*pg, 1, other, 1);

    pg->exec("select nimbo_ven.pkg_romaneio_ajusta_sequencia_pedidos($1)", {txt(load)});

    auto delivery = [&](long order) {
        return pg->value("select ordem_entrega from nimbo_ven.pedido where sequencial_pedido = $1",
                         {txt(order)});
    };
    // Numbering goes on from 5 by falling position: 9 from the newest link gets 6, then 3, 2 and 1
    // get 7, 8 and 9. The order with no position at all comes last with 10. Had the older link
    // counted, fromLink would have tied with a at position 1.
    EXPECT_EQ(delivery(numbered), "5");
    EXPECT_EQ(delivery(fromLink), "6");
    EXPECT_EQ(delivery(b), "7");
    EXPECT_EQ(delivery(c), "8");
    EXPECT_EQ(delivery(a), "9");
    EXPECT_EQ(delivery(withoutPosition), "10");
    EXPECT_EQ(delivery(elsewhere), Value{});

    // a second run finds nothing left to number
    pg->exec("select nimbo_ven.pkg_romaneio_ajusta_sequencia_pedidos($1)", {txt(load)});
    EXPECT_EQ(delivery(a), "9");
    // The load has six orders and count(distinct) skips NULL, so 6 means that each has a number
    // and no two share one.
    EXPECT_EQ(pg->value("select count(distinct ordem_entrega) from nimbo_ven.pedido "
                        "where sequencial_romaneio = $1",
                        {txt(load)}),
              "6");
}

namespace {

// Orders and the loads a return puts them on, as the two arrays the routines
// take ("{1,2}" and "{7,NULL}").
struct Lista {
    std::vector<std::pair<long, std::optional<long>>> pares;
    Value pedidos() const {
        std::string t;
        for (const auto& [pedido, carga] : pares) {
            t += (t.empty() ? "" : ",") + txt(pedido);
        }
        return "{" + t + "}";
    }
    Value cargas() const {
        std::string t;
        for (const auto& [pedido, carga] : pares) {
            t += (t.empty() ? "" : ",") + (carga ? txt(*carga) : std::string("NULL"));
        }
        return "{" + t + "}";
    }
};

}  // namespace

// The delivery order of several loads at once is, load by load, what the
// one-load routine gives once the orders are on their loads: ties on the
// loading position, positions from the newest link, orders without any,
// orders already numbered, orders that leave a load or join one already
// holding orders, a load with nothing to number.
TEST_F(RoutinesTest, sequenciaEntrega_givesEveryLoadWhatTheOneLoadRoutineGives) {
    auto pg = session();
    const long antigo = erpdbtest::newReturn(*pg, 1);
    const long ret = erpdbtest::newReturn(*pg, 1);
    const long l1 = erpdbtest::newLoad(*pg, 1, ret);
    const long l2 = erpdbtest::newLoad(*pg, 1, ret);
    const long l3 = erpdbtest::newLoad(*pg, 1, ret);
    const long cheia = erpdbtest::newLoad(*pg, 1, antigo);  // already holds orders
    const long fora = erpdbtest::newLoad(*pg, 1, antigo);   // not listed
    const auto pedido = [&](std::optional<long> carga, std::optional<int> carregamento,
                            std::optional<int> entrega = std::nullopt) {
        return erpdbtest::newOrder(*pg, 1, carga, carregamento, entrega);
    };
    // l1
    const long a = pedido(std::nullopt, 2);
    const long b = pedido(std::nullopt, 2);  // tied with a
    const long c = pedido(std::nullopt, std::nullopt);
    erpdbtest::newLink(*pg, antigo, c, 1);
    erpdbtest::newLink(*pg, ret, c, 9);                    // the newest link counts
    const long d = pedido(std::nullopt, std::nullopt);     // no position at all
    const long f = pedido(std::nullopt, std::nullopt, 5);  // already numbered
    const long g = pedido(std::nullopt, 7);
    erpdbtest::newLink(*pg, ret, g, 1);  // its own position counts
    // l2: positions of the links, tied, and a zero
    const long h = pedido(std::nullopt, std::nullopt);
    erpdbtest::newLink(*pg, ret, h, 3);
    const long i = pedido(std::nullopt, std::nullopt);
    erpdbtest::newLink(*pg, ret, i, 3);
    const long j = pedido(std::nullopt, 0);
    // l3: nothing to number
    const long k = pedido(std::nullopt, 1, 1);
    // on `cheia`: one numbered and one not that stay, one that moves to l2,
    // one that leaves without a load; one order joins it
    const long e1 = pedido(cheia, 4, 2);
    const long e2 = pedido(cheia, 6);
    const long e3 = pedido(cheia, 1);
    const long n = pedido(cheia, 8);
    const long m = pedido(std::nullopt, 3);
    const long o = pedido(fora, 2);

    Lista lista;
    lista.pares = {{a, l1}, {b, l1}, {c, l1}, {d, l1},  {f, l1},    {g, l1},          {h, l2},
                   {i, l2}, {j, l2}, {k, l3}, {e3, l2}, {m, cheia}, {n, std::nullopt}};
    const std::vector<long> todos = {a, b, c, d, f, g, h, i, j, k, e1, e2, e3, n, m, o};
    std::string ids;
    for (long x : todos) {
        ids += (ids.empty() ? "" : ",") + txt(x);
    }
    const auto retrato = [&] {
        return pg->value(
            "select string_agg(sequencial_pedido || ':' || coalesce(sequencial_romaneio::text, "
            "'-') || ':' || coalesce(ordem_entrega::text, '-'), ',' order by sequencial_pedido) "
            "from nimbo_ven.pedido where sequencial_pedido = any ($1::bigint[])",
            {"{" + ids + "}"});
    };

    // One load at a time: the orders put on their loads, then each load numbered.
    pg->exec("begin");
    pg->exec(
        "update nimbo_ven.pedido p set sequencial_romaneio = x.romaneio "
        "from unnest($1::bigint[], $2::bigint[]) as x(pedido, romaneio) "
        "where p.sequencial_pedido = x.pedido",
        {lista.pedidos(), lista.cargas()});
    for (long carga : {l1, l2, l3, cheia}) {
        pg->exec("select nimbo_ven.pkg_romaneio_ajusta_sequencia_pedidos($1)", {txt(carga)});
    }
    const Value porCarga = retrato();
    pg->exec("rollback");

    // All loads in one write: the loads and the numbers the routine gives.
    pg->exec("begin");
    pg->exec(
        "update nimbo_ven.pedido p "
        "set sequencial_romaneio = case when x.pedido is null then p.sequencial_romaneio "
        "else x.romaneio end, ordem_entrega = coalesce(s.ordem_entrega, p.ordem_entrega) "
        "from unnest($1::bigint[], $2::bigint[]) as x(pedido, romaneio) "
        "full join nimbo_ven.pkg_romaneio_sequencia_entrega($1, $2) s "
        "on s.sequencial_pedido = x.pedido "
        "where p.sequencial_pedido = coalesce(x.pedido, s.sequencial_pedido)",
        {lista.pedidos(), lista.cargas()});
    const Value deUmaVez = retrato();
    pg->exec("rollback");

    // What the one-load routine gives, worked out by hand, so that the
    // comparison below covers every case named above.
    const std::vector<std::tuple<long, std::optional<long>, std::optional<int>>> esperado = {
        {a, l1, 8},     {b, l1, 9},
        {c, l1, 6},     {d, l1, 10},
        {f, l1, 5},     {g, l1, 7},
        {h, l2, 1},     {i, l2, 2},
        {j, l2, 4},     {k, l3, 1},
        {e1, cheia, 2}, {e2, cheia, 3},
        {e3, l2, 3},    {n, std::nullopt, std::nullopt},
        {m, cheia, 4},  {o, fora, std::nullopt}};
    std::string textoEsperado;
    for (const auto& [x, carga, entrega] : esperado) {
        textoEsperado += (textoEsperado.empty() ? "" : ",") + txt(x) + ":" +
                         (carga ? txt(*carga) : "-") + ":" +
                         (entrega ? std::to_string(*entrega) : "-");
    }
    EXPECT_EQ(porCarga, textoEsperado);
    EXPECT_EQ(deUmaVez, porCarga);
}

// Two planners: what another session has linked but not committed does not
// count, and its locks on the orders are not waited for.
TEST_F(RoutinesTest, sequenciaEntrega_readsOnlyWhatIsCommittedAndWaitsForNoOne) {
    auto pg = session();
    const long ret = erpdbtest::newReturn(*pg, 1);
    const long carga = erpdbtest::newLoad(*pg, 1, ret);
    const long peloVinculo = erpdbtest::newOrder(*pg, 1, std::nullopt);
    erpdbtest::newLink(*pg, ret, peloVinculo, 1);
    const long proprio = erpdbtest::newOrder(*pg, 1, std::nullopt, 5);

    auto outro = session();
    outro->exec("begin");
    erpdbtest::newLink(*outro, ret, peloVinculo, 9);
    outro->exec("update nimbo_ven.pedido set ordem_carregamento = 1 where sequencial_pedido = $1",
                {txt(proprio)});

    pg->exec("set lock_timeout = '2s'");
    Lista lista;
    lista.pares = {{peloVinculo, carga}, {proprio, carga}};
    const auto linhas = pg->rows(
        "select sequencial_pedido, ordem_entrega "
        "from nimbo_ven.pkg_romaneio_sequencia_entrega($1, $2) order by ordem_entrega",
        {lista.pedidos(), lista.cargas()});
    outro->exec("rollback");
    EXPECT_EQ(linhas, (std::vector<erpdbtest::Row>{{txt(proprio), "1"}, {txt(peloVinculo), "2"}}));
}
