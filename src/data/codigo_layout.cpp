/*
 * Turns the current parameter row into a layout code, keeping a closed or empty query and a null
 * column apart from a stored 0.
 */
#include "data/codigo_layout.h"

#include "platform/db/query.h"

namespace integracao {

CodigoLayout codigoLayout(const platform::db::Query& parametros) {
    if (!parametros.active() || parametros.isEmpty()) {
        return std::nullopt;
    }
    const platform::Value v = parametros.fieldByName("LAYOUT_EXPORTACAO_DADOS");
    if (v.isNull()) {
        return std::nullopt;
    }
    return static_cast<int>(v.toInt());
}

}  // namespace integracao
