// "Processar Retorno" of a Visilog company (layout 2): the routes of the
// period asked of the route service simulator over loopback, imported by the
// real importer into the suite's database, the list shown when some order
// was refused.

#include <QDialog>

#include "fixture.h"
#include "import/importacao_visilog.h"
#include "platform/ui/modal.h"
#include "sim/visilog.h"
#include "workspace/processamento_retorno.h"

namespace wstest {
namespace {

constexpr const char* kConfirma = "Deseja Confirmar o Processo de Retorno?";

class RetornoVisilogTest : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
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

    void executa(const std::string& sql) {
        platform::db::Query q(modulo_->db());
        q.setSql(sql);
        q.execSql();
    }
    std::string valor(const std::string& sql) {
        platform::db::Query q(modulo_->db());
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? std::string() : q.field(0).toString();
    }

    sim::VisilogSimulator servico_;
    platform::ui::ModalInterceptor modais_;
};

TEST_F(RetornoVisilogTest, anEmptyRouteListSaysSoAndImportsNothing) {
    auto& j = abre(5);
    periodo("01/03/2026", "31/03/2026");
    const std::string antes = valor("select count(*) from nimbo_ven.retorno_roteirizador");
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
    int linhas = -1;
    modais_.then([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Importação de Rotas Visilog");
        auto& janela = dynamic_cast<integracao::TF_ImportacaoVisilogRotas&>(d);
        linhas = janela.qryInconsistencias.recordCount();
        EXPECT_EQ(janela.qryInconsistencias.value(1, 1).toInt(), 101);
        d.reject();
    });
    j.B_ProcessarRetorno->click();
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_TRUE(modais_.verifyDone());
    const std::string id = valor(
        "select id_retorno_roteirizador from nimbo_ven.retorno_roteirizador where "
        "codigo_empresa = 5");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(dialogs_.texts(platform::ui::DialogKind::Error).join(QLatin1Char('|')).toStdString(),
              "Retorno " + id +
                  " importado: 1 romaneio(s), 2 pedido(s); 1 pedido(s) recusado(s) (ver "
                  "inconsistências).\n1 inconsistência(s) sem pedido (veículo, despesa ou "
                  "rota).\n\nOs pedidos listados não foram importados, existe(m) "
                  "inconsistência(s) nos dados! Favor verique.");
    // The list holds every row of the run by order: the unregistered plate's
    // (order 0, not counted) and the order of another company.
    EXPECT_EQ(linhas, 2);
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

TEST_F(RetornoVisilogTest, aFailingServiceReachesTheErrorReportingWithoutThePassword) {
    using Mode = sim::VisilogSimulator::Mode;
    const std::string antes = valor("select count(*) from nimbo_ven.retorno_roteirizador");
    auto& j = abre(5);
    periodo("01/03/2026", "31/03/2026");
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
    integracao::EntradaRetorno entrada =
        integracao::EntradaRetornoEmpresa(parametros, 5, "WINDOWS-1252");
    ASSERT_EQ(entrada.layout, integracao::kLayoutVisilog);
    EXPECT_EQ(entrada.conta.usuario, "visilog.demo");
    entrada.dataInicial = "01/03/2026";
    entrada.dataFinal = "31/03/2026";
    const std::string antes = valor("select count(*) from nimbo_ven.retorno_roteirizador");
    integracao::ServicosRetorno servicos{modulo_->db(), dialogs_, modulo_->http()};

    servico_.setMode(sim::VisilogSimulator::Mode::Empty);
    dialogs_.expectWarning("Não foi Encontrada rotas Ativas nesse Período!");
    integracao::ResultadoRetorno r = integracao::ProcessaRetorno(servicos, entrada);
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_FALSE(r.erro);
    EXPECT_TRUE(r.semRotas);
    ASSERT_EQ(r.mensagens.size(), 1u);
    EXPECT_EQ(r.mensagens[0].kind, platform::ui::DialogKind::Warning);

    servico_.setMode(sim::VisilogSimulator::Mode::HttpError);
    r = integracao::ProcessaRetorno(servicos, entrada);
    EXPECT_FALSE(r.semRotas);
    EXPECT_TRUE(r.mensagens.empty());
    ASSERT_TRUE(r.erro);
    try {
        std::rethrow_exception(r.erro);
    } catch (const integracao::ErroServicoVisilog& e) {
        EXPECT_NE(std::string(e.what()).find("HTTP 500"), std::string::npos) << e.what();
    }
    EXPECT_EQ(valor("select count(*) from nimbo_ven.retorno_roteirizador"), antes);
}

}  // namespace
}  // namespace wstest
