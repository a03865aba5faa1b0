/*
 * Looks up the Visilog route service in the database, asks it for the routes of a period, and
 * turns the outcome into either the route list or an ErroServicoVisilog. enderecoVisilog yields
 * the endpoint and namespace that buscaRotasVisilog needs, and semRotasVisilog can then judge the
 * list that comes back. Faults, HTTP errors and refusals become translated sentences, passed
 * through semSenha before they are thrown because the request carries the password and a message
 * could quote it. No state is kept between calls.
 */
#include "import/servico_visilog.h"

#include <QCoreApplication>
#include <QString>

#include <nlohmann/json.hpp>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/net/http.h"
#include "platform/net/soap_client.h"

namespace integracao {

namespace {

QString traduz(const char* texto) {
    return QCoreApplication::translate("ServicoVisilog", texto);
}

// The size test must come first: the subtraction is unsigned and would wrap for a text shorter
// than `fim`, making compare throw.
bool terminaCom(const std::string& texto, const std::string& fim) {
    return texto.size() >= fim.size() &&
           texto.compare(texto.size() - fim.size(), fim.size(), fim) == 0;
}

std::string substitui(std::string texto, const std::string& antigo, const std::string& novo) {
    // An empty `antigo` matches at every position, so the loop would insert `novo` without end.
    if (antigo.empty()) {
        return texto;
    }
    // The search resumes after the inserted text, so a `novo` that contains `antigo` is not
    // matched again: replacing "*" by "***" in "a*b" gives "a***b" and goes on at the "b".
    for (size_t p = texto.find(antigo); p != std::string::npos;
         p = texto.find(antigo, p + novo.size())) {
        texto.replace(p, antigo.size(), novo);
    }
    return texto;
}

// "500 Internal Server Error": the status and the reason the server gave.
QString statusHttp(int status, const std::string& motivo) {
    return QString::number(status) +
           (motivo.empty() ? QString() : QLatin1Char(' ') + QString::fromStdString(motivo));
}

// Why a call that raised `e` got nothing usable, in the user's language:
// the service answered with an error or with a reply that cannot be read,
// or it really did not answer.
QString motivoFalha(const platform::net::HttpError& e) {
    using platform::net::HttpError;
    using platform::net::SoapReplyError;
    const QString url = QString::fromStdString(e.url());
    const auto ilegivel = [](const QString& motivo) {
        return traduz(kServicoVisilogIlegivel).arg(motivo);
    };
    // Two templates are nested: the address fills the reason, and the finished reason fills the
    // outer sentence.
    const auto semResposta = [&url](const char* motivo) {
        return traduz(kServicoVisilogSemResposta).arg(traduz(motivo).arg(url));
    };
    // The specific error types are tested first; cause() decides only for errors that are neither
    // of them.
    if (const auto* r = dynamic_cast<const SoapReplyError*>(&e)) {
        switch (r->problem()) {
            // Leaves the switch for the HTTP error sentence below it; the other problems return
            // their own.
            case SoapReplyError::Problem::Status:
                break;
            case SoapReplyError::Problem::Empty:
                return ilegivel(traduz(kRespostaVisilogVazia));
            case SoapReplyError::Problem::NotXml:
                return ilegivel(traduz(kRespostaVisilogNaoXml).arg(r->line()).arg(r->column()));
            case SoapReplyError::Problem::NoResult:
                // Both names go in with one arg call, so a "%2" inside the first would not be
                // taken for a placeholder.
                return ilegivel(traduz(kRespostaVisilogSemResultado)
                                    .arg(QString::fromStdString(r->operation()),
                                         QString::fromStdString(r->operation() + "Result")));
        }
        return traduz(kServicoVisilogErroHttp).arg(statusHttp(r->status(), r->reason()));
    }
    if (const auto* s = dynamic_cast<const platform::net::HttpServerError*>(&e)) {
        return traduz(kServicoVisilogErroHttp).arg(statusHttp(s->status(), s->response().reason));
    }
    switch (e.cause()) {
        case HttpError::Cause::BadReply:
            return ilegivel(traduz(kRespostaVisilogNaoHttp));
        case HttpError::Cause::TooLarge:
            return ilegivel(traduz(kRespostaVisilogGrande));
        case HttpError::Cause::InvalidUrl:
            return traduz(kServicoVisilogEnderecoInvalido).arg(url);
        case HttpError::Cause::Timeout:
            return semResposta(kSemRespostaTempo);
        case HttpError::Cause::ConnectionRefused:
            return semResposta(kSemRespostaRecusada);
        case HttpError::Cause::ConnectionClosed:
            return semResposta(kSemRespostaFechada);
        case HttpError::Cause::HostNotFound:
            return semResposta(kSemRespostaHost);
        case HttpError::Cause::Tls:
            return semResposta(kSemRespostaTls);
        default:
            return semResposta(kSemRespostaRede);
    }
}

}  // namespace

EnderecoVisilog enderecoVisilog(platform::db::Connection& db) {
    platform::db::Query q(db, "qryApiVisilog");
    // Only the column is trimmed and upper-cased, so kApiVisilog itself must stay in capitals
    // without blanks.
    q.setSql(
        "SELECT A.URL, A.DOMINIO FROM NIMBO_MAT.INTEGRACAO_API A "
        "WHERE UPPER(TRIM(A.NOME)) = :NOME ORDER BY A.ID_INTEGRACAO_API LIMIT 1");
    q.setParam("NOME", platform::Value(std::string(kApiVisilog)));
    q.open();
    std::string url = q.isEmpty() ? std::string() : q.fieldByName("URL").toString();
    // The path added below starts with a slash, so "host/ " is cut to "host" first. A URL of
    // nothing but blanks and slashes ends up empty and is refused like a missing row.
    while (!url.empty() && (url.back() == ' ' || url.back() == '/')) {
        url.pop_back();
    }
    if (url.empty()) {
        throw ErroServicoVisilog(traduz(kServicoVisilogNaoCadastrado).toStdString());
    }
    EnderecoVisilog e;
    // The registry may hold the host or the whole endpoint.
    e.endpoint = terminaCom(url, ".asmx") ? url : url + kCaminhoServicoVisilog;
    // A row surely exists here, since an empty query left `url` empty and has already thrown.
    e.targetNamespace = q.fieldByName("DOMINIO").toString();
    if (e.targetNamespace.find_first_not_of(' ') == std::string::npos) {
        e.targetNamespace = kNamespacePadraoVisilog;
    }
    return e;
}

std::string textoAutenticacaoVisilog(const ContaVisilog& conta) {
    // ordered_json writes members in the order they were added, so these assignments fix the order
    // sent.
    nlohmann::ordered_json conta0 = nlohmann::ordered_json::object();
    conta0["AUT_CONTA"] = 212;
    conta0["AUT_LOCAL"] = "001";
    conta0["AUT_SENHA"] = conta.senha;
    conta0["AUT_USUARIO"] = conta.usuario;
    nlohmann::ordered_json texto = nlohmann::ordered_json::array();
    texto.push_back(std::move(conta0));
    // With the replace handler, invalid UTF-8 in the account becomes a replacement character
    // instead of raising a JSON exception, which buscaRotasVisilog does not catch.
    return texto.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string semSenha(std::string texto, const std::string& senha) {
    if (senha.empty()) {
        return texto;
    }
    // As written, as the JSON text carries it, and as XML escapes it.
    const std::string json = nlohmann::ordered_json(senha).dump(
        -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // dump puts quotes around the string and they are cut off here: the password a"b is dumped as
    // "a\"b" and leaves a\"b. The dump options match textoAutenticacaoVisilog, so this is the form
    // the request carries.
    const std::string emJson = json.size() >= 2 ? json.substr(1, json.size() - 2) : senha;
    const std::string emXml = QString::fromStdString(senha).toHtmlEscaped().toStdString();
    for (const std::string& forma : {senha, emJson, emXml}) {
        texto = substitui(std::move(texto), forma, "***");
    }
    return texto;
}

std::string buscaRotasVisilog(platform::net::HttpTransport& http, const EnderecoVisilog& endereco,
                              const ContaVisilog& conta, const std::string& dataInicial,
                              const std::string& dataFinal, int tempoLimiteMs) {
    platform::net::SoapClient soap(http, endereco.endpoint, endereco.targetNamespace);
    soap.setTimeout(tempoLimiteMs);
    std::string resposta;
    // Only SOAP faults and HttpError are turned into ErroServicoVisilog; any other exception
    // reaches the caller unchanged.
    try {
        resposta = soap.call("getRotasPer", {{"SeacAut", textoAutenticacaoVisilog(conta)},
                                             {"Lote", ""},
                                             {"status", ""},
                                             {"codRota", ""},
                                             {"dateI", dataInicial},
                                             {"dateF", dataFinal}});
    } catch (const platform::net::SoapFault& e) {
        const std::string motivo =
            e.faultCode() + (e.faultString().empty() ? "" : ": " + e.faultString());
        throw ErroServicoVisilog(semSenha(
            traduz(kServicoVisilogFalhou).arg(QString::fromStdString(motivo)).toStdString(),
            conta.senha));
    } catch (const platform::net::HttpError& e) {
        throw ErroServicoVisilog(semSenha(motivoFalha(e).toStdString(), conta.senha));
    }
    if (!resposta.empty() && resposta[0] == 'T') {
        // The size test keeps substr(2) from throwing on a lone "T". "T|[]" gives "[]", while "T"
        // and "T|" give an empty string.
        return resposta.size() <= 2 ? std::string() : resposta.substr(2);
    }
    if (!resposta.empty() && resposta[0] == 'F') {
        // "F|reason": the service refused (account, dates).
        const std::string motivo = resposta.size() <= 2 ? std::string() : resposta.substr(2);
        throw ErroServicoVisilog(semSenha(
            traduz(kServicoVisilogRecusou).arg(QString::fromStdString(motivo)).toStdString(),
            conta.senha));
    }
    // An empty reply also ends here and is returned empty, which semRotasVisilog does not count as
    // a list without routes.
    return resposta;
}

bool semRotasVisilog(const std::string& rotas) {
    const size_t inicio = rotas.find_first_not_of(" \t\r\n");
    const size_t fim = rotas.find_last_not_of(" \t\r\n");
    // For empty or blank text `inicio` is npos, and testing it first keeps compare from throwing.
    // For " []" and a line break, `inicio` is 1 and `fim` 2, so two characters are compared; "[ ]"
    // does not match.
    return inicio != std::string::npos && rotas.compare(inicio, fim - inicio + 1, "[]") == 0;
}

}  // namespace integracao
