/*
 * Writes a byte string to a file in one go, replacing its old content, and turns each failure it
 * detects into an exception that names the path.
 */
#include "platform/sheet/fileoutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace platform::sheet {

void failWriting(const std::filesystem::path& path, const std::string& what) {
    throw std::runtime_error("cannot write \"" + path.string() + "\": " + what);
}

void writeWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        failWriting(path, "it is a folder");
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        // failWriting() always throws, so the null handle is not used below.
        failWriting(path, std::strerror(errno));
    }
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Saved at once, because fclose() may change errno. Closing also flushes buffered bytes, so a
    // full disk may show only there.
    const int writeErrno = errno;
    const bool closed = std::fclose(f) == 0;
    if (written != bytes.size()) {
        failWriting(path, std::strerror(writeErrno));
    }
    if (!closed) {
        failWriting(path, std::strerror(errno));
    }
}

}  // namespace platform::sheet
