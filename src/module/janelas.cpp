/*
 * Gives the module the function that builds its workspace window, so that modulo.cpp needs no
 * concrete window class.
 */
#include "module/janelas.h"

#include "module/modulo.h"
#include "workspace/integracao_pedidos_roteirizacao.h"

namespace integracao {

void instalaJanelas(Modulo& modulo) {
    modulo.defineFabricaWorkspace(
        [](Modulo& m) -> QDialog* { return new TF_IntegracaoPedidosRoteirizacao(m); });
}

}  // namespace integracao
