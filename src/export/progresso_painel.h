#pragma once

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
    void atualiza() override;
    void oculta() override;

private:
    platform::ui::ProgressPanel& painel_;
};

}  // namespace integracao
