#pragma once

#include <QString>

#include <string>
#include <system_error>

namespace platform {

// The text of a system error (an errno value) in the user's language: the
// errors the module meets reading and writing files are translated in the
// context "Sistema"; any other keeps the system's own words.
QString textoErroSistema(int codigo);
std::string textoErroSistemaUtf8(int codigo);
inline std::string textoErroSistemaUtf8(const std::error_code& ec) {
    return ec.category() == std::generic_category() || ec.category() == std::system_category()
               ? textoErroSistemaUtf8(ec.value())
               : ec.message();
}

}  // namespace platform
