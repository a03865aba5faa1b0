/*
 * Simulates a trip-monitoring service that keeps entities and trips in memory. The constructor
 * registers the handlers; the base class calls checkAccess() before it asks them. Entities get a
 * code by POST or addEntity(), a new trip is accepted only when its vehicles and drivers are among
 * them, and a PUT then moves the trip between states. Handlers run on server threads while tests
 * read and change the same data, so dataMutex_ guards the entities, trips, counters and last trip.
 */
#include "sim/trafegus.h"

#include <algorithm>
#include <cctype>

#include "sim/util.h"

namespace sim {

using util::Json;

namespace {

// One row drives both resources of an entity. For "motorista", POST /motorista expects
// {"motorista": [{"cpf_motorista": ...}]} and answers with "codigo_motorista".
struct Kind {
    const char* name;       // path segment and wrapper member of the POST body
    const char* keyField;   // member of the POST body that identifies the entity
    const char* codeField;  // member of the POST reply that carries the code
    const char* label;      // for messages
};

// The field names follow no common rule (the code of "ajudante" is sent as "codigo_embarcador"),
// so they are listed and not derived from the name.
constexpr Kind kKinds[] = {
    {"veiculo", "placa", "codigo_veiculo", "Veículo"},
    {"motorista", "cpf_motorista", "codigo_motorista", "Motorista"},
    {"ajudante", "cpf_ajudante", "codigo_embarcador", "Ajudante"},
    {"transportador", "documento_transportador", "codigo_transportador", "Transportador"},
};

// Plates compare without '-' and blanks, in upper case; documents by digits.
std::string normalKey(const std::string& kind, const std::string& key) {
    // "abc-1d23" and "ABC 1D23" both become "ABC1D23". A plate of only dashes and blanks becomes
    // "", which the handlers treat as no key.
    if (kind == "veiculo") {
        std::string out;
        for (unsigned char c : key) {
            if (c != '-' && !std::isspace(c)) {
                out += static_cast<char>(std::toupper(c));
            }
        }
        return out;
    }
    return util::digitsOnly(key);
}

std::string path(const std::string& tail) {
    return std::string(TrafegusSimulator::kBasePath) + tail;
}

// Trip creation answers "mensagem" as a list, while the other resources send a single string.
Reply mensagens(int status, const Json& list) {
    return util::jsonReply(status, Json{{"mensagem", list}});
}

}  // namespace

TrafegusSimulator::TrafegusSimulator() : TrafegusSimulator(Options{}) {}

TrafegusSimulator::TrafegusSimulator(Options options)
    : ServiceSimulator("trafegus"), options_(std::move(options)) {
    registerResources();
}

std::string TrafegusSimulator::tripState(const std::string& codViagem) const {
    std::lock_guard lock(dataMutex_);
    for (const auto& t : trips_) {
        if (t.code == codViagem) {
            return t.state;
        }
    }
    return {};
}

nlohmann::ordered_json TrafegusSimulator::lastTrip() const {
    std::lock_guard lock(dataMutex_);
    // Returns a copy made under the lock, so the caller can read it while a server thread stores
    // the next trip.
    return lastTrip_;
}

std::string TrafegusSimulator::addEntity(const std::string& kind, const std::string& key) {
    std::lock_guard lock(dataMutex_);
    // Uses the same normalisation as the POST handlers, so entities added here are found by
    // searches and trip checks.
    return codeFor(kind, normalKey(kind, key));
}

void TrafegusSimulator::setKnowsEarlierTrips(bool knows) {
    std::lock_guard lock(dataMutex_);
    options_.knowsEarlierTrips = knows;
}

std::size_t TrafegusSimulator::tripCount() const {
    std::lock_guard lock(dataMutex_);
    return trips_.size();
}

// An entity sent again keeps its first code, and no number is used up. All kinds share one
// counter: a first vehicle gets "501" and a driver added next "502". The caller must hold
// dataMutex_, which is not recursive, so locking it here again would be an error.
std::string TrafegusSimulator::codeFor(const std::string& kind, const std::string& key) {
    auto& table = entities_[kind];
    auto [it, inserted] = table.emplace(key, std::string());
    if (inserted) {
        it->second = std::to_string(nextCode_++);
    }
    return it->second;
}

// Credentials are checked before the application code, so a request wrong in both gets 401, not
// 403.
std::optional<Reply> TrafegusSimulator::checkAccess(const Request& request) {
    const auto credentials = util::basicCredentials(request);
    if (!credentials || credentials->first != options_.user ||
        credentials->second != options_.password) {
        return util::jsonReply(401, Json{{"error", "Usuário ou senha inválidos"}})
            .withHeader("WWW-Authenticate", "Basic realm=\"Trafegus\"");
    }
    const std::string app = request.header("X-App-Trafegus");
    // Without a configured code "123" passes, while "12", "12a" and a missing header (read as "")
    // are refused.
    const bool appOk =
        options_.appCode.empty()
            ? app.size() == 3 && std::all_of(app.begin(), app.end(),
                                             [](unsigned char c) { return std::isdigit(c); })
            : app == options_.appCode;
    if (!appOk) {
        return util::jsonReply(403, Json{{"error", "Aplicação não autorizada (X-App-Trafegus)"}});
    }
    return std::nullopt;
}

// The counters restart too, so codes repeat after a reset: the next entity is "501" and the next
// trip "880001". The options, including knowsEarlierTrips, stay as set.
void TrafegusSimulator::resetState() {
    std::lock_guard lock(dataMutex_);
    nextCode_ = 501;
    nextTrip_ = 880001;
    entities_.clear();
    trips_.clear();
    lastTrip_ = Json();
}

void TrafegusSimulator::registerResources() {
    addResource("GET", path("/autenticacao"), util::jsonReply(200, Json{{"autenticado", true}}));

    for (const Kind& kind : kKinds) {
        const std::string name = kind.name;
        // The searched value is the rest of the path: a document may carry a
        // '/' (sent as %2F, decoded before routing).
        const std::string prefix = path("/" + name + "/");
        // The handler outlives this loop, so the loop's values are captured by copy.
        const auto search = [this, kind, name, prefix](const Request& req, const PathParams&) {
            // ".../veiculo/ABC-1D23" leaves "ABC-1D23". The "*" also matches nothing, so the path
            // may be ".../veiculo", shorter than the prefix, where substr would throw.
            const std::string rest =
                req.path.size() > prefix.size() ? req.path.substr(prefix.size()) : std::string();
            const std::string wanted = normalKey(name, rest);
            std::lock_guard lock(dataMutex_);
            // operator[] creates the table of a kind not seen yet, so even this search may write
            // and needs the lock.
            const auto& table = entities_[name];
            const auto it = wanted.empty() ? table.end() : table.find(wanted);
            if (it == table.end()) {
                return util::jsonReply(
                    200, Json{{"mensagem", std::string(kind.label) + " não encontrado"}});
            }
            return util::jsonReply(200, Json{{"codigo", it->second}, {kind.keyField, wanted}});
        };
        addResource("GET", path("/" + name + "/*"), search);

        addResource(
            "POST", path("/" + name), [this, kind, name](const Request& req, const PathParams&) {
                const auto body = util::parseJson(req.body);
                // The tests run from the outside in, because at() on a missing member throws and
                // would be answered as 500 instead of 400.
                if (!body || !body->is_object() || !body->contains(name) ||
                    !body->at(name).is_array() || body->at(name).empty()) {
                    return util::jsonReply(
                        400, Json{{"error", "Esperado {\"" + name + "\": [ { ... } ]}"}});
                }
                const std::string key =
                    normalKey(name, util::text(body->at(name).at(0), kind.keyField));
                if (key.empty()) {
                    return util::jsonReply(
                        400, Json{{"error",
                                   std::string("O campo ") + kind.keyField + " é obrigatório"}});
                }
                std::lock_guard lock(dataMutex_);
                return util::jsonReply(200,
                                       Json{{kind.codeField, codeFor(name, key)},
                                            {"mensagem", std::string(kind.label) + " cadastrado"}});
            });
    }

    addResource("POST", path("/viagem"), [this](const Request& req, const PathParams&) {
        const auto body = util::parseJson(req.body);
        if (!body || !body->is_object() || !body->contains("viagem") ||
            !body->at("viagem").is_array() || body->at("viagem").empty() ||
            !body->at("viagem").at(0).is_object()) {
            return mensagens(400, Json::array({"Esperado {\"viagem\": [ { ... } ]}"}));
        }
        const Json& trip = body->at("viagem").at(0);
        // Held from the checks to the insertion, so two simultaneous requests with the same
        // external code cannot both be accepted.
        std::lock_guard lock(dataMutex_);
        // Stored before the checks, so lastTrip() also shows a trip that is then refused.
        lastTrip_ = trip;
        // Problems are collected, not returned at the first one: a trip without external code,
        // vehicles and drivers gets three messages.
        Json problems = Json::array();
        const std::string external = util::text(trip, "viag_codigo_externo");
        if (external.empty()) {
            problems.push_back("Código externo da viagem (viag_codigo_externo) não informado");
        }
        // Looks up each item by its normalised key, but quotes it in the message as it was sent.
        const auto checkAll = [&](const char* list, const char* field, const char* kind,
                                  const char* label) {
            if (!trip.contains(list) || !trip.at(list).is_array() || trip.at(list).empty()) {
                problems.push_back(std::string("Nenhum ") + label + " informado");
                return;
            }
            for (const auto& item : trip.at(list)) {
                const std::string key = normalKey(kind, util::text(item, field));
                if (entities_[kind].count(key) == 0) {
                    problems.push_back(std::string(label) + " " + util::text(item, field) +
                                       " não cadastrado");
                }
            }
        };
        checkAll("veiculos", "placa", "veiculo", "veículo");
        checkAll("motoristas", "cpf_moto", "motorista", "motorista");
        // A cancelled trip frees its external code for reuse. Trips taken as earlier ones have an
        // empty external code, and the first condition keeps them from matching a request that
        // lacks its own.
        for (const auto& t : trips_) {
            if (!external.empty() && t.external == external && t.state != "cancelada") {
                problems.push_back("Já existe viagem ativa com o código externo " + external);
            }
        }
        if (!problems.empty()) {
            return mensagens(200, problems);
        }
        // A refused trip has returned above, so it uses up no number.
        Trip t{std::to_string(nextTrip_++), external, "criada"};
        trips_.push_back(t);
        return util::jsonReply(200,
                               Json{{"cod_viagem", t.code},
                                    {"mensagem", Json::array({"Viagem incluída com sucesso"})}});
    });

    addResource("PUT", path("/viagem/:id/status"), [this](const Request& req, const PathParams& p) {
        const auto body = util::parseJson(req.body);
        // Stays null when any level of the body is missing. Otherwise it points into body, which
        // must therefore live as long as it is used.
        const Json* status = nullptr;
        if (body && body->is_object() && body->contains("status_viagem") &&
            body->at("status_viagem").is_object() &&
            body->at("status_viagem").contains("id_novo_status")) {
            status = &body->at("status_viagem").at("id_novo_status");
        }
        // A string "1" or a fractional 1.0 is not an integer here and gets 400.
        if (status == nullptr || !status->is_number_integer()) {
            return util::jsonReply(
                400, Json{{"mensagem", "Esperado {\"status_viagem\": {\"id_novo_status\": n}}"}});
        }
        const int next = status->get<int>();
        std::lock_guard lock(dataMutex_);
        const bool known = std::any_of(trips_.begin(), trips_.end(),
                                       [&p](const Trip& t) { return t.code == p.at("id"); });
        // The starting state is chosen so that the change below succeeds: 1 starts from "criada",
        // 2 from "efetivada". Any other number adds nothing, so an unknown trip still gets 404.
        if (!known && options_.knowsEarlierTrips && (next == 1 || next == 2)) {
            trips_.push_back(Trip{p.at("id"), "", next == 1 ? "criada" : "efetivada"});
        }
        for (auto& t : trips_) {
            if (t.code != p.at("id")) {
                continue;
            }
            if (next == 1 && t.state == "criada") {
                t.state = "efetivada";
                return util::jsonReply(201, Json{{"mensagem", "Viagem efetivada"}});
            }
            if (next == 2 && (t.state == "criada" || t.state == "efetivada")) {
                t.state = "cancelada";
                return util::jsonReply(201, Json{{"mensagem", "Viagem cancelada"}});
            }
            // Reached when the state does not allow the change, such as 1 on a trip already
            // "efetivada" or 2 on a cancelled one; the state stays as it is.
            return util::jsonReply(400,
                                   Json{{"mensagem", "Viagem " + t.code + " está " + t.state +
                                                         "; mudança de status não permitida"}});
        }
        // Every branch for a matching trip returns inside the loop, so getting here means that no
        // trip has this code.
        return util::jsonReply(404, Json{{"mensagem", "Viagem " + p.at("id") + " não encontrada"}});
    });
}

}  // namespace sim
