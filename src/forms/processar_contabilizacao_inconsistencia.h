#pragma once

#include <QString>

#include "forms/relatorio_inconsistencias.h"
#include "forms/single_form5.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

class QPrinter;

namespace platform::ui {
class DataGrid;
}

namespace integracao {

// "Inconsistências Contábeis": the accounting inconsistencies that the online
// accounting left in nimbo_fis.inconsistencia_contabilizacao, in a grid with
// a row count, and their report. Created by the error window for one
// accounting error and released right after.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    // `db` must outlive the window. Opens Q_Inconsistencia and runs FormCreate,
    // which reads the session's company and the server's date.
    explicit TF_ProcessarContabilizacaoInconsistencia(platform::db::Connection& db,
                                                      QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    // Captions of the report: company (upper case) and period.
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // Every column of the table (alias i) plus the first 250 characters of
    // the description as DESCRICAO, by date, then kind.
    platform::db::Query Q_Inconsistencia;
    platform::ui::DataGrid* cxGridInconsistencia;
    QToolButton* B_Imprime;
    RelatorioInconsistencias Relatorio;

    // Prints the report on the default printer; raises an error when there
    // is none.
    void B_ImprimeClick();
    // Prints the report on `printer` (A4 and the report's margins are set on
    // it): tests print to a PDF file.
    void imprimeRelatorio(QPrinter& printer);
    // Copies the company and period captions into the report.
    void RelatorioBeforePrint();

protected:
    void FormCreate() override;
};

}  // namespace integracao
