#pragma once

#include "fiscal/consulta_cliente_sefaz.h"
#include "workspace/geracao_remessa.h"

namespace integracao {

class TF_IntegracaoPedidosRoteirizacao;

// The "Gerar" button of the workspace: gathers what the run needs from the
// window (company, parameter row, active tab, the list and the rows its grid
// shows), shows the progress panel, checks the customers of the ticked
// pending orders at the state tax authority and runs GeracaoRemessa. Localizar
// reloads the lists after the integration rows and, on "Pendentes", once
// more after the run. On any other tab it does nothing but show and hide the
// panel.
class ComandoGerar {
public:
    explicit ComandoGerar(TF_IntegracaoPedidosRoteirizacao& janela) : janela_(janela) {}

    // The whole command. An error that ended the run (not one a step has
    // shown already) is raised once the panel is hidden, so that it reaches
    // the error window.
    void B_GerarClick();

    // What the last run did (empty before the first one).
    const ResultadoGeracao& resultado() const { return resultado_; }
    // What the customers' check before the last export from "Pendentes" found
    // (empty when none ran or no ticked order needed it).
    const ResultadoConsultaSefaz& consultaSefaz() const { return consultaSefaz_; }

private:
    TF_IntegracaoPedidosRoteirizacao& janela_;
    ResultadoGeracao resultado_;
    ResultadoConsultaSefaz consultaSefaz_;
};

}  // namespace integracao
