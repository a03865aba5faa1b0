/*
 * Gives each log colour a fixed lowercase name, falling back to "preto" for a value outside the
 * enumerators.
 */
#include "monitoring/log_tela.h"

namespace integracao {

const char* nomeCor(Cor cor) {
    switch (cor) {
        case Cor::Preto:
            return "preto";
        case Cor::Vermelho:
            return "vermelho";
        case Cor::Verde:
            return "verde";
        case Cor::Destaque:
            return "destaque";
    }
    return "preto";
}

}  // namespace integracao
