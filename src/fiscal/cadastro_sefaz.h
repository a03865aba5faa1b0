#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/http.h"

namespace platform::db {
class Connection;
}

namespace integracao {

// The state tax registration of a customer, as the NF-e middleware answers
// its registration query (consulta cadastro at the state tax authority).

// What the query gives: 0 the registration is enabled, 1 it is not, -1 no
// definitive answer (no settings, no reply, an error reply, a status other
// than one or several registrations).
enum ResultadoCadastro : int {
    kCadastroHabilitado = 0,
    kCadastroNaoHabilitado = 1,
    kCadastroIndefinido = -1,
};

// The reply of the last query. Only XML and the three statuses are filled
// here; the registration's name, address and the like are not read.
struct TXMLCadastro {
    std::string XML;               // the raw reply ("" when none came)
    std::string SituacaoRetorno;   // cStat of the reply
    std::string MotivoRetorno;     // xMotivo, or what went wrong
    std::string SituacaoCadastro;  // cSit of the first registration
};

// The middleware settings of a company (nimbo_nfe.parametros) and the
// company's own CNPJ. The password is never written anywhere by this code.
struct ParametrosNfe {
    std::string cnpj;  // nimbo_fis.empresa.cgc
    std::string host;
    std::string porta;
    std::string grupo;
    std::string usuario;
    std::string senha;
};

// The settings of the company that is current in the connection
// (nimbo.pkg_nimbo_get_empresa()), or nullopt without a row.
std::optional<ParametrosNfe> leParametrosNfe(platform::db::Connection& db);

// "Parametros NFE não configurado para a empresa".
extern const char* const kParametrosNaoConfigurados;

// The middleware's base address: the host stripped of blanks, "http://" in
// front unless it already begins with "http", then ":" and the port.
std::string enderecoBase(const ParametrosNfe& parametros);

// The registration query of a customer CNPJ in a state: GET
// <base>/ManagerAPIWeb/nfe/conscad?grupo=&cnpj=&CNPJConsCad=&UF= (values
// percent-encoded), headers encode, cnpj and grupo, Basic authentication.
// Server errors come back as replies (their body is kept as the reply).
platform::net::HttpRequest requisicaoConsultaCadastro(const ParametrosNfe& parametros,
                                                      const std::string& cnpj,
                                                      const std::string& uf, int tempoLimiteMs);

// A reply is never longer than this (1 MiB): anything longer is no
// registration reply, and is treated as no reply at all.
constexpr std::size_t kMaiorResposta = std::size_t{1} << 20;
// A reply is cached when it has at most this many characters.
constexpr std::size_t kMaiorRespostaGuardada = 4000;

// The text between the first opening tag `<tag>` (without attributes) and
// the first closing tag `</tag>` after it; "" when either is missing.
std::string valorTag(const std::string& xml, const std::string& tag);
// The reply has both an opening and a closing tag of that name.
bool temTag(const std::string& xml, const std::string& tag);
// The <infCad> blocks of the reply, in order (their inner text).
std::vector<std::string> blocosInfCad(const std::string& xml);
// The text of an error reply with every "EspdManNFeException", "EXCEPTION",
// "|" and ";" removed, without regard to case.
std::string limpaExcecao(const std::string& resposta);
// The reply says the middleware failed ("EXCEPTION", "EspdManNFeException").
bool ehExcecao(const std::string& resposta);
// Characters of a UTF-8 text (a cached reply is limited in characters).
std::size_t caracteres(const std::string& texto);

// Fills the record from a reply: the error text of an error reply, or the
// statuses read from its tags.
void leResposta(const std::string& resposta, TXMLCadastro& registro);
// The same after a transport error: no reply, the error as the reason.
void falhaTransporte(const std::string& erro, TXMLCadastro& registro);

// The result of a filled record. With several registrations (cStat 112) the
// blocks are walked in order, each giving 0 when its cSit is "1" and 1
// otherwise, up to the first whose IE is the customer's (`ieCliente`, read
// only then) or that is enabled. A 112 reply without any block gives -1:
// no registration was shown, so nothing says the customer is blocked.
int resultadoCadastro(const TXMLCadastro& registro, const std::function<std::string()>& ieCliente);

// The customer's state registration as digits (the first customer whose
// CNPJ has the same digits), "" when none.
std::string ieDoCliente(platform::db::Connection& db, const std::string& cnpj);

// A cached reply of the CNPJ and state stored within the last day and
// carrying a cStat tag, or nullopt.
std::optional<std::string> respostaGuardada(platform::db::Connection& db, const std::string& cnpj,
                                            const std::string& uf);
// Keeps a reply in the cache in one statement: rows older than the day
// before yesterday go, this CNPJ and state keep only this reply (stored at
// the database's time). Two planners storing the same CNPJ at once end with
// one row.
void guardaResposta(platform::db::Connection& db, const std::string& cnpj, const std::string& uf,
                    const std::string& resposta);
// Whether a fresh reply goes to the cache: at most 4000 characters and a
// cStat tag.
bool respostaGuardavel(const std::string& resposta);

// The registration query of one customer (the hidden "Consulta Cadastro"
// window of the check: only its query is used).
class TF_SEFAZ {
public:
    TF_SEFAZ(platform::db::Connection& db, platform::net::HttpTransport& http,
             int tempoLimiteMs = 12000)
        : db_(db), http_(http), tempoLimiteMs_(tempoLimiteMs) {}

    // 0 enabled, 1 not enabled, -1 no definitive answer. XMLCadastro holds
    // the reply afterwards. `CodigoEmpresa` is not used: the settings are
    // those of the connection's current company. Database errors propagate.
    int ConsultaCNPJ(const std::string& cnpj, const std::string& UF, std::int64_t CodigoEmpresa);

    TXMLCadastro XMLCadastro;
    std::string cnpj;  // the CNPJ of the last query

private:
    platform::db::Connection& db_;
    platform::net::HttpTransport& http_;
    int tempoLimiteMs_;
};

}  // namespace integracao
