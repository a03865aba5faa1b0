#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/demo.h"
#include "sim/simulator.h"

namespace sim {

// The Visilog route web service: SOAP 1.1, document/literal, UTF-8, at
// demo::kVisilogPath (GET ...?wsdl gives the service description).
//
// Operations (parameters and results are text; the SOAPAction header is the
// namespace followed by the operation name):
//   getRotasPer(SeacAut, Lote, status, codRota, dateI, dateF)
//   getRotas(SeacAut, Lote, status, codRota, date)
//   deletePedidosLote(SeacAut, Lote, Justificativa)
// SeacAut is a JSON array with one object {"AUT_CONTA", "AUT_LOCAL",
// "AUT_SENHA", "AUT_USUARIO"}. A result is "T|" followed by the answer (the
// route list as a JSON array for the route operations), or "F|" followed by
// the reason (wrong account, a date that is not dd/mm/yyyy).
//
// The route list is what setRoutes() was given (empty at first): an array of
// {"ROT_CODROTA", "ROT_PLACA", "ROT_LISTPED": [{"PED_DOC", "PED_ROTA_SEQ",
// "PED_ROTA"}], ...}. A route with "ROT_DATA" (dd/mm/yyyy) is listed only for
// a period that holds that day; a non-empty codRota lists only that route.
//
// When no route list was given, the routes are planned from the orders an
// order source gives for the account and period (setOrderSource; the `sim`
// program reads the pending orders of the account's company from the ERP
// database with --visilog-db): in order, up to ordersPerRoute stops a route,
// the plates in turn, stops numbered 1, 2, ... in delivery order. An order
// already in a load is not pending, so a period imported once answers "[]".
//
// An envelope that cannot be read, an unknown operation or a SOAPAction that
// does not name the operation answers 500 with a soap:Fault.
//
// What getRotasPer answers can be forced (setMode, or POST /controle/visilog
// with modo=... as a form or query field; GET tells the mode): "normal",
// "vazio" ("[]" without prefix), "t-vazio" ("T|[]"), "sem-prefixo" (the
// routes without "T|"), "falha" (a soap:Fault), "json-invalido" ("T|" and a
// text that is not JSON), "lenta" (the normal answer after slowReplyMs),
// "sem-resultado" (a 200 envelope without getRotasPerResult), "xml-invalido"
// (a 200 envelope cut off in the middle), "erro-http" (the 500 error page of
// the web server, no soap:Fault). The mode stays until changed; reset() goes
// back to "normal".
class VisilogSimulator : public ServiceSimulator {
public:
    struct Options {
        int account = demo::kVisilogAccount;
        std::string local = demo::kVisilogLocal;
        std::string user = demo::kVisilogUser;
        std::string password = demo::kVisilogPassword;
        std::string targetNamespace = demo::kVisilogNamespace;
        int ordersPerRoute = 5;
        int slowReplyMs = 15000;
    };

    enum class Mode {
        Normal,
        Empty,
        TEmpty,
        NoPrefix,
        Fault,
        NotJson,
        Slow,
        NoResult,
        BadXml,
        HttpError
    };
    // "normal", "vazio", ... as above; nullopt for another word.
    static std::optional<Mode> modeNamed(const std::string& name);
    static const char* modeName(Mode mode);
    static constexpr const char* kControlPath = "/controle/visilog";

    // One order the planner may route.
    struct PlannedOrder {
        long long numero = 0;
    };
    // Orders to plan for (user of the account, first day, last day as
    // "dd/mm/yyyy"), and the plates of the routes.
    struct OrderSource {
        std::function<std::vector<PlannedOrder>(const std::string& user, const std::string& from,
                                                const std::string& to)>
            orders;
        std::function<std::vector<std::string>(const std::string& user)> plates;
    };

    VisilogSimulator();
    explicit VisilogSimulator(Options options);

    // Replaces the route list. Throws std::invalid_argument unless it is a
    // JSON array.
    void setRoutes(const std::string& jsonArray);

    void setOrderSource(OrderSource source);
    // The pending orders and active plates of the company whose Visilog
    // account is the user, read from an ERP database (libpq conninfo).
    static OrderSource databaseSource(const std::string& conninfo);

    void setMode(Mode mode) { mode_ = mode; }
    Mode mode() const { return mode_.load(); }

    // The endpoint URL (base URL + service path).
    std::string endpoint() const;
    const std::string& targetNamespace() const { return options_.targetNamespace; }

protected:
    void resetState() override;

private:
    Reply handleSoap(const Request& request);
    std::string routesFor(const std::string& user, const std::string& codRota,
                          const std::string& from, const std::string& to) const;
    Reply control(const Request& request);

    Options options_;
    mutable std::mutex dataMutex_;
    nlohmann::ordered_json routes_ = nlohmann::ordered_json::array();
    OrderSource source_;
    std::atomic<Mode> mode_{Mode::Normal};
};

}  // namespace sim
