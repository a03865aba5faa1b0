// How much the cached query adds over libpq: open a 100,000-row result of
// typical list columns through Query::open, beside the same SELECT fetched
// with PQexec alone (the floor).
#include <libpq-fe.h>

#include <cstdio>

#include "bench_util.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "testdb.h"

int main() {
    testsupport::TestDatabase db("bench_query");
    db.exec(
        "create table linhas as select g as sequencial_pedido, 'Cliente ' || g as razao_social, "
        "'Bairro ' || (g % 97) as bairro, (g % 1000) * 1.5::numeric(15,3) as total_peso, "
        "timestamp '2026-12-01' + (g % 30) * interval '1 day' as data_emissao, "
        "'0'::varchar as selecionado from generate_series(1, 100000) g");
    const char* sql = "select * from linhas order by sequencial_pedido";

    PGconn* raw = PQconnectdb(db.conninfo().c_str());
    const double floor = bench::bestMs(5, [&] {
        PGresult* r = PQexec(raw, sql);
        if (PQntuples(r) != 100000) {
            std::fprintf(stderr, "unexpected row count\n");
        }
        PQclear(r);
    });
    PQfinish(raw);

    platform::db::Connection conn;
    conn.setParams({"SERVER NAME=" + db.conninfo()});
    platform::db::Query q(conn);
    q.setSql(sql);
    const double time = bench::bestMs(5, [&] { q.open(); });
    char figures[160];
    std::snprintf(figures, sizeof figures, "%d rows in %.1f ms (libpq %.1f ms), peak %.0f MiB",
                  q.recordCount(), time, floor, bench::peakRssMiB());
    return bench::report("query-open", figures, time, floor, 1.10);
}
