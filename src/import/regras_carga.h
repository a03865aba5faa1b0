#pragma once

// What every route-return import does the same way when it turns routes into
// loads: the lists it binds as one parameter, the facts it reads (and locks)
// of the orders, the three order checks in their order, the vehicle of a
// plate and the return record.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform::db {
class Connection;
}

namespace integracao {

// A list bound as one parameter: a PostgreSQL array literal read by unnest()
// or ANY(), so that the values never become SQL.
class ListaParametro {
public:
    // An empty text is NULL, as the ERP stores it.
    void texto(std::string_view s);
    void inteiro(std::int64_t v);
    // NULL unless above 0.
    void inteiroOuNulo(std::int64_t v);
    void decimal(double v);
    void nulo();
    std::string fecha() const { return "{" + buf_ + "}"; }
    bool vazia() const { return buf_.empty(); }

private:
    void separa();
    std::string buf_;
};

// What the database says of an order of a route.
struct FatoPedido {
    bool daEmpresa = false;
    std::int64_t romaneio = 0;  // the load it is linked to (0: none)
    bool cancelado = false;     // SITUACAO 'C' or 'R'
    std::int64_t localEntrega = 0;
};

// Locks the rows of the orders that exist (ascending, in one statement, so
// that two imports sharing orders queue up on the first shared row instead
// of each holding what the other needs) and reads their facts for the
// company. Orders that do not exist are not in the map. Needs a transaction.
std::unordered_map<std::int64_t, FatoPedido> travaEConsultaPedidos(
    platform::db::Connection& db, std::int64_t empresa, const std::set<std::int64_t>& pedidos);

// The order checks, each the message it records when the order fails it.
// `fato` null: the order does not exist. `ligadoNaImportacao`: the load this
// import already linked the order to (0: none), which counts as its load.
std::optional<std::string> pedidoNaoEhEmpresaCorrente(const FatoPedido* fato);
std::optional<std::string> pedidoTemRomaneio(const FatoPedido& fato,
                                             std::int64_t ligadoNaImportacao);
std::optional<std::string> pedidoCancelado(const FatoPedido& fato);
// The three in their order, stopping at the first that fails.
std::optional<std::string> verificaPedido(const FatoPedido* fato, std::int64_t ligadoNaImportacao);

// How each planner's plates are compared with the registered ones.
enum class ComparacaoPlaca {
    PathFind,  // trimmed, "-" read as a blank
    Roadnet,   // trimmed, without "-" and blanks
    Visilog,   // without "-" and blanks, not trimmed
};

// The vehicle of each plate: the first active vehicle (lowest code) whose
// plate compares equal; plates without one are left out.
std::map<std::string, std::int64_t> consultaVeiculos(platform::db::Connection& db,
                                                     const std::set<std::string>& placas,
                                                     ComparacaoPlaca comparacao);

// Inserts the return record of an import (situation "F", server date) with a
// new id, which it returns.
std::int64_t insereRetornoRoteirizador(platform::db::Connection& db, std::int64_t empresa,
                                       const std::string& nomeArquivo);

}  // namespace integracao
