#pragma once

#include "workspace/impressao_grade.h"
#include "workspace/lista_pedidos.h"

class QFrame;

namespace integracao {

// Tab "Inconsistentes": the orders of customers blocked at the SEFAZ
// (Q_PedidosInconsistente) in the grid cxGridInconsistentes, without ticks,
// and the button that prints the grid.
class AbaInconsistentes : public ListaPedidos {
    Q_OBJECT
public:
    explicit AbaInconsistentes(platform::db::Connection& db, QWidget* parent = nullptr);

    QFrame* pnlBarraInconsistentes;
    QToolButton* SpeedButton3;
    ImpressaoGrade PrintGridInconsistentes;
};

}  // namespace integracao
