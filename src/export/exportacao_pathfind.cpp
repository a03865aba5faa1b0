/*
 * Turns the rows of prepared queries into fixed-width text for the product, order and vehicle
 * files, and passes the client file on to the writer shared with Roadnet. The three writers built
 * here run inside MolduraRemessa::executa in the same order: open the query, create the folder,
 * create the file, start the progress, then loop over the rows. Fields are appended to one buffer
 * in column order. The output has no separators, so a column's position is the sum of the widths
 * before it, and changing one width or swapping two appends shifts what follows.
 */
#include "export/exportacao_pathfind.h"

#include "export/exportacao_roadnet.h"
#include "export/texto_remessa.h"
#include "platform/db/query.h"

namespace integracao {

using platform::db::Query;

namespace {

// The fields of the current row shaped onto the end of the line being built
// (AjustaCampo): a file of many rows builds each line in one buffer.
void alfa(std::string& linha, const Query& q, const char* campo, std::size_t tamanho) {
    AcrescentaCampo(linha, CampoTexto(q, campo), 'A', tamanho);
}

// The value travels as text here as well, so nothing is rounded through a double on the way:
// AcrescentaCampo gets exactly what CampoTexto returned.
void numerico(std::string& linha, const Query& q, const char* campo, std::size_t tamanho) {
    AcrescentaCampo(linha, CampoTexto(q, campo), 'N', tamanho);
}

// Holds the place of a column that is filled from no query field, so that the columns after it
// keep their positions.
void zeros(std::string& linha, std::size_t n) {
    linha.append(n, '0');
}

void brancos(std::string& linha, std::size_t n) {
    linha.append(n, ' ');
}

}  // namespace

// Passing false keeps the decimal separator of the coordinates as the query gives it, and the
// empty QString stands for no success message. The company is bound inside the shared writer.
std::string GeraRemessaClientesPathFind(AmbienteRemessa& ambiente, const std::string& pasta,
                                        std::int64_t empresa, Query& qryCliente) {
    return GravaRemessaClientes(ambiente, pasta, empresa, qryCliente, false, QString());
}

std::string GeraRemessaProdutosPathFind(AmbienteRemessa& ambiente, const std::string& pasta,
                                        std::int64_t empresa, bool cargaInicial,
                                        Query& qryProduto) {
    MolduraRemessa moldura(ambiente, QString::fromUtf8(kAssuntoProdutos));
    return moldura.executa(
        [&](MolduraRemessa& m) {
            // The initial load passes no company, so the query keeps the parameters it already
            // holds. Opening comes before the folder and the file are created: a failure here ends
            // the run while no file has been named yet.
            MolduraRemessa::abreConsulta(
                qryProduto, cargaInicial ? std::nullopt : std::optional<std::int64_t>(empresa));
            m.criaPasta(pasta);
            ArquivoRemessa& arquivo = *m.criaArquivos(pasta, {"REMESSA_PRODUTO"}).front();
            m.iniciaProgresso(qryProduto.recordCount());
            int escritas = 0;
            std::string linha;
            for (qryProduto.first(); !qryProduto.eof(); qryProduto.next()) {
                // The current row is not counted yet: escritas is 0 before the first line and 1
                // before the second.
                m.antesDaLinha(escritas);
                linha.clear();
                alfa(linha, qryProduto, "CODIGO_PRODUTO", 15);
                alfa(linha, qryProduto, "SEQUENCIAL_LINHA", 10);
                alfa(linha, qryProduto, "DESCRICAO", 60);
                brancos(linha, 2);
                numerico(linha, qryProduto, "QUANTIDADE_CAIXA", 5);
                numerico(linha, qryProduto, "PESO_BRUTO", 15);
                numerico(linha, qryProduto, "PESO_LIQUIDO", 15);
                // Two separate columns of 15, 30 zeros in all. With them 152 characters stand
                // before SITUACAO, which is therefore the last one, at position 153.
                zeros(linha, 15);
                zeros(linha, 15);
                alfa(linha, qryProduto, "SITUACAO", 1);
                arquivo.escreveLinha(linha, "produto " + CampoTexto(qryProduto, "CODIGO_PRODUTO"));
                ++escritas;
                m.depoisDaLinha();
            }
        },
        {true, cargaInicial ? TraduzRemessa(kArquivoGerado) : QString()}, {&qryProduto});
}

// Writes an order and its items as one physical line: the header goes out first, the item groups
// follow on the same line, and the last group closes it. An order with three items gives 118 + 3 *
// 68 = 322 characters.
std::string GeraRemessaPedidosPathFind(AmbienteRemessa& ambiente, const std::string& pasta,
                                       std::int64_t empresa, Query& qryPedido,
                                       Query& qryItensPedido) {
    MolduraRemessa moldura(ambiente, QString::fromUtf8(kAssuntoPedidos));
    return moldura.executa(
        [&](MolduraRemessa& m) {
            MolduraRemessa::abreConsulta(qryPedido, empresa);
            m.criaPasta(pasta);
            ArquivoRemessa& arquivo = *m.criaArquivos(pasta, {"REMESSA_PEDIDO"}).front();
            ItensPorPedido itensPorPedido(qryItensPedido, empresa);
            m.iniciaProgresso(qryPedido.recordCount());
            int escritas = 0;
            std::string texto;
            for (qryPedido.first(); !qryPedido.eof(); qryPedido.next()) {
                m.antesDaLinha(escritas);
                const std::string pedido = CampoTexto(qryPedido, "SEQUENCIAL_PEDIDO");
                const std::string registro = "pedido " + pedido;
                texto.clear();
                // Three blank columns of 15, 1 and 3 characters, so CODIGO_CLIENTE starts at
                // position 20.
                brancos(texto, 15);
                brancos(texto, 1);
                brancos(texto, 3);
                alfa(texto, qryPedido, "CODIGO_CLIENTE", 15);
                alfa(texto, qryPedido, "TIPO_ENTREGA", 1);
                numerico(texto, qryPedido, "ANO", 4);
                numerico(texto, qryPedido, "MES", 2);
                numerico(texto, qryPedido, "DIA", 2);
                numerico(texto, qryPedido, "SEQUENCIAL_PEDIDO", 15);
                brancos(texto, 3);
                numerico(texto, qryPedido, "CODIGO_REPRESENTANTE", 8);
                alfa(texto, qryPedido, "NOME_REPRESENTANTE", 40);
                numerico(texto, qryPedido, "VALOR_TOTAL", 9);
                // Uses escreve and not escreveLinha because the line must stay open for the items.
                // The header has to be written before the item loop, which clears and reuses
                // texto.
                arquivo.escreve(texto, registro);

                // Asked for again with each order, before an item is read, since the item query
                // may be one that runs per order.
                const ItensPorPedido::Faixa faixa =
                    itensPorPedido.abre(qryPedido.fieldByName("SEQUENCIAL_PEDIDO").toInt());
                for (int linha = faixa.inicio; linha < faixa.fim; ++linha) {
                    // The range counts from 0 and excludes fim, while record numbers start at 1:
                    // inicio 4 and fim 7 visit records 5, 6 and 7.
                    qryItensPedido.setRecNo(linha + 1);
                    texto.clear();
                    alfa(texto, qryItensPedido, "CODIGO_PRODUTO", 15);
                    numerico(texto, qryItensPedido, "PESO_BRUTO", 15);
                    numerico(texto, qryItensPedido, "VOLUME", 15);
                    zeros(texto, 16);
                    numerico(texto, qryItensPedido, "QUANTIDADE_CAIXA", 7);
                    arquivo.escreve(texto, "produto " +
                                               CampoTexto(qryItensPedido, "CODIGO_PRODUTO") +
                                               " do " + registro);
                    // Holds for the last item alone; with fim 7 that is linha 6.
                    if (linha + 1 == faixa.fim) {
                        arquivo.terminaLinha();
                    }
                }
                ++escritas;
                m.depoisDaLinha();
            }
        },
        {true, TraduzRemessa(kArquivosGerados)}, {&qryPedido, &qryItensPedido});
}

std::string GeraRemessaVeiculosPathFind(AmbienteRemessa& ambiente, const std::string& pasta,
                                        Query& qryVeiculo) {
    MolduraRemessa moldura(ambiente, QString::fromUtf8(kAssuntoVeiculos));
    return moldura.executa(
        [&](MolduraRemessa& m) {
            // No company is bound: the parameters set before the call decide which vehicles come
            // out.
            MolduraRemessa::abreConsulta(qryVeiculo, std::nullopt);
            m.criaPasta(pasta);
            ArquivoRemessa& arquivo = *m.criaArquivos(pasta, {"REMESSA_VEICULO"}).front();
            m.iniciaProgresso(qryVeiculo.recordCount());
            int escritas = 0;
            std::string linha;
            for (qryVeiculo.first(); !qryVeiculo.eof(); qryVeiculo.next()) {
                m.antesDaLinha(escritas);
                linha.clear();
                alfa(linha, qryVeiculo, "NUMERO_PLACA", 20);
                numerico(linha, qryVeiculo, "CODIGO", 15);
                numerico(linha, qryVeiculo, "SITUACAO", 3);
                numerico(linha, qryVeiculo, "CAPACIDADE_CARGA", 9);
                // Three columns of 4, 3 and 7 zeros, which put CAPACIDADE_M3 at positions 62 to
                // 71.
                zeros(linha, 4);
                zeros(linha, 3);
                zeros(linha, 7);
                numerico(linha, qryVeiculo, "CAPACIDADE_M3", 10);
                arquivo.escreveLinha(linha, "veículo " + CampoTexto(qryVeiculo, "CODIGO") +
                                                " (placa " +
                                                CampoTexto(qryVeiculo, "NUMERO_PLACA") + ")");
                ++escritas;
                m.depoisDaLinha();
            }
        },
        {true, TraduzRemessa(kArquivoGerado)}, {&qryVeiculo});
}

}  // namespace integracao
