// The checks that run before every operation, row by row for the three
// services.

#include "fixture.h"

namespace montest {
namespace {

using integracao::MonitoramentoViagens;

// Drives the validation that comes before each operation from a table: a row gives a company, a
// load, a stored status and a button, and states what one call of ValidaParametrizacao must leave
// behind. A single parameterised test writes the status to the database, opens the load, runs the
// validation and compares the red lines, the result and the failure record. A row without messages
// must pass. Two separate tests cover what a row can't express: the point query left open
// afterwards and a null status.
struct CasoValidacao {
    const char* nome;
    long long empresa;
    long long romaneio;
    int status;
    const char* acao;
    std::vector<std::string> mensagens;  // red lines, in order
    // the failure record left by the last failing check
    const char* recurso = "";
    // Passing rows leave this field and the one above at their defaults, because the test compares
    // them only when messages are expected.
    const char* identificador = "";
};

// GoogleTest picks this operator up when it prints a parameter, so a failure shows the row's name
// instead of a dump of its bytes.
std::ostream& operator<<(std::ostream& o, const CasoValidacao& c) {
    return o << c.nome;
}

// These strings stand before the table because namespace-scope objects of one source file are
// initialised in the order of their definition, and the rows copy them.
const std::string kApi = MonitoramentoViagens::kMsgApiNaoParametrizada;
const std::string kPgr = MonitoramentoViagens::kMsgPgrNaoParametrizado;
const std::string kNaoEnviada = "Atenção, viagem não enviada, utilize o botão Envia";

// Row names become test names, so they must be unique and hold only letters, digits and
// underscores. When more than one check fails, the messages keep their order but the record is the
// last one's: P_semApi_envia_2 expects the API message and then the release message, with
// "Validação Romaneio Pathfind" and "4001" in the record, not "Parametrização".
const CasoValidacao kCasos[] = {
    // ---- PathFind ----
    {"P_envia_0", 1, 1001, 0, "Envia", {}},
    {"P_envia_1", 1, 1001, 1, "Envia", {}},
    {"P_envia_2",
     1,
     1001,
     2,
     "Envia",
     {"Viagem em Liberação, utilize a opção Resolve"},
     "Validação Romaneio Pathfind",
     "1001"},
    {"P_envia_3", 1, 1001, 3, "Envia", {"Viagem Liberada"}, "Validação Romaneio Pathfind", "1001"},
    {"P_resolve_0", 1, 1001, 0, "Resolve", {kNaoEnviada}, "Validação Romaneio Pathfind", "1001"},
    {"P_resolve_1", 1, 1001, 1, "Resolve", {}},
    {"P_resolve_2", 1, 1001, 2, "Resolve", {}},
    {"P_resolve_3",
     1,
     1001,
     3,
     "Resolve",
     {"Viagem Liberada"},
     "Validação Romaneio Pathfind",
     "1001"},
    {"P_cancela_0",
     1,
     1001,
     0,
     "Cancela",
     {"Atenção viagem não liberada!"},
     "Validação Romaneio ",
     "Viagem não liberada"},
    {"P_cancela_1",
     1,
     1001,
     1,
     "Cancela",
     {"Atenção viagem não liberada!"},
     "Validação Romaneio ",
     "Viagem não liberada"},
    {"P_cancela_3", 1, 1001, 3, "Cancela", {}},
    // no API: the release check waits for it, the route checks still run
    {"P_semApi_cancela_1", 4, 4001, 1, "Cancela", {kApi}, "Parametrização", "API não encontrada"},
    {"P_semApi_envia_2",
     4,
     4001,
     2,
     "Envia",
     {kApi, "Viagem em Liberação, utilize a opção Resolve"},
     "Validação Romaneio Pathfind",
     "4001"},
    // an order without a route id: named, and the point check does not run
    {"P_semRota",
     1,
     1002,
     0,
     "Envia",
     {"Atenção, pedido 10021 não possui id de monitoramento informado "},
     "Validação Romaneio",
     "Pedido sem id de monitoramento"},
    {"P_semRota_cancela_1",
     1,
     1002,
     1,
     "Cancela",
     {"Atenção viagem não liberada!",
      "Atenção, pedido 10021 não possui id de monitoramento informado "},
     "Validação Romaneio",
     "Pedido sem id de monitoramento"},
    // route ids but no point of interest: no number between the words
    {"P_semPoi",
     1,
     1003,
     0,
     "Envia",
     {"Atenção, pedido  não possui poi de monitoramento informado "},
     "Validação Romaneio",
     "Pedido sem poi de monitoramento"},
    // an earlier failure ends the validation before the point check
    {"P_semPoi_resolve_0",
     1,
     1003,
     0,
     "Resolve",
     {kNaoEnviada},
     "Validação Romaneio Pathfind",
     "1003"},
    // ---- Trafegus ----
    {"T_envia_0", 2, 2001, 0, "Envia", {}},
    {"T_envia_1",
     2,
     2001,
     1,
     "Envia",
     {"Atenção Viagem Agendada, utilize a opção resolve!"},
     "Validação Romaneio Trafegus",
     "2001"},
    {"T_envia_2",
     2,
     2001,
     2,
     "Envia",
     {"Atenção Viagem Enviada!"},
     "Validação Romaneio Trafegus",
     "2001"},
    {"T_envia_3",
     2,
     2001,
     3,
     "Envia",
     {"Atenção Viagem Cancelada"},
     "Validação Romaneio Trafegus",
     "2001"},
    {"T_resolve_0", 2, 2001, 0, "Resolve", {kNaoEnviada}, "Validação Romaneio Trafegus", "2001"},
    {"T_resolve_1", 2, 2001, 1, "Resolve", {}},
    {"T_resolve_2", 2, 2001, 2, "Resolve", {}},
    {"T_resolve_3",
     2,
     2001,
     3,
     "Resolve",
     {"Atenção Viagem Cancelada"},
     "Validação Romaneio Trafegus",
     "2001"},
    {"T_cancela_0", 2, 2001, 0, "Cancela", {}},
    {"T_cancela_2", 2, 2001, 2, "Cancela", {}},
    {"T_cancela_3",
     2,
     2001,
     3,
     "Cancela",
     {"Atenção, Viagem Cancelada"},
     "Validação Romaneio Trafegus",
     "2001"},
    // API and PGR code both missing: only the API message
    {"T_semApiNemPgr", 5, 5001, 0, "Envia", {kApi}, "Parametrização", "API não encontrada"},
    {"T_semApiNemPgr_envia_1",
     5,
     5001,
     1,
     "Envia",
     {kApi, "Atenção Viagem Agendada, utilize a opção resolve!"},
     "Validação Romaneio Trafegus",
     "5001"},
    {"T_semPgr", 6, 6001, 0, "Envia", {kPgr}, "Parametrização", "Código PGR Padrão não encontrada"},
    // ---- Ravex: only the API is checked ----
    {"X_envia_3", 3, 3001, 3, "Envia", {}},
    {"X_cancela_0", 3, 3001, 0, "Cancela", {}},
    {"X_enviaCarga", 3, 3001, 0, "Envia Carga", {}},
    {"X_semApi", 7, 7001, 2, "Envia", {kApi}, "Parametrização", "API não encontrada"},
};

class ValidaParametrizacao : public MonitoramentoTest,
                             public ::testing::WithParamInterface<CasoValidacao> {};

TEST_P(ValidaParametrizacao, messagesResultAndFailureRecord) {
    const CasoValidacao& c = GetParam();
    Query upd(conn_);
    upd.setSql(
        "update nimbo_ven.romaneio set status_monitoramento = :s where sequencial_romaneio = :r");
    upd.setParam("s", Value(c.status));
    upd.setParam("r", Value(c.romaneio));
    // The status has to be stored before the load is opened, so the validation can't work from a
    // value left by an earlier row.
    upd.execSql();

    auto m = abre(c.empresa, c.romaneio);
    // The button decides which statuses are refused: load 1001 at status 3 passes for Cancela but
    // gives "Viagem Liberada" for Envia and Resolve.
    m->actionButton = c.acao;
    // The service letter is asked of the opened object, so the rows need no column for it.
    const std::string letra = m->layoutIntegracao();
    const bool ok = m->ValidaParametrizacao(letra, m->vIdApi);

    EXPECT_EQ(linhas(*m, Cor::Vermelho), c.mensagens);
    EXPECT_EQ(m->linhasLog().size(), c.mensagens.size());  // nothing but red lines
    EXPECT_EQ(ok, c.mensagens.empty());
    EXPECT_EQ(m->vErro, !c.mensagens.empty());
    EXPECT_EQ(m->statusValidado(), c.status);
    if (!c.mensagens.empty()) {
        // A failed check leaves 999 where an HTTP status would otherwise stand, since no request
        // was made; a passing validation leaves 0.
        EXPECT_EQ(m->vStatusCode, 999);
        EXPECT_EQ(m->vRecurso, c.recurso);
        EXPECT_EQ(m->vIdentificador, c.identificador);
        EXPECT_EQ(m->vJsonEnvio, "");
    } else {
        EXPECT_EQ(m->vStatusCode, 0);
    }
    // nothing is sent and nothing logged by the validation
    EXPECT_EQ(ravex_->requestCount() + pathfind_->requestCount() + trafegus_->requestCount(), 0u);
    // The failure record stays in the object's members at this stage: even a refused row adds
    // nothing to the log table.
    EXPECT_TRUE(logs().empty());
}

// The lambda replaces the default numeric suffix with the row's name, as in
// Tabela/ValidaParametrizacao.messagesResultAndFailureRecord/P_envia_0, so one row can be picked
// with a filter.
INSTANTIATE_TEST_SUITE_P(Tabela, ValidaParametrizacao, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

class ValidacaoPathFind : public MonitoramentoTest {};

// The validation's point query doubles as its result: it must still be active when the call
// returns, with one row per route and point. The exact comparison with POI-A and POI-B fails on a
// repeated point as well as on a wrong order.
TEST_F(ValidacaoPathFind, pointsOfInterestStayOpenOncePerRouteAndPointInDeliveryOrder) {
    auto m = abre(1, 1001);
    m->actionButton = "Envia";
    ASSERT_TRUE(m->ValidaParametrizacao("P", m->vIdApi));
    Query& q = m->Q_ValidaRotaMonitoramentoPOI;
    ASSERT_TRUE(q.active());
    std::vector<std::string> pois;
    // Going back to the first row keeps the loop independent of where the validation left the
    // cursor.
    for (q.first(); !q.eof(); q.next()) {
        EXPECT_EQ(q.fieldByName("rota_monitoramento_id").toString(), "R-77");
        pois.push_back(q.fieldByName("rota_monitoramento_poi").toString());
    }
    EXPECT_EQ(pois, (std::vector<std::string>{"POI-A", "POI-B"}));
}

// The table's status column is an int and can't hold a null, so this case stands alone. It expects
// the same message as row P_resolve_0, where the status is 0.
TEST_F(ValidacaoPathFind, nullStatusCountsAsNotSent) {
    sql("update nimbo_ven.romaneio set status_monitoramento = null where sequencial_romaneio = "
        "1001");
    auto m = abre(1, 1001);
    m->actionButton = "Resolve";
    EXPECT_FALSE(m->ValidaParametrizacao("P", m->vIdApi));
    EXPECT_EQ(linhas(*m, Cor::Vermelho), std::vector<std::string>{kNaoEnviada});
}

}  // namespace
}  // namespace montest
