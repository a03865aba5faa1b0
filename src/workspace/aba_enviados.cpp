/*
 * Builds the list of orders already sent on top of ListaPedidos, which supplies the query, the
 * grid and the helpers called here. The constructor declares the columns, then their widths,
 * closes that stage with concluiColunas(), and afterwards puts a bar of buttons and a red legend
 * into the base's body. From then on the grid asks corTexto() for the text colour of a row, and
 * corTexto() reads the order's SITUACAO back through the same grid. The constructor connects no
 * clicks itself; the buttons are public members.
 */
#include "workspace/aba_enviados.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/data_grid.h"

namespace integracao {

// The last name handed to the base, cxGridEnviadosDBTV, is also the prefix of the column names
// written out below, so a new column should follow it. The base is complete before the body
// starts, which is why grade(), corpo() and botao() can be used there.
AbaEnviados::AbaEnviados(platform::db::Connection& db, QWidget* parent)
    : ListaPedidos(TipoLista::Enviados, db, QStringLiteral("tabPedidoEnviado"),
                   QStringLiteral("Q_PedidosEnviados"), QStringLiteral("cxGridEnviados"),
                   QStringLiteral("cxGridEnviadosDBTV"), parent) {
    adicionaSelecao(QStringLiteral("cxGridEnviadosDBTVSELECIONADO"));
    // Each entry gives the column's name, the query field and the heading. Name and field need not
    // agree: the column ending in DATA_ENTRADA shows DATA_ENTREGA, and Column1 shows BAIRRO.
    // QT_TRANSLATE_NOOP only marks a heading for the translation tools and leaves the literal as
    // it is, so the translation has to be looked up later under the same "ListaPedidos" context.
    adicionaColunas({
        {"cxGridEnviadosDBTVSEQUENCIAL_PEDIDO", "SEQUENCIAL_PEDIDO",
         QT_TRANSLATE_NOOP("ListaPedidos", "Pedido")},
        {"cxGridEnviadosDBTVRAZAO_SOCIAL", "RAZAO_SOCIAL",
         QT_TRANSLATE_NOOP("ListaPedidos", "Cliente")},
        {"cxGridEnviadosDBTVNomeFantasia", "NOME_FANTAZIA",
         QT_TRANSLATE_NOOP("ListaPedidos", "Nome Fantasia")},
        {"cxGridEnviadosDBTVColumn1", "BAIRRO", QT_TRANSLATE_NOOP("ListaPedidos", "Bairro")},
        {"cxGridEnviadosDBTVColumn2", "CIDADE", QT_TRANSLATE_NOOP("ListaPedidos", "Cidade")},
        {"cxGridEnviadosDBTVColumn3", "REPRESENTANTE",
         QT_TRANSLATE_NOOP("ListaPedidos", "Vendedor")},
        {"cxGridEnviadosDBTVPEDIDO_INATIVO", "PEDIDO_INATIVO", "", false},
        {"cxGridEnviadosDBTVDESCRICAO_SETOR_ENTREGA", "DESCRICAO_SETOR_ENTREGA",
         QT_TRANSLATE_NOOP("ListaPedidos", "Setor Entrega")},
        {"cxGridEnviadosDBTVDATA_EMISSAO", "DATA_EMISSAO",
         QT_TRANSLATE_NOOP("ListaPedidos", "Emissão")},
        {"cxGridEnviadosDBTVDATA_ENTRADA", "DATA_ENTREGA",
         QT_TRANSLATE_NOOP("ListaPedidos", "Entrega")},
        {"cxGridEnviadosDBTVTOTAL_PESO", "TOTAL_PESO", QT_TRANSLATE_NOOP("ListaPedidos", "Peso")},
        {"cxGridEnviadosDBTVTOTAL_QTDE", "TOTAL_QTDE",
         QT_TRANSLATE_NOOP("ListaPedidos", "Volumes")},
        {"cxGridEnviadosDBTVNOME_ARQUIVO", "NOME_ARQUIVO",
         QT_TRANSLATE_NOOP("ListaPedidos", "Arquivo")},
    });
    // SITUACAO has no visible column, yet the row colour depends on it, so the query must keep
    // delivering it. CIDADE, BAIRRO and DATA_ENTREGA stand both here and among the columns above.
    adicionaOcultas(QStringLiteral("cxGridEnviadosDBTV"),
                    {"CODIGO_CLIENTE", "ENDERECO", "CIDADE", "UF", "CEP", "TELEFONE", "FAX",
                     "ESTADO", "SITUACAO", "OBSERVACAO_PEDIDO", "DATA_ENTREGA", "VALOR_TOTAL",
                     "TEMPO_SERVICO", "NUMERO", "BAIRRO", "SEQUENCIAL_REGIAO_VENDA", "NOME"});
    // Widths are keyed by query field, not by column name: the 90 for DATA_ENTREGA is meant for
    // the column whose name ends in DATA_ENTRADA.
    defineLarguras({{"SEQUENCIAL_PEDIDO", 75},
                    {"NOME_ARQUIVO", 200},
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
    concluiColunas();
    // The hook ignores the column number, so a whole row takes one colour. It captures a bare this
    // and is therefore valid only as long as the tab lives.
    grade()->setTextColorHook([this](int linha, int) { return corTexto(linha); });

    // The panel is a child of the tab and the legend a child of the panel, so Qt deletes them with
    // their parents; the members are plain pointers that own nothing.
    pnlBotoesSelecaoEnviados = new QFrame(this);
    pnlBotoesSelecaoEnviados->setObjectName(QStringLiteral("pnlBotoesSelecaoEnviados"));
    auto* botoes = new QHBoxLayout(pnlBotoesSelecaoEnviados);
    botoes->setContentsMargins(2, 2, 2, 2);
    b_SelecionarTodosEnviados =
        botao(pnlBotoesSelecaoEnviados, QStringLiteral("b_SelecionarTodosEnviados"),
              QCoreApplication::translate("ListaPedidos", "Selecionar Todos"),
              QStyle::SP_DialogApplyButton,
              QCoreApplication::translate("ListaPedidos", "Selecionar Todos"));
    b_DesmarcarTodosEnviados =
        botao(pnlBotoesSelecaoEnviados, QStringLiteral("b_DesmarcarTodosEnviados"),
              QCoreApplication::translate("ListaPedidos", "Desmarcar Todos"),
              QStyle::SP_DialogResetButton,
              QCoreApplication::translate("ListaPedidos", "Desmarcar Todos"));
    b_InverterSelecaoEnviados = botao(
        pnlBotoesSelecaoEnviados, QStringLiteral("b_InverterSelecaoEnviados"),
        QCoreApplication::translate("ListaPedidos", "Inverter Seleção"), QStyle::SP_ArrowRight,
        QCoreApplication::translate("ListaPedidos", "Inverter Seleção"));
    SpeedButton1 = botaoExcel(pnlBotoesSelecaoEnviados, QStringLiteral("SpeedButton1"));
    // The Excel button is left out of the loop because it goes to the other end of the bar, after
    // the legend and the stretch.
    for (QToolButton* b :
         {b_SelecionarTodosEnviados, b_DesmarcarTodosEnviados, b_InverterSelecaoEnviados}) {
        botoes->addWidget(b);
    }
    // What the red rows mean.
    lblLegenda = new QLabel(
        QCoreApplication::translate(
            "ListaPedidos", "Em vermelho: pedidos cancelados ou reprovados depois do envio"),
        pnlBotoesSelecaoEnviados);
    lblLegenda->setObjectName(QStringLiteral("lblLegendaEnviados"));
    lblLegenda->setStyleSheet(QStringLiteral("color: red;"));
    botoes->addSpacing(16);
    botoes->addWidget(lblLegenda);
    // The stretch takes the spare width, which keeps the selection buttons and the legend on the
    // left and pushes the Excel button to the right edge.
    botoes->addStretch(1);
    botoes->addWidget(SpeedButton1);
    corpo()->addWidget(pnlBotoesSelecaoEnviados);
}

// The result always holds a colour, although the type would allow none. The comparison is exact:
// "R" gives red, while "c", "C " with a trailing blank or an empty text gives black.
std::optional<QColor> AbaEnviados::corTexto(int linha) const {
    const std::string situacao = grade()->fieldValue(linha, QStringLiteral("SITUACAO")).toString();
    return situacao == "C" || situacao == "R" ? QColor(Qt::red) : QColor(Qt::black);
}

}  // namespace integracao
