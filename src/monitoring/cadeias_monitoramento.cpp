#include "monitoring/cadeias_monitoramento.h"

#include "monitoring/cadastros_ravex.h"
#include "monitoring/monitoramento_viagens.h"

namespace integracao {

CadeiasServico cadeiasPadrao(MonitoramentoViagens& monitoramento) {
    // The chains built so far; an operation that reaches one that is not
    // says so in red.
    CadeiasServico cadeias;
    ligaCadastrosRavex(cadeias, monitoramento);
    return cadeias;
}

}  // namespace integracao
