#pragma once

#include <chrono>

#include "export/progresso_remessa.h"

namespace platform::ui {
class ProgressPanel;
}

namespace integracao {

// The export progress on a window's progress panel (pnlProgressBar with its
// caption cxLblProgressBar and bar cxProgressBar). The panel must outlive
// this object.
class ProgressoPainel : public ProgressoRemessa {
public:
    explicit ProgressoPainel(platform::ui::ProgressPanel& painel) : painel_(painel) {}

    void rotulo(const QString& texto) override;
    void maximo(int valor) override;
    void posicao(int valor) override;
    // Paints at once after a new caption; between rows, at most every
    // kIntervalo, so that a file of many thousand rows does not spend its
    // time painting a bar that moved by one pixel (the window still answers
    // several times a second).
    void atualiza() override;
    void oculta() override;

    static constexpr std::chrono::milliseconds kIntervalo{40};

private:
    // Gives the bar the last position it was told.
    void mostra();

    platform::ui::ProgressPanel& painel_;
    int maximo_ = 0;
    int posicao_ = 0;   // the last position told
    int mostrada_ = 0;  // the bar's
    bool rotuloNovo_ = true;
    std::chrono::steady_clock::time_point ultima_{};
};

}  // namespace integracao
