#pragma once

#include <QColor>

#include <optional>

#include "workspace/lista_pedidos.h"

class QFrame;
class QLabel;

namespace integracao {

// Tab "Enviados": the orders already handed to the route planner
// (Q_PedidosEnviados) in the grid cxGridEnviados, cancelled and rejected
// orders in red, with the selection buttons and the Excel button below it.
class AbaEnviados : public ListaPedidos {
    Q_OBJECT
public:
    explicit AbaEnviados(platform::db::Connection& db, QWidget* parent = nullptr);

    // The text colour of the cells of a row that is not selected: red when
    // the order's SITUACAO is 'C' or 'R', black otherwise.
    std::optional<QColor> corTexto(int linha) const;

    QFrame* pnlBotoesSelecaoEnviados;
    QToolButton* b_SelecionarTodosEnviados;
    QToolButton* b_DesmarcarTodosEnviados;
    QToolButton* b_InverterSelecaoEnviados;
    QToolButton* SpeedButton1;
    // What the red rows mean.
    QLabel* lblLegenda;
};

}  // namespace integracao
