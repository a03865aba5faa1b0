#include "export/progresso_painel.h"

#include "platform/ui/progress_panel.h"

namespace integracao {

void ProgressoPainel::rotulo(const QString& texto) {
    painel_.setCaption(texto);
}

void ProgressoPainel::maximo(int valor) {
    painel_.setMaximum(valor);
}

void ProgressoPainel::posicao(int valor) {
    painel_.setPosition(valor);
}

void ProgressoPainel::atualiza() {
    painel_.repaintNow();
}

void ProgressoPainel::oculta() {
    painel_.hide();
}

}  // namespace integracao
