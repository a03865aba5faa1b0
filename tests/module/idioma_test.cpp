#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "fixture.h"
#include "forms/erro.h"
#include "module/janelas.h"
#include "module/modulo.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/scripted_dialogs.h"
#include "workspace/aba_pendentes.h"
#include "workspace/integracao_pedidos_roteirizacao.h"

using namespace integracao;
using platform::DateTime;
using platform::ui::ScriptedDialogs;

namespace {

// The texts one language shows in the places the tests look at.
struct TextosIdioma {
    int idioma;
    const char* titulo;         // workspace window
    const char* abaPendentes;   // tab of the pending orders
    const char* botaoGerar;     // tool button B_Gerar
    const char* botaoSair;      // tool button B_Sair of every work window
    const char* colunaCliente;  // grid column RAZAO_SOCIAL of the pending orders
    const char* tituloErro;     // error window, created before DBSync
    const char* avisoRelogio;   // warning of the modal entry when the clocks disagree
    const char* botaoSalvarQt;  // Qt's own standard button (file dialogs)
};

const TextosIdioma kPortugues{
    1,           "Integração Roteirização",
    "Pendentes", "&Gerar",
    "&Sair",     "Razão Social",
    "Mensagem",  "Data/hora do servidor é muito diferente do computador local.",
    "Salvar"};
const TextosIdioma kEspanhol{2,
                             "Integración de ruteo",
                             "Pendientes",
                             "&Generar",
                             "&Salir",
                             "Razón social",
                             "Mensaje",
                             "La fecha/hora del servidor es muy diferente de la del equipo local.",
                             "Guardar"};
const TextosIdioma kIngles{
    3,         "Routing integration",
    "Pending", "&Generate",
    "E&xit",   "Company name",
    "Message", "The server date/time is very different from the local computer's.",
    "Save"};

}  // namespace

// The module as the host drives it: hand-over rows with the language, DBSync,
// then the workspace. The local clock is a day off the server's, so the modal
// entry refuses with its warning instead of blocking.
class IdiomaTest : public ModuleDbTest {
protected:
    void SetUp() override {
        ModuleDbTest::SetUp();
        dialogs_.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        conn_.exec("delete from nimbo.nimbo_session");
        modulo_ = std::make_unique<Modulo>(
            dialogs_, [] { return DateTime::now().addDays(1.0); }, ConfiguracaoModulo{});
        instalaJanelas(*modulo_);
        modulo_->dataModule().definePastaTraducoes(QStringLiteral(ERP_TRANSLATIONS_DIR));
    }
    void TearDown() override {
        delete modulo_->F_IntegracaoPedidosRoteirizacao.data();
        modulo_.reset();
        EXPECT_TRUE(dialogs_.verifyDone());
        ModuleDbTest::TearDown();
    }

    void sincroniza(int idioma) {
        conn_.exec(
            "insert into nimbo.nimbo_session (name, c_value, n_value) values "
            "('*BDE*LANGUAGE', '" +
            std::to_string(idioma) + "', 1)");
        modulo_->DBSync(host_);
        // Windows that already exist hear of the change through the event loop.
        QCoreApplication::processEvents();
    }

    TF_IntegracaoPedidosRoteirizacao& abreWorkspace() {
        delete modulo_->F_IntegracaoPedidosRoteirizacao.data();
        modulo_->Ex_F_IntegracaoPedidosRoteirizacao(false);
        auto* janela = workspaceAberto(*modulo_);
        EXPECT_NE(janela, nullptr);
        return *janela;
    }

    void confereTextos(const TextosIdioma& t) {
        SCOPED_TRACE("language " + std::to_string(t.idioma));
        EXPECT_EQ(modulo_->dataModule().idioma(), t.idioma);
        TF_IntegracaoPedidosRoteirizacao& janela = abreWorkspace();
        EXPECT_EQ(janela.windowTitle(), QString::fromUtf8(t.titulo));
        EXPECT_EQ(janela.pgPedidos->tabText(janela.pgPedidos->indexOf(janela.tabPedidoPendente)),
                  QString::fromUtf8(t.abaPendentes));
        EXPECT_EQ(janela.B_Gerar->text(), QString::fromUtf8(t.botaoGerar));
        EXPECT_EQ(janela.B_Sair->text(), QString::fromUtf8(t.botaoSair));
        platform::ui::DataGrid& grade = *janela.cxGridPendentes;
        const int coluna = grade.columnForField(QStringLiteral("RAZAO_SOCIAL"));
        ASSERT_GE(coluna, 0);
        EXPECT_EQ(grade.column(coluna).options.caption, QString::fromUtf8(t.colunaCliente));
        EXPECT_EQ(modulo_->F_Erro->windowTitle(), QString::fromUtf8(t.tituloErro));
        // Qt's own dialogs speak the user's language, Portuguese included.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Save"),
                  QString::fromUtf8(t.botaoSalvarQt));
        delete &janela;
        dialogs_.expectWarning(t.avisoRelogio);
        modulo_->Ex_F_IntegracaoPedidosRoteirizacao(true);
    }

    ScriptedDialogs dialogs_;
    std::unique_ptr<Modulo> modulo_;
};

TEST_F(IdiomaTest, languageHandedOver_windowsAndMessagesFollowItAndBackToPortuguese) {
    for (const TextosIdioma* t : {&kEspanhol, &kIngles, &kPortugues, &kIngles}) {
        sincroniza(t->idioma);
        EXPECT_EQ(modulo_->dataModule().traducaoCarregada(), t->idioma != 1);
        confereTextos(*t);
    }
}

// On the Ravex layout the Gerar button reads "Enviar" in the user's language,
// and the command still tells the sending mode by it: with nothing ticked it
// warns in that language, and neither asks to generate nor writes a file.
TEST_F(IdiomaTest, ravexLayoutInEveryLanguage_gerarTakesTheSendingPath) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // A Ravex company of this test's own; the suite's database is shared, so
    // it goes again at the end.
    db_->exec(
        "insert into nimbo_fis.empresa (codigo_empresa, razao_social, cgc) values "
        "(41, 'ALIMENTOS RAVEX', '41.000.000/0001-41'); "
        "insert into nimbo.usuario_empresa (usuario, codigo_empresa) values (session_user, 41)");
    struct Remove {
        testsupport::TestDatabase* db;
        ~Remove() {
            db->exec(
                "delete from nimbo_ven.parametros where codigo_empresa = 41; "
                "delete from nimbo.usuario_empresa where codigo_empresa = 41; "
                "delete from nimbo_fis.empresa where codigo_empresa = 41");
        }
    } remove{db_};
    {
        platform::db::Query q(conn_);
        q.setSql(
            "insert into nimbo_ven.parametros (codigo_empresa, layout_exportacao_dados, "
            "roteirizar_pedidos, roteirizar_pedidos_filtro, caminho_gravacao_arquivo_exp) "
            "values (41, 4, 'L', 'F', :P)");
        q.setParam("P", pasta.path().toStdString());
        q.execSql();
    }
    // Nothing is ticked: the sending path says so in the language.
    const struct {
        int idioma;
        const char* enviar;
        const char* nadaMarcado;
    } casos[] = {{2, "Enviar", "Es necesario seleccionar al menos un pedido. Por favor verifique."},
                 {3, "Send", "At least one order must be selected. Please check."},
                 {1, "Enviar", "É necessário selecionar ao menos um pedido. Por favor verifique."}};
    for (const auto& caso : casos) {
        SCOPED_TRACE("language " + std::to_string(caso.idioma));
        sincroniza(caso.idioma);
        {
            platform::db::Query q(modulo_->db());
            q.setSql("select nimbo.pkg_nimbo_set_empresa(41)");
            q.open();
        }
        TF_IntegracaoPedidosRoteirizacao& janela = abreWorkspace();
        ASSERT_EQ(janela.layoutExportacao(), kLayoutRavex);
        EXPECT_EQ(janela.B_Gerar->text(), QString::fromUtf8(caso.enviar));
        dialogs_.expectWarning(QString::fromUtf8(caso.nadaMarcado));
        janela.B_GerarClick();
        EXPECT_TRUE(dialogs_.verifyDone());
        EXPECT_TRUE(QDir(pasta.path()).isEmpty());
        delete &janela;
    }
}

TEST_F(IdiomaTest, translationFileMissing_leavesPortuguese) {
    QTemporaryDir vazia;
    ASSERT_TRUE(vazia.isValid());
    modulo_->dataModule().definePastaTraducoes(vazia.path());
    sincroniza(2);
    EXPECT_FALSE(modulo_->dataModule().traducaoCarregada());
    TextosIdioma esperado = kPortugues;
    esperado.idioma = 2;  // the language is set; only its texts are missing
    confereTextos(esperado);
}

// ---- the translation sources ----

namespace {

struct Entrada {
    QString contexto;
    QString origem;
    QString traducao;
    QString tipo;  // the translation's type attribute ("" when finished)
    bool temTraducao = false;
};

struct ArquivoTs {
    QString idioma;
    QString idiomaOrigem;
    std::vector<Entrada> entradas;
    QString erro;
};

// The text of an element. Characters that XML cannot carry (a carriage
// return, which breaks a line inside a dialog's message) are written by
// lupdate as <byte value="xd"/>.
QString textoTs(QXmlStreamReader& xml) {
    QString texto;
    while (xml.readNext() != QXmlStreamReader::Invalid) {
        if (xml.isCharacters()) {
            texto += xml.text();
        } else if (xml.isStartElement() && xml.name() == u"byte") {
            const QString valor = xml.attributes().value(QStringLiteral("value")).toString();
            bool ok = false;
            const int codigo =
                valor.startsWith(u'x') ? valor.mid(1).toInt(&ok, 16) : valor.toInt(&ok);
            texto += ok ? QChar(codigo) : QChar(u'?');
            xml.skipCurrentElement();
        } else if (xml.isEndElement()) {
            break;
        }
    }
    return texto;
}

ArquivoTs leTs(const QString& caminho) {
    ArquivoTs ts;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        ts.erro = QStringLiteral("cannot open ") + caminho;
        return ts;
    }
    QXmlStreamReader xml(&f);
    QString contexto;
    Entrada atual;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto nome = xml.name();
            if (nome == u"TS") {
                ts.idioma = xml.attributes().value(QStringLiteral("language")).toString();
                ts.idiomaOrigem =
                    xml.attributes().value(QStringLiteral("sourcelanguage")).toString();
            } else if (nome == u"name") {
                contexto = xml.readElementText();
            } else if (nome == u"message") {
                atual = Entrada{contexto, {}, {}, {}, false};
            } else if (nome == u"source") {
                atual.origem = textoTs(xml);
            } else if (nome == u"translation") {
                atual.tipo = xml.attributes().value(QStringLiteral("type")).toString();
                atual.temTraducao = true;
                atual.traducao = textoTs(xml);
            }
        } else if (xml.isEndElement() && xml.name() == u"message") {
            ts.entradas.push_back(atual);
        }
    }
    if (xml.hasError()) {
        ts.erro = xml.errorString();
    }
    return ts;
}

// The %1..%99 placeholders of a text, counted.
std::map<QString, int> marcadores(const QString& texto) {
    static const QRegularExpression re(QStringLiteral("%(\\d{1,2})"));
    std::map<QString, int> out;
    for (auto it = re.globalMatch(texto); it.hasNext();) {
        ++out[it.next().captured(0)];
    }
    return out;
}

// Accelerator marks: a single '&' before a character ("&&" is a literal '&').
int aceleradores(const QString& texto) {
    int n = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] != QLatin1Char('&')) {
            continue;
        }
        if (i + 1 < texto.size() && texto[i + 1] == QLatin1Char('&')) {
            ++i;
        } else {
            ++n;
        }
    }
    return n;
}

const char* const kIdiomas[] = {"es", "en"};

QString caminhoTs(const QString& dir, const char* idioma) {
    return dir + QStringLiteral("/integracao_roteirizacao_") + QLatin1String(idioma) +
           QStringLiteral(".ts");
}

}  // namespace

TEST(ArquivosTraducao, everyEntryFinishedWithTheSamePlaceholdersAndAccelerators) {
    for (const char* idioma : kIdiomas) {
        SCOPED_TRACE(idioma);
        const ArquivoTs ts = leTs(caminhoTs(QStringLiteral(ERP_TRANSLATIONS_SOURCE_DIR), idioma));
        ASSERT_TRUE(ts.erro.isEmpty()) << ts.erro.toStdString();
        EXPECT_TRUE(ts.idioma.startsWith(QLatin1String(idioma))) << ts.idioma.toStdString();
        EXPECT_EQ(ts.idiomaOrigem, QStringLiteral("pt_BR"));
        // the workspace alone has more than a hundred texts
        EXPECT_GT(ts.entradas.size(), 100u);
        for (const Entrada& e : ts.entradas) {
            const std::string onde = e.contexto.toStdString() + " | " + e.origem.toStdString();
            EXPECT_TRUE(e.temTraducao) << onde;
            EXPECT_TRUE(e.tipo.isEmpty()) << onde << " is " << e.tipo.toStdString();
            EXPECT_FALSE(e.traducao.trimmed().isEmpty()) << onde;
            EXPECT_EQ(marcadores(e.traducao), marcadores(e.origem)) << onde;
            EXPECT_EQ(aceleradores(e.traducao), aceleradores(e.origem)) << onde;
            // leading and trailing blanks are part of the layout of some captions
            EXPECT_EQ(e.traducao.startsWith(QLatin1Char(' ')),
                      e.origem.startsWith(QLatin1Char(' ')))
                << onde;
            EXPECT_EQ(e.traducao.endsWith(QLatin1Char(' ')), e.origem.endsWith(QLatin1Char(' ')))
                << onde;
        }
    }
}

TEST(ArquivosTraducao, bothLanguagesTranslateTheSameTexts) {
    std::vector<std::vector<std::pair<QString, QString>>> chaves;
    for (const char* idioma : kIdiomas) {
        const ArquivoTs ts = leTs(caminhoTs(QStringLiteral(ERP_TRANSLATIONS_SOURCE_DIR), idioma));
        ASSERT_TRUE(ts.erro.isEmpty()) << ts.erro.toStdString();
        std::vector<std::pair<QString, QString>> k;
        for (const Entrada& e : ts.entradas) {
            k.emplace_back(e.contexto, e.origem);
        }
        std::sort(k.begin(), k.end());
        chaves.push_back(std::move(k));
    }
    EXPECT_EQ(chaves[0], chaves[1]);
}

// The sources hold the texts that the .ts files translate: running lupdate
// over them changes nothing (a text wrapped, changed or dropped without
// updating the translations fails here).
TEST(ArquivosTraducao, upToDateWithTheSources) {
    const QString lupdate = QStringLiteral(ERP_LUPDATE);
    if (lupdate.isEmpty() || !QFile::exists(lupdate)) {
        GTEST_SKIP() << "lupdate not installed";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList args{QStringLiteral("-silent"),
                     QStringLiteral("-locations"),
                     QStringLiteral("none"),
                     QStringLiteral("-no-obsolete"),
                     QStringLiteral("-source-language"),
                     QStringLiteral("pt_BR"),
                     QStringLiteral(ERP_MODULE_SOURCE_DIR),
                     QStringLiteral("-ts")};
    for (const char* idioma : kIdiomas) {
        const QString copia = caminhoTs(dir.path(), idioma);
        ASSERT_TRUE(
            QFile::copy(caminhoTs(QStringLiteral(ERP_TRANSLATIONS_SOURCE_DIR), idioma), copia));
        args << copia;
    }
    QProcess p;
    p.start(lupdate, args);
    ASSERT_TRUE(p.waitForFinished(-1));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (const char* idioma : kIdiomas) {
        SCOPED_TRACE(idioma);
        QFile original(caminhoTs(QStringLiteral(ERP_TRANSLATIONS_SOURCE_DIR), idioma));
        QFile atualizado(caminhoTs(dir.path(), idioma));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        ASSERT_TRUE(atualizado.open(QIODevice::ReadOnly));
        EXPECT_EQ(atualizado.readAll().toStdString(), original.readAll().toStdString())
            << "run `ninja traducoes_atualiza` and translate the new texts";
    }
}
