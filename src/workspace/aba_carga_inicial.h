#pragma once

#include <QWidget>

#include "platform/db/query.h"

class QTabWidget;
class QToolButton;

namespace platform::ui {
class DataGrid;
}

namespace integracao {

class CampoData;

// Tab "Carga Inicial": the master data the route planner needs before the
// first shipment, in three sub-tabs of pgCargaInicial: product groups
// (qryProdutos) and vehicles (qryVeiculos), both ticked row by row, and the
// clients with orders in a period (Q_CargaIinicialCliente). The product and
// vehicle lists open the first time their sub-tab is shown and then keep their
// ticks.
class AbaCargaInicial : public QWidget {
    Q_OBJECT
public:
    explicit AbaCargaInicial(platform::db::Connection& db, QWidget* parent = nullptr);
    ~AbaCargaInicial() override;

    // Shows or hides one of the three sub-tabs.
    void mostraSubAba(QWidget* aba, bool visivel);
    bool subAbaVisivel(QWidget* aba) const;
    // Opens the list of the active sub-tab when it is closed.
    void abreListaAtiva();

    QTabWidget* pgCargaInicial;
    QWidget* tbProdutos;
    QWidget* tbVeiculos;
    QWidget* tbCargaClientes;

    platform::db::Query qryProdutos;
    platform::db::Query qryVeiculos;
    // The clients with orders in the period (SqlCargaInicialCliente), opened
    // by Localizar; read-only, without ticks: the client load takes every row.
    platform::db::Query Q_CargaIinicialCliente;

    platform::ui::DataGrid* cxGridProdutos;  // view cxGridDBTableView2
    platform::ui::DataGrid* cxGridVeiculos;  // view cxGridDBTableView1
    platform::ui::DataGrid* cxGridClientes;  // view cxGridDBTableView3
    // The vehicles' "ID Ravex" column (shown on layout 4).
    int colunaIdRavex = -1;

    QToolButton* btnSelecionarTodosProdutos;
    QToolButton* btnDesmarcarTodosProdutos;
    QToolButton* btnInverterSelecaoProdutos;
    QToolButton* btnCargaProdutos;
    QToolButton* btnSelecionarTodosVeiculos;
    QToolButton* btnDesmarcarTodosVeiculos;
    QToolButton* btnInverterSelecaoVeiculos;
    QToolButton* btnCargaVeiculos;
    QToolButton* SpeedButton2;
    CampoData* cxDtInicialCargaDados;
    CampoData* cxDtFinalCargaDados;

private:
    QWidget* montaAbaProdutos();
    QWidget* montaAbaVeiculos();
    QWidget* montaAbaClientes();
};

}  // namespace integracao
