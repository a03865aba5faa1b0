// The demo data generator nimbo_demo.gerar_dados: the same seed gives the same
// rows, and the data has every case that the module's lists, imports and
// monitoring operations tell apart.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "pg_session.h"
#include "testdb.h"

using erpdbtest::PgSession;
using erpdbtest::Value;

namespace {

// Both the generating session and the reading sessions set nimbo.sysdate_fixa to this value. The
// generated dates and the windows counted back from nimbo.sysdate() in the queries therefore
// depend on one fixed clock and not on the day the tests run.
const char* const kNow = "2025-12-12 15:40:00";
// Passed to the generator as its third argument and expected back in the company settings as a
// prefix, for example /tmp/nimbo-demo/empresa_3 for company 3. The tests compare it only as text
// and never open the folder.
const char* const kFolder = "/tmp/nimbo-demo";
// Orders for each of the five companies, so the shared databases hold 5 * 15 = 75 orders. The
// coverage tests need this number to be large enough for each listed case to turn up at least
// once.
constexpr int kOrdersPerCompany = 15;

// The tables compared between two generated databases.
const std::vector<std::string> kMainTables = {"nimbo_fis.empresa",
                                              "nimbo_ven.parametros",
                                              "nimbo_nfe.parametros",
                                              "nimbo_mat.integracao_api",
                                              "nimbo_mat.integracao_recurso",
                                              "nimbo_mat.integracao_log",
                                              "nimbo.usuario_empresa",
                                              "nimbo_ven.entidade",
                                              "nimbo_fin.cliente",
                                              "nimbo_fin.local_entrega",
                                              "nimbo_fin.representante",
                                              "nimbo_ven.produto",
                                              "nimbo_fro.equipamento",
                                              "nimbo_fro.proprietario",
                                              "nimbo_rh.funcionario",
                                              "nimbo_ven.pedido",
                                              "nimbo_ven.item_pedido",
                                              "nimbo_ven.item_pedido_lote",
                                              "nimbo_ven.pedido_integracao",
                                              "nimbo_ven.cliente_integracao",
                                              "nimbo_ven.romaneio",
                                              "nimbo_ven.retorno_roteirizador",
                                              "nimbo_ven.retorno_roteirizador_pedido",
                                              "nimbo_ven.retorno_roteirizador_inconsis",
                                              "nimbo_mat.nota_saida",
                                              "nimbo_nfe.nota_fiscal",
                                              "nimbo_nfe.item_nota",
                                              "nimbo_fis.cte",
                                              "nimbo_fis.cte_viagem_pedido",
                                              "nimbo_fro.lancamento_despesa",
                                              "nimbo_fin.ocorrencia_cliente",
                                              "nimbo.cache_cadastro"};

// A database copied from the template with the demo data of one seed.
struct DemoDatabase {
    // Builds the whole data set before the object can be used: db is initialised first, then one
    // temporary session loads the script, fixes the clock and runs the generator, in that order.
    // That session ends with the constructor, so nothing set in it reaches later connections.
    explicit DemoDatabase(int seed, int ordersPerCompany = kOrdersPerCompany) : db("erpdb_demo") {
        PgSession pg(db.conninfo());
        pg.script(erpdbtest::readFile(std::string(ERPDB_DIR) + "/demo_data.sql"));
        // The false makes the setting last for the session and not just for the current
        // transaction. It has to be set on the same connection as the generator call, and before
        // it.
        pg.exec("select set_config('nimbo.sysdate_fixa', $1, false)", {kNow});
        // The three arguments are seed, orders per company and folder. The result is dereferenced
        // at once, so the generator must return a non-null text; it is kept so that two runs with
        // one seed can be compared by it too.
        summary = *pg.value("select nimbo_demo.gerar_dados($1, $2, $3)",
                            {std::to_string(seed), std::to_string(ordersPerCompany), kFolder});
    }
    // Opens a new connection on each call and hands its ownership to the caller. The clock must be
    // set again here because the setting made in the constructor belonged to another session.
    std::unique_ptr<PgSession> session() const {
        auto pg = std::make_unique<PgSession>(db.conninfo());
        pg->exec("select set_config('nimbo.sysdate_fixa', $1, false)", {kNow});
        return pg;
    }
    // Needed by the constructor body and by session(), which both connect through its conninfo().
    // Sessions handed out should be closed before this object goes away.
    testsupport::TestDatabase db;
    std::string summary;
};

// The three generated databases are built once and shared by all tests of the suite, while each
// test gets its own session on the first one. Tests must leave the rows as they are, since a
// change made in one would be seen by the others.
class GeneratorTest : public ::testing::Test {
protected:
    // Two databases get seed 7 so that their rows can be compared as equal, and one gets seed 11
    // to prove that the seed matters. Generating per suite and not per test keeps this work down
    // to three runs.
    static void SetUpTestSuite() {
        first_ = new DemoDatabase(7);
        second_ = new DemoDatabase(7);
        otherSeed_ = new DemoDatabase(11);
    }
    // GoogleTest has destroyed each test object, and with it the session in pg_, by the time this
    // runs. No session of the fixture is then open on a database being deleted.
    static void TearDownTestSuite() {
        delete first_;
        delete second_;
        delete otherSeed_;
        first_ = second_ = otherSeed_ = nullptr;
    }
    // A fresh session per test keeps session settings, or a statement that failed in one test,
    // from affecting the next.
    void SetUp() override { pg_ = first_->session(); }

    // Reduces a table to one hash: each row is cast to text with all its columns, the texts are
    // sorted and joined by line breaks, and the result is hashed. Sorting makes the physical row
    // order irrelevant, while a single differing column value changes the hash. The table name is
    // joined into the SQL because a bind parameter cannot stand for an identifier, so pass only
    // constant names.
    std::string md5Of(PgSession& pg, const std::string& table) {
        // string_agg over no rows gives null, which coalesce turns into the word 'empty'. That
        // keeps the dereference valid and lets the caller tell an empty table from a hashed one.
        return *pg.value(
            "select coalesce(md5(string_agg(r, E'\\n' order by r)), 'empty') "
            "from (select t::text as r from " +
            table + " t) as x");
    }
    // Runs on the session of the first database. The query must return a non-null whole number as
    // its value, as a select count(*) does, because the result is dereferenced and parsed without
    // a check.
    long count(const std::string& sql, const std::vector<Value>& params = {}) {
        return std::stol(*pg_->value(sql, params));
    }

    // Null outside the life of the suite: set in SetUpTestSuite, deleted and reset in
    // TearDownTestSuite.
    static DemoDatabase* first_;
    static DemoDatabase* second_;
    static DemoDatabase* otherSeed_;
    std::unique_ptr<PgSession> pg_;
};

DemoDatabase* GeneratorTest::first_ = nullptr;
DemoDatabase* GeneratorTest::second_ = nullptr;
DemoDatabase* GeneratorTest::otherSeed_ = nullptr;

// Check digits of the modulo-11 family computed here, independently of the
// database: weights 2.. from the right, restarting after maxWeight.
int checkDigit(const std::string& digits, int maxWeight) {
    int sum = 0;
    int weight = 2;
    // Walks from the last digit to the first, so the rightmost digit gets weight 2. For "1234"
    // with maxWeight 9 the sum is 4*2 + 3*3 + 2*4 + 1*5 = 30. The input must hold digits only,
    // since each character is turned into a number by subtracting '0'.
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum += (*it - '0') * weight;
        // With maxWeight 9 the weights run 2 to 9 and start again at 2, so the ninth digit from
        // the right has weight 2. A maxWeight larger than the text needs means they simply keep
        // rising.
        weight = weight >= maxWeight ? 2 : weight + 1;
    }
    // Remainders 0 and 1 would give 11 and 10, which are not single digits, so both become 0.
    // Otherwise the result lies between 1 and 9: the sum 30 leaves 8 and gives 3.
    return sum % 11 < 2 ? 0 : 11 - sum % 11;
}

// Drops the punctuation of a formatted document, so "123.456.789-09" becomes "12345678909". The
// order of the digits is kept, which the weights in checkDigit rely on.
std::string onlyDigits(const std::string& s) {
    std::string d;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            d += c;
        }
    }
    return d;
}

// True when text has the shape of the mask: '9' a digit, 'A' a capital letter,
// anything else itself.
bool hasShape(const std::string& text, const std::string& mask) {
    // Equal lengths are required first, so the loop can index the mask with the positions of the
    // text.
    if (text.size() != mask.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // "ABC1D23" fits "AAA9A99" but not "AAA9999", because D is no digit at the fifth position.
        // Lower-case and accented letters do not count as 'A', and a '9' or 'A' in a mask cannot
        // demand that exact character.
        const bool ok = mask[i] == '9'   ? (c >= '0' && c <= '9')
                        : mask[i] == 'A' ? (c >= 'A' && c <= 'Z')
                                         : c == mask[i];
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Accepts a CNPJ or a CPF only in its punctuated form, then recomputes both final digits and
// compares them with the written ones. For "123.456.789-09" the first sum is 210, remainder 1,
// digit 0; the second, over 1234567890, is 255, remainder 2, digit 9. Bare digits are refused by
// the shape check, which also ensures that the substr calls below have enough characters.
bool validDocument(const std::string& formatted) {
    const bool isCnpj = hasShape(formatted, "99.999.999/9999-99");
    if (!isCnpj && !hasShape(formatted, "999.999.999-99")) {
        return false;
    }
    const std::string d = onlyDigits(formatted);
    // The weights of a CNPJ restart after 9, while those of a CPF rise without a restart up to 10
    // for the first digit and 11 for the second. The value 100 is just a limit that nine or ten
    // digits never reach.
    const int maxWeight = isCnpj ? 9 : 100;
    const std::string base = d.substr(0, d.size() - 2);
    const int first = checkDigit(base, maxWeight);
    // The second digit also covers the first, so the computed first digit is appended before the
    // sum is taken. The order of these two steps cannot be swapped.
    const int second = checkDigit(base + std::to_string(first), maxWeight);
    return d.substr(d.size() - 2) == std::to_string(first) + std::to_string(second);
}

// The three order lists of the routing workspace for one company and the
// default period (the last 30 days), reduced to what decides whether an
// order is listed: one row per order.
const char* const kListsSql = R"(
    with candidatos as (
        select pd.*, p.roteirizar_pedidos,
               exists (select 1 from nimbo_ven.pedido_integracao pi
                        where pi.sequencial_pedido = pd.sequencial_pedido) as com_integracao,
               exists (select 1 from nimbo_ven.pedido_integracao pi
                        where pi.sequencial_pedido = pd.sequencial_pedido
                          and pi.situacao_integracao = 'E') as enviado
          from nimbo_ven.pedido pd
          join nimbo_ven.parametros p on p.codigo_empresa = pd.codigo_empresa
         where pd.codigo_empresa = $1
           and case p.roteirizar_pedidos_filtro when 'F' then pd.data_faturamento
                                                when 'E' then pd.data_emissao
                                                when 'T' then pd.data_entrega end
               between date_trunc('day', nimbo.sysdate()) - interval '30 days'
                   and date_trunc('day', nimbo.sysdate())
    ), listaveis as (
        select ped.*
          from candidatos ped
          join nimbo_fin.cliente c on c.codigo_cliente = coalesce(ped.codigo_cliente_remessa, ped.codigo_cliente)
          join nimbo_mat.estado et on et.uf = c.uf
          join nimbo_fin.representante rp on rp.codigo_representante = ped.codigo_representante
         where exists (select 1 from nimbo_ven.item_pedido ip
                        where ip.sequencial_pedido = ped.sequencial_pedido and ip.rotulo is null)
    )
    select (select count(*) from listaveis l
             join nimbo_ven.categoria_pedido cp on cp.sequencial_categoria_pedido = l.sequencial_categoria_pedido
            where l.fechado = 1 and not l.com_integracao and l.situacao = l.roteirizar_pedidos
              and l.situacao not in ('C', 'R') and coalesce(l.situacao_sintegra, 'N') <> 'B'),
           (select count(*) from listaveis l
            where l.fechado = 1 and not l.com_integracao and l.situacao = l.roteirizar_pedidos
              and l.situacao not in ('C', 'R') and coalesce(l.situacao_sintegra, 'N') = 'B'),
           (select count(*) from listaveis l where l.enviado))";

}  // namespace

// Compares two databases generated separately with seed 7, table by table through their hashes. A
// value that came from the real clock or from an unseeded random source would show up here as a
// differing hash.
TEST_F(GeneratorTest, sameSeed_givesTheSameRowsInAnotherDatabase) {
    auto other = second_->session();
    EXPECT_EQ(first_->summary, second_->summary);
    for (const auto& table : kMainTables) {
        const std::string mine = md5Of(*pg_, table);
        // Two empty tables would have equal hashes, so each table must also hold rows. A table
        // added to kMainTables therefore has to be one that the generator fills.
        EXPECT_NE(mine, "empty") << table;
        EXPECT_EQ(mine, md5Of(*other, table)) << table;
    }
}

// Only customers, orders and order items have to differ between seeds 7 and 11, and each of the
// three must do so by itself. Nothing is required here of the other tables, which may hold the
// same rows for any seed.
TEST_F(GeneratorTest, anotherSeed_givesOtherRows) {
    auto other = otherSeed_->session();
    for (const std::string table :
         {"nimbo_fin.cliente", "nimbo_ven.pedido", "nimbo_ven.item_pedido"}) {
        EXPECT_NE(md5Of(*pg_, table), md5Of(*other, table)) << table;
    }
}

// Calls the generator on the already filled first database and expects an error, recognised by a
// fragment of its message. The refusal also protects the fixture, since a run that went through
// could change the rows the other tests count.
TEST_F(GeneratorTest, secondRun_isRefused) {
    const std::string error = pg_->error("select nimbo_demo.gerar_dados(7, 15, '/tmp/x')");
    EXPECT_NE(error.find("já tem empresas"), std::string::npos) << error;
}

TEST_F(GeneratorTest, companies_oneForEachLayoutCodeWithTheirSettings) {
    // The aggregate has no distinct, so this exact text fixes the number of parameter rows as
    // well: five, with each layout code used once. The checks below that expect a count of 5 mean
    // every company because of this.
    EXPECT_EQ(pg_->value("select string_agg(layout_exportacao_dados::text, ',' order by "
                         "layout_exportacao_dados) "
                         "from nimbo_ven.parametros"),
              "1,2,3,4,5");
    // The distinct letters come out sorted, so this states that all three services are in use and
    // no other letter occurs. It does not say how many companies use each.
    EXPECT_EQ(
        pg_->value("select string_agg(distinct layout_integracao, '') from nimbo_ven.parametros"),
        "PTX");
    // These are the three letters that kListsSql maps to the invoice, issue and delivery dates.
    // Each of the three branches is thus chosen by at least one company.
    EXPECT_EQ(
        pg_->value(
            "select string_agg(distinct roteirizar_pedidos_filtro, '') from nimbo_ven.parametros"),
        "EFT");
    // the trips of the PathFind company are monitored through PathFind
    EXPECT_EQ(count("select count(*) from nimbo_ven.parametros where layout_exportacao_dados = 3 "
                    "and utiliza_monitoramento_viagem = 1 and layout_integracao = 'P'"),
              1);
    EXPECT_GE(
        count("select count(*) from nimbo_ven.parametros where roteirizacao_crossdocking = 1"), 1);
    EXPECT_EQ(count("select count(*) from nimbo_ven.parametros p where "
                    "p.caminho_gravacao_arquivo_exp = $1 || "
                    "'/empresa_' || p.codigo_empresa and p.roteirizar_pedidos is not null "
                    "and p.frete_padrao is not null and p.id_tipo_despesa_pedagio is not null "
                    "and p.id_categoria_viagem is not null",
                    {kFolder}),
              5);
    // each company has the API of its monitoring service, Trafegus its plan
    // code, Visilog its account, and every company its NF-e middleware
    EXPECT_EQ(count("select count(*) from nimbo_ven.parametros p where case p.layout_integracao "
                    "when 'P' then p.id_api_carga_pathfind when 'T' then p.id_api_carga_trafegus "
                    "when 'X' then p.id_api_ravex end is not null "
                    "and (p.layout_integracao <> 'T' or p.codigo_pgr_padrao is not null)"),
              5);
    EXPECT_EQ(count("select count(*) from nimbo_ven.parametros where layout_exportacao_dados = 2 "
                    "and usuario_ws_visilog is not null and senha_ws_visilog is not null"),
              1);
    // The pattern is open only at the front, so the host may carry a prefix but no port or path
    // behind it. The port is kept as text in a column of its own.
    EXPECT_EQ(
        count("select count(*) from nimbo_nfe.parametros where edoc_host like '%127.0.0.1' "
              "and edoc_porta = '18085' and edoc_usuario is not null and edoc_senha is not null"),
        5);
    EXPECT_EQ(count("select count(*) from nimbo_fis.empresa e where "
                    "nimbo.permissao_empresa(e.codigo_empresa) = 1"),
              5);
    // the company's own supplier record, found by its CNPJ (toll expenses)
    EXPECT_EQ(count("select count(distinct emp.codigo_empresa) from nimbo_fis.empresa emp "
                    "join nimbo_ven.entidade et on et.cpf_cnpj = emp.cgc "
                    "join nimbo_mat.fornecedor f on f.id_entidade = et.id_entidade"),
              5);
}

TEST_F(GeneratorTest, orders_coverEverySituationTheListsTellApart) {
    // Each pair holds a label for the failure message and an SQL condition on nimbo_ven.pedido
    // under the alias p. One order may meet several conditions, and one match among all companies
    // is enough for each.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"open", "situacao = 'A'"},
        {"released", "situacao = 'L'"},
        {"invoiced", "situacao = 'F' and data_faturamento is not null"},
        {"cancelled", "situacao = 'C'"},
        {"rejected", "situacao = 'R'"},
        {"blocked at SEFAZ", "situacao_sintegra = 'B'"},
        {"enabled at SEFAZ", "situacao_sintegra = 'H'"},
        {"not closed", "fechado = 0"},
        {"sent",
         "exists (select 1 from nimbo_ven.pedido_integracao i where i.sequencial_pedido = "
         "p.sequencial_pedido "
         "and i.situacao_integracao = 'E')"},
        {"sent and cancelled",
         "situacao = 'C' and exists (select 1 from nimbo_ven.pedido_integracao i "
         "where i.sequencial_pedido = p.sequencial_pedido)"},
        {"integration pending",
         "exists (select 1 from nimbo_ven.pedido_integracao i "
         "where i.sequencial_pedido = p.sequencial_pedido and i.situacao_integracao = 'P')"},
        {"on a load", "sequencial_romaneio is not null"},
        {"every item labelled",
         "not exists (select 1 from nimbo_ven.item_pedido i "
         "where i.sequencial_pedido = p.sequencial_pedido and i.rotulo is null)"},
        {"some items labelled",
         "exists (select 1 from nimbo_ven.item_pedido i where i.sequencial_pedido = "
         "p.sequencial_pedido and i.rotulo is null) and exists (select 1 from "
         "nimbo_ven.item_pedido i where i.sequencial_pedido = p.sequencial_pedido and "
         "i.rotulo is not null)"},
        {"delivered to another customer", "codigo_cliente_remessa is not null"},
        {"at a delivery place", "sequencial_local_entrega is not null"},
        {"older than the period", "data_emissao < nimbo.sysdate() - interval '31 days'"},
        {"with a service window", "hora_inicial is not null and hora_final > hora_inicial"},
    };
    // The condition is appended to the SQL text as it stands, so it has to come from the constant
    // list above and use the alias of this query.
    for (const auto& [name, condition] : cases) {
        EXPECT_GT(count(std::string("select count(*) from nimbo_ven.pedido p where ") + condition),
                  0)
            << name;
    }
    // An exact count, so the special cases must be found among the 15 orders of each company and
    // not added on top of them.
    EXPECT_EQ(count("select count(*) from nimbo_ven.pedido"), 5 * kOrdersPerCompany);
    // No order is issued after the fixed clock or more than 46 days before it. Together with the
    // "older than the period" case, this means that some orders are between 31 and 46 days old.
    EXPECT_EQ(count("select count(*) from nimbo_ven.pedido where data_emissao > nimbo.sysdate() "
                    "or data_emissao < nimbo.sysdate() - interval '46 days'"),
              0);
    // Both sides of each choice must occur among the items, such as shipped and not shipped. A
    // null in expedido counts as not shipped, which is why that condition goes through coalesce.
    for (const char* condition :
         {"tipo_unidade_medida = 'U'", "tipo_unidade_medida = 'K'", "expedido = 1",
          "coalesce(expedido, 0) = 0", "quantidade_peso is not null", "modo_embarque = 'B'",
          "peso_medio_estoque is not null"}) {
        EXPECT_GT(
            count(std::string("select count(*) from nimbo_ven.item_pedido where ") + condition), 0)
            << condition;
    }
}

// Runs kListsSql for each company and requires each list to have rows for at least one of them.
// The first two lists take closed orders without integration rows in the company's chosen
// situation and part them by whether situacao_sintegra is 'B'. The third needs only an integration
// row in 'E', so the order's own situation does not matter there. All three need an item without a
// label.
TEST_F(GeneratorTest, everyOrderList_hasRowsForSomeCompany) {
    // Index 0, 1 and 2 follow the column order of kListsSql: pending, inconsistent, sent.
    // Reordering the columns there means changing the messages below as well.
    std::vector<long> best(3, 0);
    for (int company = 1; company <= 5; ++company) {
        // The query gives one row of three counts even when nothing matches, so at(0) finds a row
        // and its values are not null. Company codes are taken to be 1 to 5.
        const auto row = pg_->rows(kListsSql, {std::to_string(company)}).at(0);
        for (size_t list = 0; list < 3; ++list) {
            best[list] = std::max(best[list], std::stol(*row[list]));
        }
    }
    EXPECT_GT(best[0], 0) << "Pendentes";
    EXPECT_GT(best[1], 0) << "Inconsistentes";
    EXPECT_GT(best[2], 0) << "Enviados";
}

TEST_F(GeneratorTest, loads_coverEveryMonitoringStatusOfEachService) {
    // Only these two services are checked by status_monitoramento. For 'X' the cases below look at
    // id_viagem_monitoramento, which is either set or null.
    for (const char* letter : {"P", "T"}) {
        // A load that was never monitored may have a null status, which coalesce counts as 0.
        // Since the text must match exactly, a status beyond 0 to 3 fails the test just as a
        // missing one does.
        EXPECT_EQ(
            pg_->value(
                "select string_agg(distinct coalesce(r.status_monitoramento, 0)::text, ',') "
                "from nimbo_ven.romaneio r join nimbo_ven.parametros p using (codigo_empresa) "
                "where p.layout_integracao = $1",
                {letter}),
            "0,1,2,3")
            << letter;
    }
    // Conditions on a load r and the settings p of its company. The last one combines the reasons
    // that exclude a load: made by hand, cancelled, with an outgoing invoice, or with lots already
    // recorded on its items.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Trafegus trip created",
         "p.layout_integracao = 'T' and r.status_monitoramento >= 1 "
         "and r.id_viagem_trafegus is not null"},
        {"Ravex trip sent", "p.layout_integracao = 'X' and r.id_viagem_monitoramento is not null"},
        {"Ravex trip not sent",
         "p.layout_integracao = 'X' and r.id_viagem_monitoramento is null and exists "
         "(select 1 from nimbo_mat.nota_saida n where n.sequencial_romaneio = "
         "r.sequencial_romaneio)"},
        {"PathFind route with points of interest",
         "p.layout_integracao = 'P' and not exists (select 1 from nimbo_ven.pedido o where "
         "o.sequencial_romaneio = "
         "r.sequencial_romaneio and (o.rota_monitoramento_id is null or o.rota_monitoramento_poi "
         "is null))"},
        {"PathFind orders without route id",
         "p.layout_integracao = 'P' and exists (select 1 from nimbo_ven.pedido o "
         "where o.sequencial_romaneio = r.sequencial_romaneio "
         "and o.rota_monitoramento_id is null)"},
        {"cancelled", "r.situacao = 'C'"},
        {"loading started",
         "exists (select 1 from nimbo_ven.pedido o join nimbo_ven.item_pedido i using "
         "(sequencial_pedido) join nimbo_ven.item_pedido_lote l using (sequencial_item_pedido) "
         "where o.sequencial_romaneio = r.sequencial_romaneio)"},
        {"with a transport document",
         "exists (select 1 from nimbo_fis.cte_viagem v "
         "where v.sequencial_romaneio = r.sequencial_romaneio)"},
        {"with a toll expense",
         "exists (select 1 from nimbo_fro.lancamento_despesa d join "
         "nimbo_fro.item_lancamento_despesa i using (sequencial_controle) "
         "where d.sequencial_romaneio = r.sequencial_romaneio)"},
        {"with a helper", "r.codigo_entregador is not null"},
        {"cross docking", "r.cross_docking = 1"},
        {"made by hand", "r.id_retorno_roteirizador is null"},
        {"unknown vehicle of a web-service import", "r.codigo_veiculo = 0"},
        {"undoable",
         "r.id_retorno_roteirizador is not null and r.situacao <> 'C' and not exists "
         "(select 1 from nimbo_mat.nota_saida n where n.sequencial_romaneio = "
         "r.sequencial_romaneio) "
         "and not exists (select 1 from nimbo_ven.pedido o join nimbo_ven.item_pedido i using "
         "(sequencial_pedido) join nimbo_ven.item_pedido_lote l using (sequencial_item_pedido) "
         "where o.sequencial_romaneio = r.sequencial_romaneio)"},
    };
    for (const auto& [name, condition] : cases) {
        EXPECT_GT(count(std::string(
                            "select count(*) from nimbo_ven.romaneio r join nimbo_ven.parametros p "
                            "using (codigo_empresa) where ") +
                        condition),
                  0)
            << name;
    }
    // returns of layouts 2 to 5, with the file of the file imports only
    EXPECT_EQ(pg_->value("select string_agg(x, ',' order by x) from (select distinct "
                         "p.layout_exportacao_dados || "
                         "case when r.arquivo is null then '-' else 'f' end as x from "
                         "nimbo_ven.retorno_roteirizador r "
                         "join nimbo_ven.parametros p using (codigo_empresa)) as y"),
              "2-,3f,4-,5f");
    EXPECT_GT(count("select count(*) from nimbo_ven.retorno_roteirizador_inconsis"), 0);
    // An order and the load it is on must belong to the same company. Orders without a load fall
    // out of the join and are not judged.
    EXPECT_EQ(count("select count(*) from nimbo_ven.pedido o join nimbo_ven.romaneio r using "
                    "(sequencial_romaneio) "
                    "where o.codigo_empresa <> r.codigo_empresa"),
              0);
}

// Checks the documents and access keys with the routines above and not with database functions. In
// the text of customer counts, "97:5:5:J" reads as ending 97, five customers, five distinct values
// of (codigo_cliente - 1) % 5, all of type J. With that formula customers 1, 6 and 11 share a home
// company. No entry for 94 is expected, so no customer may have that ending.
TEST_F(GeneratorTest, documents_haveValidCheckDigits) {
    // The columns that may be null are filtered, because the loop dereferences each value. The
    // companies and carriers have no such filter, so their document is required to be filled.
    const auto documents = pg_->rows(
        "select cgc from nimbo_fin.cliente where cgc is not null union all "
        "select cpf_cnpj from nimbo_ven.entidade where cpf_cnpj is not null union all "
        "select cgc from nimbo_fis.empresa union all select cgc from nimbo_ven.transportadora "
        "union all "
        "select cnpj_cpf from nimbo_fro.proprietario where cnpj_cpf is not null");
    // Without a minimum, an almost empty result would let the loop below pass with hardly anything
    // checked.
    ASSERT_GT(documents.size(), 50u);
    std::set<std::string> cnpjEndings;
    size_t cpfs = 0;
    for (const auto& row : documents) {
        EXPECT_TRUE(validDocument(*row[0])) << *row[0];
        // A punctuated CNPJ has 18 characters, so its two check digits start at index 16. A CPF
        // has 14 and is only counted.
        if (row[0]->size() == 18) {
            cnpjEndings.insert(row[0]->substr(16));
        } else {
            ++cpfs;
        }
    }
    EXPECT_GT(cpfs, 0u);
    // endings that make the NF-e simulator answer "not enabled", "two
    // registrations", "not registered", "failed", "long reply" and "late"
    for (const char* ending : {"00", "99", "98", "97", "96", "95"}) {
        EXPECT_EQ(cnpjEndings.count(ending), 1u) << ending;
    }
    // The last three (and 94) only five customers each, legal entities of
    // the five home companies.
    EXPECT_EQ(pg_->value("select string_agg(x, ',' order by x) from (select right(cgc, 2) || ':' "
                         "|| count(*) || ':' || count(distinct (codigo_cliente - 1) % 5) || ':' "
                         "|| string_agg(distinct tipo_pessoa, '') as x from nimbo_fin.cliente "
                         "where right(cgc, 2) in ('97', '96', '95', '94') group by right(cgc, 2)) "
                         "as y"),
              "95:5:5:J,96:5:5:J,97:5:5:J");

    // Each key is paired with the model number it must contain, 55 for an NF-e and 57 for a CT-e,
    // so that one loop can check both kinds.
    const auto keys = pg_->rows(
        "select chave_acesso, '55' from nimbo_nfe.nota_fiscal union all "
        "select chave_acesso, '57' from nimbo_fis.cte");
    ASSERT_FALSE(keys.empty());
    for (const auto& row : keys) {
        const std::string& key = *row[0];
        // This is an ASSERT because the substr calls below count on the full length: on a key that
        // is too short, substr(43) would throw. The test stops here instead, with the key in the
        // message.
        ASSERT_EQ(key.size(), 44u) << key;
        // The model follows the state (2 digits), the year and month (4) and the issuer's CNPJ
        // (14), hence offset 20.
        EXPECT_EQ(key.substr(20, 2), *row[1]) << key;
        // The last of the 44 digits is computed over the 43 before it, with weights 2 to 9
        // repeating from the right.
        EXPECT_EQ(std::to_string(checkDigit(key.substr(0, 43), 9)), key.substr(43)) << key;
    }
}

TEST_F(GeneratorTest, customersAndProducts_lookLikeAFoodDistributors) {
    // This name joins an apostrophe, an ampersand and accented letters, characters that quoting
    // and encoding have to survive. The doubled quote is SQL's way of writing one apostrophe.
    EXPECT_EQ(
        count("select count(*) from nimbo_fin.cliente where razao_social = 'José D''Ávila & Cia.'"),
        1);
    EXPECT_GT(count("select count(*) from nimbo_fin.cliente where razao_social ~ "
                    "'[ÁÂÃÇÉÊÍÓÔÕÚáâãçéêíóôõú]'"),
              10);
    // At least one customer needs several delivery places, so that code assuming one place per
    // customer can be told apart.
    EXPECT_GT(
        count("select count(*) from (select codigo_cliente from nimbo_fin.local_entrega group by 1 "
              "having count(*) > 1) as x"),
        0);
    EXPECT_GT(count("select count(*) from nimbo_fin.cliente where uf = 'EX' and "
                    "codigo_municipio_ibge = 9999999"),
              0);
    EXPECT_GT(count("select count(*) from nimbo_fin.local_entrega where uf is null"), 0);
    // coordinates of Brazilian customers lie in Brazil
    EXPECT_EQ(
        count(
            "select count(*) from nimbo_fin.cliente where uf <> 'EX' and latitude is not null and "
            "not (latitude::numeric between -34 and 6 and longitude::numeric between -74 and -34)"),
        0);
    // Keeps the range check above from passing merely because few customers have coordinates.
    EXPECT_GT(count("select count(*) from nimbo_fin.cliente where latitude is not null"), 40);
    // The customer's state must agree with the state of its municipality. Customers whose
    // municipality code has no row in nimbo_fin.cidade are left out by the join.
    EXPECT_EQ(count("select count(*) from nimbo_fin.cliente c join nimbo_fin.cidade d "
                    "using (codigo_municipio_ibge) where d.uf <> c.uf"),
              0);
    for (const char* table :
         {"nimbo_fin.regiao_venda", "nimbo_fin.representante", "nimbo_ven.setor_entrega",
          "nimbo_fin.tipo_cliente", "nimbo_fin.tipo_cadastro", "nimbo_mat.familia",
          "nimbo_mat.grupo", "nimbo.config_nimbo"}) {
        EXPECT_GT(count(std::string("select count(*) from ") + table), 0) << table;
    }
    // Categories with and without the customer check must both exist. The value 1 is also what the
    // pending orders in GeneratorNfeCheck are selected by.
    EXPECT_EQ(pg_->value("select string_agg(distinct consulta_sit_cliente_sefaz::text, ',') "
                         "from nimbo_ven.categoria_pedido"),
              "0,1");
    EXPECT_EQ(count("select count(*) from nimbo_ven.produto where not (peso_bruto >= peso_liquido "
                    "and peso_liquido > 0 and quantidade_caixa > 0 and preco_venda > 0)"),
              0);
    EXPECT_GT(count("select count(*) from nimbo_ven.produto where codigo_unidade_medida = 'KG'"),
              0);
    EXPECT_GT(count("select count(*) from nimbo_ven.produto where tipo_classificacao = 'CCO'"), 0);
    EXPECT_GT(count("select count(*) from nimbo_mat.grupo where ativo = 0"), 0);
}

TEST_F(GeneratorTest, vehicles_haveBothPlateKindsOwnersCarriersAndCrews) {
    // Counts the ways of writing found, keyed by label. Only the number of distinct labels is
    // checked at the end, not how often each occurs.
    std::map<std::string, int> kinds;
    for (const auto& row : pg_->rows("select numero_placa from nimbo_fro.equipamento")) {
        std::string plate;
        for (char c : *row[0]) {
            if (c != '-' && c != ' ') {
                plate += c;
            }
        }
        // The separators were removed above, so "ABC-1234" and "ABC 1234" are both judged as
        // "ABC1234". The two masks differ only at the fifth character, a digit in the old kind and
        // a letter in the other, so a plate cannot fit both.
        if (hasShape(plate, "AAA9999")) {
            ++kinds["old"];
        } else if (hasShape(plate, "AAA9A99")) {
            ++kinds["mercosul"];
        } else {
            // Records the failure and goes on, so one run reports each bad plate and not just the
            // first.
            ADD_FAILURE() << "plate " << *row[0];
        }
        // Counted in addition to the plate kind, which is why the map ends with three labels: two
        // kinds and this way of writing.
        if (plate != *row[0]) {
            ++kinds["written with a hyphen or blank"];
        }
    }
    EXPECT_EQ(kinds.size(), 3u);
    EXPECT_GT(count("select count(*) from nimbo_fro.equipamento where ativo_inativo = 'I'"), 0);
    EXPECT_GT(count("select count(*) from nimbo_fro.equipamento where codigo_modelo is null"), 0);
    EXPECT_GT(count("select count(*) from nimbo_fro.proprietario where cnpj_cpf is null"), 0);
    EXPECT_GT(count("select count(*) from nimbo_ven.transportadora"), 0);
    EXPECT_EQ(
        pg_->value(
            "select string_agg(distinct funcao, '' order by funcao) from nimbo_rh.funcionario"),
        "AMO");
    // The view must give a tipo_rodado for each row it returns, even though some vehicles are
    // required above to have no model.
    EXPECT_EQ(count("select count(*) from nimbo_fro.v_equipamento where tipo_rodado is null"), 0);
}

TEST_F(GeneratorTest, apiRegistry_pointsEveryResourceOfTheOperationsAtTheSimulators) {
    // The key joins the letter of layout_integracao and the port of the simulator, as in
    // "T:18083". Names that look alike, such as consultarliberacaoViagem and
    // consultaliberacaoViagem, are separate entries and each needs its own registry row.
    const std::map<std::string, std::vector<std::string>> resources = {
        {"X:18081",
         {"Authenticate",
          "enviarGrupoReferencia",
          "obterEstado",
          "obterCidade",
          "enviarPontoReferencia",
          "enviarProdutos",
          "enviarPedido",
          "enviarItensPedido",
          "enviarTipoVeiculo",
          "localizarTransportadora",
          "enviarVeiculo",
          "obterRotas",
          "obterItensRota",
          "cancelarRota",
          "cancelarPedido",
          "localizarViagemFaturadaIdentificador",
          "enviarViagemFaturada",
          "localizarEntrega",
          "enviarEntregas",
          "enviarNotasFiscais",
          "enviarItensNotasFiscais",
          "cancelarViagemFaturada"}},
        {"P:18082",
         {"Authenticate", "confirmarCarregamento", "consultarliberacaoViagem", "liberarViagem",
          "consultaliberacaoViagem", "reverterliberacaoViagem"}},
        {"T:18083",
         {"Authenticate", "BuscarVeiculo", "EnviarVeiculo", "BuscarMotorista", "EnviarMotorista",
          "BuscarAjudante", "EnviarAjudante", "BuscarTransportador", "EnviarTransportador",
          "InserirViagem", "AtualizarViagem", "cancelarViagem"}},
    };
    // the registry row as the integration engine reads it, through the API of
    // a company that uses the service
    const char* const sql = R"(
        select count(*)
          from nimbo_ven.parametros p
          join nimbo_mat.integracao_api api
            on api.id_integracao_api = case $1 when 'P' then p.id_api_carga_pathfind
                                               when 'T' then p.id_api_carga_trafegus
                                               else p.id_api_ravex end
          join nimbo_mat.integracao_recurso recurso_api on recurso_api.id_integracao_api = api.id_integracao_api
         where p.layout_integracao = $1 and upper(recurso_api.nome_recurso) = upper($2)
           and api.url || recurso_api.stored_procedure like 'http://127.0.0.1:' || $3 || '/%'
           and trim(api.usuario) <> '' and trim(api.senha) <> '')";
    for (const auto& [service, names] : resources) {
        // The letter is one character and the colon sits at index 1, so the port begins at index
        // 2. A key with a longer letter code would break this split.
        const std::string letter = service.substr(0, 1);
        const std::string port = service.substr(2);
        for (const auto& name : names) {
            // One registry row is counted once for each company whose settings point to its API,
            // so the count may exceed 1 and only zero is an error. Names are compared in upper
            // case there, so differences in case do not matter.
            EXPECT_GT(count(sql, {letter, name, port}), 0) << service << " " << name;
        }
    }
    EXPECT_GT(count("select count(*) from nimbo_mat.integracao_api where trim(dominio) <> ''"), 0);
    // These paths must carry the :idRoute placeholder. Here the name is compared exactly and has
    // to occur once, unlike in the loop above.
    for (const char* path :
         {"liberarViagem", "consultaliberacaoViagem", "reverterliberacaoViagem"}) {
        EXPECT_EQ(count("select count(*) from nimbo_mat.integracao_recurso where nome_recurso = $1 "
                        "and stored_procedure like '%:idRoute%'",
                        {path}),
                  1)
            << path;
    }
    // the route import starts at a readable pointer
    EXPECT_EQ(
        pg_->value(
            "select to_char(to_timestamp(ponteiro_integracao, 'DD/MM/YYYY HH24:MI:SS'), "
            "'DD/MM/YYYY HH24:MI:SS') = ponteiro_integracao from nimbo_mat.integracao_recurso "
            "where nome_recurso = 'obterRotas'"),
        "t");
}

// With enough orders, the pending list of every company has orders whose
// customer check (a category that asks for it, not checked yet) meets each
// kind of NF-e answer: once each for the failing, long and late ones.
TEST(GeneratorNfeCheck, pendingOrdersOfEachCompany_meetEveryKindOfAnswer) {
    // The shared databases have only 15 orders per company, so this test generates its own with
    // 60, or 300 in all. The session is declared after the database and is therefore closed before
    // it.
    const DemoDatabase demo(7, 60);
    const auto pg = demo.session();
    // Each row is keyed by company and the last two digits of the customer's CNPJ, such as "3:97",
    // with the number of matching orders. Requiring codigo_cliente_remessa to be null makes the
    // customer joined here the same one that kListsSql picks with its coalesce.
    const auto rows = pg->rows(R"(
        select p.codigo_empresa || ':' || right(c.cgc, 2), count(*)
          from nimbo_ven.pedido p
          join nimbo_fin.cliente c on c.codigo_cliente = p.codigo_cliente
          join nimbo_ven.categoria_pedido cp using (sequencial_categoria_pedido)
          join nimbo_ven.parametros par on par.codigo_empresa = p.codigo_empresa
         where cp.consulta_sit_cliente_sefaz = 1 and c.tipo_pessoa = 'J' and p.fechado = 1
           and p.situacao = par.roteirizar_pedidos and p.situacao_sintegra is null
           and p.sequencial_romaneio is null and p.codigo_cliente_remessa is null
           and not exists (select 1 from nimbo_ven.pedido_integracao i
                            where i.sequencial_pedido = p.sequencial_pedido)
           and case par.roteirizar_pedidos_filtro when 'F' then p.data_faturamento
                                                  when 'E' then p.data_emissao
                                                  when 'T' then p.data_entrega end
               between date_trunc('day', nimbo.sysdate()) - interval '30 days'
                   and date_trunc('day', nimbo.sysdate())
         group by 1)");
    std::map<std::string, long> orders;
    for (const auto& row : rows) {
        orders[*row[0]] = std::stol(*row[1]);
    }
    for (int company = 1; company <= 5; ++company) {
        for (const std::string ending : {"00", "99", "98"}) {
            // operator[] creates a missing key with 0, so a combination without orders fails with
            // a count of 0 and the company and ending in the message.
            EXPECT_GE(orders[std::to_string(company) + ":" + ending], 1)
                << company << " " << ending;
        }
        for (const std::string ending : {"97", "96", "95"}) {
            // Exactly one order each, so a second one fails as well as none.
            EXPECT_EQ(orders[std::to_string(company) + ":" + ending], 1)
                << company << " " << ending;
        }
        // Uses count and not operator[], since here the key itself must be absent.
        EXPECT_EQ(orders.count(std::to_string(company) + ":94"), 0u) << company;
    }
}
