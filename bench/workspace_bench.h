#pragma once

// The workspace as the host opens it, for the benchmarks that drive its
// window: a connection of its own to the benchmark's database, the module
// with scripted dialogs, the server clock pinned at 31/03/2026 10:00 and
// company 1 in the session, the window open (not modal) at 1280x800.
#include <libpq-fe.h>

#include <QApplication>

#include <memory>
#include <string>

#include "module/janelas.h"
#include "module/modulo.h"
#include "platform/db/query.h"
#include "platform/ui/scripted_dialogs.h"
#include "workspace/integracao_pedidos_roteirizacao.h"

namespace bench {

class WorkspaceBench {
public:
    explicit WorkspaceBench(const std::string& conninfo)
        : host_(PQconnectdb(conninfo.c_str())),
          modulo_(std::make_unique<integracao::Modulo>(dialogs, platform::DateTime::now,
                                                       integracao::ConfiguracaoModulo{})) {
        integracao::instalaJanelas(*modulo_);
        modulo_->DBSync(host_);
        {
            platform::db::Query q(modulo_->db());
            q.setSql(
                "select set_config('nimbo.sysdate_fixa', '2026-03-31 10:00:00', false), "
                "nimbo.pkg_nimbo_set_empresa(1)");
            q.open();
        }
        modulo_->Ex_F_IntegracaoPedidosRoteirizacao(false);
        janela = integracao::workspaceAberto(*modulo_);
        janela->resize(1280, 800);
        QApplication::processEvents();
    }
    ~WorkspaceBench() {
        delete janela;
        modulo_.reset();
        PQfinish(host_);
    }
    WorkspaceBench(const WorkspaceBench&) = delete;
    WorkspaceBench& operator=(const WorkspaceBench&) = delete;

    integracao::Modulo& modulo() { return *modulo_; }

    platform::ui::ScriptedDialogs dialogs;
    integracao::TF_IntegracaoPedidosRoteirizacao* janela = nullptr;

private:
    PGconn* host_;
    std::unique_ptr<integracao::Modulo> modulo_;
};

}  // namespace bench
