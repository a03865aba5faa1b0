// The monitoring window: its layout and header, the on-screen log, the button
// handlers with their error reports and log rows, the dispatch to chains that
// are not built, and the headless entry.

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <set>
#include <sstream>

#include "fixture.h"
#include "monitoring/integracao_monitoramento_viagens.h"
#include "monitoring/monitoramento_cli.h"
#include "platform/ui/painel_andamento.h"
#include "sim/network.h"

namespace montest {
namespace {

using integracao::CadeiasServico;
using integracao::ChamadaRecurso;
using integracao::FabricaCadeias;
using integracao::MonitoramentoViagens;
using integracao::RespostaRecurso;
using integracao::TF_IntegracaoMonitoramentoViagens;

const std::string kCorpoCarregamento = R"([{"idRoute":"R-77","pois":["POI-A","POI-B"]}])";

// Stand-ins for the service chains: one resource call each, in the shape the
// engine gives every member.
CadeiasServico cadeiasDeTeste(MonitoramentoViagens& m) {
    // The lambdas hold the window's core by reference, so the chains must not be called once that
    // core is gone.
    CadeiasServico c;
    c.ConfirmarCarregamento = [&m](const std::string& recurso, std::int64_t api) {
        ChamadaRecurso ch;
        ch.membro = "ConfirmarCarregamento";
        ch.recurso = recurso;
        ch.idApi = api;
        ch.mensagemInicio = "Enviando Carregamento dos Pedidos";
        ch.corpo = kCorpoCarregamento;
        // Only 200 counts as success here. A 201 therefore takes the failure path, which the table
        // of statuses in the failure test relies on.
        ch.sucesso = integracao::sucessoStatus(200);
        ch.aoSucesso = [&m](const RespostaRecurso&) {
            m.exibirLog("Carregamento de Pedidos confirmado", integracao::Cor::Verde);
        };
        ch.descricaoLog = "Confirmação de Careregamento Concluído";
        // The log key is worked out when the call ends rather than when the chain is built,
        // because the factory runs before the tests set company and load. For load 1001 it yields
        // "1001".
        ch.chaveLog = [&m](const RespostaRecurso&) { return m.chaveRomaneio(); };
        ch.descricaoFalha = "Confirmação de Careregamento Pendente";
        ch.falhaPrefixo = "Atenção! Falha na Confirmação do Carregamento de Pedidos - ";
        ch.falhaSufixo = ", verique no console de integração";
        return m.chamaRecurso(ch);
    };
    // Ignores the resource name it is handed and calls enviarTipoVeiculo under its own name. That
    // lets the tests tell the resource of the failed call from the one the button was dispatched
    // with.
    auto tipoVeiculo = [&m](const std::string&, std::int64_t api) {
        ChamadaRecurso ch;
        ch.membro = "enviarTipoVeiculo";
        ch.recurso = "enviarTipoVeiculo";
        ch.idApi = api;
        ch.corpo = R"({"nome":"Truck"})";
        ch.descricaoFalha = "Envio de Tipo Veículo Pendente";
        ch.falhaPrefixo = "Atenção! Falha no Envio do Tipo Veículo - ";
        m.chamaRecurso(ch);
    };
    // Sending and return processing share one chain, so the same 404 reply can be followed through
    // both buttons and only their error reports differ.
    c.enviaCarga = tipoVeiculo;
    c.roteirizadorRetorno = tipoVeiculo;
    return c;
}

class Janela : public MonitoramentoTest {
protected:
    std::unique_ptr<TF_IntegracaoMonitoramentoViagens> janela(
        long long empresa, long long romaneio, const std::string& form = {},
        const FabricaCadeias& f = cadeiasDeTeste) {
        auto j = std::make_unique<TF_IntegracaoMonitoramentoViagens>(conn_, http_, dialogs_,
                                                                     nullptr, relogio_, f);
        // Only the members are set here. The header and the API id are loaded when the window is
        // shown or FormShow() is called, so the caller must do one of the two before pressing a
        // button.
        j->monitoramento().vCodigoEmpresa = empresa;
        j->monitoramento().vSequencialRomaneio = static_cast<double>(romaneio);
        j->monitoramento().vForm = form;
        return j;
    }
    static std::vector<std::string> textoMemo(const TF_IntegracaoMonitoramentoViagens& j) {
        std::vector<std::string> out;
        // Walks the document block by block instead of splitting its text, so empty lines are kept
        // as empty strings and the spacing between entries can be checked.
        for (QTextBlock b = j.memoRetorno->document()->begin(); b.isValid(); b = b.next()) {
            out.push_back(b.text().toStdString());
        }
        return out;
    }
};

TEST_F(Janela, layout_panelsButtonsAndTheHiddenOnes) {
    auto j = janela(1, 1001);
    j->show();
    // Visibility and size are read only after the window system has exposed the window; failing
    // here stops the test before those checks.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
    EXPECT_EQ(j->windowTitle(), "Integração Monitoramento de Viagens");
    EXPECT_EQ(j->size(), QSize(809, 468));
    EXPECT_EQ(j->pnlRomaneio->height(), 87);
    EXPECT_EQ(j->gbProgresso->title(), " Progresso ");
    EXPECT_TRUE(j->gbProgresso->font().bold());
    EXPECT_TRUE(j->memoRetorno->isReadOnly());
    EXPECT_EQ(j->memoRetorno->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    const std::pair<const char*, const char*> visiveis[] = {
        {"btn_Envia", "Envia"}, {"btnCorrige", "Resolve"}, {"btnCancela", "Cancela"}};
    for (const auto& [nome, legenda] : visiveis) {
        auto* b = j->findChild<QPushButton*>(nome);
        ASSERT_NE(b, nullptr) << nome;
        EXPECT_TRUE(b->isVisible()) << nome;
        EXPECT_EQ(b->text(), legenda);
    }
    // These buttons exist and keep their captions but stay hidden. The check asks for both,
    // because their handlers are still called directly, as btnEnviaCargaClick() is in a later
    // test.
    const std::pair<const char*, const char*> ocultos[] = {
        {"btnEnviaCarga", "Envia Carga"},
        {"btnProcessaRetorno", "Processa Retorno"},
        {"btnCancelaRota", "Cancelar Rotas"},
        {"btnEnviaPedidos", "Envia Pedidos"}};
    for (const auto& [nome, legenda] : ocultos) {
        auto* b = j->findChild<QPushButton*>(nome);
        ASSERT_NE(b, nullptr) << nome;
        EXPECT_FALSE(b->isVisible()) << nome;
        EXPECT_EQ(b->text(), legenda);
    }
    for (const char* nome : {"lblRomaneio", "lblTransportador", "lblPlaca", "lblOperacoes"}) {
        EXPECT_NE(j->findChild<QLabel*>(nome), nullptr) << nome;
    }
    EXPECT_EQ(j->dbRomaneio->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_TRUE(j->dbPlaca->font().bold());
}

TEST_F(Janela, formShow_bindsTheHeaderByService) {
    struct Caso {
        long long empresa, romaneio;
        const char* form;
        long long api;
        const char* romaneioTexto;
        const char* codigo;
        const char* nome;
        const char* placa;
    };
    // One row per branch of the header: company, load and form go in, and the API and the four
    // texts come out. Company 3 appears twice with the same load, so the form alone explains why
    // its header is empty the first time and filled the second.
    const Caso casos[] = {
        // PathFind shows the driver's code instead of his entity
        {1, 1001, "", kApiPathFind, "1001", "31", "José da Conceição", "ABC1D23"},
        {2, 2001, "", kApiTrafegus, "2001", "2", "Mário Souza", "XYZ9K88"},
        // Ravex shows the load only for the invoicing
        {3, 3001, "", kApiRavex, "", "", "", ""},
        {3, 3001, "Faturamento", kApiRavex, "3001", "2", "Mário Souza", "XYZ9K88"},
        // no sales parameters: no API
        {10, 10001, "", 0, "10001", "1", "José da Conceição", "ABC1D23"},
    };
    for (const Caso& c : casos) {
        auto j = janela(c.empresa, c.romaneio, c.form);
        // Showing the window is enough to fill the header; FormShow() is not called by hand as it
        // is in the button tests.
        j->show();
        EXPECT_EQ(j->monitoramento().vIdApi, c.api) << c.empresa;
        EXPECT_EQ(j->dbRomaneio->text().toStdString(), c.romaneioTexto) << c.empresa;
        EXPECT_EQ(j->dbCodTransportador->text().toStdString(), c.codigo) << c.empresa;
        EXPECT_EQ(j->dbTransportador->text().toStdString(), c.nome) << c.empresa;
        EXPECT_EQ(j->dbPlaca->text().toStdString(), c.placa) << c.empresa;
    }
}

TEST_F(Janela, memo_everyEntryFollowedByAnEmptyLineColouredAndBoldButBlack) {
    auto j = janela(1, 1001);
    auto& m = j->monitoramento();
    m.exibirLog("progresso", Cor::Preto);
    m.exibirLog("falhou", Cor::Vermelho);
    m.exibirLog("enviado", Cor::Verde);
    m.exibirLog("já está integrado", Cor::Destaque);
    // Four entries give eight blocks, since an empty one follows each text, the last included.
    EXPECT_EQ(textoMemo(*j), (std::vector<std::string>{"progresso", "", "falhou", "", "enviado", "",
                                                       "já está integrado", ""}));
    struct Esperado {
        QColor cor;
        bool negrito;
    };
    // The highlight colour is taken from the window's own palette because it depends on the
    // desktop theme, whereas red, green and black are fixed values.
    const Esperado esperado[] = {{QColor(Qt::black), false},
                                 {QColor(255, 0, 0), true},
                                 {QColor(0, 128, 0), true},
                                 {j->palette().color(QPalette::Active, QPalette::Highlight), true}};
    QTextBlock b = j->memoRetorno->document()->begin();
    for (const Esperado& e : esperado) {
        ASSERT_TRUE(b.isValid());
        // The format is read from the first fragment of the block, which is where the colour and
        // weight of the entry's text are kept.
        const QTextCharFormat f = b.begin().fragment().charFormat();
        EXPECT_EQ(f.foreground().color(), e.cor) << b.text().toStdString();
        EXPECT_EQ(f.fontWeight() == QFont::Bold, e.negrito) << b.text().toStdString();
        // Steps over the empty block after each entry: blocks 0, 2, 4 and 6 hold the four texts.
        b = b.next().next();
    }
}

class Botoes : public Janela {};

TEST_F(Botoes, enviaPathFind_successRunsTheChainAndLogsEachStep) {
    auto j = janela(1, 1001);
    j->show();
    // A real click, so the connection between button and handler is covered too. Most of the later
    // tests call the handler directly.
    QTest::mouseClick(j->btn_Envia, Qt::LeftButton);
    auto& m = j->monitoramento();
    EXPECT_EQ(m.actionButton, "Envia");
    EXPECT_EQ(linhas(m, Cor::Preto),
              (std::vector<std::string>{"Integração Monitoramento de Viagens..",
                                        "Enviando Carregamento dos Pedidos"}));
    EXPECT_EQ(linhas(m, Cor::Verde),
              std::vector<std::string>{"Carregamento de Pedidos confirmado"});
    // the release step is not built: said in red, nothing reported as done
    EXPECT_EQ(linhas(m, Cor::Vermelho),
              std::vector<std::string>{"Atenção! Etapa LiberarViagem (recurso "
                                       "consultarliberacaoViagem) não disponível nesta versão do "
                                       "módulo"});
    const auto carregamento = pathfind_->requestsTo("/api/v1/viagem/carregamento", "POST");
    ASSERT_EQ(carregamento.size(), 1u);
    EXPECT_EQ(carregamento[0].body, kCorpoCarregamento);
    EXPECT_EQ(pathfind_->loadedPois("R-77"), (std::vector<std::string>{"POI-A", "POI-B"}));
    const auto l = logs();
    // The cached token was cleared in SetUp, so the run first obtains one and logs that, and the
    // confirmation follows as the second row. The release step that is not built adds no row.
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].identificador, "Atualização Token INCLUSÃO");
    EXPECT_EQ(l[1].recurso, "confirmarCarregamento");
    EXPECT_EQ(l[1].identificador, "Confirmação de Careregamento Concluído INCLUSÃO");
    EXPECT_EQ(l[1].chave, "1001");
}

TEST_F(Botoes, enviaFailure_reportTextByHttpStatusAndTheFailureRow) {
    struct Caso {
        int status;
        const char* texto;
        const char* situacao;
    };
    // Each row gives the HTTP status, the text the window must report and the situation stored in
    // the log. Statuses 400 and 404 share a text, while 401 and 403 have their own.
    const Caso casos[] = {
        {400, "Falha de Comunicação, verifique a URL no Cadastro de API",
         "Integração Pendente (Cliente)"},
        {401, "Acesso não Autorizado, verifique as Credenciais no Cadastro de API",
         "Integração Pendente (Cliente)"},
        {403, "Falha de Comunicação, verifique as regras de Acesso a Internet",
         "Integração Pendente (Cliente)"},
        {404, "Falha de Comunicação, verifique a URL no Cadastro de API",
         "Integração Pendente (Cliente)"},
        // any other status: the silent abort's text, which is left empty
        {409, "", "Integração Pendente (Cliente)"},
        {201, "", "Integração Concluida"},
        {502, "", "Integração Pendente (Servidor)"},
    };
    // a valid token in the cache, so that each case logs its failure alone
    defineToken(kApiPathFind, pathfind_->validToken(), "31/03/2026 10:00:00");
    for (const Caso& c : casos) {
        // The cases share one test and therefore one database, so the rows of the previous case go
        // first and the count of one below stays exact.
        sql("delete from nimbo_mat.integracao_log");
        // Builds a body such as {"message": "recusado 400"}. The status inside it ties the first
        // red line to its own case.
        const std::string resposta = R"({"message": "recusado )" + std::to_string(c.status) + "\"}";
        pathfind_->queueReply("POST", "/api/v1/viagem/carregamento",
                              sim::Reply::json(c.status, resposta));
        auto j = janela(1, 1001);
        j->FormShow();
        j->btn_EnviaClick();
        auto& m = j->monitoramento();
        const auto vermelhas = linhas(m, Cor::Vermelho);
        // Two red lines come from two places: the chain writes prefix, raw reply and suffix, and
        // the button handler then adds the text chosen by the status. The second is present even
        // when that text is empty.
        ASSERT_EQ(vermelhas.size(), 2u) << c.status;
        EXPECT_EQ(vermelhas[0], "Atenção! Falha na Confirmação do Carregamento de Pedidos - " +
                                    resposta + ", verique no console de integração")
            << c.status;
        EXPECT_EQ(vermelhas[1], c.texto) << c.status;
        EXPECT_EQ(m.vJsonRetorno, c.texto);
        const auto l = logs();
        ASSERT_EQ(l.size(), 1u) << c.status;
        EXPECT_EQ(l[0].recurso, "confirmarCarregamento");
        EXPECT_EQ(l[0].identificador, "Confirmação de Careregamento Pendente INCLUSÃO");
        // The situation follows the class of the HTTP status, not the chain's verdict: 4xx gives
        // "Cliente", 502 gives "Servidor", and the 201 that this chain rejects is still stored as
        // "Integração Concluida".
        EXPECT_EQ(l[0].situacao, c.situacao) << c.status;
        EXPECT_EQ(l[0].chave, "1001");
        EXPECT_EQ(l[0].jsonEnvio, kCorpoCarregamento);
        // The column holds the translated text, not the service's reply; the raw reply is seen
        // only in the first red line.
        EXPECT_EQ(l[0].jsonRetorno, c.texto);
        // A failed confirmation stops the sequence, so the release endpoint must not have been
        // called.
        EXPECT_TRUE(pathfind_->requestsTo("/api/v1/viagem/:id/liberacao").empty());
    }
}

TEST_F(Botoes, enviaSilentAbortWithoutHttpStatus_emptyRedLineAndARowForTheResource) {
    auto j = janela(8, 8001);  // its API has no password
    j->FormShow();
    j->btn_EnviaClick();
    auto& m = j->monitoramento();
    // The empty string is the handler's own entry: no HTTP status exists to translate, because the
    // run ended before a request was made.
    EXPECT_EQ(linhas(m, Cor::Vermelho),
              (std::vector<std::string>{
                  "Atenção, recurso login não parametrizado no Console de Integração", ""}));
    EXPECT_EQ(textoMemo(*j).back(), "");
    const auto l = logs();
    ASSERT_EQ(l.size(), 1u);
    // The failure row goes to Authenticate, the resource being worked on when the run stopped,
    // although the button asked for the confirmation. The load is still its key.
    EXPECT_EQ(l[0].recurso, "Authenticate");
    EXPECT_EQ(l[0].api, kApiSemSenha);
    EXPECT_EQ(l[0].identificador, "Autenticação Pendente INCLUSÃO");
    EXPECT_EQ(l[0].situacao, "Integração Pendente (Falha)");
    EXPECT_EQ(l[0].chave, "8001");
    EXPECT_EQ(l[0].jsonRetorno, "");
    EXPECT_EQ(pathfind_->requestCount(), 0u);
}

TEST_F(Botoes, enviaMissingResource_noRowForAResourceTheRegistryLacks) {
    auto j = janela(9, 9001);  // its API has only the authentication
    j->FormShow();
    j->btn_EnviaClick();
    auto& m = j->monitoramento();
    EXPECT_EQ(linhas(m, Cor::Vermelho),
              (std::vector<std::string>{"Atenção, recurso confirmarCarregamento não parametrizado "
                                        "na API 5, verifique no console de Integração.",
                                        ""}));
    // The core already carries the wanted resource and a failure identifier, yet no row can be
    // written for them, since the log refers to a registry row that this API does not have.
    EXPECT_EQ(m.vRecurso, "ConfirmarCarregamento");
    EXPECT_EQ(m.vIdentificador, "Recurso Pendente");
    const auto l = logs();
    // The single row belongs to the authentication, which succeeded before the missing resource
    // was looked up.
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].identificador, "Atualização Token INCLUSÃO");
}

TEST_F(Botoes, enviaValidationFailure_nothingSentNothingLogged) {
    // Status 2 makes the check before sending refuse the load. It is set before FormShow() so that
    // the window loads it.
    sql("update nimbo_ven.romaneio set status_monitoramento = 2 where sequencial_romaneio = 2001");
    auto j = janela(2, 2001);
    j->FormShow();
    j->btn_EnviaClick();
    EXPECT_EQ(linhas(j->monitoramento(), Cor::Vermelho),
              std::vector<std::string>{"Atenção Viagem Enviada!"});
    EXPECT_EQ(trafegus_->requestCount(), 0u);
    EXPECT_TRUE(logs().empty());
}

TEST_F(Botoes, enviaCarga_404IsNotTranslatedAndTheRowGoesToTheResourceReadLast) {
    struct Caso {
        int status;
        const char* texto;
    };
    // The 404 differs from the Envia button, where it yields the URL text: here it leaves the line
    // empty. The other two statuses read the same for both buttons.
    const Caso casos[] = {
        {404, ""},
        {400, "Falha de Comunicação, verifique a URL no Cadastro de API"},
        {401, "Acesso não Autorizado, verifique as Credenciais no Cadastro de API"}};
    for (const Caso& c : casos) {
        sql("delete from nimbo_mat.integracao_log");
        ravex_->queueReply("POST", "/api/tipo-veiculo",
                           sim::Reply::json(c.status, R"({"success": false})"));
        auto j = janela(3, 3001);
        j->FormShow();
        j->btnEnviaCargaClick();
        auto& m = j->monitoramento();
        EXPECT_EQ(m.actionButton, "Envia Carga");
        // Only the last line is compared, because the chain writes its own failure line with the
        // reply before the handler adds this one.
        EXPECT_EQ(m.linhasLog().back().texto, c.texto) << c.status;
        EXPECT_EQ(m.linhasLog().back().cor, Cor::Vermelho);
        const auto l = logs();
        ASSERT_FALSE(l.empty());
        // The last row is the one to check, since obtaining a token can log a row ahead of it. It
        // names the resource of the failed call, not the one behind the button.
        EXPECT_EQ(l.back().recurso, "enviarTipoVeiculo");
        EXPECT_EQ(l.back().identificador, "Envio de Tipo Veículo Pendente INCLUSÃO");
        EXPECT_EQ(l.back().chave, "3001");
    }
}

TEST_F(Botoes, enviaCargaAfterAFlaggedFailure_laterVehiclesEndAtTheAuthentication) {
    auto j = janela(3, 3001);
    j->FormShow();
    auto& m = j->monitoramento();
    // Set by hand to stand for a failure earlier in the same run. With it up, the chain ends at
    // the authentication and no request leaves, as the count of zero below shows.
    m.vErro = true;  // left by the previous vehicle
    j->btnEnviaCargaClick();
    EXPECT_EQ(linhas(m, Cor::Vermelho), std::vector<std::string>{""});
    EXPECT_EQ(ravex_->requestCount(), 0u);
    const auto l = logs();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].recurso, "Authenticate");
    // The identifier is the bare suffix with no description before it, unlike "Autenticação
    // Pendente INCLUSÃO" when the password is missing.
    EXPECT_EQ(l[0].identificador, "INCLUSÃO");
}

TEST_F(Botoes, otherOperations_reportTheMessageInBlack) {
    // The same 404 that gives an empty red line under Envia Carga gives "Operation aborted" in
    // black here: this operation reports the message of the exception and does not look at the
    // status.
    ravex_->queueReply("POST", "/api/tipo-veiculo", sim::Reply::json(404, R"({"success": false})"));
    auto j = janela(3, 3001);
    j->FormShow();
    j->btnProcessaRetornoClick();
    auto& m = j->monitoramento();
    EXPECT_EQ(m.actionButton, "Processa Retorno");
    EXPECT_EQ(m.linhasLog().back().texto, "Operation aborted");
    EXPECT_EQ(m.linhasLog().back().cor, Cor::Preto);
    EXPECT_EQ(m.vJsonRetorno, "Operation aborted");
    const auto l = logs();
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l.back().recurso, "enviarTipoVeiculo");
    EXPECT_EQ(l.back().jsonRetorno, "Operation aborted");
}

TEST_F(Botoes, cancelaAnsweredNo_nothingHappens) {
    sql("update nimbo_ven.romaneio set status_monitoramento = 1 where sequencial_romaneio = 2001");
    // The scripted answer is No, and the question's text is part of what is expected.
    dialogs_.expectConfirm(false, "Atenção! Confirma o cancelamento?!");
    auto j = janela(2, 2001);
    j->show();
    QTest::mouseClick(j->btnCancela, Qt::LeftButton);
    EXPECT_TRUE(j->monitoramento().linhasLog().empty());
    // The name of the operation is still empty, so the question comes before the core records
    // which button is running.
    EXPECT_EQ(j->monitoramento().actionButton, "");
    EXPECT_EQ(trafegus_->requestCount(), 0u);
    EXPECT_TRUE(logs().empty());
}

TEST_F(Botoes, chainsNotBuilt_everyOperationSaysSoInRed) {
    struct Caso {
        long long empresa, romaneio;
        int status;
        // A pointer to member lets one loop press a different button per row, through the call on
        // the window further down.
        void (TF_IntegracaoMonitoramentoViagens::*botao)();
        bool confirma;
        const char* mensagem;
    };
    const Caso casos[] = {
        {3, 3001, 0, &TF_IntegracaoMonitoramentoViagens::btn_EnviaClick, false,
         "Atenção! Envio da viagem faturada ao Ravex não disponível nesta versão do módulo"},
        {3, 3001, 0, &TF_IntegracaoMonitoramentoViagens::btnCancelaClick, true,
         "Atenção! Etapa cancelarViagemFaturada (recurso cancelarViagemFaturada) não disponível "
         "nesta versão do módulo"},
    };
    for (const Caso& c : casos) {
        Query upd(conn_);
        upd.setSql(
            "update nimbo_ven.romaneio set status_monitoramento = :s where sequencial_romaneio = "
            ":r");
        upd.setParam("s", Value(c.status));
        upd.setParam("r", Value(c.romaneio));
        upd.execSql();
        // The answer is scripted only for the row whose button asks, because the fixture checks at
        // the end of the test that the script is done.
        if (c.confirma) {
            dialogs_.expectConfirm(true, "Atenção! Confirma o cancelamento?!");
        }
        // every chain of the module is built: a window without any
        auto j = janela(c.empresa, c.romaneio, "Faturamento",
                        [](MonitoramentoViagens&) { return integracao::CadeiasServico{}; });
        j->FormShow();
        ((*j).*(c.botao))();
        const auto& m = j->monitoramento();
        EXPECT_EQ(linhas(m, Cor::Vermelho), std::vector<std::string>{c.mensagem}) << c.mensagem;
        EXPECT_TRUE(linhas(m, Cor::Verde).empty());
    }
    // Trafegus Cancela at status 0 does nothing, as its dispatch says
    dialogs_.expectConfirm(true);
    // This window gets the module's real chains, so the empty log comes from the dispatch for
    // status 0 and not from chains that are absent.
    auto j = janela(2, 2001, "", integracao::cadeiasPadrao);
    sql("update nimbo_ven.romaneio set status_monitoramento = 0 where sequencial_romaneio = 2001");
    j->FormShow();
    j->btnCancelaClick();
    EXPECT_TRUE(j->monitoramento().linhasLog().empty());
}

// ------------------------------------------------------------ headless --

class Cli : public MonitoramentoTest {};

TEST_F(Cli, printsEveryLogLineWithItsColourAndTellsFailureByItsResult) {
    std::ostringstream saida;
    EXPECT_EQ(rodaOperacao(conn_, http_, dialogs_, 1, 1001, "envia", saida), 0);
    EXPECT_EQ(saida.str(),
              "[preto] Integração Monitoramento de Viagens..\n"
              "[preto] Enviando Carregamento dos Pedidos\n"
              "[verde] Carregamento de Pedidos confirmado\n"
              "[preto] Enviando Liberação de Viagem\n"
              "[destaque] Liberação de Viagem enviada, utilize o botão Resolve para verificar se a "
              "Viagem foi Liberada pelo sistema de monitoramento\n");
    // Confirmation and release share one login: the second step uses the token that the first one
    // obtained.
    EXPECT_EQ(pathfind_->requestsTo("/api/v1/login").size(), 1u);

    // a red line is a failure
    std::ostringstream denovo;
    // Runs on the state the first run left behind: the load now awaits release, so the same
    // command is refused by the validation. The status is deliberately not reset in between.
    EXPECT_EQ(rodaOperacao(conn_, http_, dialogs_, 1, 1001, "envia", denovo), 1);
    EXPECT_EQ(denovo.str(), "[vermelho] Viagem em Liberação, utilize a opção Resolve\n");

    // Cancela asks the dialogs service for its confirmation
    sql("update nimbo_ven.romaneio set status_monitoramento = 3 where sequencial_romaneio = 2001");
    std::ostringstream cancela;
    dialogs_.expectConfirm(true, integracao::textoConfirmaCancelamento());
    // The dialog is answered Yes, yet the result is 1, because the load at status 3 produces a red
    // line and a red line decides the exit status.
    EXPECT_EQ(rodaOperacao(conn_, http_, dialogs_, 2, 2001, "cancela", cancela), 1);
    EXPECT_EQ(cancela.str(), "[vermelho] Atenção, Viagem Cancelada\n");

    // a Trafegus Resolve at status 2 has nothing to do: no failure
    sql("update nimbo_ven.romaneio set status_monitoramento = 2 where sequencial_romaneio = 2001");
    std::ostringstream resolve;
    // No output and status 0 go together: having nothing to do is not counted as a failure.
    EXPECT_EQ(rodaOperacao(conn_, http_, dialogs_, 2, 2001, "resolve", resolve), 0);
    EXPECT_EQ(resolve.str(), "");
}

// The settings the caller read (and made its HTTP client from) are the ones
// the run uses: the Trafegus application code reaches every request.
TEST_F(Cli, usesTheSettingsItIsGiven) {
    integracao::ConfiguracaoModulo config;
    config.codigoAplicacaoTrafegus = "777";
    sql("update nimbo_ven.romaneio set status_monitoramento = 0 where sequencial_romaneio = 2001");
    std::ostringstream saida;
    // The exit status is not checked, since the test is only about the header on the requests; the
    // text in `saida` is kept to explain a run that sent none.
    rodaOperacao(conn_, http_, dialogs_, 2, 2001, "envia", saida, config);
    // Without this check the loop below would pass on an empty record.
    ASSERT_FALSE(trafegus_->requests().empty()) << saida.str();
    for (const auto& r : trafegus_->requests()) {
        EXPECT_EQ(r.header("X-App-Trafegus"), "777") << r.path;
    }
}

TEST_F(Cli, refusesWhatItCannotRun) {
    struct Caso {
        long long empresa, romaneio;
        const char* operacao;
        const char* saida;
    };
    // One row per reason to refuse: an unknown operation, a load that belongs to another company,
    // and a company without sales parameters. Load 2001 exists under company 2, so the second row
    // shows that the search uses company and load together.
    const Caso casos[] = {
        {1, 1001, "libera", "[erro] operação desconhecida: libera (envia, resolve ou cancela)\n"},
        {1, 2001, "envia", "[erro] romaneio 2001 não encontrado na empresa 1\n"},
        {10, 10001, "cancela", "[erro] empresa 10 sem parâmetros comerciais\n"},
    };
    for (const Caso& c : casos) {
        std::ostringstream saida;
        // Status 2 keeps a run that could not start apart from 1, which means that it ran and
        // reported a red line.
        EXPECT_EQ(rodaOperacao(conn_, http_, dialogs_, c.empresa, c.romaneio, c.operacao, saida),
                  2);
        EXPECT_EQ(saida.str(), c.saida);
    }
    // The refusals happen before any service is contacted, and the empty log shows that no
    // authentication took place either.
    EXPECT_EQ(pathfind_->requestCount() + trafegus_->requestCount(), 0u);
    EXPECT_TRUE(logs().empty());
}

// Enviar in the window against a service that answers slowly: while the
// orders go, the progress strip shows and counts them (its clock also ticks
// while a reply is awaited), and it hides once the run ends.
TEST_F(Janela, enviaPedidos_theProgressStripShowsAndCountsTheOrdersWhileTheyGo) {
    // SetUp does not touch these ids, so they are cleared here to make the orders and what they
    // depend on be sent anew. The last statement lists the four orders of the run under key 1.
    for (const char* limpa :
         {"update nimbo_fin.tipo_cliente set id_integracao_ravex = null",
          "update nimbo_fin.cliente set id_integracao_ravex = null, id_uf_ravex = null, "
          "id_cidade_ravex = null",
          "update nimbo_fin.local_entrega set id_uf_ravex = null, id_cidade_ravex = null",
          "update nimbo_ven.produto set id_integracao_ravex = null",
          "update nimbo_ven.pedido set id_integracao_ravex = null",
          "update nimbo_ven.item_pedido set id_integracao_ravex = null",
          "delete from nimbo_ven.pedido_integracao", "delete from nimbo.clausula_in",
          "insert into nimbo.clausula_in (chave, numero) values (1, 30021), (1, 30022), "
          "(1, 30023), (1, 30024)"}) {
        sql(limpa);
    }
    sim::NetworkProfile rede;
    // Replies take 80 ms and the strip is sampled every 40 ms, so a state that lasts for one reply
    // should be seen at least once.
    rede.latencyMs = 80;
    ravex_->setNetworkProfile(rede);
    // The load is 0 because the orders come from the list prepared above rather than from a load.
    auto j = janela(3, 0, {}, integracao::cadeiasPadrao);
    // Fixes the count's steps: four orders sent in pairs move it by two.
    j->monitoramento().pedidosSimultaneos = 2;
    j->show();

    // What the strip shows, seen every 40 ms while the run goes.
    std::vector<std::pair<bool, QString>> vistos;
    QTimer amostra;
    // The samples are taken by the event loop while executaBotao() is still running, so they also
    // depend on the run letting events through. A run that blocked the loop would leave the list
    // empty.
    QObject::connect(&amostra, &QTimer::timeout, [&] {
        vistos.emplace_back(j->pnlAndamento->isVisible(), j->pnlAndamento->rotulo()->text());
    });
    amostra.start(40);
    j->monitoramento().executaBotao(integracao::Operacao::EnviaPedido);
    amostra.stop();
    // The simulator serves the whole suite, so the delay is taken off again before the checks,
    // where a failed assertion could leave the test early.
    ravex_->setNetworkProfile(sim::NetworkProfile());

    EXPECT_TRUE(linhas(j->monitoramento(), Cor::Vermelho).empty());
    EXPECT_EQ(scalar("select count(*) from nimbo_ven.pedido_integracao"), "4");
    // Hidden while the token is asked for; then shown to the end.
    const auto primeiro =
        std::find_if(vistos.begin(), vistos.end(), [](const auto& v) { return v.first; });
    ASSERT_NE(primeiro, vistos.end());
    std::set<QString> contagens;
    for (auto v = primeiro; v != vistos.end(); ++v) {
        EXPECT_TRUE(v->first) << v->second.toStdString();
        // Keeps the count in front of the separator, so "2 de 4 · ..." becomes "2 de 4" and the
        // ticking clock does not make every sample a different entry in the set.
        contagens.insert(v->second.left(v->second.indexOf(QStringLiteral(" · "))));
    }
    // two orders at a time: 0, then 2 (and 4 as the run closes)
    EXPECT_EQ(contagens.count(QStringLiteral("0 de 4")), 1u);
    EXPECT_EQ(contagens.count(QStringLiteral("2 de 4")), 1u);
    // The final count may or may not be caught by a sample, so it is removed if present. Exactly
    // two entries must then remain, which rules out "1 de 4" and "3 de 4".
    contagens.erase(QStringLiteral("4 de 4"));
    EXPECT_EQ(contagens.size(), 2u);
    EXPECT_FALSE(j->pnlAndamento->isVisible());
}

}  // namespace
}  // namespace montest
