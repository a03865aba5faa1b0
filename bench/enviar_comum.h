// What the benchmarks of "Envia Pedido" share: the 2,000 orders of 500 new
// clients they send, the planner's API registry, the check that a run did
// all of it, and the run's requests as bare requests for the floor.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "bench_util.h"
#include "monitoring/log_tela.h"
#include "monitoring/monitoramento_viagens.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/net/http.h"
#include "platform/ui/scripted_dialogs.h"
#include "sim/demo.h"
#include "sim/ravex.h"

namespace enviar {

using platform::Value;
using platform::db::Query;

constexpr int kClientes = 500;
constexpr int kTipos = 4;
constexpr int kProdutos = 200;
constexpr int kPedidos = 2000;
constexpr int kItens = 5;
constexpr long long kApi = 1;

// Company 1 on layout 4 with the planner's API (1, its URL set apart); 500
// clients of four types in ten cities of SP, each with an entity (phone);
// 200 products; orders 1..2000, client 1 + (n - 1) % 500, each with five
// distinct products (item (n - 1) * 5 + k takes product
// 1 + (5n + 37k) % 200, which covers all 200).
const char* const kSemente = R"SQL(
insert into nimbo_mat.estado (uf, nome) values ('SP', 'São Paulo');
insert into nimbo_fis.empresa (codigo_empresa, razao_social, cgc)
    values (1, 'DISTRIBUIDORA', '01.000.000/0001-01');
insert into nimbo_mat.integracao_api (id_integracao_api, nome, url)
    values (1, 'RAVEX', 'http://127.0.0.1:1');
insert into nimbo_ven.parametros (codigo_empresa, layout_exportacao_dados, layout_integracao,
    id_api_ravex, id_empresa_ravex) values (1, 4, 'X', 1, 'U1');
insert into nimbo_fin.representante (codigo_representante, razao_social, nome_fantasia)
    values (1, 'REPRESENTANTE', 'Rep');
insert into nimbo_ven.categoria_pedido (sequencial_categoria_pedido, descricao) values (1, 'Venda');
insert into nimbo_fin.tipo_cliente (sequencial_tipo_cliente, descricao)
    values (1, 'Supermercado'), (2, 'Restaurante'), (3, 'Padaria'), (4, 'Atacado');
insert into nimbo_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ddd, telefone)
    select n, 'CLIENTE ' || n, 'J', to_char(40000000 + n, 'FM00000000') || '/0001-11', '11',
           '3' || lpad(n::text, 3, '0') || '-0000'
      from generate_series(1, :clientes) n;
insert into nimbo_fin.cliente (codigo_cliente, razao_social, tipo_pessoa, cgc, inscricao_estadual,
    endereco, numero, bairro, cidade, uf, cep, e_mail, contato, latitude, longitude, id_entidade,
    sequencial_tipo_cliente)
    select n, 'CLIENTE ' || n, 'J', to_char(40000000 + n, 'FM00000000') || '/0001-11',
           (100000000 + n)::text, 'Rua ' || n, (n % 900 + 1)::text, 'Centro',
           (array['Campinas', 'Santos', 'Sorocaba', 'Ribeirão Preto', 'São José dos Campos',
                  'Bauru', 'Marília', 'Piracicaba', 'Jundiaí', 'São Paulo'])[1 + n % 10],
           'SP', '13010-' || lpad((n % 1000)::text, 3, '0'), 'cliente' || n || '@exemplo.com.br',
           'Contato ' || n, to_char(-22.9 - n / 10000.0, 'FM990.0000'),
           to_char(-47.0 - n / 10000.0, 'FM990.0000'), n, 1 + n % :tipos
      from generate_series(1, :clientes) n;
insert into nimbo_mat.familia (codigo_familia, nome) values (1, 'Alimentos');
insert into nimbo_mat.grupo (codigo_familia, codigo_grupo, nome) values (1, 1, 'Mercearia');
insert into nimbo_mat.material (codigo_material, descricao, codigo_familia, codigo_grupo)
    values (1, 'Mercearia', 1, 1);
insert into nimbo_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material,
    codigo_unidade_medida, unidade_medida_indea, peso_bruto, peso_liquido, preco_venda)
    select n, 'P' || lpad(n::text, 4, '0'), 'Produto ' || n, 1, 'UN', 'UN', 1 + n % 7 + 0.25,
           1 + n % 7, 5 + n % 40
      from generate_series(1, :produtos) n;
insert into nimbo_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente,
    codigo_representante, sequencial_categoria_pedido, situacao, data_emissao, data_entrega, valor,
    observacao)
    select n, 1, n, 1 + (n - 1) % :clientes, 1, 1, 'L', '2026-03-30 08:00:00', '2026-04-01',
           100 + n % 500, case when n % 4 = 0 then 'Entregar cedo' end
      from generate_series(1, :pedidos) n;
insert into nimbo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
    quantidade, tipo_unidade_medida, valor_unitario, expedido)
    select (n - 1) * :itens + k + 1, n, 1 + (5 * n + 37 * k) % :produtos, 1 + (n + k) % 9, 'U',
           5 + k, 0
      from generate_series(1, :pedidos) n, generate_series(0, :itens - 1) k;
analyze;
)SQL";

// The planner's account and URL on its API row, and its resources from the
// simulator's own list.
inline void registraApi(platform::db::Connection& db, const std::string& url) {
    Query api(db);
    api.setSql(
        "update nimbo_mat.integracao_api set usuario = :usuario, senha = :senha, url = :url "
        "where id_integracao_api = :id");
    api.setParam("id", Value(kApi));
    api.setParam("usuario", Value(std::string(sim::demo::kRavexUser)));
    api.setParam("senha", Value(std::string(sim::demo::kRavexPassword)));
    api.setParam("url", Value(url));
    api.execSql();
    Query ins(db);
    ins.setSql(
        "insert into nimbo_mat.integracao_recurso (id_integracao_api, nome_recurso, "
        "stored_procedure) values (:api, :nome, :caminho)");
    for (const auto& r : sim::demo::registryResources()) {
        if (r.service != "ravex") {
            continue;
        }
        ins.setParam("api", Value(kApi));
        ins.setParam("nome", Value(r.nomeRecurso));
        ins.setParam("caminho", Value(r.storedProcedure));
        ins.execSql();
    }
}

inline long long escalar(platform::db::Connection& db, const char* sql) {
    Query q(db);
    q.setSql(sql);
    q.open();
    return q.isEmpty() || q.field(0).isNull() ? -1 : q.field(0).toInt();
}

// The seed with its figures in place.
inline std::string semente() {
    std::string sql = kSemente;
    for (const auto& [nome, valor] :
         std::vector<std::pair<std::string, int>>{{":clientes", kClientes},
                                                  {":tipos", kTipos},
                                                  {":produtos", kProdutos},
                                                  {":pedidos", kPedidos},
                                                  {":itens", kItens}}) {
        sql = bench::substitui(sql, nome, std::to_string(valor));
    }
    return sql;
}

inline platform::net::HttpMethod metodo(const std::string& nome) {
    using platform::net::HttpMethod;
    if (nome == "POST") {
        return HttpMethod::Post;
    }
    if (nome == "PUT") {
        return HttpMethod::Put;
    }
    if (nome == "DELETE") {
        return HttpMethod::Delete;
    }
    return HttpMethod::Get;
}

// The run's requests as bare requests: the recorded method, path, query,
// body and content type, the bearer token on all but the token's.
inline std::vector<platform::net::HttpRequest> comoPiso(const std::vector<sim::Request>& gravadas,
                                                        const std::string& base,
                                                        const std::string& token) {
    std::vector<platform::net::HttpRequest> out;
    out.reserve(gravadas.size());
    for (const sim::Request& g : gravadas) {
        platform::net::HttpRequest r;
        r.method = metodo(g.method);
        r.url = base + g.path + (g.query.empty() ? "" : "?" + g.query);
        r.body = g.body;
        r.contentType = g.header("Content-Type");
        if (g.path != "/token") {
            r.withBearer(token);
        }
        out.push_back(std::move(r));
    }
    return out;
}

// The run must have done all of it: every order marked sent with its id,
// every item with its id, a log row for every request (the token's
// included: none left behind on the client), one token and per client type,
// client (its state, city and itself), product, order and item one request,
// each answered 200. Says what is missing on standard error, prefixed by the
// benchmark's name; false when anything is.
inline bool fezTudo(const char* nome, platform::db::Connection& db, bool executou,
                    const integracao::MonitoramentoViagens& janela,
                    const platform::ui::ScriptedDialogs& dialogs,
                    const std::vector<sim::Request>& gravadas) {
    int falhas = 0;
    auto falha = [&falhas, nome](const std::string& texto) {
        std::fprintf(stderr, "%s: %s\n", nome, texto.c_str());
        ++falhas;
    };
    if (!executou) {
        falha("the operation did not run");
    }
    for (const auto& l : janela.linhasLog()) {
        if (l.cor == integracao::Cor::Vermelho && falhas < 10) {
            falha("red log line: " + l.texto);
        }
    }
    if (!dialogs.failures().empty()) {
        falha("unexpected dialogs");
    }
    const long long enviados =
        escalar(db,
                "select count(*) from nimbo_ven.pedido p where exists (select 1 from "
                "nimbo_ven.pedido_integracao i where i.sequencial_pedido = p.sequencial_pedido and "
                "i.situacao_integracao = 'E') and p.id_integracao_ravex is not null");
    if (enviados != kPedidos) {
        falha(std::to_string(enviados) + " of " + std::to_string(kPedidos) +
              " orders marked sent with their id");
    }
    const long long itensComId = escalar(
        db, "select count(*) from nimbo_ven.item_pedido where id_integracao_ravex is not null");
    if (itensComId != static_cast<long long>(kPedidos) * kItens) {
        falha(std::to_string(itensComId) + " items with their id");
    }
    const long long logs = escalar(db, "select count(*) from nimbo_mat.integracao_log");
    if (logs != static_cast<long long>(gravadas.size())) {
        falha(std::to_string(logs) + " log rows for " + std::to_string(gravadas.size()) +
              " requests");
    }
    const std::size_t esperadas =
        1 + kTipos + 3 * kClientes + kProdutos + kPedidos + kPedidos * kItens;
    if (gravadas.size() != esperadas) {
        falha(std::to_string(gravadas.size()) + " requests, " + std::to_string(esperadas) +
              " expected");
    }
    for (const auto& g : gravadas) {
        if (g.status != 200 && falhas < 10) {
            falha(g.method + " " + g.path + " answered " + std::to_string(g.status));
        }
    }
    if (falhas > 0) {
        std::fprintf(stderr, "%s: the run is broken, nothing measured\n", nome);
        return false;
    }
    return true;
}

}  // namespace enviar
