// "Envia Pedido" of the same 2,000 orders as enviar-ravex, with the route
// planner's simulator answering each request after 50 ms, as a planner's
// network does. The run sends the orders in levas of the module's default
// setting ([Ravex] PedidosSimultaneos; another number may be given as the
// first argument). Timed beside the floor: the very requests of the run sent
// again one after the other through the same HTTP client at the same
// latency. One at a time they take some ten minutes; the floor sends the
// first kPiso of them and scales by their number, and says so.
//
// After the run every order must have its integration row marked sent and
// every item its id, and the simulator must have received exactly the
// expected requests; otherwise the benchmark fails.
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_util.h"
#include "data/datamodule_library.h"
#include "enviar_comum.h"
#include "monitoring/cadeias_monitoramento.h"
#include "monitoring/monitoramento_viagens.h"
#include "platform/db/connection.h"
#include "platform/net/http_client.h"
#include "platform/ui/scripted_dialogs.h"
#include "sim/network.h"
#include "sim/ravex.h"
#include "testdb.h"

namespace {

constexpr int kLatenciaMs = 50;
constexpr double kAlvo = 0.35;
// Requests of the floor sent one at a time (of some 12,700).
constexpr std::size_t kPiso = 600;

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    int simultaneos = integracao::ConfiguracaoModulo{}.pedidosSimultaneosRavex;
    if (argc > 1) {
        simultaneos = std::atoi(argv[1]);
        if (simultaneos < 1) {
            std::fprintf(stderr, "enviar-ravex-50ms: orders at once must be 1 or more\n");
            return 2;
        }
    }
    sim::RavexSimulator ravex;
    ravex.start();
    sim::NetworkProfile rede;
    rede.latencyMs = kLatenciaMs;
    ravex.setNetworkProfile(rede);

    testsupport::TestDatabase banco("bench_enviar_ravex_50ms");
    banco.exec(enviar::semente());
    platform::db::Connection db;
    db.setParams({"SERVER NAME=" + banco.conninfo()});
    db.open();
    enviar::registraApi(db, ravex.baseUrl());
    // The ticked orders: the keyed value set is per session, so on the
    // window's own connection.
    db.exec(
        "insert into nimbo.clausula_in (chave, numero) "
        "select 1, sequencial_pedido from nimbo_ven.pedido");
    platform::net::HttpClient http;
    platform::ui::ScriptedDialogs dialogs;
    dialogs.setFailureHook([](const QString& m) {
        std::fprintf(stderr, "enviar-ravex-50ms: unexpected dialog: %s\n", m.toUtf8().constData());
    });

    integracao::MonitoramentoViagens janela(db, http, dialogs);
    bool executou = false;
    const double tempo = bench::bestMs(1, [&] {
        janela.defineCadeias(integracao::cadeiasPadrao(janela));
        janela.pedidosSimultaneos = simultaneos;
        janela.vCodigoEmpresa = 1;
        janela.FormShow();
        executou = janela.executaBotao(integracao::Operacao::EnviaPedido);
    });
    const std::vector<sim::Request> gravadas = ravex.requests();
    if (!enviar::fezTudo("enviar-ravex-50ms", db, executou, janela, dialogs, gravadas)) {
        return 1;
    }

    // The floor: the first requests again, one at a time, to a simulator
    // that knows nothing yet, so that it hands out the same ids (the items'
    // paths name them), at the same latency.
    ravex.reset();
    ravex.setNetworkProfile(rede);
    std::vector<platform::net::HttpRequest> piso =
        enviar::comoPiso(gravadas, ravex.baseUrl(), ravex.validToken());
    piso.resize(std::min(piso.size(), kPiso));
    int recusadas = 0;
    const double tempoParte = bench::bestMs(1, [&] {
        for (const auto& r : piso) {
            if (http.send(r).status != 200) {
                ++recusadas;
            }
        }
    });
    if (recusadas > 0) {
        std::fprintf(stderr, "enviar-ravex-50ms: %d requests of the floor refused\n", recusadas);
        return 1;
    }
    const double porPedido = tempoParte / static_cast<double>(piso.size());
    const double tempoPiso = porPedido * static_cast<double>(gravadas.size());

    std::printf(
        "enviar-ravex-50ms: %d orders at once; %zu requests in %.0f ms, %.1f ms per request "
        "(the floor %.1f ms, measured on the first %zu one at a time and scaled to all %zu)\n",
        simultaneos, gravadas.size(), tempo, tempo / static_cast<double>(gravadas.size()),
        porPedido, piso.size(), gravadas.size());
    char figuras[240];
    std::snprintf(figuras, sizeof figuras,
                  "%d orders of %d new clients, %d items each, %d ms per reply, %d at once: run "
                  "%.0f ms, floor of the same %zu requests one at a time %.0f ms (scaled)",
                  enviar::kPedidos, enviar::kClientes, enviar::kItens, kLatenciaMs, simultaneos,
                  tempo, gravadas.size(), tempoPiso);
    return bench::report("enviar-ravex-50ms", figuras, tempo, tempoPiso, kAlvo);
}
