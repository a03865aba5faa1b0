#include "monitoring/cadeias_monitoramento.h"

#include "monitoring/cadastros_ravex.h"
#include "monitoring/monitoramento_viagens.h"
#include "monitoring/retorno_ravex.h"
#include "monitoring/viagem_pathfind.h"
#include "monitoring/viagem_ravex.h"
#include "monitoring/viagem_trafegus.h"

namespace integracao {

CadeiasServico cadeiasPadrao(MonitoramentoViagens& monitoramento) {
    // The chains built so far; an operation that reaches one that is not
    // says so in red.
    CadeiasServico cadeias;
    ligaCadastrosRavex(cadeias, monitoramento);
    ligaRetornoRavex(cadeias, monitoramento);
    ligaViagemPathFind(cadeias, monitoramento);
    ligaViagemTrafegus(cadeias, monitoramento);
    ligaViagemRavex(cadeias, monitoramento);
    return cadeias;
}

}  // namespace integracao
