#pragma once

#include <optional>

namespace platform::db {
class Query;
}

namespace integracao {

// The company's route-planning product, LAYOUT_EXPORTACAO_DADOS of its sales
// parameter row: 1 generic router, 2 Visilog, 3 PathFind, 4 Ravex web API,
// 5 Roadnet. Any other value (0, null, 6 and above, no row) offers only the
// PathFind export and none of the product's commands.
using CodigoLayout = std::optional<int>;

enum : int {
    kLayoutGenerico = 1,
    kLayoutVisilog = 2,
    kLayoutPathFind = 3,
    kLayoutRavex = 4,
    kLayoutRoadnet = 5,
};

// The code of the current row of an open parameter query; none when it is
// closed, empty or the column is null.
CodigoLayout codigoLayout(const platform::db::Query& parametros);

}  // namespace integracao
