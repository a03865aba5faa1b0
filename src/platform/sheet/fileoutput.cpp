/*
 * Writes a string of bytes to a file in one go and reports a failure as a std::runtime_error with
 * the path and the system's reason.
 */
#include "platform/sheet/fileoutput.h"

#include <QCoreApplication>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "platform/core/erro_sistema.h"

namespace platform::sheet {

// The texts reach the planner (an export that could not be saved): in the
// module's language, as the system's own reasons are.
void failWriting(const std::filesystem::path& path, const std::string& what) {
    throw std::runtime_error(
        QCoreApplication::translate("platform", "Não foi possível gravar \"%1\": %2")
            .arg(QString::fromStdString(path.string()), QString::fromStdString(what))
            .toStdString());
}

std::string semPlanilha() {
    return QCoreApplication::translate("platform", "a pasta de trabalho não tem planilha")
        .toStdString();
}

void writeWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    // With an error code the query does not throw; if it fails, fopen() below meets the problem
    // and supplies the reason.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        failWriting(path, textoErroSistemaUtf8(EISDIR));
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        failWriting(path, textoErroSistemaUtf8(errno));
    }
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Kept at once, because fclose() may overwrite errno.
    const int writeErrno = errno;
    // Buffered bytes may go out only here, so a full disk can show up in fclose() after a complete
    // fwrite().
    const bool closed = std::fclose(f) == 0;
    if (written != bytes.size()) {
        failWriting(path, textoErroSistemaUtf8(writeErrno));
    }
    if (!closed) {
        failWriting(path, textoErroSistemaUtf8(errno));
    }
}

}  // namespace platform::sheet
