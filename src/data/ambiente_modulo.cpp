/*
 * Picks the HTTP transport for the module's calls: a substitute set from outside wins, otherwise
 * one client is built once and reused.
 */
#include "data/ambiente_modulo.h"

#include "platform/net/http_client.h"

namespace integracao {

AmbienteModulo::AmbienteModulo() = default;

AmbienteModulo::~AmbienteModulo() = default;

platform::net::HttpTransport& AmbienteModulo::http() {
    if (httpDefinido_ != nullptr) {
        return *httpDefinido_;
    }
    if (!http_) {
        http_ = dataModule().configuracao().clienteHttp();
    }
    return *http_;
}

}  // namespace integracao
