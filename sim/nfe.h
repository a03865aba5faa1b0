#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sim/demo.h"
#include "sim/simulator.h"

namespace sim {

// The NF-e middleware's taxpayer-registration query (consulta cadastro at
// the state tax authority), plain HTTP (or HTTPS, see startTls) answering XML.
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
// default, from the customer document's last two digits:
//   "00" one registration, not enabled (cSit 0)
//   "99" two registrations: the first not enabled, the second enabled
//   "98" not registered (cStat 259)
// and, for a CNPJ (14 digits) only, a CPF answering "enabled" there:
//   "97" the middleware fails: 200 text/plain
//        "EspdManNFeException|Erro na comunicação com a SEFAZ da UF"
//   "96" a long reply (well over 4000 characters): cStat 112 with
//        kLongReplyRegistrations registrations, the first enabled, the others not
//   "95" one enabled registration, answered only after slowReplyMs (15 s by
//        default, longer than a client's 12 s time-out)
//   "94" cStat 112 without any infCad
//   anything else: one enabled registration (cSit 1).
// The IEs are the CNPJ's first nine digits followed by 110, 111, ... in the
// order of the registrations. Every answer (refusals and errors too, not the
// replies a test queued) waits setReplyDelay() milliseconds first; the
// requests in flight wait side by side, each on its own server thread.
class NfeSimulator : public ServiceSimulator {
public:
    static constexpr const char* kPath = "/ManagerAPIWeb/nfe/conscad";

    struct Options {
        std::string user = demo::kNfeUser;
        std::string password = demo::kNfePassword;
        std::string group = demo::kNfeGroup;
        // How long a CNPJ ending in "95" waits before its answer.
        int slowReplyMs = 15000;
    };

    // Registrations in the long reply of a CNPJ ending in "96".
    static constexpr int kLongReplyRegistrations = 12;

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

    // Milliseconds every answer waits before it is sent (0, the default: none).
    void setReplyDelay(int ms);
    int replyDelay() const;
    // How long a CNPJ ending in "95" waits (Options::slowReplyMs); the reply
    // delay comes on top.
    void setSlowReplyMs(int ms);
    int slowReplyMs() const;

protected:
    std::optional<Reply> checkAccess(const Request& request) override;
    void resetState() override;

private:
    Reply answer(const Request& request) const;

    Options options_;
    std::atomic<int> replyDelayMs_{0};
    std::atomic<int> slowReplyMs_;
    mutable std::mutex dataMutex_;
    std::map<std::string, std::vector<Registration>> registrations_;  // empty vector: cStat 259
};

}  // namespace sim
