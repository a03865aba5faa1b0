/*
 * Writes the client file in fixed width and the order, item and product files as text separated by
 * semicolons. The writers share one sequence inside MolduraRemessa::executa: open the query,
 * create the folder and files, start the progress, then write row by row. GravaRemessaClientes and
 * LinhaClienteRemessa also serve the PathFind client file, so a change to either alters both
 * layouts. Numbers arrive with a full stop as decimal separator and are turned to a comma on the
 * way out, except the PESO_CCO weights, which are formatted from a double.
 */
#include "export/exportacao_roadnet.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "export/texto_remessa.h"
#include "platform/db/query.h"
#include "platform/text/numberformat.h"

namespace integracao {

using platform::db::Query;

namespace {

// The subjects handed to MolduraRemessa, converted to QString once at program start and not on
// each run.
const QString kClientes = QString::fromUtf8(kAssuntoClientes);
const QString kPedidos = QString::fromUtf8(kAssuntoPedidos);
const QString kProdutos = QString::fromUtf8(kAssuntoProdutos);

// A field passed through LimpaTexto (symbols removed), then shaped.
std::string limpo(const Query& q, const char* campo, std::size_t tamanho) {
    // Cleaning comes before shaping because it can remove characters: the width then applies to
    // the text that is left, and the column keeps its size.
    return AjustaCampo(LimpaTexto(CampoTexto(q, campo), true), 'A', tamanho);
}

// A weight read as a number (null as 0): host group separator every three
// digits, host decimal separator, three decimals. formatFloat reads its mask
// anew on every call, and most rows of a file carry no weight of controlled
// products: the texts of zero and of the last other weight are kept.
// A field of the current row appended to the line being built, every full
// stop turned into a comma (PontoParaVirgula).
void comVirgula(std::string& linha, const Query& q, const char* campo) {
    // Marks where the new field starts, so that only its own full stops change and a name such as
    // "A. Lima" earlier in the line keeps its own. With linha "10;" and the value "1520.50",
    // inicio is 3 and the result "10;1520,50". It is an index and not an iterator because the
    // append may reallocate the buffer.
    const std::size_t inicio = linha.size();
    linha += CampoTexto(q, campo);
    std::replace(linha.begin() + static_cast<std::ptrdiff_t>(inicio), linha.end(), '.', ',');
}

// Each object remembers one nonzero weight besides zero. For the weights 2.5, 0, 2.5, 0
// formatFloat runs twice, since the zero in between does not displace the text of 2.5.
class PesoFormatado {
public:
    // Returns a reference into the object, not a copy. A later call with another nonzero weight
    // overwrites that text, so callers must use it at once, as the order writer does by appending
    // it to the line.
    const std::string& operator()(const Query& q, const char* campo) {
        const double peso = q.fieldByName(campo).toDouble();
        if (peso == 0) {
            if (!zero_) {
                zero_ = platform::text::formatFloat(",0.000", peso);
            }
            return *zero_;
        }
        // peso_ starts at 0, a value that cannot reach this point, so the first nonzero weight is
        // always formatted. The comparison is exact: the slightest difference formats anew.
        if (!texto_ || peso != peso_) {
            texto_ = platform::text::formatFloat(",0.000", peso);
            peso_ = peso;
        }
        return *texto_;
    }

private:
    std::optional<std::string> zero_;
    double peso_ = 0;
    std::optional<std::string> texto_;
};

}  // namespace

// Joins the columns in file order; the widths, with the leading "10" and the blank after each
// coordinate, add up to 237. Only the first six fields lose their symbols through limpo; the
// others are shaped as they come.
std::string LinhaClienteRemessa(const Query& q, bool virgulaNasCoordenadas) {
    // The comma replaces the full stop one for one, so the width of 10 is not affected:
    // "-23.550520" becomes "-23,550520". LATITUDE fills positions 194 to 203 and LONGITUDE 205 to
    // 214.
    const auto coordenada = [&](const char* campo) {
        std::string valor = CampoTexto(q, campo);
        return AjustaCampo(virgulaNasCoordenadas ? PontoParaVirgula(valor) : valor, 'A', 10);
    };
    return "10" + limpo(q, "CODIGO_CLIENTE", 15) + limpo(q, "RAZAO_SOCIAL", 30) +
           limpo(q, "ENDERECO", 50) + limpo(q, "MUNICIPIO", 30) + limpo(q, "BAIRRO", 30) +
           limpo(q, "ESTADO", 20) + AjustaCampo(CampoTexto(q, "CEP"), 'A', 10) +
           AjustaCampo(CampoTexto(q, "CANAL"), 'A', 5) +
           AjustaCampo(CampoTexto(q, "SITUACAO"), 'A', 1) + coordenada("LATITUDE") + " " +
           coordenada("LONGITUDE") + " " + AjustaCampo(CampoTexto(q, "HORA_INICIAL"), 'A', 4) +
           AjustaCampo(CampoTexto(q, "HORA_FINAL"), 'A', 4) +
           AjustaCampo(CampoTexto(q, "CNPJ"), 'A', 14);
}

std::string GravaRemessaClientes(AmbienteRemessa& ambiente, const std::string& pasta,
                                 std::int64_t empresa, Query& qryCliente,
                                 bool virgulaNasCoordenadas, const QString& mensagem) {
    MolduraRemessa moldura(ambiente, kClientes);
    return moldura.executa(
        [&](MolduraRemessa& m) {
            // The company is bound here in every case, the initial load included, unlike in the
            // product writer.
            MolduraRemessa::abreConsulta(qryCliente, empresa);
            m.criaPasta(pasta);
            ArquivoRemessa& arquivo = *m.criaArquivos(pasta, {"REMESSA_CLIENTE"}).front();
            m.iniciaProgresso(qryCliente.recordCount());
            int escritas = 0;
            for (qryCliente.first(); !qryCliente.eof(); qryCliente.next()) {
                m.antesDaLinha(escritas);
                arquivo.escreveLinha(LinhaClienteRemessa(qryCliente, virgulaNasCoordenadas),
                                     "cliente " + CampoTexto(qryCliente, "CODIGO_CLIENTE"));
                ++escritas;
                m.depoisDaLinha();
            }
        },
        {false, mensagem}, {&qryCliente});
}

std::string GeraRemessaClientesRoadnet(AmbienteRemessa& ambiente, const std::string& pasta,
                                       std::int64_t empresa, Query& qryCliente) {
    // Passing true gives the coordinates decimal commas; the text is shown once the file has been
    // written.
    return GravaRemessaClientes(ambiente, pasta, empresa, qryCliente, true,
                                TraduzRemessa(kArquivoGerado));
}

std::string GeraRemessaPedidosRoadnet(AmbienteRemessa& ambiente, const std::string& pasta,
                                      std::int64_t empresa, Query& qryPedido,
                                      Query& qryItensPedido) {
    MolduraRemessa moldura(ambiente, kPedidos);
    return moldura.executa(
        [&](MolduraRemessa& m) {
            MolduraRemessa::abreConsulta(qryPedido, empresa);
            m.criaPasta(pasta);
            // The order matters: the path returned is that of the first file, so "Pedido" must
            // stay in front, and the two indexes below rely on the same order.
            const auto arquivos = m.criaArquivos(pasta, {"Pedido", "Produto"});
            ArquivoRemessa& pedidos = *arquivos[0];
            ArquivoRemessa& itens = *arquivos[1];
            ItensPorPedido itensPorPedido(qryItensPedido, empresa);
            m.iniciaProgresso(qryPedido.recordCount());
            int escritas = 0;
            // Numbers the item lines across the whole file and is not reset per order: after an
            // order with three items, the next order's items start at 4.
            int linhaItem = 0;
            // Orders and items have a formatter each because their weights alternate in the loop;
            // a shared one would keep replacing the text it remembers.
            PesoFormatado pesoPedido;
            PesoFormatado pesoItem;
            // Each line is built in one reused buffer: a file of many rows
            // would make a dozen temporary texts per line.
            std::string linha;
            std::string registro;
            for (qryPedido.first(); !qryPedido.eof(); qryPedido.next()) {
                m.antesDaLinha(escritas);
                // Kept as a copy because it is needed again after linha has been overwritten, in
                // the description of each item line.
                const std::string pedido = CampoTexto(qryPedido, "SEQUENCIAL_PEDIDO");
                linha.assign(pedido).append(";");
                linha.append(CampoTexto(qryPedido, "CODIGO_CLIENTE")).append(";");
                linha.append(CampoTexto(qryPedido, "CODIGO_REPRESENTANTE")).append(";");
                linha.append(CampoTexto(qryPedido, "NOME_REPRESENTANTE")).append(";");
                comVirgula(linha, qryPedido, "TOTAL_PESO");
                linha.append(";").append(pesoPedido(qryPedido, "PESO_CCO")).append(";");
                comVirgula(linha, qryPedido, "TOTAL_QTDE");
                // The order line must be written before the item loop, which builds its lines in
                // the same buffer.
                pedidos.escreveLinha(linha, "pedido " + pedido);

                const ItensPorPedido::Faixa faixa =
                    itensPorPedido.abre(qryPedido.fieldByName("SEQUENCIAL_PEDIDO").toInt());
                for (int item = faixa.inicio; item < faixa.fim; ++item) {
                    // Range indexes start at 0 and record numbers at 1, so item 0 is record 1.
                    qryItensPedido.setRecNo(item + 1);
                    ++linhaItem;
                    const std::string produto = CampoTexto(qryItensPedido, "CODIGO_PRODUTO");
                    linha.assign(CampoTexto(qryItensPedido, "SEQUENCIAL_PEDIDO")).append(";");
                    linha.append(produto).append(";");
                    comVirgula(linha, qryItensPedido, "PESO_BRUTO");
                    linha.append(";").append(pesoItem(qryItensPedido, "PESO_CCO")).append(";");
                    comVirgula(linha, qryItensPedido, "QUANTIDADE_CAIXA");
                    linha.append(";").append(std::to_string(linhaItem));
                    registro.assign("produto ")
                        .append(produto)
                        .append(" do pedido ")
                        .append(pedido);
                    itens.escreveLinha(linha, registro);
                }
                // Counts orders, not item lines, to match the record count of the order query
                // given to iniciaProgresso.
                ++escritas;
                m.depoisDaLinha();
            }
        },
        {true, TraduzRemessa(kArquivosGerados)}, {&qryPedido, &qryItensPedido});
}

std::string GeraRemessaProdutosRoadnet(AmbienteRemessa& ambiente, const std::string& pasta,
                                       std::int64_t empresa, bool cargaInicial, Query& qryProduto) {
    MolduraRemessa moldura(ambiente, kProdutos);
    return moldura.executa(
        [&](MolduraRemessa& m) {
            // With cargaInicial the company argument goes unused and the query opens with the
            // parameters it has. The success message is the same in both cases, whereas the
            // PathFind product writer shows one only in the initial load.
            MolduraRemessa::abreConsulta(
                qryProduto, cargaInicial ? std::nullopt : std::optional<std::int64_t>(empresa));
            m.criaPasta(pasta);
            ArquivoRemessa& arquivo = *m.criaArquivos(pasta, {"REMESSA_PRODUTO"}).front();
            m.iniciaProgresso(qryProduto.recordCount());
            int escritas = 0;
            for (qryProduto.first(); !qryProduto.eof(); qryProduto.next()) {
                m.antesDaLinha(escritas);
                const std::string produto = CampoTexto(qryProduto, "CODIGO_PRODUTO");
                // The line also ends in a semicolon, unlike the order and item lines: code 123
                // with description ARROZ gives "123;ARROZ;".
                arquivo.escreveLinha(produto + ";" + CampoTexto(qryProduto, "DESCRICAO") + ";",
                                     "produto " + produto);
                ++escritas;
                m.depoisDaLinha();
            }
        },
        {true, TraduzRemessa(kArquivoGerado)}, {&qryProduto});
}

}  // namespace integracao
