#pragma once

#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "monitoring/log_tela.h"
#include "platform/core/abort.h"
#include "platform/core/andamento.h"
#include "platform/core/datetime.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/net/http.h"

namespace integracao {

// The silent abort of the monitoring operations: it ends the operation
// without a dialog; the button handlers catch it and report it.
class AbortoSilencioso : public platform::Abort {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// The error verificaStatusHttp raises for a 4xx status.
class ErroStatusHttp : public std::runtime_error {
public:
    ErroStatusHttp(int status, const std::string& mensagem)
        : std::runtime_error(mensagem), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

// Raises ErroStatusHttp for 400 to 499: 400 and 404 "Falha de Comunicação,
// verifique a URL no Cadastro de API", 401 "Acesso não Autorizado, verifique as
// Credenciais no Cadastro de API", 403 "Falha de Comunicação, verifique as
// regras de Acesso a Internet", any other "Falha de Comunicação". Any status
// outside 400 to 499 passes.
void verificaStatusHttp(int statusCode);

// How a resource call ends when it fails.
enum class ModoFalha {
    Aborta,    // "abort": the silent abort
    Para,      // "stop": returns false
    Sinaliza,  // "flag": sets vErro and returns false
    Repassa,   // the error that occurred is raised again unchanged (a reply
               // that only failed the success test raises the silent abort)
};

// The kind of a log row, and its word: 0 "INCLUSÃO", 1 "ALTERAÇÃO",
// 2 "CONSULTA", 3 "EXCLUSÃO", 4 "PATCH".
const char* palavraTipoLog(int tipo);
// `situacao` and `resolve_integracao` of a log row for an HTTP status.
struct SituacaoLog {
    std::string situacao;
    int resolve = 1;
};
SituacaoLog situacaoDoStatus(int statusCode);

// The registry row of one resource of an API (Q_ParametrosIntegracao).
struct RegistroIntegracao {
    std::int64_t idIntegracaoApi = 0;
    std::string integracao;   // api.nome
    std::string operador;     // trim(api.dominio)
    std::string usuario;      // trim(api.usuario)
    std::string senha;        // trim(api.senha)
    std::string token;        // trim(api.token)
    std::string nomeRecurso;  // upper(nome_recurso)
    std::string recurso;      // api.url || stored_procedure
    std::int64_t idIntegracaoRecurso = 0;
    std::string dataInicial;  // the resource's pointer, dd/mm/yyyy hh24:mi:ss
};

// A reply as a member judges it.
struct RespostaRecurso {
    int status = 0;
    std::string texto;  // the reply text as received
    // The reply parsed as a JSON object; false when it is not JSON at all
    // (then every field read from it is empty).
    bool json = false;
    // getCamposJsonString on the reply.
    std::string campo(const std::string& nome) const;
};

// One call of an outside resource: what differs from member to member (the
// common steps are MotorIntegracao::chamaRecurso).
struct ChamadaRecurso {
    std::string membro;   // the member's own name (vRecurso of a failure)
    std::string recurso;  // ARecurso, the registry name looked up
    std::int64_t idApi = 0;

    // Written in black before the registry checks, or after them.
    std::string mensagemInicio;
    bool inicioAposChecagem = false;
    // What a registry check that fails does (abort or flag).
    ModoFalha modoRegistro = ModoFalha::Aborta;

    // The URL from the row's `recurso` (url || stored_procedure); empty: plain.
    std::function<std::string(const std::string& recurso)> url;
    platform::net::HttpMethod metodo = platform::net::HttpMethod::Post;
    // The body, sent as application/json; "{}" when the member has no fields.
    std::string corpo = "{}";

    // Success test; empty: the Ravex test (status 200 and success "true").
    std::function<bool(const RespostaRecurso&)> sucesso;
    // On success, before the log row: the ERP update and the green message.
    std::function<void(const RespostaRecurso&)> aoSucesso;
    bool gravaLog = true;
    int tipoLog = 0;
    std::string descricaoLog;
    // The log row's key; may read the reply (e.g. the id in "data").
    std::function<std::string(const RespostaRecurso&)> chaveLog;

    // A reply that fails the success test without any error: when set, this
    // runs instead of the failure and its result is returned.
    std::function<bool(const RespostaRecurso&)> aoRecusar;

    // Failure: vJsonEnvio (empty: the body), the pending description, and
    // the red message prefixo + reply text + sufixo (or mensagemFalha).
    std::optional<std::string> envioFalha;
    std::string descricaoFalha;
    std::string falhaPrefixo;
    std::string falhaSufixo = ", verifique no console de integração";
    std::function<std::string(const std::string& retorno)> mensagemFalha;
    ModoFalha modoFalha = ModoFalha::Aborta;

    // Where the call's on-screen lines go instead of the screen (the lines
    // of one order of a run that sends several orders' calls together, shown
    // together once its turn comes); none: the screen at once.
    std::vector<LinhaLog>* linhas = nullptr;
};

// The fault of a reply that was not a success (its status), as the planner
// reads it; shown through QCoreApplication::translate("MotorIntegracao", ...).
inline const char* const kMsgServicoRecusou =
    QT_TRANSLATE_NOOP("MotorIntegracao", "o serviço recusou o pedido (HTTP %1)");
// A reply that is not JSON at all (a connection cut halfway may deliver half
// a body as if it were whole): not the service's answer.
inline const char* const kMsgRespostaIlegivel = QT_TRANSLATE_NOOP(
    "MotorIntegracao", "a resposta do serviço veio incompleta ou ilegível (HTTP %1)");

// Success tests of the services.
bool sucessoRavex(const RespostaRecurso& r);
std::function<bool(const RespostaRecurso&)> sucessoStatus(int status);

// The integration engine of the trip-monitoring window: the API registry,
// authentication with its token cache, the common shape of a resource call,
// the integration log and the on-screen log. It holds the window's state
// fields; it has no widgets (the window passes a SaidaLog that fills its
// memo). The connection, the HTTP transport and the local clock are handed in.
//
// Secrets: no password, uuid or token ever reaches the log table or the
// screen. Every registry password and every token the engine reads or
// obtains is remembered and replaced by "***" in each text that goes to
// either (besides the token request's own masking of "uuid" and the token).
class MotorIntegracao {
public:
    using Relogio = std::function<platform::DateTime()>;

    MotorIntegracao(platform::db::Connection& db, platform::net::HttpTransport& http,
                    Relogio relogioLocal = platform::DateTime::now);
    virtual ~MotorIntegracao();
    MotorIntegracao(const MotorIntegracao&) = delete;
    MotorIntegracao& operator=(const MotorIntegracao&) = delete;

    // ---- state fields (reset when the object is created) ----
    std::int64_t vCodigoEmpresa = 0;
    std::int64_t vIdApi = 0;
    int vStatusCode = 0;  // 999: a failure found before or outside HTTP
    double vSequencialRomaneio = 0;
    double vCodigoCliente = 0;
    double vSequencialTipoCliente = 0;
    double vSequencialPedido = 0;
    double vSequencialProduto = 0;
    double vSequencialItemPedido = 0;
    double vidRetornoRoteirizador = 0;
    double vSequencialNota = 0;
    double vSequencialItemNota = 0;
    std::string accessToken;
    std::string actionButton;
    std::string vRecurso;
    std::string vJsonEnvio;
    std::string vJsonRetorno;
    std::string vIdentificador;
    std::string vIdRota;
    std::string vForm;
    std::string vMsgRetorno;
    bool vExisteTransportadora = false;
    bool vErro = false;
    bool vViagemFaturada = false;

    // ---- queries ----
    // (nome_recurso, id_integracao_api): the registry row of a resource.
    platform::db::Query Q_ParametrosIntegracao;
    // (nome_recurso, id_integracao_api): the stored token and its validity.
    platform::db::Query Q_ValidaToken;
    // (codigo_empresa): the company's service letter and API ids.
    platform::db::Query Q_Parametros;

    // Opens Q_Parametros for vCodigoEmpresa.
    void abreParametros();
    // LAYOUT_INTEGRACAO of the company ("P", "T", "X", or ""); opens
    // Q_Parametros when it is not open.
    std::string layoutIntegracao();

    // ---- operations of the engine ----

    // Prepares the authentication of every later call for the API: Basic for
    // Trafegus, a Bearer token (from the cache or a new one) for PathFind and
    // Ravex. False when the registry is incomplete or the token request
    // failed; ends with the silent abort when vErro is set.
    bool Autenticacao(const std::string& ARecurso, std::int64_t AIdAPI);

    // A resource call: registry checks, request, success test, ERP update,
    // log row; true means "go on".
    bool chamaRecurso(const ChamadaRecurso& chamada);

    // Calls of one resource and API that do not depend on one another's
    // replies (the items of an order), sent with up to `emVoo` of them
    // waiting at a time. The replies are judged in the calls' order as
    // chamaRecurso judges them, and every call that succeeded gets its ERP
    // update, green message and log row, also when an earlier one failed:
    // what the service now holds is never forgotten. The first failure then
    // ends the calls as chamaRecurso would end them; true means "go on".
    bool chamaRecursosJuntos(const std::vector<ChamadaRecurso>& chamadas, int emVoo);

    // The ERP update of a call that succeeded (from its aoSucesso). While
    // the run defers its writes it leaves in one statement with the call's
    // log row: an id is never stored without its log row, and one that the
    // database refuses takes no other call's id with it. Otherwise it runs
    // at once.
    void atualizaErp(const std::string& sql,
                     const std::vector<std::pair<std::string, platform::Value>>& parametros);

    // Steps of a resource call for members that need to do them by hand.
    // Registry checks (steps 2 to 4): the row, or nullopt after the failure
    // record and the red message (modo Aborta/Repassa raise the silent abort,
    // Sinaliza sets vErro).
    std::optional<RegistroIntegracao> preparaRecurso(const std::string& membro,
                                                     const std::string& ARecurso,
                                                     std::int64_t AIdAPI, ModoFalha modo);
    // Builds and sends a request with the authentication prepared by
    // Autenticacao (and the Trafegus header), body as application/json, and
    // parses the reply. Raises the transport's errors (HttpServerError for
    // 500 and above) and an error for a reply that is a JSON array or any
    // other JSON value but an object.
    RespostaRecurso executaRequisicao(const std::string& url, platform::net::HttpMethod metodo,
                                      const std::string& corpo);
    // Requests of one method and body sent as executaRequisicao sends them,
    // with up to `emVoo` waiting at a time. `chegou` is called on this thread
    // for each as it ends, in the order they end, with its position and a
    // function that returns its reply as executaRequisicao would (or raises
    // what executaRequisicao would raise); that function is valid only
    // during the call. An exception from `chegou` aborts the requests still
    // waiting and leaves this function.
    using RespostaChegou =
        std::function<void(std::size_t indice, const std::function<RespostaRecurso()>& resposta)>;
    void executaRequisicoes(const std::vector<std::string>& urls, platform::net::HttpMethod metodo,
                            const std::string& corpo, int emVoo, const RespostaChegou& chegou);
    // Clears the failure record and the last fault (an operation starts).
    void limpaRegistroFalha();
    // Fills the failure record.
    void registraFalha(int status, const std::string& recurso, const std::string& jsonEnvio,
                       const std::string& identificador);

    // Writes one integration-log row (and moves the resource's pointer to
    // now, except for "obterRotas"). Nothing is written when the resource is
    // not in the registry.
    void gravaLogIntegracao(const std::string& recurso, int tipo, const std::string& descricao,
                            const std::string& jsonRetorno, const std::string& jsonEnvio,
                            const std::string& chave, int statusCode, std::int64_t idApi);

    // Appends one line to the on-screen log (or to the lines a LogDesviado
    // gathers).
    void exibirLog(const std::string& texto, Cor cor);
    // Lines gathered before, appended to the on-screen log in their order.
    void publicaLog(const std::vector<LinhaLog>& linhas);
    // While one lives, exibirLog gathers the lines in `destino` (none: the
    // screen as usual); the previous destination comes back when it goes.
    class LogDesviado {
    public:
        LogDesviado(MotorIntegracao& m, std::vector<LinhaLog>* destino)
            : m_(m), anterior_(m.desvioLog_) {
            if (destino != nullptr) {
                m_.desvioLog_ = destino;
            }
        }
        ~LogDesviado() { m_.desvioLog_ = anterior_; }
        LogDesviado(const LogDesviado&) = delete;
        LogDesviado& operator=(const LogDesviado&) = delete;

    private:
        MotorIntegracao& m_;
        std::vector<LinhaLog>* anterior_;
    };

    // ---- services and what the engine remembers ----
    platform::db::Connection& db() { return db_; }
    platform::net::HttpTransport& http() { return http_; }
    // The local clock, to the second.
    platform::DateTime agora() const;
    // vSequencialRomaneio as text: the key of most log rows.
    std::string chaveRomaneio() const;

    // Status of the last HTTP reply (0 when the last call got none).
    int statusUltimaResposta() const { return statusUltimaResposta_; }
    // Text of the last HTTP reply ("" when none).
    const std::string& textoUltimaResposta() const { return textoUltimaResposta_; }
    // What went wrong with the last resource call that failed, in words: the
    // transport's error (time-out, connection cut, server status) or the
    // status of a reply that was not a success; "" until one fails.
    const std::string& motivoUltimaFalha() const { return motivoUltimaFalha_; }
    // Whether that call got no usable reply (the network failed, time-out,
    // status 500 or above, a reply that is not JSON), as opposed to the
    // service's answer saying no: the next run may well get through.
    bool ultimaFalhaSemResposta() const { return ultimaFalhaSemResposta_; }
    // nome_recurso of the registry row read last ("" when none).
    std::string nomeRecursoLido() const;

    // Every line written to the on-screen log, in order.
    const std::vector<LinhaLog>& linhasLog() const { return linhas_; }
    void defineSaidaLog(SaidaLog saida) { saida_ = std::move(saida); }

    // Time-out of each call (30 000 ms unless changed).
    void defineTempoLimite(int ms) { tempoLimiteMs_ = ms; }
    int tempoLimite() const { return tempoLimiteMs_; }
    // The application code sent to Trafegus in X-App-Trafegus.
    void defineCodigoAplicacaoTrafegus(std::string codigo) {
        codigoAplicacaoTrafegus_ = std::move(codigo);
    }
    const std::string& codigoAplicacaoTrafegus() const { return codigoAplicacaoTrafegus_; }

    // While one is held, the registry row of a resource is read once and
    // serves every later call of the same resource and API (for operations
    // that call a few resources many times in a row); the rows are read
    // afresh once the last one goes.
    class ReusoRegistro {
    public:
        explicit ReusoRegistro(MotorIntegracao& m) : m_(m) { ++m_.reusoRegistro_; }
        ~ReusoRegistro() {
            if (--m_.reusoRegistro_ == 0) {
                m_.registrosLidos_.clear();
            }
        }
        ReusoRegistro(const ReusoRegistro&) = delete;
        ReusoRegistro& operator=(const ReusoRegistro&) = delete;

    private:
        MotorIntegracao& m_;
    };

    // While one is held, the log rows and the ERP updates of the calls (each
    // call's in one statement, see atualizaErp) wait on the client and
    // leave, in their order, with the next request, without waiting for
    // them: the session writes them while that request is on its way, and
    // the reads that come before it run ahead of them. A failure of one is
    // raised by the session's next statement after they left, before it
    // runs (escritaRecusada tells a call's write from other errors);
    // confirmaEscritas() and concluir() send and wait for the last ones and
    // raise their failure. Whoever reads a row these writes touch before the
    // next request must send them first (enviaEscritasRetidas).
    class EscritasAdiadas {
    public:
        explicit EscritasAdiadas(MotorIntegracao& m);
        ~EscritasAdiadas();
        EscritasAdiadas(const EscritasAdiadas&) = delete;
        EscritasAdiadas& operator=(const EscritasAdiadas&) = delete;
        void concluir();

    private:
        MotorIntegracao& m_;
        bool concluido_ = false;
    };
    bool escritasAdiadas() const { return escritasAdiadas_ > 0; }
    // Sends the writes held back, without waiting for them.
    void enviaEscritasRetidas();
    // Sends the writes held back and waits for them: a refused one raises.
    void confirmaEscritas();
    // Whether the error is the database refusing a call's write (not a lost
    // session, which is no call's failure).
    bool escritaRecusada(const platform::db::DbError& e) const;
    // A call's write the database refused becomes that call's failure: its
    // failure record (status 999) and red line with the database's reason.
    // The writes held after it still go (a refusal among them is announced
    // too); then the run ends as the call's failure mode says: it returns
    // (stop; flag also sets vErro) or raises the silent abort.
    void encerraComEscritaRecusada(const platform::db::DbError& e, EscritasAdiadas& adiadas);

    // The text with every known secret replaced by "***".
    std::string protegeSegredos(std::string texto) const;

    // ---- a long run over many items (orders, routes, vehicles) ----
    // Its counters and the stop the planner asks (Cancelar, Ctrl-C): the run
    // asks cancelado() between items and ends after the current one.
    platform::Andamento& andamento() { return andamento_; }
    bool cancelado() const { return andamento_.cancelado(); }
    // Who shows the counters (the window's strip; none: nobody).
    void defineVistaAndamento(platform::VistaAndamento* vista) { vista_ = vista; }
    // While one lives, the run of `total` items is shown; avanca() counts one
    // item done and shows it.
    class AndamentoEmCurso {
    public:
        AndamentoEmCurso(MotorIntegracao& m, int total);
        ~AndamentoEmCurso();
        AndamentoEmCurso(const AndamentoEmCurso&) = delete;
        AndamentoEmCurso& operator=(const AndamentoEmCurso&) = delete;
        void avanca(int n = 1);

    private:
        MotorIntegracao& m_;
    };

    static constexpr int kTempoLimitePadraoMs = 30000;
    static constexpr const char* kCodigoAplicacaoTrafegusPadrao = "101";

private:
    void abreParametrosIntegracao(const std::string& ARecurso, std::int64_t AIdAPI);
    RegistroIntegracao registroLido() const;
    void lembraSegredo(const std::string& segredo);
    bool pedeToken(const RegistroIntegracao& reg, const std::string& ARecurso, std::int64_t AIdAPI,
                   bool ravex);
    // The failure's record and red line, and how it ends the run.
    void anunciaFalha(const ChamadaRecurso& c, int status, const std::string& retorno);
    bool encerraComFalha(const ChamadaRecurso& c, const std::exception_ptr& erro);
    // Judges a call's reply (obtained by `resposta`, which may raise the
    // transport's errors): success (ERP update and log row), a refusal the
    // member handled and that stops (aoRecusar said so), or a failure
    // announced; `erro` gets what the failure raised.
    enum class Julgamento { Sucesso, Recusa, Falha };
    Julgamento julgaResposta(const ChamadaRecurso& c,
                             const std::function<RespostaRecurso()>& resposta,
                             std::exception_ptr& erro);
    platform::net::HttpRequest montaRequisicao(const std::string& url,
                                               platform::net::HttpMethod metodo,
                                               const std::string& corpo);
    RespostaRecurso leResposta(const platform::net::HttpResponse& r);
    // The reply of one request of a batch, or the error it ended with raised
    // again (a 5xx remembered as the last reply first).
    RespostaRecurso leResultado(const platform::net::HttpOutcome& o);
    // A call's update that no log row took along goes alone.
    void enviaAtualizacaoPendente();
    // The name of a statement that writes for the call being judged, which
    // remembers the call until its writes are known to have gone through.
    std::string nomeiaEscrita();
    void anunciaEscritaRecusada(const platform::db::DbError& e);

    platform::db::Connection& db_;
    platform::net::HttpTransport& http_;
    Relogio relogio_;
    platform::Andamento andamento_;
    platform::VistaAndamento* vista_ = nullptr;
    SaidaLog saida_;
    std::vector<LinhaLog> linhas_;
    std::vector<LinhaLog>* desvioLog_ = nullptr;
    std::vector<std::string> segredos_;
    int statusUltimaResposta_ = 0;
    std::string textoUltimaResposta_;
    std::string motivoUltimaFalha_;
    bool ultimaFalhaSemResposta_ = false;
    int tempoLimiteMs_ = kTempoLimitePadraoMs;
    std::string codigoAplicacaoTrafegus_ = kCodigoAplicacaoTrafegusPadrao;

    int escritasAdiadas_ = 0;
    // While a run defers its writes: the call whose reply is being judged,
    // its ERP update waiting for its log row, and the calls whose writes
    // were sent and are not yet known to have gone through, by the name of
    // their statement.
    const ChamadaRecurso* chamadaJulgada_ = nullptr;
    struct Atualizacao {
        std::string sql;
        std::vector<std::pair<std::string, platform::Value>> parametros;
    };
    std::optional<Atualizacao> atualizacaoPendente_;
    std::map<std::string, ChamadaRecurso> escritasPendentes_;
    long long escritasNomeadas_ = 0;

    // The registry row read last, and those kept while reused.
    RegistroIntegracao registroAtual_;
    int reusoRegistro_ = 0;
    std::map<std::pair<std::string, std::int64_t>, RegistroIntegracao> registrosLidos_;

    enum class TipoAutenticacao { Nenhuma, Basica, Portador };
    TipoAutenticacao tipoAutenticacao_ = TipoAutenticacao::Nenhuma;
    std::string usuarioBasico_;
    std::string senhaBasica_;
};

}  // namespace integracao
