#pragma once

#include <QDialog>

namespace integracao {

class Modulo;

// The routing workspace: company, period and the order lists.
class TF_IntegracaoPedidosRoteirizacao : public QDialog {
    Q_OBJECT
public:
    explicit TF_IntegracaoPedidosRoteirizacao(Modulo& modulo, QWidget* parent = nullptr);

private:
    Modulo& modulo_;
};

}  // namespace integracao
