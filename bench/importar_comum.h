/*
 * Builds a synthetic return file, seeds a model database and sets the import's best time against
 * hand-written SQL doing the same job. executaBench drives it: it writes the file, seeds the
 * database, has medePiso time piso in a forked child, then times processaRetorno in its own
 * process. The file generators and the seed SQL rest on the same formulas for customer and plate,
 * so a change in one must be made in the other. confereResultado judges both sides by row counts,
 * and a wrong count fails the benchmark before its result is reported.
 */
#pragma once

// Import of a route-return file at scale, shared by the PathFind and Roadnet
// benchmarks: 100,000 released orders of company 1 without a load, and a
// return file of 10,000 of them in 500 routes of 20 orders, each route on an
// active registered vehicle. Times ImportacaoRetorno::processaRetorno from the
// call until it returns (file read, loads built and committed) and the
// process's peak memory, beside the floor: the same rows written set-based
// through plain libpq, the file's lines copied into a staging table and one
// statement per target table, all in one transaction. Every run, the
// module's and the floor's, starts on a fresh copy of the seeded database;
// the floor runs in a child process so that each peak is its own.
#include <libpq-fe.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_util.h"
#include "import/importacao_retorno.h"
#include "platform/db/connection.h"
#include "platform/ui/scripted_dialogs.h"
#include "testdb.h"
#include "workspace_bench.h"

namespace bench::importar {

// Must reach the highest order number the file names: k = 9999 gives 10 * 9999 + 3 = 99993.
constexpr int kPedidos = 100000;
// The seed SQL creates vehicles 1 to 500 with literal bounds, and confereResultado looks for
// vehicle codes in that range, so a change here has to be carried into both.
constexpr int kRotas = 500;
// confereResultado has the literal range 1 to 20 for the delivery order, and the PathFind header
// gives this count two characters, so it cannot pass 99 there.
constexpr int kPedidosPorRota = 20;
constexpr int kPedidosArquivo = kRotas * kPedidosPorRota;
// Used for the floor and for the import alike, so that each side's best time is taken from the
// same number of tries.
constexpr int kRodadas = 3;
// Toll expense type of company 1.
constexpr int kTipoDespesaPedagio = 7;

// Company 1 posts tolls under type 7 (group 1) on travel category 1, takes
// the planner's coordinates, and buys from itself (supplier 1, entity of the
// company's own CNPJ); 500 active vehicles of five owners, besides an
// inactive one on each of the first ten plates; one in seven orders goes to
// a delivery place (besides bench::kCadastrosComuns).
inline const char* const kDados = R"SQL(
insert into nimbo_ven.entidade (id_entidade, nome, cpf_cnpj)
    values (2001, 'ALIMENTOS BENCH', '01.000.000/0001-01');
insert into nimbo_mat.fornecedor (codigo_fornecedor, id_entidade) values (1, 2001);
insert into nimbo_fro.grupo_despesa (id_grupo_despesa, descricao) values (1, 'Viagem');
insert into nimbo_fro.tipo_despesa (sequencial_tipo_despesa, descricao, id_grupo_despesa)
    values (7, 'Pedágio', 1);
insert into nimbo_fro.categoria_viagem (id_categoria_viagem, descricao) values (1, 'Entrega');
insert into nimbo_ven.parametros (codigo_empresa, layout_exportacao_dados, roteirizar_pedidos,
    roteirizar_pedidos_filtro, id_tipo_despesa_pedagio, id_categoria_viagem,
    atualizar_coordenadas_cliente)
    values (1, :layout, 'L', 'E', 7, 1, 1);
insert into nimbo_fro.proprietario (codigo_proprietario, descricao)
    select g, 'Proprietário ' || g from generate_series(1, 5) g;
insert into nimbo_fro.equipamento (codigo_equipamento, numero_placa, uf_placa, ativo_inativo,
    codigo_proprietario)
    select g, 'BEN' || lpad(g::text, 4, '0'), 'SP', 'A', 1 + g % 5
      from generate_series(1, 500) g;
insert into nimbo_fro.equipamento (codigo_equipamento, numero_placa, uf_placa, ativo_inativo)
    select 1000 + g, 'BEN' || lpad(g::text, 4, '0'), 'SP', 'I' from generate_series(1, 10) g;
insert into nimbo_fin.representante (codigo_representante, razao_social, nome_fantasia)
    select g, 'Representante ' || g, 'Rep ' || g from generate_series(1, 30) g;
insert into nimbo_ven.categoria_pedido (sequencial_categoria_pedido, descricao) values (1, 'Venda');
insert into nimbo_fin.cliente (codigo_cliente, razao_social, nome_fantazia, cgc, endereco,
    numero, bairro, cidade, uf, cep, id_entidade, sequencial_regiao_venda,
    sequencial_tipo_cliente, id_setor_entrega, latitude, longitude)
    select g, 'Cliente Comercial ' || g || ' Ltda', 'Fantasia do cliente ' || g,
           lpad(g::text, 14, '0'), 'Rua ' || g, (g % 900)::text, 'Bairro ' || (g % 97),
           'Cidade ' || (g % 50), case when g % 7 = 0 then 'MG' else 'SP' end,
           lpad((g * 7)::text, 5, '0') || '-000', g, 1 + g % 20, 1, 1 + g % 10,
           '-23.' || lpad(g::text, 4, '0'), '-46.' || lpad((g * 3)::text, 5, '0')
      from generate_series(1, 2000) g;
insert into nimbo_fin.local_entrega (sequencial_local_entrega, codigo_cliente, endereco, numero,
    bairro, cidade, uf, cep, latitude, longitude)
    select g, g, 'Rodovia ' || g, null, 'Distrito ' || g, 'Cidade ' || g, 'MG', '38000-000',
           '-19.9' || g, '-43.9' || g
      from generate_series(1, 200) g;
insert into nimbo_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente,
    sequencial_local_entrega, codigo_representante, sequencial_categoria_pedido, situacao,
    fechado, data_emissao, data_entrega)
    select g, 1, g, 1 + g % 2000, case when g % 7 = 0 and g % 2000 < 200 then 1 + g % 2000 end,
           1 + g % 30, 1, 'L', 1, timestamp '2026-03-01' + (g % 31) * interval '1 day',
           timestamp '2026-04-01' + (g % 20) * interval '1 day'
      from generate_series(1, :pedidos) g;
)SQL";

// ---------------------------------------------------------------- the file

// The orders of the file are spread over the whole table: order k of the
// file (from 0) is 10k + 3.
inline long long pedidoDoArquivo(int rota, int ordem) {
    // Route 2, place 5 (both from 0) is k = 2 * 20 + 5 = 45, hence order 453. Distinct places give
    // distinct orders, so no order is on two routes.
    return static_cast<long long>(rota * kPedidosPorRota + ordem) * 10 + 3;
}
// Has to match the customer expression of the pedido insert in kDados, 1 + g % 2000; order 453
// belongs to customer 454 in both. Otherwise the file would name a customer who does not own the
// order.
inline long long clienteDoPedido(long long pedido) {
    return 1 + pedido % 2000;
}
// Routes count from 0 and seeded plates from 1: route 0 is BEN0001 and route 499 is BEN0500. The
// plates of routes 0 to 9 also belong to inactive vehicles 1001 to 1010, so finding the right
// vehicle takes the active flag as well as the plate.
inline std::string placaDaRota(int rota) {
    char b[16];
    std::snprintf(b, sizeof b, "BEN%04d", rota + 1);
    return b;
}
// Route 11 gives 40.5 + 407 % 400 + 0.11 = 47.61. Values run from 40.5 to below 441, so they are
// above zero, as the load check requires, and fit the eight characters of the PathFind field.
inline double kmDaRota(int rota) {
    return 40.5 + (rota * 37 % 400) + (rota % 100) / 100.0;
}
// Route 11 gives 6.4 + 143 % 90 + 0.1 = 59.5. The smallest toll is 6.4, so each route has one; the
// floor writes trip controls only for tolls above zero, and confereResultado expects one per
// route.
inline double pedagioDaRota(int rota) {
    return 6.4 + (rota * 13 % 90) + (rota % 10) / 10.0;
}

// Writes `texto` at the 1-based position `inicio` of `linha`.
inline void poe(std::string& linha, size_t inicio, const std::string& texto) {
    // Overwrites as many characters as the text has, so the line keeps its length and later
    // columns stay in place. A text running past the end would lengthen the line, and a position
    // of 0 would wrap around and throw.
    linha.replace(inicio - 1, texto.size(), texto);
}

// The format has to take exactly one double; the result is cut at 63 characters.
inline std::string formata(const char* formato, double v) {
    char b[64];
    std::snprintf(b, sizeof b, formato, v);
    return b;
}

// Integer counterpart, for %lld formats. A plain int converts equally well to double and to long
// long, which makes the call ambiguous, hence the casts at the callers.
inline std::string formata(const char* formato, long long v) {
    char b[64];
    std::snprintf(b, sizeof b, formato, v);
    return b;
}

// An encoded polyline of ~300 characters, from the characters such lines use
// ('?' to '~', backslash included).
inline std::string polylineDaRota(int rota) {
    // The characters come from a generator seeded with the route number, so a route has the same
    // polyline in each run and both sides read identical bytes. Lengths go from 280 to 339;
    // confereResultado relies on the lower bound of 280.
    std::string s;
    unsigned x = 2166136261u ^ static_cast<unsigned>(rota);
    const size_t tamanho = 280 + static_cast<size_t>(rota % 60);
    for (size_t i = 0; i < tamanho; ++i) {
        // Unsigned arithmetic wraps around by definition, which the generator relies on. The
        // character is taken from bit 16 upwards, because the low bits of such a generator repeat
        // after short cycles; % 64 then keeps it between '?' and '~'.
        x = x * 1103515245u + 12345u;
        s += static_cast<char>('?' + (x >> 16) % 64);
    }
    return s;
}

// The order at a place of a route in a file (pedidoDoArquivo unless told).
using PedidoDaRota = long long (*)(int rota, int ordem);

// PathFind: per route a header of exactly 90 characters, a polyline line and
// one line per order.
inline std::string arquivoPathFind(PedidoDaRota pedidoDaRota = pedidoDoArquivo) {
    // The column numbers below are the ones kPisoPathFind cuts out with substr, so moving a field
    // means changing both. Stops are numbered from 1 within each route.
    std::string arquivo;
    for (int r = 0; r < kRotas; ++r) {
        std::string cabecalho(90, ' ');
        poe(cabecalho, 1, "HEADER");
        poe(cabecalho, 8, placaDaRota(r));
        poe(cabecalho, 17, formata("R%05lld", static_cast<long long>(r) + 1));
        poe(cabecalho, 25, formata("%02lld", static_cast<long long>(kPedidosPorRota)));
        poe(cabecalho, 28, "2026-04-01 06:00");
        poe(cabecalho, 76, formata("%8.2f", kmDaRota(r)));
        // Seven characters from position 84 end exactly at 90, the length of the header.
        poe(cabecalho, 84, formata("%7.2f", pedagioDaRota(r)));
        arquivo += cabecalho + "\r\n";
        // The sixteen leading characters put the polyline at position 17, where the floor's
        // substr(t, 17) starts reading.
        std::string poly(16, ' ');
        poe(poly, 1, "POLY");
        arquivo += poly + polylineDaRota(r) + "\r\n";
        for (int i = 0; i < kPedidosPorRota; ++i) {
            const long long pedido = pedidoDaRota(r, i);
            std::string l(82, ' ');
            poe(l, 1, formata("R%05lld", static_cast<long long>(r) + 1));
            poe(l, 8, placaDaRota(r));
            poe(l, 17, formata("%03lld", static_cast<long long>(i) + 1));
            poe(l, 20, formata("%15lld", clienteDoPedido(pedido)));
            poe(l, 44, formata("%15lld", pedido));
            // The value stays between -22.000 and -22.996, ten characters with six decimals.
            // Seeded customers start with -23. and delivery places with -19.9, so a latitude
            // beginning with -22. can be recognised as taken from the file. Order 453 gets
            // -22.453000.
            poe(l, 62, formata("%10.6f", -22.0 - static_cast<double>(pedido % 997) / 1000.0));
            poe(l, 73, formata("%10.6f", -47.0 - static_cast<double>(pedido % 991) / 1000.0));
            arquivo += l + "\r\n";
        }
    }
    return arquivo;
}

// Roadnet: one line per order, plate;km;stop;date;order;route.
inline std::string arquivoRoadnet(PedidoDaRota pedidoDaRota = pedidoDoArquivo) {
    // The first line reads BEN0001;40.50;1;2026-04-01;3;1. Plate and km are repeated on each line
    // of a route, and the floor takes them from the route's first line.
    std::string arquivo;
    for (int r = 0; r < kRotas; ++r) {
        for (int i = 0; i < kPedidosPorRota; ++i) {
            arquivo += placaDaRota(r) + ";" + formata("%.2f", kmDaRota(r)) + ";" +
                       std::to_string(i + 1) + ";2026-04-01;" + std::to_string(pedidoDaRota(r, i)) +
                       ";" + std::to_string(r + 1) + "\r\n";
        }
    }
    return arquivo;
}

// ---------------------------------------------------------------- databases

[[noreturn]] inline void falha(const std::string& texto) {
    // Leaves through std::exit, which runs no destructors of local objects, so a Copia alive at
    // that moment does not drop its database. The drop at the start of Copia's constructor clears
    // such a leftover.
    std::fprintf(stderr, "FAILED: %s\n", texto.c_str());
    std::fflush(stderr);
    std::exit(1);
}

// The caller owns the connection and has to end it with PQfinish. A failed connection ends the
// process, so what comes back is usable.
inline PGconn* conecta(const std::string& conninfo) {
    PGconn* c = PQconnectdb(conninfo.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        falha("cannot connect: " + std::string(PQerrorMessage(c)));
    }
    // Silences server notices, such as the one DROP DATABASE IF EXISTS raises when there is
    // nothing to drop, which would otherwise go to stderr among the results.
    PQsetNoticeProcessor(
        c, [](void*, const char*) {}, nullptr);
    return c;
}

// Runs one statement; its first value, when it returns rows.
inline std::string executa(PGconn* c, const std::string& sql) {
    // PQexec also accepts several statements in one string, as kPisoInicio has, and returns the
    // result of the last one, or the error of the first that fails.
    PGresult* r = PQexec(c, sql.c_str());
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        // The message belongs to the result, so it is copied before PQclear frees it; the same
        // goes for the value further down.
        const std::string erro = PQresultErrorMessage(r);
        PQclear(r);
        falha(erro + " in: " + sql.substr(0, 300));
    }
    std::string valor;
    // No rows, or a null in the first column, gives an empty string.
    if (st == PGRES_TUPLES_OK && PQntuples(r) > 0 && PQnfields(r) > 0) {
        valor = PQgetvalue(r, 0, 0);
    }
    PQclear(r);
    return valor;
}

inline long long conta(PGconn* c, const std::string& sql) {
    // An empty string counts as 0, so a query without rows reads as zero.
    return std::atoll(executa(c, sql).c_str());
}

// A fresh copy of the seeded database for one run; dropped at the end.
class Copia {
public:
    // The connection goes to the postgres database, because a session can neither drop the
    // database it is in nor clone the model while others are connected to it. Drop and create are
    // separate calls, as neither may run in a transaction block and a multi-statement string would
    // form one.
    Copia(const std::string& modelo, const std::string& nome)
        : nome_(nome), conninfo_(testsupport::conninfoFor(nome)) {
        PGconn* c = conecta(testsupport::conninfoFor("postgres"));
        executa(c, "DROP DATABASE IF EXISTS \"" + nome_ + "\" WITH (FORCE)");
        executa(c, "CREATE DATABASE \"" + nome_ + "\" TEMPLATE \"" + modelo + "\"");
        PQfinish(c);
    }
    ~Copia() {
        // Connects without conecta, whose failure would end the process in the middle of cleaning
        // up; here a failed drop is simply ignored. FORCE ends sessions still open on the copy,
        // which would otherwise block the drop.
        PGconn* c = PQconnectdb(testsupport::conninfoFor("postgres").c_str());
        PQclear(PQexec(c, ("DROP DATABASE IF EXISTS \"" + nome_ + "\" WITH (FORCE)").c_str()));
        PQfinish(c);
    }
    // Each object owns its database; a copied object would drop the same one a second time,
    // possibly while it is still in use.
    Copia(const Copia&) = delete;
    Copia& operator=(const Copia&) = delete;

    const std::string& conninfo() const { return conninfo_; }

private:
    std::string nome_;
    std::string conninfo_;
};

// What every run must have left behind: the return's links, its loads, the
// orders on them with their delivery order and, for PathFind, one trip
// control with its toll item per load and the coordinates of the file.
// Empty when all is there; otherwise what is missing.
inline std::string confereResultado(PGconn* c, long long idRetorno, bool pathfind) {
    // Most counts cover whole tables and not just this return, so they hold only on a database
    // that has had exactly one run.
    std::string faltas;
    // Collects each mismatch instead of stopping at the first, giving for example "trip controls
    // 499 instead of 500; toll items 499 instead of 500".
    const auto exige = [&](const char* oque, long long achado, long long esperado) {
        if (achado != esperado) {
            faltas += std::string(faltas.empty() ? "" : "; ") + oque + " " +
                      std::to_string(achado) + " instead of " + std::to_string(esperado);
        }
    };
    const std::string id = std::to_string(idRetorno);
    exige("link rows",
          conta(c,
                "select count(*) from nimbo_ven.retorno_roteirizador_pedido "
                "where id_retorno_roteirizador = " +
                    id),
          kPedidosArquivo);
    exige("returns with the file",
          conta(c,
                "select count(*) from nimbo_ven.retorno_roteirizador "
                "where id_retorno_roteirizador = " +
                    id + " and length(arquivo) > 0"),
          1);
    // Codes 1 to 500 are the active vehicles. Had the first ten routes taken the inactive vehicles
    // with the same plates, codes 1001 to 1010, this would count 490 instead of 500.
    exige("loads with vehicle and km",
          conta(c,
                "select count(*) from nimbo_ven.romaneio "
                "where codigo_veiculo between 1 and 500 and km_final > 0"),
          kRotas);
    exige("orders on a load with a delivery order",
          conta(c,
                "select count(*) from nimbo_ven.pedido where sequencial_romaneio is not null "
                "and ordem_entrega between 1 and 20"),
          kPedidosArquivo);
    if (pathfind) {
        exige("loads with toll and polyline",
              conta(c,
                    "select count(*) from nimbo_ven.romaneio "
                    "where valor_pedagio > 0 and length(polyline_roteirizador) >= 280"),
              kRotas);
        // Every seeded active vehicle has an owner, so a missing one means that the owner was not
        // carried over from the vehicle.
        exige("trip controls",
              conta(c,
                    "select count(*) from nimbo_fro.lancamento_despesa "
                    "where id_categoria_viagem = 1 and codigo_proprietario is not null"),
              kRotas);
        exige("toll items",
              conta(c,
                    "select count(*) from nimbo_fro.item_lancamento_despesa "
                    "where valor_despesa > 0 and codigo_fornecedor = 1 and id_grupo_despesa = 1"),
              kRotas);
        // The expected number comes from the orders themselves: one target per delivery place, or
        // per customer where the order has no place. Places are negated so that they do not merge
        // with customers of the same number: order 63 goes to place 64 and counts as -64, while
        // order 2063 of customer 64 has no place and counts as 64.
        exige(
            "customers and places with the file's coordinates",
            conta(c,
                  "select (select count(*) from nimbo_fin.cliente where latitude like '-22.%') "
                  "+ (select count(*) from nimbo_fin.local_entrega where latitude like '-22.%')"),
            conta(c,
                  "select count(distinct coalesce(-p.sequencial_local_entrega, p.codigo_cliente)) "
                  "from nimbo_ven.pedido p where p.sequencial_romaneio is not null"));
    }
    return faltas;
}

// ---------------------------------------------------------------- the floor

// The file's lines in a staging table, in file order.
inline const char* const kPisoInicio =
    "BEGIN; SET LOCAL client_encoding = 'WIN1252'; "
    "CREATE TEMP TABLE linha_retorno (n bigint GENERATED ALWAYS AS IDENTITY, t text) "
    "ON COMMIT DROP";

// PathFind: routes start at header lines; an order belongs to the header
// above it; the polyline of a route is its last "POLY" line.
inline const std::vector<const char*> kPisoPathFind = {
    "CREATE TEMP TABLE linha_rota ON COMMIT DROP AS "
    "SELECT n, t, substr(t, 1, 6) = 'HEADER' AS cabecalho, "
    "max(CASE WHEN substr(t, 1, 6) = 'HEADER' THEN n END) OVER (ORDER BY n) AS h "
    "FROM linha_retorno WHERE trim(t) <> ''",

    "CREATE TEMP TABLE rota_retorno ON COMMIT DROP AS "
    "SELECT nextval('nimbo_ven.sq_romaneio') AS id, l.n, trim(substr(l.t, 8, 8)) AS placa, "
    "trim(substr(l.t, 25, 2))::integer AS entregas, trim(substr(l.t, 76, 8))::numeric AS km, "
    "coalesce(nullif(trim(substr(l.t, 84, 7)), '')::numeric, 0) AS pedagio, p.polyline, "
    "(SELECT min(e.codigo_equipamento) FROM nimbo_fro.equipamento e "
    " WHERE e.numero_placa = trim(substr(l.t, 8, 8)) AND e.ativo_inativo = 'A') AS veiculo "
    "FROM linha_rota l LEFT JOIN (SELECT DISTINCT ON (h) h, substr(t, 17) AS polyline "
    " FROM linha_rota WHERE NOT cabecalho AND strpos(t, 'POLY') > 0 ORDER BY h, n DESC) p "
    "ON p.h = l.n WHERE l.cabecalho ORDER BY l.n",

    "CREATE TEMP TABLE pedido_retorno ON COMMIT DROP AS "
    "SELECT l.n, r.id AS romaneio, trim(substr(l.t, 8, 8)) AS placa, "
    "trim(substr(l.t, 17, 3))::integer AS posicao, trim(substr(l.t, 20, 15))::bigint AS cliente, "
    "trim(substr(l.t, 44, 15))::bigint AS pedido, trim(substr(l.t, 62, 10)) AS latitude, "
    "trim(substr(l.t, 73, 10)) AS longitude "
    "FROM linha_rota l JOIN rota_retorno r ON r.n = l.h "
    "WHERE NOT l.cabecalho AND strpos(l.t, 'POLY') = 0",
};

// Roadnet: a route per route number, with the plate and km of its first line.
inline const std::vector<const char*> kPisoRoadnet = {
    "CREATE TEMP TABLE pedido_linha ON COMMIT DROP AS "
    "SELECT n, trim(split_part(t, ';', 1)) AS placa, "
    "replace(trim(split_part(t, ';', 2)), ',', '.')::numeric AS km, "
    "trim(split_part(t, ';', 3))::integer AS posicao, "
    "trim(split_part(t, ';', 4))::date AS data, trim(split_part(t, ';', 5))::bigint AS pedido, "
    "trim(split_part(t, ';', 6)) AS rota FROM linha_retorno WHERE trim(t) <> ''",

    "CREATE TEMP TABLE rota_retorno ON COMMIT DROP AS "
    "SELECT nextval('nimbo_ven.sq_romaneio') AS id, x.*, 0::numeric AS pedagio, "
    "NULL::text AS polyline, "
    "(SELECT min(e.codigo_equipamento) FROM nimbo_fro.equipamento e "
    " WHERE e.numero_placa = x.placa AND e.ativo_inativo = 'A') AS veiculo "
    "FROM (SELECT DISTINCT ON (rota) rota, n, placa, km FROM pedido_linha ORDER BY rota, n) x "
    "ORDER BY x.n",

    "CREATE TEMP TABLE pedido_retorno ON COMMIT DROP AS "
    "SELECT l.n, r.id AS romaneio, l.placa, l.posicao, l.pedido "
    "FROM pedido_linha l JOIN rota_retorno r ON r.rota = l.rota",
};

// The writes: return record with the file, loads, link rows, orders.
inline const std::vector<const char*> kPisoEscritas = {
    "INSERT INTO nimbo_ven.romaneio (sequencial_romaneio, codigo_empresa, liberado, "
    "local_expedicao, codigo_modalidade_frete, usuario_visto, data, data_saida, "
    "tipo_transporte, frete, km_final, codigo_veiculo, valor_pedagio, polyline_roteirizador) "
    "SELECT id, 1, 1, 'L', '0', current_user, nimbo.sysdate(), nimbo.sysdate(), 'PR', 'E', km, "
    "veiculo, pedagio, polyline FROM rota_retorno ORDER BY id",

    "INSERT INTO nimbo_ven.retorno_roteirizador_pedido (id_retorno_roteirizador_pedido, "
    "id_retorno_roteirizador, codigo_empresa, placa, ordem_carregamento, sequencial_pedido) "
    "SELECT nextval('nimbo_ven.sq_retorno_roteirizador_pedido'), "
    "currval('nimbo_ven.sq_retorno_roteirizador'), 1, placa, posicao, pedido "
    "FROM pedido_retorno ORDER BY n",
};

// Delivery order runs against the file's stop numbers: with 20 stops, stop 20 becomes 1 and stop 1
// becomes 20. Equal stop numbers are settled by order number, which keeps the result repeatable.
inline const char* const kPisoPedidosPathFind =
    "UPDATE nimbo_ven.pedido p SET sequencial_romaneio = x.romaneio, "
    "usuario_inclusao_romaneio = current_user, data_inclusao_romaneio = nimbo.sysdate(), "
    "ordem_entrega = x.ordem "
    "FROM (SELECT pedido, romaneio, row_number() OVER (PARTITION BY romaneio "
    " ORDER BY posicao DESC, pedido) AS ordem FROM pedido_retorno) x "
    "WHERE p.sequencial_pedido = x.pedido";

// Here the stop number is taken as it stands, for both loading and delivery order: stop 3 is 3 in
// both columns.
inline const char* const kPisoPedidosRoadnet =
    "UPDATE nimbo_ven.pedido p SET sequencial_romaneio = x.romaneio, "
    "usuario_inclusao_romaneio = current_user, data_inclusao_romaneio = nimbo.sysdate(), "
    "ordem_carregamento = x.posicao, ordem_entrega = x.posicao "
    "FROM pedido_retorno x WHERE p.sequencial_pedido = x.pedido";

// PathFind: the toll's trip control and item of every load with a toll, and
// the coordinates (the delivery place of the order, else its customer).
inline const std::vector<const char*> kPisoPedagioCoordenadas = {
    "INSERT INTO nimbo_fro.lancamento_despesa (sequencial_controle, codigo_equipamento, "
    "codigo_proprietario, data_viagem, data_final_viagem, quantidade_entrega, km_inicial, "
    "km_final, sequencial_romaneio, id_categoria_viagem) "
    "SELECT nextval('nimbo_fro.sq_lancamento_despesa'), r.veiculo, e.codigo_proprietario, "
    "date_trunc('day', nimbo.sysdate()), date_trunc('day', nimbo.sysdate()), r.entregas, 0, "
    "r.km, r.id, par.id_categoria_viagem "
    "FROM rota_retorno r LEFT JOIN nimbo_fro.equipamento e "
    "ON e.codigo_equipamento = r.veiculo "
    "JOIN nimbo_ven.parametros par ON par.codigo_empresa = 1 "
    "WHERE r.pedagio > 0 ORDER BY r.n",

    "INSERT INTO nimbo_fro.item_lancamento_despesa (sequencial_item_lancamento, "
    "sequencial_controle, sequencial_tipo_despesa, data_ocorrencia, valor_despesa, "
    "id_grupo_despesa, origem, codigo_fornecedor, situacao_aprovacao, data_criacao, "
    "usuario_criacao) "
    "SELECT nextval('nimbo_fro.sq_item_lancamento_despesa'), l.sequencial_controle, "
    "td.sequencial_tipo_despesa, date_trunc('day', nimbo.sysdate()), r.pedagio, "
    "td.id_grupo_despesa, 'A', f.codigo_fornecedor, "
    "CASE WHEN td.necessita_aprovacao = 1 THEN 'P' ELSE 'A' END, nimbo.sysdate(), current_user "
    "FROM rota_retorno r "
    "JOIN nimbo_fro.lancamento_despesa l ON l.sequencial_romaneio = r.id "
    "JOIN nimbo_ven.parametros par ON par.codigo_empresa = 1 "
    "JOIN nimbo_fro.tipo_despesa td ON td.sequencial_tipo_despesa = par.id_tipo_despesa_pedagio "
    "CROSS JOIN (SELECT f.codigo_fornecedor FROM nimbo_fis.empresa emp "
    " JOIN nimbo_ven.entidade et ON et.cpf_cnpj = emp.cgc "
    " JOIN nimbo_mat.fornecedor f ON f.id_entidade = et.id_entidade "
    " WHERE emp.codigo_empresa = 1 ORDER BY f.codigo_fornecedor LIMIT 1) f "
    "WHERE r.pedagio > 0 ORDER BY r.n",

    "UPDATE nimbo_fin.local_entrega t SET latitude = x.latitude, longitude = x.longitude "
    "FROM (SELECT DISTINCT ON (p.sequencial_local_entrega) p.sequencial_local_entrega AS chave, "
    " x.latitude, x.longitude FROM pedido_retorno x "
    " JOIN nimbo_ven.pedido p ON p.sequencial_pedido = x.pedido "
    " WHERE p.sequencial_local_entrega IS NOT NULL "
    " ORDER BY p.sequencial_local_entrega, x.n DESC) x "
    "WHERE t.sequencial_local_entrega = x.chave AND EXISTS (SELECT 1 FROM nimbo_ven.parametros "
    " WHERE codigo_empresa = 1 AND atualizar_coordenadas_cliente = 1)",

    "UPDATE nimbo_fin.cliente t SET latitude = x.latitude, longitude = x.longitude "
    "FROM (SELECT DISTINCT ON (x.cliente) x.cliente AS chave, x.latitude, x.longitude "
    " FROM pedido_retorno x JOIN nimbo_ven.pedido p ON p.sequencial_pedido = x.pedido "
    " WHERE p.sequencial_local_entrega IS NULL ORDER BY x.cliente, x.n DESC) x "
    "WHERE t.codigo_cliente = x.chave AND EXISTS (SELECT 1 FROM nimbo_ven.parametros "
    " WHERE codigo_empresa = 1 AND atualizar_coordenadas_cliente = 1)",
};

// The file's lines through COPY, in text format (backslashes doubled).
inline void copiaLinhas(PGconn* c, const std::string& bytes) {
    // Only column t is sent; n is filled by the identity column in the order the rows arrive, and
    // that file order is what later ties order lines to the header above them. The text must hold
    // no tab, which COPY would read as the start of a second column.
    PGresult* inicio = PQexec(c, "COPY linha_retorno (t) FROM STDIN");
    if (PQresultStatus(inicio) != PGRES_COPY_IN) {
        falha("COPY: " + std::string(PQresultErrorMessage(inicio)));
    }
    PQclear(inicio);
    std::string buf;
    // The extra room is for doubled backslashes, which are roughly one in 64 polyline characters;
    // line ends shrink from two characters to one.
    buf.reserve(bytes.size() + bytes.size() / 50);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char ch = bytes[i];
        // A CR and LF pair becomes one newline, and a lone CR also ends a line. A CR left in place
        // would end up in the last field or be refused by COPY.
        if (ch == '\r') {
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
            buf += '\n';
        } else if (ch == '\\') {
            // COPY's text format treats a backslash as an escape, and the polylines contain them.
            // Sent singly, it would swallow or change the character after it.
            buf += "\\\\";
        } else {
            buf += ch;
        }
    }
    // Ends the last line when the file does not; an empty file adds no row.
    if (!buf.empty() && buf.back() != '\n') {
        buf += '\n';
    }
    // The length is passed as an int, so the buffer has to stay below 2 GiB. The null in
    // PQputCopyEnd means a normal end; a text there would make the server abort the copy.
    if (PQputCopyData(c, buf.data(), static_cast<int>(buf.size())) != 1 ||
        PQputCopyEnd(c, nullptr) != 1) {
        falha("COPY: " + std::string(PQerrorMessage(c)));
    }
    // Whether the server accepted the rows is known only from this result; the put calls merely
    // report that the data was queued or sent.
    PGresult* r = PQgetResult(c);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        falha("COPY: " + std::string(PQresultErrorMessage(r)));
    }
    PQclear(r);
    // libpq regards the command as finished only once PQgetResult returns null.
    while ((r = PQgetResult(c)) != nullptr) {
        PQclear(r);
    }
}

inline std::string leArquivo(const std::string& caminho) {
    // Binary mode keeps the bytes as they are on disk, since they are also stored as the return's
    // file. A file that cannot be opened gives an empty string and no error.
    std::ifstream f(caminho, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The floor on one connection; returns the new return's id.
inline long long piso(PGconn* c, const std::string& caminho, const std::string& nomeArquivo,
                      bool pathfind) {
    // Reading the file is part of the floor's measured time, as it is of the import's.
    const std::string bytes = leArquivo(caminho);
    // Opens the transaction that everything up to COMMIT runs in. The staging tables are dropped
    // at commit and the client encoding is set only for the transaction, so no step can be moved
    // outside it.
    executa(c, kPisoInicio);
    copiaLinhas(c, bytes);
    // These statements build on each other in list order: lines, then routes, which draw their
    // load numbers from the sequence here, then orders joined to their route.
    for (const char* sql : pathfind ? kPisoPathFind : kPisoRoadnet) {
        executa(c, sql);
    }
    // The return record with the file, as a binary parameter.
    const char* valores[2] = {nomeArquivo.c_str(), bytes.data()};
    // The length of the text parameter is ignored, as it ends at its null character. The binary
    // one needs its length, because file bytes may include zeros.
    const int tamanhos[2] = {0, static_cast<int>(bytes.size())};
    const int formatos[2] = {0, 1};
    PGresult* r = PQexecParams(c,
                               "INSERT INTO nimbo_ven.retorno_roteirizador "
                               "(id_retorno_roteirizador, codigo_empresa, data_importacao, "
                               "nome_arquivo, situacao, arquivo) "
                               "VALUES (nextval('nimbo_ven.sq_retorno_roteirizador'), 1, "
                               "nimbo.sysdate(), $1, 'F', $2::bytea) "
                               "RETURNING id_retorno_roteirizador",
                               2, nullptr, valores, tamanhos, formatos, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        falha("floor: " + std::string(PQresultErrorMessage(r)));
    }
    const long long id = std::atoll(PQgetvalue(r, 0, 0));
    PQclear(r);
    // The link rows take the return's number through currval, which works only after the insert
    // above has called nextval in this same session.
    for (const char* sql : kPisoEscritas) {
        executa(c, sql);
    }
    // Runs after the loads are inserted, so the orders point to loads that exist.
    executa(c, pathfind ? kPisoPedidosPathFind : kPisoPedidosRoadnet);
    if (pathfind) {
        // The order in the list matters: toll items find their trip control through the load
        // number, so the controls must be there first.
        for (const char* sql : kPisoPedagioCoordenadas) {
            executa(c, sql);
        }
    }
    executa(c, "COMMIT");
    return id;
}

// Travels from the child to the parent through a pipe, so it holds plain values only; a pointer or
// string would mean nothing in the other process. The child leaves picoMiB at 0, and the parent
// has it filled on receipt.
struct Piso {
    double ms = 0;
    double picoMiB = 0;
    bool certo = false;
};

// The floor in a child process, best of kRodadas runs, each on a fresh copy.
inline Piso medePiso(const std::string& modelo, const std::string& caminho,
                     const std::string& nomeArquivo, bool pathfind) {
    int tubo[2];
    if (pipe(tubo) != 0) {
        falha("pipe");
    }
    // Empties the output buffers before the fork; otherwise text still waiting in them would be
    // printed by both processes.
    std::fflush(nullptr);
    const pid_t filho = fork();
    if (filho == 0) {
        close(tubo[0]);
        Piso p;
        // Larger than any real time, so the first run replaces it.
        p.ms = 1e300;
        p.certo = true;
        for (int r = 0; r < kRodadas; ++r) {
            // The copy is made outside the timed call and dropped when the pass ends, so neither
            // counts in the floor's time.
            Copia copia(modelo, modelo + "_piso" + std::to_string(r));
            PGconn* c = conecta(copia.conninfo());
            long long id = 0;
            // One repetition per copy, because a second one would meet orders that already have a
            // load and would leave twice the rows the check expects.
            p.ms = std::min(
                p.ms, bench::bestMs(1, [&] { id = piso(c, caminho, nomeArquivo, pathfind); }));
            const std::string faltas = confereResultado(c, id, pathfind);
            if (!faltas.empty()) {
                std::fprintf(stderr, "floor run %d: %s\n", r + 1, faltas.c_str());
                // A wrong run does not stop the others; the flag travels to the parent, which
                // fails the benchmark at the end.
                p.certo = false;
            }
            PQfinish(c);
        }
        // Has to end the child, since the lines after this block are the parent's.
        bench::enviaAoPai(tubo[1], p);
    }
    // While the parent held its own write end open, reading from the pipe would not see the end of
    // the data if the child died early.
    close(tubo[1]);
    Piso p;
    if (!bench::recebeDoFilho(filho, tubo[0], p, p.picoMiB)) {
        falha("the floor's process failed");
    }
    return p;
}

// ---------------------------------------------------------------- the import

inline int executaBench(const char* nome, integracao::LayoutRetorno layout) {
    // Any layout other than Roadnet is handled as PathFind.
    const bool pathfind = layout != integracao::LayoutRetorno::Roadnet;
    // The directory is deleted with this object, so it has to live until the last import has read
    // the file.
    QTemporaryDir pasta;
    const std::string nomeArquivo = pathfind ? "retorno_pathfind.txt" : "retorno_roadnet.txt";
    const std::string caminho = pasta.path().toStdString() + "/" + nomeArquivo;
    {
        const std::string arquivo = pathfind ? arquivoPathFind() : arquivoRoadnet();
        // The enclosing block closes the stream, which writes out the last buffered bytes before
        // either side reads the file.
        std::ofstream f(caminho, std::ios::binary);
        f << arquivo;
    }

    testsupport::TestDatabase db(std::string("bench_") + substitui(nome, "-", "_"));
    // Placeholders are replaced as plain text before the SQL is sent, so the server never sees
    // :layout or :pedidos.
    std::string dados = substitui(kDados, ":layout", pathfind ? "3" : "5");
    db.exec(bench::kCadastrosComuns);
    db.exec(substitui(dados, ":pedidos", std::to_string(kPedidos)));
    // Statistics are stored inside the database and travel with each clone, so floor and import
    // plan their queries from the same knowledge of the tables.
    db.exec("vacuum analyze");

    // Comes before the imports so that the child is forked while this process has not yet grown by
    // them, and its peak does not include their memory.
    const Piso p = medePiso(db.name(), caminho, nomeArquivo, pathfind);

    integracao::EntradaImportacao entrada;
    entrada.layout = layout;
    entrada.caminho = caminho;
    entrada.empresa = 1;
    // Type 7 is the one the seeded parameters name for tolls. The Roadnet file carries no toll, so
    // 0 is passed.
    entrada.idTipoDespesaPedagio = pathfind ? kTipoDespesaPedagio : 0;

    const double memoriaAntes = bench::peakRssMiB();
    double melhor = 1e300;
    bool certo = true;
    for (int r = 0; r < kRodadas; ++r) {
        // Declared before the connection, so it is destroyed after it and the database is dropped
        // once the import has let go of it.
        Copia copia(db.name(), db.name() + "_imp" + std::to_string(r));
        platform::db::Connection conexao;
        conexao.setParams({"SERVER NAME=" + copia.conninfo()});
        conexao.open();
        platform::ui::ScriptedDialogs dialogos;
        // The success message is scripted in advance, and verifyDone below tells whether it was
        // really shown; a run without it counts as wrong.
        dialogos.expectInformation(QStringLiteral("Arquivo importado com sucesso!"));
        integracao::ImportacaoRetorno importacao(conexao, dialogos);
        integracao::ResultadoImportacao resultado;
        const double ms =
            bench::bestMs(1, [&] { resultado = importacao.processaRetorno(entrada); });
        melhor = std::min(melhor, ms);
        std::printf("import run %d: %.1f ms\n", r + 1, ms);
        // Without a return there are no rows to check, so the run prints up to ten problems and
        // the dialogs shown, then ends the whole benchmark.
        if (!resultado.importado()) {
            std::fprintf(stderr, "import run %d: processaRetorno returned %.0f (%zu problems)\n",
                         r + 1, resultado.resultadoNumerico(), resultado.inconsistencias.size());
            for (size_t i = 0; i < std::min<size_t>(resultado.inconsistencias.size(), 10); ++i) {
                const auto& x = resultado.inconsistencias[i];
                std::fprintf(stderr, "  order %lld, plate %s: %s\n",
                             static_cast<long long>(x.pedido), x.placa.c_str(),
                             x.descricao.c_str());
            }
            for (const auto& m : resultado.mensagens) {
                std::fprintf(stderr, "  dialog: %s\n", m.text.toStdString().c_str());
            }
            falha(std::string(nome) + ": the import did not create a return");
        }
        // A second connection sees only committed data, so this also proves that the import
        // committed its work.
        PGconn* c = conecta(copia.conninfo());
        const std::string faltas =
            confereResultado(c, static_cast<long long>(resultado.idRetorno), pathfind);
        PQfinish(c);
        // Three things must agree: the rows in the database, the 500 loads the import itself
        // reports, and the expected dialog. With the rows correct, the text printed for them is
        // empty and the fault lies in one of the other two.
        if (!faltas.empty() || resultado.romaneios.size() != static_cast<size_t>(kRotas) ||
            !dialogos.verifyDone()) {
            std::fprintf(stderr, "import run %d: %s (%zu loads reported)\n", r + 1, faltas.c_str(),
                         resultado.romaneios.size());
            certo = false;
        }
        conexao.close();
    }
    const double memoria = bench::peakRssMiB();
    // Checked before any figures are printed, so a fast run with wrong rows never yields a result.
    if (!certo || !p.certo) {
        falha(std::string(nome) + ": wrong rows (see above)");
    }
    std::printf(
        "%s: %d orders in %d routes of a %d-order database; import best of %d %.1f ms, peak "
        "%.1f MiB (%.1f MiB before the first import); floor (COPY of the lines and one "
        "statement per table) best of %d %.1f ms, peak %.1f MiB\n",
        nome, kPedidosArquivo, kRotas, kPedidos, kRodadas, melhor, memoria, memoriaAntes, kRodadas,
        p.ms, p.picoMiB);
    char figuras[200];
    std::snprintf(figuras, sizeof figuras,
                  "import %.1f ms, floor %.1f ms, peak %.1f MiB vs %.1f MiB", melhor, p.ms, memoria,
                  p.picoMiB);
    // Compares best with best; what report returns becomes the exit value of the benchmark
    // function.
    return bench::report(nome, figuras, melhor, p.ms, 1.5);
}

}  // namespace bench::importar
