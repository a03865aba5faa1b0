#pragma once

#include <cstdint>

#include "data/codigo_layout.h"
#include "import/retornos_roteirizador.h"

namespace platform::db {
class Connection;
}

namespace integracao {

// What the undo of a return did ("Excluir Rota").
struct ResultadoExclusaoRetorno {
    // The return exists and is the company's; nothing else is done otherwise.
    bool encontrado = false;
    // Layout 4: its routes are not undone here, and the database is not asked.
    bool recusadoRavex = false;
    // What the undo procedure left (desfeito: the return is gone).
    ResultadoDesfazer desfazer;
};

// Undoes a return of the company, without any window: the undo procedure
// runs unless the company's layout is 4; the caller says what came of it.
ResultadoExclusaoRetorno DesfazRetornoEmpresa(platform::db::Connection& db, std::int64_t empresa,
                                              CodigoLayout layout, std::int64_t idRetorno);

}  // namespace integracao
