#pragma once

#include <QtGlobal>

#include <cstdint>
#include <vector>

namespace integracao {

class MonitoramentoViagens;

// What the vehicles' "Envia Carga" did, vehicle by vehicle.
struct ResumoEnvioVeiculos {
    int enviados = 0;   // went through (registered now, or already before)
    int recusados = 0;  // the ERP or the service said no (not found, a refusal)
    int comFalha = 0;   // no usable reply (network, time-out, server error)
    int deixados = 0;   // not reached: the planner stopped the run
    bool interrompido = false;
};

// The initial vehicle load of a Ravex company: "Envia Carga" once for each
// vehicle, in the order given, with the run's progress over them. A stop
// asked between vehicles (Cancelar, Ctrl-C) leaves the rest for the next
// run, which skips what was registered. The log ends with one line per
// vehicle that failed, naming the service and the fault, and the summary
// (kResumoEnvioVeiculos).
ResumoEnvioVeiculos enviaVeiculosRavex(MonitoramentoViagens& monitoramento,
                                       const std::vector<std::int64_t>& veiculos);

// Shown through QCoreApplication::translate("EnvioVeiculos", ...).
inline const char* const kResumoEnvioVeiculos = QT_TRANSLATE_NOOP(
    "EnvioVeiculos",
    "Carga inicial de veículos (Ravex): %1 enviado(s), %2 recusado(s), %3 com falha, %4 "
    "deixado(s) por interrupção.");
inline const char* const kEnvioVeiculosInterrompido =
    QT_TRANSLATE_NOOP("EnvioVeiculos", "Interrompido pelo usuário.");
inline const char* const kFalhaEnvioVeiculo =
    QT_TRANSLATE_NOOP("EnvioVeiculos", "Serviço Ravex: o veículo %1 não foi enviado: %2");

}  // namespace integracao
