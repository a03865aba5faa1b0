// The three entries the host calls, and the module's objects from load to
// LibExit. Nothing else of the library is visible to the host (exports.map).
#include <QApplication>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <utility>

#include "forms/protegido.h"
#include "integracao_roteirizacao.h"
#include "module/janelas.h"
#include "module/modulo.h"
#include "platform/ui/qt_dialogs.h"

namespace {

struct Carregado {
    std::unique_ptr<QApplication> appPropria;
    std::unique_ptr<platform::ui::QtDialogs> dialogs;
    std::unique_ptr<integracao::Modulo> modulo;
};

Carregado* g = nullptr;

int argcPropria = 1;
char nomePropria[] = "integracao_roteirizacao";
char* argvPropria[] = {nomePropria, nullptr};

// Says on standard error what could not be done, when there is no window to
// say it in (before the module exists, or when it failed to load).
void semModulo(const char* entrada, const char* motivo) {
    std::fprintf(stderr, "integracao_roteirizacao: %s: %s\n", entrada, motivo);
}

// Load: the UI runs inside the host's application object (one is made when
// the host has none), then the data module and the error window are created.
// Nothing may leave a load-time constructor: a failure is said on standard
// error and leaves the module unloaded, so that every entry refuses politely.
__attribute__((constructor)) void carrega() {
    try {
        auto c = std::make_unique<Carregado>();
        if (!QApplication::instance()) {
            c->appPropria = std::make_unique<QApplication>(argcPropria, argvPropria);
        }
        c->dialogs = std::make_unique<platform::ui::QtDialogs>();
        c->modulo = std::make_unique<integracao::Modulo>(*c->dialogs);
        integracao::instalaJanelas(*c->modulo);
        g = c.release();
    } catch (const std::exception& e) {
        semModulo("carga", e.what());
    } catch (...) {
        semModulo("carga", "erro desconhecido");
    }
}

// Runs an entry's work so that no exception reaches the host: errors go to
// the error window (or, before DBSync installs it, to an error dialog).
template <class F>
void entrada(const char* nome, F&& trabalho) noexcept {
    if (!g || !g->modulo) {
        semModulo(nome, "o módulo não foi carregado");
        return;
    }
    integracao::executaProtegido(std::forward<F>(trabalho));
}

}  // namespace

// Defined against the public header, so that a change of an entry's
// signature there or here does not compile.
extern "C" __attribute__((visibility("default"))) void DBSync(void*, void* handle, void*) {
    entrada("DBSync", [handle] { g->modulo->DBSync(static_cast<PGconn*>(handle)); });
}

extern "C" __attribute__((visibility("default"))) void Ex_F_IntegracaoPedidosRoteirizacao(
    void*, std::uintptr_t modal) {
    entrada("Ex_F_IntegracaoPedidosRoteirizacao",
            [modal] { g->modulo->Ex_F_IntegracaoPedidosRoteirizacao((modal & 0xff) != 0); });
}

extern "C" __attribute__((visibility("default"))) void LibExit() {
    if (!g) {
        return;
    }
    Carregado* c = g;
    g = nullptr;
    try {
        c->modulo.reset();
        c->dialogs.reset();
        delete c;  // an application object of our own goes last
    } catch (const std::exception& e) {
        semModulo("LibExit", e.what());
    } catch (...) {
        semModulo("LibExit", "erro desconhecido");
    }
}
