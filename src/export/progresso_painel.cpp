/*
 * Forwards the writers' progress calls to the window's panel and limits how often it is repainted.
 */
#include "export/progresso_painel.h"

#include "platform/ui/progress_panel.h"

namespace integracao {

void ProgressoPainel::rotulo(const QString& texto) {
    painel_.setCaption(texto);
    rotuloNovo_ = true;
}

void ProgressoPainel::maximo(int valor) {
    painel_.setMaximum(valor);
}

void ProgressoPainel::posicao(int valor) {
    painel_.setPosition(valor);
}

void ProgressoPainel::atualiza() {
    const auto agora = std::chrono::steady_clock::now();
    if (!rotuloNovo_ && agora - ultima_ < kIntervalo) {
        return;
    }
    rotuloNovo_ = false;
    // Updated only when a paint happens, so skipped calls never push the next paint further away.
    ultima_ = agora;
    painel_.repaintNow();
}

void ProgressoPainel::oculta() {
    painel_.hide();
}

}  // namespace integracao
