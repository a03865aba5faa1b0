/*
 * Builds the list of inconsistent orders on top of ListaPedidos, with the reason for each order
 * among its columns and a print button below the grid. The constructor follows the order of its
 * sister tabs: columns, hidden fields, widths, concluiColunas(), then the bar. It differs in
 * adding no tick column and no selection buttons, and in holding a print object tied to the grid
 * for the tab's whole life.
 */
#include "workspace/aba_inconsistentes.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace integracao {

// PrintGridInconsistentes takes the grid from grade() in the initializer list. That works because
// a base class is built before the members of the derived class, so ListaPedidos is already
// complete at this point.
AbaInconsistentes::AbaInconsistentes(platform::db::Connection& db, QWidget* parent)
    : ListaPedidos(TipoLista::Inconsistentes, db, QStringLiteral("tabPedidosInconsistente"),
                   QStringLiteral("Q_PedidosInconsistente"), QStringLiteral("cxGridInconsistentes"),
                   QStringLiteral("cxGridInsocnsistentesDBTV"), parent),
      PrintGridInconsistentes(*grade()) {
    // The view and its columns share this prefix, which is spelled differently from the grid's
    // name, cxGridInconsistentes. Code that finds a column by name has to use the spelling given
    // here.
    const QString p = QStringLiteral("cxGridInsocnsistentesDBTV");
    // The heading "Motivo" belongs to SITUACAO_SINTEGRA, a different field from the SITUACAO that
    // is listed among the hidden ones below.
    adicionaColunas({
        {"cxGridInsocnsistentesDBTVSEQUENCIAL_PEDIDO", "SEQUENCIAL_PEDIDO",
         QT_TRANSLATE_NOOP("ListaPedidos", "Pedido")},
        {"cxGridInsocnsistentesDBTVSEQUENCIAL_ROMANEIO", "SEQUENCIAL_ROMANEIO",
         QT_TRANSLATE_NOOP("ListaPedidos", "Romaneio")},
        {"cxGridInsocnsistentesDBTVSITUACAO_SINTEGRA", "SITUACAO_SINTEGRA",
         QT_TRANSLATE_NOOP("ListaPedidos", "Motivo")},
        {"cxGridInsocnsistentesDBTVRAZAO_SOCIAL", "RAZAO_SOCIAL",
         QT_TRANSLATE_NOOP("ListaPedidos", "Razão Social")},
        {"cxGridInsocnsistentesDBTVNomeFantasia", "NOME_FANTAZIA",
         QT_TRANSLATE_NOOP("ListaPedidos", "Nome Fantasia")},
        {"cxGridInsocnsistentesDBTVColumn1", "BAIRRO", QT_TRANSLATE_NOOP("ListaPedidos", "Bairro")},
        {"cxGridInsocnsistentesDBTVColumn2", "CIDADE", QT_TRANSLATE_NOOP("ListaPedidos", "Cidade")},
        {"cxGridInsocnsistentesDBTVColumn3", "REPRESENTANTE",
         QT_TRANSLATE_NOOP("ListaPedidos", "Vendedor")},
        {"cxGridInsocnsistentesDBTVDESCRICAO_SETOR_ENTREGA", "DESCRICAO_SETOR_ENTREGA",
         QT_TRANSLATE_NOOP("ListaPedidos", "Setor Entrega")},
        {"cxGridInsocnsistentesDBTVDATA_EMISSAO", "DATA_EMISSAO",
         QT_TRANSLATE_NOOP("ListaPedidos", "Emissão")},
        {"cxGridInsocnsistentesDBTVDATA_ENTREGA", "DATA_ENTREGA",
         QT_TRANSLATE_NOOP("ListaPedidos", "Entrega")},
        {"cxGridInsocnsistentesDBTVTOTAL_PESO", "TOTAL_PESO",
         QT_TRANSLATE_NOOP("ListaPedidos", "Peso")},
        {"cxGridInsocnsistentesDBTVTOTAL_QTDE", "TOTAL_QTDE",
         QT_TRANSLATE_NOOP("ListaPedidos", "Volumes")},
        {"cxGridInsocnsistentesDBTVRegiaoVenda", "NOME",
         QT_TRANSLATE_NOOP("ListaPedidos", "Região Venda")},
    });
    // CIDADE, BAIRRO and NOME stand here as well as among the visible columns, so one field can be
    // tied to two column names; the name, not the field, tells them apart.
    adicionaOcultas(
        p, {"PEDIDO_INATIVO", "CODIGO_CLIENTE", "ENDERECO", "CIDADE", "UF", "CEP", "TELEFONE",
            "FAX", "ESTADO", "SITUACAO", "ID_ENTRADA", "NUMERO", "BAIRRO", "VALOR_TOTAL",
            "TEMPO_SERVICO", "OBSERVACAO_PEDIDO", "SEQUENCIAL_REGIAO_VENDA", "NOME"});

    // Keyed by query field, so the 130 for NOME is the width of "Região Venda".
    // DESCRICAO_SETOR_ENTREGA has no entry and gets no width from this list.
    defineLarguras({{"SEQUENCIAL_PEDIDO", 75},
                    {"SEQUENCIAL_ROMANEIO", 75},
                    {"SITUACAO_SINTEGRA", 140},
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
    // Comes after the last column and width: a column declared later would miss whatever the base
    // does when it finishes the set.
    concluiColunas();
    pnlBarraInconsistentes = new QFrame(this);
    pnlBarraInconsistentes->setObjectName(QStringLiteral("pnlBarraInconsistentes"));
    auto* barra = new QHBoxLayout(pnlBarraInconsistentes);
    barra->setContentsMargins(2, 2, 2, 2);
    // The button is created with the bar as its parent, but the layout places it only through
    // addWidget below. Its click is not connected here.
    SpeedButton3 = botao(pnlBarraInconsistentes, QStringLiteral("SpeedButton3"),
                         QCoreApplication::translate("ListaPedidos", "Imprimir"),
                         QStyle::SP_FileDialogDetailedView,
                         QCoreApplication::translate("ListaPedidos", "Imprimir"));
    barra->addWidget(SpeedButton3);
    barra->addStretch(1);
    corpo()->addWidget(pnlBarraInconsistentes);
}

}  // namespace integracao
