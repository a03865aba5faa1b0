// Localizar at scale: a period holding 20,000 pending orders of 5 items each
// (plus as many orders outside it). Times the button until the pending grid
// holds every row and has painted, beside the same SELECT run alone through
// libpq (the floor), and the peak memory; then times grid interactions at
// that size: scrolling page by page, ticking rows one by one with the mouse
// path, "Selecionar Todos" and "Inverter Seleção".
#include <libpq-fe.h>

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>

#include <cstdio>
#include <memory>
#include <string>

#include "bench_util.h"
#include "platform/db/query.h"
#include "platform/ui/data_grid.h"
#include "testdb.h"
#include "workspace/aba_pendentes.h"
#include "workspace/campo_data.h"
#include "workspace/integracao_pedidos_roteirizacao.h"
#include "workspace/sql_pedidos.h"
#include "workspace_bench.h"

namespace {

constexpr int kPedidos = 20000;

// Company 1 filters by issue date; its orders of March 2026 are pending, those
// of February lie outside the period; one in ten customers receives at a
// delivery place, one in fifty orders is already sent (besides
// bench::kCadastrosComuns).
const char* const kDados = R"SQL(
insert into nimbo_ven.parametros (codigo_empresa, layout_exportacao_dados, roteirizar_pedidos,
    roteirizar_pedidos_filtro) values (1, 3, 'L', 'E');
insert into nimbo_fin.representante (codigo_representante, razao_social, nome_fantasia)
    select g, 'Representante ' || g, 'Rep ' || g from generate_series(1, 30) g;
insert into nimbo_ven.categoria_pedido (sequencial_categoria_pedido, descricao,
    consulta_sit_cliente_sefaz) values (1, 'Venda', 1);
insert into nimbo_fin.cliente (codigo_cliente, razao_social, nome_fantazia, cgc, endereco,
    numero, bairro, cidade, uf, cep, id_entidade, sequencial_regiao_venda,
    sequencial_tipo_cliente, id_setor_entrega)
    select g, 'Cliente Comercial ' || g || ' Ltda', 'Fantasia do cliente ' || g,
           lpad(g::text, 14, '0'), 'Rua ' || g, (g % 900)::text, 'Bairro ' || (g % 97),
           'Cidade ' || (g % 50), case when g % 7 = 0 then 'MG' else 'SP' end,
           lpad((g * 7)::text, 5, '0') || '-000', g, 1 + g % 20, 1, 1 + g % 10
      from generate_series(1, 2000) g;
insert into nimbo_fin.local_entrega (sequencial_local_entrega, codigo_cliente, endereco, numero,
    bairro, cidade, uf, cep)
    select g, g * 10, 'Rodovia ' || g, null, 'Distrito ' || g, 'Cidade ' || g, 'MG', '38000-000'
      from generate_series(1, 200) g;
insert into nimbo_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material,
    codigo_unidade_medida, codigo_unidade_peso, peso_liquido)
    select g, 'P' || g, 'Produto ' || g, 1, case when g % 3 = 0 then 'KG' else 'CX' end,
           case when g % 2 = 0 then 'KG' end, 0.5 + g % 9
      from generate_series(1, 50) g;
insert into nimbo_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente,
    sequencial_local_entrega, codigo_representante, sequencial_categoria_pedido, situacao,
    fechado, data_emissao, data_entrega, observacao_pedido)
    select g, 1, g, 1 + g % 2000,
           case when g % 10 = 0 and (1 + g % 2000) % 10 = 0 then (1 + g % 2000) / 10 end,
           1 + g % 30, 1, 'L', 1,
           case when g <= :n then timestamp '2026-03-01' + (g % 31) * interval '1 day'
                else timestamp '2026-02-01' + (g % 28) * interval '1 day' end,
           timestamp '2026-04-01', case when g % 4 = 0 then 'Entregar de manhã' end
      from generate_series(1, 2 * :n) g;
insert into nimbo_ven.item_pedido (sequencial_pedido, sequencial_produto, quantidade,
    tipo_unidade_medida, valor_unitario, peso_medio_estoque, expedido, quantidade_expedido,
    quantidade_peso, modo_embarque)
    select p, 1 + (p * 5 + i) % 50, 1 + (p + i) % 12, case when i % 2 = 0 then 'U' else 'K' end,
           2.5 + i, case when i = 3 then 1.5 end, case when p % 3 = 0 then 1 else 0 end,
           case when p % 3 = 0 then (p + i) % 12 end, null, 'N'
      from generate_series(1, 2 * :n) p, generate_series(1, 5) i;
insert into nimbo_ven.pedido_integracao (id_pedido_integracao, sequencial_pedido,
    situacao_pedido, situacao_integracao, nome_arquivo)
    select g, g * 50, 'L', 'E', 'PEDIDOS.txt' from generate_series(1, 2 * :n / 50) g;
analyze;
)SQL";

std::string comN(std::string sql, int n) {
    for (auto at = sql.find(":n"); at != std::string::npos; at = sql.find(":n", at)) {
        sql.replace(at, 2, std::to_string(n));
    }
    return sql;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The orders of March beyond the ones sent (one in fifty).
    const int esperados = kPedidos - kPedidos / 50;

    testsupport::TestDatabase db("bench_localizar");
    db.exec(bench::kCadastrosComuns);
    db.exec(comN(kDados, kPedidos));

    // The floor: the list's statement alone through libpq.
    const platform::db::ParsedSql sql = platform::db::parseNamedParameters(
        integracao::sqlListaPedidos(integracao::TipoLista::Pendentes));
    PGconn* raw = PQconnectdb(db.conninfo().c_str());
    const double piso = bench::bestMs(5, [&] {
        std::vector<const char*> valores;
        for (const std::string& nome : sql.names) {
            valores.push_back(nome == "CODIGO_EMPRESA" ? "1"
                              : nome == "DATA_INICIAL" ? "2026-03-01 00:00:00"
                                                       : "2026-03-31 00:00:00");
        }
        PGresult* r = PQexecParams(raw, sql.text.c_str(), static_cast<int>(valores.size()), nullptr,
                                   valores.data(), nullptr, nullptr, 0);
        if (PQntuples(r) != esperados) {
            std::fprintf(stderr, "libpq: %d rows, expected %d (%s)\n", PQntuples(r), esperados,
                         PQresultErrorMessage(r));
        }
        PQclear(r);
    });
    PQfinish(raw);

    // The workspace as the host opens it.
    auto ws = std::make_unique<bench::WorkspaceBench>(db.conninfo());
    auto* janela = ws->janela;
    platform::ui::DataGrid& grade = *janela->cxGridPendentes;
    const double memoriaAntes = bench::peakRssMiB();

    int linhas = 0;
    const double tempo = bench::bestMs(5, [&] {
        janela->B_Localizar->click();
        QApplication::processEvents();  // the grid paints its first page
        linhas = grade.visibleRowCount();
    });
    if (linhas != esperados) {
        std::fprintf(stderr, "grid: %d rows, expected %d\n", linhas, esperados);
    }
    const double memoria = bench::peakRssMiB();

    // Grid interactions at that size.
    QTableView* visao = grade.view();
    QScrollBar* barra = visao->verticalScrollBar();
    int paginas = 0;
    const double rolagem = bench::bestMs(1, [&] {
        barra->setValue(0);
        for (; barra->value() < barra->maximum(); ++paginas) {
            barra->triggerAction(QAbstractSlider::SliderPageStepAdd);
            visao->viewport()->repaint();
        }
    });
    const int coluna = janela->tabPedidoPendente->colunaSelecionado();
    QAbstractItemModel* modelo = visao->model();
    constexpr int kMarcas = 1000;
    const double marcar = bench::bestMs(1, [&] {
        for (int i = 0; i < kMarcas; ++i) {
            const QModelIndex celula = modelo->index(i * (linhas / kMarcas), coluna);
            visao->setCurrentIndex(celula);
            modelo->setData(celula, Qt::Checked, Qt::CheckStateRole);
            visao->viewport()->repaint();
        }
    });
    const double todos = bench::bestMs(3, [&] {
        janela->tabPedidoPendente->b_SelecionarTodos->click();
        QApplication::processEvents();
    });
    const double inverter = bench::bestMs(3, [&] {
        janela->tabPedidoPendente->b_InverterSelecao->click();
        QApplication::processEvents();
    });

    std::printf(
        "localizar: grid interactions at %d rows: scroll %d pages %.1f ms (%.2f ms/page), "
        "%d ticks %.1f ms (%.3f ms/tick), Selecionar Todos %.1f ms, "
        "Inverter Seleção %.1f ms\n",
        linhas, paginas, rolagem, paginas ? rolagem / paginas : 0.0, kMarcas, marcar,
        marcar / kMarcas, todos, inverter);

    ws.reset();

    char figuras[256];
    std::snprintf(figuras, sizeof figuras,
                  "%d pending orders (5 items each) in the grid in %.1f ms (SELECT alone through "
                  "libpq %.1f ms), peak %.0f MiB (%.0f MiB before Localizar)",
                  linhas, tempo, piso, memoria, memoriaAntes);
    return bench::report("localizar", figuras, tempo, piso, 1.5);
}
