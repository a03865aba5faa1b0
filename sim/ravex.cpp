/*
 * Simulates the Ravex HTTP API in memory: registerResources binds each endpoint to a handler, and
 * checkAccess demands the bearer token on every path but /token. Master data and orders come in
 * first; listing the routes then runs planRoutes, which puts unrouted orders onto the vehicles
 * sent so far. Invoiced trips are a separate tree of deliveries, invoices and items, reached
 * through findTrip. All records draw ids from one counter, nextId_, and share dataMutex_, which is
 * not recursive: handlers and public methods take it, while upsert, planRoutes and findTrip expect
 * it to be held already.
 */
#include "sim/ravex.h"

#include <algorithm>
#include <cctype>

#include "sim/util.h"

namespace sim {

using util::Json;

namespace {

// The carriers the service has on its books before anyone sends anything:
// those whose CNPJ starts with one of these roots (the active carriers of the
// demo data).
bool isKnownCarrier(const std::string& digits) {
    static const char* const roots[] = {"45678912", "56789123", "67891234", "78912345", "89123456"};
    if (digits.size() != 14) {
        return false;
    }
    for (const char* root : roots) {
        if (digits.compare(0, 8, root) == 0) {
            return true;
        }
    }
    return false;
}

// The success envelope. Ids, strings and arrays all convert to Json, so handlers pass whatever
// belongs under "data".
Reply ok(const Json& data) {
    return util::jsonReply(200, Json{{"success", true}, {"data", data}});
}

Reply fail(int status, const std::string& message) {
    return util::jsonReply(status, Json{{"success", false}, {"message", message}});
}

Reply badBody() {
    return fail(400, "Corpo da requisição inválido: esperado um objeto JSON");
}

// Works byte by byte. The lambda takes unsigned char because std::tolower is undefined for
// negative values, which the bytes of accented UTF-8 letters would be where char is signed.
std::string lowerAscii(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A weight or capacity as the module sends it ("1520.5", "1520,5"); 0 when
// it is not a number.
double numberOf(std::string s) {
    std::replace(s.begin(), s.end(), ',', '.');
    try {
        return s.empty() ? 0.0 : std::stod(s);
    } catch (const std::exception&) {
        return 0.0;
    }
}

// Digits alone pass: a sign, a space, a decimal point or an empty string gives false. Callers also
// limit the length before std::stoi, so that the conversion cannot overflow.
bool isNumber(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

RavexSimulator::RavexSimulator() : RavexSimulator(Options{}) {}

// The handlers are registered once, here, and capture this, so they read options_ and the tables
// as they stand when a request arrives. That is why setKnowsEarlierTrips takes effect on the next
// call.
RavexSimulator::RavexSimulator(Options options)
    : ServiceSimulator("ravex"), options_(std::move(options)) {
    registerResources();
}

// Derived from the account on each call and stored nowhere. The login handler and checkAccess both
// use it, so they agree without a session table, and resetState has no token to drop.
std::string RavexSimulator::validToken() const {
    return util::tokenFor("ravex", options_.user, options_.password);
}

// Stores the digits alone, the same form the carrier lookup searches by, so a formatted and an
// unformatted document share one id.
int RavexSimulator::addCarrier(const std::string& document) {
    std::lock_guard lock(dataMutex_);
    return upsert(carriers_, util::digitsOnly(document));
}

// A linear search in a vector rather than upsert on a map, because planRoutes hands out vehicles
// in arrival order. A vehicle added here directly has no entry in capacities_ and so carries any
// weight. Takes dataMutex_ itself, so the caller must not hold it.
int RavexSimulator::addVehicle(const std::string& plate) {
    std::lock_guard lock(dataMutex_);
    for (const auto& [p, id] : vehicles_) {
        if (p == plate) {
            return id;
        }
    }
    vehicles_.emplace_back(plate, nextId_++);
    return vehicles_.back().second;
}

// Returns a copy made under the lock; an unknown order and an order without items both give an
// empty list.
std::vector<int> RavexSimulator::orderItems(const std::string& numero) const {
    std::lock_guard lock(dataMutex_);
    for (const auto& o : orders_) {
        if (util::keyOf(o.numero) == numero) {
            return o.items;
        }
    }
    return {};
}

int RavexSimulator::registrationId(const std::string& kind, const std::string& key) const {
    std::lock_guard lock(dataMutex_);
    // Selects the table by kind. Any other kind, "tipo-veiculo" included, leaves the pointer null
    // and answers 0.
    const std::map<std::string, int>* table = kind == "grupo-referencia"   ? &groups_
                                              : kind == "ponto-referencia" ? &points_
                                              : kind == "produto"          ? &products_
                                                                           : nullptr;
    if (table == nullptr) {
        return 0;
    }
    // Uses find and not upsert, so asking for an unknown key does not register it.
    const auto it = table->find(key);
    return it == table->end() ? 0 : it->second;
}

int RavexSimulator::orderId(const std::string& numero) const {
    std::lock_guard lock(dataMutex_);
    for (const auto& o : orders_) {
        if (util::keyOf(o.numero) == numero) {
            return o.id;
        }
    }
    return 0;
}

int RavexSimulator::vehicleId(const std::string& plate) const {
    std::lock_guard lock(dataMutex_);
    for (const auto& [p, id] : vehicles_) {
        if (p == plate) {
            return id;
        }
    }
    return 0;
}

// Counts every route planned since the last reset, cancelled ones included.
std::size_t RavexSimulator::routeCount() const {
    std::lock_guard lock(dataMutex_);
    return routes_.size();
}

nlohmann::ordered_json RavexSimulator::orderBody(const std::string& numero) const {
    std::lock_guard lock(dataMutex_);
    for (const auto& o : orders_) {
        if (util::keyOf(o.numero) == numero) {
            return o.body;
        }
    }
    return Json::object();
}

// Cancelled trips are returned too, so a caller can check the cancelled flag and motivoId. The
// result is a copy, deliveries and invoices included, and does not follow later requests.
std::vector<RavexSimulator::Trip> RavexSimulator::invoicedTrips(
    const std::string& identificador) const {
    std::lock_guard lock(dataMutex_);
    std::vector<Trip> out;
    for (const auto& t : trips_) {
        // A trip taken as sent before has an empty identificador and is matched by its id instead.
        // A trip with an identificador is not matched by id.
        if (t.identificador == identificador ||
            (t.identificador.empty() && std::to_string(t.id) == identificador)) {
            out.push_back(t);
        }
    }
    return out;
}

void RavexSimulator::refuseInvoice(const std::string& numero) {
    std::lock_guard lock(dataMutex_);
    refusedInvoices_.insert(numero);
}

void RavexSimulator::refuseItem(const std::string& referenciaItem) {
    std::lock_guard lock(dataMutex_);
    refusedItems_.insert(referenciaItem);
}

void RavexSimulator::clearRefusals() {
    std::lock_guard lock(dataMutex_);
    refusedInvoices_.clear();
    refusedItems_.clear();
}

void RavexSimulator::setKnowsEarlierTrips(bool knows) {
    std::lock_guard lock(dataMutex_);
    options_.knowsEarlierTrips = knows;
}

// An empty result lets the request go on to its resource; a Reply ends it. The login path is
// exempt because a client has no token yet when it calls it. No lock is needed: the user and
// password do not change after construction.
std::optional<Reply> RavexSimulator::checkAccess(const Request& request) {
    if (matchPath("/token", request.path)) {
        return std::nullopt;
    }
    if (util::bearerToken(request) != validToken()) {
        return Reply::json(401, R"({"message":"Authorization has been denied for this request."})")
            .withHeader("WWW-Authenticate", "Bearer");
    }
    return std::nullopt;
}

// The counter and the tables must go back together: ids restart at 1001, so a record left behind
// would share its id with a new one. options_ is not touched, so the account, ordersPerRoute and
// the current knowsEarlierTrips stay in force.
void RavexSimulator::resetState() {
    std::lock_guard lock(dataMutex_);
    nextId_ = 1001;
    groups_.clear();
    points_.clear();
    products_.clear();
    vehicleTypes_.clear();
    carriers_.clear();
    vehicles_.clear();
    orders_.clear();
    routes_.clear();
    trips_.clear();
    refusedInvoices_.clear();
    refusedItems_.clear();
    pointCity_.clear();
    capacities_.clear();
    nextVehicle_ = 0;
}

// Finds or creates in one lookup: emplace leaves an existing entry alone, and the placeholder 0 is
// replaced only for a new key. A repeated key therefore keeps its id and uses up no number. The
// caller holds dataMutex_.
int RavexSimulator::upsert(std::map<std::string, int>& byKey, const std::string& key) {
    auto [it, inserted] = byKey.emplace(key, 0);
    if (inserted) {
        it->second = nextId_++;
    }
    return it->second;
}

// Called by the route listing with dataMutex_ held. It marks each order it places as routed, so a
// second listing plans only what has arrived or been released since.
void RavexSimulator::planRoutes() {
    // Without vehicles the orders stay unrouted and wait for a later listing. The return also
    // keeps the modulo by vehicles_.size() below from dividing by zero.
    if (vehicles_.empty()) {
        return;
    }
    // The orders not yet in a route, grouped by the city of their reference
    // point (cities in the order their first order arrived).
    std::vector<std::string> cities;
    // Iterating this map would give the cities in alphabetical order, so the separate list keeps
    // the order of arrival.
    std::map<std::string, std::vector<Order*>> byCity;
    for (auto& o : orders_) {
        if (o.routed) {
            continue;
        }
        const auto point = pointCity_.find(util::text(o.body, "pontoReferenciaId"));
        // An order whose reference point is unknown falls under the empty city, and all such
        // orders are planned together.
        const std::string city = point == pointCity_.end() ? std::string() : point->second;
        auto [it, inserted] = byCity.try_emplace(city);
        if (inserted) {
            cities.push_back(city);
        }
        // The pointers stay valid because orders_ does not grow or shrink during planning and the
        // caller holds the lock.
        it->second.push_back(&o);
    }
    // At least 1, whatever the option says: with 0 the inner loop would take no order and the
    // outer loop would not end.
    const std::size_t perRoute = static_cast<std::size_t>(std::max(1, options_.ordersPerRoute));
    // Read once, so all routes planned by one call carry the same time and fall inside or outside
    // a listing window together.
    const std::string now = util::localNowIso();
    for (const std::string& city : cities) {
        const std::vector<Order*>& pending = byCity[city];
        std::size_t next = 0;
        while (next < pending.size()) {
            // Each route takes the next vehicle in turn and as many orders of
            // the city as its weight capacity (none known: no limit) and
            // ordersPerRoute allow; an order heavier than any vehicle goes
            // alone.
            Route r;
            r.id = nextId_++;
            // The counter carries on between calls, so the rotation does not restart with each
            // city or listing. With 3 vehicles, a counter of 4 gives index 1, the second vehicle.
            const auto& vehicle = vehicles_[nextVehicle_++ % vehicles_.size()];
            r.plate = vehicle.first;
            r.vehicleId = vehicle.second;
            r.plannedAt = now;
            const auto cap = capacities_.find(vehicle.first);
            const double capacity = cap == capacities_.end() ? 0.0 : cap->second;
            double load = 0;
            while (next < pending.size() && r.orderIds.size() < perRoute) {
                const double weight = numberOf(util::text(pending[next]->body, "pesoBruto"));
                // The first order is accepted whatever its weight, so each route takes at least
                // one and the loop advances. With capacity 1000 and weights 600, 300 and 200, the
                // load reaches 900; the third would make 1100, so it opens the next route. A
                // capacity of 0 means no limit.
                if (!r.orderIds.empty() && capacity > 0 && load + weight > capacity) {
                    break;
                }
                load += weight;
                Order& o = *pending[next++];
                r.orderIds.push_back(o.id);
                o.routed = true;
                const std::string notes = util::text(o.body, "observacoes");
                // One tagged order is enough to make the whole route fail. The flag is fixed at
                // planning, so changing the order's notes later does not alter it.
                r.failItems = r.failItems || notes.find("#falha-itens") != std::string::npos;
                // Only the plate shown changes: vehicleId and the capacity used for loading remain
                // those of the real vehicle.
                if (notes.find("#placa-desconhecida") != std::string::npos) {
                    r.plate = "ZZZ9Z99";
                }
            }
            // An invented distance that grows with the number of stops: 3 orders give 6000 + 4500
            // * 3 = 19500 metres.
            r.metres = 6000 + 4500 * static_cast<int>(r.orderIds.size());
            routes_.push_back(std::move(r));
        }
    }
}

// The caller holds dataMutex_. The pointer leads into trips_ and is good only until that vector
// grows or is cleared, so use it before releasing the lock.
RavexSimulator::Trip* RavexSimulator::findTrip(const std::string& id) {
    for (auto& t : trips_) {
        if (std::to_string(t.id) == id) {
            // Stops at the first trip with this id even if it is cancelled; otherwise, with
            // knowsEarlierTrips on, the code below would bring a cancelled trip back as a new one.
            return t.cancelled ? nullptr : &t;
        }
    }
    // a trip sent before the service started (the demo database's)
    if (options_.knowsEarlierTrips && isNumber(id) && id.size() < 10 && id != "0") {
        Trip t;
        t.id = std::stoi(id);
        // The trip is recorded on first mention, even by a GET, so that later deliveries, invoices
        // and a cancellation attach to the same record.
        trips_.push_back(std::move(t));
        return &trips_.back();
    }
    return nullptr;
}

void RavexSimulator::registerResources() {
    // Authentication: OAuth 2 resource-owner password grant.
    addResource("POST", "/token", [this](const Request& req, const PathParams&) {
        std::map<std::string, std::string> form;
        for (auto& [k, v] : parseQuery(req.body)) {
            // emplace keeps the first value when a field is repeated.
            form.emplace(std::move(k), std::move(v));
        }
        // A field that was not sent reads as an empty string through operator[], so a missing
        // grant_type is answered like a wrong one.
        if (form["grant_type"] != "password") {
            return util::jsonReply(400, Json{{"error", "unsupported_grant_type"}});
        }
        if (form["username"] != options_.user || form["password"] != options_.password) {
            return util::jsonReply(
                400, Json{{"error", "invalid_grant"},
                          {"error_description", "O nome de usuário ou a senha está incorreto."}});
        }
        return util::jsonReply(200, Json{{"access_token", validToken()},
                                         {"token_type", "bearer"},
                                         {"expires_in", 7199},
                                         {"userName", options_.user}});
    });

    // Master data: each record is keyed by its natural key.
    struct Simple {
        const char* path;
        const char* key;
        // A pointer to member, so one handler serves four tables: this->*s.table picks the map
        // when the request arrives.
        std::map<std::string, int> RavexSimulator::*table;
    };
    const Simple simple[] = {
        {"/api/grupo-referencia", "nome", &RavexSimulator::groups_},
        {"/api/ponto-referencia", "codigo", &RavexSimulator::points_},
        {"/api/produto", "codigo", &RavexSimulator::products_},
        {"/api/tipo-veiculo", "nome", &RavexSimulator::vehicleTypes_},
    };
    for (const auto& s : simple) {
        // The row is captured by copy because the array is gone by the time a request comes in.
        // Its path and key point to string literals, which live on.
        addResource("POST", s.path, [this, s](const Request& req, const PathParams&) {
            const auto body = util::parseJson(req.body);
            if (!body || !body->is_object()) {
                return badBody();
            }
            const std::string key = util::text(*body, s.key);
            if (key.empty()) {
                return fail(400, std::string("O campo ") + s.key + " é obrigatório");
            }
            std::lock_guard lock(dataMutex_);
            const int id = upsert(this->*s.table, key);
            if (s.table == &RavexSimulator::points_) {
                // Keyed by the id as text, as an order refers to its point in pontoReferenciaId.
                // Sending the point again replaces its city, which counts for orders not yet
                // planned.
                pointCity_[std::to_string(id)] = util::text(*body, "cidadeId");
            }
            return ok(id);
        });
    }

    addResource("GET", "/api/estado", [](const Request& req, const PathParams&) {
        const auto* state = util::findState(req.param("sigla"));
        const std::string pais = lowerAscii(req.param("pais"));
        // The country may be left empty; otherwise it has to be Brasil, in upper or lower case.
        if (state == nullptr || (!pais.empty() && pais != "brasil")) {
            return util::jsonReply(404, Json{{"success", false},
                                             {"message", "Estado não encontrado"},
                                             {"data", Json::array()}});
        }
        return ok(Json::array({Json{{"id", state->ibge},
                                    {"sigla", state->sigla},
                                    {"nome", state->nome},
                                    {"pais", "Brasil"}}}));
    });

    addResource("GET", "/api/cidade", [](const Request& req, const PathParams&) {
        const std::string estado = req.param("estadoId");
        const std::string nome = req.param("nome");
        const auto* state =
            isNumber(estado) && estado.size() < 4 ? util::findState(std::stoi(estado)) : nullptr;
        if (state == nullptr || nome.empty()) {
            return util::jsonReply(404, Json{{"success", false},
                                             {"message", "Cidade não encontrada"},
                                             {"data", Json::array()}});
        }
        // Computed from the name instead of stored, so the same city gets the same id on every
        // call, whatever the case of its ASCII letters. The state's code leads: for state 35 the
        // ids run from 3500000 to 3599999.
        const int id =
            state->ibge * 100000 + static_cast<int>(util::hashOf(lowerAscii(nome)) % 100000);
        return ok(Json::array({Json{{"id", id}, {"nome", nome}, {"estadoId", state->ibge}}}));
    });

    addResource("POST", "/api/pedido", [this](const Request& req, const PathParams&) {
        const auto body = util::parseJson(req.body);
        if (!body || !body->is_object()) {
            return badBody();
        }
        if (util::text(*body, "numero").empty()) {
            return fail(400, "O campo numero é obrigatório");
        }
        // Kept as JSON and not as text, so the route items give the number back in the type it was
        // sent, string or number. Comparisons go through util::keyOf.
        const Json numero = body->at("numero");
        std::lock_guard lock(dataMutex_);
        for (auto& o : orders_) {
            if (util::keyOf(o.numero) == util::keyOf(numero)) {
                // Only the body is replaced: the order keeps its id, its items and its routed
                // flag, so sending it again does not put it into a second route.
                o.body = *body;
                return ok(o.id);
            }
        }
        Order o;
        o.id = nextId_++;
        o.numero = numero;
        o.body = *body;
        orders_.push_back(std::move(o));
        return ok(orders_.back().id);
    });

    addResource("POST", "/api/pedido/:id/item", [this](const Request& req, const PathParams& p) {
        const auto body = util::parseJson(req.body);
        if (!body || !body->is_object()) {
            return badBody();
        }
        std::lock_guard lock(dataMutex_);
        for (auto& o : orders_) {
            if (std::to_string(o.id) == p.at("id")) {
                // Each call adds an item with a new id; items have no natural key here, so sending
                // the same one twice gives two.
                o.items.push_back(nextId_++);
                return ok(o.items.back());
            }
        }
        return fail(404, "Pedido " + p.at("id") + " não encontrado");
    });

    addResource("GET", "/api/transportadora/documento/:documento",
                [this](const Request&, const PathParams& p) {
                    const std::string doc = util::digitsOnly(p.at("documento"));
                    std::lock_guard lock(dataMutex_);
                    auto it = carriers_.find(doc);
                    // A known carrier gets its id on the first lookup and is then an ordinary
                    // entry, so later lookups answer the same id.
                    if (it == carriers_.end() && isKnownCarrier(doc)) {
                        upsert(carriers_, doc);
                        it = carriers_.find(doc);
                    }
                    if (it == carriers_.end()) {
                        return fail(404, "Transportadora não encontrada");
                    }
                    return ok(Json{
                        {"id", it->second}, {"documento", doc}, {"nome", "Transportadora " + doc}});
                });

    addResource("POST", "/api/veiculo", [this](const Request& req, const PathParams&) {
        const auto body = util::parseJson(req.body);
        if (!body || !body->is_object()) {
            return badBody();
        }
        const std::string plate = util::text(*body, "placa");
        if (plate.empty()) {
            return fail(400, "O campo placa é obrigatório");
        }
        // Must come before the lock below: addVehicle locks dataMutex_ itself, and locking a
        // std::mutex twice in one thread is undefined and usually hangs.
        const int id = addVehicle(plate);
        std::lock_guard lock(dataMutex_);
        // Overwritten on every call, so a vehicle sent again changes its limit for routes planned
        // afterwards. A missing or unreadable weight that reads as 0 means no limit.
        capacities_[plate] = numberOf(util::text(*body, "peso"));
        return ok(id);
    });

    // Route planning.
    addResource("GET", "/api/roteirizacao/rotas", [this](const Request& req, const PathParams&) {
        const auto from = util::isoToComparable(req.param("pDataInicial"));
        const auto to = util::isoToComparable(req.param("pDataFinal"));
        if (!from || !to) {
            return fail(400, "Parâmetros pDataInicial e pDataFinal inválidos");
        }
        std::lock_guard lock(dataMutex_);
        // Planning comes before the filter and ignores the window: a listing for another day still
        // plans the waiting orders, though the new routes are not in its answer. Invalid dates
        // return earlier and plan nothing.
        planRoutes();
        Json data = Json::array();
        for (const auto& r : routes_) {
            // Times are compared as text, and both ends of the window are included.
            if (r.cancelled || r.plannedAt < *from || r.plannedAt > *to) {
                continue;
            }
            data.push_back(Json{{"id", r.id},
                                {"descricao", "Rota " + std::to_string(r.id)},
                                {"dataPlanejamento", r.plannedAt},
                                {"distanciaAjustadaemMetros", r.metres},
                                {"veiculo", Json{{"id", r.vehicleId}, {"Placa", r.plate}}}});
        }
        return ok(data);
    });

    addResource(
        "GET", "/api/roteirizacao/rotas/:id/itens", [this](const Request&, const PathParams& p) {
            std::lock_guard lock(dataMutex_);
            for (const auto& r : routes_) {
                if (std::to_string(r.id) != p.at("id")) {
                    continue;
                }
                if (r.failItems) {
                    return Reply::htmlErrorPage(502);
                }
                Json data = Json::array();
                const int n = static_cast<int>(r.orderIds.size());
                for (int k = 0; k < n; ++k) {
                    // The order is found because orders_ is emptied only by resetState, which
                    // empties routes_ as well.
                    const auto o =
                        std::find_if(orders_.begin(), orders_.end(),
                                     [&](const Order& x) { return x.id == r.orderIds[k]; });
                    // Read from the order's current body, so unlike the failure flag of the route
                    // this tag follows a later change of the order.
                    const bool nula =
                        util::text(o->body, "observacoes").find("#ordem-nula") != std::string::npos;
                    data.push_back(
                        Json{{"id", r.id * 100 + k + 1},
                             {"sequencia", k + 1},
                             {"pedido", Json{{"id", o->id},
                                             {"numero", o->numero},
                                             {"ordemCarregamento", nula ? Json() : Json(n - k)}}}});
                }
                return ok(data);
            }
            return fail(404, "Rota " + p.at("id") + " não encontrada");
        });

    addResource("PUT", "/api/roteirizacao/rotas/:id/cancelar",
                [this](const Request&, const PathParams& p) {
                    std::lock_guard lock(dataMutex_);
                    for (auto& r : routes_) {
                        if (std::to_string(r.id) == p.at("id")) {
                            if (r.cancelled) {
                                return fail(400, "Roteirização " + p.at("id") + " já cancelada");
                            }
                            // Hides the route from the listing but leaves its orders marked as
                            // routed; they are planned again only after the call below releases
                            // them.
                            r.cancelled = true;
                            return ok("Roteirização " + p.at("id") + " cancelada");
                        }
                    }
                    return fail(404, "Roteirização " + p.at("id") + " não encontrada");
                });

    addResource("PUT", "/api/roteirizacao/rotas/:id/pedidos/cancelar",
                [this](const Request&, const PathParams& p) {
                    std::lock_guard lock(dataMutex_);
                    for (auto& r : routes_) {
                        if (std::to_string(r.id) == p.at("id")) {
                            for (auto& o : orders_) {
                                if (std::count(r.orderIds.begin(), r.orderIds.end(), o.id) > 0) {
                                    // Makes the order eligible for the next planRoutes, which
                                    // gives it a new route. This route keeps its orderIds and its
                                    // own cancelled flag.
                                    o.routed = false;
                                }
                            }
                            return ok("Pedidos da roteirização " + p.at("id") + " cancelados");
                        }
                    }
                    return fail(404, "Roteirização " + p.at("id") + " não encontrada");
                });

    // Invoiced trips.
    addResource("GET", "/api/viagem-faturada/identificador/:identificador",
                [this](const Request&, const PathParams& p) {
                    std::lock_guard lock(dataMutex_);
                    for (const auto& t : trips_) {
                        if (!t.cancelled && t.identificador == p.at("identificador")) {
                            return ok(Json{{"id", t.id},
                                           {"identificador", t.identificador},
                                           {"situacao", "Planejada"}});
                        }
                    }
                    return fail(404, "Viagem faturada não encontrada");
                });

    addResource("POST", "/api/viagem-faturada", [this](const Request& req, const PathParams&) {
        const auto body = util::parseJson(req.body);
        if (!body || !body->is_object()) {
            return badBody();
        }
        const std::string identificador = util::text(*body, "identificador");
        if (identificador.empty()) {
            return fail(400, "O campo identificador é obrigatório");
        }
        std::lock_guard lock(dataMutex_);
        for (const auto& t : trips_) {
            // Cancelled trips are skipped, so an identificador can be used again after a
            // cancellation and then gets a new trip with a new id.
            if (!t.cancelled && t.identificador == identificador) {
                return ok(t.id);
            }
        }
        Trip t;
        t.id = nextId_++;
        t.identificador = identificador;
        trips_.push_back(std::move(t));
        return ok(trips_.back().id);
    });

    addResource(
        "GET", "/api/viagem-faturada/:viagem/entrega/ponto-referencia/:ponto",
        [this](const Request&, const PathParams& p) {
            std::lock_guard lock(dataMutex_);
            if (Trip* t = findTrip(p.at("viagem"))) {
                // Deliveries are kept by ascending id, so if several share a reference point the
                // oldest one is answered.
                for (const auto& [id, d] : t->deliveries) {
                    if (d.pontoReferenciaId == p.at("ponto")) {
                        return ok(Json{{"id", id}, {"pontoReferenciaId", d.pontoReferenciaId}});
                    }
                }
                return fail(404, "Entrega não encontrada");
            }
            return fail(404, "Viagem faturada " + p.at("viagem") + " não encontrada");
        });

    addResource("POST", "/api/viagem-faturada/:viagem/entrega",
                [this](const Request& req, const PathParams& p) {
                    const auto body = util::parseJson(req.body);
                    if (!body || !body->is_object()) {
                        return badBody();
                    }
                    std::lock_guard lock(dataMutex_);
                    Trip* t = findTrip(p.at("viagem"));
                    if (t == nullptr) {
                        return fail(404, "Viagem faturada " + p.at("viagem") + " não encontrada");
                    }
                    Delivery d;
                    d.id = nextId_++;
                    d.pontoReferenciaId = util::text(*body, "pontoReferenciaId");
                    // Copied first because d is moved into the map in the next statement. The id
                    // is fresh from nextId_, so emplace does insert.
                    const int id = d.id;
                    t->deliveries.emplace(id, std::move(d));
                    return ok(id);
                });

    addResource("POST", "/api/viagem-faturada/:viagem/entrega/:entrega/nota-fiscal",
                [this](const Request& req, const PathParams& p) {
                    const auto body = util::parseJson(req.body);
                    if (!body || !body->is_object()) {
                        return badBody();
                    }
                    if (util::text(*body, "numero").empty()) {
                        return fail(400, "O campo numero é obrigatório");
                    }
                    const std::string numero = util::text(*body, "numero");
                    std::lock_guard lock(dataMutex_);
                    // Checked before the trip is looked up, so a refused number answers 400 even
                    // when the trip or delivery does not exist, and nothing is stored.
                    if (refusedInvoices_.count(numero) > 0) {
                        return fail(400, "Nota fiscal " + numero + " recusada");
                    }
                    Trip* t = findTrip(p.at("viagem"));
                    if (t == nullptr) {
                        return fail(404, "Viagem faturada " + p.at("viagem") + " não encontrada");
                    }
                    for (auto& [id, d] : t->deliveries) {
                        if (std::to_string(id) == p.at("entrega")) {
                            Invoice inv;
                            inv.id = nextId_++;
                            inv.numero = numero;
                            const int invoiceId = inv.id;
                            // Keyed by the new id and not by numero, so sending the same number
                            // again adds a second invoice.
                            d.invoices.emplace(invoiceId, std::move(inv));
                            return ok(invoiceId);
                        }
                    }
                    return fail(404, "Entrega " + p.at("entrega") + " não encontrada");
                });

    addResource("POST", "/api/viagem-faturada/:viagem/entrega/:entrega/nota-fiscal/:nota/item",
                [this](const Request& req, const PathParams& p) {
                    const auto body = util::parseJson(req.body);
                    if (!body || !body->is_object()) {
                        return badBody();
                    }
                    const std::string referencia = util::text(*body, "referenciaItem");
                    std::lock_guard lock(dataMutex_);
                    // As with invoices, the refusal comes before any lookup and leaves no item
                    // behind.
                    if (refusedItems_.count(referencia) > 0) {
                        return fail(400, "Item " + referencia + " recusado");
                    }
                    Trip* t = findTrip(p.at("viagem"));
                    if (t == nullptr) {
                        return fail(404, "Viagem faturada " + p.at("viagem") + " não encontrada");
                    }
                    for (auto& [deliveryId, d] : t->deliveries) {
                        for (auto& [invoiceId, inv] : d.invoices) {
                            // Invoice ids come from the shared counter, so at most one invoice of
                            // the trip matches.
                            if (std::to_string(invoiceId) == p.at("nota")) {
                                inv.items.push_back(nextId_++);
                                return ok(inv.items.back());
                            }
                        }
                    }
                    return fail(404, "Nota fiscal " + p.at("nota") + " não encontrada");
                });

    addResource("PUT", "/api/viagem-faturada/:viagem/cancelar",
                [this](const Request& req, const PathParams& p) {
                    const auto body = util::parseJson(req.body);
                    // The order of the tests matters: at() throws on a missing key, so contains()
                    // goes first. A number sent as a string, such as "3", is refused.
                    if (!body || !body->is_object() || !body->contains("motivoId") ||
                        !body->at("motivoId").is_number()) {
                        return fail(400, "O campo motivoId (número) é obrigatório");
                    }
                    std::lock_guard lock(dataMutex_);
                    Trip* t = findTrip(p.at("viagem"));
                    if (t == nullptr) {
                        return fail(404, "Viagem faturada " + p.at("viagem") + " não encontrada");
                    }
                    // The trip stays in trips_ for invoicedTrips, but findTrip no longer returns
                    // it, so a second cancellation or a new delivery answers 404.
                    t->cancelled = true;
                    t->motivoId = body->at("motivoId");
                    return ok("Viagem faturada " + p.at("viagem") + " cancelada");
                });
}

}  // namespace sim
