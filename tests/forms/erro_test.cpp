/*
 * Drives the error window TF_Erro against a real PostgreSQL session and checks what it shows,
 * keeps and clears. The fixture opens the connection, swaps in scripted dialogs and builds the
 * window on that same connection. A test queues the step for a modal window first and calls
 * Translate afterwards, because the step has to run while Translate is still showing the window.
 * Texts containing CTB_ONLINE lead to the list of accounting inconsistencies instead of the error
 * window, and a lost session gets a message of its own. Steps left unused are reported when the
 * test is torn down.
 */
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

#include "forms/erro.h"
#include "forms/processar_contabilizacao_inconsistencia.h"
#include "forms/protegido.h"
#include "forms_fixture.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/scripted_dialogs.h"

using namespace integracao;
using platform::Value;
using platform::db::Connection;
using platform::db::DbError;
using platform::db::Query;
using platform::ui::ModalInterceptor;
using platform::ui::ScriptedDialogs;

namespace {

// Both names are pasted as they are into the SQL that contagem builds, so they carry their schema.
const char* const kInconsistencia = "nimbo_fis.inconsistencia_contabilizacao";
const char* const kPendente = "nimbo_fis.inconsistencia_contabil_pendente";

class ErroTest : public formstest::FormsDbTest {
protected:
    // The base class must open the connection first, since the deletes and the window need it. The
    // hooks turn an unexpected window or dialog into a failure of the running test.
    void SetUp() override {
        FormsDbTest::SetUp();
        modal.setFailureHook([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
        dialogos.setFailureHook([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
        // The dialogs in use before are kept so that TearDown can put them back; otherwise later
        // code would hold a pointer to a destroyed fixture member.
        anteriores_ = defineDialogosErro(&dialogos);
        // The database lives for the whole suite, so accounting rows of an earlier test would
        // still be here and spoil the counts.
        exec(
            "delete from nimbo_fis.inconsistencia_contabilizacao;"
            "delete from nimbo_fis.inconsistencia_contabil_pendente;");
        F_Erro = std::make_unique<TF_Erro>(conn);
    }
    // The window goes first, while the scripted dialogs are still in place. A test that already
    // reset F_Erro is fine, because resetting an empty unique_ptr does nothing. The two verifyDone
    // calls come last, when nothing more can use up a scripted step.
    void TearDown() override {
        F_Erro.reset();
        defineDialogosErro(anteriores_);
        EXPECT_TRUE(modal.verifyDone());
        EXPECT_TRUE(dialogos.verifyDone());
    }

    // The technical text of a real failure of the database.
    std::string falhaReal(const std::string& sql) {
        // Only DbError is caught, so another kind of exception fails the test by itself. When the
        // statement succeeds, the failure is recorded and an empty text goes back. Inside an open
        // transaction the failed statement also leaves that transaction aborted, which one test
        // uses on purpose.
        try {
            exec(sql);
        } catch (const DbError& e) {
            return e.what();
        }
        ADD_FAILURE() << "no failure from: " << sql;
        return {};
    }

    // What the database makes of a technical text, asked directly.
    QString traducao(const std::string& tecnica) {
        Query q(conn);
        // Expected texts come from the database function itself, so the tests do not depend on its
        // wording. The cast gives the parameter a definite type. The query needs a usable
        // transaction on conn and fails in an aborted one.
        q.setSql("select nimbo.pkg_erro_mensagem_erro(:m::text)");
        q.setParam("m", Value(tecnica));
        q.open();
        return QString::fromStdString(q.field(0).toString());
    }

    // The session's online accounting records an inconsistency.
    void registraInconsistencia(const std::string& especie, const std::string& descricao) {
        // Runs on conn, the connection the window also uses, because the accounting path lists the
        // rows of its own session.
        Query q(conn);
        q.setSql(
            "select nimbo_fis.pkg_inconsistencia_contabil_adiciona_inconsistencia("
            " 1, null, :chave, :especie, :documento, :descricao)");
        q.setParam("chave", Value("NF-" + especie));
        q.setParam("especie", Value(especie));
        q.setParam("documento", Value("000123"));
        q.setParam("descricao", Value(descricao));
        q.open();
    }

    // A leftover of a server session that no longer exists.
    void pendenciaOrfa() {
        exec(
            "insert into nimbo_fis.inconsistencia_contabil_pendente (sessao, descricao_erro)"
            " values ('999999999@20000101000000000000', 'sessão encerrada')");
    }

    // Scripts the modal windows: steps are queued with then or thenAccept, and shown() keeps
    // growing through the whole test, so later checks compare sizes or use back().
    ModalInterceptor modal;
    ScriptedDialogs dialogos;
    // Declared after the interceptors, so it is destroyed before them even if TearDown has not
    // released it.
    std::unique_ptr<TF_Erro> F_Erro;

private:
    platform::ui::Dialogs* anteriores_ = nullptr;
};

}  // namespace

TEST_F(ErroTest, translate_showsTheDatabasesMessageModallyAndKeepsTheTechnicalText) {
    exec("create table if not exists public.teste_erro (sigla varchar(3))");
    // Six characters do not fit into varchar(3), so PostgreSQL itself supplies the technical text.
    const std::string tecnica = falhaReal("insert into public.teste_erro values ('ABCDEF')");
    const QString esperada = traducao(tecnica);
    ASSERT_FALSE(esperada.isEmpty());
    // Without this check an untranslated text would satisfy the later comparisons as well, and the
    // test would prove nothing about translation.
    ASSERT_NE(esperada.toStdString(), tecnica);  // the database did translate it

    QString noMemo;
    bool visivel = false;
    // The step runs while the window is open, the only time its visibility can be observed. The
    // click then ends it with the result checked below.
    modal.then([&](QDialog& d) {
        visivel = d.isVisible();
        noMemo = F_Erro->Memo1->toPlainText();
        QTest::mouseClick(F_Erro->SpeedButton1, Qt::LeftButton);
    });
    F_Erro->Translate(nullptr, QString::fromStdString(tecnica));

    EXPECT_TRUE(visivel);
    EXPECT_EQ(noMemo, esperada);
    EXPECT_EQ(F_Erro->sMensagemTecnica.toStdString(), tecnica);
    // An assertion rather than an expectation, because the next lines index element 0.
    ASSERT_EQ(modal.shown().size(), 1u);
    EXPECT_EQ(modal.shown()[0].objectName, "F_Erro");
    EXPECT_EQ(modal.shown()[0].title, "Mensagem");
    EXPECT_EQ(modal.shown()[0].result, QDialog::Accepted);
}

TEST_F(ErroTest, okButtonFecharItemAndEnter_allCloseWithResultOk) {
    // Three ways to close: a click on the button, the menu action, and Return typed while the memo
    // has the focus. The same window is shown again for each, so a result left from the previous
    // round must not matter.
    const std::function<void(TF_Erro&)> fechos[] = {
        [](TF_Erro& f) { QTest::mouseClick(f.SpeedButton1, Qt::LeftButton); },
        [](TF_Erro& f) { f.Fechar1->trigger(); },
        [](TF_Erro& f) { QTest::keyClick(f.Memo1, Qt::Key_Return); },
    };
    for (const auto& fecha : fechos) {
        modal.then([&](QDialog&) { fecha(*F_Erro); });
        F_Erro->Translate(nullptr, "Falha qualquer");
    }
    ASSERT_EQ(modal.shown().size(), 3u);
    for (const auto& s : modal.shown()) {
        EXPECT_EQ(s.result, QDialog::Accepted);
    }
}

TEST_F(ErroTest, lineBreaksOfTheMessage_becomeLinesAndTheClipboardGetsTheFiveEntries) {
    // A text the database has no translation for comes back as it is.
    const QString tecnica = "Rota 12 sem veículo\r\nCarga 7 excede o peso";
    // Copying happens while the window is still open, and only then is it closed.
    modal.then([&](QDialog&) {
        F_Erro->Copiarinformaestcnicas1->trigger();
        F_Erro->SpeedButton1->click();
    });
    F_Erro->Translate(nullptr, tecnica);

    // The CR LF pair must count as one break: the text gives exactly two lines, with no stray
    // carriage return at the end of the first.
    EXPECT_EQ(F_Erro->linhasMemo(), (QStringList{"Rota 12 sem veículo", "Carga 7 excede o peso"}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "****** Mensagem Exibida ******\r\n"
              "Rota 12 sem veículo\r\n"
              "Carga 7 excede o peso\r\n"
              "\r\n"
              "\r\n"
              "****** Mensagem Técnica ******\r\n"
              "Rota 12 sem veículo\r\nCarga 7 excede o peso\r\n");
}

TEST_F(ErroTest, translationFailing_stillShowsTheTechnicalText) {
    // Each case opens a transaction and makes the translation query fail inside it. After 1/0
    // PostgreSQL rejects further statements until the rollback. Dropping the function is undone by
    // the same rollback, since PostgreSQL treats such changes as part of the transaction.
    const struct {
        const char* nome;
        std::function<void()> prepara;
    } casos[] = {
        {"transação abortada",
         [&] {
             exec("begin");
             falhaReal("select 1/0");
         }},
        {"função ausente",
         [&] {
             exec("begin");
             exec("drop function nimbo.pkg_erro_mensagem_erro(text)");
         }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.prepara();
        QString noMemo;
        modal.then([&](QDialog&) { noMemo = F_Erro->Memo1->toPlainText(); });
        F_Erro->Translate(nullptr, "ERROR:  deadlock detected");
        // Must come before the next case, which issues its own begin, and before the translation
        // query after the loop.
        exec("rollback");
        EXPECT_EQ(noMemo, "ERROR:  deadlock detected");
        EXPECT_EQ(F_Erro->sMensagemTecnica, "ERROR:  deadlock detected");
    }
    // the function is back after the rollback and translates again
    EXPECT_FALSE(traducao("ERROR:  numeric field overflow").contains("ERROR"));

    // a connection that cannot be opened at all
    Connection perdida;
    // libpq takes a host that starts with a slash as a socket directory. This one does not exist,
    // so opening fails at once and needs no network.
    perdida.setParams({"SERVER NAME=host=/nonexistent-socket-dir dbname=nada connect_timeout=1"});
    TF_Erro semBanco(perdida);
    QString noMemo;
    modal.then([&](QDialog&) { noMemo = semBanco.Memo1->toPlainText(); });
    semBanco.Translate(nullptr, "server closed the connection unexpectedly");
    EXPECT_EQ(noMemo, "server closed the connection unexpectedly");
}

// The module's session ended by the server: the window asks it nothing and
// says that the connection was lost during what the sender started.
TEST_F(ErroTest, sessionGone_saysTheConnectionWasLostDuringTheSendersCommand) {
    // The captions carry mnemonic marks: a single ampersand must vanish from the message and a
    // doubled one must become one, so "&Exportar && Enviar" reads "Exportar & Enviar".
    QAction acao(QStringLiteral("&Exportar && Enviar"));
    QTabWidget abas;
    abas.addTab(new QWidget, QStringLiteral("Pe&ndentes"));
    QWidget janela;
    janela.setWindowTitle(QStringLiteral("Integração Roteirização"));
    auto* campo = new QLineEdit(&janela);
    QToolButton botao;
    botao.setText(QStringLiteral("&Gerar"));
    // Each sender supplies its name differently: button and action by their text, the tab widget
    // by its tab's title, the line edit through the title of the window it sits in. Without a
    // sender the message leaves out the "durante" part.
    const struct {
        QObject* sender;
        const char* mensagem;
    } casos[] = {
        {&botao, "A conexão com o banco de dados foi perdida durante \"Gerar\"."},
        {&acao, "A conexão com o banco de dados foi perdida durante \"Exportar & Enviar\"."},
        {&abas, "A conexão com o banco de dados foi perdida durante \"Pendentes\"."},
        {campo, "A conexão com o banco de dados foi perdida durante \"Integração Roteirização\"."},
        {nullptr, "A conexão com o banco de dados foi perdida."},
    };
    // The process id has to be read while the session still lives; a second connection then ends
    // it. The 30000 ms timeout makes the server call wait for that end, so the next statement on
    // conn meets a session that is gone.
    const int sessao = PQbackendPID(conn.handle());
    PGconn* outra = PQconnectdb(banco().conninfo().c_str());
    ASSERT_EQ(PQstatus(outra), CONNECTION_OK);
    PQclear(PQexec(outra,
                   ("select pg_terminate_backend(" + std::to_string(sessao) + ", 30000)").c_str()));
    PQfinish(outra);
    std::string tecnica;
    // The connection learns of the loss by using it, and this failing statement also supplies the
    // technical text for the cases.
    try {
        exec("select 1");
    } catch (const DbError& e) {
        tecnica = e.what();
    }
    // Stops here if the loss went unnoticed, since the loop would then test ordinary translation.
    ASSERT_TRUE(conn.lost()) << tecnica;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        QString noMemo;
        modal.then([&](QDialog&) { noMemo = F_Erro->Memo1->toPlainText(); });
        F_Erro->Translate(caso.sender, QString::fromStdString(tecnica));
        EXPECT_EQ(noMemo.toStdString(), caso.mensagem);
        EXPECT_EQ(F_Erro->sMensagemTecnica.toStdString(), tecnica);
    }
    EXPECT_EQ(modal.shown().size(), std::size(casos));
}

TEST_F(ErroTest, ctbOnlineAnywhereCaseSensitive_takesTheAccountingPathOnly) {
    // a first error leaves its texts in the window
    modal.thenAccept();
    F_Erro->Translate(nullptr, "Primeira falha");
    // The marker may stand at the start or in the middle of the text, but must be in capitals:
    // "ctb_online" is treated as an ordinary error.
    const struct {
        const char* texto;
        bool contabil;
    } casos[] = {
        {"CTB_ONLINE: lançamento sem conta", true},
        {"ORA-20001: erro na contabilização (CTB_ONLINE) do documento 12", true},
        {"ORA-20001: ctb_online em minúsculas", false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto);
        pendenciaOrfa();
        const size_t antes = modal.shown().size();
        // A step is queued only for the ordinary case. On the accounting path no window may
        // appear, and a queued step would remain unused and fail TearDown.
        if (!caso.contabil) {
            modal.thenAccept();
        }
        F_Erro->Translate(nullptr, QString::fromUtf8(caso.texto));
        if (caso.contabil) {
            // no rows for this session: nothing is shown, texts stay, clearing ran
            EXPECT_EQ(modal.shown().size(), antes);
            EXPECT_EQ(F_Erro->sMensagemTecnica, "Primeira falha");
            EXPECT_EQ(F_Erro->Memo1->toPlainText(), "Primeira falha");
            // The only row was the leftover of another session, so zero shows that clearing is not
            // limited to the current session.
            EXPECT_EQ(contagem(kPendente), 0);
        } else {
            ASSERT_EQ(modal.shown().size(), antes + 1);
            EXPECT_EQ(modal.shown().back().objectName, "F_Erro");
            EXPECT_EQ(F_Erro->sMensagemTecnica, QString::fromUtf8(caso.texto));
            EXPECT_EQ(contagem(kPendente), 1);  // untouched
            // The ordinary path leaves the leftover in place, so the test removes it.
            exec("delete from nimbo_fis.inconsistencia_contabil_pendente");
        }
    }
}

TEST_F(ErroTest, ctbOnlineWithInconsistencies_listsThemModallyAndClearsThemAfterwards) {
    registraInconsistencia("NFE", "Conta contábil do cliente não cadastrada");
    registraInconsistencia("CTE", "Centro de custo inativo");
    // Starting at -1 tells a step that never ran apart from one that really counted zero.
    int linhasNaGrade = -1;
    QString rodape;
    std::int64_t gravadas = -1;
    modal.then([&](QDialog& d) {
        // The cast to a reference throws if another window was opened, so a wrong window cannot
        // pass unnoticed.
        auto& janela = dynamic_cast<TF_ProcessarContabilizacaoInconsistencia&>(d);
        linhasNaGrade = janela.cxGridInconsistencia->visibleRowCount();
        rodape = janela.cxGridInconsistencia->footerText(0);
        // Counted while the list is open: the two rows are still stored then and are gone once
        // Translate returns.
        gravadas = contagem(kInconsistencia);
        janela.B_Sair->click();
    });
    F_Erro->Translate(nullptr, "ORA-20100: CTB_ONLINE");

    ASSERT_EQ(modal.shown().size(), 1u);
    EXPECT_EQ(modal.shown()[0].objectName, "F_ProcessarContabilizacaoInconsistencia");
    EXPECT_EQ(modal.shown()[0].title, "Inconsistências Contábeis");
    EXPECT_EQ(gravadas, 2);
    EXPECT_EQ(linhasNaGrade, 2);
    EXPECT_EQ(rodape, "Total:2");
    EXPECT_EQ(contagem(kInconsistencia), 0);
    EXPECT_EQ(contagem(kPendente), 0);
    // The error window itself was not used, so its technical text is still empty.
    EXPECT_TRUE(F_Erro->sMensagemTecnica.isEmpty());
}

TEST_F(ErroTest, failureWhileListing_stillClearsAndReachesTheGuard) {
    registraInconsistencia("NFE", "Histórico padrão ausente");
    // The exception thrown in the step travels out through Translate, which must still clear both
    // tables on the way.
    modal.then([](QDialog&) { throw std::runtime_error("Falha ao desenhar a lista"); });
    EXPECT_THROW(F_Erro->Translate(nullptr, "CTB_ONLINE"), std::runtime_error);
    EXPECT_EQ(contagem(kInconsistencia), 0);
    EXPECT_EQ(contagem(kPendente), 0);

    // the same through the guard with the error window installed: the failure
    // ends in the error dialog, and the accounting rows are gone all the same
    registraInconsistencia("NFE", "Histórico padrão ausente");
    EscopoTratadorErro escopo(F_Erro->tratador());
    modal.then([](QDialog&) { throw std::runtime_error("Falha ao desenhar a lista"); });
    dialogos.expectError(platform::ui::TextMatch::contains("Falha ao desenhar a lista"));
    // The guard catches the marker error and calls the installed handler, which opens the list;
    // the step throws again, and that second failure is what the scripted error dialog expects.
    executaProtegido([] { throw std::runtime_error("ORA-20100: CTB_ONLINE"); });
    EXPECT_EQ(contagem(kInconsistencia), 0);
    EXPECT_EQ(contagem(kPendente), 0);
}

TEST_F(ErroTest, installedAsHandler_showsTheTranslationOfAFailingEventHandler) {
    // The handler stays installed until the end of the test, also after the window is destroyed
    // below.
    EscopoTratadorErro escopo(F_Erro->tratador());
    exec("create table if not exists public.teste_obrigatorio (codigo integer not null)");
    QToolButton botao;
    QObject::connect(&botao, &QToolButton::clicked, &botao, protegido(&botao, [this] {
        exec("insert into public.teste_obrigatorio values (null)");
    }));
    QString noMemo;
    modal.then([&](QDialog&) { noMemo = F_Erro->Memo1->toPlainText(); });
    botao.click();

    ASSERT_EQ(modal.shown().size(), 1u);
    // The window must show the translation of exactly the technical text it kept, while the
    // English "not-null" wording stays out of sight.
    EXPECT_EQ(noMemo, traducao(F_Erro->sMensagemTecnica.toStdString()));
    EXPECT_TRUE(F_Erro->sMensagemTecnica.contains("not-null"));
    EXPECT_FALSE(noMemo.contains("not-null"));

    // once the window is gone, its handler passes the error on to the dialog
    F_Erro.reset();
    dialogos.expectError(platform::ui::TextMatch::contains("sem janela"));
    executaProtegido([] { throw std::runtime_error("sem janela"); });
}
