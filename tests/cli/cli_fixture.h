#pragma once

// The command line run as a program against a fresh database with the demo
// data's functions loaded.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "sim/nfe.h"
#include "testdb.h"

namespace clitest {

// The server clock of every session of the test database, the demo data's
// included; it names the files of a run.
inline constexpr int kPedidosPorEmpresa = 30;
inline const char* const kAgora = "2026-03-31 10:00:00";
inline std::string leArquivo(const std::string& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Execucao {
    int status = -1;
    QString saida;
    QString erros;
    // The files listed on standard output.
    QStringList arquivos() const { return saida.split('\n', Qt::SkipEmptyParts); }
};

// A fresh database with the demo data generator loaded, and the command
// line run against it.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(base_.isValid());
        db_ = std::make_unique<testsupport::TestDatabase>("cli");
        db_->exec("ALTER DATABASE \"" + db_->name() + "\" SET nimbo.sysdate_fixa = '" + kAgora +
                  "'");
        db_->exec(leArquivo(std::string(ERPDB_DIR) + "/demo_data.sql"));
        conexao_.setParams({"SERVER NAME=" + db_->conninfo()});
        conexao_.open();
    }

    void TearDown() override {
        conexao_.close();
        db_.reset();
    }

    // The demo data of five companies (one per layout code) with 30 orders
    // each, and their export folders, as ./run makes them.
    void geraDemo() {
        platform::db::Query q(conexao_);
        q.setSql("select nimbo_demo.gerar_dados(:S::integer, :N::integer, :P)");
        q.setParam("S", platform::Value(7));
        q.setParam("N", platform::Value(kPedidosPorEmpresa));
        q.setParam("P", platform::Value(base_.path().toStdString()));
        q.open();
        for (int e = 1; e <= 5; ++e) {
            ASSERT_TRUE(QDir().mkpath(pasta(e)));
        }
        // The companies ask the test's own NF-e middleware, whose slow
        // answers outlast the command line's time-out (see cli()).
        nfe_.setSlowReplyMs(3000);
        if (!nfe_.running()) {
            nfe_.start();
        }
        db_->exec("update nimbo_nfe.parametros set edoc_host = '127.0.0.1', edoc_porta = '" +
                  std::to_string(nfe_.port()) + "'");
    }

    QString pasta(int empresa) const {
        return base_.path() + QStringLiteral("/empresa_") + QString::number(empresa);
    }

    // `enquantoRoda`, when given, runs on a thread of its own with the
    // program's process id while the program runs (to signal it).
    Execucao cli(const QStringList& argumentos,
                 const std::function<void(qint64 pid)>& enquantoRoda = {}) {
        QProcess p;
        preparaCli(p, argumentos);
        p.start();
        Execucao r;
        std::thread paralelo;
        if (enquantoRoda && p.waitForStarted()) {
            paralelo = std::thread(enquantoRoda, p.processId());
        }
        const bool terminou = p.waitForStarted() && p.waitForFinished(10 * 60 * 1000);
        if (paralelo.joinable()) {
            paralelo.join();
        }
        if (!terminou) {
            ADD_FAILURE() << "cli did not run to its end: " << argumentos.join(' ').toStdString();
            p.kill();
            p.waitForFinished();
            return r;
        }
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << argumentos.join(' ').toStdString();
        r.status = p.exitCode();
        r.saida = QString::fromUtf8(p.readAllStandardOutput());
        r.erros = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // The command line with its arguments and settings, not started.
    void preparaCli(QProcess& p, const QStringList& argumentos) {
        // Settings of the module: a short wait for the NF-e middleware.
        const QString ini = base_.path() + QStringLiteral("/integracao_roteirizacao.ini");
        if (!QFile::exists(ini)) {
            QFile f(ini);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[Sefaz]\nTempoLimiteMs=1000\n");
        }
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("INTEGRACAO_ROTEIRIZACAO_INI"), ini);
        p.setProcessEnvironment(ambiente);
        p.setProgram(QStringLiteral(CLI_PATH));
        p.setArguments(
            QStringList{QStringLiteral("--db"), QString::fromStdString(db_->conninfo())} +
            argumentos);
    }

    // The first column of the first row of a query on the test's connection
    // ("" without rows).
    std::string valor(const std::string& sql) {
        platform::db::Query q(conexao_);
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? std::string() : q.field(0).toString();
    }

    QTemporaryDir base_;
    sim::NfeSimulator nfe_;
    std::unique_ptr<testsupport::TestDatabase> db_;
    platform::db::Connection conexao_;
};

// The same with the demo data of five companies generated.
class CliDemoTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        geraDemo();
    }
};

}  // namespace clitest

using clitest::CliDemoTest;
using clitest::CliTest;
using clitest::Execucao;
using clitest::kAgora;
using clitest::kPedidosPorEmpresa;
using clitest::leArquivo;
