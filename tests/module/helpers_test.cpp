/*
 * Checks the data layer's helper functions against a real database, the text replacement on its
 * own, and the export of a grid to a spreadsheet with scripted dialogs in place of a user. Each
 * database suite shares one database among its tests, while every test gets its own connection.
 * Rows written by one test therefore stay for the next, which is why the tests use different
 * company codes, but session settings end with the test that made them. Statements that must
 * affect the helpers' session go through scalar, which runs on the same connection the helpers
 * receive.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>
#include <string>

#include "data/datamodule_library.h"
#include "fixture.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/scripted_dialogs.h"

using namespace integracao;
using platform::DateTime;
using platform::Value;
using platform::ui::ScriptedDialogs;

class HelpersTest : public ModuleDbTest {};

TEST_F(HelpersTest, nomeEmpresa_allForCodesUpToZeroWithoutTouchingTheDatabase) {
    Connection offline;  // no parameters: any statement would fail to log in
    EXPECT_EQ(NomeEmpresa(offline, 0), "<Todas>");
    EXPECT_EQ(NomeEmpresa(offline, -3), "<Todas>");
    // Still not connected after both calls, so zero and negative codes are answered without a
    // login.
    EXPECT_FALSE(offline.connected());

    db_->exec(
        "insert into nimbo_fis.empresa (codigo_empresa, razao_social, cgc) values "
        "(901, 'Distribuidora São João Ltda', '11.222.333/0001-81')");
    // The name comes back in upper case, accented letters included: "São João" becomes "SÃO JOÃO".
    EXPECT_EQ(NomeEmpresa(conn_, 901), "DISTRIBUIDORA SÃO JOÃO LTDA");
    // An unknown company gives an empty name, not an exception.
    EXPECT_EQ(NomeEmpresa(conn_, 902), "");
}

TEST_F(HelpersTest, userCompanyAndServerClock) {
    EXPECT_EQ(UsuarioBanco(conn_), "postgres");
    EXPECT_EQ(std::to_string(CodigoUsuarioBanco(conn_)), scalar("select nimbo.uid()"));
    EXPECT_EQ(EmpresaAtual(conn_), 1);  // the default of a fresh session
    scalar("select nimbo.pkg_nimbo_set_empresa(5)");
    EXPECT_EQ(EmpresaAtual(conn_), 5);
    // The last argument, false, makes the setting last for the session and not just for the
    // current transaction, so the next call still sees the fixed clock.
    scalar("select set_config('nimbo.sysdate_fixa', '2026-12-15 10:00:00', false)");
    EXPECT_EQ(DataHoraServidor(conn_).toIso(), "2026-12-15 10:00:00");
}

TEST_F(HelpersTest, buscaValorCampo_bindsTheKeyAndRejectsNamesThatAreNotIdentifiers) {
    db_->exec(
        "insert into nimbo_fis.empresa (codigo_empresa, razao_social, cgc, cidade) values "
        "(911, 'Empresa A', '1', 'Curitiba'), (912, 'Empresa B', '2', 'Londrina')");
    EXPECT_EQ(
        BuscaValorCampo(conn_, "nimbo_fis.empresa", "cidade", "codigo_empresa", "", 911).toString(),
        "Curitiba");
    EXPECT_TRUE(
        BuscaValorCampo(conn_, "nimbo_fis.empresa", "cidade", "codigo_empresa", "", 999).isNull());
    // The extra condition is added to the key, not used in its place: 911 is "Empresa A", so the
    // filter leaves no row, while 912 below meets both.
    EXPECT_TRUE(BuscaValorCampo(conn_, "nimbo_fis.empresa", "cidade", "codigo_empresa",
                                "razao_social like 'Empresa B%'", 911)
                    .isNull());
    EXPECT_EQ(BuscaValorCampo(conn_, "nimbo_fis.empresa", "cidade", "codigo_empresa",
                              "razao_social like 'Empresa B%'", 912)
                  .toString(),
              "Londrina");
    // a key value is data, never SQL
    EXPECT_TRUE(
        BuscaValorCampo(conn_, "nimbo_fis.empresa", "cidade", "razao_social", "", "x' or '1'='1")
            .isNull());
    // A table name cannot be bound as a parameter, so it has to be checked before it enters the
    // statement. A second statement, three name parts, an empty name, a leading digit and a
    // comment mark must each be refused.
    for (const char* tabela : {"nimbo_fis.empresa; drop table x", "a.b.c", "", "1abc", "t--"}) {
        EXPECT_THROW(BuscaValorCampo(conn_, tabela, "cidade", "codigo_empresa", "", 1),
                     std::invalid_argument)
            << tabela;
    }
    EXPECT_THROW(ValorConfiguracao(conn_, "versao_banco from x --"), std::invalid_argument);
}

TEST_F(HelpersTest, valorConfiguracao_nullOnAnEmptyTable) {
    db_->exec("delete from nimbo.config_nimbo");
    EXPECT_TRUE(ValorConfiguracao(conn_, "versao_banco").isNull());
    db_->exec("insert into nimbo.config_nimbo (id_config, versao_banco) values (1, '15.2')");
    EXPECT_EQ(ValorConfiguracao(conn_, "VERSAO_BANCO").toString(), "15.2");
}

TEST_F(HelpersTest, proximoValorSequence_trimsTheNameInTheStatementAndTheMessage) {
    db_->exec("create sequence nimbo.seq_teste start 41");
    // Both spellings draw from the same sequence: it starts at 41, so the padded name gets 41 and
    // the upper-case one 42.
    EXPECT_DOUBLE_EQ(ProximoValorSequence(conn_, "  nimbo.seq_teste "), 41.0);
    EXPECT_DOUBLE_EQ(ProximoValorSequence(conn_, "NIMBO.SEQ_TESTE"), 42.0);
    for (const char* nome : {" nimbo.nao_existe ", "x'); drop table y; --"}) {
        try {
            ProximoValorSequence(conn_, nome);
            FAIL() << nome;
        } catch (const std::runtime_error& e) {
            const std::string limpo = QString(nome).trimmed().toStdString();
            EXPECT_EQ(std::string(e.what()), "Sequence " + limpo + " não existe!");
        }
    }
}

// "não existe" is the server's answer about the name only: a session that is
// gone, or a sequence the user may not use, is reported as what it is.
TEST_F(HelpersTest, proximoValorSequence_saysNaoExisteOnlyWhenTheServerSaysSo) {
    // Roles belong to the server and not to the database, so one left by an interrupted run may
    // already exist, and the block accepts that. Usage on the schema is granted so that the
    // refusal tested below comes from the sequence itself.
    db_->exec(
        "create sequence nimbo.seq_privada;"
        "do $$ begin create role teste_sem_direito_seq; "
        "exception when duplicate_object then null; end $$;"
        "grant usage on schema nimbo to teste_sem_direito_seq");
    // Single and multiple draws go through the same cases, since both must tell a missing name
    // from other errors.
    const std::function<void(const std::string&)> sorteios[] = {
        [this](const std::string& n) { ProximoValorSequence(conn_, n); },
        [this](const std::string& n) { ProximosValoresSequence(conn_, n, 3); },
    };
    for (const auto& sorteia : sorteios) {
        // A sequence that is not there, in a schema that is, or not.
        for (const char* nome : {"nimbo_ven.sq_nao_existe", "esquema_ausente.sq_pedido"}) {
            try {
                sorteia(nome);
                ADD_FAILURE() << nome;
            } catch (const platform::db::DbError& e) {
                ADD_FAILURE() << nome << ": " << e.what();
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()), std::string("Sequence ") + nome + " não existe!");
            }
        }
        // A sequence the session's user may not use.
        scalar("select set_config('role', 'teste_sem_direito_seq', false)");
        try {
            sorteia("nimbo.seq_privada");
            ADD_FAILURE() << "nextval without the privilege";
        } catch (const platform::db::DbError& e) {
            // 42501 is PostgreSQL's code for insufficient privilege. The session survives such an
            // error, so it must not be reported as a lost connection.
            EXPECT_EQ(e.sqlstate(), "42501") << e.what();
            EXPECT_FALSE(e.connectionLost());
        }
        // Returns to the session's own user before the next pass; otherwise its missing-name cases
        // would run with the restricted role and could fail for lack of privilege instead.
        scalar("select set_config('role', 'none', false)");
    }
    // The schema grant has to go first, because PostgreSQL refuses to drop a role that still holds
    // privileges.
    db_->exec("drop owned by teste_sem_direito_seq; drop role teste_sem_direito_seq");

    // The session ended from another connection: the loss, not a missing sequence.
    PGconn* outra = PQconnectdb(db_->conninfo().c_str());
    ASSERT_EQ(PQstatus(outra), CONNECTION_OK);
    // host_ is the handle conn_ adopted, so this ends the session under test. The 30000 ms timeout
    // makes the server wait for the process to end, so the draws below do not race with a session
    // still alive.
    PQclear(PQexec(
        outra, ("select pg_terminate_backend(" + std::to_string(PQbackendPID(host_)) + ", 30000)")
                   .c_str()));
    PQfinish(outra);
    for (const auto& sorteia : sorteios) {
        try {
            sorteia("NIMBO_VEN.SQ_PEDIDO_INTEGRACAO");
            ADD_FAILURE() << "nextval on a terminated session";
        } catch (const platform::db::DbError& e) {
            EXPECT_TRUE(e.connectionLost()) << e.what();
        }
    }
    EXPECT_TRUE(conn_.lost());
}

TEST_F(HelpersTest, clausulaIn_choosesTheColumnByKindAndRefusesOthersBeforeWriting) {
    LimpaClausulaIn(conn_, 1);
    InsereClausulaIn(conn_, 1, 42);
    InsereClausulaIn(conn_, 1, 2.5);
    InsereClausulaIn(conn_, 1, DateTime::fromParts(2026, 12, 15, 8, 30, 0));
    InsereClausulaIn(conn_, 1, std::string("ABC"));
    InsereClausulaIn(conn_, 1, Value(std::int64_t{7}));
    // Each row is written as number|text|date with "-" for null, which shows that a value fills
    // just the column of its kind. Sorting by number puts 2.5, 7 and 42 first, whatever the
    // insertion order, then the text, then the date.
    EXPECT_EQ(scalar("select string_agg(coalesce(numero::text, '-') || '|' || "
                     "coalesce(caracter, '-') || '|' || coalesce(data::text, '-'), ';' "
                     "order by numero nulls last, caracter nulls last) from nimbo.clausula_in "
                     "where chave = 1"),
              "2.5|-|-;7|-|-;42|-|-;-|ABC|-;-|-|2026-12-15 08:30:00");

    EXPECT_THROW(InsereClausulaIn(conn_, 2, true), std::invalid_argument);
    EXPECT_THROW(InsereClausulaIn(conn_, 2, std::int64_t{42}), std::invalid_argument);
    EXPECT_THROW(InsereClausulaIn(conn_, 2, Value()), std::invalid_argument);
    // 2^40 does not fit in 32 bits and is refused, although the 7 in the same kind of Value was
    // accepted above.
    EXPECT_THROW(InsereClausulaIn(conn_, 2, Value(std::int64_t{1} << 40)), std::invalid_argument);
    try {
        InsereClausulaIn(conn_, 2, true);
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Tipo de dado inválido!");
    }
    // No row under key 2 shows that the refusals came before any insert.
    EXPECT_EQ(scalar("select count(*) from nimbo.clausula_in where chave = 2"), "0");

    LimpaClausulaIn(conn_, 1);
    EXPECT_EQ(scalar("select count(*) from nimbo.clausula_in where chave = 1"), "0");
}

TEST(SubstituiTexto, scansLeftToRightWithoutOverlaps) {
    struct Case {
        const char *texto, *antigo, *novo, *esperado;
    };
    // In the first case "aa" matches at position 0 and the scan resumes at position 2, leaving a
    // single "a": the result is "ba". An empty search text changes nothing.
    const Case cases[] = {
        {"aaa", "aa", "b", "ba"},
        {"abc", "", "x", "abc"},
        {"a-b-c", "-", "--", "a--b--c"},  // inserted text is not scanned again
        {"Aa", "a", "x", "Ax"},           // case-sensitive
        {"", "a", "b", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SubstituiTexto(c.texto, c.antigo, c.novo), c.esperado) << c.texto;
    }
}

class GridExportTest : public ModuleDbTest {
protected:
    void SetUp() override {
        ModuleDbTest::SetUp();
        // Turns a failure reported by the scripted dialogs into a failure of the running test.
        dialogs_.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        query_ = std::make_unique<platform::db::Query>(conn_);
        query_->setSql(
            "select * from (values (1, 'Mercado Sol', 10.5::numeric(15,3), "
            "timestamp '2026-12-01 00:00:00')) t(pedido, cliente, peso, data)");
        query_->open();
        grid_.setQuery(query_.get());
        grid_.addColumn("c1", "pedido", "Pedido");
        grid_.addColumn("c2", "cliente", "Cliente");
        // The final false hides this column, which the export must then leave out.
        grid_.addColumn("c3", "peso", "Peso", false);
        grid_.addColumn("c4", "data", "Data");
    }
    void TearDown() override {
        // Order matters: the grid lets go of the query before it is destroyed, and the query goes
        // before the base class detaches and closes the connection it uses.
        grid_.setQuery(nullptr);
        query_.reset();
        ModuleDbTest::TearDown();
    }
    QTemporaryDir dir_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<platform::db::Query> query_;
    platform::ui::DataGrid grid_;
};

TEST_F(GridExportTest, cancelOrRefusingToOverwriteEndsSilently) {
    // An empty path stands for a cancelled save dialog.
    dialogs_.expectSaveFile("");
    ExportaGridExcel(grid_, dialogs_);
    const QString existente = dir_.filePath("ja.xlsx");
    QFile f(existente);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    dialogs_.expectSaveFile(existente).expectConfirm(false,
                                                     "Arquivo já existe. Deseja substituí-lo?");
    ExportaGridExcel(grid_, dialogs_);
    QFile back(existente);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    // The old content is intact, so refusing the overwrite left the file alone.
    EXPECT_EQ(back.readAll(), QByteArray("old"));
    EXPECT_TRUE(dialogs_.verifyDone());
}

TEST_F(GridExportTest, extensionDecidesTheFormatAndOthersAreRefused) {
    struct Case {
        const char* name;
        QByteArray magic;
    };
    // The first four bytes tell the real format whatever the name says: a zip container for xlsx,
    // an OLE compound file for xls. "b.XLS" shows that the case of the extension does not matter.
    const Case cases[] = {{"a.xlsx", QByteArray("PK\x03\x04", 4)},
                          {"b.XLS", QByteArray("\xD0\xCF\x11\xE0", 4)},
                          {"c.xls", QByteArray("\xD0\xCF\x11\xE0", 4)},
                          {"d", QByteArray("PK\x03\x04", 4)}};  // the selected type's extension
    for (const auto& c : cases) {
        dialogs_.expectSaveFile(dir_.filePath(c.name))
            .expectInformation("Exportação do grid concluída.");
        ExportaGridExcel(grid_, dialogs_);
        QString written = dir_.filePath(c.name);
        // For "d", typed without an extension, the export appends ".XLSX" in upper case, which
        // matters on a case-sensitive file system.
        if (!QFile::exists(written)) {
            written += ".XLSX";
        }
        QFile f(written);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << written.toStdString();
        EXPECT_EQ(f.read(4), c.magic) << c.name;
    }
    // the grid as shown: captions and rows of the visible columns only
    QProcess unzip;
    // An xlsx file is a zip archive that keeps its texts in this entry; the test needs the unzip
    // program on the machine.
    unzip.start("unzip", {"-p", dir_.filePath("a.xlsx"), "xl/sharedStrings.xml"});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QString strings = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(strings.contains("Pedido") && strings.contains("Mercado Sol") &&
                strings.contains("Data"))
        << strings.toStdString();
    EXPECT_FALSE(strings.contains("Peso")) << "a hidden column was exported";
    dialogs_.expectSaveFile(dir_.filePath("e.csv"));
    try {
        ExportaGridExcel(grid_, dialogs_);
        FAIL() << "csv accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Extensão de arquivo não suportada!");
    }
    // The unsupported extension is refused before a file is created.
    EXPECT_FALSE(QFile::exists(dir_.filePath("e.csv")));
    EXPECT_TRUE(dialogs_.verifyDone());
}
