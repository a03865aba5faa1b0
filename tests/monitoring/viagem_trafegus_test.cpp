// The Trafegus trip against the Trafegus simulator: vehicle, driver, helper
// and carrier searched and created only when missing, the trip with its
// places, transport documents and invoices, putting it into effect and
// cancelling it, each moving the load only on the service's answer.

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "fixture.h"
#include "monitoring/viagem_trafegus.h"
#include "sim/network.h"

namespace montest {
namespace {

using integracao::Operacao;
using Json = nlohmann::ordered_json;

constexpr long long kEmpresa = 62;
const std::string kBase = sim::TrafegusSimulator::kBasePath;

class ViagemTrafegusTest : public MonitoramentoTest {
protected:
    static void SetUpTestSuite() {
        MonitoramentoTest::SetUpTestSuite();
        std::string caminho = MONITORING_FIXTURE_SQL;
        caminho.replace(caminho.rfind("fixture.sql"), 11, "fixture_viagens.sql");
        banco_->exec(leArquivo(caminho.c_str()));
    }

    void SetUp() override {
        MonitoramentoTest::SetUp();
        sql("update nimbo_fro.equipamento set id_integracao_trafegus = null");
        sql("update nimbo_rh.funcionario set id_motorista_trafegus = null");
    }

    // `espera`: how long the chain waits for the load's lock, when not the
    // window's own wait.
    std::unique_ptr<MonitoramentoViagens> opera(long long romaneio, Operacao operacao,
                                                int status = -1, const char* espera = nullptr) {
        if (status >= 0) {
            sql("update nimbo_ven.romaneio set status_monitoramento = " + std::to_string(status) +
                " where sequencial_romaneio = " + std::to_string(romaneio));
        }
        if (operacao == Operacao::Cancela) {
            dialogs_.expectConfirm(true);
        }
        auto m = abre(kEmpresa, romaneio);
        m->defineCadeias(integracao::cadeiasPadrao(*m));
        if (espera != nullptr) {
            m->esperaTrava = espera;
        }
        m->executaBotao(operacao);
        return m;
    }

    std::string romaneio(long long r, const char* coluna) {
        return scalar(std::string("select ") + coluna +
                      " from nimbo_ven.romaneio where sequencial_romaneio = " + std::to_string(r));
    }
    std::string funcionario(long long codigo) {
        return scalar(
            "select id_motorista_trafegus from nimbo_rh.funcionario where codigo_funcionario = " +
            std::to_string(codigo));
    }
    std::string veiculo() {
        return scalar(
            "select id_integracao_trafegus from nimbo_fro.equipamento where codigo_equipamento = "
            "621");
    }

    // "METHOD path" of every request, in order.
    std::vector<std::string> chamadas() const {
        std::vector<std::string> out;
        for (const auto& r : trafegus_->requests()) {
            out.push_back(r.method + " " + r.path.substr(kBase.size()));
        }
        return out;
    }
    std::size_t posts(const std::string& caminho) const {
        return trafegus_->requestsTo(kBase + caminho, "POST").size();
    }
};

TEST_F(ViagemTrafegusTest, envia_createsWhatIsMissingThenTheTripAndPutsItIntoEffect) {
    auto m = opera(6201, Operacao::Envia, 0);
    EXPECT_TRUE(linhas(*m, Cor::Vermelho).empty()) << linhas(*m, Cor::Vermelho).front();
    EXPECT_EQ(chamadas(),
              (std::vector<std::string>{
                  "GET /veiculo/TRF1A11", "POST /veiculo", "GET /motorista/111.222.333-96",
                  "POST /motorista", "GET /ajudante/222.333.444-05", "POST /ajudante",
                  "GET /transportador/44.555.666/0001-77", "POST /transportador", "POST /viagem",
                  "PUT /viagem/880001/status"}));
    for (const auto& r : trafegus_->requests()) {
        EXPECT_EQ(r.header("X-App-Trafegus"), "101");
        EXPECT_EQ(r.header("Authorization").rfind("Basic ", 0), 0u);
    }
    EXPECT_EQ(linhas(*m, Cor::Verde),
              (std::vector<std::string>{
                  "Veículo enviado com sucesso!", "Motorista enviado com sucesso!",
                  "Ajudante não encontrado, iniciando inclusão do ajudante",
                  "Ajudante enviado com sucesso!",
                  "Transportador não encontrado, iniciando inclusão do transportador",
                  "Transportador enviado com sucesso!", "Viagem enviado com sucesso!",
                  "Viagem Efetivada com sucesso!"}));
    // the ids the service handed out, and the load in effect
    EXPECT_EQ(romaneio(6201, "status_monitoramento"), "2");
    EXPECT_EQ(romaneio(6201, "id_viagem_trafegus"), "880001");
    EXPECT_EQ(trafegus_->tripState("880001"), "efetivada");
    EXPECT_EQ(veiculo(), "501");
    EXPECT_EQ(funcionario(621), "502");
    EXPECT_EQ(funcionario(622), "503");
    EXPECT_TRUE(m->vViagemFaturada);

    // the creations' bodies
    const auto corpo = [&](const char* caminho) {
        return trafegus_->requestsTo(kBase + caminho, "POST").at(0).body;
    };
    EXPECT_EQ(corpo("/veiculo"), R"({"veiculo":[{"placa":"TRF1A11","tipo_veiculo":"2"}]})");
    EXPECT_EQ(corpo("/motorista"),
              R"({"motorista":[{"cpf_motorista":"111.222.333-96","nome":"Carlos Motorista"}]})");
    EXPECT_EQ(corpo("/ajudante"),
              R"({"ajudante":[{"cpf_ajudante":"222.333.444-05","nome":"Pedro Ajudante"}]})");
    EXPECT_EQ(corpo("/transportador"),
              R"({"transportador":[{"documento_transportador":"44.555.666/0001-77",)"
              R"("tipo_pessoa":"pjur","nome":"Transportes Viagem Ltda",)"
              R"("razao_social":"Transportes Viagem Ltda"}]})");
    const auto efetiva = trafegus_->requestsTo(kBase + "/viagem/*", "PUT");
    ASSERT_EQ(efetiva.size(), 1u);
    EXPECT_EQ(efetiva[0].body, R"( {"status_viagem": {"id_novo_status": 1}})");

    // log rows: one per creation, the Trafegus result as the message; the
    // helper's search logs even what it did not find
    std::vector<std::string> identificadores;
    for (const auto& l : logs()) {
        identificadores.push_back(l.recurso + ": " + l.identificador + " (" + l.mensagemRetorno +
                                  ")");
        EXPECT_EQ(l.jsonEnvio.find("trafegus.demo.2024"), std::string::npos);
        EXPECT_EQ(l.jsonRetorno.find("trafegus.demo.2024"), std::string::npos);
    }
    EXPECT_EQ(identificadores,
              (std::vector<std::string>{
                  "EnviarVeiculo: EnviarVeiculo Placa: TRF1A11 INCLUSÃO (Sucesso)",
                  "EnviarMotorista: EnviarMotorista Romaneio: 6201 INCLUSÃO (Sucesso)",
                  "BuscarAjudante: BuscarAjudante Romaneio:6201 CONSULTA (Sucesso)",
                  "EnviarAjudante: EnviarAjudante Romaneio: 6201 INCLUSÃO (Sucesso)",
                  "EnviarTransportador: EnviarTransportador Romaneio: 6201 INCLUSÃO (Sucesso)",
                  "InserirViagem: InserirViagem Romaneio: 6201 INCLUSÃO (Sucesso)",
                  "AtualizarViagem: Efetivando viagem INCLUSÃO (Sucesso)"}));
    for (const auto& linha : m->linhasLog()) {
        EXPECT_EQ(linha.texto.find("trafegus.demo.2024"), std::string::npos);
    }

    // sent: a second Envia is refused and creates nothing
    auto denovo = opera(6201, Operacao::Envia);
    EXPECT_EQ(linhas(*denovo, Cor::Vermelho), std::vector<std::string>{"Atenção Viagem Enviada!"});
    EXPECT_EQ(trafegus_->tripCount(), 1u);
}

TEST_F(ViagemTrafegusTest, tripBody_placesDocumentsInvoicesAndTheLastDelivery) {
    opera(6201, Operacao::Envia, 0);
    const Json v = trafegus_->lastTrip();
    EXPECT_EQ(v.at("viag_codigo_externo"), "6201");
    EXPECT_EQ(v.at("viag_ttra_codigo"), "2");  // one invoice goes to another state
    EXPECT_EQ(v.at("viag_pgpg_codigo"), "77");
    EXPECT_EQ(v.at("documento_transportador"), "44.555.666/0001-77");
    EXPECT_EQ(v.at("viag_valor_carga"), "600.6");
    EXPECT_EQ(v.at("veiculos"), Json::parse(R"([{"placa":"TRF1A11"}])"));
    EXPECT_EQ(v.at("motoristas"), Json::parse(R"([{"cpf_moto":"111.222.333-96"}])"));
    // ISO 8601 with milliseconds and the local offset, "+hh:mm" or "-hh:mm"
    const std::string inicio = v.at("viag_previsao_inicio");
    EXPECT_EQ(inicio.substr(0, 23), "2026-03-31T10:10:00.000");
    ASSERT_EQ(inicio.size(), 29u) << inicio;
    EXPECT_TRUE(inicio[23] == '+' || inicio[23] == '-') << inicio;
    EXPECT_EQ(inicio[26], ':') << inicio;
    EXPECT_EQ(v.at("viag_previsao_fim").get<std::string>().substr(0, 23),
              "2026-04-01T10:00:00.000");
    EXPECT_EQ(v.at("coordenadas"), "abc~def");
    EXPECT_EQ(v.at("origem"), Json::parse(R"({"vloc_descricao":"Trafegus Viagens",
        "logradouro":"Rodovia Anhanguera","complemento":"","cep":"13065-900","numero":"km 100",
        "bairro":"Distrito Industrial","cida_descricao_ibge":"Campinas","sigla_estado":"SP",
        "pais":"","refe_latitude":"-22.9000123456","refe_longitude":"-47.0600123456"})"));

    // two places in loading order (the one abroad left out); the first
    // client's two active documents, each with its invoice
    const Json notas7001 =
        Json::parse(R"([{"vnfi_numero":"9001","vnfi_pedido":"62011","vnfi_valor":"100,1"}])");
    const Json notas7002 =
        Json::parse(R"([{"vnfi_numero":"9002","vnfi_pedido":"62012","vnfi_valor":"200,2"}])");
    const Json conhecimentos = Json::array(
        {Json{{"vlco_numero", "7001"}, {"vlco_valor", "45,5"}, {"notas_fiscais", notas7001}},
         Json{{"vlco_numero", "7002"}, {"vlco_valor", "30"}, {"notas_fiscais", notas7002}}});
    const Json& locais = v.at("locais");
    ASSERT_EQ(locais.size(), 2u);
    EXPECT_EQ(locais[0].at("vloc_descricao"), "SUPERMERCADO CONCEICAO SAO JOA");
    const std::string endereco = locais[0].at("logradouro");
    EXPECT_EQ(endereco,
              "Avenida Brasil Ação Popular dos Comerciantes ,1234");  // 45 characters, the number
    EXPECT_EQ(locais[0].at("cida_descricao_ibge"), "3509502");
    EXPECT_EQ(locais[0].at("refe_latitude"), "-22.9050");
    EXPECT_EQ(locais[0].at("conhecimentos"), conhecimentos);
    // the delivery place of the second client, without an active document
    EXPECT_EQ(locais[1].at("logradouro"), "Rua XV de Novembro,700");
    EXPECT_EQ(locais[1].at("sigla_estado"), "PR");
    EXPECT_EQ(locais[1].at("cep"), "80020310");
    EXPECT_EQ(locais[1].at("cida_descricao_ibge"), "4106902");
    EXPECT_FALSE(locais[1].contains("conhecimentos"));
    // the last delivery: the place first by loading order, with its first document
    Json destino = locais[0];
    destino["conhecimentos"] = Json::array({conhecimentos[0]});
    EXPECT_EQ(v.at("destino"), destino);
}

TEST_F(ViagemTrafegusTest, tripBody_withoutDocumentsOrInvoices) {
    struct Caso {
        long long romaneio;
        bool cabecalho;  // the load has invoices
    };
    for (const Caso c : {Caso{6202, true}, Caso{6204, false}}) {
        SCOPED_TRACE(c.romaneio);
        auto m = abre(kEmpresa, c.romaneio);
        integracao::ViagemTrafegus viagem(*m);
        const std::string texto = viagem.corpoViagem();
        EXPECT_NE(texto.find("\n  \"viagem\": ["), std::string::npos) << "indented";
        const Json v = Json::parse(texto).at("viagem").at(0);
        EXPECT_EQ(v.contains("viag_codigo_externo"), c.cabecalho);
        EXPECT_EQ(v.contains("viag_valor_carga"), c.cabecalho);
        EXPECT_EQ(v.at("veiculos").size(), 1u);
        EXPECT_EQ(v.at("locais").size(), 1u);
        EXPECT_FALSE(v.at("locais").at(0).contains("conhecimentos"));
        EXPECT_FALSE(v.at("destino").contains("conhecimentos"));
        EXPECT_TRUE(v.contains("origem"));
    }
}

TEST_F(ViagemTrafegusTest, helpers_noneSkipsTheSteps_onlyTheSecondSearchesAnEmptyDocument) {
    // no helper: straight from the driver to the carrier
    auto semAjudante = opera(6202, Operacao::Envia, 0);
    EXPECT_TRUE(trafegus_->requestsTo(kBase + "/ajudante/*").empty());
    EXPECT_EQ(romaneio(6202, "status_monitoramento"), "2");

    // only the second helper: the search goes with the first one's empty
    // document, the creation is answered without an id, and the chain goes on
    trafegus_->reset();
    sql("delete from nimbo_mat.integracao_log");
    auto segundo = opera(6203, Operacao::Envia, 0);
    const auto busca = trafegus_->requestsTo(kBase + "/ajudante/*", "GET");
    ASSERT_EQ(busca.size(), 1u);
    EXPECT_EQ(busca[0].path, kBase + "/ajudante/");
    EXPECT_EQ(linhas(*segundo, Cor::Vermelho),
              std::vector<std::string>{"Falha! O campo cpf_ajudante ? obrigat?rio"});
    EXPECT_EQ(romaneio(6203, "status_monitoramento"), "2");
    bool linha999 = false;
    for (const auto& l : logs()) {
        if (l.recurso == "EnviarAjudante") {
            EXPECT_EQ(l.situacao, "Integração Pendente (Falha)");
            linha999 = true;
        }
    }
    EXPECT_TRUE(linha999);
}

// The helper's search writes its log row before it tests what it found, so
// the row, and the resource's pointer with it, is there whether the helper
// is known at Trafegus or is then created.
TEST_F(ViagemTrafegusTest, helperSearch_logsItsReplyWhetherFoundOrNot) {
    struct Caso {
        const char* nome;
        bool conhecido;                      // Trafegus knows the helper before the Envia
        std::vector<std::string> aposBusca;  // on-screen lines after "Buscando Ajudante"
        std::size_t criacoes;                // POST /ajudante
    };
    const std::vector<Caso> casos = {
        {"found", true, {"Ajudante encontrado, iniciando atualização do ajudante"}, 0},
        {"not found",
         false,
         {"Ajudante não encontrado, iniciando inclusão do ajudante", "Enviando ajudante",
          "Ajudante enviado com sucesso!"},
         1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        trafegus_->reset();
        sql("delete from nimbo_mat.integracao_log");
        sql("update nimbo_mat.integracao_recurso set ponteiro_integracao = null");
        sql("update nimbo_rh.funcionario set id_motorista_trafegus = null");
        const std::string codigo =
            c.conhecido ? trafegus_->addEntity("ajudante", "222.333.444-05") : std::string();
        auto m = opera(6201, Operacao::Envia, 0);
        EXPECT_TRUE(linhas(*m, Cor::Vermelho).empty());

        // the helper's lines: from its search to the carrier's
        std::vector<std::string> aposBusca;
        bool naBusca = false;
        for (const auto& l : m->linhasLog()) {
            if (l.texto == "Buscando Transportador") {
                break;
            }
            if (naBusca) {
                aposBusca.push_back(l.texto);
            }
            naBusca = naBusca || l.texto == "Buscando Ajudante";
        }
        EXPECT_EQ(aposBusca, c.aposBusca);
        EXPECT_EQ(posts("/ajudante"), c.criacoes);

        std::vector<LinhaLogBanco> buscas;
        std::vector<std::string> recursos;
        for (const auto& l : logs()) {
            recursos.push_back(l.recurso);
            if (l.recurso == "BuscarAjudante") {
                buscas.push_back(l);
            }
        }
        ASSERT_EQ(buscas.size(), 1u);
        EXPECT_EQ(buscas[0].identificador, "BuscarAjudante Romaneio:6201 CONSULTA");
        EXPECT_EQ(buscas[0].chave, "622");  // the helper's entity
        EXPECT_EQ(buscas[0].situacao, "Integração Concluida");
        EXPECT_EQ(buscas[0].jsonEnvio, trafegus_->baseUrl() + kBase + "/ajudante/222.333.444-05");
        EXPECT_EQ(buscas[0].jsonRetorno.find("\"codigo\"") != std::string::npos, c.conhecido)
            << buscas[0].jsonRetorno;
        EXPECT_EQ(ponteiro(kApiTrafegus, "BuscarAjudante"), "31/03/2026 10:00:00");
        // the search's row comes before the creation's
        const auto posicao = [&](const char* recurso) {
            return std::find(recursos.begin(), recursos.end(), recurso) - recursos.begin();
        };
        if (c.criacoes > 0) {
            EXPECT_LT(posicao("BuscarAjudante"), posicao("EnviarAjudante"));
        }
        // the helper's Trafegus code, found or handed out by the creation
        const std::string guardado = funcionario(622);
        EXPECT_NE(guardado, "<null>");
        if (c.conhecido) {
            EXPECT_EQ(guardado, codigo);
        }
        EXPECT_EQ(romaneio(6201, "status_monitoramento"), "2");
    }
}

// A step that fails leaves the load as the service holds it; the next Envia
// finds what was created before and creates nothing twice.
TEST_F(ViagemTrafegusTest, failures_stopWhereTheyHappen_andARetryCreatesNothingTwice) {
    struct Caso {
        const char* metodo;
        const char* caminho;
        sim::Reply resposta;
        std::vector<std::string> vermelhas;
        const char* status;
        std::string logFalha;  // "resource: identificador situacao" of the last row
    };
    const Caso casos[] = {
        {"GET",
         "/veiculo/*",
         sim::Reply::json(401, R"({"error":"x"})"),
         {R"(Atenção! Falha na Busca de Veículo - {"error":"x"})",
          "Acesso não Autorizado, verifique as Credenciais no Cadastro de API"},
         "0",
         ""},
        {"GET",
         "/motorista/*",
         sim::Reply::json(404, R"({"error":"x"})"),
         {R"(Atenção! Falha na Busca de Motorista - {"error":"x"})",
          "Falha de Comunicação, verifique a URL no Cadastro de API"},
         "0",
         "BuscarMotorista: BuscarMotorista Romaneio: 6201 INCLUSÃO Integração Pendente (Cliente)"},
        {"POST",
         "/motorista",
         sim::Reply::json(200, R"({"error":{"cpf":"inválido"}})"),
         {R"(Falha! {"cpf":"inválido"})"},
         "0",
         "EnviarMotorista: EnviarMotorista Romaneio: 6201 INCLUSÃO Integração Pendente (Falha)"},
        {"POST",
         "/viagem",
         sim::Reply::json(200, R"({"mensagem":["Rota inválida"]})"),
         {R"(["Rota inválida"])"},
         "0",
         "InserirViagem: InserirViagem Romaneio: 6201 INCLUSÃO Integração Pendente (Falha)"},
        {"POST",
         "/viagem",
         sim::Reply::json(400, R"({"mensagem":["Corpo inválido"]})"),
         {R"(Atenção! Falha no Envio de Viagem - ["Corpo inválido"])"},
         "0",
         ""},
        {"PUT",
         "/viagem/*",
         sim::Reply::json(400, R"({"mensagem":"não"})"),
         {R"({"mensagem":"não"})"},
         "1",
         "AtualizarViagem: Efetivando viagem INCLUSÃO Integração Pendente (Cliente)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.metodo) + " " + c.caminho);
        trafegus_->reset();
        sql("delete from nimbo_mat.integracao_log");
        sql("update nimbo_ven.romaneio set id_viagem_trafegus = null where sequencial_romaneio = "
            "6201");
        trafegus_->queueReply(c.metodo, kBase + c.caminho, c.resposta);
        auto m = opera(6201, Operacao::Envia, 0);
        EXPECT_EQ(linhas(*m, Cor::Vermelho), c.vermelhas);
        EXPECT_EQ(romaneio(6201, "status_monitoramento"), c.status);
        const auto l = logs();
        if (!c.logFalha.empty()) {
            ASSERT_FALSE(l.empty());
            EXPECT_EQ(l.back().recurso + ": " + l.back().identificador + " " + l.back().situacao,
                      c.logFalha);
        }

        if (std::string(c.status) == "1") {
            // created but not in effect: Resolve finishes it
            auto resolve = opera(6201, Operacao::Resolve);
            EXPECT_EQ(linhas(*resolve, Cor::Verde),
                      std::vector<std::string>{"Viagem Efetivada com sucesso!"});
        } else {
            auto denovo = opera(6201, Operacao::Envia);
            EXPECT_TRUE(linhas(*denovo, Cor::Vermelho).empty())
                << linhas(*denovo, Cor::Vermelho).front();
        }
        EXPECT_EQ(romaneio(6201, "status_monitoramento"), "2");
        EXPECT_LE(posts("/veiculo"), 1u);
        EXPECT_LE(posts("/motorista"), 1u + (std::string(c.caminho) == "/motorista" ? 1u : 0u));
        EXPECT_LE(posts("/ajudante"), 1u);
        EXPECT_EQ(trafegus_->tripCount(), 1u);
    }
}

TEST_F(ViagemTrafegusTest, resolveAndCancela_moveTheTripOnlyOn201) {
    opera(6202, Operacao::Envia, 0);
    ASSERT_EQ(romaneio(6202, "status_monitoramento"), "2");
    const std::string viagem = romaneio(6202, "id_viagem_trafegus");

    // a cancellation answered otherwise: the reply in red, nothing logged
    sql("delete from nimbo_mat.integracao_log");
    trafegus_->queueReply("PUT", kBase + "/viagem/*", sim::Reply::json(409, R"({"mensagem":"x"})"));
    auto recusada = opera(6202, Operacao::Cancela);
    EXPECT_EQ(linhas(*recusada, Cor::Vermelho), std::vector<std::string>{R"({"mensagem":"x"})"});
    EXPECT_EQ(romaneio(6202, "status_monitoramento"), "2");
    EXPECT_TRUE(logs().empty());

    // a server error: the step's own red line, the trip where it was
    trafegus_->queueReply("PUT", kBase + "/viagem/*", sim::Reply::htmlErrorPage(502));
    auto falha = opera(6202, Operacao::Cancela);
    ASSERT_FALSE(linhas(*falha, Cor::Vermelho).empty());
    EXPECT_EQ(linhas(*falha, Cor::Vermelho)
                  .front()
                  .rfind("Atenção! Falha no cancelamento da viagem - <!DOCTYPE html>", 0),
              0u);
    EXPECT_NE(linhas(*falha, Cor::Vermelho).front().find(", verique no console de integração"),
              std::string::npos);
    EXPECT_EQ(romaneio(6202, "status_monitoramento"), "2");

    // cancelled once
    auto cancela = opera(6202, Operacao::Cancela);
    EXPECT_EQ(linhas(*cancela, Cor::Verde),
              std::vector<std::string>{"Viagem Cancelada com sucesso!"});
    EXPECT_EQ(romaneio(6202, "status_monitoramento"), "3");
    EXPECT_EQ(trafegus_->tripState(viagem), "cancelada");
    const auto l = logs();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].identificador, "Cancelamento viagem INCLUSÃO");
    EXPECT_EQ(l[0].jsonEnvio, R"( {"status_viagem": {"id_novo_status": 2}})");
    EXPECT_EQ(l[0].situacao, "Integração Concluida");
    auto denovo = opera(6202, Operacao::Cancela);
    EXPECT_EQ(linhas(*denovo, Cor::Vermelho),
              std::vector<std::string>{"Atenção, Viagem Cancelada"});

    // refused combinations send nothing
    trafegus_->clearRequests();
    auto agendada = opera(6202, Operacao::Envia, 1);
    EXPECT_EQ(linhas(*agendada, Cor::Vermelho),
              std::vector<std::string>{"Atenção Viagem Agendada, utilize a opção resolve!"});
    auto naoEnviada = opera(6202, Operacao::Resolve, 0);
    EXPECT_EQ(linhas(*naoEnviada, Cor::Vermelho),
              std::vector<std::string>{"Atenção, viagem não enviada, utilize o botão Envia"});
    EXPECT_TRUE(trafegus_->requests().empty());
}

// Another planner sending the same load: this Envia waits for its lock and
// then finds the trip already created, and creates nothing.
TEST_F(ViagemTrafegusTest, envia_waitsForAnotherSendOfTheLoadAndThenFindsItsTrip) {
    PGconn* outro = PQconnectdb(banco_->conninfo().c_str());
    ASSERT_EQ(PQstatus(outro), CONNECTION_OK);
    const auto exec = [](PGconn* c, const char* sql) {
        PGresult* r = PQexec(c, sql);
        const bool ok =
            PQresultStatus(r) == PGRES_TUPLES_OK || PQresultStatus(r) == PGRES_COMMAND_OK;
        std::string valor = ok && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
        PQclear(r);
        EXPECT_TRUE(ok) << sql << PQerrorMessage(c);
        return valor;
    };
    exec(outro, "select pg_advisory_lock(1416757248, 6202)");
    std::thread planejador([&] {
        PGconn* espia = PQconnectdb(banco_->conninfo().c_str());
        // until this test's Envia waits for the lock (a bound, so that a
        // failure cannot hang the suite)
        for (int i = 0; i < 3000 && exec(espia,
                                         "select count(*) from pg_locks l join pg_database d "
                                         "on d.oid = l.database where d.datname = "
                                         "current_database() and l.locktype = 'advisory' and "
                                         "l.classid = 1416757248 and l.objid = 6202 and not "
                                         "l.granted") == "0";
             ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        PQfinish(espia);
        exec(outro,
             "update nimbo_ven.romaneio set status_monitoramento = 2, id_viagem_trafegus = '77' "
             "where sequencial_romaneio = 6202");
        exec(outro, "select pg_advisory_unlock(1416757248, 6202)");
    });
    auto m = opera(6202, Operacao::Envia, 0);
    planejador.join();
    PQfinish(outro);
    EXPECT_EQ(linhas(*m, Cor::Vermelho), std::vector<std::string>{"Atenção Viagem Enviada!"});
    EXPECT_TRUE(trafegus_->requests().empty());
    EXPECT_EQ(romaneio(6202, "id_viagem_trafegus"), "77");
}

// Another planner's session holds the load's lock and does not let it go:
// this Envia waits no longer than its wait, says which load is held and
// sends nothing; the session is left as it was.
TEST_F(ViagemTrafegusTest, twoConnections_aLoadHeldElsewhereIsGivenUpWithoutSendingAnything) {
    TravaDeOutraSessao outra(banco_->conninfo(), 6201);
    auto m = opera(6201, Operacao::Envia, 0, "200ms");
    EXPECT_EQ(linhas(*m, Cor::Vermelho),
              std::vector<std::string>{
                  "Atenção! O romaneio 6201 está em uso por outro planejador (outra sessão); "
                  "nada foi enviado. Tente novamente quando ele terminar."});
    EXPECT_TRUE(trafegus_->requests().empty()) << ::testing::PrintToString(chamadas());
    EXPECT_TRUE(logs().empty());
    EXPECT_EQ(romaneio(6201, "status_monitoramento"), "0");
    EXPECT_EQ(romaneio(6201, "id_viagem_trafegus"), "<null>");
    EXPECT_FALSE(conn_.inTransaction());

    // once the other session lets the load go, it is sent
    outra.solta();
    auto denovo = opera(6201, Operacao::Envia, 0, "200ms");
    EXPECT_TRUE(linhas(*denovo, Cor::Vermelho).empty());
    EXPECT_EQ(romaneio(6201, "status_monitoramento"), "2");
}

// Every fault of the network on the trip's creation and on its putting into
// effect: the load keeps what the ERP was told (no trip id without its
// reply, status 1 only once the trip was created), the red line names the
// step and the fault, the failing step leaves its row; on a healthy network
// Envia (or Resolve) finishes it.
TEST_F(ViagemTrafegusTest, networkFaults_keepWhatWasToldSayWhyAndAHealthyRetryFinishes) {
    const struct {
        const char* campo;
        std::string falha;
    } faltas[] = {
        {"falhas", "503"},
        {"cortes", "o servidor fechou a conexão antes de uma resposta completa"},
        {"sem-resposta", "no reply within 500 ms"},
        {"sem-corpo", "no reply within 500 ms"},
    };
    const struct {
        const char* chamada;  // "METHOD path" the fault strikes
        const char* status;   // the load's status after the fault
    } passos[] = {{"POST /viagem", "0"}, {"PUT /viagem/", "1"}};
    for (const auto& f : faltas) {
        for (const auto& p : passos) {
            SCOPED_TRACE(std::string(f.campo) + " " + p.chamada);
            // A healthy run says which request the step is.
            trafegus_->reset();
            sql("update nimbo_ven.romaneio set id_viagem_trafegus = null where "
                "sequencial_romaneio = 6201");
            sql("update nimbo_fro.equipamento set id_integracao_trafegus = null");
            sql("update nimbo_rh.funcionario set id_motorista_trafegus = null");
            opera(6201, Operacao::Envia, 0);
            const auto feitas = chamadas();
            const auto alvo = std::find_if(feitas.begin(), feitas.end(), [&](const auto& c) {
                return c.rfind(p.chamada, 0) == 0;
            });
            ASSERT_NE(alvo, feitas.end());
            const auto numero = alvo - feitas.begin() + 1;

            trafegus_->reset();
            sql("delete from nimbo_mat.integracao_log");
            sql("update nimbo_ven.romaneio set id_viagem_trafegus = null where "
                "sequencial_romaneio = 6201");
            sql("update nimbo_fro.equipamento set id_integracao_trafegus = null");
            sql("update nimbo_rh.funcionario set id_motorista_trafegus = null");
            sql("update nimbo_ven.romaneio set status_monitoramento = 0 where "
                "sequencial_romaneio = 6201");
            sim::NetworkProfile perfil;
            perfil.set(f.campo, "@" + std::to_string(numero));
            trafegus_->setNetworkProfile(perfil);
            auto m = abre(kEmpresa, 6201);
            m->defineTempoLimite(500);
            m->defineCadeias(integracao::cadeiasPadrao(*m));
            m->executaBotao(Operacao::Envia);
            trafegus_->setNetworkProfile({});
            EXPECT_EQ(romaneio(6201, "status_monitoramento"), p.status);
            const std::string id = romaneio(6201, "id_viagem_trafegus");
            if (std::string(p.status) == "0") {
                EXPECT_EQ(id, "<null>");
            } else {
                const std::string estado = trafegus_->tripState(id);
                EXPECT_TRUE(estado == "criada" || estado == "efetivada") << estado;
            }
            const auto vermelhas = linhas(*m, Cor::Vermelho);
            ASSERT_FALSE(vermelhas.empty());
            EXPECT_NE(vermelhas.front().find(f.falha), std::string::npos) << vermelhas.front();
            if (std::string(p.status) == "1") {
                // the effect's failure row
                const auto l = logs();
                ASSERT_FALSE(l.empty());
                EXPECT_EQ(l.back().recurso + ": " + l.back().identificador,
                          "AtualizarViagem: Efetivando viagem Pendente INCLUSÃO");
            }
            const bool criadaSemResposta =
                std::string(p.status) == "0" && trafegus_->tripCount() > 0;
            const bool efetivadaSemResposta =
                std::string(p.status) == "1" &&
                trafegus_->tripState(romaneio(6201, "id_viagem_trafegus")) == "efetivada";
            if (efetivadaSemResposta) {
                // Put into effect by the request whose reply was lost: the
                // service refuses the change a second time and the load stays
                // at 1 (its status moves only on 201).
                auto resolve = opera(6201, Operacao::Resolve);
                EXPECT_FALSE(linhas(*resolve, Cor::Vermelho).empty());
                EXPECT_EQ(romaneio(6201, "status_monitoramento"), "1");
                continue;
            }
            if (criadaSemResposta) {
                // The service created the trip and its reply was lost: the
                // ERP holds no trip id, so Envia cannot tell; left to the
                // planner (see the release note).
                continue;
            }

            auto denovo =
                opera(6201, std::string(p.status) == "1" ? Operacao::Resolve : Operacao::Envia);
            const auto restantes = linhas(*denovo, Cor::Vermelho);
            EXPECT_TRUE(restantes.empty()) << restantes.front();
            EXPECT_EQ(romaneio(6201, "status_monitoramento"), "2");
            EXPECT_EQ(trafegus_->tripState(romaneio(6201, "id_viagem_trafegus")), "efetivada");
            EXPECT_EQ(trafegus_->tripCount(), 1u);
        }
    }
}

}  // namespace
}  // namespace montest
