// The check over the ticked orders: what each kind of middleware answer
// gives, what is written for it, the cache, failures of every kind, and
// many queries in flight writing exactly what one query at a time writes.

#include <QDate>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fiscal/cadastro_sefaz.h"
#include "fiscal/consulta_cliente_sefaz.h"
#include "fixture.h"
#include "platform/core/andamento.h"
#include "sim/network.h"
#include "sim/tls.h"

namespace fiscaltest {
namespace {

using integracao::consultaClientesSefaz;
using integracao::OpcoesConsultaSefaz;
using integracao::ResultadoConsultaSefaz;

// Puts a run into one string, a line per order, so that a single comparison covers the lines,
// their order and all five columns.
std::string descreve(const ResultadoConsultaSefaz& r) {
    std::string out;
    for (const auto& l : r.linhas) {
        out += std::to_string(l.PEDIDO) + ";" + l.CLIENTE.toStdString() + ";" +
               l.SITUACAO.toStdString() + ";" + l.BLOQUEADO.toStdString() + ";" +
               l.COR.toStdString() + "\n";
    }
    return out;
}

// Reads the ticks from the list in memory, not from the database, and gives the order numbers in
// the list's order, separated by commas.
std::string marcados(const platform::db::Query& lista) {
    std::string out;
    for (int r = 0; r < lista.recordCount(); ++r) {
        if (lista.value(r, lista.fieldIndex("SELECIONADO")).toInt() == 1) {
            out += (out.empty() ? "" : ",") +
                   lista.value(r, lista.fieldIndex("SEQUENCIAL_PEDIDO")).toString();
        }
    }
    return out;
}

using Consulta = SefazTest;

TEST_F(Consulta, eachAnswerGivesItsLineSituationHistoryAndTick) {
    auto pedidos = lista("2001,2002,2003,2004,2005,2006,2007,2008,2009,2010,2011,2012,2013,2014");
    // 2013 is not ticked; 2012's category does not ask for the check
    pedidos->setValue(12, pedidos->fieldIndex("SELECIONADO"), platform::Value(0));
    // a delivery place without state: the list has a blank
    pedidos->setValue(8, pedidos->fieldIndex("UF"), platform::Value(" "));
    std::vector<int> progresso;
    integracao::AcompanhamentoSefaz acompanha;
    int total = 0;
    acompanha.inicio = [&](int t) { total = t; };
    acompanha.avanca = [&](int feitos) { progresso.push_back(feitos); };

    const ResultadoConsultaSefaz r = consultaClientesSefaz(db_, http_, *pedidos, {}, acompanha);

    EXPECT_EQ(descreve(r),
              "2001;     101-Rep Sul;BLOQUEADO;SIM;Red\n"
              "2002;     102-Rep Sul;BLOQUEADO;SIM;Red\n"
              "2003;     103-Rep Sul;HABILITADO;NÃO;Green\n"
              "2004;     104-Rep Sul;ISENTO;NÃO;Green\n"
              "2005;     105-Rep Sul;ISENTO;NÃO;Green\n"
              "2006;     106-Rep Sul;HABILITADO;NÃO;Green\n"
              "2007;     107-Rep Sul;ISENTO;NÃO;Green\n"
              "2008;     108-Rep Sul;HABILITADO;NÃO;Green\n"
              "2009;     109-Rep Sul;ISENTO;NÃO;Green\n"
              "2010;     110-Rep Sul;HABILITADO;NÃO;Green\n"
              "2011;     110-Rep Sul;HABILITADO;NÃO;Green\n"
              "2014;     111-Rep Sul;BLOQUEADO;SIM;Red\n");
    // The blocked customers' orders are unticked; the others stay as they were.
    EXPECT_EQ(marcados(*pedidos), "2003,2004,2005,2006,2007,2008,2009,2010,2011,2012");
    EXPECT_EQ(r.desmarcadas, (std::vector<int>{0, 1, 13}));
    EXPECT_EQ(r.sMsg.toStdString(), "101\r102\r111");
    EXPECT_TRUE(r.bloqueado);  // the last order checked
    EXPECT_EQ(r.qtdeNaoConsultado, 4);
    // The bar passes every row, checked or not.
    EXPECT_EQ(total, 14);
    ASSERT_FALSE(progresso.empty());
    EXPECT_EQ(progresso.back(), 14);

    // One query per CNPJ and state; none for a private person or a customer
    // without state; the CNPJ goes as the list has it, without its blanks.
    EXPECT_EQ(r.requisicoes, 9);
    EXPECT_EQ(nfe_.requestCount(), 9u);
    // The queries travel concurrently, so the one of the last customer is
    // found by its CNPJ rather than by its place in the simulator's list.
    const auto pedidas = nfe_.requests();
    const auto achada = std::find_if(pedidas.begin(), pedidas.end(), [](const auto& req) {
        return req.param("CNPJConsCad") == "13131313000100";
    });
    ASSERT_NE(achada, pedidas.end());
    const auto& ultima = *achada;
    EXPECT_EQ(ultima.param("cnpj"), "01.000.000/0001-01");
    EXPECT_EQ(ultima.param("grupo"), "1");
    EXPECT_EQ(ultima.param("UF"), "SP");
    EXPECT_EQ(ultima.header("encode"), "true");
    EXPECT_EQ(ultima.header("cnpj"), "01.000.000/0001-01");
    EXPECT_EQ(ultima.header("grupo"), "1");

    EXPECT_EQ(linhas("select sequencial_pedido, coalesce(situacao_sintegra, '-') from "
                     "nimbo_ven.pedido order by 1"),
              "2001|B\n2002|B\n2003|H\n2004|H\n2005|H\n2006|H\n2007|H\n2008|H\n2009|H\n"
              "2010|H\n2011|H\n2012|-\n2013|-\n2014|B\n2015|-\n");
    // A history row for every order checked at the middleware, in the
    // list's order; none for the private person. The file is named by the
    // CNPJ as the customer's row holds it (without the blanks around it),
    // then the day as DDMMYYYY.
    const QDate dia = QDate::currentDate();
    const std::string hoje =
        QString::asprintf("%02d%02d%04d", dia.day(), dia.month(), dia.year()).toStdString();
    EXPECT_EQ(linhas("select codigo_cliente, tipo_consulta, tipo_ocorrencia, historico, "
                     "usuario = current_user, coalesce(nome_arquivo, '-') from "
                     "nimbo_fin.ocorrencia_cliente order by sequencial_ocorrencia_cliente"),
              "101|Z|0|Consulta Automática Sefaz|1|11.222.333/0001-00" + hoje + ".xml\n" +
                  "102|Z|0|Consulta Automática Sefaz|1|22.333.444/0001-99" + hoje + ".xml\n" +
                  "103|Z|0|Consulta Automática Sefaz|1|33.444.555/0001-99" + hoje + ".xml\n" +
                  "104|Z|0|Consulta Automática Sefaz|1|44.555.666/0001-98" + hoje + ".xml\n" +
                  "105|Z|0|Consulta Automática Sefaz|1|55.666.777/0001-97" + hoje + ".xml\n" +
                  "106|Z|0|Consulta Automática Sefaz|1|66.777.888/0001-96" + hoje + ".xml\n" +
                  "107|Z|0|Consulta Automática Sefaz|1|77.888.999/0001-94" + hoje + ".xml\n" +
                  "109|Z|0|Consulta Automática Sefaz|1|-\n" +
                  "110|Z|0|Consulta Automática Sefaz|1|12.121.212/0001-21" + hoje + ".xml\n" +
                  "110|Z|0|Consulta Automática Sefaz|1|12.121.212/0001-21" + hoje + ".xml\n" +
                  "111|Z|0|Consulta Automática Sefaz|1|13131313000100" + hoje + ".xml\n");
    // The reply is kept whole, each line ended by CR LF; none without a reply.
    EXPECT_EQ(numero("select count(*) from nimbo_fin.ocorrencia_cliente where arquivo is not "
                     "null and (arquivo !~ '\r\n$' or arquivo ~ '[^\r]\n')"),
              0);
    EXPECT_EQ(linhas("select arquivo from nimbo_fin.ocorrencia_cliente where codigo_cliente = "
                     "105"),
              "EspdManNFeException|Erro na comunicação com a SEFAZ da UF\r\n\n");
    EXPECT_EQ(linhas("select count(*) from nimbo_fin.ocorrencia_cliente where codigo_cliente = "
                     "109 and arquivo is null"),
              "1\n");
    EXPECT_EQ(linhas("select codigo_cliente, motivo, tipo, tipo_motivo, usuario = current_user "
                     "from nimbo_fin.historico_bloqueio_cliente order by id_historico_bloqueio"),
              "101|NEGATIVADO - INATIVO NA SEFAZ|B|7|1\n"
              "102|NEGATIVADO - INATIVO NA SEFAZ|B|7|1\n"
              "111|NEGATIVADO - INATIVO NA SEFAZ|B|7|1\n");
    // Replies of at most 4000 characters that carry a cStat are cached: not
    // the error reply, not the long one.
    EXPECT_EQ(linhas("select cnpj, uf from nimbo.cache_cadastro order by 1"),
              "11.222.333/0001-00|SP\n12.121.212/0001-21|MG\n13131313000100|SP\n"
              "22.333.444/0001-99|SP\n33.444.555/0001-99|SP\n44.555.666/0001-98|SP\n"
              "77.888.999/0001-94|SP\n");
}

// The walk ends at the first block that has the customer's IE or is enabled, whichever comes
// first. That makes the order of the blocks decisive: the same two registrations, 999 disabled and
// 1 enabled, give BLOQUEADO one way round and HABILITADO the other.
TEST_F(Consulta, severalRegistrationsAreWalkedUpToTheCustomersOwnOrAnEnabledOne) {
    using R = sim::NfeSimulator::Registration;
    struct Caso {
        const char* nome;
        std::vector<R> registros;
        const char* situacao;
    };
    // customer 103's own IE is 999
    const Caso casos[] = {
        {"own IE disabled before an enabled one",
         {{"999", "0", "A"}, {"1", "1", "B"}},
         "BLOQUEADO"},
        {"an enabled one before the own", {{"1", "1", "A"}, {"999", "0", "B"}}, "HABILITADO"},
        {"none is the own, none enabled: the last decides",
         {{"1", "0", "A"}, {"2", "0", "B"}},
         "BLOQUEADO"},
        {"the own IE enabled", {{"2", "0", "A"}, {"999", "1", "B"}}, "HABILITADO"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share one customer. A reply cached by the case before would be used in place
        // of the registrations set next.
        db_.exec("delete from nimbo.cache_cadastro");
        nfe_.setRegistrations("33444555000199", c.registros);
        auto pedidos = lista("2003");
        const auto r = consultaClientesSefaz(db_, http_, *pedidos);
        // The line is read by index below, so a missing one has to end the test first.
        ASSERT_EQ(r.linhas.size(), 1u);
        EXPECT_EQ(r.linhas[0].SITUACAO.toStdString(), c.situacao);
    }
}

TEST_F(Consulta, replyCachedWithinADayIsUsedInsteadOfAQuery) {
    // Fixes what the database takes as the present moment. The false makes the setting last for
    // the session instead of one transaction. With now at 10:00:00 on the 15th, a row from
    // 10:00:00 on the 14th is exactly a day old and still valid, and one from a second earlier is
    // not.
    db_.exec("select set_config('nimbo.sysdate_fixa', '2026-12-15 10:00:00', false)");
    // The cached reply says disabled while the simulator says enabled for this customer, so the
    // situation reported reveals which of the two was used.
    const std::string inativo =
        "<retConsCad><infCons><cStat>111</cStat><infCad><IE>1</IE><cSit>0</cSit></infCad>"
        "</infCons></retConsCad>";
    struct Caso {
        const char* nome;
        const char* data;
        std::string xml;
        std::size_t requisicoes;
        const char* situacao;
    };
    const Caso casos[] = {
        {"fresh", "2026-12-14 10:00:00", inativo, 0, "BLOQUEADO"},
        {"older than a day", "2026-12-14 09:59:59", inativo, 1, "HABILITADO"},
        {"without cStat", "2026-12-15 09:00:00", "<retConsCad/>", 1, "HABILITADO"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db_.exec("delete from nimbo.cache_cadastro");
        // an old row of another customer goes when a reply is stored
        db_.exec(
            "insert into nimbo.cache_cadastro (cnpj, uf, xml, data) values "
            "('99.999.999/0001-99', 'SP', '<cStat>111</cStat>', '2026-12-12 23:59:59')");
        platform::db::Query q(db_);
        // The CNPJ and the state together must match those of orders 2010 and 2011, punctuation
        // included, or the row would not be found. The moment is passed as text and needs the
        // cast.
        q.setSql(
            "insert into nimbo.cache_cadastro (cnpj, uf, xml, data) values "
            "('12.121.212/0001-21', 'MG', :xml, cast(:data as timestamp))");
        q.setParam("xml", platform::Value(c.xml));
        q.setParam("data", platform::Value(c.data));
        q.execSql();
        // Requests add up in the simulator, so each case has to start from zero.
        nfe_.clearRequests();
        // two orders of the same customer: at most one query
        auto pedidos = lista("2010,2011");
        const auto r = consultaClientesSefaz(db_, http_, *pedidos);
        EXPECT_EQ(nfe_.requestCount(), c.requisicoes);
        ASSERT_EQ(r.linhas.size(), 2u);
        EXPECT_EQ(r.linhas[0].SITUACAO.toStdString(), c.situacao);
        EXPECT_EQ(r.linhas[1].SITUACAO.toStdString(), c.situacao);
        if (c.requisicoes > 0) {
            // the fresh reply replaced the row, stored at the database's time
            EXPECT_EQ(linhas("select data, xml like '%<cSit>1</cSit>%' from "
                             "nimbo.cache_cadastro where cnpj = '12.121.212/0001-21'"),
                      "2026-12-15 10:00:00|1\n");
            EXPECT_EQ(numero("select count(*) from nimbo.cache_cadastro where cnpj like '99%'"), 0);
        }
    }
}

// Whatever goes wrong, the order keeps its tick and nobody is blocked. The cases differ in whether
// any text came back that can be stored in the history.
TEST_F(Consulta, noAnswerOfAnyKindLeavesTheOrderTickedAsIsento) {
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        // True when the middleware returned some text, even a useless one; the history row then
        // has a file. Without a reply the row is still written, with a null file.
        bool historicoComResposta;
    };
    const Caso casos[] = {
        {"wrong credentials", [&] { db_.exec("update nimbo_nfe.parametros set edoc_senha = 'x'"); },
         true},
        {"middleware down", [&] { nfe_.stop(); }, false},
        {"no settings", [&] { db_.exec("delete from nimbo_nfe.parametros"); }, false},
        {"an HTML error page",
         [&] { nfe_.queueReply(sim::NfeSimulator::kPath, sim::Reply::htmlErrorPage(500)); }, true},
        {"a truncated XML",
         [&] {
             // The cStat is cut off before its closing tag, so no status can be read from it, but
             // the text itself is still stored.
             nfe_.queueReply(sim::NfeSimulator::kPath,
                             sim::Reply::xml(200, "<retConsCad><infCons><cStat>111</cSt"));
         },
         true},
        {"a reply of 10 MB",
         [&] {
             // The blanks alone are 10 << 20 = 10,485,760 bytes. The start of the reply says
             // disabled, so reading it would block the customer; instead the whole reply counts as
             // none.
             nfe_.queueReply(sim::NfeSimulator::kPath,
                             sim::Reply::xml(200, "<cStat>111</cStat><infCad><cSit>0</cSit>" +
                                                      std::string(10 << 20, ' ')));
         },
         false},
        {"slower than the time-out", [&] { nfe_.setSlowReplyMs(3000); }, false},
    };
    // Taken before any case stops the simulator, so that it can come back on the same port the
    // settings name.
    const int porta = nfe_.port();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        nfe_.reset();
        // The case with the middleware down leaves the simulator stopped for those after it.
        if (!nfe_.running()) {
            nfe_.start(porta);
        }
        // Undoes what an earlier case wrote or changed. The settings are deleted and inserted anew
        // because one case alters the password and another removes the row.
        banco_->exec(
            "delete from nimbo_fin.ocorrencia_cliente; delete from nimbo.cache_cadastro; "
            "update nimbo_ven.pedido set situacao_sintegra = null; "
            "delete from nimbo_nfe.parametros; "
            "insert into nimbo_nfe.parametros (codigo_empresa, edoc_host, edoc_porta, edoc_grupo, "
            "edoc_usuario, edoc_senha) values (1, '127.0.0.1', '" +
            std::to_string(porta) + "', '1', 'nfe.demo', 'nfe.demo.2024')");
        // Must come after the reset and the new settings, which would otherwise wipe out the
        // failure being prepared.
        c.prepara();
        // 2015's customer answers slowly; the others at once
        auto pedidos = lista(std::string(c.nome) == "slower than the time-out" ? "2015" : "2001");
        OpcoesConsultaSefaz opcoes;
        // Half a second against a reply delayed by three seconds: the time-out is certain and the
        // test stays short.
        opcoes.tempoLimiteMs = 500;
        const auto r = consultaClientesSefaz(db_, http_, *pedidos, opcoes);
        ASSERT_EQ(r.linhas.size(), 1u);
        EXPECT_EQ(r.linhas[0].SITUACAO.toStdString(), "ISENTO");
        // Column 2 of the list is the order number, so this expects the single order to be ticked
        // still.
        EXPECT_EQ(marcados(*pedidos), pedidos->value(0, 2).toString());
        EXPECT_EQ(r.qtdeNaoConsultado, 1);
        // The order is written as H, just as for an enabled customer; the database column alone
        // does not tell the two apart.
        EXPECT_EQ(numero("select count(*) from nimbo_ven.pedido where situacao_sintegra = 'H'"), 1);
        EXPECT_EQ(numero("select count(*) from nimbo_fin.historico_bloqueio_cliente"), 0);
        EXPECT_EQ(numero("select count(*) from nimbo_fin.ocorrencia_cliente where arquivo is "
                         "not null"),
                  c.historicoComResposta ? 1 : 0);
        // every answer, even none, is recorded in the customer's history
        EXPECT_EQ(numero("select count(*) from nimbo_fin.ocorrencia_cliente"), 1);
        // A failure must not be cached, or it would answer the following checks in place of a new
        // query.
        EXPECT_EQ(numero("select count(*) from nimbo.cache_cadastro"), 0);
        // The password reaches nothing that is written.
        EXPECT_EQ(numero("select count(*) from nimbo_fin.ocorrencia_cliente where arquivo like "
                         "'%nfe.demo.2024%'"),
                  0);
    }
}

// Each order's writing stands or falls as a whole, and a failure in one does not stop the next.
TEST_F(Consulta, anOrderWhoseWritingFailsGetsTheErrorLineAndNothingWritten) {
    // A customer code of the list that no customer has: its history row
    // cannot be written, so its situation is not written either.
    auto pedidos = lista("2001,2003");
    // Changes the list in memory only; in the database the order keeps its real customer.
    pedidos->setValue(0, pedidos->fieldIndex("CODIGO_CLIENTE"), platform::Value(999));
    const auto r = consultaClientesSefaz(db_, http_, *pedidos);
    // The error line is red like a blocked one, but says NÃO in the blocked column.
    EXPECT_EQ(descreve(r),
              "2001;     999-Rep Sul;***ERRO NA CONSULTA A SEFAZ***;NÃO;Red\n"
              "2003;     103-Rep Sul;HABILITADO;NÃO;Green\n");
    EXPECT_EQ(linhas("select sequencial_pedido, coalesce(situacao_sintegra, '-') from "
                     "nimbo_ven.pedido where sequencial_pedido in (2001, 2003) order by 1"),
              "2001|-\n2003|H\n");
    // Order 2001 would otherwise have been blocked, so an empty table shows that nothing of its
    // writing was left behind.
    EXPECT_EQ(numero("select count(*) from nimbo_fin.historico_bloqueio_cliente"), 0);
    EXPECT_EQ(linhas("select codigo_cliente from nimbo_fin.ocorrencia_cliente"), "103\n");
    // An error is no verdict on the customer, so the tick of 2001 stays.
    EXPECT_EQ(marcados(*pedidos), "2001,2003");
}

// 24 more customers (CNPJs ending in 00, 95, 11, 99, 97, 98) and 40 orders
// of theirs, each customer's orders spread over the list.
const char* const kMaisClientes =
    "insert into nimbo_fin.cliente (codigo_cliente, razao_social, tipo_pessoa, cgc, uf) "
    "select 200 + n, 'CLIENTE ' || n, 'J', lpad((30000000 + n)::text, 8, '0') || '000' || "
    "(array['100', '195', '111', '199', '197', '198'])[1 + n % 6], 'SP' "
    "from generate_series(1, 24) n;"
    "insert into nimbo_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, "
    "codigo_cliente, codigo_representante, sequencial_categoria_pedido, situacao, "
    "data_emissao) select 3000 + n, 1, 100 + n, 200 + 1 + (n * 7) % 24, 12, 1, 'L', "
    "'2026-12-14' from generate_series(1, 40) n;";

// The rows written, with what differs between two runs (ids, the reply's
// moment) left out.
std::string semMomento(std::string texto) {
    // After an erase, position i already holds the text that followed the element, so the search
    // goes on from there without skipping anything.
    for (auto i = texto.find("<dhCons>"); i != std::string::npos; i = texto.find("<dhCons>", i)) {
        const auto fim = texto.find("</dhCons>", i);
        // Without a closing tag nothing is erased, and searching again from i would find the same
        // opening forever.
        if (fim == std::string::npos) {
            break;
        }
        // The 9 is the length of "</dhCons>", so the closing tag goes too.
        texto.erase(i, fim + 9 - i);
    }
    return texto;
}

// Takes the function that runs a query, so the same selects can read either database. The ids
// serve for sorting but are not selected, which keeps the order of writing in the comparison and
// the differing numbers out of it.
std::string escrito(const std::function<std::string(const std::string&)>& q) {
    return q("select sequencial_pedido, situacao_sintegra from nimbo_ven.pedido order by 1") +
           "--\n" +
           semMomento(q("select codigo_cliente, nome_arquivo, arquivo from "
                        "nimbo_fin.ocorrencia_cliente order by sequencial_ocorrencia_cliente")) +
           "--\n" +
           q("select codigo_cliente, motivo from nimbo_fin.historico_bloqueio_cliente order by "
             "id_historico_bloqueio") +
           "--\n" + semMomento(q("select cnpj, uf, xml from nimbo.cache_cadastro order by 1, 2"));
}

// The run with one query at a time is the reference. Both runs start from the same data in
// separate databases, because the first one fills the cache and changes the orders, which would
// alter the second.
TEST_F(Consulta, manyQueriesInFlightWriteExactlyWhatOneAtATimeWrites) {
    // More customers, answering at different speeds, so that replies arrive
    // out of the list's order.
    banco_->exec(kMaisClientes);
    nfe_.setSlowReplyMs(150);
    std::string todos = "2001,2002,2003,2004,2005,2006,2007,2008,2009,2010,2011,2014,2015";
    // Adds orders 3001 to 3040. Their 24 customers come round again after 24 orders: 3001 and 3025
    // both belong to 200 + 1 + 7 = 208, so some customers have two orders far apart in the list.
    for (int n = 1; n <= 40; ++n) {
        todos += "," + std::to_string(3000 + n);
    }
    // The same data in a second database, checked one query at a time.
    testsupport::TestDatabase outro("sefaz1");
    outro.exec(leArquivo(FISCAL_FIXTURE_SQL));
    platform::db::Connection db1;
    db1.setParams({"SERVER NAME=" + outro.conninfo()});
    db1.open();
    // The second database has to point at the same simulator, whose port is known from the
    // settings of the first.
    platform::db::Query porta(db_);
    porta.setSql("select edoc_porta from nimbo_nfe.parametros");
    porta.open();
    outro.exec("update nimbo_nfe.parametros set edoc_porta = '" + porta.value(0, 0).toString() +
               "'");
    outro.exec(kMaisClientes);

    platform::db::Query lista1(db1, "Q_Pedidos");
    lista1.setSql(kSqlLista);
    // The numbers travel in one parameter, written as a PostgreSQL array such as {2001,2002}.
    lista1.setParam("PEDIDOS", platform::Value("{" + todos + "}"));
    lista1.open();
    OpcoesConsultaSefaz umPorVez;
    umPorVez.simultaneas = 1;
    const auto sozinho = consultaClientesSefaz(db1, http_, lista1, umPorVez);
    // Must be read before the requests are cleared for the second run.
    const std::size_t pedidasSozinho = nfe_.requestCount();

    nfe_.clearRequests();
    auto pedidos = lista(todos);
    OpcoesConsultaSefaz quatro;
    quatro.simultaneas = 4;
    const auto junto = consultaClientesSefaz(db_, http_, *pedidos, quatro);

    EXPECT_EQ(descreve(junto), descreve(sozinho));
    EXPECT_EQ(marcados(*pedidos), marcados(lista1));
    EXPECT_EQ(junto.sMsg, sozinho.sMsg);
    // Orders of one customer may be in flight together, yet they must still share a query; a
    // higher count here would mean the same customer was asked twice.
    EXPECT_EQ(nfe_.requestCount(), pedidasSozinho);
    const std::string a = escrito([&](const std::string& sql) { return linhasDe(db_, sql); });
    const std::string b = escrito([&](const std::string& sql) { return linhasDe(db1, sql); });
    EXPECT_EQ(a, b);
    // Two empty results would be equal as well, so this makes sure that something was written.
    EXPECT_GT(a.size(), 1000u);
    db1.close();
}

TEST_F(Consulta, registrationQueryOfOneCustomerAnswersAndCachesItsReply) {
    integracao::TF_SEFAZ sefaz(db_, http_);
    struct Caso {
        const char* cnpj;
        int resultado;
        const char* situacaoRetorno;
        bool guardada;
    };
    // Being cached does not depend on a clear outcome: the 259 reply is undefined but has a cStat
    // and is kept, while the error reply of the last row has none and is asked for again.
    const Caso casos[] = {
        {"11.222.333/0001-00", integracao::kCadastroNaoHabilitado, "111", true},
        {"12.121.212/0001-21", integracao::kCadastroHabilitado, "111", true},
        {"44.555.666/0001-98", integracao::kCadastroIndefinido, "259", true},
        {"55.666.777/0001-97", integracao::kCadastroIndefinido, "", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cnpj);
        nfe_.clearRequests();
        EXPECT_EQ(sefaz.ConsultaCNPJ(c.cnpj, "SP", 1), c.resultado);
        EXPECT_EQ(sefaz.cnpj, c.cnpj);
        EXPECT_EQ(sefaz.XMLCadastro.SituacaoRetorno, c.situacaoRetorno);
        // The raw reply is there even when no status could be read from it.
        EXPECT_FALSE(sefaz.XMLCadastro.XML.empty());
        EXPECT_EQ(nfe_.requestCount(), 1u);
        // asked again, the cached reply answers without a query
        nfe_.clearRequests();
        EXPECT_EQ(sefaz.ConsultaCNPJ(c.cnpj, "SP", 1), c.resultado);
        EXPECT_EQ(nfe_.requestCount(), c.guardada ? 0u : 1u);
    }
    db_.exec("delete from nimbo_nfe.parametros");
    // The state is MG because the SP reply of this CNPJ is already cached and could answer without
    // any settings.
    EXPECT_EQ(sefaz.ConsultaCNPJ("11.222.333/0001-00", "MG", 1), integracao::kCadastroIndefinido);
    EXPECT_EQ(sefaz.XMLCadastro.MotivoRetorno, integracao::kParametrosNaoConfigurados);
    // The object is used again from the loop, so an empty text also shows that the last reply does
    // not linger in it.
    EXPECT_TRUE(sefaz.XMLCadastro.XML.empty());
}

TEST_F(Consulta, twoPlannersStoringTheSameReplyEndWithOneRow) {
    // Planner B stores the customer's reply and keeps its transaction open;
    // planner A stores it too, waits for B and then replaces B's row.
    platform::db::Connection outro;
    abre(outro);
    outro.begin();
    integracao::guardaResposta(outro, "12.121.212/0001-21", "MG", "<cStat>111</cStat>B");
    std::exception_ptr erro;
    // An exception that leaves a thread's function ends the whole program, so it is caught here
    // and checked after the join.
    std::thread a([&] {
        try {
            integracao::guardaResposta(db_, "12.121.212/0001-21", "MG", "<cStat>111</cStat>A");
        } catch (...) {
            erro = std::current_exception();
        }
    });
    // Gives planner A time to reach B's open transaction, so that the two really overlap.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    outro.commit();
    // Needed before erro is read and before db_ is used here again, since the thread works with
    // both.
    a.join();
    EXPECT_FALSE(erro);
    // One row, and it is A's: the planner that had to wait writes last.
    EXPECT_EQ(linhas("select xml from nimbo.cache_cadastro"), "<cStat>111</cStat>A\n");
    outro.close();
}

TEST_F(Consulta, anOrderAnotherPlannerIsWritingIsWaitedForNotFailed) {
    // Planner B's check is writing order 2001 (its row is locked until B
    // commits); planner A's check of the same order waits for it and then
    // writes its own outcome.
    platform::db::Connection outro;
    abre(outro);
    outro.begin();
    outro.exec(
        "update nimbo_ven.pedido set situacao_sintegra = 'H' where sequencial_pedido = 2001");
    // The commit must come from another thread, because the check below holds this one until the
    // row is free.
    std::thread b([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        outro.commit();
    });
    auto pedidos = lista("2001,2003");
    const auto r = consultaClientesSefaz(db_, http_, *pedidos);
    // From here on the connection of planner B is used by this thread alone again.
    b.join();
    EXPECT_EQ(descreve(r),
              "2001;     101-Rep Sul;BLOQUEADO;SIM;Red\n"
              "2003;     103-Rep Sul;HABILITADO;NÃO;Green\n");
    // B's own H was committed first and then replaced by the outcome of A's check.
    EXPECT_EQ(linhas("select situacao_sintegra from nimbo_ven.pedido where sequencial_pedido = "
                     "2001"),
              "B\n");
    outro.close();
}

TEST_F(Consulta, secureMiddlewareIsAnsweredOnlyWhenItsCertificateIsTrusted) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // The certificate signs itself, so a client does not accept it unless it is told to.
    const auto arquivos = sim::tls::writeSelfSignedCertificate(pasta.path().toStdString());
    sim::NfeSimulator seguro;
    // Port 0 lets the system choose a free port, which is read back for the settings below.
    seguro.startTls(0, arquivos.certificate, arquivos.privateKey);
    db_.exec("update nimbo_nfe.parametros set edoc_host = 'https://127.0.0.1', edoc_porta = '" +
             std::to_string(seguro.port()) + "'");

    auto pedidos = lista("2001");
    const auto semConfianca = consultaClientesSefaz(db_, http_, *pedidos);
    ASSERT_EQ(semConfianca.linhas.size(), 1u);
    EXPECT_EQ(semConfianca.linhas[0].SITUACAO.toStdString(), "ISENTO");
    // The connection fails before any request is sent, and the check treats this like a middleware
    // that does not answer.
    EXPECT_EQ(seguro.requestCount(), 0u);
    EXPECT_EQ(marcados(*pedidos), "2001");

    platform::net::HttpClient confiante;
    // Only this client learns the certificate; http_ stays as it was.
    confiante.addCaCertificates(arquivos.certificate);
    // The same list can be checked again because the failed attempt left the order ticked and
    // cached nothing.
    const auto comConfianca = consultaClientesSefaz(db_, confiante, *pedidos);
    ASSERT_EQ(comConfianca.linhas.size(), 1u);
    EXPECT_EQ(comConfianca.linhas[0].SITUACAO.toStdString(), "BLOQUEADO");
    EXPECT_EQ(seguro.requestCount(), 1u);
    EXPECT_EQ(marcados(*pedidos), "");
}

}  // namespace
}  // namespace fiscaltest

namespace fiscaltest {
namespace {

// Every fault of the network between the check and the middleware: the
// orders go on ticked as "ISENTO" (the private person as always), the
// warning names the middleware and the fault, and a run on a healthy network
// checks them all, each block written once.
TEST_F(Consulta, networkFaultsAreToldByMiddlewareAndFaultAndAHealthyRunCompletes) {
    const std::string base = "http://127.0.0.1:" + std::to_string(nfe_.port());
    const struct {
        const char* campo;   // the fault of the profile, on every request
        bool comResposta;    // the history keeps what came (the error page)
        std::string motivo;  // why the warning says the orders got no answer
    } casos[] = {
        {"falhas", true, "o middleware NF-e (" + base + ") respondeu com o erro HTTP 503"},
        {"cortes", false, "o middleware NF-e (" + base + ") fechou a conexão antes de responder"},
        {"sem-resposta", false, "o middleware NF-e (" + base + ") não respondeu em 500 ms"},
        {"sem-corpo", false, "o middleware NF-e (" + base + ") não respondeu em 500 ms"},
    };
    OpcoesConsultaSefaz opcoes;
    opcoes.tempoLimiteMs = 500;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        banco_->exec(
            "delete from nimbo_fin.ocorrencia_cliente; delete from nimbo.cache_cadastro; "
            "delete from nimbo_fin.historico_bloqueio_cliente; "
            "update nimbo_ven.pedido set situacao_sintegra = null");
        sim::NetworkProfile perfil;
        perfil.set(c.campo, "100%");
        nfe_.setNetworkProfile(perfil);

        auto pedidos = lista("2001,2008,2010");
        const auto falha = consultaClientesSefaz(db_, http_, *pedidos, opcoes);
        EXPECT_EQ(descreve(falha),
                  "2001;     101-Rep Sul;ISENTO;NÃO;Green\n"
                  "2008;     108-Rep Sul;HABILITADO;NÃO;Green\n"
                  "2010;     110-Rep Sul;ISENTO;NÃO;Green\n");
        EXPECT_EQ(marcados(*pedidos), "2001,2008,2010");
        EXPECT_EQ(integracao::avisoSemResposta(falha).toStdString(),
                  "Atenção! 2 pedido(s) ficaram sem resposta da SEFAZ porque " + c.motivo +
                      ". Esses pedidos seguem na exportação sem a consulta.");
        EXPECT_EQ(linhas("select codigo_cliente, arquivo is not null from "
                         "nimbo_fin.ocorrencia_cliente order by sequencial_ocorrencia_cliente"),
                  c.comResposta ? "101|1\n110|1\n" : "101|0\n110|0\n");
        EXPECT_EQ(numero("select count(*) from nimbo_fin.historico_bloqueio_cliente"), 0);
        EXPECT_EQ(numero("select count(*) from nimbo.cache_cadastro"), 0);

        nfe_.setNetworkProfile({});
        auto deNovo = lista("2001,2008,2010");
        const auto sadia = consultaClientesSefaz(db_, http_, *deNovo, opcoes);
        EXPECT_EQ(descreve(sadia),
                  "2001;     101-Rep Sul;BLOQUEADO;SIM;Red\n"
                  "2008;     108-Rep Sul;HABILITADO;NÃO;Green\n"
                  "2010;     110-Rep Sul;HABILITADO;NÃO;Green\n");
        EXPECT_EQ(integracao::avisoSemResposta(sadia).toStdString(), "");
        EXPECT_EQ(marcados(*deNovo), "2008,2010");
        EXPECT_EQ(linhas("select sequencial_pedido, situacao_sintegra from nimbo_ven.pedido "
                         "where sequencial_pedido in (2001, 2008, 2010) order by 1"),
                  "2001|B\n2008|H\n2010|H\n");
        EXPECT_EQ(linhas("select codigo_cliente from nimbo_fin.historico_bloqueio_cliente"),
                  "101\n");
        EXPECT_EQ(linhas("select cnpj from nimbo.cache_cadastro order by 1"),
                  "11.222.333/0001-00\n12.121.212/0001-21\n");
    }
}

// A stop asked while replies are on their way: the orders answered so far
// keep their result, those still waiting stay ticked with nothing written
// and are told like orders the middleware did not answer.
TEST_F(Consulta, aStopKeepsTheAnswersAtHandAndLeavesTheRestTickedAndUnwritten) {
    auto pedidos = lista("2001,2008,2010,2015");
    // 2015's customer answers only after its slow reply; the stop comes once
    // the others are answered.
    nfe_.setSlowReplyMs(3000);
    platform::Andamento andamento;
    andamento.inicia(0);
    integracao::AcompanhamentoSefaz acompanha;
    acompanha.andamento = &andamento;
    acompanha.linha = [&](const integracao::LinhaConsultaSefaz& l) {
        if (l.PEDIDO == 2010) {
            andamento.pedeCancelamento();
        }
    };
    const ResultadoConsultaSefaz r = consultaClientesSefaz(db_, http_, *pedidos, {}, acompanha);
    EXPECT_TRUE(r.interrompida);
    EXPECT_EQ(r.naoConsultados, 1);
    EXPECT_EQ(descreve(r),
              "2001;     101-Rep Sul;BLOQUEADO;SIM;Red\n"
              "2008;     108-Rep Sul;HABILITADO;NÃO;Green\n"
              "2010;     110-Rep Sul;HABILITADO;NÃO;Green\n");
    EXPECT_EQ(marcados(*pedidos), "2008,2010,2015");
    EXPECT_EQ(andamento.feitos(), 4);
    EXPECT_EQ(andamento.total(), 4);
    EXPECT_EQ(integracao::avisoSemResposta(r).toStdString(),
              "Atenção! 1 pedido(s) ficaram sem resposta da SEFAZ porque a consulta foi "
              "interrompida pelo usuário. Esses pedidos seguem na exportação sem a consulta.");
    EXPECT_EQ(linhas("select sequencial_pedido, coalesce(situacao_sintegra, '-') from "
                     "nimbo_ven.pedido where sequencial_pedido in (2001, 2008, 2010, 2015) "
                     "order by 1"),
              "2001|B\n2008|H\n2010|H\n2015|-\n");
    EXPECT_EQ(linhas("select codigo_cliente from nimbo_fin.ocorrencia_cliente order by "
                     "sequencial_ocorrencia_cliente"),
              "101\n110\n");

    // The next check finishes what the stop left.
    nfe_.setSlowReplyMs(0);
    auto deNovo = lista("2015");
    const ResultadoConsultaSefaz resto = consultaClientesSefaz(db_, http_, *deNovo);
    EXPECT_FALSE(resto.interrompida);
    EXPECT_EQ(descreve(resto), "2015;     112-Rep Sul;HABILITADO;NÃO;Green\n");
}

}  // namespace
}  // namespace fiscaltest
