// `cli retorno --empresa N --de D --ate D` for the demo's Visilog company
// (2): the routes of the period planned by the route service simulator from
// the pending orders of the test database, imported as loads.

#include "cli_fixture.h"
#include "sim/visilog.h"

namespace {

// Checked against both outputs of each run made through retorno(), so no run there may print it.
constexpr const char* kSenha = "visilog.demo.2024";

// Each test has its own simulator working from the fixture's database, so the orders planned into
// routes are the rows the command then imports.
class RetornoVisilogCliTest : public CliDemoTest {
protected:
    void SetUp() override {
        CliDemoTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this check
        // the lines below would go on with a fixture that failed to set up.
        if (HasFatalFailure()) {
            return;
        }
        servico_.setOrderSource(sim::VisilogSimulator::databaseSource(db_->conninfo()));
        servico_.start();
        // The command finds the service through this row, so it must hold the address of the
        // running simulator. The failure test deletes the same row to get the "não está
        // cadastrado" message.
        db_->exec("update nimbo_mat.integracao_api set url = '" + servico_.baseUrl() +
                  "' where nome = 'VISILOG'");
    }

    // Imports for company 2 over a range wide enough for the demo orders. The first test counts
    // pending orders without a date filter, so its numbers agree only while all their delivery
    // dates lie between 2020 and 2030.
    Execucao retorno(const QStringList& extra = {}) {
        Execucao r = cli(
            QStringList{"retorno", "--empresa", "2", "--de", "01/01/2020", "--ate", "31/12/2030"} +
            extra);
        // The account's password never shows.
        EXPECT_FALSE(r.saida.contains(kSenha)) << r.saida.toStdString();
        EXPECT_FALSE(r.erros.contains(kSenha)) << r.erros.toStdString();
        return r;
    }

    // Gives the first column of the first row as text, or an empty string when there is no row.
    // Callers therefore compare numbers as strings, such as "0,2".
    std::string valor(const std::string& sql) {
        platform::db::Query q(conexao_);
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? std::string() : q.value(0, 0).toString();
    }

    // The test framework builds a new fixture object for each test, so a mode or a route list set
    // in one test does not carry over to the next.
    sim::VisilogSimulator servico_;
};

TEST_F(RetornoVisilogCliTest, theRoutesOfThePeriodBecomeLoadsOnce) {
    // Read before the import, because importing an order fills its sequencial_romaneio and takes
    // it out of this count.
    const std::string pendentes = valor(
        "select count(*) from nimbo_ven.pedido where codigo_empresa = 2 and sequencial_romaneio "
        "is null and situacao not in ('C', 'R') and data_entrega is not null");
    // With no pending order there would be no return to look at.
    ASSERT_NE(pendentes, "0");
    const Execucao r = retorno();
    EXPECT_EQ(r.status, 0) << r.erros.toStdString() << r.saida.toStdString();
    ASSERT_TRUE(r.saida.startsWith("retorno ")) << r.saida.toStdString();
    // The prefix "retorno " is 8 characters long, so what remains is the id. The next check
    // rebuilds the whole line from it, which proves that nothing else was printed.
    const QString id = r.saida.trimmed().mid(8);
    EXPECT_EQ(r.saida, "retorno " + id + "\n");
    // The closing message in numbers: the return, its loads and its orders.
    EXPECT_TRUE(r.erros.contains(QString::fromStdString(
        "informação: Retorno " + id.toStdString() + " importado: " +
        valor("select count(*) from nimbo_ven.romaneio where id_retorno_roteirizador = " +
              id.toStdString()) +
        " romaneio(s), " + pendentes + " pedido(s).\n")))
        << r.erros.toStdString();
    // Every pending order of the period went into a load of this return.
    EXPECT_EQ(valor("select count(*) from nimbo_ven.retorno_roteirizador_pedido "
                    "where id_retorno_roteirizador = " +
                    id.toStdString()),
              pendentes);
    // The simulator puts up to five orders in a route, and each route becomes one load. Adding 4
    // before the integer division rounds up: 12 orders give 16 / 5 = 3 loads, 10 orders give 14 /
    // 5 = 2.
    EXPECT_EQ(valor("select count(*) from nimbo_ven.romaneio where tipo_transporte = 'TE' "
                    "and id_retorno_roteirizador = " +
                    id.toStdString()),
              std::to_string((std::stoi(pendentes) + 4) / 5));
    const Execucao cargas = cli({"cargas", "--retorno", id});
    EXPECT_EQ(cargas.status, 0) << cargas.erros.toStdString();
    // The listing has one line for each load and one for each order: 12 orders in 3 loads make 15
    // lines.
    EXPECT_EQ(cargas.saida.count(QLatin1Char('\n')),
              std::stoi(pendentes) + (std::stoi(pendentes) + 4) / 5);

    // Imported once: the period has no route left.
    const Execucao outra = retorno();
    // Finding nothing to import is not a failure: the status stays 0, saida is empty and the
    // notice goes to erros.
    EXPECT_EQ(outra.status, 0) << outra.erros.toStdString();
    EXPECT_EQ(outra.saida, "");
    EXPECT_TRUE(outra.erros.contains("Não foi Encontrada rotas Ativas nesse Período!"))
        << outra.erros.toStdString();
}

TEST_F(RetornoVisilogCliTest, refusedOrdersAreListedAfterWhatPassed) {
    // No delivery date is asked for here, unlike in the first test, because the route is written
    // by hand below instead of being planned from the orders.
    const std::string nossa = valor(
        "select min(sequencial_pedido) from nimbo_ven.pedido where codigo_empresa = 2 and "
        "sequencial_romaneio is null and situacao not in ('C', 'R')");
    const std::string outra =
        valor("select min(sequencial_pedido) from nimbo_ven.pedido where codigo_empresa = 3");
    // One route with a plate that is not registered and two orders, the second of another company.
    // This gives one refusal for the vehicle and one for an order, beside an order that passes.
    servico_.setRoutes(R"([{"ROT_CODROTA":8,"ROT_PLACA":"NAO0A00","ROT_LISTPED":[)"
                       R"({"PED_DOC":)" +
                       nossa + R"(,"PED_ROTA_SEQ":1,"PED_ROTA":8},{"PED_DOC":)" + outra +
                       R"(,"PED_ROTA_SEQ":2,"PED_ROTA":8}]}])");
    const Execucao r = retorno();
    // Status 1 means that the import was done but something in it was refused.
    EXPECT_EQ(r.status, 1) << r.erros.toStdString();
    const QStringList linhas = r.saida.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 3) << r.saida.toStdString();
    EXPECT_TRUE(linhas[0].startsWith("retorno "));
    // The refusal concerns the vehicle and no single order, so the order number is 0.
    EXPECT_EQ(linhas[1], "0;NAO0A00;Veículo não cadastrado.");
    EXPECT_EQ(linhas[2].toStdString(), outra + ";NAO0A00;O pedido não é da empresa selecionada.");
    // The unknown plate does not stop the load, which is stored with vehicle code 0. The order
    // sent as PED_ROTA_SEQ 1 of two gets ordem_carregamento 2, even though the other one was
    // refused.
    EXPECT_EQ(valor("select concat_ws(',', r.codigo_veiculo, p.ordem_carregamento) from "
                    "nimbo_ven.pedido p join nimbo_ven.romaneio r on r.sequencial_romaneio = "
                    "p.sequencial_romaneio where p.sequencial_pedido = " +
                    nossa),
              "0,2");
}

TEST_F(RetornoVisilogCliTest, failuresAndBadWords) {
    using Mode = sim::VisilogSimulator::Mode;
    // Compared again after the last failure, to show that no failed run leaves a return behind.
    const std::string antes = valor("select count(*) from nimbo_ven.retorno_roteirizador");
    const struct {
        Mode modo;
        // Only a part of the message: some texts stop before a detail that may vary, such as the
        // column of the XML error.
        const char* erro;
    } falhas[] = {
        {Mode::Fault, "erro: O serviço de rotas Visilog respondeu com falha: soap:Server"},
        {Mode::NoResult,
         "erro: O serviço de rotas Visilog respondeu, mas não foi possível ler a resposta: a "
         "resposta de getRotasPer não traz o elemento getRotasPerResult.\n"},
        {Mode::BadXml,
         "erro: O serviço de rotas Visilog respondeu, mas não foi possível ler a resposta: a "
         "resposta não é um XML válido (erro na linha 1, coluna "},
        {Mode::HttpError,
         "erro: O serviço de rotas Visilog respondeu com o erro HTTP 500 Internal Server "
         "Error.\n"},
        {Mode::NotJson,
         "Não foi possível importar o arquivo. Ocorreu o seguinte erro: A resposta do serviço "
         "de rotas não é uma lista de rotas em JSON"},
    };
    for (const auto& f : falhas) {
        SCOPED_TRACE(sim::VisilogSimulator::modeName(f.modo));
        servico_.setMode(f.modo);
        const Execucao r = retorno();
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.saida, "");
        EXPECT_TRUE(r.erros.contains(QString::fromUtf8(f.erro))) << r.erros.toStdString();
    }
    // Back to normal answers, so that the next refusal can come only from the wrong password.
    servico_.setMode(Mode::Normal);
    db_->exec(
        "update nimbo_ven.parametros set senha_ws_visilog = 'errada' where codigo_empresa = 2");
    Execucao r = retorno();
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(r.erros.contains("erro: O serviço de rotas Visilog recusou a consulta"))
        << r.erros.toStdString();
    // The password is still wrong at this point, so the message also shows that the missing
    // registration is noticed before the service could refuse the login.
    db_->exec("delete from nimbo_mat.integracao_api where nome = 'VISILOG'");
    r = retorno();
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(r.erros.contains("não está cadastrado")) << r.erros.toStdString();
    EXPECT_EQ(valor("select count(*) from nimbo_ven.retorno_roteirizador"), antes);

    const struct {
        QStringList argumentos;
        const char* erro;
    } usos[] = {
        {{"retorno", "--empresa", "2", "--de", "01/03/2026"}, "falta --ate"},
        {{"retorno", "--empresa", "2", "--ate", "01/03/2026"}, "falta --de"},
        {{"retorno", "--empresa", "2", "--de", "02/03/2026", "--ate", "01/03/2026"},
         "período invertido"},
        {{"retorno", "--empresa", "2", "--de", "01/03/2026", "--ate", "01/03/2026", "--arquivo",
          "x.txt"},
         "--arquivo: não vai com --de e --ate"},
        {{"retorno", "--empresa", "3", "--de", "01/03/2026", "--ate", "31/03/2026"},
         "--de/--ate: a empresa 3 usa o layout 3"},
    };
    // These go straight to cli(), because retorno() would put in its own company and period.
    for (const auto& u : usos) {
        SCOPED_TRACE(u.argumentos.join(' ').toStdString());
        const Execucao e = cli(u.argumentos);
        // Wrong usage ends with 2, apart from the 3 of a failed service, and its message must open
        // the error output.
        EXPECT_EQ(e.status, 2);
        EXPECT_TRUE(e.erros.startsWith(QString::fromUtf8(u.erro))) << e.erros.toStdString();
    }
}

}  // namespace
