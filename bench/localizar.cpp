// Localizar at scale: the demo data of 100,000 orders (20,000 per company,
// nimbo_demo.gerar_dados, which gathers the statistics at its end), the
// clock at 31/03/2026 10:00 and company 1, which filters by issue date, over
// its default period (the last 30 days). Times the button until the pending
// grid holds every row and has painted, beside a plain reference query over
// the same tables: the company's closed orders of the period with the status
// it routes, with their customers, delivery places, representatives and the
// item sums of one grouped pass. Also times the list's SELECT alone through
// libpq and the peak memory; then times grid interactions at that size:
// scrolling page by page, ticking rows one by one with the mouse path,
// "Selecionar Todos" and "Inverter Seleção".
#include <libpq-fe.h>

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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

constexpr int kPedidosPorEmpresa = 20000;
// The workspace's clock and the period that it opens with.
const char* const kAgora = "2026-03-31 10:00:00";
const char* const kInicio = "2026-03-01 00:00:00";
const char* const kFim = "2026-03-31 00:00:00";

// The reference: plain joins and one grouped pass over the items of the
// company's orders of the period. $1 company, $2 and $3 the period.
const char* const kReferencia = R"SQL(
SELECT PD.SEQUENCIAL_PEDIDO, PD.SITUACAO, PD.DATA_EMISSAO, PD.DATA_ENTREGA, PD.OBSERVACAO_PEDIDO,
       C.CODIGO_CLIENTE, C.RAZAO_SOCIAL, C.NOME_FANTAZIA, C.CGC, C.ENDERECO, C.NUMERO, C.BAIRRO,
       C.CIDADE, C.UF, C.CEP, L.ENDERECO AS ENDERECO_LOCAL, L.NUMERO AS NUMERO_LOCAL,
       L.BAIRRO AS BAIRRO_LOCAL, L.CIDADE AS CIDADE_LOCAL, L.UF AS UF_LOCAL, L.CEP AS CEP_LOCAL,
       RP.CODIGO_REPRESENTANTE, RP.NOME_FANTASIA, T.QUANTIDADE, T.PESO, T.VALOR
  FROM NIMBO_VEN.PEDIDO PD
  JOIN NIMBO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PD.CODIGO_CLIENTE
  LEFT JOIN NIMBO_FIN.LOCAL_ENTREGA L ON L.SEQUENCIAL_LOCAL_ENTREGA = PD.SEQUENCIAL_LOCAL_ENTREGA
  JOIN NIMBO_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = PD.CODIGO_REPRESENTANTE
  JOIN (SELECT IT.SEQUENCIAL_PEDIDO, SUM(IT.QUANTIDADE) AS QUANTIDADE,
               SUM(IT.QUANTIDADE * COALESCE(IT.PESO_MEDIO_ESTOQUE, 0)) AS PESO,
               SUM(IT.QUANTIDADE * IT.VALOR_UNITARIO) AS VALOR
          FROM NIMBO_VEN.PEDIDO P
          JOIN NIMBO_VEN.ITEM_PEDIDO IT ON IT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
         WHERE P.CODIGO_EMPRESA = $1 AND P.DATA_EMISSAO BETWEEN $2 AND $3
         GROUP BY IT.SEQUENCIAL_PEDIDO) T ON T.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO
 WHERE PD.CODIGO_EMPRESA = $1 AND PD.DATA_EMISSAO BETWEEN $2 AND $3
   AND PD.FECHADO = 1
   AND PD.SITUACAO = (SELECT ROTEIRIZAR_PEDIDOS FROM NIMBO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = $1)
 ORDER BY PD.SEQUENCIAL_PEDIDO
)SQL";

std::string leArquivo(const std::string& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// One run of a statement through libpq, every row fetched as text, in
// milliseconds; `linhas` gets the row count.
double executaMs(PGconn* c, const std::string& sql, const std::vector<const char*>& valores,
                 int& linhas) {
    return bench::bestMs(1, [&] {
        PGresult* r = PQexecParams(c, sql.c_str(), static_cast<int>(valores.size()), nullptr,
                                   valores.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            std::fprintf(stderr, "libpq: %s\n", PQresultErrorMessage(r));
        }
        linhas = PQntuples(r);
        PQclear(r);
    });
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    testsupport::TestDatabase db("bench_localizar");
    QTemporaryDir pasta;
    db.exec(leArquivo(std::string(ERPDB_DIR) + "/demo_data.sql"));
    db.exec(std::string("select set_config('nimbo.sysdate_fixa', '") + kAgora +
            "', false); select nimbo_demo.gerar_dados(42, " + std::to_string(kPedidosPorEmpresa) +
            ", '" + pasta.path().toStdString() + "')");
    // The rows as a database that has been in use holds them: vacuumed, so
    // that no timed run is the first to visit a fresh row, and written out.
    db.exec("vacuum");
    db.exec("checkpoint");

    // The workspace as the host opens it, and a connection of the benchmark's
    // own for the statements alone.
    auto ws = std::make_unique<bench::WorkspaceBench>(db.conninfo());
    auto* janela = ws->janela;
    platform::ui::DataGrid& grade = *janela->cxGridPendentes;
    const double memoriaAntes = bench::peakRssMiB();
    PGconn* raw = PQconnectdb(db.conninfo().c_str());
    const platform::db::ParsedSql lista = platform::db::parseNamedParameters(
        integracao::sqlListaPedidos(integracao::TipoLista::Pendentes));
    // Bound as abreListaPedidos binds them: the company's filter letter and
    // routed status too.
    PGresult* par = PQexec(raw,
                           "SELECT ROTEIRIZAR_PEDIDOS_FILTRO, ROTEIRIZAR_PEDIDOS "
                           "FROM NIMBO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1");
    const std::string filtro = PQntuples(par) == 1 ? PQgetvalue(par, 0, 0) : "";
    const std::string situacao = PQntuples(par) == 1 ? PQgetvalue(par, 0, 1) : "";
    PQclear(par);
    std::vector<const char*> valores;
    for (const std::string& nome : lista.names) {
        valores.push_back(nome == "CODIGO_EMPRESA"              ? "1"
                          : nome == "DATA_INICIAL"              ? kInicio
                          : nome == "DATA_FINAL"                ? kFim
                          : nome == "ROTEIRIZAR_PEDIDOS_FILTRO" ? filtro.c_str()
                                                                : situacao.c_str());
    }

    // The rounds alternate the four timings, so that whatever else the
    // machine does weighs on each alike; each keeps its best.
    constexpr int kRodadas = 7;
    double referencia = 1e300, consulta = 1e300, aberta = 1e300, tempo = 1e300;
    int linhasReferencia = 0, linhasLista = 0, linhas = 0;
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        referencia = std::min(referencia,
                              executaMs(raw, kReferencia, {"1", kInicio, kFim}, linhasReferencia));
        consulta = std::min(consulta, executaMs(raw, lista.text, valores, linhasLista));
        // The list's statement through the module's query, rows decoded, no grid.
        aberta = std::min(
            aberta, bench::bestMs(1, [&] {
                platform::db::Query q(ws->modulo().db());
                q.setSql(integracao::sqlListaPedidos(integracao::TipoLista::Pendentes));
                integracao::abreListaPedidos(q, platform::Value(1), janela->edtDataInicial->data(),
                                             janela->edtDataFinal->data());
            }));
        tempo = std::min(tempo, bench::bestMs(1, [&] {
                             janela->B_Localizar->click();
                             QApplication::processEvents();  // the grid paints its first page
                             linhas = grade.visibleRowCount();
                         }));
    }
    PQfinish(raw);
    if (linhas != linhasLista || linhas == 0) {
        std::fprintf(stderr, "grid: %d rows, the list's SELECT %d\n", linhas, linhasLista);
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

    char figuras[512];
    std::snprintf(
        figuras, sizeof figuras,
        "%d pending orders of company 1 out of %d in the grid in %.1f ms (the list's "
        "SELECT alone through libpq %.1f ms, through the module's query %.1f ms; reference "
        "query %.1f ms for %d rows), "
        "peak %.0f MiB (%.0f MiB before Localizar)",
        linhas, 5 * kPedidosPorEmpresa, tempo, consulta, aberta, referencia, linhasReferencia,
        memoria, memoriaAntes);
    return bench::report("localizar", figuras, tempo, referencia, 1.25);
}
