#pragma once

#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "sim/demo.h"
#include "sim/simulator.h"

namespace sim {

// The Trafegus trip-monitoring service (JSON over HTTP), under
// /ws_rest/public/api.
//
// Every call needs Basic authentication with the account (else 401 with
// WWW-Authenticate: Basic) and the header X-App-Trafegus holding the
// application code (three digits, or exactly appCode when one is set; else
// 403). There is no token.
//
// Resources (the service keeps what it is sent, in memory):
//   GET  /autenticacao                   {"autenticado": true}
//   GET  /veiculo/<placa>, /motorista/<cpf>, /ajudante/<cpf>, /transportador/<documento>
//        (the rest of the path, "/" included)
//        found: 200 {"codigo", ...}; not found: 200 {"mensagem"} (no "codigo")
//   POST /veiculo       {"veiculo": [{"placa", "tipo_veiculo"}]}          -> {"codigo_veiculo"}
//   POST /motorista     {"motorista": [{"cpf_motorista", "nome"}]}        -> {"codigo_motorista"}
//   POST /ajudante      {"ajudante": [{"cpf_ajudante", "nome"}]}          -> {"codigo_embarcador"}
//   POST /transportador {"transportador": [{"documento_transportador", ...}]}
//                                                                       -> {"codigo_transportador"}
//        a missing key field answers 400 {"error": "<text>"}
//   POST /viagem        {"viagem": [{"viag_codigo_externo", "veiculos", "motoristas", ...}]}
//        200 {"cod_viagem", "mensagem": [...]}; a trip that cannot be accepted
//        (no external code, vehicle or driver unknown, an active trip with the
//        same external code) 200 {"mensagem": [...]} without "cod_viagem"
//   PUT  /viagem/:id/status   {"status_viagem": {"id_novo_status": 1|2}}
//        1 puts a created trip into effect, 2 cancels a created or running
//        one: 201 {"mensagem"}; unknown trip 404; another change 400 (with
//        knowsEarlierTrips, an unknown trip is taken as one created before the
//        simulator started, in the state the change needs: the demo
//        database holds such trips)
class TrafegusSimulator : public ServiceSimulator {
public:
    static constexpr const char* kBasePath = "/ws_rest/public/api";

    struct Options {
        std::string user = demo::kTrafegusUser;
        std::string password = demo::kTrafegusPassword;
        std::string appCode;  // empty: any three digits
        bool knowsEarlierTrips = false;
    };

    TrafegusSimulator();
    explicit TrafegusSimulator(Options options);

    // State of a trip: "" unknown, "criada", "efetivada", "cancelada".
    std::string tripState(const std::string& codViagem) const;
    // The last trip body received (the object inside "viagem"), or null.
    nlohmann::ordered_json lastTrip() const;
    // Registers an entity as if it had been sent; kind is "veiculo",
    // "motorista", "ajudante" or "transportador". Returns its code.
    std::string addEntity(const std::string& kind, const std::string& key);
    void setKnowsEarlierTrips(bool knows);
    // How many trips the service holds (created or taken as earlier ones).
    std::size_t tripCount() const;

protected:
    std::optional<Reply> checkAccess(const Request& request) override;
    void resetState() override;

private:
    struct Trip {
        std::string code;
        std::string external;
        std::string state;
    };
    void registerResources();
    std::string codeFor(const std::string& kind, const std::string& key);  // under dataMutex_

    Options options_;
    mutable std::mutex dataMutex_;
    int nextCode_ = 501;
    int nextTrip_ = 880001;
    std::map<std::string, std::map<std::string, std::string>> entities_;  // kind -> key -> code
    std::vector<Trip> trips_;
    nlohmann::ordered_json lastTrip_;
};

}  // namespace sim
