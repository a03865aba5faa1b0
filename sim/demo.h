#pragma once

#include <string>
#include <vector>

// What the demo database and the simulators agree on: ports, accounts, and the
// rows of the API registry (nimbo_mat.integracao_api / integracao_recurso)
// that point at the simulators.
namespace sim::demo {

constexpr int kRavexPort = 18081;
constexpr int kPathFindPort = 18082;
constexpr int kTrafegusPort = 18083;
constexpr int kVisilogPort = 18084;
constexpr int kNfePort = 18085;
constexpr int kBlocosPort = 18086;

// Ravex: OAuth 2 password grant.
inline constexpr const char* kRavexUser = "ravex.demo";
inline constexpr const char* kRavexPassword = "ravex.demo.2024";

// PathFind: JSON login {"operationCode", "userCode", "uuid"}.
inline constexpr const char* kPathFindOperation = "OPDEMO";
inline constexpr const char* kPathFindUser = "pathfind.demo";
inline constexpr const char* kPathFindUuid = "3f2b8c1e-7a4d-4e8b-9c21-5d6e7f809a1b";

// Trafegus: Basic authentication on every call, plus the application code
// header X-App-Trafegus (any three digits are accepted unless one is set).
inline constexpr const char* kTrafegusUser = "trafegus.demo";
inline constexpr const char* kTrafegusPassword = "trafegus.demo.2024";
inline constexpr const char* kTrafegusAppCode = "101";

// Visilog: the account sent in SeacAut.
constexpr int kVisilogAccount = 212;
inline constexpr const char* kVisilogLocal = "001";
inline constexpr const char* kVisilogUser = "visilog.demo";
inline constexpr const char* kVisilogPassword = "visilog.demo.2024";
inline constexpr const char* kVisilogNamespace = "http://tempuri.org/";
inline constexpr const char* kVisilogPath = "/Visilog_Rotas_PR_G/Service/VisiLog_Rotas_PRO_WS.asmx";

// NF-e middleware: Basic authentication, group.
inline constexpr const char* kNfeUser = "nfe.demo";
inline constexpr const char* kNfePassword = "nfe.demo.2024";
inline constexpr const char* kNfeGroup = "1";

// One API of the registry (a row of nimbo_mat.integracao_api).
struct RegistryApi {
    std::string service;  // "ravex", "pathfind", "trafegus": the simulator that answers
    std::string nome;
    std::string url;  // base, without the resource path; port as in the demo
    std::string dominio;
    std::string usuario;
    std::string senha;
};

// One resource of an API (a row of nimbo_mat.integracao_recurso).
struct RegistryResource {
    std::string service;
    std::string nomeRecurso;
    std::string method;           // what the module sends
    std::string storedProcedure;  // path appended to the API's url, with placeholders
};

const std::vector<RegistryApi>& registryApis();
const std::vector<RegistryResource>& registryResources();

// url + storedProcedure of a resource, for the API's demo port or another.
std::string resourceUrl(const RegistryResource& resource, int port);

}  // namespace sim::demo
