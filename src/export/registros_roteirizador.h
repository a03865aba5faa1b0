#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/datetime.h"

namespace platform::db {
class Query;
}

namespace integracao {

// Records of one generation run: every ticked row of the active order list
// becomes a record of one of these plain classes before anything is written.
// Texts are UTF-8; the fixed-width ones are already padded to their width
// (widths count characters).

// The order list the row comes from: Q_Pedidos on "Pendentes",
// Q_PedidosEnviados on "Enviados".
enum class AbaGeracao { Pendentes, Enviados };

// Order of layout 1 and of the PathFind path.
struct TPedidoRoteirizador {
    std::string FIdCliente;           // CODIGO_CLIENTE, spaces on the left, 15
    std::string FNumeroPedido;        // SEQUENCIAL_PEDIDO, spaces on the left, 15
    std::string FPedidoInativo;       // "S" for a cancelled order, else " "
    std::string FPeso;                // TOTAL_PESO, mask "000000000.000000"
    std::string FVolume;              // TOTAL_QTDE, the same mask
    std::string FSituacaoPedido;      // SITUACAO
    std::string FSituacaoIntegracao;  // "E"
};

// Client of layout 1 and of the PathFind path.
struct TClienteRoteirizador {
    std::string FId;        // CODIGO_CLIENTE, spaces on the left, 15
    std::string FNome;      // RAZAO_SOCIAL, spaces on the right, 60
    std::string FEndereco;  // ENDERECO, right, 50
    std::string FCidade;    // CIDADE, right, 30
    std::string FEstado;    // ESTADO (the state's name), right, 20
    std::string FCep;       // CEP, left, 10
    std::string FTelefone;  // TELEFONE, left, 20
    std::string FFax;       // FAX, left, 20
};

// Order of layout 5. Only FNumeroPedido and the two statuses are used after
// the walk; the other fields are informative copies of the row.
struct TPedidoRoadnet {
    std::string FNumeroPedido;  // SEQUENCIAL_PEDIDO, spaces on the left, 15
    std::string FCodigoCliente;
    std::string FCodigoRepresentante;
    std::string FNomeRepresentante;
    std::string FPeso;
    std::string FQuantidade;
    std::string FValor;
    platform::DateTime FDataEntrega;  // zero without a delivery date
    std::string FSituacaoPedido;
    std::string FSituacaoIntegracao;  // "E"
};

// Order of layout 2 (a row of the order spreadsheet).
struct TPedidoRastreador {
    std::string FDocumento;    // SEQUENCIAL_PEDIDO
    std::string FCNPJCliente;  // CODIGO_CLIENTE
    std::string FNome;         // NOME_FANTAZIA, first 50 characters
    std::string FDTRegistro;
    platform::DateTime FDTPrevistaOperacao;  // DATA_ENTREGA, zero without one
    double FPeso = 0;                        // TOTAL_PESO
    double FVolume = 0;                      // TOTAL_QTDE
    double FValor = 0;                       // VALOR_TOTAL
    double FTempoServico = 0;                // TEMPO_SERVICO
    double FInicioJanela = 0;
    double FFimJanela = 0;
    std::string FEndereco;  // first 50
    std::string FNumero;    // on "Enviados" its first 15
    std::string FBairro;    // first 30
    std::string FCidade;    // first 30
    std::string FEstadoUF;  // UF
    std::string FCEP;
    std::string FComplemento;
    std::string FReferencia;
    double FLongitude = 0;
    double FLatitude = 0;
    std::string FObs;
    std::string FTipoTrans;
    std::string FTipoOperacao;
    std::string FSituacaoPedido;      // SITUACAO
    std::string FSituacaoIntegracao;  // "E"
};

// Client of layout 2 (a row of the client spreadsheet).
struct TClienteRastreador {
    std::string FIDEntrada;  // "I" new to the router, "A" already known
    std::string FCNPJ;       // CODIGO_CLIENTE
    std::string FNome;       // RAZAO_SOCIAL, first 50
    std::string FEndereco;   // first 50
    std::string FNumero;     // on "Enviados" its first 15
    std::string FReferencia;
    std::string FBairro;    // first 30
    std::string FCidade;    // first 30
    std::string FEstadoUF;  // UF
    std::string FCEP;
    std::string FInterface;
    std::string FComplemento;
    double FLatitude = 0;
    double FLongitude = 0;
    std::string FTipoTransp;
    std::string FDTRegistro;
    double FInicioJanela = 0;
    double FFimJanela = 0;
    double FTempoServico = 0;
    std::string FCodSetor;
    std::string FDescSetor;
    std::string FCodSubSetor;
    std::string FDescSubSetor;
    std::string FCodRegiao;   // SEQUENCIAL_REGIAO_VENDA
    std::string FDescRegiao;  // NOME of the sales region, first 30
    std::string FObs;
    std::string FEndereTransp;
    std::string FNumTransp;
    std::string FCepTransp;
    std::string FBairroTransp;
    std::string FCidadeTransp;
    std::string FEstadoUFTransp;
    std::string FComplemTransp;
    std::string FNomeTransp;
    double FLatitudeTransp = 0;
    double FLongitudeTransp = 0;
    std::string FSituacaoIntegracao;  // "E"
};

// The key of a record in its run list: FNumeroPedido (padded) of the
// order records, FDocumento of TPedidoRastreador, FId (padded) of
// TClienteRoteirizador and FCNPJ (the plain code) of TClienteRastreador.
inline const std::string& ChaveRegistro(const TPedidoRoteirizador& r) {
    return r.FNumeroPedido;
}
inline const std::string& ChaveRegistro(const TClienteRoteirizador& r) {
    return r.FId;
}
inline const std::string& ChaveRegistro(const TPedidoRoadnet& r) {
    return r.FNumeroPedido;
}
inline const std::string& ChaveRegistro(const TPedidoRastreador& r) {
    return r.FDocumento;
}
inline const std::string& ChaveRegistro(const TClienteRastreador& r) {
    return r.FCNPJ;
}

// A run list: entries of a key text and the record, in the order they were
// added; the list owns its records. Membership is a linear search for the key.
template <class Registro>
class ListaRegistros {
public:
    struct Entrada {
        std::string chave;
        Registro registro;
    };

    void adiciona(std::string chave, Registro registro) {
        entradas_.push_back(Entrada{std::move(chave), std::move(registro)});
    }
    // Adds under the record's own key (ChaveRegistro).
    void adiciona(Registro registro) {
        std::string chave = ChaveRegistro(registro);
        adiciona(std::move(chave), std::move(registro));
    }
    bool contem(std::string_view chave) const {
        for (const Entrada& e : entradas_) {
            if (e.chave == chave) {
                return true;
            }
        }
        return false;
    }
    std::size_t size() const { return entradas_.size(); }
    bool empty() const { return entradas_.empty(); }
    const Entrada& operator[](std::size_t i) const { return entradas_.at(i); }
    auto begin() const { return entradas_.begin(); }
    auto end() const { return entradas_.end(); }
    void clear() { entradas_.clear(); }

private:
    std::vector<Entrada> entradas_;
};

using ListaPedidosRoteirizador = ListaRegistros<TPedidoRoteirizador>;
using ListaClientesRoteirizador = ListaRegistros<TClienteRoteirizador>;
using ListaPedidosRoadnet = ListaRegistros<TPedidoRoadnet>;
using ListaPedidosRastreador = ListaRegistros<TPedidoRastreador>;
using ListaClientesRastreador = ListaRegistros<TClienteRastreador>;

// Padding of the fixed-width fields: `preenchimento` is put before
// (PreencheEsquerda) or after (PreencheDireita) the text while it is shorter
// than `tamanho` characters; then the first `tamanho` characters are kept, so
// a longer text loses its end on either side. `preenchimento` must not be empty.
std::string PreencheEsquerda(std::string_view texto, std::size_t tamanho,
                             std::string_view preenchimento = " ");
std::string PreencheDireita(std::string_view texto, std::size_t tamanho,
                            std::string_view preenchimento = " ");

// Building a record from row `linha` (0-based, as the grid's visible rows
// name them) of a list query. A null cell gives an empty text (or zero); a
// column that the record needs and the list does not have is an error
// (std::runtime_error naming it), except the informative fields of
// TPedidoRoadnet, which stay empty. Numbers are formatted with the host's
// settings (platform::text::hostFormats()).
TPedidoRoteirizador CriaPedidoRoteirizador(const platform::db::Query& lista, int linha);
TClienteRoteirizador CriaClienteRoteirizador(const platform::db::Query& lista, int linha);
TPedidoRoadnet CriaPedidoRoadnet(const platform::db::Query& lista, int linha);
TPedidoRastreador CriaPedidoRastreador(const platform::db::Query& lista, int linha, AbaGeracao aba);
// `clienteIntegrado`: the client has a row in NIMBO_VEN.CLIENTE_INTEGRACAO
// (read by the caller); it makes FIDEntrada "A" instead of "I". On "Enviados"
// FIDEntrada is always "A".
TClienteRastreador CriaClienteRastreador(const platform::db::Query& lista, int linha,
                                         AbaGeracao aba, bool clienteIntegrado);

}  // namespace integracao
