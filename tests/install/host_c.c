/*
 * A host written in C, as an ERP that is not ours would be: it includes only
 * the module's public header (and libpq's), links the library and does what
 * the header asks of a host. It opens its own session, writes the hand-over
 * rows, calls DBSync, opens the workspace without blocking and calls
 * LibExit. It then checks what the header promises: the module consumed the
 * hand-over rows, and the session is still the host's, open and usable.
 *
 *   host_c CONNINFO COMPANY LANGUAGE
 *
 * Exit 0 when all held; 1 when a promise did not hold; 2 for bad arguments or
 * a session that failed. Each failure is said on standard error.
 */
#include <libpq-fe.h>
#include <stdio.h>

#include "integracao_roteirizacao.h"

/* Runs one statement with text parameters; the first value of its first row
   goes into valor (when given) and true is returned when it ran. */
static int executa(PGconn* conn, const char* sql, int n, const char* const* params, char* valor,
                   size_t tamanho) {
    PGresult* r = PQexecParams(conn, sql, n, NULL, params, NULL, NULL, 0);
    const ExecStatusType s = PQresultStatus(r);
    const int ok = s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    if (!ok) {
        fprintf(stderr, "host_c: %s", PQresultErrorMessage(r));
    } else if (valor != NULL && tamanho > 0) {
        snprintf(valor, tamanho, "%s", PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "");
    }
    PQclear(r);
    return ok;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "uso: host_c CONNINFO EMPRESA IDIOMA\n");
        return 2;
    }
    PGconn* conn = PQconnectdb(argv[1]);
    if (PQstatus(conn) != CONNECTION_OK) {
        fprintf(stderr, "host_c: não foi possível conectar: %s", PQerrorMessage(conn));
        PQfinish(conn);
        return 2;
    }
    const char* const empresa[] = {argv[2]};
    const char* const passagem[] = {argv[2], argv[3]};
    if (!executa(conn, "select nimbo.pkg_nimbo_set_empresa($1::numeric)", 1, empresa, NULL, 0) ||
        !executa(conn,
                 "insert into nimbo.nimbo_session (name, c_value, n_value) values "
                 "('*BDE*DEFAULT COMPANY', $1, 1), ('*BDE*LANGUAGE', $2, 2)",
                 2, passagem, NULL, 0)) {
        PQfinish(conn);
        return 2;
    }

    DBSync(NULL, conn, NULL);
    char restantes[32] = "";
    if (!executa(conn, "select count(*) from nimbo.nimbo_session where name like '*BDE*%'", 0, NULL,
                 restantes, sizeof restantes)) {
        PQfinish(conn);
        return 1;
    }
    int rc = 0;
    if (restantes[0] != '0' || restantes[1] != '\0') {
        fprintf(stderr, "host_c: DBSync deixou %s linhas de passagem em nimbo.nimbo_session\n",
                restantes);
        rc = 1;
    }

    Ex_F_IntegracaoPedidosRoteirizacao(NULL, 0);
    LibExit();

    /* The handle is the host's: still open, no transaction left behind. */
    char um[8] = "";
    if (PQstatus(conn) != CONNECTION_OK || !executa(conn, "select 1", 0, NULL, um, sizeof um)) {
        fprintf(stderr,
                "host_c: a conexão do hospedeiro não está mais utilizável depois de LibExit\n");
        rc = 1;
    } else if (PQtransactionStatus(conn) != PQTRANS_IDLE) {
        fprintf(stderr, "host_c: o módulo deixou uma transação aberta na sessão do hospedeiro\n");
        rc = 1;
    }
    PQfinish(conn);
    if (rc == 0) {
        printf(
            "host_c: DBSync, Ex_F_IntegracaoPedidosRoteirizacao e LibExit chamados; sessão "
            "intacta\n");
    }
    return rc;
}
