/*
 * Writes fixed-width remittance files for clients, products, orders and vehicles. The client
 * writer hands over to GravaRemessaClientes; the others give MolduraRemessa::executa a lambda that
 * opens the query, creates folder and file, starts the progress display and writes row by row. A
 * record's layout is just the order and widths of the concatenated pieces, so changing one width
 * shifts the fields after it. Standard exceptions thrown in a lambda are reported by executa,
 * which afterwards closes the files and the queries listed in its last argument.
 */
#include "export/exportacao_pathfind.h"

#include "export/exportacao_roadnet.h"
#include "export/texto_remessa.h"
#include "platform/db/query.h"

namespace integracao {

using platform::db::Query;

namespace {

// Shapes the field's text as kind 'A' without passing it through LimpaTexto, unlike limpo in
// exportacao_roadnet.cpp.
std::string alfa(const Query& q, const char* campo, std::size_t tamanho) {
    return AjustaCampo(CampoTexto(q, campo), 'A', tamanho);
}

// Works on the field's text too, not on a parsed number; the kind 'N' alone sets it apart from
// alfa.
std::string numerico(const Query& q, const char* campo, std::size_t tamanho) {
    return AjustaCampo(CampoTexto(q, campo), 'N', tamanho);
}

// Fills positions of the record that no query column feeds; the width still counts towards the
// offsets of later fields.
std::string zeros(std::size_t n) {
    return std::string(n, '0');
}

std::string brancos(std::size_t n) {
    return std::string(n, ' ');
}

}  // namespace

std::string GeraRemessaClientesPathFind(AmbienteRemessa& ambiente, const std::string& pasta,
                                        std::int64_t empresa, Query& qryCliente) {
    // With false the coordinates keep their full stops, and the empty message makes executa skip
    // the success dialog.
    return GravaRemessaClientes(ambiente, pasta, empresa, qryCliente, false, QString());
}

std::string GeraRemessaProdutosPathFind(AmbienteRemessa& ambiente, const std::string& pasta,
                                        std::int64_t empresa, bool cargaInicial,
                                        Query& qryProduto) {
    MolduraRemessa moldura(ambiente, QString::fromUtf8(kAssuntoProdutos));
    return moldura.executa(
        [&](MolduraRemessa& m) {
            // Opened before folder and file are created, so a query that fails leaves no empty
            // file on disk.
            MolduraRemessa::abreConsulta(
                qryProduto, cargaInicial ? std::nullopt : std::optional<std::int64_t>(empresa));
            m.criaPasta(pasta);
            // The returned vector is a temporary, but the file it points to belongs to the frame
            // and lives until executa clears its list, so the reference holds for the whole
            // lambda.
            ArquivoRemessa& arquivo = *m.criaArquivos(pasta, {"REMESSA_PRODUTO"}).front();
            m.iniciaProgresso(qryProduto.recordCount());
            int escritas = 0;
            for (qryProduto.first(); !qryProduto.eof(); qryProduto.next()) {
                m.antesDaLinha(escritas);
                // The widths add up to 15+10+60+2+5+15+15+15+15+1 = 153. The second argument is
                // not written to the file: it names the record in an encoding error.
                arquivo.escreveLinha(alfa(qryProduto, "CODIGO_PRODUTO", 15) +
                                         alfa(qryProduto, "SEQUENCIAL_LINHA", 10) +
                                         alfa(qryProduto, "DESCRICAO", 60) + brancos(2) +
                                         numerico(qryProduto, "QUANTIDADE_CAIXA", 5) +
                                         numerico(qryProduto, "PESO_BRUTO", 15) +
                                         numerico(qryProduto, "PESO_LIQUIDO", 15) + zeros(15) +
                                         zeros(15) + alfa(qryProduto, "SITUACAO", 1),
                                     "produto " + CampoTexto(qryProduto, "CODIGO_PRODUTO"));
                ++escritas;
                m.depoisDaLinha();
            }
        },
        {true, cargaInicial ? TraduzRemessa(kArquivoGerado) : QString()}, {&qryProduto});
}

std::string GeraRemessaPedidosPathFind(AmbienteRemessa& ambiente, const std::string& pasta,
                                       std::int64_t empresa, Query& qryPedido,
                                       Query& qryItensPedido) {
    MolduraRemessa moldura(ambiente, QString::fromUtf8(kAssuntoPedidos));
    return moldura.executa(
        [&](MolduraRemessa& m) {
            MolduraRemessa::abreConsulta(qryPedido, empresa);
            m.criaPasta(pasta);
            ArquivoRemessa& arquivo = *m.criaArquivos(pasta, {"REMESSA_PEDIDO"}).front();
            // Built once per export. If the item query has no SEQUENCIAL_PEDIDO parameter, its
            // rows are all read and indexed here, and abre below is a mere lookup.
            ItensPorPedido itensPorPedido(qryItensPedido, empresa);
            m.iniciaProgresso(qryPedido.recordCount());
            int escritas = 0;
            for (qryPedido.first(); !qryPedido.eof(); qryPedido.next()) {
                m.antesDaLinha(escritas);
                const std::string pedido = CampoTexto(qryPedido, "SEQUENCIAL_PEDIDO");
                const std::string registro = "pedido " + pedido;
                // Uses escreve, which leaves the line open, because the item groups follow the
                // header on the same line. An order with two items gives 118 + 2*68 = 254
                // characters.
                arquivo.escreve(
                    brancos(15) + brancos(1) + brancos(3) + alfa(qryPedido, "CODIGO_CLIENTE", 15) +
                        alfa(qryPedido, "TIPO_ENTREGA", 1) + numerico(qryPedido, "ANO", 4) +
                        numerico(qryPedido, "MES", 2) + numerico(qryPedido, "DIA", 2) +
                        numerico(qryPedido, "SEQUENCIAL_PEDIDO", 15) + brancos(3) +
                        numerico(qryPedido, "CODIGO_REPRESENTANTE", 8) +
                        alfa(qryPedido, "NOME_REPRESENTANTE", 40) +
                        numerico(qryPedido, "VALOR_TOTAL", 9),
                    registro);

                // May close and reopen the item query, so the row numbers of an earlier range must
                // not be used after this call.
                const ItensPorPedido::Faixa faixa =
                    itensPorPedido.abre(qryPedido.fieldByName("SEQUENCIAL_PEDIDO").toInt());
                for (int linha = faixa.inicio; linha < faixa.fim; ++linha) {
                    // Ranges count rows from 0 and end before fim, while setRecNo counts from 1: a
                    // range of 3 to 5 visits records 4 and 5.
                    qryItensPedido.setRecNo(linha + 1);
                    arquivo.escreve(alfa(qryItensPedido, "CODIGO_PRODUTO", 15) +
                                        numerico(qryItensPedido, "PESO_BRUTO", 15) +
                                        numerico(qryItensPedido, "VOLUME", 15) + zeros(16) +
                                        numerico(qryItensPedido, "QUANTIDADE_CAIXA", 7),
                                    "produto " + CampoTexto(qryItensPedido, "CODIGO_PRODUTO") +
                                        " do " + registro);
                    // True for the last item of the range, so the items of one order stay together
                    // on its line.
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
            // No company is bound here; the query runs with whatever parameters it already holds.
            MolduraRemessa::abreConsulta(qryVeiculo, std::nullopt);
            m.criaPasta(pasta);
            ArquivoRemessa& arquivo = *m.criaArquivos(pasta, {"REMESSA_VEICULO"}).front();
            m.iniciaProgresso(qryVeiculo.recordCount());
            int escritas = 0;
            for (qryVeiculo.first(); !qryVeiculo.eof(); qryVeiculo.next()) {
                m.antesDaLinha(escritas);
                // CAPACIDADE_M3 comes after 20+15+3+9+4+3+7 = 61 characters and so fills columns
                // 62 to 71.
                arquivo.escreveLinha(
                    alfa(qryVeiculo, "NUMERO_PLACA", 20) + numerico(qryVeiculo, "CODIGO", 15) +
                        numerico(qryVeiculo, "SITUACAO", 3) +
                        numerico(qryVeiculo, "CAPACIDADE_CARGA", 9) + zeros(4) + zeros(3) +
                        zeros(7) + numerico(qryVeiculo, "CAPACIDADE_M3", 10),
                    "veículo " + CampoTexto(qryVeiculo, "CODIGO") + " (placa " +
                        CampoTexto(qryVeiculo, "NUMERO_PLACA") + ")");
                ++escritas;
                m.depoisDaLinha();
            }
        },
        {true, TraduzRemessa(kArquivoGerado)}, {&qryVeiculo});
}

}  // namespace integracao
