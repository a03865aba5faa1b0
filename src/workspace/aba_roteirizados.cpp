/*
 * Shows the returns received from the route planner in a grid, with buttons for details, undo and
 * the stored file. The tab owns the query and the grid reads from it; reabre() loads the rows, and
 * nothing is loaded before a caller asks for it. The query's signals for new data and for a new
 * current row both lead to atualizaBotoes(), which derives the state of the buttons from the
 * current return and the undo permission. The text of the inconsistencies column is long, so it
 * can also be read as a tooltip or, after a click, in a popup.
 */
#include "workspace/aba_roteirizados.h"

#include <QAbstractProxyModel>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "import/retornos_roteirizador.h"
#include "platform/ui/data_grid.h"

namespace integracao {

// The grid is a child widget while the query is a plain member; their different ends of life are
// what the destructor has to deal with.
AbaRoteirizados::AbaRoteirizados(platform::db::Connection& db, QWidget* parent)
    : QWidget(parent), qryRetorno(db, "qryRetorno"), cxGridRota(new platform::ui::DataGrid(this)) {
    setObjectName(QStringLiteral("tabPedidoRoteirizado"));
    qryRetorno.setObjectName(QStringLiteral("qryRetorno"));
    qryRetorno.setSql(kSqlRetornosRoteirizador);

    cxGridRota->setObjectName(QStringLiteral("cxGridRota"));
    cxGridRota->view()->setObjectName(QStringLiteral("cxGridRotaDBTableView1"));
    cxGridRota->setQuery(&qryRetorno);
    const QString v = QStringLiteral("cxGridRotaDBTableView1");
    cxGridRota->addColumn(v + "ID_RETORNO_ROTEIRIZADOR", "ID_RETORNO_ROTEIRIZADOR",
                          QCoreApplication::translate("AbaRoteirizados", "Código"));
    cxGridRota->addColumn(v + "DATA_IMPORTACAO", "DATA_IMPORTACAO",
                          QCoreApplication::translate("AbaRoteirizados", "Data Importação"));
    // Returns imported in the same minute differ by their file and by what
    // they made.
    cxGridRota->addColumn(v + "NOME_ARQUIVO", "NOME_ARQUIVO",
                          QCoreApplication::translate("AbaRoteirizados", "Arquivo"));
    cxGridRota->addColumn(v + "ROMANEIOS", "ROMANEIOS",
                          QCoreApplication::translate("AbaRoteirizados", "Romaneios"));
    cxGridRota->addColumn(v + "PEDIDOS", "PEDIDOS",
                          QCoreApplication::translate("AbaRoteirizados", "Pedidos"));
    cxGridRota->addColumn(v + "INCONSISTENCIAS", "INCONSISTENCIAS",
                          QCoreApplication::translate("AbaRoteirizados", "Inconsistências"));
    // From this column on, false keeps the columns hidden. Two of them share the heading
    // "Situação" and are told apart by field: SITUACAODESC and SITUACAO.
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

    // The reasons take the rest of the width, wrapped, each row as tall as
    // its reason: a refused undo's first line only says when it was tried.
    // The list holds a period's returns, few enough to measure every row.
    QTableView* visao = cxGridRota->view();
    // The stretch goes to the last visible column. That is INCONSISTENCIAS because the columns
    // declared after it are hidden; a new visible column at the end would take the width instead.
    visao->horizontalHeader()->setStretchLastSection(true);
    visao->setWordWrap(true);
    visao->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The filter sits on the viewport, not on the view, because an item view receives its mouse
    // and tooltip events there.
    visao->viewport()->installEventFilter(this);

    pnlBotoesRota = new QFrame(this);
    pnlBotoesRota->setObjectName(QStringLiteral("pnlBotoesRota"));
    auto* botoes = new QVBoxLayout(pnlBotoesRota);
    // The hint is also stored as the button's text. atualizaBotoes() relies on this to bring back
    // the normal hint of btnExcluirRota after it has shown a reason.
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
    // Must follow the creation of all three buttons, since it uses each of them. The query is
    // still closed here, so they start disabled.
    atualizaBotoes();
    botoes->addWidget(btnDetalhesRota);
    botoes->addWidget(btnExcluirRota);
    botoes->addWidget(btnVisualizarArq);
    botoes->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGridRota, 1);
    layout->addWidget(pnlBotoesRota);

    // Clicks on other columns are ignored here. The column is compared by its logical index, which
    // stays the same when the user moves columns.
    connect(visao, &QTableView::clicked, this, [this, visao](const QModelIndex& indice) {
        if (indice.isValid() && indice.column() == colunaInconsistencias()) {
            // The row clicked as the list shows it (sorted or filtered); the
            // return's text is read from its row of the query.
            const auto* ordem = qobject_cast<const QAbstractProxyModel*>(visao->model());
            // With rows sorted so that query row 7 is shown first, the click arrives as row 0 and
            // mapToSource turns it back into 7. Without a proxy model the two numbers are the
            // same.
            mostraInconsistencias(ordem ? ordem->mapToSource(indice).row() : indice.row());
        }
    });
    // Both signals are needed: one covers a list that was reloaded or closed, the other a move to
    // another row within the same data.
    connect(&qryRetorno, &platform::db::Query::dataReset, this, &AbaRoteirizados::atualizaBotoes);
    connect(&qryRetorno, &platform::db::Query::currentChanged, this,
            &AbaRoteirizados::atualizaBotoes);
}

// Members are destroyed before the QWidget base deletes the child widgets, so the query goes away
// while the grid still exists. Detaching it first keeps the grid from holding a pointer to a dead
// query.
AbaRoteirizados::~AbaRoteirizados() {
    cxGridRota->setQuery(nullptr);
}

// Returns 0 when the list is closed or empty. Callers take 0 as "no return", so a real return must
// not have that id.
std::int64_t AbaRoteirizados::retornoAtual() const {
    if (!qryRetorno.active() || qryRetorno.isEmpty()) {
        return 0;
    }
    return qryRetorno.fieldByName("ID_RETORNO_ROTEIRIZADOR").toInt();
}

QString AbaRoteirizados::descricaoRetornoAtual() const {
    const std::int64_t id = retornoAtual();
    if (id == 0) {
        return {};
    }
    const auto tr = [](const char* texto) {
        return QCoreApplication::translate("AbaRoteirizados", texto);
    };
    // Picks the singular only for exactly 1, so 0 gives "0 romaneios" and 3 gives "3 romaneios".
    // The singular text has no %1 and therefore gets no arg(). The texts arrive marked but
    // untranslated, and tr looks them up here.
    const auto quantos = [this, &tr](const char* campo, const char* um, const char* varios) {
        const long long n = qryRetorno.fieldByName(campo).toInt();
        return n == 1 ? tr(um) : tr(varios).arg(n);
    };
    const QString romaneios =
        quantos("ROMANEIOS", QT_TRANSLATE_NOOP("AbaRoteirizados", "1 romaneio"),
                QT_TRANSLATE_NOOP("AbaRoteirizados", "%1 romaneios"));
    const QString pedidos = quantos("PEDIDOS", QT_TRANSLATE_NOOP("AbaRoteirizados", "1 pedido"),
                                    QT_TRANSLATE_NOOP("AbaRoteirizados", "%1 pedidos"));
    // recNo() counts from 1 and the grid's rows from 0, so record 5 is row 4. Taking the date from
    // the grid gives it the same format as in the list.
    const QString importado = cxGridRota->displayText(
        qryRetorno.recNo() - 1, cxGridRota->columnForField(QStringLiteral("DATA_IMPORTACAO")));
    const QString arquivo =
        QString::fromStdString(qryRetorno.fieldByName("NOME_ARQUIVO").toString());
    // A return without a file name gets its own sentence, so that no gap appears after "arquivo".
    if (arquivo.isEmpty()) {
        return tr(QT_TRANSLATE_NOOP("AbaRoteirizados", "Retorno %1, importado em %2: %3 e %4."))
            .arg(id)
            .arg(importado, romaneios, pedidos);
    }
    // The first arg() fills %1 with the id and the second fills the rest in a single pass. The
    // single pass matters for the file name: a name such as "rota%4.txt" stays as it is, whereas
    // chained arg() calls would replace the %4 inside it.
    return tr(QT_TRANSLATE_NOOP("AbaRoteirizados",
                                "Retorno %1, arquivo %2, importado em %3: %4 e %5."))
        .arg(id)
        .arg(arquivo, importado, romaneios, pedidos);
}

// False when the list is closed or has no such return. The cast gives Value the same argument type
// on every platform, since std::int64_t is long on some and long long on others.
bool AbaRoteirizados::seleciona(std::int64_t idRetorno) {
    return qryRetorno.active() &&
           qryRetorno.locate("ID_RETORNO_ROTEIRIZADOR",
                             platform::Value(static_cast<long long>(idRetorno)));
}

// Takes effect at once, whatever the current row. The reason is shown only while undo is refused;
// with permite true it is stored but not displayed.
void AbaRoteirizados::permiteDesfazer(bool permite, const QString& motivo) {
    desfazerPermitido_ = permite;
    motivoSemDesfazer_ = motivo;
    atualizaBotoes();
}

// Looked up by name at each use, so columns may be added or reordered without touching the
// callers. The name must stay equal to the prefix plus INCONSISTENCIAS given in the constructor.
int AbaRoteirizados::colunaInconsistencias() const {
    return cxGridRota->columnIndex(QStringLiteral("cxGridRotaDBTableView1INCONSISTENCIAS"));
}

bool AbaRoteirizados::eventFilter(QObject* objeto, QEvent* evento) {
    // The whole reason as the hint of its cell.
    if (objeto == cxGridRota->view()->viewport() && evento->type() == QEvent::ToolTip) {
        auto* ajuda = static_cast<QHelpEvent*>(evento);
        // The event was sent to the viewport, so its position is already in the coordinates
        // indexAt() expects.
        const QModelIndex indice = cxGridRota->view()->indexAt(ajuda->pos());
        const QString texto = indice.isValid() && indice.column() == colunaInconsistencias()
                                  ? indice.data(Qt::DisplayRole).toString()
                                  : QString();
        if (texto.isEmpty()) {
            QToolTip::hideText();
        } else {
            // The cell's rectangle makes Qt hide the hint as soon as the mouse leaves that cell,
            // so it cannot linger over another row.
            QToolTip::showText(ajuda->globalPos(), texto, cxGridRota->view()->viewport(),
                               cxGridRota->view()->visualRect(indice));
        }
        // Tooltip events end here for the other cells too, which therefore show no hint of their
        // own.
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

void AbaRoteirizados::atualizaBotoes() {
    const bool temRetorno = retornoAtual() != 0;
    btnDetalhesRota->setEnabled(temRetorno);
    // Undo needs both a current return and the permission. With permission but an empty list the
    // button is disabled and still shows its normal hint.
    btnExcluirRota->setEnabled(temRetorno && desfazerPermitido_);
    btnExcluirRota->setToolTip(desfazerPermitido_ ? btnExcluirRota->text() : motivoSemDesfazer_);
    // The && also guards the read: with no current return the field is not touched. A size of 0
    // leaves the button disabled, as there is nothing to show.
    btnVisualizarArq->setEnabled(temRetorno &&
                                 qryRetorno.fieldByName("TAMANHO_ARQUIVO").toInt() > 0);
}

// linha is a row of the query, not a position on the screen; the click handler converts it
// beforehand.
void AbaRoteirizados::mostraInconsistencias(int linha) {
    const int coluna = colunaInconsistencias();
    const QString texto = QString::fromStdString(cxGridRota->cellValue(linha, coluna).toString());
    if (texto.isEmpty()) {
        return;
    }
    // Built at the first click on a row with text and then reused, so later calls change just the
    // text and the position. As a Qt::Popup it is a window of its own, closed by a click outside
    // it.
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
    // The cell's rectangle is relative to the viewport while a popup is placed in screen
    // coordinates, hence mapToGlobal. The popup opens with its top left corner at the cell's
    // bottom left.
    popupInconsistencias->move(cxGridRota->view()->viewport()->mapToGlobal(celula.bottomLeft()));
    popupInconsistencias->show();
}

// Closing first makes open() run the query again and fetch fresh rows. The widths are fitted last
// because they depend on the new content. The current return is not remembered: a caller that
// wants to stay on it notes retornoAtual() before and calls seleciona() afterwards.
void AbaRoteirizados::reabre() {
    qryRetorno.close();
    qryRetorno.open();
    cxGridRota->fitColumnWidths();
}

}  // namespace integracao
