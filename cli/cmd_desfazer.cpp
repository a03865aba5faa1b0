// desfazer: a return undone as the "Excluir Rota" button does.

#include <QCoreApplication>
#include <QString>

#include <cstdio>

#include "argumentos.h"
#include "comandos.h"
#include "comum.h"
#include "import/retornos_roteirizador.h"
#include "workspace/comando_retorno.h"
#include "workspace/layout_exportacao.h"

namespace cli {

namespace {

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

}  // namespace

Execucao preparaDesfazer(const Args& a) {
    const long long empresa = opcaoPositiva(a, "--empresa");
    const long long retorno = opcaoPositiva(a, "--retorno");
    return [empresa, retorno](Connection& db) { return desfazer(db, empresa, retorno); };
}

}  // namespace cli
