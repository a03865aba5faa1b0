/*
 * Turns an errno value into a message for the user, as a QString or as UTF-8 text. A switch picks
 * the Portuguese source text for the codes it knows, and Qt then looks up its translation. A code
 * outside the switch gets the C library's description and skips the lookup.
 */
#include "platform/core/erro_sistema.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

namespace platform {

QString textoErroSistema(int codigo) {
    const char* texto = nullptr;
    switch (codigo) {
        case ENOENT:
            texto = QT_TRANSLATE_NOOP("Sistema", "arquivo ou pasta inexistente");
            break;
        case EACCES:
        case EPERM:
            texto = QT_TRANSLATE_NOOP("Sistema", "permissão negada");
            break;
        case ENOTDIR:
            texto = QT_TRANSLATE_NOOP("Sistema", "parte do caminho não é uma pasta");
            break;
        case EISDIR:
            texto = QT_TRANSLATE_NOOP("Sistema", "é uma pasta");
            break;
        case EEXIST:
            texto = QT_TRANSLATE_NOOP("Sistema", "o arquivo já existe");
            break;
        case ENOSPC:
            texto = QT_TRANSLATE_NOOP("Sistema", "não há espaço livre no disco");
            break;
        case EDQUOT:
            texto = QT_TRANSLATE_NOOP("Sistema", "a cota de disco acabou");
            break;
        case EROFS:
            texto = QT_TRANSLATE_NOOP("Sistema", "o disco é somente leitura");
            break;
        case ENAMETOOLONG:
            texto = QT_TRANSLATE_NOOP("Sistema", "nome de arquivo longo demais");
            break;
        case EIO:
            texto = QT_TRANSLATE_NOOP("Sistema", "erro de entrada e saída");
            break;
        case EMFILE:
        case ENFILE:
            texto = QT_TRANSLATE_NOOP("Sistema", "arquivos abertos demais");
            break;
        case EBUSY:
            texto = QT_TRANSLATE_NOOP("Sistema", "o arquivo está em uso");
            break;
        default:
            // Returns at once because texto is still null here; strerror's bytes are in the
            // locale's encoding, not necessarily UTF-8.
            return QString::fromLocal8Bit(std::strerror(codigo));
    }
    // QT_TRANSLATE_NOOP above only marks the literals for extraction; the lookup happens here, at
    // each call, and gives back the Portuguese text when no translation is found.
    return QCoreApplication::translate("Sistema", texto);
}

std::string textoErroSistemaUtf8(int codigo) {
    return textoErroSistema(codigo).toStdString();
}

}  // namespace platform
