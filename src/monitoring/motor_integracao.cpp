/*
 * Runs HTTP calls against APIs configured in the database, judges each reply and writes the
 * outcome to an integration log and, when a call's hook asks for it, to ERP tables. Authentication
 * comes first, because it picks the credentials that later requests carry. A call then has its
 * registry row checked, is sent, and is judged by julgaResposta, which runs the call's hooks and
 * announces a failure; the call's failure mode decides between returning false, raising vErro and
 * throwing. While an EscritasAdiadas object is alive, database writes are deferred, and a refusal
 * that surfaces later is traced back to its call by statement name.
 */
#include "monitoring/motor_integracao.h"

#include <QCoreApplication>
#include <QString>

#include <nlohmann/json.hpp>

#include "data/datamodule_library.h"
#include "monitoring/json_integracao.h"
#include "platform/text/dateformat.h"
#include "platform/text/utf8.h"

namespace integracao {

using platform::DateTime;
using platform::Value;
using platform::db::Query;
using platform::net::HttpError;
using platform::net::HttpMethod;
using platform::net::HttpOutcome;
using platform::net::HttpRequest;
using platform::net::HttpResponse;
using platform::net::HttpServerError;
using Json = nlohmann::ordered_json;

namespace {

// The registry row of a resource. The API is read even when it has no
// resource of that name, so that a missing resource is told apart from
// missing credentials (the resource columns are then null). Empty texts
// count as null, as they did on the ERP's database.
constexpr const char* kSqlParametrosIntegracao = R"(
select api.id_integracao_api,
       api.nome integracao,
       nullif(trim(api.dominio), '') operador,
       nullif(trim(api.usuario), '') usuario,
       nullif(trim(api.senha), '') senha,
       nullif(trim(api.token), '') token,
       upper(recurso_api.nome_recurso) nome_recurso,
       case when recurso_api.id_integracao_recurso is not null
            then api.url || coalesce(recurso_api.stored_procedure, '') end recurso,
       recurso_api.id_integracao_recurso,
       to_char(to_timestamp(recurso_api.ponteiro_integracao, 'dd/mm/yyyy hh24:mi:ss')::timestamp,
               'dd/mm/yyyy hh24:mi:ss') datainicial
  from nimbo_mat.integracao_api api
  left join nimbo_mat.integracao_recurso recurso_api
    on recurso_api.id_integracao_api = api.id_integracao_api
   and upper(recurso_api.nome_recurso) = upper(:nome_recurso)
 where api.id_integracao_api = :id_integracao_api)";

// A token is valid for 120 minutes after the pointer of the authentication
// resource.
constexpr const char* kSqlValidaToken = R"(
select api.nome integracao,
       recurso_api.nome_recurso,
       nullif(trim(api.token), '') token,
       recurso_api.ponteiro_integracao ponteiro,
       to_char(to_timestamp(recurso_api.ponteiro_integracao, 'dd/mm/yyyy hh24:mi:ss')::timestamp
                 + interval '120 minutes', 'dd/mm/yyyy hh24:mi:ss') validade_token,
       recurso_api.frequencia
  from nimbo_mat.integracao_recurso recurso_api
  join nimbo_mat.integracao_api api on api.id_integracao_api = recurso_api.id_integracao_api
 where upper(recurso_api.nome_recurso) = upper(:nome_recurso)
   and api.id_integracao_api = :id_integracao_api)";

constexpr const char* kSqlParametros = R"(
select p.layout_integracao, p.id_api_carga_pathfind, p.id_api_carga_trafegus,
       p.codigo_pgr_padrao, p.id_api_ravex, p.id_empresa_ravex, p.id_embarcador_ravex
  from nimbo_ven.parametros p
 where p.codigo_empresa = :codigo_empresa)";

// Stores the token alone. Its expiry is not a column: kSqlValidaToken derives it from the
// resource's pointer, which moves with the log row that pedeToken writes after this update.
constexpr const char* kSqlAtualizaToken =
    "update nimbo_mat.integracao_api set token = :token "
    "where id_integracao_api = :id_integracao_api";

// One log row, its id from the sequence, and the resource's pointer moved to
// the row's moment unless :log_move_ponteiro is false: one round trip. A
// pointer already at that second is left alone (the rows of a run come many
// a second, and each rewrite of the one row costs a new version of it).
#define INSERE_LOG                                                                         \
    "log as ("                                                                             \
    "insert into nimbo_mat.integracao_log "                                                \
    "    (id_integracao_log, id_integracao_recurso, timestamp_log, identificador, chave, " \
    "     situacao, json_envio, json_retorno, mensagem_retorno, resolve_integracao) "      \
    "values (nextval('nimbo_mat.sq_integracao_log'), :log_id_integracao_recurso, "         \
    "        :log_timestamp_log, :log_identificador, :log_chave, :log_situacao, "          \
    "        :log_json_envio, :log_json_retorno, :log_mensagem_retorno, "                  \
    "        :log_resolve_integracao) "                                                    \
    "returning id_integracao_recurso)"
// The id comes from the row that the log step returns, so no pointer moves without an inserted
// row. "is distinct from" also treats a null pointer as different, which lets a resource without
// one receive its first value.
#define MOVE_PONTEIRO                                                                           \
    "update nimbo_mat.integracao_recurso r set ponteiro_integracao = :log_ponteiro_integracao " \
    "  from log "                                                                               \
    " where r.id_integracao_recurso = log.id_integracao_recurso "                               \
    "   and cast(:log_move_ponteiro as boolean) "                                               \
    "   and r.ponteiro_integracao is distinct from :log_ponteiro_integracao"
// The log_ prefix of the parameters keeps them apart from those of an ERP update that shares the
// statement through kSqlInsereLogCom.
constexpr const char* kSqlInsereLog = "with " INSERE_LOG " " MOVE_PONTEIRO;
// The same before a call's ERP update (a plain update appended to it): the
// id and its log row are written together or not at all.
constexpr const char* kSqlInsereLogCom = "with " INSERE_LOG ", ponteiro as (" MOVE_PONTEIRO ") ";
#undef INSERE_LOG
#undef MOVE_PONTEIRO

constexpr const char* kMascara = "***";
// Secrets shorter than this are not searched for in free text: replacing
// every "ab" of a message would only garble it.
constexpr std::size_t kTamanhoMinimoSegredo = 4;
// Counted in code points, not bytes, so an accented letter takes one place and the cut does not
// split it.
constexpr std::size_t kLimiteMensagemRetorno = 2000;

// Goes through QString so that accented letters are raised too: "ação" becomes "AÇÃO". The result
// is compared with names that the database raised with upper(), so both sides must treat such
// letters alike.
std::string maiusculas(const std::string& s) {
    return QString::fromStdString(s).toUpper().toStdString();
}

std::string texto(const Query& q, const char* campo) {
    return q.fieldByName(campo).toString();
}

// The reply of a token request with the token's value masked.
std::string mascaraRespostaToken(const std::string& resposta, const char* campoToken) {
    try {
        // ordered_json keeps the fields in the order of the reply, so apart from formatting the
        // logged text differs from it just in the masked value.
        Json doc = Json::parse(resposta);
        if (doc.is_object() && doc.contains(campoToken)) {
            doc[campoToken] = kMascara;
            return doc.dump();
        }
    } catch (const Json::exception&) {
        // not JSON: the secrets list masks it
    }
    return resposta;
}

}  // namespace

// ---------------------------------------------------------------- helpers --

void verificaStatusHttp(int statusCode) {
    // Only the 4xx range raises an error here. 200, 302 and 503 all return normally, so a caller
    // that must react to a server error has to do so by other means.
    if (statusCode < 400 || statusCode > 499) {
        return;
    }
    switch (statusCode) {
        case 400:
        case 404:
            throw ErroStatusHttp(statusCode,
                                 "Falha de Comunicação, verifique a URL no Cadastro de API");
        case 401:
            throw ErroStatusHttp(
                statusCode, "Acesso não Autorizado, verifique as Credenciais no Cadastro de API");
        case 403:
            throw ErroStatusHttp(statusCode,
                                 "Falha de Comunicação, verifique as regras de Acesso a Internet");
        default:
            throw ErroStatusHttp(statusCode, "Falha de Comunicação");
    }
}

// The word is appended to a log row's description: "Atualização Token" with type 0 is stored as
// "Atualização Token INCLUSÃO". An unknown type gives an empty text, not an error.
const char* palavraTipoLog(int tipo) {
    switch (tipo) {
        case 0:
            return "INCLUSÃO";
        case 1:
            return "ALTERAÇÃO";
        case 2:
            return "CONSULTA";
        case 3:
            return "EXCLUSÃO";
        case 4:
            return "PATCH";
        default:
            return "";
    }
}

// The number goes into the log's resolve_integracao column: 0 for a 2xx status and 1 for the rest.
// 999 is no HTTP status but the engine's own mark for a call that failed without one. A status
// between the listed ranges falls through to the last line, still with 1.
SituacaoLog situacaoDoStatus(int statusCode) {
    if (statusCode >= 200 && statusCode <= 299) {
        return {"Integração Concluida", 0};
    }
    if (statusCode >= 300 && statusCode <= 414) {
        return {"Integração Pendente (Cliente)", 1};
    }
    if (statusCode >= 500 && statusCode <= 511) {
        return {"Integração Pendente (Servidor)", 1};
    }
    if (statusCode == 999) {
        return {"Integração Pendente (Falha)", 1};
    }
    return {"ERRO DESCONHECIDO", 1};
}

std::string RespostaRecurso::campo(const std::string& nome) const {
    return getCamposJsonString(texto, nome);
}

// The judge that julgaResposta uses when a call brings none of its own. Both conditions must hold:
// a 201 is refused even if its body says success, and so is a 200 without that field.
bool sucessoRavex(const RespostaRecurso& r) {
    return r.status == 200 && r.campo("success") == "true";
}

// The status is captured by value, so the returned function stays usable after this one has
// returned.
std::function<bool(const RespostaRecurso&)> sucessoStatus(int status) {
    return [status](const RespostaRecurso& r) { return r.status == status; };
}

// ----------------------------------------------------------------- engine --

MotorIntegracao::MotorIntegracao(platform::db::Connection& db, platform::net::HttpTransport& http,
                                 Relogio relogioLocal)
    : Q_ParametrosIntegracao(db, "Q_ParametrosIntegracao"),
      Q_ValidaToken(db, "Q_ValidaToken"),
      Q_Parametros(db, "Q_Parametros"),
      db_(db),
      http_(http),
      relogio_(std::move(relogioLocal)) {
    // The statements are set once for the life of the object; each later read just closes the
    // query, sets the parameters and opens it again.
    Q_ParametrosIntegracao.setSql(kSqlParametrosIntegracao);
    Q_ValidaToken.setSql(kSqlValidaToken);
    Q_Parametros.setSql(kSqlParametros);
}

MotorIntegracao::~MotorIntegracao() = default;

// Ties the progress display to a scope. The total is set before the view starts to follow, so the
// view does not begin with the figures of an earlier run. The view is optional, hence the null
// checks here and below.
MotorIntegracao::AndamentoEmCurso::AndamentoEmCurso(MotorIntegracao& m, int total) : m_(m) {
    m_.andamento_.inicia(total);
    if (m_.vista_ != nullptr) {
        m_.vista_->acompanha(m_.andamento_);
    }
}

// Closing the view in the destructor also covers a run that ends with an exception, such as
// AbortoSilencioso.
MotorIntegracao::AndamentoEmCurso::~AndamentoEmCurso() {
    if (m_.vista_ != nullptr) {
        m_.vista_->encerra();
    }
}

// The count advances even without a view, so the progress data does not depend on something being
// displayed.
void MotorIntegracao::AndamentoEmCurso::avanca(int n) {
    m_.andamento_.avanca(n);
    if (m_.vista_ != nullptr) {
        m_.vista_->atualiza();
    }
}

DateTime MotorIntegracao::agora() const {
    // to the second, as the pointer dates are kept
    const DateTime t = relogio_ ? relogio_() : DateTime::now();
    const auto p = t.parts();
    return DateTime::fromParts(p.year, p.month, p.day, p.hour, p.minute, p.second);
}

std::string MotorIntegracao::chaveRomaneio() const {
    return textoNumero(vSequencialRomaneio);
}

// Closes first so that the row is read again for the current vCodigoEmpresa. After a change of
// company this must be called, because layoutIntegracao reuses a query that is already open.
void MotorIntegracao::abreParametros() {
    Q_Parametros.close();
    Q_Parametros.setParam("codigo_empresa", Value(static_cast<long long>(vCodigoEmpresa)));
    Q_Parametros.open();
}

// Reads the parameters on first use and then answers from the open row. A company without a row
// gives an empty text, which Autenticacao treats like any letter other than P or X.
std::string MotorIntegracao::layoutIntegracao() {
    if (!Q_Parametros.active()) {
        abreParametros();
    }
    if (Q_Parametros.isEmpty()) {
        return {};
    }
    return texto(Q_Parametros, "layout_integracao");
}

// A renewed token is added beside the old one, so texts that still quote the old token go on being
// masked. Empty values are left out because there is nothing in them to search for.
void MotorIntegracao::lembraSegredo(const std::string& segredo) {
    if (segredo.empty()) {
        return;
    }
    for (const auto& s : segredos_) {
        if (s == segredo) {
            return;
        }
    }
    segredos_.push_back(segredo);
}

std::string MotorIntegracao::protegeSegredos(std::string t) const {
    for (const auto& s : segredos_) {
        if (s.size() < kTamanhoMinimoSegredo) {
            continue;
        }
        std::size_t pos = 0;
        while ((pos = t.find(s, pos)) != std::string::npos) {
            t.replace(pos, s.size(), kMascara);
            // Continues after the mask, so replaced text is not searched again and the loop is
            // sure to end. With the secret "abcd", "x abcd y" becomes "x *** y": the match is at 2
            // and the search resumes at 5.
            pos += std::char_traits<char>::length(kMascara);
        }
    }
    return t;
}

// Loads the registry row into registroAtual_, from which the other methods read it through
// registroLido. They must not go to the query itself: on a reuse hit it is not reopened and may
// still hold another resource's row.
void MotorIntegracao::abreParametrosIntegracao(const std::string& ARecurso, std::int64_t AIdAPI) {
    auto chave = std::make_pair(ARecurso, AIdAPI);
    if (reusoRegistro_ > 0) {
        const auto it = registrosLidos_.find(chave);
        if (it != registrosLidos_.end()) {
            registroAtual_ = it->second;
            return;
        }
    }
    Q_ParametrosIntegracao.close();
    Q_ParametrosIntegracao.setParam("nome_recurso", Value(ARecurso));
    Q_ParametrosIntegracao.setParam("id_integracao_api", Value(static_cast<long long>(AIdAPI)));
    Q_ParametrosIntegracao.open();
    // Starts from an empty record, so an API that is not found leaves empty credentials and not
    // those of the resource read before.
    registroAtual_ = RegistroIntegracao{};
    const Query& q = Q_ParametrosIntegracao;
    if (!q.isEmpty()) {
        RegistroIntegracao& r = registroAtual_;
        r.idIntegracaoApi = q.fieldByName("id_integracao_api").toInt();
        r.integracao = texto(q, "integracao");
        r.operador = texto(q, "operador");
        r.usuario = texto(q, "usuario");
        r.senha = texto(q, "senha");
        r.token = texto(q, "token");
        r.nomeRecurso = texto(q, "nome_recurso");
        r.recurso = texto(q, "recurso");
        r.idIntegracaoRecurso = q.fieldByName("id_integracao_recurso").toInt();
        r.dataInicial = texto(q, "datainicial");
        // Remembered as soon as they are read, before a message or log row could quote them.
        lembraSegredo(r.senha);
        lembraSegredo(r.token);
    }
    // An empty result is kept as well, so while reuse is on an unknown API is looked up once and
    // not on every call.
    if (reusoRegistro_ > 0) {
        registrosLidos_.emplace(std::move(chave), registroAtual_);
    }
}

RegistroIntegracao MotorIntegracao::registroLido() const {
    return registroAtual_;
}

std::string MotorIntegracao::nomeRecursoLido() const {
    return registroLido().nomeRecurso;
}

// Clears the texts of the last failure. vStatusCode and vErro are left as they are, so a raised
// vErro still stops the next Autenticacao.
void MotorIntegracao::limpaRegistroFalha() {
    vRecurso.clear();
    vJsonEnvio.clear();
    vJsonRetorno.clear();
    vIdentificador.clear();
    motivoUltimaFalha_.clear();
    ultimaFalhaSemResposta_ = false;
}

// Overwrites the failure fields, so they describe the latest failure only. The reason and the
// no-reply flag are not set here; callers that have a reply or an error in hand set those
// themselves.
void MotorIntegracao::registraFalha(int status, const std::string& recurso,
                                    const std::string& jsonEnvio,
                                    const std::string& identificador) {
    vStatusCode = status;
    vRecurso = recurso;
    vJsonEnvio = jsonEnvio;
    vIdentificador = identificador;
}

// The text is masked before it is kept, diverted or handed to the output, so each of the three
// gets the masked form. While a diversion is active the line goes only to that list and reaches
// the screen later, through publicaLog.
void MotorIntegracao::exibirLog(const std::string& t, Cor cor) {
    LinhaLog linha{protegeSegredos(t), cor};
    if (desvioLog_ != nullptr) {
        desvioLog_->push_back(std::move(linha));
        return;
    }
    linhas_.push_back(linha);
    if (saida_) {
        saida_(linha);
    }
}

// Adds the lines without masking them and without regard to a diversion. They should therefore be
// lines that exibirLog has already produced.
void MotorIntegracao::publicaLog(const std::vector<LinhaLog>& linhas) {
    for (const LinhaLog& linha : linhas) {
        linhas_.push_back(linha);
        if (saida_) {
            saida_(linha);
        }
    }
}

// ----------------------------------------------------------- authentication --

bool MotorIntegracao::Autenticacao(const std::string& ARecurso, std::int64_t AIdAPI) {
    // Checks the registry row, then chooses between Basic credentials and a bearer token. Missing
    // credentials or an unknown resource end in AbortoSilencioso; false is returned just when a
    // new token was needed and could not be obtained.
    bool resultado = true;
    abreParametrosIntegracao(ARecurso, AIdAPI);
    const RegistroIntegracao reg = registroLido();
    if (reg.usuario.empty() || reg.senha.empty()) {
        registraFalha(999, "Authenticate", "", "Autenticação Pendente");
        exibirLog(QCoreApplication::translate(
                      "MotorIntegracao",
                      "Atenção, recurso login não parametrizado no Console de Integração")
                      .toStdString(),
                  Cor::Vermelho);
        resultado = false;
        vErro = true;
    } else if (maiusculas(ARecurso) != reg.nomeRecurso) {
        registraFalha(999, "Authenticate", "", "Recurso Pendente");
        exibirLog(QCoreApplication::translate("MotorIntegracao",
                                              "Atenção, recurso %1 não parametrizado na API %2, "
                                              "verifique no console de Integração.")
                      .arg(QString::fromStdString(ARecurso), QString::number(AIdAPI))
                      .toStdString(),
                  Cor::Vermelho);
        resultado = false;
        vErro = true;
    }
    // vErro is not reset on entry, so an error raised earlier in the run also stops it here, even
    // if this resource's row is in order.
    if (vErro) {
        throw AbortoSilencioso();
    }

    // P and X work with tokens. Every other letter, and an empty layout, takes the Basic branch
    // and makes no request at this point.
    const std::string letra = layoutIntegracao();
    if (letra != "P" && letra != "X") {
        // Trafegus: Basic authentication on every call, no token.
        tipoAutenticacao_ = TipoAutenticacao::Basica;
        usuarioBasico_ = reg.usuario;
        senhaBasica_ = reg.senha;
        return resultado;
    }

    // Looks for a stored token that can still be used, which spares a request. The query is
    // reopened on each call because the pointer and the token may have changed since the last one.
    Q_ValidaToken.close();
    Q_ValidaToken.setParam("nome_recurso", Value(ARecurso));
    Q_ValidaToken.setParam("id_integracao_api", Value(static_cast<long long>(AIdAPI)));
    Q_ValidaToken.open();
    bool valido = false;
    if (!Q_ValidaToken.isEmpty()) {
        const std::string token = texto(Q_ValidaToken, "token");
        const std::string validade = texto(Q_ValidaToken, "validade_token");
        lembraSegredo(token);
        // A pointer that is missing or not a date leaves no valid token.
        if (!token.empty() && !validade.empty()) {
            try {
                // The limit itself still counts as valid. With a pointer of 08:00:00 the limit is
                // 10:00:00: at 10:00:00 the stored token is used, at 10:00:01 a new one is
                // requested. agora drops fractions of a second, so 10:00:00.7 is still within the
                // limit.
                if (agora() <= platform::text::strToDateTime(validade)) {
                    accessToken = token;
                    valido = true;
                }
            } catch (const std::invalid_argument&) {
                valido = false;
            }
        }
    }
    // X selects the password grant and P the JSON body. When the request fails, pedeToken has
    // already announced it and raised vErro, so returning false is enough.
    if (!valido && !pedeToken(reg, ARecurso, AIdAPI, letra == "X")) {
        return false;
    }
    tipoAutenticacao_ = TipoAutenticacao::Portador;
    return resultado;
}

// Requests a new token, keeps it in accessToken and in the database, and logs the exchange.
// Success needs both a success status and a non-empty token: a 200 without the field goes down the
// failure path like a refused login.
bool MotorIntegracao::pedeToken(const RegistroIntegracao& reg, const std::string& ARecurso,
                                std::int64_t AIdAPI, bool ravex) {
    // The request as logged: the uuid (PathFind's password) left out.
    std::string envioLog = "{}";
    HttpRequest pedido;
    if (ravex) {
        // envioLog stays "{}" in this branch, so the user and password sent in the grant do not
        // appear in the log row.
        pedido = platform::net::passwordGrantRequest(reg.recurso, reg.usuario, reg.senha);
    } else {
        Json corpo;
        corpo["operationCode"] = reg.operador;
        corpo["userCode"] = reg.usuario;
        corpo["uuid"] = reg.senha;
        Json mascarado = corpo;
        mascarado["uuid"] = kMascara;
        envioLog = mascarado.dump();
        pedido = HttpRequest::post(reg.recurso, corpo.dump(), "application/json");
    }
    pedido.timeoutMs = tempoLimiteMs_;
    const char* campoToken = ravex ? "access_token" : "token";

    // Cleared before sending, so that a request that gets no reply does not leave the previous
    // call's answer behind as its own.
    statusUltimaResposta_ = 0;
    textoUltimaResposta_.clear();
    int status = 0;
    std::string resposta;
    std::string erro;
    try {
        HttpResponse r;
        try {
            enviaEscritasRetidas();
            r = http_.send(pedido);
        } catch (const HttpServerError& e) {
            // Keeps the server's answer for later readers and then rethrows; the outer handler
            // turns the same error into the failure message.
            r = e.response();
            statusUltimaResposta_ = r.status;
            textoUltimaResposta_ = textoUtf8Valido(r.body);
            throw;
        }
        status = r.status;
        resposta = textoUtf8Valido(r.body);
        statusUltimaResposta_ = status;
        textoUltimaResposta_ = resposta;
        const std::string token = getCamposJsonString(resposta, campoToken);
        if (r.isSuccess() && !token.empty()) {
            // Must come before the logging below, so that the new token is masked wherever else it
            // turns up in the texts.
            lembraSegredo(token);
            accessToken = token;
            Query upd(db_, "Q_AtualizaToken");
            upd.setSql(kSqlAtualizaToken);
            upd.setParam("token", Value(token));
            upd.setParam("id_integracao_api", Value(static_cast<long long>(reg.idIntegracaoApi)));
            upd.execSql();
            // This row also moves the resource's pointer to now, which starts the 120 minutes of
            // the token just stored. Without it the next Autenticacao would measure the new token
            // against the old pointer.
            gravaLogIntegracao(ARecurso, 0, "Atualização Token",
                               mascaraRespostaToken(resposta, campoToken), envioLog,
                               chaveRomaneio(), status, AIdAPI);
            return true;
        }
    } catch (const HttpServerError& e) {
        status = e.status();
        resposta = textoUtf8Valido(e.body());
    } catch (const std::exception& e) {
        erro = textoUtf8Valido(e.what());
    }

    // The request failed: the reply (or, without one, the error) is shown.
    const std::string retorno =
        mascaraRespostaToken(resposta.empty() && !erro.empty() ? erro : resposta, campoToken);
    // A status of 0 means that no reply arrived and is recorded as 999. A real status such as 401
    // is kept here, while the log row below is written with 999 in either case and so gets
    // "Integração Pendente (Falha)".
    registraFalha(status == 0 ? 999 : status, "Authenticate", envioLog, "Validação Token Pendente");
    motivoUltimaFalha_ = retorno;
    // A missing reply and a 5xx both count as no answer from the service; a 401, or a 200 without
    // a token, counts as an answer.
    ultimaFalhaSemResposta_ = status == 0 || status >= 500;
    exibirLog(QCoreApplication::translate("MotorIntegracao", "Erro ao executar %1")
                  .arg(QString::fromStdString(retorno))
                  .toStdString(),
              Cor::Vermelho);
    vErro = true;
    gravaLogIntegracao(ARecurso, 0, "Atualização Token Falha", retorno, envioLog, chaveRomaneio(),
                       999, AIdAPI);
    return false;
}

// ---------------------------------------------------------- resource calls --

std::optional<RegistroIntegracao> MotorIntegracao::preparaRecurso(const std::string& membro,
                                                                  const std::string& ARecurso,
                                                                  std::int64_t AIdAPI,
                                                                  ModoFalha modo) {
    // Returns the registry row, or ends as modo says when the resource cannot be called. Nothing
    // has been sent yet, so no HTTP error exists that could be passed on.
    abreParametrosIntegracao(ARecurso, AIdAPI);
    RegistroIntegracao reg = registroLido();
    bool falhou = false;
    // Credentials are checked first because an unknown API yields an empty record and belongs
    // here. A known API without the resource has credentials but an empty resource name, and so
    // reaches the second check.
    if (reg.usuario.empty() || reg.senha.empty()) {
        registraFalha(999, membro, "", "Autenticação Pendente");
        exibirLog(QCoreApplication::translate(
                      "MotorIntegracao",
                      "Atenção, recurso login não parametrizado no Console de Integração")
                      .toStdString(),
                  Cor::Vermelho);
        falhou = true;
    } else if (maiusculas(ARecurso) != reg.nomeRecurso) {
        registraFalha(999, membro, "", "Recurso Pendente");
        exibirLog(QCoreApplication::translate("MotorIntegracao",
                                              "Atenção, recurso %1 não parametrizado na API %2, "
                                              "verifique no console de Integração.")
                      .arg(QString::fromStdString(ARecurso), QString::number(AIdAPI))
                      .toStdString(),
                  Cor::Vermelho);
        falhou = true;
    }
    if (!falhou) {
        return reg;
    }
    // Sinaliza and Para both return nothing, but only Sinaliza raises vErro. Repassa has no
    // exception to hand on at this stage, so it leaves the same way as Aborta.
    switch (modo) {
        case ModoFalha::Sinaliza:
            vErro = true;
            return std::nullopt;
        case ModoFalha::Para:
            return std::nullopt;
        case ModoFalha::Aborta:
        case ModoFalha::Repassa:
            break;
    }
    throw AbortoSilencioso();
}

// Builds the request with the credentials chosen by the last successful Autenticacao. That must
// have run before, or the request goes out without any.
HttpRequest MotorIntegracao::montaRequisicao(const std::string& url, HttpMethod metodo,
                                             const std::string& corpo) {
    HttpRequest pedido;
    pedido.method = metodo;
    pedido.url = url;
    pedido.body = corpo;
    pedido.contentType = "application/json";
    pedido.timeoutMs = tempoLimiteMs_;
    // Makes a 5xx reply arrive as HttpServerError, which the callers rely on: they take its status
    // and body from the exception and not from a response.
    pedido.raiseOnServerError = true;
    if (layoutIntegracao() == "T") {
        pedido.headers.emplace_back("X-App-Trafegus", codigoAplicacaoTrafegus_);
    }
    switch (tipoAutenticacao_) {
        case TipoAutenticacao::Basica:
            pedido.basicAuth = platform::net::BasicCredentials{usuarioBasico_, senhaBasica_};
            break;
        case TipoAutenticacao::Portador:
            pedido.bearerToken = accessToken;
            break;
        case TipoAutenticacao::Nenhuma:
            break;
    }
    return pedido;
}

// Turns the outcome of a parallel request into what a single request gives: a reply, or the error
// thrown. An outcome without an error must hold a response, since it is dereferenced unchecked.
RespostaRecurso MotorIntegracao::leResultado(const HttpOutcome& o) {
    if (o.error) {
        try {
            // Rethrown so that a server error can be recognised and its reply kept. Other errors
            // pass straight through and leave the status at the 0 that the caller set.
            std::rethrow_exception(o.error);
        } catch (const HttpServerError& e) {
            statusUltimaResposta_ = e.status();
            textoUltimaResposta_ = textoUtf8Valido(e.body());
            throw;
        }
    }
    return leResposta(*o.response);
}

RespostaRecurso MotorIntegracao::leResposta(const HttpResponse& r) {
    RespostaRecurso resposta;
    resposta.status = r.status;
    resposta.texto = textoUtf8Valido(r.body);
    // Saved before the body is parsed, because the check below may throw and julgaResposta then
    // takes the status and text from these fields.
    statusUltimaResposta_ = resposta.status;
    textoUltimaResposta_ = resposta.texto;

    // Parses without exceptions: the body "OK" is accepted with json left false, {"a":1} sets it
    // to true, and "[]" is valid JSON but no object, so it throws.
    const Json doc = Json::parse(resposta.texto, nullptr, false);
    if (!doc.is_discarded()) {
        if (!doc.is_object()) {
            throw std::runtime_error("Resposta JSON não é um objeto");
        }
        resposta.json = true;
    }
    return resposta;
}

// Sends one request and waits for its reply. A server error is noted in the last-reply fields and
// passed on, so the caller sees both the exception and the answer.
RespostaRecurso MotorIntegracao::executaRequisicao(const std::string& url, HttpMethod metodo,
                                                   const std::string& corpo) {
    statusUltimaResposta_ = 0;
    textoUltimaResposta_.clear();
    const HttpRequest pedido = montaRequisicao(url, metodo, corpo);
    HttpResponse r;
    try {
        enviaEscritasRetidas();
        r = http_.send(pedido);
    } catch (const HttpServerError& e) {
        statusUltimaResposta_ = e.status();
        textoUltimaResposta_ = textoUtf8Valido(e.body());
        throw;
    }
    return leResposta(r);
}

// Sends the same body to several addresses, with emVoo passed on as the limit of simultaneous
// requests. It does no registry check, judging or logging; that is left to the chegou callback and
// the caller.
void MotorIntegracao::executaRequisicoes(const std::vector<std::string>& urls, HttpMethod metodo,
                                         const std::string& corpo, int emVoo,
                                         const RespostaChegou& chegou) {
    std::vector<HttpRequest> pedidos;
    pedidos.reserve(urls.size());
    for (const std::string& url : urls) {
        // The requests keep the order of urls, so the index handed to chegou is also the position
        // of the address in that list.
        pedidos.push_back(montaRequisicao(url, metodo, corpo));
    }
    enviaEscritasRetidas();
    http_.sendAll(pedidos, emVoo, [&](std::size_t i, HttpOutcome o) {
        // The last-reply fields are shared by all the requests, so they are cleared for each
        // outcome before it is read.
        statusUltimaResposta_ = 0;
        textoUltimaResposta_.clear();
        // The reply is read only when the callback calls the function it is given, so a request's
        // error is thrown inside the callback. That function refers to a local outcome and must
        // not be kept after chegou returns.
        chegou(i, [&]() -> RespostaRecurso { return leResultado(o); });
    });
}

// Makes one call from registry check to outcome. True means success, or a refusal that the call's
// aoRecusar accepted; false means the caller should not go on with this item. Aborta and Repassa
// leave by exception instead.
bool MotorIntegracao::chamaRecurso(const ChamadaRecurso& c) {
    const LogDesviado desvio(*this, c.linhas);
    // The start message appears either before the registry check or after it. In the second case a
    // resource that is not set up shows only its error and no start line.
    if (!c.inicioAposChecagem && !c.mensagemInicio.empty()) {
        exibirLog(c.mensagemInicio, Cor::Preto);
    }
    const std::optional<RegistroIntegracao> reg =
        preparaRecurso(c.membro, c.recurso, c.idApi, c.modoRegistro);
    if (!reg) {
        return false;
    }
    if (c.inicioAposChecagem && !c.mensagemInicio.empty()) {
        exibirLog(c.mensagemInicio, Cor::Preto);
    }
    statusUltimaResposta_ = 0;
    textoUltimaResposta_.clear();
    std::exception_ptr erro;
    const std::string url = c.url ? c.url(reg->recurso) : reg->recurso;
    // The request is handed over as a function so that it runs inside julgaResposta's try block,
    // where a transport error is judged like a bad reply.
    switch (julgaResposta(
        c, [&] { return executaRequisicao(url, c.metodo, c.corpo); }, erro)) {
        case Julgamento::Sucesso:
            return true;
        case Julgamento::Recusa:
            return false;
        case Julgamento::Falha:
            break;
    }
    return encerraComFalha(c, erro);
}

// Judges one reply and carries out what follows from it. On success the order is fixed: the
// aoSucesso hook, the log row, then an ERP update still waiting. Caught errors are announced here
// and returned in erro, and the caller applies the failure mode.
MotorIntegracao::Julgamento MotorIntegracao::julgaResposta(
    const ChamadaRecurso& c, const std::function<RespostaRecurso()>& resposta,
    std::exception_ptr& erro) {
    erro = nullptr;
    int status = 0;
    std::string retorno;
    // A call that fails stores nothing of its own (no update without its
    // log row).
    struct Julgando {
        MotorIntegracao& m;
        ~Julgando() {
            // Runs on every way out, exceptions included. The pointer refers to the caller's
            // object, so left set it would tie later writes to a call that is over.
            m.chamadaJulgada_ = nullptr;
            m.atualizacaoPendente_.reset();
        }
    } julgando{*this};
    bool legivel = true;
    // Any error but the transport's, raised after the request went out.
    const auto outraFalha = [&](const char* texto) {
        motivoUltimaFalha_ = textoUtf8Valido(texto);
        ultimaFalhaSemResposta_ = false;
        // Example: a 200 with the body "[]" throws while it is read, before status was assigned.
        // The 0 is then replaced by the saved 200 and the text by "[]", so the message shows what
        // the service really sent.
        if (status == 0) {
            // the request failed after its reply arrived (a JSON array)
            status = statusUltimaResposta_;
            retorno = textoUltimaResposta_;
        }
        // Works only while an exception is being handled, so this lambda must be called from
        // inside a catch block, as both uses below do.
        erro = std::current_exception();
        anunciaFalha(c, status, retorno.empty() ? textoUtf8Valido(texto) : retorno);
        return Julgamento::Falha;
    };
    try {
        const RespostaRecurso r = resposta();
        status = r.status;
        retorno = r.texto;
        legivel = r.json;
        const bool ok = c.sucesso ? c.sucesso(r) : sucessoRavex(r);
        if (ok) {
            // Set before the hook runs. The log row takes its status from this field and not from
            // the reply, so a value that the hook stores here would be the one logged.
            vStatusCode = r.status;
            // From here until the function ends, deferred writes belong to this call: atualizaErp
            // holds back an update made by the hook so that the log row can carry it.
            chamadaJulgada_ = &c;
            if (c.aoSucesso) {
                c.aoSucesso(r);
            }
            if (c.gravaLog) {
                gravaLogIntegracao(c.recurso, c.tipoLog, c.descricaoLog, r.texto, c.corpo,
                                   c.chaveLog ? c.chaveLog(r) : std::string(), vStatusCode,
                                   c.idApi);
            }
            // Sends an update that no log row took along, as when the call does not log or its
            // resource is not in the registry. If the row took it, nothing is pending and this
            // does nothing.
            enviaAtualizacaoPendente();
            return Julgamento::Sucesso;
        }
        // A hook that returns true makes the refusal count as success, though aoSucesso and the
        // log row are skipped. With false the call ends without an announcement and without its
        // failure mode being applied.
        if (c.aoRecusar) {
            // the member itself says whether the run goes on
            return c.aoRecusar(r) ? Julgamento::Sucesso : Julgamento::Recusa;
        }
    } catch (const HttpServerError& e) {
        erro = std::current_exception();
        motivoUltimaFalha_ = textoUtf8Valido(e.what());
        ultimaFalhaSemResposta_ = true;
        // The body is shown to the user, while the exception's own text is kept as the reason.
        anunciaFalha(c, e.status(), textoUtf8Valido(e.body()));
        return Julgamento::Falha;
    } catch (const HttpError& e) {
        // no reply at all: a failure outside HTTP
        erro = std::current_exception();
        motivoUltimaFalha_ = textoUtf8Valido(e.what());
        ultimaFalhaSemResposta_ = true;
        anunciaFalha(c, 999, textoUtf8Valido(e.what()));
        return Julgamento::Falha;
    } catch (const std::exception& e) {
        return outraFalha(e.what());
    } catch (const platform::Abort& e) {
        // a member's update that stopped the run after saying why
        return outraFalha(e.what());
    }
    // Reached when a reply was read, did not satisfy the judge and had no aoRecusar hook. erro is
    // still null, so with Repassa there is nothing to rethrow and the run ends in
    // AbortoSilencioso.
    motivoUltimaFalha_ = QCoreApplication::translate(
                             "MotorIntegracao", legivel ? kMsgServicoRecusou : kMsgRespostaIlegivel)
                             .arg(status)
                             .toStdString();
    // A body that is not JSON is treated as if the service had not answered; a readable refusal is
    // a real answer.
    ultimaFalhaSemResposta_ = !legivel;
    anunciaFalha(c, status, retorno);
    return Julgamento::Falha;
}

// Sends several calls of one resource together, then judges them one by one in list order once all
// replies are in. Hooks, messages and log rows thus follow the list, whatever order the replies
// came in. An empty list succeeds without touching the registry.
bool MotorIntegracao::chamaRecursosJuntos(const std::vector<ChamadaRecurso>& chamadas, int emVoo) {
    if (chamadas.empty()) {
        return true;
    }
    const ChamadaRecurso& primeira = chamadas.front();
    for (const ChamadaRecurso& c : chamadas) {
        if (c.recurso != primeira.recurso || c.idApi != primeira.idApi) {
            throw std::logic_error("chamaRecursosJuntos: calls of different resources");
        }
    }
    // One resource: its registry check holds for all the calls.
    std::optional<LogDesviado> desvio;
    // Held in an optional so that the diversion can end before the loop, where each call, the
    // first included, sets up its own.
    desvio.emplace(*this, primeira.linhas);
    if (!primeira.inicioAposChecagem && !primeira.mensagemInicio.empty()) {
        exibirLog(primeira.mensagemInicio, Cor::Preto);
    }
    const std::optional<RegistroIntegracao> reg =
        preparaRecurso(primeira.membro, primeira.recurso, primeira.idApi, primeira.modoRegistro);
    if (!reg) {
        return false;
    }

    desvio.reset();

    std::vector<HttpRequest> pedidos;
    pedidos.reserve(chamadas.size());
    for (const ChamadaRecurso& c : chamadas) {
        pedidos.push_back(
            montaRequisicao(c.url ? c.url(reg->recurso) : reg->recurso, c.metodo, c.corpo));
    }
    // Sized in advance because replies may arrive in a different order from the requests; each is
    // stored at the index of its call.
    std::vector<HttpOutcome> resultados(chamadas.size());
    enviaEscritasRetidas();
    http_.sendAll(pedidos, emVoo,
                  [&resultados](std::size_t i, HttpOutcome o) { resultados[i] = std::move(o); });

    // The first call that did not succeed, and how it ends the calls.
    std::optional<std::size_t> primeiraFalha;
    Julgamento falha = Julgamento::Sucesso;
    std::exception_ptr erroFalha;
    for (std::size_t i = 0; i < chamadas.size(); ++i) {
        const ChamadaRecurso& c = chamadas[i];
        const LogDesviado desvioDaChamada(*this, c.linhas);
        // The first call's message was already shown before the registry check, so it is left out
        // here to avoid a second line.
        if (i > 0 && !c.inicioAposChecagem && !c.mensagemInicio.empty()) {
            exibirLog(c.mensagemInicio, Cor::Preto);
        }
        if (c.inicioAposChecagem && !c.mensagemInicio.empty()) {
            exibirLog(c.mensagemInicio, Cor::Preto);
        }
        statusUltimaResposta_ = 0;
        textoUltimaResposta_.clear();
        HttpOutcome& o = resultados[i];
        std::exception_ptr erro;
        const Julgamento j = julgaResposta(
            c, [&]() -> RespostaRecurso { return leResultado(o); }, erro);
        // Later calls are still judged after a failure, since their requests have already been
        // sent and their results need storing. If call 0 succeeds, 1 is refused and 2 fails, call
        // 1 decides and the method returns false; the failure of 2 is announced, but its failure
        // mode is not applied.
        if (j != Julgamento::Sucesso && !primeiraFalha) {
            primeiraFalha = i;
            falha = j;
            erroFalha = erro;
        }
    }
    if (!primeiraFalha) {
        return true;
    }
    if (falha == Julgamento::Recusa) {
        return false;
    }
    return encerraComFalha(chamadas[*primeiraFalha], erroFalha);
}

void MotorIntegracao::anunciaFalha(const ChamadaRecurso& c, int status,
                                   const std::string& retorno) {
    // envioFalha, when set, replaces the body in the failure record, so a call can show a
    // different text from the one it sent.
    registraFalha(status, c.membro, c.envioFalha ? *c.envioFalha : c.corpo, c.descricaoFalha);
    exibirLog(c.mensagemFalha ? c.mensagemFalha(retorno) : c.falhaPrefixo + retorno + c.falhaSufixo,
              Cor::Vermelho);
}

// Applies the call's failure mode after the failure was announced. It never returns true: the
// result is false or an exception. Repassa rethrows the original error if there is one and
// otherwise behaves like Aborta.
bool MotorIntegracao::encerraComFalha(const ChamadaRecurso& c, const std::exception_ptr& erro) {
    switch (c.modoFalha) {
        case ModoFalha::Para:
            return false;
        case ModoFalha::Sinaliza:
            vErro = true;
            return false;
        case ModoFalha::Repassa:
            if (erro) {
                std::rethrow_exception(erro);
            }
            break;
        case ModoFalha::Aborta:
            break;
    }
    throw AbortoSilencioso();
}

// --------------------------------------------------------------------- logs --

void MotorIntegracao::gravaLogIntegracao(const std::string& recurso, int tipo,
                                         const std::string& descricao,
                                         const std::string& jsonRetorno,
                                         const std::string& jsonEnvio, const std::string& chave,
                                         int statusCode, std::int64_t idApi) {
    const std::string palavra = palavraTipoLog(tipo);
    const std::string identificador = descricao.empty() ? palavra : descricao + " " + palavra;
    const SituacaoLog situacao = situacaoDoStatus(statusCode);

    // The registry row the call has just read serves again.
    RegistroIntegracao reg = registroLido();
    // After a call to another resource the current row does not match, and logging with it would
    // attach the entry to the wrong resource. Reading again replaces registroAtual_ for later
    // callers too.
    if (reg.idIntegracaoApi != idApi || reg.nomeRecurso.empty() ||
        reg.nomeRecurso != maiusculas(recurso)) {
        abreParametrosIntegracao(recurso, idApi);
        reg = registroLido();
    }
    if (reg.idIntegracaoRecurso == 0) {
        return;  // a resource that is not in the registry is not logged
    }
    // Masked before the message is shortened below. In the other order a secret lying across the
    // limit would be cut in two, and its first part would no longer be recognised.
    const std::string retorno = protegeSegredos(jsonRetorno);
    const std::string mensagem =
        layoutIntegracao() == "T"
            ? protegeSegredos(vMsgRetorno)
            : std::string(platform::text::leftCodePoints(retorno, kLimiteMensagemRetorno));
    const DateTime momento = agora();

    // Written in the same day-first form that kSqlValidaToken and the registry query parse, so the
    // two must change together.
    const std::string ponteiro = platform::text::formatDateTime("dd/mm/yyyy hh:nn:ss", momento);
    // The route import moves its own pointer.
    const bool movePonteiro = recurso != "obterRotas";
    // While the run defers its writes, the row of a call that succeeded
    // goes in one statement with the call's ERP update, named for the call
    // so that a refusal is told as its failure.
    std::string nome = "Q_InsereLog";
    std::string sql = kSqlInsereLog;
    std::optional<Atualizacao> atualizacao;
    // Just the writes of a successful call get a name of their own. Other rows, such as those of
    // pedeToken, keep the common name, and a refusal of one of them is not tied to a call.
    if (escritasAdiadas() && chamadaJulgada_ != nullptr) {
        nome = nomeiaEscrita();
        // The swap empties the pending slot, so the enviaAtualizacaoPendente that follows in
        // julgaResposta does not send the same update a second time.
        atualizacao.swap(atualizacaoPendente_);
        if (atualizacao) {
            sql = std::string(kSqlInsereLogCom) + atualizacao->sql;
        }
    }
    Query ins(db_, nome);
    ins.setSql(sql);
    ins.setParam("log_id_integracao_recurso",
                 Value(static_cast<long long>(reg.idIntegracaoRecurso)));
    ins.setParam("log_timestamp_log", Value(momento));
    ins.setParam("log_identificador", Value(protegeSegredos(identificador)));
    ins.setParam("log_chave", Value(protegeSegredos(chave)));
    ins.setParam("log_situacao", Value(situacao.situacao));
    ins.setParam("log_json_envio", Value(protegeSegredos(jsonEnvio)));
    ins.setParam("log_json_retorno", Value(retorno));
    ins.setParam("log_mensagem_retorno", Value(mensagem));
    ins.setParam("log_resolve_integracao", Value(situacao.resolve));
    ins.setParam("log_ponteiro_integracao", Value(ponteiro));
    // Passed as text because the statement casts the parameter to boolean itself.
    ins.setParam("log_move_ponteiro", Value(movePonteiro ? "true" : "false"));
    if (atualizacao) {
        for (const auto& [parametro, valor] : atualizacao->parametros) {
            ins.setParam(parametro, valor);
        }
    }
    // A deferred row reports its errors later, when the deferred writes are finished, and not at
    // this line. Code after this point cannot assume that the row was accepted.
    if (escritasAdiadas()) {
        ins.execSqlDeferred();
    } else {
        ins.execSql();
    }
}

// Runs an ERP update in one of three ways: held for the log row of the call being judged, deferred
// on its own, or executed at once. Held updates are dropped if the call then fails.
void MotorIntegracao::atualizaErp(const std::string& sql,
                                  const std::vector<std::pair<std::string, Value>>& parametros) {
    if (escritasAdiadas() && chamadaJulgada_ != nullptr) {
        // an earlier update of the same call does not wait any longer
        enviaAtualizacaoPendente();
        atualizacaoPendente_ = Atualizacao{sql, parametros};
        return;
    }
    Query q(db_, "Q_AtualizaErp");
    q.setSql(sql);
    for (const auto& [parametro, valor] : parametros) {
        q.setParam(parametro, valor);
    }
    if (escritasAdiadas()) {
        q.execSqlDeferred();
    } else {
        q.execSql();
    }
}

// The running number makes each name unique, so one refused statement leads to exactly one call.
// chamadaJulgada_ must be set; the callers get here only while a successful call is being
// processed.
std::string MotorIntegracao::nomeiaEscrita() {
    std::string nome = "Q_EscritaChamada_" + std::to_string(++escritasNomeadas_);
    escritasPendentes_.emplace(nome, *chamadaJulgada_);
    return nome;
}

void MotorIntegracao::enviaAtualizacaoPendente() {
    if (!atualizacaoPendente_) {
        return;
    }
    Atualizacao a = std::move(*atualizacaoPendente_);
    // The slot is emptied before the statement is queued, so an error while queuing does not leave
    // the update to be sent again.
    atualizacaoPendente_.reset();
    Query q(db_, nomeiaEscrita());
    q.setSql(a.sql);
    for (const auto& [parametro, valor] : a.parametros) {
        q.setParam(parametro, valor);
    }
    q.execSqlDeferred();
}

// These objects may be nested. The counter lets only the outermost one switch holding on, so an
// inner method can ask for deferral without knowing whether its caller already did.
MotorIntegracao::EscritasAdiadas::EscritasAdiadas(MotorIntegracao& m) : m_(m) {
    if (m_.escritasAdiadas_++ == 0) {
        m_.db_.holdDeferred(true);
    }
}

MotorIntegracao::EscritasAdiadas::~EscritasAdiadas() {
    // The counter drops on every path, but the clean-up is for an outermost object that was left
    // without concluir. It swallows errors because throwing from a destructor while another
    // exception is under way would end the program.
    if (--m_.escritasAdiadas_ == 0 && !concluido_) {
        try {
            m_.db_.holdDeferred(false);
            m_.db_.finishDeferred();
        } catch (...) {
            // left early by an error of its own: that one is reported
        }
    }
}

void MotorIntegracao::EscritasAdiadas::concluir() {
    // Set before the writes are finished, so that if finishDeferred throws, the destructor does
    // not try again. In that case the names are not cleared either, and escritaRecusada can still
    // find the refused call.
    concluido_ = true;
    if (m_.escritasAdiadas_ == 1) {
        m_.db_.holdDeferred(false);
    }
    m_.db_.finishDeferred();
    m_.escritasPendentes_.clear();
}

// Called just before an HTTP request, so that held writes are already on their way during the wait
// for the reply. Without deferral there is nothing held and it does nothing.
void MotorIntegracao::enviaEscritasRetidas() {
    if (escritasAdiadas()) {
        db_.sendHeld();
    }
}

// Finishes the deferred writes in the middle of a run. The names are dropped only if that raises
// no error; otherwise they are needed to tell which call was refused.
void MotorIntegracao::confirmaEscritas() {
    db_.finishDeferred();
    escritasPendentes_.clear();
}

// True when the failed statement belongs to a named call and the server itself rejected it.
// SQLSTATE 23505 on such a statement counts as a refusal; 08006 begins with 08 and does not.
bool MotorIntegracao::escritaRecusada(const platform::db::DbError& e) const {
    // class 08: the session was lost, the server refused nothing
    return escritasPendentes_.count(e.statementName()) > 0 && e.sqlstate().rfind("08", 0) != 0;
}

// Requires that escritaRecusada returned true for this error, because at() throws for an unknown
// name. The server's message takes the place of the reply text, with 999 as the status.
void MotorIntegracao::anunciaEscritaRecusada(const platform::db::DbError& e) {
    const ChamadaRecurso& c = escritasPendentes_.at(e.statementName());
    anunciaFalha(c, 999, e.serverMessage());
}

// Ends a run whose deferred write was refused, as though the call that made the write had failed.
// With Para or Sinaliza it returns normally; the other modes throw.
void MotorIntegracao::encerraComEscritaRecusada(const platform::db::DbError& e,
                                                EscritasAdiadas& adiadas) {
    // Copied, not referenced, because concluir empties the map and the call is still needed at the
    // end.
    const ChamadaRecurso c = escritasPendentes_.at(e.statementName());
    anunciaEscritaRecusada(e);
    try {
        // Finishes the remaining writes before the run ends. A second refusal is announced too,
        // but any other database error, such as a lost session, leaves from here in place of the
        // first.
        adiadas.concluir();
    } catch (const platform::db::DbError& outra) {
        if (!escritaRecusada(outra)) {
            throw;
        }
        anunciaEscritaRecusada(outra);
    }
    escritasPendentes_.clear();
    // The first refused call decides how the run ends. The error is wrapped again so that Repassa
    // can rethrow it as a DbError.
    encerraComFalha(c, std::make_exception_ptr(e));
}

}  // namespace integracao
