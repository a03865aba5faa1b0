#include "monitoring/cadeias_monitoramento.h"

#include "monitoring/monitoramento_viagens.h"

namespace integracao {

CadeiasServico cadeiasPadrao(MonitoramentoViagens& /*monitoramento*/) {
    // No service chain is built yet: every operation says so in red when it
    // reaches its chain.
    return CadeiasServico{};
}

}  // namespace integracao
