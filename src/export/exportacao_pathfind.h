#pragma once

#include <cstdint>
#include <string>

#include "export/moldura_remessa.h"

namespace platform::db {
class Query;
}

namespace integracao {

// Writers of the PathFind files (layout code 3, and the shipment of every
// layout without a product of its own). Each runs unattended in the export
// frame (moldura_remessa.h), reports success and failure itself through
// ambiente.dialogs and returns the full path of its file, also after a
// failure (empty when the failure came before the file was named). `pasta` is
// the export folder as stored, `empresa` the company code.

// Client file "REMESSA_CLIENTE": the Roadnet client layout with the
// coordinates as they come. CODIGO_EMPRESA is bound (other parameters keep
// their values). No success message; the progress panel stays visible.
std::string GeraRemessaClientesPathFind(AmbienteRemessa& ambiente, const std::string& pasta,
                                        std::int64_t empresa, platform::db::Query& qryCliente);

// Product file "REMESSA_PRODUTO", 153 characters a line. Without
// `cargaInicial` CODIGO_EMPRESA is bound first; with it the query is opened as
// it is. Hides the panel; "Arquivo gerado com sucesso!" only in the initial
// load.
std::string GeraRemessaProdutosPathFind(AmbienteRemessa& ambiente, const std::string& pasta,
                                        std::int64_t empresa, bool cargaInicial,
                                        platform::db::Query& qryProduto);

// Order file "REMESSA_PEDIDO": per order a header of 118 characters followed
// by a group of 68 per item, the line ended after the last item (an order
// without items gets no line end); the items of each order come from the item
// query as ItensPorPedido reads it. Hides the panel and shows "Arquivos gerados
// com sucesso!".
std::string GeraRemessaPedidosPathFind(AmbienteRemessa& ambiente, const std::string& pasta,
                                       std::int64_t empresa, platform::db::Query& qryPedido,
                                       platform::db::Query& qryItensPedido);

// Vehicle file "REMESSA_VEICULO", 71 characters a line, from the vehicle
// query opened as it is (qryRemessaVeiculo reads the vehicles under key 2).
// Hides the panel and shows "Arquivo gerado com sucesso!".
std::string GeraRemessaVeiculosPathFind(AmbienteRemessa& ambiente, const std::string& pasta,
                                        platform::db::Query& qryVeiculo);

}  // namespace integracao
