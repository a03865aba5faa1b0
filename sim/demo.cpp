/*
 * Builds the API registry rows for three local simulators and turns any resource row into a full
 * URL. A service name is the key that ties everything together: it selects a base path, marks each
 * API row and links each resource to its API. Both the API rows and the single-resource lookup
 * compose their address through the same helper, so the two agree on host and base path. The row
 * lists are created on first use and then shared read-only by reference.
 */
#include "sim/demo.h"

#include <stdexcept>

namespace sim::demo {

namespace {

struct BasePath {
    const char* service;
    int port;
    const char* path;
};

// A base path starts with a slash but does not end with one, because the resource paths appended
// later bring their own leading slash. An empty path means the resources hang directly off host
// and port.
constexpr BasePath kBases[] = {
    {"ravex", kRavexPort, ""},
    {"pathfind", kPathFindPort, ""},
    {"trafegus", kTrafegusPort, "/ws_rest/public/api"},
};

// Compares the text exactly, case included, so "Ravex" does not match "ravex". The returned
// reference points into the constant table and stays valid for the whole run.
const BasePath& baseOf(const std::string& service) {
    for (const auto& b : kBases) {
        if (service == b.service) {
            return b;
        }
    }
    // Reached for any name outside the table, such as "visilog". A new service therefore needs its
    // entry in kBases before a row in the lists below can use it.
    throw std::invalid_argument("no registry API for service " + service);
}

std::string baseUrl(const std::string& service, int port) {
    return "http://127.0.0.1:" + std::to_string(port) + baseOf(service).path;
}

}  // namespace

// Rows are filled by position, in the field order of RegistryApi. PathFind has no user and
// password pair, so its operation code goes in dominio and its uuid in senha.
const std::vector<RegistryApi>& registryApis() {
    // Initialised once, even with concurrent first callers. The URLs keep the demo ports whatever
    // port a simulator really listens on; for another port, use resourceUrl.
    static const std::vector<RegistryApi> apis = {
        {"ravex", "RAVEX", baseUrl("ravex", kRavexPort), "", kRavexUser, kRavexPassword},
        {"pathfind", "PATHFIND", baseUrl("pathfind", kPathFindPort), kPathFindOperation,
         kPathFindUser, kPathFindUuid},
        {"trafegus", "TRAFEGUS", baseUrl("trafegus", kTrafegusPort), "", kTrafegusUser,
         kTrafegusPassword},
    };
    return apis;
}

// A resource name is unique only within its service: "Authenticate" occurs once for each of the
// three, so a search must match service and name together. Method matters too, since PathFind has
// rows that share one path and differ only in POST or GET.
const std::vector<RegistryResource>& registryResources() {
    static const std::vector<RegistryResource> resources = {
        // Ravex: master data and orders
        {"ravex", "Authenticate", "POST", "/token"},
        {"ravex", "enviarGrupoReferencia", "POST", "/api/grupo-referencia"},
        {"ravex", "obterEstado", "GET", "/api/estado?sigla=:sigla&pais=:pais"},
        {"ravex", "obterCidade", "GET", "/api/cidade?estadoId=:estadoId&nome=:nome"},
        {"ravex", "enviarPontoReferencia", "POST", "/api/ponto-referencia"},
        {"ravex", "enviarProdutos", "POST", "/api/produto"},
        {"ravex", "enviarPedido", "POST", "/api/pedido"},
        {"ravex", "enviarItensPedido", "POST", "/api/pedido/:id_pedido/item"},
        {"ravex", "enviarTipoVeiculo", "POST", "/api/tipo-veiculo"},
        {"ravex", "localizarTransportadora", "GET", "/api/transportadora/documento/"},
        {"ravex", "enviarVeiculo", "POST", "/api/veiculo"},
        // Ravex: route planning
        {"ravex", "obterRotas", "GET", "/api/roteirizacao/rotas?"},
        {"ravex", "obterItensRota", "GET", "/api/roteirizacao/rotas/:id_rota/itens"},
        {"ravex", "cancelarRota", "PUT",
         "/api/roteirizacao/rotas/:roteiro_integracao_ravex/cancelar"},
        {"ravex", "cancelarPedido", "PUT",
         "/api/roteirizacao/rotas/:roteiro_integracao_ravex/pedidos/cancelar"},
        // Ravex: invoiced trips
        {"ravex", "localizarViagemFaturadaIdentificador", "GET",
         "/api/viagem-faturada/identificador/"},
        {"ravex", "enviarViagemFaturada", "POST", "/api/viagem-faturada"},
        {"ravex", "localizarEntrega", "GET",
         "/api/viagem-faturada/:id_viagem_monitoramento/entrega/ponto-referencia/"
         ":id_integracao_ravex_pedido"},
        {"ravex", "enviarEntregas", "POST",
         "/api/viagem-faturada/:id_viagem_monitoramento/entrega"},
        {"ravex", "enviarNotasFiscais", "POST",
         "/api/viagem-faturada/:id_viagem_monitoramento/entrega/:id_entrega_monitoramento/"
         "nota-fiscal"},
        {"ravex", "enviarItensNotasFiscais", "POST",
         "/api/viagem-faturada/:id_viagem_monitoramento/entrega/:id_entrega_monitoramento/"
         "nota-fiscal/:id_integracao_monitoramento_nota/item"},
        {"ravex", "cancelarViagemFaturada", "PUT",
         "/api/viagem-faturada/:id_viagem_monitoramento/cancelar"},
        // PathFind: trip release
        {"pathfind", "Authenticate", "POST", "/api/v1/login"},
        {"pathfind", "confirmarCarregamento", "POST", "/api/v1/viagem/carregamento"},
        {"pathfind", "consultarliberacaoViagem", "POST", "/api/v1/viagem/:idRoute/liberacao"},
        {"pathfind", "liberarViagem", "POST", "/api/v1/viagem/:idRoute/liberacao"},
        {"pathfind", "consultaliberacaoViagem", "GET", "/api/v1/viagem/:idRoute/liberacao"},
        {"pathfind", "reverterliberacaoViagem", "POST", "/api/v1/viagem/:idRoute/reversao"},
        // Trafegus: trip monitoring (Basic authentication, never a token call)
        {"trafegus", "Authenticate", "GET", "/autenticacao"},
        {"trafegus", "BuscarVeiculo", "GET", "/veiculo/"},
        {"trafegus", "EnviarVeiculo", "POST", "/veiculo"},
        {"trafegus", "BuscarMotorista", "GET", "/motorista/"},
        {"trafegus", "EnviarMotorista", "POST", "/motorista"},
        {"trafegus", "BuscarAjudante", "GET", "/ajudante/"},
        {"trafegus", "EnviarAjudante", "POST", "/ajudante"},
        {"trafegus", "BuscarTransportador", "GET", "/transportador/"},
        {"trafegus", "EnviarTransportador", "POST", "/transportador"},
        {"trafegus", "InserirViagem", "POST", "/viagem"},
        {"trafegus", "AtualizarViagem", "PUT", "/viagem/:id_viagem/status"},
        {"trafegus", "cancelarViagem", "PUT", "/viagem/:id_viagem/status"},
    };
    return resources;
}

std::string resourceUrl(const RegistryResource& resource, int port) {
    return baseUrl(resource.service, port) + resource.storedProcedure;
}

}  // namespace sim::demo
