// Ctrl-C on the command line while a run waits on the world outside: the
// customers' tax check of `cli gerar` on a slow NF-e middleware, and the
// routes of `cli retorno` of the Visilog company while another planner's
// session holds a row its next route writes. The first Ctrl-C ends the run
// after the item at hand (exit 130, what passed kept whole, the summary on
// standard error); a second one ends the process at once, by SIGINT.

#include <libpq-fe.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <functional>
#include <string>

#include "cli_fixture.h"
#include "sim/visilog.h"

namespace {

// How the planner stops the run: one Ctrl-C, or two.
struct Parada {
    bool duasVezes;
};
constexpr Parada kUmaVez{false};
constexpr Parada kDuasVezes{true};

class InterrupcaoCliTest : public CliDemoTest {
protected:
    void SetUp() override {
        CliDemoTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The check waits as long as the middleware takes: the stop, not a
        // time-out, ends the waiting.
        QFile ini(arquivoIni());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Sefaz]\nTempoLimiteMs=60000\n");
    }

    long long numero(const std::string& sql) { return std::stoll(valor(sql)); }

    // The command line on the test database with the settings above, as
    // cli() runs it, but left to the test to start and stop.
    void preparaCli(QProcess& p, const QStringList& argumentos) const {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("INTEGRACAO_ROTEIRIZACAO_INI"), arquivoIni());
        p.setProcessEnvironment(ambiente);
        p.setProgram(QStringLiteral(CLI_PATH));
        p.setArguments(
            QStringList{QStringLiteral("--db"), QString::fromStdString(db_->conninfo())} +
            argumentos);
    }

    // The module's settings file that cli() reads.
    QString arquivoIni() const {
        return base_.path() + QStringLiteral("/integracao_roteirizacao.ini");
    }

    // The command line started, and stopped by Ctrl-C once `emCurso` says
    // the run is under way; `seguir` lets the run go on after the first
    // Ctrl-C (the reply or the row it waits for). With two Ctrl-C, the
    // second comes while the run still waits on the first.
    Execucao interrompe(const QStringList& argumentos, const Parada& parada,
                        const std::function<bool()>& emCurso, const std::function<void()>& seguir,
                        bool& morreuPorSigint) {
        QProcess p;
        preparaCli(p, argumentos);
        p.start();
        Execucao r;
        morreuPorSigint = false;
        if (!p.waitForStarted()) {
            ADD_FAILURE() << "cli did not start";
            return r;
        }
        for (int i = 0; i < 3000 && !emCurso() && p.state() == QProcess::Running; ++i) {
            p.waitForFinished(10);
        }
        if (p.state() != QProcess::Running) {
            ADD_FAILURE() << "the run ended before it was under way: "
                          << p.readAllStandardError().toStdString();
            return r;
        }
        const auto pid = static_cast<pid_t>(p.processId());
        ::kill(pid, SIGINT);
        if (parada.duasVezes) {
            // Asked to stop, the run still waits: each further Ctrl-C would
            // end it; the first that lands does.
            for (int i = 0; i < 50 && !p.waitForFinished(100); ++i) {
                ::kill(pid, SIGINT);
            }
        } else {
            p.waitForFinished(100);  // the stop is asked before the run goes on
        }
        seguir();
        if (p.state() != QProcess::NotRunning && !p.waitForFinished(60 * 1000)) {
            ADD_FAILURE() << "cli did not end after Ctrl-C";
            p.kill();
            p.waitForFinished();
            return r;
        }
        morreuPorSigint = p.exitStatus() == QProcess::CrashExit && p.exitCode() == SIGINT;
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.saida = QString::fromUtf8(p.readAllStandardOutput());
        r.erros = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // Waits until the sessions of the command line have ended (a killed
    // one's statements end with it).
    void esperaSessoesDoCli() {
        for (int i = 0; i < 1000 && numero("select count(*) from pg_stat_activity where datname "
                                           "= current_database() and backend_type = 'client "
                                           "backend' and pid <> pg_backend_pid()") > 0;
             ++i) {
            QProcess().waitForFinished(10);
        }
    }
};

// The order-integration rows of company 1 (the orders marked as sent).
const char* const kMarcadosEmpresa1 =
    "select count(*) from nimbo_ven.pedido_integracao i join nimbo_ven.pedido p "
    "on p.sequencial_pedido = i.sequencial_pedido where p.codigo_empresa = 1";

class InterrupcaoGerarCliTest : public InterrupcaoCliTest {
protected:
    void paraNaConsulta(const Parada& parada) {
        const long long marcadosAntes = numero(kMarcadosEmpresa1);
        const long long conferidosAntes =
            numero("select count(*) from nimbo_fin.ocorrencia_cliente");
        nfe_.clearRequests();
        if (parada.duasVezes) {
            nfe_.holdReplies([](const sim::Request&) { return true; });
        } else {
            nfe_.setReplyDelay(400);
        }
        bool morreu = false;
        const Execucao r = interrompe(
            {QStringLiteral("gerar"), QStringLiteral("--empresa"), QStringLiteral("1"),
             QStringLiteral("--de"), QStringLiteral("01/01/2000"), QStringLiteral("--ate"),
             QStringLiteral("31/12/2099"), QStringLiteral("--todos")},
            parada, [this] { return nfe_.requestCount() > 0; },
            [this] {
                nfe_.releaseHeld();
                nfe_.holdReplies({});
            },
            morreu);
        nfe_.setReplyDelay(0);
        esperaSessoesDoCli();

        // Nothing exported: no file listed or written, no order marked.
        EXPECT_EQ(r.saida, "");
        EXPECT_TRUE(QDir(pasta(1)).entryList(QDir::Files).isEmpty())
            << QDir(pasta(1)).entryList(QDir::Files).join(' ').toStdString();
        EXPECT_EQ(numero(kMarcadosEmpresa1), marcadosAntes);
        if (parada.duasVezes) {
            EXPECT_TRUE(morreu) << r.erros.toStdString();
            // no answer came: nothing was checked either
            EXPECT_EQ(numero("select count(*) from nimbo_fin.ocorrencia_cliente"), conferidosAntes);
            return;
        }
        EXPECT_EQ(r.status, 130) << r.erros.toStdString();
        // One line per order checked before the stop, then how many went
        // unchecked and why.
        int linhas = 0;
        for (const QString& l : r.erros.split('\n')) {
            const QStringList campos = l.split(';');
            linhas += campos.size() == 4 && campos[0].toLongLong() != 0 ? 1 : 0;
        }
        const QString fim = r.erros.split('\n', Qt::SkipEmptyParts).last();
        const QString inicio = QStringLiteral("consulta à SEFAZ interrompida pelo usuário: ") +
                               QString::number(linhas) +
                               QStringLiteral(" pedido(s) conferido(s), ");
        ASSERT_TRUE(fim.startsWith(inicio)) << r.erros.toStdString();
        EXPECT_TRUE(fim.endsWith(QStringLiteral(" sem consulta; nada foi exportado")))
            << fim.toStdString();
        const int semConsulta = fim.mid(inicio.size()).section(' ', 0, 0).toInt();
        EXPECT_GT(semConsulta, 0) << fim.toStdString();
        // Why, without saying that the unchecked orders go on to the
        // export.
        EXPECT_TRUE(r.erros.contains(QString::number(semConsulta) +
                                     QStringLiteral(" pedido(s) ficaram sem resposta da SEFAZ "
                                                    "porque a consulta foi interrompida pelo "
                                                    "usuário\n")))
            << r.erros.toStdString();
        EXPECT_FALSE(r.erros.contains(QStringLiteral("seguem na exportação")))
            << r.erros.toStdString();

        // The next run checks the rest and exports.
        const Execucao resto =
            cli({QStringLiteral("gerar"), QStringLiteral("--empresa"), QStringLiteral("1"),
                 QStringLiteral("--de"), QStringLiteral("01/01/2000"), QStringLiteral("--ate"),
                 QStringLiteral("31/12/2099"), QStringLiteral("--todos")});
        EXPECT_EQ(resto.status, 0) << resto.erros.toStdString();
        EXPECT_GT(numero(kMarcadosEmpresa1), marcadosAntes);
    }
};

TEST_F(InterrupcaoGerarCliTest, ctrlCDuringTheTaxCheck_exportsNothingAndSaysHowManyWentUnchecked) {
    paraNaConsulta(kUmaVez);
}

TEST_F(InterrupcaoGerarCliTest, aSecondCtrlCDuringTheTaxCheck_endsTheProcessAtOnce) {
    paraNaConsulta(kDuasVezes);
}

// The Visilog company's routes, planned by the route service from the
// pending orders (five a route, in their order): the second route waits on
// an order that another planner's session holds.
class InterrupcaoVisilogCliTest : public InterrupcaoCliTest {
protected:
    void SetUp() override {
        InterrupcaoCliTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        servico_.setOrderSource(sim::VisilogSimulator::databaseSource(db_->conninfo()));
        servico_.start();
        db_->exec("update nimbo_mat.integracao_api set url = '" + servico_.baseUrl() +
                  "' where nome = 'VISILOG'");
    }

    // The pending orders of company 2 in the order the service plans them.
    static constexpr const char* kPendentes =
        "from nimbo_ven.pedido where codigo_empresa = 2 and sequencial_romaneio is null "
        "and situacao not in ('C', 'R')";

    sim::VisilogSimulator servico_;

    void paraEntreRotas(const Parada& parada) {
        const QStringList retorno{QStringLiteral("retorno"),    QStringLiteral("--empresa"),
                                  QStringLiteral("2"),          QStringLiteral("--de"),
                                  QStringLiteral("01/01/2020"), QStringLiteral("--ate"),
                                  QStringLiteral("31/12/2030")};
        {
            const long long pendentes = numero(std::string("select count(*) ") + kPendentes);
            ASSERT_GT(pendentes, 10);
            const std::string primeiraDaSegunda =
                valor(std::string("select sequencial_pedido ") + kPendentes +
                      " order by sequencial_pedido offset 5 limit 1");
            const long long retornosAntes =
                numero("select count(*) from nimbo_ven.retorno_roteirizador");

            PGconn* outro = PQconnectdb(db_->conninfo().c_str());
            ASSERT_EQ(PQstatus(outro), CONNECTION_OK);
            PQclear(
                PQexec(outro, ("begin; select 1 from nimbo_ven.pedido where sequencial_pedido = " +
                               primeiraDaSegunda + " for update")
                                  .c_str()));
            bool morreu = false;
            const Execucao r = interrompe(
                retorno, parada,
                [this] {
                    return numero(
                               "select count(*) from pg_locks where pid in (select pid from "
                               "pg_stat_activity where datname = current_database()) and not "
                               "granted") > 0;
                },
                [outro] { PQclear(PQexec(outro, "rollback")); }, morreu);
            PQfinish(outro);
            esperaSessoesDoCli();

            // The first route is in whole; the second only if the run got to
            // finish it; the others untouched.
            const long long rotasInteiras = parada.duasVezes ? 1 : 2;
            EXPECT_EQ(numero(std::string("select count(*) ") + kPendentes),
                      pendentes - 5 * rotasInteiras)
                << r.erros.toStdString();
            EXPECT_EQ(numero("select count(*) from nimbo_ven.romaneio r join "
                             "nimbo_ven.retorno_roteirizador rr on rr.id_retorno_roteirizador = "
                             "r.id_retorno_roteirizador where rr.codigo_empresa = 2 and "
                             "rr.id_retorno_roteirizador > " +
                             std::to_string(retornosAntes)),
                      rotasInteiras);
            if (parada.duasVezes) {
                EXPECT_TRUE(morreu) << r.erros.toStdString();
            } else {
                EXPECT_EQ(r.status, 130) << r.erros.toStdString();
                const QStringList linhas = r.saida.split('\n', Qt::SkipEmptyParts);
                ASSERT_FALSE(linhas.isEmpty());
                EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("retorno ")))
                    << r.saida.toStdString();
                const std::string id = linhas[0].mid(8).toStdString();
                EXPECT_EQ(numero("select count(*) from nimbo_ven.retorno_roteirizador_pedido where "
                                 "id_retorno_roteirizador = " +
                                 id),
                          10);
                EXPECT_TRUE(r.erros.contains(QString::fromStdString(
                    "Importação interrompida pelo usuário: 2 de " +
                    std::to_string((pendentes + 4) / 5) + " rota(s) importada(s)")))
                    << r.erros.toStdString();
            }

            // The next run brings the rest.
            const Execucao resto = cli(retorno);
            EXPECT_EQ(resto.status, 0) << resto.erros.toStdString() << resto.saida.toStdString();
            EXPECT_TRUE(resto.saida.startsWith(QStringLiteral("retorno ")))
                << resto.saida.toStdString();
            EXPECT_EQ(numero(std::string("select count(*) ") + kPendentes), 0);
        }
    }
};

TEST_F(InterrupcaoVisilogCliTest,
       ctrlCBetweenRoutes_keepsTheRoutesBeforeWholeAndTheNextRunTheRest) {
    paraEntreRotas(kUmaVez);
}

TEST_F(InterrupcaoVisilogCliTest,
       aSecondCtrlCBetweenRoutes_endsTheProcessAtOnce_theRouteAtHandNotIn) {
    paraEntreRotas(kDuasVezes);
}

}  // namespace
