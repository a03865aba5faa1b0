/*
 * Runs throwing actions through the guard and checks where each failure ends up. An action passes
 * through executaProtegido, directly or inside a slot made by conecta or protegido; a failure text
 * goes to the installed handler, or to the error dialog when there is none, and Abort reaches
 * neither. The handler and the error dialogs are state shared by the whole program, so the fixture
 * and the scope objects install them and put the earlier ones back. Scripted dialogs stand in for
 * real windows, and their expectations have to be queued before the action that fails.
 */
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/protegido.h"
#include "platform/db/connection.h"
#include "platform/ui/scripted_dialogs.h"

using namespace integracao;
using platform::ui::DialogKind;
using platform::ui::ScriptedDialogs;
using platform::ui::TextMatch;

namespace {

struct Recebido {
    QObject* sender;
    QString mensagem;
};

// Installs a recording handler and scripted fallback dialogs for one test.
class GuardTest : public ::testing::Test {
protected:
    // The scripted dialogs are declared before anteriores_, so they are already constructed when
    // their address is installed here. The call returns the dialogs that were in force, which the
    // destructor puts back.
    GuardTest() : anteriores_(defineDialogosErro(&dialogos)) {
        dialogos.setFailureHook([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
    }
    // Runs before the members are destroyed, so the program never keeps a pointer to dialogs that
    // are gone.
    ~GuardTest() override { defineDialogosErro(anteriores_); }

    // The handler captures this fixture, so the scope that holds it must end within the test body.
    TratadorErro gravador() {
        return [this](QObject* s, const QString& m) { recebidos.push_back({s, m}); };
    }

    ScriptedDialogs dialogos;
    std::vector<Recebido> recebidos;

private:
    platform::ui::Dialogs* anteriores_;
};

struct CasoExcecao {
    const char* nome;
    std::function<void()> lanca;
    const char* esperado;  // nullptr: swallowed, the handler is not called
};

// One case for each kind of throw: a standard exception, a database error, a value that is no
// std::exception, and Abort. Three carry a text and one has nullptr, which is where the count of 3
// dialogs further down comes from.
const std::vector<CasoExcecao>& casos() {
    static const std::vector<CasoExcecao> lista{
        {"runtime_error", [] { throw std::runtime_error("Falha ao gravar o romaneio"); },
         "Falha ao gravar o romaneio"},
        {"DbError",
         [] { throw platform::db::DbError("ERROR:  relation \"x\" does not exist", "42P01"); },
         "ERROR:  relation \"x\" does not exist"},
        {"não std::exception", [] { throw 42; }, "Erro desconhecido."},
        {"Abort", [] { throw Abort(); }, nullptr},
    };
    return lista;
}

}  // namespace

TEST_F(GuardTest, everyExceptionKind_reachesTheInstalledHandlerExceptAbort) {
    EscopoTratadorErro escopo(gravador());
    QObject emissor;
    for (const CasoExcecao& caso : casos()) {
        SCOPED_TRACE(caso.nome);
        // Emptied for each case, so that the size of 1 below belongs to this case alone.
        recebidos.clear();
        executaProtegido(&emissor, caso.lanca);
        if (caso.esperado) {
            ASSERT_EQ(recebidos.size(), 1u);
            EXPECT_EQ(recebidos[0].mensagem, QString::fromUtf8(caso.esperado));
            EXPECT_EQ(recebidos[0].sender, &emissor);
        } else {
            EXPECT_TRUE(recebidos.empty());
        }
    }
    EXPECT_TRUE(dialogos.calls().empty());
}

TEST_F(GuardTest, withoutHandler_showsTheTextInTheErrorDialogAndAbortStaysSilent) {
    // A handler left installed by another test would take the texts and leave the dialog
    // expectations unmet.
    ASSERT_FALSE(temTratadorErro());
    for (const CasoExcecao& caso : casos()) {
        if (caso.esperado) {
            dialogos.expectError(TextMatch(QString::fromUtf8(caso.esperado)));
        }
    }
    for (const CasoExcecao& caso : casos()) {
        executaProtegido(caso.lanca);
    }
    EXPECT_TRUE(dialogos.verifyDone());
    EXPECT_EQ(dialogos.texts(DialogKind::Error).size(), 3);
}

TEST_F(GuardTest, actionThatSucceeds_callsNobody) {
    EscopoTratadorErro escopo(gravador());
    int feitos = 0;
    executaProtegido([&] { ++feitos; });
    EXPECT_EQ(feitos, 1);
    EXPECT_TRUE(recebidos.empty());
    EXPECT_TRUE(dialogos.calls().empty());
}

TEST_F(GuardTest, handlerThatFails_showsBothTextsAndAbortInHandlerIsSilent) {
    {
        // The handler itself fails here, so the dialog has to carry both texts, the original
        // first, then a blank line and the handler's own.
        EscopoTratadorErro escopo(
            [](QObject*, const QString&) { throw std::runtime_error("conexão perdida"); });
        dialogos.expectError(TextMatch("Falha original\n\nconexão perdida"));
        executaProtegido([] { throw std::runtime_error("Falha original"); });
    }
    {
        // Abort out of the handler drops the original text too: the call count below stays at the
        // 1 dialog of the first block.
        EscopoTratadorErro escopo([](QObject*, const QString&) { throw Abort(); });
        executaProtegido([] { throw std::runtime_error("Outra falha"); });
    }
    EXPECT_TRUE(dialogos.verifyDone());
    EXPECT_EQ(dialogos.calls().size(), 1u);
}

TEST_F(GuardTest, errorWhileTheHandlerShowsOne_goesToTheDialogAndTheFirstGoesOn) {
    std::vector<QString> tratados;
    // The handler enters the guard again while it is still running. If the inner failure came back
    // to this same handler, it would fail again each time and never end.
    EscopoTratadorErro escopo([&](QObject*, const QString& m) {
        tratados.push_back(m);
        // something inside the error window's own loop fails meanwhile
        executaProtegido([] { throw std::runtime_error("segunda"); });
        tratados.push_back(m + " (continua)");
    });
    dialogos.expectError(TextMatch("segunda"));
    executaProtegido([] { throw std::runtime_error("primeira"); });
    // "segunda" is absent because it went to the dialog, and the second entry shows that the
    // handler resumed after the nested failure.
    EXPECT_EQ(tratados, (std::vector<QString>{"primeira", "primeira (continua)"}));
    EXPECT_TRUE(dialogos.verifyDone());
    // the guard is back to normal afterwards
    dialogos.expectError(TextMatch("segunda"));
    executaProtegido([] { throw std::runtime_error("terceira"); });
    EXPECT_EQ(tratados.back(), "terceira (continua)");
}

TEST_F(GuardTest, scopeRestoresThePreviousHandler) {
    EscopoTratadorErro externo(gravador());
    {
        // Swallows its text without recording it, so "interno" must be missing from recebidos once
        // the outer handler is back.
        EscopoTratadorErro interno([](QObject*, const QString&) {});
        executaProtegido([] { throw std::runtime_error("interno"); });
    }
    executaProtegido([] { throw std::runtime_error("externo"); });
    ASSERT_EQ(recebidos.size(), 1u);
    EXPECT_EQ(recebidos[0].mensagem, "externo");
}

namespace {

class Receptor : public QObject {
public:
    int cliques = 0;
    QString ultimoTexto;
    // Takes no argument although clicked carries a bool, while textoMudou below takes the argument
    // of its signal; conecta has to accept both forms.
    void clique() {
        ++cliques;
        throw std::runtime_error("clique falhou");
    }
    void textoMudou(const QString& texto) {
        ultimoTexto = texto;
        if (texto == "x") {
            throw Abort();
        }
    }
};

}  // namespace

TEST_F(GuardTest, conecta_runsMemberHandlersWithOrWithoutTheSignalArgumentsThroughTheGuard) {
    EscopoTratadorErro escopo(gravador());
    Receptor receptor;
    QToolButton botao;
    QLineEdit edit;
    conecta(&botao, &QToolButton::clicked, &receptor, &Receptor::clique);
    conecta(&edit, &QLineEdit::textChanged, &receptor, &Receptor::textoMudou);
    int lambdas = 0;
    // A plain Qt connection with a wrapped lambda on the same signal. It still runs after clique
    // has thrown, because the guard stops the exception before it reaches Qt's signal delivery.
    QObject::connect(&botao, &QToolButton::clicked, &receptor,
                     protegido(&botao, [&](bool) { ++lambdas; }));

    botao.click();
    edit.setText("abc");
    // The text is stored before Abort is thrown, so ultimoTexto becomes "x" while recebidos keeps
    // just the one failure from the click.
    edit.setText("x");

    EXPECT_EQ(receptor.cliques, 1);
    EXPECT_EQ(lambdas, 1);
    EXPECT_EQ(receptor.ultimoTexto, "x");
    ASSERT_EQ(recebidos.size(), 1u);
    EXPECT_EQ(recebidos[0].mensagem, "clique falhou");
    EXPECT_EQ(recebidos[0].sender, &botao);
}
