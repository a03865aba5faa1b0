// "Envia Pedido" and "Envia Carga" against the Ravex simulator: what each
// call sends, the ids stored in the ERP, resumption after a failure, replies
// that must not count as success, and two planners sending at once.

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "fixture.h"
#include "monitoring/cadastros_ravex.h"
#include "monitoring/envio_veiculos.h"
#include "platform/core/andamento.h"
#include "sim/network.h"

namespace montest {
namespace {

using integracao::Operacao;
using Json = nlohmann::ordered_json;

class CadastrosRavexTest : public MonitoramentoTest {
protected:
    void SetUp() override {
        MonitoramentoTest::SetUp();
        sql("update nimbo_fin.tipo_cliente set id_integracao_ravex = null");
        sql("update nimbo_fin.cliente set id_integracao_ravex = null, id_uf_ravex = null, "
            "id_cidade_ravex = null");
        sql("update nimbo_fin.local_entrega set id_uf_ravex = null, id_cidade_ravex = null");
        sql("update nimbo_ven.produto set id_integracao_ravex = null");
        sql("update nimbo_ven.pedido set id_integracao_ravex = null");
        sql("update nimbo_ven.item_pedido set id_integracao_ravex = null");
        sql("update nimbo_fro.tipo_frota set id_integracao_ravex = null");
        sql("update nimbo_fro.proprietario set id_integracao_ravex = null");
        sql("update nimbo_fro.equipamento set id_integracao_ravex = null");
        sql("delete from nimbo_ven.pedido_integracao");
        sql("delete from nimbo.clausula_in");
        // the orders and client of pedidosDeUmClienteNovo
        sql("delete from nimbo_ven.item_pedido where sequencial_pedido between 30101 and 30199");
        sql("delete from nimbo_ven.pedido where sequencial_pedido between 30101 and 30199");
        sql("delete from nimbo_fin.cliente where codigo_cliente = 14");
    }

    void marca(const std::vector<long long>& pedidos) {
        for (long long p : pedidos) {
            sql("insert into nimbo.clausula_in (chave, numero) values (1, " + std::to_string(p) +
                ")");
        }
    }

    // The window's core for the Ravex company with the module's chains.
    std::unique_ptr<MonitoramentoViagens> ravex() {
        auto m = abre(3, 0);
        m->defineCadeias(integracao::cadeiasPadrao(*m));
        m->pedidosSimultaneos = pedidosSimultaneos;
        return m;
    }

    // Orders sent together; 1: one after the other, each order's calls in
    // the chain's order.
    int pedidosSimultaneos = 4;

    std::unique_ptr<MonitoramentoViagens> enviaPedidos() {
        auto m = ravex();
        m->executaBotao(Operacao::EnviaPedido);
        return m;
    }

    std::unique_ptr<MonitoramentoViagens> enviaVeiculo(long long codigo) {
        auto m = ravex();
        m->vCodigoEquipamento = codigo;
        m->executaBotao(Operacao::EnviaCarga);
        return m;
    }

    // "METHOD path" of every request but the token's, in order.
    std::vector<std::string> chamadas() const {
        std::vector<std::string> out;
        for (const auto& r : ravex_->requests()) {
            if (r.path != "/token") {
                out.push_back(r.method + " " + r.path + (r.query.empty() ? "" : "?" + r.query));
            }
        }
        return out;
    }

    // The log rows but those of the token request.
    std::vector<LinhaLogBanco> logsSemToken() {
        std::vector<LinhaLogBanco> l;
        for (const auto& linha : logs()) {
            if (linha.recurso != "Authenticate") {
                l.push_back(linha);
            }
        }
        return l;
    }

    Json corpo(const std::string& caminho, std::size_t i = 0) const {
        const auto r = ravex_->requestsTo(caminho, "POST");
        return i < r.size() ? Json::parse(r[i].body) : Json();
    }

    // The body of the request whose field has the value: the items of an
    // order travel together and arrive in any order.
    Json corpoCom(const std::string& caminho, const std::string& campo,
                  const std::string& valor) const {
        for (const auto& r : ravex_->requestsTo(caminho, "POST")) {
            Json j = Json::parse(r.body);
            if (j.value(campo, "") == valor) {
                return j;
            }
        }
        return Json();
    }

    std::string id(const std::string& tabela, const std::string& coluna, const std::string& chave,
                   long long valor) {
        return scalar("select " + coluna + " from " + tabela + " where " + chave + " = " +
                      std::to_string(valor));
    }

    // Every row of a query, each column as text ("<null>" for NULL).
    std::vector<std::vector<std::string>> consulta(const std::string& texto) {
        Query q(conn_);
        q.setSql(texto);
        q.open();
        std::vector<std::vector<std::string>> linhas;
        for (q.first(); !q.eof(); q.next()) {
            std::vector<std::string> l;
            l.reserve(static_cast<std::size_t>(q.fieldCount()));
            for (int c = 0; c < q.fieldCount(); ++c) {
                l.push_back(q.field(c).isNull() ? "<null>" : q.field(c).toString());
            }
            linhas.push_back(std::move(l));
        }
        return linhas;
    }

    // Orders 30101.. of a new client (14, its type, state and city new), each
    // with an item of products 1 and 3 (items <order>1 and <order>2).
    std::vector<long long> pedidosDeUmClienteNovo(int quantos) {
        sql("insert into nimbo_fin.cliente (codigo_cliente, razao_social, cgc, endereco, numero, "
            "bairro, cidade, uf, cep, sequencial_tipo_cliente) values (14, 'Atacado Novo', "
            "'44.555.666/0001-70', 'Rua Dois', '2', 'Centro', 'Sorocaba', 'SP', '18010-000', 1)");
        std::vector<long long> pedidos;
        for (int i = 1; i <= quantos; ++i) {
            const std::string p = std::to_string(30100 + i);
            sql("insert into nimbo_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, "
                "codigo_cliente, codigo_representante, sequencial_categoria_pedido, situacao, "
                "data_emissao, data_entrega, valor) values (" +
                p + ", 3, " + p + ", 14, 1, 1, 'L', '2026-03-30', '2026-04-01', 10)");
            sql("insert into nimbo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, "
                "sequencial_produto, quantidade, tipo_unidade_medida, valor_unitario, expedido) "
                "values (" +
                p + "1, " + p + ", 1, 1, 'U', 25.9, 0), (" + p + "2, " + p +
                ", 3, 2, 'U', 7.25, 0)");
            pedidos.push_back(std::stoll(p));
        }
        return pedidos;
    }

    // What the ERP holds against what the service holds, after a run: every
    // id stored is the one the service holds for the row, has its log row, and
    // no order is marked sent without its own id and its items' ids.
    void confereConsistencia() {
        const sim::RavexSimulator& ravex = *ravex_;
        const auto linhas = consulta(
            "select 'grupo-referencia', descricao, id_integracao_ravex from nimbo_fin.tipo_cliente "
            "where id_integracao_ravex is not null union all "
            "select 'ponto-referencia', codigo_cliente::text, id_integracao_ravex "
            "from nimbo_fin.cliente where id_integracao_ravex is not null union all "
            "select 'produto', codigo_produto, id_integracao_ravex from nimbo_ven.produto "
            "where id_integracao_ravex is not null");
        for (const auto& l : linhas) {
            EXPECT_EQ(l[2], std::to_string(ravex.registrationId(l[0], l[1])))
                << l[0] << " " << l[1];
        }
        for (const auto& l :
             consulta("select sequencial_pedido::text, id_integracao_ravex "
                      "from nimbo_ven.pedido where id_integracao_ravex is not null")) {
            EXPECT_EQ(l[1], std::to_string(ravex.orderId(l[0]))) << l[0];
            const std::vector<int> itens = ravex.orderItems(l[0]);
            for (const auto& i : consulta("select id_integracao_ravex from nimbo_ven.item_pedido "
                                          "where id_integracao_ravex is not null and "
                                          "sequencial_pedido = " +
                                          l[0])) {
                EXPECT_NE(std::find(itens.begin(), itens.end(), std::stoi(i[0])), itens.end())
                    << l[0] << " item " << i[0];
            }
        }
        // Each id stored came with its log row (the reply that handed it out).
        EXPECT_EQ(
            scalar("select count(*) from (select id_integracao_ravex id, 'ENVIARGRUPOREFERENCIA' r "
                   "from nimbo_fin.tipo_cliente union all select id_integracao_ravex, "
                   "'ENVIARPONTOREFERENCIA' from nimbo_fin.cliente union all select "
                   "id_integracao_ravex, 'ENVIARPRODUTOS' from nimbo_ven.produto union all select "
                   "id_integracao_ravex, 'ENVIARPEDIDO' from nimbo_ven.pedido union all select "
                   "id_integracao_ravex, 'ENVIARITENSPEDIDO' from nimbo_ven.item_pedido) ids "
                   "where ids.id is not null and not exists (select 1 from "
                   "nimbo_mat.integracao_log l join nimbo_mat.integracao_recurso r on "
                   "r.id_integracao_recurso = l.id_integracao_recurso where upper(r.nome_recurso) "
                   "= ids.r and l.json_retorno ~ ('\"data\":\\s*\"?' || ids.id || '\\D'))"),
            "0");
        EXPECT_EQ(
            scalar("select count(*) from nimbo_ven.pedido_integracao pi join nimbo_ven.pedido "
                   "p on p.sequencial_pedido = pi.sequencial_pedido where "
                   "pi.situacao_integracao = 'E' and (p.id_integracao_ravex is null or "
                   "exists (select 1 from nimbo_ven.item_pedido i where i.sequencial_pedido "
                   "= p.sequencial_pedido and i.id_integracao_ravex is null))"),
            "0");
    }
};

// ------------------------------------------------------------ orders --

TEST_F(CadastrosRavexTest,
       firstRun_registersEverythingOnceAndMarksTheOrders_secondRunSendsNothing) {
    pedidosSimultaneos = 1;
    marca({30021, 30022, 30023});
    auto m = enviaPedidos();
    EXPECT_TRUE(linhas(*m, Cor::Vermelho).empty()) << linhas(*m, Cor::Vermelho).front();

    const std::vector<std::string> esperadas = {
        // 30021: a new type, state, city, client, two products, the order, two items
        "POST /api/grupo-referencia",
        "GET /api/estado?sigla=SP&pais=Brasil",
        "GET /api/cidade?estadoId=35&nome=Campinas",
        "POST /api/ponto-referencia",
        "POST /api/produto",
        "POST /api/produto",
        "POST /api/pedido",
        "POST /api/pedido/" + std::to_string(ravex_->orderId("30021")) + "/item",
        "POST /api/pedido/" + std::to_string(ravex_->orderId("30021")) + "/item",
        // 30022: the same client and a known product: only the order and its item
        "POST /api/pedido",
        "POST /api/pedido/" + std::to_string(ravex_->orderId("30022")) + "/item",
        // 30023: another type; the delivery place's state and city (Curitiba, PR)
        "POST /api/grupo-referencia",
        "GET /api/estado?sigla=PR&pais=Brasil",
        "GET /api/cidade?estadoId=41&nome=Curitiba",
        "POST /api/ponto-referencia",
        "POST /api/produto",
        "POST /api/pedido",
        "POST /api/pedido/" + std::to_string(ravex_->orderId("30023")) + "/item",
    };
    EXPECT_EQ(chamadas(), esperadas);

    // Bodies, key by key in order.
    EXPECT_EQ(corpo("/api/grupo-referencia", 0).dump(), R"({"nome":"Supermercado"})");
    EXPECT_EQ(corpo("/api/grupo-referencia", 1).dump(), R"({"nome":"Restaurante"})");
    const std::string grupo =
        id("nimbo_fin.tipo_cliente", "id_integracao_ravex", "sequencial_tipo_cliente", 1);
    const std::string cidade = id("nimbo_fin.cliente", "id_cidade_ravex", "codigo_cliente", 11);
    EXPECT_EQ(corpo("/api/ponto-referencia", 0).dump(),
              Json({{"codigo", "11"},
                    {"tipoPessoa", "F"},
                    {"cnPjCpf", "11.444.777/0001-61"},
                    {"numeroIdentificacao", "244.516.378.110"},
                    {"nome", "Mercado Bom Preço Ltda"},
                    {"telefone", "1932321000"},
                    {"email", "compras@bompreco.com.br"},
                    {"contato", "Ana"},
                    {"endereco", "Rua das Flores, 120"},
                    {"complemento", ""},
                    {"bairro", "Centro"},
                    {"cep", "13010050"},
                    {"latitude", "-22.9056"},
                    {"longitude", "-47.0608"},
                    {"grupoReferenciaId", grupo},
                    {"cidadeId", cidade}})
                  .dump());
    // The delivery place's address; no number, no district, no coordinates
    // of the client's: a blank district and zero coordinates from the place.
    const Json ponto2 = corpo("/api/ponto-referencia", 1);
    EXPECT_EQ(ponto2.at("endereco"), "Rua XV de Novembro, 700");
    EXPECT_EQ(ponto2.at("cep"), "80020310");
    EXPECT_EQ(ponto2.at("cidadeId"),
              id("nimbo_fin.local_entrega", "id_cidade_ravex", "sequencial_local_entrega", 121));
    EXPECT_EQ(
        corpo("/api/produto", 0).dump(),
        R"({"codigo":"ARZ5","descricao":"Arroz tipo 1 5kg","unidade":"UN","pesoLiquido":"5","pesoBruto":"5,2"})");
    // The order's weight is that of all its items (4 x 5 kg + 3.5 x 1 kg).
    EXPECT_EQ(corpo("/api/pedido", 0).dump(),
              Json({{"numero", "30021"},
                    {"estimativaEntrega", "2026-04-01T00:00:00.000Z"},
                    {"dataPedido", "2026-03-30T08:15:00.000Z"},
                    {"pesoBruto", "23.50"},
                    {"pesoLiquido", "23.50"},
                    {"valorPedido", "155.3"},
                    {"observacoes", "Entregar cedo"},
                    {"unidadeId", "U1"},
                    {"pontoReferenciaId",
                     id("nimbo_fin.cliente", "id_integracao_ravex", "codigo_cliente", 11)}})
                  .dump());
    EXPECT_EQ(corpoCom("/api/pedido/:id/item", "quantidade", "3,5").dump(),
              Json({{"quantidade", "3,5"},
                    {"valorUnitario", "8.75"},
                    {"produtoId",
                     id("nimbo_ven.produto", "id_integracao_ravex", "sequencial_produto", 2)}})
                  .dump());

    // The ids stored: the state and city of 30023 on its delivery place.
    EXPECT_EQ(id("nimbo_fin.cliente", "id_uf_ravex", "codigo_cliente", 11), "35");
    EXPECT_EQ(id("nimbo_fin.local_entrega", "id_uf_ravex", "sequencial_local_entrega", 121), "41");
    EXPECT_EQ(id("nimbo_fin.cliente", "id_uf_ravex", "codigo_cliente", 12), "<null>");
    EXPECT_EQ(id("nimbo_ven.pedido", "id_integracao_ravex", "sequencial_pedido", 30021),
              std::to_string(ravex_->orderId("30021")));
    EXPECT_EQ(scalar("select count(*) from nimbo_ven.item_pedido where id_integracao_ravex is null "
                     "and sequencial_pedido in (30021, 30022, 30023)"),
              "0");
    EXPECT_EQ(
        scalar("select string_agg(sequencial_pedido || situacao_pedido || situacao_integracao "
               "|| nome_arquivo, ' ' order by sequencial_pedido) "
               "from nimbo_ven.pedido_integracao"),
        "30021FEAPI 30022FEAPI 30023FEAPI");
    EXPECT_EQ(linhas(*m, Cor::Verde).back(), "Pedido 30023 integrado com sucesso...");
    ASSERT_GE(m->linhasLog().size(), 2u);
    EXPECT_EQ(m->linhasLog()[m->linhasLog().size() - 2].texto, std::string(36, '.'));
    EXPECT_EQ(m->linhasLog().back().texto,
              "Envio encerrado: 3 pedido(s) enviado(s), 0 já integrado(s), 0 com falha, 0 não "
              "processado(s).");

    // One log row per successful call, none for the lookups' misses.
    const std::vector<LinhaLogBanco> l = logsSemToken();
    ASSERT_EQ(l.size(), esperadas.size());
    EXPECT_EQ(l[0].recurso, "enviarGrupoReferencia");
    EXPECT_EQ(l[0].identificador, "Confirmação de Envio do Grupo de Referência Concluído INCLUSÃO");
    EXPECT_EQ(l[0].chave, "");
    EXPECT_EQ(l[1].identificador, "ObterEstado INCLUSÃO");
    EXPECT_EQ(l[1].chave, "30021");

    // Again: everything has its id, nothing goes out; the orders stay marked once.
    ravex_->clearRequests();
    sql("update nimbo_ven.pedido_integracao set situacao_integracao = 'P' "
        "where sequencial_pedido = 30022");
    auto n = enviaPedidos();
    EXPECT_EQ(chamadas(), std::vector<std::string>{});
    EXPECT_EQ(scalar("select string_agg(sequencial_pedido || situacao_integracao, ' ' "
                     "order by sequencial_pedido) from nimbo_ven.pedido_integracao"),
              "30021E 30022E 30023E");
    EXPECT_EQ(linhas(*n, Cor::Preto)[1], "Cidade e Estado já parametrizados...");
}

TEST_F(CadastrosRavexTest, clientWithoutTypeAndAProductListedTwice_eachSentOnce) {
    marca({30024});
    auto m = enviaPedidos();
    EXPECT_TRUE(ravex_->requestsTo("/api/grupo-referencia").empty());
    EXPECT_EQ(ravex_->requestsTo("/api/produto").size(), 1u);
    EXPECT_EQ(ravex_->requestsTo("/api/pedido/:id/item").size(), 2u);
    EXPECT_EQ(corpo("/api/ponto-referencia").at("grupoReferenciaId"), "");
    // no delivery date: the zero date's form
    EXPECT_EQ(corpo("/api/pedido").at("estimativaEntrega"), "1899-12-30T00:00:00.000Z");
    EXPECT_EQ(scalar("select situacao_integracao from nimbo_ven.pedido_integracao"), "E");
}

TEST_F(CadastrosRavexTest, failedProduct_stopsTheRunKeepingWhatWasStored_andTheNextRunResumes) {
    pedidosSimultaneos = 1;
    marca({30021, 30022});
    ravex_->queueReply("POST", "/api/produto",
                       sim::Reply::json(200, R"({"success":true,"data":7001})"));
    ravex_->queueReply("POST", "/api/produto",
                       sim::Reply::json(500, R"({"success":false,"message":"fora do ar"})"));
    auto m = enviaPedidos();
    ASSERT_EQ(linhas(*m, Cor::Vermelho).size(), 1u);
    EXPECT_EQ(
        linhas(*m, Cor::Vermelho)[0],
        R"(Atenção! Falha no Envio do Produto - {"success":false,"message":"fora do ar"}, verifique no console de integração)");
    // "stop": no "Operation aborted", no log row of the failure, no order sent
    EXPECT_TRUE(ravex_->requestsTo("/api/pedido").empty());
    int registrosProduto = 0;
    for (const auto& l : logs()) {
        registrosProduto += l.recurso == "enviarProdutos" ? 1 : 0;
    }
    EXPECT_EQ(registrosProduto, 1);  // the product that went
    EXPECT_EQ(id("nimbo_ven.produto", "id_integracao_ravex", "sequencial_produto", 1), "7001");
    EXPECT_EQ(id("nimbo_ven.produto", "id_integracao_ravex", "sequencial_produto", 2), "<null>");
    EXPECT_NE(id("nimbo_fin.cliente", "id_integracao_ravex", "codigo_cliente", 11), "<null>");
    EXPECT_EQ(scalar("select count(*) from nimbo_ven.pedido_integracao"), "0");

    ravex_->clearRequests();
    auto n = enviaPedidos();
    EXPECT_TRUE(linhas(*n, Cor::Vermelho).empty());
    EXPECT_EQ(chamadas(),
              (std::vector<std::string>{
                  "POST /api/produto",
                  "POST /api/pedido",
                  "POST /api/pedido/" + std::to_string(ravex_->orderId("30021")) + "/item",
                  "POST /api/pedido/" + std::to_string(ravex_->orderId("30021")) + "/item",
                  "POST /api/pedido",
                  "POST /api/pedido/" + std::to_string(ravex_->orderId("30022")) + "/item",
              }));
    EXPECT_EQ(corpo("/api/produto").at("codigo"), "FEJ1");
    EXPECT_EQ(scalar("select count(*) from nimbo_ven.pedido_integracao"), "2");
}

// The items of an order travel together. One refused (whichever reaches the
// service first) keeps the id of the other, stored, logged and shown in
// green; the run stops without marking the order, and the next run sends the
// missing item alone before going on.
TEST_F(CadastrosRavexTest, itemRefused_theOtherItemKeepsItsId_andTheNextRunSendsTheMissingOne) {
    pedidosSimultaneos = 1;
    marca({30021, 30022});
    ravex_->queueReply("POST", "/api/pedido/:id/item",
                       sim::Reply::json(500, R"({"success":false,"message":"item recusado"})"));
    auto m = enviaPedidos();
    const auto vermelhas = linhas(*m, Cor::Vermelho);
    ASSERT_EQ(vermelhas.size(), 1u);
    EXPECT_EQ(
        vermelhas[0],
        R"(Atenção! Falha no Envio de Itens do Pedido - {"success":false,"message":"item recusado"}, verifique no console de integração)");
    const std::string item1 =
        id("nimbo_ven.item_pedido", "id_integracao_ravex", "sequencial_item_pedido", 300211);
    const std::string item2 =
        id("nimbo_ven.item_pedido", "id_integracao_ravex", "sequencial_item_pedido", 300212);
    EXPECT_EQ((item1 == "<null>") + (item2 == "<null>"), 1) << item1 << " " << item2;
    const std::string enviado = item1 == "<null>" ? "300212" : "300211";
    const std::string recusado = item1 == "<null>" ? "300211" : "300212";
    EXPECT_EQ(linhas(*m, Cor::Verde).back(),
              "Itens do Pedido: " + enviado + " enviado com sucesso...");
    std::vector<std::string> chavesItens;
    for (const auto& l : logs()) {
        if (l.recurso == "enviarItensPedido") {
            chavesItens.push_back(l.chave);
        }
    }
    EXPECT_EQ(chavesItens, std::vector<std::string>{enviado});
    EXPECT_EQ(scalar("select count(*) from nimbo_ven.pedido_integracao"), "0");
    EXPECT_EQ(ravex_->requestsTo("/api/pedido", "POST").size(), 1u);  // 30022 not reached

    ravex_->clearRequests();
    auto n = enviaPedidos();
    EXPECT_TRUE(linhas(*n, Cor::Vermelho).empty());
    const std::string pedido1 = std::to_string(ravex_->orderId("30021"));
    const std::string pedido2 = std::to_string(ravex_->orderId("30022"));
    EXPECT_EQ(chamadas(), (std::vector<std::string>{
                              "POST /api/pedido/" + pedido1 + "/item",
                              "POST /api/pedido",
                              "POST /api/pedido/" + pedido2 + "/item",
                          }));
    EXPECT_NE(id("nimbo_ven.item_pedido", "id_integracao_ravex", "sequencial_item_pedido",
                 std::stoll(recusado)),
              "<null>");
    EXPECT_EQ(scalar("select count(*) from nimbo_ven.pedido_integracao "
                     "where situacao_integracao = 'E' and nome_arquivo = 'API'"),
              "2");
}

// The ids and log rows travel to the database without the run waiting for
// them. An item's id that the database refuses (longer than its column, or
// refused by a trigger) is the failure of that item's call: the other item
// keeps its id and its log row, the red line gives the database's reason,
// and the run stops there, the order neither marked nor announced, the next
// order not sent, no lock left. The next run sends that item alone.
TEST_F(CadastrosRavexTest, refusedWriteOfAnItemsId_failsThatItemOnly_andTheNextRunSendsItAlone) {
    struct Caso {
        const char* nome;
        bool gatilho;        // a trigger refuses item 300212's id; else an id too long
        const char* motivo;  // the database's reason, on the red line
    };
    const Caso casos[] = {
        {"idLongoDemais", false, "value too long for type character varying(40)"},
        {"gatilhoRecusa", true, "id recusado pelo ERP"},
    };
    pedidosSimultaneos = 1;
    // The bodies of the two items of 30021 differ by their quantity.
    const std::map<std::string, std::string> quantidade = {{"300211", "4"}, {"300212", "3,5"}};
    bool primeiro = true;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (!primeiro) {
            TearDown();
            SetUp();
        }
        primeiro = false;
        marca({30021, 30022});
        if (caso.gatilho) {
            sql("create function public.recusa_id_item() returns trigger language plpgsql as "
                "$$ begin raise exception 'id recusado pelo ERP'; end $$");
            sql("create trigger recusa_id_item before update on nimbo_ven.item_pedido for each row "
                "when (new.sequencial_item_pedido = 300212 and new.id_integracao_ravex is not "
                "null) "
                "execute function public.recusa_id_item()");
        } else {
            ravex_->queueReply("POST", "/api/pedido/:id/item",
                               sim::Reply::json(200, R"({"success":true,"data":")" +
                                                         std::string(60, '7') + R"("})"));
        }
        auto m = enviaPedidos();
        if (caso.gatilho) {
            sql("drop trigger recusa_id_item on nimbo_ven.item_pedido");
            sql("drop function public.recusa_id_item()");
        }

        EXPECT_EQ(linhas(*m, Cor::Vermelho),
                  std::vector<std::string>{"Atenção! Falha no Envio de Itens do Pedido - " +
                                           std::string(caso.motivo) +
                                           ", verifique no console de integração"});
        EXPECT_EQ(m->vIdentificador, "Envio de Itens do Pedido Pendente");
        for (const std::string& l : linhas(*m, Cor::Verde)) {
            EXPECT_EQ(l.find("integrado com sucesso"), std::string::npos) << l;
        }
        EXPECT_EQ(scalar("select count(*) from nimbo_ven.pedido_integracao"), "0");
        EXPECT_EQ(ravex_->requestsTo("/api/pedido", "POST").size(), 1u);  // 30022 not sent
        const std::string item1 =
            id("nimbo_ven.item_pedido", "id_integracao_ravex", "sequencial_item_pedido", 300211);
        const std::string item2 =
            id("nimbo_ven.item_pedido", "id_integracao_ravex", "sequencial_item_pedido", 300212);
        ASSERT_EQ((item1 == "<null>") + (item2 == "<null>"), 1) << item1 << " " << item2;
        const std::string guardado = item1 == "<null>" ? "300212" : "300211";
        const std::string recusado = item1 == "<null>" ? "300211" : "300212";
        if (caso.gatilho) {
            EXPECT_EQ(recusado, "300212");
        }
        // the item stored has its log row; the one refused has none
        std::vector<std::string> chavesItens;
        for (const auto& l : logs()) {
            if (l.recurso == "enviarItensPedido") {
                chavesItens.push_back(l.chave);
            }
        }
        EXPECT_EQ(chavesItens, std::vector<std::string>{guardado});
        EXPECT_EQ(
            scalar("select count(*) from pg_locks where pid in (select pid from pg_stat_activity "
                   "where datname = current_database()) and locktype = 'advisory' and granted"),
            "0");

        ravex_->clearRequests();
        auto n = enviaPedidos();
        EXPECT_TRUE(linhas(*n, Cor::Vermelho).empty());
        const std::string pedido1 = std::to_string(ravex_->orderId("30021"));
        const std::string pedido2 = std::to_string(ravex_->orderId("30022"));
        EXPECT_EQ(chamadas(), (std::vector<std::string>{
                                  "POST /api/pedido/" + pedido1 + "/item",
                                  "POST /api/pedido",
                                  "POST /api/pedido/" + pedido2 + "/item",
                              }));
        EXPECT_EQ(corpo("/api/pedido/:id/item").value("quantidade", ""), quantidade.at(recusado));
        EXPECT_EQ(scalar("select string_agg(sequencial_pedido || situacao_integracao, ',' "
                         "order by 1) from nimbo_ven.pedido_integracao"),
                  "30021E,30022E");
    }
}

// Replies that do not register the client: the run ends ("abort"), the ids
// stored before stay, the red line says why and the log row of the failed
// step is written by the button.
TEST_F(CadastrosRavexTest, repliesThatAreNotASuccess_abortTheRunAndKeepEarlierIds) {
    struct Caso {
        const char* nome;
        sim::Reply resposta;
        std::string naLinha;  // a part of the red line
    };
    sim::Reply lenta = sim::Reply::json(200, R"({"success":true,"data":1})");
    lenta.delayMs = 1500;
    const Caso casos[] = {
        {"semData", sim::Reply::json(200, R"({"success":true})"), R"({"success":true})"},
        {"successFalse", sim::Reply::json(200, R"({"success":"false","data":77})"), "\"false\""},
        {"status201", sim::Reply::json(201, R"({"success":true,"data":77})"), "\"data\":77"},
        {"status500", sim::Reply::json(500, R"({"erro":"interno"})"), R"({"erro":"interno"})"},
        {"naoJson", sim::Reply::text(200, "Service Unavailable"), "Service Unavailable"},
        {"tempoEsgotado", lenta, "Atenção! Falha no Envio do Ponto de Referência - "},
        {"ecoaSenha",
         sim::Reply::json(400, std::string(R"({"success":false,"password":")") +
                                   sim::demo::kRavexPassword + "\"}"),
         R"("password":"***")"},
    };
    bool primeiro = true;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (!primeiro) {
            TearDown();
            SetUp();
        }
        primeiro = false;
        marca({30021});
        ravex_->queueReply("POST", "/api/ponto-referencia", caso.resposta);
        auto m = ravex();
        m->defineTempoLimite(500);
        m->executaBotao(Operacao::EnviaPedido);

        const auto vermelhas = linhas(*m, Cor::Vermelho);
        ASSERT_FALSE(vermelhas.empty());
        EXPECT_NE(vermelhas[0].find("Atenção! Falha no Envio do Ponto de Referência - "),
                  std::string::npos)
            << vermelhas[0];
        EXPECT_NE(vermelhas[0].find(caso.naLinha), std::string::npos) << vermelhas[0];
        EXPECT_EQ(vermelhas[0].find(sim::demo::kRavexPassword), std::string::npos);
        EXPECT_EQ(linhas(*m, Cor::Preto).back(), "Operation aborted");
        EXPECT_TRUE(ravex_->requestsTo("/api/pedido").empty());
        EXPECT_EQ(id("nimbo_fin.cliente", "id_integracao_ravex", "codigo_cliente", 11), "<null>");
        EXPECT_NE(id("nimbo_fin.tipo_cliente", "id_integracao_ravex", "sequencial_tipo_cliente", 1),
                  "<null>");
        EXPECT_NE(id("nimbo_fin.cliente", "id_cidade_ravex", "codigo_cliente", 11), "<null>");
        const auto l = logs();
        ASSERT_FALSE(l.empty());
        EXPECT_EQ(l.back().recurso, "enviarPontoReferencia");
        EXPECT_EQ(l.back().identificador, "Envio de Ponto de Referência Pendente INCLUSÃO");
        EXPECT_EQ(l.back().jsonEnvio.find(sim::demo::kRavexPassword), std::string::npos);
        EXPECT_EQ(l.back().jsonRetorno.find(sim::demo::kRavexPassword), std::string::npos);
    }
}

TEST_F(CadastrosRavexTest, stateAndCityNotFound_areNoticesAndTheOrderGoesOnWithEmptyIds) {
    marca({30021});
    ravex_->queueReply(
        "GET", "/api/estado",
        sim::Reply::json(404, R"({"success":false,"message":"Estado não encontrado"})"));
    auto m = enviaPedidos();
    EXPECT_EQ(linhas(*m, Cor::Destaque),
              (std::vector<std::string>{"Estado não encontrada", "Cidade não encontrada"}));
    EXPECT_EQ(ravex_->requestsTo("/api/cidade").at(0).param("estadoId"), "");
    EXPECT_EQ(corpo("/api/ponto-referencia").at("cidadeId"), "");
    EXPECT_EQ(scalar("select situacao_integracao from nimbo_ven.pedido_integracao"), "E");
}

TEST_F(CadastrosRavexTest, stateLookupError_flagsAndEndsTheRun) {
    marca({30021});
    // a server error is an error, not a state that was not found
    ravex_->queueReply("GET", "/api/estado", sim::Reply::htmlErrorPage(502));
    auto m = enviaPedidos();
    ASSERT_EQ(linhas(*m, Cor::Vermelho).size(), 1u);
    EXPECT_EQ(linhas(*m, Cor::Vermelho)[0].rfind("Atenção! Falha no ObterEstado - ", 0), 0u);
    EXPECT_TRUE(m->vErro);
    EXPECT_EQ(m->vIdentificador, "Localiza ObterEstado Pendente");
    EXPECT_TRUE(ravex_->requestsTo("/api/cidade").empty());
    EXPECT_TRUE(ravex_->requestsTo("/api/ponto-referencia").empty());
}

// Two planners send the same order: the second waits for the first to finish
// with it and then finds it registered.
// The other planner on a session of its own: it holds one advisory lock
// (class and key as the run takes them) until this planner's run waits for
// it, then runs its statements and releases the lock.
class OutroPlanejador {
public:
    OutroPlanejador(const std::string& conninfo, long long classe, long long chave)
        : conn_(PQconnectdb(conninfo.c_str())), classe_(classe), chave_(chave) {}
    ~OutroPlanejador() {
        if (thread_.joinable()) {
            thread_.join();
        }
        PQfinish(conn_);
    }
    OutroPlanejador(const OutroPlanejador&) = delete;
    OutroPlanejador& operator=(const OutroPlanejador&) = delete;

    bool trava() {
        return PQstatus(conn_) == CONNECTION_OK &&
               roda("select pg_advisory_lock(" + std::to_string(classe_) + ", " +
                    std::to_string(chave_) + ")");
    }

    void terminaQuandoEsperado(std::vector<std::string> comandos) {
        thread_ = std::thread([this, comandos = std::move(comandos)] {
            const std::string esperando =
                "select count(*) from pg_locks where pid in (select pid from pg_stat_activity "
                "where datname = current_database()) and locktype = 'advisory' and not granted "
                "and objid = " +
                std::to_string(chave_);
            for (int i = 0; i < 600; ++i) {
                PGresult* r = PQexec(conn_, esperando.c_str());
                const bool espera = std::string(PQgetvalue(r, 0, 0)) != "0";
                PQclear(r);
                if (espera) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            for (const std::string& c : comandos) {
                roda(c);
            }
            roda("select pg_advisory_unlock(" + std::to_string(classe_) + ", " +
                 std::to_string(chave_) + ")");
        });
    }

    void espera() { thread_.join(); }

private:
    bool roda(const std::string& texto) {
        PGresult* r = PQexec(conn_, texto.c_str());
        const bool ok =
            PQresultStatus(r) == PGRES_TUPLES_OK || PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        return ok;
    }

    PGconn* conn_;
    long long classe_;
    long long chave_;
    std::thread thread_;
};

// Advisory lock classes of the run: orders and clients.
constexpr long long kTravaPedido = 1383464961;
constexpr long long kTravaCliente = 1383464963;
constexpr long long kTravaVeiculo = 1383464966;

TEST_F(CadastrosRavexTest, twoConnections_theOrderBeingSentElsewhereIsWaitedForAndNotSentAgain) {
    marca({30022});
    // The other planner has registered the type, client and state; it holds
    // the order while it sends it.
    sql("update nimbo_fin.tipo_cliente set id_integracao_ravex = '9001'");
    sql("update nimbo_fin.cliente set id_integracao_ravex = '9002', id_uf_ravex = '35', "
        "id_cidade_ravex = '3509502' where codigo_cliente = 11");
    sql("update nimbo_ven.produto set id_integracao_ravex = '9003'");
    OutroPlanejador outro(banco_->conninfo(), kTravaPedido, 30022);
    ASSERT_TRUE(outro.trava());
    outro.terminaQuandoEsperado(
        {"update nimbo_ven.pedido set id_integracao_ravex = '9004' where sequencial_pedido = "
         "30022",
         "update nimbo_ven.item_pedido set id_integracao_ravex = '9005' "
         "where sequencial_pedido = 30022",
         "insert into nimbo_ven.pedido_integracao values "
         "(nextval('nimbo_ven.sq_pedido_integracao'), 30022, 'F', 'E', 'API')"});
    auto m = enviaPedidos();
    outro.espera();

    EXPECT_TRUE(linhas(*m, Cor::Vermelho).empty());
    EXPECT_TRUE(ravex_->requestsTo("/api/pedido").empty());
    EXPECT_TRUE(ravex_->requestsTo("/api/pedido/:id/item").empty());
    EXPECT_EQ(scalar("select count(*) || situacao_integracao from nimbo_ven.pedido_integracao "
                     "group by situacao_integracao"),
              "1E");
}

// The release of an order's lock leaves with the next order's first request.
// The other planner holds the next order and waits for this one: the run
// finds the next order taken, lets its own releases go first, then waits,
// and both planners get through (no deadlock).
TEST_F(CadastrosRavexTest, twoConnections_nextOrderHeldByAPlannerWaitingForOurs_bothGetThrough) {
    marca({30021, 30023});
    sql("update nimbo_fin.tipo_cliente set id_integracao_ravex = '9001'");
    sql("update nimbo_fin.cliente set id_integracao_ravex = '9002', id_uf_ravex = '35', "
        "id_cidade_ravex = '3509502'");
    sql("update nimbo_fin.local_entrega set id_uf_ravex = '41', id_cidade_ravex = '4106902'");
    sql("update nimbo_ven.produto set id_integracao_ravex = '9003'");
    PGconn* outro = PQconnectdb(banco_->conninfo().c_str());
    ASSERT_EQ(PQstatus(outro), CONNECTION_OK);
    auto roda = [outro](const std::string& texto) {
        PGresult* r = PQexec(outro, texto.c_str());
        std::string v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0
                            ? PQgetvalue(r, 0, 0)
                        : PQresultStatus(r) == PGRES_FATAL_ERROR ? "erro"
                                                                 : "";
        PQclear(r);
        return v;
    };
    const std::string pedido = std::to_string(kTravaPedido);
    ASSERT_EQ(roda("select pg_advisory_lock(" + pedido + ", 30023)"), "");
    std::string obtida;
    std::thread outroPlanejador([&] {
        // once this planner holds 30021, the other one waits for it too
        for (int i = 0; i < 3000; ++i) {
            if (roda("select count(*) from pg_locks where pid in (select pid from pg_stat_activity "
                     "where datname = current_database()) and locktype = 'advisory' and granted "
                     "and objid = 30021") != "0") {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        obtida = roda("select pg_advisory_lock(" + pedido + ", 30021)");
        roda("select pg_advisory_unlock(" + pedido + ", 30023)");
        roda("select pg_advisory_unlock(" + pedido + ", 30021)");
    });
    auto m = enviaPedidos();
    outroPlanejador.join();
    PQfinish(outro);

    EXPECT_EQ(obtida, "");  // not "erro": no deadlock on the other side
    EXPECT_TRUE(linhas(*m, Cor::Vermelho).empty());
    EXPECT_EQ(ravex_->requestsTo("/api/pedido", "POST").size(), 2u);
    EXPECT_EQ(scalar("select string_agg(sequencial_pedido || situacao_integracao, ',' order by 1) "
                     "from nimbo_ven.pedido_integracao"),
              "30021E,30023E");
    EXPECT_EQ(scalar("select count(*) from pg_locks where pid in (select pid from pg_stat_activity "
                     "where datname = current_database()) and locktype = 'advisory' and granted"),
              "0");
}

TEST_F(CadastrosRavexTest, twoConnections_clientRegisteredElsewhereMeanwhile_theOrderCarriesItsId) {
    marca({30022});
    // The order was read while its client had no id; the other planner
    // registers the client before this run gets the client's lock.
    sql("update nimbo_fin.tipo_cliente set id_integracao_ravex = '9001'");
    sql("update nimbo_fin.cliente set id_uf_ravex = '35', id_cidade_ravex = '3509502' "
        "where codigo_cliente = 11");
    sql("update nimbo_ven.produto set id_integracao_ravex = '9003'");
    OutroPlanejador outro(banco_->conninfo(), kTravaCliente, 11);
    ASSERT_TRUE(outro.trava());
    outro.terminaQuandoEsperado(
        {"update nimbo_fin.cliente set id_integracao_ravex = '9102' where codigo_cliente = 11"});
    auto m = enviaPedidos();
    outro.espera();

    EXPECT_TRUE(linhas(*m, Cor::Vermelho).empty());
    EXPECT_TRUE(ravex_->requestsTo("/api/ponto-referencia").empty());
    ASSERT_EQ(ravex_->requestsTo("/api/pedido").size(), 1u);
    EXPECT_EQ(corpo("/api/pedido").value("pontoReferenciaId", ""), "9102");
    EXPECT_EQ(scalar("select count(*) from nimbo_ven.pedido_integracao where sequencial_pedido = "
                     "30022 and situacao_integracao = 'E'"),
              "1");
}

// The other planner keeps the client's row longer than the run waits: the
// run stops at that order with a message naming the client, sends nothing of
// it, leaves no lock of its own; once the row is free the next run sends it.
TEST_F(CadastrosRavexTest, twoConnections_aRowHeldElsewhereLongerThanTheWait_stopsTheRunNamingIt) {
    marca({30022});
    sql("update nimbo_fin.tipo_cliente set id_integracao_ravex = '9001'");
    sql("update nimbo_fin.cliente set id_uf_ravex = '35', id_cidade_ravex = '3509502' "
        "where codigo_cliente = 11");
    sql("update nimbo_ven.produto set id_integracao_ravex = '9003'");
    // a wait the run did not bound would fail here instead of hanging
    sql("set statement_timeout = '60s'");
    {
        OutroPlanejador outro(banco_->conninfo(), kTravaCliente, 11);
        ASSERT_TRUE(outro.trava());
        auto m = ravex();
        m->esperaTrava = "200ms";
        m->executaBotao(Operacao::EnviaPedido);
        const std::vector<std::string> vermelhas = linhas(*m, Cor::Vermelho);
        ASSERT_EQ(vermelhas.size(), 1u);
        EXPECT_EQ(vermelhas[0],
                  "Atenção! O cliente 11 está em uso por outro planejador (outra sessão); o envio "
                  "parou aqui e a próxima execução continua dele.");
        EXPECT_TRUE(linhas(*m, Cor::Verde).empty());
        EXPECT_TRUE(ravex_->requestsTo("/api/ponto-referencia").empty());
        EXPECT_TRUE(ravex_->requestsTo("/api/pedido").empty());
        EXPECT_EQ(scalar("select count(*) from nimbo_ven.pedido_integracao"), "0");
        // only the other planner's lock is held
        EXPECT_EQ(
            scalar("select count(*) from pg_locks where pid in (select pid from pg_stat_activity "
                   "where datname = current_database()) and locktype = 'advisory' and granted"),
            "1");
    }
    auto n = enviaPedidos();
    EXPECT_TRUE(linhas(*n, Cor::Vermelho).empty());
    EXPECT_EQ(ravex_->requestsTo("/api/pedido").size(), 1u);
    EXPECT_EQ(scalar("select count(*) from nimbo_ven.pedido_integracao where sequencial_pedido = "
                     "30022 and situacao_integracao = 'E'"),
              "1");
}

// ------------------------------------------- several orders at once --

// Four orders at once: the type, state, city, client and products they all
// need go once, each kind of call for the four orders together (the four
// orders before any of their items), and the log still reads order by order.
TEST_F(CadastrosRavexTest,
       ordersOfOneNewClientAtOnce_eachRegistrationGoesOnceAndKindsTravelTogether) {
    const std::vector<long long> pedidos = pedidosDeUmClienteNovo(8);
    marca(pedidos);
    auto m = enviaPedidos();
    EXPECT_TRUE(linhas(*m, Cor::Vermelho).empty()) << linhas(*m, Cor::Vermelho).front();

    EXPECT_EQ(ravex_->requestsTo("/api/grupo-referencia", "POST").size(), 1u);
    EXPECT_EQ(ravex_->requestsTo("/api/estado", "GET").size(), 1u);
    EXPECT_EQ(ravex_->requestsTo("/api/cidade", "GET").size(), 1u);
    EXPECT_EQ(ravex_->requestsTo("/api/ponto-referencia", "POST").size(), 1u);
    EXPECT_EQ(ravex_->requestsTo("/api/produto", "POST").size(), 2u);
    ASSERT_EQ(ravex_->requestsTo("/api/pedido", "POST").size(), 8u);
    EXPECT_EQ(ravex_->requestsTo("/api/pedido/:id/item", "POST").size(), 16u);
    const std::string cliente =
        id("nimbo_fin.cliente", "id_integracao_ravex", "codigo_cliente", 14);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(corpo("/api/pedido", i).value("pontoReferenciaId", ""), cliente) << i;
    }
    // The first four orders went before any item.
    const std::vector<std::string> c = chamadas();
    const auto primeiroItem = std::find_if(c.begin(), c.end(), [](const std::string& s) {
        return s.find("/item") != std::string::npos;
    });
    EXPECT_EQ(std::count(c.begin(), primeiroItem, std::string("POST /api/pedido")), 4);
    EXPECT_EQ(scalar("select count(*) from nimbo_ven.pedido_integracao where situacao_integracao "
                     "= 'E' and sequencial_pedido between 30101 and 30108"),
              "8");

    // Each order's lines together: from its "Integrando" line to its dots,
    // no line of another order.
    const auto& log = m->linhasLog();
    std::size_t i = 0;
    for (long long p : pedidos) {
        const std::string numero = std::to_string(p);
        ASSERT_LT(i, log.size());
        EXPECT_EQ(log[i].texto, "Integrando Pedido " + numero + "...");
        for (++i; i < log.size() && log[i].texto != std::string(36, '.'); ++i) {
            const std::string& t = log[i].texto;
            const bool deOutro = t.find("Integrando") != std::string::npos ||
                                 (t.find("Itens do Pedido: ") != std::string::npos &&
                                  t.find("Itens do Pedido: " + numero) == std::string::npos);
            EXPECT_FALSE(deOutro) << numero << ": " << t;
        }
        ASSERT_LT(i, log.size());
        EXPECT_EQ(log[i - 1].texto, "Pedido " + numero + " integrado com sucesso...");
        ++i;
    }
    ASSERT_EQ(i + 1, log.size());
    EXPECT_EQ(log.back().texto,
              "Envio encerrado: 8 pedido(s) enviado(s), 0 já integrado(s), 0 com falha, 0 não "
              "processado(s).");
}

// What shows the run's counters: asks the stop once `apos` orders are done.
class ParaApos : public platform::VistaAndamento {
public:
    explicit ParaApos(int apos) : apos_(apos) {}
    void acompanha(platform::Andamento& andamento) override { andamento_ = &andamento; }
    void atualiza() override {
        vistos.push_back(andamento_->feitos());
        if (andamento_->feitos() >= apos_) {
            andamento_->pedeCancelamento();
        }
    }
    void encerra() override {}
    std::vector<int> vistos;

private:
    int apos_;
    platform::Andamento* andamento_ = nullptr;
};

// A stop asked while the first four orders go: they are completed and
// marked, the other four untouched, the summary says so; the next run sends
// those four and nothing the first one registered.
TEST_F(CadastrosRavexTest, stopAskedDuringTheRun_endsAfterTheOrdersUnderWay_andTheNextRunFinishes) {
    const std::vector<long long> pedidos = pedidosDeUmClienteNovo(8);
    marca(pedidos);
    ParaApos vista(1);
    {
        auto m = ravex();
        m->defineVistaAndamento(&vista);
        m->executaBotao(Operacao::EnviaPedido);
        EXPECT_TRUE(linhas(*m, Cor::Vermelho).empty());
        EXPECT_EQ(vista.vistos, std::vector<int>{4});
        EXPECT_EQ(m->andamento().total(), 8);
        EXPECT_EQ(m->linhasLog().back().texto,
                  "Envio interrompido pelo usuário: 4 pedido(s) enviado(s), 0 já integrado(s), 0 "
                  "com falha, 4 não processado(s); a próxima execução continua deles.");
        EXPECT_EQ(m->linhasLog().back().cor, Cor::Destaque);
    }
    EXPECT_EQ(scalar("select string_agg(sequencial_pedido::text, ',' order by 1) "
                     "from nimbo_ven.pedido_integracao where situacao_integracao = 'E'"),
              "30101,30102,30103,30104");
    EXPECT_EQ(scalar("select count(*) from nimbo_ven.pedido p where p.sequencial_pedido between "
                     "30105 and 30108 and (p.id_integracao_ravex is not null or exists (select 1 "
                     "from nimbo_ven.item_pedido i where i.sequencial_pedido = "
                     "p.sequencial_pedido and i.id_integracao_ravex is not null))"),
              "0");
    EXPECT_EQ(ravex_->requestsTo("/api/pedido", "POST").size(), 4u);

    ravex_->clearRequests();
    auto n = enviaPedidos();
    EXPECT_TRUE(linhas(*n, Cor::Vermelho).empty());
    EXPECT_EQ(chamadas().size(), 4u + 8u);  // the orders and their items only
    EXPECT_EQ(scalar("select count(*) from nimbo_ven.pedido_integracao where situacao_integracao "
                     "= 'E' and sequencial_pedido between 30101 and 30108"),
              "8");
    EXPECT_EQ(n->linhasLog().back().texto,
              "Envio encerrado: 4 pedido(s) enviado(s), 4 já integrado(s), 0 com falha, 0 não "
              "processado(s).");
}

// The network between the run and the service fails in each of its ways
// while eight orders go, four at once. Nothing is lost or misreported: the
// ERP holds only ids the service holds, each with its log row, and no order
// is marked without its ids; the red line names the call, the service's
// address and what went wrong. A run with the network healthy finishes, and
// sends only what the ERP still lacks.
TEST_F(CadastrosRavexTest, networkFaults_nothingLostTheFailureNamed_andAHealthyRunFinishes) {
    struct Caso {
        const char* nome;
        const char* campo;  // of the network profile
        const char* regra;
        sim::NetworkFault falha;
        // On the red line: what went wrong, and whether the service's address
        // is named (a 5xx is its error page, the reply text carried as the
        // service sent it).
        const char* motivo;
        bool endereco;
    };
    const Caso casos[] = {
        {"5xx", "falhas", "25%", sim::NetworkFault::Failure, "503 - Service Unavailable", false},
        {"corte", "cortes", "@9", sim::NetworkFault::Reset,
         "o servidor fechou a conexão antes de uma resposta completa", true},
        {"sem-resposta", "sem-resposta", "@12", sim::NetworkFault::NoAnswer,
         "no reply within 1000 ms", true},
        {"sem-corpo", "sem-corpo", "@15", sim::NetworkFault::NoBody, "no reply within 1000 ms",
         true},
    };
    bool primeiro = true;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (!primeiro) {
            TearDown();
            SetUp();
        }
        primeiro = false;
        const std::vector<long long> pedidos = pedidosDeUmClienteNovo(8);
        marca(pedidos);
        sim::NetworkProfile rede;
        rede.set(caso.campo, caso.regra);
        rede.seed = 7;
        ravex_->setNetworkProfile(rede);
        {
            auto m = ravex();
            // a stall ends at the call's time-out, made short here
            const bool retida = caso.falha == sim::NetworkFault::NoAnswer ||
                                caso.falha == sim::NetworkFault::NoBody;
            if (retida) {
                m->defineTempoLimite(1000);
            }
            m->executaBotao(Operacao::EnviaPedido);
            ravex_->setNetworkProfile(sim::NetworkProfile());
            std::size_t atingidas = 0;
            for (const auto& r : ravex_->requests()) {
                atingidas += r.networkFault == caso.falha ? 1 : 0;
            }
            ASSERT_GT(atingidas, 0u);
            const std::vector<std::string> vermelhas = linhas(*m, Cor::Vermelho);
            ASSERT_FALSE(vermelhas.empty());
            EXPECT_NE(vermelhas[0].find("Atenção! Falha n"), std::string::npos) << vermelhas[0];
            EXPECT_EQ(vermelhas[0].find(ravex_->baseUrl()) != std::string::npos, caso.endereco)
                << vermelhas[0];
            EXPECT_NE(vermelhas[0].find(caso.motivo), std::string::npos) << vermelhas[0];
            // The summary (before the button's "Operation aborted" of an
            // abort): the orders marked, and the one failed among the others.
            const auto& log = m->linhasLog();
            const auto resumo =
                std::find_if(log.begin(), log.end(), [](const integracao::LinhaLog& l) {
                    return l.texto.rfind("Envio encerrado: ", 0) == 0;
                });
            ASSERT_NE(resumo, log.end());
            int enviados = -1;
            int ja = -1;
            int falhos = -1;
            int restantes = -1;
            ASSERT_EQ(std::sscanf(resumo->texto.c_str(),
                                  "Envio encerrado: %d pedido(s) enviado(s), %d já integrado(s), "
                                  "%d com falha, %d",
                                  &enviados, &ja, &falhos, &restantes),
                      4)
                << resumo->texto;
            EXPECT_EQ(std::to_string(enviados),
                      scalar("select count(*) from nimbo_ven.pedido_integracao where "
                             "sequencial_pedido between 30101 and 30108"));
            EXPECT_EQ(ja, 0);
            EXPECT_GE(falhos, 1);
            EXPECT_EQ(enviados + falhos + restantes, 8);
        }
        confereConsistencia();
        const std::string semId = scalar(
            "select count(*) from nimbo_ven.item_pedido where id_integracao_ravex is "
            "null and sequencial_pedido between 30101 and 30108");
        const std::string pedidosSemId = scalar(
            "select count(*) from nimbo_ven.pedido where id_integracao_ravex is null "
            "and sequencial_pedido between 30101 and 30108");

        const std::string cadastrosSemId = scalar(
            "select (select count(*) from nimbo_fin.tipo_cliente where sequencial_tipo_cliente = "
            "1 and id_integracao_ravex is null) + (select count(*) from nimbo_fin.cliente where "
            "codigo_cliente = 14 and id_integracao_ravex is null) + (select count(*) from "
            "nimbo_ven.produto where sequencial_produto in (1, 3) and id_integracao_ravex is "
            "null)");

        ravex_->clearRequests();
        auto n = enviaPedidos();
        EXPECT_TRUE(linhas(*n, Cor::Vermelho).empty());
        confereConsistencia();
        EXPECT_EQ(std::to_string(ravex_->requestsTo("/api/grupo-referencia", "POST").size() +
                                 ravex_->requestsTo("/api/ponto-referencia", "POST").size() +
                                 ravex_->requestsTo("/api/produto", "POST").size()),
                  cadastrosSemId);
        EXPECT_EQ(scalar("select count(*) from nimbo_ven.pedido_integracao where "
                         "situacao_integracao = 'E' and sequencial_pedido between 30101 and 30108"),
                  "8");
        // only what the ERP lacked went again
        EXPECT_EQ(std::to_string(ravex_->requestsTo("/api/pedido/:id/item", "POST").size()), semId);
        EXPECT_EQ(std::to_string(ravex_->requestsTo("/api/pedido", "POST").size()), pedidosSemId);
    }
}

// Two planners send the same eight orders at once, four at a time each, on
// sessions of their own: each waits for the rows the other holds and reads
// what it registered, so every order, item, client, type and product goes
// to the service once, and every order ends marked once.
TEST_F(CadastrosRavexTest, twoConnections_twoPlannersSendTheSameOrdersAtOnce_eachGoesOnce) {
    const std::vector<long long> pedidos = pedidosDeUmClienteNovo(8);
    marca(pedidos);
    std::vector<std::string> vermelhasDoOutro;
    std::string resumoDoOutro;
    std::thread outro([&] {
        platform::db::Connection c;
        c.setParams({"SERVER NAME=" + banco_->conninfo()});
        c.open();
        for (long long p : pedidos) {
            Query q(c);
            q.setSql("insert into nimbo.clausula_in (chave, numero) values (1, :p)");
            q.setParam("p", Value(p));
            q.execSql();
        }
        platform::net::HttpClient http;
        platform::ui::ScriptedDialogs dialogos;
        {
            MonitoramentoViagens m(c, http, dialogos, relogio_);
            m.vCodigoEmpresa = 3;
            m.FormShow();
            m.defineCadeias(integracao::cadeiasPadrao(m));
            m.executaBotao(Operacao::EnviaPedido);
            vermelhasDoOutro = linhas(m, Cor::Vermelho);
            resumoDoOutro = m.linhasLog().empty() ? std::string() : m.linhasLog().back().texto;
        }
        c.close();
    });
    auto m = enviaPedidos();
    outro.join();

    EXPECT_TRUE(linhas(*m, Cor::Vermelho).empty()) << linhas(*m, Cor::Vermelho).front();
    EXPECT_TRUE(vermelhasDoOutro.empty()) << vermelhasDoOutro.front();
    EXPECT_EQ(ravex_->requestsTo("/api/grupo-referencia", "POST").size(), 1u);
    EXPECT_EQ(ravex_->requestsTo("/api/ponto-referencia", "POST").size(), 1u);
    EXPECT_EQ(ravex_->requestsTo("/api/produto", "POST").size(), 2u);
    EXPECT_EQ(ravex_->requestsTo("/api/pedido", "POST").size(), 8u);
    EXPECT_EQ(ravex_->requestsTo("/api/pedido/:id/item", "POST").size(), 16u);
    EXPECT_EQ(scalar("select count(*) || '/' || count(distinct sequencial_pedido) from "
                     "nimbo_ven.pedido_integracao where situacao_integracao = 'E' and "
                     "sequencial_pedido between 30101 and 30108"),
              "8/8");
    confereConsistencia();
    EXPECT_EQ(scalar("select count(*) from pg_locks where pid in (select pid from pg_stat_activity "
                     "where datname = current_database()) and locktype = 'advisory' and granted"),
              "0");
    // Each order sent by one planner and found integrated by the other.
    int enviados = 0;
    int ja = 0;
    for (const std::string& resumo : {m->linhasLog().back().texto, resumoDoOutro}) {
        int e = -1;
        int j = -1;
        int f = -1;
        int r = -1;
        ASSERT_EQ(std::sscanf(resumo.c_str(),
                              "Envio encerrado: %d pedido(s) enviado(s), %d já integrado(s), %d "
                              "com falha, %d",
                              &e, &j, &f, &r),
                  4)
            << resumo;
        EXPECT_EQ(f + r, 0) << resumo;
        enviados += e;
        ja += j;
    }
    EXPECT_EQ(enviados, 8);
    EXPECT_EQ(ja, 8);
}

// ---------------------------------------------------------- vehicles --

TEST_F(CadastrosRavexTest, vehicle_sendsTypeLooksUpCarrierAndSendsTheVehicleWithTheCarrierFound) {
    const int transportadora = ravex_->addCarrier("11222333000181");
    auto m = enviaVeiculo(43);
    EXPECT_TRUE(linhas(*m, Cor::Vermelho).empty());
    EXPECT_EQ(chamadas(), (std::vector<std::string>{
                              "POST /api/tipo-veiculo",
                              "GET /api/transportadora/documento/11222333000181",
                              "POST /api/veiculo",
                          }));
    // Weight in kilos, volume in cubic metres; the heaviest tare of the type.
    EXPECT_EQ(
        corpo("/api/tipo-veiculo").dump(),
        R"({"nome":"Truck 14t","peso":"14000","cubagem":"45,5","tara":"7200","descricao":"","ehCavalo":false})");
    const std::string tipo = id("nimbo_fro.tipo_frota", "id_integracao_ravex", "codigo_tipo", 1);
    EXPECT_EQ(id("nimbo_fro.proprietario", "id_integracao_ravex", "codigo_proprietario", 1),
              std::to_string(transportadora));
    EXPECT_EQ(corpo("/api/veiculo").dump(),
              Json({{"transportadoraId", std::to_string(transportadora)},
                    {"tipoVeiculoId", tipo},
                    {"frota", "F-43"},
                    {"placa", "RAV1A11"},
                    {"peso", "14000"},
                    {"cubagem", "45,5"},
                    {"tara", "7000.5"},
                    {"eixos", "2"},
                    {"spot", false},
                    {"estrangeiro", false}})
                  .dump());
    EXPECT_EQ(id("nimbo_fro.equipamento", "id_integracao_ravex", "codigo_equipamento", 43),
              std::to_string(ravex_->vehicleId("RAV1A11")));
    EXPECT_TRUE(linhas(*m, Cor::Destaque).empty());
    const std::vector<LinhaLogBanco> l = logsSemToken();
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[1].identificador, std::to_string(transportadora) + " INCLUSÃO");
    EXPECT_EQ(l[1].chave, "1");
    EXPECT_EQ(l[2].chave, "43");

    // Again: the type and the vehicle have their ids; only the carrier is
    // looked up.
    ravex_->clearRequests();
    enviaVeiculo(43);
    EXPECT_EQ(chamadas(),
              (std::vector<std::string>{"GET /api/transportadora/documento/11222333000181"}));
}

TEST_F(CadastrosRavexTest, vehicle_carrierNotFoundOrOwnerWithoutDocument_vehicleStillSent) {
    auto m = enviaVeiculo(43);
    EXPECT_EQ(linhas(*m, Cor::Destaque), std::vector<std::string>{"Transportadora não localizada"});
    EXPECT_EQ(corpo("/api/veiculo").at("transportadoraId"), "");

    ravex_->clearRequests();
    auto n = enviaVeiculo(44);
    EXPECT_EQ(chamadas(), std::vector<std::string>{"POST /api/veiculo"});
    EXPECT_EQ(corpo("/api/veiculo").at("eixos"), "3");
    EXPECT_TRUE(linhas(*n, Cor::Destaque).empty());
}

TEST_F(CadastrosRavexTest, vehicleTypeRefused_abortsWithoutSendingTheVehicle) {
    ravex_->queueReply("POST", "/api/tipo-veiculo",
                       sim::Reply::json(400, R"({"success":false,"message":"nome duplicado"})"));
    auto m = enviaVeiculo(43);
    EXPECT_EQ(
        linhas(*m, Cor::Vermelho).at(0),
        R"(Atenção! Falha no Envio do Tipo Veículo - {"success":false,"message":"nome duplicado"}, verifique no console de integração)");
    EXPECT_EQ(chamadas(), std::vector<std::string>{"POST /api/tipo-veiculo"});
    EXPECT_EQ(logs().back().identificador, "Envio de Tipo Veículo Pendente INCLUSÃO");
}

TEST_F(CadastrosRavexTest, unknownVehicle_saysSoAndSendsNothing) {
    auto m = enviaVeiculo(4999);
    EXPECT_EQ(linhas(*m, Cor::Vermelho),
              std::vector<std::string>{"Atenção! Veículo 4999 não encontrado"});
    EXPECT_EQ(chamadas(), std::vector<std::string>{});
}

// ------------------------------------------- initial vehicle load --

// Vehicles 43 and 44 of the fixture and two more of the same type and owner
// without document, sent as the initial load of the Ravex company.
class CargaVeiculosRavexTest : public CadastrosRavexTest {
protected:
    void SetUp() override {
        CadastrosRavexTest::SetUp();
        sql("insert into nimbo_fro.equipamento (codigo_equipamento, numero_placa, codigo_tipo, "
            "codigo_proprietario, numero_patrimonio, tara_kg, tipo_rodado) values "
            "(47, 'RAV4D44', 1, 2, 'F-47', 7100, '03'), (48, 'RAV5E55', 1, 2, 'F-48', 7100, "
            "'03') on conflict do nothing");
    }
    void TearDown() override {
        sql("delete from nimbo_fro.equipamento where codigo_equipamento in (47, 48)");
        CadastrosRavexTest::TearDown();
    }

    std::unique_ptr<MonitoramentoViagens> enviaTodos(platform::VistaAndamento* vista = nullptr,
                                                     int tempoLimite = 30000) {
        auto m = ravex();
        m->defineTempoLimite(tempoLimite);
        m->defineVistaAndamento(vista);
        ultimo_ = integracao::enviaVeiculosRavex(*m, kVeiculos);
        m->defineVistaAndamento(nullptr);
        return m;
    }

    // Every vehicle id in the ERP is the one the service holds for its
    // plate, with the log row of its send; the vehicles that have one.
    std::vector<long long> idsConferidos() {
        std::vector<long long> com;
        const auto l = logs();
        for (long long v : kVeiculos) {
            SCOPED_TRACE(v);
            const std::string guardado =
                id("nimbo_fro.equipamento", "id_integracao_ravex", "codigo_equipamento", v);
            if (guardado == "<null>") {
                continue;
            }
            const std::string placa =
                id("nimbo_fro.equipamento", "numero_placa", "codigo_equipamento", v);
            EXPECT_EQ(guardado, std::to_string(ravex_->vehicleId(placa)));
            int linhas = 0;
            for (const auto& linha : l) {
                linhas += linha.recurso == "enviarVeiculo" && linha.chave == std::to_string(v) &&
                                  linha.identificador == guardado + " INCLUSÃO"
                              ? 1
                              : 0;
            }
            EXPECT_EQ(linhas, 1);
            com.push_back(v);
        }
        return com;
    }

    static std::string resumo(int enviados, int comFalha, int deixados) {
        return "Carga inicial de veículos (Ravex): " + std::to_string(enviados) +
               " enviado(s), 0 recusado(s), " + std::to_string(comFalha) + " com falha, " +
               std::to_string(deixados) + " deixado(s) por interrupção.";
    }

    inline static const std::vector<std::int64_t> kVeiculos{43, 44, 47, 48};
    integracao::ResumoEnvioVeiculos ultimo_;
};

TEST_F(CargaVeiculosRavexTest, faults_everyIdStoredIsTheServicesWithItsLog_andASecondRunResumes) {
    struct Caso {
        const char* nome;
        const char* campo;  // of the network profile
        const char* regra;
        // In the line that names the service. A cut reply arrives as a broken
        // connection, or as half a body that is no JSON.
        std::vector<const char*> falhas;
    };
    // Request 1 is the token's, 2 the vehicle type's, 3 the carrier lookup,
    // 4 to 7 the vehicles'.
    const Caso casos[] = {
        {"5xx share", "falhas", "34%", {"HTTP 503"}},
        {"reset halfway", "cortes", "@4", {"fechou a conexão", "incompleta ou ilegível"}},
        {"stall past the time-out", "sem-resposta", "@5", {"no reply within"}},
        {"no body", "sem-corpo", "@6", {"no reply within"}},
    };
    bool primeiro = true;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (!primeiro) {
            TearDown();
            SetUp();
        }
        primeiro = false;
        sim::NetworkProfile perfil;
        perfil.set(c.campo, c.regra);
        perfil.set("semente", "2");
        ravex_->setNetworkProfile(perfil);
        auto m = enviaTodos(nullptr, 1500);

        EXPECT_GE(ultimo_.comFalha, 1);
        EXPECT_EQ(ultimo_.enviados + ultimo_.comFalha, 4);
        const auto vermelhas = linhas(*m, Cor::Vermelho);
        EXPECT_TRUE(contemAlgum(vermelhas, "Serviço Ravex: o veículo ", c.falhas));
        EXPECT_TRUE(contem(linhas(*m, Cor::Preto), resumo(ultimo_.enviados, ultimo_.comFalha, 0)));
        const std::size_t comId = idsConferidos().size();
        EXPECT_LE(comId, static_cast<std::size_t>(ultimo_.enviados));

        // The network healthy again: only what lacks an id is sent.
        ravex_->setNetworkProfile(sim::NetworkProfile());
        ravex_->clearRequests();
        auto segundo = enviaTodos();
        EXPECT_TRUE(linhas(*segundo, Cor::Vermelho).empty());
        EXPECT_EQ(idsConferidos().size(), kVeiculos.size());
        EXPECT_EQ(ravex_->requestsTo("/api/veiculo", "POST").size(), kVeiculos.size() - comId);
        EXPECT_TRUE(contem(linhas(*segundo, Cor::Preto), resumo(4, 0, 0)));
    }
}

TEST_F(CargaVeiculosRavexTest, stopAfterTwoVehicles_theRestIsNotSent_andTheNextRunSendsIt) {
    ParaApos para(2);
    auto m = enviaTodos(&para);
    EXPECT_EQ(idsConferidos(), (std::vector<long long>{43, 44}));
    EXPECT_TRUE(ultimo_.interrompido);
    EXPECT_EQ(ultimo_.deixados, 2);
    EXPECT_TRUE(linhas(*m, Cor::Vermelho).empty());
    EXPECT_TRUE(contem(linhas(*m, Cor::Destaque), resumo(2, 0, 2) + " Interrompido pelo usuário."));
    EXPECT_TRUE(ravex_->requestsTo("/api/veiculo", "POST").size() == 2u);

    ravex_->clearRequests();
    auto segundo = enviaTodos();
    EXPECT_EQ(idsConferidos(), (std::vector<long long>{43, 44, 47, 48}));
    EXPECT_EQ(ravex_->requestsTo("/api/veiculo", "POST").size(), 2u);
    EXPECT_FALSE(ultimo_.interrompido);
    EXPECT_TRUE(contem(linhas(*segundo, Cor::Preto), resumo(4, 0, 0)));
}

TEST_F(CargaVeiculosRavexTest, twoConnections_aVehicleTheOtherPlannerIsSending_isNotSentAgain) {
    // The other planner holds vehicle 44 while it registers it.
    const int seu = ravex_->addVehicle("RAV2B22");
    OutroPlanejador outro(banco_->conninfo(), kTravaVeiculo, 44);
    ASSERT_TRUE(outro.trava());
    outro.terminaQuandoEsperado({"update nimbo_fro.equipamento set id_integracao_ravex = '" +
                                 std::to_string(seu) + "' where codigo_equipamento = 44"});
    auto m = enviaTodos();
    outro.espera();

    EXPECT_TRUE(linhas(*m, Cor::Vermelho).empty());
    EXPECT_TRUE(contem(linhas(*m, Cor::Preto), resumo(4, 0, 0)));
    std::vector<std::string> placas;
    for (const auto& r : ravex_->requestsTo("/api/veiculo", "POST")) {
        placas.push_back(Json::parse(r.body).at("placa").get<std::string>());
    }
    EXPECT_EQ(placas, (std::vector<std::string>{"RAV1A11", "RAV4D44", "RAV5E55"}));
    EXPECT_EQ(id("nimbo_fro.equipamento", "id_integracao_ravex", "codigo_equipamento", 44),
              std::to_string(seu));
}

}  // namespace
}  // namespace montest
