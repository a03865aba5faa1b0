#pragma once

#include <mutex>
#include <string>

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
// An envelope that cannot be read, an unknown operation or a SOAPAction that
// does not name the operation answers 500 with a soap:Fault.
class VisilogSimulator : public ServiceSimulator {
public:
    struct Options {
        int account = demo::kVisilogAccount;
        std::string local = demo::kVisilogLocal;
        std::string user = demo::kVisilogUser;
        std::string password = demo::kVisilogPassword;
        std::string targetNamespace = demo::kVisilogNamespace;
    };

    VisilogSimulator();
    explicit VisilogSimulator(Options options);

    // Replaces the route list. Throws std::invalid_argument unless it is a
    // JSON array.
    void setRoutes(const std::string& jsonArray);

    // The endpoint URL (base URL + service path).
    std::string endpoint() const;
    const std::string& targetNamespace() const { return options_.targetNamespace; }

protected:
    void resetState() override;

private:
    Reply handleSoap(const Request& request);
    std::string routesFor(const std::string& codRota, const std::string& from,
                          const std::string& to) const;

    Options options_;
    mutable std::mutex dataMutex_;
    nlohmann::ordered_json routes_ = nlohmann::ordered_json::array();
};

}  // namespace sim
