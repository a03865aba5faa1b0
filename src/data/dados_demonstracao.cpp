/*
 * Examines a database before it is filled with demo data, loads the generator's script, runs it
 * and reads the export folders back, all on the caller's connection. Nothing is kept between
 * calls, so the script must be loaded before the generator is run.
 */
#include "data/dados_demonstracao.h"

#include "platform/core/value.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace integracao {

using platform::Value;
using platform::db::Query;

BancoDemonstracao examinaBancoDemonstracao(platform::db::Connection& db) {
    BancoDemonstracao b;
    Query banco(db);
    // to_regclass and to_regnamespace give null for a name that does not exist, where a plain
    // reference would raise; this lets the check run on any database.
    banco.setSql(
        "select (to_regclass('nimbo_fis.empresa') is not null)::int as erp, "
        "(to_regnamespace('nimbo_demo') is not null)::int as gerador");
    banco.open();
    b.temErp = banco.fieldByName("ERP").toInt() != 0;
    b.temGerador = banco.fieldByName("GERADOR").toInt() != 0;
    // Counting without the table would raise, so empresas stays 0 then.
    if (b.temErp) {
        Query empresas(db);
        empresas.setSql("select count(*) as n from nimbo_fis.empresa");
        empresas.open();
        b.empresas = empresas.fieldByName("N").toInt();
    }
    return b;
}

void instalaGeradorDemonstracao(platform::db::Connection& db, const std::string& script) {
    db.exec(script);
}

std::string geraDadosDemonstracao(platform::db::Connection& db, long long semente,
                                  long long pedidos, const std::string& pasta) {
    Query q(db);
    // Whole numbers are bound as bigint; the generator takes integers.
    q.setSql("select nimbo_demo.gerar_dados(:semente::integer, :pedidos::integer, :pasta) as r");
    q.setParam("semente", Value(semente));
    q.setParam("pedidos", Value(pedidos));
    q.setParam("pasta", Value(pasta));
    q.open();
    return q.fieldByName("R").toString();
}

std::vector<std::string> pastasExportacao(platform::db::Connection& db) {
    Query pastas(db);
    // Null and empty folders are left out; a folder shared by two companies appears twice.
    pastas.setSql(
        "select caminho_gravacao_arquivo_exp from nimbo_ven.parametros "
        "where coalesce(caminho_gravacao_arquivo_exp, '') <> '' order by codigo_empresa");
    pastas.open();
    std::vector<std::string> r;
    for (; !pastas.eof(); pastas.next()) {
        r.push_back(pastas.fieldByName("CAMINHO_GRAVACAO_ARQUIVO_EXP").toString());
    }
    return r;
}

}  // namespace integracao
