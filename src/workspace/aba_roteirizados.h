#pragma once

#include <QWidget>

#include <cstdint>

#include "platform/db/query.h"

class QFrame;
class QPlainTextEdit;
class QToolButton;

namespace platform::ui {
class DataGrid;
}

namespace integracao {

// Tab "Roteirizados": the imported route returns of the company and period
// (qryRetorno) in the grid cxGridRota, and the side buttons that inspect,
// show and undo a return. The window binds the list's parameters before it
// opens (qryRetornoBeforeOpen) and runs the buttons.
class AbaRoteirizados : public QWidget {
    Q_OBJECT
public:
    explicit AbaRoteirizados(platform::db::Connection& db, QWidget* parent = nullptr);
    ~AbaRoteirizados() override;

    // Closes and opens the route list.
    void reabre();
    // ID_RETORNO_ROTEIRIZADOR of the current row; 0 when the list is closed
    // or empty.
    std::int64_t retornoAtual() const;
    // The current return in words, for the question that comes before its
    // undo: its id, file, import time, loads and orders, as the row shows
    // them. Empty when the list is closed or empty.
    QString descricaoRetornoAtual() const;
    // Makes the return the current row; false when the list does not hold it.
    bool seleciona(std::int64_t idRetorno);
    // The side buttons follow the current row: details and undo need a
    // return, the file button a return with a stored file.
    void atualizaBotoes();
    // Whether the company's layout lets a return be undone here; when not,
    // the undo button stays disabled and its hint says why.
    void permiteDesfazer(bool permite, const QString& motivo);
    // The whole "Inconsistências" text of a row of qryRetorno in a read-only
    // pop-up, 800 pixels wide, under its cell (a click on the cell opens it,
    // whatever order the list is shown in).
    void mostraInconsistencias(int linha);

    // Parameters data_inicial, data_final (days) and codigo_empresa (number).
    platform::db::Query qryRetorno;

    platform::ui::DataGrid* cxGridRota;
    QFrame* pnlBotoesRota;
    QToolButton* btnDetalhesRota;
    QToolButton* btnExcluirRota;
    QToolButton* btnVisualizarArq;
    // Created on first use.
    QFrame* popupInconsistencias = nullptr;
    QPlainTextEdit* memoInconsistencias = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    int colunaInconsistencias() const;

    bool desfazerPermitido_ = true;
    QString motivoSemDesfazer_;
};

}  // namespace integracao
