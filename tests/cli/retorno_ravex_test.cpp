// `cli retorno --empresa N` for the demo's Ravex company (4): the vehicles
// and orders sent, the routes the route planner's simulator made of them
// brought back as loads with the log printed, a second run that makes none,
// the exit statuses of a route that fails and of a run that fails, a route
// with an order already on another load (imported without it, the order
// listed by `cli retornos`), and a company of another layout.

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <thread>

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
        pedidosNoInicio_ = conta(kPedidosEmCargasRavex);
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
    // Orders on the demo's own Ravex loads.
    long long pedidosNoInicio_ = 0;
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

// The loads of the run heavier than their vehicle holds are imported all the
// same (the planner decides) and named on standard error after the loads
// made, one line each, as the file imports name theirs; the log ends with
// them too.
TEST_F(RetornoRavexCliTest, loadsOverTheirVehiclesCapacity_areImportedAndNamedOnStandardError) {
    envia();
    db_->exec("update nimbo_fro.equipamento set capacidade_carga = 0.01, capacidade_m3 = 1000000");
    // The demo has loads of its own; those of the run come after them.
    const long long ultimaAntes =
        conta("select coalesce(max(sequencial_romaneio), 0) from nimbo_ven.romaneio");
    const Execucao r = cli({"retorno", "--empresa", "4"});
    EXPECT_EQ(r.status, 0) << r.erros.toStdString() << r.saida.toStdString();
    const long long rotas = static_cast<long long>(ravex_.routeCount());
    ASSERT_GT(rotas, 0);
    const QStringList linhas = r.erros.split('\n', Qt::SkipEmptyParts);
    const auto criados =
        std::find(linhas.begin(), linhas.end(), QStringLiteral("romaneios criados: %1").arg(rotas));
    ASSERT_NE(criados, linhas.end()) << r.erros.toStdString();
    // One line per load of this run, each naming its load and plate.
    Query cargas(conexao_);
    cargas.setSql(
        "select r.sequencial_romaneio, e.numero_placa from nimbo_ven.romaneio r join "
        "nimbo_fro.equipamento e on e.codigo_equipamento = r.codigo_veiculo where "
        "r.sequencial_romaneio > :ULTIMA order by r.sequencial_romaneio");
    cargas.setParam("ULTIMA", Value(ultimaAntes));
    cargas.open();
    QStringList esperadas;
    for (cargas.first(); !cargas.eof(); cargas.next()) {
        esperadas << QStringLiteral("Romaneio %1 (%2): peso ")
                         .arg(cargas.field(0).toInt())
                         .arg(QString::fromStdString(cargas.field(1).toString()));
    }
    ASSERT_EQ(esperadas.size(), rotas);
    ASSERT_EQ(linhas.end() - criados, rotas + 1) << r.erros.toStdString();
    for (int i = 0; i < esperadas.size(); ++i) {
        EXPECT_TRUE((criados + 1 + i)->startsWith(esperadas[i]))
            << (criados + 1 + i)->toStdString();
    }
    EXPECT_TRUE(
        r.saida.contains(QStringLiteral("romaneio(s) desta importação levam mais do que "
                                        "o veículo comporta")))
        << r.saida.toStdString();
}

// Ctrl-C while the requests of the first route (or vehicle) wait: the run
// ends between items with exit 130 and its summary, what passed whole; the
// next run does the rest.
TEST_F(RetornoRavexCliTest, ctrlCBetweenRoutesOrVehicles_exit130_andTheNextRunDoesTheRest) {
    struct Caso {
        const char* nome;
        QStringList argumentos;
        const char* segura;  // the path of the replies held back until the signal
        const char* interrompido;
        const char* concluido;
    };
    const Caso casos[] = {
        {"vehicles",
         {"carga-inicial", "--empresa", "4", "--veiculos", "--todos"},
         "/api/tipo-veiculo",
         "deixado(s) por interrupção. Interrompido pelo usuário.",
         " 0 recusado(s), 0 com falha, 0 deixado(s) por interrupção."},
        {"routes",
         {"retorno", "--empresa", "4"},
         "/itens",
         "deixada(s) por interrupção. Interrompido pelo usuário.",
         " 0 com falha, 0 deixada(s) por interrupção."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (std::string(c.nome) == "routes") {
            QStringList gerar{"gerar",      "--empresa", "4",          "--de",
                              "01/01/2000", "--ate",     "31/12/2099", "--todos"};
            const Execucao g = cli(gerar);
            ASSERT_EQ(g.status, 0) << g.erros.toStdString() << g.saida.toStdString();
        }
        const std::string segura = c.segura;
        ravex_.holdReplies(
            [segura](const sim::Request& r) { return r.path.find(segura) != std::string::npos; });
        const Execucao r = cli(c.argumentos, [this, segura](qint64 pid) {
            for (int i = 0; i < 500; ++i) {
                bool visto = false;
                for (const sim::Request& q : ravex_.requests()) {
                    visto = visto || q.path.find(segura) != std::string::npos;
                }
                if (visto) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            ::kill(static_cast<pid_t>(pid), SIGINT);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ravex_.releaseHeld();
        });
        EXPECT_EQ(r.status, 130) << r.erros.toStdString() << r.saida.toStdString();
        EXPECT_TRUE(r.saida.contains(QString::fromUtf8(c.interrompido))) << r.saida.toStdString();
        EXPECT_FALSE(r.saida.contains(QStringLiteral("[vermelho]"))) << r.saida.toStdString();
        const std::string pontoAntes = ponteiro();

        const Execucao de_novo = cli(c.argumentos);
        EXPECT_EQ(de_novo.status, 0) << de_novo.erros.toStdString() << de_novo.saida.toStdString();
        EXPECT_TRUE(de_novo.saida.contains(QString::fromUtf8(c.concluido)))
            << de_novo.saida.toStdString();
        if (std::string(c.nome) == "routes") {
            EXPECT_NE(ponteiro(), pontoAntes);
            EXPECT_EQ(conta(kPedidosEmCargasRavex) - pedidosNoInicio_,
                      static_cast<long long>(ravex_.requestsTo("/api/pedido", "POST").size()));
        }
    }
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
