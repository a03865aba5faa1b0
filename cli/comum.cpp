/*
 * Carries the steps that several commands need around their own work: choosing the company,
 * running the monitoring core with its log on the terminal, and reporting errors. A refused
 * company is thrown as ErroDeUso, which main() turns into the command's usage line and exit status
 * 2. A lost connection is reported by main() alone, through saidaConexaoPerdida.
 */
#include "comum.h"
#include "platform/core/abort.h"

#include <QString>

#include <cstdio>

#include "argumentos.h"
#include "data/empresas.h"
#include "dialogos_terminal.h"
#include "monitoring/monitoramento_cli.h"

namespace cli {

// main() also calls this when the command returned normally on a lost connection, so a status of 3
// becomes 4.
int saidaConexaoPerdida(const std::string& comando) {
    std::fprintf(
        stderr, "erro: %s\n",
        integracao::MensagemConexaoPerdida(QString::fromStdString(comando)).toUtf8().constData());
    return kSaidaConexaoPerdida;
}

platform::DateTime dia(const QDate& d) {
    return platform::DateTime::fromParts(d.year(), d.month(), d.day());
}

void escreveErro(const std::exception_ptr& erro) {
    if (integracao::ConexaoPerdida(erro)) {
        return;
    }
    // The pointer must hold an exception; rethrowing a null one is undefined.
    try {
        std::rethrow_exception(erro);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "erro: %s\n", e.what());
    } catch (const platform::Abort& e) {
        std::fprintf(stderr, "erro: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "erro desconhecido\n");
    }
}

void confereEmpresa(Connection& db, long long empresa) {
    const integracao::AcessoEmpresa acesso = integracao::acessoEmpresa(db, Value(empresa));
    if (acesso.permitida) {
        return;
    }
    const std::string quem = "--empresa: empresa " + std::to_string(empresa);
    if (!acesso.existe) {
        throw ErroDeUso(quem + " não permitida: não existe no banco");
    }
    throw ErroDeUso(quem + " não permitida ao usuário " + acesso.usuario);
}

void abreEmpresa(Connection& db, long long empresa, Query& parametros) {
    // Checked first, so a refused company leaves the session's company unchanged.
    confereEmpresa(db, empresa);
    integracao::DefineEmpresaSessao(db, Value(empresa));
    integracao::abreParametrosEmpresa(parametros, Value(empresa));
}

int executaMonitoramentoEmpresa(
    Connection& db, const integracao::ConfiguracaoModulo& config, long long empresa,
    const std::function<void(integracao::MonitoramentoViagens&)>& opera) {
    // The HTTP client and the dialogs are declared before the core built on them, so they are
    // destroyed after it.
    const auto http = config.clienteHttp();
    DialogosTerminal dialogos;
    integracao::MonitoramentoViagens m(db, *http, dialogos);
    bool falhou = false;
    // Set before the settings are shown and the operation runs, so that red lines from either
    // count. The flag never goes back: red followed by green still returns 1.
    m.defineSaidaLog([&falhou](const integracao::LinhaLog& l) {
        std::printf("[%s] %s\n", integracao::nomeCor(l.cor), l.texto.c_str());
        std::fflush(stdout);
        falhou = falhou || l.cor == integracao::Cor::Vermelho;
    });
    integracao::mostraMonitoramentoEmpresa(m, config, empresa);
    opera(m);
    return falhou ? 1 : 0;
}

}  // namespace cli
