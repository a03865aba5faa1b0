#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sim/demo.h"
#include "sim/simulator.h"

namespace sim {

// The NF-e middleware's taxpayer-registration query (consulta cadastro at
// the state tax authority), plain HTTP answering XML.
//
//   GET /ManagerAPIWeb/nfe/conscad?grupo=&cnpj=&CNPJConsCad=&UF=
//   headers: encode: true, cnpj: <company CNPJ>, grupo: <group>; Basic authentication
//
// Wrong or missing credentials: 401, body "EXCEPTION|...". A missing or
// inconsistent parameter, an unknown group or state: 200, body
// "EspdManNFeException|<reason>". Otherwise 200 text/xml, a retConsCad
// document with infCons/cStat, xMotivo and one infCad (IE, CNPJ, UF, cSit,
// xNome, ...) per registration:
//   cStat 111 one registration, 112 several, 259 not a taxpayer in the state.
// What a CNPJ answers is what setRegistrations()/setNotRegistered() said, or by
// default, from the customer CNPJ's last two digits:
//   "00" one registration, not enabled (cSit 0)
//   "99" two registrations: the first not enabled, the second enabled
//   "98" not registered (cStat 259)
//   anything else: one enabled registration (cSit 1)
class NfeSimulator : public ServiceSimulator {
public:
    static constexpr const char* kPath = "/ManagerAPIWeb/nfe/conscad";

    struct Options {
        std::string user = demo::kNfeUser;
        std::string password = demo::kNfePassword;
        std::string group = demo::kNfeGroup;
    };

    struct Registration {
        std::string ie;
        std::string cSit;  // "1" enabled, "0" not
        std::string name;
    };

    NfeSimulator();
    explicit NfeSimulator(Options options);

    // The registrations that the query answers for a CNPJ (digits) in any
    // state; one gives cStat 111, more give 112.
    void setRegistrations(const std::string& cnpj, std::vector<Registration> registrations);
    void setNotRegistered(const std::string& cnpj);

protected:
    std::optional<Reply> checkAccess(const Request& request) override;
    void resetState() override;

private:
    Reply answer(const Request& request) const;

    Options options_;
    mutable std::mutex dataMutex_;
    std::map<std::string, std::vector<Registration>> registrations_;  // empty vector: cStat 259
};

}  // namespace sim
