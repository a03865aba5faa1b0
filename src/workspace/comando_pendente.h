#pragma once

#include <QString>

namespace platform::ui {
class Dialogs;
}

namespace integracao {

// Tells the user that a command of the workspace is not available in this
// build yet (a warning), instead of pretending that it ran.
void avisaComandoPendente(platform::ui::Dialogs& dialogs, const QString& comando);

// The text of that warning.
QString textoComandoPendente(const QString& comando);

}  // namespace integracao
