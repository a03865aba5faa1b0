#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace integracao {

class MonitoramentoViagens;

// One member of a service chain: a resource call under the registry name
// ARecurso of the API AIdAPI; true means "go on".
using MembroCadeia = std::function<bool(const std::string& ARecurso, std::int64_t AIdAPI)>;
// A whole chain, started after the validation and the authentication passed,
// with the service letter and the API.
using OperacaoCadeia = std::function<void(const std::string& AIntegracao, std::int64_t AIdAPI)>;

// The service chains the operations of the monitoring window dispatch to.
// Each is built over the window's core (MonitoramentoViagens: the engine, the
// state fields and the load's queries) and captures what it needs. A member
// left empty is a chain that is not built: the operation that reaches it
// writes so in red and goes no further, and never reports success.
struct CadeiasServico {
    // PathFind trip release.
    MembroCadeia ConfirmarCarregamento;     // Envia ("confirmarCarregamento")
    MembroCadeia LiberarViagem;             // Envia ("consultarliberacaoViagem"),
                                            // Resolve at status 1 ("liberarViagem")
    MembroCadeia ConsultarLiberacaoViagem;  // Resolve at status 2 ("consultaliberacaoViagem")
    MembroCadeia ReverterLiberacaoViagem;   // Cancela ("reverterliberacaoViagem")

    // Trafegus trip.
    std::function<void()> carregaDadosTrafegus;  // FormShow: the load's helper and trip queries
    OperacaoCadeia enviaViagemTrafegus;          // Envia: search and create, trip, effect
    MembroCadeia AtualizarViagem;                // Resolve at status 1 ("AtualizarViagem")
    MembroCadeia CancelarViagem;                 // Cancela at status 1 or 2 ("cancelarViagem")

    // Ravex invoiced trip.
    OperacaoCadeia enviaViagemFaturada;   // Envia
    MembroCadeia cancelarViagemFaturada;  // Cancela ("cancelarViagemFaturada")

    // Ravex orders, vehicles and routes (the workspace's hidden buttons).
    OperacaoCadeia enviaPedidos;              // "Envia Pedido"
    OperacaoCadeia enviaCarga;                // "Envia Carga"
    OperacaoCadeia roteirizadorRetorno;       // "Processa Retorno" ("obterRotas")
    OperacaoCadeia roteirizadorCancelaRotas;  // "Cancela Rota" ("cancelarRota")
};

// Builds the chains for one window.
using FabricaCadeias = std::function<CadeiasServico(MonitoramentoViagens&)>;

// The chains this build of the module has. Every chain, once written, is
// bound here.
CadeiasServico cadeiasPadrao(MonitoramentoViagens& monitoramento);

}  // namespace integracao
