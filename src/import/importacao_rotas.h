#pragma once

#include <QString>

#include <cstdint>
#include <string>

#include "forms/single_form5.h"
#include "import/importacao_retorno.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

class QFrame;

namespace platform::ui {
class DataGrid;
class Dialogs;
}  // namespace platform::ui

namespace integracao {

// The report of one import of a return file: the workspace creates the
// window, calls processaRetorno once and shows it (modally) only when the
// result is 0, so that the planner sees which orders were refused and why,
// and may export the list to Excel.
class TF_ImportacaoRotasArquivo : public TF_Single_Form5 {
    Q_OBJECT
public:
    ~TF_ImportacaoRotasArquivo() override;

    // Toll expense type (ID_TIPO_DESPESA_PEDAGIO, 0 when unset): set by the
    // workspace before the import.
    double idTipoDespesaPedagio = 0;
    // FRETE_PADRAO of the workspace's parameter row, as text ("" when unset).
    std::string fretePadrao;
    // Code page of the file.
    std::string codePage = "WINDOWS-1252";

    // The inconsistencies of the last import (never stored in the table:
    // the rows live in this query's cache only).
    platform::db::Query qryInconsistencias;
    platform::ui::DataGrid* cxGridPendentes;
    QFrame* pnlRodape;
    QToolButton* btnExportarExcel;

    // What the last import did (its messages, loads, error).
    const ResultadoImportacao& ultimoResultado() const { return resultado_; }
    // Takes an import's result as the last one and lists its inconsistencies.
    void mostraResultado(const ResultadoImportacao& resultado, std::int64_t codigo_empresa);

    void btnExportarExcelClick();

protected:
    TF_ImportacaoRotasArquivo(platform::db::Connection& db, platform::ui::Dialogs& dialogs,
                              const QString& nome, const QString& titulo, QWidget* parent);
    // Imports the file and fills the list; the result as the core gives it.
    // An unreadable Roadnet file is raised to the caller.
    double importa(LayoutRetorno layout, const std::string& caminho, std::int64_t codigo_empresa);

private:
    platform::db::Connection& db_;
    platform::ui::Dialogs& dialogs_;
    ResultadoImportacao resultado_;
};

// "Importação Pathfind Inconsistências".
class TF_ImportacaoPathFindRotas : public TF_ImportacaoRotasArquivo {
    Q_OBJECT
public:
    TF_ImportacaoPathFindRotas(platform::db::Connection& db, platform::ui::Dialogs& dialogs,
                               QWidget* parent = nullptr);
    ~TF_ImportacaoPathFindRotas() override;

    // The plain layout of the order lines.
    double processaRetorno(const std::string& caminho, std::int64_t codigo_empresa);
    // The layout of companies whose trips PathFind monitors.
    double processaRetorno14_6(const std::string& caminho, std::int64_t codigo_empresa);
};

// "Importação Roadnet Inconsistências".
class TF_ImportacaoRoadnetRotas : public TF_ImportacaoRotasArquivo {
    Q_OBJECT
public:
    TF_ImportacaoRoadnetRotas(platform::db::Connection& db, platform::ui::Dialogs& dialogs,
                              QWidget* parent = nullptr);
    ~TF_ImportacaoRoadnetRotas() override;

    double processaRetorno(const std::string& caminho, std::int64_t codigo_empresa);
};

}  // namespace integracao
