// Headless command line of the routing-integration module.
//
//   cli --db CONNINFO COMMAND [OPTIONS]
//
// Runs the module's own code without a person: every message the module
// would show goes to standard error, results to standard output, and the
// exit status is non-zero when the module reported a failure.
#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "forms/protegido.h"
#include "module/janelas.h"
#include "module/modulo.h"
#include "monitoring/monitoramento_cli.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/net/http_client.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dialogs.h"
#include "workspace/aba_enviados.h"
#include "workspace/aba_pendentes.h"
#include "workspace/caixa_empresa.h"
#include "workspace/campo_data.h"
#include "workspace/comando_gerar.h"
#include "workspace/integracao_pedidos_roteirizacao.h"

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
    q.setSql("select nimbo_demo.gerar_dados(:semente, :pedidos, :pasta)");
    q.setParam("semente", Value(semente));
    q.setParam("pedidos", Value(pedidos));
    q.setParam("pasta", Value(pasta));
    q.open();
    std::printf("dados de demonstração gerados: %ld pedidos por empresa (semente %ld)\n", pedidos,
                semente);
    return 0;
}

// Every message to standard error; confirmations answered Yes. An error or a
// warning counts as a failure of the run.
class DialogosTerminal : public platform::ui::Dialogs {
public:
    bool falhou = false;
    void message(const QString& text) override { escreve("mensagem", text); }
    void information(const QString& text, const QString& = {}) override {
        escreve("informação", text);
    }
    void warning(const QString& text, const QString& = {}) override {
        falhou = true;
        escreve("aviso", text);
    }
    void error(const QString& text, const QString& = {}) override {
        falhou = true;
        escreve("erro", text);
    }
    bool confirm(const QString& text, const QString& = {}) override {
        escreve("confirmação (Sim)", text);
        return true;
    }
    platform::ui::Button messageBox(const QString&, const QString& text, platform::ui::Icon icon,
                                    const std::vector<platform::ui::Button>& buttons) override {
        if (icon == platform::ui::Icon::Error || icon == platform::ui::Icon::Warning) {
            falhou = true;
        }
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
    static void escreve(const char* tipo, const QString& text) {
        std::fprintf(stderr, "%s: %s\n", tipo, text.toUtf8().constData());
    }
};

std::vector<long long> listaPedidos(const std::string& texto) {
    std::vector<long long> out;
    size_t inicio = 0;
    while (inicio <= texto.size()) {
        const size_t fim = texto.find(',', inicio);
        const std::string parte =
            texto.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
        if (!parte.empty()) {
            out.push_back(std::strtoll(parte.c_str(), nullptr, 10));
        }
        if (fim == std::string::npos) {
            break;
        }
        inicio = fim + 1;
    }
    return out;
}

// Runs "Gerar" of the workspace for a company and period, on the ticked
// orders of "Pendentes" (or "Enviados"), and lists the files written.
int gerar(Connection& db, const Args& a) {
    const int empresa = std::atoi(a.option("--empresa").c_str());
    const QString de = QString::fromStdString(a.option("--de"));
    const QString ate = QString::fromStdString(a.option("--ate"));
    const bool todos = a.flag("--todos");
    const std::vector<long long> escolhidos = listaPedidos(a.option("--pedidos"));
    if (empresa <= 0 || de.isEmpty() || ate.isEmpty() || (!todos && escolhidos.empty())) {
        std::fprintf(stderr,
                     "uso: gerar --empresa N --de DD/MM/AAAA --ate DD/MM/AAAA [--enviados] "
                     "(--todos | --pedidos 1,2,3)\n");
        return 2;
    }
    DialogosTerminal dialogos;
    platform::ui::Dialogs* anteriores = integracao::defineDialogosErro(&dialogos);
    int status = 0;
    {
        integracao::Modulo modulo(dialogos);
        integracao::instalaJanelas(modulo);
        modulo.DBSync(db.handle());
        {
            Query q(modulo.db());
            q.setSql("select nimbo.pkg_nimbo_set_empresa(:E)");
            q.setParam("E", Value(empresa));
            q.open();
        }
        modulo.Ex_F_IntegracaoPedidosRoteirizacao(false);
        integracao::TF_IntegracaoPedidosRoteirizacao* j = integracao::workspaceAberto(modulo);
        if (!j) {
            std::fprintf(stderr, "o espaço de roteirização não abriu\n");
            status = 1;
        } else {
            const int indice = j->cmbEmpresa->findData(empresa);
            if (indice < 0) {
                std::fprintf(stderr, "empresa %d não permitida\n", empresa);
                status = 1;
            } else {
                j->cmbEmpresa->setCurrentIndex(indice);
                j->cmbEmpresaCloseUp();
                j->edtDataInicial->setText(de);
                j->edtDataFinal->setText(ate);
                const bool enviados = a.flag("--enviados");
                j->pgPedidos->setCurrentWidget(enviados
                                                   ? static_cast<QWidget*>(j->tabPedidoEnviado)
                                                   : static_cast<QWidget*>(j->tabPedidoPendente));
                j->B_LocalizarClick();
                platform::ui::DataGrid& grade = enviados ? *j->cxGridEnviados : *j->cxGridPendentes;
                Query& lista = enviados ? j->Q_PedidosEnviados() : j->Q_Pedidos();
                const int coluna = grade.columnForField(QStringLiteral("SELECIONADO"));
                const int colPedido = lista.fieldIndex("SEQUENCIAL_PEDIDO");
                int marcados = 0;
                for (int linha : grade.visibleRows()) {
                    const long long pedido = lista.value(linha, colPedido).toInt();
                    if (todos || std::find(escolhidos.begin(), escolhidos.end(), pedido) !=
                                     escolhidos.end()) {
                        grade.setChecked(linha, coluna, true);
                        ++marcados;
                    }
                }
                std::fprintf(stderr, "pedidos marcados: %d\n", marcados);
                integracao::ComandoGerar comando(*j);
                comando.B_GerarClick();
                for (const std::string& arquivo : comando.arquivos()) {
                    std::printf("%s\n", arquivo.c_str());
                }
                status = dialogos.falhou ? 1 : 0;
            }
            delete j;
        }
    }
    integracao::defineDialogosErro(anteriores);
    return status;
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
          "gera os dados de demonstração (N pedidos por empresa) no banco indicado", demoData}},
        {"gerar",
         {"gerar --empresa N --de DD/MM/AAAA --ate DD/MM/AAAA [--enviados] (--todos | --pedidos "
          "1,2,3)",
          "gera os arquivos de exportação dos pedidos marcados (comando Gerar) e lista os arquivos",
          gerar}},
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
        return it->second.run(db, Args{rest});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
