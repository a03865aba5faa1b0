#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <csignal>

#include <gtest/gtest.h>

#include "platform/core/andamento.h"
#include "platform/ui/painel_andamento.h"

using platform::Andamento;
using platform::CancelaNoSigint;
using platform::ui::PainelAndamento;

TEST(PainelAndamento, textShowsDoneTotalAndTimeSoFar) {
    struct Caso {
        int feitos;
        int total;
        double segundos;
        const char* esperado;
    };
    const Caso casos[] = {
        {0, 2000, 0.4, "0 de 2000 · 00:00"},
        {37, 100, 65.9, "37 de 100 · 01:05"},
        {100, 100, 3725, "100 de 100 · 1:02:05"},
        {1, 1, -3, "1 de 1 · 00:00"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(PainelAndamento::texto(c.feitos, c.total, c.segundos),
                  QString::fromUtf8(c.esperado))
            << c.feitos << " " << c.segundos;
    }
}

// While a run is followed only Cancelar (and Esc) get input: a click on the
// window's other buttons is swallowed, so that nothing starts underneath the
// run; once it ends the window answers again.
TEST(PainelAndamento, onlyCancelarAnswersWhileARunIsFollowed) {
    QWidget janela;
    auto* outro = new QPushButton(QStringLiteral("Gerar"), &janela);
    outro->move(0, 0);
    auto* painel = new PainelAndamento(&janela);
    painel->move(0, 40);
    int cliquesOutro = 0;
    QObject::connect(outro, &QPushButton::clicked, [&] { ++cliquesOutro; });
    janela.resize(400, 120);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    EXPECT_FALSE(painel->isVisible());

    Andamento andamento;
    andamento.inicia(5);
    painel->acompanha(andamento);
    EXPECT_TRUE(painel->isVisible());
    andamento.avanca(2);
    painel->atualiza();
    EXPECT_TRUE(painel->rotulo()->text().startsWith(QStringLiteral("2 de 5 · ")))
        << painel->rotulo()->text().toStdString();

    QTest::mouseClick(outro, Qt::LeftButton);
    EXPECT_EQ(cliquesOutro, 0);
    EXPECT_FALSE(andamento.cancelado());

    QTest::mouseClick(painel->botaoCancelar(), Qt::LeftButton);
    EXPECT_TRUE(andamento.cancelado());
    EXPECT_FALSE(painel->botaoCancelar()->isEnabled());

    painel->encerra();
    EXPECT_FALSE(painel->isVisible());
    QTest::mouseClick(outro, Qt::LeftButton);
    EXPECT_EQ(cliquesOutro, 1);
}

TEST(PainelAndamento, escapeAsksTheRunToStop) {
    QWidget janela;
    auto* painel = new PainelAndamento(&janela);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    Andamento andamento;
    andamento.inicia(3);
    painel->acompanha(andamento);
    QTest::keyClick(&janela, Qt::Key_Escape);
    EXPECT_TRUE(andamento.cancelado());
    painel->encerra();

    andamento.inicia(3);  // a new run starts with no stop asked
    EXPECT_FALSE(andamento.cancelado());
    EXPECT_EQ(andamento.feitos(), 0);
}

// Ctrl-C asks the run to stop instead of ending the process, and the
// previous handler is back once the run is over.
TEST(CancelaNoSigint, firstInterruptStopsTheRunAndTheHandlerIsRestored) {
    static volatile std::sig_atomic_t anteriores = 0;
    auto* const anterior = std::signal(SIGINT, [](int) { anteriores = anteriores + 1; });
    Andamento andamento;
    andamento.inicia(10);
    {
        CancelaNoSigint guarda(andamento);
        std::raise(SIGINT);
        EXPECT_TRUE(andamento.cancelado());
        EXPECT_EQ(anteriores, 0);
    }
    std::raise(SIGINT);
    EXPECT_EQ(anteriores, 1);
    std::signal(SIGINT, anterior);
}
