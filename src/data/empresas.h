#pragma once

#include <string>

#include "platform/core/value.h"

namespace platform::db {
class Connection;
class Query;
}  // namespace platform::db

namespace integracao {

// The companies the session's user may work with (Q_Empresa).
extern const char* const kSqlEmpresas;

// The sales parameter row of a company (Q_Parametros), parameter CODIGO_EMPRESA.
extern const char* const kSqlParametros;

// Whether the session's user may work with a company, judged by the list the
// workspace's company box shows (kSqlEmpresas).
struct AcessoEmpresa {
    bool permitida = false;
    // When not permitted: whether the company exists at all, and the
    // session's user, for a message that names who was refused.
    bool existe = false;
    std::string usuario;
};
AcessoEmpresa acessoEmpresa(platform::db::Connection& db, const platform::Value& empresa);

// Makes the company the session's (nimbo.pkg_nimbo_get_empresa() then
// answers it on this connection only).
void DefineEmpresaSessao(platform::db::Connection& db, const platform::Value& empresa);

// Opens `parametros` on the company's sales parameter row (no row when the
// company has none).
void abreParametrosEmpresa(platform::db::Query& parametros, const platform::Value& empresa);

}  // namespace integracao
