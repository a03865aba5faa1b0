#pragma once

#include <cstdint>
#include <string>

#include "export/moldura_remessa.h"

namespace platform::db {
class Query;
}

namespace integracao {

// Writers of the Roadnet files (layout code 5). Each runs unattended in the
// export frame (moldura_remessa.h): it reports success and failure itself
// through ambiente.dialogs and returns the full path of its (first) file, also
// after a failure (empty when the failure came before the file was named).
// `pasta` is the export folder as stored (CAMINHO_GRAVACAO_ARQUIVO_EXP),
// `empresa` the company code.

// Client file "REMESSA_CLIENTE", fixed width (237 characters a line), from
// the client query (qryRemessaCliente in the shipment, the initial-load client
// list otherwise): the query is closed, CODIGO_EMPRESA bound to the company
// (its other parameters keep their values) and opened. Success message
// "Arquivo gerado com sucesso!"; the progress panel stays visible.
std::string GeraRemessaClientesRoadnet(AmbienteRemessa& ambiente, const std::string& pasta,
                                       std::int64_t empresa, platform::db::Query& qryCliente);

// Order file "Pedido" and order-item file "Produto" (";"-separated) from
// qryRemessaPedido (CODIGO_EMPRESA bound) and the items of each order
// (qryRemessaItensPedido run per order, or qryRemessaItensRemessa read once:
// see ItensPorPedido). Returns the order file's
// path. Hides the panel and shows "Arquivos gerados com sucesso!".
std::string GeraRemessaPedidosRoadnet(AmbienteRemessa& ambiente, const std::string& pasta,
                                      std::int64_t empresa, platform::db::Query& qryPedido,
                                      platform::db::Query& qryItensPedido);

// Product file "REMESSA_PRODUTO" (CODIGO_PRODUTO;DESCRICAO;). Without
// `cargaInicial` CODIGO_EMPRESA is bound before the query is opened; with it
// the query is opened with the parameters it has. Hides the panel and shows
// "Arquivo gerado com sucesso!".
std::string GeraRemessaProdutosRoadnet(AmbienteRemessa& ambiente, const std::string& pasta,
                                       std::int64_t empresa, bool cargaInicial,
                                       platform::db::Query& qryProduto);

// The client file "REMESSA_CLIENTE" that the Roadnet and PathFind writers
// share: one LinhaClienteRemessa per row, failure subject "clientes", the
// progress panel left visible; `mensagem` is the success message (none when
// empty).
std::string GravaRemessaClientes(AmbienteRemessa& ambiente, const std::string& pasta,
                                 std::int64_t empresa, platform::db::Query& qryCliente,
                                 bool virgulaNasCoordenadas, const QString& mensagem);

// The client line shared with the PathFind client file, from the current row
// of a client query; `virgulaNasCoordenadas` turns the full stops of
// LATITUDE and LONGITUDE into commas (Roadnet).
std::string LinhaClienteRemessa(const platform::db::Query& qryCliente, bool virgulaNasCoordenadas);

}  // namespace integracao
