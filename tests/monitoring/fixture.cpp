/*
 * Builds one database and three in-process service simulators for a whole suite, points the
 * registry's URLs at those simulators, and clears the state they share before a test runs. SetUp
 * opens a session and lends it to conn_; the helpers that run SQL, read log rows and seed or read
 * tokens work on that session, which is also the one handed to the window under test. Apart from
 * the fixture, one class takes a load's advisory lock from a second session on its own thread, and
 * a free function runs one operation and hands back its exit status.
 */
#include "fixture.h"

#include <chrono>

namespace montest {

namespace {

// The registry's resources of each API, from the simulators' own list; the
// API without resources keeps only its authentication.
void insereRecursos(platform::db::Connection& c) {
    struct Api {
        long long id;
        const char* servico;
        bool soAutenticacao;
    };
    // Three registrations share the pathfind service and therefore the same resource names. A name
    // alone does not identify a registry row, so lookups such as ponteiro() filter by API id as
    // well.
    const Api apis[] = {{kApiRavex, "ravex", false},
                        {kApiPathFind, "pathfind", false},
                        {kApiTrafegus, "trafegus", false},
                        {kApiSemSenha, "pathfind", false},
                        {kApiSemRecursos, "pathfind", true}};
    Query ins(c);
    ins.setSql(
        "insert into nimbo_mat.integracao_recurso (id_integracao_api, nome_recurso, "
        "stored_procedure) values (:api, :nome, :caminho)");
    for (const Api& api : apis) {
        for (const auto& r : sim::demo::registryResources()) {
            // For kApiSemRecursos the second half of the condition drops the pathfind resources
            // other than Authenticate. For the other four ids soAutenticacao is false and the
            // service name alone decides.
            if (r.service != api.servico ||
                (api.soAutenticacao && r.nomeRecurso != "Authenticate")) {
                continue;
            }
            ins.setParam("api", Value(api.id));
            ins.setParam("nome", Value(r.nomeRecurso));
            ins.setParam("caminho", Value(r.storedProcedure));
            ins.execSql();
        }
    }
}

}  // namespace

TravaDeOutraSessao::TravaDeOutraSessao(const std::string& conninfo, long long romaneio) {
    // The thread fulfils this promise after its lock statement has returned, and the constructor
    // waits for it at the end. A test can therefore start the chain that must wait without racing
    // the lock.
    std::promise<void> tomada;
    std::future<void> pronta = tomada.get_future();
    // The session lives on a thread of its own, which lets the lock go when
    // told or when its bound runs out.
    sessao_ = std::thread(
        [conninfo, romaneio, tomada = std::move(tomada), fim = fim_.get_future()]() mutable {
            // A libpq connection must not be used by two threads at once, so this one is opened,
            // used and closed here. The advisory lock belongs to its session, which is why the
            // unlock runs on the same connection.
            PGconn* c = PQconnectdb(conninfo.c_str());
            // The two-key form of the lock: load 2001 gives the number of kClasse, a comma and
            // 2001 in parentheses. Lock and unlock share the text because both must name the same
            // pair.
            const std::string chave = "(" + std::to_string(integracao::TravaRomaneio::kClasse) +
                                      ", " + std::to_string(romaneio) + ")";
            const auto roda = [c](const std::string& sql) {
                PGresult* r = PQexec(c, sql.c_str());
                // A failed statement is recorded as a test failure and the thread carries on, so
                // the result is still cleared and the waiting constructor is still woken.
                EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << sql << PQerrorMessage(c);
                PQclear(r);
            };
            roda("select pg_advisory_lock" + chave);
            tomada.set_value();
            fim.wait_for(std::chrono::minutes(1));
            roda("select pg_advisory_unlock" + chave);
            PQfinish(c);
        });
    pronta.wait();
}

// Goes through solta() because destroying a std::thread that is still joinable terminates the
// process.
TravaDeOutraSessao::~TravaDeOutraSessao() {
    solta();
}

void TravaDeOutraSessao::solta() {
    // A test may call solta() and the destructor calls it again; without the flag the second
    // set_value() or join() would throw.
    if (!solta_) {
        solta_ = true;
        // Signal first, join second: the other way round, join() would sit until the thread's
        // one-minute wait ran out.
        fim_.set_value();
        sessao_.join();
    }
}

void MonitoramentoTest::SetUpTestSuite() {
    banco_ = std::make_unique<testsupport::TestDatabase>("monitoring");
    banco_->exec(leArquivo(MONITORING_FIXTURE_SQL));
    ravex_ = std::make_unique<sim::RavexSimulator>();
    pathfind_ = std::make_unique<sim::PathFindSimulator>();
    trafegus_ = std::make_unique<sim::TrafegusSimulator>();
    ravex_->start();
    pathfind_->start();
    trafegus_->start();

    PGconn* h = PQconnectdb(banco_->conninfo().c_str());
    ASSERT_EQ(PQstatus(h), CONNECTION_OK) << PQerrorMessage(h);
    {
        // The inner scope ends the wrapper and its Query before PQfinish(h) closes the raw
        // connection, which this function opened and must close itself.
        platform::db::Connection c;
        c.adopt(h);
        Query url(c);
        url.setSql("update nimbo_mat.integracao_api set url = :url where id_integracao_api = :id");
        // Both special registrations get the PathFind simulator's URL, so their requests land in
        // the same record as those of kApiPathFind. The Trafegus URL also carries the simulator's
        // base path.
        const std::pair<long long, std::string> urls[] = {
            {kApiRavex, ravex_->baseUrl()},
            {kApiPathFind, pathfind_->baseUrl()},
            {kApiTrafegus, trafegus_->baseUrl() + sim::TrafegusSimulator::kBasePath},
            {kApiSemSenha, pathfind_->baseUrl()},
            {kApiSemRecursos, pathfind_->baseUrl()}};
        for (const auto& [id, u] : urls) {
            url.setParam("url", Value(u));
            url.setParam("id", Value(id));
            url.execSql();
        }
        insereRecursos(c);
        // Datasets are closed while the session is still attached, and only then is the handle
        // given back. TearDown keeps the same order.
        c.closeDatasets();
        c.detach();
    }
    PQfinish(h);
}

void MonitoramentoTest::TearDownTestSuite() {
    ravex_.reset();
    pathfind_.reset();
    trafegus_.reset();
    banco_.reset();
}

void MonitoramentoTest::SetUp() {
    dialogs_.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    host_ = PQconnectdb(banco_->conninfo().c_str());
    ASSERT_EQ(PQstatus(host_), CONNECTION_OK) << PQerrorMessage(host_);
    conn_.adopt(host_);
    // The database outlives the single test, so these columns are cleared here. Other data, such
    // as the Ravex ids of customers and orders, is left as it was, and a test that depends on it
    // must reset it itself.
    sql("delete from nimbo_mat.integracao_log");
    sql("update nimbo_mat.integracao_api set token = null");
    sql("update nimbo_mat.integracao_recurso set ponteiro_integracao = null");
    sql("update nimbo_ven.romaneio set status_monitoramento = 0, id_viagem_trafegus = null");
    ravex_->reset();
    pathfind_->reset();
    trafegus_->reset();
}

void MonitoramentoTest::TearDown() {
    EXPECT_TRUE(dialogs_.verifyDone());
    conn_.closeDatasets();
    conn_.detach();
    PQfinish(host_);
}

void MonitoramentoTest::sql(const std::string& texto) {
    Query q(conn_);
    q.setSql(texto);
    q.execSql();
}

std::string MonitoramentoTest::scalar(const std::string& texto) {
    Query q(conn_);
    q.setSql(texto);
    q.open();
    // No row and a NULL value give different texts here, while ponteiro() and tokenGuardado() fold
    // both into "<null>".
    if (q.isEmpty()) {
        return "<none>";
    }
    return q.field(0).isNull() ? "<null>" : q.field(0).toString();
}

std::unique_ptr<MonitoramentoViagens> MonitoramentoTest::abre(long long empresa, long long romaneio,
                                                              const std::string& form) {
    auto m = std::make_unique<MonitoramentoViagens>(conn_, http_, dialogs_, relogio_);
    // Company, load and form go in before FormShow(), which takes no arguments and has to find
    // them in these members.
    m->vCodigoEmpresa = empresa;
    m->vSequencialRomaneio = static_cast<double>(romaneio);
    m->vForm = form;
    m->FormShow();
    return m;
}

std::vector<LinhaLogBanco> MonitoramentoTest::logs() {
    Query q(conn_);
    // The inner join supplies the resource name and leaves out a log row whose resource id matches
    // nothing.
    q.setSql(R"(
select r.nome_recurso, r.id_integracao_api, to_char(l.timestamp_log, 'dd/mm/yyyy hh24:mi:ss') ts,
       l.identificador, l.chave, l.situacao, l.json_envio, l.json_retorno, l.mensagem_retorno,
       l.resolve_integracao
  from nimbo_mat.integracao_log l
  join nimbo_mat.integracao_recurso r on r.id_integracao_recurso = l.id_integracao_recurso
 order by l.id_integracao_log)");
    q.open();
    std::vector<LinhaLogBanco> out;
    for (q.first(); !q.eof(); q.next()) {
        LinhaLogBanco l;
        l.recurso = q.fieldByName("nome_recurso").toString();
        l.api = q.fieldByName("id_integracao_api").toInt();
        l.timestamp = q.fieldByName("ts").toString();
        l.identificador = q.fieldByName("identificador").toString();
        l.chave = q.fieldByName("chave").toString();
        l.situacao = q.fieldByName("situacao").toString();
        l.jsonEnvio = q.fieldByName("json_envio").toString();
        l.jsonRetorno = q.fieldByName("json_retorno").toString();
        l.mensagemRetorno = q.fieldByName("mensagem_retorno").toString();
        l.resolve = static_cast<int>(q.fieldByName("resolve_integracao").toInt());
        out.push_back(l);
    }
    return out;
}

std::string MonitoramentoTest::ponteiro(long long api, const std::string& nomeRecurso) {
    Query q(conn_);
    q.setSql(
        "select ponteiro_integracao from nimbo_mat.integracao_recurso "
        "where id_integracao_api = :api and nome_recurso = :nome");
    q.setParam("api", Value(api));
    q.setParam("nome", Value(nomeRecurso));
    q.open();
    return q.isEmpty() || q.field(0).isNull() ? "<null>" : q.field(0).toString();
}

void MonitoramentoTest::defineToken(long long api, const std::string& token,
                                    const std::string& ponteiroAutenticacao) {
    // A stored token is spread over two tables: its text in the API row, and a pointer such as
    // "31/03/2026 10:00:00" in that API's Authenticate row. Both are written so that the pair
    // agrees.
    Query q(conn_);
    q.setSql("update nimbo_mat.integracao_api set token = :token where id_integracao_api = :api");
    q.setParam("token", Value(token));
    q.setParam("api", Value(api));
    q.execSql();
    q.setSql(
        "update nimbo_mat.integracao_recurso set ponteiro_integracao = :p "
        "where id_integracao_api = :api and nome_recurso = 'Authenticate'");
    q.setParam("p", Value(ponteiroAutenticacao));
    q.setParam("api", Value(api));
    q.execSql();
}

std::string MonitoramentoTest::tokenGuardado(long long api) {
    Query q(conn_);
    q.setSql("select token from nimbo_mat.integracao_api where id_integracao_api = :api");
    q.setParam("api", Value(api));
    q.open();
    return q.isEmpty() || q.field(0).isNull() ? "<null>" : q.field(0).toString();
}

std::vector<std::string> MonitoramentoTest::linhas(const integracao::MotorIntegracao& m, Cor cor) {
    std::vector<std::string> out;
    for (const auto& l : m.linhasLog()) {
        if (l.cor == cor) {
            out.push_back(l.texto);
        }
    }
    return out;
}

int rodaOperacao(platform::db::Connection& db, platform::net::HttpTransport& http,
                 platform::ui::Dialogs& dialogs, long empresa, long romaneio,
                 const std::string& operacao, std::ostream& saida,
                 const integracao::ConfiguracaoModulo& config) {
    // Text and exit status come from the same result, so a refused run also leaves its reason in
    // `saida`. The tests see 0 for a run without red lines, 1 after a red line and 2 for a
    // refusal.
    const integracao::ResultadoMonitoramento r =
        integracao::executaOperacaoCarga(db, http, dialogs, empresa, romaneio, operacao, config);
    integracao::escreveResultado(r, saida);
    return r.codigoSaida();
}

}  // namespace montest
