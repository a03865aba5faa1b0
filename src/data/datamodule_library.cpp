/*
 * Holds the module's database connection, settings and language, together with the helpers that
 * its queries and windows share. The settings file becomes a ConfiguracaoModulo, from which the
 * constructor builds the connection parameters; once connected, Database1AfterConnect prepares the
 * session's role, parameters and company. The free functions keep no state of their own and work
 * on the Connection they are given; the clausula_in ones store lists of values in a table under a
 * key. The grid export runs from the file choice through a workbook in memory to the writer that
 * fits the extension.
 */
#include "data/datamodule_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSettings>

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "data/empresas.h"
#include "platform/db/query.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/writers.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dialogs.h"

namespace integracao {

using platform::db::Query;

namespace {

// Names that the code builds into SQL (tables, columns, sequences) must be
// plain identifiers, optionally schema-qualified, so that no text from outside
// can ever change a statement.
bool identificadorSimples(std::string_view s) {
    // The first character may not be a digit, '$' or '#', though the later ones may. The casts
    // matter because isalpha and isalnum are undefined for negative char values, which accented
    // letters can give.
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) {
        return false;
    }
    for (char c : s) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#')) {
            return false;
        }
    }
    return true;
}

// Splits at the first dot only, and both halves must pass. "nimbo.config_nimbo" is accepted;
// "a.b.c" fails because its second half "b.c" still has a dot, and ".x" fails because its first
// half is empty.
void exigeIdentificador(const std::string& nome) {
    const auto ponto = nome.find('.');
    const bool ok = ponto == std::string::npos
                        ? identificadorSimples(nome)
                        : identificadorSimples(std::string_view(nome).substr(0, ponto)) &&
                              identificadorSimples(std::string_view(nome).substr(ponto + 1));
    if (!ok) {
        throw std::invalid_argument("Nome inválido para uma instrução SQL: \"" + nome + "\"");
    }
}

// The server answered that no sequence has the name: no such relation or
// schema, a name that cannot be one (the statement is the code's own, so a
// syntax error is the name's), a relation that is not a sequence. Anything
// else (a lost connection, no privilege) is what it is and travels on.
bool sequenceAusente(const platform::db::DbError& e) {
    // Tested before the codes, so that a lost connection is never reported as a missing sequence.
    if (e.connectionLost()) {
        return false;
    }
    const auto& estados = {"42P01", "3F000", "42602", "42601", "42809"};
    return std::find(estados.begin(), estados.end(), e.sqlstate()) != estados.end();
}

std::string SequenceNaoExiste(const std::string& nome) {
    return QCoreApplication::translate("TDataModule_Library", "Sequence %1 não existe!")
        .arg(QString::fromStdString(nome))
        .toStdString();
}

// Removes spaces only, so tabs and line breaks stay; a text of nothing but spaces becomes empty.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) {
        return {};
    }
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The environment variable wins over the file beside the program. Without an application object
// the program's folder cannot be asked for, so the current folder stands in.
QString arquivoConfiguracao() {
    const QByteArray env = qgetenv("INTEGRACAO_ROTEIRIZACAO_INI");
    if (!env.isEmpty()) {
        return QString::fromLocal8Bit(env);
    }
    const QString dir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return dir + "/integracao_roteirizacao.ini";
}

// A text of the settings as written: QSettings reads an unquoted value with
// commas as a list ("© the map's authors, its licence"), given back joined.
std::string textoIni(const QSettings& s, const char* chave) {
    const QVariant v = s.value(QLatin1String(chave));
    if (v.typeId() == QMetaType::QStringList) {
        return v.toStringList().join(QStringLiteral(", ")).trimmed().toStdString();
    }
    return v.toString().trimmed().toStdString();
}

const char* const kArquivoTraducaoGrid = "traducaodevexpress.qm";

// Where an installed module keeps its translations: share/ beside the lib/
// (or bin/) folder of the file that holds this code, the library in a host
// ERP's process, the program itself when linked in. Empty when unknown.
QString pastaTraducoesInstaladas() {
    // dladdr finds the loaded file that contains an address, and this function's own address
    // serves for that. For /opt/x/lib/m.so the result is
    // /opt/x/share/integracao-roteirizacao/translations, as cleanPath folds the "..".
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&pastaTraducoesInstaladas), &info) == 0 ||
        info.dli_fname == nullptr) {
        return {};
    }
    return QDir::cleanPath(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() +
                           QStringLiteral("/../share/integracao-roteirizacao/translations"));
}

}  // namespace

// Without a file the defaults are returned untouched. With one, the server, user, password and
// certificates are taken as read, so a key left out gives an empty text, while the code page, the
// application code and the numbers keep their defaults.
ConfiguracaoModulo ConfiguracaoModulo::carrega() {
    ConfiguracaoModulo c;
    const QString path = arquivoConfiguracao();
    if (!QFileInfo::exists(path)) {
        return c;
    }
    QSettings s(path, QSettings::IniFormat);
    c.servidor = s.value("Conexao/ServerName").toString().toStdString();
    c.usuario = s.value("Conexao/UserName").toString().toStdString();
    c.senha = s.value("Conexao/Password").toString().toStdString();
    const QString cp = s.value("Arquivos/CodePage").toString();
    if (!cp.isEmpty()) {
        c.codePage = cp.toStdString();
    }
    // Values that are not positive whole numbers keep the defaults.
    bool ok = false;
    // toInt sets ok to false for a missing key as well as for text that is not a number, so both
    // cases keep the default.
    const int simultaneas = s.value("Sefaz/ConsultasSimultaneas").toInt(&ok);
    if (ok && simultaneas > 0) {
        c.consultasSefazSimultaneas = simultaneas;
    }
    const int tempoLimite = s.value("Sefaz/TempoLimiteMs").toInt(&ok);
    if (ok && tempoLimite > 0) {
        c.tempoLimiteSefazMs = tempoLimite;
    }
    const int rotas = s.value("Ravex/RotasSimultaneas").toInt(&ok);
    if (ok && rotas > 0) {
        c.rotasRavexSimultaneas = rotas;
    }
    c.certificadosConfiaveis = s.value("Rede/CertificadosConfiaveis").toString().toStdString();
    const QString aplicacao = s.value("Monitoramento/CodigoAplicacaoTrafegus").toString().trimmed();
    if (!aplicacao.isEmpty()) {
        c.codigoAplicacaoTrafegus = aplicacao.toStdString();
    }
    c.servidorBlocos = textoIni(s, "Mapa/ServidorBlocos");
    c.atribuicaoMapa = textoIni(s, "Mapa/Atribuicao");
    const qint64 cacheMiB = s.value("Mapa/CacheMiB").toLongLong(&ok);
    // The upper limit of 1048576 MiB keeps the shift to bytes far from overflow: the largest
    // result is 2^40. A setting of 64 becomes 67108864 bytes.
    if (ok && cacheMiB > 0 && cacheMiB <= (qint64{1} << 20)) {
        c.cacheBlocosBytes = cacheMiB << 20;
    }
    const int tempoBlocos = s.value("Mapa/TempoLimiteMs").toInt(&ok);
    if (ok && tempoBlocos > 0) {
        c.tempoLimiteBlocosMs = tempoBlocos;
    }
    const int pedidos = s.value("Ravex/PedidosSimultaneos").toInt(&ok);
    if (ok && pedidos > 0) {
        c.pedidosSimultaneosRavex = pedidos;
    }
    return c;
}

// Each call builds a new client, which the caller owns. The named certificates are added only when
// the setting is filled in.
std::unique_ptr<platform::net::HttpClient> ConfiguracaoModulo::clienteHttp() const {
    auto cliente = std::make_unique<platform::net::HttpClient>();
    if (!certificadosConfiaveis.empty()) {
        cliente->addCaCertificates(certificadosConfiaveis);
    }
    return cliente;
}

// The connect hook is registered before any caller can reach Database1, so the session setup is
// not missed on the first connection.
TDataModule_Library::TDataModule_Library(QObject* owner, ConfiguracaoModulo config)
    : QObject(owner), config_(std::move(config)) {
    Database1.setParams(parametrosPadrao(config_));
    Database1.setAfterConnect([this](Connection& db) { Database1AfterConnect(db); });
    DataModuleCreate();
}

// Translators are taken out of the application before their owners destroy them, and only while an
// application object still exists.
TDataModule_Library::~TDataModule_Library() {
    if (translator_ && QCoreApplication::instance()) {
        QCoreApplication::removeTranslator(translator_.get());
    }
    if (qtTranslator_ && QCoreApplication::instance()) {
        QCoreApplication::removeTranslator(qtTranslator_.get());
    }
    if (gridTranslator_ && QCoreApplication::instance()) {
        QCoreApplication::removeTranslator(gridTranslator_.get());
    }
    // An adopted host connection is only let go, never closed.
    Database1.closeDatasets();
    // detach must come before close: in the other order, close would act on a connection that
    // belongs to the host.
    Database1.detach();
    Database1.close();
}

// Each entry has the form NAME=value. "DEFAULT COMPANY" is read back in Database1AfterConnect to
// choose the session's company, so its name must stay the same in both places.
std::vector<std::string> TDataModule_Library::parametrosPadrao(const ConfiguracaoModulo& c) {
    return {"SERVER NAME=" + c.servidor,
            "USER NAME=" + c.usuario,
            "NET PROTOCOL=TNS",
            "OPEN MODE=READ/WRITE",
            "SCHEMA CACHE SIZE=8",
            "LANGDRIVER=BLLT1PT0",
            "SQLQRYMODE=SERVER",
            "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
            "SCHEMA CACHE TIME=-1",
            "MAX ROWS=-1",
            "BATCH COUNT=200",
            "ENABLE SCHEMA CACHE=FALSE",
            "SCHEMA CACHE DIR=",
            "ENABLE BCD=FALSE",
            "ENABLE INTEGERS=FALSE",
            "LIST SYNONYMS=NONE",
            "ROWSET SIZE=20",
            "BLOBS TO CACHE=6144",
            "BLOB SIZE=8192",
            "DEFAULT COMPANY=1",
            "PASSWORD=" + c.senha};
}

// Installs the grid's translation when its file lies beside the program. A missing file or a
// failed load leaves gridTranslator_ empty and the grid's texts as they are, without an error.
void TDataModule_Library::DataModuleCreate() {
    if (!QCoreApplication::instance()) {
        return;
    }
    const QString path = QCoreApplication::applicationDirPath() + "/" + kArquivoTraducaoGrid;
    if (!QFileInfo::exists(path)) {
        return;
    }
    auto t = std::make_unique<QTranslator>();
    if (t->load(path)) {
        QCoreApplication::installTranslator(t.get());
        // Moving the unique_ptr does not move the translator itself, so the pointer just given to
        // Qt stays valid.
        gridTranslator_ = std::move(t);
    }
}

// 1 is Portuguese, the language of the source texts, 2 Spanish and 3 English; any other number
// counts as 1. It can be called again at any time, since the previous translators are removed
// first. Without an application only the number is kept.
void TDataModule_Library::defineIdioma(int idioma) {
    if (idioma < 1 || idioma > 3) {
        idioma = 1;
    }
    idioma_ = idioma;
    const bool temAplicacao = QCoreApplication::instance() != nullptr;
    // The grid's translator is not in this list, so it stays installed whatever language is
    // chosen.
    for (auto* t : {&translator_, &qtTranslator_}) {
        if (*t && temAplicacao) {
            QCoreApplication::removeTranslator(t->get());
        }
        t->reset();
    }
    if (!temAplicacao) {
        return;
    }
    if (idioma != 1) {
        const QString sufixo = idioma == 2 ? QStringLiteral("es") : QStringLiteral("en");
        const QString nome = QStringLiteral("integracao_roteirizacao_") + sufixo;
        // A folder set in pastaTraducoes_ is the only one searched. Otherwise the program's folder
        // comes first, then its translations subfolder, then the installed share folder.
        QStringList pastas{pastaTraducoes_};
        if (pastaTraducoes_.isEmpty()) {
            pastas = {QCoreApplication::applicationDirPath(),
                      QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
            if (const QString instaladas = pastaTraducoesInstaladas(); !instaladas.isEmpty()) {
                pastas << instaladas;
            }
        }
        auto t = std::make_unique<QTranslator>();
        // The first folder with a loadable file wins. When none has one, translator_ stays empty,
        // and the choice of Qt's texts below depends on that.
        for (const QString& pasta : pastas) {
            if (t->load(nome, pasta)) {
                QCoreApplication::installTranslator(t.get());
                translator_ = std::move(t);
                break;
            }
        }
    }
    // Qt's own texts (standard buttons, file dialogs, the print preview) in
    // the language the module speaks: Brazilian Portuguese too (Qt's source
    // texts are English), and when the module's translation is missing.
    const QString sufixoQt = !translator_  ? QStringLiteral("pt_BR")
                             : idioma == 2 ? QStringLiteral("es")
                                           : QStringLiteral("en");
    // With language 3 but no integracao_roteirizacao_en found, this loads qtbase_pt_BR, so that
    // buttons and messages agree. If Qt's own file is missing too, nothing is installed and Qt's
    // texts stay English.
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(QStringLiteral("qtbase_") + sufixoQt,
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        qtTranslator_ = std::move(qt);
    }
}

void TDataModule_Library::Database1AfterConnect(Connection& db) {
    // PostgreSQL enables a role by membership: the role's password setting
    // has no part in the statement here.
    Query q(db);
    // The role comes first because the statements after it run with that role's rights.
    q.setSql("SET ROLE nimbo_user");
    q.execSql();
    q.setSql("SELECT nimbo.set_nls_parameters()");
    q.open();
    q.close();
    double empresa = 1;
    // A missing parameter, or one that is not a number, falls back to company 1 instead of making
    // the connection fail.
    if (auto v = db.param("DEFAULT COMPANY")) {
        try {
            empresa = Value(*v).toDouble();
        } catch (const std::invalid_argument&) {
            empresa = 1;
        }
    }
    DefineEmpresaSessao(db, Value(empresa));
    LimpaSessoesEncerradas(db);
}

// Zero or a negative code stands for all companies and needs no query. An unknown code gives an
// empty name, and a name found is returned in upper case.
QString NomeEmpresa(Connection& db, double codigo) {
    if (codigo <= 0) {
        return QCoreApplication::translate("TDataModule_Library", "<Todas>");
    }
    Query q(db);
    q.setSql("select razao_social nome from nimbo_fis.empresa where codigo_empresa = :empresa");
    q.setParam("empresa", Value(codigo));
    q.open();
    if (q.isEmpty()) {
        return {};
    }
    return QString::fromStdString(q.fieldByName("NOME").toString()).toUpper();
}

// current_user follows SET ROLE, so on a session prepared by Database1AfterConnect this is the
// role nimbo_user, not the login name.
QString UsuarioBanco(Connection& db) {
    Query q(db);
    q.setSql("select current_user as \"USER\"");
    q.open();
    return QString::fromStdString(q.fieldByName("USER").toString());
}

std::int64_t CodigoUsuarioBanco(Connection& db) {
    Query q(db);
    q.setSql("select nimbo.uid() as \"CODIGO_USER\"");
    q.open();
    return q.fieldByName("CODIGO_USER").toInt();
}

// Gives the field of the first row whose key matches, or an empty Value when there is none. Names
// cannot be bound as parameters, so they are checked and then built into the text:
// "nimbo_fis.empresa", "razao_social" and "codigo_empresa" give SELECT razao_social FROM
// nimbo_fis.empresa WHERE codigo_empresa = :1.
Value BuscaValorCampo(Connection& db, const std::string& tabela, const std::string& campo,
                      const std::string& chave, platform::db::SqlLiteral condicao,
                      const Value& valor) {
    exigeIdentificador(tabela);
    exigeIdentificador(campo);
    exigeIdentificador(chave);
    std::string sql = "SELECT " + campo + " FROM " + tabela + " WHERE " + chave + " = :1";
    if (!condicao.empty()) {
        // The parentheses keep an OR inside the condition from undoing the key test: without them,
        // "a = 1 or b = 2" would also let in rows with another key.
        sql += std::string("\nAND (") + condicao.c_str() + ")";
    }
    Query q(db);
    q.setSql(sql);
    q.setParam("1", Value(valor.toString()));
    q.open();
    if (q.isEmpty()) {
        return Value();
    }
    return q.field(0);
}

// Reads one column of the first configuration row; an empty table gives an empty Value. The column
// name goes into the statement text, hence the check.
Value ValorConfiguracao(Connection& db, const std::string& campo) {
    exigeIdentificador(campo);
    Query q(db);
    q.setSql("SELECT " + campo + " FROM nimbo.config_nimbo");
    q.open();
    if (q.isEmpty()) {
        return Value();
    }
    return q.field(0);
}

std::int64_t EmpresaAtual(Connection& db) {
    Query q(db);
    q.setSql("select nimbo.pkg_nimbo_get_empresa() as empresa");
    q.open();
    return q.fieldByName("EMPRESA").toInt();
}

// Draws one number. PostgreSQL does not give a drawn number back on rollback, so gaps are normal.
// The double holds whole numbers exactly up to 2^53.
double ProximoValorSequence(Connection& db, const std::string& nome) {
    const std::string limpo = trim(nome);
    try {
        // The name travels as a bound value: nextval resolves it itself.
        Query q(db);
        q.setSql("SELECT nextval(:seq::regclass) AS sequencial");
        q.setParam("seq", Value(limpo));
        q.open();
        return q.fieldByName("SEQUENCIAL").toDouble();
    } catch (const platform::db::DbError& e) {
        // Only a missing sequence becomes a readable message. The bare throw below keeps the
        // DbError type, by which ConexaoPerdida recognises a lost connection.
        if (sequenceAusente(e)) {
            throw std::runtime_error(SequenceNaoExiste(limpo));
        }
        throw;
    }
}

// Draws all the numbers in one statement: generate_series(1, 3) gives three rows, and nextval runs
// once for each. Other sessions may draw in between, so the numbers are distinct on an ordinary
// sequence but need not be consecutive. A quantity of zero or less returns an empty list without
// asking the database.
std::vector<std::int64_t> ProximosValoresSequence(Connection& db, const std::string& nome,
                                                  int quantidade) {
    std::vector<std::int64_t> valores;
    if (quantidade <= 0) {
        return valores;
    }
    const std::string limpo = trim(nome);
    try {
        Query q(db);
        q.setSql(
            "SELECT nextval(:seq::regclass) AS sequencial "
            "FROM generate_series(1, :quantidade::integer)");
        q.setParam("seq", Value(limpo));
        q.setParam("quantidade", Value(quantidade));
        q.open();
        valores.reserve(static_cast<size_t>(q.recordCount()));
        for (int i = 0; i < q.recordCount(); ++i) {
            valores.push_back(q.value(i, 0).toInt());
        }
    } catch (const platform::db::DbError& e) {
        if (sequenceAusente(e)) {
            throw std::runtime_error(SequenceNaoExiste(limpo));
        }
        throw;
    }
    // The select has no ORDER BY, so the ascending order is made here.
    std::sort(valores.begin(), valores.end());
    return valores;
}

DateTime DataHoraServidor(Connection& db) {
    Query q(db);
    q.setSql("SELECT nimbo.sysdate() AS \"Data\"");
    q.open();
    return q.fieldByName("Data").toDateTime();
}

// Removes every value stored under the key. The insert functions below only add rows, so a key
// that is used again must be emptied first or its old values stay in the list.
void LimpaClausulaIn(Connection& db, int chave) {
    Query q(db);
    q.setSql("DELETE FROM nimbo.clausula_in WHERE chave = :Chave");
    q.setParam("Chave", Value(chave));
    q.execSql();
}

void LimpaSessoesEncerradas(Connection& db) {
    Query q(db);
    q.setSql("SELECT nimbo.limpa_sessoes_encerradas()");
    q.open();
}

namespace {

// The value travels as text and the database converts it to the column's
// type, in the forms PostgreSQL reads whatever the session's settings.
void insereClausula(Connection& db, int chave, const char* coluna, const std::string& dados) {
    Query q(db);
    // coluna brings its own closing parenthesis: "data )" completes the column list opened here.
    // It goes in unchecked, so it must remain one of this file's literals; the value itself is
    // bound.
    q.setSql(std::string("INSERT INTO nimbo.clausula_in ( chave , \n") + coluna +
             "\nVALUES ( :CHAVE , :DADOS )");
    q.setParam("CHAVE", Value(chave));
    q.setParam("DADOS", Value(dados));
    q.execSql();
}

}  // namespace

// Always throws. InsereClausulaIn relies on this: after a failed range test it must not reach the
// insert.
void TipoDeDadoInvalido() {
    throw std::invalid_argument(
        QCoreApplication::translate("TDataModule_Library", "Tipo de dado inválido!").toStdString());
}

void InsereClausulaInNumero(Connection& db, int chave, double valor) {
    insereClausula(db, chave, "numero ) ", Value(valor).toString());
}

void InsereClausulaInData(Connection& db, int chave, DateTime valor) {
    insereClausula(db, chave, "data )", valor.toIso());
}

void InsereClausulaInTexto(Connection& db, int chave, const std::string& valor) {
    insereClausula(db, chave, "caracter ) ", valor);
}

// Chooses the column by the kind of the value. Kinds without a case, bytes among them, end in the
// exception and store nothing.
void InsereClausulaIn(Connection& db, int chave, const Value& valor) {
    switch (valor.kind()) {
        case Value::Kind::Integer: {
            const auto v = valor.toInt();
            // Whole numbers must fit in 32 bits: 2147483647 is stored, 2147483648 is refused. The
            // test covers this kind only; a Double goes on without it.
            if (v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max()) {
                TipoDeDadoInvalido();
            }
            InsereClausulaInNumero(db, chave, static_cast<double>(v));
            return;
        }
        case Value::Kind::Double:
            InsereClausulaInNumero(db, chave, valor.toDouble());
            return;
        case Value::Kind::DateTime:
            InsereClausulaInData(db, chave, valor.toDateTime());
            return;
        case Value::Kind::Text:
            InsereClausulaInTexto(db, chave, valor.toString());
            return;
        default:
            TipoDeDadoInvalido();
    }
}

// The name of the step is optional; when given, it is placed in the message between quotes.
QString MensagemConexaoPerdida(const QString& etapa) {
    if (etapa.isEmpty()) {
        return QCoreApplication::translate("TDataModule_Library",
                                           "A conexão com o banco de dados foi perdida.");
    }
    return QCoreApplication::translate("TDataModule_Library",
                                       "A conexão com o banco de dados foi perdida durante \"%1\".")
        .arg(etapa);
}

// An exception_ptr can only be inspected by throwing it again. No exception, or one that is not a
// DbError, counts as a connection still there.
bool ConexaoPerdida(const std::exception_ptr& erro) {
    if (!erro) {
        return false;
    }
    try {
        std::rethrow_exception(erro);
    } catch (const platform::db::DbError& e) {
        return e.connectionLost();
    } catch (...) {
        return false;
    }
}

QString SubstituiTexto(const QString& texto, const QString& antigo, const QString& novo) {
    // An empty search text matches everywhere without moving forward, so the loop below would
    // never end.
    if (antigo.isEmpty()) {
        return texto;
    }
    QString out;
    out.reserve(texto.size());
    qsizetype i = 0;
    while (true) {
        const qsizetype at = texto.indexOf(antigo, i, Qt::CaseSensitive);
        if (at < 0) {
            out += texto.mid(i);
            break;
        }
        out += texto.mid(i, at - i);
        out += novo;
        // The search resumes after the match in the source text, so inserted text is not searched
        // again: replacing "a" with "aa" in "aba" gives "aabaa".
        i = at + antigo.size();
    }
    return out;
}

// Returns an absolute path, or an empty text when the user cancels or refuses to replace an
// existing file. Callers must take the empty text as a cancelled export.
QString EscolheArquivoExcel(platform::ui::Dialogs& dialogs, const QString& pastaInicial) {
    platform::ui::FileDialogOptions o;
    o.title = QCoreApplication::translate("TDataModule_Library", "Exportar dados do grid");
    o.filter = "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS";
    o.filterIndex = 0;
    o.initialDir = pastaInicial;
    const QString nome = dialogs.saveFile(o);
    if (nome.isEmpty()) {
        return {};
    }
    if (QFileInfo::exists(nome) &&
        !dialogs.confirm(QCoreApplication::translate("TDataModule_Library",
                                                     "Arquivo já existe. Deseja substituí-lo?"))) {
        return {};
    }
    return QFileInfo(nome).absoluteFilePath();
}

namespace {

// The grid as shown: its visible columns with their captions, the rows its
// filters let through in display order, each value in its own type.
platform::sheet::Workbook pastaDoGrid(platform::ui::DataGrid& grid) {
    // Sheet columns are numbered by position among the visible ones, while the grid is asked by
    // its own column index; colunas translates between the two.
    platform::sheet::Workbook book;
    auto& sheet = book.addSheet("Sheet1");
    const std::vector<int> colunas = grid.visibleColumns();
    for (size_t c = 0; c < colunas.size(); ++c) {
        const int col = static_cast<int>(c);
        sheet.setText(0, col, grid.column(colunas[c]).options.caption.toStdString(), true);
        const int px = grid.columnWidth(colunas[c]);
        if (px > 0) {
            // Turns pixels into the sheet's character widths: 140 pixels become 20. Excel allows
            // at most 255, which the limit enforces from 1785 pixels on.
            sheet.setColumnWidth(col, std::min(255.0, px / 7.0));
        }
    }
    // Row 0 holds the captions, so the data starts at 1.
    int linha = 1;
    for (int row : grid.visibleRows()) {
        for (size_t c = 0; c < colunas.size(); ++c) {
            const Value v = grid.cellValue(row, colunas[c]);
            const int col = static_cast<int>(c);
            if (v.kind() == Value::Kind::DateTime) {
                const DateTime d = v.toDateTime();
                // A value at exactly midnight is shown as a date alone, even in a column where
                // other rows show a time.
                sheet.setDateTime(linha, col, d,
                                  d.isMidnight() ? "dd/mm/yyyy" : "dd/mm/yyyy hh:mm:ss");
            } else if (v.kind() == Value::Kind::Bytes) {
                // Binary data leaves its cell empty; the columns after it keep their places
                // because col comes from the loop index.
                continue;
            } else {
                sheet.setValue(linha, col, v);
            }
        }
        ++linha;
    }
    return book;
}

}  // namespace

// Asks for the file first, so a cancelled choice costs no work on the grid. The message at the end
// appears only after the writer has returned without an exception.
void ExportaGridExcel(platform::ui::DataGrid& grid, platform::ui::Dialogs& dialogs,
                      const QString& pastaInicial) {
    const QString nome = EscolheArquivoExcel(dialogs, pastaInicial);
    if (nome.isEmpty()) {
        return;
    }
    // The extension of the chosen name decides the format, not the filter picked in the dialog.
    // "dados.xlsx" gives ".XLSX"; a name without an extension gives just "." and is refused below.
    const QString ext = "." + QFileInfo(nome).suffix().toUpper();
    const std::filesystem::path path = nome.toStdString();
    if (ext == ".XLS") {
        platform::sheet::XlsWriter().write(pastaDoGrid(grid), path);
    } else if (ext == ".XLSX") {
        platform::sheet::XlsxWriter().write(pastaDoGrid(grid), path);
    } else {
        throw std::runtime_error(
            QCoreApplication::translate("TDataModule_Library", "Extensão de arquivo não suportada!")
                .toStdString());
    }
    dialogs.information(
        QCoreApplication::translate("TDataModule_Library", "Exportação do grid concluída."));
}

}  // namespace integracao
