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
        auto cliente = std::make_unique<platform::net::HttpClient>();
        const std::string& certificados = dataModule().configuracao().certificadosConfiaveis;
        if (!certificados.empty()) {
            cliente->addCaCertificates(certificados);
        }
        http_ = std::move(cliente);
    }
    return *http_;
}

}  // namespace integracao
