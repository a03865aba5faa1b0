#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <vector>

namespace platform::db {
class Connection;
class Query;
}  // namespace platform::db
namespace platform::net {
class HttpTransport;
}
namespace platform {
class Andamento;
}

namespace integracao {

// How the check runs: how many registration queries may wait for the
// middleware at once (six, what the HTTP client keeps open to one server),
// and how long each may wait.
struct OpcoesConsultaSefaz {
    int simultaneas = 6;
    int tempoLimiteMs = 12000;
};

// One line of the result list.
struct LinhaConsultaSefaz {
    std::int64_t PEDIDO = 0;
    QString CLIENTE;    // "%8d-" customer code and sales representative
    QString SITUACAO;   // "HABILITADO", "BLOQUEADO", "ISENTO", "***ERRO NA CONSULTA A SEFAZ***"
    QString BLOQUEADO;  // "SIM", "NÃO"
    QString COR;        // "Green", "Red"
};

// What a check did.
struct ResultadoConsultaSefaz {
    std::vector<LinhaConsultaSefaz> linhas;
    // Rows of the list whose tick the check took away (blocked customers).
    std::vector<int> desmarcadas;
    // The last order checked was of a blocked customer.
    bool bloqueado = false;
    // Orders without a definitive answer ("ISENTO") or with an error.
    int qtdeNaoConsultado = 0;
    // Codes of the blocked customers, one per line.
    QString sMsg;
    // Registration queries sent to the middleware.
    int requisicoes = 0;
    // Orders of legal entities for which the middleware gave no reply at all
    // (unreachable, time-out, broken connection): shown as "ISENTO" and
    // exported unchecked; and why, each reason once, in the order met.
    int semResposta = 0;
    QStringList motivosSemResposta;
    // The planner stopped the check: the orders still waiting for their
    // reply were left unchecked (ticked, nothing written, no line), counted
    // in semResposta and naoConsultados.
    bool interrompida = false;
    int naoConsultados = 0;
};

// What the check tells as it goes (all optional), on the calling thread.
struct AcompanhamentoSefaz {
    std::function<void(int total)> inicio;
    // `feitos` rows of the list passed (checked or not).
    std::function<void(int feitos)> avanca;
    std::function<void(std::int64_t pedido)> consultando;
    std::function<void(const LinhaConsultaSefaz&)> linha;
    // Counts the rows passed (total: the rows of the list) and is asked
    // between replies whether the planner stopped the check; its caller
    // starts it (inicia) and shows it.
    platform::Andamento* andamento = nullptr;
};

// Texts of the result list.
inline const char* const kSituacaoHabilitado = "HABILITADO";
inline const char* const kSituacaoBloqueado = "BLOQUEADO";
inline const char* const kSituacaoIsento = "ISENTO";
inline const char* const kSituacaoErro = "***ERRO NA CONSULTA A SEFAZ***";

// What the planner is told before the export goes on when some orders got
// no reply from the middleware: how many and why, on one line; "" when every
// order got its answer.
QString avisoSemResposta(const ResultadoConsultaSefaz& resultado);

// Some order of the list is ticked (SELECIONADO = 1) and its category asks
// for the check (CONSULTA_SEFAZ > 0).
bool precisaConsultaSefaz(const platform::db::Query& pedidos);

// The check over the ticked orders of the pending list whose category asks
// for it, in the list's order. A private person is enabled without a query.
// A legal entity's registration is queried at the middleware (each CNPJ and
// state once per check, up to `simultaneas` queries at a time, a reply
// cached within the last day used instead); every order so checked gets its
// history row with the reply, its SITUACAO_SINTEGRA ("H", or "B" when the
// registration is not enabled) and, when blocked, a block in the customer's
// history, and its tick is taken away in the list. A stop asked through
// acompanhamento.andamento ends the waiting: the replies in flight are
// dropped, the orders whose answer is at hand are still checked, and the
// others are left as the middleware had not answered them (ticked, nothing
// written). Each order's rows are
// written in one statement, in the list's order, so the rows and the lines
// are those of checking one order after the other. An order whose writing
// fails gets the error line and nothing written; the others go on. Database
// errors reading the settings propagate.
ResultadoConsultaSefaz consultaClientesSefaz(platform::db::Connection& db,
                                             platform::net::HttpTransport& http,
                                             platform::db::Query& pedidos,
                                             const OpcoesConsultaSefaz& opcoes = {},
                                             const AcompanhamentoSefaz& acompanhamento = {});

}  // namespace integracao
