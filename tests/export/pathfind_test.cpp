/*
 * Compares the files of the PathFind writers for clients, products, orders and vehicles with
 * golden files. SetUp loads five orders under key 1; the shipment queries read that key and the
 * writer adds the company. Clients and shipment products finish silently, while the initial load,
 * orders and vehicles raise a message that must be queued before the call. Names depend on what
 * the folder already holds, so a test that repeats a run either empties the folder or expects a
 * suffix.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/consultas_remessa.h"
#include "export/exportacao_pathfind.h"
#include "fixture.h"

namespace exporttest {
namespace {

using namespace integracao;

class PathFindTest : public ExportTest {
protected:
    void SetUp() override {
        // Overriding SetUp hides the base version, so it is called explicitly, and before chave
        // uses the database.
        ExportTest::SetUp();
        chave(1, {123456, 123457, 123458, 123459, 223456});
    }
    ConsultasRemessa consultas_{db_};
};

TEST_F(PathFindTest, clientFile_matchesGoldenWithoutMessage) {
    const std::string arquivo =
        GeraRemessaClientesPathFind(ambiente_, pasta_, 1, consultas_.qryRemessaCliente);
    EXPECT_EQ(arquivo, caminho("REMESSA_CLIENTE-15-12-2026.txt"));
    EXPECT_EQ(leArquivo(arquivo), golden("pathfind_remessa_cliente.txt"));
    // The client writer leaves the progress bar visible, unlike the product, order and vehicle
    // writers.
    EXPECT_FALSE(progresso_.eventos.contains("oculta"));
}

TEST_F(PathFindTest, productFileOfShipment_matchesGoldenWithoutMessage) {
    const std::string arquivo =
        GeraRemessaProdutosPathFind(ambiente_, pasta_, 1, false, consultas_.qryRemessaProduto);
    EXPECT_EQ(arquivo, caminho("REMESSA_PRODUTO-15-12-2026.txt"));
    EXPECT_EQ(leArquivo(arquivo), golden("pathfind_remessa_produto.txt"));
    EXPECT_EQ(progresso_.eventos.last(), "oculta");
}

TEST_F(PathFindTest, productFileOfInitialLoad_showsTheMessage) {
    // The query below takes its families from key 3 and its groups from key 4. Both must be filled
    // before the writer opens it, or the IN lists match nothing.
    chave(3, {1, 2});
    chave(4, {1});
    platform::db::Query produtos(db_);
    // TO_CHAR with D uses the session's decimal sign, and REPLACE turns a comma into a point. With
    // a comma session 12.5 becomes 12,50 and then 12.50, so the writer gets the same text under
    // either setting.
    produtos.setSql(
        "SELECT R.CODIGO_PRODUTO, R.SEQUENCIAL_LINHA, SUBSTR(R.DESCRICAO, 1, 30) AS DESCRICAO,"
        "       REPLACE(TO_CHAR(R.QUANTIDADE_CAIXA, 'FM9999999999999D00'), ',', '.') AS "
        "QUANTIDADE_CAIXA,"
        "       REPLACE(TO_CHAR(R.PESO_BRUTO, 'FM9999999999999D00'), ',', '.') AS PESO_BRUTO,"
        "       REPLACE(TO_CHAR(R.PESO_LIQUIDO, 'FM9999999999999D00'), ',', '.') AS PESO_LIQUIDO,"
        "       CASE WHEN R.SITUACAO = 0 THEN 'A' ELSE 'I' END AS SITUACAO"
        "  FROM NIMBO_VEN.PRODUTO R"
        "  JOIN NIMBO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = R.CODIGO_MATERIAL"
        " WHERE R.SITUACAO = 0"
        "   AND M.CODIGO_FAMILIA IN (SELECT NUMERO FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 3)"
        "   AND M.CODIGO_GRUPO IN (SELECT NUMERO FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 4)"
        " ORDER BY R.DESCRICAO");
    dialogs_.expectInformation("Arquivo gerado com sucesso!");
    // The true marks an initial load. That turns on the success message and suits this query,
    // which has no company parameter.
    const std::string arquivo = GeraRemessaProdutosPathFind(ambiente_, pasta_, 1, true, produtos);
    const std::vector<std::string> esperadas = linhas(golden("pathfind_remessa_produto.txt"));
    // The same three products come out with the same lines, but sorted by description. The first
    // two golden lines therefore change places.
    EXPECT_EQ(linhas(leArquivo(arquivo)),
              (std::vector<std::string>{esperadas[1], esperadas[0], esperadas[2]}));
}

// The items of each order run per order or read once for the whole run: the
// same file either way.
TEST_F(PathFindTest, orderFile_matchesGolden) {
    for (platform::db::Query* itens :
         {&consultas_.qryRemessaItensPedido, &consultas_.qryRemessaItensRemessa}) {
        SCOPED_TRACE(itens->name());
        // Without this the second pass would find the first pass's file and write to _1. The
        // writer creates the folder again.
        fs::remove_all(pasta_);
        // The contains checks below search the whole list, so events left from the first pass
        // could hide a failure in the second.
        progresso_.eventos.clear();
        dialogs_.expectInformation("Arquivos gerados com sucesso!");
        const std::string arquivo =
            GeraRemessaPedidosPathFind(ambiente_, pasta_, 1, consultas_.qryRemessaPedido, *itens);
        EXPECT_EQ(arquivo, caminho("REMESSA_PEDIDO-15-12-2026.txt"));
        EXPECT_EQ(leArquivo(arquivo), golden("pathfind_remessa_pedido.txt"));
        EXPECT_EQ(progresso_.eventos.last(), "oculta");
        // The bar counts orders.
        EXPECT_TRUE(progresso_.eventos.contains("maximo 4"));
        // Four orders are numbered from 0, so the last position is 3. The fifth order under the
        // key belongs to another company and is not counted.
        EXPECT_TRUE(progresso_.eventos.contains("posicao 3"));
        EXPECT_FALSE(itens->active());
    }
}

// An order whose item query returns nothing gets no line end: its header and
// the next order's share a line.
TEST_F(PathFindTest, orderWithoutItems_sharesItsLineWithTheNext) {
    // 123461 (no items) first, then 123456.
    platform::db::Query pedidos(db_);
    // UNION ALL pairs columns by position, so the literals must keep the order and types of
    // SqlRemessaPedido. Descending order puts 123461, the order without items, ahead of 123456.
    pedidos.setSql("SELECT * FROM (SELECT * FROM (" + SqlRemessaPedido() +
                   ") X WHERE X.SEQUENCIAL_PEDIDO = 123456"
                   " UNION ALL "
                   "SELECT '4711', 'O', '2026', '12', '18', 123461, 1006, 12, 'R', '0.00', '0.00',"
                   "       '0.000', 0) Y ORDER BY Y.SEQUENCIAL_PEDIDO DESC");
    dialogs_.expectInformation("Arquivos gerados com sucesso!");
    const std::string arquivo =
        GeraRemessaPedidosPathFind(ambiente_, pasta_, 1, pedidos, consultas_.qryRemessaItensPedido);
    // The expected header is built from the literals: 4711 is filled with blanks on the right to
    // 15 places, the date parts join to 20261218, the order number is filled with zeros to 15 and
    // the 12 to 8.
    const std::string semItens = std::string(19, ' ') + "4711           O20261218" +
                                 "000000000123461" + "   " + "00000012" + "R" +
                                 std::string(39, ' ') + "000000.00";
    const std::vector<std::string> esperadas = linhas(golden("pathfind_remessa_pedido.txt"));
    // One line is expected in all. The line end comes with the items, so the text of 123456, the
    // second golden line, follows the header directly.
    EXPECT_EQ(linhas(leArquivo(arquivo)), std::vector<std::string>{semItens + esperadas[1]});
}

TEST_F(PathFindTest, vehicleFile_matchesGolden) {
    // Vehicles are selected through key 2, and their writer takes no company argument.
    chave(2, {7, 8, 9});
    dialogs_.expectInformation("Arquivo gerado com sucesso!");
    const std::string arquivo =
        GeraRemessaVeiculosPathFind(ambiente_, pasta_, consultas_.qryRemessaVeiculo);
    EXPECT_EQ(arquivo, caminho("REMESSA_VEICULO-15-12-2026.txt"));
    EXPECT_EQ(leArquivo(arquivo), golden("pathfind_remessa_veiculo.txt"));
    EXPECT_EQ(progresso_.eventos.last(), "oculta");
}

TEST_F(PathFindTest, vehicleFailure_namesItsSubject) {
    platform::db::Query ruim(db_);
    // The division fails inside the database although the statement is well formed. The dialog
    // must still say veículos, since each writer puts its own subject in the lead.
    ruim.setSql("select 1/0 as numero_placa");
    dialogs_.expectError(platform::ui::TextMatch::contains(
        "Não foi possível gerar o arquivo de remessa para veículos! \nOcorreu o seguinte erro: "));
    EXPECT_EQ(GeraRemessaVeiculosPathFind(ambiente_, pasta_, ruim), "");
}

// A generation run of layout 3 writes three files; a second run on the same
// server day puts "_1" before ".txt" on each of them.
TEST_F(PathFindTest, secondShipmentSameDay_suffixesEveryFile) {
    for (int execucao = 0; execucao < 2; ++execucao) {
        // One message is enough for the three writers of a pass, because just the order writer
        // announces success here.
        dialogs_.expectInformation("Arquivos gerados com sucesso!");
        GeraRemessaClientesPathFind(ambiente_, pasta_, 1, consultas_.qryRemessaCliente);
        GeraRemessaProdutosPathFind(ambiente_, pasta_, 1, false, consultas_.qryRemessaProduto);
        GeraRemessaPedidosPathFind(ambiente_, pasta_, 1, consultas_.qryRemessaPedido,
                                   consultas_.qryRemessaItensPedido);
    }
    EXPECT_EQ(arquivos(),
              (std::vector<std::string>{
                  "REMESSA_CLIENTE-15-12-2026.txt", "REMESSA_CLIENTE-15-12-2026_1.txt",
                  "REMESSA_PEDIDO-15-12-2026.txt", "REMESSA_PEDIDO-15-12-2026_1.txt",
                  "REMESSA_PRODUTO-15-12-2026.txt", "REMESSA_PRODUTO-15-12-2026_1.txt"}));
    // The second run must repeat the full content under the suffixed name, not append to the first
    // file.
    EXPECT_EQ(leArquivo(caminho("REMESSA_PEDIDO-15-12-2026_1.txt")),
              golden("pathfind_remessa_pedido.txt"));
}

}  // namespace
}  // namespace exporttest
