#include "workspace/processamento_retorno.h"

#include <optional>

namespace integracao {

ResultadoExclusaoRetorno DesfazRetornoEmpresa(platform::db::Connection& db, std::int64_t empresa,
                                              CodigoLayout layout, std::int64_t idRetorno) {
    ResultadoExclusaoRetorno r;
    r.encontrado = empresaDoRetorno(db, idRetorno) == std::optional<std::int64_t>(empresa);
    if (!r.encontrado) {
        return r;
    }
    if (layout == kLayoutRavex) {
        r.recusadoRavex = true;
        return r;
    }
    r.desfazer = desfazRetorno(db, idRetorno);
    return r;
}

}  // namespace integracao
