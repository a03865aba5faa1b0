// "Processa Retorno" and "Cancela Rota" of the Ravex company against the
// Ravex simulator: the loads made of the routes, the window and its pointer,
// routes that fail leaving nothing behind, a route fetched twice, two
// planners at once, and send -> plan -> return end to end.

#include <libpq-fe.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "fixture.h"
#include "monitoring/monitoramento_cli.h"
#include "monitoring/retorno_ravex.h"
#include "platform/text/dateformat.h"
#include "sim/network.h"

namespace montest {
namespace {

using integracao::Operacao;
using Json = nlohmann::ordered_json;

// The plain path is queued and matched for the route list, and it is also the prefix from which
// the items' paths are built, as in "/api/roteirizacao/rotas/R1/itens". kItens, with its ":id"
// placeholder, is used to ask the simulator about items requests whatever their route. A later
// fixture class declares an int kRotas that hides this one inside its own tests.
constexpr const char* kRotas = "/api/roteirizacao/rotas";
constexpr const char* kItens = "/api/roteirizacao/rotas/:id/itens";

// metros is Json so that a test can send the distance as a number (12500) or as text with a
// decimal comma ("8000,5"). The vehicle's id is 77 for every route made here, so the plate is what
// tells one vehicle from another.
Json rota(const std::string& id, const Json& metros, const std::string& placa) {
    return Json{{"id", id},
                {"descricao", "Rota " + id},
                {"distanciaAjustadaemMetros", metros},
                {"veiculo", Json{{"id", 77}, {"Placa", placa}}}};
}

// Items as the service lists them: {order, position} (null: no position).
Json itens(const std::string& rota, const std::vector<std::pair<long long, Json>>& lista) {
    // Item ids are the route id plus a running number from 1, so the first item of R3 is "R3-1";
    // rotasInteiras() later looks for that id as the key of log rows. The order's number goes in
    // "numero", while its "id" is a different value, 901 and up, so code that read the wrong field
    // would link no expected order.
    Json data = Json::array();
    int k = 0;
    for (const auto& [pedido, ordem] : lista) {
        ++k;
        data.push_back(Json{
            {"id", rota + "-" + std::to_string(k)},
            {"sequencia", k},
            {"pedido", Json{{"id", 900 + k}, {"numero", pedido}, {"ordemCarregamento", ordem}}}});
    }
    return Json{{"success", true}, {"data", data}};
}

// data can be any Json: the lists pass an array, and the cancellation tests pass a bare text,
// which then turns up in the log's identifier.
Json sucesso(const Json& data) {
    return Json{{"success", true}, {"data", data}};
}

// A test here queues the service's replies, runs the operation through its button, and then checks
// three places: the tables, the coloured lines of the run's log and the requests the simulator
// recorded. The replies must be queued before the run, since the run asks for them while it
// executes.
class RetornoRavexTest : public MonitoramentoTest {
protected:
    void SetUp() override {
        MonitoramentoTest::SetUp();
        // Orders are taken off their loads before the loads are deleted, and the link and
        // inconsistency rows go before the returns they name, so no step leaves a row pointing at
        // one that is gone.
        sql("update nimbo_ven.pedido set sequencial_romaneio = null, usuario_inclusao_romaneio = "
            "null, data_inclusao_romaneio = null where sequencial_pedido between 30031 and 30049");
        sql("delete from nimbo_ven.retorno_roteirizador_pedido");
        sql("delete from nimbo_ven.retorno_roteirizador_inconsis");
        // The delete is limited to loads that carry a return or a route id. Load 3001 has to stay,
        // because the refusal tests count on order 30011 being on it.
        sql("delete from nimbo_ven.romaneio where id_retorno_roteirizador is not null "
            "or id_integracao_ravex is not null");
        sql("delete from nimbo_ven.retorno_roteirizador");
        // One hour before the run's clock of 10:00. A single window of one day then reaches past
        // the clock, so a normal run makes one request for routes and leaves the pointer at 10:00;
        // a pointer still at 09:00 afterwards means that the run did not finish the window.
        definePonteiro("31/03/2026 09:00:00");
    }

    void definePonteiro(const std::string& p) {
        Query q(conn_);
        q.setSql(
            "update nimbo_mat.integracao_recurso set ponteiro_integracao = :p "
            "where id_integracao_api = 1 and nome_recurso = 'obterRotas'");
        // An empty text is stored as null, not as "", which is how a test sets up a resource
        // without a pointer.
        q.setParam("p", p.empty() ? Value() : Value(p));
        q.execSql();
    }

    // Each call opens a new object for company 3, so the lines read from it belong to one run.
    // What carries over from one run to the next is in the database and in the simulator, which is
    // what the repeated-run tests rely on.
    std::unique_ptr<MonitoramentoViagens> ravex() {
        auto m = abre(3, 0);
        m->defineCadeias(integracao::cadeiasPadrao(*m));
        return m;
    }

    // A failed run also comes back normally: its error is found in the red and black lines of the
    // returned object, not in an exception. That is why the failure tests call this without a try
    // block.
    std::unique_ptr<MonitoramentoViagens> processaRetorno() {
        auto m = ravex();
        m->executaBotao(Operacao::ProcessaRetorno);
        return m;
    }

    // The reply is matched by method and path, not by query, so it is served whatever window the
    // run asks for. With nothing queued the simulator answers by itself, as in the test of the old
    // pointer and the end-to-end one.
    void rotas(const Json& lista) {
        ravex_->queueReply("GET", kRotas, sim::Reply::json(200, sucesso(lista).dump()));
    }
    // The reply is queued under the route's own path, so it reaches the right route even when
    // several items requests are on the way at once and arrive in another order.
    void itensDe(const std::string& id, const std::vector<std::pair<long long, Json>>& lista) {
        ravex_->queueReply("GET", std::string(kRotas) + "/" + id + "/itens",
                           sim::Reply::json(200, itens(id, lista).dump()));
    }

    // "load;route;vehicle;km;return file name;orders" of each load made.
    std::vector<std::string> cargas() {
        Query q(conn_);
        // The joins are part of the check. A load without a return is not listed, and an order
        // appears only when its link row belongs to the load's return and the order itself points
        // to that load, so an order linked but not moved would be missing from the line. Vehicle
        // and freight type go through coalesce because a null joined with || would turn the whole
        // line into null. "PRE1L" in the expected lines is four columns joined without separators.
        q.setSql(
            "select r.sequencial_romaneio || ';' || r.id_integracao_ravex || ';' || "
            "coalesce(r.codigo_veiculo::text, '') || ';' || r.km_final || ';' || "
            "rr.nome_arquivo || ';' || rr.situacao || ';' || r.tipo_transporte || r.frete || "
            "r.liberado || r.local_expedicao || ';' || coalesce(r.codigo_modalidade_frete, '') "
            "|| ';' || (select coalesce(string_agg(p.sequencial_pedido || '@' || "
            "l.ordem_carregamento || '@' || l.placa, ',' order by "
            "l.id_retorno_roteirizador_pedido), '') "
            "from nimbo_ven.retorno_roteirizador_pedido l join nimbo_ven.pedido p on "
            "p.sequencial_pedido = l.sequencial_pedido and p.sequencial_romaneio = "
            "r.sequencial_romaneio where l.id_retorno_roteirizador = r.id_retorno_roteirizador) "
            "from nimbo_ven.romaneio r join nimbo_ven.retorno_roteirizador rr on "
            "rr.id_retorno_roteirizador = r.id_retorno_roteirizador order by "
            "r.id_integracao_ravex");
        q.open();
        std::vector<std::string> out;
        for (q.first(); !q.eof(); q.next()) {
            out.push_back(q.field(0).toString());
        }
        return out;
    }

    // The load's number in a line of cargas() is drawn from the sequence:
    // the lines without it.
    static std::vector<std::string> semNumero(std::vector<std::string> linhas) {
        // "512;R1;43;1.000" becomes "R1;43;1.000". A line without a semicolon stays as it is,
        // because npos + 1 wraps to 0 and substr(0) is the whole text.
        for (auto& l : linhas) {
            l = l.substr(l.find(';') + 1);
        }
        return linhas;
    }

    // The text is pasted after "from", so a caller may add a condition to the table name, as
    // rotasInteiras() does with "nimbo_ven.romaneio where id_integracao_ravex is not null".
    int conta(const std::string& tabela) {
        return std::stoi(scalar("select count(*) from " + tabela));
    }

    // Keeps the order of logs(), so a test can compare the whole sequence, for instance to see
    // that the row of a refused item stands at that item's place.
    std::vector<std::string> identificadores(const std::string& recurso) {
        std::vector<std::string> out;
        for (const auto& l : logs()) {
            if (l.recurso == recurso) {
                out.push_back(l.identificador);
            }
        }
        return out;
    }
};

// ------------------------------------------------------------ routes --

TEST_F(RetornoRavexTest, twoValidRoutes_twoLoadsWithTheirOrdersInPosition_andThePointerMoves) {
    // The distances check the conversion from metres to kilometres with three decimals: 12500
    // gives 12.500, and "8000,5" is 8.0005 km, which rounds up to 8.001. The plates come with a
    // hyphen; RAV-1A11 finds vehicle 43 just as RAV1A11 does in other tests, and the link row
    // keeps the plate as the service sent it.
    rotas(Json::array({rota("R1", 12500, "RAV-1A11"), rota("R2", "8000,5", "RAV-3C33")}));
    itensDe("R1", {{30031, 3}, {30032, 2}, {30033, 1}});
    // A null position keeps the previous item's.
    itensDe("R2", {{30034, 2}, {30035, nullptr}, {30036, 1}});
    auto m = processaRetorno();

    EXPECT_TRUE(linhas(*m, Cor::Vermelho).empty());
    EXPECT_EQ(semNumero(cargas()),
              (std::vector<std::string>{"R1;43;12.500;Retorno Integração RAVEX;F;PRE1L;0;"
                                        "30031@3@RAV-1A11,30032@2@RAV-1A11,30033@1@RAV-1A11",
                                        "R2;45;8.001;Retorno Integração RAVEX;F;PRE1L;0;"
                                        "30034@2@RAV-3C33,30035@2@RAV-3C33,30036@1@RAV-3C33"}));
    EXPECT_EQ(conta("nimbo_ven.retorno_roteirizador"), 2);
    EXPECT_EQ(scalar("select count(*) from nimbo_ven.pedido where sequencial_pedido between 30031 "
                     "and 30036 and usuario_inclusao_romaneio = current_user and "
                     "data_inclusao_romaneio is not null"),
              "6");
    // One log row per item, six for the two routes. The route list, in contrast, gets a single row
    // for the whole run, and its text names the last route, R2.
    EXPECT_EQ(identificadores("obterItensRota"),
              std::vector<std::string>(6, "Atualização de Ítens Rotas Concluído INCLUSÃO"));
    EXPECT_EQ(identificadores("obterRotas"),
              std::vector<std::string>{"Roteirização id: R2 concluída... INCLUSÃO"});
    // The window ends on 1 April at 09:00, which is still ahead of the clock, so the pointer takes
    // the clock's 10:00 and not the window's end. Taking the end would leave out routes planned in
    // the hours between.
    EXPECT_EQ(ponteiro(kApiRavex, "obterRotas"), "31/03/2026 10:00:00");
    const auto pedidosRotas = ravex_->requestsTo(kRotas, "GET");
    ASSERT_EQ(pedidosRotas.size(), 1u);
    // The window starts at the pointer and lasts 24 hours. The times are the local ones with a
    // literal Z, so 09:00 is sent as 09:00.
    EXPECT_EQ(pedidosRotas[0].query,
              "pDataInicial=2026-03-31T09:00:00.000Z&pDataFinal=2026-04-01T09:00:00.000Z");
    EXPECT_EQ(linhas(*m, Cor::Verde),
              (std::vector<std::string>{"Roteirização id: R1 concluída...",
                                        "Roteirização id: R2 concluída..."}));
    EXPECT_FALSE(conn_.inTransaction());
}

TEST_F(RetornoRavexTest, theSameRoutesFetchedAgain_makeNoSecondLoad) {
    const Json lista = Json::array({rota("R1", 1000, "RAV1A11"), rota("R2", 1000, "RAV2B22")});
    rotas(lista);
    itensDe("R1", {{30031, 1}});
    itensDe("R2", {{30032, 1}});
    processaRetorno();
    const auto antes = cargas();
    ASSERT_EQ(antes.size(), 2u);

    // A retried run: the service lists the same routes again.
    ravex_->clearRequests();
    // The list alone is queued again, without items. The run recognises both routes from the
    // database before asking for their items, and the check below that no items request was made
    // holds it to that. The pointer already stands at the clock's time from the first run, and a
    // run that starts there still asks for one window.
    rotas(lista);
    auto m = processaRetorno();
    EXPECT_EQ(cargas(), antes);
    EXPECT_EQ(conta("nimbo_ven.retorno_roteirizador"), 2);
    EXPECT_TRUE(ravex_->requestsTo(kItens).empty());
    EXPECT_TRUE(contem(linhas(*m, Cor::Destaque), "Rota R1 já importada no romaneio"));
    EXPECT_TRUE(linhas(*m, Cor::Vermelho).empty());
}

TEST_F(RetornoRavexTest, noRoutes_oneLogRowAndThePointerMovesToNow) {
    rotas(Json::array());
    auto m = processaRetorno();
    EXPECT_EQ(linhas(*m, Cor::Destaque),
              std::vector<std::string>{"Nenhuma Roteirização Disponível..."});
    // With no route there is no id to put in the text, hence the two spaces between "id:" and
    // "concluída".
    EXPECT_EQ(identificadores("obterRotas"),
              std::vector<std::string>{"Roteirização id:  concluída... INCLUSÃO"});
    EXPECT_EQ(ponteiro(kApiRavex, "obterRotas"), "31/03/2026 10:00:00");
}

TEST_F(RetornoRavexTest, pointerMoreThanADayOld_eachWindowInTurnUpToNow) {
    definePonteiro("29/03/2026 09:00:00");
    auto m = processaRetorno();
    std::vector<std::string> janelas;
    for (const auto& r : ravex_->requestsTo(kRotas, "GET")) {
        janelas.push_back(r.query);
    }
    // From 29 March 09:00 to a clock of 31 March 10:00 there are three windows, each starting
    // where the one before ended. The next would start on 1 April at 09:00, after the clock, so
    // the run stops there and sets the pointer to 10:00 on the 31st.
    EXPECT_EQ(janelas,
              (std::vector<std::string>{
                  "pDataInicial=2026-03-29T09:00:00.000Z&pDataFinal=2026-03-30T09:00:00.000Z",
                  "pDataInicial=2026-03-30T09:00:00.000Z&pDataFinal=2026-03-31T09:00:00.000Z",
                  "pDataInicial=2026-03-31T09:00:00.000Z&pDataFinal=2026-04-01T09:00:00.000Z"}));
    EXPECT_EQ(ponteiro(kApiRavex, "obterRotas"), "31/03/2026 10:00:00");
}

TEST_F(RetornoRavexTest, emptyPointer_endsBeforeAnyRequestOrTransaction) {
    definePonteiro("");
    auto m = processaRetorno();
    // The pointer is turned into a date before anything else happens, so a null one ends the run
    // with the conversion's error in a black line: no request goes out, no transaction stays open,
    // and the pointer keeps its null.
    EXPECT_TRUE(ravex_->requestsTo(kRotas).empty());
    EXPECT_EQ(ponteiro(kApiRavex, "obterRotas"), "<null>");
    EXPECT_FALSE(conn_.inTransaction());
    EXPECT_TRUE(contem(linhas(*m, Cor::Preto), "is not a valid date and time"));
}

TEST_F(RetornoRavexTest, unknownOrInactivePlate_inconsistencyRowNoLoad_otherRoutesGoOn) {
    // ZZZ-9Z99 stands for an unknown plate and INA-1T11 for an inactive vehicle; both lead to the
    // same message. R3 comes after them in the list, so its load shows that a bad plate does not
    // stop the run.
    rotas(Json::array(
        {rota("R1", 1000, "ZZZ-9Z99"), rota("R2", 1000, "INA-1T11"), rota("R3", 1000, "RAV1A11")}));
    itensDe("R3", {{30033, 1}});
    auto m = processaRetorno();
    EXPECT_EQ(
        semNumero(cargas()),
        std::vector<std::string>{"R3;43;1.000;Retorno Integração RAVEX;F;PRE1L;0;30033@1@RAV1A11"});
    // The row has order 0, because it is the vehicle and not an order that was turned down. It
    // does carry a load number above zero, but the next check finds no load with that number: the
    // number was taken and the load was not made.
    EXPECT_EQ(
        scalar("select string_agg(i.sequencial_pedido || ';' || i.placa || ';' || "
               "i.descricao_inconsistencia || ';' || (i.sequencial_romaneio > 0), ',' "
               "order by i.id_inconsistencia) from nimbo_ven.retorno_roteirizador_inconsis i"),
        "0;ZZZ-9Z99;Veículo não cadastrado.;true,0;INA-1T11;Veículo não cadastrado.;true");
    EXPECT_EQ(scalar("select count(*) from nimbo_ven.romaneio r join "
                     "nimbo_ven.retorno_roteirizador_inconsis i on i.sequencial_romaneio = "
                     "r.sequencial_romaneio"),
              "0");
    const auto vermelhas = linhas(*m, Cor::Vermelho);
    EXPECT_EQ(std::count(vermelhas.begin(), vermelhas.end(),
                         "Atenção! Veículo não cadastrado, verifique no console de integração"),
              2);
    // An unknown plate counts as a failure of the update even though R3 was imported. The pointer
    // therefore stays at 09:00; the next run gets the same routes, skips R3 as already imported
    // and tries the other two again. A refused order is treated differently: there the pointer
    // moves on.
    EXPECT_TRUE(contem(vermelhas, "Atenção! Falha na Atualização de Rotas"));
    // The window is asked for again by the next run.
    EXPECT_EQ(ponteiro(kApiRavex, "obterRotas"), "31/03/2026 09:00:00");
    EXPECT_TRUE(identificadores("obterRotas").empty());
}

TEST_F(RetornoRavexTest, refusedOrder_theRouteGoesWithTheOthers_theRefusedIsAnInconsistency) {
    // 30011 is on load 3001, 20011 of another company.
    struct Caso {
        const char* nome;
        std::vector<std::pair<long long, Json>> itens;
        size_t itemRecusado;               // its index in itens
        std::vector<std::string> ligados;  // order@position on the load
        std::string motivo;                // "<load>" stands for the route's own load
    };
    // In each case one item is turned down and the other two must keep the position the service
    // gave them: with the second refused, 30032 stays at 3 and is not moved up to 2. In the
    // repeated order it is the later item that is refused, and the first one stays linked at
    // position 1.
    const Caso casos[] = {
        {"order on another load",
         {{30031, 1}, {30011, 2}, {30032, 3}},
         1,
         {"30031@1", "30032@3"},
         "O pedido já está vinculado ao romaneio 3001."},
        {"order of another company",
         {{30031, 1}, {20011, 2}, {30032, 3}},
         1,
         {"30031@1", "30032@3"},
         "O pedido não é da empresa selecionada."},
        {"order twice in the route",
         {{30031, 1}, {30032, 2}, {30031, 3}},
         2,
         {"30031@1", "30032@2"},
         "O pedido se repete na rota e já foi vinculado ao romaneio <load>."},
    };
    bool primeiro = true;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (!primeiro) {
            // The framework calls SetUp and TearDown once per test, not per case. Running the pair
            // by hand before the second and later cases gives each one fresh tables and a
            // simulator with nothing queued; the first SetUp and the last TearDown remain the
            // framework's, so the calls stay balanced.
            TearDown();
            SetUp();
        }
        primeiro = false;
        const Json lista = Json::array({rota("R1", 1000, "RAV1A11")});
        rotas(lista);
        itensDe("R1", c.itens);
        auto m = processaRetorno();

        const long long recusado = c.itens[c.itemRecusado].first;
        std::string ligados;
        // Builds the order part of a cargas() line, for the first case
        // "30031@1@RAV1A11,30032@3@RAV1A11".
        for (const std::string& l : c.ligados) {
            ligados += (ligados.empty() ? "" : ",") + l + "@RAV1A11";
        }
        EXPECT_EQ(
            semNumero(cargas()),
            std::vector<std::string>{"R1;43;1.000;Retorno Integração RAVEX;F;PRE1L;0;" + ligados});
        // The load's number comes from a sequence and can't be written in the table of cases, so
        // it is read back and put in place of the six characters of "<load>" before the texts are
        // compared.
        const std::string romaneio = scalar(
            "select sequencial_romaneio from nimbo_ven.romaneio where "
            "id_integracao_ravex = 'R1'");
        std::string motivo = c.motivo;
        if (const auto k = motivo.find("<load>"); k != std::string::npos) {
            motivo.replace(k, 6, romaneio);
        }
        // The refused order is an inconsistency of the route's return.
        EXPECT_EQ(scalar("select string_agg(i.sequencial_pedido || ';' || i.placa || ';' || "
                         "i.descricao_inconsistencia || ';' || i.sequencial_romaneio || ';' || "
                         "(i.id_retorno_roteirizador = r.id_retorno_roteirizador), ',') from "
                         "nimbo_ven.retorno_roteirizador_inconsis i, nimbo_ven.romaneio r "
                         "where r.id_integracao_ravex = 'R1'"),
                  std::to_string(recusado) + ";RAV1A11;" + motivo + ";" + romaneio + ";true");
        // The log says what was refused, and promises no second attempt.
        const auto vermelhas = linhas(*m, Cor::Vermelho);
        // The whole list is compared, so an extra red line fails the test: one line for the
        // refused order with its reason, then the run's closing warning with the count.
        EXPECT_EQ(vermelhas,
                  (std::vector<std::string>{
                      "Pedido " + std::to_string(recusado) + " recusado: " + motivo,
                      "Atenção! 1 pedido(s) recusado(s) ficaram fora dos romaneios: veja as "
                      "inconsistências dos retornos na aba Roteirizados."}));
        EXPECT_EQ(linhas(*m, Cor::Verde),
                  std::vector<std::string>{"Roteirização id: R1 concluída..."});
        // The item rows follow the order of the reply, with "Pendente" at the refused index and
        // "Concluído" at the others. For the repeated order, index 2, that is Concluído,
        // Concluído, Pendente.
        std::vector<std::string> linhasItens;
        for (size_t k = 0; k < c.itens.size(); ++k) {
            linhasItens.push_back(k == c.itemRecusado
                                      ? "Atualização de Ítens Rotas Pendente INCLUSÃO"
                                      : "Atualização de Ítens Rotas Concluído INCLUSÃO");
        }
        EXPECT_EQ(identificadores("obterItensRota"), linhasItens);
        EXPECT_EQ(identificadores("obterRotas"),
                  std::vector<std::string>{"Roteirização id: R1 concluída... INCLUSÃO"});
        // A refused order does not hold the pointer back. The refusal is recorded with the return
        // and is final, so the same window need not be asked for again.
        EXPECT_EQ(ponteiro(kApiRavex, "obterRotas"), "31/03/2026 10:00:00");
        EXPECT_FALSE(conn_.inTransaction());

        // The same route listed again: nothing more is imported or refused.
        const auto antes = cargas();
        // Without the check for a known route, the second run would find 30031 already on a load
        // and refuse it, adding a second return and more inconsistencies. The counts of 1 below
        // guard against that.
        rotas(lista);
        auto segundo = processaRetorno();
        EXPECT_EQ(cargas(), antes);
        EXPECT_EQ(conta("nimbo_ven.retorno_roteirizador"), 1);
        EXPECT_EQ(conta("nimbo_ven.retorno_roteirizador_inconsis"), 1);
        EXPECT_TRUE(linhas(*segundo, Cor::Vermelho).empty());
        EXPECT_TRUE(contem(linhas(*segundo, Cor::Destaque),
                           "Rota R1 já importada no romaneio " + romaneio + "."));
    }
}

TEST_F(RetornoRavexTest, everyOrderRefused_aReturnWithTheInconsistenciesAndNoLoad) {
    rotas(Json::array({rota("R1", 1000, "RAV1A11"), rota("R2", 1000, "RAV2B22")}));
    // 20011 belongs to another company and 30011 is already on load 3001, so R1 has nothing left
    // to link. R2 has one valid order and must still get its load.
    itensDe("R1", {{20011, 1}, {30011, 2}});
    itensDe("R2", {{30033, 1}});
    auto m = processaRetorno();

    // No load without orders; the route's return holds what was refused.
    EXPECT_EQ(
        semNumero(cargas()),
        std::vector<std::string>{"R2;44;1.000;Retorno Integração RAVEX;F;PRE1L;0;30033@1@RAV2B22"});
    EXPECT_EQ(scalar("select count(*) from nimbo_ven.romaneio where id_integracao_ravex = 'R1'"),
              "0");
    // The return row carries the route id itself. With no load to look up, this column is what
    // lets a later run know that R1 was already dealt with.
    const std::string retorno = scalar(
        "select id_retorno_roteirizador from nimbo_ven.retorno_roteirizador where "
        "id_integracao_ravex = 'R1'");
    EXPECT_EQ(scalar("select string_agg(i.sequencial_pedido || ';' || i.placa || ';' || "
                     "i.descricao_inconsistencia, ',' order by i.id_inconsistencia) from "
                     "nimbo_ven.retorno_roteirizador_inconsis i where "
                     "i.id_retorno_roteirizador = " +
                     retorno),
              "20011;RAV1A11;O pedido não é da empresa selecionada.,30011;RAV1A11;O pedido já "
              "está vinculado ao romaneio 3001.");
    EXPECT_TRUE(contem(linhas(*m, Cor::Destaque), "Nenhum pedido da rota R1 pôde ser vinculado"));
    EXPECT_TRUE(contem(linhas(*m, Cor::Vermelho), "Atenção! 2 pedido(s) recusado(s)"));
    EXPECT_EQ(ponteiro(kApiRavex, "obterRotas"), "31/03/2026 10:00:00");

    // Listed again, the route is found by its return.
    ravex_->clearRequests();
    rotas(Json::array({rota("R1", 1000, "RAV1A11")}));
    auto segundo = processaRetorno();
    // No items are asked for, so the refused orders are not judged a second time; the two returns
    // and two inconsistencies from the first run stay as they were.
    EXPECT_TRUE(ravex_->requestsTo(kItens).empty());
    EXPECT_EQ(linhas(*segundo, Cor::Destaque),
              std::vector<std::string>{"Rota R1 já importada no retorno " + retorno +
                                       ", sem romaneio: nenhum pedido passou."});
    EXPECT_TRUE(linhas(*segundo, Cor::Vermelho).empty());
    EXPECT_EQ(conta("nimbo_ven.retorno_roteirizador"), 2);
    EXPECT_EQ(conta("nimbo_ven.retorno_roteirizador_inconsis"), 2);
}

TEST_F(RetornoRavexTest, cancelledOrders_skippedWithTheirMessage_theRunEndsNormally) {
    rotas(Json::array({rota("R1", 1000, "RAV1A11"), rota("R2", 1000, "RAV2B22")}));
    // Both orders of R1 are cancelled ones, and 30041 appears again in R2 next to the valid 30034.
    // That gives three red lines: 30041 and 30042 for R1, and 30041 once more for R2.
    itensDe("R1", {{30041, 1}, {30042, 2}});
    itensDe("R2", {{30041, 1}, {30034, 2}});
    auto m = processaRetorno();

    // A route with no order left makes no load; the other keeps its valid one.
    EXPECT_EQ(
        semNumero(cargas()),
        std::vector<std::string>{"R2;44;1.000;Retorno Integração RAVEX;F;PRE1L;0;30034@2@RAV2B22"});
    // A route whose orders were all cancelled leaves no return at all, so the one counted here is
    // R2's. This differs from a route whose orders were refused, which keeps a return with its
    // inconsistencies.
    EXPECT_EQ(conta("nimbo_ven.retorno_roteirizador"), 1);
    const auto vermelhas = linhas(*m, Cor::Vermelho);
    EXPECT_EQ(vermelhas.size(), 3u);
    EXPECT_TRUE(
        contem(vermelhas, "O Pedido 30042 está cancelado e não será vinculado ao Romaneio"));
    EXPECT_TRUE(contem(linhas(*m, Cor::Destaque), "Nenhum pedido da rota R1"));
    // Cancelled items are logged too: two rows for each route, four in all.
    EXPECT_EQ(identificadores("obterItensRota").size(), 4u);
    EXPECT_EQ(ponteiro(kApiRavex, "obterRotas"), "31/03/2026 10:00:00");
}

TEST_F(RetornoRavexTest, failedCalls_abortKeepingEarlierRoutes_andThePointerStays) {
    struct Caso {
        const char* nome;
        bool rotasFalham;
        sim::Reply resposta;
        const char* vermelha;
    };
    // A reply with status 200 fails as well when "success" is false, when "data" is not a list or
    // when an item has no order. The items messages end with the start of the service's reply, so
    // "<" is expected for an HTML error page and "{" for a JSON body.
    const Caso casos[] = {
        {"route list refused", true,
         sim::Reply::json(200, R"({"success": false, "message": "indisponível"})"),
         "Atenção! Falha na Atualização de Rotas"},
        {"route list server error", true, sim::Reply::htmlErrorPage(502),
         "Atenção! Falha na Atualização de Rotas"},
        {"items server error", false, sim::Reply::htmlErrorPage(502),
         "Atenção! Falha na Atualização de Ítens Rotas - <"},
        {"items not a list", false, sim::Reply::json(200, R"({"success": true, "data": 5})"),
         "Atenção! Falha na Atualização de Ítens Rotas - {"},
        {"item without order", false,
         sim::Reply::json(200, R"({"success": true, "data": [{"id": 1}]})"),
         "Atenção! Falha na Atualização de Ítens Rotas - {"},
    };
    bool primeiro = true;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (!primeiro) {
            TearDown();
            SetUp();
        }
        primeiro = false;
        if (c.rotasFalham) {
            ravex_->queueReply("GET", kRotas, c.resposta);
        } else {
            rotas(Json::array({rota("R1", 1000, "RAV1A11"), rota("R2", 1000, "RAV2B22")}));
            itensDe("R1", {{30031, 1}});
            // R1 gets good items and only R2's reply is bad. R1 was written in a transaction of
            // its own, so its load and return remain after the abort, while the pointer stays at
            // 09:00 and the next run meets both routes again.
            ravex_->queueReply("GET", std::string(kRotas) + "/R2/itens", c.resposta);
        }
        auto m = processaRetorno();
        EXPECT_TRUE(contem(linhas(*m, Cor::Vermelho), c.vermelha));
        EXPECT_TRUE(contem(linhas(*m, Cor::Preto), "Operation aborted"));
        EXPECT_EQ(ponteiro(kApiRavex, "obterRotas"), "31/03/2026 09:00:00");
        EXPECT_EQ(cargas().size(), c.rotasFalham ? 0u : 1u);
        EXPECT_EQ(conta("nimbo_ven.retorno_roteirizador"), c.rotasFalham ? 0 : 1);
        EXPECT_FALSE(conn_.inTransaction());
    }
}

TEST_F(RetornoRavexTest, routeListRefused_logsRotasPendente) {
    ravex_->queueReply("GET", kRotas,
                       sim::Reply::json(200, R"({"success": false, "message": "indisponível"})"));
    processaRetorno();
    const auto rotasLog = identificadores("obterRotas");
    ASSERT_FALSE(rotasLog.empty());
    // Only the first row is compared, so the test does not depend on what else the failed run logs
    // after it.
    EXPECT_EQ(rotasLog.front(), "Rotas Pendente INCLUSÃO");
}

// Another planner on a connection of its own: it runs statements in a
// transaction, and commits once this planner's run waits for one of its
// locks (or after some seconds, so that a run that does not wait ends).
class OutroPlanejador {
public:
    explicit OutroPlanejador(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {}
    ~OutroPlanejador() {
        // The thread uses both conn_ and this object, so it has to end before the connection is
        // closed; destroying a std::thread that is still joinable would also terminate the
        // program. If a test stops before the thread is started, PQfinish just closes the
        // connection and the server rolls back the open transaction.
        if (thread_.joinable()) {
            thread_.join();
        }
        PQfinish(conn_);
    }
    // A copy would close the same connection twice, and the running thread holds the address of
    // this object.
    OutroPlanejador(const OutroPlanejador&) = delete;
    OutroPlanejador& operator=(const OutroPlanejador&) = delete;

    bool conectado() const { return PQstatus(conn_) == CONNECTION_OK; }
    // A query that returns rows and a command that returns none end in different success states,
    // so both count. The result is freed here, and the caller learns only whether the statement
    // worked.
    bool roda(const std::string& texto) {
        PGresult* r = PQexec(conn_, texto.c_str());
        const bool ok =
            PQresultStatus(r) == PGRES_TUPLES_OK || PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        return ok;
    }
    void confirmaQuandoEsperarem() {
        // Looks every 20 ms, up to 600 times, so for about 12 seconds plus the queries' own time,
        // for a lock request in this database that is not granted. From here until esperaram() the
        // connection belongs to the thread: a libpq connection must not be used by two threads at
        // once, so a test runs its statements before this call.
        thread_ = std::thread([this] {
            for (int i = 0; i < 600 && !esperou_; ++i) {
                PGresult* r =
                    PQexec(conn_,
                           "select count(*) from pg_locks where pid in (select pid from "
                           "pg_stat_activity where datname = current_database()) and not granted");
                esperou_ = std::string(PQgetvalue(r, 0, 0)) != "0";
                PQclear(r);
                if (!esperou_) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            }
            // The commit is sent whether a waiter was seen or the tries ran out. It releases the
            // locks, so a run blocked on them can go on in either case.
            roda("commit");
        });
    }
    // Whether the run waited for it; after the commit.
    bool esperaram() {
        // Joining first makes the read of esperou_ sound without an atomic, since the thread has
        // finished writing it. Call this once, and only after confirmaQuandoEsperarem(): joining a
        // thread that is not joinable throws.
        thread_.join();
        return esperou_;
    }

private:
    PGconn* conn_;
    std::thread thread_;
    bool esperou_ = false;
};

TEST_F(RetornoRavexTest, twoConnections_aRouteTheOtherPlannerIsImportingIsWaitedForAndSkipped) {
    rotas(Json::array({rota("R1", 1000, "RAV1A11")}));
    itensDe("R1", {{30031, 1}});
    OutroPlanejador outro(banco_->conninfo());
    ASSERT_TRUE(outro.conectado());
    // The other planner holds route R1 of company 3 while it imports it.
    ASSERT_TRUE(outro.roda("begin"));
    // The second key is the hash of "company/route", here "3/R1". The run must ask for exactly
    // this pair of keys to be held up; with another key it would not wait, and esperaram() would
    // return false. Being a transaction lock, it is released by the commit.
    ASSERT_TRUE(outro.roda("select pg_advisory_xact_lock(1383465216, hashtext('3/R1'))"));
    ASSERT_TRUE(
        outro.roda("insert into nimbo_ven.retorno_roteirizador values (990001, 3, now(), 'F', "
                   "'Retorno Integração RAVEX', null, null)"));
    // This load carries the route id, while the return inserted above has none, so the run has to
    // recognise R1 by its load. The fixed number 990001 lets the later checks name it.
    ASSERT_TRUE(
        outro.roda("insert into nimbo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, "
                   "tipo_transporte, id_integracao_ravex, id_retorno_roteirizador) values "
                   "(990001, 3, now(), 'PR', 'R1', 990001)"));
    outro.confirmaQuandoEsperarem();
    auto m = processaRetorno();

    EXPECT_TRUE(outro.esperaram());
    EXPECT_EQ(scalar("select string_agg(sequencial_romaneio::text, ',') from nimbo_ven.romaneio "
                     "where id_integracao_ravex = 'R1'"),
              "990001");
    EXPECT_EQ(conta("nimbo_ven.retorno_roteirizador"), 1);
    // The run had R1's items available, yet order 30031 must stay free: after the wait the route
    // is looked up again, found imported and skipped before anything is linked.
    EXPECT_EQ(scalar("select coalesce(sequencial_romaneio::text, '<null>') from nimbo_ven.pedido "
                     "where sequencial_pedido = 30031"),
              "<null>");
    EXPECT_TRUE(contem(linhas(*m, Cor::Destaque), "Rota R1 já importada no romaneio 990001."));
    EXPECT_TRUE(linhas(*m, Cor::Vermelho).empty());
}

TEST_F(RetornoRavexTest, twoConnections_aRouteTheOtherPlannerImportedWithoutLoadIsSkipped) {
    rotas(Json::array({rota("R1", 1000, "RAV1A11")}));
    itensDe("R1", {{20011, 1}});
    OutroPlanejador outro(banco_->conninfo());
    ASSERT_TRUE(outro.conectado());
    // The other planner imports R1, whose only order it refused: a return,
    // its inconsistency, no load.
    ASSERT_TRUE(outro.roda("begin"));
    ASSERT_TRUE(outro.roda("select pg_advisory_xact_lock(1383465216, hashtext('3/R1'))"));
    // Here the route id is on the return and no load is made, the state left by a route whose
    // orders were all refused. The run has to look at returns as well as loads once the lock is
    // released.
    ASSERT_TRUE(outro.roda(
        "insert into nimbo_ven.retorno_roteirizador (id_retorno_roteirizador, codigo_empresa, "
        "data_importacao, situacao, nome_arquivo, id_integracao_ravex) values (990002, 3, now(), "
        "'F', 'Retorno Integração RAVEX', 'R1')"));
    ASSERT_TRUE(outro.roda(
        "insert into nimbo_ven.retorno_roteirizador_inconsis (id_inconsistencia, "
        "sequencial_romaneio, sequencial_pedido, descricao_inconsistencia, codigo_empresa, "
        "data_importacao, placa, id_retorno_roteirizador) values (990002, 990002, 20011, "
        "'O pedido não é da empresa selecionada.', 3, now(), 'RAV1A11', 990002)"));
    outro.confirmaQuandoEsperarem();
    auto m = processaRetorno();

    EXPECT_TRUE(outro.esperaram());
    EXPECT_EQ(conta("nimbo_ven.retorno_roteirizador"), 1);
    EXPECT_EQ(conta("nimbo_ven.retorno_roteirizador_inconsis"), 1);
    EXPECT_EQ(linhas(*m, Cor::Destaque),
              std::vector<std::string>{
                  "Rota R1 já importada no retorno 990002, sem romaneio: nenhum pedido passou."});
    EXPECT_TRUE(linhas(*m, Cor::Vermelho).empty());
    // Finding the route already imported is not a failure, so the window counts as done and the
    // pointer moves.
    EXPECT_EQ(ponteiro(kApiRavex, "obterRotas"), "31/03/2026 10:00:00");
}

TEST_F(RetornoRavexTest, twoConnections_anOrderTheOtherPlannerPutsOnItsLoad_isRefusedWithThatLoad) {
    rotas(Json::array({rota("R1", 1000, "RAV1A11")}));
    itensDe("R1", {{30031, 1}, {30032, 2}});
    OutroPlanejador outro(banco_->conninfo());
    ASSERT_TRUE(outro.conectado());
    // The other planner is putting 30032 on a load of its own.
    ASSERT_TRUE(outro.roda("begin"));
    // This time the row of the order is locked, not the route. The run gets R1 for itself, then
    // waits at 30032 until the other transaction commits, and must judge the order by what it
    // reads after the wait; a value read before it would show the order as free.
    ASSERT_TRUE(
        outro.roda("select 1 from nimbo_ven.pedido where sequencial_pedido = 30032 for update"));
    // This load has neither route nor return, so cargas() does not list it and the comparison
    // below sees R1's load alone.
    ASSERT_TRUE(
        outro.roda("insert into nimbo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, "
                   "tipo_transporte) values (990003, 3, now(), 'PR')"));
    ASSERT_TRUE(outro.roda(
        "update nimbo_ven.pedido set sequencial_romaneio = 990003 where sequencial_pedido = "
        "30032"));
    outro.confirmaQuandoEsperarem();
    auto m = processaRetorno();

    EXPECT_TRUE(outro.esperaram());
    EXPECT_EQ(
        semNumero(cargas()),
        std::vector<std::string>{"R1;43;1.000;Retorno Integração RAVEX;F;PRE1L;0;30031@1@RAV1A11"});
    EXPECT_EQ(scalar("select sequencial_romaneio from nimbo_ven.pedido where sequencial_pedido = "
                     "30032"),
              "990003");
    EXPECT_EQ(scalar("select i.sequencial_pedido || ';' || i.descricao_inconsistencia from "
                     "nimbo_ven.retorno_roteirizador_inconsis i"),
              "30032;O pedido já está vinculado ao romaneio 990003.");
    EXPECT_EQ(ponteiro(kApiRavex, "obterRotas"), "31/03/2026 10:00:00");
}

// ------------------------------------------ several routes in flight --

// Six routes of two orders each (the fixture's six and six copies of one of
// them), all on the plate RAV1A11.
class RetornoRavexVariasRotasTest : public RetornoRavexTest {
protected:
    // Inside this class and its tests the name means the number of routes and hides the path
    // constant of the same name. The rotas() and itensDe() helpers of the base class were compiled
    // against the path and still use it.
    static constexpr int kRotas = 6;

    void SetUp() override {
        RetornoRavexTest::SetUp();
        // Copies the row of order 30031 six times: the row is turned into JSON, its two numbers
        // are overwritten with n, and the result is turned back into a row, so new columns need no
        // change here. The base SetUp has to run first, so that 30031 is off any load when it is
        // copied.
        sql("insert into nimbo_ven.pedido select (jsonb_populate_record(null::nimbo_ven.pedido, "
            "to_jsonb(p) || jsonb_build_object('sequencial_pedido', n, 'numero_pedido', n))).* "
            "from nimbo_ven.pedido p, generate_series(30051, 30056) n "
            "where p.sequencial_pedido = 30031 on conflict do nothing");
        // Copies that already exist are skipped by the insert's "on conflict do nothing" and may
        // still have values from an earlier test, so the load columns are cleared for the whole
        // range.
        sql("update nimbo_ven.pedido set sequencial_romaneio = null, usuario_inclusao_romaneio = "
            "null, data_inclusao_romaneio = null where sequencial_pedido between 30051 and 30056");
    }

    void TearDown() override {
        // The base fixture clears the loads, which these orders may be on.
        sql("update nimbo_ven.pedido set sequencial_romaneio = null where sequencial_pedido "
            "between 30051 and 30056");
        RetornoRavexTest::TearDown();
    }

    static std::string id(int k) { return "R" + std::to_string(k); }
    // The two orders of route k (1 to 6).
    static std::pair<long long, long long> pedidosDa(int k) { return {30030 + k, 30050 + k}; }

    // The service's plan, queued afresh (a reply is served once).
    void planeja() {
        // A run that failed or was stopped can leave replies unserved. They are dropped first, so
        // that the next run is answered from this plan and not from leftovers.
        ravex_->clearScript();
        Json lista = Json::array();
        for (int k = 1; k <= kRotas; ++k) {
            lista.push_back(rota(id(k), 1000 * k, "RAV1A11"));
        }
        rotas(lista);
        for (int k = 1; k <= kRotas; ++k) {
            const auto [a, b] = pedidosDa(k);
            itensDe(id(k), {{a, 1}, {b, 2}});
        }
    }

    // Every route in the ERP is whole: one return and one load carrying it,
    // both its orders linked and moved to that load, and the two log rows
    // of its items (keyed by its reply's first id). Returns the routes found.
    std::vector<std::string> rotasInteiras() {
        // A route passes in one of two states, complete or absent, and anything between fails the
        // test. The expectations are made here, so callers need only compare the list or its size.
        std::vector<std::string> achadas;
        for (int k = 1; k <= kRotas; ++k) {
            SCOPED_TRACE(id(k));
            const int cargasDaRota = std::stoi(
                scalar("select count(*) from nimbo_ven.romaneio where id_integracao_ravex = '" +
                       id(k) + "'"));
            const auto [a, b] = pedidosDa(k);
            const std::string pedidos = std::to_string(a) + ", " + std::to_string(b);
            // An order counts only when it sits on the load that carries this route's id, so an
            // order moved to some other load gives less than 2.
            const std::string noRomaneio = scalar(
                "select count(*) from nimbo_ven.pedido p join nimbo_ven.romaneio r on "
                "r.sequencial_romaneio = p.sequencial_romaneio and r.id_integracao_ravex = '" +
                id(k) + "' where p.sequencial_pedido in (" + pedidos + ")");
            const std::string vinculos = scalar(
                "select count(*) from nimbo_ven.retorno_roteirizador_pedido l join "
                "nimbo_ven.retorno_roteirizador rr on rr.id_retorno_roteirizador = "
                "l.id_retorno_roteirizador and rr.id_integracao_ravex = '" +
                id(k) + "' where l.sequencial_pedido in (" + pedidos + ")");
            int linhasLog = 0;
            for (const auto& l : logs()) {
                // itens() names the first item "R3-1" for route R3, and both rows of the route
                // carry that key, hence two rows for two orders.
                linhasLog += l.recurso == "obterItensRota" && l.chave == id(k) + "-1" ? 1 : 0;
            }
            if (cargasDaRota == 0) {
                // untouched: its orders on no load, no return, no log row
                EXPECT_EQ(scalar("select count(*) from nimbo_ven.pedido where sequencial_pedido "
                                 "in (" +
                                 pedidos + ") and sequencial_romaneio is not null"),
                          "0");
                EXPECT_EQ(scalar("select count(*) from nimbo_ven.retorno_roteirizador where "
                                 "id_integracao_ravex = '" +
                                 id(k) + "'"),
                          "0");
                EXPECT_EQ(linhasLog, 0);
                continue;
            }
            EXPECT_EQ(cargasDaRota, 1);
            EXPECT_EQ(noRomaneio, "2");
            EXPECT_EQ(vinculos, "2");
            EXPECT_EQ(linhasLog, 2);
            achadas.push_back(id(k));
        }
        // The totals catch what the loop can't see: loads of a route outside R1 to R6, and returns
        // beyond one per imported route.
        EXPECT_EQ(conta("nimbo_ven.romaneio where id_integracao_ravex is not null"),
                  static_cast<int>(achadas.size()));
        EXPECT_EQ(conta("nimbo_ven.retorno_roteirizador"), static_cast<int>(achadas.size()));
        EXPECT_FALSE(conn_.inTransaction());
        return achadas;
    }

    // The count of routes refused for their vehicle is a fixed 0, because the plan uses a
    // registered plate for all six. As an example, a run stopped after two routes gives resumo(2,
    // 0, 0, 4).
    static std::string resumo(int importadas, int ja, int comFalha, int deixadas) {
        return "Retorno Ravex: " + std::to_string(importadas) + " rota(s) importada(s), " +
               std::to_string(ja) + " já importada(s), 0 recusada(s) por veículo não cadastrado, " +
               std::to_string(comFalha) + " com falha, " + std::to_string(deixadas) +
               " deixada(s) por interrupção.";
    }
};

// [Ravex] RotasSimultaneas of the settings reaches the core the module shows;
// a value that is not a positive whole number keeps the default.
TEST_F(RetornoRavexTest, settingRotasSimultaneas_reachesTheCore) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // The variable belongs to the whole process, so its value is kept and put back after the last
    // case; other tests would otherwise read a settings file from a folder that has been removed.
    const QByteArray antes = qgetenv("INTEGRACAO_ROTEIRIZACAO_INI");
    // 0 and a word both fall back to the default of 4, and so does a file that has no [Ravex]
    // section.
    const std::pair<const char*, int> casos[] = {
        {"[Ravex]\nRotasSimultaneas=2\n", 2},
        {"[Ravex]\nRotasSimultaneas=0\n", 4},
        {"[Ravex]\nRotasSimultaneas=muitas\n", 4},
        {"[Sefaz]\nConsultasSimultaneas=3\n", 4},
    };
    int caso = 0;
    for (const auto& [texto, esperado] : casos) {
        SCOPED_TRACE(texto);
        // A file of its own per case: settings read from a file rewritten
        // within the same second may come from the cache of the last read.
        const QString ini = pasta.filePath(QStringLiteral("caso%1.ini").arg(++caso));
        qputenv("INTEGRACAO_ROTEIRIZACAO_INI", ini.toUtf8());
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
        // Closed before the settings are loaded, so that the text is on disk and not still in the
        // file object's buffer.
        f.close();
        const integracao::ConfiguracaoModulo config = integracao::ConfiguracaoModulo::carrega();
        EXPECT_EQ(config.rotasRavexSimultaneas, esperado);
        MonitoramentoViagens m(conn_, http_, dialogs_, relogio_);
        // The number is checked twice, in the loaded settings and in the object after the module
        // has shown it, so a value read correctly but not passed on is also caught.
        integracao::mostraMonitoramentoEmpresa(m, config, 3);
        EXPECT_EQ(m.rotasSimultaneas, esperado);
    }
    qputenv("INTEGRACAO_ROTEIRIZACAO_INI", antes);
}

TEST_F(RetornoRavexVariasRotasTest, itemsOfSeveralRoutesInFlight_routesWrittenInTheirOrder) {
    planeja();
    // The items' replies are held back until the service has seen four
    // requests for them (or for some seconds, then the run goes on): the
    // run waits for four at once, and for no more.
    ravex_->holdReplies([](const sim::Request& r) { return r.path.find("/itens") != r.path.npos; });
    std::size_t vistas = 0;
    // processaRetorno() blocks this thread until its replies arrive, so counting and releasing
    // have to happen on another one. The wait lasts at most about 5 seconds (250 times 20 ms). A
    // run that fetched one route at a time would show 1 here, and one without a limit would show
    // 6. vistas is read by the test only after the join.
    std::thread solta([&] {
        for (int i = 0; i < 250 && vistas < 4; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            vistas = ravex_->requestsTo(kItens, "GET").size();
        }
        // none more comes while they wait
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        vistas = ravex_->requestsTo(kItens, "GET").size();
        ravex_->releaseHeld();
    });
    auto m = processaRetorno();
    solta.join();

    EXPECT_EQ(vistas, 4u);  // the setting's default
    EXPECT_TRUE(linhas(*m, Cor::Vermelho).empty());
    EXPECT_EQ(rotasInteiras().size(), static_cast<std::size_t>(kRotas));
    // Each route in its own transaction, in the service's order: loads and
    // returns numbered in that order, and the ids the run reports.
    EXPECT_EQ(scalar("select string_agg(id_integracao_ravex, ',' order by sequencial_romaneio) "
                     "from nimbo_ven.romaneio where id_integracao_ravex is not null"),
              "R1,R2,R3,R4,R5,R6");
    EXPECT_EQ(scalar("select string_agg(id_integracao_ravex, ',' order by "
                     "id_retorno_roteirizador) from nimbo_ven.retorno_roteirizador"),
              "R1,R2,R3,R4,R5,R6");
    // The ids are joined in the order in which the run reported them and compared with the sorted
    // ids of the table, so both the set and the order have to match.
    std::string retornos;
    for (std::int64_t r : m->resumoRetornoRavex.retornos) {
        retornos += (retornos.empty() ? "" : ",") + std::to_string(r);
    }
    EXPECT_EQ(retornos, scalar("select string_agg(id_retorno_roteirizador::text, ',' order by "
                               "id_retorno_roteirizador) from nimbo_ven.retorno_roteirizador"));
    EXPECT_EQ(m->resumoRetornoRavex.romaneios.size(), static_cast<std::size_t>(kRotas));
    EXPECT_TRUE(contem(linhas(*m, Cor::Preto), resumo(kRotas, 0, 0, 0)));
    EXPECT_EQ(ponteiro(kApiRavex, "obterRotas"), "31/03/2026 10:00:00");
}

TEST_F(RetornoRavexVariasRotasTest, faults_noRouteHalfImported_faultNamed_andASecondRunResumes) {
    struct Caso {
        const char* nome;
        const char* campo;  // of the network profile
        const char* regra;
        // In the line that names the service. A cut reply arrives as a broken
        // connection, or as half a body that is no JSON.
        std::vector<const char*> falhas;
    };
    // Request 1 is the token's, 2 the route list's, then the items'.
    const Caso casos[] = {
        {"5xx share", "falhas", "34%", {"HTTP 503"}},
        {"reset halfway", "cortes", "@5", {"fechou a conexão", "incompleta ou ilegível"}},
        {"stall past the time-out", "sem-resposta", "@4", {"no reply within"}},
        {"no body", "sem-corpo", "@3", {"no reply within"}},
    };
    bool primeiro = true;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (!primeiro) {
            TearDown();
            SetUp();
        }
        primeiro = false;
        planeja();
        sim::NetworkProfile perfil;
        perfil.set(c.campo, c.regra);
        perfil.set("semente", "2");
        ravex_->setNetworkProfile(perfil);
        auto m = ravex();
        // A short limit, set before the button is pressed, makes the stalled and the bodiless
        // reply end soon with "no reply within" instead of holding up the test.
        m->defineTempoLimite(1500);
        m->executaBotao(Operacao::ProcessaRetorno);

        const auto vermelhas = linhas(*m, Cor::Vermelho);
        EXPECT_TRUE(contemAlgum(vermelhas, "Serviço Ravex: os itens da rota ", c.falhas));
        const std::vector<std::string> primeiras = rotasInteiras();
        // How many routes were complete before the fault depends on the case, so no fixed number
        // is expected: fewer than six, each of them whole, with one counted as failed. The number
        // found is then used to work out the second run's summary.
        EXPECT_LT(primeiras.size(), static_cast<std::size_t>(kRotas));
        EXPECT_TRUE(
            contem(linhas(*m, Cor::Preto), resumo(static_cast<int>(primeiras.size()), 0, 1, 0)));
        EXPECT_EQ(ponteiro(kApiRavex, "obterRotas"), "31/03/2026 09:00:00");

        // The network healthy again: the rest comes, nothing twice.
        ravex_->setNetworkProfile(sim::NetworkProfile());
        // The plan is queued again in full. If the first run imported two routes, the second must
        // report four imported and two already there, and with nothing failing the pointer can
        // move to 10:00.
        planeja();
        auto segundo = processaRetorno();
        EXPECT_TRUE(linhas(*segundo, Cor::Vermelho).empty());
        EXPECT_EQ(rotasInteiras().size(), static_cast<std::size_t>(kRotas));
        EXPECT_TRUE(
            contem(linhas(*segundo, Cor::Preto), resumo(kRotas - static_cast<int>(primeiras.size()),
                                                        static_cast<int>(primeiras.size()), 0, 0)));
        EXPECT_EQ(ponteiro(kApiRavex, "obterRotas"), "31/03/2026 10:00:00");
    }
}

TEST_F(RetornoRavexVariasRotasTest,
       stopAfterTwoRoutes_thoseAreWhole_theRestUntouched_nextRunGoesOn) {
    planeja();
    // Declared before the object that gets its address, so it outlives it; the view is also
    // detached once the run is over.
    ParaApos para(2);
    auto m = ravex();
    m->defineVistaAndamento(&para);
    m->executaBotao(Operacao::ProcessaRetorno);
    m->defineVistaAndamento(nullptr);

    // Items of later routes may already have been fetched when the stop comes, but nothing of them
    // is written: two routes are whole and the other four have no load, return or log row.
    EXPECT_EQ(rotasInteiras(), (std::vector<std::string>{"R1", "R2"}));
    EXPECT_TRUE(linhas(*m, Cor::Vermelho).empty());
    EXPECT_TRUE(
        contem(linhas(*m, Cor::Destaque), resumo(2, 0, 0, 4) + " Interrompido pelo usuário."));
    EXPECT_TRUE(m->resumoRetornoRavex.interrompido);
    EXPECT_TRUE(m->vIdentificador.empty());  // a stop is no failure
    EXPECT_EQ(m->andamento().feitos(), 2);
    EXPECT_EQ(m->andamento().total(), kRotas);
    // Four routes of the window are still to be done, so the pointer stays and the next run asks
    // for the same window, imports those four and reports R1 and R2 as already there.
    EXPECT_EQ(ponteiro(kApiRavex, "obterRotas"), "31/03/2026 09:00:00");

    planeja();
    auto segundo = processaRetorno();
    EXPECT_EQ(rotasInteiras().size(), static_cast<std::size_t>(kRotas));
    EXPECT_TRUE(contem(linhas(*segundo, Cor::Preto), resumo(4, 2, 0, 0)));
    EXPECT_EQ(ponteiro(kApiRavex, "obterRotas"), "31/03/2026 10:00:00");
}

TEST_F(RetornoRavexVariasRotasTest, twoConnections_aRouteInFlightImportedElsewhere_isSkipped) {
    planeja();
    // The other planner imports R3 while this run has its items on the way.
    OutroPlanejador outro(banco_->conninfo());
    ASSERT_TRUE(outro.conectado());
    ASSERT_TRUE(outro.roda("begin"));
    // The lock covers R3 alone. The run can write R1 and R2, waits when it comes to R3, and
    // carries on with R4 to R6 after the other planner's commit.
    ASSERT_TRUE(outro.roda("select pg_advisory_xact_lock(1383465216, hashtext('3/R3'))"));
    ASSERT_TRUE(
        outro.roda("insert into nimbo_ven.retorno_roteirizador values (990003, 3, now(), 'F', "
                   "'Retorno Integração RAVEX', null, null)"));
    ASSERT_TRUE(
        outro.roda("insert into nimbo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, "
                   "tipo_transporte, id_integracao_ravex, id_retorno_roteirizador) values "
                   "(990003, 3, now(), 'PR', 'R3', 990003)"));
    outro.confirmaQuandoEsperarem();
    auto m = processaRetorno();

    EXPECT_TRUE(outro.esperaram());
    EXPECT_TRUE(linhas(*m, Cor::Vermelho).empty());
    EXPECT_TRUE(contem(linhas(*m, Cor::Destaque), "Rota R3 já importada no romaneio 990003."));
    // Five imported and one already there. R3's items had been queued like the rest, but they are
    // not used once the route turns out to be taken.
    EXPECT_TRUE(contem(linhas(*m, Cor::Preto), resumo(kRotas - 1, 1, 0, 0)));
    EXPECT_EQ(scalar("select string_agg(id_integracao_ravex, ',' order by id_integracao_ravex) "
                     "from nimbo_ven.romaneio where id_integracao_ravex is not null"),
              "R1,R2,R3,R4,R5,R6");
    // R3's orders stay off: the other planner's load has none of them.
    const auto [a, b] = pedidosDa(3);
    EXPECT_EQ(scalar("select count(*) from nimbo_ven.pedido where sequencial_pedido in (" +
                     std::to_string(a) + ", " + std::to_string(b) +
                     ") and sequencial_romaneio is not null"),
              "0");
}

// ------------------------------------------------------- end to end --

TEST_F(RetornoRavexTest, sendPlanReturn_endToEnd_theSecondReturnMakesNoLoad) {
    // The simulator plans at the moment it is asked: the run's clock is the
    // real one.
    agora_ = DateTime::now();
    // Half a day back is 12 hours, so the one-day window that starts there includes the present
    // moment, when the simulator makes its plan.
    definePonteiro(platform::text::formatDateTime("dd/mm/yyyy hh:nn:ss", agora_.addDays(-0.5)));
    // Orders and vehicles lose the service's ids, so that the sending below does not start from
    // ids left by something that ran before.
    sql("update nimbo_ven.pedido set id_integracao_ravex = null");
    sql("update nimbo_fro.equipamento set id_integracao_ravex = null");
    sql("delete from nimbo.clausula_in");
    // The order numbers are placed under key 1 before the button is pressed; EnviaPedido takes its
    // selection from this table and not from a parameter.
    for (long long p : {30031, 30032, 30033, 30034}) {
        sql("insert into nimbo.clausula_in (chave, numero) values (1, " + std::to_string(p) + ")");
    }
    {
        auto m = ravex();
        m->executaBotao(Operacao::EnviaPedido);
        // The vehicle is a field of the object, so one load is sent per press, for 43 and then 44.
        // The orders have gone before them, as the plan needs both.
        for (long long v : {43, 44}) {
            m->vCodigoEquipamento = v;
            m->executaBotao(Operacao::EnviaCarga);
        }
        ASSERT_TRUE(linhas(*m, Cor::Vermelho).empty());
    }
    auto m = processaRetorno();
    EXPECT_TRUE(linhas(*m, Cor::Vermelho).empty());
    // How the simulator splits four orders over two vehicles is not fixed, so the test compares
    // the number of routes with the number of returns, requires at least one, and checks that all
    // four orders ended up on a load.
    EXPECT_EQ(ravex_->routeCount(),
              static_cast<std::size_t>(conta("nimbo_ven.retorno_roteirizador")));
    EXPECT_GE(ravex_->routeCount(), 1u);
    EXPECT_EQ(scalar("select count(*) from nimbo_ven.pedido where sequencial_pedido in (30031, "
                     "30032, 30033, 30034) and sequencial_romaneio is not null"),
              "4");
    const auto antes = cargas();

    // The clock is set again because the first run moved the pointer to its own time; the second
    // run must not start from a clock that lags behind the real one.
    agora_ = DateTime::now();
    auto segundo = processaRetorno();
    EXPECT_TRUE(linhas(*segundo, Cor::Vermelho).empty());
    EXPECT_EQ(cargas(), antes);
}

// ------------------------------------------------------ cancellation --

TEST_F(RetornoRavexTest, cancelaRota_cancelsTheRouteOfTheReturnAndItsOrders) {
    rotas(Json::array({rota("R7", 1000, "RAV1A11")}));
    itensDe("R7", {{30031, 1}});
    processaRetorno();
    // SetUp emptied the table and one route was imported, so the highest id is that of R7's
    // return.
    const std::string retorno = scalar(
        "select max(id_retorno_roteirizador) from "
        "nimbo_ven.retorno_roteirizador");
    ravex_->queueReply("PUT", "/api/roteirizacao/rotas/R7/cancelar",
                       sim::Reply::json(200, sucesso("Roteirização R7 cancelada").dump()));
    ravex_->queueReply("PUT", "/api/roteirizacao/rotas/R7/pedidos/cancelar",
                       sim::Reply::json(200, sucesso("Pedidos cancelados").dump()));
    // The import wrote log rows of its own. Removing them leaves those of the cancellation for the
    // comparison below.
    sql("delete from nimbo_mat.integracao_log");

    auto m = ravex();
    m->vidRetornoRoteirizador = std::stod(retorno);
    m->executaBotao(Operacao::CancelaRota);
    EXPECT_TRUE(linhas(*m, Cor::Vermelho).empty());
    EXPECT_EQ(linhas(*m, Cor::Verde),
              std::vector<std::string>{"Roteirização Cancelada com sucesso..."});
    std::vector<std::string> rows;
    for (const auto& l : logs()) {
        if (l.recurso != "Authenticate") {
            rows.push_back(l.recurso + "|" + l.identificador + "|" + l.chave);
        }
    }
    // Each row takes its text from the "data" of the matching reply, and both are keyed by the
    // route id R7, although the operation was given the return's id.
    EXPECT_EQ(rows,
              (std::vector<std::string>{"cancelarPedido|Pedidos cancelados INCLUSÃO|R7",
                                        // the field lookup reads the reply as ASCII
                                        "cancelarRota|Roteiriza??o R7 cancelada INCLUSÃO|R7"}));
    // Nothing of the ERP changes.
    EXPECT_EQ(cargas().size(), 1u);
}

TEST_F(RetornoRavexTest, cancelaRota_failuresAndAReturnWithoutRoute) {
    rotas(Json::array({rota("R7", 1000, "RAV1A11")}));
    itensDe("R7", {{30031, 1}});
    processaRetorno();
    const double retorno =
        std::stod(scalar("select max(id_retorno_roteirizador) from "
                         "nimbo_ven.retorno_roteirizador"));
    ravex_->clearRequests();
    {
        auto m = ravex();
        // No return has this id. The route is looked up before the service is called, so the
        // message appears and no PUT goes out.
        m->vidRetornoRoteirizador = 424242;
        m->executaBotao(Operacao::CancelaRota);
        EXPECT_EQ(
            linhas(*m, Cor::Vermelho),
            std::vector<std::string>{"Atenção! O retorno 424242 não tem rota Ravex na empresa 3."});
        EXPECT_TRUE(ravex_->requestsTo("/api/roteirizacao/*", "PUT").empty());
    }
    {
        ravex_->queueReply("PUT", "/api/roteirizacao/rotas/R7/cancelar",
                           sim::Reply::json(200, sucesso("ok").dump()));
        // One of the two calls succeeds and the other gets an error page. The operation as a whole
        // then counts as failed: the red line ends with the start of the page, and no cancelarRota
        // row is logged despite the good reply queued for it.
        ravex_->queueReply("PUT", "/api/roteirizacao/rotas/R7/pedidos/cancelar",
                           sim::Reply::htmlErrorPage(502));
        auto m = ravex();
        m->vidRetornoRoteirizador = retorno;
        m->executaBotao(Operacao::CancelaRota);
        EXPECT_TRUE(
            contem(linhas(*m, Cor::Vermelho), "Atenção! Falha na Atualização do Veículo - <"));
        EXPECT_TRUE(identificadores("cancelarRota").empty());
    }
}

}  // namespace
}  // namespace montest
