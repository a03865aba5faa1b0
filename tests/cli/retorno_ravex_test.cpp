// `cli retorno --empresa N` for the demo's Ravex company (4): the vehicles
// and orders sent, the routes the route planner's simulator made of them
// brought back as loads with the log printed, a second run that makes none,
// the exit statuses of a route that fails and of a run that fails, a route
// with an order already on another load (imported without it, the order
// listed by `cli retornos`), and a company of another layout.

#include <nlohmann/json.hpp>

#include "cli_fixture.h"
#include "platform/text/dateformat.h"
#include "sim/ravex.h"

namespace {

using platform::Value;
using platform::db::Query;

class RetornoRavexCliTest : public CliDemoTest {
protected:
    void SetUp() override {
        CliDemoTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ravex_.start();
        db_->exec("update nimbo_mat.integracao_api set url = '" + ravex_.baseUrl() +
                  "' where id_integracao_api = 1");
        // The window starts an hour ago by the clock the command line runs on.
        const std::string ponteiro = platform::text::formatDateTime(
            "dd/mm/yyyy hh:nn:ss", platform::DateTime::now().addDays(-1.0 / 24));
        db_->exec("update nimbo_mat.integracao_recurso set ponteiro_integracao = '" + ponteiro +
                  "' where nome_recurso = 'obterRotas'");
    }

    long long conta(const std::string& sql) {
        Query q(conexao_);
        q.setSql(sql);
        q.open();
        return q.field(0).toInt();
    }
    std::string ponteiro() {
        Query q(conexao_);
        q.setSql(
            "select ponteiro_integracao from nimbo_mat.integracao_recurso "
            "where nome_recurso = 'obterRotas'");
        q.open();
        return q.field(0).toString();
    }

    // Vehicles and the given orders (all pending ones when empty) sent.
    void envia(const QString& pedidos = {}) {
        Execucao r = cli({"carga-inicial", "--empresa", "4", "--veiculos", "--todos"});
        ASSERT_EQ(r.status, 0) << r.erros.toStdString() << r.saida.toStdString();
        QStringList gerar{"gerar", "--empresa", "4", "--de", "01/01/2000", "--ate", "31/12/2099"};
        gerar << (pedidos.isEmpty() ? QStringList{"--todos"} : QStringList{"--pedidos", pedidos});
        r = cli(gerar);
        ASSERT_EQ(r.status, 0) << r.erros.toStdString() << r.saida.toStdString();
    }

    static constexpr const char* kCargasRavex =
        "select count(*) from nimbo_ven.romaneio where codigo_empresa = 4 and "
        "id_integracao_ravex is not null";
    static constexpr const char* kPedidosEmCargasRavex =
        "select count(*) from nimbo_ven.pedido p join nimbo_ven.romaneio r on "
        "r.sequencial_romaneio = p.sequencial_romaneio where r.codigo_empresa = 4 and "
        "r.id_integracao_ravex is not null";

    sim::RavexSimulator ravex_;
};

TEST_F(RetornoRavexCliTest, sendThenReturn_loadsForThePlannedRoutes_andASecondRunMakesNone) {
    envia();
    const long long enviados = conta(
        "select count(*) from nimbo_ven.pedido p join nimbo_ven.pedido_integracao i using "
        "(sequencial_pedido) where p.codigo_empresa = 4 and i.situacao_integracao = 'E' and "
        "p.sequencial_romaneio is null");
    ASSERT_GT(enviados, 0);
    // The demo has loads of earlier Ravex routes.
    const long long cargasAntes = conta(kCargasRavex);
    const long long pedidosAntes = conta(kPedidosEmCargasRavex);

    Execucao r = cli({"retorno", "--empresa", "4"});
    EXPECT_EQ(r.status, 0) << r.erros.toStdString() << r.saida.toStdString();
    EXPECT_TRUE(r.saida.startsWith(QStringLiteral("[preto] Localizando Rotas\n")))
        << r.saida.toStdString();
    EXPECT_FALSE(r.saida.contains(QStringLiteral("[vermelho]"))) << r.saida.toStdString();
    const long long rotas = static_cast<long long>(ravex_.routeCount());
    ASSERT_GT(rotas, 0);
    EXPECT_EQ(r.saida.count(QStringLiteral("[verde] Roteirização id: ")), rotas);
    EXPECT_EQ(conta(kCargasRavex) - cargasAntes, rotas);
    EXPECT_TRUE(r.erros.contains(QStringLiteral("romaneios criados: %1").arg(rotas)))
        << r.erros.toStdString();
    // Every order the service was sent is on one of them.
    const long long vinculados = conta(kPedidosEmCargasRavex) - pedidosAntes;
    EXPECT_EQ(vinculados, static_cast<long long>(ravex_.requestsTo("/api/pedido", "POST").size()));
    // The closing message says it in numbers.
    EXPECT_TRUE(r.erros.contains(QStringLiteral("informação: Retorno Ravex: %1 rota(s) "
                                                "importada(s), %1 romaneio(s), %2 pedido(s); 0 "
                                                "pedido(s) recusado(s).\n")
                                     .arg(rotas)
                                     .arg(vinculados)))
        << r.erros.toStdString();

    r = cli({"retorno", "--empresa", "4"});
    EXPECT_EQ(r.status, 0) << r.erros.toStdString() << r.saida.toStdString();
    EXPECT_EQ(conta(kCargasRavex) - cargasAntes, rotas);
    EXPECT_TRUE(r.erros.contains(QStringLiteral("romaneios criados: 0"))) << r.erros.toStdString();
    EXPECT_TRUE(r.erros.contains(QStringLiteral(
        "informação: Retorno Ravex: 0 rota(s) importada(s), 0 romaneio(s), 0 pedido(s); 0 "
        "pedido(s) recusado(s).\n")))
        << r.erros.toStdString();
}

TEST_F(RetornoRavexCliTest, aRouteThatFails_exit1AndThePointerStays_aRunThatFails_exit3) {
    // An order tagged for a plate the ERP does not have.
    Query q(conexao_);
    q.setSql(
        "select min(p.sequencial_pedido) from nimbo_ven.pedido p where p.codigo_empresa = 4 and "
        "not exists (select 1 from nimbo_ven.pedido_integracao i where i.sequencial_pedido = "
        "p.sequencial_pedido) and p.sequencial_romaneio is null and p.situacao not in ('C', 'R')");
    q.open();
    const long long pedido = q.field(0).toInt();
    ASSERT_GT(pedido, 0);
    db_->exec(
        "update nimbo_ven.pedido set observacao = '#placa-desconhecida' where "
        "sequencial_pedido = " +
        std::to_string(pedido));
    envia(QString::number(pedido));
    const std::string antes = ponteiro();
    const long long cargasAntes = conta(kCargasRavex);

    Execucao r = cli({"retorno", "--empresa", "4"});
    EXPECT_EQ(r.status, 1) << r.erros.toStdString() << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral(
        "[vermelho] Atenção! Veículo não cadastrado, verifique no console de integração\n")))
        << r.saida.toStdString();
    EXPECT_EQ(conta(kCargasRavex), cargasAntes);
    EXPECT_EQ(ponteiro(), antes);

    // The service gone: the run fails.
    ravex_.stop();
    r = cli({"retorno", "--empresa", "4"});
    EXPECT_EQ(r.status, 3) << r.erros.toStdString() << r.saida.toStdString();
    EXPECT_TRUE(
        r.saida.contains(QStringLiteral("[vermelho] Atenção! Falha na Atualização de Rotas")))
        << r.saida.toStdString();
    EXPECT_EQ(ponteiro(), antes);
}

TEST_F(RetornoRavexCliTest, anOrderAlreadyOnAnotherLoad_isLeftOutAndListed_thePointerMoves) {
    // A route of two orders of the company, the second already on another
    // of its loads.
    const auto pedido = [this](const char* ordem) {
        return conta(std::string("select sequencial_pedido from nimbo_ven.pedido where "
                                 "codigo_empresa = 4 and sequencial_romaneio is null and "
                                 "situacao not in ('C', 'R') order by sequencial_pedido ") +
                     ordem + " limit 1");
    };
    const QStringList pedidos{QString::number(pedido("asc")), QString::number(pedido("desc"))};
    ASSERT_NE(pedidos[0], pedidos[1]);
    const long long outro =
        conta("select max(sequencial_romaneio) from nimbo_ven.romaneio where codigo_empresa = 4");
    ASSERT_GT(outro, 0);
    db_->exec("update nimbo_ven.pedido set sequencial_romaneio = " + std::to_string(outro) +
              " where sequencial_pedido = " + pedidos[1].toStdString());
    Query q(conexao_);
    q.setSql(
        "select min(numero_placa) from nimbo_fro.equipamento where ativo_inativo = 'A' and "
        "numero_placa is not null");
    q.open();
    const std::string placa = q.field(0).toString();
    const auto rotaNoServico = [&] {
        const nlohmann::ordered_json rotas = {{"success", true},
                                              {"data",
                                               {{{"id", "T1"},
                                                 {"distanciaAjustadaemMetros", 9000},
                                                 {"veiculo", {{"id", 1}, {"Placa", placa}}}}}}};
        nlohmann::ordered_json itens = {{"success", true},
                                        {"data", nlohmann::ordered_json::array()}};
        for (int k = 0; k < 2; ++k) {
            itens["data"].push_back(
                {{"id", k + 1},
                 {"pedido", {{"numero", pedidos[k].toLongLong()}, {"ordemCarregamento", k + 1}}}});
        }
        ravex_.queueReply("GET", "/api/roteirizacao/rotas", sim::Reply::json(200, rotas.dump()));
        ravex_.queueReply("GET", "/api/roteirizacao/rotas/T1/itens",
                          sim::Reply::json(200, itens.dump()));
    };
    rotaNoServico();
    const std::string antes = ponteiro();
    const long long cargasAntes = conta(kCargasRavex);

    // The route is imported without it: exit 1, it is named with the reason.
    Execucao r = cli({"retorno", "--empresa", "4"});
    EXPECT_EQ(r.status, 1) << r.erros.toStdString() << r.saida.toStdString();
    const QString motivo = QStringLiteral("O pedido já está vinculado ao romaneio %1.").arg(outro);
    EXPECT_TRUE(r.saida.contains(
        QStringLiteral("[vermelho] Pedido %1 recusado: %2\n").arg(pedidos[1], motivo)))
        << r.saida.toStdString();
    EXPECT_FALSE(r.saida.contains(QStringLiteral("próxima execução"))) << r.saida.toStdString();
    EXPECT_FALSE(r.saida.contains(QStringLiteral("Falha na Atualização de Rotas")))
        << r.saida.toStdString();
    EXPECT_TRUE(r.erros.contains(QStringLiteral("romaneios criados: 1"))) << r.erros.toStdString();
    EXPECT_EQ(conta(kCargasRavex), cargasAntes + 1);
    q.setSql(
        "select r.id_retorno_roteirizador from nimbo_ven.pedido p join nimbo_ven.romaneio r on "
        "r.sequencial_romaneio = p.sequencial_romaneio where p.sequencial_pedido = :P and "
        "r.id_integracao_ravex = 'T1'");
    q.setParam("P", Value(pedidos[0].toLongLong()));
    q.open();
    ASSERT_FALSE(q.isEmpty()) << "the first order is not on a Ravex load";
    const long long retorno = q.field(0).toInt();
    EXPECT_NE(ponteiro(), antes);

    // The return of the route lists the order left out, as Roteirizados does.
    r = cli({"retornos", "--empresa", "4", "--de", "31/03/2026", "--ate", "31/03/2026"});
    EXPECT_EQ(r.status, 0) << r.erros.toStdString();
    QString linha;
    for (const QString& l : r.saida.split('\n')) {
        if (l.startsWith(QString::number(retorno) + QLatin1Char(';'))) {
            linha = l;
        }
    }
    EXPECT_TRUE(linha.endsWith(QStringLiteral(";%1 - ").arg(pedidos[1]) +
                               QString::fromStdString(placa) + QStringLiteral(" - ") + motivo))
        << r.saida.toStdString();

    // A second run, with the route listed again, imports nothing and has
    // nothing to report.
    rotaNoServico();
    r = cli({"retorno", "--empresa", "4"});
    EXPECT_EQ(r.status, 0) << r.erros.toStdString() << r.saida.toStdString();
    EXPECT_TRUE(r.erros.contains(QStringLiteral("romaneios criados: 0"))) << r.erros.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("[destaque] Rota T1 já importada no romaneio ")))
        << r.saida.toStdString();
    EXPECT_EQ(conta(kCargasRavex), cargasAntes + 1);
}

TEST_F(RetornoRavexCliTest, aCompanyOfAnotherLayoutWithoutAFile_isABadArgument) {
    Execucao r = cli({"retorno", "--empresa", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.erros.contains(QStringLiteral("falta --arquivo"))) << r.erros.toStdString();
    EXPECT_EQ(ravex_.requestCount(), 0u);
}

}  // namespace
