// desfazer: a return undone as the "Excluir Rota" button does.

#include <QCoreApplication>
#include <QString>

#include <cstdio>

#include "argumentos.h"
#include "comandos.h"
#include "comum.h"
#include "data/codigo_layout.h"
#include "workspace/processamento_retorno.h"

namespace cli {

namespace {

// Undoes a return as the "Excluir Rota" button does. Exit 0: the return is
// gone; 1: it stays, with the reason on standard error; 2: no such return
// for the company.
int desfazer(Connection& db, long long empresa, long long retorno) {
    Query parametros(db, "Q_Parametros");
    abreEmpresa(db, empresa, parametros);
    const integracao::ResultadoExclusaoRetorno r = integracao::DesfazRetornoEmpresa(
        db, empresa, integracao::codigoLayout(parametros), retorno);
    if (!r.encontrado) {
        throw ErroDeUso("--retorno: o retorno " + std::to_string(retorno) +
                        " não existe na empresa " + std::to_string(empresa));
    }
    if (r.recusadoRavex) {
        std::fprintf(stderr, "%s\n",
                     QCoreApplication::translate("ComandoRetorno", integracao::kDesfazerRavex)
                         .toUtf8()
                         .constData());
        return 1;
    }
    if (r.desfazer.desfeito) {
        std::printf("retorno %lld desfeito\n", retorno);
        return 0;
    }
    std::fprintf(stderr, "o retorno %lld não pôde ser desfeito\n", retorno);
    if (!r.desfazer.erro.empty()) {
        std::fprintf(stderr, "erro: %s\n", r.desfazer.erro.c_str());
    }
    if (!r.desfazer.inconsistencias.empty()) {
        std::fprintf(stderr, "%s\n", r.desfazer.inconsistencias.c_str());
    }
    return 1;
}

}  // namespace

Execucao preparaDesfazer(const Args& a) {
    const long long empresa = opcaoPositiva(a, "--empresa");
    const long long retorno = opcaoPositiva(a, "--retorno");
    return [empresa, retorno](Connection& db) { return desfazer(db, empresa, retorno); };
}

}  // namespace cli
