// The integration log table and the resource pointers it moves.

#include "fixture.h"
#include "platform/text/utf8.h"

namespace montest {
namespace {

// Calls gravaLogIntegracao directly and reads back what it leaves in the database: the log row and
// the resource's pointer. Each test opens an engine through the fixture, writes one or more
// entries and compares the rows in the order they were written. The resource name and API number
// must match a registered resource, otherwise neither the row nor the pointer is written. Row and
// pointer take their time from the fixture's clock, so a test that checks times sets agora_ first.
class GravaLogIntegracao : public MonitoramentoTest {};

TEST_F(GravaLogIntegracao, situationAndResolveFlagFollowTheStatus) {
    struct Caso {
        int status;
        const char* situacao;
        int resolve;
    };
    const Caso casos[] = {
        {200, "Integração Concluida", 0}, {302, "Integração Pendente (Cliente)", 1},
        {415, "ERRO DESCONHECIDO", 1},    {500, "Integração Pendente (Servidor)", 1},
        {512, "ERRO DESCONHECIDO", 1},    {999, "Integração Pendente (Falha)", 1},
    };
    auto m = abre(1, 1001);
    for (const Caso& c : casos) {
        m->gravaLogIntegracao("confirmarCarregamento", 0, "Status " + std::to_string(c.status),
                              "{}", "{}", "1001", c.status, kApiPathFind);
    }
    const auto l = logs();
    // Checked before the loop, because row i is compared with case i and a missing row would read
    // past the end.
    ASSERT_EQ(l.size(), std::size(casos));
    for (std::size_t i = 0; i < l.size(); ++i) {
        EXPECT_EQ(l[i].identificador, "Status " + std::to_string(casos[i].status) + " INCLUSÃO");
        EXPECT_EQ(l[i].situacao, casos[i].situacao) << casos[i].status;
        EXPECT_EQ(l[i].resolve, casos[i].resolve) << casos[i].status;
        EXPECT_EQ(l[i].recurso, "confirmarCarregamento");
        EXPECT_EQ(l[i].chave, "1001");
    }
}

// The kind number, 0 to 4, selects the word. A description goes in front with one space, as in
// "Busca CONSULTA"; without one there is no leading space.
TEST_F(GravaLogIntegracao, identificadorIsTheKindWordAloneWithoutADescription) {
    const char* palavras[] = {"INCLUSÃO", "ALTERAÇÃO", "CONSULTA", "EXCLUSÃO", "PATCH"};
    auto m = abre(1, 1001);
    for (int tipo = 0; tipo < 5; ++tipo) {
        m->gravaLogIntegracao("confirmarCarregamento", tipo, "", "", "", "", 200, kApiPathFind);
    }
    m->gravaLogIntegracao("confirmarCarregamento", 2, "Busca", "", "", "", 200, kApiPathFind);
    const auto l = logs();
    ASSERT_EQ(l.size(), 6u);
    for (int tipo = 0; tipo < 5; ++tipo) {
        EXPECT_EQ(l[tipo].identificador, palavras[tipo]);
    }
    EXPECT_EQ(l[5].identificador, "Busca CONSULTA");
    // empty texts are stored as null, as the ERP's database kept them
    EXPECT_EQ(scalar("select count(*) from nimbo_mat.integracao_log where chave is null"), "6");
}

TEST_F(GravaLogIntegracao, messageKeepsTheFirst2000CharactersOfTheReply) {
    // 2,500 characters, many of them two bytes long
    std::string resposta;
    // "ação!" has 5 characters in 7 bytes, so 500 copies make 2,500 characters in 3,500 bytes. A
    // cut at 2,000 bytes would keep only 1,428 characters, which is how the test tells the two
    // apart.
    for (int i = 0; i < 500; ++i) {
        resposta += "ação!";
    }
    auto m = abre(1, 1001);
    m->gravaLogIntegracao("confirmarCarregamento", 0, "Longo", resposta, "{}", "1001", 200,
                          kApiPathFind);
    const auto l = logs();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].jsonRetorno, resposta);
    EXPECT_EQ(platform::text::codePointCount(l[0].mensagemRetorno), 2000u);
    EXPECT_EQ(l[0].mensagemRetorno, std::string(platform::text::leftCodePoints(resposta, 2000)));
}

// For this API the message comes from vMsgRetorno, which has to be set before the call. The reply
// is still stored whole in its own column, even at 3,000 characters.
TEST_F(GravaLogIntegracao, trafegusMessageIsTheShortResultWhateverTheReply) {
    auto m = abre(2, 2001);
    m->vMsgRetorno = "Sucesso";
    m->gravaLogIntegracao("InserirViagem", 0, "InserirViagem Romaneio: 2001",
                          R"({"cod_viagem": "880001", "mensagem": ["ok"]})", "{}", "2001", 200,
                          kApiTrafegus);
    m->vMsgRetorno = "Falha";
    m->gravaLogIntegracao("InserirViagem", 0, "", std::string(3000, 'x'), "{}", "2001", 999,
                          kApiTrafegus);
    const auto l = logs();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].mensagemRetorno, "Sucesso");
    EXPECT_EQ(l[1].mensagemRetorno, "Falha");
    EXPECT_EQ(l[1].jsonRetorno.size(), 3000u);
}

TEST_F(GravaLogIntegracao, movesThePointerToTheLocalClockExceptForObterRotas) {
    agora_ = DateTime::fromParts(2026, 4, 2, 7, 8, 9);
    auto m = abre(3, 3001, "Faturamento");
    // Gives the pointers a known old value, so that one left alone can be told from one that
    // moved.
    sql("update nimbo_mat.integracao_recurso set ponteiro_integracao = '01/01/2026 00:00:00'");
    m->gravaLogIntegracao("enviarPedido", 0, "x", "", "", "", 200, kApiRavex);
    m->gravaLogIntegracao("obterRotas", 0, "x", "", "", "", 200, kApiRavex);
    EXPECT_EQ(ponteiro(kApiRavex, "enviarPedido"), "02/04/2026 07:08:09");
    EXPECT_EQ(ponteiro(kApiRavex, "obterRotas"), "01/01/2026 00:00:00");
    // the exception is for that exact name; the same resource named in
    // another case moves like any other
    m->gravaLogIntegracao("OBTERROTAS", 0, "x", "", "", "", 200, kApiRavex);
    EXPECT_EQ(ponteiro(kApiRavex, "obterRotas"), "02/04/2026 07:08:09");
    // the row's time is the local clock too
    for (const auto& l : logs()) {
        EXPECT_EQ(l.timestamp, "02/04/2026 07:08:09");
    }
    EXPECT_EQ(logs().size(), 3u);
}

// Three ways to miss the registry: an unknown name, a known name under API 77, and an empty name.
// The call reports nothing to its caller.
TEST_F(GravaLogIntegracao, resourceNotInTheRegistry_writesNothing) {
    auto m = abre(1, 1001);
    m->gravaLogIntegracao("Parametrização", 0, "API não encontrada", "", "", "1001", 999,
                          kApiPathFind);
    m->gravaLogIntegracao("confirmarCarregamento", 0, "", "", "", "", 200, 77);
    m->gravaLogIntegracao("", 0, "", "", "", "", 200, kApiPathFind);
    EXPECT_TRUE(logs().empty());
    EXPECT_EQ(scalar("select count(*) from nimbo_mat.integracao_recurso "
                     "where ponteiro_integracao is not null"),
              "0");
}

// The log uses the caller's connection and does not commit on its own. A row that must outlive a
// rollback has to be written after it, as the second call does.
TEST_F(GravaLogIntegracao, writtenInsideAnOpenTransactionGoesWithIt) {
    auto m = abre(1, 1001);
    conn_.begin();
    m->gravaLogIntegracao("confirmarCarregamento", 0, "x", "", "", "", 200, kApiPathFind);
    conn_.rollback();
    EXPECT_TRUE(logs().empty());
    m->gravaLogIntegracao("confirmarCarregamento", 0, "y", "", "", "", 200, kApiPathFind);
    EXPECT_EQ(logs().size(), 1u);
}

}  // namespace
}  // namespace montest
