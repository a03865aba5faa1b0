#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::sheet {

// Replaces the file at `path` with `bytes`. Throws std::runtime_error
// "Não foi possível gravar "<path>": <reason>" (in the module's language)
// when the file cannot be created or written, or when `path` is a folder.
void writeWholeFile(const std::filesystem::path& path, std::string_view bytes);

// Throws std::runtime_error "Não foi possível gravar "<path>": <what>".
[[noreturn]] void failWriting(const std::filesystem::path& path, const std::string& what);

// "a pasta de trabalho não tem planilha", in the module's language.
std::string semPlanilha();

}  // namespace platform::sheet
