// The command line and the host refuse a bad word before they touch
// anything: exit 2, a message on standard error that names the word, nothing
// on standard output. Order lists from a file, the one-line summary of the
// orders missing from the period, demo-data on a template copy and on a
// database that already has companies, and no Qt chatter on standard error.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "platform/db/query.h"

namespace {

using platform::db::Query;

// Cases that are not about dates share this pair: both are real DD/MM/AAAA dates and kDe comes
// before kAte, so the period checks pass and the run goes on to the word under test.
const QString kDe = QStringLiteral("01/01/2000");
const QString kAte = QStringLiteral("31/12/2099");

// Fixture for runs that need more than cli() offers: a one-value look into the database, input
// files in the test's folder, and a runner that takes the program, the environment and the working
// folder. The tests read the database through conexao_ while the programs reach it through the
// text from conninfo().
class ArgumentosCliTest : public CliTest {
protected:
    // Gives the first column of the first row as text, so counts are compared with strings such as
    // "20". No row gives an empty string, which the caller can't tell from an empty value.
    std::string valor(const std::string& sql) {
        Query q(conexao_);
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? std::string() : q.field(0).toString();
    }

    QString grava(const QString& nome, const QByteArray& conteudo) {
        QString caminho = base_.filePath(nome);
        QFile f(caminho);
        // A failed open is recorded but does not stop the helper; the path is still returned. The
        // file closes when f goes out of scope, which flushes the bytes before the caller starts a
        // program that reads them.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
        return caminho;
    }

    // A program run with the environment of the test, minus the variables
    // named, in the folder given (the test's own by default).
    Execucao roda(const QString& programa, const QStringList& argumentos,
                  const QStringList& semVariaveis = {}, const QString& pasta = {}) {
        QProcess p;
        p.setWorkingDirectory(pasta);
        // This is a copy, so removing a variable affects the child and leaves the test process,
        // and the tests that follow in it, as they were.
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        for (const QString& v : semVariaveis) {
            ambiente.remove(v);
        }
        p.setProcessEnvironment(ambiente);
        p.setProgram(programa);
        p.setArguments(argumentos);
        p.start();
        Execucao r;
        // The limit is in milliseconds: 5 * 60 * 1000 is 300000, five minutes, in place of Qt's
        // default of 30 seconds. A program that can't be started ends in the same branch.
        if (!p.waitForStarted() || !p.waitForFinished(5 * 60 * 1000)) {
            // ADD_FAILURE marks the test as failed without leaving it, so the caller goes on with
            // the Execucao as it was constructed, with no output read into it.
            ADD_FAILURE() << programa.toStdString() << " did not run to its end";
            p.kill();
            // The second wait lets the killed process end before p is destroyed; destroying a
            // QProcess that still runs makes Qt print a warning.
            p.waitForFinished();
            return r;
        }
        // QProcess keeps the two channels apart by default, which lets the tests demand an empty
        // standard output while a message is on standard error. Both are decoded as UTF-8 because
        // the expected messages carry accents.
        r.status = p.exitCode();
        r.saida = QString::fromUtf8(p.readAllStandardOutput());
        r.erros = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    QString conninfo() const { return QString::fromStdString(db_->conninfo()); }
};

// Every bad word of every command: exit 2, the word named on standard error
// followed by the command's usage line, nothing on standard output, and the
// database left as it was.
TEST_F(ArgumentosCliTest, badArguments_exitTwoNamingTheArgument) {
    // This path is not created, so reading it fails and the message has to name it.
    const QString semArquivo = base_.filePath(QStringLiteral("nao-existe.txt"));
    const QString ruim = grava(QStringLiteral("ruim.txt"), "101, 102\n103 1o4\n");
    // Separators alone: the file can be read but yields no order, which has its own message, apart
    // from that of an unreadable file.
    const QString vazio = grava(QStringLiteral("vazio.txt"), " ,\n");
    const QString g = QStringLiteral("gerar");
    // One refused command line. The error is compared as a prefix and the usage as a fragment, so
    // either may hold just the beginning of the real line.
    struct Caso {
        QStringList argumentos;
        QString erro;  // on standard error
        QString uso;   // the usage line that follows it
    };
    const auto gerar = [&](const QStringList& resto) {
        return QStringList{
                   g,   QStringLiteral("--empresa"), QStringLiteral("1"), "--de", kDe, "--ate",
                   kAte} +
               resto;
    };
    const QString usoGerar = QStringLiteral("uso: gerar --empresa N");
    const QString usoRetorno = QStringLiteral("uso: retorno --empresa N");
    const QString usoMonit = QStringLiteral("uso: monitoramento --empresa N");
    const QString usoDemo = QStringLiteral("uso: demo-data [--pedidos N]");
    const QString usoGeral = QStringLiteral("uso: cli --db CONNINFO COMANDO");
    // The order of the checks matters here. The demo-data test fills this same fixture, which
    // works only on a database without companies, so company 1 does not exist either. The cases
    // that use it still expect the complaint about their own bad word, so words, and the file of
    // --pedidos, must be checked before the company is looked up. The cases with company 99 have
    // good words and get as far as that lookup.
    const std::vector<Caso> casos = {
        {gerar({"--todos", "--foo"}), "opção desconhecida: --foo", usoGerar},
        {{g, "--empresa", "1", "--de", kDe, "--ate"}, "falta o valor de --ate", usoGerar},
        {{g, "--empresa", "1", "--de", kDe, "--todos"}, "falta --ate", usoGerar},
        {{g, "--de", kDe, "--ate", kAte, "--todos"}, "falta --empresa", usoGerar},
        {{g, "--empresa", "um", "--de", kDe, "--ate", kAte, "--todos"},
         "--empresa: 'um' não é um número inteiro positivo",
         usoGerar},
        {{g, "--empresa", "3abc", "--de", kDe, "--ate", kAte, "--todos"},
         "--empresa: '3abc' não é um número inteiro positivo",
         usoGerar},
        {{g, "--empresa", "20.5", "--de", kDe, "--ate", kAte, "--todos"},
         "--empresa: '20.5' não é um número inteiro positivo",
         usoGerar},
        {{g, "--empresa", "1", "--de", "31/02/2026", "--ate", kAte, "--todos"},
         "--de: '31/02/2026' não é uma data válida (DD/MM/AAAA)",
         usoGerar},
        {{g, "--empresa", "1", "--de", kDe, "--ate", "2026-12-01", "--todos"},
         "--ate: '2026-12-01' não é uma data válida (DD/MM/AAAA)",
         usoGerar},
        {{g, "--empresa", "1", "--de", "10/12/2026", "--ate", "01/12/2026", "--todos"},
         "período invertido: --de 10/12/2026 é depois de --ate 01/12/2026",
         usoGerar},
        {gerar({"--todos", "--empresa", "2"}), "--empresa: informada mais de uma vez", usoGerar},
        {gerar({"--todos", "sobra"}), "argumento inesperado: 'sobra'", usoGerar},
        {gerar({"--todos=sim"}), "--todos: não leva valor", usoGerar},
        {gerar({}), "falta --todos ou --pedidos", usoGerar},
        {gerar({"--todos", "--pedidos", "1"}), "--todos e --pedidos não combinam", usoGerar},
        {gerar({"--pedidos", "--todos"}), "falta o valor de --pedidos", usoGerar},
        {gerar({"--pedidos", "1,x,3"}), "--pedidos: 'x' não é um número de pedido", usoGerar},
        {gerar({"--pedidos", "@" + semArquivo}),
         "--pedidos: não foi possível ler o arquivo " + semArquivo, usoGerar},
        {gerar({"--pedidos", "@" + ruim}),
         "--pedidos: '1o4' (linha 2 de " + ruim + ") não é um número de pedido", usoGerar},
        {gerar({"--pedidos", "@" + vazio}), "--pedidos: o arquivo " + vazio + " não tem pedidos",
         usoGerar},
        {gerar({"--pedidos", "@"}), "--pedidos: falta o nome do arquivo depois de @", usoGerar},
        {{g, "--empresa", "99", "--de", kDe, "--ate", kAte, "--todos"},
         "--empresa: empresa 99 não permitida: não existe no banco",
         usoGerar},
        {{"retorno", "--empresa", "20.5", "--arquivo", ruim},
         "--empresa: '20.5' não é um número inteiro positivo",
         usoRetorno},
        {{"retorno", "--empresa", "1", "--de", "01/11/2026"}, "falta --ate", usoRetorno},
        {{"retorno", "--empresa", "1", "--arquivo", ruim, "--de", "01/11/2026", "--ate",
          "30/11/2026"},
         "--arquivo: não vai com --de e --ate",
         usoRetorno},
        {{"retorno", "--empresa", "1", "--arquivo", ruim, "--foo", "1"},
         "opção desconhecida: --foo",
         usoRetorno},
        {{"retorno", "--empresa", "99", "--arquivo", ruim},
         "--empresa: empresa 99 não permitida: não existe no banco",
         usoRetorno},
        {{"monitoramento", "--empresa", "3abc", "--romaneio", "20", "--operacao", "envia"},
         "--empresa: '3abc' não é um número inteiro positivo",
         usoMonit},
        {{"monitoramento", "--empresa", "3", "--romaneio", "20x", "--operacao", "envia"},
         "--romaneio: '20x' não é um número inteiro positivo",
         usoMonit},
        {{"monitoramento", "--empresa", "3", "--romaneio", "20.5", "--operacao", "envia"},
         "--romaneio: '20.5' não é um número inteiro positivo",
         usoMonit},
        {{"monitoramento", "--empresa", "3", "--romaneio", "20", "--operacao", "apaga"},
         "--operacao: 'apaga' não é envia, resolve nem cancela",
         usoMonit},
        {{"monitoramento", "--empresa", "3", "--romaneio", "20"}, "falta --operacao", usoMonit},
        {{"monitoramento", "--empresa", "99", "--romaneio", "20", "--operacao", "envia"},
         "--empresa: empresa 99 não permitida: não existe no banco",
         usoMonit},
        {{"demo-data", "--pedidos", "5x"},
         "--pedidos: '5x' não é um número inteiro entre 1 e 2147483647",
         usoDemo},
        {{"demo-data", "--pedidos", "0"},
         "--pedidos: '0' não é um número inteiro entre 1 e 2147483647",
         usoDemo},
        {{"demo-data", "--semente", "-1"},
         "--semente: '-1' não é um número inteiro entre 0 e 2147483647",
         usoDemo},
        {{"demo-data", "--pedidos", "9999999999"},
         "--pedidos: '9999999999' não é um número inteiro entre 1",
         usoDemo},
        {{"demo-data", "--pedidos"}, "falta o valor de --pedidos", usoDemo},
        {{"demo-data", "--foo"}, "opção desconhecida: --foo", usoDemo},
        {{"apaga"}, "comando desconhecido: apaga", usoGeral},
        {{"--foo", "gerar"}, "opção desconhecida: --foo", usoGeral},
        {{}, "falta o comando", usoGeral},
        {{"--db", conninfo(), "demo-data"}, "--db: informada mais de uma vez", usoGeral},
    };
    // Joins two counts into one text, such as "0|0", so that a single comparison covers new
    // companies and new session rows alike.
    const std::string antes = valor(
        "select (select count(*) from nimbo_fis.empresa) || '|' || "
        "(select count(*) from nimbo.nimbo_session_sessao)");
    for (const Caso& c : casos) {
        // The checks in the loop don't stop it, so one run can report several failing cases; the
        // trace adds the command line that each failure belongs to.
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        // cli() already passes --db itself, which is why the last case, giving it once more, is
        // refused as repeated, and why the empty case gets as far as the lack of a command.
        const Execucao r = cli(c.argumentos);
        EXPECT_EQ(r.status, 2) << r.erros.toStdString();
        // Matching from the first character also proves that nothing was printed ahead of the
        // message.
        EXPECT_TRUE(r.erros.startsWith(c.erro)) << r.erros.toStdString();
        // The line break in front requires the usage to start a line of its own instead of running
        // on from the error.
        EXPECT_TRUE(r.erros.contains(QStringLiteral("\n") + c.uso)) << r.erros.toStdString();
        EXPECT_TRUE(r.saida.isEmpty()) << r.saida.toStdString();
    }
    // Compared once after all the cases: a difference says that some case wrote to the database,
    // not which one.
    EXPECT_EQ(valor("select (select count(*) from nimbo_fis.empresa) || '|' || "
                    "(select count(*) from nimbo.nimbo_session_sessao)"),
              antes);
}

// demo-data on a copy of the template installs the generator first; on a
// database that already has companies it says what to do and changes
// nothing.
TEST_F(ArgumentosCliTest, demoData_installsTheGeneratorAndNeverFillsADatabaseWithCompanies) {
    // The template brings the generator's schema with it. Dropping it forces demo-data to install
    // it again, which the message checked below confirms.
    db_->exec("drop schema nimbo_demo cascade");
    // A relative folder is kept as an absolute path.
    const QStringList argumentos{QStringLiteral("--db"),       conninfo(),
                                 QStringLiteral("demo-data"),  QStringLiteral("--pedidos"),
                                 QStringLiteral("4"),          QStringLiteral("--pasta"),
                                 QStringLiteral("exportacao/")};
    // Run through roda() because the working folder matters: "exportacao/" is relative and must be
    // resolved against base_.path(). roda() adds no arguments, so the list carries --db.
    const Execucao r = roda(QStringLiteral(CLI_PATH), argumentos, {}, base_.path());
    // A fatal check, since everything after it reads rows and folders that a failed run would not
    // have made.
    ASSERT_EQ(r.status, 0) << r.erros.toStdString();
    EXPECT_TRUE(r.erros.contains(QStringLiteral("instalando o gerador"))) << r.erros.toStdString();
    // No --semente is given, so this also fixes the default seed at 42.
    EXPECT_TRUE(r.saida.contains(QStringLiteral("4 pedidos por empresa (semente 42)")))
        << r.saida.toStdString();
    // Four orders for each of five companies: 4 * 5 = 20. The second run below names the five
    // companies in its message.
    EXPECT_EQ(valor("select count(*) from nimbo_ven.pedido"), "20");
    // The stored path is the absolute base folder plus "exportacao/empresa_2": each company gets a
    // subfolder, and the slash at the end of the argument is not doubled.
    EXPECT_EQ(valor("select caminho_gravacao_arquivo_exp from nimbo_ven.parametros "
                    "where codigo_empresa = 2"),
              base_.filePath(QStringLiteral("exportacao/empresa_2")).toStdString());
    EXPECT_TRUE(QDir(base_.filePath(QStringLiteral("exportacao/empresa_2"))).exists());

    // The same words again, now on a filled database. The status is 1 and not 2 because the
    // arguments are good and it is the state of the database that refuses them.
    const Execucao deNovo = roda(QStringLiteral(CLI_PATH), argumentos, {}, base_.path());
    EXPECT_EQ(deNovo.status, 1);
    EXPECT_TRUE(deNovo.erros.contains(QStringLiteral("o banco já tem 5 empresa(s)")))
        << deNovo.erros.toStdString();
    EXPECT_TRUE(deNovo.erros.contains(QStringLiteral("createdb -T erp_template")))
        << deNovo.erros.toStdString();
    EXPECT_TRUE(deNovo.saida.isEmpty()) << deNovo.saida.toStdString();
    // Still 20; a second fill would have made it 40.
    EXPECT_EQ(valor("select count(*) from nimbo_ven.pedido"), "20");
}

// The host checks its words and the company before it writes a hand-over
// row: a bad one exits 2 naming it and leaves nimbo_session empty.
TEST_F(ArgumentosCliTest, hostWithBadArguments_exitsTwoAndWritesNoHandOverRow) {
    // Unlike the command line's table this one has no usage text, as the host's cases check just
    // the message, which starts with "host: ".
    struct Caso {
        QStringList argumentos;
        QString erro;
    };
    // --localizar and --filtrar are first refused for coming without --captura. The last two cases
    // supply it, so the run reaches the check of the filter's form: 'Campinas' has no equals sign,
    // and '=Campinas' has one but no column before it.
    const std::vector<Caso> casos = {
        {{"--empresa", "abc"}, "host: --empresa: 'abc' não é um número inteiro positivo"},
        {{"--empresa", "3abc"}, "host: --empresa: '3abc' não é um número inteiro positivo"},
        {{"--empresa", "99"}, "host: --empresa: empresa 99 não existe no banco"},
        {{"--idioma", "4"}, "host: --idioma: '4' não é 1 (português), 2 (espanhol) nem 3"},
        {{"--foo"}, "host: opção desconhecida: --foo"},
        {{"--empresa"}, "host: falta o valor de --empresa"},
        {{"--empresa", "1", "--empresa", "2"}, "host: --empresa: informada mais de uma vez"},
        {{"sobra"}, "host: argumento inesperado: 'sobra'"},
        {{"--localizar"}, "host: --localizar só vale com --captura"},
        {{"--nao-modal=1"}, "host: --nao-modal: não leva valor"},
        {{"--filtrar", "cxGridPendentesDBTVColumn3=Campinas"},
         "host: --filtrar só vale com --captura"},
        {{"--captura", QDir::temp().filePath("x.png"), "--filtrar", "Campinas"},
         "host: --filtrar: 'Campinas' não é COLUNA=VALOR"},
        {{"--captura", QDir::temp().filePath("x.png"), "--filtrar", "=Campinas"},
         "host: --filtrar: '=Campinas' não é COLUNA=VALOR"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        const Execucao r = roda(QStringLiteral(HOST_PATH),
                                QStringList{QStringLiteral("--db"), conninfo()} + c.argumentos);
        EXPECT_EQ(r.status, 2) << r.erros.toStdString();
        EXPECT_TRUE(r.erros.startsWith(c.erro)) << r.erros.toStdString();
        EXPECT_TRUE(r.saida.isEmpty()) << r.saida.toStdString();
    }
    // Checked after all the cases against zero itself, not against an earlier count, so it also
    // requires that the fixture starts with no session rows.
    EXPECT_EQ(valor("select count(*) from nimbo.nimbo_session_sessao"), "0");

    // Help is asked for without --db, so it has to work with no database, and it goes to standard
    // output with status 0.
    const Execucao ajuda = roda(QStringLiteral(HOST_PATH), {QStringLiteral("--help")});
    EXPECT_EQ(ajuda.status, 0);
    for (const char* opcao : {"--db", "--idioma", "--empresa", "--nao-modal", "--biblioteca",
                              "--captura", "--apos", "--localizar", "--filtrar"}) {
        EXPECT_TRUE(ajuda.saida.contains(QString::fromLatin1(opcao))) << opcao;
    }
}

// The same tools on a database already filled with the demonstration data, for tests that need
// real companies and orders.
class ArgumentosDemoCliTest : public ArgumentosCliTest {
protected:
    void SetUp() override {
        ArgumentosCliTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this check
        // the demo data would be generated on a fixture that was only partly built.
        if (HasFatalFailure()) {
            return;
        }
        geraDemo();
    }

    // Takes every order of the company, whatever its state, so the result may hold orders that the
    // period's list leaves out. Callers must not expect all of them to be ticked.
    QStringList pedidosDaEmpresa(int empresa) {
        Query q(conexao_);
        q.setSql(
            "select sequencial_pedido from nimbo_ven.pedido where codigo_empresa = :E "
            "order by sequencial_pedido");
        q.setParam("E", platform::Value(empresa));
        q.open();
        QStringList out;
        for (; !q.eof(); q.next()) {
            out << QString::number(q.field(0).toInt());
        }
        return out;
    }
};

// The lines of standard error that mention orders missing from the list.
QStringList linhasForaDaLista(const QString& erros) {
    // Returns the matching lines themselves, so a test can check both how many there are and what
    // they say; one summary line means a list of size 1.
    QStringList out;
    for (const QString& l : erros.split('\n')) {
        if (l.contains(QStringLiteral("lista do período"))) {
            out << l;
        }
    }
    return out;
}

// --pedidos @FILE reads commas, spaces and line breaks; the orders that are
// not on the period's list are summed up in one line; standard error holds
// the module's lines and nothing of Qt's own, even without a runtime folder.
TEST_F(ArgumentosDemoCliTest, gerarWithOrdersFromAFile_ticksThoseOnTheListAndSumsUpTheRest) {
    const QStringList daEmpresa = pedidosDaEmpresa(3);
    // With no orders of its own the company could have nothing ticked, and the checks below would
    // fail for a reason unrelated to reading the file.
    ASSERT_FALSE(daEmpresa.isEmpty());
    QStringList estranhos;
    // Twelve numbers, 900000001 to 900000012, meant to match no order. Being more than ten, they
    // are enough to make the summary cut its list short, even if every order of the company is
    // ticked.
    for (int i = 1; i <= 12; ++i) {
        estranhos << QString::number(900000000 + i);
    }
    // One file mixes the separators: a comma with a Windows line break between the company's
    // orders, a plain line break after them, and spaces between the foreign numbers.
    const QString arquivo =
        grava(QStringLiteral("pedidos.txt"),
              (daEmpresa.join(QStringLiteral(",\r\n")) + QStringLiteral("\n") + estranhos.join(' '))
                  .toUtf8());
    // On Linux, Qt warns on standard error when XDG_RUNTIME_DIR is unset. Removing it provokes
    // that warning, so the noise check at the end has something to catch.
    const Execucao r = roda(
        QStringLiteral(CLI_PATH),
        {QStringLiteral("--db"), conninfo(), QStringLiteral("gerar"), QStringLiteral("--empresa"),
         QStringLiteral("3"), QStringLiteral("--de"), kDe, QStringLiteral("--ate"), kAte,
         QStringLiteral("--pedidos"), QStringLiteral("@") + arquivo},
        {QStringLiteral("XDG_RUNTIME_DIR")});
    ASSERT_EQ(r.status, 0) << r.erros.toStdString();
    EXPECT_FALSE(r.arquivos().isEmpty());

    // The number of ticked orders is read from the program's own message, because how many of the
    // company's orders are on the list depends on the demo data.
    const QRegularExpressionMatch marcados =
        QRegularExpression(QStringLiteral("pedidos marcados: (\\d+)")).match(r.erros);
    ASSERT_TRUE(marcados.hasMatch()) << r.erros.toStdString();
    const int nMarcados = marcados.captured(1).toInt();
    EXPECT_GT(nMarcados, 0);
    const QStringList fora = linhasForaDaLista(r.erros);
    ASSERT_EQ(fora.size(), 1) << r.erros.toStdString();
    // Every order of the file is either ticked or counted here.
    const int nFora = static_cast<int>(daEmpresa.size() + estranhos.size()) - nMarcados;
    EXPECT_TRUE(fora.front().startsWith(QString::number(nFora) +
                                        QStringLiteral(" pedidos não estão na lista do período: ")))
        << fora.front().toStdString();
    // The line names ten orders and counts the rest. With 30 orders in the company and 25 ticked,
    // 30 + 12 - 25 = 17 are left out, so it starts with 17 and ends with "e mais 7".
    EXPECT_TRUE(fora.front().endsWith(QStringLiteral(" e mais ") + QString::number(nFora - 10)))
        << fora.front().toStdString();

    // Fragments of messages that Qt and its platform plugins are known to print. Each is searched
    // for in the whole of standard error.
    for (const char* ruido :
         {"propagateSizeHints", "XDG_RUNTIME_DIR", "QStandardPaths", "This plugin", "qt.qpa"}) {
        EXPECT_FALSE(r.erros.contains(QString::fromLatin1(ruido))) << r.erros.toStdString();
    }
}

// 15,000 orders none of which is on the list: one line, exit 1, nothing
// written.
TEST_F(ArgumentosDemoCliTest, gerarWithNoListedOrderOnTheList_failsWithOneSummaryLine) {
    // The numbers run from 800000001 to 800015000 in rising order, and the summary is expected to
    // name the first ten in the order of the file.
    QStringList estranhos;
    for (int i = 1; i <= 15000; ++i) {
        estranhos << QString::number(800000000 + i);
    }
    const QString arquivo = grava(QStringLiteral("estranhos.txt"), estranhos.join('\n').toUtf8());
    const Execucao r =
        cli({QStringLiteral("gerar"), QStringLiteral("--empresa"), QStringLiteral("1"),
             QStringLiteral("--de"), kDe, QStringLiteral("--ate"), kAte,
             QStringLiteral("--pedidos"), QStringLiteral("@") + arquivo});
    EXPECT_EQ(r.status, 1) << r.erros.toStdString();
    // Comparing with a list of one element checks the text and also that there is no second such
    // line. The ten orders named and the 14990 counted make up the 15000.
    EXPECT_EQ(linhasForaDaLista(r.erros),
              QStringList{QStringLiteral(
                  "15000 pedidos não estão na lista do período: 800000001, 800000002, 800000003, "
                  "800000004, 800000005, 800000006, 800000007, 800000008, 800000009, 800000010 "
                  "e mais 14990")})
        << r.erros.toStdString();
    // The words are well formed, so this is a failed run with status 1 and not a bad argument with
    // status 2.
    EXPECT_TRUE(r.erros.contains(QStringLiteral("nenhum pedido marcado"))) << r.erros.toStdString();
    // A bound on the whole of standard error: it catches one message per order even if its wording
    // escaped the filter above.
    EXPECT_LT(r.erros.count('\n'), 10) << r.erros.toStdString();
    EXPECT_TRUE(r.saida.isEmpty()) << r.saida.toStdString();
}

// A company that exists but that the user may not work with is a bad
// argument too, for every command that takes one.
TEST_F(ArgumentosDemoCliTest, companyTheUserMayNotUse_isABadArgument) {
    // Takes the right away from every user, so it doesn't matter which one the program runs as.
    // The company itself stays, which is what sets this message apart from "não existe no banco".
    db_->exec("delete from nimbo.usuario_empresa where codigo_empresa = 2");
    // The content is no real return file. It is enough that the file exists, because the company
    // must be refused before its content matters.
    const QString arquivo = grava(QStringLiteral("r.txt"), "x");
    // All the other words are valid, so the company is the one thing left to refuse.
    const std::vector<QStringList> casos = {
        {"gerar", "--empresa", "2", "--de", kDe, "--ate", kAte, "--todos"},
        {"retorno", "--empresa", "2", "--arquivo", arquivo},
        {"monitoramento", "--empresa", "2", "--romaneio", "1", "--operacao", "envia"},
    };
    for (const QStringList& c : casos) {
        SCOPED_TRACE(c.join(' ').toStdString());
        const Execucao r = cli(c);
        EXPECT_EQ(r.status, 2) << r.erros.toStdString();
        // The prefix stops just before the user's name, which the test does not fix.
        EXPECT_TRUE(
            r.erros.startsWith(QStringLiteral("--empresa: empresa 2 não permitida ao usuário ")))
            << r.erros.toStdString();
        EXPECT_TRUE(r.saida.isEmpty()) << r.saida.toStdString();
    }
    // The refused commands must leave no file in the company's export folder. A folder that does
    // not exist also gives an empty list and passes.
    EXPECT_TRUE(QDir(pasta(2)).entryList(QDir::Files).isEmpty());
}

}  // namespace
