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
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "argumentos.h"
#include "comandos.h"
#include "comum.h"
#include "data/datamodule_library.h"
#include "platform/core/abort.h"
#include "platform/core/mensagens_qt.h"

namespace {

using cli::Command;
using cli::ErroDeUso;

const char* const kUsoGeral = "uso: cli --db CONNINFO COMANDO [OPÇÕES]";

void usage(FILE* out) {
    std::fprintf(out,
                 "%s\n\nSaída 2 e a mensagem em erro padrão, nomeando o argumento, quando um "
                 "argumento é inválido. Saída %d, em qualquer comando, quando a conexão com o "
                 "banco de dados se perde durante a execução; a mensagem em erro padrão diz "
                 "durante qual comando.\n\ncomandos:\n",
                 kUsoGeral, cli::kSaidaConexaoPerdida);
    for (const auto& [name, c] : cli::commands()) {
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
        } else if (i + 1 < argc && !cli::ehOpcao(argv[i + 1])) {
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
    const auto it = cli::commands().find(rest[0]);
    if (it == cli::commands().end()) {
        return erroGeral((cli::ehOpcao(rest[0]) || rest[0].rfind('-', 0) == 0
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
    cli::Execucao executa;
    try {
        executa = comando.prepara(cli::leOpcoes(comando.opcoes, palavras));
    } catch (const ErroDeUso& e) {
        return erroDoComando(comando, e.what());
    }
    if (!conninfo || conninfo->empty()) {
        return erroGeral(conninfo ? "--db: a conexão está vazia" : "falta --db CONNINFO");
    }

    cli::Connection db;
    db.setParams({"SERVER NAME=" + *conninfo});
    try {
        db.open();
        // Scratch rows left by sessions that ended (the module does the same
        // when it connects).
        integracao::LimpaSessoesEncerradas(db);
        const int status = executa(db);
        return db.lost() ? cli::saidaConexaoPerdida(rest[0]) : status;
    } catch (const ErroDeUso& e) {
        return erroDoComando(comando, e.what());
    } catch (const std::exception& e) {
        if (db.lost() || integracao::ConexaoPerdida(std::current_exception())) {
            return cli::saidaConexaoPerdida(rest[0]);
        }
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const platform::Abort& e) {
        // the step that stopped has said why on the terminal
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
