// Headless command line of the routing-integration module.
//
//   cli --db CONNINFO COMMAND [OPTIONS]
//
// Runs the module's own code without a person: every message the module
// would show goes to standard error, results to standard output, and the
// exit status is non-zero when the module reported a failure. Every word of
// the command line is checked against the command's table of options before
// the database is touched; a bad one is named on standard error, followed by
// the command's usage line, and the exit status is 2.
#include <QApplication>
#include <QDate>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "data/datamodule_library.h"
#include "export/moldura_remessa.h"
#include "export/progresso_remessa.h"
#include "fiscal/consulta_cliente_sefaz.h"
#include "import/cargas_retorno.h"
#include "import/importacao_retorno.h"
#include "import/importacao_visilog.h"
#include "import/retornos_roteirizador.h"
#include "import/servico_visilog.h"
#include "monitoring/cadeias_monitoramento.h"
#include "monitoring/monitoramento_cli.h"
#include "monitoring/monitoramento_viagens.h"
#include "platform/core/datetime.h"
#include "platform/core/erro_sistema.h"
#include "platform/core/mensagens_qt.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/net/http_client.h"
#include "platform/text/dateformat.h"
#include "platform/ui/dialogs.h"
#include "workspace/carga_inicial.h"
#include "workspace/comando_retorno.h"
#include "workspace/envio_monitoramento.h"
#include "workspace/geracao_remessa.h"
#include "workspace/layout_exportacao.h"
#include "workspace/sql_pedidos.h"

namespace {

using platform::Value;
using platform::db::Connection;
using platform::db::Query;

// ------------------------------------------------------------- arguments --

// A word of the command line that is wrong: the message names it.
struct ErroDeUso : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One option of a command: its name, whether a value follows it, whether
// the command needs it.
struct Opcao {
    const char* nome;
    bool valor;
    bool obrigatoria;
};

// The options given to a command, each known to its table and given once.
class Args {
public:
    bool tem(const std::string& nome) const { return valores_.count(nome) > 0; }
    std::string valor(const std::string& nome, const std::string& padrao = {}) const {
        const auto it = valores_.find(nome);
        return it == valores_.end() ? padrao : it->second;
    }
    void define(const std::string& nome, std::string valor) { valores_[nome] = std::move(valor); }

private:
    std::map<std::string, std::string> valores_;
};

bool ehOpcao(const std::string& palavra) {
    return palavra.size() > 2 && palavra.rfind("--", 0) == 0;
}

// Checks every word against the table: an unknown option, an option given
// twice, a missing value, a value given to a flag, a stray word or a
// required option left out is an ErroDeUso naming it. "--nome=valor" is
// read as "--nome valor".
Args leOpcoes(const std::vector<Opcao>& tabela, const std::vector<std::string>& palavras) {
    Args a;
    for (size_t i = 0; i < palavras.size(); ++i) {
        const std::string& palavra = palavras[i];
        if (!ehOpcao(palavra)) {
            throw ErroDeUso("argumento inesperado: '" + palavra + "'");
        }
        const size_t igual = palavra.find('=');
        const std::string nome = palavra.substr(0, igual);
        const auto opcao = std::find_if(tabela.begin(), tabela.end(),
                                        [&nome](const Opcao& o) { return nome == o.nome; });
        if (opcao == tabela.end()) {
            throw ErroDeUso("opção desconhecida: " + nome);
        }
        if (a.tem(nome)) {
            throw ErroDeUso(nome + ": informada mais de uma vez");
        }
        std::string valor;
        if (!opcao->valor) {
            if (igual != std::string::npos) {
                throw ErroDeUso(nome + ": não leva valor");
            }
        } else if (igual != std::string::npos) {
            valor = palavra.substr(igual + 1);
        } else if (i + 1 < palavras.size() && !ehOpcao(palavras[i + 1])) {
            valor = palavras[++i];
        } else {
            throw ErroDeUso("falta o valor de " + nome);
        }
        a.define(nome, std::move(valor));
    }
    for (const Opcao& o : tabela) {
        if (o.obrigatoria && !a.tem(o.nome)) {
            throw ErroDeUso(std::string("falta ") + o.nome);
        }
    }
    return a;
}

// A whole number of [minimo, maximo], all of the text; nothing otherwise.
std::optional<long long> numeroInteiro(const std::string& texto, long long minimo,
                                       long long maximo) {
    if (texto.empty() || texto.size() > 18 ||
        texto.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const long long n = std::stoll(texto);
    return n >= minimo && n <= maximo ? std::optional<long long>(n) : std::nullopt;
}

// A whole positive number, all of the text; nothing otherwise.
std::optional<long long> numeroPositivo(const std::string& texto) {
    return numeroInteiro(texto, 1, 999'999'999'999'999'999LL);
}

// A text of the command line inside a message: quoted, and cut when long.
std::string citado(const std::string& texto) {
    constexpr size_t kMaximo = 40;
    return "'" + (texto.size() > kMaximo ? texto.substr(0, kMaximo) + "..." : texto) + "'";
}

long long opcaoPositiva(const Args& a, const std::string& nome) {
    const std::string texto = a.valor(nome);
    const auto n = numeroPositivo(texto);
    if (!n) {
        throw ErroDeUso(nome + ": " + citado(texto) + " não é um número inteiro positivo");
    }
    return *n;
}

// A day of the calendar typed DD/MM/AAAA.
QDate opcaoData(const Args& a, const std::string& nome) {
    const std::string texto = a.valor(nome);
    const QDate d = texto.size() == 10 ? QDate::fromString(QString::fromStdString(texto),
                                                           QStringLiteral("dd/MM/yyyy"))
                                       : QDate();
    if (!d.isValid()) {
        throw ErroDeUso(nome + ": " + citado(texto) + " não é uma data válida (DD/MM/AAAA)");
    }
    return d;
}

// --de and --ate; the start may not come after the end.
std::pair<QDate, QDate> opcaoPeriodo(const Args& a) {
    const QDate de = opcaoData(a, "--de");
    const QDate ate = opcaoData(a, "--ate");
    if (de > ate) {
        throw ErroDeUso("período invertido: --de " + a.valor("--de") + " é depois de --ate " +
                        a.valor("--ate"));
    }
    return {de, ate};
}

platform::DateTime dia(const QDate& d) {
    return platform::DateTime::fromParts(d.year(), d.month(), d.day());
}

// The orders of a list: numbers separated by commas, spaces or line breaks.
// `onde` says where an item came from, for the message about a bad one.
std::vector<long long> lePedidos(const std::string& texto,
                                 const std::function<std::string(size_t linha)>& onde) {
    std::vector<long long> out;
    size_t linha = 1;
    size_t i = 0;
    while (i < texto.size()) {
        const char c = texto[i];
        if (c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            linha += c == '\n' ? 1 : 0;
            ++i;
            continue;
        }
        const size_t fim = texto.find_first_of(", \t\r\n", i);
        const std::string item =
            texto.substr(i, fim == std::string::npos ? std::string::npos : fim - i);
        const auto n = numeroPositivo(item);
        if (!n) {
            throw ErroDeUso("--pedidos: " + citado(item) + onde(linha) +
                            " não é um número de pedido (inteiro positivo)");
        }
        out.push_back(*n);
        i = fim == std::string::npos ? texto.size() : fim;
    }
    return out;
}

// "--pedidos 1,2,3" or "--pedidos @FILE", FILE holding the numbers.
std::vector<long long> opcaoPedidos(const Args& a) {
    const std::string valor = a.valor("--pedidos");
    if (valor.rfind('@', 0) != 0) {
        auto pedidos = lePedidos(valor, [](size_t) { return std::string(); });
        if (pedidos.empty()) {
            throw ErroDeUso("--pedidos: a lista de pedidos está vazia");
        }
        return pedidos;
    }
    const std::string arquivo = valor.substr(1);
    if (arquivo.empty()) {
        throw ErroDeUso("--pedidos: falta o nome do arquivo depois de @");
    }
    std::error_code ec;
    if (std::filesystem::is_directory(arquivo, ec)) {
        throw ErroDeUso("--pedidos: não foi possível ler o arquivo " + arquivo + ": é uma pasta");
    }
    std::FILE* f = std::fopen(arquivo.c_str(), "rb");
    if (f == nullptr) {
        throw ErroDeUso("--pedidos: não foi possível ler o arquivo " + arquivo + ": " +
                        platform::textoErroSistemaUtf8(errno).c_str());
    }
    std::string texto;
    char bloco[65536];
    size_t lidos = 0;
    while ((lidos = std::fread(bloco, 1, sizeof bloco, f)) > 0) {
        texto.append(bloco, lidos);
    }
    const bool falhou = std::ferror(f) != 0;
    const int erro = errno;
    std::fclose(f);
    if (falhou) {
        throw ErroDeUso("--pedidos: não foi possível ler o arquivo " + arquivo + ": " +
                        platform::textoErroSistemaUtf8(erro).c_str());
    }
    auto pedidos = lePedidos(texto, [&arquivo](size_t linha) {
        return " (linha " + std::to_string(linha) + " de " + arquivo + ")";
    });
    if (pedidos.empty()) {
        throw ErroDeUso("--pedidos: o arquivo " + arquivo + " não tem pedidos");
    }
    return pedidos;
}

// ------------------------------------------------------------- commands --

// What a command runs once its arguments are good; it may still refuse a
// value that only the database can judge (a company) with an ErroDeUso.
using Execucao = std::function<int(Connection&)>;

struct Command {
    const char* usage;
    const char* help;
    std::vector<Opcao> opcoes;
    // Reads and checks the values of the options; throws ErroDeUso.
    std::function<Execucao(const Args&)> prepara;
};

// Every message to standard error; confirmations answered Yes.
class DialogosTerminal : public platform::ui::Dialogs {
public:
    void message(const QString& text) override { escreve("mensagem", text); }
    void information(const QString& text, const QString& = {}) override {
        escreve("informação", text);
    }
    void warning(const QString& text, const QString& = {}) override { escreve("aviso", text); }
    void error(const QString& text, const QString& = {}) override { escreve("erro", text); }
    bool confirm(const QString& text, const QString& = {}) override {
        escreve("confirmação (Sim)", text);
        return true;
    }
    platform::ui::Button messageBox(const QString&, const QString& text, platform::ui::Icon,
                                    const std::vector<platform::ui::Button>& buttons) override {
        escreve("mensagem", text);
        for (platform::ui::Button b : buttons) {
            if (b == platform::ui::Button::Yes) {
                return b;
            }
        }
        return buttons.empty() ? platform::ui::Button::Ok : buttons.front();
    }
    QString saveFile(const platform::ui::FileDialogOptions&) override { return {}; }
    QString openFile(const platform::ui::FileDialogOptions&) override { return {}; }

private:
    // A carriage return breaks a dialog's line; on a terminal it would
    // write over the line's start.
    static void escreve(const char* tipo, QString text) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
        std::fprintf(stderr, "%s: %s\n", tipo, text.toUtf8().constData());
    }
};

// An error a command core returned, on standard error. A lost connection is
// left to main(), which names it once for every command.
void escreveErro(const std::exception_ptr& erro) {
    if (integracao::ConexaoPerdida(erro)) {
        return;
    }
    try {
        std::rethrow_exception(erro);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "erro: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "erro desconhecido\n");
    }
}

// The company must exist and be one the session's user may work with, as
// the workspace's company box lists them; an ErroDeUso otherwise.
void confereEmpresa(Connection& db, long long empresa) {
    Query empresas(db, "Q_Empresa");
    empresas.setSql(integracao::kSqlEmpresas);
    empresas.open();
    if (empresas.locate("CODIGO_EMPRESA", Value(empresa))) {
        return;
    }
    Query existe(db);
    existe.setSql(
        "select count(*) as n, session_user::text as usuario from nimbo_fis.empresa "
        "where codigo_empresa = :E");
    existe.setParam("E", Value(empresa));
    existe.open();
    const std::string quem = "--empresa: empresa " + std::to_string(empresa);
    if (existe.fieldByName("N").toInt() == 0) {
        throw ErroDeUso(quem + " não permitida: não existe no banco");
    }
    throw ErroDeUso(quem + " não permitida ao usuário " + existe.fieldByName("USUARIO").toString());
}

// Makes the company the session's and opens its sales parameter row, as the
// workspace does when the company is chosen; an ErroDeUso when the user may
// not work with it.
void abreEmpresa(Connection& db, long long empresa, Query& parametros) {
    confereEmpresa(db, empresa);
    {
        Query q(db);
        q.setSql("select nimbo.pkg_nimbo_set_empresa(:E)");
        q.setParam("E", Value(empresa));
        q.open();
    }
    parametros.setSql(integracao::kSqlParametros);
    parametros.setParam("CODIGO_EMPRESA", Value(empresa));
    parametros.open();
}

// --- demo-data

struct DemoData {
    long long pedidos = 300;
    long long semente = 42;
    std::string pasta;
};

// The folder of the database scripts: the installed copy (share/ beside
// bin/) when there is one, else the tree's.
std::string pastaErpdb() {
    const std::filesystem::path instalada =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / ".." /
        "share" / "integracao-roteirizacao" / "erpdb";
    std::error_code erro;
    return std::filesystem::is_directory(instalada, erro) ? instalada.lexically_normal().string()
                                                          : std::string(ERPDB_DIR);
}

// Loads the demo data generator (the schema nimbo_demo) into a database
// made from erp_template, which does not carry it.
void instalaGerador(Connection& db) {
    const std::string arquivo = pastaErpdb() + "/demo_data.sql";
    std::FILE* f = std::fopen(arquivo.c_str(), "rb");
    if (f == nullptr) {
        throw std::runtime_error("não foi possível ler o gerador " + arquivo + ": " +
                                 platform::textoErroSistemaUtf8(errno).c_str());
    }
    std::string sql;
    char bloco[65536];
    size_t lidos = 0;
    while ((lidos = std::fread(bloco, 1, sizeof bloco, f)) > 0) {
        sql.append(bloco, lidos);
    }
    std::fclose(f);
    std::fprintf(stderr, "instalando o gerador de dados de demonstração (%s)\n", arquivo.c_str());
    // Plain statements without parameters, sent as one script: all or nothing.
    db.exec(sql);
}

int demoData(Connection& db, const DemoData& d) {
    {
        Query banco(db);
        banco.setSql(
            "select (to_regclass('nimbo_fis.empresa') is not null)::int as erp, "
            "(to_regnamespace('nimbo_demo') is not null)::int as gerador");
        banco.open();
        if (banco.fieldByName("ERP").toInt() == 0) {
            std::fprintf(stderr,
                         "o banco não tem as tabelas do ERP (nimbo_fis.empresa): os dados de "
                         "demonstração são gerados numa cópia de erp_template\n");
            return 1;
        }
        Query empresas(db);
        empresas.setSql("select count(*) as n from nimbo_fis.empresa");
        empresas.open();
        const long long n = empresas.fieldByName("N").toInt();
        if (n > 0) {
            // The generator writes fixed keys and never removes rows: it
            // only fills a database without companies.
            std::fprintf(stderr,
                         "o banco já tem %lld empresa(s): os dados de demonstração só são "
                         "gerados num banco sem empresas, e nada é apagado. Gere-os numa cópia "
                         "nova de erp_template (createdb -T erp_template NOME, e --db "
                         "\"... dbname=NOME\"), ou rode ./run cli demo-data sem --db, que "
                         "refaz o banco de demonstração erp\n",
                         n);
            return 1;
        }
        if (banco.fieldByName("GERADOR").toInt() == 0) {
            instalaGerador(db);
        }
    }
    Query q(db);
    // Whole numbers are bound as bigint; the generator takes integers.
    q.setSql("select nimbo_demo.gerar_dados(:semente::integer, :pedidos::integer, :pasta) as r");
    q.setParam("semente", Value(d.semente));
    q.setParam("pedidos", Value(d.pedidos));
    q.setParam("pasta", Value(d.pasta));
    q.open();
    std::printf("dados de demonstração gerados: %lld pedidos por empresa (semente %lld)\n",
                d.pedidos, d.semente);
    std::printf("%s\n", q.fieldByName("R").toString().c_str());
    // The export folders of the companies, which the fixed-width files and
    // the spreadsheets need to exist.
    Query pastas(db);
    pastas.setSql(
        "select caminho_gravacao_arquivo_exp from nimbo_ven.parametros "
        "where coalesce(caminho_gravacao_arquivo_exp, '') <> '' order by codigo_empresa");
    pastas.open();
    int status = 0;
    for (; !pastas.eof(); pastas.next()) {
        const std::string p = pastas.fieldByName("CAMINHO_GRAVACAO_ARQUIVO_EXP").toString();
        std::error_code ec;
        std::filesystem::create_directories(p, ec);
        if (ec) {
            std::fprintf(stderr, "não foi possível criar a pasta %s: %s\n", p.c_str(),
                         platform::textoErroSistemaUtf8(ec).c_str());
            status = 1;
        }
    }
    return status;
}

Execucao preparaDemoData(const Args& a) {
    DemoData d;
    // The generator takes integers.
    const auto inteiro = [&a](const std::string& nome, long long minimo, long long padrao) {
        if (!a.tem(nome)) {
            return padrao;
        }
        const std::string texto = a.valor(nome);
        const auto n = numeroInteiro(texto, minimo, INT_MAX);
        if (!n) {
            throw ErroDeUso(nome + ": " + citado(texto) + " não é um número inteiro entre " +
                            std::to_string(minimo) + " e " + std::to_string(INT_MAX));
        }
        return *n;
    };
    d.pedidos = inteiro("--pedidos", 1, d.pedidos);
    d.semente = inteiro("--semente", 0, d.semente);
    const std::string pasta = a.valor("--pasta", ".local/exportacao");
    if (pasta.empty()) {
        throw ErroDeUso("--pasta: o nome da pasta está vazio");
    }
    // The companies keep the folder and the module writes into it from
    // wherever it runs: an absolute path, without a closing separator.
    std::error_code ec;
    d.pasta = std::filesystem::absolute(pasta, ec).lexically_normal().string();
    if (ec) {
        throw ErroDeUso("--pasta: " + citado(pasta) + ": " + platform::textoErroSistemaUtf8(ec));
    }
    while (d.pasta.size() > 1 && d.pasta.back() == '/') {
        d.pasta.pop_back();
    }
    return [d](Connection& db) { return demoData(db, d); };
}

// The company's trip-monitoring core as the workspace's window runs it, with
// the module's service chains: `opera` runs on it and every entry of its log
// is printed on standard output as it comes, prefixed by its colour
// ("[verde] ..."). Returns 1 when a red line was written, else 0.
int executaMonitoramentoEmpresa(
    Connection& db, long long empresa,
    const std::function<void(integracao::MonitoramentoViagens&)>& opera) {
    const integracao::ConfiguracaoModulo config = integracao::ConfiguracaoModulo::carrega();
    const auto http = config.clienteHttp();
    DialogosTerminal dialogos;
    integracao::MonitoramentoViagens m(db, *http, dialogos);
    m.defineCadeias(integracao::cadeiasPadrao(m));
    m.defineCodigoAplicacaoTrafegus(config.codigoAplicacaoTrafegus);
    m.vCodigoEmpresa = empresa;
    bool falhou = false;
    m.defineSaidaLog([&falhou](const integracao::LinhaLog& l) {
        std::printf("[%s] %s\n", integracao::nomeCor(l.cor), l.texto.c_str());
        std::fflush(stdout);
        falhou = falhou || l.cor == integracao::Cor::Vermelho;
    });
    m.FormShow();
    opera(m);
    return falhou ? 1 : 0;
}

// --- gerar

struct Gerar {
    long long empresa = 0;
    QDate de;
    QDate ate;
    bool enviados = false;
    bool todos = false;
    std::vector<long long> pedidos;  // as given, without repeats
};

// The orders of --pedidos that are not on the list, in one line: how many,
// and the first of them.
void escreveForaDaLista(const std::vector<long long>& fora) {
    if (fora.size() == 1) {
        std::fprintf(stderr, "pedido %lld não está na lista do período\n", fora.front());
        return;
    }
    constexpr size_t kMostrados = 10;
    std::string nomes;
    for (size_t i = 0; i < fora.size() && i < kMostrados; ++i) {
        nomes += (i == 0 ? "" : ", ") + std::to_string(fora[i]);
    }
    if (fora.size() > kMostrados) {
        nomes += " e mais " + std::to_string(fora.size() - kMostrados);
    }
    std::fprintf(stderr, "%zu pedidos não estão na lista do período: %s\n", fora.size(),
                 nomes.c_str());
}

// Runs "Gerar" for a company and period on the ticked orders of "Pendentes"
// (or "Enviados"), through the same run as the workspace's button, and lists
// the files written.
int gerar(Connection& db, const Gerar& g) {
    Query parametros(db, "Q_Parametros");
    abreEmpresa(db, g.empresa, parametros);

    const integracao::CodigoLayout layout = integracao::codigoLayout(parametros);
    // Sending (layout 4) takes the pending list, as the workspace does.
    const auto tipo = g.enviados && layout != integracao::kLayoutRavex
                          ? integracao::TipoLista::Enviados
                          : integracao::TipoLista::Pendentes;
    Query lista(db, tipo == integracao::TipoLista::Enviados ? "Q_PedidosEnviados" : "Q_Pedidos");
    lista.setSql(integracao::sqlListaPedidos(tipo));
    integracao::abreListaPedidos(lista, Value(g.empresa), dia(g.de), dia(g.ate));

    const int colunaMarca = lista.fieldIndex("SELECIONADO");
    const int colunaPedido = lista.fieldIndex("SEQUENCIAL_PEDIDO");
    const std::unordered_set<long long> escolhidos(g.pedidos.begin(), g.pedidos.end());
    std::unordered_set<long long> naLista;
    std::vector<int> linhas;
    int marcados = 0;
    for (int linha = 0; linha < lista.recordCount(); ++linha) {
        linhas.push_back(linha);
        const long long pedido = lista.value(linha, colunaPedido).toInt();
        naLista.insert(pedido);
        if (g.todos || escolhidos.count(pedido) > 0) {
            lista.setValue(linha, colunaMarca, Value(1));
            ++marcados;
        }
    }
    std::vector<long long> fora;
    for (long long p : g.pedidos) {
        if (naLista.count(p) == 0) {
            fora.push_back(p);
        }
    }
    if (!fora.empty()) {
        escreveForaDaLista(fora);
    }
    std::fprintf(stderr, "pedidos marcados: %d\n", marcados);

    // Layout 4 sends the ticked orders to the monitoring service ("Enviar")
    // and prints its log.
    if (layout == integracao::kLayoutRavex) {
        DialogosTerminal dialogos;
        if (!integracao::selecionaPedidosEnvio(db, dialogos, lista)) {
            std::fprintf(stderr, "nenhum pedido marcado\n");
            return 1;
        }
        const int status = executaMonitoramentoEmpresa(
            db, g.empresa, [&lista](integracao::MonitoramentoViagens& m) {
                integracao::enviaPedidosMonitoramento(m, lista);
            });
        Query enviados(db);
        enviados.setSql(
            "select count(*) from nimbo_ven.pedido_integracao p where p.situacao_integracao = 'E' "
            "and p.sequencial_pedido in (select c.numero from nimbo.clausula_in c where c.chave = "
            "1)");
        enviados.open();
        std::fprintf(stderr, "pedidos registrados como enviados: %lld\n",
                     static_cast<long long>(enviados.field(0).toInt()));
        return status;
    }

    const integracao::ConfiguracaoModulo config = integracao::ConfiguracaoModulo::carrega();
    // From "Pendentes" the customers of the ticked orders are checked at the
    // state tax authority first, as the workspace does; the orders of
    // blocked customers lose their tick and are not exported.
    if (tipo == integracao::TipoLista::Pendentes && layout != integracao::kLayoutRavex) {
        const auto http = config.clienteHttp();
        integracao::OpcoesConsultaSefaz opcoes;
        opcoes.simultaneas = config.consultasSefazSimultaneas;
        opcoes.tempoLimiteMs = config.tempoLimiteSefazMs;
        const integracao::ResultadoConsultaSefaz consulta =
            integracao::consultaClientesSefaz(db, *http, lista, opcoes);
        for (const integracao::LinhaConsultaSefaz& l : consulta.linhas) {
            std::fprintf(stderr, "%lld;%s;%s;%s\n", static_cast<long long>(l.PEDIDO),
                         l.CLIENTE.trimmed().toUtf8().constData(), l.SITUACAO.toUtf8().constData(),
                         l.BLOQUEADO.toUtf8().constData());
        }
        if (!consulta.desmarcadas.empty()) {
            std::fprintf(stderr, "pedidos bloqueados na SEFAZ: %zu\n", consulta.desmarcadas.size());
        }
    }

    integracao::EntradaGeracao entrada;
    entrada.aba = tipo == integracao::TipoLista::Enviados ? integracao::AbaGeracao::Enviados
                                                          : integracao::AbaGeracao::Pendentes;
    entrada.layout = layout;
    if (!parametros.isEmpty()) {
        entrada.pasta = parametros.fieldByName("CAMINHO_GRAVACAO_ARQUIVO_EXP").toString();
    }
    entrada.empresa = g.empresa;
    entrada.lista = &lista;
    entrada.linhas = std::move(linhas);
    DialogosTerminal dialogos;
    integracao::ProgressoNulo progresso;
    integracao::ServicosGeracao servicos{db, dialogos, progresso, config.codePage};
    const integracao::ResultadoGeracao r =
        integracao::GeracaoRemessa(std::move(servicos), std::move(entrada)).executa();
    if (r.erro) {
        escreveErro(r.erro);
    }
    for (const std::string& arquivo : r.arquivos) {
        std::printf("%s\n", arquivo.c_str());
    }
    std::fprintf(stderr, "pedidos registrados como enviados: %d\n", r.pedidosRegistrados);
    if (marcados == 0) {
        std::fprintf(stderr, "nenhum pedido marcado\n");
        return 1;
    }
    if (r.arquivos.empty() && !r.falhou()) {
        std::fprintf(stderr, "nenhum arquivo foi gravado\n");
        return 1;
    }
    return r.falhou() ? 1 : 0;
}

Execucao preparaGerar(const Args& a) {
    Gerar g;
    g.empresa = opcaoPositiva(a, "--empresa");
    std::tie(g.de, g.ate) = opcaoPeriodo(a);
    g.enviados = a.tem("--enviados");
    g.todos = a.tem("--todos");
    if (g.todos && a.tem("--pedidos")) {
        throw ErroDeUso("--todos e --pedidos não combinam: informe um dos dois");
    }
    if (!g.todos && !a.tem("--pedidos")) {
        throw ErroDeUso("falta --todos ou --pedidos");
    }
    if (!g.todos) {
        std::unordered_set<long long> vistos;
        for (long long p : opcaoPedidos(a)) {
            if (vistos.insert(p).second) {
                g.pedidos.push_back(p);
            }
        }
    }
    return [g](Connection& db) { return gerar(db, g); };
}

// Sends the ticked vehicles of the initial load to the company's trip
// monitoring service (layout 4), as the tab's "Enviar" does, instead of
// writing a file; returns the command's exit status.
int enviaVeiculosCarga(Connection& db, long long empresa, const Query& lista) {
    return executaMonitoramentoEmpresa(db, empresa, [&lista](integracao::MonitoramentoViagens& m) {
        integracao::enviaVeiculosMonitoramento(m, lista);
    });
}

// --- carga-inicial

// The list of the "Carga Inicial" tab that a load takes.
enum class ListaCarga { Produtos, Veiculos, Clientes };

struct CargaInicial {
    long long empresa = 0;
    ListaCarga lista = ListaCarga::Produtos;
    bool todos = false;
    std::vector<std::pair<long long, long long>> grupos;  // family:group, as given, no repeats
    std::vector<long long> codigos;                       // vehicles, as given, no repeats
    QDate de;
    QDate ate;
};

const char* nomeLista(ListaCarga lista) {
    switch (lista) {
        case ListaCarga::Produtos:
            return "--produtos";
        case ListaCarga::Veiculos:
            return "--veiculos";
        case ListaCarga::Clientes:
            return "--clientes";
    }
    return "";
}

// The list in messages.
const char* descricaoLista(ListaCarga lista) {
    switch (lista) {
        case ListaCarga::Produtos:
            return "produtos";
        case ListaCarga::Veiculos:
            return "veículos";
        case ListaCarga::Clientes:
            return "clientes";
    }
    return "";
}

// Whether the workspace's "Carga Inicial" tab shows the list on the layout:
// the tab is shown on layouts 3 to 5; layout 4 (Ravex) loads only vehicles,
// layout 5 (Roadnet) only products and clients.
bool ofereceLista(integracao::CodigoLayout layout, ListaCarga lista) {
    if (!integracao::ofereceCargaInicial(layout)) {
        return false;
    }
    switch (lista) {
        case ListaCarga::Produtos:
        case ListaCarga::Clientes:
            return layout != integracao::kLayoutRavex;
        case ListaCarga::Veiculos:
            return layout != integracao::kLayoutRoadnet;
    }
    return false;
}

// The items of a list option: separated by commas or spaces, each read by
// `le` (nothing when it is not good), without repeats.
template <typename T>
std::vector<T> leItens(const Args& a, const std::string& opcao, const char* oQueE,
                       const std::function<std::optional<T>(const std::string&)>& le) {
    std::vector<T> itens;
    std::istringstream texto(a.valor(opcao));
    std::string bloco;
    while (std::getline(texto, bloco, ',')) {
        std::istringstream palavras(bloco);
        for (std::string item; palavras >> item;) {
            const std::optional<T> v = le(item);
            if (!v) {
                throw ErroDeUso(opcao + ": " + citado(item) + " não é " + oQueE);
            }
            if (std::find(itens.begin(), itens.end(), *v) == itens.end()) {
                itens.push_back(*v);
            }
        }
    }
    if (itens.empty()) {
        throw ErroDeUso(opcao + ": a lista está vazia");
    }
    return itens;
}

// Ticks the rows of a list whose key is asked for (every row with `todos`)
// and names on standard error each key asked for that is not on it. Returns
// the keys of the ticked rows, in list order.
template <typename Chave>
std::vector<Chave> marcaLista(Query& lista, bool todos, const std::vector<Chave>& pedidas,
                              const std::function<Chave(int linha)>& chaveDe,
                              const std::function<std::string(const Chave&)>& nome,
                              const char* onde) {
    const int coluna = lista.fieldIndex("SELECIONADO");
    std::vector<Chave> marcadas;
    for (int linha = 0; linha < lista.recordCount(); ++linha) {
        const Chave chave = chaveDe(linha);
        if (todos || std::find(pedidas.begin(), pedidas.end(), chave) != pedidas.end()) {
            lista.setValue(linha, coluna, Value(1));
            marcadas.push_back(chave);
        }
    }
    for (const Chave& c : pedidas) {
        if (std::find(marcadas.begin(), marcadas.end(), c) == marcadas.end()) {
            std::fprintf(stderr, "%s não está na lista de %s\n", nome(c).c_str(), onde);
        }
    }
    return marcadas;
}

// Runs the initial load of one list of the "Carga Inicial" tab for a company:
// opens the list as the tab does, ticks the rows asked for and writes the
// file of the company's layout (vehicles on layout 4 are sent instead).
// Prints the path of the file written; exit 0 when one was written, 1 when
// nothing was (nothing ticked, no client in the period, a writer's failure).
int cargaInicial(Connection& db, const CargaInicial& c) {
    Query parametros(db, "Q_Parametros");
    abreEmpresa(db, c.empresa, parametros);
    const integracao::CodigoLayout layout = integracao::codigoLayout(parametros);
    const long long codigo = layout.value_or(0);
    if (!layout) {
        throw ErroDeUso("--empresa: a empresa " + std::to_string(c.empresa) +
                        " não tem layout de exportação nos parâmetros de vendas");
    }
    if (!integracao::ofereceCargaInicial(layout)) {
        throw ErroDeUso("--empresa: a empresa " + std::to_string(c.empresa) + " usa o layout " +
                        std::to_string(codigo) +
                        ", que não tem carga inicial (só 3, PathFind; 4, Ravex; e 5, Roadnet)");
    }
    if (!ofereceLista(layout, c.lista)) {
        throw ErroDeUso(std::string(nomeLista(c.lista)) + ": a carga inicial do layout " +
                        std::to_string(codigo) + " da empresa " + std::to_string(c.empresa) +
                        " não tem a lista de " + descricaoLista(c.lista));
    }

    integracao::EntradaCargaInicial entrada;
    entrada.layout = layout;
    entrada.pasta = parametros.fieldByName("CAMINHO_GRAVACAO_ARQUIVO_EXP").toString();
    entrada.empresa = c.empresa;
    DialogosTerminal dialogos;
    integracao::ProgressoNulo progresso;
    integracao::AmbienteRemessa ambiente{db, dialogos, progresso,
                                         integracao::ConfiguracaoModulo::carrega().codePage};
    std::string caminho;
    switch (c.lista) {
        case ListaCarga::Produtos: {
            Query lista(db, "qryProdutos");
            lista.setSql(integracao::kSqlListaProdutos);
            lista.open();
            using Grupo = std::pair<long long, long long>;
            const int familia = lista.fieldIndex("CODIGO_FAMILIA");
            const int grupo = lista.fieldIndex("CODIGO_GRUPO");
            const auto marcados = marcaLista<Grupo>(
                lista, c.todos, c.grupos,
                [&](int linha) {
                    return Grupo{lista.value(linha, familia).toInt(),
                                 lista.value(linha, grupo).toInt()};
                },
                [](const Grupo& g) {
                    return "grupo " + std::to_string(g.first) + ":" + std::to_string(g.second);
                },
                "produtos");
            std::fprintf(stderr, "grupos marcados: %zu\n", marcados.size());
            caminho = integracao::CargaProdutos(ambiente, entrada, lista);
            break;
        }
        case ListaCarga::Veiculos: {
            Query lista(db, "qryVeiculos");
            lista.setSql(integracao::kSqlListaVeiculos);
            lista.open();
            const int coluna = lista.fieldIndex("CODIGO");
            const auto marcados = marcaLista<long long>(
                lista, c.todos, c.codigos,
                [&](int linha) {
                    return static_cast<long long>(lista.value(linha, coluna).toInt());
                },
                [](const long long& v) { return "veículo " + std::to_string(v); }, "veículos");
            std::fprintf(stderr, "veículos marcados: %zu\n", marcados.size());
            if (layout == integracao::kLayoutRavex) {
                if (marcados.empty()) {
                    dialogos.error(QCoreApplication::translate("CargaInicial",
                                                               integracao::kSelecioneUmVeiculo));
                    return 1;
                }
                return enviaVeiculosCarga(db, c.empresa, lista);
            }
            caminho = integracao::CargaVeiculos(ambiente, entrada, lista);
            break;
        }
        case ListaCarga::Clientes: {
            Query lista(db, "Q_CargaIinicialCliente");
            lista.setSql(integracao::SqlCargaInicialCliente());
            integracao::AbreClientesCarga(lista, Value(c.empresa), dia(c.de), dia(c.ate));
            std::fprintf(stderr, "clientes na lista: %d\n", lista.recordCount());
            if (lista.isEmpty()) {
                // The workspace would write an empty file; here that would
                // only hide a wrong period.
                std::fprintf(stderr, "nenhum cliente com pedidos no período\n");
                return 1;
            }
            caminho = integracao::CargaClientes(ambiente, entrada, lista);
            break;
        }
    }
    if (caminho.empty()) {
        std::fprintf(stderr, "nenhum arquivo foi gravado\n");
        return 1;
    }
    std::printf("%s\n", caminho.c_str());
    return 0;
}

// An option that the chosen list does not take.
void recusa(const Args& a, const CargaInicial& c, const char* opcao) {
    if (a.tem(opcao)) {
        throw ErroDeUso(std::string(opcao) + " não combina com " + nomeLista(c.lista));
    }
}

Execucao preparaCargaInicial(const Args& a) {
    CargaInicial c;
    c.empresa = opcaoPositiva(a, "--empresa");
    std::vector<ListaCarga> listas;
    for (ListaCarga l : {ListaCarga::Produtos, ListaCarga::Veiculos, ListaCarga::Clientes}) {
        if (a.tem(nomeLista(l))) {
            listas.push_back(l);
        }
    }
    if (listas.empty()) {
        throw ErroDeUso("falta --produtos, --veiculos ou --clientes");
    }
    if (listas.size() > 1) {
        throw ErroDeUso(std::string(nomeLista(listas[0])) + " e " + nomeLista(listas[1]) +
                        " não combinam: informe uma lista só");
    }
    c.lista = listas.front();
    c.todos = a.tem("--todos");
    // The option that names the rows of a ticked list.
    const char* escolha = nullptr;
    switch (c.lista) {
        case ListaCarga::Produtos:
            escolha = "--grupos";
            recusa(a, c, "--codigos");
            break;
        case ListaCarga::Veiculos:
            escolha = "--codigos";
            recusa(a, c, "--grupos");
            break;
        case ListaCarga::Clientes:
            // The client load takes every client of the list.
            for (const char* o : {"--todos", "--grupos", "--codigos"}) {
                recusa(a, c, o);
            }
            for (const char* o : {"--de", "--ate"}) {
                if (!a.tem(o)) {
                    throw ErroDeUso(std::string("falta ") + o);
                }
            }
            std::tie(c.de, c.ate) = opcaoPeriodo(a);
            return [c](Connection& db) { return cargaInicial(db, c); };
    }
    for (const char* o : {"--de", "--ate"}) {
        recusa(a, c, o);
    }
    if (c.todos && a.tem(escolha)) {
        throw ErroDeUso(std::string("--todos e ") + escolha + " não combinam: informe um dos dois");
    }
    if (!c.todos && !a.tem(escolha)) {
        throw ErroDeUso(std::string("falta --todos ou ") + escolha);
    }
    if (!c.todos && c.lista == ListaCarga::Produtos) {
        c.grupos = leItens<std::pair<long long, long long>>(
            a, "--grupos", "um par FAMÍLIA:GRUPO de números inteiros",
            [](const std::string& item) -> std::optional<std::pair<long long, long long>> {
                const size_t dois = item.find(':');
                if (dois == std::string::npos) {
                    return std::nullopt;
                }
                const auto familia = numeroInteiro(item.substr(0, dois), 0, LLONG_MAX);
                const auto grupo = numeroInteiro(item.substr(dois + 1), 0, LLONG_MAX);
                if (!familia || !grupo) {
                    return std::nullopt;
                }
                return std::pair{*familia, *grupo};
            });
    } else if (!c.todos) {
        c.codigos = leItens<long long>(a, "--codigos", "um código de veículo (inteiro positivo)",
                                       numeroPositivo);
    }
    return [c](Connection& db) { return cargaInicial(db, c); };
}

// --- retorno

// One line "pedido;placa;mensagem" per inconsistency of an import, the
// message on one line.
void imprimeInconsistencias(const integracao::ResultadoImportacao& r) {
    for (const auto& i : r.inconsistencias) {
        std::string mensagem = i.descricao;
        std::replace(mensagem.begin(), mensagem.end(), '\n', ' ');
        std::replace(mensagem.begin(), mensagem.end(), '\r', ' ');
        std::printf("%lld;%s;%s\n", static_cast<long long>(i.pedido), i.placa.c_str(),
                    mensagem.c_str());
    }
}

// Imports a route-return file as "Processar Retorno" does for the company's
// layout: PathFind (3, in the monitoring layout when the company's trips are
// monitored by PathFind) or Roadnet (5). Exit 0: imported ("retorno ID" on
// standard output); 1: refused for inconsistencies (one line
// "pedido;placa;mensagem" each); 3: the import failed (the error on standard
// error); 2: bad arguments.
int retorno(Connection& db, long long empresa, const std::string& arquivo) {
    Query parametros(db, "Q_Parametros");
    abreEmpresa(db, empresa, parametros);
    if (parametros.isEmpty()) {
        std::fprintf(stderr, "a empresa %lld não tem parâmetros de vendas\n", empresa);
        return 2;
    }
    integracao::EntradaImportacao entrada;
    const std::optional<integracao::LayoutRetorno> layout =
        integracao::layoutArquivoRetorno(parametros);
    if (!layout) {
        std::fprintf(
            stderr,
            "a empresa %lld usa o layout %lld, que não traz retorno em arquivo "
            "(só 3, PathFind, e 5, Roadnet)\n",
            empresa,
            static_cast<long long>(parametros.fieldByName("LAYOUT_EXPORTACAO_DADOS").toInt()));
        return 2;
    }
    entrada.layout = *layout;
    entrada.caminho = arquivo;
    entrada.empresa = empresa;
    entrada.idTipoDespesaPedagio = parametros.fieldByName("ID_TIPO_DESPESA_PEDAGIO").toDouble();
    entrada.fretePadrao = parametros.fieldByName("FRETE_PADRAO").toString();
    entrada.codePage = integracao::ConfiguracaoModulo::carrega().codePage;

    DialogosTerminal dialogos;
    const integracao::ResultadoImportacao r =
        integracao::ImportacaoRetorno(db, dialogos).processaRetorno(entrada);
    if (r.erro) {
        escreveErro(r.erro);
        return 3;
    }
    if (r.resultado > 0) {
        std::printf("retorno %.0f\n", r.resultado);
        return 0;
    }
    if (r.resultado == 0) {
        imprimeInconsistencias(r);
        return 1;
    }
    return 3;
}

// The routes of a period from the Visilog route service of a layout-2
// company, imported as "Processar Retorno" does. Exit 0: everything imported
// ("retorno ID"), or no route in the period (the message on standard
// error); 1: some orders were not ("retorno ID" of what passed, then one line
// "pedido;placa;mensagem" per stored inconsistency); 3: the service or the
// import failed (the error on standard error; routes written before a
// failure stay, and the message names their return); 2: bad arguments.
int retornoVisilog(Connection& db, long long empresa, const QDate& de, const QDate& ate) {
    Query parametros(db, "Q_Parametros");
    abreEmpresa(db, empresa, parametros);
    if (parametros.isEmpty()) {
        std::fprintf(stderr, "a empresa %lld não tem parâmetros de vendas\n", empresa);
        return 2;
    }
    const long long layout = parametros.fieldByName("LAYOUT_EXPORTACAO_DADOS").toInt();
    if (layout != integracao::kLayoutVisilog) {
        std::fprintf(stderr,
                     "--de/--ate: a empresa %lld usa o layout %lld; as rotas de um período vêm do "
                     "serviço Visilog (layout 2)\n",
                     empresa, layout);
        return 2;
    }
    const integracao::ContaVisilog conta{parametros.fieldByName("USUARIO_WS_VISILOG").toString(),
                                         parametros.fieldByName("SENHA_WS_VISILOG").toString()};
    const QString formato = QStringLiteral("dd/MM/yyyy");
    std::string rotas;
    try {
        const auto http = integracao::ConfiguracaoModulo::carrega().clienteHttp();
        rotas = integracao::buscaRotasVisilog(*http, integracao::enderecoVisilog(db), conta,
                                              de.toString(formato).toStdString(),
                                              ate.toString(formato).toStdString());
    } catch (const integracao::ErroServicoVisilog& e) {
        std::fprintf(stderr, "erro: %s\n", e.what());
        return 3;
    }
    if (integracao::semRotasVisilog(rotas)) {
        std::fprintf(stderr, "aviso: %s\n",
                     QCoreApplication::translate("ImportacaoVisilog", integracao::kSemRotasVisilog)
                         .toUtf8()
                         .constData());
        return 0;
    }
    integracao::EntradaVisilog entrada;
    entrada.arquivoJSon = std::move(rotas);
    entrada.empresa = empresa;
    entrada.fretePadrao = parametros.fieldByName("FRETE_PADRAO").toString();
    DialogosTerminal dialogos;
    const integracao::ResultadoImportacao r =
        integracao::ImportacaoVisilog(db, dialogos).processaRetorno(entrada);
    if (r.erro) {
        escreveErro(r.erro);
        return 3;
    }
    if (r.resultado < 0) {
        return 3;
    }
    std::printf("retorno %lld\n", static_cast<long long>(r.idRetorno));
    if (r.resultado > 0) {
        return 0;
    }
    imprimeInconsistencias(r);
    return 1;
}

// The routes a Ravex company (layout 4) had planned, brought back as
// "Processar Retorno" does, through the monitoring core with the module's
// chains: its log on standard output, one "[cor] texto" line each, and the
// loads made on standard error. Exit 0: every route of the window imported
// whole (or none there); 1: an order was refused (the route went without it,
// which is an inconsistency of its return) or a route could not be imported
// (an unknown plate; the window is asked for again by the next run), the red
// lines say which; 3: the run failed (a request, the registry, the pointer);
// 2 (ErroDeUso): a company of another layout.
int retornoRavex(Connection& db, long long empresa) {
    Query parametros(db, "Q_Parametros");
    abreEmpresa(db, empresa, parametros);
    const long long layout =
        parametros.isEmpty() ? 0 : parametros.fieldByName("LAYOUT_EXPORTACAO_DADOS").toInt();
    if (layout != integracao::kLayoutRavex) {
        throw ErroDeUso("falta --arquivo: a empresa " + std::to_string(empresa) + " usa o layout " +
                        std::to_string(layout) +
                        "; sem arquivo, só o layout 4 (Ravex) busca as rotas no serviço");
    }
    const auto cargas = [&db, empresa] {
        Query q(db);
        q.setSql(
            "select count(*) from nimbo_ven.romaneio r where r.codigo_empresa = :E "
            "and r.id_integracao_ravex is not null");
        q.setParam("E", Value(empresa));
        q.open();
        return static_cast<long long>(q.field(0).toInt());
    };
    const long long antes = cargas();
    bool falhou = false;
    const int status =
        executaMonitoramentoEmpresa(db, empresa, [&falhou](integracao::MonitoramentoViagens& m) {
            m.executaBotao(integracao::Operacao::ProcessaRetorno);
            // A run that ended early leaves its failure record.
            falhou = !m.vJsonRetorno.empty() || !m.vIdentificador.empty();
        });
    std::fprintf(stderr, "romaneios criados: %lld\n", cargas() - antes);
    if (falhou) {
        return 3;
    }
    return status;
}

Execucao preparaRetorno(const Args& a) {
    const long long empresa = opcaoPositiva(a, "--empresa");
    if (a.tem("--de") || a.tem("--ate")) {
        if (a.tem("--arquivo")) {
            throw ErroDeUso("--arquivo: não vai com --de e --ate (rotas do serviço Visilog)");
        }
        if (!a.tem("--de") || !a.tem("--ate")) {
            throw ErroDeUso(a.tem("--de") ? "falta --ate" : "falta --de");
        }
        const std::pair<QDate, QDate> periodo = opcaoPeriodo(a);
        return [empresa, periodo](Connection& db) {
            return retornoVisilog(db, empresa, periodo.first, periodo.second);
        };
    }
    if (!a.tem("--arquivo")) {
        // Without a file: the routes a Ravex company (layout 4) had planned.
        return [empresa](Connection& db) { return retornoRavex(db, empresa); };
    }
    const std::string arquivo = a.valor("--arquivo");
    if (arquivo.empty()) {
        throw ErroDeUso("--arquivo: o nome do arquivo está vazio");
    }
    return [empresa, arquivo](Connection& db) { return retorno(db, empresa, arquivo); };
}

// --- retornos, desfazer

// A text on one line of a ';'-separated listing: line ends and the separator
// itself become spaces.
std::string campoDeLinha(std::string texto) {
    for (char& c : texto) {
        if (c == '\n' || c == '\r' || c == ';') {
            c = ' ';
        }
    }
    return texto;
}

// The returns the "Roteirizados" tab lists for the company and period, one
// line "id;data;situação;arquivo;inconsistências" each.
int retornos(Connection& db, long long empresa, const QDate& de, const QDate& ate) {
    confereEmpresa(db, empresa);
    for (const integracao::RetornoImportado& r :
         integracao::listaRetornos(db, empresa, dia(de), dia(ate))) {
        std::printf("%lld;%s;%s;%s;%s\n", static_cast<long long>(r.id),
                    platform::text::formatDateTime("dd/mm/yyyy hh:nn:ss", r.dataImportacao).c_str(),
                    r.situacaoDescricao.c_str(),
                    campoDeLinha(r.temArquivo ? r.nomeArquivo : std::string()).c_str(),
                    campoDeLinha(r.inconsistencias).c_str());
    }
    return 0;
}

Execucao preparaRetornos(const Args& a) {
    const long long empresa = opcaoPositiva(a, "--empresa");
    const std::pair<QDate, QDate> periodo = opcaoPeriodo(a);
    return [empresa, de = periodo.first, ate = periodo.second](Connection& db) {
        return retornos(db, empresa, de, ate);
    };
}

// Undoes a return as the "Excluir Rota" button does. Exit 0: the return is
// gone; 1: it stays, with the reason on standard error; 2: no such return
// for the company.
int desfazer(Connection& db, long long empresa, long long retorno) {
    Query parametros(db, "Q_Parametros");
    abreEmpresa(db, empresa, parametros);
    {
        Query q(db);
        q.setSql(
            "select r.codigo_empresa from nimbo_ven.retorno_roteirizador r "
            "where r.id_retorno_roteirizador = :R");
        q.setParam("R", Value(retorno));
        q.open();
        if (q.isEmpty() || q.fieldByName("CODIGO_EMPRESA").toInt() != empresa) {
            throw ErroDeUso("--retorno: o retorno " + std::to_string(retorno) +
                            " não existe na empresa " + std::to_string(empresa));
        }
    }
    if (integracao::codigoLayout(parametros) == integracao::kLayoutRavex) {
        std::fprintf(stderr, "%s\n",
                     QCoreApplication::translate("ComandoRetorno", integracao::kDesfazerRavex)
                         .toUtf8()
                         .constData());
        return 1;
    }
    const integracao::ResultadoDesfazer r = integracao::desfazRetorno(db, retorno);
    if (r.desfeito) {
        std::printf("retorno %lld desfeito\n", retorno);
        return 0;
    }
    std::fprintf(stderr, "o retorno %lld não pôde ser desfeito\n", retorno);
    if (!r.erro.empty()) {
        std::fprintf(stderr, "erro: %s\n", r.erro.c_str());
    }
    if (!r.inconsistencias.empty()) {
        std::fprintf(stderr, "%s\n", r.inconsistencias.c_str());
    }
    return 1;
}

Execucao preparaDesfazer(const Args& a) {
    const long long empresa = opcaoPositiva(a, "--empresa");
    const long long retorno = opcaoPositiva(a, "--retorno");
    return [empresa, retorno](Connection& db) { return desfazer(db, empresa, retorno); };
}

// --- cargas

// The loads a return built, each followed by its orders in loading order
// (see descreveCargas). Exit 2 when there is no such return.
int cargas(Connection& db, long long retorno) {
    Query q(db);
    q.setSql(
        "select count(*) as n from nimbo_ven.retorno_roteirizador r "
        "where r.id_retorno_roteirizador = :R");
    q.setParam("R", Value(retorno));
    q.open();
    if (q.fieldByName("N").toInt() == 0) {
        throw ErroDeUso("--retorno: o retorno " + std::to_string(retorno) + " não existe");
    }
    const std::string texto = integracao::descreveCargas(integracao::cargasDoRetorno(db, retorno));
    std::fwrite(texto.data(), 1, texto.size(), stdout);
    return 0;
}

Execucao preparaCargas(const Args& a) {
    const long long retorno = opcaoPositiva(a, "--retorno");
    return [retorno](Connection& db) { return cargas(db, retorno); };
}

// --- monitoramento

// One operation of the trip-monitoring window for a load; the on-screen log
// goes to standard output, one line per entry, prefixed by its colour. A
// reason why the operation could not run or broke off ("[erro] ...") goes to
// standard error.
int monitoramento(Connection& db, long long empresa, long long romaneio,
                  const std::string& operacao) {
    confereEmpresa(db, empresa);
    platform::net::HttpClient http;
    std::ostringstream log;
    const int status = integracao::executaMonitoramentoCli(
        db, http, static_cast<long>(empresa), static_cast<long>(romaneio), operacao, log);
    std::istringstream linhas(log.str());
    std::FILE* destino = stdout;
    for (std::string linha; std::getline(linhas, linha);) {
        // A line that continues an entry goes where the entry went.
        if (!linha.empty() && linha.front() == '[') {
            destino = linha.rfind("[erro] ", 0) == 0 ? stderr : stdout;
        }
        std::fprintf(destino, "%s\n", linha.c_str());
    }
    return status;
}

Execucao preparaMonitoramento(const Args& a) {
    const long long empresa = opcaoPositiva(a, "--empresa");
    const long long romaneio = opcaoPositiva(a, "--romaneio");
    const std::string operacao = a.valor("--operacao");
    if (operacao != "envia" && operacao != "resolve" && operacao != "cancela") {
        throw ErroDeUso("--operacao: " + citado(operacao) + " não é envia, resolve nem cancela");
    }
    return [empresa, romaneio, operacao](Connection& db) {
        return monitoramento(db, empresa, romaneio, operacao);
    };
}

const std::map<std::string, Command>& commands() {
    static const std::map<std::string, Command> table = {
        {"demo-data",
         {"demo-data [--pedidos N] [--semente S] [--pasta DIR]",
          "gera os dados de demonstração (N pedidos por empresa, 300 sem --pedidos; semente 42 "
          "sem --semente) num banco sem empresas, instalando antes o gerador (esquema "
          "nimbo_demo) quando o banco é uma cópia de erp_template, e cria as pastas de "
          "exportação das empresas em DIR (.local/exportacao sem --pasta; guardada como caminho "
          "absoluto); nunca apaga dados "
          "(saída 1 num banco que já tem empresas)",
          {{"--pedidos", true, false}, {"--semente", true, false}, {"--pasta", true, false}},
          preparaDemoData}},
        {"gerar",
         {"gerar --empresa N --de DD/MM/AAAA --ate DD/MM/AAAA [--enviados] (--todos | --pedidos "
          "1,2,3 | --pedidos @ARQUIVO)",
          "gera os arquivos de exportação dos pedidos marcados (comando Gerar) e lista os "
          "arquivos; dos pendentes, confere antes o cadastro dos clientes na SEFAZ e escreve "
          "no erro padrão uma linha \"pedido;cliente;situação;bloqueado\" por pedido conferido "
          "(os pedidos de clientes bloqueados não são exportados); @ARQUIVO lê os pedidos de um "
          "arquivo (números separados por vírgulas, espaços ou linhas); no layout 4 envia os "
          "pedidos marcados ao serviço do roteirizador (Enviar) e mostra o log do envio na "
          "saída padrão, uma linha \"[cor] texto\" cada",
          {{"--empresa", true, true},
           {"--de", true, true},
           {"--ate", true, true},
           {"--enviados", false, false},
           {"--todos", false, false},
           {"--pedidos", true, false}},
          preparaGerar}},
        {"carga-inicial",
         {"carga-inicial --empresa N (--produtos (--todos | --grupos F:G,...) | --veiculos "
          "(--todos | --codigos 1,2) | --clientes --de DD/MM/AAAA --ate DD/MM/AAAA)",
          "gera a carga inicial da aba Carga Inicial, como o botão Gerar Carga: o arquivo de "
          "produtos dos grupos FAMÍLIA:GRUPO pedidos (ou de todos), o de veículos dos códigos "
          "pedidos (ou de todos; no layout 4 os veículos são enviados ao serviço de "
          "monitoramento) ou o de clientes com pedidos no período, e escreve o caminho do "
          "arquivo gravado (saída 0: gravado; 1: nada marcado, nenhum cliente no período ou "
          "falha; 2: argumentos inválidos ou lista que o layout da empresa não tem)",
          {{"--empresa", true, true},
           {"--produtos", false, false},
           {"--veiculos", false, false},
           {"--clientes", false, false},
           {"--todos", false, false},
           {"--grupos", true, false},
           {"--codigos", true, false},
           {"--de", true, false},
           {"--ate", true, false}},
          preparaCargaInicial}},
        {"retorno",
         {"retorno --empresa N [--arquivo ARQUIVO | --de DD/MM/AAAA --ate DD/MM/AAAA]",
          "importa o arquivo de retorno do roteirizador (PathFind ou Roadnet, conforme o layout "
          "da empresa) como o comando Processar Retorno (saída 0: importado, \"retorno ID\"; 1: "
          "recusado por inconsistências, uma linha \"pedido;placa;mensagem\" cada; 3: erro; 2: "
          "argumentos inválidos); com --de e --ate, numa empresa Visilog (layout 2), busca as "
          "rotas do período no serviço Visilog e as importa (saída 0: tudo importado ou "
          "nenhuma rota; 1: \"retorno ID\" do que passou e uma linha por pedido não importado; "
          "3: erro); sem --arquivo nem --de/--ate, numa empresa Ravex (layout 4), busca as rotas "
          "planejadas no serviço e as importa, mostrando o log (saída 0: todas importadas; 1: "
          "algum pedido recusado, que fica nas inconsistências do retorno da sua rota, ou "
          "alguma rota não pôde ser importada; 3: erro)",
          {{"--empresa", true, true},
           {"--arquivo", true, false},
           {"--de", true, false},
           {"--ate", true, false}},
          preparaRetorno}},
        {"retornos",
         {"retornos --empresa N --de DD/MM/AAAA --ate DD/MM/AAAA",
          "lista os retornos importados no período, como a aba Roteirizados: uma linha "
          "\"id;data;situação;arquivo;inconsistências\" cada (inconsistências: por que o "
          "retorno não pôde ser desfeito e o que a importação deixou de fora, \"pedido - placa "
          "- mensagem\")",
          {{"--empresa", true, true}, {"--de", true, true}, {"--ate", true, true}},
          preparaRetornos}},
        {"desfazer",
         {"desfazer --empresa N --retorno ID",
          "desfaz um retorno importado, como o botão Excluir Rota (saída 0: desfeito; 1: o "
          "retorno fica, e o motivo vai para o erro padrão; 2: argumentos inválidos)",
          {{"--empresa", true, true}, {"--retorno", true, true}},
          preparaDesfazer}},
        {"cargas",
         {"cargas --retorno ID",
          "lista os romaneios que o retorno montou, cada um numa linha (romaneio, data e hora "
          "de saída, placa, modelo, proprietário, id Ravex, cross docking, carregamento "
          "iniciado), seguido dos seus pedidos na ordem de carregamento, em linhas que começam "
          "com tabulação (pedido, emissão, cliente, valor, ordem, id Ravex); campos separados "
          "por tabulação",
          {{"--retorno", true, true}},
          preparaCargas}},
        {"monitoramento",
         {"monitoramento --empresa N --romaneio R --operacao envia|resolve|cancela",
          "executa a operação de monitoramento da viagem do romaneio e mostra o log (saída 0: "
          "executada sem falha; 1: executada com falha; 2: não pôde ser executada)",
          {{"--empresa", true, true}, {"--romaneio", true, true}, {"--operacao", true, true}},
          preparaMonitoramento}},
    };
    return table;
}

const char* const kUsoGeral = "uso: cli --db CONNINFO COMANDO [OPÇÕES]";

// The exit status of every command whose database connection was lost while
// it ran: a script can tell it from the command's own failures (1, 3) and
// from bad arguments (2), and run the command again.
constexpr int kSaidaConexaoPerdida = 4;

// The command was cut by the loss of its database connection: one message
// that says so and names the command.
int saidaConexaoPerdida(const std::string& comando) {
    std::fprintf(
        stderr, "erro: %s\n",
        integracao::MensagemConexaoPerdida(QString::fromStdString(comando)).toUtf8().constData());
    return kSaidaConexaoPerdida;
}

void usage(FILE* out) {
    std::fprintf(out,
                 "%s\n\nSaída 2 e a mensagem em erro padrão, nomeando o argumento, quando um "
                 "argumento é inválido. Saída %d, em qualquer comando, quando a conexão com o "
                 "banco de dados se perde durante a execução; a mensagem em erro padrão diz "
                 "durante qual comando.\n\ncomandos:\n",
                 kUsoGeral, kSaidaConexaoPerdida);
    for (const auto& [name, c] : commands()) {
        std::fprintf(out, "  %s\n      %s\n", c.usage, c.help);
    }
}

// A bad word before the command: the message and how to call the program.
int erroGeral(const std::string& mensagem) {
    std::fprintf(stderr, "%s\n%s (cli --help lista os comandos)\n", mensagem.c_str(), kUsoGeral);
    return 2;
}

// A bad word of a command: the message and the command's usage line.
int erroDoComando(const Command& c, const std::string& mensagem) {
    std::fprintf(stderr, "%s\nuso: %s\n", mensagem.c_str(), c.usage);
    return 2;
}

bool pedeAjuda(const std::string& palavra) {
    return palavra == "--help" || palavra == "-h" || palavra == "help";
}

}  // namespace

int main(int argc, char** argv) {
    platform::silenciaMensagensQt();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);

    // --db may come before or after the command; everything else after it.
    std::optional<std::string> conninfo;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string palavra = argv[i];
        if (palavra != "--db" && palavra.rfind("--db=", 0) != 0) {
            rest.push_back(palavra);
            continue;
        }
        if (conninfo) {
            return erroGeral("--db: informada mais de uma vez");
        }
        if (palavra != "--db") {
            conninfo = palavra.substr(5);
        } else if (i + 1 < argc && !ehOpcao(argv[i + 1])) {
            conninfo = argv[++i];
        } else {
            return erroGeral("falta o valor de --db");
        }
    }
    if (rest.empty()) {
        return erroGeral("falta o comando");
    }
    if (pedeAjuda(rest[0])) {
        usage(stdout);
        return 0;
    }
    const auto it = commands().find(rest[0]);
    if (it == commands().end()) {
        return erroGeral((ehOpcao(rest[0]) || rest[0].rfind('-', 0) == 0
                              ? "opção desconhecida: "
                              : "comando desconhecido: ") +
                         rest[0]);
    }
    const Command& comando = it->second;
    const std::vector<std::string> palavras(rest.begin() + 1, rest.end());
    if (std::any_of(palavras.begin(), palavras.end(),
                    [](const std::string& p) { return p == "--help" || p == "-h"; })) {
        std::printf("uso: %s\n      %s\n", comando.usage, comando.help);
        return 0;
    }
    Execucao executa;
    try {
        executa = comando.prepara(leOpcoes(comando.opcoes, palavras));
    } catch (const ErroDeUso& e) {
        return erroDoComando(comando, e.what());
    }
    if (!conninfo || conninfo->empty()) {
        return erroGeral(conninfo ? "--db: a conexão está vazia" : "falta --db CONNINFO");
    }

    Connection db;
    db.setParams({"SERVER NAME=" + *conninfo});
    try {
        db.open();
        // Scratch rows left by sessions that ended (the module does the same
        // when it connects).
        integracao::LimpaSessoesEncerradas(db);
        const int status = executa(db);
        return db.lost() ? saidaConexaoPerdida(rest[0]) : status;
    } catch (const ErroDeUso& e) {
        return erroDoComando(comando, e.what());
    } catch (const std::exception& e) {
        if (db.lost() || integracao::ConexaoPerdida(std::current_exception())) {
            return saidaConexaoPerdida(rest[0]);
        }
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
