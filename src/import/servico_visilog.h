#pragma once

// The client of Visilog's route web service (SOAP 1.1, document/literal):
// where it is, how the account goes in the authentication text, and the
// routes of a period.

#include <QtGlobal>

#include <stdexcept>
#include <string>

namespace platform::db {
class Connection;
}
namespace platform::net {
class HttpTransport;
}

namespace integracao {

// The service's endpoint path on its host, and its service and port names.
inline constexpr const char* kCaminhoServicoVisilog =
    "/Visilog_Rotas_PR_G/Service/VisiLog_Rotas_PRO_WS.asmx";
inline constexpr const char* kNomeServicoVisilog = "VisiLog_Rotas_PRO_WS";
inline constexpr const char* kPortaServicoVisilog = "VisiLog_Rotas_PRO_WSSoap";
// The namespace of a service that was registered without one (the vendor's
// default).
inline constexpr const char* kNamespacePadraoVisilog = "http://tempuri.org/";
// The name of the service's row in the API registry.
inline constexpr const char* kApiVisilog = "VISILOG";

// Where the route service answers.
struct EnderecoVisilog {
    std::string endpoint;         // full URL of the .asmx
    std::string targetNamespace;  // SOAP action = namespace + operation
};

// The service as the ERP registers it: the row of nimbo_mat.integracao_api
// named VISILOG (lowest id when there are several), whose URL is the host
// (the endpoint path is added unless the URL already names the .asmx) and
// whose DOMINIO is the target namespace (the vendor's default when empty).
// Throws ErroServicoVisilog when there is no such row or its URL is empty.
EnderecoVisilog enderecoVisilog(platform::db::Connection& db);

// The account of the company (USUARIO_WS_VISILOG, SENHA_WS_VISILOG).
struct ContaVisilog {
    std::string usuario;
    std::string senha;
};

// The authentication text SeacAut: a JSON array of one object, compact,
// members in this order: AUT_CONTA 212 (number), AUT_LOCAL "001",
// AUT_SENHA, AUT_USUARIO.
std::string textoAutenticacaoVisilog(const ContaVisilog& conta);

// The route service could not give the routes: a fault, a refusal, no
// reply. what() says why in the user's language and never holds the
// account's password.
class ErroServicoVisilog : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// getRotasPer(SeacAut, Lote "", status "", codRota "", dateI, dateF) for
// the period (dates as the workspace shows them, "dd/mm/yyyy"). A reply that
// starts with "T" loses its first two characters ("T|" and the route list);
// any other reply is returned whole, except a refusal "F|reason", which is
// raised. Throws ErroServicoVisilog for a refusal, a SOAP fault, an HTTP
// error status, a reply that cannot be read or no reply at all (time-out
// included), each said apart; `tempoLimiteMs` 0 takes the transport's.
std::string buscaRotasVisilog(platform::net::HttpTransport& http, const EnderecoVisilog& endereco,
                              const ContaVisilog& conta, const std::string& dataInicial,
                              const std::string& dataFinal, int tempoLimiteMs = 0);

// True for a route list that holds no route: "[]" (blanks around it allowed).
bool semRotasVisilog(const std::string& rotas);

// `texto` with every occurrence of the password (as written, and as JSON and
// XML would escape it) replaced by "***".
std::string semSenha(std::string texto, const std::string& senha);

// Messages of the route service; shown through
// QCoreApplication::translate("ServicoVisilog", ...).
inline const char* const kServicoVisilogNaoCadastrado = QT_TRANSLATE_NOOP(
    "ServicoVisilog",
    "O serviço de rotas Visilog não está cadastrado: falta a API VISILOG com a URL do serviço.");
inline const char* const kServicoVisilogRecusou =
    QT_TRANSLATE_NOOP("ServicoVisilog", "O serviço de rotas Visilog recusou a consulta: %1");
inline const char* const kServicoVisilogFalhou =
    QT_TRANSLATE_NOOP("ServicoVisilog", "O serviço de rotas Visilog respondeu com falha: %1");
inline const char* const kServicoVisilogErroHttp =
    QT_TRANSLATE_NOOP("ServicoVisilog", "O serviço de rotas Visilog respondeu com o erro HTTP %1.");
// The service answered, but its reply is not the operation's answer; %1 is
// one of the reasons below.
inline const char* const kServicoVisilogIlegivel = QT_TRANSLATE_NOOP(
    "ServicoVisilog",
    "O serviço de rotas Visilog respondeu, mas não foi possível ler a resposta: %1");
inline const char* const kRespostaVisilogVazia =
    QT_TRANSLATE_NOOP("ServicoVisilog", "a resposta veio vazia.");
inline const char* const kRespostaVisilogNaoXml = QT_TRANSLATE_NOOP(
    "ServicoVisilog", "a resposta não é um XML válido (erro na linha %1, coluna %2).");
inline const char* const kRespostaVisilogSemResultado =
    QT_TRANSLATE_NOOP("ServicoVisilog", "a resposta de %1 não traz o elemento %2.");
inline const char* const kRespostaVisilogGrande =
    QT_TRANSLATE_NOOP("ServicoVisilog", "a resposta passa do tamanho máximo aceito.");
inline const char* const kRespostaVisilogNaoHttp =
    QT_TRANSLATE_NOOP("ServicoVisilog", "a resposta não é uma resposta HTTP válida.");
// No reply came; %1 is one of the reasons below, each naming the address.
inline const char* const kServicoVisilogSemResposta =
    QT_TRANSLATE_NOOP("ServicoVisilog", "O serviço de rotas Visilog não respondeu: %1");
inline const char* const kSemRespostaTempo =
    QT_TRANSLATE_NOOP("ServicoVisilog", "o tempo de espera pela resposta de %1 se esgotou.");
inline const char* const kSemRespostaRecusada =
    QT_TRANSLATE_NOOP("ServicoVisilog", "a conexão com %1 foi recusada.");
inline const char* const kSemRespostaFechada =
    QT_TRANSLATE_NOOP("ServicoVisilog", "%1 fechou a conexão antes de responder por completo.");
inline const char* const kSemRespostaHost =
    QT_TRANSLATE_NOOP("ServicoVisilog", "o servidor de %1 não foi encontrado.");
inline const char* const kSemRespostaTls =
    QT_TRANSLATE_NOOP("ServicoVisilog", "a conexão segura (TLS) com %1 falhou.");
inline const char* const kSemRespostaRede =
    QT_TRANSLATE_NOOP("ServicoVisilog", "falha de rede ao chamar %1.");
inline const char* const kServicoVisilogEnderecoInvalido = QT_TRANSLATE_NOOP(
    "ServicoVisilog",
    "O endereço do serviço de rotas Visilog não é uma URL http ou https válida: %1");

}  // namespace integracao
