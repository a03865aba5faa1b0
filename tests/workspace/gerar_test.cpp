#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "export/progresso_remessa.h"
#include "fiscal/consulta_cliente_sefaz_multi_selecao.h"
#include "fixture.h"
#include "monitoring/cadeias_monitoramento.h"
#include "monitoring/integracao_monitoramento_viagens.h"
#include "monitoring/monitoramento_viagens.h"
#include "platform/ui/modal.h"
#include "platform/ui/progress_panel.h"
#include "sim/demo.h"
#include "sim/nfe.h"
#include "sim/ravex.h"
#include "workspace/comando_gerar.h"
#include "workspace/geracao_remessa.h"
#include "workspace/gerar_core.h"
#include "workspace/sql_pedidos.h"

namespace wstest {
namespace {

using platform::Value;
using platform::ui::TextMatch;

TextMatch contem(const char* texto) {
    return TextMatch::contains(QString::fromUtf8(texto));
}
TextMatch contem(const std::string& texto) {
    return contem(texto.c_str());
}

// The pending list of company 1 over March 2026 on a session, as the
// command line opens it.
std::unique_ptr<platform::db::Query> pendentesDe(platform::db::Connection& db) {
    auto q = std::make_unique<platform::db::Query>(db);
    q->setSql(integracao::sqlListaPedidos(integracao::TipoLista::Pendentes));
    integracao::abreListaPedidos(*q, Value(std::int64_t{1}),
                                 platform::DateTime::fromParts(2026, 3, 1),
                                 platform::DateTime::fromParts(2026, 3, 31));
    return q;
}

// Ticks the first `n` rows of a list and returns their orders.
std::vector<long long> marcaPrimeiros(platform::db::Query& lista, int n) {
    std::vector<long long> out;
    for (int i = 0; i < n && i < lista.recordCount(); ++i) {
        lista.setValue(i, lista.fieldIndex("SELECIONADO"), Value(std::int64_t{1}));
        out.push_back(lista.value(i, lista.fieldIndex("SEQUENCIAL_PEDIDO")).toInt());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// What the core is given for company 1 over all rows of `lista`.
integracao::EntradaGerar entradaGerar(int layout, platform::db::Query& lista,
                                      const QString& pasta = {}) {
    integracao::EntradaGerar entrada;
    entrada.empresa = 1;
    entrada.layout = layout;
    entrada.lista = &lista;
    for (int linha = 0; linha < lista.recordCount(); ++linha) {
        entrada.linhas.push_back(linha);
    }
    entrada.pasta = pasta.toStdString();
    entrada.codePage = "WINDOWS-1252";
    return entrada;
}

// The "Gerar" command end to end on company 1: the layout code and export
// folder of its parameter row are set per case; the server clock is pinned at
// 31/03/2026 10:00, which names the files.
class GerarTest : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        // The fixture wrote its integration rows with ids 1 to 7 by hand.
        sessao("select setval('nimbo_ven.sq_pedido_integracao', 100)");
        // These cases are about the files; the customers' check that comes
        // before them on "Pendentes" has cases of its own.
        executa("update nimbo_ven.categoria_pedido set consulta_sit_cliente_sefaz = 0", {});
    }

    void TearDown() override {
        // Rows written by the case go; the fixture's own rows stay.
        executa("delete from nimbo_ven.pedido_integracao where id_pedido_integracao > 7", {});
        executa("delete from nimbo_ven.cliente_integracao", {});
        WorkspaceTest::TearDown();
    }

    void executa(const std::string& sql, const std::vector<std::pair<std::string, Value>>& p) {
        platform::db::Query q(modulo_->db());
        q.setSql(sql);
        for (const auto& [nome, valor] : p) {
            q.setParam(nome, valor);
        }
        q.execSql();
    }

    void configura(int layout, const QString& pasta) {
        executa(
            "update nimbo_ven.parametros set layout_exportacao_dados = :L, "
            "caminho_gravacao_arquivo_exp = :P where codigo_empresa = 1",
            {{"L", Value(static_cast<std::int64_t>(layout))}, {"P", Value(pasta.toStdString())}});
    }

    TF_IntegracaoPedidosRoteirizacao& abreNoPeriodo(
        QWidget* (*aba)(TF_IntegracaoPedidosRoteirizacao&)) {
        TF_IntegracaoPedidosRoteirizacao& j = abre(1);
        periodo(QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026"));
        localiza(aba(j));
        return j;
    }

    // Ticks the first `n` rows the grid shows and returns their orders.
    static std::vector<long long> marca(platform::ui::DataGrid& grade, int n) {
        std::vector<long long> out;
        platform::db::Query& q = *grade.query();
        const int col = grade.columnForField(QStringLiteral("SELECIONADO"));
        const std::vector<int> linhas = grade.visibleRows();
        for (int i = 0; i < n && i < static_cast<int>(linhas.size()); ++i) {
            grade.setChecked(linhas[i], col, true);
            out.push_back(q.value(linhas[i], q.fieldIndex("SEQUENCIAL_PEDIDO")).toInt());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // Orders with a new integration row, and the file names those rows carry.
    std::vector<long long> integrados(std::set<std::string>* nomes = nullptr) {
        platform::db::Query q(modulo_->db());
        q.setSql(
            "select sequencial_pedido, situacao_integracao, nome_arquivo from "
            "nimbo_ven.pedido_integracao where id_pedido_integracao > 7 order by 1");
        q.open();
        std::vector<long long> out;
        for (; !q.eof(); q.next()) {
            EXPECT_EQ(q.fieldByName("SITUACAO_INTEGRACAO").toString(), "E");
            out.push_back(q.fieldByName("SEQUENCIAL_PEDIDO").toInt());
            if (nomes) {
                nomes->insert(q.fieldByName("NOME_ARQUIVO").toString());
            }
        }
        return out;
    }

    static std::set<std::string> arquivosEm(const QTemporaryDir& dir) {
        std::set<std::string> out;
        for (const QString& n : QDir(dir.path()).entryList(QDir::Files)) {
            out.insert(n.toStdString());
        }
        return out;
    }

    static QWidget* pendentes(TF_IntegracaoPedidosRoteirizacao& j) { return j.tabPedidoPendente; }
    static QWidget* enviados(TF_IntegracaoPedidosRoteirizacao& j) { return j.tabPedidoEnviado; }
};

struct CasoLayout {
    int layout;
    std::set<std::string> arquivos;
    std::string arquivoPedidos;  // the name recorded in NOME_ARQUIVO
    bool caminhoCompleto;        // NOME_ARQUIVO holds the folder too
};

// One question that says how many orders go to which folder, then one
// message that lists every file written and the orders recorded: the
// writers' own success messages are not shown one by one.
TEST_F(GerarTest, gerarPendentes_writesFilesAndMovesTickedOrdersToEnviados) {
    const std::vector<CasoLayout> casos = {
        {1, {"CLI31032026_100000.txt", "PED31032026_100000.txt"}, "PED31032026_100000.txt", false},
        {2, {"CLI31032026_100000.xls", "PED31032026_100000.xls"}, "PED31032026_100000.xls", false},
        {3,
         {"REMESSA_CLIENTE-31-03-2026.txt", "REMESSA_PRODUTO-31-03-2026.txt",
          "REMESSA_PEDIDO-31-03-2026.txt"},
         "REMESSA_PEDIDO-31-03-2026.txt",
         true},
        {5,
         {"REMESSA_CLIENTE-31-03-2026.txt", "Pedido-31-03-2026.txt", "Produto-31-03-2026.txt"},
         "Pedido-31-03-2026.txt",
         true},
    };
    for (const CasoLayout& caso : casos) {
        SCOPED_TRACE("layout " + std::to_string(caso.layout));
        QTemporaryDir pasta;
        ASSERT_TRUE(pasta.isValid());
        configura(caso.layout, pasta.path());
        TF_IntegracaoPedidosRoteirizacao& j = abreNoPeriodo(&pendentes);
        const std::vector<long long> marcados = marca(*j.cxGridPendentes, 2);
        ASSERT_EQ(marcados.size(), 2u);

        dialogs_.expectConfirm(true, contem(integracao::kConfirmaPendentes));
        dialogs_.expectInformation(contem("Arquivos gerados com sucesso!"));
        j.B_Gerar->click();
        EXPECT_TRUE(dialogs_.verifyDone());
        const QString pergunta = dialogs_.texts(platform::ui::DialogKind::Confirm).back();
        EXPECT_TRUE(
            pergunta.contains(QStringLiteral("Pedidos marcados: 2. Pasta: ") + pasta.path()))
            << pergunta.toStdString();
        const QString resultado = dialogs_.texts(platform::ui::DialogKind::Information).back();
        EXPECT_TRUE(resultado.contains(QStringLiteral("Pedidos registrados como enviados: 2.")))
            << resultado.toStdString();
        for (const std::string& a : caso.arquivos) {
            EXPECT_TRUE(resultado.contains(pasta.filePath(QString::fromStdString(a))))
                << a << " in " << resultado.toStdString();
        }

        EXPECT_EQ(arquivosEm(pasta), caso.arquivos);
        std::set<std::string> nomes;
        EXPECT_EQ(integrados(&nomes), marcados);
        const std::string esperado = caso.caminhoCompleto
                                         ? pasta.path().toStdString() + "/" + caso.arquivoPedidos
                                         : caso.arquivoPedidos;
        EXPECT_EQ(nomes, std::set<std::string>{esperado});

        // Localizar ran: the ticked orders left the pending list for the sent one.
        for (long long p : marcados) {
            EXPECT_EQ(linhaDe(j.Q_Pedidos(), p), -1) << p;
        }
        localiza(j.tabPedidoEnviado);
        for (long long p : marcados) {
            EXPECT_GE(linhaDe(j.Q_PedidosEnviados(), p), 0) << p;
        }
        TearDown();
        SetUp();
    }
}

TEST_F(GerarTest, gerarEnviados_rewritesTheRowWithThePathFindOrderFile) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    configura(5, pasta.path());  // "Enviados" takes the PathFind files on layout 5 too
    TF_IntegracaoPedidosRoteirizacao& j = abreNoPeriodo(&enviados);
    const std::vector<long long> marcados = marca(*j.cxGridEnviados, 1);
    ASSERT_EQ(marcados.size(), 1u);

    dialogs_.expectConfirm(true, contem(integracao::kConfirmaEnviados));
    dialogs_.expectInformation(contem("Arquivos gerados com sucesso!"));
    j.B_Gerar->click();

    EXPECT_TRUE(arquivosEm(pasta).count("REMESSA_PEDIDO-31-03-2026.txt"));
    platform::db::Query q(modulo_->db());
    q.setSql(
        "select situacao_integracao, nome_arquivo from nimbo_ven.pedido_integracao "
        "where sequencial_pedido = :P");
    q.setParam("P", Value(static_cast<std::int64_t>(marcados[0])));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName("SITUACAO_INTEGRACAO").toString(), "E");
    EXPECT_EQ(q.fieldByName("NOME_ARQUIVO").toString(),
              pasta.path().toStdString() + "/REMESSA_PEDIDO-31-03-2026.txt");
}

// When the integration rows cannot all be written at once they are written
// one by one: the rows before the failing order stay, the failing order and
// those after it get none and stay pending, and the error reaches the error
// window (it came after the success messages: silence would hide it).
TEST_F(GerarTest, integrationRowFails_keepsTheRowsBeforeItAndShowsTheError) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    configura(5, pasta.path());
    TF_IntegracaoPedidosRoteirizacao& j = abreNoPeriodo(&pendentes);
    platform::ui::DataGrid& grade = *j.cxGridPendentes;
    platform::db::Query& lista = *grade.query();
    const std::vector<int> linhas = grade.visibleRows();
    ASSERT_GE(linhas.size(), 3u);
    marca(grade, 3);
    std::vector<long long> naOrdem;  // as the grid shows them
    naOrdem.reserve(3);
    for (int i = 0; i < 3; ++i) {
        naOrdem.push_back(lista.value(linhas[i], lista.fieldIndex("SEQUENCIAL_PEDIDO")).toInt());
    }
    executa(
        "create function nimbo_ven.bloqueia_teste() returns trigger language plpgsql as $$ "
        "begin if new.sequencial_pedido = current_setting('teste.bloqueia')::bigint then "
        "raise exception 'pedido bloqueado'; end if; return new; end $$",
        {});
    executa(
        "create trigger bloqueia_teste before insert on nimbo_ven.pedido_integracao "
        "for each row execute function nimbo_ven.bloqueia_teste()",
        {});
    executa("select set_config('teste.bloqueia', :P, false)",
            {{"P", Value(std::to_string(naOrdem[1]))}});

    dialogs_.expectConfirm(true, contem(integracao::kConfirmaPendentes));
    // What was written and recorded, then the error.
    dialogs_.expectWarning(contem("Pedidos registrados como enviados: 1."));
    platform::ui::ModalInterceptor modal;
    modal.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    modal.thenAccept();
    j.B_Gerar->click();
    executa("drop trigger bloqueia_teste on nimbo_ven.pedido_integracao", {});
    executa("drop function nimbo_ven.bloqueia_teste()", {});

    EXPECT_TRUE(dialogs_.verifyDone());
    ASSERT_EQ(modal.shown().size(), 1u);
    EXPECT_EQ(modal.shown()[0].className, "integracao::TF_Erro");
    EXPECT_TRUE(modulo_->F_Erro->sMensagemTecnica.contains("pedido bloqueado"))
        << modulo_->F_Erro->sMensagemTecnica.toStdString();
    EXPECT_EQ(integrados(), std::vector<long long>{naOrdem[0]});
    EXPECT_FALSE(j.pnlProgressBar->isVisible());
    // The lists were reloaded after the failure.
    EXPECT_EQ(linhaDe(j.Q_Pedidos(), naOrdem[0]), -1);
    EXPECT_GE(linhaDe(j.Q_Pedidos(), naOrdem[1]), 0);
    EXPECT_GE(linhaDe(j.Q_Pedidos(), naOrdem[2]), 0);
}

// The core without any window: its result carries the files in the order
// written, the orders recorded, every message shown and the error that
// ended the run (shown to nobody yet); the lists are reloaded after the
// integration rows and, when the run went through, once more.
TEST_F(GerarTest, core_resultCarriesTheFilesTheOrdersRecordedAndTheErrorThatEndedIt) {
    for (const bool recusaSegundo : {false, true}) {
        SCOPED_TRACE(recusaSegundo ? "second order refused" : "all recorded");
        QTemporaryDir pasta;
        ASSERT_TRUE(pasta.isValid());
        configura(1, pasta.path());
        const auto lista = pendentesDe(modulo_->db());
        const std::vector<long long> marcados = marcaPrimeiros(*lista, 2);
        ASSERT_EQ(marcados.size(), 2u);
        if (recusaSegundo) {
            executa(
                "create function nimbo_ven.recusa_teste() returns trigger language plpgsql as $$ "
                "begin if new.sequencial_pedido = current_setting('teste.recusa')::bigint then "
                "raise exception 'pedido recusado'; end if; return new; end $$",
                {});
            executa(
                "create trigger recusa_teste before insert on nimbo_ven.pedido_integracao "
                "for each row execute function nimbo_ven.recusa_teste()",
                {});
            executa("select set_config('teste.recusa', :P, false)",
                    {{"P", Value(std::to_string(marcados[1]))}});
        }

        const integracao::EntradaGerar entrada = entradaGerar(1, *lista, pasta.path());
        dialogs_.expectConfirm(true, contem(integracao::kConfirmaPendentes));
        if (recusaSegundo) {
            dialogs_.expectWarning(contem("Pedidos registrados como enviados: 1."));
        } else {
            dialogs_.expectInformation(contem("Arquivos gerados com sucesso!"));
        }
        integracao::ProgressoNulo progresso;
        int recargas = 0;
        const integracao::ResultadoGerar r = integracao::executaGerar(
            {modulo_->db(), dialogs_, progresso, modulo_->http(), {}, {}, [&] { ++recargas; }},
            entrada);
        if (recusaSegundo) {
            executa("drop trigger recusa_teste on nimbo_ven.pedido_integracao", {});
            executa("drop function nimbo_ven.recusa_teste()", {});
        }
        EXPECT_TRUE(dialogs_.verifyDone());

        EXPECT_EQ(r.geracao.arquivos,
                  (std::vector<std::string>{
                      pasta.filePath(QStringLiteral("CLI31032026_100000.txt")).toStdString(),
                      pasta.filePath(QStringLiteral("PED31032026_100000.txt")).toStdString()}));
        EXPECT_EQ(r.geracao.pedidosRegistrados, recusaSegundo ? 1 : 2);
        EXPECT_EQ(integrados(), recusaSegundo ? std::vector<long long>{marcados[0]} : marcados);
        EXPECT_EQ(r.mensagens.size(), 2u);
        EXPECT_EQ(r.falhou(), recusaSegundo);
        EXPECT_EQ(recargas, recusaSegundo ? 1 : 2);
        EXPECT_FALSE(r.geracao.erro);  // one place for the error: the run's
        ASSERT_EQ(static_cast<bool>(r.erro), recusaSegundo);
        if (r.erro) {
            try {
                std::rethrow_exception(r.erro);
            } catch (const std::exception& e) {
                EXPECT_NE(std::string(e.what()).find("pedido recusado"), std::string::npos)
                    << e.what();
            }
        }
        TearDown();
        SetUp();
    }
}

// The server ends the module's session while a command runs (here from
// another connection, as an administrator or a restart would): the error
// window says that the connection was lost and during which command, never
// that a sequence is missing, and the technical text keeps what libpq said.
TEST_F(GerarTest, sessionEndedDuringACommand_errorWindowSaysTheConnectionWasLostAndWhere) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    configura(5, pasta.path());
    const long long kTrava = 7301;
    const struct {
        const char* comando;
        std::string travas;  // held by the other connection; the command waits for them
        std::function<void(TF_IntegracaoPedidosRoteirizacao&)> executa;
    } casos[] = {
        // Gerar cut while it records its rows (a trigger makes them wait).
        {"Gerar", "select pg_advisory_lock(" + std::to_string(kTrava) + ")",
         [&](TF_IntegracaoPedidosRoteirizacao& j) {
             marca(*j.cxGridPendentes, 2);
             dialogs_.expectConfirm(true, contem(integracao::kConfirmaPendentes));
             dialogs_.expectWarning(contem(integracao::kNenhumPedidoRegistrado));
             j.B_Gerar->click();
         }},
        // Localizar cut while it reads the lists.
        {"Localizar", "begin; lock table nimbo_ven.pedido_integracao in access exclusive mode",
         [&](TF_IntegracaoPedidosRoteirizacao& j) { localiza(j.tabPedidoPendente); }},
    };
    banco_->exec(testsupport::SessionCutter::blockingTrigger("nimbo_ven.pedido_integracao",
                                                             "espera_gerar", kTrava));
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.comando);
        TF_IntegracaoPedidosRoteirizacao& j = abreNoPeriodo(&pendentes);
        platform::ui::ModalInterceptor modal;
        modal.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        QString noMemo;
        modal.then([&](QDialog&) { noMemo = modulo_->F_Erro->Memo1->toPlainText(); });
        const int sessao = PQbackendPID(host_);
        int cortada = 0;
        {
            testsupport::SessionCutter corte(banco_->conninfo(), caso.travas);
            caso.executa(j);
            cortada = corte.finish();
        }
        EXPECT_EQ(cortada, sessao);
        EXPECT_TRUE(dialogs_.verifyDone());
        ASSERT_EQ(modal.shown().size(), 1u);
        EXPECT_EQ(modal.shown()[0].className, "integracao::TF_Erro");
        EXPECT_EQ(noMemo.toStdString(), std::string("A conexão com o banco de dados foi perdida "
                                                    "durante \"") +
                                            caso.comando + "\".");
        const QString tecnica = modulo_->F_Erro->sMensagemTecnica;
        EXPECT_FALSE(tecnica.isEmpty());
        EXPECT_FALSE(tecnica.contains(QStringLiteral("não existe"))) << tecnica.toStdString();
        EXPECT_FALSE(j.pnlProgressBar->isVisible());

        // The host hands a new session over; nothing of the cut run was recorded.
        PGconn* nova = PQconnectdb(banco_->conninfo().c_str());
        ASSERT_EQ(PQstatus(nova), CONNECTION_OK) << PQerrorMessage(nova);
        modulo_->DBSync(nova);
        PQfinish(host_);
        host_ = nova;
        EXPECT_TRUE(integrados().empty());
        TearDown();
        SetUp();
    }
    banco_->exec(
        "drop trigger espera_gerar on nimbo_ven.pedido_integracao;"
        "drop function public.espera_gerar()");
    // The files written before the cut stay, and say so in the warning.
    EXPECT_FALSE(arquivosEm(pasta).empty());
}

// Inside a transaction the host keeps open, a failed attempt to write all the
// integration rows at once must not spoil the transaction: the rows are then
// written one by one and the host's commit keeps them.
TEST_F(GerarTest, batchFailsInsideTheHostsTransaction_rowsWrittenOneByOne) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    configura(5, pasta.path());
    TF_IntegracaoPedidosRoteirizacao& j = abreNoPeriodo(&pendentes);
    const std::vector<long long> marcados = marca(*j.cxGridPendentes, 3);
    ASSERT_EQ(marcados.size(), 3u);
    // Refuses any statement that writes several orders at once.
    executa(
        "create function nimbo_ven.recusa_lote() returns trigger language plpgsql as $$ "
        "begin if current_query() ilike '%unnest%' then raise exception 'lote recusado'; "
        "end if; return new; end $$",
        {});
    executa(
        "create trigger recusa_lote before insert on nimbo_ven.pedido_integracao "
        "for each row execute function nimbo_ven.recusa_lote()",
        {});

    modulo_->db().exec("BEGIN");
    dialogs_.expectConfirm(true, contem(integracao::kConfirmaPendentes));
    dialogs_.expectInformation(contem("Arquivos gerados com sucesso!"));
    j.B_Gerar->click();
    ASSERT_TRUE(modulo_->db().inTransaction());
    modulo_->db().exec("COMMIT");
    executa("drop trigger recusa_lote on nimbo_ven.pedido_integracao", {});
    executa("drop function nimbo_ven.recusa_lote()", {});

    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_EQ(integrados(), marcados);
    for (long long pedido : marcados) {
        EXPECT_EQ(linhaDe(j.Q_Pedidos(), pedido), -1) << pedido;
    }
}

// Two planners generating at once, on two sessions of the same database:
// each one's files carry only the orders it ticked, even when the other fills
// the keyed value set in the middle of the run (here, while the first writer
// shows its progress), and each records only its own orders.
TEST_F(GerarTest, twoSessionsAtOnce_eachRunExportsOnlyItsOwnOrders) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    configura(3, pasta.path());
    platform::db::Connection outra;
    outra.setParams({"SERVER NAME=" + banco_->conninfo()});
    outra.open();
    const auto minha = pendentesDe(modulo_->db());
    const auto dela = pendentesDe(outra);
    ASSERT_GE(minha->recordCount(), 2);
    const int marca = minha->fieldIndex("SELECIONADO");
    const int pedido = minha->fieldIndex("SEQUENCIAL_PEDIDO");
    minha->setValue(0, marca, Value(std::int64_t{1}));
    dela->setValue(1, marca, Value(std::int64_t{1}));
    const long long meu = minha->value(0, pedido).toInt();
    const long long dele = dela->value(1, pedido).toInt();
    ASSERT_NE(meu, dele);

    // The other planner's run starts while the first writer is at work.
    struct Intromissao : integracao::ProgressoNulo {
        std::function<void()> acao;
        void rotulo(const QString&) override {
            if (acao) {
                std::exchange(acao, nullptr)();
            }
        }
    } progresso;
    progresso.acao = [&] {
        EXPECT_EQ(integracao::GeracaoRemessa::SelecionaPedidosClausula(outra, *dela), 1);
    };
    integracao::EntradaGeracao entrada;
    entrada.layout = 3;
    entrada.pasta = pasta.path().toStdString();
    entrada.empresa = 1;
    entrada.lista = minha.get();
    entrada.linhas = {0, 1};
    dialogs_.expectConfirm(true, contem(integracao::kConfirmaPendentes));
    dialogs_.expectInformation(contem("Pedidos registrados como enviados: 1."));
    const integracao::ResultadoGeracao r =
        integracao::GeracaoRemessa({modulo_->db(), dialogs_, progresso, "WINDOWS-1252"},
                                   std::move(entrada))
            .executa();
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_FALSE(r.falhou());
    EXPECT_EQ(r.pedidosRegistrados, 1);
    ASSERT_EQ(r.arquivos.size(), 3u);

    // The order file: one line per item, the order at columns 44 to 58.
    QFile arquivo(QString::fromStdString(r.arquivos.back()));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << r.arquivos.back();
    std::set<long long> noArquivo;
    for (const QByteArray& linha : arquivo.readAll().split('\n')) {
        if (linha.size() > 58) {
            noArquivo.insert(linha.mid(43, 15).toLongLong());
        }
    }
    EXPECT_EQ(noArquivo, std::set<long long>{meu});
    EXPECT_EQ(integrados(), std::vector<long long>{meu});
    // The other session's set is its own, untouched by this run.
    platform::db::Query chave(outra);
    chave.setSql("select numero from nimbo.clausula_in where chave = 1");
    chave.open();
    ASSERT_EQ(chave.recordCount(), 1);
    EXPECT_EQ(chave.field(0).toInt(), dele);
}

// "Não" at the question writes nothing and leaves the list as it was, the
// ticks included, on either tab.
TEST_F(GerarTest, noAtTheQuestion_keepsTheTicksAndWritesNothing) {
    struct Caso {
        QWidget* (*aba)(TF_IntegracaoPedidosRoteirizacao&);
        platform::ui::DataGrid* TF_IntegracaoPedidosRoteirizacao::*grade;
        const char* pergunta;
    };
    const Caso casos[] = {
        {&pendentes, &TF_IntegracaoPedidosRoteirizacao::cxGridPendentes,
         integracao::kConfirmaPendentes},
        {&enviados, &TF_IntegracaoPedidosRoteirizacao::cxGridEnviados,
         integracao::kConfirmaEnviados},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.pergunta);
        QTemporaryDir pasta;
        ASSERT_TRUE(pasta.isValid());
        configura(3, pasta.path());
        TF_IntegracaoPedidosRoteirizacao& j = abreNoPeriodo(caso.aba);
        platform::ui::DataGrid& grade = *(j.*caso.grade);
        ASSERT_EQ(marca(grade, 3).size(), 3u);
        const std::vector<int> antes = marcadas(grade);
        dialogs_.expectConfirm(false, contem(caso.pergunta));
        j.B_Gerar->click();
        EXPECT_TRUE(dialogs_.verifyDone());
        EXPECT_EQ(marcadas(grade), antes);
        EXPECT_TRUE(arquivosEm(pasta).empty());
        EXPECT_TRUE(integrados().empty());
        TearDown();
        SetUp();
    }
}

// Nothing ticked or no folder: the run says so before asking anything, on
// every layout.
TEST_F(GerarTest, gerarWithoutTicksOrFolder_refusesBeforeAskingAndWritesNothing) {
    struct Caso {
        bool comPasta;
        bool marcaPedido;
        const char* erro;
    };
    const std::vector<Caso> casos = {
        {true, false, integracao::kSelecioneUmPedido},
        {false, true, integracao::kCaminhoNaoConfigurado},
    };
    for (int layout : {1, 2, 3, 5}) {
        for (const Caso& caso : casos) {
            SCOPED_TRACE("layout " + std::to_string(layout) + " " + caso.erro);
            QTemporaryDir pasta;
            configura(layout, caso.comPasta ? pasta.path() : QString());
            TF_IntegracaoPedidosRoteirizacao& j = abreNoPeriodo(&pendentes);
            if (caso.marcaPedido) {
                marca(*j.cxGridPendentes, 1);
            }
            dialogs_.expectError(caso.erro);
            j.B_Gerar->click();
            EXPECT_TRUE(dialogs_.verifyDone());
            EXPECT_TRUE(arquivosEm(pasta).empty());
            EXPECT_TRUE(integrados().empty());
            EXPECT_FALSE(j.pnlProgressBar->isVisible());
            TearDown();
            SetUp();
        }
    }
}

// A folder that cannot hold files: every layout ends with a message that
// says why, never with a success, and the orders stay pending.
TEST_F(GerarTest, gerarIntoAFolderThatCannotBeMade_endsWithTheReasonAndRecordsNothing) {
    QTemporaryDir base;
    QFile bloqueio(base.filePath(QStringLiteral("bloqueio")));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    const QString pasta = bloqueio.fileName() + QStringLiteral("/exportacao");
    for (int layout : {1, 2, 3}) {
        SCOPED_TRACE("layout " + std::to_string(layout));
        configura(layout, pasta);
        TF_IntegracaoPedidosRoteirizacao& j = abreNoPeriodo(&pendentes);
        const std::vector<long long> marcados = marca(*j.cxGridPendentes, 1);
        dialogs_.expectConfirm(true, contem(integracao::kConfirmaPendentes));
        platform::ui::ModalInterceptor modal;
        if (layout == 1) {
            // The fixed-width writer stops the run: its error reaches the
            // error window.
            modal.thenAccept();
        } else if (layout == 2) {
            dialogs_.expectWarning(contem("Erro ao Salvar o arquivo no caminho"));
            dialogs_.expectWarning(contem("Erro ao Salvar o arquivo no caminho"));
            dialogs_.expectWarning(contem(integracao::kNenhumPedidoRegistrado));
        } else {
            // Each PathFind writer (clients, products, orders) says why.
            for (const char* assunto : {"clientes", "produtos", "pedidos"}) {
                dialogs_.expectError(contem(std::string("arquivo de remessa para ") + assunto));
            }
            dialogs_.expectWarning(contem(integracao::kNenhumPedidoRegistrado));
        }
        j.B_Gerar->click();
        EXPECT_TRUE(dialogs_.verifyDone());
        if (layout == 1) {
            ASSERT_EQ(modal.shown().size(), 1u);
            // The system's reason in the user's language too.
            for (const char* parte :
                 {"Não foi possível criar o arquivo", "parte do caminho não é uma pasta"}) {
                EXPECT_TRUE(modulo_->F_Erro->sMensagemTecnica.contains(QString::fromUtf8(parte)))
                    << modulo_->F_Erro->sMensagemTecnica.toStdString();
            }
        }
        for (const QString& t : dialogs_.texts(platform::ui::DialogKind::Information)) {
            EXPECT_FALSE(t.contains(QStringLiteral("sucesso"))) << t.toStdString();
        }
        EXPECT_TRUE(integrados().empty());
        EXPECT_GE(linhaDe(j.Q_Pedidos(), marcados.front()), 0);
        TearDown();
        SetUp();
    }
}

// A list read for one company and Gerar run for another (the lists of the
// window follow the company box, but a list handed to the run directly does
// not): the run refuses before asking, names the orders and writes nothing.
TEST_F(GerarTest, tickedOrdersOfAnotherCompany_refusedBeforeAnythingIsWritten) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    configura(3, pasta.path());
    platform::db::Query lista(modulo_->db());
    lista.setSql(integracao::sqlListaPedidos(integracao::TipoLista::Pendentes));
    integracao::abreListaPedidos(lista, Value(std::int64_t{1}),
                                 platform::DateTime::fromParts(2026, 3, 1),
                                 platform::DateTime::fromParts(2026, 3, 31));
    ASSERT_GE(lista.recordCount(), 1);
    lista.setValue(0, lista.fieldIndex("SELECIONADO"), Value(std::int64_t{1}));
    const long long pedido = lista.value(0, lista.fieldIndex("SEQUENCIAL_PEDIDO")).toInt();

    integracao::EntradaGeracao entrada;
    entrada.layout = 3;
    entrada.pasta = pasta.path().toStdString();
    entrada.empresa = 4;
    entrada.lista = &lista;
    entrada.linhas = {0};
    integracao::ProgressoNulo progresso;
    dialogs_.expectError(contem("OPERAÇÃO NÃO PERMITIDA! Os pedidos " + std::to_string(pedido) +
                                " não são da empresa selecionada"));
    const integracao::ResultadoGeracao r =
        integracao::GeracaoRemessa({modulo_->db(), dialogs_, progresso, "WINDOWS-1252"},
                                   std::move(entrada))
            .executa();
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_FALSE(r.confirmado);
    EXPECT_TRUE(r.falhou());
    EXPECT_TRUE(arquivosEm(pasta).empty());
    EXPECT_TRUE(integrados().empty());
}

// Gerar on "Pendentes" checks the ticked orders' customers first: the
// orders of a customer whose registration is not enabled are left out of
// the files and move to "Inconsistentes"; the others are exported.
class GerarConsultaSefazTest : public GerarTest {
protected:
    void SetUp() override {
        GerarTest::SetUp();
        nfe_.start();
        executa(
            "update nimbo_ven.categoria_pedido set consulta_sit_cliente_sefaz = 1 "
            "where sequencial_categoria_pedido = 1",
            {});
        executa(
            "insert into nimbo_nfe.parametros (codigo_empresa, edoc_host, edoc_porta, "
            "edoc_grupo, edoc_usuario, edoc_senha) values (1, '127.0.0.1', :P, '1', 'nfe.demo', "
            "'nfe.demo.2024') on conflict (codigo_empresa) do update set edoc_porta = :P",
            {{"P", Value(std::to_string(nfe_.port()))}});
        // customer 1's only registration is not enabled; customer 2's is
        nfe_.setRegistrations("11111111000111", {{"111111111", "0", "BOM PRECO"}});
    }
    void TearDown() override {
        GerarTest::TearDown();
        nfe_.stop();
    }

    sim::NfeSimulator nfe_;
};

// The core checks the customers without a window when none is given: the
// lines of the check are in its result, and the blocked customers' orders
// are neither exported nor recorded. All inside a transaction of the
// test's, rolled back, so that the blocks it writes do not take the orders
// off the pending list for the cases after it.
TEST_F(GerarConsultaSefazTest, core_withoutAWindow_checksFirstAndReturnsTheLinesOfTheCheck) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    sessao("begin");
    configura(3, pasta.path());
    const auto lista = pendentesDe(modulo_->db());
    const std::vector<long long> marcados = marcaPrimeiros(*lista, lista->recordCount());
    std::vector<long long> bloqueados;
    std::vector<long long> exportados;
    for (long long p : marcados) {
        const int linha = linhaDe(*lista, p);
        const bool confere = lista->value(linha, lista->fieldIndex("CONSULTA_SEFAZ")).toInt() > 0;
        const bool cliente1 = lista->value(linha, lista->fieldIndex("CODIGO_CLIENTE")).toInt() == 1;
        (confere && cliente1 ? bloqueados : exportados).push_back(p);
    }
    ASSERT_FALSE(bloqueados.empty());
    ASSERT_FALSE(exportados.empty());

    const integracao::EntradaGerar entrada = entradaGerar(3, *lista, pasta.path());
    dialogs_.expectConfirm(true,
                           contem("Pedidos marcados: " + std::to_string(exportados.size()) + "."));
    dialogs_.expectInformation(contem("Arquivos gerados com sucesso!"));
    integracao::ProgressoNulo progresso;
    const integracao::ResultadoGerar r = integracao::executaGerar(
        {modulo_->db(), dialogs_, progresso, modulo_->http(), {}}, entrada);
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_FALSE(r.falhou());

    std::vector<long long> linhasBloqueadas;
    for (const auto& l : r.consultaSefaz.linhas) {
        if (l.SITUACAO == QString::fromUtf8(integracao::kSituacaoBloqueado)) {
            linhasBloqueadas.push_back(l.PEDIDO);
        }
    }
    std::sort(linhasBloqueadas.begin(), linhasBloqueadas.end());
    EXPECT_EQ(linhasBloqueadas, bloqueados);
    EXPECT_EQ(r.consultaSefaz.desmarcadas.size(), bloqueados.size());
    EXPECT_EQ(r.geracao.pedidosRegistrados, static_cast<int>(exportados.size()));
    EXPECT_EQ(integrados(), exportados);
    sessao("rollback");
}

TEST_F(GerarConsultaSefazTest, blockedCustomersOrdersStayOutOfTheFilesAndShowAsInconsistent) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    configura(3, pasta.path());
    TF_IntegracaoPedidosRoteirizacao& j = abreNoPeriodo(&pendentes);
    const std::vector<long long> marcados = marca(*j.cxGridPendentes, 100);
    platform::db::Query& lista = j.Q_Pedidos();
    std::vector<long long> bloqueados;
    std::vector<long long> exportados;
    for (long long p : marcados) {
        const int linha = linhaDe(lista, p);
        const bool confere = lista.value(linha, lista.fieldIndex("CONSULTA_SEFAZ")).toInt() > 0;
        const bool cliente1 = lista.value(linha, lista.fieldIndex("CODIGO_CLIENTE")).toInt() == 1;
        (confere && cliente1 ? bloqueados : exportados).push_back(p);
    }
    ASSERT_FALSE(bloqueados.empty());
    ASSERT_FALSE(exportados.empty());

    platform::ui::ModalInterceptor modal;
    modal.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    std::vector<std::string> situacoes;
    modal.then([&](QDialog& d) {
        const auto& janela = static_cast<integracao::TF_ConsultaClienteSefazMultiSelecao&>(d);
        // the check starts once the window is up
        ASSERT_TRUE(QTest::qWaitFor([&] { return janela.consultaConcluida(); }, 60000));
        for (const auto& l : janela.resultado().linhas) {
            situacoes.push_back(l.SITUACAO.toStdString());
        }
        d.accept();
    });
    dialogs_.expectConfirm(true,
                           contem("Pedidos marcados: " + std::to_string(exportados.size()) + "."));
    dialogs_.expectInformation(contem("Arquivos gerados com sucesso!"));
    j.B_Gerar->click();
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_TRUE(modal.verifyDone());
    ASSERT_EQ(modal.shown().size(), 1u);
    EXPECT_EQ(modal.shown()[0].title.toStdString(), "Consulta Cliente Sefaz");
    EXPECT_EQ(std::count(situacoes.begin(), situacoes.end(), "BLOQUEADO"),
              static_cast<long>(bloqueados.size()));

    EXPECT_EQ(integrados(), exportados);
    localiza(j.tabPedidosInconsistente);
    for (long long p : bloqueados) {
        EXPECT_EQ(linhaDe(j.Q_Pedidos(), p), -1) << p;
        EXPECT_GE(linhaDe(j.Q_PedidosInconsistente(), p), 0) << p;
    }
    platform::db::Query bloqueio(modulo_->db());
    bloqueio.setSql(
        "select count(*) from nimbo_fin.historico_bloqueio_cliente where codigo_cliente = 1");
    bloqueio.open();
    EXPECT_EQ(bloqueio.field(0).toInt(), static_cast<long long>(bloqueados.size()));
}

// Layout 4 sends instead of writing: the ticked pending orders ("Enviar") and
// the ticked vehicles go to the Ravex simulator through the monitoring
// window, which the planner reads before it closes. Each case runs inside a
// transaction of the test's, rolled back afterwards, so that the ids the
// service hands out do not stay in the suite's database.
class GerarEnviarTest : public GerarTest {
protected:
    void SetUp() override {
        GerarTest::SetUp();
        ravex_.start();
        sessao("begin");
        executa(
            "insert into nimbo_mat.integracao_api (id_integracao_api, nome, usuario, senha, url) "
            "values (91, 'RAVEX', :U, :S, :URL)",
            {{"U", Value(std::string(sim::demo::kRavexUser))},
             {"S", Value(std::string(sim::demo::kRavexPassword))},
             {"URL", Value(ravex_.baseUrl())}});
        for (const auto& r : sim::demo::registryResources()) {
            if (r.service == "ravex") {
                executa(
                    "insert into nimbo_mat.integracao_recurso (id_integracao_api, nome_recurso, "
                    "stored_procedure) values (91, :N, :C)",
                    {{"N", Value(r.nomeRecurso)}, {"C", Value(r.storedProcedure)}});
            }
        }
        executa(
            "update nimbo_ven.parametros set layout_exportacao_dados = 4, layout_integracao = 'X', "
            "id_api_ravex = 91, id_empresa_ravex = 'U1' where codigo_empresa = 1",
            {});
    }
    void TearDown() override {
        sessao("rollback");
        GerarTest::TearDown();
        ravex_.stop();
    }

    // Accepts the monitoring window when it is shown modally, keeping its log.
    void leJanela(platform::ui::ModalInterceptor& modal) {
        modal.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        modal.then([this](QDialog& d) {
            auto& janela = static_cast<integracao::TF_IntegracaoMonitoramentoViagens&>(d);
            EXPECT_FALSE(janela.pnlRomaneio->isVisible());
            EXPECT_FALSE(janela.pnlOperacoes->isVisible());
            for (const auto& l : janela.monitoramento().linhasLog()) {
                log_.push_back(l);
            }
            d.accept();
        });
    }
    std::vector<std::string> linhas(integracao::Cor cor) const {
        std::vector<std::string> out;
        for (const auto& l : log_) {
            if (l.cor == cor) {
                out.push_back(l.texto);
            }
        }
        return out;
    }

    sim::RavexSimulator ravex_;
    std::vector<integracao::LinhaLog> log_;
};

TEST_F(GerarEnviarTest, enviar_sendsTheTickedOrdersInTheMonitoringWindowAndReloadsTheLists) {
    TF_IntegracaoPedidosRoteirizacao& j = abreNoPeriodo(&pendentes);
    ASSERT_EQ(j.B_Gerar->text(), "Enviar");

    // Nothing ticked: the warning, and no window.
    dialogs_.expectWarning("É necessário selecionar ao menos um pedido. Por favor verifique.");
    j.B_Gerar->click();
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_EQ(ravex_.requestCount(), 0u);

    const std::vector<long long> marcados = marca(*j.cxGridPendentes, 2);
    platform::ui::ModalInterceptor modal;
    leJanela(modal);
    // The question first; the closing message counts what the service got.
    dialogs_.expectConfirm(true, "Enviar 2 pedido(s) ao Ravex?")
        .expectInformation(
            "Envio ao Ravex: 2 pedido(s) enviado(s), 0 ignorado(s) (já integrado(s)), 0 com "
            "falha.");
    j.B_Gerar->click();
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_TRUE(modal.verifyDone());
    ASSERT_EQ(modal.shown().size(), 1u);
    EXPECT_EQ(modal.shown()[0].title.toStdString(), "Integração Monitoramento de Viagens");
    EXPECT_TRUE(linhas(integracao::Cor::Vermelho).empty()) << linhas(integracao::Cor::Vermelho)[0];

    std::set<std::string> nomes;
    EXPECT_EQ(integrados(&nomes), marcados);
    EXPECT_EQ(nomes, std::set<std::string>{"API"});
    std::vector<std::string> verdes;
    for (long long p : marcados) {
        EXPECT_NE(ravex_.orderId(std::to_string(p)), 0) << p;
        verdes.push_back("Pedido " + std::to_string(p) + " integrado com sucesso...");
        EXPECT_EQ(linhaDe(j.Q_Pedidos(), p), -1) << p;  // read again: no longer pending
    }
    std::vector<std::string> integradas;
    for (const auto& l : linhas(integracao::Cor::Verde)) {
        if (l.find("integrado com sucesso") != std::string::npos) {
            integradas.push_back(l);
        }
    }
    EXPECT_EQ(integradas, verdes);
    EXPECT_FALSE(j.pnlProgressBar->isVisible());
}

// "Não" at Enviar's question, which says how many orders go to which
// service: nothing is sent, no monitoring window, and the list keeps its
// ticks, as Gerar's "Não" does.
TEST_F(GerarEnviarTest, enviar_noAtTheQuestionSendsNothingAndKeepsTheTicks) {
    TF_IntegracaoPedidosRoteirizacao& j = abreNoPeriodo(&pendentes);
    ASSERT_EQ(marca(*j.cxGridPendentes, 3).size(), 3u);
    const std::vector<int> antes = marcadas(*j.cxGridPendentes);
    platform::ui::ModalInterceptor modal;
    modal.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    dialogs_.expectConfirm(false, "Enviar 3 pedido(s) ao Ravex?");
    j.B_Gerar->click();
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_TRUE(modal.shown().empty());
    EXPECT_EQ(ravex_.requestCount(), 0u);
    EXPECT_EQ(marcadas(*j.cxGridPendentes), antes);
    EXPECT_TRUE(integrados().empty());
    EXPECT_FALSE(j.pnlProgressBar->isVisible());
}

// "Enviar" through the core, the monitoring core run without a window: the
// result says which ticked orders the service now holds as sent and which
// not, and what ended a failed send. Meanwhile another planner's session
// fills its own keyed value set with another order, which the result never
// lists.
TEST_F(GerarEnviarTest, core_enviar_returnsTheOrdersSentAndNotAndWhatEndedTheSend) {
    platform::db::Connection outra;
    outra.setParams({"SERVER NAME=" + banco_->conninfo()});
    outra.open();
    for (const bool falhaItem : {true, false}) {
        SCOPED_TRACE(falhaItem ? "first item refused" : "all sent");
        if (falhaItem) {
            ravex_.queueReply(
                "POST", "/api/pedido/:id/item",
                sim::Reply::json(500, R"({"success":false,"message":"indisponível"})"));
        }
        const auto lista = pendentesDe(modulo_->db());
        const std::vector<long long> marcados = marcaPrimeiros(*lista, 2);
        ASSERT_EQ(marcados.size(), 2u);
        const auto dela = pendentesDe(outra);
        ASSERT_GT(dela->recordCount(), 2);
        dela->setValue(2, dela->fieldIndex("SELECIONADO"), Value(std::int64_t{1}));

        const integracao::EntradaGerar entrada = entradaGerar(4, *lista);
        dialogs_.expectConfirm(true, "Enviar 2 pedido(s) ao Ravex?");
        if (falhaItem) {
            dialogs_.expectWarning(
                "Envio ao Ravex: 0 pedido(s) enviado(s), 0 ignorado(s) (já integrado(s)), 2 com "
                "falha.");
        } else {
            dialogs_.expectInformation(
                "Envio ao Ravex: 2 pedido(s) enviado(s), 0 ignorado(s) (já integrado(s)), 0 com "
                "falha.");
        }
        integracao::ProgressoNulo progresso;
        int recargas = 0;
        auto monitoramento = [&](const std::function<void(integracao::MonitoramentoViagens&)>& op) {
            EXPECT_EQ(integracao::GeracaoRemessa::SelecionaPedidosClausula(outra, *dela), 1);
            integracao::MonitoramentoViagens m(modulo_->db(), modulo_->http(), dialogs_);
            m.defineCadeias(integracao::cadeiasPadrao(m));
            // one order after the other: a refused item ends the run at its order
            m.pedidosSimultaneos = 1;
            m.vCodigoEmpresa = 1;
            m.FormShow();
            op(m);
        };
        const integracao::ResultadoGerar r = integracao::executaGerar({modulo_->db(),
                                                                       dialogs_,
                                                                       progresso,
                                                                       modulo_->http(),
                                                                       monitoramento,
                                                                       {},
                                                                       [&] { ++recargas; }},
                                                                      entrada);
        EXPECT_FALSE(r.erro);
        EXPECT_TRUE(dialogs_.verifyDone());
        EXPECT_TRUE(r.enviou);
        EXPECT_EQ(recargas, 1);
        EXPECT_FALSE(r.log.empty());
        std::vector<long long> todos(r.pedidosEnviados.begin(), r.pedidosEnviados.end());
        todos.insert(todos.end(), r.pedidosNaoEnviados.begin(), r.pedidosNaoEnviados.end());
        std::sort(todos.begin(), todos.end());
        EXPECT_EQ(todos, marcados);
        if (falhaItem) {
            // the run stops at the first order
            EXPECT_EQ(r.pedidosEnviados, std::vector<std::int64_t>{});
            EXPECT_NE(r.falhaEnvio.find("Falha no Envio de Itens do Pedido"), std::string::npos)
                << r.falhaEnvio;
            EXPECT_TRUE(r.falhou());
        } else {
            EXPECT_EQ(r.pedidosNaoEnviados, std::vector<std::int64_t>{});
            EXPECT_EQ(r.falhaEnvio, "");
            EXPECT_FALSE(r.falhou());
        }
        EXPECT_EQ(integrados(), falhaItem ? std::vector<long long>{} : marcados);
    }
}

TEST_F(GerarEnviarTest, vehiclesOfLayout4_eachTickedOneIsSentAndTheListComesBackWithoutTicks) {
    TF_IntegracaoPedidosRoteirizacao& j = abre(1);
    j.pgPrincipal->setCurrentWidget(j.tbCargaInicial);
    j.tbCargaInicial->pgCargaInicial->setCurrentWidget(j.tbCargaInicial->tbVeiculos);
    platform::db::Query& lista = j.qryVeiculos();
    ASSERT_TRUE(lista.active());
    // Vehicle 11 has no Ravex id yet; 13 has no owner.
    const int col = j.tbCargaInicial->cxGridVeiculos->columnForField(QStringLiteral("SELECIONADO"));
    for (long long codigo : {11LL, 13LL}) {
        ASSERT_TRUE(lista.locate("CODIGO", Value(codigo)));
        j.tbCargaInicial->cxGridVeiculos->setChecked(lista.recNo() - 1, col, true);
    }
    platform::ui::ModalInterceptor modal;
    leJanela(modal);
    dialogs_.expectConfirm(true, "Deseja gerar a carga inicial dos veículos selecionados?")
        .expectInformation(
            "Carga inicial enviada ao Ravex: 2 veículo(s) cadastrado(s), 0 ignorado(s) (já "
            "cadastrado(s)), 0 com falha.");
    j.tbCargaInicial->btnCargaVeiculos->click();
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_TRUE(modal.verifyDone());
    EXPECT_TRUE(linhas(integracao::Cor::Vermelho).empty()) << linhas(integracao::Cor::Vermelho)[0];
    EXPECT_EQ(linhas(integracao::Cor::Verde),
              (std::vector<std::string>{"Veículo enviado com sucesso...",
                                        "Veículo enviado com sucesso..."}));
    EXPECT_NE(ravex_.vehicleId("DEF4G56"), 0);
    EXPECT_NE(ravex_.vehicleId("JKL0M12"), 0);
    platform::db::Query ids(modulo_->db());
    ids.setSql(
        "select count(*) from nimbo_fro.equipamento where codigo_equipamento in (11, 13) "
        "and id_integracao_ravex is not null");
    ids.open();
    EXPECT_EQ(ids.field(0).toInt(), 2);
    // read again: no ticks
    for (int r = 0; r < lista.recordCount(); ++r) {
        EXPECT_EQ(lista.value(r, lista.fieldIndex("SELECIONADO")).toInt(), 0);
    }

    // Nothing ticked: the error, and no window.
    dialogs_.expectConfirm(true, "Deseja gerar a carga inicial dos veículos selecionados?")
        .expectError(
            "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um veículo. Por favor "
            "verifique.");
    j.tbCargaInicial->btnCargaVeiculos->click();
    EXPECT_TRUE(dialogs_.verifyDone());
}

}  // namespace
}  // namespace wstest
