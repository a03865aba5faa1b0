// "Processar Retorno" of a Ravex company (layout 4): the routes planned by
// the route planner's simulator become loads through the monitoring window,
// whose log the planner reads modally before the lists are read again. The
// case runs inside a transaction of the test's, rolled back afterwards.

#include <QDialog>

#include <nlohmann/json.hpp>

#include "fixture.h"
#include "monitoring/integracao_monitoramento_viagens.h"
#include "platform/text/dateformat.h"
#include "platform/ui/modal.h"
#include "sim/demo.h"
#include "sim/ravex.h"
#include "workspace/processamento_retorno.h"

namespace wstest {
namespace {

using Json = nlohmann::ordered_json;

// Runs the return of planned routes against a simulated Ravex service and the test database, then
// compares the loads, linked orders, log lines and closing message. planejaRota queues what the
// service will answer and must come before the run that asks for it. Two tests go through the
// window, where processaRetorno clicks the button and answers the dialogs in turn; the last calls
// ProcessaRetorno directly with its own monitoring runner. Queries of the tests use the module's
// connection, so they see the run's rows before these are rolled back.
constexpr const char* kConfirma = "Deseja Confirmar o Processo de Retorno?";

// Turns company 2 into a Ravex company for the length of a test and holds the helpers that plan,
// run and inspect a return.
class RetornoRavexJanelaTest : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        // The simulator has to be running first, because its address is written into the API row
        // below.
        ravex_.start();
        // The fixture's returns and loads carry numbers of their own.
        sessao(
            "select setval('nimbo_ven.sq_retorno_roteirizador', (select "
            "coalesce(max(id_retorno_roteirizador), 0) + 1 from "
            "nimbo_ven.retorno_roteirizador))");
        sessao(
            "select setval('nimbo_ven.sq_romaneio', (select coalesce(max(sequencial_romaneio), "
            "0) + 1 from nimbo_ven.romaneio))");
        // From here on the changes belong to one transaction, which TearDown ends.
        sessao("begin");
        // The number 91 ties three things together: this API row, its resources below and
        // id_api_ravex in the company's parameters.
        executa(
            "insert into nimbo_mat.integracao_api (id_integracao_api, nome, usuario, senha, "
            "url) values (91, 'RAVEX', :U, :S, :URL)",
            {{"U", platform::Value(std::string(sim::demo::kRavexUser))},
             {"S", platform::Value(std::string(sim::demo::kRavexPassword))},
             {"URL", platform::Value(ravex_.baseUrl())}});
        // The window starts an hour ago by the local clock the run uses.
        const std::string ponteiro = platform::text::formatDateTime(
            "dd/mm/yyyy hh:nn:ss", platform::DateTime::now().addDays(-1.0 / 24));
        // The registry also describes resources of other services; only Ravex's are entered. Just
        // "obterRotas" gets a pointer in time, and the others start with null.
        for (const auto& r : sim::demo::registryResources()) {
            if (r.service == "ravex") {
                executa(
                    "insert into nimbo_mat.integracao_recurso (id_integracao_api, "
                    "nome_recurso, stored_procedure, ponteiro_integracao) values (91, :N, "
                    ":C, :P)",
                    {{"N", platform::Value(r.nomeRecurso)},
                     {"C", platform::Value(r.storedProcedure)},
                     {"P", r.nomeRecurso == "obterRotas" ? platform::Value(ponteiro)
                                                         : platform::Value()}});
            }
        }
        // Layout "X" together with the API number makes the company a Ravex one. The default
        // freight 3 is seen again as the freight mode of the load that the run creates.
        executa(
            "update nimbo_ven.parametros set layout_integracao = 'X', id_api_ravex = 91, "
            "frete_padrao = 3 where codigo_empresa = 2",
            {});
    }
    void TearDown() override {
        // The rollback comes before the base fixture is taken down, while the session is still
        // there. The simulator is stopped last; the test that stops it itself reaches this call
        // with it already stopped.
        sessao("rollback");
        WorkspaceTest::TearDown();
        ravex_.stop();
    }

    // Runs one statement with its parameters bound by name on the module's connection, and so
    // inside the open transaction.
    void executa(const std::string& sql,
                 const std::vector<std::pair<const char*, platform::Value>>& parametros) {
        platform::db::Query q(modulo_->db());
        q.setSql(sql);
        for (const auto& [nome, valor] : parametros) {
            q.setParam(nome, valor);
        }
        q.execSql();
    }
    // Gives the first column of the first row as text. No row and a null both become "<null>",
    // which keeps them apart from an empty text and lets a test assert that a row was found.
    std::string valor(const std::string& sql) {
        platform::db::Query q(modulo_->db());
        q.setSql(sql);
        q.open();
        return q.isEmpty() || q.field(0).isNull() ? "<null>" : q.field(0).toString();
    }

    // The service's plan: route W1 on the vehicle ABC-1D23 with these items
    // ({order, loading position}).
    void planejaRota(const std::vector<std::pair<Json, int>>& pedidos) {
        // The distance is in metres: 15300 here is expected as 15.300 in the load's km_final.
        const Json rotas = {
            {"success", true},
            {"data", Json::array({Json{{"id", "W1"},
                                       {"distanciaAjustadaemMetros", 15300},
                                       {"veiculo", Json{{"id", 5}, {"Placa", "ABC-1D23"}}}}})}};
        Json itens = {{"success", true}, {"data", Json::array()}};
        for (const auto& [numero, ordem] : pedidos) {
            // The item's id comes from the size before the insertion, so the items are numbered 1,
            // 2 and so on. An order number is passed on as the Json type the test chose, number or
            // text.
            itens["data"].push_back(
                Json{{"id", itens["data"].size() + 1},
                     {"pedido", Json{{"numero", numero}, {"ordemCarregamento", ordem}}}});
        }
        // One reply for the routes and one for the items of W1, each bound to its own path.
        ravex_.queueReply("GET", "/api/roteirizacao/rotas", sim::Reply::json(200, rotas.dump()));
        ravex_.queueReply("GET", "/api/roteirizacao/rotas/W1/itens",
                          sim::Reply::json(200, itens.dump()));
        // Takes the two orders off any load they have in the fixture, so that a link found after
        // the run was made by the run.
        executa(
            "update nimbo_ven.pedido set sequencial_romaneio = null where sequencial_pedido in "
            "(201, 202)",
            {});
    }

    // Processar Retorno, the monitoring window's log read and closed, then
    // the closing message with the run's numbers (a warning when the log
    // got a red line).
    std::vector<integracao::LinhaLog> processaRetorno(TF_IntegracaoPedidosRoteirizacao& j,
                                                      bool aviso, const char* fechamento) {
        std::vector<integracao::LinhaLog> log;
        // Stands in for the planner at the modal window: without it click() would wait for someone
        // to close the monitoring window.
        platform::ui::ModalInterceptor modal;
        modal.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        // Called while the window is open inside click(). The log is copied to the outer variable
        // before accept() closes the window, since the lines are needed after the run.
        modal.then([&log](QDialog& d) {
            auto& janela = static_cast<integracao::TF_IntegracaoMonitoramentoViagens&>(d);
            // In this use the window only shows its log, so the panels for loads and operations
            // must be hidden.
            EXPECT_FALSE(janela.pnlRomaneio->isVisible());
            EXPECT_FALSE(janela.pnlOperacoes->isVisible());
            log = janela.monitoramento().linhasLog();
            d.accept();
        });
        // The dialogs are announced in the order they appear: first the question, answered with
        // yes, then the closing message, whose kind depends on the red lines.
        dialogs_.expectConfirm(true, kConfirma);
        if (aviso) {
            dialogs_.expectWarning(fechamento);
        } else {
            dialogs_.expectInformation(fechamento);
        }
        j.B_ProcessarRetorno->click();
        // Confirms that each expected dialog really came; the modal window is checked separately
        // and must have been shown exactly once.
        EXPECT_TRUE(dialogs_.verifyDone());
        EXPECT_TRUE(modal.verifyDone());
        EXPECT_EQ(modal.shown().size(), 1u);
        // EXPECT lets the test go on after a failure, so the title is read only if there is a
        // window to read it from.
        if (!modal.shown().empty()) {
            EXPECT_EQ(modal.shown()[0].title.toStdString(), "Integração Monitoramento de Viagens");
        }
        return log;
    }

    sim::RavexSimulator ravex_;
};

TEST_F(RetornoRavexJanelaTest, routesBecomeLoadsInTheMonitoringWindow_andTheListsAreReadAgain) {
    // The orders arrive out of loading sequence, and one number is sent as text: both 202 and
    // "201" must be recognised.
    planejaRota({{202, 2}, {"201", 1}});
    auto& j = abre(2);
    periodo("01/03/2026", "31/03/2026");
    localiza(j.tabPedidoRoteirizado);
    for (const auto& l : processaRetorno(j, false,
                                         "Retorno Ravex: 1 rota(s) importada(s), 1 romaneio(s), "
                                         "2 pedido(s); 0 pedido(s) recusado(s).")) {
        EXPECT_NE(l.cor, integracao::Cor::Vermelho) << l.texto;
    }

    const std::string romaneio = valor(
        "select sequencial_romaneio from nimbo_ven.romaneio where id_integracao_ravex = "
        "'W1' and codigo_empresa = 2");
    // The number is pasted into the SQL below, so the test stops here if no load was created.
    ASSERT_NE(romaneio, "<null>");
    // Vehicle 10 is the database's own code for the plate, not the id 5 that the service sent;
    // then come 15300 m as 15.300 km and the company's default freight 3.
    EXPECT_EQ(valor("select codigo_veiculo || ';' || km_final || ';' || codigo_modalidade_frete "
                    "from nimbo_ven.romaneio where sequencial_romaneio = " +
                    romaneio),
              "10;15.300;3");
    // Both orders must carry the number of the same new load; the text is sorted by order number,
    // so the result does not depend on the loading sequence.
    EXPECT_EQ(valor("select string_agg(sequencial_pedido || '@' || sequencial_romaneio, ',' order "
                    "by sequencial_pedido) from nimbo_ven.pedido where sequencial_pedido in "
                    "(201, 202)"),
              "201@" + romaneio + ",202@" + romaneio);
    // The list of returns was read again and shows the new one.
    const std::string retorno = valor(
        "select id_retorno_roteirizador from nimbo_ven.romaneio where sequencial_romaneio = " +
        romaneio);
    // The test itself does not press Localizar again, so the new return can be found only if the
    // process reopened this query.
    EXPECT_TRUE(j.tabPedidoRoteirizado->qryRetorno.locate(
        "ID_RETORNO_ROTEIRIZADOR", platform::Value(static_cast<long long>(std::stoll(retorno)))));
}

TEST_F(RetornoRavexJanelaTest, aRefusedOrder_isListedWithItsReturnInRoteirizados) {
    // 101 is of company 1.
    planejaRota({{201, 1}, {101, 2}});
    auto& j = abre(2);
    periodo("01/03/2026", "31/03/2026");
    localiza(j.tabPedidoRoteirizado);
    // A refusal writes a red line, so the closing message is expected as a warning here.
    const auto log = processaRetorno(j, true,
                                     "Retorno Ravex: 1 rota(s) importada(s), 1 romaneio(s), 1 "
                                     "pedido(s); 1 pedido(s) recusado(s).");
    std::vector<std::string> vermelhas;
    for (const auto& l : log) {
        if (l.cor == integracao::Cor::Vermelho) {
            vermelhas.push_back(l.texto);
        }
    }
    // front() on an empty vector is undefined, so the test must stop here if there was no red
    // line.
    ASSERT_FALSE(vermelhas.empty());
    EXPECT_EQ(vermelhas.front(), "Pedido 101 recusado: O pedido não é da empresa selecionada.");

    // The return is reached through the accepted order 201 and its load, as the refused order has
    // no link that leads to it.
    const std::string retorno = valor(
        "select r.id_retorno_roteirizador from nimbo_ven.romaneio r join nimbo_ven.pedido p on "
        "p.sequencial_romaneio = r.sequencial_romaneio where r.id_integracao_ravex = 'W1' and "
        "p.sequencial_pedido = 201");
    ASSERT_NE(retorno, "<null>");
    platform::db::Query& lista = j.tabPedidoRoteirizado->qryRetorno;
    ASSERT_TRUE(lista.locate("ID_RETORNO_ROTEIRIZADOR",
                             platform::Value(static_cast<long long>(std::stoll(retorno)))));
    // The return keeps each refusal as order, plate and reason, so the planner can still read it
    // after the log window is closed.
    EXPECT_EQ(lista.fieldByName("INCONSISTENCIAS").toString(),
              "101 - ABC-1D23 - O pedido não é da empresa selecionada.");
}

// The core without the workspace: the monitoring runner is the test's (the
// monitoring window, not shown modally); the result says how many loads the
// run made, whether its log got a red line and whether the run ended early.
TEST_F(RetornoRavexJanelaTest, coreReportsTheLoadsTheRedLinesAndARunThatFailed) {
    planejaRota({{201, 1}, {101, 2}});
    // No workspace window is opened in this test, so the session's company is set by hand before
    // the core runs.
    sessao("select nimbo.pkg_nimbo_set_empresa(2)");
    platform::db::Query parametros(modulo_->db());
    parametros.setSql("select * from nimbo_ven.parametros where codigo_empresa = 2");
    parametros.open();
    // The input is built from the company's parameter row, and the check below confirms that its
    // "X" leads to the Ravex layout.
    const integracao::EntradaRetorno entrada =
        integracao::EntradaRetornoEmpresa(parametros, 2, "WINDOWS-1252");
    ASSERT_EQ(entrada.layout, integracao::kLayoutRavex);
    int execucoes = 0;
    // The last service is the runner: it receives the work as a function and must call it with a
    // monitoring object. The window lives only inside the lambda, so the work has to be complete
    // when opera returns.
    integracao::ServicosRetorno servicos{
        modulo_->db(), dialogs_, modulo_->http(),
        [&](const std::function<void(integracao::MonitoramentoViagens&)>& opera) {
            ++execucoes;
            integracao::TF_IntegracaoMonitoramentoViagens janela(modulo_->db(), modulo_->http(),
                                                                 dialogs_);
            // The company must be set before opera starts, because the run works with this object
            // and no window has filled it in.
            janela.monitoramento().vCodigoEmpresa = 2;
            janela.pnlRomaneio->hide();
            janela.pnlOperacoes->hide();
            janela.show();
            opera(janela.monitoramento());
        }};
    dialogs_.expectWarning(
        "Retorno Ravex: 1 rota(s) importada(s), 1 romaneio(s), 1 pedido(s); 1 pedido(s) "
        "recusado(s).");
    integracao::ResultadoRetorno r = integracao::ProcessaRetorno(servicos, entrada);
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_FALSE(r.erro);
    EXPECT_EQ(execucoes, 1);
    EXPECT_EQ(r.rotasRavex, 1);
    EXPECT_EQ(r.romaneiosRavex, 1);
    EXPECT_EQ(r.pedidosVinculados, 1);
    EXPECT_EQ(r.pedidosRecusados, 1);
    // The two flags are separate: a refused order makes the log red, yet the run reached its end,
    // so falhaRavex stays false.
    EXPECT_TRUE(r.linhaVermelhaRavex);
    EXPECT_FALSE(r.falhaRavex);

    // With the simulator stopped the next run cannot reach the service. The same input must then
    // give zero counts, a red line and falhaRavex, while erro stays false: the failure is reported
    // through the result and the warning.
    ravex_.stop();
    dialogs_.expectWarning(
        "Retorno Ravex: 0 rota(s) importada(s), 0 romaneio(s), 0 pedido(s); 0 pedido(s) "
        "recusado(s).");
    r = integracao::ProcessaRetorno(servicos, entrada);
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_FALSE(r.erro);
    EXPECT_EQ(r.rotasRavex, 0);
    EXPECT_EQ(r.romaneiosRavex, 0);
    EXPECT_TRUE(r.falhaRavex);
    EXPECT_TRUE(r.linhaVermelhaRavex);
}

}  // namespace
}  // namespace wstest
