#pragma once

#include <QDialog>
#include <QPointer>

#include "data/datamodule_library.h"

namespace platform::ui {
class Dialogs;
}

namespace integracao {

// What the module's windows and commands need of the module itself: the data
// module (the shared connection, the deployment settings, the language), the
// dialogs service and the workspace opened last. The module's entries own the
// one real instance; windows receive it by reference, so nothing below the
// entries reaches the module through a global.
class AmbienteModulo {
public:
    virtual ~AmbienteModulo() = default;

    virtual TDataModule_Library& dataModule() = 0;
    virtual platform::ui::Dialogs& dialogs() = 0;
    Connection& db() { return dataModule().Database1; }

    // The most recently opened workspace, while it exists.
    QPointer<QDialog> F_IntegracaoPedidosRoteirizacao;
};

}  // namespace integracao
