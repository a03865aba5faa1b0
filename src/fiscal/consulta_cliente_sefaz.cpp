/*
 * Checks the state registration of the customers behind a list of orders and records the outcome
 * order by order. Orders sharing a CNPJ and state share one answer, taken from the cache or asked
 * of the middleware. A cursor walks the rows and stops at the first whose answer is missing, so
 * results are written in list order whatever the order of the replies. The sequence in executa
 * matters: the list is read, local answers are settled, ready orders are applied, the rest are
 * requested, and what remains is applied or, after a stop, left unchecked.
 */
#include "fiscal/consulta_cliente_sefaz.h"

#include <QCoreApplication>
#include <QDate>

#include <exception>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "fiscal/cadastro_sefaz.h"
#include "platform/core/andamento.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/net/http.h"

namespace integracao {

using platform::Value;

namespace {

// Everything an order's check writes, in one statement: its history row
// with the reply, its situation and, when blocked, the customer's block.
constexpr const char* kSqlGravaConsulta =
    "WITH ocorrencia AS ("
    "INSERT INTO nimbo_fin.ocorrencia_cliente (sequencial_ocorrencia_cliente, codigo_cliente, "
    "data, tipo_consulta, tipo_ocorrencia, historico, data_criacao, usuario, nome_arquivo, "
    "arquivo) "
    "VALUES (nextval('nimbo_fin.sq_ocorrencia_cliente'), :CODIGO_CLIENTE, nimbo.sysdate(), 'Z', "
    "0, 'Consulta Automática Sefaz', nimbo.sysdate(), current_user, :NOME_ARQUIVO, :ARQUIVO) "
    "RETURNING 1), "
    "bloqueio AS ("
    "INSERT INTO nimbo_fin.historico_bloqueio_cliente (id_historico_bloqueio, data, motivo, "
    "tipo, codigo_cliente, usuario, tipo_motivo) "
    "SELECT nextval('nimbo_fin.sq_historico_bloqueio_cliente'), nimbo.sysdate(), "
    "'NEGATIVADO - INATIVO NA SEFAZ', 'B', :CODIGO_CLIENTE, current_user, 7 "
    "WHERE CAST(:BLOQUEIA AS INTEGER) = 1 RETURNING 1) "
    "UPDATE nimbo_ven.pedido SET situacao_sintegra = :SITUACAO_SINTEGRA "
    "WHERE sequencial_pedido = :SEQUENCIAL_PEDIDO";

constexpr const char* kSqlPessoaFisica =
    "UPDATE nimbo_ven.pedido SET situacao_sintegra = 'H' "
    "WHERE sequencial_pedido = :SEQUENCIAL_PEDIDO";

const char* const kSemCnpjOuUf = "CNPJ ou UF do cliente não informado";

// Thrown out of the batch of queries when the planner stops the check: the
// client then drops the replies still in flight.
struct ConsultaInterrompida : std::exception {};

// Has to equal the literal context in the QT_TRANSLATE_NOOP calls below: the macro only marks a
// text for extraction, and the lookup at run time finds its translation by this context.
const char* const kContexto = "ConsultaClienteSefaz";

QString traduz(const char* texto) {
    return QCoreApplication::translate(kContexto, texto);
}

// Why the middleware at `endereco` gave no reply, in the planner's language.
QString motivoSemResposta(const platform::net::HttpError& e, const std::string& endereco,
                          int tempoLimiteMs) {
    using Causa = platform::net::HttpError::Cause;
    const QString onde = QString::fromStdString(endereco);
    switch (e.cause()) {
        case Causa::Timeout:
            return traduz(QT_TRANSLATE_NOOP("ConsultaClienteSefaz",
                                            "o middleware NF-e (%1) não respondeu em %2 ms"))
                .arg(onde)
                .arg(tempoLimiteMs);
        case Causa::ConnectionRefused:
            return traduz(QT_TRANSLATE_NOOP("ConsultaClienteSefaz",
                                            "a conexão com o middleware NF-e (%1) foi recusada"))
                .arg(onde);
        case Causa::HostNotFound:
            return traduz(
                       QT_TRANSLATE_NOOP("ConsultaClienteSefaz",
                                         "o servidor do middleware NF-e (%1) não foi encontrado"))
                .arg(onde);
        case Causa::ConnectionClosed:
            return traduz(QT_TRANSLATE_NOOP(
                              "ConsultaClienteSefaz",
                              "o middleware NF-e (%1) fechou a conexão antes de responder"))
                .arg(onde);
        case Causa::Tls:
            return traduz(QT_TRANSLATE_NOOP(
                              "ConsultaClienteSefaz",
                              "a conexão segura (TLS) com o middleware NF-e (%1) falhou"))
                .arg(onde);
        default:
            return traduz(QT_TRANSLATE_NOOP("ConsultaClienteSefaz",
                                            "houve falha de rede ao chamar o middleware NF-e (%1)"))
                .arg(onde);
    }
}

// The middleware's server (or the network before it) answered with an error
// status: no answer of the registration service.
QString motivoErroHttp(int status, const std::string& endereco) {
    return traduz(QT_TRANSLATE_NOOP("ConsultaClienteSefaz",
                                    "o middleware NF-e (%1) respondeu com o erro HTTP %2"))
        .arg(QString::fromStdString(endereco))
        .arg(status);
}

// Trimmed values become the key of the shared answers, so " 123" and "123" lead to one request,
// and a field of blanks becomes empty, which resolveSemConsulta settles without asking.
std::string apara(const std::string& texto) {
    return QString::fromStdString(texto).trimmed().toStdString();
}

// The reply as the history keeps it: every line ended by CR LF.
std::string linhasCrLf(const std::string& resposta) {
    std::string out;
    std::size_t inicio = 0;
    while (inicio < resposta.size()) {
        std::size_t fim = resposta.find('\n', inicio);
        // The next start is fixed before `fim` is moved to the end of the text for a last line
        // without '\n'. "a\r\nb" becomes "a\r\nb\r\n": the '\r' already there is dropped before CR
        // LF is added.
        const std::size_t proximo = fim == std::string::npos ? resposta.size() : fim + 1;
        if (fim == std::string::npos) {
            fim = resposta.size();
        }
        std::string linha = resposta.substr(inicio, fim - inicio);
        if (!linha.empty() && linha.back() == '\r') {
            linha.pop_back();
        }
        out += linha + "\r\n";
        inicio = proximo;
    }
    return out;
}

// A row is checked when it is ticked and its category asks for the check.
bool precisaDaConsulta(const platform::db::Query& lista, int linha, int cSel, int cConsulta) {
    const Value sel = lista.value(linha, cSel);
    const Value consulta = lista.value(linha, cConsulta);
    return !sel.isNull() && sel.toInt() == 1 && !consulta.isNull() && consulta.toDouble() > 0;
}

// A copy of what the check needs from one row, so that later steps go back to the list only to
// untick it. `chave` stays -1 unless `juridica` is true, so test that flag before indexing with
// it.
struct PedidoSefaz {
    int linha = 0;
    std::int64_t pedido = 0;
    std::int64_t cliente = 0;
    std::string cgc;
    std::string uf;
    bool juridica = false;
    QString textoCliente;
    int chave = -1;  // the CNPJ and state's place in `Consulta::respostas`
};

// The answer for one CNPJ and state, shared by its orders.
struct RespostaSefaz {
    std::string cgc;
    std::string uf;
    bool pronta = false;
    // Came from the middleware in this check (a cached reply is not stored again).
    bool fresca = false;
    bool guardada = false;
    TXMLCadastro registro;
    // Worked out by the first order that needs it and reused by the others; it stays empty if that
    // attempt throws, so the next order tries again.
    std::optional<int> resultado;
    // Why the middleware gave no reply ("" when it answered or was not asked).
    QString semResposta;
};

// One run of the check. It keeps references to the caller's objects, which must outlive it, and
// its cursor and totals are not reset, so an object serves for one call of executa.
class Consulta {
public:
    Consulta(platform::db::Connection& db, platform::net::HttpTransport& http,
             platform::db::Query& pedidos, const OpcoesConsultaSefaz& opcoes,
             const AcompanhamentoSefaz& acompanhamento)
        : db_(db), http_(http), lista_(pedidos), opcoes_(opcoes), acomp_(acompanhamento) {}

    ResultadoConsultaSefaz executa();

private:
    void leLista();
    void resolveSemConsulta();
    void consultaMiddleware();
    void recebe(std::size_t requisicao, platform::net::HttpOutcome resultado);
    // Checks the orders, in the list's order, whose answers are there.
    void aplicaProntos();
    // The order waits for a reply that the stop dropped: left unchecked.
    void deixaSemConsulta();
    bool cancelado() const { return acomp_.andamento != nullptr && acomp_.andamento->cancelado(); }
    void aplica(const PedidoSefaz& p);
    void grava(const PedidoSefaz& p, int resultado, const std::string& resposta);

    platform::db::Connection& db_;
    platform::net::HttpTransport& http_;
    platform::db::Query& lista_;
    const OpcoesConsultaSefaz& opcoes_;
    const AcompanhamentoSefaz& acomp_;

    int total_ = 0;
    // Rows of the list that are checked, by row; the others are only passed.
    std::map<int, PedidoSefaz> pedidos_;
    std::vector<RespostaSefaz> respostas_;
    std::optional<ParametrosNfe> parametros_;
    // Maps a request's position to its answer in `respostas_`. If answers 0 and 2 were cached and
    // 1 and 3 are asked, it holds {1, 3}, and the reply to request 1 belongs to answer 3.
    std::vector<int> chavesDasRequisicoes_;
    int proximaLinha_ = 0;
    std::int64_t anunciado_ = -1;
    // Set when outstanding replies will not come, which turns waiting in aplicaProntos into
    // leaving the order unchecked. r_.interrompida is what the caller sees.
    bool interrompida_ = false;
    ResultadoConsultaSefaz r_;
};

void Consulta::leLista() {
    total_ = lista_.recordCount();
    const int cSel = lista_.fieldIndex("SELECIONADO");
    const int cConsulta = lista_.fieldIndex("CONSULTA_SEFAZ");
    const int cPedido = lista_.fieldIndex("SEQUENCIAL_PEDIDO");
    const int cCgc = lista_.fieldIndex("CGC");
    const int cUf = lista_.fieldIndex("UF");
    const int cPessoa = lista_.fieldIndex("TIPO_PESSOA");
    const int cCliente = lista_.fieldIndex("CODIGO_CLIENTE");
    const int cRepresentante = lista_.fieldIndex("REPRESENTANTE");
    std::map<std::pair<std::string, std::string>, int> chaves;
    for (int linha = 0; linha < total_; ++linha) {
        if (!precisaDaConsulta(lista_, linha, cSel, cConsulta)) {
            continue;
        }
        PedidoSefaz p;
        p.linha = linha;
        p.pedido = lista_.value(linha, cPedido).toInt();
        p.cliente = lista_.value(linha, cCliente).toInt();
        p.cgc = apara(lista_.value(linha, cCgc).toString());
        p.uf = apara(lista_.value(linha, cUf).toString());
        p.juridica = lista_.value(linha, cPessoa).toString() == "J";
        p.textoCliente = QString::asprintf("%8lld", static_cast<long long>(p.cliente)) +
                         QLatin1Char('-') +
                         QString::fromStdString(lista_.value(linha, cRepresentante).toString());
        if (p.juridica) {
            // The size before the push is the new answer's index. Orders for X/SP, Y/SP and X/SP
            // get 0, 1 and 0: two answers, one of them shared. The state is part of the key
            // because the query is made per state.
            const auto [it, primeira] =
                chaves.try_emplace({p.cgc, p.uf}, static_cast<int>(respostas_.size()));
            if (primeira) {
                RespostaSefaz nova;
                nova.cgc = p.cgc;
                nova.uf = p.uf;
                respostas_.push_back(std::move(nova));
            }
            p.chave = it->second;
        }
        pedidos_.emplace(linha, std::move(p));
    }
}

// Answers that need no query: no settings, no CNPJ or state, a cached reply.
void Consulta::resolveSemConsulta() {
    if (respostas_.empty()) {
        return;
    }
    parametros_ = leParametrosNfe(db_);
    for (RespostaSefaz& resposta : respostas_) {
        // Missing settings settle every answer here, and that is what makes dereferencing
        // `parametros_` valid later on: requests are built only for answers still not ready. These
        // failures leave semResposta empty, so their orders count as not checked but not as
        // unanswered.
        if (!parametros_) {
            falhaTransporte(kParametrosNaoConfigurados, resposta.registro);
            resposta.pronta = true;
        } else if (resposta.cgc.empty() || resposta.uf.empty()) {
            falhaTransporte(kSemCnpjOuUf, resposta.registro);
            resposta.pronta = true;
        } else if (const auto guardada = respostaGuardada(db_, resposta.cgc, resposta.uf)) {
            leResposta(*guardada, resposta.registro);
            resposta.pronta = true;
        }
    }
}

void Consulta::consultaMiddleware() {
    std::vector<platform::net::HttpRequest> requisicoes;
    for (std::size_t i = 0; i < respostas_.size(); ++i) {
        if (!respostas_[i].pronta) {
            requisicoes.push_back(requisicaoConsultaCadastro(
                *parametros_, respostas_[i].cgc, respostas_[i].uf, opcoes_.tempoLimiteMs));
            chavesDasRequisicoes_.push_back(static_cast<int>(i));
        }
    }
    if (requisicoes.empty()) {
        return;
    }
    if (cancelado()) {
        interrompida_ = true;
        return;
    }
    // Counts requests, not orders: ten orders sharing an answer make one.
    r_.requisicoes = static_cast<int>(requisicoes.size());
    try {
        http_.sendAll(requisicoes, opcoes_.simultaneas,
                      [this](std::size_t i, platform::net::HttpOutcome o) {
                          recebe(i, std::move(o));
                          // Asked between replies: what arrived is kept.
                          if (cancelado()) {
                              throw ConsultaInterrompida();
                          }
                      });
    } catch (const ConsultaInterrompida&) {
        interrompida_ = true;
    }
}

void Consulta::recebe(std::size_t requisicao, platform::net::HttpOutcome resultado) {
    RespostaSefaz& resposta = respostas_.at(chavesDasRequisicoes_.at(requisicao));
    if (resultado.error) {
        try {
            // The failure arrives as a stored exception, so it is rethrown to learn its type. An
            // HttpError carries a cause to show the planner; another exception fills only the
            // record.
            std::rethrow_exception(resultado.error);
        } catch (const platform::net::HttpError& e) {
            falhaTransporte(e.what(), resposta.registro);
            resposta.semResposta =
                motivoSemResposta(e, enderecoBase(*parametros_), opcoes_.tempoLimiteMs);
        } catch (const std::exception& e) {
            falhaTransporte(e.what(), resposta.registro);
        }
    } else if (resultado.response->body.size() > kMaiorResposta) {
        // An oversized body is dropped: the record gets the error alone and `fresca` stays false,
        // so nothing reaches the cache.
        falhaTransporte("a resposta tem mais de " + std::to_string(kMaiorResposta) + " bytes",
                        resposta.registro);
    } else {
        leResposta(resultado.response->body, resposta.registro);
        resposta.fresca = true;
        // The body of a server error is kept in the record for the history, yet it also gets a
        // reason, so its orders are counted as unanswered.
        if (resultado.response->status >= 500) {
            resposta.semResposta =
                motivoErroHttp(resultado.response->status, enderecoBase(*parametros_));
        }
    }
    resposta.pronta = true;
    // Run after each reply so that orders are written while other requests are still out, and a
    // later stop does not lose them.
    aplicaProntos();
}

void Consulta::aplicaProntos() {
    // With row 0 done, a reply for row 2 arriving before the one for row 1 changes nothing: the
    // loop returns at row 1 without moving the cursor. When row 1's reply comes, both rows are
    // applied in one call.
    while (proximaLinha_ < total_) {
        const auto it = pedidos_.find(proximaLinha_);
        if (it != pedidos_.end()) {
            const PedidoSefaz& p = it->second;
            // A row that waits is entered again at the next call; remembering the order keeps it
            // from being announced twice.
            if (anunciado_ != p.pedido && acomp_.consultando) {
                anunciado_ = p.pedido;
                acomp_.consultando(p.pedido);
            }
            if (p.juridica && !respostas_[p.chave].pronta) {
                if (!interrompida_) {
                    return;
                }
                deixaSemConsulta();
            } else {
                aplica(p);
            }
        }
        // Moves past rows that need no check too, so the progress ends at `total_`. After row 0
        // the callback receives 1, the number of rows done.
        ++proximaLinha_;
        if (acomp_.andamento != nullptr) {
            acomp_.andamento->avanca();
        }
        if (acomp_.avanca) {
            acomp_.avanca(proximaLinha_);
        }
    }
}

void Consulta::deixaSemConsulta() {
    // Nothing is written to the database and no result line is produced; the row stays ticked. The
    // order raises all three counters, while the reason is listed once however many orders were
    // left.
    r_.interrompida = true;
    ++r_.naoConsultados;
    ++r_.semResposta;
    ++r_.qtdeNaoConsultado;
    const QString motivo = traduz(
        QT_TRANSLATE_NOOP("ConsultaClienteSefaz", "a consulta foi interrompida pelo usuário"));
    if (!r_.motivosSemResposta.contains(motivo)) {
        r_.motivosSemResposta << motivo;
    }
}

void Consulta::aplica(const PedidoSefaz& p) {
    LinhaConsultaSefaz linha{p.pedido, p.textoCliente, {}, {}, {}};
    // Cleared for each order, so after the run it tells about the last order applied and not about
    // the whole list.
    r_.bloqueado = false;
    if (p.juridica && !respostas_[p.chave].semResposta.isEmpty()) {
        // Counted per order, while reasons are listed once: two orders sharing a failed reply add
        // 2 here and one reason.
        ++r_.semResposta;
        if (!r_.motivosSemResposta.contains(respostas_[p.chave].semResposta)) {
            r_.motivosSemResposta << respostas_[p.chave].semResposta;
        }
    }
    int resultado = kCadastroHabilitado;
    try {
        if (!p.juridica) {
            platform::db::Query q(db_, "Q_SituacaoSintegra");
            q.setSql(kSqlPessoaFisica);
            q.setParam("SEQUENCIAL_PEDIDO", Value(p.pedido));
            q.execSql();
        } else {
            RespostaSefaz& resposta = respostas_[p.chave];
            // The cache is filled by the first order that uses a fresh reply. A store that throws
            // turns this order into an error line, but the next one with the same answer goes on,
            // because `guardada` is already set.
            if (resposta.fresca && !resposta.guardada && respostaGuardavel(resposta.registro.XML)) {
                resposta.guardada = true;
                guardaResposta(db_, resposta.cgc, resposta.uf, resposta.registro.XML);
            }
            if (!resposta.resultado) {
                resposta.resultado = resultadoCadastro(
                    resposta.registro, [&] { return ieDoCliente(db_, resposta.cgc); });
            }
            resultado = *resposta.resultado;
            grava(p, resultado, resposta.registro.XML);
        }
    } catch (const std::exception&) {
        // One order's failure does not end the run: it becomes an error line, the row stays ticked
        // and the loop goes on. What grava writes is one statement, so a failed one leaves no
        // partial history or block.
        linha.SITUACAO = QString::fromLatin1(kSituacaoErro);
        linha.COR = QStringLiteral("Red");
        linha.BLOQUEADO = QStringLiteral("NÃO");
        ++r_.qtdeNaoConsultado;
        r_.linhas.push_back(linha);
        if (acomp_.linha) {
            acomp_.linha(linha);
        }
        return;
    }
    // Only result 1 blocks. An undefined result (-1) is shown as kSituacaoIsento in green, keeps
    // the row ticked and is counted as not checked.
    const bool bloqueia = resultado == kCadastroNaoHabilitado;
    linha.SITUACAO =
        QString::fromLatin1(!p.juridica || resultado == kCadastroHabilitado ? kSituacaoHabilitado
                            : bloqueia                                      ? kSituacaoBloqueado
                                                                            : kSituacaoIsento);
    linha.COR = bloqueia ? QStringLiteral("Red") : QStringLiteral("Green");
    linha.BLOQUEADO = bloqueia ? QStringLiteral("SIM") : QStringLiteral("NÃO");
    if (p.juridica && resultado == kCadastroIndefinido) {
        ++r_.qtdeNaoConsultado;
    }
    if (bloqueia) {
        r_.bloqueado = true;
        // Customer codes are joined by CR, so blocked customers 15 and 27 give "15\r27". The code
        // is added per order, so a customer with two blocked orders appears twice.
        if (!r_.sMsg.isEmpty()) {
            r_.sMsg += QLatin1Char('\r');
        }
        r_.sMsg += QString::number(p.cliente);
        lista_.setValue(p.linha, lista_.fieldIndex("SELECIONADO"), Value(0));
        r_.desmarcadas.push_back(p.linha);
    }
    r_.linhas.push_back(linha);
    if (acomp_.linha) {
        acomp_.linha(linha);
    }
}

void Consulta::grava(const PedidoSefaz& p, int resultado, const std::string& resposta) {
    platform::db::Query q(db_, "Q_GravaConsultaSefaz");
    q.setSql(kSqlGravaConsulta);
    q.setParam("CODIGO_CLIENTE", Value(p.cliente));
    // An order without a reply still gets its history row, with null name and file. Otherwise the
    // name carries the date of this computer's clock, while the row's own date is set by the
    // database.
    if (resposta.empty()) {
        q.setParam("NOME_ARQUIVO", Value());
        q.setParam("ARQUIVO", Value());
    } else {
        // The CNPJ as the customer's row holds it (its punctuation kept, the
        // blanks around it not): other screens of the ERP list the history by
        // this name. It can hold '/': whoever saves the file makes a plain
        // file name of it.
        q.setParam(
            "NOME_ARQUIVO",
            Value(p.cgc + QDate::currentDate().toString(QStringLiteral("ddMMyyyy")).toStdString() +
                  ".xml"));
        q.setParam("ARQUIVO", Value(linhasCrLf(resposta)));
    }
    const bool bloqueia = resultado == kCadastroNaoHabilitado;
    q.setParam("BLOQUEIA", Value(bloqueia ? 1 : 0));
    // Results 0 and -1 are both written as 'H', so the order's situation alone does not tell an
    // enabled customer from an undefined answer.
    q.setParam("SITUACAO_SINTEGRA", Value(bloqueia ? "B" : "H"));
    q.setParam("SEQUENCIAL_PEDIDO", Value(p.pedido));
    q.execSql();
}

ResultadoConsultaSefaz Consulta::executa() {
    if (!lista_.active() || lista_.isEmpty()) {
        return r_;
    }
    leLista();
    if (acomp_.andamento != nullptr) {
        acomp_.andamento->defineTotal(total_);
    }
    if (acomp_.inicio) {
        acomp_.inicio(total_);
    }
    resolveSemConsulta();
    aplicaProntos();
    consultaMiddleware();
    // After a stop this call passes over the orders still waiting; with all replies in, the cursor
    // is already at the end and it does nothing.
    aplicaProntos();
    // A stop asked once every answer was at hand still ends the run here.
    r_.interrompida = r_.interrompida || cancelado();
    return r_;
}

}  // namespace

QString avisoSemResposta(const ResultadoConsultaSefaz& resultado) {
    if (resultado.semResposta == 0) {
        return {};
    }
    return traduz(QT_TRANSLATE_NOOP("ConsultaClienteSefaz",
                                    "Atenção! %1 pedido(s) ficaram sem resposta da SEFAZ porque "
                                    "%2. Esses pedidos seguem na exportação sem a consulta."))
        .arg(resultado.semResposta)
        .arg(resultado.motivosSemResposta.join(QStringLiteral("; ")));
}

bool precisaConsultaSefaz(const platform::db::Query& pedidos) {
    if (!pedidos.active()) {
        return false;
    }
    const int cSel = pedidos.fieldIndex("SELECIONADO");
    const int cConsulta = pedidos.fieldIndex("CONSULTA_SEFAZ");
    if (cSel < 0 || cConsulta < 0) {
        return false;
    }
    // Uses the same row test as leLista, so a list that gives true here has at least one order for
    // the run to check.
    for (int linha = 0; linha < pedidos.recordCount(); ++linha) {
        if (precisaDaConsulta(pedidos, linha, cSel, cConsulta)) {
            return true;
        }
    }
    return false;
}

ResultadoConsultaSefaz consultaClientesSefaz(platform::db::Connection& db,
                                             platform::net::HttpTransport& http,
                                             platform::db::Query& pedidos,
                                             const OpcoesConsultaSefaz& opcoes,
                                             const AcompanhamentoSefaz& acompanhamento) {
    // The temporary lives until executa has returned its result by value, so the references it
    // holds do not outlive this call. Exceptions thrown while settings or cache are read are not
    // caught here.
    return Consulta(db, http, pedidos, opcoes, acompanhamento).executa();
}

}  // namespace integracao
