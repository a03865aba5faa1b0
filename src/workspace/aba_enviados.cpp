#include "workspace/aba_enviados.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/data_grid.h"

namespace integracao {

AbaEnviados::AbaEnviados(platform::db::Connection& db, QWidget* parent)
    : ListaPedidos(TipoLista::Enviados, db, QStringLiteral("tabPedidoEnviado"),
                   QStringLiteral("Q_PedidosEnviados"), QStringLiteral("cxGridEnviados"),
                   QStringLiteral("cxGridEnviadosDBTV"), parent) {
    adicionaSelecao(QStringLiteral("cxGridEnviadosDBTVSELECIONADO"));
    adicionaColunas({
        {"cxGridEnviadosDBTVSEQUENCIAL_PEDIDO", "SEQUENCIAL_PEDIDO", "Pedido"},
        {"cxGridEnviadosDBTVRAZAO_SOCIAL", "RAZAO_SOCIAL", "Cliente"},
        {"cxGridEnviadosDBTVNomeFantasia", "NOME_FANTAZIA", "Nome Fantasia"},
        {"cxGridEnviadosDBTVColumn1", "BAIRRO", "Bairro"},
        {"cxGridEnviadosDBTVColumn2", "CIDADE", "Cidade"},
        {"cxGridEnviadosDBTVColumn3", "REPRESENTANTE", "Vendedor"},
        {"cxGridEnviadosDBTVPEDIDO_INATIVO", "PEDIDO_INATIVO", "", false},
        {"cxGridEnviadosDBTVDESCRICAO_SETOR_ENTREGA", "DESCRICAO_SETOR_ENTREGA", "Setor Entrega"},
        {"cxGridEnviadosDBTVDATA_EMISSAO", "DATA_EMISSAO", "Emissão"},
        {"cxGridEnviadosDBTVDATA_ENTRADA", "DATA_ENTREGA", "Entrega"},
        {"cxGridEnviadosDBTVTOTAL_PESO", "TOTAL_PESO", "Peso"},
        {"cxGridEnviadosDBTVTOTAL_QTDE", "TOTAL_QTDE", "Volumes"},
        {"cxGridEnviadosDBTVNOME_ARQUIVO", "NOME_ARQUIVO", "Arquivo"},
    });
    adicionaOcultas(QStringLiteral("cxGridEnviadosDBTV"),
                    {"CODIGO_CLIENTE", "ENDERECO", "CIDADE", "UF", "CEP", "TELEFONE", "FAX",
                     "ESTADO", "SITUACAO", "OBSERVACAO_PEDIDO", "DATA_ENTREGA", "VALOR_TOTAL",
                     "TEMPO_SERVICO", "NUMERO", "BAIRRO", "SEQUENCIAL_REGIAO_VENDA", "NOME"});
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
    grade()->setTextColorHook([this](int linha, int) { return corTexto(linha); });

    pnlBotoesSelecaoEnviados = new QFrame(this);
    pnlBotoesSelecaoEnviados->setObjectName(QStringLiteral("pnlBotoesSelecaoEnviados"));
    auto* botoes = new QHBoxLayout(pnlBotoesSelecaoEnviados);
    botoes->setContentsMargins(2, 2, 2, 2);
    b_SelecionarTodosEnviados =
        botao(pnlBotoesSelecaoEnviados, QStringLiteral("b_SelecionarTodosEnviados"),
              QStringLiteral("Selecionar Todos"), QStyle::SP_DialogApplyButton);
    b_DesmarcarTodosEnviados =
        botao(pnlBotoesSelecaoEnviados, QStringLiteral("b_DesmarcarTodosEnviados"),
              QStringLiteral("Desmarcar Todos"), QStyle::SP_DialogResetButton);
    b_InverterSelecaoEnviados =
        botao(pnlBotoesSelecaoEnviados, QStringLiteral("b_InverterSelecaoEnviados"),
              QStringLiteral("Inverter Seleção"), QStyle::SP_BrowserReload);
    SpeedButton1 =
        botao(pnlBotoesSelecaoEnviados, QStringLiteral("SpeedButton1"),
              QStringLiteral("Gerar arquivo de Conferência no Excel"), QStyle::SP_DialogSaveButton);
    for (QToolButton* b :
         {b_SelecionarTodosEnviados, b_DesmarcarTodosEnviados, b_InverterSelecaoEnviados}) {
        botoes->addWidget(b);
    }
    botoes->addStretch(1);
    botoes->addWidget(SpeedButton1);
    corpo()->addWidget(pnlBotoesSelecaoEnviados);
}

std::optional<QColor> AbaEnviados::corTexto(int linha) const {
    const std::string situacao = grade()->fieldValue(linha, QStringLiteral("SITUACAO")).toString();
    return situacao == "C" || situacao == "R" ? QColor(Qt::red) : QColor(Qt::black);
}

}  // namespace integracao
