// The "Consulta Cliente Sefaz" window: shown only when a ticked order needs
// the check, on the screen with its label and bar moving while a reply is
// still awaited, modal until its check is done, its lines coloured by their
// outcome, the list's ticks taken from the blocked customers' orders, and
// the orders the middleware left unanswered told before the export goes on.

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>

#include <QPushButton>
#include "fiscal/consulta_cliente_sefaz_multi_selecao.h"
#include "fixture.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/painel_andamento.h"

namespace fiscaltest {
namespace {

using integracao::TF_ConsultaClienteSefazMultiSelecao;

// The middleware's requests for one customer CNPJ (given as digits).
std::function<bool(const sim::Request&)> doCnpj(const std::string& digitos) {
    return [digitos](const sim::Request& r) {
        std::string cnpj;
        for (char c : r.param("CNPJConsCad")) {
            if (c >= '0' && c <= '9') {
                cnpj += c;
            }
        }
        return cnpj == digitos;
    };
}

// Customer 110's CNPJ (orders 2010 and 2011), whose reply the tests hold back.
const char* const kCnpjSegurado = "12121212000121";

class Janela : public SefazTest {
protected:
    // The middleware was asked about the CNPJ (its reply may still be held).
    bool pediu(const char* cnpj) const {
        const auto requisicoes = nfe_.requestsTo(sim::NfeSimulator::kPath);
        return std::any_of(requisicoes.begin(), requisicoes.end(), doCnpj(cnpj));
    }
};

bool naTela(const QWidget& janela) {
    return janela.windowHandle() != nullptr && janela.windowHandle()->isVisible();
}

// Some pixel of the area is plainly red (text drawn in the line's colour).
bool temVermelho(const QImage& imagem) {
    for (int y = 0; y < imagem.height(); ++y) {
        for (int x = 0; x < imagem.width(); ++x) {
            const QColor c = imagem.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(Janela, noWindowWhenNoTickedOrderNeedsTheCheck) {
    // 2012's category does not ask for it; 2001 is not ticked
    auto pedidos = lista("2001,2012");
    pedidos->setValue(0, pedidos->fieldIndex("SELECIONADO"), platform::Value(0));
    TF_ConsultaClienteSefazMultiSelecao janela(db_, http_, dialogs_, *pedidos);
    janela.bloqueado = true;
    janela.qtdeNaoConsultado = 3;
    platform::ui::ModalInterceptor modal;
    modal.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    janela.gerenciaConsultaClienteSefaz();
    EXPECT_TRUE(modal.shown().empty());
    EXPECT_FALSE(janela.bloqueado);
    EXPECT_EQ(janela.qtdeNaoConsultado, 0);
    EXPECT_EQ(nfe_.requestCount(), 0u);
}

TEST_F(Janela, checkRunsWhenShownAndColoursItsLines) {
    auto pedidos = lista("2001,2003,2005,2012");
    TF_ConsultaClienteSefazMultiSelecao janela(db_, http_, dialogs_, *pedidos);
    platform::ui::ModalInterceptor modal;
    modal.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    modal.then([&](QDialog& d) {
        auto& j = static_cast<TF_ConsultaClienteSefazMultiSelecao&>(d);
        ASSERT_TRUE(QTest::qWaitFor([&] { return j.consultaConcluida(); }, 60000));
        EXPECT_EQ(j.windowTitle().toStdString(), "Consulta Cliente Sefaz");
        EXPECT_EQ(j.barraProgressoConsulta->maximum(), 4);
        EXPECT_EQ(j.barraProgressoConsulta->value(), 4);
        // done, with its counts (2005's middleware error is no definite answer)
        EXPECT_EQ(j.lblConsultandoPedido->text().toStdString(),
                  "Consulta concluída: 3 pedido(s), 1 bloqueado(s), 1 não consultado(s).");
        const auto* modelo = j.cxGridConsulta->view()->model();
        ASSERT_EQ(modelo->rowCount(), 3);
        QStringList legendas;
        for (int c = 0; c < modelo->columnCount(); ++c) {
            if (!j.cxGridConsulta->view()->isColumnHidden(c)) {
                legendas << modelo->headerData(c, Qt::Horizontal).toString();
            }
        }
        EXPECT_EQ(legendas.join('|').toStdString(),
                  "Pedido|Cliente|Situação Sefaz|Bloqueado");  // COR hidden
        const auto texto = [&](int r, int c) {
            return modelo->data(modelo->index(r, c)).toString().toStdString();
        };
        const auto cor = [&](int r) {
            return modelo->data(modelo->index(r, 2), Qt::ForegroundRole).value<QColor>();
        };
        EXPECT_EQ(texto(0, 2), "BLOQUEADO");
        EXPECT_EQ(texto(0, 3), "SIM");
        EXPECT_EQ(texto(1, 2), "HABILITADO");
        EXPECT_EQ(texto(2, 2), "ISENTO");
        EXPECT_EQ(cor(0), QColor(Qt::red));
        EXPECT_EQ(cor(1), QColor(Qt::darkGreen));
        EXPECT_EQ(cor(2), QColor(Qt::darkGreen));
        d.accept();
    });
    janela.gerenciaConsultaClienteSefaz();
    EXPECT_TRUE(modal.verifyDone());
    EXPECT_FALSE(janela.bloqueado);  // the last order checked was enabled
    EXPECT_EQ(janela.sMsg.toStdString(), "101");
    EXPECT_EQ(janela.qtdeNaoConsultado, 1);
    EXPECT_EQ(pedidos->value(0, pedidos->fieldIndex("SELECIONADO")).toInt(), 0);
    EXPECT_EQ(pedidos->value(1, pedidos->fieldIndex("SELECIONADO")).toInt(), 1);
    EXPECT_FALSE(pedidos->controlsDisabled());
}

// Pictures of the window before its check starts, while order 2010's reply
// is held back, and once it is done.
struct Fotos {
    QImage antes, durante, depois;
};

TEST_F(Janela, isOnTheScreenWithItsBarMovingWhileAReplyIsHeldBack) {
    // 2001 and 2013: a customer found blocked; 2008: a private person; 2010:
    // the customer whose reply the middleware holds back
    auto pedidos = lista("2001,2008,2010,2013");
    nfe_.holdReplies(doCnpj(kCnpjSegurado));
    TF_ConsultaClienteSefazMultiSelecao janela(db_, http_, dialogs_, *pedidos);
    Fotos fotos;
    bool segurada = false;
    // Looks in while the check waits for the reply, then lets the reply go.
    QTimer vigia;
    vigia.setInterval(1);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        // once the bar has passed 2001 and 2008 and 2010's request is held
        if (segurada || janela.barraProgressoConsulta->value() < 2 || !pediu(kCnpjSegurado)) {
            return;
        }
        segurada = true;
        EXPECT_TRUE(naTela(janela));
        EXPECT_FALSE(janela.consultaConcluida());
        EXPECT_EQ(janela.barraProgressoConsulta->maximum(), 4);
        EXPECT_EQ(janela.barraProgressoConsulta->value(), 2);
        EXPECT_EQ(janela.lblConsultandoPedido->text().toStdString(),
                  "Consultando o Pedido... 2010");
        EXPECT_EQ(janela.memPedidos.recordCount(), 2);
        // the window does not close while its check runs
        janela.reject();
        EXPECT_TRUE(janela.isVisible());
        fotos.durante = janela.grab().toImage();
        nfe_.releaseHeld();
    });
    vigia.start();

    platform::ui::ModalInterceptor modal;
    modal.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    modal.then([&](QDialog& d) {
        // on the screen before its check has started
        EXPECT_TRUE(naTela(d));
        EXPECT_FALSE(janela.consultaConcluida());
        EXPECT_EQ(janela.barraProgressoConsulta->value(), 0);
        EXPECT_TRUE(janela.lblConsultandoPedido->text().isEmpty());
        EXPECT_EQ(janela.memPedidos.recordCount(), 0);
        fotos.antes = janela.grab().toImage();

        ASSERT_TRUE(QTest::qWaitFor([&] { return janela.consultaConcluida(); }, 60000));
        EXPECT_TRUE(segurada);
        EXPECT_EQ(janela.barraProgressoConsulta->value(), 4);
        EXPECT_EQ(janela.lblConsultandoPedido->text().toStdString(),
                  "Consulta concluída: 4 pedido(s), 2 bloqueado(s), 0 não consultado(s).");
        // the last line, 2013 blocked, shows its red: it is not left selected
        const QTableView* grade = janela.cxGridConsulta->view();
        ASSERT_EQ(grade->model()->rowCount(), 4);
        const QModelIndex ultima = grade->model()->index(3, 2);
        EXPECT_EQ(grade->model()->data(ultima).toString().toStdString(), "BLOQUEADO");
        EXPECT_FALSE(grade->selectionModel()->isRowSelected(3, {}));
        EXPECT_TRUE(temVermelho(grade->viewport()->grab(grade->visualRect(ultima)).toImage()));
        QApplication::processEvents();  // lays the label's longer text out
        fotos.depois = janela.grab().toImage();
        d.accept();
    });
    janela.gerenciaConsultaClienteSefaz();
    EXPECT_TRUE(modal.verifyDone());
    EXPECT_EQ(nfe_.requestCount(), 2u);
    EXPECT_FALSE(fotos.antes.isNull());
    EXPECT_FALSE(fotos.durante.isNull());
    EXPECT_FALSE(fotos.depois.isNull());
}

TEST_F(Janela, staysModalUntilItsCheckIsDone) {
    auto pedidos = lista("2008,2010");
    nfe_.holdReplies(doCnpj(kCnpjSegurado));
    TF_ConsultaClienteSefazMultiSelecao janela(db_, http_, dialogs_, *pedidos);
    bool segurada = false;
    QTimer vigia;
    vigia.setInterval(1);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (!segurada && pediu(kCnpjSegurado)) {
            segurada = true;
            // the workspace behind it takes no input while the reply is awaited
            EXPECT_EQ(QApplication::activeModalWidget(), &janela);
            EXPECT_TRUE(naTela(janela));
            nfe_.releaseHeld();
        } else if (janela.consultaConcluida() && janela.isVisible()) {
            EXPECT_EQ(QApplication::activeModalWidget(), &janela);
            janela.accept();
        }
    });
    vigia.start();
    // Without a modal handler: the window's own modal loop.
    janela.gerenciaConsultaClienteSefaz();
    EXPECT_TRUE(segurada);
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    EXPECT_EQ(janela.memPedidos.recordCount(), 2);
}

// When the middleware gives no reply, the orders stay ticked as "ISENTO",
// and the planner is told how many went unchecked and why while the window
// is open, before the export goes on.
TEST_F(Janela, ordersWithoutAReplyAreToldWithTheirCountAndReason) {
    const std::string endereco = "http://127.0.0.1:" + std::to_string(nfe_.port());
    struct Caso {
        const char* nome;
        bool semServico;  // nobody listens at the address any more
        std::string motivo;
    };
    const Caso casos[] = {
        {"time-out", false, "o middleware NF-e (" + endereco + ") não respondeu em 300 ms"},
        {"unreachable", true, "a conexão com o middleware NF-e (" + endereco + ") foi recusada"},
    };
    integracao::OpcoesConsultaSefaz opcoes;
    opcoes.tempoLimiteMs = 300;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.semServico) {
            nfe_.stop();
        } else {
            nfe_.holdReplies([](const sim::Request&) { return true; });
        }
        // 2001's customer is blocked and 2003's enabled when answered; 2008 is
        // a private person, checked without a query
        auto pedidos = lista("2001,2003,2008");
        TF_ConsultaClienteSefazMultiSelecao janela(db_, http_, dialogs_, *pedidos, opcoes);
        dialogs_.expectWarning(QString::fromStdString(
            "Atenção! 2 pedido(s) ficaram sem resposta da SEFAZ porque " + c.motivo +
            ". Esses pedidos seguem na exportação sem a consulta."));
        platform::ui::ModalInterceptor modal;
        modal.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        modal.then([&](QDialog& d) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return janela.consultaConcluida(); }, 60000));
            EXPECT_TRUE(dialogs_.verifyDone());  // told while the window is open
            EXPECT_EQ(janela.lblConsultandoPedido->text().toStdString(),
                      "Consulta concluída: 3 pedido(s), 0 bloqueado(s), 2 não consultado(s).");
            d.accept();
        });
        janela.gerenciaConsultaClienteSefaz();
        EXPECT_TRUE(modal.verifyDone());
        nfe_.releaseHeld();
        ASSERT_EQ(janela.resultado().linhas.size(), 3u);
        EXPECT_EQ(janela.resultado().linhas[0].SITUACAO.toStdString(), "ISENTO");
        EXPECT_EQ(janela.resultado().linhas[1].SITUACAO.toStdString(), "ISENTO");
        EXPECT_EQ(janela.resultado().linhas[2].SITUACAO.toStdString(), "HABILITADO");
        EXPECT_EQ(janela.resultado().semResposta, 2);
        for (int linha = 0; linha < 3; ++linha) {
            EXPECT_EQ(pedidos->value(linha, pedidos->fieldIndex("SELECIONADO")).toInt(), 1);
        }
    }
}

// The strip shows the rows passed and the time while a reply is awaited;
// Cancelar ends the check once the replies in flight come or fail: what was
// answered keeps its result, the order still waiting stays ticked and
// unwritten and is told with the others left unanswered.
TEST_F(Janela, cancelarStopsTheCheckAfterTheRepliesInFlight) {
    // 2010's reply is held back until the stop is asked; 2015's customer
    // answers only after 15 s, which the stop does not wait for
    auto pedidos = lista("2001,2008,2010,2015");
    nfe_.holdReplies(doCnpj(kCnpjSegurado));
    TF_ConsultaClienteSefazMultiSelecao janela(db_, http_, dialogs_, *pedidos);
    bool cancelado = false;
    QTimer vigia;
    vigia.setInterval(1);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (cancelado || janela.barraProgressoConsulta->value() < 2 || !pediu(kCnpjSegurado)) {
            return;
        }
        cancelado = true;
        EXPECT_TRUE(janela.pnlAndamento->isVisible());
        janela.pnlAndamento->atualiza();
        EXPECT_EQ(janela.pnlAndamento->rotulo()->text().left(7).toStdString(), "2 de 4 ");
        QTest::mouseClick(janela.pnlAndamento->botaoCancelar(), Qt::LeftButton);
        EXPECT_FALSE(janela.pnlAndamento->botaoCancelar()->isEnabled());
        nfe_.releaseHeld();
    });
    vigia.start();
    dialogs_.expectWarning(QStringLiteral(
        "Atenção! 1 pedido(s) ficaram sem resposta da SEFAZ porque a consulta foi interrompida "
        "pelo usuário. Esses pedidos seguem na exportação sem a consulta."));
    platform::ui::ModalInterceptor modal;
    modal.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    modal.then([&](QDialog& d) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return janela.consultaConcluida(); }, 10000));
        EXPECT_TRUE(cancelado);
        EXPECT_FALSE(janela.pnlAndamento->isVisible());
        EXPECT_EQ(janela.lblConsultandoPedido->text().toStdString(),
                  "Consulta interrompida pelo usuário: 3 pedido(s), 1 bloqueado(s), 1 não "
                  "consultado(s).");
        EXPECT_EQ(janela.memPedidos.recordCount(), 3);
        d.accept();
    });
    janela.gerenciaConsultaClienteSefaz();
    EXPECT_TRUE(modal.verifyDone());
    EXPECT_TRUE(janela.resultado().interrompida);
    EXPECT_EQ(pedidos->value(0, pedidos->fieldIndex("SELECIONADO")).toInt(), 0);
    EXPECT_EQ(pedidos->value(3, pedidos->fieldIndex("SELECIONADO")).toInt(), 1);
    EXPECT_EQ(linhas("select sequencial_pedido, coalesce(situacao_sintegra, '-') from "
                     "nimbo_ven.pedido where sequencial_pedido in (2001, 2008, 2010, 2015) "
                     "order by 1"),
              "2001|B\n2008|H\n2010|H\n2015|-\n");
}

}  // namespace
}  // namespace fiscaltest
