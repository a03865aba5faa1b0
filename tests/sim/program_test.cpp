// The `sim` program: it starts the six services, prints where they are,
// logs one line per request without credentials, and stops cleanly on
// SIGTERM.

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "sim/demo.h"
#include "support.h"

using namespace platform::net;
using simtest::Json;
using simtest::json;

namespace {

// Lines of standard output read so far, waiting up to `ms` for `count` lines.
QStringList readLines(QProcess& p, int count, int ms = 20000) {
    // The result can hold fewer than `count` lines, when the time runs out or the program ends, so
    // callers check the size before they index into it.
    QStringList lines;
    QByteArray pending;
    QElapsedTimer timer;
    timer.start();
    // The limit is tested between waits of at most 200 ms, so a call can overrun `ms` by about one
    // such wait.
    while (lines.size() < count && timer.elapsed() < ms) {
        // Lines already buffered are looked for before waiting. When several lines arrive in one
        // chunk, no new data may follow, and a wait for it would only use up the time.
        if (!p.canReadLine() && !p.waitForReadyRead(200)) {
            // A wait that fails while the program still runs is just a quiet 200 ms and is tried
            // again. Only a program that has ended stops the loop early, since no further line can
            // come.
            if (p.state() == QProcess::NotRunning) {
                break;
            }
            continue;
        }
        // Stopping at `count` leaves any further lines in the process buffer, for the next call or
        // for readAllStandardOutput.
        while (p.canReadLine() && lines.size() < count) {
            lines << QString::fromUtf8(p.readLine()).trimmed();
        }
    }
    return lines;
}

}  // namespace

TEST(SimProgram, servesAllServicesLogsRequestsWithoutSecretsAndStopsOnSigterm) {
    QProcess program;
    program.setProgram(QStringLiteral(SIM_EXECUTABLE));
    program.setArguments({QStringLiteral("--any-port")});
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));

    // This takes exactly the six start-up lines, so that the next call to readLines begins with
    // the request log.
    const QStringList services = readLines(program, 6);
    ASSERT_EQ(services.size(), 6) << services.join('\n').toStdString()
                                  << program.readAllStandardError().toStdString();
    // The space after each name makes the whole first word match, not just its beginning.
    const char* names[] = {"Ravex ", "PathFind ", "Trafegus ", "Visilog ", "NF-e ", "Blocos "};
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(services[i].startsWith(QLatin1String(names[i]))) << services[i].toStdString();
        EXPECT_TRUE(services[i].contains(QLatin1String("http://127.0.0.1:")));
    }
    const std::string ravex = services[0].section(' ', 1, 1).toStdString();
    const std::string trafegus = services[2].section(' ', 1, 1).toStdString();

    // Declared outside the block because the token is searched for in the program's output at the
    // end, after the client is gone.
    std::string accessToken;
    {
        HttpClient http;
        const Json token = json(http.send(passwordGrantRequest(
            ravex + "/token", sim::demo::kRavexUser, sim::demo::kRavexPassword)));
        accessToken = token["access_token"];
        const HttpResponse state = http.send(
            HttpRequest::get(ravex + "/api/estado?sigla=SP&pais=Brasil").withBearer(accessToken));
        EXPECT_EQ(state.status, 200);
        // The address printed for this service already ends in /ws_rest/public/api, as the log
        // line expected below shows, so only the rest of the path is added.
        const HttpResponse vehicle =
            http.send(HttpRequest::get(trafegus + "/veiculo/ABC1D23")
                          .withBasicAuth(sim::demo::kTrafegusUser, sim::demo::kTrafegusPassword)
                          .withHeader("X-App-Trafegus", "101"));
        EXPECT_EQ(vehicle.status, 200);
    }  // the client's kept-alive connections close here

    // The requests were sent one after another, each after the reply to the one before, so the
    // order of the log lines is fixed.
    const QStringList requests = readLines(program, 3);
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].toStdString(), "ravex POST /token 200");
    // The request carried `?sigla=SP&pais=Brasil`; the log line has the path without the query.
    EXPECT_EQ(requests[1].toStdString(), "ravex GET /api/estado 200");
    EXPECT_EQ(requests[2].toStdString(), "trafegus GET /ws_rest/public/api/veiculo/ABC1D23 200");

    program.terminate();  // SIGTERM
    ASSERT_TRUE(program.waitForFinished(20000));
    // A process killed by the signal itself would report CrashExit, so this shows that the program
    // handled SIGTERM and ended on its own.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    // Read after the program has ended, so it holds everything that readLines left behind, up to
    // the last line.
    const std::string rest = program.readAllStandardOutput().toStdString();
    EXPECT_NE(rest.find("stopping on SIGTERM"), std::string::npos) << rest;
    // The three parts together are all of standard output.
    const std::string all =
        services.join('\n').toStdString() + requests.join('\n').toStdString() + rest;
    // Basic credentials travel in base64, where a search for the password finds nothing. The
    // header name and the "Basic " prefix are therefore searched for as well.
    for (const std::string& secret : {accessToken, std::string(sim::demo::kRavexPassword),
                                      std::string(sim::demo::kTrafegusPassword),
                                      std::string("Authorization"), std::string("Basic ")}) {
        EXPECT_EQ(all.find(secret), std::string::npos) << secret;
    }
}

TEST(SimProgram, registryListsEveryResourceWithoutPasswords) {
    QProcess program;
    program.start(QStringLiteral(SIM_EXECUTABLE), {QStringLiteral("--registry")});
    // With this option the program prints and ends by itself, so no signal is sent.
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 0);
    const std::string out = program.readAllStandardOutput().toStdString();
    // The four fields are searched for as one string joined by tabs, so they must stand next to
    // each other on one line in this order.
    for (const auto& r : sim::demo::registryResources()) {
        EXPECT_NE(
            out.find(r.service + '\t' + r.nomeRecurso + '\t' + r.method + '\t' + r.storedProcedure),
            std::string::npos)
            << r.nomeRecurso;
    }
    for (const auto& api : sim::demo::registryApis()) {
        EXPECT_EQ(out.find(api.senha), std::string::npos) << api.nome;
    }
}

TEST(SimProgram, unknownOptionOrBadRouteFileFails) {
    QProcess program;
    program.start(QStringLiteral(SIM_EXECUTABLE), {QStringLiteral("--bogus")});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 2);

    // The same QProcess can be started again because its first run has finished.
    program.start(QStringLiteral(SIM_EXECUTABLE),
                  {QStringLiteral("--any-port"), QStringLiteral("--visilog-routes"),
                   QStringLiteral("/nonexistent/routes.json")});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_NE(program.readAllStandardError().indexOf("cannot read"), -1);
}

TEST(SimProgram, networkOptionsSetEachServicesProfileAndItsLogNamesTheFault) {
    QProcess program;
    program.setProgram(QStringLiteral(SIM_EXECUTABLE));
    // `--falhas` sets a share for all services and `--falhas-ravex` replaces it for one. `@1`
    // makes the first request fail, as the two token requests below show.
    program.setArguments({"--any-port", "--falhas", "0%", "--falhas-ravex", "@1",
                          "--latencia-pathfind", "50", "--semente", "5"});
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));
    const QStringList services = readLines(program, 6);
    ASSERT_EQ(services.size(), 6) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(services[0].endsWith("(rede: falhas=@1 status-falha=503 semente=5)"))
        << services[0].toStdString();
    EXPECT_TRUE(services[1].endsWith("(rede: latencia=50 semente=5)")) << services[1].toStdString();
    // A share of 0% and a seed alone change nothing in the network, so these four lines carry no
    // profile, although both options applied to them too.
    for (int i = 2; i < 6; ++i) {
        EXPECT_FALSE(services[i].contains("rede:")) << services[i].toStdString();
    }
    const std::string ravex = services[0].section(' ', 1, 1).toStdString();
    {
        HttpClient http;
        HttpRequest token = passwordGrantRequest(ravex + "/token", sim::demo::kRavexUser,
                                                 sim::demo::kRavexPassword);
        // Without this the client throws HttpServerError on a 5xx reply, and the 503 could not be
        // compared.
        token.raiseOnServerError = false;
        EXPECT_EQ(http.send(token).status, 503);
        EXPECT_EQ(http.send(token).status, 200);
        const Json state = json(http.send(HttpRequest::get(ravex + "/controle/rede")));
        EXPECT_EQ(state["falhas"], "@1");
        // Only the two token requests are counted; the request that reads the state is not, though
        // it is logged like the others.
        EXPECT_EQ(state["pedidos"], 2);
    }
    const QStringList requests = readLines(program, 3);
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].toStdString(), "ravex POST /token 503 [rede: falha]");
    EXPECT_EQ(requests[1].toStdString(), "ravex POST /token 200");
    EXPECT_EQ(requests[2].toStdString(), "ravex GET /controle/rede 200");
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(SimProgram, badNetworkOptionFailsNamingIt) {
    struct Case {
        QStringList args;
        const char* says;
    };
    // In the third case the general 60% and the 41% for one service add up to 101% there, more
    // than all requests. The service is named although each option is valid by itself.
    const Case cases[] = {
        {{"--falhas", "5"}, "falhas: a share such as 5%"},
        {{"--latencia-nfe", "soon"}, "(--latencia-nfe)"},
        {{"--falhas", "60%", "--cortes-ravex", "41%"}, "ravex: the fault shares add up to 101%"},
        {{"--jitter"}, "usage: sim"},
    };
    // Each case ends before any service line is awaited: the program must exit by itself with code
    // 2, and the reason is read from standard error.
    for (const auto& c : cases) {
        QProcess program;
        program.start(QStringLiteral(SIM_EXECUTABLE), QStringList{"--any-port"} + c.args);
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitCode(), 2) << c.says;
        const std::string err = program.readAllStandardError().toStdString();
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}
