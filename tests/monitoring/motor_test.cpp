// The engine over real HTTP against the simulators: authentication and the
// token cache, the registry checks and the common shape of a resource call.

#include <nlohmann/json.hpp>

#include "monitoring/json_integracao.h"

#include "fixture.h"

namespace montest {
namespace {

using integracao::AbortoSilencioso;
using integracao::ChamadaRecurso;
using integracao::ModoFalha;
using integracao::RespostaRecurso;
using platform::net::HttpMethod;
using Json = nlohmann::ordered_json;

// Drives a monitoring form through Autenticacao and chamaRecurso over HTTP, with simulators
// answering for the outside services. A test sets the clock in agora_, seeds a token or queues a
// reply, opens a form with abre and makes the call. It then compares what the simulator received
// with the form's fields, its coloured lines, the log rows and the stored token and pointer.
// Authentication comes before chamaRecurso, and a queued reply has to be in place before the
// request that takes it.
class Autenticacao : public MonitoramentoTest {};

// --------------------------------------------------------- token cache --

TEST_F(Autenticacao, pathFindToken_reusedAtTheLastSecondAndRenewedOneSecondLater) {
    defineToken(kApiPathFind, "TOKEN-GUARDADO-0001", "31/03/2026 08:00:00");

    // The limit is inclusive: 08:00:00 plus 120 minutes is exactly 10:00:00, and at that second
    // the stored token is still used.
    agora_ = DateTime::fromParts(2026, 3, 31, 10, 0, 0);  // pointer + 120 minutes
    auto m = abre(1, 1001);
    ASSERT_TRUE(m->Autenticacao("Authenticate", kApiPathFind));
    EXPECT_EQ(m->accessToken, "TOKEN-GUARDADO-0001");
    // Reuse leaves no trace: no login request, no log row and an unmoved pointer. If reuse moved
    // the pointer, a token in steady use would never reach its 120 minutes.
    EXPECT_TRUE(pathfind_->requestsTo("/api/v1/login").empty());
    EXPECT_TRUE(logs().empty());
    EXPECT_EQ(ponteiro(kApiPathFind, "Authenticate"), "31/03/2026 08:00:00");

    // Every later call carries the cached token.
    pathfind_->queueReply("GET", "/api/v1/viagem/:id/liberacao",
                          sim::Reply::json(200, R"({"status": "PENDING"})"));
    ChamadaRecurso c;
    c.membro = "ConsultarLiberacaoViagem";
    c.recurso = "consultaliberacaoViagem";
    c.idApi = kApiPathFind;
    c.metodo = HttpMethod::Get;
    c.url = [](const std::string& r) {
        return integracao::substituiMarcadores(r, {{":idRoute", "R-77"}});
    };
    c.sucesso = integracao::sucessoStatus(200);
    c.gravaLog = false;
    ASSERT_TRUE(m->chamaRecurso(c));
    EXPECT_EQ(pathfind_->lastRequest().header("Authorization"), "Bearer TOKEN-GUARDADO-0001");

    agora_ = DateTime::fromParts(2026, 3, 31, 10, 0, 1);  // one second too late
    auto n = abre(1, 1001);
    ASSERT_TRUE(n->Autenticacao("Authenticate", kApiPathFind));
    const auto logins = pathfind_->requestsTo("/api/v1/login");
    ASSERT_EQ(logins.size(), 1u);
    const Json corpo = Json::parse(logins[0].body);
    // Json is ordered_json, which keeps insertion order, so comparing the dumps checks the order
    // of the three fields as well as their values.
    EXPECT_EQ(corpo.dump(), Json({{"operationCode", sim::demo::kPathFindOperation},
                                  {"userCode", sim::demo::kPathFindUser},
                                  {"uuid", sim::demo::kPathFindUuid}})
                                .dump());
    EXPECT_EQ(logins[0].header("Content-Type"), "application/json");
    EXPECT_EQ(n->accessToken, pathfind_->validToken());
    EXPECT_EQ(tokenGuardado(kApiPathFind), pathfind_->validToken());
    // the log row of the new token starts its 120 minutes
    EXPECT_EQ(ponteiro(kApiPathFind, "Authenticate"), "31/03/2026 10:00:01");
    const auto l = logs();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].recurso, "Authenticate");
    EXPECT_EQ(l[0].identificador, "Atualização Token INCLUSÃO");
    EXPECT_EQ(l[0].situacao, "Integração Concluida");
    EXPECT_EQ(l[0].resolve, 0);
    EXPECT_EQ(l[0].chave, "1001");
    EXPECT_EQ(l[0].timestamp, "31/03/2026 10:00:01");
    // Masking touches only the log copy: the request body above carried the real uuid, and the
    // stored token is the real one.
    EXPECT_EQ(Json::parse(l[0].jsonEnvio).at("uuid"), "***");
    EXPECT_EQ(Json::parse(l[0].jsonRetorno).at("token"), "***");
}

// At 10:30:00 the pointer of 08:00:00 is 150 minutes old, so a login is tried and the queued 401
// refuses it. The failure still writes a log row and moves the pointer to 10:30:00, while the
// stored token stays as it was. Age is measured from the pointer, so the old token passes up to
// 12:30:00.
TEST_F(Autenticacao, failedTokenRequest_movesThePointerSoTheOldTokenServesAnother120Minutes) {
    defineToken(kApiPathFind, "TOKEN-GUARDADO-0002", "31/03/2026 08:00:00");
    agora_ = DateTime::fromParts(2026, 3, 31, 10, 30, 0);
    pathfind_->queueReply("POST", "/api/v1/login",
                          sim::Reply::json(401, R"({"message": "Credenciais inválidas"})"));
    auto m = abre(1, 1001);
    EXPECT_FALSE(m->Autenticacao("Authenticate", kApiPathFind));
    // A refused login returns false instead of throwing, and the form keeps the service's own
    // status. The registry failures further down throw and use 999.
    EXPECT_TRUE(m->vErro);
    EXPECT_EQ(m->vStatusCode, 401);
    EXPECT_EQ(m->vRecurso, "Authenticate");
    EXPECT_EQ(m->vIdentificador, "Validação Token Pendente");
    EXPECT_EQ(linhas(*m, Cor::Vermelho),
              std::vector<std::string>{R"(Erro ao executar {"message": "Credenciais inválidas"})"});
    const auto l = logs();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].identificador, "Atualização Token Falha INCLUSÃO");
    EXPECT_EQ(l[0].situacao, "Integração Pendente (Falha)");
    EXPECT_EQ(tokenGuardado(kApiPathFind), "TOKEN-GUARDADO-0002");
    EXPECT_EQ(ponteiro(kApiPathFind, "Authenticate"), "31/03/2026 10:30:00");

    // A new window within 120 minutes of the failure reuses the old token.
    agora_ = DateTime::fromParts(2026, 3, 31, 12, 30, 0);
    auto n = abre(1, 1001);
    ASSERT_TRUE(n->Autenticacao("Authenticate", kApiPathFind));
    EXPECT_EQ(n->accessToken, "TOKEN-GUARDADO-0002");
    EXPECT_EQ(pathfind_->requestsTo("/api/v1/login").size(), 1u);

    // The same form, with vErro still set, ends at once with the silent abort.
    EXPECT_THROW(m->Autenticacao("Authenticate", kApiPathFind), AbortoSilencioso);
}

// Covers the OAuth password grant, where the credentials go as form fields instead of JSON.
// parseQuery yields pairs, so comparing the vectors also rejects an extra, missing or reordered
// field.
TEST_F(Autenticacao, ravexToken_passwordGrantFormAndBearerOnLaterCalls) {
    auto m = abre(3, 3001, "Faturamento");
    ASSERT_TRUE(m->Autenticacao("authenticate", kApiRavex));  // any letter case
    const auto pedidos = ravex_->requestsTo("/token");
    ASSERT_EQ(pedidos.size(), 1u);
    const auto campos = sim::parseQuery(pedidos[0].body);
    const std::vector<std::pair<std::string, std::string>> esperados = {
        {"grant_type", "password"},
        {"username", sim::demo::kRavexUser},
        {"password", sim::demo::kRavexPassword}};
    EXPECT_EQ(campos, esperados);
    EXPECT_EQ(m->accessToken, ravex_->validToken());
    const auto l = logs();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].jsonEnvio, "{}");
    EXPECT_EQ(Json::parse(l[0].jsonRetorno).at("access_token"), "***");
    EXPECT_EQ(l[0].chave, "3001");

    ChamadaRecurso c;
    c.membro = "localizarViagemFaturadaIdentificador";
    c.recurso = "localizarViagemFaturadaIdentificador";
    c.idApi = kApiRavex;
    c.metodo = HttpMethod::Get;
    c.url = [](const std::string& r) { return r + "ROM-3001"; };
    c.aoRecusar = [](const RespostaRecurso&) { return true; };
    EXPECT_TRUE(m->chamaRecurso(c));
    EXPECT_EQ(ravex_->lastRequest().header("Authorization"), "Bearer " + ravex_->validToken());
}

// Basic authentication needs no login: Autenticacao succeeds without a request, a token or a log
// row, and chamaRecurso sends the user and password in the Authorization header of the call
// itself.
TEST_F(Autenticacao, trafegus_basicOnEveryCallWithTheApplicationHeaderAndNoToken) {
    auto m = abre(2, 2001);
    ASSERT_TRUE(m->Autenticacao("Authenticate", kApiTrafegus));
    EXPECT_EQ(trafegus_->requestCount(), 0u);
    EXPECT_TRUE(m->accessToken.empty());
    EXPECT_TRUE(logs().empty());

    ChamadaRecurso c;
    c.membro = "BuscarVeiculoTrafegus";
    c.recurso = "BuscarVeiculo";
    c.idApi = kApiTrafegus;
    c.metodo = HttpMethod::Get;
    c.url = [](const std::string& r) { return r + "XYZ9K88"; };
    c.sucesso = [](const RespostaRecurso& r) { return r.status == 200; };
    // The kind picks the word added to the description in the log: 2 gives "CONSULTA", while calls
    // that leave it unset get "INCLUSÃO".
    c.tipoLog = 2;
    c.descricaoLog = "BuscarVeiculo Placa: XYZ9K88";
    c.chaveLog = [](const RespostaRecurso&) { return std::string("2001"); };
    ASSERT_TRUE(m->chamaRecurso(c));
    const sim::Request r = trafegus_->lastRequest();
    EXPECT_EQ(r.path, std::string(sim::TrafegusSimulator::kBasePath) + "/veiculo/XYZ9K88");
    EXPECT_EQ(
        r.header("Authorization"),
        platform::net::basicAuthorization(sim::demo::kTrafegusUser, sim::demo::kTrafegusPassword));
    EXPECT_EQ(r.header("X-App-Trafegus"), "101");
    EXPECT_EQ(r.status, 200);
    const auto l = logs();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].identificador, "BuscarVeiculo Placa: XYZ9K88 CONSULTA");
}

// ------------------------------------------------------ registry checks --

TEST_F(Autenticacao, registryWithoutPassword_failureRecordRedLineAndSilentAbort) {
    // The registry is checked before any request. The form's fields and the red line are filled in
    // first and AbortoSilencioso is thrown after that, so whoever catches it can read what failed.
    auto m = abre(8, 8001);
    EXPECT_THROW(m->Autenticacao("Authenticate", kApiSemSenha), AbortoSilencioso);
    EXPECT_TRUE(m->vErro);
    // 999 marks a failure without an HTTP reply; the time-out test expects the same value.
    EXPECT_EQ(m->vStatusCode, 999);
    EXPECT_EQ(m->vRecurso, "Authenticate");
    EXPECT_EQ(m->vIdentificador, "Autenticação Pendente");
    EXPECT_EQ(m->vJsonEnvio, "");
    EXPECT_EQ(linhas(*m, Cor::Vermelho),
              std::vector<std::string>{
                  "Atenção, recurso login não parametrizado no Console de Integração"});
    EXPECT_EQ(pathfind_->requestCount(), 0u);
}

// kApiSemRecursos does have an Authenticate resource, which a later test logs in with, so only the
// name Login is at fault here. The message repeats the name as the caller wrote it.
TEST_F(Autenticacao, registryWithoutTheResource_namesItAndTheApi) {
    auto m = abre(9, 9001);
    EXPECT_THROW(m->Autenticacao("Login", kApiSemRecursos), AbortoSilencioso);
    EXPECT_EQ(m->vIdentificador, "Recurso Pendente");
    EXPECT_EQ(m->vStatusCode, 999);
    EXPECT_EQ(linhas(*m, Cor::Vermelho),
              std::vector<std::string>{"Atenção, recurso Login não parametrizado na API 5, "
                                       "verifique no console de Integração."});
}

class ChamadaRecursoTest : public MonitoramentoTest {
protected:
    // A Ravex member in the shape of the registry calls: plain URL, POST.
    static ChamadaRecurso membroRavex(const std::string& recurso, ModoFalha modo) {
        // No url or sucesso is set, so the registered address is used unchanged and the default
        // test applies. That test needs a JSON object whose success is true; status 200 alone is
        // not enough.
        ChamadaRecurso c;
        c.membro = "enviarMembro";
        c.recurso = recurso;
        c.idApi = kApiRavex;
        c.mensagemInicio = "Enviando...";
        c.corpo = R"({"nome":"Varejo"})";
        // The outcome decides which text is used: descricaoLog goes into the log row of a success,
        // descricaoFalha into vIdentificador on failure, and falhaPrefixo opens the line shown for
        // it.
        c.descricaoLog = "Envio Concluído";
        c.descricaoFalha = "Envio Pendente";
        c.falhaPrefixo = "Atenção! Falha no Envio - ";
        c.modoFalha = modo;
        c.modoRegistro = modo;
        return c;
    }
};

// In flag mode a failed registry check returns false and sets vErro instead of throwing, so the
// caller has to test one of them before going on.
TEST_F(ChamadaRecursoTest, missingResource_flagModeSetsTheFlagAndSendsNothing) {
    auto m = abre(9, 9001);
    ASSERT_TRUE(m->Autenticacao("Authenticate", kApiSemRecursos));
    // Taken after authentication, so that a login request does not count against the call under
    // test.
    const std::size_t antes = pathfind_->requestCount();
    ChamadaRecurso c = membroRavex("confirmarCarregamento", ModoFalha::Sinaliza);
    c.idApi = kApiSemRecursos;
    c.inicioAposChecagem = true;
    EXPECT_FALSE(m->chamaRecurso(c));
    EXPECT_TRUE(m->vErro);
    EXPECT_EQ(m->vRecurso, "enviarMembro");
    EXPECT_EQ(m->vIdentificador, "Recurso Pendente");
    EXPECT_EQ(pathfind_->requestCount(), antes);
    // the start message of a member that writes it after the checks is not shown
    EXPECT_TRUE(linhas(*m, Cor::Preto).empty());
    // and its handler's log row would find no resource: nothing is written
    m->gravaLogIntegracao(m->vRecurso, 0, m->vIdentificador, "", "", "9001", 999, kApiSemRecursos);
    EXPECT_EQ(logs().size(), 1u);  // only the token row
}

TEST_F(ChamadaRecursoTest, success_updatesStatusLogsWithKindDescriptionAndKey) {
    auto m = abre(3, 3001, "Faturamento");
    ASSERT_TRUE(m->Autenticacao("Authenticate", kApiRavex));
    // The registry lookup ignores letter case, and the log row gets the registry's spelling: this
    // name is logged as enviarGrupoReferencia.
    ChamadaRecurso c = membroRavex("ENVIARgrupoReferencia", ModoFalha::Aborta);
    std::string id;
    // The lambda holds id by reference, so id has to outlive the call. chaveLog reads the same
    // field, which is why the row's key can be compared with id.
    c.aoSucesso = [&](const RespostaRecurso& r) {
        id = r.campo("data");
        m->exibirLog("Tipo de Cliente enviado com sucesso...", Cor::Verde);
    };
    c.chaveLog = [](const RespostaRecurso& r) { return r.campo("data"); };
    ASSERT_TRUE(m->chamaRecurso(c));
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(m->vStatusCode, 200);
    const sim::Request r = ravex_->lastRequest();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/api/grupo-referencia");
    EXPECT_EQ(r.body, R"({"nome":"Varejo"})");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    const auto l = logs();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[1].recurso, "enviarGrupoReferencia");
    EXPECT_EQ(l[1].identificador, "Envio Concluído INCLUSÃO");
    EXPECT_EQ(l[1].chave, id);
    EXPECT_EQ(l[1].jsonEnvio, R"({"nome":"Varejo"})");
    EXPECT_EQ(Json::parse(l[1].jsonRetorno).at("success"), true);
    EXPECT_EQ(linhas(*m, Cor::Preto), std::vector<std::string>{"Enviando..."});
    EXPECT_EQ(linhas(*m, Cor::Verde),
              std::vector<std::string>{"Tipo de Cliente enviado com sucesso..."});
}

// The registered address has :sigla and :pais in its query part, so the replaced values arrive as
// parameters and the path stays /api/estado. The body goes out even though the method is GET.
TEST_F(ChamadaRecursoTest, getWithoutFields_sendsTheEmptyObjectAsJson) {
    auto m = abre(3, 3001, "Faturamento");
    ASSERT_TRUE(m->Autenticacao("Authenticate", kApiRavex));
    ChamadaRecurso c = membroRavex("obterEstado", ModoFalha::Sinaliza);
    c.metodo = HttpMethod::Get;
    c.corpo = "{}";
    c.url = [](const std::string& r) {
        return integracao::substituiMarcadores(r, {{":sigla", "SP"}, {":pais", "Brasil"}});
    };
    ASSERT_TRUE(m->chamaRecurso(c));
    const sim::Request r = ravex_->lastRequest();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.path, "/api/estado");
    EXPECT_EQ(r.param("sigla"), "SP");
    EXPECT_EQ(r.param("pais"), "Brasil");
    EXPECT_EQ(r.body, "{}");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
}

// Runs the four modes in turn on one form, with one reply queued for each call. Aborta throws
// AbortoSilencioso, Para returns false, Sinaliza returns false and sets vErro, and Repassa lets
// the original exception through. vErro is cleared by hand after the flag case so it cannot carry
// over.
TEST_F(ChamadaRecursoTest, failureModes_abortStopFlagAndPassOn) {
    auto m = abre(3, 3001, "Faturamento");
    ASSERT_TRUE(m->Autenticacao("Authenticate", kApiRavex));
    const std::string negado = R"({"success": false, "message": "nome obrigatório"})";

    ravex_->queueReply("POST", "/api/grupo-referencia", sim::Reply::json(400, negado));
    EXPECT_THROW(m->chamaRecurso(membroRavex("enviarGrupoReferencia", ModoFalha::Aborta)),
                 AbortoSilencioso);
    EXPECT_EQ(m->vStatusCode, 400);
    EXPECT_EQ(m->vRecurso, "enviarMembro");
    EXPECT_EQ(m->vJsonEnvio, R"({"nome":"Varejo"})");
    EXPECT_EQ(m->vIdentificador, "Envio Pendente");
    EXPECT_EQ(m->linhasLog().back().texto,
              "Atenção! Falha no Envio - " + negado + ", verifique no console de integração");
    EXPECT_FALSE(m->vErro);

    // success false with status 200 is a failure too
    ravex_->queueReply("POST", "/api/grupo-referencia", sim::Reply::json(200, negado));
    EXPECT_FALSE(m->chamaRecurso(membroRavex("enviarGrupoReferencia", ModoFalha::Para)));
    EXPECT_FALSE(m->vErro);
    EXPECT_EQ(m->vStatusCode, 200);

    ravex_->queueReply("POST", "/api/grupo-referencia", sim::Reply::json(404, negado));
    EXPECT_FALSE(m->chamaRecurso(membroRavex("enviarGrupoReferencia", ModoFalha::Sinaliza)));
    EXPECT_TRUE(m->vErro);
    m->vErro = false;

    // an error of the member's own steps is passed on unchanged
    ChamadaRecurso c = membroRavex("enviarGrupoReferencia", ModoFalha::Repassa);
    // verificaStatusHttp throws for 403, so the return is not reached; the exception has to leave
    // chamaRecurso with its type and status intact.
    c.sucesso = [](const RespostaRecurso& r) {
        integracao::verificaStatusHttp(r.status);
        return true;
    };
    ravex_->queueReply("POST", "/api/grupo-referencia", sim::Reply::json(403, negado));
    try {
        m->chamaRecurso(c);
        ADD_FAILURE() << "no error";
    } catch (const integracao::ErroStatusHttp& e) {
        EXPECT_EQ(e.status(), 403);
    }
    // only the token row: failures write no log row of their own
    EXPECT_EQ(logs().size(), 1u);
}

// An HTML page, an array and text that is not JSON cannot be read as an object with success true.
// Each has to end as a plain false from chamaRecurso, not as a parse error.
TEST_F(ChamadaRecursoTest, serverErrorPageAndArrayReply_areFailuresCarryingTheReplyText) {
    auto m = abre(3, 3001, "Faturamento");
    ASSERT_TRUE(m->Autenticacao("Authenticate", kApiRavex));
    ravex_->queueReply("POST", "/api/grupo-referencia", sim::Reply::htmlErrorPage(503));
    EXPECT_FALSE(m->chamaRecurso(membroRavex("enviarGrupoReferencia", ModoFalha::Para)));
    EXPECT_EQ(m->vStatusCode, 503);
    EXPECT_EQ(m->statusUltimaResposta(), 503);
    EXPECT_NE(m->linhasLog().back().texto.find("503"), std::string::npos);
    EXPECT_NE(m->linhasLog().back().texto.find("<html"), std::string::npos);

    // The element has success true, but the field is looked up at the top level, which is an array
    // here, so the call fails in spite of status 200.
    ravex_->queueReply("POST", "/api/grupo-referencia",
                       sim::Reply::json(200, R"([{"success": true, "data": 1}])"));
    EXPECT_FALSE(m->chamaRecurso(membroRavex("enviarGrupoReferencia", ModoFalha::Para)));
    EXPECT_EQ(m->vStatusCode, 200);
    EXPECT_EQ(
        m->linhasLog().back().texto,
        R"(Atenção! Falha no Envio - [{"success": true, "data": 1}], verifique no console de integração)");

    // a reply that is not JSON: every field is empty, so the test fails
    ravex_->queueReply("POST", "/api/grupo-referencia", sim::Reply::notJson(200));
    EXPECT_FALSE(m->chamaRecurso(membroRavex("enviarGrupoReferencia", ModoFalha::Para)));
}

// The limit is cut from 30000 to 300 ms and the reply is delayed by 5000 ms, so the time-out comes
// first by a wide margin and the test stays short.
TEST_F(ChamadaRecursoTest, timeOut_isAFailureOutsideHttp) {
    auto m = abre(3, 3001, "Faturamento");
    ASSERT_TRUE(m->Autenticacao("Authenticate", kApiRavex));
    EXPECT_EQ(m->tempoLimite(), 30000);
    m->defineTempoLimite(300);
    ravex_->queueReply("POST", "/api/grupo-referencia",
                       sim::Reply::json(200, R"({"success": true, "data": 1})").after(5000));
    EXPECT_THROW(m->chamaRecurso(membroRavex("enviarGrupoReferencia", ModoFalha::Aborta)),
                 AbortoSilencioso);
    // With no reply there is no real status: vStatusCode falls back to 999 and
    // statusUltimaResposta to 0. After the 503 page in the test above, both held 503.
    EXPECT_EQ(m->vStatusCode, 999);
    EXPECT_EQ(m->statusUltimaResposta(), 0);
    const std::string linha = m->linhasLog().back().texto;
    // rfind from position 0 can match only there, which makes this a starts-with test.
    EXPECT_EQ(linha.rfind("Atenção! Falha no Envio - ", 0), 0u) << linha;
    EXPECT_NE(linha.find("no reply within 300 ms"), std::string::npos) << linha;
    ravex_->clearScript();
}

}  // namespace
}  // namespace montest
