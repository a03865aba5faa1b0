/*
 * Builds routing, Roadnet and tracking records from rows of an open order query and checks how
 * their fields are padded, cut and formatted. The Cria functions take the query and a row index;
 * the tracking ones also take the tab, which changes some fields. Most tests share two prepared
 * rows: a plain one at index 0 and one with overlong or absent values at index 1. The last tests
 * cover the keyed lists that collect such records and run the builders on the workspace's real
 * list queries.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "export/registros_roteirizador.h"
#include "fixture.h"
#include "platform/text/formatsettings.h"
#include "workspace/sql_pedidos.h"

namespace exporttest {
namespace {

using namespace integracao;
using platform::DateTime;

class RegistrosTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        lista_.setSql(kSqlLinhasLista);
        lista_.open();
        // The tests read rows 0 and 1 by index. A fatal failure in SetUp makes gtest skip the test
        // body, so no row is read that is not there.
        ASSERT_EQ(lista_.recordCount(), 2);
    }
    platform::db::Query lista_{db_};
};

TEST_F(RegistrosTest, pedidoRoteirizador_padsCodesAndFormatsWeights) {
    const TPedidoRoteirizador a = CriaPedidoRoteirizador(lista_, 0);
    // Codes are aligned right in 15 places, so the four digits of 4711 follow eleven blanks.
    EXPECT_EQ(a.FIdCliente, "           4711");
    EXPECT_EQ(a.FNumeroPedido, "         123456");
    // An order that is not inactive gives one blank, not an empty text, which keeps the field one
    // character wide.
    EXPECT_EQ(a.FPedidoInativo, " ");
    // Weights are fixed text of nine digits, the host's decimal sign and six decimals: 1234.5
    // becomes 000001234,500000.
    EXPECT_EQ(a.FPeso, "000001234,500000");
    EXPECT_EQ(a.FVolume, "000000085,000000");
    EXPECT_EQ(a.FSituacaoPedido, "L");
    EXPECT_EQ(a.FSituacaoIntegracao, "E");

    const TPedidoRoteirizador b = CriaPedidoRoteirizador(lista_, 1);
    EXPECT_EQ(b.FIdCliente, "123456789012345");  // 16 digits keep their first 15
    EXPECT_EQ(b.FPedidoInativo, "S");
    EXPECT_EQ(b.FPeso, "000000000,500000");
    EXPECT_EQ(b.FSituacaoPedido, "C");
}

TEST_F(RegistrosTest, pedidoRoteirizador_weightsFollowTheHostDecimalSeparator) {
    // The first argument is the decimal sign, the second the thousands sign. The weight is
    // formatted while the record is built, so the call must happen inside this scope; the
    // thousands sign does not appear in the result.
    platform::text::ScopedSeparators ponto('.', ',');
    EXPECT_EQ(CriaPedidoRoteirizador(lista_, 0).FPeso, "000001234.500000");
}

TEST_F(RegistrosTest, clienteRoteirizador_padsEveryField) {
    const TClienteRoteirizador c = CriaClienteRoteirizador(lista_, 0);
    EXPECT_EQ(c.FId, "           4711");
    // Texts are filled on the right, and the width counts characters, not bytes: this name has 19,
    // and 41 blanks bring it to 60. The accented letters would upset a count of UTF-8 bytes.
    EXPECT_EQ(c.FNome, "José D'Ávila & Cia." + std::string(41, ' '));
    EXPECT_EQ(c.FEndereco, "RUA DAS FLORES, 120" + std::string(31, ' '));
    EXPECT_EQ(c.FCidade, "São Paulo" + std::string(21, ' '));
    EXPECT_EQ(c.FEstado, "São Paulo" + std::string(11, ' '));
    // Postal code and phone numbers are aligned right, unlike the texts above: 8 digits in 10
    // places, then 10 digits in 20.
    EXPECT_EQ(c.FCep, "  01234567");
    EXPECT_EQ(c.FTelefone, "          1133334444");
    EXPECT_EQ(c.FFax, std::string(20, ' '));
    const TClienteRoteirizador d = CriaClienteRoteirizador(lista_, 1);
    // A text longer than its field is cut without an error, here after 50 characters in the middle
    // of a word.
    EXPECT_EQ(d.FEndereco, "AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK DE OLIVEIR");
}

TEST_F(RegistrosTest, pedidoRoadnet_keepsOrderStatusAndCopies) {
    const TPedidoRoadnet r = CriaPedidoRoadnet(lista_, 0);
    EXPECT_EQ(r.FNumeroPedido, "         123456");
    EXPECT_EQ(r.FSituacaoPedido, "L");
    EXPECT_EQ(r.FSituacaoIntegracao, "E");
    // The order number is padded as in the routing record, but the client code stays bare. A
    // comparison between the two kinds of record has to allow for that.
    EXPECT_EQ(r.FCodigoCliente, "4711");
    EXPECT_EQ(r.FCodigoRepresentante, "12");
    EXPECT_EQ(r.FNomeRepresentante, "Nome");
    // The weight keeps its point here, although the routing record shows the same value with the
    // host's comma.
    EXPECT_EQ(r.FPeso, "1234.5");
    EXPECT_EQ(r.FDataEntrega, DateTime::fromParts(2026, 12, 16));
    // Row 1 gives a default DateTime instead of an error, so that value stands for no delivery
    // date.
    EXPECT_EQ(CriaPedidoRoadnet(lista_, 1).FDataEntrega, DateTime());
}

TEST_F(RegistrosTest, pedidoRastreador_cutsTextsAndNumberOnlyOnEnviados) {
    const TPedidoRastreador a = CriaPedidoRastreador(lista_, 0, AbaGeracao::Pendentes);
    EXPECT_EQ(a.FDocumento, "123456");
    EXPECT_EQ(a.FCNPJCliente, "4711");
    // This name is read from another column than the client record's, which gives José D'Ávila &
    // Cia. for the same row.
    EXPECT_EQ(a.FNome, "Empório do José");
    EXPECT_EQ(a.FDTRegistro, "");
    EXPECT_EQ(a.FDTPrevistaOperacao, DateTime::fromParts(2026, 12, 16));
    // The tracking record holds quantities as numbers, not as padded text, hence the
    // floating-point comparison.
    EXPECT_DOUBLE_EQ(a.FPeso, 1234.5);
    EXPECT_DOUBLE_EQ(a.FVolume, 85);
    EXPECT_DOUBLE_EQ(a.FValor, 1520.5);
    EXPECT_DOUBLE_EQ(a.FTempoServico, 20);
    EXPECT_EQ(a.FEstadoUF, "SP");
    EXPECT_EQ(a.FCEP, "01234567");
    EXPECT_EQ(a.FSituacaoPedido, "L");
    EXPECT_EQ(a.FSituacaoIntegracao, "E");

    const TPedidoRastreador p = CriaPedidoRastreador(lista_, 1, AbaGeracao::Pendentes);
    // The limits count characters: 50 for name and address, 30 for the district. The ê and é each
    // count as one.
    EXPECT_EQ(p.FNome, "Pêssego 0123456789012345678901234567890123456789XY");
    EXPECT_EQ(p.FEndereco, "AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK DE OLIVEIR");
    EXPECT_EQ(p.FBairro, "Jardim Américo 0123456789ABCDE");
    EXPECT_EQ(p.FCidade, "RIBEIRÃO PRETO");
    EXPECT_EQ(p.FNumero, "1234567890123456789");
    EXPECT_EQ(p.FDTPrevistaOperacao, DateTime());
    const TPedidoRastreador e = CriaPedidoRastreador(lista_, 1, AbaGeracao::Enviados);
    // The street number is cut to 15 characters on the Enviados tab alone; Pendentes keeps all 19
    // digits of the same row.
    EXPECT_EQ(e.FNumero, "123456789012345");
}

TEST_F(RegistrosTest, clienteRastreador_entryKindFollowsIntegrationAndTab) {
    struct Caso {
        AbaGeracao aba;
        bool integrado;
        // "I" needs both conditions, the Pendentes tab and a client not yet integrated. The other
        // three combinations give "A".
        const char* entrada;
    } casos[] = {
        {AbaGeracao::Pendentes, false, "I"},
        {AbaGeracao::Pendentes, true, "A"},
        {AbaGeracao::Enviados, false, "A"},
        {AbaGeracao::Enviados, true, "A"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(CriaClienteRastreador(lista_, 1, c.aba, c.integrado).FIDEntrada, c.entrada);
    }
    const TClienteRastreador r = CriaClienteRastreador(lista_, 1, AbaGeracao::Pendentes, false);
    // All 16 digits stay here, while the routing record cuts the same code to 15.
    EXPECT_EQ(r.FCNPJ, "1234567890123456");
    EXPECT_EQ(r.FNome, "Padaria Pêssego Dourado Ltda");
    EXPECT_EQ(r.FNumero, "1234567890123456789");
    EXPECT_EQ(r.FBairro, "Jardim Américo 0123456789ABCDE");
    EXPECT_EQ(r.FCodRegiao, "3");
    EXPECT_EQ(r.FDescRegiao, "Região Metropolitana de Campin");
    EXPECT_EQ(r.FSituacaoIntegracao, "E");
    EXPECT_EQ(CriaClienteRastreador(lista_, 1, AbaGeracao::Enviados, false).FNumero,
              "123456789012345");
    EXPECT_EQ(CriaClienteRastreador(lista_, 0, AbaGeracao::Pendentes, false).FCodRegiao, "");
}

TEST_F(RegistrosTest, missingColumn_namesIt) {
    platform::db::Query curta(db_);
    curta.setSql("select 1 as sequencial_pedido");
    curta.open();
    try {
        CriaPedidoRoteirizador(curta, 0);
        // This is reached just when the builder did not throw, and then it fails the test.
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The message must contain the column name, so that an incomplete list query can be traced
        // from the error alone.
        EXPECT_NE(std::string(e.what()).find("CODIGO_CLIENTE"), std::string::npos) << e.what();
    }
}

TEST(ListaRegistros, keepsOrderAndFindsKeys) {
    ListaClientesRoteirizador lista;
    TClienteRoteirizador a;
    a.FId = "           4711";
    lista.adiciona(a);
    TClienteRoteirizador b;
    b.FId = "            900";
    lista.adiciona(b);
    EXPECT_EQ(lista.size(), 2u);
    EXPECT_TRUE(lista.contem("           4711"));
    EXPECT_FALSE(lista.contem("4711"));  // the key is the padded code
    // Position 1 shows insertion order. Sorted by key, 900 would come first, because it has twelve
    // leading blanks against the eleven of 4711.
    EXPECT_EQ(lista[1].chave, "            900");

    ListaClientesRastreador rastreador;
    TClienteRastreador r;
    r.FCNPJ = "4711";
    rastreador.adiciona(r);
    // The tracking list uses the bare FCNPJ as its key, so lookups there must not pad the code.
    EXPECT_TRUE(rastreador.contem("4711"));
}

// The records read the workspace's own lists: every column they need is there.
TEST_F(RegistrosTest, recordsBuildFromTheWorkspaceLists) {
    // The Enviados list needs at least one sent order, or the row check in the loop fails. The
    // conflict clause lets the insert pass when the row already exists.
    exec(
        "insert into nimbo_ven.pedido_integracao (id_pedido_integracao, sequencial_pedido,"
        " situacao_pedido, situacao_integracao, nome_arquivo)"
        " values (900, 123459, 'L', 'E', 'x') on conflict do nothing");
    for (const TipoLista tipo : {TipoLista::Pendentes, TipoLista::Enviados}) {
        platform::db::Query q(db_);
        q.setSql(sqlListaPedidos(tipo));
        q.setParam("CODIGO_EMPRESA", platform::Value(1));
        q.setParam("DATA_INICIAL", platform::Value(DateTime::fromParts(2026, 12, 1)));
        q.setParam("DATA_FINAL", platform::Value(DateTime::fromParts(2026, 12, 31)));
        q.open();
        ASSERT_GT(q.recordCount(), 0);
        // The tab has to match the list that was queried, as the tracking builders choose their
        // rules by it.
        const AbaGeracao aba =
            tipo == TipoLista::Pendentes ? AbaGeracao::Pendentes : AbaGeracao::Enviados;
        // A missing column throws, so finishing without an exception proves that the list supplies
        // what the builder reads.
        EXPECT_NO_THROW(CriaPedidoRoteirizador(q, 0));
        EXPECT_NO_THROW(CriaClienteRoteirizador(q, 0));
        EXPECT_NO_THROW(CriaPedidoRoadnet(q, 0));
        EXPECT_NO_THROW(CriaPedidoRastreador(q, 0, aba));
        EXPECT_NO_THROW(CriaClienteRastreador(q, 0, aba, false));
        EXPECT_EQ(CriaPedidoRoteirizador(q, 0).FNumeroPedido.size(), 15u);
    }
}

}  // namespace
}  // namespace exporttest
