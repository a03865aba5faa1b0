#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

#include <libpq-fe.h>

#include "data/ambiente_modulo.h"
#include "data/datamodule_library.h"
#include "forms/erro.h"

namespace platform::ui {
class Dialogs;
}

namespace integracao {

// Reads the host's hand-over rows ("*BDE*" + NAME, value, order) into
// NAME=VALUE lines, each followed by CRLF, and deletes them.
std::string LeParametrosSessao(Connection& db);

// The interface language from the parameter "LANGUAGE": 1 when missing or
// not an integer.
int IdiomaDosParametros(const Connection& db);

// The modal workspace opens only when the local clock is within three hours
// (0.125 day) of the server's, both bounds included; compared to the second.
bool RelogioConfere(DateTime servidor, DateTime local);

// The module's objects from load to LibExit, and what its three entries do.
// The services a window needs (dialogs, the local clock, the window that
// shows errors) are handed in here instead of being reached as globals.
class Modulo : public AmbienteModulo {
public:
    using FabricaJanela = std::function<QDialog*(Modulo&)>;

    Modulo(platform::ui::Dialogs& dialogs, std::function<DateTime()> relogioLocal = DateTime::now,
           ConfiguracaoModulo config = ConfiguracaoModulo::carrega());
    ~Modulo() override;
    Modulo(const Modulo&) = delete;
    Modulo& operator=(const Modulo&) = delete;

    // Adopts the host's session, takes over its connection parameters, sets
    // the language and installs the error window as the module's handler.
    void DBSync(PGconn* handle);
    // Opens a new workspace: modally after the clock check, or modeless.
    void Ex_F_IntegracaoPedidosRoteirizacao(bool modal);

    TDataModule_Library& dataModule() override { return *DataModule_Library; }
    platform::ui::Dialogs& dialogs() override { return dialogs_; }

    // What builds a workspace window (the routing workspace by default).
    void defineFabricaWorkspace(FabricaJanela f) { fabricaWorkspace_ = std::move(f); }

    std::unique_ptr<TDataModule_Library> DataModule_Library;
    // The error window: every error no event handler caught ends here once
    // DBSync has installed it.
    std::unique_ptr<TF_Erro> F_Erro;

private:
    platform::ui::Dialogs& dialogs_;
    std::function<DateTime()> relogioLocal_;
    FabricaJanela fabricaWorkspace_;
    platform::ui::Dialogs* dialogosErroAnteriores_ = nullptr;
};

}  // namespace integracao
