// The "Consulta Cliente Sefaz" window: shown only when a ticked order needs
// the check, its lines coloured by their outcome, the list's ticks taken
// from the blocked customers' orders.

#include <QColor>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>

#include "fiscal/consulta_cliente_sefaz_multi_selecao.h"
#include "fixture.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/modal.h"

namespace fiscaltest {
namespace {

using integracao::TF_ConsultaClienteSefazMultiSelecao;

using Janela = SefazTest;

TEST_F(Janela, noWindowWhenNoTickedOrderNeedsTheCheck) {
    // 2012's category does not ask for it; 2001 is not ticked
    auto pedidos = lista("2001,2012");
    // The list is sorted by SEQUENCIAL_PEDIDO, so row 0 is 2001; with its tick removed, 2012 is
    // the only ticked order left.
    pedidos->setValue(0, pedidos->fieldIndex("SELECIONADO"), platform::Value(0));
    TF_ConsultaClienteSefazMultiSelecao janela(db_, http_, *pedidos);
    // Stale results are planted here so that the checks after the call prove they are reset even
    // when no window opens.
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
    TF_ConsultaClienteSefazMultiSelecao janela(db_, http_, *pedidos);
    platform::ui::ModalInterceptor modal;
    modal.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    // The step runs while the dialog is up, and by then the check is over: the bar already stands
    // at its maximum.
    modal.then([&](QDialog& d) {
        auto& j = static_cast<TF_ConsultaClienteSefazMultiSelecao&>(d);
        EXPECT_EQ(j.windowTitle().toStdString(), "Consulta Cliente Sefaz");
        // The bar counts the four orders of the list, 2012 included, while the grid gets three
        // lines and the label stops at 2005, the last order consulted.
        EXPECT_EQ(j.barraProgressoConsulta->maximum(), 4);
        EXPECT_EQ(j.barraProgressoConsulta->value(), 4);
        EXPECT_EQ(j.lblConsultandoPedido->text().toStdString(), "Consultando o Pedido... 2005");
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
        // The indexes are the model's, hidden columns included. COR must therefore stay behind the
        // four visible columns, or columns 2 and 3 would no longer be the situation and the
        // blocked flag.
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
        // Closing the dialog ends the modal call; gerenciaConsultaClienteSefaz returns only after
        // that.
        d.accept();
    });
    janela.gerenciaConsultaClienteSefaz();
    EXPECT_TRUE(modal.verifyDone());
    EXPECT_FALSE(janela.bloqueado);  // the last order checked was enabled
    EXPECT_EQ(janela.sMsg.toStdString(), "101");
    EXPECT_EQ(janela.qtdeNaoConsultado, 1);
    // Row 0 is 2001, whose customer came out blocked, so its tick is gone; row 1 is 2003, enabled,
    // and keeps it. The list's controls must also be enabled again at the end.
    EXPECT_EQ(pedidos->value(0, pedidos->fieldIndex("SELECIONADO")).toInt(), 0);
    EXPECT_EQ(pedidos->value(1, pedidos->fieldIndex("SELECIONADO")).toInt(), 1);
    EXPECT_FALSE(pedidos->controlsDisabled());
}

}  // namespace
}  // namespace fiscaltest
