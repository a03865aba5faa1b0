// `cli retorno --empresa N` for the demo's Ravex company (4): the vehicles
// and orders sent, the routes the route planner's simulator made of them
// brought back as loads with the log printed, a second run that makes none,
// the exit statuses of a route that fails and of a run that fails, and a
// company of another layout.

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
    EXPECT_EQ(conta(kPedidosEmCargasRavex) - pedidosAntes,
              static_cast<long long>(ravex_.requestsTo("/api/pedido", "POST").size()));

    r = cli({"retorno", "--empresa", "4"});
    EXPECT_EQ(r.status, 0) << r.erros.toStdString() << r.saida.toStdString();
    EXPECT_EQ(conta(kCargasRavex) - cargasAntes, rotas);
    EXPECT_TRUE(r.erros.contains(QStringLiteral("romaneios criados: 0"))) << r.erros.toStdString();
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

TEST_F(RetornoRavexCliTest, aCompanyOfAnotherLayoutWithoutAFile_isABadArgument) {
    Execucao r = cli({"retorno", "--empresa", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.erros.contains(QStringLiteral("falta --arquivo"))) << r.erros.toStdString();
    EXPECT_EQ(ravex_.requestCount(), 0u);
}

}  // namespace
