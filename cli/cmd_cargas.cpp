// cargas: the loads a return built, with their orders.

#include <cstdio>

#include "argumentos.h"
#include "comandos.h"
#include "comum.h"
#include "import/cargas_retorno.h"
#include "import/retornos_roteirizador.h"

namespace cli {

namespace {

// The loads a return built, each followed by its orders in loading order
// (see descreveCargas). Exit 2 when there is no such return.
int cargas(Connection& db, long long retorno) {
    if (!integracao::empresaDoRetorno(db, retorno)) {
        throw ErroDeUso("--retorno: o retorno " + std::to_string(retorno) + " não existe");
    }
    const std::string texto = integracao::descreveCargas(integracao::cargasDoRetorno(db, retorno));
    std::fwrite(texto.data(), 1, texto.size(), stdout);
    return 0;
}

}  // namespace

Execucao preparaCargas(const Args& a) {
    const long long retorno = opcaoPositiva(a, "--retorno");
    return [retorno](Connection& db) { return cargas(db, retorno); };
}

}  // namespace cli
