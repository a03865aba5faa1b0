#include "workspace/aba_roteirizados.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/data_grid.h"

namespace integracao {

namespace {

const char* const kSqlRetorno =
    "SELECT R.CODIGO_EMPRESA, R.ID_RETORNO_ROTEIRIZADOR, R.DATA_IMPORTACAO,\n"
    "       CASE R.SITUACAO WHEN 'P' THEN 'Pendente' WHEN 'F' THEN 'Finalizado' END\n"
    "         AS SITUACAODESC,\n"
    "       R.SITUACAO, R.ARQUIVO, R.NOME_ARQUIVO, R.INCONSISTENCIAS\n"
    "  FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR R\n"
    " WHERE DATE_TRUNC('day', R.DATA_IMPORTACAO)\n"
    "       BETWEEN DATE_TRUNC('day', :DATA_INICIAL::timestamp)\n"
    "           AND DATE_TRUNC('day', :DATA_FINAL::timestamp)\n"
    "   AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    " ORDER BY R.ID_RETORNO_ROTEIRIZADOR";

const char* const kSqlDesfazer =
    "SELECT NIMBO_VEN.PKG_ROMANEIO_DESFAZER_ROTEIRIZADOS(\n"
    "           P_ID_RETORNO_ROTEIRIZADOR => :P_ID_RETORNO_ROTEIRIZADOR::numeric)";

}  // namespace

AbaRoteirizados::AbaRoteirizados(platform::db::Connection& db, QWidget* parent)
    : QWidget(parent),
      qryRetorno(db, "qryRetorno"),
      qryDesfazerRoteirizador(db, "qryDesfazerRoteirizador"),
      cxGridRota(new platform::ui::DataGrid(this)) {
    setObjectName(QStringLiteral("tabPedidoRoteirizado"));
    qryRetorno.setObjectName(QStringLiteral("qryRetorno"));
    qryRetorno.setSql(kSqlRetorno);
    qryDesfazerRoteirizador.setObjectName(QStringLiteral("qryDesfazerRoteirizador"));
    qryDesfazerRoteirizador.setSql(kSqlDesfazer);

    cxGridRota->setObjectName(QStringLiteral("cxGridRota"));
    cxGridRota->view()->setObjectName(QStringLiteral("cxGridRotaDBTableView1"));
    cxGridRota->setQuery(&qryRetorno);
    const QString v = QStringLiteral("cxGridRotaDBTableView1");
    cxGridRota->addColumn(v + "ID_RETORNO_ROTEIRIZADOR", "ID_RETORNO_ROTEIRIZADOR",
                          QCoreApplication::translate("AbaRoteirizados", "Código"));
    cxGridRota->addColumn(v + "DATA_IMPORTACAO", "DATA_IMPORTACAO",
                          QCoreApplication::translate("AbaRoteirizados", "Data Importação"));
    cxGridRota->addColumn(v + "INCONSISTENCIAS", "INCONSISTENCIAS",
                          QCoreApplication::translate("AbaRoteirizados", "Inconsistências"));
    cxGridRota->addColumn(v + "SITUACAODESC", "SITUACAODESC",
                          QCoreApplication::translate("AbaRoteirizados", "Situação"), false);
    cxGridRota->addColumn(v + "CODIGO_EMPRESA", "CODIGO_EMPRESA",
                          QCoreApplication::translate("AbaRoteirizados", "Empresa"), false);
    cxGridRota->addColumn(v + "SITUACAO", "SITUACAO",
                          QCoreApplication::translate("AbaRoteirizados", "Situação"), false);
    cxGridRota->addColumn(v + "ARQUIVO", "ARQUIVO",
                          QCoreApplication::translate("AbaRoteirizados", "ARQUIVO"), false);

    pnlBotoesRota = new QFrame(this);
    pnlBotoesRota->setObjectName(QStringLiteral("pnlBotoesRota"));
    auto* botoes = new QVBoxLayout(pnlBotoesRota);
    const auto botao = [this](const char* nome, const QString& dica, QStyle::StandardPixmap glifo) {
        auto* b = new QToolButton(pnlBotoesRota);
        b->setObjectName(QString::fromUtf8(nome));
        b->setToolTip(dica);
        b->setText(dica);
        b->setIcon(style()->standardIcon(glifo));
        b->setAutoRaise(true);
        return b;
    };
    btnDetalhesRota = botao("btnDetalhesRota",
                            QCoreApplication::translate("AbaRoteirizados", "Visualizar Detalhes"),
                            QStyle::SP_FileDialogInfoView);
    btnExcluirRota =
        botao("btnExcluirRota", QCoreApplication::translate("AbaRoteirizados", "Excluir Rota"),
              QStyle::SP_TrashIcon);
    btnVisualizarArq =
        botao("btnVisualizarArq",
              QCoreApplication::translate("AbaRoteirizados", "Visualizar Arquivo de Retorno"),
              QStyle::SP_FileIcon);
    btnVisualizarArq->setEnabled(false);
    botoes->addWidget(btnDetalhesRota);
    botoes->addWidget(btnExcluirRota);
    botoes->addWidget(btnVisualizarArq);
    botoes->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGridRota, 1);
    layout->addWidget(pnlBotoesRota);
}

AbaRoteirizados::~AbaRoteirizados() {
    cxGridRota->setQuery(nullptr);
}

void AbaRoteirizados::reabre() {
    qryRetorno.close();
    qryRetorno.open();
    cxGridRota->fitColumnWidths();
}

}  // namespace integracao
