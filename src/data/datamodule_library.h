#pragma once

#include <QObject>
#include <QString>
#include <QTranslator>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/datetime.h"
#include "platform/core/value.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/net/http_client.h"

namespace platform::ui {
class DataGrid;
class Dialogs;
}  // namespace platform::ui

namespace integracao {

using platform::DateTime;
using platform::Value;
using platform::db::Connection;

// Deployment settings of the module, read from an INI file (path in the
// environment variable INTEGRACAO_ROTEIRIZACAO_INI, else
// "integracao_roteirizacao.ini" beside the host executable). Secrets live
// only there, never in the code.
struct ConfiguracaoModulo {
    std::string servidor;                   // default SERVER NAME (a libpq conninfo)
    std::string usuario;                    // default USER NAME
    std::string senha;                      // default PASSWORD
    std::string codePage = "WINDOWS-1252";  // of the text files written
    // The customers' registration check: queries waiting for the NF-e
    // middleware at once, and how long each waits for its reply.
    int consultasSefazSimultaneas = 6;
    int tempoLimiteSefazMs = 12000;
    // A PEM file of certificates trusted besides the system's by every
    // secure connection of the module (a service with a certificate of the
    // company's own authority); empty: the system's only.
    std::string certificadosConfiaveis;
    // The Ravex route return: routes whose items are asked for at once.
    int rotasRavexSimultaneas = 4;
    // The application code the trip-monitoring window sends to Trafegus
    // (header X-App-Trafegus).
    std::string codigoAplicacaoTrafegus = "101";
    // The loads map's background: a tile server of the common form
    // http://host/{z}/{x}/{y}.png (empty: no background, nothing asked), the
    // attribution its tiles must carry, the bound of the tiles kept on disk,
    // and how long one tile is waited for.
    std::string servidorBlocos;
    std::string atribuicaoMapa;
    std::int64_t cacheBlocosBytes = std::int64_t{50} << 20;
    int tempoLimiteBlocosMs = 5000;
    // "Enviar" to Ravex: orders whose registrations, order and items travel
    // together, each kind waiting for its replies at once.
    int pedidosSimultaneosRavex = 4;
    static ConfiguracaoModulo carrega();
    // An HTTP client that trusts the certificates of the settings besides the
    // system's.
    std::unique_ptr<platform::net::HttpClient> clienteHttp() const;
};

// The data module: the shared connection "Data_Base" and the language of the
// interface. Created at load, released by LibExit.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* owner = nullptr,
                                 ConfiguracaoModulo config = ConfiguracaoModulo::carrega());
    ~TDataModule_Library() override;

    Connection Database1{"Data_Base"};
    const ConfiguracaoModulo& configuracao() const { return config_; }

    // Active interface language: 1 Portuguese, 2 Spanish, 3 English.
    int idioma() const { return idioma_; }
    // Installs the module's translation of the language (and Qt's own texts
    // of standard dialogs, when the system has them); Portuguese is the
    // language of the source texts, and a missing translation file leaves it.
    void defineIdioma(int idioma);
    // Folder of integracao_roteirizacao_es.qm and integracao_roteirizacao_en.qm;
    // empty (the default): the host executable's folder, then its
    // "translations" subfolder, then share/integracao-roteirizacao/translations
    // beside the folder of the installed library.
    void definePastaTraducoes(const QString& pasta) { pastaTraducoes_ = pasta; }
    // Whether the module's own translation of the active language is installed.
    bool traducaoCarregada() const { return translator_ != nullptr; }

    // Design-time parameters used when the module logs in by itself.
    static std::vector<std::string> parametrosPadrao(const ConfiguracaoModulo& c);

    void DataModuleCreate();
    // Runs after an own login (never after adopting the host's handle).
    void Database1AfterConnect(Connection& db);

    bool traducaoGridCarregada() const { return gridTranslator_ != nullptr; }

private:
    ConfiguracaoModulo config_;
    int idioma_ = 1;
    QString pastaTraducoes_;
    std::unique_ptr<QTranslator> translator_;
    std::unique_ptr<QTranslator> qtTranslator_;
    std::unique_ptr<QTranslator> gridTranslator_;
};

// ---- session helpers: one short statement each on the given connection ----

// "<Todas>" for codes <= 0 (no query); the company name in upper case; "" when missing.
QString NomeEmpresa(Connection& db, double codigo);
QString UsuarioBanco(Connection& db);
std::int64_t CodigoUsuarioBanco(Connection& db);
// SELECT campo FROM tabela WHERE chave = :1 [AND (condicao)]; Null when no row.
// tabela, campo and chave must be plain (schema-qualified) identifiers written
// by the calling code; condicao is SQL of the calling code's own constants.
// The extra condition can only be a literal of the calling code (see
// platform::db::SqlLiteral): a value from outside goes in as the key.
Value BuscaValorCampo(Connection& db, const std::string& tabela, const std::string& campo,
                      const std::string& chave, platform::db::SqlLiteral condicao,
                      const Value& valor);
// A column of the configuration row; Null when the table has no row.
Value ValorConfiguracao(Connection& db, const std::string& campo);
std::int64_t EmpresaAtual(Connection& db);
// Next value of a sequence. "Sequence <name> não existe!" when the server
// answers that no sequence has the name; any other failure (a lost
// connection, no privilege) is raised as the database gave it.
double ProximoValorSequence(Connection& db, const std::string& nome);
// The next `quantidade` values of a sequence in one statement, ascending;
// fails as ProximoValorSequence does.
std::vector<std::int64_t> ProximosValoresSequence(Connection& db, const std::string& nome,
                                                  int quantidade);
DateTime DataHoraServidor(Connection& db);
void LimpaClausulaIn(Connection& db, int chave);
// The keyed value set and the hand-over rows are private to the session that
// wrote them; this removes the rows of sessions that ended without cleaning
// up (a crash, a killed client). Run once per connection, when the module
// connects; never touches a live session's rows.
void LimpaSessoesEncerradas(Connection& db);

// The kinds InsereClausulaIn accepts, as the ERP's keyed value set takes them.
void InsereClausulaInNumero(Connection& db, int chave, double valor);
void InsereClausulaInData(Connection& db, int chave, DateTime valor);
void InsereClausulaInTexto(Connection& db, int chave, const std::string& valor);
[[noreturn]] void TipoDeDadoInvalido();

template <class T>
void InsereClausulaIn(Connection& db, int chave, const T& valor) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, std::int16_t> || std::is_same_v<U, std::int32_t> ||
                  std::is_same_v<U, std::uint8_t> || std::is_same_v<U, float> ||
                  std::is_same_v<U, double>) {
        InsereClausulaInNumero(db, chave, static_cast<double>(valor));
    } else if constexpr (std::is_same_v<U, DateTime>) {
        InsereClausulaInData(db, chave, valor);
    } else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, QString> ||
                         std::is_convertible_v<U, const char*>) {
        if constexpr (std::is_same_v<U, QString>) {
            InsereClausulaInTexto(db, chave, valor.toStdString());
        } else {
            InsereClausulaInTexto(db, chave, std::string(valor));
        }
    } else {
        // booleans, 64-bit and other integer widths, anything else
        TipoDeDadoInvalido();
    }
}
// A Value: integers that fit in 32 bits and floats go to NUMERO, date-times to
// DATA, texts to CARACTER; Null, bytes and wider integers are invalid.
void InsereClausulaIn(Connection& db, int chave, const Value& valor);

// What the planner reads when the database connection was lost while
// `etapa` ran (the caption of the command, the name of a command-line
// command); without a step, the loss alone.
QString MensagemConexaoPerdida(const QString& etapa);
// Whether an error is a database error that the loss of its connection caused.
bool ConexaoPerdida(const std::exception_ptr& erro);

// Non-overlapping left-to-right replacement; an empty `antigo` leaves the text.
QString SubstituiTexto(const QString& texto, const QString& antigo, const QString& novo);

// Save dialog for a grid export, opened in `pastaInicial` (empty: the
// dialog's own choice); "" when cancelled or when the user will not
// overwrite an existing file.
QString EscolheArquivoExcel(platform::ui::Dialogs& dialogs, const QString& pastaInicial = {});
// Writes the grid as shown to .xlsx or .xls and says so.
void ExportaGridExcel(platform::ui::DataGrid& grid, platform::ui::Dialogs& dialogs,
                      const QString& pastaInicial = {});

}  // namespace integracao
