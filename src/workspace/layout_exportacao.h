#pragma once

#include <QString>

#include <optional>

#include "data/codigo_layout.h"
#include "import/leitura_retorno.h"

namespace platform::db {
class Query;
}

namespace integracao {

// The window title of the product; empty (title unchanged) for other codes.
QString tituloLayout(CodigoLayout codigo);

// "Processar Retorno" and the tab "Roteirizados": codes 2 to 5.
bool ofereceRetorno(CodigoLayout codigo);
// The tab "Carga Inicial": codes 3 to 5.
bool ofereceCargaInicial(CodigoLayout codigo);

// The file layout of the company's route returns, from its open parameter
// row: PathFind (3), in the monitoring line layout when PathFind monitors the
// company's trips (UTILIZA_MONITORAMENTO_VIAGEM 1 and LAYOUT_INTEGRACAO 'P'),
// or Roadnet (5); none for the codes whose routes do not come in a file.
std::optional<LayoutRetorno> layoutArquivoRetorno(const platform::db::Query& parametros);

}  // namespace integracao
