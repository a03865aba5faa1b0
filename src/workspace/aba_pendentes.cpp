/*
 * Builds the list of orders waiting to be routed on top of ListaPedidos. The constructor declares
 * a tick column, the visible columns, the hidden fields and some extra columns for later use, sets
 * widths and calls concluiColunas(), then adds a bar with the selection buttons on the left and
 * the Excel button on the right. After construction this class has no behaviour of its own:
 * loading, ticking and exporting lie with the base or with whoever uses the public buttons.
 */
#include "workspace/aba_pendentes.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace integracao {

// TipoLista::Pendentes tells the base which of the order lists this is; the four texts name the
// tab, the query, the grid and its view, in that order.
AbaPendentes::AbaPendentes(platform::db::Connection& db, QWidget* parent)
    : ListaPedidos(TipoLista::Pendentes, db, QStringLiteral("tabPedidoPendente"),
                   QStringLiteral("Q_Pedidos"), QStringLiteral("cxGridPendentes"),
                   QStringLiteral("cxGridPendentesDBTV"), parent) {
    // Declared ahead of the data columns, as in the tab of sent orders. The selection buttons made
    // below have a meaning only in a list with this column.
    adicionaSelecao(QStringLiteral("cxGridPendentesDBTVSELECIONADO"));
    // Several names say nothing of their field: Column1 is SEQUENCIAL_ROMANEIO here, whereas in
    // the other two tabs it is BAIRRO, so code must not be copied between tabs by column name. The
    // entry for DESCRICAO_SETOR_ENTREGA lacks the DBTV part in its name, and it writes out the
    // fourth value, true, because the values go by position and it needs the fifth.
    adicionaColunas({
        {"cxGridPendentesDBTVSEQUENCIAL_PEDIDO", "SEQUENCIAL_PEDIDO",
         QT_TRANSLATE_NOOP("ListaPedidos", "Pedido")},
        {"cxGridPendentesDBTVColumn1", "SEQUENCIAL_ROMANEIO",
         QT_TRANSLATE_NOOP("ListaPedidos", "Romaneio")},
        {"cxGridPendentesDBTVRAZAO_SOCIAL", "RAZAO_SOCIAL",
         QT_TRANSLATE_NOOP("ListaPedidos", "Razão Social")},
        {"cxGridPendentesDBTVNomeFantasia", "NOME_FANTAZIA",
         QT_TRANSLATE_NOOP("ListaPedidos", "Nome Fantasia")},
        {"cxGridPendentesDBTVColumn2", "BAIRRO", QT_TRANSLATE_NOOP("ListaPedidos", "Bairro")},
        {"cxGridPendentesDBTVColumn3", "CIDADE", QT_TRANSLATE_NOOP("ListaPedidos", "Cidade")},
        {"cxGridPendentesDBTVColumn4", "REPRESENTANTE",
         QT_TRANSLATE_NOOP("ListaPedidos", "Vendedor")},
        {"cxGridPendentesDBTVPEDIDO_INATIVO", "PEDIDO_INATIVO", "", false},
        {"cxGridPendentesDESCRICAO_SETOR_ENTREGA", "DESCRICAO_SETOR_ENTREGA",
         QT_TRANSLATE_NOOP("ListaPedidos", "Setor Entrega"), true, 150},
        {"cxGridPendentesDBTVDATA_EMISSAO", "DATA_EMISSAO",
         QT_TRANSLATE_NOOP("ListaPedidos", "Emissão")},
        {"cxGridPendentesDBTVDATA_ENTREGA", "DATA_ENTREGA",
         QT_TRANSLATE_NOOP("ListaPedidos", "Entrega")},
        {"cxGridPendentesDBTVTOTAL_PESO", "TOTAL_PESO", QT_TRANSLATE_NOOP("ListaPedidos", "Peso")},
        {"cxGridPendentesDBTVTOTAL_QTDE", "TOTAL_QTDE",
         QT_TRANSLATE_NOOP("ListaPedidos", "Volumes")},
    });
    // These fields stay out of sight but keep a column name under the view's prefix. CIDADE,
    // BAIRRO and NOME also have a visible column.
    adicionaOcultas(QStringLiteral("cxGridPendentesDBTV"),
                    {"CODIGO_CLIENTE", "ENDERECO", "CIDADE", "UF", "CEP", "TELEFONE", "FAX",
                     "ESTADO", "SITUACAO", "ID_ENTRADA", "NUMERO", "BAIRRO", "VALOR_TOTAL",
                     "TEMPO_SERVICO", "OBSERVACAO_PEDIDO", "SEQUENCIAL_REGIAO_VENDA", "NOME"});
    // Declared in a call of its own, so "Região Venda" follows the hidden fields in the order of
    // declaration instead of standing with the other visible columns.
    adicionaColunas({{"cxGridPendentesDBTVRegiaoVenda", "NOME",
                      QT_TRANSLATE_NOOP("ListaPedidos", "Região Venda")}});
    // Kept for the generation; the grid offers no column chooser to show them.
    adicionaColunas({
        {"cxGridPendentesDBTVCODIGO_REPRESENTANTE", "CODIGO_REPRESENTANTE", "", false},
        {"cxGridPendentesDBTVREPRESENTANTE", "REPRESENTANTE", "", false},
    });

    // REPRESENTANTE belongs to two columns, the visible "Vendedor" and a hidden one declared just
    // above, so this field name does not single out one column.
    defineLarguras({{"SEQUENCIAL_PEDIDO", 75},
                    {"SEQUENCIAL_ROMANEIO", 75},
                    {"RAZAO_SOCIAL", 220},
                    {"NOME_FANTAZIA", 180},
                    {"BAIRRO", 130},
                    {"CIDADE", 130},
                    {"REPRESENTANTE", 130},
                    {"DATA_EMISSAO", 130},
                    {"DATA_ENTREGA", 90},
                    {"TOTAL_PESO", 90},
                    {"TOTAL_QTDE", 70},
                    {"NOME", 130}});
    // Ends the column stage; the three calls of adicionaColunas and the widths all have to come
    // before it.
    concluiColunas();
    pnlBotoesSelecao = new QFrame(this);
    pnlBotoesSelecao->setObjectName(QStringLiteral("pnlBotoesSelecao"));
    auto* botoes = new QHBoxLayout(pnlBotoesSelecao);
    botoes->setContentsMargins(2, 2, 2, 2);
    b_SelecionarTodos = botao(pnlBotoesSelecao, QStringLiteral("b_SelecionarTodos"),
                              QCoreApplication::translate("ListaPedidos", "Selecionar Todos"),
                              QStyle::SP_DialogApplyButton,
                              QCoreApplication::translate("ListaPedidos", "Selecionar Todos"));
    b_DesmarcarTodos = botao(pnlBotoesSelecao, QStringLiteral("b_DesmarcarTodos"),
                             QCoreApplication::translate("ListaPedidos", "Desmarcar Todos"),
                             QStyle::SP_DialogResetButton,
                             QCoreApplication::translate("ListaPedidos", "Desmarcar Todos"));
    b_InverterSelecao = botao(pnlBotoesSelecao, QStringLiteral("b_InverterSelecao"),
                              QCoreApplication::translate("ListaPedidos", "Inverter Seleção"),
                              QStyle::SP_ArrowRight,
                              QCoreApplication::translate("ListaPedidos", "Inverter Seleção"));
    // Made together with the other buttons but added to the layout last, after the stretch, which
    // places it at the right edge.
    btnExportaExcel = botaoExcel(pnlBotoesSelecao, QStringLiteral("btnExportaExcel"));
    for (QToolButton* b : {b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao}) {
        botoes->addWidget(b);
    }
    botoes->addStretch(1);
    botoes->addWidget(btnExportaExcel);
    corpo()->addWidget(pnlBotoesSelecao);
}

}  // namespace integracao
