#include "export/progresso_painel.h"

#include "platform/ui/progress_panel.h"

namespace integracao {

void ProgressoPainel::rotulo(const QString& texto) {
    painel_.setCaption(texto);
    rotuloNovo_ = true;
}

void ProgressoPainel::maximo(int valor) {
    painel_.setMaximum(valor);
    maximo_ = painel_.maximum();
    posicao_ = mostrada_ = painel_.position();
}

void ProgressoPainel::posicao(int valor) {
    posicao_ = valor;
    // A new value costs the bar a measure of its text, and a repaint when its
    // percentage changes: per row of a file of many thousand rows that was
    // most of the file's time. The bar takes the value when it is painted
    // (atualiza), and at once for the last row or a bar sent back.
    if (valor + 1 >= maximo_ || valor < mostrada_) {
        mostra();
    }
}

void ProgressoPainel::mostra() {
    if (posicao_ != mostrada_) {
        painel_.setPosition(posicao_);
        mostrada_ = posicao_;
    }
}

void ProgressoPainel::atualiza() {
    const auto agora = std::chrono::steady_clock::now();
    if (!rotuloNovo_ && agora - ultima_ < kIntervalo) {
        return;
    }
    rotuloNovo_ = false;
    ultima_ = agora;
    mostra();
    painel_.repaintNow();
}

void ProgressoPainel::oculta() {
    painel_.hide();
}

}  // namespace integracao
