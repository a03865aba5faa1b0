// The Ravex invoiced trip against the Ravex simulator: the trip, one delivery
// per order, the invoices under their own order's delivery and their items,
// each id stored as it comes so that a repeated Envia sends only what is
// missing, and Cancela forgetting every id of the load at once.

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fixture.h"
#include "monitoring/log_tela.h"

namespace montest {
namespace {

using integracao::Operacao;

// The SQL in this fixture repeats 63, and 6301 below, as literals. Changing either constant alone
// would make the tests press the button for one load and check or clear another.
constexpr long long kEmpresa = 63;
constexpr long long kRomaneio = 6301;
const std::string kViagem = "/api/viagem-faturada";

class ViagemRavexTest : public MonitoramentoTest {
protected:
    static void SetUpTestSuite() {
        // The base suite goes first, because the extra fixture is loaded through banco_.
        MonitoramentoTest::SetUpTestSuite();
        std::string caminho = MONITORING_FIXTURE_SQL;
        // 11 is the length of "fixture.sql", so just the file name is swapped and the directory
        // stays. rfind takes the last occurrence, which leaves a directory of the same name alone.
        // A path without that name would make replace throw std::out_of_range.
        caminho.replace(caminho.rfind("fixture.sql"), 11, "fixture_viagem_ravex.sql");
        banco_->exec(leArquivo(caminho.c_str()));
    }

    void SetUp() override {
        MonitoramentoTest::SetUp();
        // The SQL files are loaded once per suite, so ids stored by one test could still be there
        // for the next, and an Envia would then skip those rows.
        esqueceIds();
        // The trip body carries this moment as estimativaInicio and the same hour one day later as
        // estimativaFim, so the expected JSON depends on this exact value.
        sql("set nimbo.sysdate_fixa = '2026-03-31 10:00:00'");
    }

    // Puts the load back to "not sent" in the tables alone. The simulator keeps whatever it has
    // received, which the two-planner test relies on; a test that needs both sides blank must also
    // call ravex_->reset().
    void esqueceIds() {
        sql("update nimbo_ven.romaneio set id_viagem_monitoramento = null where codigo_empresa = "
            "63");
        sql("update nimbo_ven.pedido set id_entrega_monitoramento = null where codigo_empresa = "
            "63");
        sql("update nimbo_nfe.nota_fiscal set id_integracao_monitoramento = null "
            "where codigo_empresa = 63");
        // The items are picked by their invoice number and not by company as in the updates above,
        // so an invoice added to the fixture outside 6301 to 6304 needs this range widened.
        sql("update nimbo_nfe.item_nota set id_integracao_monitoramento = null "
            "where id_nota_fiscal between 6301 and 6304");
    }

    // `espera`: how long the chain waits for the load's lock, when not the
    // window's own wait.
    std::unique_ptr<MonitoramentoViagens> opera(Operacao operacao, long long romaneio = kRomaneio,
                                                const char* espera = nullptr) {
        if (operacao == Operacao::Cancela) {
            dialogs_.expectConfirm(true);
        }
        auto m = abre(kEmpresa, romaneio, "Faturamento");
        m->defineCadeias(integracao::cadeiasPadrao(*m));
        if (espera != nullptr) {
            m->esperaTrava = espera;
        }
        m->executaBotao(operacao);
        return m;
    }

    // Every line of the on-screen log as "[colour] text".
    static std::vector<std::string> tela(const MonitoramentoViagens& m) {
        std::vector<std::string> out;
        for (const auto& l : m.linhasLog()) {
            // Gives for example "[destaque] Entrega não encontrada". With the colour inside the
            // text, one vector comparison checks wording, colour and order together, which the
            // per-colour linhas() cannot do.
            out.push_back(std::string("[") + integracao::nomeCor(l.cor) + "] " + l.texto);
        }
        return out;
    }

    // "METHOD path" of the requests to the trip resources, in order.
    std::vector<std::string> chamadas() const {
        std::vector<std::string> out;
        for (const auto& r : ravex_->requests()) {
            // rfind with position 0 can match at the start and nowhere else, so it works as a
            // prefix test. Requests to other paths are dropped from the list.
            if (r.path.rfind(kViagem, 0) == 0) {
                // The common prefix is cut off: a POST to /api/viagem-faturada/1001/entrega
                // becomes "POST /1001/entrega", and one to the bare resource becomes "POST " with
                // its trailing space, which the expected lists must keep.
                out.push_back(r.method + " " + r.path.substr(kViagem.size()));
            }
        }
        return out;
    }
    // Keeps what creates something at Ravex. Lookups (GET) and the cancellation (PUT) fall away,
    // so an empty result means nothing was sent even though lookups ran.
    std::vector<std::string> posts() const {
        std::vector<std::string> out;
        for (const auto& c : chamadas()) {
            if (c.rfind("POST", 0) == 0) {
                out.push_back(c);
            }
        }
        return out;
    }

    // How many rows of the load hold their Ravex id: trip/deliveries/
    // invoices/items.
    std::string idsGuardados() {
        // A complete send reads "1/3/2/3": one trip, three orders, two invoices and three items.
        // The third invoice counted here is the cancelled one, which gets no id, so 2 is the full
        // number.
        return scalar(
            "select (select count(*) from nimbo_ven.romaneio "
            "         where sequencial_romaneio = 6301 and id_viagem_monitoramento is not null) "
            "       || '/' || (select count(*) from nimbo_ven.pedido "
            "         where sequencial_romaneio = 6301 and id_entrega_monitoramento is not null) "
            "       || '/' || (select count(*) from nimbo_nfe.nota_fiscal "
            "         where id_nota_fiscal in (6301, 6302, 6303) "
            "           and id_integracao_monitoramento is not null) "
            "       || '/' || (select count(*) from nimbo_nfe.item_nota "
            "         where id_nota_fiscal in (6301, 6302, 6303) "
            "           and id_integracao_monitoramento is not null)");
    }
    // Table and column names are pasted into the SQL as they are, so pass literals. A null column
    // comes back as the text "<null>", not as an empty string.
    std::string id(const std::string& tabela, const std::string& coluna, const std::string& chave,
                   long long valor) {
        return scalar("select " + coluna + " from " + tabela + " where " + chave + " = " +
                      std::to_string(valor));
    }
    std::string corpo(const std::string& caminho) const {
        // The path is the full one, with the ids already handed out, for example
        // /1001/entrega/1004/nota-fiscal.
        const auto r = ravex_->requestsTo(kViagem + caminho, "POST");
        return r.empty() ? std::string("<none>") : r.front().body;
    }
};

// The expected ids follow from the simulator numbering all it creates in one sequence from 1001:
// the trip is 1001, the deliveries 1002 to 1004, the first invoice 1005 with items 1006 and 1007,
// the second invoice 1008 with item 1009. Any change in sending order shifts these numbers and the
// paths built from them.
TEST_F(ViagemRavexTest, envia_sendsTheTripItsDeliveriesInvoicesAndItemsStoringEachId) {
    auto m = opera(Operacao::Envia);
    EXPECT_FALSE(m->vErro);
    // Order 63011 is sent although its lookup finds a delivery, because that one belongs to order
    // 63012 at the same reference point. A found delivery does not stop the send; the id stored on
    // the order itself does.
    EXPECT_EQ(
        tela(*m),
        (std::vector<std::string>{
            "[preto] Localizando Viagem Faturada", "[destaque] Viagem Faturada não encontrada",
            "[preto] Enviando Viagem Faturada", "[verde] Viagem Faturada enviada com sucesso",
            "[preto] Localizando Entrega: 63013", "[destaque] Entrega não encontrada",
            "[preto] Enviando Entrega", "[preto] Entrega do pedido: 63013",
            "[verde] Entrega enviada com sucesso", "[preto] Localizando Entrega: 63012",
            "[destaque] Entrega não encontrada", "[preto] Enviando Entrega",
            "[preto] Entrega do pedido: 63012", "[verde] Entrega enviada com sucesso",
            "[preto] Localizando Entrega: 63011",
            // the client of 63012 has its delivery by now
            "[verde] Entrega encontrada", "[preto] Enviando Entrega",
            "[preto] Entrega do pedido: 63011", "[verde] Entrega enviada com sucesso",
            "[preto] Enviando Notas Fiscais", "[preto] Nota Fiscal Documento: 9101 Série: 1",
            "[verde] Nota Fiscal enviada com sucesso", "[preto] Enviando Itens da Nota Fiscal",
            "[preto] Item Nota Fiscal: 63011",
            "[verde] Itens da Nota Fiscal enviado com sucesso...",
            "[preto] Item Nota Fiscal: 63012",
            "[verde] Itens da Nota Fiscal enviado com sucesso...",
            "[preto] Nota Fiscal Documento: 9102 Série: 1",
            "[verde] Nota Fiscal enviada com sucesso", "[preto] Enviando Itens da Nota Fiscal",
            "[preto] Item Nota Fiscal: 63021",
            "[verde] Itens da Nota Fiscal enviado com sucesso...",
            "[verde] Notas Fiscal Concluída"}));

    // one trip, the deliveries in loading order (the last loaded first), each
    // invoice under its own order's delivery and its items under the invoice
    // id just handed out; the cancelled invoice stays behind
    EXPECT_EQ(chamadas(), (std::vector<std::string>{
                              "GET /identificador/6301",
                              "POST ",
                              "GET /1001/entrega/ponto-referencia/P632",
                              "POST /1001/entrega",
                              "GET /1001/entrega/ponto-referencia/P631",
                              "POST /1001/entrega",
                              "GET /1001/entrega/ponto-referencia/P631",
                              "POST /1001/entrega",
                              "POST /1001/entrega/1004/nota-fiscal",
                              "POST /1001/entrega/1004/nota-fiscal/1005/item",
                              "POST /1001/entrega/1004/nota-fiscal/1005/item",
                              "POST /1001/entrega/1003/nota-fiscal",
                              "POST /1001/entrega/1003/nota-fiscal/1008/item",
                          }));
    EXPECT_EQ(idsGuardados(), "1/3/2/3");
    EXPECT_EQ(id("nimbo_ven.romaneio", "id_viagem_monitoramento", "sequencial_romaneio", 6301),
              "1001");
    // Order 63013 goes first among the deliveries, so it takes the number right after the trip.
    EXPECT_EQ(id("nimbo_ven.pedido", "id_entrega_monitoramento", "sequencial_pedido", 63013),
              "1002");
    EXPECT_EQ(id("nimbo_nfe.nota_fiscal", "id_integracao_monitoramento", "id_nota_fiscal", 6302),
              "1008");
    // The second item of the first invoice: 1005 is the invoice, 1006 its first item, 1007 this
    // one.
    EXPECT_EQ(id("nimbo_nfe.item_nota", "id_integracao_monitoramento", "id_item_nota", 63012),
              "1007");
    const auto viagens = ravex_->invoicedTrips("6301");
    // Fatal on purpose, since viagens[0] is read next.
    ASSERT_EQ(viagens.size(), 1u);
    EXPECT_EQ(viagens[0].deliveries.size(), 3u);
    // at() throws when the key is absent, so these lines also check that each invoice hangs under
    // the right delivery: 9101 under 1004 (order 63011) and 9102 under 1003 (order 63012).
    EXPECT_EQ(viagens[0].deliveries.at(1004).invoices.at(1005).numero, "9101");
    EXPECT_EQ(viagens[0].deliveries.at(1004).invoices.at(1005).items.size(), 2u);
    EXPECT_EQ(viagens[0].deliveries.at(1003).invoices.at(1008).numero, "9102");

    // the bodies, keys in their order; totals over the load's invoices, the
    // server's clock (pinned), weights with a point, the distance as the
    // session writes it
    EXPECT_EQ(corpo(""),
              R"({"identificador":"6301","estimativaInicio":"2026-03-31T10:00:00.000Z",)"
              R"("estimativaFim":"2026-04-01T10:00:00.000Z","temperaturaMinima":"0",)"
              R"("temperaturaMaxima":"0","produto":"","observacoes":"","tipo":"DIS",)"
              R"("pesoBrutoTotal":"108.85","pesoLiquidoTotal":"104.5","valor":"1340.5",)"
              R"("numeroOrdemCarregamento":"","kmEstimado":"152,5","quantidadeCaixas":"14",)"
              R"("possuiOrdemEspecial":false,"divisaoEmpresarial":"0","computarIndicador":true,)"
              R"("origemId":"0","destinoId":"0","tabelaFreteId":"0","motoristaId":"0",)"
              R"("embarcadorId":"E63","unidadeId":"U63","cooperativaId":"T631",)"
              R"("transportadoraId":"T631","veiculoId":"V631","viagemPlanejadaId":"0",)"
              R"("projetoId":"0"})");
    // the first delivery: the delivery place's coordinates and city
    EXPECT_EQ(corpo("/1001/entrega"),
              R"({"sequencia":"1","quantidadeEstimadaNotasFiscais":"1","latitude":"-25.4296",)"
              R"("longitude":"-49.2713","dataEstimadaInicioEntrega":null,)"
              R"("dataEstimadaFimEntrega":null,"pesoBruto":"1","pesoLiquido":"1","cubagem":0,)"
              R"("tipoCliente":"Restaurante","cidade":"Curitiba/PR","bairro":"Centro",)"
              R"("pontoReferenciaId":"P632","agendamentoDataHora":null})");
    // an invoice with its active transport document, one without (the
    // cancelled document does not count)
    EXPECT_EQ(corpo("/1001/entrega/1004/nota-fiscal"),
              R"({"sequencia":"1","numero":"9101","serie":"1","tipoOperacao":"E",)"
              R"("estimativaInicio":null,"estimativaFim":null,"pesoBruto":"104.25",)"
              R"("pesoLiquido":"100","cubagem":0,"valor":"1250.5","quantidadeCaixas":"12",)"
              R"("observacoes":null,"numeroOrdem":null,"ordemEspecial":false,)"
              R"("numeroCte":"7101","dataEmissaoCte":"2026-03-31T07:45:00.000Z",)"
              R"("valorCte":"45.5","remetenteId":"E63","quantidadeEstimadaItens":"12",)"
              R"("gerenteId":0,"supervisorId":0,"vendedorId":0,"numeroPedido":"1004"})");
    // Without an active transport document the three Cte keys are left out of the body altogether,
    // not sent as null like numeroOrdem. As in the first invoice, numeroPedido repeats the
    // delivery id from the path, here 1003.
    EXPECT_EQ(corpo("/1001/entrega/1003/nota-fiscal"),
              R"({"sequencia":"1","numero":"9102","serie":"1","tipoOperacao":"E",)"
              R"("estimativaInicio":null,"estimativaFim":null,"pesoBruto":"3.6",)"
              R"("pesoLiquido":"3.5","cubagem":0,"valor":"80","quantidadeCaixas":"1",)"
              R"("observacoes":null,"numeroOrdem":null,"ordemEspecial":false,)"
              R"("remetenteId":"E63","quantidadeEstimadaItens":"1","gerenteId":0,)"
              R"("supervisorId":0,"vendedorId":0,"numeroPedido":"1003"})");
    // an item by the unit weighs its quantity times the product's weight; by
    // the kilo, its quantity
    EXPECT_EQ(corpo("/1001/entrega/1004/nota-fiscal/1005/item"),
              R"({"sequencia":"1","referenciaItem":"ARZ5","descricaoItem":"Arroz tipo 1 5kg",)"
              R"("unidade":"UN","valorUnitario":"25.9","quantidade":"10","pesoBruto":"104",)"
              R"("pesoLiquido":"104","prioridade":"1","validoAte":null,"dataFabricacao":null,)"
              R"("produtoId":"PR1"})");
    // This kilo item sends quantidade 1 but 3.5 in both weights, so the weight cannot be worked
    // out from the quantidade of the same body.
    EXPECT_EQ(corpo("/1001/entrega/1003/nota-fiscal/1008/item"),
              R"({"sequencia":"1","referenciaItem":"OLE9","descricaoItem":"Óleo de soja granel",)"
              R"("unidade":"KG","valorUnitario":"7.25","quantidade":"1","pesoBruto":"3.5",)"
              R"("pesoLiquido":"3.5","prioridade":"1","validoAte":null,"dataFabricacao":null,)"
              R"("produtoId":"PR3"})");

    // one log row per send, keyed by what it sent
    std::vector<std::string> linhasLog;
    for (const auto& l : logs()) {
        linhasLog.push_back(l.identificador + " | " + l.chave);
    }
    // Eleven rows: the token, the trip, three deliveries, one lookup, two invoices and three
    // items. Of the lookups, just the one that found a delivery leaves a row. Items carry their
    // invoice's number as key, so 6301 appears twice for its two items, and the trip's row has an
    // empty key.
    EXPECT_EQ(linhasLog, (std::vector<std::string>{
                             "Atualização Token INCLUSÃO | 6301",
                             "Confirmação de Envio de Viagem Faturada Concluído INCLUSÃO | ",
                             "Confirmação de Envio de Entrega Concluído INCLUSÃO | 63013",
                             "Confirmação de Envio de Entrega Concluído INCLUSÃO | 63012",
                             "Localiza Entrega INCLUSÃO | 6301",
                             "Confirmação de Envio de Entrega Concluído INCLUSÃO | 63011",
                             "Confirmação de Envio de Nota Fiscal Concluído INCLUSÃO | 6301",
                             "Envio Itens da Nota Fiscal Concluído INCLUSÃO | 6301",
                             "Envio Itens da Nota Fiscal Concluído INCLUSÃO | 6301",
                             "Confirmação de Envio de Nota Fiscal Concluído INCLUSÃO | 6302",
                             "Envio Itens da Nota Fiscal Concluído INCLUSÃO | 6302",
                         }));
}

// Each level is skipped on its own stored id, yet the run still walks down to the items, which is
// what lets an interrupted send be completed later.
TEST_F(ViagemRavexTest, enviaAgain_sendsNothingAndTellsWhatIsIntegrated_lookupsStillRun) {
    opera(Operacao::Envia);
    // Forgets the recorded requests but not the trip, so the lists below show the second run alone
    // while its lookups still find what the first one created.
    ravex_->clearRequests();
    auto m = opera(Operacao::Envia);
    EXPECT_TRUE(posts().empty());
    EXPECT_EQ(chamadas(), (std::vector<std::string>{
                              "GET /identificador/6301",
                              "GET /1001/entrega/ponto-referencia/P632",
                              "GET /1001/entrega/ponto-referencia/P631",
                              "GET /1001/entrega/ponto-referencia/P631",
                          }));
    // One highlighted line per stored id: 1 trip + 3 deliveries + 2 invoices + 3 items = 9.
    EXPECT_EQ(linhas(*m, Cor::Destaque),
              (std::vector<std::string>{
                  "Viagem já está integrado com Ravex",
                  "Entrega do pedido: 63013 já está integrado com Ravex",
                  "Entrega do pedido: 63012 já está integrado com Ravex",
                  "Entrega do pedido: 63011 já está integrado com Ravex",
                  "Nota Fiscal Documento: 9101 Série: 1 já está integrado com Ravex",
                  "Item Nota Fiscal: 63011 já está integrado com Ravex",
                  "Item Nota Fiscal: 63012 já está integrado com Ravex",
                  "Nota Fiscal Documento: 9102 Série: 1 já está integrado com Ravex",
                  "Item Nota Fiscal: 63021 já está integrado com Ravex",
              }));
    EXPECT_EQ(linhas(*m, Cor::Verde),
              (std::vector<std::string>{"Viagem Faturada encontrada", "Entrega encontrada",
                                        "Entrega encontrada", "Entrega encontrada",
                                        "Notas Fiscal Concluída"}));
    const auto todas = tela(*m);
    // Once for each of the two invoices already sent: a stored invoice id does not mean all its
    // items went.
    EXPECT_EQ(std::count(todas.begin(), todas.end(),
                         "[preto] Verificando Itens Pendentes de Nota Fiscal Integrada"),
              2);
    EXPECT_TRUE(linhas(*m, Cor::Vermelho).empty());
    EXPECT_EQ(idsGuardados(), "1/3/2/3");
}

// An id is stored as soon as its send succeeds, so a failure costs just the sends that did not get
// through. The second run must post exactly those and end with the full count, under the same
// trip.
TEST_F(ViagemRavexTest, refusalHalfway_keepsTheIdsWrittenBefore_andAResumedRunSendsOnlyTheRest) {
    struct Caso {
        const char* nome;
        const char* notaRecusada;  // or
        const char* itemRecusado;
        std::string vermelho;
        bool concluida;  // the run reached its end
        std::string idsAposFalha;
        std::vector<std::string> postsRetomada;
    };
    // Refusing invoice 9102 stops the run with 9101 and its two items stored, hence "1/3/1/2".
    // Refusing item ARZ5 loses that item alone, hence "1/3/2/2". A refused send uses up no number
    // at the simulator, so 9102 still becomes 1008 when resumed.
    const Caso casos[] = {
        {"the second invoice refused ends the run",
         "9102",
         nullptr,
         R"(Atenção! Falha no Envio de Notas Fiscais - {"success":false,)"
         R"("message":"Nota fiscal 9102 recusada"}, verique no console de integração)",
         false,
         "1/3/1/2",
         {"POST /1001/entrega/1003/nota-fiscal", "POST /1001/entrega/1003/nota-fiscal/1008/item"}},
        {"an item refused leaves the others to go",
         nullptr,
         "ARZ5",
         R"({"success":false,"message":"Item ARZ5 recusado"})",
         true,
         "1/3/2/2",
         {"POST /1001/entrega/1004/nota-fiscal/1005/item"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both sides must be blank for each case. Ids left in the tables would suppress sends, and
        // without the reset the simulator would not number from 1001 again, which the expected
        // paths need.
        esqueceIds();
        ravex_->reset();
        if (c.notaRecusada != nullptr) {
            ravex_->refuseInvoice(c.notaRecusada);
        }
        if (c.itemRecusado != nullptr) {
            ravex_->refuseItem(c.itemRecusado);
        }
        auto m = opera(Operacao::Envia);
        EXPECT_EQ(linhas(*m, Cor::Vermelho), std::vector<std::string>{c.vermelho});
        // Comparing two booleans checks both directions: the closing line must be there when the
        // run completes and must be missing when it was cut short.
        EXPECT_EQ(tela(*m).back() == "[verde] Notas Fiscal Concluída", c.concluida);
        EXPECT_EQ(idsGuardados(), c.idsAposFalha);

        // Lifts the refusals but keeps the trip, because the resumed run addresses the ids already
        // stored. A reset here would leave them pointing at nothing.
        ravex_->clearRefusals();
        ravex_->clearRequests();
        auto retomada = opera(Operacao::Envia);
        EXPECT_TRUE(linhas(*retomada, Cor::Vermelho).empty());
        EXPECT_EQ(posts(), c.postsRetomada);
        EXPECT_EQ(idsGuardados(), "1/3/2/3");
        // The rest went into the trip already open; resuming did not create a second one.
        EXPECT_EQ(ravex_->invoicedTrips("6301").size(), 1u);
    }
}

// Deliveries are posted under the trip's id, so any ending that yields no id must stop the run
// there, with one red line, nothing green and nothing stored.
TEST_F(ViagemRavexTest, enviaEndingEarly_sendsNoDelivery) {
    struct Caso {
        const char* nome;
        long long romaneio;
        // Empty when the load itself is the reason for the refusal and the simulator needs no
        // prepared answer.
        std::optional<std::pair<std::string, sim::Reply>> resposta;  // (method path, reply)
        std::string vermelhoInicio;
    };
    // A 200 status is not enough to count as sent: both success false and success true without an
    // id end the run, and the red line is then the raw answer.
    const Caso casos[] = {
        {"trip answered success false with 200", kRomaneio,
         std::make_pair(std::string("POST ") + kViagem,
                        sim::Reply::json(200, R"({"success": false, "message": "recusada"})")),
         R"({"success": false, "message": "recusada"})"},
        {"trip accepted without its id", kRomaneio,
         std::make_pair(std::string("POST ") + kViagem,
                        sim::Reply::json(200, R"({"success": true})")),
         R"({"success": true})"},
        {"trip answered with a server error", kRomaneio,
         std::make_pair(std::string("POST ") + kViagem, sim::Reply::htmlErrorPage(502)),
         "Atenção! Falha no Envio de Viagem Faturada - "},
        {"lookup of the trip failing", kRomaneio,
         std::make_pair(std::string("GET ") + kViagem + "/identificador/:id",
                        sim::Reply::htmlErrorPage(500)),
         "Atenção! Falha no Localiza Viagem Faturada - "},
        {"a load with a returned invoice", 6302, std::nullopt,
         "Atenção! Romaneio 6302 não pode ser integrado com Ravex: cancelado, de transbordo ou "
         "com nota de devolução"},
        {"a cancelled load", 6303, std::nullopt,
         "Atenção! Romaneio 6303 não pode ser integrado com Ravex: cancelado, de transbordo ou "
         "com nota de devolução"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // No esqueceIds is needed between cases, since each one ends by checking that its load
        // holds no trip id.
        ravex_->reset();
        if (c.resposta) {
            const std::string& alvo = c.resposta->first;
            const auto espaco = alvo.find(' ');
            // Splits at the first space: "POST /api/viagem-faturada" gives the method "POST" and
            // the path after it.
            ravex_->queueReply(alvo.substr(0, espaco), alvo.substr(espaco + 1), c.resposta->second);
        }
        auto m = opera(Operacao::Envia, c.romaneio);
        EXPECT_TRUE(m->vErro);
        const auto vermelho = linhas(*m, Cor::Vermelho);
        ASSERT_EQ(vermelho.size(), 1u);
        // Compared as a prefix, because the text after the dash in the server error cases is not
        // fixed here; the message is printed when it differs.
        EXPECT_EQ(vermelho[0].rfind(c.vermelhoInicio, 0), 0u) << vermelho[0];
        // The trip segment is written as :v since there is no trip id to name in these cases.
        EXPECT_TRUE(ravex_->requestsTo(kViagem + "/:v/entrega", "POST").empty());
        EXPECT_TRUE(linhas(*m, Cor::Verde).empty());
        EXPECT_EQ(
            id("nimbo_ven.romaneio", "id_viagem_monitoramento", "sequencial_romaneio", c.romaneio),
            "<null>");
    }
}

TEST_F(ViagemRavexTest, cancela_forgetsEveryIdOfTheLoad_andSendsTheReasonAsANumber) {
    opera(Operacao::Envia);
    // Without this check the "0/0/0/0" further down would also pass if nothing had been stored in
    // the first place.
    ASSERT_EQ(idsGuardados(), "1/3/2/3");
    auto m = opera(Operacao::Cancela);
    EXPECT_EQ(tela(*m),
              (std::vector<std::string>{"[preto] Cancelando Viagem Faturada",
                                        "[verde] Viagem Faturada cancelada com sucesso"}));
    // The path carries the trip id that Envia stored, so Cancela has to read it before it is
    // cleared.
    const auto pedidos = ravex_->requestsTo(kViagem + "/1001/cancelar", "PUT");
    ASSERT_EQ(pedidos.size(), 1u);
    // Ravex gets the reason as a bare JSON number, unlike most figures in the trip body, which
    // travel as quoted strings.
    EXPECT_EQ(pedidos[0].body, R"({"motivoId":20020})");
    const auto viagens = ravex_->invoicedTrips("6301");
    ASSERT_EQ(viagens.size(), 1u);
    EXPECT_TRUE(viagens[0].cancelled);
    EXPECT_EQ(viagens[0].motivoId, 20020);
    EXPECT_EQ(idsGuardados(), "0/0/0/0");
    EXPECT_EQ(logs().back().identificador, "Cancelamento Viagem Faturada Concluído INCLUSÃO");

    // a later Envia sends the whole trip again
    ravex_->clearRequests();
    opera(Operacao::Envia);
    // The full set again: 1 trip + 3 deliveries + 2 invoices + 3 items.
    EXPECT_EQ(posts().size(), 9u);
    EXPECT_EQ(idsGuardados(), "1/3/2/3");
    // The cancelled trip stays at the simulator next to the new one, both under identifier 6301.
    EXPECT_EQ(ravex_->invoicedTrips("6301").size(), 2u);
}

// Clearing the ids is all or nothing: when one table fails, the load must keep every id, or a
// later Envia would send again what had been cleared.
TEST_F(ViagemRavexTest, cancela_aClearThatFailsForgetsNothing) {
    opera(Operacao::Envia);
    // the invoices refuse to lose their id: the items cleared before them
    // must come back
    sql("create function public.recusa_nota() returns trigger language plpgsql as "
        "$$ begin raise exception 'nota travada'; end $$");
    // The condition looks at the new row, so an update that stores an id passes and one that sets
    // it to null raises. It is created after Envia and affects the clearing alone.
    sql("create trigger recusa before update on nimbo_nfe.nota_fiscal for each row "
        "when (new.id_integracao_monitoramento is null) execute function public.recusa_nota()");
    auto m = opera(Operacao::Cancela);
    // Removed before the assertions, since a fatal one would leave the test early. A trigger left
    // behind would also break esqueceIds in the next SetUp, which nulls the same column.
    sql("drop trigger recusa on nimbo_nfe.nota_fiscal");
    // PostgreSQL refuses to drop a function while a trigger still depends on it, hence this order.
    sql("drop function public.recusa_nota()");
    const auto vermelho = linhas(*m, Cor::Vermelho);
    ASSERT_EQ(vermelho.size(), 1u);
    EXPECT_EQ(vermelho[0].rfind("Atenção! Falha no Cancelamento da Viagem Faturada - ", 0), 0u)
        << vermelho[0];
    EXPECT_TRUE(linhas(*m, Cor::Verde).empty());
    EXPECT_EQ(idsGuardados(), "1/3/2/3");
}

// Two planners send one load at once: this one waits for the load while the
// other holds it and sends the whole trip; then it finds everything sent and
// sends nothing again.
TEST_F(ViagemRavexTest, twoConnections_theLoadSentElsewhereMeanwhileIsNotSentAgain) {
    // The other planner's trip, as Ravex knows it and as it will store it.
    opera(Operacao::Envia);
    const std::string guardaIds = scalar(
        "select string_agg(c, ' ') from ("
        " select format('update nimbo_ven.romaneio set id_viagem_monitoramento = %L "
        "   where sequencial_romaneio = %s;', id_viagem_monitoramento, sequencial_romaneio) c"
        "   from nimbo_ven.romaneio where sequencial_romaneio = 6301"
        " union all select format('update nimbo_ven.pedido set id_entrega_monitoramento = %L "
        "   where sequencial_pedido = %s;', id_entrega_monitoramento, sequencial_pedido)"
        "   from nimbo_ven.pedido where sequencial_romaneio = 6301"
        " union all select format('update nimbo_nfe.nota_fiscal set id_integracao_monitoramento "
        "   = %L where id_nota_fiscal = %s;', id_integracao_monitoramento, id_nota_fiscal)"
        "   from nimbo_nfe.nota_fiscal where id_nota_fiscal in (6301, 6302, 6303)"
        " union all select format('update nimbo_nfe.item_nota set id_integracao_monitoramento = "
        "   %L where id_item_nota = %s;', id_integracao_monitoramento, id_item_nota)"
        "   from nimbo_nfe.item_nota where id_nota_fiscal in (6301, 6302, 6303)) t");
    ASSERT_EQ(idsGuardados(), "1/3/2/3");
    esqueceIds();
    const std::size_t postsAntes = posts().size();

    PGconn* outro = PQconnectdb(banco_->conninfo().c_str());
    ASSERT_EQ(PQstatus(outro), CONNECTION_OK);
    auto roda = [outro](const std::string& texto) {
        PGresult* r = PQexec(outro, texto.c_str());
        std::string v =
            PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
        PQclear(r);
        return v;
    };
    const std::string trava = "(" + std::to_string(integracao::TravaRomaneio::kClasse) + ", 6301)";
    roda("select pg_advisory_lock" + trava);
    std::thread outroPlanejador([&] {
        // once this planner waits for the load, the other one stores its trip
        for (int i = 0; i < 600; ++i) {
            if (roda("select count(*) from pg_locks where pid in (select pid from pg_stat_activity "
                     "where datname = current_database()) and locktype = 'advisory' "
                     "and not granted and objid = 6301") != "0") {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        roda(guardaIds);
        roda("select pg_advisory_unlock" + trava);
    });
    auto m = opera(Operacao::Envia);
    outroPlanejador.join();
    PQfinish(outro);

    EXPECT_EQ(posts().size(), postsAntes);
    const auto linhas = tela(*m);
    EXPECT_NE(
        std::find(linhas.begin(), linhas.end(), "[destaque] Viagem já está integrado com Ravex"),
        linhas.end());
    EXPECT_EQ(std::count_if(linhas.begin(), linhas.end(),
                            [](const std::string& l) { return l.rfind("[vermelho]", 0) == 0; }),
              0);
    EXPECT_EQ(idsGuardados(), "1/3/2/3");
}

// Another planner's session holds the load's lock and does not let it go:
// Envia and Cancela wait no longer than their wait, say which load is held
// and send nothing; the session is left as it was.
TEST_F(ViagemRavexTest, twoConnections_aLoadHeldElsewhereIsGivenUpWithoutSendingAnything) {
    opera(Operacao::Envia);
    ASSERT_EQ(idsGuardados(), "1/3/2/3");
    TravaDeOutraSessao outra(banco_->conninfo(), kRomaneio);

    struct Caso {
        Operacao operacao;
        Cor cor;       // of the message, as the handler reports the operation's errors
        bool esquece;  // the load not sent yet
        const char* ids;
    };
    const std::vector<Caso> casos = {
        {Operacao::Cancela, Cor::Preto, false, "1/3/2/3"},
        {Operacao::Envia, Cor::Vermelho, true, "0/0/0/0"},
    };
    const std::string logsDaViagem =
        "select count(*) from nimbo_mat.integracao_log l join nimbo_mat.integracao_recurso r "
        "on r.id_integracao_recurso = l.id_integracao_recurso "
        "where r.nome_recurso <> 'Authenticate'";
    for (const Caso& c : casos) {
        SCOPED_TRACE(integracao::nomeOperacao(c.operacao));
        if (c.esquece) {
            esqueceIds();
        }
        ravex_->clearRequests();
        const std::string logsAntes = scalar(logsDaViagem);
        auto m = opera(c.operacao, kRomaneio, "200ms");
        EXPECT_EQ(linhas(*m, c.cor),
                  std::vector<std::string>{
                      "Atenção! O romaneio 6301 está em uso por outro planejador (outra sessão); "
                      "nada foi enviado. Tente novamente quando ele terminar."});
        EXPECT_TRUE(chamadas().empty()) << ::testing::PrintToString(chamadas());
        EXPECT_EQ(idsGuardados(), c.ids);
        EXPECT_EQ(scalar(logsDaViagem), logsAntes);
        EXPECT_FALSE(conn_.inTransaction());
    }

    // once the other session lets the load go, it is sent
    outra.solta();
    auto m = opera(Operacao::Envia, kRomaneio, "200ms");
    EXPECT_FALSE(m->vErro);
    EXPECT_EQ(idsGuardados(), "1/3/2/3");
}

}  // namespace
}  // namespace montest

namespace montest {
namespace {

// What the ERP holds of the load against what the service holds: every id
// stored is one the service gave for that very row (the trip, a delivery of
// the trip, an invoice under its order's delivery, an item of its invoice)
// and has the log row of the call that handed it out. One line per id that
// does not hold.
class ViagemRavexFalhasTest : public ViagemRavexTest {
protected:
    std::vector<std::string> idsSemLastro() {
        std::vector<std::string> erros;
        std::vector<std::string> retornos;
        for (const auto& l : logs()) {
            retornos.push_back(l.jsonRetorno);
        }
        const auto temLog = [&](const std::string& id) {
            const std::string dado = "\"data\":" + id + "}";
            return std::any_of(retornos.begin(), retornos.end(), [&](const std::string& r) {
                return r.find(dado) != std::string::npos;
            });
        };
        const std::string viagem =
            id("nimbo_ven.romaneio", "id_viagem_monitoramento", "sequencial_romaneio", kRomaneio);
        const sim::RavexSimulator::Trip* ativa = nullptr;
        const auto viagens = ravex_->invoicedTrips("6301");
        for (const auto& v : viagens) {
            if (!v.cancelled) {
                ativa = &v;
            }
        }
        if (viagem == "<null>") {
            return erros;
        }
        if (ativa == nullptr || std::to_string(ativa->id) != viagem) {
            erros.push_back("trip " + viagem + " is not the service's");
            return erros;
        }
        if (!temLog(viagem)) {
            erros.push_back("trip " + viagem + " without its log row");
        }
        // kind, id, the id of the row it hangs from
        Query q(conn_);
        q.setSql(
            "select 'e', p.id_entrega_monitoramento, '' from nimbo_ven.pedido p "
            " where p.sequencial_romaneio = 6301 and p.id_entrega_monitoramento is not null "
            "union all "
            "select 'n', nf.id_integracao_monitoramento, coalesce(p.id_entrega_monitoramento, '') "
            "  from nimbo_nfe.nota_fiscal nf "
            "  join nimbo_ven.pedido p on p.sequencial_pedido = nf.sequencial_pedido "
            " where p.sequencial_romaneio = 6301 and nf.id_integracao_monitoramento is not null "
            "union all "
            "select 'i', i.id_integracao_monitoramento, "
            "       coalesce(nf.id_integracao_monitoramento, '') "
            "  from nimbo_nfe.item_nota i "
            "  join nimbo_nfe.nota_fiscal nf on nf.id_nota_fiscal = i.id_nota_fiscal "
            "  join nimbo_ven.pedido p on p.sequencial_pedido = nf.sequencial_pedido "
            " where p.sequencial_romaneio = 6301 and i.id_integracao_monitoramento is not null");
        q.open();
        for (int linha = 0; linha < q.recordCount(); ++linha) {
            const std::string tipo = q.value(linha, 0).toString();
            const std::string valor = q.value(linha, 1).toString();
            const std::string pai = q.value(linha, 2).toString();
            bool doServico = false;
            for (const auto& [entrega, d] : ativa->deliveries) {
                if (tipo == "e") {
                    doServico = doServico || std::to_string(entrega) == valor;
                    continue;
                }
                for (const auto& [nota, n] : d.invoices) {
                    if (tipo == "n") {
                        doServico = doServico || (std::to_string(entrega) == pai &&
                                                  std::to_string(nota) == valor);
                    } else if (std::to_string(nota) == pai) {
                        doServico = doServico || std::find(n.items.begin(), n.items.end(),
                                                           std::stoi(valor)) != n.items.end();
                    }
                }
            }
            if (!doServico) {
                erros.push_back(tipo + " " + valor + " is not the service's");
            }
            if (!temLog(valor)) {
                erros.push_back(tipo + " " + valor + " without its log row");
            }
        }
        return erros;
    }

    // What the service holds of the load's active trip: deliveries/invoices/
    // items.
    std::string contagemServico() const {
        std::size_t entregas = 0;
        std::size_t notas = 0;
        std::size_t itens = 0;
        for (const auto& v : ravex_->invoicedTrips("6301")) {
            if (v.cancelled) {
                continue;
            }
            for (const auto& [e, d] : v.deliveries) {
                ++entregas;
                for (const auto& [n, nota] : d.invoices) {
                    ++notas;
                    itens += nota.items.size();
                }
            }
        }
        return std::to_string(entregas) + "/" + std::to_string(notas) + "/" + std::to_string(itens);
    }

    // One operation with a valid token (the faults strike the step, not the
    // log-in) and the network profile set for it.
    std::unique_ptr<MonitoramentoViagens> operaNaRede(Operacao operacao,
                                                      const sim::NetworkProfile& perfil) {
        defineToken(kApiRavex, ravex_->validToken(), "31/03/2026 10:00:00");
        ravex_->setNetworkProfile(perfil);
        if (operacao == Operacao::Cancela) {
            dialogs_.expectConfirm(true);
        }
        auto m = abre(kEmpresa, kRomaneio, "Faturamento");
        m->defineTempoLimite(500);
        m->defineCadeias(integracao::cadeiasPadrao(*m));
        m->executaBotao(operacao);
        ravex_->setNetworkProfile({});
        return m;
    }
};

// Every fault of the network on each step of the invoiced trip: each id the
// ERP keeps is one the service holds for that row, with its log row; the red
// line names the step and the fault; on a healthy network the same button
// finishes the trip (or its cancellation).
TEST_F(ViagemRavexFalhasTest,
       networkFaults_keepEveryIdTheServiceHoldsSayWhyAndAHealthyRetryFinishes) {
    const struct {
        const char* campo;
        std::string falha;   // in the red line, after the step
        bool servicoAtende;  // the service did the work, its reply is lost
    } faltas[] = {
        {"falhas", "503", false},
        {"cortes", "o servidor fechou a conexão antes de uma resposta completa", true},
        {"sem-resposta", "no reply within 500 ms", false},
        {"sem-corpo", "no reply within 500 ms", true},
    };
    const struct {
        Operacao operacao;
        const char* chamada;  // "METHOD path" of the request the fault strikes
        std::string linha;    // the red line's start
        // What the service holds after the retry (deliveries/invoices/items)
        // when the request whose reply was lost had created something: the
        // trip comes back by its identificador, but a delivery, an invoice or
        // an item has no lookup to take its id from, so the retry sends it
        // again and the first one stays at the service without a row in the
        // ERP.
        const char* contagemFinal;
    } passos[] = {
        {Operacao::Envia, "GET /identificador/6301",
         "Atenção! Falha no Localiza Viagem Faturada - ", "3/2/3"},
        // Ravex answers a trip sent again with the id it already has.
        {Operacao::Envia, "POST ", "Atenção! Falha no Envio de Viagem Faturada - ", "3/2/3"},
        {Operacao::Envia, "GET /1001/entrega/ponto-referencia/P632",
         "Atenção! Falha no Localiza Entrega - ", "3/2/3"},
        {Operacao::Envia, "POST /1001/entrega", "Atenção! Falha no Envio de Entrega - ", "4/2/3"},
        {Operacao::Envia, "POST /1001/entrega/1004/nota-fiscal",
         "Atenção! Falha no Envio de Notas Fiscais - ", "3/3/3"},
        {Operacao::Envia, "POST /1001/entrega/1004/nota-fiscal/1005/item",
         "Atenção! Falha no Envio de Itens da Nota Fiscal - ", "3/2/4"},
        {Operacao::Cancela, "PUT /1001/cancelar",
         "Atenção! Falha no Cancelamento da Viagem Faturada - ", "0/0/0"},
    };
    for (const auto& f : faltas) {
        for (const auto& p : passos) {
            SCOPED_TRACE(std::string(f.campo) + " " + p.chamada);
            esqueceIds();
            ravex_->reset();
            sql("delete from nimbo_mat.integracao_log");
            // A healthy run says which request the step is (Cancela: of a
            // trip sent whole).
            operaNaRede(Operacao::Envia, {});
            if (p.operacao == Operacao::Cancela) {
                ravex_->clearRequests();
                operaNaRede(Operacao::Cancela, {});
            }
            const auto feitas = chamadas();
            const auto alvo = std::find(feitas.begin(), feitas.end(), p.chamada);
            ASSERT_NE(alvo, feitas.end()) << ::testing::PrintToString(feitas);
            const auto numero = alvo - feitas.begin() + 1;
            esqueceIds();
            ravex_->reset();
            if (p.operacao == Operacao::Cancela) {
                operaNaRede(Operacao::Envia, {});
            }
            sql("delete from nimbo_mat.integracao_log");
            const std::string idsAntes = idsGuardados();

            sim::NetworkProfile perfil;
            perfil.set(f.campo, "@" + std::to_string(numero));
            auto m = operaNaRede(p.operacao, perfil);

            const auto vermelhas = linhas(*m, Cor::Vermelho);
            ASSERT_FALSE(vermelhas.empty());
            EXPECT_EQ(vermelhas.front().rfind(p.linha, 0), 0u) << vermelhas.front();
            EXPECT_NE(vermelhas.front().find(f.falha), std::string::npos) << vermelhas.front();
            EXPECT_TRUE(linhas(*m, Cor::Verde).empty() ||
                        linhas(*m, Cor::Verde).back() != "Notas Fiscal Concluída");
            if (p.operacao == Operacao::Cancela) {
                // The ids go only with the service's word that the trip is
                // cancelled.
                EXPECT_EQ(idsGuardados(), idsAntes);
            } else {
                EXPECT_EQ(idsSemLastro(), std::vector<std::string>{});
            }

            const bool cancelouSemResposta = p.operacao == Operacao::Cancela && f.servicoAtende;
            auto denovo = operaNaRede(p.operacao, {});
            const auto restantes = linhas(*denovo, Cor::Vermelho);
            if (cancelouSemResposta) {
                // Cancelled by the request whose reply was lost: the service
                // no longer knows the trip, and the ERP keeps its ids (they
                // go only on the service's success).
                ASSERT_FALSE(restantes.empty());
                EXPECT_NE(restantes.front().find("não encontrada"), std::string::npos)
                    << restantes.front();
                EXPECT_EQ(idsGuardados(), "1/3/2/3");
                continue;
            }
            EXPECT_TRUE(restantes.empty()) << restantes.front();
            if (p.operacao == Operacao::Cancela) {
                EXPECT_EQ(idsGuardados(), "0/0/0/0");
                EXPECT_EQ(contagemServico(), "0/0/0");
                continue;
            }
            EXPECT_EQ(tela(*denovo).back(), "[verde] Notas Fiscal Concluída");
            EXPECT_EQ(idsGuardados(), "1/3/2/3");
            EXPECT_EQ(idsSemLastro(), std::vector<std::string>{});
            EXPECT_EQ(ravex_->invoicedTrips("6301").size(), 1u);
            EXPECT_EQ(contagemServico(), f.servicoAtende ? p.contagemFinal : "3/2/3");
        }
    }
}

}  // namespace
}  // namespace montest
