/*
 * Compares the semicolon-separated files of the Roadnet writers with golden files and with lines
 * worked out by hand. The order writer produces two files in one run, Pedido and Produto, and
 * returns the path of the first, so the tests fetch the second by name. Other tests pass their own
 * queries to show which parameters a writer binds and how it treats orders without items or
 * weights that are null or zero. Success messages must be queued before each call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/consultas_remessa.h"
#include "export/exportacao_roadnet.h"
#include "fixture.h"
#include "platform/text/formatsettings.h"

namespace exporttest {
namespace {

using namespace integracao;

// The product query of the initial load: active products of the families
// under key 3 and the groups under key 4, by description.
const char* const kSqlCargaInicialProduto = R"(
SELECT R.CODIGO_PRODUTO, R.SEQUENCIAL_LINHA, SUBSTR(R.DESCRICAO, 1, 30) AS DESCRICAO,
       REPLACE(TO_CHAR(R.QUANTIDADE_CAIXA, 'FM9999999999999D00'), ',', '.') AS QUANTIDADE_CAIXA,
       REPLACE(TO_CHAR(R.PESO_BRUTO, 'FM9999999999999D00'), ',', '.') AS PESO_BRUTO,
       REPLACE(TO_CHAR(R.PESO_LIQUIDO, 'FM9999999999999D00'), ',', '.') AS PESO_LIQUIDO,
       CASE WHEN R.SITUACAO = 0 THEN 'A' ELSE 'I' END AS SITUACAO
  FROM NIMBO_VEN.PRODUTO R
  JOIN NIMBO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = R.CODIGO_MATERIAL
 WHERE R.SITUACAO = 0
   AND M.CODIGO_FAMILIA IN (SELECT NUMERO FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 3)
   AND M.CODIGO_GRUPO IN (SELECT NUMERO FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 4)
 ORDER BY R.DESCRICAO)";

class RoadnetTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        // The run: four orders of company 1 (one of a client abroad) and one
        // of company 2, which the company parameter leaves out.
        chave(1, {123456, 123457, 123458, 123459, 223456});
    }
    ConsultasRemessa consultas_{db_};
};

TEST_F(RoadnetTest, clientFile_matchesGolden) {
    dialogs_.expectInformation("Arquivo gerado com sucesso!");
    const std::string arquivo =
        GeraRemessaClientesRoadnet(ambiente_, pasta_, 1, consultas_.qryRemessaCliente);
    EXPECT_EQ(arquivo, caminho("REMESSA_CLIENTE-15-12-2026.txt"));
    EXPECT_EQ(leArquivo(arquivo), golden("roadnet_remessa_cliente.txt"));
    // The exact listing proves that the client writer leaves no second or temporary file in the
    // folder.
    EXPECT_EQ(arquivos(), std::vector<std::string>{"REMESSA_CLIENTE-15-12-2026.txt"});
    EXPECT_FALSE(progresso_.eventos.contains("oculta"));
}

TEST_F(RoadnetTest, clientFile_keepsTheOtherParametersOfTheQuery) {
    platform::db::Query clientes(db_);
    // The query is wrapped to add a parameter of its own. The writer must add the company without
    // clearing :CLIENTE, or the filter on client 4711 would be lost.
    clientes.setSql("SELECT * FROM (" + SqlRemessaCliente() +
                    ") X WHERE X.CODIGO_CLIENTE = :CLIENTE");
    clientes.setParam("CLIENTE", platform::Value(4711));
    dialogs_.expectInformation("Arquivo gerado com sucesso!");
    const std::string arquivo = GeraRemessaClientesRoadnet(ambiente_, pasta_, 1, clientes);
    EXPECT_EQ(linhas(leArquivo(arquivo)),
              std::vector<std::string>{linhas(golden("roadnet_remessa_cliente.txt"))[0]});
}

// The items of each order run per order or read once for the whole run: the
// same files either way.
TEST_F(RoadnetTest, orderFiles_matchGoldens) {
    for (platform::db::Query* itens :
         {&consultas_.qryRemessaItensPedido, &consultas_.qryRemessaItensRemessa}) {
        SCOPED_TRACE(itens->name());
        // An emptied folder gives both passes the same unsuffixed names, so the same paths and
        // goldens serve for either item query.
        fs::remove_all(pasta_);
        dialogs_.expectInformation("Arquivos gerados com sucesso!");
        const std::string arquivo =
            GeraRemessaPedidosRoadnet(ambiente_, pasta_, 1, consultas_.qryRemessaPedido, *itens);
        EXPECT_EQ(arquivo, caminho("Pedido-15-12-2026.txt"));
        EXPECT_EQ(leArquivo(arquivo), golden("roadnet_pedido.txt"));
        EXPECT_EQ(leArquivo(caminho("Produto-15-12-2026.txt")), golden("roadnet_produto.txt"));
        EXPECT_EQ(progresso_.eventos.last(), "oculta");
        EXPECT_FALSE(consultas_.qryRemessaPedido.active());
        // The writer closes both queries it was given, so the caller can run them again with other
        // parameters.
        EXPECT_FALSE(itens->active());
    }
}

TEST_F(RoadnetTest, controlledWeight_followsTheHostNumberFormat) {
    platform::text::ScopedSeparators inglesas('.', ',');
    dialogs_.expectInformation("Arquivos gerados com sucesso!");
    const std::string arquivo = GeraRemessaPedidosRoadnet(
        ambiente_, pasta_, 1, consultas_.qryRemessaPedido, consultas_.qryRemessaItensPedido);
    // Two number styles meet in one line. Total weight and quantity have a comma whatever the host
    // uses; the controlled weight follows the host in both signs, here 1,520.500 and otherwise
    // 1.520,500.
    EXPECT_EQ(linhas(leArquivo(arquivo))[1],
              "123456;4711;12;NOME DO REPRESENTANTE;1520,500;1,520.500;85,00");
    EXPECT_EQ(linhas(leArquivo(caminho("Produto-15-12-2026.txt")))[1],
              "123456;1001;1520,500;1,520.500;85,00;2");
}

// An order without items writes its order line and no item line; the item
// line numbers run on through the whole file.
TEST_F(RoadnetTest, orderWithoutItems_itemNumbersContinue) {
    platform::db::Query pedidos(db_);
    // The CASE puts 123461, which has no items, between two orders that have some, so a gap in the
    // item numbers would show. PESO_CCO is null on purpose and must come out as 0,000.
    pedidos.setSql(
        "SELECT P.SEQUENCIAL_PEDIDO, P.CODIGO_CLIENTE, P.CODIGO_REPRESENTANTE,"
        "       'R' AS NOME_REPRESENTANTE, '1.000' AS TOTAL_PESO, NULL::numeric AS PESO_CCO,"
        "       '1.00' AS TOTAL_QTDE"
        "  FROM NIMBO_VEN.PEDIDO P"
        " WHERE P.SEQUENCIAL_PEDIDO IN (123456, 123461, 123459)"
        "   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA"
        " ORDER BY CASE P.SEQUENCIAL_PEDIDO WHEN 123456 THEN 1 WHEN 123461 THEN 2 ELSE 3 END");
    dialogs_.expectInformation("Arquivos gerados com sucesso!");
    const std::string arquivo =
        GeraRemessaPedidosRoadnet(ambiente_, pasta_, 1, pedidos, consultas_.qryRemessaItensPedido);
    EXPECT_EQ(linhas(leArquivo(arquivo)),
              (std::vector<std::string>{"123456;4711;12;R;1,000;0,000;1,00",
                                        "123461;4711;12;R;1,000;0,000;1,00",
                                        "123459;900;12;R;1,000;0,000;1,00"}));
    // The last field is the running item number. Order 123461 uses none, so the item of 123459
    // gets 2 rather than 3.
    EXPECT_EQ(linhas(leArquivo(caminho("Produto-15-12-2026.txt"))),
              (std::vector<std::string>{"123456;1001;1520,500;1.520,500;85,00;1",
                                        "123459;1002;12,000;0,000;1,00;2"}));
}

// A weight per box of zero cannot make boxes: the item counts one instead of
// failing the whole file with a division by zero.
TEST_F(RoadnetTest, itemWithoutWeightPerBox_countsOneBox) {
    // This replaces the five orders that SetUp stored under key 1, as the single line in each file
    // confirms.
    chave(1, {123462});
    dialogs_.expectInformation("Arquivos gerados com sucesso!");
    const std::string arquivo = GeraRemessaPedidosRoadnet(
        ambiente_, pasta_, 1, consultas_.qryRemessaPedido, consultas_.qryRemessaItensPedido);
    // The box count of 1,00 must reach the order total as well as the item line, so both files are
    // checked.
    EXPECT_EQ(linhas(leArquivo(arquivo)),
              std::vector<std::string>{"123462;4711;12;NOME DO REPRESENTANTE;2,000;0,000;1,00"});
    EXPECT_EQ(linhas(leArquivo(caminho("Produto-15-12-2026.txt"))),
              std::vector<std::string>{"123462;1005;2,000;0,000;1,00;1"});
}

TEST_F(RoadnetTest, productFileOfInitialLoad_matchesGolden) {
    // The initial-load query ignores key 1 and selects by families under key 3 and groups under
    // key 4, so both are filled before it runs.
    chave(3, {1, 2});
    chave(4, {1});
    platform::db::Query produtos(db_);
    produtos.setSql(kSqlCargaInicialProduto);
    dialogs_.expectInformation("Arquivo gerado com sucesso!");
    // With true the writer binds no company, which this query needs, as it has no such parameter.
    const std::string arquivo = GeraRemessaProdutosRoadnet(ambiente_, pasta_, 1, true, produtos);
    EXPECT_EQ(arquivo, caminho("REMESSA_PRODUTO-15-12-2026.txt"));
    EXPECT_EQ(leArquivo(arquivo), golden("roadnet_remessa_produto.txt"));
    EXPECT_EQ(progresso_.eventos.last(), "oculta");
}

// Without the initial load the company is bound; with it the query keeps the
// company it had.
TEST_F(RoadnetTest, productFile_bindsTheCompanyOnlyOutsideTheInitialLoad) {
    // Company 2 is bound beforehand so that the two cases give different files. The initial load
    // has to run first: the later call binds company 1 to the same query, and that value would
    // stay.
    consultas_.qryRemessaProduto.setParam("CODIGO_EMPRESA", platform::Value(2));
    dialogs_.expectInformation("Arquivo gerado com sucesso!")
        .expectInformation("Arquivo gerado com sucesso!");
    const std::string carga =
        GeraRemessaProdutosRoadnet(ambiente_, pasta_, 1, true, consultas_.qryRemessaProduto);
    // Company 2 has one order in the run, 223456, so a single product line shows that its company
    // was kept.
    EXPECT_EQ(linhas(leArquivo(carga)), std::vector<std::string>{"1001;PRESUNTO COZIDO FATIADO;"});
    const std::string remessa =
        GeraRemessaProdutosRoadnet(ambiente_, pasta_, 1, false, consultas_.qryRemessaProduto);
    // Now company 1 has replaced company 2, and the count rises from one line to four. The file is
    // read through the returned path because the first run already took the plain name.
    EXPECT_EQ(linhas(leArquivo(remessa)).size(), 4u);
}

}  // namespace
}  // namespace exporttest
