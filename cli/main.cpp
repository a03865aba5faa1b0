// Headless command line of the routing-integration module.
//
//   cli --db CONNINFO COMMAND [OPTIONS]
//
// Runs the module's own code without a person: every message the module
// would show goes to standard error, results to standard output, and the
// exit status is non-zero when the module reported a failure.
#include <QApplication>
#include <QDate>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "data/datamodule_library.h"
#include "export/progresso_remessa.h"
#include "import/importacao_retorno.h"
#include "monitoring/monitoramento_cli.h"
#include "platform/core/datetime.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/net/http_client.h"
#include "platform/ui/dialogs.h"
#include "workspace/geracao_remessa.h"
#include "workspace/layout_exportacao.h"
#include "workspace/sql_pedidos.h"

namespace {

using platform::Value;
using platform::db::Connection;
using platform::db::Query;

struct Args {
    std::vector<std::string> words;
    std::string option(const std::string& name, const std::string& fallback = {}) const {
        for (size_t i = 0; i + 1 < words.size(); ++i) {
            if (words[i] == name) {
                return words[i + 1];
            }
        }
        return fallback;
    }
    bool flag(const std::string& name) const {
        for (const auto& w : words) {
            if (w == name) {
                return true;
            }
        }
        return false;
    }
};

struct Command {
    const char* usage;
    const char* help;
    std::function<int(Connection&, const Args&)> run;
};

int demoData(Connection& db, const Args& a) {
    const long pedidos = std::strtol(a.option("--pedidos", "300").c_str(), nullptr, 10);
    const long semente = std::strtol(a.option("--semente", "42").c_str(), nullptr, 10);
    const std::string pasta = a.option("--pasta", ".local/exportacao");
    if (pedidos <= 0) {
        std::fprintf(stderr, "--pedidos deve ser um número positivo\n");
        return 2;
    }
    Query q(db);
    // Whole numbers are bound as bigint; the generator takes integers.
    q.setSql("select nimbo_demo.gerar_dados(:semente::integer, :pedidos::integer, :pasta)");
    q.setParam("semente", Value(semente));
    q.setParam("pedidos", Value(pedidos));
    q.setParam("pasta", Value(pasta));
    q.open();
    std::printf("dados de demonstração gerados: %ld pedidos por empresa (semente %ld)\n", pedidos,
                semente);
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
                         ec.message().c_str());
            status = 1;
        }
    }
    return status;
}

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

// A whole positive number, all of the text; nothing otherwise.
std::optional<long long> numeroPositivo(const std::string& texto) {
    if (texto.empty() || texto.size() > 18 ||
        texto.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const long long n = std::stoll(texto);
    return n > 0 ? std::optional<long long>(n) : std::nullopt;
}

// "1,2,3": the orders, or nothing when an item is not a positive number.
std::optional<std::vector<long long>> listaPedidos(const std::string& texto) {
    std::vector<long long> out;
    size_t inicio = 0;
    while (true) {
        const size_t fim = texto.find(',', inicio);
        const auto n = numeroPositivo(
            texto.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio));
        if (!n) {
            return std::nullopt;
        }
        out.push_back(*n);
        if (fim == std::string::npos) {
            return out;
        }
        inicio = fim + 1;
    }
}

// A day of the calendar typed DD/MM/AAAA.
bool dataValida(const QString& texto) {
    return texto.size() == 10 && QDate::fromString(texto, QStringLiteral("dd/MM/yyyy")).isValid();
}

platform::DateTime dia(const QString& texto) {
    const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    return platform::DateTime::fromParts(d.year(), d.month(), d.day());
}

// An error a command core returned, on standard error.
void escreveErro(const std::exception_ptr& erro) {
    try {
        std::rethrow_exception(erro);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "erro: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "erro desconhecido\n");
    }
}

// Makes the company the session's and opens its sales parameter row, as the
// workspace does when the company is chosen; false (and says so) when the
// user may not work with it.
bool abreEmpresa(Connection& db, long long empresa, Query& parametros) {
    {
        Query q(db);
        q.setSql("select nimbo.pkg_nimbo_set_empresa(:E)");
        q.setParam("E", Value(empresa));
        q.open();
    }
    Query empresas(db, "Q_Empresa");
    empresas.setSql(integracao::kSqlEmpresas);
    empresas.open();
    if (!empresas.locate("CODIGO_EMPRESA", Value(empresa))) {
        std::fprintf(stderr, "empresa %lld não permitida\n", empresa);
        return false;
    }
    parametros.setSql(integracao::kSqlParametros);
    parametros.setParam("CODIGO_EMPRESA", Value(empresa));
    parametros.open();
    return true;
}

const char* const kUsoGerar =
    "uso: gerar --empresa N --de DD/MM/AAAA --ate DD/MM/AAAA [--enviados] "
    "(--todos | --pedidos 1,2,3)\n";

// Runs "Gerar" for a company and period on the ticked orders of "Pendentes"
// (or "Enviados"), through the same run as the workspace's button, and lists
// the files written.
int gerar(Connection& db, const Args& a) {
    const auto empresa = numeroPositivo(a.option("--empresa"));
    const QString de = QString::fromStdString(a.option("--de"));
    const QString ate = QString::fromStdString(a.option("--ate"));
    const bool todos = a.flag("--todos");
    const bool comLista = a.flag("--pedidos");
    const auto escolhidos = listaPedidos(a.option("--pedidos"));
    if (!empresa || !dataValida(de) || !dataValida(ate) || todos == comLista ||
        (comLista && !escolhidos)) {
        std::fprintf(stderr, "%s", kUsoGerar);
        return 2;
    }
    Query parametros(db, "Q_Parametros");
    if (!abreEmpresa(db, *empresa, parametros)) {
        return 1;
    }

    const bool enviados = a.flag("--enviados");
    const integracao::CodigoLayout layout = integracao::codigoLayout(parametros);
    // Sending (layout 4) takes the pending list, as the workspace does.
    const auto tipo = enviados && layout != integracao::kLayoutRavex
                          ? integracao::TipoLista::Enviados
                          : integracao::TipoLista::Pendentes;
    Query lista(db, tipo == integracao::TipoLista::Enviados ? "Q_PedidosEnviados" : "Q_Pedidos");
    lista.setSql(integracao::sqlListaPedidos(tipo));
    integracao::abreListaPedidos(lista, Value(*empresa), dia(de), dia(ate));

    const int colunaMarca = lista.fieldIndex("SELECIONADO");
    const int colunaPedido = lista.fieldIndex("SEQUENCIAL_PEDIDO");
    std::set<long long> naLista;
    std::vector<int> linhas;
    int marcados = 0;
    for (int linha = 0; linha < lista.recordCount(); ++linha) {
        linhas.push_back(linha);
        const long long pedido = lista.value(linha, colunaPedido).toInt();
        naLista.insert(pedido);
        if (todos ||
            std::find(escolhidos->begin(), escolhidos->end(), pedido) != escolhidos->end()) {
            lista.setValue(linha, colunaMarca, Value(1));
            ++marcados;
        }
    }
    if (comLista) {
        for (long long p : *escolhidos) {
            if (!naLista.count(p)) {
                std::fprintf(stderr, "pedido %lld não está na lista do período\n", p);
            }
        }
    }
    std::fprintf(stderr, "pedidos marcados: %d\n", marcados);

    integracao::EntradaGeracao entrada;
    entrada.aba = tipo == integracao::TipoLista::Enviados ? integracao::AbaGeracao::Enviados
                                                          : integracao::AbaGeracao::Pendentes;
    entrada.layout = layout;
    if (!parametros.isEmpty()) {
        entrada.pasta = parametros.fieldByName("CAMINHO_GRAVACAO_ARQUIVO_EXP").toString();
    }
    entrada.empresa = *empresa;
    entrada.lista = &lista;
    entrada.linhas = std::move(linhas);
    DialogosTerminal dialogos;
    integracao::ProgressoNulo progresso;
    integracao::ServicosGeracao servicos{db, dialogos, progresso,
                                         integracao::ConfiguracaoModulo::carrega().codePage};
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

const char* const kUsoRetorno = "uso: retorno --empresa N --arquivo ARQUIVO\n";

// Imports a route-return file as "Processar Retorno" does for the company's
// layout: PathFind (3, in the monitoring layout when the company's trips are
// monitored by PathFind) or Roadnet (5). Exit 0: imported ("retorno ID" on
// standard output); 1: refused for inconsistencies (one line
// "pedido;placa;mensagem" each); 3: the import failed (the error on standard
// error); 2: bad arguments.
int retorno(Connection& db, const Args& a) {
    const auto empresa = numeroPositivo(a.option("--empresa"));
    const std::string arquivo = a.option("--arquivo");
    if (!empresa || arquivo.empty() || arquivo.rfind("--", 0) == 0) {
        std::fprintf(stderr, "%s", kUsoRetorno);
        return 2;
    }
    Query parametros(db, "Q_Parametros");
    if (!abreEmpresa(db, *empresa, parametros)) {
        return 2;
    }
    if (parametros.isEmpty()) {
        std::fprintf(stderr, "a empresa %lld não tem parâmetros de vendas\n", *empresa);
        return 2;
    }
    integracao::EntradaImportacao entrada;
    const long long layout = parametros.fieldByName("LAYOUT_EXPORTACAO_DADOS").toInt();
    if (layout == 3) {
        const bool monitora = parametros.fieldByName("UTILIZA_MONITORAMENTO_VIAGEM").toInt() == 1 &&
                              parametros.fieldByName("LAYOUT_INTEGRACAO").toString() == "P";
        entrada.layout = monitora ? integracao::LayoutRetorno::PathFindMonitoramento
                                  : integracao::LayoutRetorno::PathFind;
    } else if (layout == 5) {
        entrada.layout = integracao::LayoutRetorno::Roadnet;
    } else {
        std::fprintf(stderr,
                     "a empresa %lld usa o layout %lld, que não traz retorno em arquivo "
                     "(só 3, PathFind, e 5, Roadnet)\n",
                     *empresa, layout);
        return 2;
    }
    entrada.caminho = arquivo;
    entrada.empresa = *empresa;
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
        for (const auto& i : r.inconsistencias) {
            std::string mensagem = i.descricao;
            std::replace(mensagem.begin(), mensagem.end(), '\n', ' ');
            std::replace(mensagem.begin(), mensagem.end(), '\r', ' ');
            std::printf("%lld;%s;%s\n", static_cast<long long>(i.pedido), i.placa.c_str(),
                        mensagem.c_str());
        }
        return 1;
    }
    return 3;
}

// One operation of the trip-monitoring window for a load; the on-screen log
// goes to standard output, one line per entry, prefixed by its colour.
int monitoramento(Connection& db, const Args& a) {
    const long empresa = std::strtol(a.option("--empresa", "0").c_str(), nullptr, 10);
    const long romaneio = std::strtol(a.option("--romaneio", "0").c_str(), nullptr, 10);
    const std::string operacao = a.option("--operacao");
    if (empresa <= 0 || romaneio <= 0 || operacao.empty()) {
        std::fprintf(stderr, "informe --empresa, --romaneio e --operacao envia|resolve|cancela\n");
        return 2;
    }
    platform::net::HttpClient http;
    return integracao::executaMonitoramentoCli(db, http, empresa, romaneio, operacao, std::cout);
}

const std::map<std::string, Command>& commands() {
    static const std::map<std::string, Command> table = {
        {"demo-data",
         {"demo-data [--pedidos N] [--semente S] [--pasta DIR]",
          "gera os dados de demonstração (N pedidos por empresa) no banco indicado e cria as "
          "pastas de exportação das empresas em DIR",
          demoData}},
        {"gerar",
         {"gerar --empresa N --de DD/MM/AAAA --ate DD/MM/AAAA [--enviados] (--todos | --pedidos "
          "1,2,3)",
          "gera os arquivos de exportação dos pedidos marcados (comando Gerar) e lista os arquivos",
          gerar}},
        {"retorno",
         {"retorno --empresa N --arquivo ARQUIVO",
          "importa o arquivo de retorno do roteirizador (PathFind ou Roadnet, conforme o layout "
          "da empresa) como o comando Processar Retorno (saída 0: importado, \"retorno ID\"; 1: "
          "recusado por inconsistências, uma linha \"pedido;placa;mensagem\" cada; 3: erro; 2: "
          "argumentos inválidos)",
          retorno}},
        {"monitoramento",
         {"monitoramento --empresa N --romaneio R --operacao envia|resolve|cancela",
          "executa a operação de monitoramento da viagem do romaneio e mostra o log (saída 0: "
          "executada sem falha; 1: executada com falha; 2: não pôde ser executada)",
          monitoramento}},
    };
    return table;
}

void usage(FILE* out) {
    std::fprintf(out, "uso: cli --db CONNINFO COMANDO [OPÇÕES]\n\ncomandos:\n");
    for (const auto& [name, c] : commands()) {
        std::fprintf(out, "  %s\n      %s\n", c.usage, c.help);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    Args args;
    for (int i = 1; i < argc; ++i) {
        args.words.emplace_back(argv[i]);
    }
    std::string conninfo;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.words.size(); ++i) {
        if (args.words[i] == "--db" && i + 1 < args.words.size()) {
            conninfo = args.words[++i];
        } else {
            rest.push_back(args.words[i]);
        }
    }
    if (rest.empty() || rest[0] == "--help" || rest[0] == "-h" || rest[0] == "help") {
        usage(stdout);
        return rest.empty() ? 2 : 0;
    }
    const auto it = commands().find(rest[0]);
    if (it == commands().end()) {
        std::fprintf(stderr, "comando desconhecido: %s\n\n", rest[0].c_str());
        usage(stderr);
        return 2;
    }
    Connection db;
    db.setParams({"SERVER NAME=" + conninfo});
    try {
        db.open();
        // Scratch rows left by sessions that ended (the module does the same
        // when it connects).
        integracao::LimpaSessoesEncerradas(db);
        return it->second.run(db, Args{rest});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
