// The customers' registration check at scale: 300 ticked orders of 150
// legal-entity customers (two orders each, spread over the list), the NF-e
// middleware simulator answering every query after 200 ms. Times the check
// with its default queries in flight (six) beside the floor of asking the 150
// customers one after the other (150 plain requests to the same simulator,
// measured in the same run), and the check one query at a time.
#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <string>

#include "bench_util.h"
#include "fiscal/consulta_cliente_sefaz.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/net/http_client.h"
#include "sim/nfe.h"
#include "testdb.h"

namespace {

constexpr int kClientes = 150;
constexpr int kPedidos = 300;
constexpr int kAtrasoMs = 200;
constexpr double kAlvo = 0.20;

// Company 1 and its middleware settings (port :porta); customers whose CNPJs
// end in 11 (enabled) or, one in ten, in 00 (blocked); orders 1..300, each
// customer's two orders 150 apart.
const char* const kSemente = R"SQL(
insert into nimbo_mat.estado (uf, nome) values ('SP', 'São Paulo');
insert into nimbo_fis.empresa (codigo_empresa, razao_social, cgc)
    values (1, 'DISTRIBUIDORA', '01.000.000/0001-01');
insert into nimbo_nfe.parametros (codigo_empresa, edoc_host, edoc_porta, edoc_grupo, edoc_usuario,
    edoc_senha) values (1, '127.0.0.1', ':porta', '1', 'nfe.demo', 'nfe.demo.2024');
insert into nimbo_fin.representante (codigo_representante, razao_social, nome_fantasia)
    values (1, 'REPRESENTANTE', 'Rep');
insert into nimbo_ven.categoria_pedido (sequencial_categoria_pedido, descricao,
    consulta_sit_cliente_sefaz) values (1, 'Venda', 1);
insert into nimbo_fin.cliente (codigo_cliente, razao_social, tipo_pessoa, cgc, uf)
    select n, 'CLIENTE ' || n, 'J',
           lpad((40000000 + n)::text, 8, '0') || '0001' || case when n % 10 = 0 then '00' else '11' end,
           'SP'
      from generate_series(1, :clientes) n;
insert into nimbo_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente,
    codigo_representante, sequencial_categoria_pedido, situacao, data_emissao)
    select n, 1, n, 1 + (n - 1) % :clientes, 1, 1, 'L', '2026-12-14'
      from generate_series(1, :pedidos) n;
)SQL";

const char* const kLista =
    "SELECT 1 AS SELECIONADO, 1 AS CONSULTA_SEFAZ, PD.SEQUENCIAL_PEDIDO, C.CGC, C.UF, "
    "C.TIPO_PESSOA, PD.CODIGO_EMPRESA, PD.CODIGO_CLIENTE, 'Rep' AS REPRESENTANTE "
    "FROM NIMBO_VEN.PEDIDO PD JOIN NIMBO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PD.CODIGO_CLIENTE "
    "ORDER BY PD.SEQUENCIAL_PEDIDO";

// What a check wrote goes, so that the next one finds the same database.
const char* const kLimpa =
    "delete from nimbo_fin.ocorrencia_cliente; delete from nimbo_fin.historico_bloqueio_cliente; "
    "delete from nimbo.cache_cadastro; update nimbo_ven.pedido set situacao_sintegra = null";

struct Medida {
    double ms = 0;
    int bloqueados = 0;
    int requisicoes = 0;
};

Medida consulta(platform::db::Connection& db, platform::net::HttpTransport& http, int simultaneas) {
    db.exec(kLimpa);
    platform::db::Query lista(db, "Q_Pedidos");
    lista.setSql(kLista);
    lista.open();
    integracao::OpcoesConsultaSefaz opcoes;
    opcoes.simultaneas = simultaneas;
    Medida m;
    m.ms = bench::bestMs(1, [&] {
        const auto r = integracao::consultaClientesSefaz(db, http, lista, opcoes);
        m.bloqueados = static_cast<int>(r.desmarcadas.size());
        m.requisicoes = r.requisicoes;
    });
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    sim::NfeSimulator nfe;
    nfe.setReplyDelay(kAtrasoMs);
    nfe.start();

    testsupport::TestDatabase banco("bench_sefaz");
    std::string semente = bench::substitui(kSemente, ":porta", std::to_string(nfe.port()));
    semente = bench::substitui(semente, ":clientes", std::to_string(kClientes));
    semente = bench::substitui(semente, ":pedidos", std::to_string(kPedidos));
    banco.exec(semente);
    platform::db::Connection db;
    db.setParams({"SERVER NAME=" + banco.conninfo()});
    db.open();

    platform::net::HttpClient http;
    // The floor: the 150 customers asked one after the other, nothing else.
    platform::net::HttpRequest pedido = platform::net::HttpRequest::get(
        nfe.baseUrl() + std::string(sim::NfeSimulator::kPath) +
        "?grupo=1&cnpj=01000000000101&CNPJConsCad=40000001000111&UF=SP");
    pedido.withHeader("encode", "true")
        .withHeader("cnpj", "01000000000101")
        .withHeader("grupo", "1")
        .withBasicAuth("nfe.demo", "nfe.demo.2024");
    const double piso = bench::bestMs(1, [&] {
        for (int i = 0; i < kClientes; ++i) {
            http.send(pedido);
        }
    });

    const Medida umPorVez = consulta(db, http, 1);
    const int simultaneas = integracao::OpcoesConsultaSefaz{}.simultaneas;
    const Medida padrao = consulta(db, http, simultaneas);
    if (padrao.bloqueados != umPorVez.bloqueados || padrao.requisicoes != kClientes ||
        umPorVez.requisicoes != kClientes) {
        std::fprintf(stderr, "sefaz: the two checks differ (%d/%d blocked, %d/%d queries)\n",
                     padrao.bloqueados, umPorVez.bloqueados, padrao.requisicoes,
                     umPorVez.requisicoes);
        return 1;
    }
    std::printf("sefaz: one query at a time %.0f ms; %d blocked orders\n", umPorVez.ms,
                padrao.bloqueados);
    char figuras[200];
    std::snprintf(figuras, sizeof figuras,
                  "%d orders of %d customers, %d ms per reply: %d in flight %.0f ms, floor of %d "
                  "requests one at a time %.0f ms",
                  kPedidos, kClientes, kAtrasoMs, simultaneas, padrao.ms, kClientes, piso);
    return bench::report("sefaz", figuras, padrao.ms, piso, kAlvo);
}
