#pragma once

#include "workspace/gerar_core.h"

namespace integracao {

class TF_IntegracaoPedidosRoteirizacao;

// The "Gerar" button of the workspace: gathers what the run needs from the
// window (company, parameter row, active tab, the list and the rows its grid
// shows) and runs executaGerar with the window's services: the progress
// panel, the tax check and monitoring windows, Localizar to reload the
// lists. On any other tab it does nothing but show and hide the panel.
class ComandoGerar {
public:
    explicit ComandoGerar(TF_IntegracaoPedidosRoteirizacao& janela) : janela_(janela) {}

    // The whole command. An error that ended the run (not one a step has
    // shown already) is raised once the panel is hidden, so that it reaches
    // the error window.
    void B_GerarClick();

    // What the last run did (empty before the first one).
    const ResultadoGerar& resultado() const { return resultado_; }

private:
    TF_IntegracaoPedidosRoteirizacao& janela_;
    ResultadoGerar resultado_;
};

}  // namespace integracao
