#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/demo.h"
#include "sim/simulator.h"

namespace sim {

// The Ravex route-planning and trip-monitoring service (JSON over HTTP).
//
// Authentication: POST /token, an OAuth 2 password grant (form fields
// grant_type=password, username, password; client_id optional), answers
// {"access_token", "token_type": "bearer", "expires_in"}; wrong credentials
// answer 400 {"error": "invalid_grant"}. Every other call needs
// "Authorization: Bearer <that token>", else 401.
//
// Replies of the API: {"success": true, "data": ...} with status 200, or
// {"success": false, "message": ...} with 400 (bad body) or 404 (unknown).
//
// Resources (the service keeps what it is sent, in memory):
//   POST /api/grupo-referencia        {"nome"}                      -> data: id
//   GET  /api/estado?sigla=&pais=     Brazilian states, id = IBGE code
//   GET  /api/cidade?estadoId=&nome=  any name in a known state     -> data: [{"id"}]
//   POST /api/ponto-referencia        {"codigo", "nome", ...}       -> data: id
//   POST /api/produto                 {"codigo", "descricao", ...}  -> data: id
//   POST /api/pedido                  {"numero", ...}               -> data: id
//   POST /api/pedido/:id/item         {"quantidade", ...}           -> data: id (404 unknown order)
//   POST /api/tipo-veiculo            {"nome", ...}                 -> data: id
//   GET  /api/transportadora/documento/:doc   found for carriers added by addCarrier() and for
//        the service's own few (CNPJ roots 45678912, 56789123, 67891234, 78912345, 89123456)
//   POST /api/veiculo                 {"placa", ...}                -> data: id
//   GET  /api/roteirizacao/rotas?pDataInicial=&pDataFinal=
//        plans the orders not yet in a route onto the vehicles sent: the
//        orders of one city (of their reference point) together, each route
//        on the next vehicle in turn with as many orders as its weight
//        capacity ("peso" of the vehicle, "pesoBruto" of the orders) and
//        ordersPerRoute allow; none without vehicles. Then lists the routes
//        planned within the window (dataPlanejamento, local time):
//        [{"id", "descricao", "dataPlanejamento", "distanciaAjustadaemMetros",
//          "veiculo": {"id", "Placa"}}]
//   GET  /api/roteirizacao/rotas/:id/itens
//        [{"id", "sequencia", "pedido": {"id", "numero", "ordemCarregamento"}}],
//        the last stop loaded first
//   PUT  /api/roteirizacao/rotas/:id/cancelar, /api/roteirizacao/rotas/:id/pedidos/cancelar
//   Failures on demand, by a tag in an order's "observacoes": "#falha-itens"
//   makes the items of its route answer 502 (an HTML page);
//   "#placa-desconhecida" plans its route on the plate ZZZ9Z99, which no ERP
//   has; "#ordem-nula" lists the order with a null ordemCarregamento.
//   GET  /api/viagem-faturada/identificador/:identificador
//   POST /api/viagem-faturada         {"identificador", ...}        -> data: id
//   GET  /api/viagem-faturada/:id/entrega/ponto-referencia/:ponto
//   POST /api/viagem-faturada/:id/entrega                           -> data: id
//   POST /api/viagem-faturada/:id/entrega/:entrega/nota-fiscal      -> data: id
//   POST /api/viagem-faturada/:id/entrega/:entrega/nota-fiscal/:nota/item -> data: id
//   PUT  /api/viagem-faturada/:id/cancelar {"motivoId": number}
//        (with knowsEarlierTrips, a trip id it never handed out is taken as a
//        trip sent before the simulator started: the demo database holds
//        such trips; a cancelled trip is not found any more)
//   Refusals on demand: an invoice whose "numero" was given to
//   refuseInvoice, an item whose "referenciaItem" was given to refuseItem,
//   answer 400 {"success": false, "message"} (until reset or clearRefusals).
// Records are keyed by their natural key (nome, codigo, numero, placa,
// identificador): sending one again answers the id it already has.
class RavexSimulator : public ServiceSimulator {
public:
    struct Options {
        std::string user = demo::kRavexUser;
        std::string password = demo::kRavexPassword;
        int ordersPerRoute = 5;
        bool knowsEarlierTrips = false;
    };

    // An invoiced trip as the service holds it.
    struct Invoice {
        int id = 0;
        std::string numero;
        std::vector<int> items;
    };
    struct Delivery {
        int id = 0;
        std::string pontoReferenciaId;
        std::map<int, Invoice> invoices;
    };
    struct Trip {
        int id = 0;
        std::string identificador;  // "" for a trip taken as sent before
        bool cancelled = false;
        nlohmann::ordered_json motivoId;  // what the cancellation sent
        std::map<int, Delivery> deliveries;
    };

    RavexSimulator();
    explicit RavexSimulator(Options options);

    // The token that POST /token hands out for the configured account.
    std::string validToken() const;

    // A carrier that localizarTransportadora finds (document as digits or
    // formatted). Returns its id.
    int addCarrier(const std::string& document);
    // A vehicle known to the service, as if sent with POST /api/veiculo.
    int addVehicle(const std::string& plate);

    // Ids the service gave, by natural key; 0 when unknown.
    int orderId(const std::string& numero) const;
    int vehicleId(const std::string& plate) const;
    std::size_t routeCount() const;
    // The last body received for the order (an empty object when unknown).
    nlohmann::ordered_json orderBody(const std::string& numero) const;
    // The items the service holds for the order, in arrival order.
    std::vector<int> orderItems(const std::string& numero) const;
    // The id of a registration by its natural key, 0 when unknown: "grupo-referencia"
    // by nome, "ponto-referencia" and "produto" by codigo.
    int registrationId(const std::string& kind, const std::string& key) const;

    // The invoiced trips with that identificador (or id, for one taken as
    // sent before), oldest first.
    std::vector<Trip> invoicedTrips(const std::string& identificador) const;
    void refuseInvoice(const std::string& numero);
    void refuseItem(const std::string& referenciaItem);
    void clearRefusals();
    void setKnowsEarlierTrips(bool knows);

protected:
    std::optional<Reply> checkAccess(const Request& request) override;
    void resetState() override;

private:
    using Json = nlohmann::ordered_json;
    struct Order {
        int id = 0;
        Json numero;
        Json body;
        std::vector<int> items;
        bool routed = false;
    };
    struct Route {
        int id = 0;
        int vehicleId = 0;
        std::string plate;
        std::vector<int> orderIds;
        std::string plannedAt;
        int metres = 0;
        bool cancelled = false;
        bool failItems = false;
    };
    void registerResources();
    int upsert(std::map<std::string, int>& byKey, const std::string& key);
    void planRoutes();
    Trip* findTrip(const std::string& id);

    Options options_;
    mutable std::mutex dataMutex_;
    int nextId_ = 1001;
    std::map<std::string, int> groups_, points_, products_, vehicleTypes_, carriers_;
    std::vector<std::pair<std::string, int>> vehicles_;  // plate -> id, in arrival order
    std::map<std::string, double> capacities_;           // plate -> weight capacity (kg)
    std::map<std::string, std::string> pointCity_;       // reference point id -> cidadeId
    std::vector<Order> orders_;
    std::vector<Route> routes_;
    std::vector<Trip> trips_;
    std::size_t nextVehicle_ = 0;
    std::set<std::string> refusedInvoices_, refusedItems_;
};

}  // namespace sim
