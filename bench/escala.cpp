// The cost of the commands in the size of the database: the same month of
// company 1 (10,000 closed, released orders of March 2026 with 10 items each,
// their customers, products and 500 vehicles) in a database of 100,000
// orders and in one of 2,000,000, where the other orders belong to other
// periods of company 1 and to companies 2 to 5 (two items each, half of them
// already sent). Times, on each, Localizar of March on the pending list,
// Gerar of the PathFind and of the Roadnet layout over the 10,000 ticked
// orders, and the import of a PathFind and of a Roadnet return file of the
// 10,000 orders in 500 routes of 20; prints for each the ratio large/small
// (target 1.2). Before that, the plans of the three order lists on the large
// database must read the orders, their items and their integration rows
// through indexes: a sequential scan of one of those tables fails the
// benchmark.
//
// The two databases are built set-based on the server (generate_series) into
// templates kept between runs; one is rebuilt when erp_template or the
// generator below changes (the version is kept as the database's comment).
// Every run works on a copy of each template, dropped at the end.
#include <libpq-fe.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "bench_util.h"
#include "importar_comum.h"
#include "platform/db/query.h"
#include "platform/ui/data_grid.h"
#include "workspace/aba_pendentes.h"
#include "workspace/sql_pedidos.h"
#include "workspace_bench.h"

namespace {

using bench::importar::conecta;
using bench::importar::conta;
using bench::importar::executa;
using bench::importar::falha;

constexpr long long kPedidosMes = bench::importar::kPedidosArquivo;  // 10,000
constexpr int kRodadas = 3;
constexpr double kMeta = 1.2;

// Bump when the generator's rows change in a way the SQL text does not show.
constexpr const char* kVersaoGerador = "1";

// The month and the master data, besides bench::kCadastrosComuns: company 1
// routes released orders ('L') by issue date into PathFind files; its tolls,
// vehicles and supplier as the import benchmarks have them.
const char* const kDadosMes = R"SQL(
insert into nimbo_fis.empresa (codigo_empresa, razao_social, cgc)
    select g, 'OUTRA EMPRESA ' || g, '0' || g || '.000.000/0001-0' || g
      from generate_series(2, 5) g;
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
    values (1, 3, 'L', 'E', 7, 1, 1);
insert into nimbo_fro.proprietario (codigo_proprietario, descricao)
    select g, 'Proprietário ' || g from generate_series(1, 5) g;
insert into nimbo_fro.equipamento (codigo_equipamento, numero_placa, uf_placa, ativo_inativo,
    codigo_proprietario)
    select g, 'BEN' || lpad(g::text, 4, '0'), 'SP', 'A', 1 + g % 5
      from generate_series(1, 500) g;
insert into nimbo_fin.tipo_cadastro (id_tipo_cadastro, codigo, descricao)
    values (1, 'VAREJ', 'Varejo'), (2, 'ATACADO', 'Atacado');
insert into nimbo_fin.representante (codigo_representante, razao_social, nome_fantasia)
    select g, 'Representante Ação ' || g, 'Rep ' || g from generate_series(1, 30) g;
insert into nimbo_ven.categoria_pedido (sequencial_categoria_pedido, descricao,
    consulta_sit_cliente_sefaz) values (1, 'Venda', 0);
insert into nimbo_fin.cliente (codigo_cliente, razao_social, nome_fantazia, cgc, endereco,
    numero, bairro, cidade, uf, cep, id_entidade, sequencial_regiao_venda,
    sequencial_tipo_cliente, id_setor_entrega, latitude, longitude, situacao, id_tipo_cadastro)
    select g, 'Comércio & Cia. São João ' || g || ' Ltda', 'Fantasia do cliente ' || g,
           lpad(g::text, 2, '0') || '.345.678/0001-' || lpad((g % 100)::text, 2, '0'),
           'Rua das Flores (Jardim) ' || g, (g % 900)::text, 'Bairro Ação ' || (g % 97),
           'Cidade ' || (g % 50), case when g % 7 = 0 then 'MG' else 'SP' end,
           lpad((g * 7)::text, 5, '0') || '-000', g, 1 + g % 20, 1, 1 + g % 10,
           '-23.' || lpad(g::text, 4, '0'), '-46.' || lpad((g * 3)::text, 5, '0'), 'A', 1 + g % 2
      from generate_series(1, 2000) g;
insert into nimbo_fin.local_entrega (sequencial_local_entrega, codigo_cliente, endereco, numero,
    bairro, cidade, uf, cep, latitude, longitude)
    select g, g * 10, 'Rodovia ' || g, null, 'Distrito ' || g, 'Cidade ' || g, 'MG', '38000-000',
           '-19.9' || g, '-43.9' || g
      from generate_series(1, 200) g;
insert into nimbo_ven.produto (sequencial_produto, codigo_produto, sequencial_linha, descricao,
    codigo_material, codigo_unidade_medida, codigo_unidade_peso, quantidade_caixa, peso_bruto,
    peso_liquido, tipo_classificacao)
    select g, 'P' || g, 1 + g % 4, 'Produto alimentício número ' || g, 1,
           case when g % 3 = 0 then 'KG' else 'CX' end, case when g % 2 = 0 then 'KG' end,
           6 + g % 18, 10.5 + g % 9, 0.5 + g % 9, case when g % 5 = 0 then 'CCO' end
      from generate_series(1, 50) g;
insert into nimbo_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente,
    sequencial_local_entrega, codigo_representante, sequencial_categoria_pedido, situacao,
    fechado, data_emissao, data_entrega, observacao_pedido)
    select g, 1, g, 1 + g % 2000,
           case when g % 10 = 0 and (1 + g % 2000) % 10 = 0 then (1 + g % 2000) / 10 end,
           1 + g % 30, 1, 'L', 1, timestamp '2026-03-01' + (g % 31) * interval '1 day',
           case when g % 5 <> 0 then timestamp '2026-04-01' + (g % 20) * interval '1 day' end,
           case when g % 4 = 0 then 'Entregar de manhã' end
      from generate_series(1, :mes) g;
insert into nimbo_ven.item_pedido (sequencial_pedido, sequencial_produto, quantidade,
    tipo_unidade_medida, valor_unitario, peso_medio_estoque, expedido, quantidade_expedido,
    quantidade_peso, modo_embarque)
    select p, 1 + (p * 7 + i) % 50, 1 + (p + i) % 12, case when i % 2 = 0 then 'U' else 'K' end,
           2.5 + i, case when i = 3 then 1.5 end, case when p % 3 = 0 then 1 else 0 end,
           case when p % 3 = 0 then (p + i) % 12 end,
           case when p % 6 = 0 then 0.25 * ((p + i) % 40) end,
           case when i = 9 then 'B' else 'N' end
      from generate_series(1, :mes) p, generate_series(1, 10) i;
)SQL";

// The other orders, :mes + 1 to :total: one in five of company 1, issued
// before March 2026 (back to 2021) and invoiced; the others of companies 2
// to 5 in any month up to March 2026, released or invoiced. Two items each;
// every other one was sent. Foreign keys are not checked row by row (the
// rows are consistent by construction): the triggers that check them are
// left out while the rows are written.
const char* const kDadosOutros = R"SQL(
set session_replication_role = replica;
insert into nimbo_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente,
    sequencial_local_entrega, codigo_representante, sequencial_categoria_pedido, situacao,
    fechado, data_emissao, data_entrega)
    select g, case when g % 5 = 0 then 1 else 2 + g % 4 end, g, 1 + g % 2000, null, 1 + g % 30, 1,
           case when g % 5 = 0 or g % 3 = 0 then 'F' else 'L' end, 1,
           case when g % 5 = 0
                then timestamp '2026-02-28' - (g % 1885) * interval '1 day'
                else timestamp '2026-03-31' - (g % 1915) * interval '1 day' end,
           null
      from generate_series(:mes + 1, :total) g;
insert into nimbo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
    quantidade, tipo_unidade_medida, valor_unitario, expedido, modo_embarque)
    select :mes * 10 + (p - :mes - 1) * 2 + i, p, 1 + (p + i) % 50, 1 + (p + i) % 12, 'K',
           2.5 + i, 0, 'N'
      from generate_series(:mes + 1, :total) p, generate_series(1, 2) i;
insert into nimbo_ven.pedido_integracao (id_pedido_integracao, sequencial_pedido,
    situacao_pedido, situacao_integracao, nome_arquivo)
    select g, g, 'F', 'E', 'PEDIDOS_' || (g / 10000) || '.TXT'
      from generate_series(:mes + 1, :total) g where g % 2 = 0;
set session_replication_role = origin;
select setval('nimbo_ven.sq_pedido', :total),
       setval('nimbo_ven.sq_item_pedido', :mes * 10 + (:total - :mes) * 2 + 1),
       setval('nimbo_ven.sq_pedido_integracao', :total);
)SQL";

std::string sqlCom(std::string sql, long long total) {
    sql = bench::substitui(sql, ":mes", std::to_string(kPedidosMes));
    return bench::substitui(sql, ":total", std::to_string(total));
}

// FNV-1a of the texts a template is built from.
std::string versao(const std::string& modelo) {
    unsigned long long h = 1469598103934665603ull;
    for (const std::string& s :
         {modelo, std::string(bench::kCadastrosComuns), std::string(kDadosMes),
          std::string(kDadosOutros), std::string(kVersaoGerador)}) {
        for (const unsigned char ch : s) {
            h = (h ^ ch) * 1099511628211ull;
        }
    }
    char b[40];
    std::snprintf(b, sizeof b, "escala %016llx", h);
    return b;
}

std::string comentario(PGconn* c, const std::string& banco) {
    const char* v[1] = {banco.c_str()};
    PGresult* r = PQexecParams(c,
                               "select coalesce(shobj_description(oid, 'pg_database'), '') "
                               "from pg_database where datname = $1",
                               1, nullptr, v, nullptr, nullptr, 0);
    std::string s =
        PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    return s;
}

void apaga(PGconn* c, const std::string& banco) {
    executa(c, "update pg_database set datistemplate = false where datname = '" + banco + "'");
    executa(c, "drop database if exists \"" + banco + "\" with (force)");
}

// The template of `total` orders, built unless it is there with the right
// version; the seconds its build took (0 when it was reused).
double modelo(const std::string& nome, long long total) {
    PGconn* adm = conecta(testsupport::conninfoFor("postgres"));
    const char* t = std::getenv("ERP_TEST_TEMPLATE");
    const std::string base = t && *t ? t : "erp_template";
    const std::string quer = versao(comentario(adm, base));
    if (comentario(adm, nome) == quer) {
        PQfinish(adm);
        return 0;
    }
    std::printf("escala: building %s (%lld orders)...\n", nome.c_str(), total);
    std::fflush(stdout);
    const auto t0 = std::chrono::steady_clock::now();
    // Built under another name, so that a build cut halfway is never taken.
    const std::string obra = nome + "_obra";
    apaga(adm, obra);
    executa(adm, "create database \"" + obra + "\" template \"" + base + "\"");
    {
        PGconn* c = conecta(testsupport::conninfoFor(obra));
        executa(c, bench::kCadastrosComuns);
        executa(c, sqlCom(kDadosMes, total));
        executa(c, sqlCom(kDadosOutros, total));
        executa(c, "vacuum analyze");
        PQfinish(c);
    }
    apaga(adm, nome);
    executa(adm, "alter database \"" + obra + "\" rename to \"" + nome + "\"");
    executa(adm, "comment on database \"" + nome + "\" is '" + quer + "'");
    executa(adm, "update pg_database set datistemplate = true where datname = '" + nome + "'");
    executa(adm, "checkpoint");
    PQfinish(adm);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

long long pedidoDoMes(int rota, int ordem) {
    return static_cast<long long>(rota) * bench::importar::kPedidosPorRota + ordem + 1;
}

// What one database gave.
struct Medidas {
    double localizar = 1e300;
    double gerarPathFind = 1e300;
    double gerarRoadnet = 1e300;
    double pathfind = 1e300;
    double roadnet = 1e300;
};

// Plans of the three order lists, bound as abreListaPedidos binds them; the
// lists whose plan reads an order table sequentially.
std::vector<std::string> confereIndices(PGconn* c) {
    // The orders, their items and their integration rows all grow with the
    // database.
    const std::regex varredura("Seq Scan on (pedido|item_pedido|pedido_integracao)( |$)");
    // The indexes of the order tables that the plan reads.
    const std::regex indice("(?:using|Bitmap Index Scan on) ((?:item_)?pedido\\w*)");
    std::vector<std::string> falhas;
    const std::pair<integracao::TipoLista, const char*> listas[] = {
        {integracao::TipoLista::Pendentes, "pending"},
        {integracao::TipoLista::Inconsistentes, "held back"},
        {integracao::TipoLista::Enviados, "sent"},
    };
    for (const auto& [tipo, nome] : listas) {
        const platform::db::ParsedSql sql =
            platform::db::parseNamedParameters(integracao::sqlListaPedidos(tipo));
        std::vector<const char*> valores;
        for (const std::string& n : sql.names) {
            valores.push_back(n == "CODIGO_EMPRESA"              ? "1"
                              : n == "DATA_INICIAL"              ? "2026-03-01 00:00:00"
                              : n == "DATA_FINAL"                ? "2026-03-31 00:00:00"
                              : n == "ROTEIRIZAR_PEDIDOS_FILTRO" ? "E"
                                                                 : "L");
        }
        const std::string explain = "EXPLAIN " + sql.text;
        PGresult* r = PQexecParams(c, explain.c_str(), static_cast<int>(valores.size()), nullptr,
                                   valores.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            falha(std::string("EXPLAIN of the ") + nome + " list: " + PQresultErrorMessage(r));
        }
        std::string indices;
        bool sequencial = false;
        for (int i = 0; i < PQntuples(r); ++i) {
            const std::string linha = PQgetvalue(r, i, 0);
            if (std::regex_search(linha, varredura)) {
                sequencial = true;
                std::printf("  %s\n", linha.c_str());
            }
            std::smatch achado;
            if (std::regex_search(linha, achado, indice)) {
                const std::string nomeIndice = achado[1];
                if (indices.find(nomeIndice) == std::string::npos) {
                    indices += (indices.empty() ? "" : ", ") + nomeIndice;
                }
            }
        }
        PQclear(r);
        std::printf("escala: plan of the %s list on the large database: %s (indexes: %s)\n", nome,
                    sequencial ? "SEQUENTIAL SCAN of an order table"
                               : "no sequential scan of the order tables",
                    indices.c_str());
        if (sequencial) {
            falhas.push_back(nome);
        }
    }
    return falhas;
}

// The four timings on a copy of `modelo`, every result checked.
Medidas mede(const std::string& modeloNome, const std::string& caminhoPathFind,
             const std::string& caminhoRoadnet, bool explica, std::vector<std::string>& falhas) {
    // One name per template: a copy left by a run that failed is dropped by the next.
    bench::importar::Copia copia(modeloNome, modeloNome + "_copia");
    QTemporaryDir raiz;
    const std::string pasta = raiz.path().toStdString() + "/exportacao";
    PGconn* c = conecta(copia.conninfo());
    {
        const char* v[1] = {pasta.c_str()};
        PQclear(PQexecParams(c,
                             "update nimbo_ven.parametros set caminho_gravacao_arquivo_exp = $1 "
                             "where codigo_empresa = 1",
                             1, nullptr, v, nullptr, nullptr, 0));
    }
    // Rows as a database in use holds them, in the server's cache.
    executa(c, "vacuum analyze");
    if (explica) {
        falhas = confereIndices(c);
    }
    Medidas m;

    // The imports, each rolled back at its end so that the next one finds the
    // same rows: the import runs in the transaction it finds open.
    for (const auto& [layout, caminho] :
         {std::pair{integracao::LayoutRetorno::PathFind, caminhoPathFind},
          std::pair{integracao::LayoutRetorno::Roadnet, caminhoRoadnet}}) {
        const bool pathfind = layout == integracao::LayoutRetorno::PathFind;
        executa(c, std::string("update nimbo_ven.parametros set layout_exportacao_dados = ") +
                       (pathfind ? "3" : "5") + " where codigo_empresa = 1");
        platform::db::Connection conexao;
        conexao.setParams({"SERVER NAME=" + copia.conninfo()});
        conexao.open();
        integracao::EntradaImportacao entrada;
        entrada.layout = layout;
        entrada.caminho = caminho;
        entrada.empresa = 1;
        entrada.idTipoDespesaPedagio = pathfind ? bench::importar::kTipoDespesaPedagio : 0;
        double& melhor = pathfind ? m.pathfind : m.roadnet;
        for (int r = 0; r < kRodadas; ++r) {
            platform::db::Query inicio(conexao);
            inicio.setSql("begin");
            inicio.execSql();
            platform::ui::ScriptedDialogs dialogos;
            dialogos.expectInformation(QStringLiteral("Arquivo importado com sucesso!"));
            integracao::ImportacaoRetorno importacao(conexao, dialogos);
            integracao::ResultadoImportacao resultado;
            melhor = std::min(
                melhor, bench::bestMs(1, [&] { resultado = importacao.processaRetorno(entrada); }));
            platform::db::Query q(conexao);
            q.setSql(
                "select count(*) as n from nimbo_ven.pedido "
                "where sequencial_romaneio is not null and sequencial_pedido <= :MES");
            q.setParam("MES", platform::Value(kPedidosMes));
            q.open();
            const long long carregados = q.fieldByName("N").toInt();
            if (!resultado.importado() ||
                resultado.romaneios.size() != static_cast<size_t>(bench::importar::kRotas) ||
                carregados != kPedidosMes || !dialogos.verifyDone()) {
                falha(std::string(pathfind ? "PathFind" : "Roadnet") + " import on " + modeloNome +
                      ": " + std::to_string(resultado.romaneios.size()) + " loads, " +
                      std::to_string(carregados) + " orders on a load");
            }
            inicio.setSql("rollback");
            inicio.execSql();
        }
        conexao.close();
    }
    executa(c,
            "update nimbo_ven.parametros set layout_exportacao_dados = 3 where codigo_empresa = 1");

    // Localizar and Gerar through the workspace.
    auto ws = std::make_unique<bench::WorkspaceBench>(copia.conninfo());
    integracao::TF_IntegracaoPedidosRoteirizacao* janela = ws->janela;
    platform::ui::DataGrid& grade = *janela->cxGridPendentes;
    for (int r = 0; r < 5; ++r) {
        int linhas = 0;
        m.localizar = std::min(m.localizar, bench::bestMs(1, [&] {
                                   janela->B_Localizar->click();
                                   QApplication::processEvents();
                                   linhas = grade.visibleRowCount();
                               }));
        if (linhas != kPedidosMes) {
            falha("Localizar on " + modeloNome + ": " + std::to_string(linhas) + " rows");
        }
    }
    // Gerar over every pending order of the month, from no integration row
    // each time; then on the Roadnet layout, which the workspace takes when
    // it opens.
    const auto gera = [&](bench::WorkspaceBench& bancada, double& melhor, const char* layout) {
        integracao::TF_IntegracaoPedidosRoteirizacao* j = bancada.janela;
        for (int r = 0; r < kRodadas; ++r) {
            executa(c, "delete from nimbo_ven.pedido_integracao where sequencial_pedido <= " +
                           std::to_string(kPedidosMes));
            QDir(QString::fromStdString(pasta)).removeRecursively();
            j->B_Localizar->click();
            j->tabPedidoPendente->b_SelecionarTodos->click();
            QApplication::processEvents();
            bancada.dialogs.expectConfirm(true);
            bancada.dialogs.expectInformation(
                platform::ui::TextMatch::contains(QStringLiteral("Arquivos gerados com sucesso!")));
            melhor = std::min(melhor, bench::bestMs(1, [&] { j->B_Gerar->click(); }));
            const long long integrados = conta(
                c, "select count(*) from nimbo_ven.pedido_integracao where sequencial_pedido <= " +
                       std::to_string(kPedidosMes));
            const int arquivos = static_cast<int>(QDir(QString::fromStdString(pasta)).count()) - 2;
            if (!bancada.dialogs.verifyDone() || integrados != kPedidosMes || arquivos != 3) {
                falha(std::string("Gerar ") + layout + " on " + modeloNome + ": " +
                      std::to_string(integrados) + " integration rows, " +
                      std::to_string(arquivos) + " files");
            }
        }
    };
    gera(*ws, m.gerarPathFind, "PathFind");
    ws.reset();
    executa(c,
            "update nimbo_ven.parametros set layout_exportacao_dados = 5 where codigo_empresa = 1");
    ws = std::make_unique<bench::WorkspaceBench>(copia.conninfo());
    gera(*ws, m.gerarRoadnet, "Roadnet");
    ws.reset();
    PQfinish(c);
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const double construcaoPequena = modelo("escala_100k", 100000);
    const double construcaoGrande = modelo("escala_2m", 2000000);
    const auto construcao = [](double s) {
        char b[64];
        std::snprintf(b, sizeof b, s > 0 ? "built in %.1f s" : "reused", s);
        return std::string(b);
    };
    std::printf("escala: databases of 100,000 orders (%s) and 2,000,000 orders (%s)\n",
                construcao(construcaoPequena).c_str(), construcao(construcaoGrande).c_str());

    QTemporaryDir pasta;
    const std::string pathfind = pasta.path().toStdString() + "/retorno_pathfind.txt";
    const std::string roadnet = pasta.path().toStdString() + "/retorno_roadnet.txt";
    std::ofstream(pathfind, std::ios::binary) << bench::importar::arquivoPathFind(pedidoDoMes);
    std::ofstream(roadnet, std::ios::binary) << bench::importar::arquivoRoadnet(pedidoDoMes);

    std::vector<std::string> semIndice;
    std::vector<std::string> nada;
    const Medidas pequena = mede("escala_100k", pathfind, roadnet, false, nada);
    const Medidas grande = mede("escala_2m", pathfind, roadnet, true, semIndice);

    const auto linha = [&](const char* nome, const char* oque, double p, double g) {
        char figuras[300];
        std::snprintf(figuras, sizeof figuras,
                      "%s of the same month: %.1f ms on 2,000,000 orders, %.1f ms on 100,000,",
                      oque, g, p);
        bench::report(nome, figuras, g, p, kMeta);
    };
    linha("escala-localizar", "Localizar (10,000 pending orders)", pequena.localizar,
          grande.localizar);
    linha("escala-gerar-pathfind", "Gerar PathFind (10,000 ticked orders)", pequena.gerarPathFind,
          grande.gerarPathFind);
    linha("escala-gerar-roadnet", "Gerar Roadnet (10,000 ticked orders)", pequena.gerarRoadnet,
          grande.gerarRoadnet);
    linha("escala-importar-pathfind", "PathFind return (10,000 orders, 500 routes)",
          pequena.pathfind, grande.pathfind);
    linha("escala-importar-roadnet", "Roadnet return (10,000 orders, 500 routes)", pequena.roadnet,
          grande.roadnet);
    if (!semIndice.empty()) {
        std::fprintf(stderr, "FAILED: a list reads an order table sequentially\n");
        return 1;
    }
    return 0;
}
