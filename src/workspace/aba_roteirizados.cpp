/*
 * Shows a list of imported returns beside three buttons whose state follows the current row.
 * reabre() runs the query; the query's dataReset and currentChanged signals lead to
 * atualizaBotoes(), which asks retornoAtual() whether there is a row to act on. A click on an
 * inconsistency cell takes a separate path, to a pop-up that is built once and reused. The query
 * is a member while the grid is a child widget, so the destructor has to part them.
 */
#include "workspace/aba_roteirizados.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "import/retornos_roteirizador.h"
#include "platform/ui/data_grid.h"

namespace integracao {

AbaRoteirizados::AbaRoteirizados(platform::db::Connection& db, QWidget* parent)
    : QWidget(parent), qryRetorno(db, "qryRetorno"), cxGridRota(new platform::ui::DataGrid(this)) {
    setObjectName(QStringLiteral("tabPedidoRoteirizado"));
    qryRetorno.setObjectName(QStringLiteral("qryRetorno"));
    qryRetorno.setSql(kSqlRetornosRoteirizador);

    cxGridRota->setObjectName(QStringLiteral("cxGridRota"));
    cxGridRota->view()->setObjectName(QStringLiteral("cxGridRotaDBTableView1"));
    cxGridRota->setQuery(&qryRetorno);
    // Column names are this prefix plus a suffix. The click handler and mostraInconsistencias()
    // look one up by its full text, so a change to the prefix has to be made there too.
    const QString v = QStringLiteral("cxGridRotaDBTableView1");
    cxGridRota->addColumn(v + "ID_RETORNO_ROTEIRIZADOR", "ID_RETORNO_ROTEIRIZADOR",
                          QCoreApplication::translate("AbaRoteirizados", "Código"));
    cxGridRota->addColumn(v + "DATA_IMPORTACAO", "DATA_IMPORTACAO",
                          QCoreApplication::translate("AbaRoteirizados", "Data Importação"));
    cxGridRota->addColumn(v + "INCONSISTENCIAS", "INCONSISTENCIAS",
                          QCoreApplication::translate("AbaRoteirizados", "Inconsistências"));
    // The entries with false come after INCONSISTENCIAS and are not shown. The header stretches
    // its last visible section, so a visible column added below this point would take the spare
    // width instead.
    cxGridRota->addColumn(v + "SITUACAODESC", "SITUACAODESC",
                          QCoreApplication::translate("AbaRoteirizados", "Situação"), false);
    cxGridRota->addColumn(v + "CODIGO_EMPRESA", "CODIGO_EMPRESA",
                          QCoreApplication::translate("AbaRoteirizados", "Empresa"), false);
    cxGridRota->addColumn(v + "SITUACAO", "SITUACAO",
                          QCoreApplication::translate("AbaRoteirizados", "Situação"), false);
    // The stored file's size stands for the file: the list never carries the
    // files themselves, which are read one at a time when shown.
    cxGridRota->addColumn(v + "ARQUIVO", "TAMANHO_ARQUIVO",
                          QCoreApplication::translate("AbaRoteirizados", "ARQUIVO"), false);

    // The reasons take the rest of the width.
    cxGridRota->view()->horizontalHeader()->setStretchLastSection(true);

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
              QStyle::SP_DialogOpenButton);
    // Must follow the creation of all three buttons, as it uses each of them. The query has not
    // been opened yet, so retornoAtual() gives 0 and they start disabled.
    atualizaBotoes();
    botoes->addWidget(btnDetalhesRota);
    botoes->addWidget(btnExcluirRota);
    botoes->addWidget(btnVisualizarArq);
    botoes->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGridRota, 1);
    layout->addWidget(pnlBotoesRota);

    connect(cxGridRota->view(), &QTableView::clicked, this, [this](const QModelIndex& indice) {
        if (indice.isValid() && indice.column() == cxGridRota->columnIndex(QStringLiteral(
                                                       "cxGridRotaDBTableView1INCONSISTENCIAS"))) {
            mostraInconsistencias(indice.row());
        }
    });
    connect(&qryRetorno, &platform::db::Query::dataReset, this, &AbaRoteirizados::atualizaBotoes);
    connect(&qryRetorno, &platform::db::Query::currentChanged, this,
            &AbaRoteirizados::atualizaBotoes);
}

// The body runs before qryRetorno is destroyed, while the grid, a child widget, is deleted only
// later by the QWidget base. Detaching here keeps the grid from holding a pointer to a dead query
// in between.
AbaRoteirizados::~AbaRoteirizados() {
    cxGridRota->setQuery(nullptr);
}

std::int64_t AbaRoteirizados::retornoAtual() const {
    if (!qryRetorno.active() || qryRetorno.isEmpty()) {
        return 0;
    }
    return qryRetorno.fieldByName("ID_RETORNO_ROTEIRIZADOR").toInt();
}

void AbaRoteirizados::atualizaBotoes() {
    const bool temRetorno = retornoAtual() != 0;
    btnDetalhesRota->setEnabled(temRetorno);
    btnExcluirRota->setEnabled(temRetorno);
    // The size is read only when there is a return. For return 12 with a size of 0, details and
    // undo are enabled and the file button is not.
    btnVisualizarArq->setEnabled(temRetorno &&
                                 qryRetorno.fieldByName("TAMANHO_ARQUIVO").toInt() > 0);
}

// linha is a row of the grid and the text comes from its cell, so the query's current row plays no
// part. An empty text opens nothing.
void AbaRoteirizados::mostraInconsistencias(int linha) {
    const int coluna =
        cxGridRota->columnIndex(QStringLiteral("cxGridRotaDBTableView1INCONSISTENCIAS"));
    const QString texto = QString::fromStdString(cxGridRota->cellValue(linha, coluna).toString());
    if (texto.isEmpty()) {
        return;
    }
    // Later calls reuse the frame and the memo and change only the text and the position.
    // Qt::Popup makes the frame a window that closes on a click outside it.
    if (!popupInconsistencias) {
        popupInconsistencias = new QFrame(this, Qt::Popup);
        popupInconsistencias->setObjectName(QStringLiteral("popupInconsistencias"));
        popupInconsistencias->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(popupInconsistencias);
        layout->setContentsMargins(0, 0, 0, 0);
        memoInconsistencias = new QPlainTextEdit(popupInconsistencias);
        memoInconsistencias->setObjectName(QStringLiteral("memoInconsistencias"));
        memoInconsistencias->setReadOnly(true);
        // Long reasons are read by scrolling both ways, never cut.
        memoInconsistencias->setLineWrapMode(QPlainTextEdit::NoWrap);
        memoInconsistencias->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        memoInconsistencias->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        layout->addWidget(memoInconsistencias);
        popupInconsistencias->resize(800, 200);
    }
    memoInconsistencias->setPlainText(texto);
    const QRect celula = cxGridRota->cellRect(linha, coluna);
    // The pop-up is a top-level window, so it is placed in screen coordinates, which mapToGlobal
    // works out from the cell's corner in the viewport.
    popupInconsistencias->move(cxGridRota->view()->viewport()->mapToGlobal(celula.bottomLeft()));
    popupInconsistencias->show();
}

// The widths are fitted last, so that they can follow the rows just read.
void AbaRoteirizados::reabre() {
    qryRetorno.close();
    qryRetorno.open();
    cxGridRota->fitColumnWidths();
}

}  // namespace integracao
