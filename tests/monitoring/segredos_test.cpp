// No password, uuid or token of the fixture ever reaches the log table, the
// screen or the headless output, even when a service echoes one back.

#include <QTextEdit>

#include <sstream>

#include "fixture.h"
#include "monitoring/integracao_monitoramento_viagens.h"
#include "monitoring/monitoramento_cli.h"

namespace montest {
namespace {

using integracao::ChamadaRecurso;
using integracao::ModoFalha;
using integracao::TF_IntegracaoMonitoramentoViagens;

class Segredos : public MonitoramentoTest {
protected:
    std::vector<std::string> segredos() const {
        return {sim::demo::kRavexPassword, sim::demo::kPathFindUuid, sim::demo::kTrafegusPassword,
                ravex_->validToken(),      pathfind_->validToken(),  "TOKEN-ANTIGO-SECRETO-42"};
    }
    // Every text column of every log row, one text.
    std::string tabelaDeLog() {
        Query q(conn_);
        q.setSql(
            "select string_agg(concat_ws('|', identificador, chave, situacao, json_envio, "
            "json_retorno, mensagem_retorno), E'\\n' order by id_integracao_log) "
            "from nimbo_mat.integracao_log");
        q.open();
        return q.field(0).toString();
    }
};

TEST_F(Segredos, neverInTheLogTableOnScreenOrInTheHeadlessOutput) {
    std::string tela;
    auto guarda = [&](const TF_IntegracaoMonitoramentoViagens& j) {
        tela += j.memoRetorno->toPlainText().toStdString() + "\n";
        for (const auto& l : j.monitoramento().linhasLog()) {
            tela += l.texto + "\n";
        }
    };

    // PathFind: a token request that succeeds (its reply holds the token),
    // then a member whose failure page echoes the uuid and the token.
    {
        TF_IntegracaoMonitoramentoViagens j(
            conn_, http_, dialogs_, nullptr, relogio_, [](integracao::MonitoramentoViagens& m) {
                integracao::CadeiasServico c;
                c.ConfirmarCarregamento = [&m](const std::string& r, std::int64_t api) {
                    ChamadaRecurso ch;
                    ch.membro = "ConfirmarCarregamento";
                    ch.recurso = r;
                    ch.idApi = api;
                    ch.sucesso = integracao::sucessoStatus(200);
                    ch.falhaPrefixo = "Falha - ";
                    ch.descricaoFalha = "Pendente";
                    return m.chamaRecurso(ch);
                };
                return c;
            });
        j.monitoramento().vCodigoEmpresa = 1;
        j.monitoramento().vSequencialRomaneio = 1001;
        j.FormShow();
        pathfind_->queueReply(
            "POST", "/api/v1/viagem/carregamento",
            sim::Reply::text(500,
                             std::string("<html>uuid=") + sim::demo::kPathFindUuid +
                                 " token=" + pathfind_->validToken() + "</html>",
                             "text/html"));
        j.btn_EnviaClick();
        ASSERT_FALSE(j.monitoramento().linhasLog().empty());
        guarda(j);
    }
    // Ravex: a refused grant whose reply repeats the password.
    {
        ravex_->queueReply("POST", "/token",
                           sim::Reply::json(400, std::string(R"({"error": "invalid_grant", )") +
                                                     R"("detail": "senha )" +
                                                     sim::demo::kRavexPassword + R"( recusada"})"));
        TF_IntegracaoMonitoramentoViagens j(conn_, http_, dialogs_, nullptr, relogio_);
        j.monitoramento().vCodigoEmpresa = 3;
        j.monitoramento().vSequencialRomaneio = 3001;
        j.FormShow();
        j.btnEnviaCargaClick();
        guarda(j);
    }
    // Ravex again with an old token stored and expired: a new grant.
    defineToken(kApiRavex, "TOKEN-ANTIGO-SECRETO-42", "30/03/2026 08:00:00");
    {
        TF_IntegracaoMonitoramentoViagens j(conn_, http_, dialogs_, nullptr, relogio_);
        j.monitoramento().vCodigoEmpresa = 3;
        j.monitoramento().vSequencialRomaneio = 3001;
        j.FormShow();
        j.btnEnviaCargaClick();
        guarda(j);
    }
    // Trafegus: Basic credentials on a call answered with an echo of them.
    {
        auto m = abre(2, 2001);
        ASSERT_TRUE(m->Autenticacao("Authenticate", kApiTrafegus));
        trafegus_->queueReply(
            "GET", std::string(sim::TrafegusSimulator::kBasePath) + "/veiculo/*",
            sim::Reply::json(404, std::string(R"({"erro": "senha )") +
                                      sim::demo::kTrafegusPassword + R"( inválida"})"));
        ChamadaRecurso c;
        c.membro = "BuscarVeiculoTrafegus";
        c.recurso = "BuscarVeiculo";
        c.idApi = kApiTrafegus;
        c.metodo = platform::net::HttpMethod::Get;
        c.url = [](const std::string& r) { return r + "XYZ9K88"; };
        c.sucesso = [](const integracao::RespostaRecurso& r) { return r.status == 200; };
        c.falhaPrefixo = "Atenção! Falha na Busca de Veículo - ";
        c.falhaSufixo = "";
        c.modoFalha = ModoFalha::Para;
        EXPECT_FALSE(m->chamaRecurso(c));
        m->gravaLogIntegracao("BuscarVeiculo", 2, "BuscarVeiculo Placa: XYZ9K88",
                              m->textoUltimaResposta(), "{}", "2001", m->vStatusCode, kApiTrafegus);
        for (const auto& l : m->linhasLog()) {
            tela += l.texto + "\n";
        }
    }
    // The headless entry on the PathFind load.
    std::ostringstream cli;
    rodaOperacao(conn_, http_, dialogs_, 1, 1001, "envia", cli);

    const std::string tabela = tabelaDeLog();
    // what was checked holds the replies that echoed the secrets
    ASSERT_NE(tela.find("<html>uuid=*** token=***</html>"), std::string::npos) << tela;
    ASSERT_NE(tabela.find("senha *** recusada"), std::string::npos) << tabela;
    ASSERT_NE(tabela.find("senha *** inv"), std::string::npos) << tabela;
    ASSERT_NE(tela.find("senha *** recusada"), std::string::npos) << tela;
    ASSERT_GE(logs().size(), 5u);
    for (const std::string& s : segredos()) {
        EXPECT_EQ(tabela.find(s), std::string::npos) << "in the log table: " << s;
        EXPECT_EQ(tela.find(s), std::string::npos) << "on the screen: " << s;
        EXPECT_EQ(cli.str().find(s), std::string::npos) << "in the headless output: " << s;
    }
    // the tokens themselves are kept where they belong: the registry's cache
    EXPECT_EQ(tokenGuardado(kApiPathFind), pathfind_->validToken());
    EXPECT_EQ(tokenGuardado(kApiRavex), ravex_->validToken());
}

}  // namespace
}  // namespace montest
