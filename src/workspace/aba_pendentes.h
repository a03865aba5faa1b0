#pragma once

#include "workspace/lista_pedidos.h"

class QFrame;

namespace integracao {

// Tab "Pendentes": the orders waiting to be routed (Q_Pedidos) in the grid
// cxGridPendentes, with the selection buttons and the Excel button below it.
class AbaPendentes : public ListaPedidos {
    Q_OBJECT
public:
    explicit AbaPendentes(platform::db::Connection& db, QWidget* parent = nullptr);

    QFrame* pnlBotoesSelecao;
    QToolButton* b_SelecionarTodos;
    QToolButton* b_DesmarcarTodos;
    QToolButton* b_InverterSelecao;
    QToolButton* btnExportaExcel;
};

}  // namespace integracao
