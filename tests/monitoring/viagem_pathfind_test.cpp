// The PathFind trip release against the PathFind simulator: the loading
// confirmation with its points, the release request, the release query and
// the revert, each moving the load's status only on the answer it waits for.

#include <optional>
#include <string>
#include <vector>

#include "fixture.h"
#include "sim/network.h"

namespace montest {
namespace {

using integracao::Operacao;

// Runs the default PathFind chains on one load and checks each run from four sides: the stored
// status, the coloured lines, the requests the simulator received and the log rows. Every test
// goes through opera, which may set a status, opens the load and presses one button. The status
// carries a trip from one call to the next: 0 not sent, 1 loading confirmed, 2 release requested,
// 3 released. Tests that loop over cases clear what the previous round left in the simulator
// before they count requests.
constexpr long long kEmpresa = 61;
// The SQL in the helpers and tests below spells this number out, so both must change together, or
// one load would be opened while another's status is set and read.
constexpr long long kRomaneio = 6101;
// One path serves two calls, told apart by the method: POST asks for the release and GET queries
// it. That is why the request counts below name the method.
constexpr const char* kLiberacao = "/api/v1/viagem/R-600/liberacao";
constexpr const char* kReversao = "/api/v1/viagem/R-600/reversao";

class ViagemPathFindTest : public MonitoramentoTest {
protected:
    // This static function hides the base one, so it has to call it first; the second script is
    // then run on top of the data prepared there.
    static void SetUpTestSuite() {
        MonitoramentoTest::SetUpTestSuite();
        std::string caminho = MONITORING_FIXTURE_SQL;
        // The 11 is the length of "fixture.sql": a path ending in dir/fixture.sql becomes
        // dir/fixture_viagens.sql. If the name were not in the path, rfind would return npos and
        // replace would throw.
        caminho.replace(caminho.rfind("fixture.sql"), 11, "fixture_viagens.sql");
        banco_->exec(leArquivo(caminho.c_str()));
    }

    // One operation on the load at a status, as the window's button runs it.
    std::unique_ptr<MonitoramentoViagens> opera(Operacao operacao, int status = -1) {
        // With the default of -1 the stored status is left alone, so a call continues from where
        // the previous operation ended.
        if (status >= 0) {
            sql("update nimbo_ven.romaneio set status_monitoramento = " + std::to_string(status) +
                " where sequencial_romaneio = 6101");
        }
        // The answer to the confirmation question must be in place before the button runs.
        if (operacao == Operacao::Cancela) {
            dialogs_.expectConfirm(true);
        }
        auto m = abre(kEmpresa, kRomaneio);
        // The chains are built from this same object and must be set before executaBotao, which
        // runs them.
        m->defineCadeias(integracao::cadeiasPadrao(*m));
        m->executaBotao(operacao);
        return m;
    }

    std::string status() {
        return scalar(
            "select status_monitoramento from nimbo_ven.romaneio where sequencial_romaneio = 6101");
    }

    // The log rows but the token's.
    std::vector<LinhaLogBanco> logsSemToken() {
        // Token requests are left out so that the row counts and indexes in the tests refer to the
        // trip's own steps only.
        std::vector<LinhaLogBanco> l;
        for (const auto& linha : logs()) {
            if (linha.recurso != "Authenticate") {
                l.push_back(linha);
            }
        }
        return l;
    }

    std::string url(const char* caminho) const { return pathfind_->baseUrl() + caminho; }
};

// One click covers both steps, taking the load from 0 to 2. The single loading request must list
// P1 to P5 once each under route R-600, and the release is then only requested: the simulator
// still holds it as PENDING, which is why the highlighted line sends the user to Resolve.
TEST_F(ViagemPathFindTest, envia_confirmsEachPointOnceThenRequestsTheRelease) {
    auto m = opera(Operacao::Envia, 0);
    EXPECT_EQ(status(), "2");
    EXPECT_EQ(linhas(*m, Cor::Preto),
              (std::vector<std::string>{"Integração Monitoramento de Viagens..",
                                        "Enviando Carregamento dos Pedidos",
                                        "Enviando Liberação de Viagem"}));
    EXPECT_EQ(linhas(*m, Cor::Verde),
              std::vector<std::string>{"Carregamento de Pedidos confirmado"});
    EXPECT_EQ(linhas(*m, Cor::Destaque),
              std::vector<std::string>{
                  "Liberação de Viagem enviada, utilize o botão Resolve para verificar se a "
                  "Viagem foi Liberada pelo sistema de monitoramento"});
    EXPECT_TRUE(linhas(*m, Cor::Vermelho).empty());

    const std::string corpo = R"([{"idRoute":"R-600","pois":["P1","P2","P3","P4","P5"]}])";
    const auto carregamento = pathfind_->requestsTo("/api/v1/viagem/carregamento", "POST");
    ASSERT_EQ(carregamento.size(), 1u);
    EXPECT_EQ(carregamento[0].body, corpo);
    const auto liberacao = pathfind_->requestsTo(kLiberacao, "POST");
    ASSERT_EQ(liberacao.size(), 1u);
    EXPECT_EQ(liberacao[0].body, "{}");
    EXPECT_EQ(pathfind_->releaseState("R-600"), "PENDING");

    const auto l = logsSemToken();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].recurso, "confirmarCarregamento");
    EXPECT_EQ(l[0].identificador, "Confirmação de Careregamento Concluído INCLUSÃO");
    EXPECT_EQ(l[0].jsonEnvio, corpo);
    EXPECT_EQ(l[0].chave, "6101");
    // The request made under Envia is logged with this resource name when it succeeds; when it
    // fails, or when Resolve makes it, the row says liberarViagem.
    EXPECT_EQ(l[1].recurso, "consultarliberacaoViagem");
    EXPECT_EQ(l[1].identificador, "Liberação de Viagem Concluído INCLUSÃO");
    // The release request's body is just "{}", so the row keeps the address that was called
    // instead.
    EXPECT_EQ(l[1].jsonEnvio, url(kLiberacao));
    EXPECT_EQ(l[1].chave, "6101");
    EXPECT_EQ(l[1].situacao, "Integração Concluida");
}

// A step answered otherwise than it waits for stops the run where the service
// stands; the next Envia repeats what is missing and gets there.
TEST_F(ViagemPathFindTest, enviaFailure_keepsTheStatusTheServiceHolds_andARetryFinishes) {
    struct Caso {
        const char* metodo;
        const char* caminho;
        sim::Reply resposta;
        const char* statusFinal;
        // Left empty when the reply is a whole HTML page; the test then checks only how the line
        // begins.
        std::string vermelha;  // the step's red line
        const char* recurso;   // the failure row's resource
        const char* identificador;
        std::string envio;
    };
    const std::string corpo = R"([{"idRoute":"R-600","pois":["P1","P2","P3","P4","P5"]}])";
    // A 2xx code is not enough to pass a step: a 201 on the loading leaves the status at 0, and a
    // 200 with PENDING on the release request leaves it at 1, because the loading was already
    // confirmed.
    const Caso casos[] = {
        {"POST", "/api/v1/viagem/carregamento", sim::Reply::json(201, R"({"message":"ok"})"), "0",
         R"(Atenção! Falha na Confirmação do Carregamento de Pedidos - {"message":"ok"}, verique no console de integração)",
         "confirmarCarregamento", "Confirmação de Careregamento Pendente INCLUSÃO", corpo},
        {"POST", kLiberacao, sim::Reply::json(200, R"({"status":"PENDING"})"), "1",
         R"(Atenção! Falha na Liberação da Viagem - {"status":"PENDING"})", "liberarViagem",
         "Liberação de Viagem Pendente INCLUSÃO", "Apenas url: " + url(kLiberacao)},
        {"POST", kLiberacao, sim::Reply::htmlErrorPage(502), "1", "", "liberarViagem",
         "Liberação de Viagem Pendente INCLUSÃO", "Apenas url: " + url(kLiberacao)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.caminho) + " " + std::to_string(c.resposta.status));
        sql("delete from nimbo_mat.integracao_log");
        // The reset has to precede queueReply and the counts below: the retry at the end of each
        // round sends a release request of its own, which would otherwise be counted in the next
        // round.
        pathfind_->reset();
        pathfind_->queueReply(c.metodo, c.caminho, c.resposta);
        auto m = opera(Operacao::Envia, 0);
        EXPECT_EQ(status(), c.statusFinal);
        const auto vermelhas = linhas(*m, Cor::Vermelho);
        // Stops here on an empty list, since calling front() on it would be undefined.
        ASSERT_FALSE(vermelhas.empty());
        if (!c.vermelha.empty()) {
            EXPECT_EQ(vermelhas.front(), c.vermelha);
        } else {
            // rfind with position 0 looks only at the start of the text, so a result of 0 means
            // the line begins with this prefix.
            EXPECT_EQ(vermelhas.front().rfind(
                          "Atenção! Falha na Liberação da Viagem - <!DOCTYPE html>", 0),
                      0u)
                << vermelhas.front();
        }
        // the release is not asked for when the confirmation failed
        EXPECT_EQ(pathfind_->requestsTo(kLiberacao, "POST").size(),
                  std::string(c.statusFinal) == "0" ? 0u : 1u);
        // the handler's row for the failing step (its resource matched
        // without regard to case)
        const auto l = logsSemToken();
        ASSERT_FALSE(l.empty());
        // The last row is the failing step's; in the release cases the row of the confirmed
        // loading comes before it.
        EXPECT_EQ(l.back().recurso, c.recurso);
        EXPECT_EQ(l.back().jsonEnvio, c.envio);
        EXPECT_EQ(l.back().chave, "6101");
        EXPECT_EQ(l.back().identificador, c.identificador);

        // nothing queued any more: the next Envia gets the trip to the release
        auto denovo = opera(Operacao::Envia);
        // The retry was given no status, so it started from the 0 or 1 the failing run left, and
        // Envia is accepted at both.
        EXPECT_TRUE(linhas(*denovo, Cor::Vermelho).empty());
        EXPECT_EQ(status(), "2");
    }
}

// Three clicks from status 1: the first sends the request and moves to 2, the second gets the one
// pending answer and stays at 2, the third finds the release done and moves to 3. That makes two
// GET queries, not three, and two log rows, since a pending answer writes none.
TEST_F(ViagemPathFindTest, resolve_advancesOneStepPerClickUntilTheReleaseIsDone) {
    pathfind_->setReleaseQueriesPending(1);
    struct Passo {
        // A null in this field or the next means that no line of that colour may appear.
        const char* destaque;
        const char* verde;
        const char* statusFinal;
    };
    const Passo passos[] = {
        {"Liberação de Viagem enviada, utilize o botão Resolve para verificar se a Viagem foi "
         "Liberada pelo sistema de monitoramento",
         nullptr, "2"},
        {"Processo de Liberação Viagem pendente no Pathfind", nullptr, "2"},
        {nullptr, "Processo de Liberação de Viagem Concluído", "3"},
    };
    // Set once, outside the loop, because each click has to start from the status the previous one
    // stored.
    sql("update nimbo_ven.romaneio set status_monitoramento = 1 where sequencial_romaneio = 6101");
    for (const Passo& p : passos) {
        auto m = opera(Operacao::Resolve);
        // The streamed front() is evaluated only when the expectation fails, that is, when the
        // list has an element.
        EXPECT_TRUE(linhas(*m, Cor::Vermelho).empty()) << linhas(*m, Cor::Vermelho).front();
        EXPECT_EQ(linhas(*m, Cor::Destaque),
                  p.destaque ? std::vector<std::string>{p.destaque} : std::vector<std::string>{});
        EXPECT_EQ(linhas(*m, Cor::Verde),
                  p.verde ? std::vector<std::string>{p.verde} : std::vector<std::string>{});
        EXPECT_EQ(status(), p.statusFinal);
    }
    EXPECT_EQ(pathfind_->requestsTo(kLiberacao, "GET").size(), 2u);
    // rows: the request, then only the query that found the release done
    const auto l = logsSemToken();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].recurso, "liberarViagem");
    EXPECT_EQ(l[1].recurso, "consultaliberacaoViagem");
    EXPECT_EQ(l[1].identificador, "Processo de Liberação de Viagem Concluído INCLUSÃO");
    EXPECT_EQ(l[1].jsonEnvio, url(kLiberacao));
    // released: another Resolve is refused and sends nothing
    auto m = opera(Operacao::Resolve);
    EXPECT_EQ(linhas(*m, Cor::Vermelho), std::vector<std::string>{"Viagem Liberada"});
    // The count is still the 2 from the loop, so the refused click reached the validation but not
    // the service.
    EXPECT_EQ(pathfind_->requestsTo(kLiberacao, "GET").size(), 2u);
}

// The query needs a field named status: a 200 carrying DONE under "state" fails the step and keeps
// the load at 2, so the user can press Resolve again. The failure record is read from the object's
// members here, where the identifier has no INCLUSÃO suffix.
TEST_F(ViagemPathFindTest, resolveQuery_aReplyWithoutStatusFailsTheStep) {
    pathfind_->queueReply("GET", kLiberacao, sim::Reply::json(200, R"({"state":"DONE"})"));
    auto m = opera(Operacao::Resolve, 2);
    EXPECT_EQ(status(), "2");
    EXPECT_EQ(linhas(*m, Cor::Vermelho).front(),
              R"(Atenção! Falha na Liberação da Viagem - {"state":"DONE"})");
    EXPECT_EQ(m->vJsonEnvio, "Apenas url: " + url(kLiberacao));
    EXPECT_EQ(m->vIdentificador, "Processo de Liberação de Viagem Pendente");
}

// The load goes back to 0 only when the service confirms the reversal; otherwise it stays at 3
// with one red line and no log row. NOT_RELEASED shows that the HTTP code doesn't decide this, as
// it arrives with a 200.
TEST_F(ViagemPathFindTest, cancela_revertsOnlyOnRevertedAndStopsSilentlyOnFailure) {
    struct Caso {
        std::optional<sim::Reply> resposta;  // none: the service's own answer
        bool liberadaAntes;
        const char* statusFinal;
        std::string linha;
        Cor cor;
        std::size_t linhasLog;  // rows but the token's
    };
    const Caso casos[] = {
        {std::nullopt, true, "0", "Liberação de Viagem Cancelada", Cor::Verde, 1},
        // a route the service never released
        {std::nullopt, false, "3",
         R"(statuscode: 200 error: {"idRoute":"R-600","status":"NOT_RELEASED","message":"Viagem não liberada"})",
         Cor::Vermelho, 0},
        {sim::Reply::json(200, R"({"message":"sem status"})"), true, "3",
         R"(Atenção! Falha no Cancelamento da Liberação da Viagem - {"message":"sem status"})",
         Cor::Vermelho, 0},
        {sim::Reply::htmlErrorPage(502), true, "3", "", Cor::Vermelho, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linha);
        sql("delete from nimbo_mat.integracao_log");
        pathfind_->reset();
        // The simulator needs a release of its own to revert, so Resolve requests one first. That
        // run writes a log row, hence the second delete; without it the row counts below would be
        // one too high. The case that skips this block gets NOT_RELEASED.
        if (c.liberadaAntes) {
            // the release is asked for through the service itself
            opera(Operacao::Resolve, 1);
            sql("delete from nimbo_mat.integracao_log");
        }
        if (c.resposta) {
            pathfind_->queueReply("POST", kReversao, *c.resposta);
        }
        // Status 3 is forced because Cancela is refused on a load that isn't released, and the
        // Resolve above leaves 2 at most.
        auto m = opera(Operacao::Cancela, 3);
        EXPECT_EQ(status(), c.statusFinal);
        const auto l = linhas(*m, c.cor);
        ASSERT_EQ(l.size(), 1u);
        if (c.linha.empty()) {
            EXPECT_EQ(
                l[0].rfind(
                    "Atenção! Falha no Cancelamento da Liberação da Viagem - <!DOCTYPE html>", 0),
                0u)
                << l[0];
        } else {
            EXPECT_EQ(l[0], c.linha);
        }
        EXPECT_EQ(logsSemToken().size(), c.linhasLog);
        // Only the successful reversal has a row to look at; indexing the empty list of the other
        // cases would be undefined.
        if (c.linhasLog == 1) {
            EXPECT_EQ(logsSemToken()[0].identificador,
                      "Processo de Cancelamento da Liberação de Viagem Concluído INCLUSÃO");
            EXPECT_EQ(logsSemToken()[0].jsonEnvio, url(kReversao));
        }
    }
}

// Each pair of button and status is stopped by the validation, so there must be exactly one red
// line, an unchanged status and no trip request. The wildcard covers loading, release and reversal
// together, while a token request would not count.
TEST_F(ViagemPathFindTest, refusedCombinations_sendNothing) {
    struct Caso {
        Operacao operacao;
        int status;
        const char* mensagem;
    };
    const Caso casos[] = {
        {Operacao::Cancela, 1, "Atenção viagem não liberada!"},
        {Operacao::Resolve, 0, "Atenção, viagem não enviada, utilize o botão Envia"},
        {Operacao::Envia, 2, "Viagem em Liberação, utilize a opção Resolve"},
        {Operacao::Envia, 3, "Viagem Liberada"},
    };
    for (const Caso& c : casos) {
        // Clears the earlier rounds' requests, so an empty list speaks for this case alone.
        pathfind_->clearRequests();
        auto m = opera(c.operacao, c.status);
        EXPECT_EQ(linhas(*m, Cor::Vermelho), std::vector<std::string>{c.mensagem});
        EXPECT_TRUE(pathfind_->requestsTo("/api/v1/viagem/*").empty()) << c.mensagem;
        EXPECT_EQ(status(), std::to_string(c.status));
    }
}

}  // namespace
}  // namespace montest

namespace montest {
namespace {

// Every fault of the network on each step of the trip release: the load
// keeps the status the service last confirmed, the red line names the step
// and the fault, Envia and Resolve leave their failure row; on a healthy
// network the same button finishes the step.
TEST_F(ViagemPathFindTest, networkFaults_keepTheStatusSayWhyAndAHealthyRetryFinishes) {
    const struct {
        const char* campo;
        std::string falha;  // in the red line, after the step
    } faltas[] = {
        {"falhas", "<!DOCTYPE html>"},
        {"cortes", "o servidor fechou a conexão antes de uma resposta completa"},
        {"sem-resposta", "no reply within 500 ms"},
        {"sem-corpo", "no reply within 500 ms"},
    };
    const struct {
        Operacao operacao;
        int status;
        std::string linha;  // the red line's start
        const char* caminho;
        const char* recurso;  // the failure row (none for Cancela)
        const char* statusFinal;
        const char* estadoFinal;  // the release as the service holds it
    } passos[] = {
        {Operacao::Envia, 0, "Atenção! Falha na Confirmação do Carregamento de Pedidos - ",
         "/api/v1/viagem/carregamento", "confirmarCarregamento", "2", "PENDING"},
        {Operacao::Resolve, 1, "Atenção! Falha na Liberação da Viagem - ", kLiberacao,
         "liberarViagem", "2", "PENDING"},
        {Operacao::Cancela, 3, "Atenção! Falha no Cancelamento da Liberação da Viagem - ",
         kReversao, nullptr, "0", ""},
    };
    for (const auto& f : faltas) {
        for (const auto& p : passos) {
            SCOPED_TRACE(std::string(f.campo) + " " + p.linha);
            pathfind_->reset();
            if (p.operacao == Operacao::Cancela) {
                opera(Operacao::Resolve, 1);  // released through the service itself
            }
            sql("delete from nimbo_mat.integracao_log");
            sql("update nimbo_ven.romaneio set status_monitoramento = " + std::to_string(p.status) +
                " where sequencial_romaneio = 6101");
            const std::string antes = pathfind_->releaseState("R-600");
            // A valid token: the faults strike the step, not the log-in.
            defineToken(kApiPathFind, pathfind_->validToken(), "31/03/2026 10:00:00");
            sim::NetworkProfile perfil;
            perfil.set(f.campo, "100%");
            pathfind_->setNetworkProfile(perfil);
            if (p.operacao == Operacao::Cancela) {
                dialogs_.expectConfirm(true);
            }
            auto m = abre(kEmpresa, kRomaneio);
            m->defineTempoLimite(500);
            m->defineCadeias(integracao::cadeiasPadrao(*m));
            m->executaBotao(p.operacao);
            pathfind_->setNetworkProfile({});

            EXPECT_EQ(status(), std::to_string(p.status));
            const auto vermelhas = linhas(*m, Cor::Vermelho);
            ASSERT_FALSE(vermelhas.empty());
            EXPECT_EQ(vermelhas.front().rfind(p.linha, 0), 0u) << vermelhas.front();
            EXPECT_NE(vermelhas.front().find(f.falha), std::string::npos) << vermelhas.front();
            const auto l = logsSemToken();
            if (p.recurso == nullptr) {
                EXPECT_TRUE(l.empty());
            } else {
                ASSERT_EQ(l.size(), 1u);
                EXPECT_EQ(l[0].recurso, p.recurso);
                EXPECT_EQ(l[0].chave, "6101");
                EXPECT_NE(l[0].identificador.find("Pendente"), std::string::npos);
            }
            // The fault struck before the service saw the request, or after:
            // the service holds the release as before, or as asked.
            const std::string estado = pathfind_->releaseState("R-600");
            EXPECT_TRUE(estado == antes || estado == p.estadoFinal) << estado;

            if (p.operacao == Operacao::Cancela) {
                dialogs_.expectConfirm(true);
            }
            auto denovo = abre(kEmpresa, kRomaneio);
            denovo->defineCadeias(integracao::cadeiasPadrao(*denovo));
            denovo->executaBotao(p.operacao);
            const auto restantes = linhas(*denovo, Cor::Vermelho);
            if (p.operacao == Operacao::Cancela && estado == p.estadoFinal) {
                // Reverted by the request whose reply was lost: the service
                // says it holds no release, and the load stays where the ERP
                // had it (its status moves only on "REVERTED").
                ASSERT_FALSE(restantes.empty());
                EXPECT_NE(restantes.front().find("NOT_RELEASED"), std::string::npos)
                    << restantes.front();
                EXPECT_EQ(status(), "3");
                continue;
            }
            EXPECT_TRUE(restantes.empty()) << restantes.front();
            EXPECT_EQ(status(), p.statusFinal);
            EXPECT_EQ(pathfind_->releaseState("R-600"), p.estadoFinal);
        }
    }
}

}  // namespace
}  // namespace montest
