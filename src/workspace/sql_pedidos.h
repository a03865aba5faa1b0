#pragma once

#include <string>

#include "platform/core/datetime.h"
#include "platform/core/value.h"

namespace platform::db {
class Query;
}

namespace integracao {

// The three order lists of the workspace.
enum class TipoLista {
    Pendentes,       // Q_Pedidos: waiting to be routed
    Inconsistentes,  // Q_PedidosInconsistente: customer blocked at the SEFAZ
    Enviados,        // Q_PedidosEnviados: handed to the route planner
};

// The statement of a list. Parameters: CODIGO_EMPRESA (number), DATA_INICIAL
// and DATA_FINAL (dates at midnight; the filtered date must lie between them,
// both included); ROTEIRIZAR_PEDIDOS_FILTRO and ROTEIRIZAR_PEDIDOS, the
// company's letter and routed status, are read from its parameter row when
// left unbound (abreListaPedidos binds them, so that the plan is made for
// them). One row per order, ordered by SEQUENCIAL_PEDIDO.
//
// The candidates are the orders of the company whose date named by the
// company's ROTEIRIZAR_PEDIDOS_FILTRO ('F' billing, 'E' issue, 'T' delivery)
// lies in the period; another letter lists nothing. Pending and inconsistent
// orders are closed, carry the status the company routes and have no
// integration row; sent orders have one with status 'E'. An order is listed
// only while at least one of its items has no label.
std::string sqlListaPedidos(TipoLista tipo);

// Closes a list query (its statement set from sqlListaPedidos) and opens it
// for the company and the days of the period, with the company's letter and
// routed status read first and bound.
void abreListaPedidos(platform::db::Query& lista, const platform::Value& empresa,
                      platform::DateTime inicio, platform::DateTime fim);
// The same, with the list's statement set first (for callers that hold no
// statement of their own, such as the command line).
void abreListaPedidos(platform::db::Query& lista, TipoLista tipo, const platform::Value& empresa,
                      platform::DateTime inicio, platform::DateTime fim);

}  // namespace integracao
