#pragma once

// "Gerar" on the "Pendentes" tab at scale, shared by the Roadnet and PathFind
// benchmarks: 10,000 ticked orders of 10 items each (ERP_BENCH_PEDIDOS
// overrides the count for quick runs). Times the button from the click until
// it returns (files written, integration rows recorded, lists reloaded) and
// its peak memory, beside the floor: the rows of the same files fetched by
// plain SELECTs through libpq and written to a file as they come, with no
// shaping. The floor runs in a child process so that each peak is its own.
// Gerar's own peak is what the process held at most during the click beyond
// what it held at the click (the window with its lists of 10,000 orders is
// there before Gerar and after it): targets 1.25 for the time and 2 for the
// memory against the floor's.
#include <libpq-fe.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_util.h"
#include "export/consultas_remessa.h"
#include "platform/db/query.h"
#include "platform/ui/data_grid.h"
#include "testdb.h"
#include "workspace/aba_pendentes.h"
#include "workspace_bench.h"

namespace bench::gerar {

constexpr int kItens = 10;

// Company 1 filters by issue date; every order of March 2026 is pending and
// has ten items over fifty products (one in five controlled, "CCO"); one in
// ten customers receives at a delivery place. Names carry accents and the
// symbols that the client file drops (besides bench::kCadastrosComuns).
inline const char* const kDados = R"SQL(
insert into nimbo_ven.parametros (codigo_empresa, layout_exportacao_dados, roteirizar_pedidos,
    roteirizar_pedidos_filtro, caminho_gravacao_arquivo_exp)
    values (1, :layout, 'L', 'E', :pasta);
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
           '-23.' || lpad(g::text, 4, '0'), '-46.' || lpad((g * 3)::text, 5, '0'),
           case when g % 13 = 0 then 'I' else 'A' end, 1 + g % 2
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
      from generate_series(1, :n) g;
insert into nimbo_ven.item_pedido (sequencial_pedido, sequencial_produto, quantidade,
    tipo_unidade_medida, valor_unitario, peso_medio_estoque, expedido, quantidade_expedido,
    quantidade_peso, modo_embarque)
    select p, 1 + (p * 7 + i) % 50, 1 + (p + i) % 12, case when i % 2 = 0 then 'U' else 'K' end,
           2.5 + i, case when i = 3 then 1.5 end, case when p % 3 = 0 then 1 else 0 end,
           case when p % 3 = 0 then (p + i) % 12 end,
           case when p % 6 = 0 then 0.25 * ((p + i) % 40) end,
           case when i = 9 then 'B' else 'N' end
      from generate_series(1, :n) p, generate_series(1, :itens) i;
analyze;
)SQL";

inline int pedidosDoBench() {
    const char* n = std::getenv("ERP_BENCH_PEDIDOS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 10000;
}

// ---------------------------------------------------------------- the floor

// One statement through libpq, every row written as it comes: the fields
// joined by ";" and a line end. Returns the number of rows.
inline int despeja(PGconn* c, const std::string& sqlNomeado, std::FILE* f) {
    const platform::db::ParsedSql sql = platform::db::parseNamedParameters(sqlNomeado);
    std::vector<const char*> valores(sql.names.size(), "1");  // CODIGO_EMPRESA
    PGresult* r = PQexecParams(c, sql.text.c_str(), static_cast<int>(valores.size()), nullptr,
                               valores.data(), nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "floor: %s\n", PQresultErrorMessage(r));
        std::exit(1);
    }
    const int linhas = PQntuples(r);
    const int colunas = PQnfields(r);
    for (int i = 0; i < linhas; ++i) {
        for (int j = 0; j < colunas; ++j) {
            std::fwrite(PQgetvalue(r, i, j), 1, PQgetlength(r, i, j), f);
            std::fputc(';', f);
        }
        std::fputs("\r\n", f);
    }
    PQclear(r);
    return linhas;
}

struct Piso {
    double ms = 0;
    double picoMiB = 0;
    int linhas = 0;
};

// The floor in a child process: the files' statements (the item statement over
// every order of the run at once) with the run's orders under key 1.
inline Piso medePiso(const testsupport::TestDatabase& db, bool pathfind, const std::string& pasta) {
    std::vector<std::string> sqls = {integracao::SqlRemessaCliente()};
    if (pathfind) {
        sqls.push_back(integracao::SqlRemessaProduto());
    }
    sqls.push_back(integracao::SqlRemessaPedido());
    sqls.push_back(
        substitui(integracao::SqlRemessaItensPedido(), "I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
                  "I.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 1)"));

    int tubo[2];
    if (pipe(tubo) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    std::fflush(nullptr);
    const pid_t filho = fork();
    if (filho == 0) {
        close(tubo[0]);
        PGconn* c = PQconnectdb(db.conninfo().c_str());
        // key 1 holds the values of the connection that wrote them: fill it on this one
        PGresult* r = PQexec(c,
                             "delete from nimbo.clausula_in where chave = 1; "
                             "insert into nimbo.clausula_in (chave, numero) "
                             "select 1, sequencial_pedido from nimbo_ven.pedido");
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            std::fprintf(stderr, "floor: %s\n", PQresultErrorMessage(r));
            std::exit(1);
        }
        PQclear(r);
        Piso p;
        p.ms = bench::bestMs(3, [&] {
            const std::string caminho = pasta + "/piso.txt";
            std::FILE* f = std::fopen(caminho.c_str(), "wb");
            p.linhas = 0;
            for (const std::string& sql : sqls) {
                p.linhas += despeja(c, sql, f);
            }
            std::fclose(f);
        });
        PQfinish(c);
        bench::enviaAoPai(tubo[1], p);
    }
    close(tubo[1]);
    Piso p;
    bench::recebeDoFilho(filho, tubo[0], p, p.picoMiB);
    return p;
}

// ---------------------------------------------------------------- Gerar

inline int executa(const char* nome, int layout, int argc, char** argv) {
    const bool pathfind = layout != 5;
    const int pedidos = pedidosDoBench();
    QTemporaryDir raiz;
    const std::string pasta = raiz.path().toStdString() + "/exportacao";
    QDir().mkpath(QString::fromStdString(pasta));

    testsupport::TestDatabase db(std::string("bench_") + nome);
    std::string dados = substitui(kDados, ":layout", std::to_string(layout));
    dados = substitui(dados, ":pasta", "'" + pasta + "'");
    dados = substitui(dados, ":itens", std::to_string(kItens));
    db.exec(bench::kCadastrosComuns);
    db.exec(substitui(dados, ":n", std::to_string(pedidos)));

    const Piso piso = medePiso(db, pathfind, raiz.path().toStdString());

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto ws = std::make_unique<bench::WorkspaceBench>(db.conninfo());
    platform::ui::ScriptedDialogs& dialogs = ws->dialogs;
    integracao::Modulo* modulo = &ws->modulo();
    integracao::TF_IntegracaoPedidosRoteirizacao* janela = ws->janela;

    // Every run starts from the same state: no integration row, an empty
    // folder, the pending list reloaded and every row ticked.
    const auto prepara = [&] {
        platform::db::Query q(modulo->db());
        q.setSql("delete from nimbo_ven.pedido_integracao");
        q.execSql();
        QDir(QString::fromStdString(pasta)).removeRecursively();
        janela->B_Localizar->click();
        janela->tabPedidoPendente->b_SelecionarTodos->click();
        QApplication::processEvents();
        dialogs.expectConfirm(true);
        // One message at the end lists the files written.
        dialogs.expectInformation(
            platform::ui::TextMatch::contains(QStringLiteral("Arquivos gerados com sucesso!")));
    };
    prepara();
    const int marcados = janela->cxGridPendentes->visibleRowCount();
    const double memoriaAntes = bench::peakRssMiB();
    double memoria = memoriaAntes;

    constexpr int kRodadas = 3;
    double melhor = 1e300;
    double proprio = 0;  // Gerar's own peak, MiB
    bool certo = true;
    for (int r = 0; r < kRodadas; ++r) {
        if (r > 0) {
            prepara();
        }
        memoria = std::max(memoria, bench::statusMiB("VmHWM"));
        const double residente = bench::statusMiB("VmRSS");
        if (!bench::resetPeakRss()) {
            std::fprintf(stderr, "%s: the peak memory cannot be reset here\n", nome);
            proprio = -1;
        }
        const double ms = bench::bestMs(1, [&] { janela->B_Gerar->click(); });
        melhor = std::min(melhor, ms);
        const double pico = bench::statusMiB("VmHWM");
        memoria = std::max(memoria, pico);
        if (proprio >= 0) {
            proprio = std::max(proprio, pico - residente);
        }
        platform::db::Query q(modulo->db());
        q.setSql("select count(*) as n from nimbo_ven.pedido_integracao");
        q.open();
        const long long integrados = q.fieldByName("N").toInt();
        const int arquivos = static_cast<int>(QDir(QString::fromStdString(pasta)).count()) - 2;
        if (!dialogs.verifyDone() || integrados != pedidos || arquivos != 3) {
            std::fprintf(stderr, "run %d: %lld integration rows of %d, %d files\n", r + 1,
                         integrados, pedidos, arquivos);
            for (const auto& c : dialogs.calls()) {
                std::fprintf(stderr, "  dialog: %s\n", c.text.toStdString().c_str());
            }
            certo = false;
        }
    }
    // ERP_BENCH_GUARDA=<folder>: the files of the last run are kept there, to
    // be compared byte for byte with those of another build.
    if (const char* guarda = std::getenv("ERP_BENCH_GUARDA")) {
        QDir().mkpath(QString::fromUtf8(guarda));
        const QDir origem(QString::fromStdString(pasta));
        for (const QString& nome : origem.entryList(QDir::Files)) {
            const QString destino = QDir(QString::fromUtf8(guarda)).filePath(nome);
            QFile::remove(destino);
            QFile::copy(origem.filePath(nome), destino);
        }
    }

    ws.reset();

    char figuras[500];
    std::snprintf(figuras, sizeof figuras,
                  "Gerar of %d ticked orders (%d items each)%s in %.1f ms, peak %.0f MiB "
                  "(%.0f MiB before Gerar), its own peak %.0f MiB; floor (%d rows by plain "
                  "SELECTs to a file) %.1f ms, peak %.0f MiB",
                  marcados, kItens, certo ? "" : " [WRONG OUTPUT]", melhor, memoria, memoriaAntes,
                  proprio, piso.linhas, piso.ms, piso.picoMiB);
    return bench::reportWithMemory(nome, figuras, melhor, piso.ms, 1.25, proprio, piso.picoMiB, 2.0,
                                   certo);
}

}  // namespace bench::gerar
