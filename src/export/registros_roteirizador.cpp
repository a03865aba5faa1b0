/*
 * Turns one row of an order list query into the record for a given layout, with padding, cutting
 * and number masks applied here so that later steps can use the fields as they are. Each Cria
 * function starts from an empty record and fills it through the small cell helpers. These differ
 * in strictness: those built on celula throw when the column is absent, while informativo yields
 * an empty value. Nothing is kept between calls and the query is only read, so rows can be
 * converted in any order.
 */
#include "export/registros_roteirizador.h"

#include <stdexcept>

#include "platform/core/value.h"
#include "platform/db/query.h"
#include "platform/text/numberformat.h"
#include "platform/text/padding.h"
#include "platform/text/utf8.h"

namespace integracao {

using platform::DateTime;
using platform::Value;
using platform::db::Query;

std::string PreencheEsquerda(std::string_view texto, std::size_t tamanho,
                             std::string_view preenchimento) {
    return platform::text::padLeft(texto, tamanho, preenchimento);
}

std::string PreencheDireita(std::string_view texto, std::size_t tamanho,
                            std::string_view preenchimento) {
    return platform::text::padRight(texto, tamanho, preenchimento);
}

namespace {

// The mask of the weights and volumes of the layout-1 order file.
constexpr std::string_view kMascaraPeso = "000000000.000000";

// A cell of the row; the column must exist.
Value celula(const Query& lista, int linha, const char* campo) {
    // The column is looked up by name for every cell, so the order of columns in the list's SQL
    // does not matter, but renaming one that a record needs makes the conversion throw.
    const int coluna = lista.fieldIndex(campo);
    if (coluna < 0) {
        throw std::runtime_error(std::string("Campo ") + campo + " não encontrado na lista de " +
                                 "pedidos.");
    }
    return lista.value(linha, coluna);
}

std::string texto(const Query& lista, int linha, const char* campo) {
    return celula(lista, linha, campo).toString();
}

double numero(const Query& lista, int linha, const char* campo) {
    return celula(lista, linha, campo).toDouble();
}

// A date cell: zero when null.
DateTime data(const Query& lista, int linha, const char* campo) {
    const Value v = celula(lista, linha, campo);
    return v.isNull() ? DateTime() : v.toDateTime();
}

// The first `n` characters of a cell.
std::string inicio(const Query& lista, int linha, const char* campo, std::size_t n) {
    // Cuts by code points rather than bytes: a limit of 50 can give more than 50 bytes of UTF-8,
    // and an accented letter at the limit is never split.
    return std::string(platform::text::leftCodePoints(texto(lista, linha, campo), n));
}

// An informative cell: empty when the list has no such column.
Value informativo(const Query& lista, int linha, const char* campo) {
    const int coluna = lista.fieldIndex(campo);
    return coluna < 0 ? Value() : lista.value(linha, coluna);
}

std::string peso(double valor) {
    // The mask gives nine digits before the separator and six after it, padded with zeros: 12.5
    // becomes 000000012 and 500000 around the host's decimal separator.
    return platform::text::formatFloat(kMascaraPeso, valor);
}

}  // namespace

TPedidoRoteirizador CriaPedidoRoteirizador(const Query& lista, int linha) {
    TPedidoRoteirizador r;
    // Padded to the same 15 characters as FId in CriaClienteRoteirizador, so an order and its
    // client carry equal texts. Code 4711 gets eleven leading spaces. Change the two widths
    // together.
    r.FIdCliente = PreencheEsquerda(texto(lista, linha, "CODIGO_CLIENTE"), 15);
    r.FNumeroPedido = PreencheEsquerda(texto(lista, linha, "SEQUENCIAL_PEDIDO"), 15);
    // Forces exactly one character: a null cell becomes a single space and a longer text keeps
    // only its first character.
    r.FPedidoInativo = PreencheDireita(texto(lista, linha, "PEDIDO_INATIVO"), 1);
    r.FPeso = peso(numero(lista, linha, "TOTAL_PESO"));
    r.FVolume = peso(numero(lista, linha, "TOTAL_QTDE"));
    r.FSituacaoPedido = texto(lista, linha, "SITUACAO");
    r.FSituacaoIntegracao = "E";
    return r;
}

TClienteRoteirizador CriaClienteRoteirizador(const Query& lista, int linha) {
    TClienteRoteirizador r;
    // This is the record's key in its run list, so a search there has to use the padded text, not
    // the plain code.
    r.FId = PreencheEsquerda(texto(lista, linha, "CODIGO_CLIENTE"), 15);
    r.FNome = PreencheDireita(texto(lista, linha, "RAZAO_SOCIAL"), 60);
    r.FEndereco = PreencheDireita(texto(lista, linha, "ENDERECO"), 50);
    r.FCidade = PreencheDireita(texto(lista, linha, "CIDADE"), 30);
    r.FEstado = PreencheDireita(texto(lista, linha, "ESTADO"), 20);
    // Padded on the left, unlike the address texts above: an eight-character code gets two leading
    // spaces.
    r.FCep = PreencheEsquerda(texto(lista, linha, "CEP"), 10);
    r.FTelefone = PreencheEsquerda(texto(lista, linha, "TELEFONE"), 20);
    r.FFax = PreencheEsquerda(texto(lista, linha, "FAX"), 20);
    return r;
}

TPedidoRoadnet CriaPedidoRoadnet(const Query& lista, int linha) {
    TPedidoRoadnet r;
    // Read strictly, as is SITUACAO below, because the order's key and status are needed later.
    // The informative columns between them may be absent from the list.
    r.FNumeroPedido = PreencheEsquerda(texto(lista, linha, "SEQUENCIAL_PEDIDO"), 15);
    r.FCodigoCliente = informativo(lista, linha, "CODIGO_CLIENTE").toString();
    r.FCodigoRepresentante = informativo(lista, linha, "CODIGO_REPRESENTANTE").toString();
    r.FNomeRepresentante = informativo(lista, linha, "REPRESENTANTE").toString();
    r.FPeso = informativo(lista, linha, "TOTAL_PESO").toString();
    r.FQuantidade = informativo(lista, linha, "TOTAL_QTDE").toString();
    r.FValor = informativo(lista, linha, "VALOR_TOTAL").toString();
    // One null test covers both a missing column and an empty cell, and either way the date stays
    // zero.
    const Value entrega = informativo(lista, linha, "DATA_ENTREGA");
    r.FDataEntrega = entrega.isNull() ? DateTime() : entrega.toDateTime();
    r.FSituacaoPedido = texto(lista, linha, "SITUACAO");
    r.FSituacaoIntegracao = "E";
    return r;
}

TPedidoRastreador CriaPedidoRastreador(const Query& lista, int linha, AbaGeracao aba) {
    TPedidoRastreador r;
    // Kept without padding, unlike the order numbers of the other two order records, so keys from
    // those lists do not match this one.
    r.FDocumento = texto(lista, linha, "SEQUENCIAL_PEDIDO");
    r.FCNPJCliente = texto(lista, linha, "CODIGO_CLIENTE");
    r.FNome = inicio(lista, linha, "NOME_FANTAZIA", 50);
    r.FDTPrevistaOperacao = data(lista, linha, "DATA_ENTREGA");
    r.FPeso = numero(lista, linha, "TOTAL_PESO");
    r.FVolume = numero(lista, linha, "TOTAL_QTDE");
    r.FValor = numero(lista, linha, "VALOR_TOTAL");
    r.FTempoServico = numero(lista, linha, "TEMPO_SERVICO");
    r.FEndereco = inicio(lista, linha, "ENDERECO", 50);
    // Only the "Enviados" list has its house number cut: a text of 20 characters keeps 15 there
    // and stays whole on "Pendentes".
    r.FNumero = aba == AbaGeracao::Enviados ? inicio(lista, linha, "NUMERO", 15)
                                            : texto(lista, linha, "NUMERO");
    r.FBairro = inicio(lista, linha, "BAIRRO", 30);
    r.FCidade = inicio(lista, linha, "CIDADE", 30);
    r.FEstadoUF = texto(lista, linha, "UF");
    r.FCEP = texto(lista, linha, "CEP");
    r.FSituacaoPedido = texto(lista, linha, "SITUACAO");
    r.FSituacaoIntegracao = "E";
    return r;
}

TClienteRastreador CriaClienteRastreador(const Query& lista, int linha, AbaGeracao aba,
                                         bool clienteIntegrado) {
    TClienteRastreador r;
    // Gives "I" only for a "Pendentes" row whose client is not yet integrated; on "Enviados" the
    // flag makes no difference.
    r.FIDEntrada = (aba == AbaGeracao::Enviados || clienteIntegrado) ? "A" : "I";
    // The plain code, the same text that CriaPedidoRastreador puts in FCNPJCliente, which ties an
    // order to its client.
    r.FCNPJ = texto(lista, linha, "CODIGO_CLIENTE");
    r.FNome = inicio(lista, linha, "RAZAO_SOCIAL", 50);
    r.FEndereco = inicio(lista, linha, "ENDERECO", 50);
    r.FNumero = aba == AbaGeracao::Enviados ? inicio(lista, linha, "NUMERO", 15)
                                            : texto(lista, linha, "NUMERO");
    r.FBairro = inicio(lista, linha, "BAIRRO", 30);
    r.FCidade = inicio(lista, linha, "CIDADE", 30);
    r.FEstadoUF = texto(lista, linha, "UF");
    r.FCEP = texto(lista, linha, "CEP");
    r.FCodRegiao = texto(lista, linha, "SEQUENCIAL_REGIAO_VENDA");
    r.FDescRegiao = inicio(lista, linha, "NOME", 30);
    r.FSituacaoIntegracao = "E";
    return r;
}

}  // namespace integracao
