// The host program: plays the ERP around the routing-integration module.
//
//   host [--db CONNINFO] [--idioma 1|2|3] [--empresa N] [--nao-modal]
//        [--biblioteca PATH]
//        [--captura FILE.png --apos MS [--tamanho LxA] [--aba NOME] [--localizar]
//         [--retorno ID] [--clicar NOME] [--filtrar COLUNA=VALOR]]
//
// It checks every argument and the company before it writes anything, then
// connects to the database, writes the hand-over rows, loads the library with
// dlopen and calls DBSync, Ex_F_IntegracaoPedidosRoteirizacao and LibExit, as
// the ERP does. A bad argument exits 2 with a message naming it.
#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSize>
#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>
#include <libpq-fe.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "integracao_roteirizacao.h"
#include "platform/core/mensagens_qt.h"

namespace {

// The library installed beside the host (lib/ next to bin/), else the one of
// this build.
QString bibliotecaPadrao() {
    const QString instalada = QCoreApplication::applicationDirPath() +
                              QStringLiteral("/../lib/" INTEGRACAO_ROTEIRIZACAO_SONAME);
    return QFileInfo::exists(instalada) ? QDir::cleanPath(instalada)
                                        : QStringLiteral(MODULE_LIBRARY_PATH);
}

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

// A whole number of [minimo, maximo], all of the text.
bool inteiro(const QString& texto, long long minimo, long long maximo) {
    if (texto.isEmpty() || texto.size() > 18) {
        return false;
    }
    for (const QChar c : texto) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    const long long n = texto.toLongLong();
    return n >= minimo && n <= maximo;
}

// "LARGURAxALTURA", each of [200, 4000] pixels; nothing when it is not.
std::optional<QSize> tamanho(const QString& texto) {
    const QStringList partes = texto.split(u'x');
    if (partes.size() != 2 || !inteiro(partes[0], 200, 4000) || !inteiro(partes[1], 200, 4000)) {
        return std::nullopt;
    }
    return QSize(partes[0].toInt(), partes[1].toInt());
}

// The options that take a value.
bool tomaValor(const QString& nome) {
    for (const char* o : {"db", "idioma", "empresa", "biblioteca", "captura", "apos", "tamanho",
                          "aba", "retorno", "clicar", "filtrar"}) {
        if (nome == QLatin1String(o)) {
            return true;
        }
    }
    return false;
}

// What is wrong with the command line, naming the argument; nothing when all
// of it is good. Looks at the words only: nothing is written before it says
// yes.
std::optional<std::string> confereArgumentos(QCommandLineParser& cli) {
    const QStringList palavras = QCoreApplication::arguments();
    if (!cli.parse(palavras)) {
        if (!cli.unknownOptionNames().isEmpty()) {
            const QString nome = cli.unknownOptionNames().front();
            return "opção desconhecida: " + QString(nome.size() == 1 ? "-" : "--").toStdString() +
                   nome.toStdString();
        }
        // A value option as the last word, or a value given to a flag.
        const QString ultima = palavras.size() > 1 ? palavras.back() : QString();
        const QString nome = ultima.mid(ultima.startsWith(QStringLiteral("--")) ? 2 : 1);
        if (tomaValor(nome)) {
            return "falta o valor de --" + nome.toStdString();
        }
        for (const QString& p : palavras.mid(1)) {
            const QString flag = p.section(u'=', 0, 0).mid(2);
            if (p.startsWith(QStringLiteral("--")) && p.contains(u'=') && !tomaValor(flag)) {
                return "--" + flag.toStdString() + ": não leva valor";
            }
        }
        return cli.errorText().toStdString();
    }
    if (cli.isSet(QStringLiteral("help"))) {
        return std::nullopt;
    }
    if (!cli.positionalArguments().isEmpty()) {
        return "argumento inesperado: '" + cli.positionalArguments().front().toStdString() + "'";
    }
    for (const QString& nome : cli.optionNames()) {
        if (cli.values(nome).size() > 1) {
            return "--" + nome.toStdString() + ": informada mais de uma vez";
        }
    }
    const auto valor = [&cli](const char* nome) { return cli.value(QString::fromLatin1(nome)); };
    const auto citado = [](const QString& t) { return "'" + t.toStdString() + "'"; };
    if (valor("idioma") != QStringLiteral("1") && valor("idioma") != QStringLiteral("2") &&
        valor("idioma") != QStringLiteral("3")) {
        return "--idioma: " + citado(valor("idioma")) +
               " não é 1 (português), 2 (espanhol) nem 3 (inglês)";
    }
    if (!inteiro(valor("empresa"), 1, 999'999'999'999'999'999LL)) {
        return "--empresa: " + citado(valor("empresa")) + " não é um número inteiro positivo";
    }
    if (valor("db").trimmed().isEmpty()) {
        return "--db: a conexão está vazia";
    }
    if (valor("biblioteca").isEmpty()) {
        return "--biblioteca: o caminho está vazio";
    }
    const bool captura = cli.isSet(QStringLiteral("captura"));
    if (!captura && cli.isSet(QStringLiteral("apos"))) {
        return "--apos só vale com --captura";
    }
    if (!captura && cli.isSet(QStringLiteral("localizar"))) {
        return "--localizar só vale com --captura";
    }
    if (!captura && cli.isSet(QStringLiteral("clicar"))) {
        return "--clicar só vale com --captura";
    }
    if (!captura && cli.isSet(QStringLiteral("tamanho"))) {
        return "--tamanho só vale com --captura";
    }
    if (cli.isSet(QStringLiteral("tamanho")) && !tamanho(valor("tamanho"))) {
        return "--tamanho: " + citado(valor("tamanho")) +
               " não é LARGURAxALTURA (200 a 4000 pixels cada, por exemplo 1280x760)";
    }
    if (!captura && cli.isSet(QStringLiteral("aba"))) {
        return "--aba só vale com --captura";
    }
    if (cli.isSet(QStringLiteral("aba")) && valor("aba").trimmed().isEmpty()) {
        return "--aba: o nome da aba está vazio";
    }
    if (!captura && cli.isSet(QStringLiteral("filtrar"))) {
        return "--filtrar só vale com --captura";
    }
    if (cli.isSet(QStringLiteral("filtrar")) &&
        (valor("filtrar").section(u'=', 0, 0).isEmpty() || !valor("filtrar").contains(u'='))) {
        return "--filtrar: " + citado(valor("filtrar")) + " não é COLUNA=VALOR";
    }
    if (!captura && cli.isSet(QStringLiteral("retorno"))) {
        return "--retorno só vale com --captura";
    }
    if (cli.isSet(QStringLiteral("retorno")) && !inteiro(valor("retorno"), 1, 2'000'000'000)) {
        return "--retorno: " + citado(valor("retorno")) + " não é um número inteiro positivo";
    }
    if (cli.isSet(QStringLiteral("clicar")) && valor("clicar").isEmpty()) {
        return "--clicar: o nome do botão está vazio";
    }
    if (captura) {
        if (valor("captura").isEmpty()) {
            return "--captura: o nome do arquivo está vazio";
        }
        const QFileInfo arquivo(valor("captura"));
        if (!arquivo.absoluteDir().exists()) {
            return "--captura: a pasta " + arquivo.absolutePath().toStdString() + " não existe";
        }
        if (!inteiro(valor("apos"), 0, 3'600'000)) {
            return "--apos: " + citado(valor("apos")) +
                   " não é um número de milissegundos (0 a 3600000)";
        }
    }
    return std::nullopt;
}

// The company must exist and be one the connection's user may work with (the
// module's company box lists only those); what is wrong otherwise.
std::optional<std::string> confereEmpresa(PGconn* c, const std::string& empresa) {
    const char* valores[] = {empresa.c_str()};
    PGresult* r = PQexecParams(c,
                               "select (select count(*) from nimbo_fis.empresa "
                               "         where codigo_empresa = $1::numeric), "
                               "       nimbo.permissao_empresa($1::numeric), session_user",
                               1, nullptr, valores, nullptr, nullptr, 0);
    std::optional<std::string> erro;
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        erro = std::string("não foi possível conferir a empresa: ") + PQresultErrorMessage(r);
        while (!erro->empty() && erro->back() == '\n') {
            erro->pop_back();
        }
    } else if (std::strcmp(PQgetvalue(r, 0, 0), "0") == 0) {
        erro = "--empresa: empresa " + empresa + " não existe no banco";
    } else if (std::strcmp(PQgetvalue(r, 0, 1), "1") != 0) {
        erro = "--empresa: empresa " + empresa + " não permitida ao usuário " + PQgetvalue(r, 0, 2);
    }
    PQclear(r);
    return erro;
}

// The pages of every tab box of the visible windows, by object name.
std::vector<QWidget*> paginasDeAbas() {
    std::vector<QWidget*> paginas;
    for (QWidget* janela : QApplication::topLevelWidgets()) {
        if (!janela->isVisible()) {
            continue;
        }
        for (QTabWidget* abas : janela->findChildren<QTabWidget*>()) {
            for (int i = 0; i < abas->count(); ++i) {
                paginas.push_back(abas->widget(i));
            }
        }
    }
    return paginas;
}

// Makes the tab page named `nome` current, and every tab that holds it; the
// names of the pages there are when none has that name.
std::optional<QStringList> mostraAba(const QString& nome) {
    QStringList nomes;
    for (QWidget* pagina : paginasDeAbas()) {
        if (pagina->objectName() != nome) {
            nomes << pagina->objectName();
            continue;
        }
        // A page sits in its tab box's stack: the box is the stack's parent.
        for (QWidget* w = pagina; w && w->parentWidget(); w = w->parentWidget()) {
            auto* pilha = qobject_cast<QStackedWidget*>(w->parentWidget());
            auto* abas = pilha ? qobject_cast<QTabWidget*>(pilha->parentWidget()) : nullptr;
            if (abas && abas->indexOf(w) >= 0) {
                abas->setCurrentWidget(w);
            }
        }
        return std::nullopt;
    }
    nomes.removeAll(QString());
    return nomes;
}

// Opens the filter of the grid column named `coluna` as its header button
// does and ticks `valor` in it, as the planner would; what went wrong
// otherwise. The grids answer showFilterPopup(QString) by name (the host
// links no code of the module).
std::optional<std::string> filtra(const QString& coluna, const QString& valor) {
    bool aberto = false;
    for (QWidget* janela : QApplication::topLevelWidgets()) {
        for (QWidget* w : janela->findChildren<QWidget*>()) {
            if (!aberto && w->isVisible() &&
                w->metaObject()->indexOfMethod("showFilterPopup(QString)") >= 0) {
                QMetaObject::invokeMethod(w, "showFilterPopup", Q_RETURN_ARG(bool, aberto),
                                          Q_ARG(QString, coluna));
            }
        }
    }
    if (!aberto) {
        return "--filtrar: nenhuma grade visível tem a coluna " + coluna.toStdString();
    }
    for (QWidget* janela : QApplication::topLevelWidgets()) {
        auto* valores = janela->findChild<QListWidget*>(QStringLiteral("valoresFiltro"));
        if (!janela->isVisible() || !valores) {
            continue;
        }
        const QList<QListWidgetItem*> itens = valores->findItems(valor, Qt::MatchExactly);
        if (itens.isEmpty()) {
            return "--filtrar: a coluna " + coluna.toStdString() + " não tem o valor " +
                   valor.toStdString();
        }
        itens.front()->setCheckState(Qt::Checked);
        valores->scrollToItem(itens.front());
        return std::nullopt;
    }
    return "--filtrar: o filtro da coluna " + coluna.toStdString() + " não abriu";
}

// The window with the pop-ups open over it (a column's filter), each where
// it shows on the screen.
QPixmap imagemCom(QWidget* janela) {
    QPixmap imagem = janela->grab();
    QPainter pintor(&imagem);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != janela && w->isVisible() && w->windowType() == Qt::Popup) {
            pintor.drawPixmap(w->mapToGlobal(QPoint(0, 0)) - janela->mapToGlobal(QPoint(0, 0)),
                              w->grab());
        }
    }
    return imagem;
}
}  // namespace

int main(int argc, char** argv) {
    platform::silenciaMensagensQt();
    // The help needs no screen: on a machine without one it is printed
    // offscreen instead of failing to find a display.
    const bool semTela = qEnvironmentVariableIsEmpty("DISPLAY") &&
                         qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
                         qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    for (int i = 1; semTela && i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help" || a == "--help-all") {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    auto app = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName("host");
    QCommandLineParser cli;
    cli.setApplicationDescription(
        "ERP de teste: abre a Integração Roteirização.\n\n"
        "Confere todos os argumentos e a empresa (que precisa existir e ser permitida ao "
        "usuário da conexão) antes de gravar qualquer coisa no banco; depois grava as linhas "
        "de passagem (*BDE* em nimbo.nimbo_session), carrega a biblioteca e chama DBSync, "
        "Ex_F_IntegracaoPedidosRoteirizacao e LibExit.\n\n"
        "Saída 0: a janela foi fechada (ou a captura foi salva); 1: a captura falhou; 2: "
        "argumento inválido, empresa inexistente ou não permitida, conexão ou biblioteca que "
        "falhou (a mensagem vai para o erro padrão).");
    cli.addHelpOption();
    cli.addOptions({
        {"db", "Conexão libpq (conninfo); padrão: dbname=erp.", "conninfo", "dbname=erp"},
        {"idioma", "Idioma da janela: 1 português (padrão), 2 espanhol, 3 inglês.", "1|2|3", "1"},
        {"empresa", "Empresa da sessão (número inteiro positivo; padrão 1).", "n", "1"},
        {"nao-modal", "Abre a janela sem bloquear (sem conferir o relógio)."},
        {"biblioteca", "Caminho da biblioteca do módulo.", "path", bibliotecaPadrao()},
        {"captura", "Abre a janela sem bloquear, salva uma imagem dela em FILE.png e encerra.",
         "FILE.png"},
        {"apos", "Com --captura: milissegundos antes da captura (padrão 1500).", "ms", "1500"},
        {"tamanho",
         "Com --captura: o tamanho da janela na imagem (padrão 1280x760); a janela modal que "
         "--clicar abrir também toma esse tamanho (sem ele, fica com o dela).",
         "LxA"},
        {"aba",
         "Com --captura: antes de Localizar, mostra a aba de nome NOME (por exemplo "
         "tabPedidoRoteirizado).",
         "NOME"},
        {"localizar", "Com --captura: pressiona Localizar antes de tirar a imagem."},
        {"retorno",
         "Com --captura: depois de Localizar, põe a lista de retornos roteirizados no retorno "
         "ID (antes de --clicar).",
         "ID"},
        {"clicar",
         "Com --captura: depois de Localizar, pressiona o botão de nome NOME (por exemplo "
         "btnExportaExcel ou btnDetalhesRota), ou os botões de NOME,NOME,... um depois do "
         "outro (b_SelecionarTodos,B_Gerar); a imagem é a da janela modal ou do diálogo que o "
         "último abrir, se abrir um.",
         "NOME"},
        {"filtrar",
         "Com --captura: depois de Localizar, abre o filtro da coluna de nome COLUNA (por "
         "exemplo cxGridPendentesDBTVColumn3, a Cidade dos pendentes) e marca VALOR nele; a "
         "imagem mostra o filtro aberto.",
         "COLUNA=VALOR"},
    });
    if (const std::optional<std::string> erro = confereArgumentos(cli)) {
        std::fprintf(stderr, "host: %s\nhost --help mostra as opções\n", erro->c_str());
        return 2;
    }
    if (cli.isSet("help")) {
        cli.showHelp(0);
    }
    const std::string empresa = cli.value("empresa").toStdString();

    PGconn* conn = PQconnectdb(cli.value("db").toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "host: não foi possível conectar: %s", PQerrorMessage(conn));
        PQfinish(conn);
        return 2;
    }
    if (const std::optional<std::string> erro = confereEmpresa(conn, empresa)) {
        std::fprintf(stderr, "host: %s\n", erro->c_str());
        PQfinish(conn);
        return 2;
    }
    // The library before the hand-over rows: a wrong path writes nothing.
    void* lib = dlopen(cli.value("biblioteca").toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "host: --biblioteca: %s\n", dlerror());
        PQfinish(conn);
        return 2;
    }
    auto dbSync = reinterpret_cast<IntegracaoRoteirizacao_DBSync>(dlsym(lib, "DBSync"));
    auto abre = reinterpret_cast<IntegracaoRoteirizacao_Abre>(
        dlsym(lib, "Ex_F_IntegracaoPedidosRoteirizacao"));
    auto libExit = reinterpret_cast<IntegracaoRoteirizacao_LibExit>(dlsym(lib, "LibExit"));
    if (!dbSync || !abre || !libExit) {
        std::fprintf(stderr, "host: --biblioteca: a biblioteca não exporta as três entradas\n");
        dlclose(lib);
        PQfinish(conn);
        return 2;
    }

    const char* user = PQuser(conn);
    const bool rows =
        exec(conn,
             "insert into nimbo.nimbo_session (name, c_value, n_value) values "
             "('*BDE*SERVER NAME', $1, 1), ('*BDE*USER NAME', $2, 2), "
             "('*BDE*LANGUAGE', $3, 3), ('*BDE*DEFAULT COMPANY', $4, 4)",
             {semSenha(conn), user ? user : "", cli.value("idioma").toStdString(), empresa}) &&
        exec(conn, "select nimbo.pkg_nimbo_set_empresa($1::numeric)", {empresa});
    if (!rows) {
        PQfinish(conn);
        dlclose(lib);
        return 2;
    }

    int rc = 0;
    dbSync(nullptr, conn, nullptr);
    const QString captura = cli.value("captura");
    if (!captura.isEmpty()) {
        // Headless run: open modeless, take a picture of the window, leave.
        abre(nullptr, 0);
        // The size of a planner's screen, whatever the offscreen one is.
        const std::optional<QSize> medida = tamanho(cli.value("tamanho"));
        QTimer::singleShot(0, [medida] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible()) {
                    w->setWindowState(Qt::WindowNoState);
                    w->resize(medida.value_or(QSize(1280, 760)));
                }
            }
        });
        const auto clica = [](const QString& nome) {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* botao = w->findChild<QAbstractButton*>(nome);
                if (w->isVisible() && botao) {
                    botao->click();
                    return;
                }
            }
            std::fprintf(stderr, "host: botão %s não encontrado\n", nome.toUtf8().constData());
        };
        if (cli.isSet("aba")) {
            // Before Localizar, which reads the lists of the tab shown.
            const QString aba = cli.value("aba");
            QTimer::singleShot(0, [aba, &rc] {
                if (const std::optional<QStringList> nomes = mostraAba(aba)) {
                    std::fprintf(stderr,
                                 "host: --aba: a janela não tem a aba %s (abas: %s)\n"
                                 "host --help mostra as opções\n",
                                 aba.toUtf8().constData(),
                                 nomes->join(QStringLiteral(", ")).toUtf8().constData());
                    rc = 2;
                    QApplication::closeAllWindows();
                    QApplication::quit();
                }
            });
        }
        if (cli.isSet("localizar")) {
            // Press the button as the planner would, once the window is up.
            QTimer::singleShot(0, [clica, &rc] {
                if (rc == 0) {
                    clica(QStringLiteral("B_Localizar"));
                }
            });
        }
        if (cli.isSet("retorno")) {
            // After Localizar, before the buttons, as the planner picks a row.
            const QString id = cli.value("retorno");
            QTimer::singleShot(100, [id, &rc] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    auto* lista =
                        w->findChild<QTableView*>(QStringLiteral("cxGridRotaDBTableView1"));
                    if (!w->isVisible() || !lista || !lista->model()) {
                        continue;
                    }
                    for (int r = 0; r < lista->model()->rowCount(); ++r) {
                        const QModelIndex i = lista->model()->index(r, 0);
                        if (i.data().toString() == id) {
                            lista->setCurrentIndex(i);
                            return;
                        }
                    }
                }
                std::fprintf(stderr, "host: --retorno: o retorno %s não está na lista\n",
                             id.toUtf8().constData());
                rc = 1;
                QApplication::closeAllWindows();
                QApplication::quit();
            });
        }
        if (cli.isSet("clicar")) {
            // Later, so that the list is there; a dialog it opens runs its
            // own loop, in which the picture below is taken.
            const QStringList nomes = cli.value("clicar").split(QLatin1Char(','));
            for (int i = 0; i < nomes.size(); ++i) {
                const QString nome = nomes[i].trimmed();
                QTimer::singleShot(200 + 150 * i, [clica, nome, &rc] {
                    if (rc == 0) {
                        clica(nome);
                    }
                });
            }
            if (medida) {
                // Runs in the loop of the window the button opened.
                QTimer::singleShot(300, [medida] {
                    if (QWidget* modal = QApplication::activeModalWidget()) {
                        // A window that opens maximised is taken at the size asked.
                        modal->setWindowState(Qt::WindowNoState);
                        modal->resize(*medida);
                    }
                });
            }
        }
        if (cli.isSet("filtrar")) {
            // After Localizar and the buttons, so that the values are there.
            const QString pedido = cli.value("filtrar");
            QTimer::singleShot(400, [pedido, &rc] {
                if (rc != 0) {
                    return;
                }
                if (const std::optional<std::string> erro =
                        filtra(pedido.section(u'=', 0, 0), pedido.section(u'=', 1))) {
                    std::fprintf(stderr, "host: %s\n", erro->c_str());
                    rc = 2;
                    QApplication::closeAllWindows();
                    QApplication::quit();
                }
            });
        }
        QTimer::singleShot(cli.value("apos").toInt(), [&] {
            if (rc != 0) {
                return;  // a bad --aba or --filtrar already closed everything
            }
            QWidget* janela = QApplication::activeModalWidget();
            if (!janela) {
                janela = QApplication::activeWindow();
            }
            if (!janela) {
                const auto tops = QApplication::topLevelWidgets();
                for (QWidget* w : tops) {
                    if (w->isVisible()) {
                        janela = w;
                    }
                }
            }
            if (janela && janela->windowType() == Qt::Popup && janela->parentWidget()) {
                janela = janela->parentWidget()->window();  // with its pop-up over it
            }
            const bool dentroDeUmComando = QApplication::activeModalWidget() != nullptr;
            if (!janela || !imagemCom(janela).save(captura)) {
                std::fprintf(stderr, "host: captura falhou\n");
                rc = 1;
            } else {
                std::printf("host: captura em %s\n", captura.toUtf8().constData());
            }
            if (dentroDeUmComando) {
                // The picture was taken inside a command that a button
                // started (its window's loop is running): closing the
                // windows under it would let the command go on over a
                // workspace that is gone, so the program ends here.
                std::fflush(stdout);
                std::fflush(stderr);
                std::_Exit(rc);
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
