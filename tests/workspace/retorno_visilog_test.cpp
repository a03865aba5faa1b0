// "Processar Retorno" of a Visilog company (layout 2): the routes of the
// period asked of the route service simulator over loopback, imported by the
// real importer into the suite's database, the list shown when some order
// was refused.

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "fixture.h"
#include "import/importacao_visilog.h"
#include "platform/core/andamento.h"
#include "platform/net/http_client.h"
#include "platform/ui/modal.h"
#include "platform/ui/painel_andamento.h"
#include "sim/network.h"
#include "sim/visilog.h"
#include "workspace/processamento_retorno.h"

namespace wstest {
namespace {

// Runs the Visilog return import against a simulated route service, through the workspace's button
// and through ProcessaRetorno called directly. A test scripts the simulator's answer, queues the
// dialogs and modal windows it expects, starts the run and then compares the database, read with
// valor, with what it held before. The expectations have to be queued before the run starts,
// because the import and its dialogs are over by the time click() or ProcessaRetorno returns. The
// two fixtures share the database and its id sequence, so the return numbers in the expected texts
// depend on the ids already taken.
constexpr const char* kConfirma = "Deseja Confirmar o Processo de Retorno?";

// Adds to the workspace fixture a running simulator and an interceptor for modal windows, and
// makes company 5 point at that simulator.
class RetornoVisilogTest : public WorkspaceTest {
protected:
    // The base SetUp comes first because executa needs modulo_. The simulator starts before its
    // baseUrl() is written to the database. The sequence is raised to at least 100 and is not
    // lowered: if it stood at 1, the next return gets id 101; if it stood at 102, the next gets
    // 103.
    void SetUp() override {
        WorkspaceTest::SetUp();
        // Turns a failure reported by the interceptor into a test failure. ADD_FAILURE is not
        // fatal, so the test goes on to its own checks.
        modais_.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        servico_.start();
        // The fixture's returns took their ids by hand.
        sessao(
            "select setval('nimbo_ven.sq_retorno_roteirizador', "
            "greatest(100, (select last_value from nimbo_ven.sq_retorno_roteirizador)))");
        // Company 5 is the fixture's Visilog company; its account and the
        // service's address are the ERP's data.
        executa(
            "update nimbo_ven.parametros set usuario_ws_visilog = 'visilog.demo', "
            "senha_ws_visilog = 'visilog.demo.2024', frete_padrao = 3 where codigo_empresa = 5");
        // Any earlier VISILOG row goes first, so the insert below leaves one row of that name,
        // holding the address of this test's simulator.
        executa("delete from nimbo_mat.integracao_api where nome = 'VISILOG'");
        executa(
            "insert into nimbo_mat.integracao_api (id_integracao_api, nome, url) values "
            "(50, 'VISILOG', '" +
            servico_.baseUrl() + "')");
    }
    void TearDown() override {
        servico_.stop();
        WorkspaceTest::TearDown();
    }

    // Uses the module's own connection, the same one handed to the import, so the import sees the
    // data written here.
    void executa(const std::string& sql) {
        platform::db::Query q(modulo_->db());
        q.setSql(sql);
        q.execSql();
    }
    // Gives the first column of the first row as text, and an empty string when the query has no
    // rows. Callers that need a row must check for the empty string.
    std::string valor(const std::string& sql) {
        platform::db::Query q(modulo_->db());
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? std::string() : q.field(0).toString();
    }

    sim::VisilogSimulator servico_;
    platform::ui::ModalInterceptor modais_;
};

// Two different empty answers of the service must end in the same warning, with the number of
// returns unchanged.
TEST_F(RetornoVisilogTest, anEmptyRouteListSaysSoAndImportsNothing) {
    auto& j = abre(5);
    periodo("01/03/2026", "31/03/2026");
    const std::string antes = valor("select count(*) from nimbo_ven.retorno_roteirizador");
    // The expectations are queued and verified inside the loop, so a dialog missing in one mode is
    // reported under that mode's trace and not under the next one.
    for (auto modo : {sim::VisilogSimulator::Mode::Empty, sim::VisilogSimulator::Mode::TEmpty}) {
        SCOPED_TRACE(sim::VisilogSimulator::modeName(modo));
        servico_.setMode(modo);
        dialogs_.expectConfirm(true, kConfirma)
            .expectWarning("Não foi Encontrada rotas Ativas nesse Período!");
        j.B_ProcessarRetorno->click();
        EXPECT_TRUE(dialogs_.verifyDone());
    }
    EXPECT_EQ(valor("select count(*) from nimbo_ven.retorno_roteirizador"), antes);
    // The period went as the fields show it, with the company's account.
    const std::string corpo = servico_.lastRequest().body;
    EXPECT_NE(corpo.find("<dateI>01/03/2026</dateI>"), std::string::npos) << corpo;
    EXPECT_NE(corpo.find("<dateF>31/03/2026</dateF>"), std::string::npos) << corpo;
}

// One route brings three orders: 551 and 552 belong to company 5 and are imported, while 101
// belongs to another company and is refused. A refusal must not undo the load built from the other
// two.
TEST_F(RetornoVisilogTest, routesBecomeLoadsAndRefusedOrdersAreListed) {
    executa(
        "insert into nimbo_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, "
        "codigo_cliente, codigo_representante, sequencial_categoria_pedido, situacao, fechado, "
        "data_emissao) values (551, 5, 551, 1, 1, 1, 'L', 1, '2026-03-10'), "
        "(552, 5, 552, 1, 1, 1, 'L', 1, '2026-03-10')");
    servico_.setRoutes(
        R"([{"ROT_CODROTA":"9","ROT_PLACA":"SEM1A00","ROT_LISTPED":[)"
        R"({"PED_DOC":551,"PED_ROTA_SEQ":1,"PED_ROTA":9},{"PED_DOC":552,"PED_ROTA_SEQ":2,"PED_ROTA":9},)"
        R"({"PED_DOC":101,"PED_ROTA_SEQ":3,"PED_ROTA":9}]}])");
    auto& j = abre(5);
    periodo("01/03/2026", "31/03/2026");
    // One closing message with the numbers: what passed stays, in its return.
    dialogs_.expectConfirm(true, kConfirma)
        .expectError(platform::ui::TextMatch::contains(
            " importado: 1 romaneio(s), 2 pedido(s); 1 pedido(s) recusado(s) (ver "
            "inconsistências)."));
    // Starts at -1, a count no list can have, so a window that never opened cannot pass for one
    // with the right number of rows.
    int linhas = -1;
    // The handler runs while the list is open. It has to close the window with reject(), or
    // click() below would not return. The cast to a reference throws if another kind of window
    // shows up.
    modais_.then([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Importação de Rotas Visilog");
        auto& janela = dynamic_cast<integracao::TF_ImportacaoVisilogRotas&>(d);
        linhas = janela.qryInconsistencias.recordCount();
        // The rows go by order number: row 0 is the plate's, with order 0, and row 1 is the
        // refused order 101.
        EXPECT_EQ(janela.qryInconsistencias.value(1, 1).toInt(), 101);
        d.reject();
    });
    j.B_ProcessarRetorno->click();
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_TRUE(modais_.verifyDone());
    // The id is read back instead of being written into the test, and then used to build the
    // expected message.
    const std::string id = valor(
        "select id_retorno_roteirizador from nimbo_ven.retorno_roteirizador where "
        "codigo_empresa = 5");
    ASSERT_FALSE(id.empty());
    // All error texts are joined with '|', so a second error dialog would also break this
    // comparison.
    EXPECT_EQ(dialogs_.texts(platform::ui::DialogKind::Error).join(QLatin1Char('|')).toStdString(),
              "Retorno " + id +
                  " importado: 1 romaneio(s), 2 pedido(s); 1 pedido(s) recusado(s) (ver "
                  "inconsistências).\n1 inconsistência(s) sem pedido (veículo, despesa ou "
                  "rota).\n\nOs pedidos listados não foram importados, existe(m) "
                  "inconsistência(s) nos dados! Favor verique.");
    // The list holds every row of the run by order: the unregistered plate's
    // (order 0, not counted) and the order of another company.
    EXPECT_EQ(linhas, 2);
    // The loading order runs against the delivery sequence over the three stops of the route:
    // sequence 1 gives 3 and sequence 2 gives 2. The refused order still holds its place,
    // otherwise the values would be 2 and 1. Vehicle 0 goes with the unregistered plate, and
    // freight mode 3 matches the frete_padrao set in SetUp. The inner join drops an order without
    // a load, which would shorten the text.
    EXPECT_EQ(valor("select string_agg(concat_ws(',', p.sequencial_pedido, p.ordem_carregamento, "
                    "r.codigo_veiculo, r.placa_veiculo, r.codigo_modalidade_frete, "
                    "r.tipo_transporte), ';' order by p.sequencial_pedido) "
                    "from nimbo_ven.pedido p join nimbo_ven.romaneio r "
                    "on r.sequencial_romaneio = p.sequencial_romaneio "
                    "where p.sequencial_pedido in (551, 552)"),
              "551,3,0,SEM1A00,3,TE;552,2,0,SEM1A00,3,TE");
    // The return is listed under Roteirizados, without a stored file.
    EXPECT_EQ(valor("select concat_ws(',', nome_arquivo, arquivo is null) from "
                    "nimbo_ven.retorno_roteirizador where codigo_empresa = 5"),
              "WSVisilog.txt,t");
}

// Both failures must open the error window with a technical message that names the problem but
// does not contain the account's password, and no return may be written.
TEST_F(RetornoVisilogTest, aFailingServiceReachesTheErrorReportingWithoutThePassword) {
    using Mode = sim::VisilogSimulator::Mode;
    const std::string antes = valor("select count(*) from nimbo_ven.retorno_roteirizador");
    auto& j = abre(5);
    periodo("01/03/2026", "31/03/2026");
    // The texts are searched for inside the technical message, so it may hold more around them.
    const struct {
        Mode modo;
        const char* erro;
    } casos[] = {
        {Mode::Fault, "O serviço de rotas Visilog respondeu com falha"},
        // It did answer: the planner is not sent to look for a service that is down.
        {Mode::NoResult,
         "O serviço de rotas Visilog respondeu, mas não foi possível ler a resposta: a resposta "
         "de getRotasPer não traz o elemento getRotasPerResult."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(sim::VisilogSimulator::modeName(c.modo));
        servico_.setMode(c.modo);
        dialogs_.expectConfirm(true, kConfirma);
        // Declared inside the loop so that it starts empty in each case: if the window does not
        // open, the search for the expected text fails instead of finding the previous case's
        // message.
        std::string tecnica;
        modais_.then([&](QDialog& d) {
            EXPECT_EQ(d.metaObject()->className(), std::string("integracao::TF_Erro"));
            tecnica = modulo_->F_Erro->sMensagemTecnica.toStdString();
            d.reject();
        });
        j.B_ProcessarRetorno->click();
        EXPECT_TRUE(modais_.verifyDone());
        EXPECT_NE(tecnica.find(c.erro), std::string::npos) << tecnica;
        EXPECT_EQ(tecnica.find("visilog.demo.2024"), std::string::npos) << tecnica;
    }
    EXPECT_EQ(valor("select count(*) from nimbo_ven.retorno_roteirizador"), antes);
}

// The core without the window: an empty route list says so and writes
// nothing; a service that fails is the error that ended the run, with no
// message of its own.
TEST_F(RetornoVisilogTest, coreSaysWhenThereIsNoRouteAndCarriesTheServicesError) {
    platform::db::Query parametros(modulo_->db());
    parametros.setSql("select * from nimbo_ven.parametros where codigo_empresa = 5");
    parametros.open();
    // Layout and account come from the parameters row that SetUp changed. The period is filled in
    // by hand below, since there are no window fields to take it from.
    integracao::EntradaRetorno entrada =
        integracao::EntradaRetornoEmpresa(parametros, 5, "WINDOWS-1252");
    ASSERT_EQ(entrada.layout, integracao::kLayoutVisilog);
    EXPECT_EQ(entrada.conta.usuario, "visilog.demo");
    entrada.dataInicial = "01/03/2026";
    entrada.dataFinal = "31/03/2026";
    const std::string antes = valor("select count(*) from nimbo_ven.retorno_roteirizador");
    integracao::ServicosRetorno servicos{modulo_->db(), dialogs_, modulo_->http()};

    // No confirmation is queued here or in the other direct runs: the question belongs to the
    // button's path, not to ProcessaRetorno.
    servico_.setMode(sim::VisilogSimulator::Mode::Empty);
    dialogs_.expectWarning("Não foi Encontrada rotas Ativas nesse Período!");
    integracao::ResultadoRetorno r = integracao::ProcessaRetorno(servicos, entrada);
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_FALSE(r.erro);
    EXPECT_TRUE(r.semRotas);
    ASSERT_EQ(r.mensagens.size(), 1u);
    EXPECT_EQ(r.mensagens[0].kind, platform::ui::DialogKind::Warning);

    // Nothing is queued on dialogs_ this time, because the failure comes back in r.erro and leaves
    // it to the caller to show it.
    servico_.setMode(sim::VisilogSimulator::Mode::HttpError);
    r = integracao::ProcessaRetorno(servicos, entrada);
    EXPECT_FALSE(r.semRotas);
    EXPECT_TRUE(r.mensagens.empty());
    // Must be a fatal check: calling rethrow_exception with a null pointer is undefined behaviour.
    ASSERT_TRUE(r.erro);
    // An exception of another type is not caught here and makes the test fail, so the type of the
    // error is checked along with its text.
    try {
        std::rethrow_exception(r.erro);
    } catch (const integracao::ErroServicoVisilog& e) {
        EXPECT_NE(std::string(e.what()).find("HTTP 500"), std::string::npos) << e.what();
    }
    EXPECT_EQ(valor("select count(*) from nimbo_ven.retorno_roteirizador"), antes);
}

}  // namespace
}  // namespace wstest

namespace wstest {
namespace {

// Routes of two orders each of company 5 (route r: orders base + 2r - 1 and
// base + 2r), on a plate the ERP does not know (vehicle 0, not counted).
std::string rotasDe(int base, std::initializer_list<int> rotas) {
    std::string json = "[";
    for (int r : rotas) {
        // The order numbers follow from the route number, not from its place in the list: with
        // base 560, route 3 has orders 565 and 566 both in {1, 2, 3} and in {2, 3}.
        const std::string a = std::to_string(base + 2 * r - 1);
        const std::string b = std::to_string(base + 2 * r);
        // While the text is still just "[", its size is 1 and no comma is written; from the second
        // route on, a comma separates the objects.
        json += std::string(json.size() > 1 ? "," : "") + R"({"ROT_CODROTA":")" +
                std::to_string(r) + R"(","ROT_PLACA":"SEM1A00","ROT_LISTPED":[{"PED_DOC":)" + a +
                R"(,"PED_ROTA_SEQ":1,"PED_ROTA":)" + std::to_string(r) + R"(},{"PED_DOC":)" + b +
                R"(,"PED_ROTA_SEQ":2,"PED_ROTA":)" + std::to_string(r) + "}]}";
    }
    return json + "]";
}

// Calls the import without the window, except in the test of the strip. Its orders 561 to 586 give
// the tests separate blocks of six, with bases 560, 570 and 580, so the loads of one test do not
// show up in another's cargas.
class RetornoVisilogCoreTest : public RetornoVisilogTest {
protected:
    // The orders may already be there from an earlier test, which is why the insert skips
    // conflicts instead of failing.
    void SetUp() override {
        RetornoVisilogTest::SetUp();
        executa(
            "insert into nimbo_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, "
            "codigo_cliente, codigo_representante, sequencial_categoria_pedido, situacao, "
            "fechado, data_emissao) select n, 5, n, 1, 1, 1, 'L', 1, '2026-03-10' "
            "from generate_series(561, 586) n on conflict do nothing");
        platform::db::Query parametros(modulo_->db());
        parametros.setSql("select * from nimbo_ven.parametros where codigo_empresa = 5");
        parametros.open();
        entrada_ = integracao::EntradaRetornoEmpresa(parametros, 5, "WINDOWS-1252");
        entrada_.dataInicial = "01/03/2026";
        entrada_.dataFinal = "31/03/2026";
        // A short limit, so the cases in which the service does not answer in full end quickly.
        http_.setTimeout(500);
    }
    // Each order of the three routes from `base` with its load's route ("-"
    // when in none) and its count of link rows.
    std::string cargas(int base) {
        // Builds "order:route:links" for the six orders after base, so base 560 covers 561 to 566.
        // "561:1:1" is an order in a load of route 1 with one link row; "563:-:0" is in no load.
        // The route is shown if the link row and the order's load belong to the same return. The
        // link count looks at all returns, so importing an order twice would show 2.
        return valor(
            "select string_agg(p.sequencial_pedido || ':' || coalesce((select "
            "max(l.codigo_rota_visilog) from nimbo_ven.retorno_roteirizador_pedido l where "
            "l.sequencial_pedido = p.sequencial_pedido and exists (select 1 from "
            "nimbo_ven.romaneio r where r.sequencial_romaneio = p.sequencial_romaneio and "
            "r.id_retorno_roteirizador = l.id_retorno_roteirizador)), '-') || ':' || (select "
            "count(*) from nimbo_ven.retorno_roteirizador_pedido l where l.sequencial_pedido = "
            "p.sequencial_pedido), ',' order by p.sequencial_pedido) from nimbo_ven.pedido p "
            "where p.sequencial_pedido between " +
            std::to_string(base + 1) + " and " + std::to_string(base + 6));
    }

    integracao::EntradaRetorno entrada_;
    platform::net::HttpClient http_;
};

// Stops the run at its first update: after the first route.
class ParaNaPrimeira : public platform::VistaAndamento {
public:
    void acompanha(platform::Andamento& a) override { andamento_ = &a; }
    // Updates that come before acompanha are ignored. The request is made when exactly one route
    // is done, so that route is already complete and the run can stop before the second.
    void atualiza() override {
        if (andamento_ != nullptr && andamento_->feitos() == 1) {
            andamento_->pedeCancelamento();
        }
    }
    // Recorded so that the test can see the view being closed even when the run was stopped.
    void encerra() override { encerrada_ = true; }
    bool encerrada_ = false;

private:
    // Not owned. The test declares its Andamento before this view, so it outlives it.
    platform::Andamento* andamento_ = nullptr;
};

TEST_F(RetornoVisilogCoreTest, aStopKeepsTheRoutesBeforeItWholeAndTheNextRunBringsTheRest) {
    servico_.setRoutes(rotasDe(560, {1, 2, 3}));
    platform::Andamento andamento;
    ParaNaPrimeira vista;
    integracao::ServicosRetorno servicos{modulo_->db(), dialogs_, http_, {}, &andamento, &vista};
    // The warning about the stop comes before the summary of what was written. The one
    // inconsistency is the unregistered plate of the imported route. Number 101 is the first id
    // after the 100 set in SetUp.
    dialogs_
        .expectWarning(
            "Importação interrompida pelo usuário: 1 de 3 rota(s) importada(s); as demais ficam "
            "para "
            "a próxima importação.")
        .expectInformation(
            "Retorno 101 importado: 1 romaneio(s), 2 pedido(s).\n"
            "1 inconsistência(s) sem pedido (veículo, despesa ou rota).");
    const integracao::ResultadoRetorno r = integracao::ProcessaRetorno(servicos, entrada_);
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_FALSE(r.erro);
    EXPECT_TRUE(r.interrompido);
    EXPECT_TRUE(vista.encerrada_);
    // The total keeps the three routes received; the stop does not reduce it to the number done.
    EXPECT_EQ(andamento.feitos(), 1);
    EXPECT_EQ(andamento.total(), 3);
    ASSERT_GT(r.idRetorno, 0);
    // An interrupted run still counts as imported when it wrote something, here the load of route
    // 1.
    EXPECT_TRUE(r.importado());
    EXPECT_EQ(r.romaneios.size(), 1u);
    EXPECT_EQ(cargas(560), "561:1:1,562:1:1,563:-:0,564:-:0,565:-:0,566:-:0");

    // The service now plans only what is still open.
    servico_.setRoutes(rotasDe(560, {2, 3}));
    // Built without progress or view, so nothing asks this run to stop.
    integracao::ServicosRetorno sem{modulo_->db(), dialogs_, http_};
    dialogs_.expectInformation(
        "Retorno 102 importado: 2 romaneio(s), 4 pedido(s).\n"
        "2 inconsistência(s) sem pedido (veículo, despesa ou rota).");
    const integracao::ResultadoRetorno resto = integracao::ProcessaRetorno(sem, entrada_);
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_FALSE(resto.interrompido);
    EXPECT_EQ(resto.romaneios.size(), 2u);
    // Orders 561 and 562 keep their single link row from the first run, while the second run adds
    // the four that were open.
    EXPECT_EQ(cargas(560), "561:1:1,562:1:1,563:2:1,564:2:1,565:3:1,566:3:1");
}

// Every fault of the network between the workspace and the route service:
// the run ends with an error that names the service and the fault, nothing
// is written; on a healthy network the next run imports every route once.
TEST_F(RetornoVisilogCoreTest, networkFaultsImportNothingAndSayWhyAndAHealthyRunImportsAll) {
    // Taken up front because the expected messages quote the address.
    const std::string endpoint = servico_.endpoint();
    // The first member names a field of the simulator's network profile, the second is the
    // complete text of the error. The last two are different faults that reach the user as the
    // same time-out.
    const struct {
        const char* campo;
        std::string erro;
    } casos[] = {
        {"falhas", "O serviço de rotas Visilog respondeu com o erro HTTP 503 Service Unavailable."},
        {"cortes", "O serviço de rotas Visilog não respondeu: " + endpoint +
                       " fechou a conexão antes de responder por completo."},
        {"sem-resposta",
         "O serviço de rotas Visilog não respondeu: o tempo de espera pela "
         "resposta de " +
             endpoint + " se esgotou."},
        {"sem-corpo",
         "O serviço de rotas Visilog não respondeu: o tempo de espera pela "
         "resposta de " +
             endpoint + " se esgotou."},
    };
    // The routes stay available during all the faults, so an import that writes nothing can only
    // be due to the network.
    servico_.setRoutes(rotasDe(570, {1, 2, 3}));
    const std::string antes = valor("select count(*) from nimbo_ven.retorno_roteirizador");
    integracao::ServicosRetorno servicos{modulo_->db(), dialogs_, http_};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        // A fresh profile for each case, so the faults do not add up.
        sim::NetworkProfile perfil;
        perfil.set(c.campo, "100%");
        servico_.setNetworkProfile(perfil);
        const integracao::ResultadoRetorno r = integracao::ProcessaRetorno(servicos, entrada_);
        ASSERT_TRUE(r.erro);
        try {
            std::rethrow_exception(r.erro);
        } catch (const integracao::ErroServicoVisilog& e) {
            EXPECT_EQ(std::string(e.what()), c.erro);
        }
        EXPECT_EQ(valor("select count(*) from nimbo_ven.retorno_roteirizador"), antes);
        EXPECT_EQ(cargas(570), "571:-:0,572:-:0,573:-:0,574:-:0,575:-:0,576:-:0");
    }
    // An empty profile takes away the last fault before the healthy run.
    servico_.setNetworkProfile({});
    // The ids go on from the test above, which took 101 and 102, and the failed runs here used
    // none, so this return is 103. There is one inconsistency per route for the unregistered
    // plate.
    dialogs_.expectInformation(
        "Retorno 103 importado: 3 romaneio(s), 6 pedido(s).\n"
        "3 inconsistência(s) sem pedido (veículo, despesa ou rota).");
    const integracao::ResultadoRetorno r = integracao::ProcessaRetorno(servicos, entrada_);
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_FALSE(r.erro);
    EXPECT_EQ(cargas(570), "571:1:1,572:1:1,573:2:1,574:2:1,575:3:1,576:3:1");
}

// The workspace's strip follows the run while the service is asked; a
// Cancelar pressed then stops the import before its first route: nothing is
// written, the summary says so, and no inconsistency list opens.
TEST_F(RetornoVisilogCoreTest, cancelarOnTheStripWhileTheServiceIsAskedImportsNothing) {
    servico_.setRoutes(rotasDe(580, {1, 2, 3}));
    // The predicate accepts every request, so the answer waits until releaseHeld() and the run
    // stays in the phase in which the service is being asked.
    servico_.holdReplies([](const sim::Request&) { return true; });
    auto& j = abre(5);
    periodo("01/03/2026", "31/03/2026");
    const std::string antes = valor("select count(*) from nimbo_ven.retorno_roteirizador");
    bool cancelou = false;
    QTimer vigia;
    vigia.setInterval(1);
    // Fires while click() below is still waiting for the service. It does nothing until a request
    // has arrived, and the flag keeps it from clicking twice.
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (cancelou || servico_.requestCount() == 0) {
            return;
        }
        cancelou = true;
        EXPECT_TRUE(j.pnlAndamento->isVisible());
        // Cancelar is pressed before the reply is released; the other way round, the first route
        // could be imported before the request to stop. The released answer is still read, which
        // is how the warning knows there were 3 routes.
        QTest::mouseClick(j.pnlAndamento->botaoCancelar(), Qt::LeftButton);
        servico_.releaseHeld();
    });
    // Has to run before the click, which returns when the import is over.
    vigia.start();
    dialogs_.expectConfirm(true, kConfirma)
        .expectWarning(
            "Importação interrompida pelo usuário: 0 de 3 rota(s) importada(s); as demais ficam "
            "para a próxima importação.");
    j.B_ProcessarRetorno->click();
    // Shows that the cancel really happened during the run and that the other results are not
    // those of an unattended import.
    EXPECT_TRUE(cancelou);
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_TRUE(modais_.verifyDone());
    EXPECT_FALSE(j.pnlAndamento->isVisible());
    EXPECT_EQ(valor("select count(*) from nimbo_ven.retorno_roteirizador"), antes);
    EXPECT_EQ(cargas(580), "581:-:0,582:-:0,583:-:0,584:-:0,585:-:0,586:-:0");
}

}  // namespace
}  // namespace wstest
