#include "workspace/integracao_pedidos_roteirizacao.h"

#include "module/modulo.h"

namespace integracao {

TF_IntegracaoPedidosRoteirizacao::TF_IntegracaoPedidosRoteirizacao(Modulo& modulo, QWidget* parent)
    : QDialog(parent), modulo_(modulo) {
    setObjectName("F_IntegracaoPedidosRoteirizacao");
    setWindowTitle("Integração Roteirização");
    resize(1024, 700);
}

}  // namespace integracao
