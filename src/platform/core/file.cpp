/*
 * Reads a whole file into a string, or throws FileReadError with a translated text naming the
 * path. The reader checks the file's kind, then its size, then opens it and reads it in blocks,
 * testing the limit again as the content grows. The two helpers that throw never return, so a
 * failed check ends the read.
 */
#include "platform/core/file.h"

#include "platform/core/erro_sistema.h"

#include <QCoreApplication>
#include <QString>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace platform {

namespace {

QString traduz(const char* texto) {
    return QCoreApplication::translate("platform", texto);
}

[[noreturn]] void naoLido(const std::string& caminho, const std::string& causa) {
    throw FileReadError(
        traduz(QT_TRANSLATE_NOOP("platform", "Não foi possível ler o arquivo \"%1\": %2"))
            .arg(QString::fromStdString(caminho), QString::fromStdString(causa))
            .toStdString());
}

[[noreturn]] void grandeDemais(const std::string& caminho, std::uintmax_t limite) {
    throw FileReadError(
        traduz(QT_TRANSLATE_NOOP("platform",
                                 "O arquivo \"%1\" é grande demais: o limite é de %2 bytes."))
            .arg(QString::fromStdString(caminho), QString::number(limite))
            .toStdString());
}

}  // namespace

std::string readFileLimited(const std::string& path, std::uintmax_t maxBytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status estado = fs::status(path, ec);
    if (ec) {
        naoLido(path, textoErroSistemaUtf8(ec));
    }
    if (!fs::is_regular_file(estado)) {
        naoLido(path,
                traduz(QT_TRANSLATE_NOOP("platform", "não é um arquivo comum")).toStdString());
    }
    // A size that cannot be measured is no failure here, since the loop below applies the limit as
    // well.
    const std::uintmax_t tamanho = fs::file_size(path, ec);
    if (!ec && tamanho > maxBytes) {
        grandeDemais(path, maxBytes);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        naoLido(path, textoErroSistemaUtf8(errno));
    }
    // Read to the end, not to the size measured: a file that grew since is
    // read whole or refused, never cut.
    std::string conteudo;
    char bloco[1 << 16];
    // A short last block sets the fail state, so gcount decides whether there are bytes left to
    // keep: 100000 bytes arrive as 65536 and then 34464.
    while (in.read(bloco, sizeof bloco) || in.gcount() > 0) {
        conteudo.append(bloco, static_cast<std::size_t>(in.gcount()));
        if (conteudo.size() > maxBytes) {
            grandeDemais(path, maxBytes);
        }
    }
    // Reaching the end also stops the loop; bad() tells a real read error from it.
    if (in.bad()) {
        naoLido(path, textoErroSistemaUtf8(errno));
    }
    return conteudo;
}

}  // namespace platform
