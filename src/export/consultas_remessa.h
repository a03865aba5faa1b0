#pragma once

#include <string>

#include "platform/db/query.h"

namespace integracao {

// Statements of the shipment queries shared by the Roadnet and PathFind
// writers. The orders of the run come from the keyed value set
// (NIMBO.CLAUSULA_IN) under key 1, the vehicles under key 2; CODIGO_EMPRESA is
// a number parameter and SEQUENCIAL_PEDIDO (items) an integer one. Numbers
// that the files carry as text are written with a full stop as decimal
// separator and no group separators ("1520.50", ".500").

// One row per client (and delivery address) of the run's orders, clients
// abroad (state EX) left out, ordered by RAZAO_SOCIAL.
std::string SqlRemessaCliente();

// Where a client statement takes its clients and delivery places from; the
// columns, the address shaping and the order are those of the shipment's.
struct OrigemClientes {
    // A statement over the orders (its rows are K): CODIGO_CLIENTE, and what
    // `local` reads besides. Its rows must not repeat, so that a client with
    // several orders yields its rows once.
    std::string clientes;
    // The condition joining the delivery places L to K and the client C. The
    // address columns come from L when a place joined, from C otherwise.
    std::string local;
    // LATITUDE and LONGITUDE: the client's, else the place's (instead of the
    // place's when a place joined, else the client's).
    bool coordenadasDoCliente = false;
    // CEP cut to its first 10 characters.
    bool cepAte10 = false;
};
std::string SqlClientes(const OrigemClientes& origem);
// One row per order that has items, with its totals, ordered by client and
// order number.
std::string SqlRemessaPedido();
// The items of one order (CODIGO_EMPRESA, SEQUENCIAL_PEDIDO), ordered by
// product code, numbered by SEQ.
std::string SqlRemessaItensPedido();
// The same items for every order of the run at once (CODIGO_EMPRESA), ordered
// by order and SEQ, SEQ numbering the items of each order: the writers read
// it once instead of running the item statement per order.
std::string SqlRemessaItensRemessa();
// The active products of the run's orders, once per order and item grouping,
// ordered by order and description, numbered by SEQ.
std::string SqlRemessaProduto();
// The active vehicles under key 2, ordered by plate.
std::string SqlRemessaVeiculo();

// The shipment queries as the workspace holds them, on one connection.
class ConsultasRemessa {
public:
    explicit ConsultasRemessa(platform::db::Connection& db);

    platform::db::Query qryRemessaCliente;
    platform::db::Query qryRemessaPedido;
    platform::db::Query qryRemessaItensPedido;
    platform::db::Query qryRemessaItensRemessa;
    platform::db::Query qryRemessaProduto;
    platform::db::Query qryRemessaVeiculo;
};

}  // namespace integracao
