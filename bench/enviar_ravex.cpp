// "Envia Pedido" of the route planner at scale: 2,000 orders of 500 new
// clients (four client types, all in one state), 5 items each over 200 new
// products, sent to the route planner's simulator. Everything is new, so the
// run registers the types, each client's state and city, the clients, the
// products, the orders and their items. Timed beside the floor: the very
// requests of the run (same count, methods, paths and bodies) sent again one
// after the other through the same HTTP client to a fresh simulator, with
// nothing else done between them.
//
// After the run every order must have its integration row marked sent and
// every item its id, and the simulator must have received exactly the
// expected requests; otherwise the benchmark fails.
//
// Besides the figures it prints where the run's time goes: waiting on HTTP
// (by kind of request), waiting on the database (by statement) and the rest.
#include <dlfcn.h>
#include <libpq-fe.h>
#include <sys/socket.h>

#include <QApplication>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_util.h"
#include "enviar_comum.h"
#include "monitoring/cadeias_monitoramento.h"
#include "monitoring/log_tela.h"
#include "monitoring/monitoramento_viagens.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/net/http_client.h"
#include "platform/ui/scripted_dialogs.h"
#include "sim/demo.h"
#include "sim/ravex.h"
#include "testdb.h"

// The time the process waits on the database, by statement: the bench's own
// PQexecParams and PQexec stand before the library's (the module links
// against libpq dynamically), time the call and hand it on.
namespace {

struct ParcelaSql {
    long long vezes = 0;
    double ms = 0;
};
std::map<std::string, ParcelaSql>& porComando() {
    static std::map<std::string, ParcelaSql> mapa;
    return mapa;
}
double gEsperaBancoMs = 0;
long long gComandos = 0;

// The statement's first words, blanks collapsed.
std::string rotulo(const char* comando) {
    std::string out;
    for (const char* c = comando; *c != '\0' && out.size() < 90; ++c) {
        const bool branco = *c == ' ' || *c == '\n' || *c == '\t' || *c == '\r';
        if (!branco) {
            out += *c;
        } else if (!out.empty() && out.back() != ' ') {
            out += ' ';
        }
    }
    return out;
}

template <class F>
PGresult* medeComando(const char* comando, F&& chama) {
    const auto t0 = std::chrono::steady_clock::now();
    PGresult* r = chama();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ParcelaSql& p = porComando()[rotulo(comando)];
    ++p.vezes;
    p.ms += ms;
    gEsperaBancoMs += ms;
    ++gComandos;
    return r;
}

}  // namespace

extern "C" PGresult* PQexecParams(PGconn* conn, const char* command, int nParams,
                                  const Oid* paramTypes, const char* const* paramValues,
                                  const int* paramLengths, const int* paramFormats,
                                  int resultFormat) {
    using Real = PGresult* (*)(PGconn*, const char*, int, const Oid*, const char* const*,
                               const int*, const int*, int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "PQexecParams"));
    return medeComando(command, [&] {
        return real(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats,
                    resultFormat);
    });
}

// Prepared statements: the text is remembered by name at PQprepare, which
// counts with its statement (one parse and plan).
namespace {
std::map<std::string, std::string>& textosPreparados() {
    static std::map<std::string, std::string> mapa;
    return mapa;
}
}  // namespace

extern "C" PGresult* PQprepare(PGconn* conn, const char* stmtName, const char* query, int nParams,
                               const Oid* paramTypes) {
    using Real = PGresult* (*)(PGconn*, const char*, const char*, int, const Oid*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "PQprepare"));
    textosPreparados()[stmtName] = query;
    const std::string rotuloPreparo = std::string("(prepare) ") + query;
    return medeComando(rotuloPreparo.c_str(),
                       [&] { return real(conn, stmtName, query, nParams, paramTypes); });
}

extern "C" PGresult* PQexecPrepared(PGconn* conn, const char* stmtName, int nParams,
                                    const char* const* paramValues, const int* paramLengths,
                                    const int* paramFormats, int resultFormat) {
    using Real =
        PGresult* (*)(PGconn*, const char*, int, const char* const*, const int*, const int*, int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "PQexecPrepared"));
    const std::string texto = textosPreparados()[stmtName];
    return medeComando(texto.c_str(), [&] {
        return real(conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat);
    });
}

// Statements sent in a pipeline (writes sent ahead without waiting, reads
// sent together with a lock), their results collected later: the time spent
// waiting for them, and what was sent, by statement.
double gEsperaAdiadosMs = 0;
long long gAdiados = 0;
std::map<std::string, long long>& noPipeline() {
    static std::map<std::string, long long> mapa;
    return mapa;
}

extern "C" int PQsendQueryParams(PGconn* conn, const char* command, int nParams,
                                 const Oid* paramTypes, const char* const* paramValues,
                                 const int* paramLengths, const int* paramFormats,
                                 int resultFormat) {
    using Real = int (*)(PGconn*, const char*, int, const Oid*, const char* const*, const int*,
                         const int*, int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "PQsendQueryParams"));
    if (PQpipelineStatus(conn) != PQ_PIPELINE_OFF) {  // not PQexecParams' own
        ++noPipeline()[rotulo(command)];
    }
    return real(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats,
                resultFormat);
}

extern "C" int PQsendPrepare(PGconn* conn, const char* stmtName, const char* query, int nParams,
                             const Oid* paramTypes) {
    using Real = int (*)(PGconn*, const char*, const char*, int, const Oid*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "PQsendPrepare"));
    textosPreparados()[stmtName] = query;
    return real(conn, stmtName, query, nParams, paramTypes);
}

extern "C" int PQsendQueryPrepared(PGconn* conn, const char* stmtName, int nParams,
                                   const char* const* paramValues, const int* paramLengths,
                                   const int* paramFormats, int resultFormat) {
    using Real =
        int (*)(PGconn*, const char*, int, const char* const*, const int*, const int*, int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "PQsendQueryPrepared"));
    if (PQpipelineStatus(conn) != PQ_PIPELINE_OFF) {  // not PQexecPrepared's own
        ++noPipeline()[rotulo(textosPreparados()[stmtName].c_str())];
    }
    return real(conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat);
}

extern "C" int PQpipelineSync(PGconn* conn) {
    using Real = int (*)(PGconn*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "PQpipelineSync"));
    ++gAdiados;
    return real(conn);
}

extern "C" PGresult* PQgetResult(PGconn* conn) {
    using Real = PGresult* (*)(PGconn*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "PQgetResult"));
    if (PQpipelineStatus(conn) == PQ_PIPELINE_OFF) {
        return real(conn);
    }
    const auto t0 = std::chrono::steady_clock::now();
    PGresult* r = real(conn);
    gEsperaAdiadosMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return r;
}

extern "C" PGresult* PQexec(PGconn* conn, const char* query) {
    using Real = PGresult* (*)(PGconn*, const char*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "PQexec"));
    return medeComando(query, [&] { return real(conn, query); });
}

namespace {

using enviar::kClientes;
using enviar::kItens;
using enviar::kPedidos;

constexpr double kAlvo = 1.5;

// The client the window sends through, timing what it spends in HTTP by
// kind of request ("POST /api/pedido/:id/item" and the like).
class HttpMedido : public platform::net::HttpTransport {
public:
    explicit HttpMedido(platform::net::HttpTransport& real) : real_(real) {}

    platform::net::HttpResponse send(const platform::net::HttpRequest& request) override {
        const auto t0 = std::chrono::steady_clock::now();
        auto r = real_.send(request);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        Parcela& p = porTipo[tipo(request)];
        ++p.vezes;
        p.ms += ms;
        total += ms;
        return r;
    }

    // Requests that travel together: the batch's wall time, shared among
    // its requests.
    void sendAll(const std::vector<platform::net::HttpRequest>& requests, int maxInFlight,
                 const platform::net::HttpOutcomeHandler& done) override {
        const auto t0 = std::chrono::steady_clock::now();
        real_.sendAll(requests, maxInFlight, done);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        for (const auto& r : requests) {
            Parcela& p = porTipo[tipo(r) + " (together)"];
            ++p.vezes;
            p.ms += ms / static_cast<double>(requests.size());
        }
        total += ms;
    }

    struct Parcela {
        int vezes = 0;
        double ms = 0;
    };
    std::map<std::string, Parcela> porTipo;
    double total = 0;

private:
    // Method and path with numbers as ":id" and without the query.
    static std::string tipo(const platform::net::HttpRequest& r) {
        std::string caminho = r.url.substr(r.url.find('/', r.url.find("//") + 2));
        caminho = caminho.substr(0, caminho.find('?'));
        std::string out = platform::net::methodName(r.method);
        out += ' ';
        for (std::size_t i = 0; i < caminho.size();) {
            if (caminho[i] >= '0' && caminho[i] <= '9') {
                out += ":id";
                while (i < caminho.size() && caminho[i] >= '0' && caminho[i] <= '9') {
                    ++i;
                }
            } else {
                out += caminho[i++];
            }
        }
        return out;
    }

    platform::net::HttpTransport& real_;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    sim::RavexSimulator ravex;
    ravex.start();

    testsupport::TestDatabase banco("bench_enviar_ravex");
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
    HttpMedido medido(http);
    platform::ui::ScriptedDialogs dialogs;
    dialogs.setFailureHook([](const QString& m) {
        std::fprintf(stderr, "enviar-ravex: unexpected dialog: %s\n", m.toUtf8().constData());
    });

    porComando().clear();
    noPipeline().clear();
    gEsperaBancoMs = 0;
    gComandos = 0;
    gEsperaAdiadosMs = 0;
    gAdiados = 0;
    std::unique_ptr<integracao::MonitoramentoViagens> janela;
    bool executou = false;
    const double tempo = bench::bestMs(1, [&] {
        janela = std::make_unique<integracao::MonitoramentoViagens>(db, medido, dialogs);
        janela->defineCadeias(integracao::cadeiasPadrao(*janela));
        janela->vCodigoEmpresa = 1;
        janela->FormShow();
        executou = janela->executaBotao(integracao::Operacao::EnviaPedido);
    });
    const double esperaBanco = gEsperaBancoMs;
    const long long comandos = gComandos;
    std::vector<std::pair<std::string, ParcelaSql>> comandosRun(porComando().begin(),
                                                                porComando().end());
    std::vector<std::pair<std::string, long long>> pipelineRun(noPipeline().begin(),
                                                               noPipeline().end());

    const std::vector<sim::Request> gravadas = ravex.requests();
    if (!enviar::fezTudo("enviar-ravex", db, executou, *janela, dialogs, gravadas)) {
        return 1;
    }

    // The floor: the same requests to a simulator that knows nothing yet,
    // so that it hands out the same ids (the items' paths name them).
    ravex.reset();
    const std::vector<platform::net::HttpRequest> piso =
        enviar::comoPiso(gravadas, ravex.baseUrl(), ravex.validToken());
    int recusadas = 0;
    const double tempoPiso = bench::bestMs(1, [&] {
        for (const auto& r : piso) {
            if (http.send(r).status != 200) {
                ++recusadas;
            }
        }
    });
    if (recusadas > 0) {
        std::fprintf(stderr, "enviar-ravex: %d requests of the floor refused\n", recusadas);
        return 1;
    }

    // Where the run's time went.
    std::printf(
        "enviar-ravex: run %.0f ms = HTTP %.0f ms + database %.0f ms + the rest %.0f ms; floor "
        "%.3f ms per request, %.3f in the run\n",
        tempo, medido.total, esperaBanco, tempo - medido.total - esperaBanco,
        tempoPiso / static_cast<double>(piso.size()),
        medido.total / static_cast<double>(gravadas.size()));
    std::printf(
        "enviar-ravex: of the rest, %.0f ms waiting on the %lld statements sent in a pipeline "
        "(writes sent ahead, reads sent with a lock)\n",
        gEsperaAdiadosMs, gAdiados);
    std::printf("enviar-ravex: %lld statements (%.1f per order, %.1f per request)\n", comandos,
                static_cast<double>(comandos) / kPedidos,
                static_cast<double>(comandos) / static_cast<double>(gravadas.size()));
    for (const auto& [tipo, p] : medido.porTipo) {
        std::printf("enviar-ravex:   %6d x %-34s %7.0f ms (%.3f ms each)\n", p.vezes, tipo.c_str(),
                    p.ms, p.ms / p.vezes);
    }
    std::sort(comandosRun.begin(), comandosRun.end(),
              [](const auto& a, const auto& b) { return a.second.ms > b.second.ms; });
    for (std::size_t i = 0; i < comandosRun.size() && i < 12; ++i) {
        const auto& [texto, p] = comandosRun[i];
        std::printf("enviar-ravex:   %6lld x %7.0f ms (%.3f ms each) %.60s\n", p.vezes, p.ms,
                    p.ms / static_cast<double>(p.vezes), texto.c_str());
    }
    std::sort(pipelineRun.begin(), pipelineRun.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    for (std::size_t i = 0; i < pipelineRun.size() && i < 12; ++i) {
        std::printf("enviar-ravex:   %6lld x in a pipeline %.60s\n", pipelineRun[i].second,
                    pipelineRun[i].first.c_str());
    }
    char figuras[240];
    std::snprintf(figuras, sizeof figuras,
                  "%d orders of %d new clients, %d items each: run %.0f ms, floor of the same "
                  "%zu requests one at a time %.0f ms",
                  kPedidos, kClientes, kItens, tempo, gravadas.size(), tempoPiso);
    return bench::report("enviar-ravex", figuras, tempo, tempoPiso, kAlvo);
}
