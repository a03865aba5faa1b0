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

// What every workspace benchmark's database holds besides its orders: two
// states, 2,000 entities, company 1 permitted to the session's user, 20 sales
// regions, one client type, 10 delivery sectors and one material.
inline const char* const kCadastrosComuns = R"SQL(
insert into nimbo_mat.estado (uf, nome) values ('SP', 'São Paulo'), ('MG', 'Minas Gerais');
insert into nimbo_ven.entidade (id_entidade, nome, ddd, telefone)
    select g, 'Entidade ' || g, '11', '3' || lpad(g::text, 3, '0') || '-0000'
      from generate_series(1, 2000) g;
insert into nimbo_fis.empresa (codigo_empresa, razao_social, cgc)
    values (1, 'ALIMENTOS BENCH', '01.000.000/0001-01');
insert into nimbo.usuario_empresa (usuario, codigo_empresa) values (session_user, 1);
insert into nimbo_fin.regiao_venda (sequencial_regiao_venda, nome)
    select g, 'Região ' || g from generate_series(1, 20) g;
insert into nimbo_fin.tipo_cliente (sequencial_tipo_cliente, descricao) values (1, 'Varejo');
insert into nimbo_ven.setor_entrega (id_setor_entrega, descricao)
    select g, 'Setor ' || g from generate_series(1, 10) g;
insert into nimbo_mat.familia (codigo_familia, nome) values (1, 'Família');
insert into nimbo_mat.grupo (codigo_familia, codigo_grupo, nome) values (1, 1, 'Grupo');
insert into nimbo_mat.material (codigo_material, descricao, codigo_familia, codigo_grupo)
    values (1, 'Material', 1, 1);
)SQL";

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
