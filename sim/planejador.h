#pragma once

// A stand-in for the outside route planners: it reads the order file that the
// module exported for PathFind (REMESSA_PEDIDO) or for Roadnet (Pedido),
// splits the orders into routes and writes the return file that the module's
// importers read back. No network, no database: bytes in, bytes out.
//
// Routes: the orders, in file order, are cut into consecutive routes of at
// most `porRota` orders; route r (from 0) takes plate r modulo the number of
// plates. Distance and toll depend only on the route index and its number of
// orders, so the same input always gives the same file.
//
// Files are single-byte text (WINDOWS-1252) with CR LF line ends; the order
// file's bytes are copied through unchanged and every generated field is ASCII.

#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sim::planejador {

// One order of an export file, with the customer when the file carries it.
struct Pedido {
    std::string numero;   // SEQUENCIAL_PEDIDO, digits only, no leading zeros
    std::string cliente;  // customer code as written, stripped; "" when unknown
};

struct Coordenadas {
    std::string latitude;
    std::string longitude;
};

// The orders of a PathFind order file (customer at 20-34, order at 44-58).
// Throws std::invalid_argument naming the line when a line is not an order.
std::vector<Pedido> lePedidosPathFind(std::string_view arquivo);

// The orders of a Roadnet order file (order;customer;...).
// Throws std::invalid_argument naming the line when a line is not an order.
std::vector<Pedido> lePedidosRoadnet(std::string_view arquivo);

// Coordinates by customer code from a client file (customer at 3-17,
// latitude at 194-203, longitude at 205-214; a decimal comma becomes a point).
// Lines too short to hold them are skipped.
std::map<std::string, Coordenadas> leClientes(std::string_view arquivo);

struct Opcoes {
    std::vector<std::string> placas;  // at least one; at most 8 characters each
    int porRota = 0;                  // 1..99; 0 spreads the orders over the plates
};

struct OpcoesPathFind : Opcoes {
    bool monitoramento = false;  // order lines in the trip-monitoring layout
    bool polilinha = false;      // after each route header, its stops as an encoded polyline
    std::string idRota;          // route id of the monitoring layout; "" derives one
    std::map<std::string, Coordenadas> coordenadas;  // by customer code
};

struct OpcoesRoadnet : Opcoes {
    std::string data;  // YYYY-MM-DD written on every line
};

// Throw std::invalid_argument saying what is wrong with the options: no
// plate, a plate longer than its 8 positions or with other characters than
// letters, digits, blank and "-", `porRota` outside 0..99, a bad date or
// route id.
void confereOpcoes(const OpcoesPathFind& opcoes);
void confereOpcoes(const OpcoesRoadnet& opcoes);

// The PathFind return file for the orders of a PathFind order file.
// Throws std::invalid_argument for bad options or an unreadable order file.
std::string planejaPathFind(std::string_view arquivoPedidos, const OpcoesPathFind& opcoes);

// The Roadnet return file for the orders of a Roadnet order file.
// Throws std::invalid_argument for bad options or an unreadable order file.
std::string planejaRoadnet(std::string_view arquivoPedidos, const OpcoesRoadnet& opcoes);

// `sim planeja ...`: arguments after "planeja". Returns the exit status:
// 0 written, 1 the input cannot be read or holds no orders (or the output
// cannot be written), 2 bad arguments (with the usage line on `erro`).
int comandoPlaneja(const std::vector<std::string>& argumentos, std::ostream& saida,
                   std::ostream& erro);

}  // namespace sim::planejador
