// The three entries the host calls, and the module's objects from load to
// LibExit. Nothing else of the library is visible to the host (exports.map).
#include <QApplication>

#include <cstdint>
#include <memory>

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

// Load: the UI runs inside the host's application object (one is made when
// the host has none), then the data module and the error window are created.
__attribute__((constructor)) void carrega() {
    g = new Carregado;
    if (!QApplication::instance()) {
        g->appPropria = std::make_unique<QApplication>(argcPropria, argvPropria);
    }
    g->dialogs = std::make_unique<platform::ui::QtDialogs>();
    g->modulo = std::make_unique<integracao::Modulo>(*g->dialogs);
    integracao::instalaJanelas(*g->modulo);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void DBSync(void*, void* handle, void*) {
    if (g && g->modulo) {
        g->modulo->DBSync(static_cast<PGconn*>(handle));
    }
}

extern "C" __attribute__((visibility("default"))) void Ex_F_IntegracaoPedidosRoteirizacao(
    void*, std::uintptr_t modal) {
    if (g && g->modulo) {
        g->modulo->Ex_F_IntegracaoPedidosRoteirizacao((modal & 0xff) != 0);
    }
}

extern "C" __attribute__((visibility("default"))) void LibExit() {
    if (!g) {
        return;
    }
    Carregado* c = g;
    g = nullptr;
    c->modulo.reset();
    c->dialogs.reset();
    delete c;  // an application object of our own goes last
}
