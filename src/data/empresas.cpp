/*
 * Checks a user's access to a company, makes a company the session's and opens its parameters,
 * with statements run on the caller's connection or query. Nothing is kept between calls, so each
 * one asks the server again.
 */
#include "data/empresas.h"

#include "platform/db/query.h"

namespace integracao {

using platform::Value;
using platform::db::Query;

// The label starts with the code padded to two digits (7 gives " 07 - " and the name), so sorting
// by it follows the codes up to 99.
const char* const kSqlEmpresas =
    "SELECT /*PRG #9009*/ *\n"
    "  FROM (SELECT EMPRESA.CODIGO_EMPRESA,\n"
    "               TO_CHAR(EMPRESA.CODIGO_EMPRESA, '09') || ' - ' || EMPRESA.RAZAO_SOCIAL\n"
    "                 AS RAZAO_SOCIAL\n"
    "          FROM NIMBO_FIS.EMPRESA EMPRESA\n"
    "         WHERE NIMBO.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA) = 1) EMP\n"
    " ORDER BY RAZAO_SOCIAL";

const char* const kSqlParametros =
    "SELECT P.* FROM NIMBO_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA";

AcessoEmpresa acessoEmpresa(platform::db::Connection& db, const Value& empresa) {
    AcessoEmpresa acesso;
    Query empresas(db, "Q_Empresa");
    empresas.setSql(kSqlEmpresas);
    empresas.open();
    // A listed company returns here with usuario left empty; only a refusal costs the second
    // query.
    if (empresas.locate("CODIGO_EMPRESA", empresa)) {
        acesso.permitida = true;
        acesso.existe = true;
        return acesso;
    }
    Query existe(db);
    // An aggregate without GROUP BY yields one row even when no company matches, so the user's
    // name still arrives with a count of 0.
    existe.setSql(
        "select count(*) as n, session_user::text as usuario from nimbo_fis.empresa "
        "where codigo_empresa = :E");
    existe.setParam("E", empresa);
    existe.open();
    acesso.existe = existe.fieldByName("N").toInt() > 0;
    acesso.usuario = existe.fieldByName("USUARIO").toString();
    return acesso;
}

void DefineEmpresaSessao(platform::db::Connection& db, const Value& empresa) {
    Query q(db);
    q.setSql("SELECT nimbo.pkg_nimbo_set_empresa(:empresa)");
    q.setParam("empresa", empresa);
    q.open();
}

void abreParametrosEmpresa(Query& parametros, const Value& empresa) {
    parametros.close();
    parametros.setSql(kSqlParametros);
    parametros.setParam("CODIGO_EMPRESA", empresa);
    parametros.open();
}

}  // namespace integracao
