#pragma once

// Header only: the host program, which links no code of the module, shares it.
#include <QString>
#include <QtGlobal>

#include <cstring>

namespace platform {

// Qt's own debug, information and warning lines (the platform plugin's
// "does not support propagateSizeHints()", the runtime folder of the
// standard paths, ...) say nothing to whoever runs a program and would mix
// with its own lines on standard error. Critical and fatal messages, and
// anything not Qt's own, still go through to the handler installed before.
inline QtMessageHandler& manipuladorQtAnterior() {
    static QtMessageHandler anterior = nullptr;
    return anterior;
}

inline void filtraMensagensQt(QtMsgType tipo, const QMessageLogContext& contexto,
                              const QString& texto) {
    const bool menor = tipo == QtDebugMsg || tipo == QtInfoMsg || tipo == QtWarningMsg;
    const bool categoriaDoQt =
        contexto.category != nullptr && (std::strncmp(contexto.category, "qt.", 3) == 0 ||
                                         std::strcmp(contexto.category, "qt") == 0);
    const bool plataforma = texto.startsWith(QStringLiteral("This plugin does not support")) ||
                            texto.startsWith(QStringLiteral("QStandardPaths: "));
    if (menor && (categoriaDoQt || plataforma)) {
        return;
    }
    if (QtMessageHandler anterior = manipuladorQtAnterior()) {
        anterior(tipo, contexto, texto);
    }
}

// Installs the filter above; call before the application object exists.
inline void silenciaMensagensQt() {
    manipuladorQtAnterior() = qInstallMessageHandler(filtraMensagensQt);
}

}  // namespace platform
