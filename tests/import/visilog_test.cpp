// The Visilog route import: the route service client against the simulator
// over loopback, the import of its route list into loads on a real database,
// and the window that lists what was not imported.

#include <QTableView>
#include <QXmlStreamReader>

#include <nlohmann/json.hpp>

#include "fixture.h"
#include "import/importacao_visilog.h"
#include "import/servico_visilog.h"
#include "platform/net/http_client.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/scripted_dialogs.h"
#include "sim/visilog.h"

namespace imptest {
namespace {

using integracao::ContaVisilog;
using integracao::EntradaVisilog;
using integracao::ImportacaoVisilog;
using integracao::ResultadoImportacao;

// Compared as a whole string against the messages of a result, so the import's wording has to
// match it character by character.
const char* const kSucesso = "Arquivo importado com sucesso!";
const char* const kComInconsistencias =
    "Os pedidos listados não foram importados, existe(m) inconsistência(s) nos dados! Favor "
    "verique.";
// The beginning of a failure message; what follows depends on the cause. Tests therefore join it
// with the expected cause and check how the message starts, not the whole text.
const char* const kErro = "Não foi possível importar o arquivo. Ocorreu o seguinte erro: ";

// Company 1 of the fixture, with a vehicle whose owner is a registered
// carrier (by the owner's tax number).
class VisilogTest : public ImportTest {
protected:
    // No key joins the owner to the carrier: vehicle 10 leads to owner 4, whose tax number equals
    // that of entity 20, which carrier 30 points to. Changing one of the two numbers breaks the
    // chain, and the load of CAR0001 would no longer get carrier 30. The plate is registered with
    // a hyphen while the routes send it without one, so the lookup has to bridge that difference
    // too.
    void SetUp() override {
        ImportTest::SetUp();
        banco_->exec(
            "insert into nimbo_fro.proprietario (codigo_proprietario, descricao, cnpj_cpf) "
            "values (4, 'TRANSPORTES RÁPIDO', '11.111.111/0001-11');"
            "insert into nimbo_ven.entidade (id_entidade, nome, cpf_cnpj) "
            "values (20, 'TRANSPORTES RÁPIDO', '11.111.111/0001-11');"
            "insert into nimbo_ven.transportadora (sequencial_transportadora, id_entidade, "
            "razao_social) values (30, 20, 'TRANSPORTES RÁPIDO');"
            "insert into nimbo_fro.equipamento (codigo_equipamento, numero_placa, "
            "ativo_inativo, codigo_proprietario) values (10, 'CAR-0001', 'A', 4);");
    }

    // Builds a new importer for each call, so nothing carries over between runs except what is in
    // the database. The freight mode defaults to "2", which the first test expects to find on its
    // loads; a test that needs another value passes it.
    ResultadoImportacao importaVisilog(const std::string& json, std::string frete = "2") {
        EntradaVisilog e;
        e.arquivoJSon = json;
        e.empresa = 1;
        e.fretePadrao = std::move(frete);
        return ImportacaoVisilog(db_, dialogos_).processaRetorno(e);
    }
};

// A route object of the service.
std::string rota(const std::string& placa, const std::string& codigo,
                 const std::vector<std::pair<std::string, std::string>>& paradas) {
    // The arguments are pasted in as raw JSON, which lets a test send a number, a text or
    // something malformed. A text must therefore bring its own quotes: R"("CAR0001")" for the
    // plate, but plain 71 for a numeric code. ROT_OUTRO is a member that no expected result
    // mentions, there to show that extra members do no harm.
    std::string s = R"({"ROT_CODROTA":)" + codigo + R"(,"ROT_PLACA":)" + placa +
                    R"(,"ROT_OUTRO":1,"ROT_LISTPED":[)";
    for (size_t i = 0; i < paradas.size(); ++i) {
        // The route code is repeated in each stop, as PED_ROTA. The stop ("1001", "1") of route 71
        // becomes {"PED_DOC":1001,"PED_ROTA_SEQ":1,"PED_ROTA":71}, with a comma in front from the
        // second stop on.
        s += (i ? "," : "") + std::string(R"({"PED_DOC":)") + paradas[i].first +
             R"(,"PED_ROTA_SEQ":)" + paradas[i].second + R"(,"PED_ROTA":)" + codigo + "}";
    }
    return s + "]}";
}

TEST_F(VisilogTest, eachRouteBecomesALoadLoadedInReversedDeliveryOrder) {
    // The second route lists its stops out of sequence, which shows that the position follows
    // PED_ROTA_SEQ and not the place in the list. With two stops, 1005 (sequence 2) gets 2 - 2 + 1
    // = 1 and 1004 (sequence 1) gets 2 - 1 + 1 = 2.
    const ResultadoImportacao r = importaVisilog(
        "[" + rota(R"("CAR0001")", "71", {{"1001", "1"}, {"1002", "2"}, {"1003", "3"}}) + "," +
        rota(R"("ABC 1234")", "72", {{"1005", "2"}, {"1004", "1"}}) + "]");
    EXPECT_EQ(mensagens(r), std::vector<std::string>{kSucesso});
    // Stops the test here on failure, because the queries below are built with the id of the
    // return.
    ASSERT_TRUE(r.importado());
    const auto id = static_cast<long long>(r.idRetorno);
    // The loads of a run are numbered from 1001 in these tests, which is why the queries pick out
    // the new ones with sequencial_romaneio > 1000.
    EXPECT_EQ(r.romaneios, (std::vector<std::int64_t>{1001, 1002}));
    EXPECT_TRUE(r.inconsistencias.empty());
    // concat_ws skips null arguments, so a null column would vanish from the text instead of
    // showing as a gap. Columns that may be null are therefore tested with "is null" or wrapped in
    // coalesce with a marker such as '-', 0 or -1.
    EXPECT_EQ(valor("select concat_ws('|', codigo_empresa, nome_arquivo, situacao, "
                    "arquivo is null) from nimbo_ven.retorno_roteirizador "
                    "where id_retorno_roteirizador = " +
                    std::to_string(id)),
              "1|WSVisilog.txt|F|t");
    // The load of each route: its vehicle, plate and carrier, what Visilog
    // writes, and FRETE and VALOR_PEDAGIO left alone.
    EXPECT_EQ(valor("select string_agg(concat_ws(',', sequencial_romaneio, codigo_empresa, "
                    "tipo_transporte, codigo_veiculo, placa_veiculo, "
                    "coalesce(sequencial_transportadora, 0), codigo_modalidade_frete, "
                    "coalesce(frete, '-'), coalesce(valor_pedagio, -1), km_final, liberado, "
                    "local_expedicao, usuario_visto = current_user, data, "
                    "id_retorno_roteirizador = " +
                    std::to_string(id) +
                    "), ';' order by sequencial_romaneio) from nimbo_ven.romaneio "
                    "where sequencial_romaneio > 1000"),
              "1001,1,TE,10,CAR0001,30,2,-,-1,0.000,1,L,t,2026-03-31 10:00:00,t;"
              "1002,1,TE,7,ABC 1234,0,2,-,-1,0.000,1,L,t,2026-03-31 10:00:00,t");
    // Orders: the last delivered is loaded first; the link rows carry the
    // plate, the position and Visilog's route code.
    EXPECT_EQ(valor("select string_agg(concat_ws(',', p.sequencial_pedido, p.sequencial_romaneio, "
                    "p.ordem_carregamento, coalesce(p.ordem_entrega, 0), "
                    "p.usuario_inclusao_romaneio = current_user, p.data_inclusao_romaneio, "
                    "l.placa, l.ordem_carregamento, l.codigo_rota_visilog), ';' "
                    "order by p.sequencial_pedido) from nimbo_ven.pedido p "
                    "join nimbo_ven.retorno_roteirizador_pedido l "
                    "on l.sequencial_pedido = p.sequencial_pedido"),
              "1001,1001,3,0,t,2026-03-31 10:00:00,CAR0001,3,71;"
              "1002,1001,2,0,t,2026-03-31 10:00:00,CAR0001,2,71;"
              "1003,1001,1,0,t,2026-03-31 10:00:00,CAR0001,1,71;"
              "1004,1002,2,0,t,2026-03-31 10:00:00,ABC 1234,2,72;"
              "1005,1002,1,0,t,2026-03-31 10:00:00,ABC 1234,1,72");
}

// Three stops numbered 1, 3 and 5 get 3 - 1 + 1 = 3, 3 - 3 + 1 = 1 and 3 - 5 + 1 = -1: zero and
// negative positions are accepted and stored as they come out. An order is refused when its
// sequence is missing or not whole, or when the position leaves the range of a 32-bit integer.
TEST_F(VisilogTest, stopSequencesOutsideOneToTheStopCountStillLinkEveryOrder) {
    // Visilog may number a route's stops in a plan that counts stops this
    // list leaves out: the position is stops - sequence + 1 whatever the
    // sequence, as long as the integer position column holds it.
    banco_->exec(
        "insert into nimbo_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, "
        "codigo_cliente, codigo_representante, sequencial_categoria_pedido, situacao, "
        "data_emissao) select 3000 + g, 1, 3000 + g, 4711, 12, 1, 'L', '2026-03-30' "
        "from generate_series(1, 20) g");
    // One stop of a case. An empty sequencia leaves PED_ROTA_SEQ out of the JSON altogether, which
    // is not the same as sending an empty text.
    struct Parada {
        long long pedido;
        std::string sequencia;  // as the JSON carries it
        std::string esperado;   // the loading position, or the inconsistency (with blanks)
    };
    // Each case becomes one route, with codes counted from 1 in this order. The expected messages
    // name routes 7 and 8, so a case inserted before those two shifts their codes and breaks the
    // texts. At the column's edges, with two stops, 2 + 2147483644 + 1 = 2147483647 and 2 -
    // 2147483651 + 1 = -2147483648 just fit; with four stops, 4 + 2147483646 + 1 = 2147483651 does
    // not. Refused stops still count: 3016 and 3020 get 4 - 1 + 1 = 4.
    const struct {
        const char* caso;
        std::vector<Parada> paradas;
    } casos[] = {
        {"skips numbers", {{3001, "1", "3"}, {3002, "3", "1"}, {3003, "5", "-1"}}},
        {"numbered after other routes' stops", {{3004, "7", "-4"}, {3005, "8", "-5"}}},
        {"starts at zero", {{3006, "0", "3"}, {3007, "1", "2"}}},
        {"negative", {{3008, "-2", "4"}}},
        {"text and a whole float", {{3009, R"("12")", "-9"}, {3010, "2.0", "1"}}},
        {"the column's edges",
         {{3011, "-2147483644", "2147483647"}, {3012, "2147483651", "-2147483648"}}},
        {"beyond the column",
         {{3013, "-2147483646",
           "A sequência de entrega do pedido na rota 7 está fora do limite aceito: -2147483646 "
           "(a rota tem 4 paradas)."},
          {3014, "2147483654",
           "A sequência de entrega do pedido na rota 7 está fora do limite aceito: 2147483654 "
           "(a rota tem 4 paradas)."},
          {3015, "1e30",
           "A sequência de entrega do pedido na rota 7 está fora do limite aceito: 1e+30 (a rota "
           "tem 4 paradas)."},
          {3016, "1", "4"}}},
        {"not a whole number",
         {{3017, "2.5",
           "A sequência de entrega do pedido na rota 8 não é um número inteiro: \"2.5\"."},
          {3018, R"("x")",
           "A sequência de entrega do pedido na rota 8 não é um número inteiro: \"x\"."},
          {3019, "", "O pedido na rota 8 não tem sequência de entrega."},
          {3020, "1", "4"}}},
    };
    std::string json = "[";
    int codigo = 0;
    for (const auto& c : casos) {
        // The comma is decided while codigo still holds the previous route's code, 0 before the
        // first route; the increment follows in the next statement. Swapping the two would put a
        // comma right after the opening bracket.
        json += std::string(codigo > 0 ? "," : "") + R"({"ROT_CODROTA":)";
        json += std::to_string(++codigo) + R"(,"ROT_PLACA":"CAR0001","ROT_LISTPED":[)";
        for (size_t i = 0; i < c.paradas.size(); ++i) {
            const Parada& p = c.paradas[i];
            // PED_ROTA is left out of these stops, so the expected messages can take the route
            // number from ROT_CODROTA alone.
            json += std::string(i ? "," : "") + R"({"PED_DOC":)" + std::to_string(p.pedido) +
                    (p.sequencia.empty() ? "" : R"(,"PED_ROTA_SEQ":)" + p.sequencia) + "}";
        }
        json += "]}";
    }
    const ResultadoImportacao r = importaVisilog(json + "]");
    // Even the two cases with refusals hold one good stop (3016 and 3020), so every route ends up
    // with a load.
    EXPECT_EQ(r.romaneios.size(), std::size(casos));
    // A line of this list reads order;plate;description, the form in which the refusals are looked
    // up below.
    const std::vector<std::string> recusas = lista(r);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        for (const Parada& p : c.paradas) {
            SCOPED_TRACE(p.pedido);
            const std::string n = std::to_string(p.pedido);
            // Positions such as "-4" contain no blank while the messages do, so a blank tells a
            // refusal from a position. For a refused order the inner join finds no link row, and
            // the query is expected to give an empty text.
            const bool aceito = p.esperado.find(' ') == std::string::npos;
            // The order and its link row carry the same position.
            EXPECT_EQ(valor("select concat_ws(',', p.ordem_carregamento, l.ordem_carregamento) "
                            "from nimbo_ven.pedido p join nimbo_ven.retorno_roteirizador_pedido l "
                            "on l.sequencial_pedido = p.sequencial_pedido "
                            "and l.id_retorno_roteirizador = " +
                            std::to_string(r.idRetorno) + " where p.sequencial_pedido = " + n),
                      aceito ? p.esperado + "," + p.esperado : "");
            if (!aceito) {
                // Looks the line up anywhere in the list, so the order of the refusals is not
                // fixed here. The total checked after the loop rules out extra ones.
                EXPECT_NE(std::find(recusas.begin(), recusas.end(), n + ";CAR0001;" + p.esperado),
                          recusas.end());
            }
        }
    }
    // Three refusals from route 7 (3013, 3014, 3015) and three from route 8 (3017, 3018, 3019).
    EXPECT_EQ(recusas.size(), 6u);
    EXPECT_EQ(r.fim, integracao::ResultadoImportacao::Fim::ComInconsistencias);
}

// An unknown vehicle does not stop the route: the load is written with vehicle 0 and the plate as
// it was sent, and the order is linked to it. The run still counts as imported and shows the
// success message, although a row is stored to tell the planner about the plate.
TEST_F(VisilogTest, unregisteredPlateGivesVehicleZeroAndOnlyAStoredRow) {
    // An inactive vehicle is not one; an empty default freight stays empty.
    const ResultadoImportacao r =
        importaVisilog("[" + rota(R"("INA-0001")", "5", {{"1001", "1"}}) + "]", "");
    EXPECT_TRUE(r.importado());
    EXPECT_EQ(mensagens(r), std::vector<std::string>{kSucesso});
    // The marker 'nulo' proves that the empty freight mode reaches the column as null and not as
    // an empty text.
    EXPECT_EQ(valor("select concat_ws(',', codigo_veiculo, placa_veiculo, "
                    "coalesce(codigo_modalidade_frete, 'nulo')) from nimbo_ven.romaneio "
                    "where sequencial_romaneio = 1001"),
              "0,INA-0001,nulo");
    EXPECT_EQ(valor("select sequencial_romaneio from nimbo_ven.pedido where sequencial_pedido = "
                    "1001"),
              "1001");
    // The row concerns the vehicle and not an order, so its order number is 0.
    EXPECT_EQ(lista(r), std::vector<std::string>{"0;INA-0001;Veículo não cadastrado."});
    // The stored row carries the load number, so it can be traced to load 1001. Its date is cut to
    // midnight, whereas the loads of the first test keep the time, 10:00:00.
    EXPECT_EQ(
        valor("select concat_ws(',', sequencial_romaneio, sequencial_pedido, placa, "
              "data_importacao, codigo_empresa) from nimbo_ven.retorno_roteirizador_inconsis"),
        "1001,0,INA-0001,2026-03-31 00:00:00,1");
}

// Several kinds of refusal share one run, and the order of the routes matters. Order 1001 is taken
// by route 3, so route 4 finds it linked to load 1003. Order 1004 fails in route 3, is linked by
// the first stop of route 5 and refused at the second, which names load 1005.
TEST_F(VisilogTest, problemsAreStoredAtOnceAndWhatPassedIsImported) {
    // An earlier run's row of order 1004 is replaced by this run's.
    banco_->exec(
        "insert into nimbo_ven.retorno_roteirizador_inconsis (id_inconsistencia, "
        "sequencial_pedido, descricao_inconsistencia, codigo_empresa, data_importacao) "
        "values (900, 1004, 'antiga', 1, '2026-03-01')");
    // Far beyond the 10 characters that the message gives as the limit. The stored row for this
    // route has no plate, which the query further down shows as '-'.
    const std::string placa40(40, 'P');
    // Routes 3 and 6 are written by hand because rota() gives every stop all three members and
    // every route a stop list. Route 3 needs stops without an order number or a sequence, and
    // route 6 has no ROT_LISTPED at all.
    const ResultadoImportacao r = importaVisilog(
        "[" + rota(R"("")", R"("R-VAZIA")", {{"1006", "1"}}) + "," +
        rota("\"" + placa40 + "\"", "2", {{"1006", "1"}}) + "," +
        R"({"ROT_CODROTA":3,"ROT_PLACA":"ABC-1234","ROT_LISTPED":[{"PED_ROTA_SEQ":1,"PED_ROTA":3},)"
        R"({"PED_DOC":"abc","PED_ROTA_SEQ":2},{"PED_DOC":1001,"PED_ROTA_SEQ":3,"PED_ROTA":3},)"
        R"({"PED_DOC":1004,"PED_ROTA_SEQ":2.5},{"PED_DOC":1002}]},)" +
        rota(R"("XYZ9876")", "4",
             {{"2001", "1"}, {"1011", "2"}, {"1012", "3"}, {"1013", "4"}, {"1001", "5"}}) +
        "," + rota(R"("XYZ9876")", "5", {{"1004", "1"}, {"1004", "2"}}) + "," +
        R"({"ROT_CODROTA":6,"ROT_PLACA":"XYZ9876"}])");
    // Refusals that leave orders out change the outcome even though two loads were written, and
    // they are reported in one message instead of one for each order.
    EXPECT_EQ(r.fim, integracao::ResultadoImportacao::Fim::ComInconsistencias);
    EXPECT_EQ(mensagens(r), std::vector<std::string>{kComInconsistencias});
    // The lines come in the order in which the routes and stops were read, not sorted by order
    // number. Stops are counted from 1 in the texts, and problems that belong to no known order
    // carry order 0.
    EXPECT_EQ(lista(r), (std::vector<std::string>{
                            "0;;Placa não Cadastrada para a Rota: R-VAZIA",
                            "0;;A placa \"" + placa40 + "\" da rota 2 tem mais de 10 caracteres.",
                            "0;ABC-1234;A parada 1 da rota 3 não tem número de pedido.",
                            "0;ABC-1234;A parada 2 da rota 3 tem um número de pedido inválido: abc",
                            "1002;ABC-1234;O pedido na rota 3 não tem sequência de entrega.",
                            "2001;XYZ9876;O pedido não é da empresa selecionada.",
                            "1011;XYZ9876;O pedido está cancelado ou reprovado.",
                            "1012;XYZ9876;O pedido está cancelado ou reprovado.",
                            "1013;XYZ9876;O pedido já está vinculado ao romaneio 900.",
                            "1001;XYZ9876;O pedido já está vinculado ao romaneio 1003.",
                            "1004;XYZ9876;O pedido já está vinculado ao romaneio 1005.",
                        }));
    // Loads: route 3 (only 1001 passed) and route 5 (1004, once); the empty
    // plate, the long plate, the route whose orders all failed and the one
    // without stops leave none, though each took a load id. Route 3's row of
    // 1004 (a sequence that is not whole) gave way to route 5's.
    EXPECT_EQ(r.romaneios, (std::vector<std::int64_t>{1003, 1005}));
    EXPECT_EQ(valor("select string_agg(sequencial_romaneio::text, ',' order by 1) "
                    "from nimbo_ven.romaneio where sequencial_romaneio > 1000"),
              "1003,1005");
    // Stops without a usable order still count for the position: route 3 has five stops, so 1001
    // with sequence 3 gets 5 - 3 + 1 = 3. Route 5 has two, so the first stop of 1004 gets 2 - 1 +
    // 1 = 2, and its repetition does not overwrite that.
    EXPECT_EQ(valor("select string_agg(concat_ws(',', sequencial_pedido, sequencial_romaneio, "
                    "ordem_carregamento), ';' order by sequencial_pedido) from nimbo_ven.pedido "
                    "where sequencial_romaneio > 1000"),
              "1001,1003,3;1004,1005,2");
    // One link for 1001 and one for 1004; the second stop of 1004 must not add another.
    EXPECT_EQ(numero("select count(*) from nimbo_ven.retorno_roteirizador_pedido"), 2);
    // Every row is stored, one per order (the old row of 1004 and its first
    // refusal gone), and key 1 lists exactly this run's.
    EXPECT_EQ(valor("select string_agg(concat_ws(',', sequencial_pedido, sequencial_romaneio, "
                    "coalesce(placa, '-')), ';' order by id_inconsistencia) "
                    "from nimbo_ven.retorno_roteirizador_inconsis"),
              "0,1001,-;0,1002,-;0,1003,ABC-1234;0,1003,ABC-1234;1002,1003,ABC-1234;"
              "2001,1004,XYZ9876;1011,1004,XYZ9876;1012,1004,XYZ9876;1013,1004,XYZ9876;"
              "1001,1004,XYZ9876;1004,1005,XYZ9876");
    // The four rows with order 0 are among the eleven: replacing a row by its order number must
    // not apply to 0, or the problems of different routes would wipe each other out.
    EXPECT_EQ(numero("select count(*) from nimbo.clausula_in where chave = 1 and numero in "
                     "(select id_inconsistencia from nimbo_ven.retorno_roteirizador_inconsis)"),
              11);
}

// The whole list is checked before the first write. Several cases put a sound route or stop in
// front of the broken one, and not even that part may be imported. The messages count routes and
// stops from 1 and add the route's code where it has one.
TEST_F(VisilogTest, aListThatCannotBeReadWritesNothing) {
    // Taken once, before all the cases. Every case is compared with this same state, so a write by
    // one case also shows up in those after it.
    const std::string antes = estado();
    const struct {
        const char* json;
        // What must follow kErro at the start of the message. It may stop short: for "T|[]" the
        // details after the colon are left open.
        const char* motivo;
    } casos[] = {
        {"T|[]", "A resposta do serviço de rotas não é uma lista de rotas em JSON: "},
        {R"({"ROT_PLACA":"ABC1234"})",
         "A resposta do serviço de rotas não é uma lista de rotas em JSON: object"},
        {R"([{"ROT_PLACA":"ABC1234","ROT_LISTPED":[]}, 7])",
         "A rota 2 da lista não é um objeto JSON."},
        {R"([{"ROT_CODROTA":"R9","ROT_LISTPED":[{"PED_DOC":1001,"PED_ROTA_SEQ":1}]}])",
         "A rota 1 da lista (código R9) não tem o campo ROT_PLACA."},
        {R"([{"ROT_CODROTA":4,"ROT_PLACA":"ABC1234","ROT_LISTPED":{"PED_DOC":1}}])",
         "O campo ROT_LISTPED da rota 1 da lista (código 4) não é uma lista."},
        {R"([{"ROT_PLACA":"ABC1234","ROT_LISTPED":[{"PED_DOC":1001,"PED_ROTA_SEQ":1}, "x"]}])",
         "A parada 2 da rota 1 da lista não é um objeto JSON."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.json);
        const ResultadoImportacao r = importaVisilog(c.json);
        EXPECT_EQ(r.fim, integracao::ResultadoImportacao::Fim::Falhou);
        // Has to hold before element 0 is read below.
        ASSERT_EQ(r.mensagens.size(), 1u);
        // rfind with position 0 can match at the very start and nowhere else, so a result of 0
        // means "starts with". The other tests use the same idiom.
        EXPECT_EQ(r.mensagens[0].text.toStdString().rfind(std::string(kErro) + c.motivo, 0), 0u)
            << r.mensagens[0].text.toStdString();
        EXPECT_EQ(estado(), antes);
    }
}

// The routes are committed one by one: losing the connection in the second must leave the first
// complete, with load, links and orders, and undo whatever the second had begun. The message then
// has to say where the finished routes are, since the planner cannot simply import the same list
// again.
TEST_F(VisilogTest, connectionLostMidwayKeepsWholeRoutesOnly) {
    // The server ends the session when the second load is written.
    banco_->exec(
        "create function nimbo_ven.corta_sessao() returns trigger language plpgsql as $$ "
        "begin if new.sequencial_romaneio = 1002 then "
        "perform pg_terminate_backend(pg_backend_pid()); end if; return new; end $$;"
        "create trigger corta_sessao before insert on nimbo_ven.romaneio "
        "for each row execute function nimbo_ven.corta_sessao();");
    // The first route takes load 1001 and passes the trigger. The second takes 1002, whose insert
    // ends the session that runs it.
    const ResultadoImportacao r =
        importaVisilog("[" + rota(R"("ABC1234")", "1", {{"1001", "1"}, {"1002", "2"}}) + "," +
                       rota(R"("XYZ9876")", "2", {{"1003", "1"}, {"1004", "2"}}) + "]");
    EXPECT_EQ(r.fim, integracao::ResultadoImportacao::Fim::Falhou);
    ASSERT_EQ(r.mensagens.size(), 1u);
    const std::string m = r.mensagens[0].text.toStdString();
    // The planner reads that the connection was lost, not libpq's words.
    EXPECT_EQ(m.rfind(std::string(kErro) + "A conexão com o banco de dados foi perdida.\n", 0), 0u)
        << m;
    // Seen from another session: the first route whole, nothing of the second.
    platform::db::Connection outra;
    // The import's own session is gone by now, so the check opens one of its own on the same
    // database. A separate session also sees nothing but committed data.
    outra.setParams({"SERVER NAME=" + banco_->conninfo()});
    outra.open();
    platform::db::Query q(outra);
    q.setSql(
        "select concat_ws('|', (select count(*) from nimbo_ven.retorno_roteirizador), "
        "(select string_agg(sequencial_romaneio::text, ',') from nimbo_ven.romaneio "
        "where sequencial_romaneio > 1000), "
        "(select string_agg(sequencial_pedido || ':' || ordem_carregamento, ',' order by 1) "
        "from nimbo_ven.retorno_roteirizador_pedido), "
        "(select string_agg(sequencial_pedido || ':' || coalesce(sequencial_romaneio, 0), ',' "
        "order by sequencial_pedido) from nimbo_ven.pedido where sequencial_pedido < 1005))");
    q.open();
    // One return, one load, and the links 1001:2 and 1002:1 (two stops, reversed). Orders 1003 and
    // 1004 show 0, so they are free for another import.
    EXPECT_EQ(q.value(0, 0).toString(), "1|1001|1001:2,1002:1|1001:1001,1002:1001,1003:0,1004:0");
    platform::db::Query ultimo(outra);
    // The id is read from the database because the test does not fix its value. A single return
    // exists at this point, so max() finds that one.
    ultimo.setSql("select max(id_retorno_roteirizador) from nimbo_ven.retorno_roteirizador");
    ultimo.open();
    EXPECT_NE(m.find("As rotas lidas antes do erro ficaram importadas no retorno " +
                     ultimo.value(0, 0).toString() + "."),
              std::string::npos)
        << m;
}

TEST_F(VisilogTest, manyRoutesOfAGeneratedList) {
    // 200 routes of 3 new orders each.
    banco_->exec(
        "insert into nimbo_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, "
        "codigo_cliente, codigo_representante, sequencial_categoria_pedido, situacao, "
        "data_emissao) select 5000 + g, 1, 5000 + g, 4711, 12, 1, 'L', '2026-03-30' "
        "from generate_series(0, 599) g");
    // The database writes the JSON itself. Route r holds the orders 5000 + 3r to 5002 + 3r with
    // sequences 1 to 3, so r = 199 ends with order 5599 and no order appears twice. All routes
    // share one plate, which shows that a vehicle may receive many loads in one run.
    const std::string json = valor(
        "select json_agg(json_build_object('ROT_CODROTA', r, 'ROT_PLACA', 'ABC1234', "
        "'ROT_LISTPED', (select json_agg(json_build_object('PED_DOC', 5000 + 3 * r + s, "
        "'PED_ROTA_SEQ', s + 1, 'PED_ROTA', r)) from generate_series(0, 2) s)) order by r) "
        "from generate_series(0, 199) r");
    const ResultadoImportacao r = importaVisilog(json);
    EXPECT_TRUE(r.importado());
    EXPECT_EQ(r.romaneios.size(), 200u);
    // The positions in a load are 3, 2 and 1, which add up to 6; over 200 loads that makes 1200.
    EXPECT_EQ(valor("select concat_ws('|', count(distinct sequencial_romaneio), count(*), "
                    "sum(ordem_carregamento)) from nimbo_ven.pedido where sequencial_pedido >= "
                    "5000"),
              "200|600|1200");
    // Within each load, the first stop delivered is the last loaded.
    EXPECT_EQ(numero("select count(*) from nimbo_ven.pedido where sequencial_pedido >= 5000 "
                     "and ordem_carregamento <> 3 - (sequencial_pedido - 5000) % 3"),
              0);
}

// Calls the reader directly and needs no database, hence TEST and not TEST_F with a fixture.
TEST(RotasVisilog, tenThousandRoutesAreReadWhole) {
    // The list the service gives a large company: read before anything is
    // written, every member kept as text where text is asked for.
    nlohmann::json lista = nlohmann::json::array();
    for (int r = 0; r < 10000; ++r) {
        // Mixes the forms in which a value may arrive: the plate is null for even r, the second
        // order number is a text, its sequence is the float 1.0 and its PED_ROTA is missing.
        // nlohmann makes an object of a braced list whose elements are all pairs starting with a
        // text, and an array of the others, so ROT_LISTPED becomes an array of two objects.
        lista.push_back({{"ROT_CODROTA", r},
                         {"ROT_PLACA", r % 2 ? nlohmann::json("ABC1234") : nlohmann::json(nullptr)},
                         {"ROT_LISTPED",
                          {{{"PED_DOC", 100000 + 2 * r}, {"PED_ROTA_SEQ", 2}, {"PED_ROTA", r}},
                           {{"PED_DOC", std::to_string(100001 + 2 * r)}, {"PED_ROTA_SEQ", 1.0}}}}});
    }
    const std::vector<integracao::RotaVisilog> rotas = integracao::leRotasVisilog(lista.dump());
    ASSERT_EQ(rotas.size(), 10000u);
    // The code was sent as a number and is kept as text, so codes like "R9" fit the same field.
    EXPECT_EQ(rotas[9999].codigoRota, "9999");
    EXPECT_EQ(rotas[9999].placa, "ABC1234");
    // A null plate is read as an empty one, whereas a route without the ROT_PLACA member makes the
    // whole list unreadable.
    EXPECT_EQ(rotas[9998].placa, "");
    ASSERT_EQ(rotas[9999].paradas.size(), 2u);
    // For r = 9999 the first order is 100000 + 2 * 9999 = 119998, and the second, sent as text, is
    // 119999.
    EXPECT_EQ(rotas[9999].paradas[0].pedido, 119998);
    EXPECT_EQ(rotas[9999].paradas[0].codigoRota, "9999");
    EXPECT_EQ(rotas[9999].paradas[1].pedido, 119999);
    EXPECT_EQ(rotas[9999].paradas[1].sequencia, 1);
    // A stop without PED_ROTA keeps an empty code; the reader does not fill in the route's own.
    EXPECT_EQ(rotas[9999].paradas[1].codigoRota, "");
}

// Runs the import through the window instead of the importer class: company and freight are set as
// fields, the JSON is the sole argument, and the message goes through the scripted dialogs. The
// grid must then show the refused orders but not 1001, which was imported.
TEST_F(VisilogTest, windowListsTheStoredRowsOfTheRunByOrder) {
    platform::ui::ScriptedDialogs d;
    d.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    // Announced before the call that shows the message; verifyDone at the end checks that it
    // really came up.
    d.expectError(kComInconsistencias);
    // Local objects are destroyed in reverse order, so the dialogs outlive the window they were
    // handed to.
    integracao::TF_ImportacaoVisilogRotas janela(db_, d);
    // Company and freight have to be set before processaRetorno, which receives nothing but the
    // JSON.
    janela.codigoEmpresa = 1;
    janela.fretePadrao = "2";
    EXPECT_EQ(janela.windowTitle().toStdString(), "Importação de Rotas Visilog");
    EXPECT_EQ(janela.objectName().toStdString(), "F_ImportacaoVisilogRotas");
    EXPECT_EQ(
        janela.processaRetorno(
            "[" + rota(R"("ABC1234")", "1", {{"1011", "1"}, {"2001", "2"}, {"1001", "3"}}) + "]"),
        0);
    // The grid is found by its object name and the cells below by column name, so renaming either
    // in the window breaks this test while moving a column does not.
    auto* grade = janela.findChild<platform::ui::DataGrid*>("cxGridPendentes");
    ASSERT_NE(grade, nullptr);
    // The checks below read rows 0 and 1, so the test stops here if they are not there.
    ASSERT_EQ(grade->view()->model()->rowCount(), 2);
    EXPECT_EQ(grade->displayText(0, grade->columnIndex("SEQUENCIAL_PEDIDO")).toStdString(), "1011");
    EXPECT_EQ(grade->displayText(1, grade->columnIndex("SEQUENCIAL_PEDIDO")).toStdString(), "2001");
    EXPECT_EQ(grade->displayText(1, grade->columnIndex("PLACA")).toStdString(), "ABC1234");
    EXPECT_EQ(grade->displayText(1, grade->columnIndex("DESCRICAO_INCONSISTENCIA")).toStdString(),
              "O pedido não é da empresa selecionada.");
    EXPECT_TRUE(d.verifyDone());
}

// ------------------------------------------------------------ route service

class ServicoVisilogTest : public ImportTest {
protected:
    // Starts the simulator and then registers its address, so the client finds it the way it finds
    // the real service, through the registry row. The delay of 3000 ms lies well above the limit
    // of 500 ms that the time-out tests pass, which keeps a slow answer from arriving in time.
    void SetUp() override {
        ImportTest::SetUp();
        sim::VisilogSimulator::Options o;
        o.slowReplyMs = 3000;
        servico_ = std::make_unique<sim::VisilogSimulator>(o);
        servico_->start();
        servico_->setRoutes(R"([{"ROT_CODROTA":1,"ROT_PLACA":"ABC1234","ROT_LISTPED":[]}])");
        // The registered address is just the base with a slash, yet the request must arrive at
        // kVisilogPath: the client completes such an address itself.
        banco_->exec(
            "insert into nimbo_mat.integracao_api (id_integracao_api, nome, url) values "
            "(40, 'VISILOG', '" +
            servico_->baseUrl() + "/')");
    }
    // Reads the address from the registry on every call, so the caller does not have to pass it.
    // The period is fixed because the tests look at how the dates are sent, not at which routes
    // they select. Tests that expect a time-out pass their own limit.
    std::string busca(const ContaVisilog& conta, int tempoLimiteMs = 0) {
        return integracao::buscaRotasVisilog(http_, integracao::enderecoVisilog(db_), conta,
                                             "01/03/2026", "31/03/2026", tempoLimiteMs);
    }
    const ContaVisilog conta_{sim::demo::kVisilogUser, sim::demo::kVisilogPassword};
    std::unique_ptr<sim::VisilogSimulator> servico_;
    platform::net::HttpClient http_;
};

TEST_F(ServicoVisilogTest, getRotasPerSendsTheAccountAndPeriodAndDropsThePrefix) {
    // The result is compared as text, so the order of the members counts: they are expected
    // alphabetically. The quote in the password must come out escaped, or it would end the JSON
    // string early.
    EXPECT_EQ(integracao::textoAutenticacaoVisilog({"u", "s\"x"}),
              R"([{"AUT_CONTA":212,"AUT_LOCAL":"001","AUT_SENHA":"s\"x","AUT_USUARIO":"u"}])");
    // Has to run before lastRequest(), which hands back what this call sent.
    EXPECT_EQ(busca(conta_), R"([{"ROT_CODROTA":1,"ROT_PLACA":"ABC1234","ROT_LISTPED":[]}])");
    const sim::Request pedido = servico_->lastRequest();
    EXPECT_EQ(pedido.path, sim::demo::kVisilogPath);
    // The quotes belong to the header's value, as SOAP 1.1 writes the action.
    EXPECT_EQ(pedido.header("SOAPAction"), "\"http://tempuri.org/getRotasPer\"");
    // The parameters in the order of the operation, the account as the
    // service reads it.
    QXmlStreamReader xml(QByteArray::fromStdString(pedido.body));
    std::vector<std::string> nomes, valores;
    // readNextStartElement goes down one level per call, from the envelope to the body to the
    // operation. It returns false at the end of the current element, so the loop depends on the
    // operation lying on the path of first children; an element with content before the body would
    // end it early and leave both lists empty.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("getRotasPer")) {
            while (xml.readNextStartElement()) {
                nomes.push_back(xml.name().toString().toStdString());
                // readElementText undoes the XML escaping and leaves the reader at the closing
                // tag, so that the next call finds the following parameter instead of stopping
                // inside this one.
                valores.push_back(xml.readElementText().toStdString());
            }
            break;
        }
    }
    EXPECT_EQ(nomes,
              (std::vector<std::string>{"SeacAut", "Lote", "status", "codRota", "dateI", "dateF"}));
    // Written out instead of built with textoAutenticacaoVisilog, so the expectation does not lean
    // on the function being tested. It has to follow the demo account of the simulator if that
    // changes.
    const std::string autenticacao =
        R"([{"AUT_CONTA":212,"AUT_LOCAL":"001","AUT_SENHA":"visilog.demo.2024",)"
        R"("AUT_USUARIO":"visilog.demo"}])";
    // The three unused parameters are sent as empty elements and not left out.
    EXPECT_EQ(valores,
              (std::vector<std::string>{autenticacao, "", "", "", "01/03/2026", "31/03/2026"}));
}

// Both empty answers are turned into "[]", so a caller needs one check, semRotasVisilog, to
// recognise a period without routes. Broken JSON is returned as it came: the client does not parse
// the list, which is left to the import.
TEST_F(ServicoVisilogTest, forcedAnswersOfTheService) {
    using Mode = sim::VisilogSimulator::Mode;
    const struct {
        Mode modo;
        const char* texto;  // what buscaRotasVisilog returns; nullptr: it throws
        bool semRotas;
        const char* erro;  // start of the error
    } casos[] = {
        {Mode::Empty, "[]", true, ""},
        {Mode::TEmpty, "[]", true, ""},
        {Mode::NoPrefix, R"([{"ROT_CODROTA":1,"ROT_PLACA":"ABC1234","ROT_LISTPED":[]}])", false,
         ""},
        {Mode::NotJson, R"({"ROT_PLACA": "ABC1234", rotas cortadas)", false, ""},
        {Mode::Fault, nullptr, false,
         "O serviço de rotas Visilog respondeu com falha: soap:Server: Server was unable"},
        {Mode::Slow, nullptr, false, "O serviço de rotas Visilog não respondeu: "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(sim::VisilogSimulator::modeName(c.modo));
        servico_->setMode(c.modo);
        if (c.texto != nullptr) {
            // The answers that do arrive are fetched without the short limit, so a slow machine
            // cannot turn them into time-outs.
            const std::string rotas = busca(conta_);
            EXPECT_EQ(rotas, c.texto);
            EXPECT_EQ(integracao::semRotasVisilog(rotas), c.semRotas);
            continue;
        }
        try {
            busca(conta_, 500);
            // Reached if busca returned normally, which is the failure here: without this line a
            // missing exception would go unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const integracao::ErroServicoVisilog& e) {
            const std::string m = e.what();
            EXPECT_EQ(m.rfind(c.erro, 0), 0u) << m;
            // The request carries the password, so no error text built around the exchange may
            // repeat it.
            EXPECT_EQ(m.find(sim::demo::kVisilogPassword), std::string::npos) << m;
        }
    }
    // A refusal of the account is an error, not a route list.
    servico_->setMode(Mode::Normal);
    // The service answers this request, but with a refusal in place of a list. Its own words
    // follow the colon, so the planner sees the reason.
    try {
        busca({sim::demo::kVisilogUser, "errada"});
        ADD_FAILURE() << "no error";
    } catch (const integracao::ErroServicoVisilog& e) {
        EXPECT_STREQ(e.what(),
                     "O serviço de rotas Visilog recusou a consulta: Usuário ou senha inválidos");
    }
}

// The opening words tell the cases apart: "não respondeu" when no answer came (time-out,
// connection refused) and "respondeu" when one came but was of no use. A SOAP fault is reported
// with the service's own text; an HTTP error without one is reported by its status.
TEST_F(ServicoVisilogTest, eachFailureSaysWhetherTheServiceAnsweredAndWhy) {
    using Mode = sim::VisilogSimulator::Mode;
    // Taken while the simulator is still running, because the last check needs the address after
    // it has been stopped.
    const std::string endpoint = servico_->endpoint();
    const std::string ilegivel =
        "O serviço de rotas Visilog respondeu, mas não foi possível ler a resposta: ";
    const struct {
        const char* caso;
        Mode modo;
        std::optional<sim::Reply> resposta;  // queued instead of the mode's answer
        std::string erro;                    // the whole message
        // Set for the malformed XML, where the column of the error is left open. The default lets
        // the other rows omit it.
        bool inicio = false;                 // ... or only its start
    } casos[] = {
        {"no result element", Mode::NoResult, std::nullopt,
         ilegivel + "a resposta de getRotasPer não traz o elemento getRotasPerResult."},
        {"malformed XML", Mode::BadXml, std::nullopt,
         ilegivel + "a resposta não é um XML válido (erro na linha 1, coluna ", true},
        {"empty reply", Mode::Normal, sim::Reply::xml(200, ""),
         ilegivel + "a resposta veio vazia."},
        {"SOAP fault", Mode::Fault, std::nullopt,
         "O serviço de rotas Visilog respondeu com falha: soap:Server: Server was unable to "
         "process request. ---> Falha simulada do serviço de rotas."},
        {"HTTP 500", Mode::HttpError, std::nullopt,
         "O serviço de rotas Visilog respondeu com o erro HTTP 500 Internal Server Error."},
        {"HTTP 404", Mode::Normal, sim::Reply::htmlErrorPage(404),
         "O serviço de rotas Visilog respondeu com o erro HTTP 404 Not Found."},
        {"time-out", Mode::Slow, std::nullopt,
         "O serviço de rotas Visilog não respondeu: o tempo de espera pela resposta de " +
             endpoint + " se esgotou."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Set in every round, also for the cases with a queued reply, so that the mode of the case
        // before does not remain in force.
        servico_->setMode(c.modo);
        if (c.resposta) {
            servico_->queueReply(sim::demo::kVisilogPath, *c.resposta);
        }
        try {
            busca(conta_, 500);
            ADD_FAILURE() << "no error";
        } catch (const integracao::ErroServicoVisilog& e) {
            const std::string m = e.what();
            if (c.inicio) {
                EXPECT_EQ(m.rfind(c.erro, 0), 0u) << m;
            } else {
                // Compares the whole message, so nothing may be added to it, neither library
                // wording nor details of the account.
                EXPECT_EQ(m, c.erro);
            }
        }
    }
    // Nobody listens any more.
    servico_->stop();
    // A refused connection must not be reported as a time-out, although both count as no answer:
    // one means that nobody listens at the address, the other that the service is too slow.
    try {
        busca(conta_, 500);
        ADD_FAILURE() << "no error";
    } catch (const integracao::ErroServicoVisilog& e) {
        EXPECT_EQ(std::string(e.what()),
                  "O serviço de rotas Visilog não respondeu: a conexão com " + endpoint +
                      " foi recusada.");
    }
}

// The mode can be given in the form body or in the query string. "t-vazio" selects TEmpty, which
// the next search shows by returning an empty list.
TEST_F(ServicoVisilogTest, controlEndpointForcesTheAnswer) {
    platform::net::HttpResponse r = http_.send(
        platform::net::HttpRequest::post(servico_->baseUrl() + sim::VisilogSimulator::kControlPath,
                                         "modo=t-vazio", "application/x-www-form-urlencoded"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(busca(conta_), "[]");
    r = http_.send(platform::net::HttpRequest::post(
        servico_->baseUrl() + sim::VisilogSimulator::kControlPath + "?modo=nada", "",
        "text/plain"));
    EXPECT_EQ(r.status, 400);
    // An unknown mode is answered with 400 and leaves the earlier one in force.
    EXPECT_EQ(servico_->mode(), sim::VisilogSimulator::Mode::TEmpty);
}

// An address that already names the service page is used as it stands, unlike the bare base
// address in SetUp, and dominio supplies the namespace. Without the row the lookup throws instead
// of falling back on a built-in address.
TEST_F(ServicoVisilogTest, endpointAndNamespaceComeFromTheRegistry) {
    banco_->exec(
        "update nimbo_mat.integracao_api set url = 'http://h:1/x/Servico.asmx', "
        "dominio = 'http://ns.exemplo/' where id_integracao_api = 40");
    integracao::EnderecoVisilog e = integracao::enderecoVisilog(db_);
    EXPECT_EQ(e.endpoint, "http://h:1/x/Servico.asmx");
    EXPECT_EQ(e.targetNamespace, "http://ns.exemplo/");
    banco_->exec("delete from nimbo_mat.integracao_api where id_integracao_api = 40");
    EXPECT_THROW(integracao::enderecoVisilog(db_), integracao::ErroServicoVisilog);
}

// The password can turn up in an error as typed, escaped for JSON inside the account parameter, or
// escaped for XML inside the envelope. The sample contains a quote and angle brackets so that all
// three forms differ; replacing just the plain one would leave the other two readable.
TEST(SemSenha, thePasswordNeverShowsInAnyOfItsForms) {
    const std::string senha = "a\"b<c>";
    EXPECT_EQ(integracao::semSenha("x a\"b<c> y a\\\"b<c> z a&quot;b&lt;c&gt;", senha),
              "x *** y *** z ***");
    // With no password to hide, the text comes back unchanged.
    EXPECT_EQ(integracao::semSenha("nada", ""), "nada");
}

}  // namespace
}  // namespace imptest
