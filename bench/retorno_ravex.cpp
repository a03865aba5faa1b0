// "Processa Retorno" of the route planner at 50 ms per reply: 100 routes of
// five orders each, listed by the route planner's simulator, whose every
// reply waits 50 ms as on a planner's network. Timed beside the floor: the
// very requests of the run (the token, the route list and the 100 items
// requests, same methods, paths and bodies) sent again one after the other
// through the same HTTP client at the same latency, with nothing else done
// between them; that is what the run cost when it asked for one route's
// items at a time.
//
// After the run every route must be a load with its five orders linked in
// order and every request must have been answered; otherwise the benchmark
// fails.
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench_util.h"
#include "monitoring/cadeias_monitoramento.h"
#include "monitoring/log_tela.h"
#include "monitoring/monitoramento_viagens.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/net/http_client.h"
#include "platform/text/dateformat.h"
#include "platform/ui/scripted_dialogs.h"
#include "sim/demo.h"
#include "sim/network.h"
#include "sim/ravex.h"
#include "testdb.h"

namespace {

using Json = nlohmann::ordered_json;
using platform::Value;
using platform::db::Query;

constexpr int kRotas = 100;
constexpr int kPedidosPorRota = 5;
constexpr int kLatenciaMs = 50;
constexpr double kAlvo = 0.35;
constexpr long long kApi = 1;

// Company 1 on layout 4 with the planner's API (1, its URL set apart), one
// client, one active vehicle and the orders 1..500 outside any load.
const char* const kSemente = R"SQL(
insert into nimbo_mat.estado (uf, nome) values ('SP', 'São Paulo');
insert into nimbo_fis.empresa (codigo_empresa, razao_social, cgc)
    values (1, 'DISTRIBUIDORA', '01.000.000/0001-01');
insert into nimbo_mat.integracao_api (id_integracao_api, nome, url)
    values (1, 'RAVEX', 'http://127.0.0.1:1');
insert into nimbo_ven.parametros (codigo_empresa, layout_exportacao_dados, layout_integracao,
    id_api_ravex, id_empresa_ravex, frete_padrao) values (1, 4, 'X', 1, 'U1', 3);
insert into nimbo_fin.representante (codigo_representante, razao_social, nome_fantasia)
    values (1, 'REPRESENTANTE', 'Rep');
insert into nimbo_ven.categoria_pedido (sequencial_categoria_pedido, descricao) values (1, 'Venda');
insert into nimbo_fin.cliente (codigo_cliente, razao_social, tipo_pessoa, cgc, cidade, uf)
    values (1, 'CLIENTE', 'J', '40.000.001/0001-11', 'Campinas', 'SP');
insert into nimbo_fro.equipamento (codigo_equipamento, numero_placa, ativo_inativo)
    values (1, 'BEN1C23', 'A');
insert into nimbo_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente,
    codigo_representante, sequencial_categoria_pedido, situacao, data_emissao, data_entrega, valor)
    select n, 1, n, 1, 1, 1, 'L', '2026-03-30 08:00:00', '2026-04-01', 100 + n % 500
      from generate_series(1, :pedidos) n;
analyze;
)SQL";

// The planner's account and URL on its API row, its resources from the
// simulator's own list, the route window starting an hour ago.
void registraApi(platform::db::Connection& db, const std::string& url) {
    Query api(db);
    api.setSql(
        "update nimbo_mat.integracao_api set usuario = :usuario, senha = :senha, url = :url "
        "where id_integracao_api = :id");
    api.setParam("id", Value(kApi));
    api.setParam("usuario", Value(std::string(sim::demo::kRavexUser)));
    api.setParam("senha", Value(std::string(sim::demo::kRavexPassword)));
    api.setParam("url", Value(url));
    api.execSql();
    const std::string ponteiro = platform::text::formatDateTime(
        "dd/mm/yyyy hh:nn:ss", platform::DateTime::now().addDays(-1.0 / 24));
    Query ins(db);
    ins.setSql(
        "insert into nimbo_mat.integracao_recurso (id_integracao_api, nome_recurso, "
        "stored_procedure, ponteiro_integracao) values (:api, :nome, :caminho, :ponteiro)");
    for (const auto& r : sim::demo::registryResources()) {
        if (r.service != "ravex") {
            continue;
        }
        ins.setParam("api", Value(kApi));
        ins.setParam("nome", Value(r.nomeRecurso));
        ins.setParam("caminho", Value(r.storedProcedure));
        ins.setParam("ponteiro", r.nomeRecurso == "obterRotas" ? Value(ponteiro) : Value());
        ins.execSql();
    }
}

// The service's plan: route k (1..100) on the vehicle with the orders
// 5k-4..5k, the last loaded first.
void planeja(sim::RavexSimulator& ravex) {
    ravex.clearScript();
    Json rotas = Json::array();
    for (int k = 1; k <= kRotas; ++k) {
        rotas.push_back(Json{{"id", "B" + std::to_string(k)},
                             {"descricao", "Rota " + std::to_string(k)},
                             {"distanciaAjustadaemMetros", 10000 + k},
                             {"veiculo", Json{{"id", 1}, {"Placa", "BEN-1C23"}}}});
    }
    ravex.queueReply("GET", "/api/roteirizacao/rotas",
                     sim::Reply::json(200, Json{{"success", true}, {"data", rotas}}.dump()));
    for (int k = 1; k <= kRotas; ++k) {
        Json itens = Json::array();
        for (int i = 1; i <= kPedidosPorRota; ++i) {
            itens.push_back(Json{{"id", k * 100 + i},
                                 {"sequencia", i},
                                 {"pedido", Json{{"id", k * 100 + i},
                                                 {"numero", (k - 1) * kPedidosPorRota + i},
                                                 {"ordemCarregamento", kPedidosPorRota + 1 - i}}}});
        }
        ravex.queueReply("GET", "/api/roteirizacao/rotas/B" + std::to_string(k) + "/itens",
                         sim::Reply::json(200, Json{{"success", true}, {"data", itens}}.dump()));
    }
}

long long escalar(platform::db::Connection& db, const char* sql) {
    Query q(db);
    q.setSql(sql);
    q.open();
    return q.isEmpty() || q.field(0).isNull() ? -1 : q.field(0).toInt();
}

platform::net::HttpMethod metodo(const std::string& nome) {
    return nome == "POST" ? platform::net::HttpMethod::Post : platform::net::HttpMethod::Get;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    sim::RavexSimulator ravex;
    ravex.start();
    sim::NetworkProfile lento;
    lento.latencyMs = kLatenciaMs;

    testsupport::TestDatabase banco("bench_retorno_ravex");
    banco.exec(bench::substitui(kSemente, ":pedidos", std::to_string(kRotas * kPedidosPorRota)));
    platform::db::Connection db;
    db.setParams({"SERVER NAME=" + banco.conninfo()});
    db.open();
    registraApi(db, ravex.baseUrl());
    platform::net::HttpClient http;
    platform::ui::ScriptedDialogs dialogs;
    dialogs.setFailureHook([](const QString& m) {
        std::fprintf(stderr, "retorno-ravex-50ms: unexpected dialog: %s\n", m.toUtf8().constData());
    });

    planeja(ravex);
    ravex.setNetworkProfile(lento);
    std::unique_ptr<integracao::MonitoramentoViagens> janela;
    const double tempo = bench::bestMs(1, [&] {
        janela = std::make_unique<integracao::MonitoramentoViagens>(db, http, dialogs);
        janela->defineCadeias(integracao::cadeiasPadrao(*janela));
        janela->vCodigoEmpresa = 1;
        janela->FormShow();
        janela->executaBotao(integracao::Operacao::ProcessaRetorno);
    });

    // The run must have done all of it.
    int falhas = 0;
    auto falha = [&falhas](const std::string& texto) {
        std::fprintf(stderr, "retorno-ravex-50ms: %s\n", texto.c_str());
        ++falhas;
    };
    for (const auto& l : janela->linhasLog()) {
        if (l.cor == integracao::Cor::Vermelho && falhas < 10) {
            falha("red log line: " + l.texto);
        }
    }
    if (!dialogs.failures().empty()) {
        falha("unexpected dialogs");
    }
    const long long cargas = escalar(
        db, "select count(*) from nimbo_ven.romaneio where id_integracao_ravex is not null");
    if (cargas != kRotas) {
        falha(std::to_string(cargas) + " loads of " + std::to_string(kRotas) + " routes");
    }
    // Every order on the load of its route, in the route's order.
    const long long noLugar = escalar(
        db,
        "select count(*) from nimbo_ven.pedido p join nimbo_ven.romaneio r on "
        "r.sequencial_romaneio = p.sequencial_romaneio join nimbo_ven.retorno_roteirizador_pedido "
        "l on l.sequencial_pedido = p.sequencial_pedido and l.id_retorno_roteirizador = "
        "r.id_retorno_roteirizador where r.id_integracao_ravex = 'B' || ((p.sequencial_pedido - "
        "1) / 5 + 1) and l.ordem_carregamento = 5 - (p.sequencial_pedido - 1) % 5");
    if (noLugar != kRotas * kPedidosPorRota) {
        falha(std::to_string(noLugar) + " orders on their route's load in position");
    }
    const long long emOrdem = escalar(
        db,
        "select count(*) from (select id_integracao_ravex, row_number() over (order by "
        "sequencial_romaneio) n from nimbo_ven.romaneio where id_integracao_ravex is not null) x "
        "where x.id_integracao_ravex = 'B' || x.n");
    if (emOrdem != kRotas) {
        falha("the loads are not numbered in the routes' order");
    }
    const std::vector<sim::Request> gravadas = ravex.requests();
    if (gravadas.size() != static_cast<std::size_t>(kRotas) + 2) {
        falha(std::to_string(gravadas.size()) + " requests, " + std::to_string(kRotas + 2) +
              " expected");
    }
    for (const auto& g : gravadas) {
        if (g.status != 200 && falhas < 10) {
            falha(g.method + " " + g.path + " answered " + std::to_string(g.status));
        }
    }
    if (falhas > 0) {
        std::fprintf(stderr, "retorno-ravex-50ms: the run is broken, nothing measured\n");
        return 1;
    }

    // The floor: the same requests one at a time, the same replies queued
    // again, at the same latency.
    std::vector<platform::net::HttpRequest> piso;
    for (const sim::Request& g : gravadas) {
        platform::net::HttpRequest r;
        r.method = metodo(g.method);
        r.url = ravex.baseUrl() + g.path + (g.query.empty() ? "" : "?" + g.query);
        r.body = g.body;
        r.contentType = g.header("Content-Type");
        if (g.path != "/token") {
            r.withBearer(ravex.validToken());
        }
        piso.push_back(std::move(r));
    }
    planeja(ravex);
    ravex.setNetworkProfile(lento);
    int recusadas = 0;
    const double tempoPiso = bench::bestMs(1, [&] {
        for (const auto& r : piso) {
            if (http.send(r).status != 200) {
                ++recusadas;
            }
        }
    });
    if (recusadas > 0) {
        std::fprintf(stderr, "retorno-ravex-50ms: %d requests of the floor refused\n", recusadas);
        return 1;
    }

    char figuras[240];
    std::snprintf(figuras, sizeof figuras,
                  "%d routes of %d orders at %d ms per reply, %d items requests at once: run "
                  "%.0f ms, floor of the same %zu requests one at a time %.0f ms",
                  kRotas, kPedidosPorRota, kLatenciaMs, janela->rotasSimultaneas, tempo,
                  piso.size(), tempoPiso);
    return bench::report("retorno-ravex-50ms", figuras, tempo, tempoPiso, kAlvo);
}
