// The host program: plays the ERP around the routing-integration module.
//
//   host [--db CONNINFO] [--idioma 1|2|3] [--empresa N] [--nao-modal]
//        [--biblioteca PATH] [--captura FILE.png --apos MS [--localizar]]
//
// It connects to the database, writes the hand-over rows, loads the library
// with dlopen and calls DBSync, Ex_F_IntegracaoPedidosRoteirizacao and
// LibExit, as the ERP does.
#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>
#include <libpq-fe.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using DBSyncFn = void (*)(void*, void*, void*);
using AbreFn = void (*)(void*, std::uintptr_t);
using LibExitFn = void (*)();

bool exec(PGconn* c, const char* sql, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) {
        values.push_back(p.c_str());
    }
    PGresult* r = PQexecParams(c, sql, static_cast<int>(values.size()), nullptr, values.data(),
                               nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) {
        std::fprintf(stderr, "host: %s", PQresultErrorMessage(r));
    }
    PQclear(r);
    return ok;
}

// The conninfo without its password: the hand-over rows never carry secrets.
std::string semSenha(PGconn* c) {
    std::string out;
    PQconninfoOption* opts = PQconninfo(c);
    for (PQconninfoOption* o = opts; o && o->keyword; ++o) {
        const std::string k = o->keyword;
        if (!o->val || !*o->val || k == "password") {
            continue;
        }
        if (k != "host" && k != "port" && k != "dbname" && k != "user") {
            continue;
        }
        out += (out.empty() ? "" : " ") + k + "=" + o->val;
    }
    PQconninfoFree(opts);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    auto app = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName("host");
    QCommandLineParser cli;
    cli.setApplicationDescription("ERP de teste: abre a Integração Roteirização");
    cli.addHelpOption();
    cli.addOptions({
        {"db", "Conexão libpq (conninfo).", "conninfo", "dbname=erp"},
        {"idioma", "Idioma: 1 português, 2 espanhol, 3 inglês.", "n", "1"},
        {"empresa", "Empresa padrão da sessão.", "n", "1"},
        {"nao-modal", "Abre a janela sem bloquear (sem conferir o relógio)."},
        {"biblioteca", "Caminho da biblioteca do módulo.", "path", MODULE_LIBRARY_PATH},
        {"captura", "Salva uma imagem da janela e encerra.", "png"},
        {"apos", "Milissegundos antes da captura.", "ms", "1500"},
        {"localizar", "Na captura, pressiona Localizar antes de tirar a imagem."},
    });
    cli.process(*app);

    PGconn* conn = PQconnectdb(cli.value("db").toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "host: não foi possível conectar: %s", PQerrorMessage(conn));
        PQfinish(conn);
        return 2;
    }
    const char* user = PQuser(conn);
    const bool rows = exec(conn,
                           "insert into nimbo.nimbo_session (name, c_value, n_value) values "
                           "('*BDE*SERVER NAME', $1, 1), ('*BDE*USER NAME', $2, 2), "
                           "('*BDE*LANGUAGE', $3, 3), ('*BDE*DEFAULT COMPANY', $4, 4)",
                           {semSenha(conn), user ? user : "", cli.value("idioma").toStdString(),
                            cli.value("empresa").toStdString()}) &&
                      exec(conn, "select nimbo.pkg_nimbo_set_empresa($1::numeric)",
                           {cli.value("empresa").toStdString()});
    if (!rows) {
        PQfinish(conn);
        return 2;
    }

    void* lib = dlopen(cli.value("biblioteca").toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "host: %s\n", dlerror());
        PQfinish(conn);
        return 2;
    }
    auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(lib, "DBSync"));
    auto abre = reinterpret_cast<AbreFn>(dlsym(lib, "Ex_F_IntegracaoPedidosRoteirizacao"));
    auto libExit = reinterpret_cast<LibExitFn>(dlsym(lib, "LibExit"));
    if (!dbSync || !abre || !libExit) {
        std::fprintf(stderr, "host: a biblioteca não exporta as três entradas\n");
        dlclose(lib);
        PQfinish(conn);
        return 2;
    }

    int rc = 0;
    dbSync(nullptr, conn, nullptr);
    const QString captura = cli.value("captura");
    if (!captura.isEmpty()) {
        // Headless run: open modeless, take a picture of the window, leave.
        abre(nullptr, 0);
        if (cli.isSet("localizar")) {
            // Press the button as the planner would, once the window is up.
            QTimer::singleShot(0, [] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    auto* localizar = w->findChild<QAbstractButton*>(QStringLiteral("B_Localizar"));
                    if (w->isVisible() && localizar) {
                        localizar->click();
                        return;
                    }
                }
                std::fprintf(stderr, "host: botão Localizar não encontrado\n");
            });
        }
        QTimer::singleShot(cli.value("apos").toInt(), [&] {
            QWidget* janela = QApplication::activeWindow();
            if (!janela) {
                const auto tops = QApplication::topLevelWidgets();
                for (QWidget* w : tops) {
                    if (w->isVisible()) {
                        janela = w;
                    }
                }
            }
            if (!janela || !janela->grab().save(captura)) {
                std::fprintf(stderr, "host: captura falhou\n");
                rc = 1;
            } else {
                std::printf("host: captura em %s\n", captura.toUtf8().constData());
            }
            QApplication::closeAllWindows();
            QApplication::quit();
        });
        app->exec();
    } else if (cli.isSet("nao-modal")) {
        abre(nullptr, 0);
        app->exec();
    } else {
        abre(nullptr, 1);
    }
    libExit();
    // The application object goes before the library: its clean-up still
    // reaches objects whose code lives in the library.
    app.reset();
    dlclose(lib);
    PQfinish(conn);
    return rc;
}
