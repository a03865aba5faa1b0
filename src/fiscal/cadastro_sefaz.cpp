/*
 * Asks an NF-e middleware over HTTP for a customer's state registration and turns the answer into
 * enabled, not enabled or undefined. The company's settings, read from the database, shape the
 * request, and a recently stored reply takes its place when there is one. Either text goes through
 * leResposta into a TXMLCadastro, and resultadoCadastro judges that record, so stored, fresh and
 * failed queries end on one path. Replies are searched as plain text without an XML parser, so a
 * tag written with attributes or a namespace prefix is not found.
 */
#include "fiscal/cadastro_sefaz.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <exception>
#include <functional>

#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace integracao {

namespace {

using platform::Value;

// The inner join means that a settings row without its empresa row also yields nothing, and the
// company then counts as not configured.
constexpr const char* kSqlParametrosNfe =
    "SELECT e.cgc AS cnpj, p.edoc_host, p.edoc_porta, p.edoc_grupo, p.edoc_usuario, "
    "p.edoc_senha "
    "FROM nimbo_nfe.parametros p "
    "JOIN nimbo_fis.empresa e ON e.codigo_empresa = p.codigo_empresa "
    "WHERE p.codigo_empresa = nimbo.pkg_nimbo_get_empresa()";

// The age limit is a rolling day counted back from nimbo.sysdate(), not the calendar day. The CNPJ
// is compared exactly as given, unlike in kSqlIeCliente.
constexpr const char* kSqlRespostaGuardada =
    "SELECT xml FROM nimbo.cache_cadastro "
    "WHERE cnpj = :CNPJ AND uf = :UF AND data >= nimbo.sysdate() - INTERVAL '1 day'";

// The old rows of other customers go with the same statement; this
// customer's row is replaced by the insert (the primary key makes a second
// planner's insert of the same CNPJ wait for the first and then replace it).
constexpr const char* kSqlGuardaResposta =
    "WITH velhos AS (DELETE FROM nimbo.cache_cadastro "
    "WHERE data <= date_trunc('day', nimbo.sysdate() - INTERVAL '2 days') "
    "AND NOT (cnpj = :CNPJ AND uf = :UF)) "
    "INSERT INTO nimbo.cache_cadastro (cnpj, uf, xml) VALUES (:CNPJ, :UF, :XML) "
    "ON CONFLICT (cnpj, uf) DO UPDATE SET xml = EXCLUDED.xml, data = EXCLUDED.data";

// Both sides pass through so_numero, so the punctuation of either CNPJ does not matter. The ORDER
// BY makes the choice repeatable when several customers share one.
constexpr const char* kSqlIeCliente =
    "SELECT nimbo.so_numero(c.inscricao_estadual) AS ie FROM nimbo_fin.cliente c "
    "WHERE nimbo.so_numero(c.cgc) = nimbo.so_numero(:CNPJ) ORDER BY c.codigo_cliente LIMIT 1";

std::string semBrancos(const std::string& texto) {
    std::string out;
    for (char c : texto) {
        // The cast is needed because isspace is undefined for negative values, which bytes of
        // accented letters can be where char is signed.
        if (!std::isspace(static_cast<unsigned char>(c))) {
            out += c;
        }
    }
    return out;
}

// Keeps a "&", "=" or "/" inside a value from being read as part of the address: "12.345/0001"
// becomes "12.345%2F0001".
std::string codifica(const std::string& valor) {
    return QUrl::toPercentEncoding(QString::fromStdString(valor)).toStdString();
}

// Removes every occurrence of `palavra`, whatever the case of its letters.
void removeSemCaixa(std::string& texto, const std::string& palavra) {
    const auto igual = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    // The search restarts at the beginning after each removal, so a word formed by joining the
    // remains goes too: "EXCEXCEPTIONEPTION" shrinks to "EXCEPTION" and then to nothing. The word
    // must not be empty, since an empty match would never shorten the text.
    for (auto it = std::search(texto.begin(), texto.end(), palavra.begin(), palavra.end(), igual);
         it != texto.end();
         it = std::search(texto.begin(), texto.end(), palavra.begin(), palavra.end(), igual)) {
        it = texto.erase(it, it + static_cast<std::ptrdiff_t>(palavra.size()));
    }
}

}  // namespace

const char* const kParametrosNaoConfigurados = "Parametros NFE não configurado para a empresa";

std::optional<ParametrosNfe> leParametrosNfe(platform::db::Connection& db) {
    platform::db::Query q(db, "Q_ParametrosNfe");
    q.setSql(kSqlParametrosNfe);
    q.open();
    if (q.isEmpty()) {
        return std::nullopt;
    }
    ParametrosNfe p;
    p.cnpj = q.fieldByName("cnpj").toString();
    p.host = q.fieldByName("edoc_host").toString();
    p.porta = q.fieldByName("edoc_porta").toString();
    p.grupo = q.fieldByName("edoc_grupo").toString();
    p.usuario = q.fieldByName("edoc_usuario").toString();
    p.senha = q.fieldByName("edoc_senha").toString();
    return p;
}

std::string enderecoBase(const ParametrosNfe& parametros) {
    std::string host = semBrancos(parametros.host);
    // A host shorter than four characters is fine here: substr returns what there is, which
    // differs from "http" and so gets the prefix. Only this copy is lowered; the host keeps its
    // own case.
    std::string inicio = host.substr(0, 4);
    std::transform(inicio.begin(), inicio.end(), inicio.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (inicio != "http") {
        host = "http://" + host;
    }
    return host + ":" + semBrancos(parametros.porta);
}

platform::net::HttpRequest requisicaoConsultaCadastro(const ParametrosNfe& parametros,
                                                      const std::string& cnpj,
                                                      const std::string& uf, int tempoLimiteMs) {
    // Two CNPJs travel in one address: "cnpj" is the company that asks and "CNPJConsCad" the
    // customer asked about. The cnpj header below again carries the company's.
    auto r = platform::net::HttpRequest::get(
        enderecoBase(parametros) + "/ManagerAPIWeb/nfe/conscad?grupo=" +
        codifica(parametros.grupo) + "&cnpj=" + codifica(parametros.cnpj) +
        "&CNPJConsCad=" + codifica(cnpj) + "&UF=" + codifica(uf));
    r.withHeader("encode", "true")
        .withHeader("cnpj", parametros.cnpj)
        .withHeader("grupo", parametros.grupo)
        .withBasicAuth(parametros.usuario, parametros.senha)
        .withTimeout(tempoLimiteMs);
    // The body of a server error can hold the exception text that leResposta turns into the
    // reason, so it has to arrive as a reply.
    r.raiseOnServerError = false;
    return r;
}

// With tag "cStat" and "<cStat>111</cStat>", the opening tag is 7 long and the closing one is
// found at 10, so 3 characters are taken from position 7. An empty element and a missing one both
// give ""; temTag tells them apart.
std::string valorTag(const std::string& xml, const std::string& tag) {
    const std::string abre = "<" + tag + ">";
    const auto inicio = xml.find(abre);
    if (inicio == std::string::npos) {
        return {};
    }
    const auto fim = xml.find("</" + tag + ">", inicio + abre.size());
    if (fim == std::string::npos) {
        return {};
    }
    return xml.substr(inicio + abre.size(), fim - inicio - abre.size());
}

bool temTag(const std::string& xml, const std::string& tag) {
    const auto inicio = xml.find("<" + tag + ">");
    return inicio != std::string::npos && xml.find("</" + tag + ">", inicio) != std::string::npos;
}

std::vector<std::string> blocosInfCad(const std::string& xml) {
    static const std::string abre = "<infCad>";
    static const std::string fecha = "</infCad>";
    std::vector<std::string> blocos;
    for (auto inicio = xml.find(abre); inicio != std::string::npos;) {
        const auto fim = xml.find(fecha, inicio + abre.size());
        // A last block that is never closed is dropped, while the complete ones before it are
        // kept.
        if (fim == std::string::npos) {
            break;
        }
        blocos.push_back(xml.substr(inicio + abre.size(), fim - inicio - abre.size()));
        inicio = xml.find(abre, fim + fecha.size());
    }
    return blocos;
}

// Both words are needed because this search minds the case: "EXCEPTION" does not match the ending
// of "EspdManNFeException".
bool ehExcecao(const std::string& resposta) {
    return resposta.find("EXCEPTION") != std::string::npos ||
           resposta.find("EspdManNFeException") != std::string::npos;
}

std::string limpaExcecao(const std::string& resposta) {
    std::string texto = resposta;
    // The longer word must come first. Removal ignores case, so taking out "EXCEPTION" first would
    // cut "EspdManNFeException" down to "EspdManNFe", which would then stay in the message.
    for (const char* palavra : {"EspdManNFeException", "EXCEPTION", "|", ";"}) {
        removeSemCaixa(texto, palavra);
    }
    return texto;
}

std::size_t caracteres(const std::string& texto) {
    return static_cast<std::size_t>(std::count_if(texto.begin(), texto.end(), [](char c) {
        // UTF-8 continuation bytes have 10 as their top two bits and are not counted, so "não" is
        // 4 bytes but 3 characters.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

void leResposta(const std::string& resposta, TXMLCadastro& registro) {
    registro.XML = resposta;
    if (ehExcecao(resposta)) {
        // The record may hold an earlier answer, so both statuses are cleared; with an empty
        // SituacaoRetorno, resultadoCadastro gives kCadastroIndefinido.
        registro.SituacaoRetorno.clear();
        registro.SituacaoCadastro.clear();
        registro.MotivoRetorno = limpaExcecao(resposta);
        return;
    }
    registro.SituacaoRetorno = valorTag(resposta, "cStat");
    registro.MotivoRetorno = valorTag(resposta, "xMotivo");
    const std::vector<std::string> blocos = blocosInfCad(resposta);
    registro.SituacaoCadastro = blocos.empty() ? std::string() : valorTag(blocos.front(), "cSit");
}

// Resetting the whole record also empties XML, which is how callers see that no reply came.
void falhaTransporte(const std::string& erro, TXMLCadastro& registro) {
    registro = TXMLCadastro{};
    registro.MotivoRetorno = erro;
}

int resultadoCadastro(const TXMLCadastro& registro, const std::function<std::string()>& ieCliente) {
    if (registro.SituacaoRetorno == "111") {
        return registro.SituacaoCadastro == "1" ? kCadastroHabilitado : kCadastroNaoHabilitado;
    }
    if (registro.SituacaoRetorno != "112") {
        return kCadastroIndefinido;
    }
    const std::vector<std::string> blocos = blocosInfCad(registro.XML);
    if (blocos.empty()) {
        return kCadastroIndefinido;
    }
    const std::string ie = ieCliente();
    int resultado = kCadastroIndefinido;
    // Without a match or an enabled block, the last block's result stands. Take blocks with cSit 0
    // and IE 10, then cSit 1 and IE 20: a customer with IE 10 stops at the first and gets 1, one
    // with IE 30 goes on to the second and gets 0.
    for (const std::string& bloco : blocos) {
        const bool habilitado = valorTag(bloco, "cSit") == "1";
        resultado = habilitado ? kCadastroHabilitado : kCadastroNaoHabilitado;
        if (habilitado || valorTag(bloco, "IE") == ie) {
            break;
        }
    }
    return resultado;
}

std::string ieDoCliente(platform::db::Connection& db, const std::string& cnpj) {
    platform::db::Query q(db, "Q_IeCliente");
    q.setSql(kSqlIeCliente);
    q.setParam("CNPJ", Value(cnpj));
    q.open();
    return q.isEmpty() ? std::string() : q.fieldByName("ie").toString();
}

std::optional<std::string> respostaGuardada(platform::db::Connection& db, const std::string& cnpj,
                                            const std::string& uf) {
    platform::db::Query q(db, "Q_CacheCadastro");
    q.setSql(kSqlRespostaGuardada);
    q.setParam("CNPJ", Value(cnpj));
    q.setParam("UF", Value(uf));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        std::string xml = q.fieldByName("xml").toString();
        // A stored text without a cStat element is passed over, so the caller asks the middleware
        // again.
        if (temTag(xml, "cStat")) {
            return xml;
        }
    }
    return std::nullopt;
}

// The limit counts characters, not bytes, so an accented reply of more than 4000 bytes may still
// fit.
bool respostaGuardavel(const std::string& resposta) {
    return caracteres(resposta) <= kMaiorRespostaGuardada && temTag(resposta, "cStat");
}

// The cleanup leaves this key out because PostgreSQL does not support changing one row twice in a
// single statement. Its limit is cut to midnight: at 15:00 on the 10th, rows dated up to 00:00 on
// the 8th go.
void guardaResposta(platform::db::Connection& db, const std::string& cnpj, const std::string& uf,
                    const std::string& resposta) {
    platform::db::Query q(db, "Q_GravaCacheCadastro");
    q.setSql(kSqlGuardaResposta);
    q.setParam("CNPJ", Value(cnpj));
    q.setParam("UF", Value(uf));
    q.setParam("XML", Value(resposta));
    q.execSql();
}

int TF_SEFAZ::ConsultaCNPJ(const std::string& cnpjCliente, const std::string& UF,
                           std::int64_t /*CodigoEmpresa*/) {
    // Clearing first keeps the previous customer's answer from showing when this query ends early.
    XMLCadastro = TXMLCadastro{};
    cnpj = cnpjCliente;
    const std::optional<ParametrosNfe> parametros = leParametrosNfe(db_);
    if (!parametros) {
        XMLCadastro.MotivoRetorno = kParametrosNaoConfigurados;
        return kCadastroIndefinido;
    }
    if (const std::optional<std::string> guardada = respostaGuardada(db_, cnpj, UF)) {
        leResposta(*guardada, XMLCadastro);
    } else {
        try {
            const platform::net::HttpResponse r =
                http_.send(requisicaoConsultaCadastro(*parametros, cnpj, UF, tempoLimiteMs_));
            // The size is checked in bytes before the reply is stored or searched.
            if (r.body.size() > kMaiorResposta) {
                falhaTransporte("resposta maior que " + std::to_string(kMaiorResposta) + " bytes",
                                XMLCadastro);
            } else {
                if (respostaGuardavel(r.body)) {
                    guardaResposta(db_, cnpj, UF, r.body);
                }
                leResposta(r.body, XMLCadastro);
            }
        } catch (const platform::net::HttpError& e) {
            falhaTransporte(e.what(), XMLCadastro);
        }
    }
    return resultadoCadastro(XMLCadastro, [&] { return ieDoCliente(db_, cnpj); });
}

}  // namespace integracao
