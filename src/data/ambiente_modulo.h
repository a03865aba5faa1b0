#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>

#include "data/datamodule_library.h"

namespace platform::ui {
class Dialogs;
}
namespace platform::net {
class HttpClient;
class HttpTransport;
}  // namespace platform::net

namespace integracao {

// What the module's windows and commands need of the module itself: the data
// module (the shared connection, the deployment settings, the language), the
// dialogs service and the workspace opened last. The module's entries own the
// one real instance; windows receive it by reference, so nothing below the
// entries reaches the module through a global.
class AmbienteModulo {
public:
    AmbienteModulo();
    virtual ~AmbienteModulo();
    AmbienteModulo(const AmbienteModulo&) = delete;
    AmbienteModulo& operator=(const AmbienteModulo&) = delete;

    virtual TDataModule_Library& dataModule() = 0;
    virtual platform::ui::Dialogs& dialogs() = 0;
    Connection& db() { return dataModule().Database1; }

    // The HTTP client of the module's calls to outside services, made on
    // first use and trusting the certificates the settings name besides the
    // system's (a file that holds none raises std::invalid_argument).
    platform::net::HttpTransport& http();
    // Another transport instead (tests); nullptr goes back to the module's own.
    void defineHttp(platform::net::HttpTransport* http) { httpDefinido_ = http; }

    // The most recently opened workspace, while it exists.
    QPointer<QDialog> F_IntegracaoPedidosRoteirizacao;

private:
    std::unique_ptr<platform::net::HttpClient> http_;
    platform::net::HttpTransport* httpDefinido_ = nullptr;
};

}  // namespace integracao
