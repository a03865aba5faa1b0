/*
 * Builds the translated warning that names an unavailable command and shows it through the
 * caller's dialogs; the text is also offered alone, without showing anything.
 */
#include "workspace/comando_pendente.h"

#include <QCoreApplication>

#include "platform/ui/dialogs.h"

namespace integracao {

QString textoComandoPendente(const QString& comando) {
    return QCoreApplication::translate(
               "textoComandoPendente",
               "O comando \"%1\" ainda não está disponível nesta versão do módulo.")
        .arg(comando);
}

void avisaComandoPendente(platform::ui::Dialogs& dialogs, const QString& comando) {
    dialogs.warning(textoComandoPendente(comando));
}

}  // namespace integracao
