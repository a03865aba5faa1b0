/*
 * Brings the routes planned in an outside routing service into the ERP as returns, loads and order
 * links, and cancels such a route in the service on request. An import starts from a stored date
 * pointer and walks forward in one-day windows: each window's routes are listed, the items of
 * those that need them are requested side by side, and the routes are then written one by one in
 * the order of the list, each in a transaction of its own. The pointer moves past a window only
 * when none of its routes failed, so a failed window is fetched again and the routes already
 * stored are recognised and skipped. The current route id and status live in the shared monitoring
 * object, while the counters of the run live here, so routes must be handled one after the other.
 * Cancelling finds the route id through the return's load, then cancels the route and after it the
 * orders, the second call relying on the id left by the first.
 */
#include "monitoring/retorno_ravex.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/datamodule_library.h"
#include "monitoring/cadeias_monitoramento.h"
#include "monitoring/json_integracao.h"
#include "monitoring/monitoramento_viagens.h"
#include "platform/db/unit_of_work.h"
#include "platform/text/dateformat.h"

namespace integracao {

using platform::DateTime;
using platform::Value;
using platform::db::Connection;
using platform::db::Query;
using platform::net::HttpError;
using platform::net::HttpMethod;
using platform::net::HttpServerError;
using Json = nlohmann::ordered_json;

namespace {

// The lookup happens at run time in the context "RetornoRavex", so a literal passed here must be
// marked under that same context for the translation tools to extract it. With no translation
// installed the source text itself comes back.
std::string traduz(const char* texto) {
    return QCoreApplication::translate("RetornoRavex", texto).toStdString();
}

// std::int64_t is long on some platforms and long long on others; the cast makes the same
// constructor of Value serve on all of them.
Value inteiro(std::int64_t v) {
    return Value(static_cast<long long>(v));
}

// A number of a reply: a JSON number, or a text with the decimal comma of the
// session or a point. Anything else is an error of the call.
double leNumero(const Json& valor, const char* campo) {
    if (valor.is_number()) {
        return valor.get<double>();
    }
    if (valor.is_string()) {
        std::string t = valor.get<std::string>();
        std::replace(t.begin(), t.end(), ',', '.');
        // After the replacement "12,5" is "12.5" and passes, while "1.234,5" has become "1.234.5"
        // and is refused for its two points instead of being misread. A minus sign counts only in
        // the first position, and an exponent is refused because 'e' is not among the characters.
        const bool valido =
            !t.empty() && t.find_first_not_of("0123456789.-") == std::string::npos &&
            std::count(t.begin(), t.end(), '.') <= 1 && t.find('-', 1) == std::string::npos;
        // These three pass the character test but hold no digit; std::stod would throw its own
        // message, without the field name the error below gives.
        if (valido && t != "-" && t != "." && t != "-.") {
            return std::stod(t);
        }
    }
    throw std::runtime_error("'" + (valor.is_string() ? valor.get<std::string>() : valor.dump()) +
                             "' não é um número válido (" + campo + ")");
}

// Goes through leNumero, so 12, "12" and "12,0" all give 12, while 12.5 is refused rather than
// rounded.
std::int64_t leInteiro(const Json& valor, const char* campo) {
    const double n = leNumero(valor, campo);
    // A double holds each whole number exactly up to 2^53, about 9.007e15. Staying under 9.0e15
    // keeps the conversion exact and well inside the range of std::int64_t.
    if (n != std::floor(n) || std::fabs(n) > 9.0e15) {
        throw std::runtime_error("'" + valor.dump() + "' não é um número inteiro (" + campo + ")");
    }
    return static_cast<std::int64_t>(n);
}

// For statements that return no rows. Parameters are bound by name, so their order in the list is
// free, but each name must be one the SQL uses. The statement belongs to whatever transaction is
// open on the connection at that moment.
void executa(Connection& db, const char* sql,
             const std::vector<std::pair<const char*, Value>>& parametros) {
    Query q(db, "Q_RetornoRavex");
    q.setSql(sql);
    for (const auto& [nome, valor] : parametros) {
        q.setParam(nome, valor);
    }
    q.execSql();
}

// What the advisory lock of a route guards: the route id within the company.
constexpr int kClasseTravaRota = 0x52760100;

// Plates compare without hyphens and blanks, among active equipment only; an
// empty plate finds nothing.
constexpr const char* kSqlVeiculoPorPlaca = R"(
select e.codigo_equipamento
  from nimbo_fro.equipamento e
  left join nimbo_fis.bem b on b.id_bem = e.id_bem
  left join nimbo_fro.modelo m on m.codigo_modelo = e.codigo_modelo
 where replace(trim(translate(e.numero_placa, '-', ' ')), ' ', '')
       = replace(trim(translate(:placa::text, '-', ' ')), ' ', '')
   and replace(trim(translate(:placa::text, '-', ' ')), ' ', '') <> ''
   and e.ativo_inativo = 'A'
 order by e.codigo_equipamento
 limit 1)";

// The load that carries the route or, for a route whose orders were all
// refused, its return; loads of returns made before returns carried their
// route are found by the load alone.
constexpr const char* kSqlImportacaoDaRota =
    "select x.sequencial_romaneio, x.id_retorno_roteirizador from ("
    "select r.sequencial_romaneio, r.id_retorno_roteirizador from nimbo_ven.romaneio r "
    "where r.codigo_empresa = :codigo_empresa and r.id_integracao_ravex = :id_integracao_ravex "
    "union all "
    "select null, rr.id_retorno_roteirizador from nimbo_ven.retorno_roteirizador rr "
    "where rr.codigo_empresa = :codigo_empresa and rr.id_integracao_ravex = :id_integracao_ravex"
    ") x order by x.sequencial_romaneio nulls last, x.id_retorno_roteirizador limit 1";

// The id is drawn by gravaRota beforehand instead of by nextval here, because the load, the order
// links and the inconsistencies written after this row all carry it.
constexpr const char* kSqlInsereRetorno =
    "insert into nimbo_ven.retorno_roteirizador (id_retorno_roteirizador, codigo_empresa, "
    "data_importacao, nome_arquivo, situacao, id_integracao_ravex) "
    "values (:id_retorno_roteirizador, :codigo_empresa, nimbo.sysdate(), "
    "'Retorno Integração RAVEX', 'F', :id_integracao_ravex)";

// Columns and values pair up by position: the run of zeros covers exportacao to valor_pedagio, so
// a column added in between needs its value in the same place. km_inicial is 0 and km_final is the
// length of the route, which makes their difference the planned distance.
constexpr const char* kSqlInsereRomaneio =
    "insert into nimbo_ven.romaneio (id_integracao_ravex, id_retorno_roteirizador, "
    "sequencial_romaneio, codigo_empresa, exportacao, expedido, valor_frete, "
    "possui_romaneio_transbordo, km_inicial, vale, sobra, em_expedicao, impresso_faturamento, "
    "impresso_estoque, nao_possui_bo, nao_possui_cheque, pagar_descarga, pagar_entrega, "
    "despesa_adicional_frete, expedicao_palm, valor_pedagio, tipo_transporte, liberado, "
    "local_expedicao, codigo_modalidade_frete, frete, data, data_saida, km_final, usuario_visto, "
    "codigo_veiculo) "
    "values (:id_integracao_ravex, :id_retorno_roteirizador, :sequencial_romaneio, "
    ":codigo_empresa, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'PR', 1, 'L', "
    ":codigo_modalidade_frete::text, 'E', nimbo.sysdate(), nimbo.sysdate(), :km_final::numeric, "
    ":usuario_visto::text, :codigo_veiculo)";

// One row for each accepted order, with its loading position. Refused orders go to the
// inconsistencies instead.
constexpr const char* kSqlInsereVinculo =
    "insert into nimbo_ven.retorno_roteirizador_pedido (id_retorno_roteirizador_pedido, "
    "id_retorno_roteirizador, codigo_empresa, placa, ordem_carregamento, sequencial_pedido) "
    "values (nextval('nimbo_ven.sq_retorno_roteirizador_pedido'), :id_retorno_roteirizador, "
    ":codigo_empresa, :placa, :ordem_carregamento, :sequencial_pedido)";

// This is what makes an order count as taken: pedidoTemRomaneio follows the same column to its
// load, so a later route that lists the order refuses it.
constexpr const char* kSqlAtualizaPedido =
    "update nimbo_ven.pedido set sequencial_romaneio = :sequencial_romaneio, "
    "usuario_inclusao_romaneio = :usuario_inclusao_romaneio::text, "
    "data_inclusao_romaneio = nimbo.sysdate() where sequencial_pedido = :sequencial_pedido";

// sequencial_romaneio may be a number drawn for a load that never got a row. The return may be
// null when the route was turned away before having one, and the cast gives that null its type.
constexpr const char* kSqlInsereInconsistencia =
    "insert into nimbo_ven.retorno_roteirizador_inconsis (id_inconsistencia, "
    "sequencial_romaneio, descricao_inconsistencia, codigo_empresa, data_importacao, "
    "sequencial_pedido, placa, id_retorno_roteirizador) "
    "values (nextval('nimbo_ven.sq_retorno_roteirizador_incon'), :sequencial_romaneio, "
    ":descricao_inconsistencia, :codigo_empresa, nimbo.sysdate(), :sequencial_pedido, :placa, "
    ":id_retorno_roteirizador::bigint)";

// The pointer is kept as text. Its writer must use a form that strToDateTime can read back, since
// the next run starts from it.
constexpr const char* kSqlMovePonteiro =
    "update nimbo_mat.integracao_recurso set ponteiro_integracao = :ponteiro_integracao "
    "where id_integracao_recurso = :id_integracao_recurso";

// A run that finds its pointer this many days old goes on in the next run.
constexpr int kMaximoJanelasPorExecucao = 366;

}  // namespace

RetornoRavex::RetornoRavex(MonitoramentoViagens& monitoramento) : m_(monitoramento) {}

RetornoRavex::~RetornoRavex() = default;

// Read from the database once in a run and then kept; OperacaoRoteirizadorRetorno drops the kept
// value, so a changed parameter takes effect in the next import. No row for the company, or an
// empty text, gives "0".
std::string RetornoRavex::fretePadrao() {
    if (!fretePadrao_) {
        Query q(m_.db(), "Q_FretePadrao");
        q.setSql(
            "select p.frete_padrao from nimbo_ven.parametros p where p.codigo_empresa = "
            ":codigo_empresa");
        q.setParam("codigo_empresa", inteiro(m_.vCodigoEmpresa));
        q.open();
        std::string frete = q.isEmpty() ? std::string() : q.fieldByName("frete_padrao").toString();
        fretePadrao_ = frete.empty() ? std::string("0") : frete;
    }
    return *fretePadrao_;
}

// --------------------------------------------------------------- routes --

void RetornoRavex::OperacaoRoteirizadorRetorno(const std::string& /*AIntegracao*/,
                                               std::int64_t AIdAPI) {
    // What an earlier run left is cleared before the guard below exists, since the guard copies
    // resumo_ out even when the run fails at its first step.
    fretePadrao_.reset();
    resumo_ = {};
    m_.resumoRetornoRavex = {};
    // The summary closes the run however it ends; the caller reads it.
    struct Resume {
        RetornoRavex& r;
        ~Resume() { r.m_.resumoRetornoRavex = r.resumo_; }
    } resume{*this};
    // Reported as the window's handler reports an operation that failed (the
    // silent abort's text included), but under the resource's own name: a
    // row logged for the route resource must not move its pointer past
    // routes not imported.
    const auto relata = [&](const char* texto) {
        m_.vJsonRetorno = texto;
        m_.exibirLog(m_.vJsonRetorno, Cor::Preto);
        std::string recurso = m_.nomeRecursoLido();
        // A name that differs only in letter case is brought to the one spelling, so the failure
        // is logged under the same name as the rest of the import.
        if (QString::fromStdString(recurso).compare(QStringLiteral("obterRotas"),
                                                    Qt::CaseInsensitive) == 0) {
            recurso = "obterRotas";
        }
        m_.gravaLogIntegracao(recurso, 0, m_.vIdentificador, m_.vJsonRetorno, m_.vJsonEnvio,
                              m_.chaveRomaneio(), m_.vStatusCode, AIdAPI);
        // The counters are shown after a failure too: the routes committed before it stay
        // imported, and the user should see how many there were.
        escreveResumo();
    };
    // The result of obterRotas is not looked at: false means that the run ended early without an
    // error, and the summary is written all the same. What it throws ends in the handlers below,
    // so the caller learns of a failed import from the log and the summary, not from an exception.
    try {
        obterRotas("obterRotas", AIdAPI);
        escreveResumo();
    } catch (const platform::Abort& e) {
        relata(e.what());
    } catch (const std::exception& e) {
        relata(e.what());
    }
}

void RetornoRavex::escreveResumo() {
    // Each arg() fills the lowest marker still open, so the calls must keep the order in which
    // kMsgResumoRetorno numbers them.
    QString texto = QCoreApplication::translate("RetornoRavex", kMsgResumoRetorno)
                        .arg(resumo_.importadas)
                        .arg(resumo_.jaImportadas)
                        .arg(resumo_.recusadas)
                        .arg(resumo_.comFalha)
                        .arg(resumo_.deixadas);
    if (resumo_.interrompido) {
        texto +=
            QLatin1Char(' ') + QCoreApplication::translate("RetornoRavex", kMsgRetornoInterrompido);
    }
    m_.exibirLog(texto.toStdString(), resumo_.interrompido ? Cor::Destaque : Cor::Preto);
}

// Walks from the pointer to the present in windows of one day. With a pointer 3 days and 6 hours
// old there are four: three whole days, and a fourth whose end lies in the future and which
// therefore closes the loop. Returns false when a window stays open; an error leaves as an
// exception.
bool RetornoRavex::obterRotas(const std::string& ARecurso, std::int64_t AIdAPI) {
    m_.exibirLog(traduz(QT_TRANSLATE_NOOP("RetornoRavex", "Localizando Rotas")), Cor::Preto);
    const std::optional<RegistroIntegracao> reg =
        m_.preparaRecurso("obterRotas", ARecurso, AIdAPI, ModoFalha::Aborta);
    if (!reg) {
        return false;
    }
    const RegistroIntegracao& registro = *reg;
    // An empty or unreadable pointer ends the import here, before any
    // request or transaction ("'' is not a valid date and time").
    DateTime inicio = platform::text::strToDateTime(registro.dataInicial);
    // Read once here and stored by gravaRota in the load and in each of its orders.
    usuario_ = UsuarioBanco(m_.db()).toStdString();

    // The routes of each window are added to the total as they are listed.
    MotorIntegracao::AndamentoEmCurso andamento(m_, 0);
    for (int janela = 0; janela < kMaximoJanelasPorExecucao; ++janela) {
        // Taken anew for each window and before its request: it decides whether another window
        // follows, and it also limits how far the pointer may move.
        const DateTime momento = m_.agora();
        const DateTime fim = inicio.addDays(1);
        // The later windows are not tried after this one stays open, because closing one of them
        // would carry the pointer past the routes still owed here.
        if (!obterRotasJanela(registro, inicio, fim, momento, AIdAPI, andamento)) {
            return false;
        }
        if (fim >= momento) {
            break;
        }
        // Windows share their edge, so no instant falls between two of them. A route that came in
        // both would be recognised as imported the second time.
        inicio = fim;
    }
    return true;
}

// Handles one window in full. True means that it is closed and the pointer moved; false means that
// the user stopped the run or that some routes failed, and the pointer stays; any error is logged
// and leaves as AbortoSilencioso, which ends the whole import. In the last two cases the routes
// already committed remain.
bool RetornoRavex::obterRotasJanela(const RegistroIntegracao& reg, DateTime inicio, DateTime fim,
                                    DateTime momento, std::int64_t AIdAPI,
                                    MotorIntegracao::AndamentoEmCurso& andamento) {
    const std::string ARecurso = "obterRotas";
    // The parameters are joined straight to the configured address, so that address must already
    // end with the character that opens or continues a query string.
    const std::string url =
        reg.recurso + "pDataInicial=" + dataIso(inicio) + "&pDataFinal=" + dataIso(fim);
    // Filled in as soon as a reply is there. The lambda below captures both by reference, so it
    // reports what had been reached when the error came, and 0 with an empty text if nothing had.
    int status = 0;
    std::string resposta;
    // Any error of the window: its failure record and red line (the silent
    // abort that ends the import follows).
    const auto falhou = [&] {
        m_.registraFalha(status, "obterRotas", "{}", "Atualização de Rotas Pendente");
        m_.vJsonRetorno = resposta;
        m_.exibirLog(
            traduz(QT_TRANSLATE_NOOP("RetornoRavex", "Atenção! Falha na Atualização de Rotas")),
            Cor::Vermelho);
    };
    try {
        const RespostaRecurso r = m_.executaRequisicao(url, HttpMethod::Get, "{}");
        status = r.status;
        resposta = r.texto;
        if (!sucessoRavex(r)) {
            m_.gravaLogIntegracao(ARecurso, 0, "Rotas Pendente", resposta, "{}", r.campo("id"),
                                  status, AIdAPI);
            m_.exibirLog(QCoreApplication::translate("RetornoRavex", kMsgFalhaRotasRavex)
                             .arg(QCoreApplication::translate("MotorIntegracao", kMsgServicoRecusou)
                                      .arg(status))
                             .toStdString(),
                         Cor::Vermelho);
            // Goes to the handlers of this same function, so the failure record and the red line
            // are still written before the import ends.
            throw AbortoSilencioso();
        }
        m_.vStatusCode = status;
        const Json doc = Json::parse(resposta);
        const Json& rotas = doc.at("data");
        // size() and iteration work on a JSON object as well, so the type is tested first; a
        // missing field has already thrown at the line above.
        if (!rotas.is_array()) {
            throw std::runtime_error("O campo data da resposta não é uma lista de rotas");
        }
        const std::string chave = r.campo("id");
        int falhas = 0;
        pedidosRecusados_ = 0;
        // Cleared so that the closing log row of a window without routes does not name a route of
        // the window before.
        m_.vIdRota.clear();
        if (rotas.empty()) {
            m_.exibirLog(
                traduz(QT_TRANSLATE_NOOP("RetornoRavex", "Nenhuma Roteirização Disponível...")),
                Cor::Destaque);
        } else {
            m_.exibirLog(traduz(QT_TRANSLATE_NOOP("RetornoRavex", "Rotas Localizadas")),
                         Cor::Preto);
            // The number of windows and their routes is not known in advance, so the total grows
            // with each list instead of being set once.
            m_.andamento().defineTotal(m_.andamento().total() + static_cast<int>(rotas.size()));
            // False here means only that the user asked to stop. Routes that failed come back
            // through falhas and are judged after the loop, once the others have had their chance.
            if (!importaRotas(rotas, AIdAPI, falhas, andamento)) {
                // Stopped: what passed is whole, the window is asked for again.
                return false;
            }
        }
        if (pedidosRecusados_ > 0) {
            // Those routes are imported: what was refused is for the planner
            // to see, not for another run.
            m_.exibirLog(QCoreApplication::translate("RetornoRavex", kMsgPedidosRecusados)
                             .arg(pedidosRecusados_)
                             .toStdString(),
                         Cor::Vermelho);
        }
        if (falhas > 0) {
            // The window is asked for again by the next run: the routes
            // imported meanwhile are then found in the ERP and skipped.
            m_.exibirLog(
                traduz(QT_TRANSLATE_NOOP("RetornoRavex", "Atenção! Falha na Atualização de Rotas")),
                Cor::Vermelho);
            m_.exibirLog(QCoreApplication::translate("RetornoRavex", kMsgRotasNaoImportadas)
                             .arg(falhas)
                             .toStdString(),
                         Cor::Vermelho);
            return false;
        }
        // vIdRota holds the last route handled, not all of them. The pointer is written after this
        // row, so the value set below is the last one this window writes.
        m_.gravaLogIntegracao(ARecurso, 0, "Roteirização id: " + m_.vIdRota + " concluída...",
                              resposta, "{}", chave, m_.vStatusCode, AIdAPI);
        // Routes published after the request come in the next window: the
        // pointer never passes the request's moment nor the window's end.
        const DateTime ponteiro = std::min(fim, momento);
        executa(m_.db(), kSqlMovePonteiro,
                {{"ponteiro_integracao",
                  Value(platform::text::formatDateTime("dd/mm/yyyy hh:nn:ss", ponteiro))},
                 {"id_integracao_recurso", inteiro(reg.idIntegracaoRecurso)}});
        return true;
    } catch (const platform::Abort&) {
        // the step that stopped has said why
        falhou();
        throw AbortoSilencioso();
    } catch (const std::exception& e) {
        // The server error is tested first so that it keeps its real status and body; other HTTP
        // errors have no status from the service and are recorded as 999. For errors of another
        // kind, such as a reply that cannot be parsed, the status and text already received stay
        // as they are.
        if (const auto* http = dynamic_cast<const HttpServerError*>(&e)) {
            status = http->status();
            resposta = textoUtf8Valido(http->body());
        } else if (dynamic_cast<const HttpError*>(&e) != nullptr) {
            status = 999;
            resposta = textoUtf8Valido(e.what());
        }
        // What went wrong, not only that something did.
        m_.exibirLog(textoUtf8Valido(e.what()), Cor::Vermelho);
        if (const auto* http = dynamic_cast<const HttpError*>(&e)) {
            m_.exibirLog(QCoreApplication::translate("RetornoRavex", kMsgFalhaRotasRavex)
                             .arg(QString::fromStdString(textoUtf8Valido(http->detail())))
                             .toStdString(),
                         Cor::Vermelho);
        }
        falhou();
        // Replaces the original error once that has been logged, and ends the run:
        // OperacaoRoteirizadorRetorno catches it.
        throw AbortoSilencioso();
    }
}

// Gives nothing for a route not yet in the ERP, and otherwise a ready message that says where it
// is. leRota uses it just as a yes or no, rotaJaImportada also shows the text.
std::optional<QString> RetornoRavex::importacaoDaRota(const std::string& rota) {
    Query q(m_.db(), "Q_ImportacaoDaRota");
    q.setSql(kSqlImportacaoDaRota);
    q.setParam("codigo_empresa", inteiro(m_.vCodigoEmpresa));
    q.setParam("id_integracao_ravex", Value(rota));
    q.open();
    if (q.isEmpty()) {
        return std::nullopt;
    }
    const QString id = QString::fromStdString(rota);
    const Value romaneio = q.fieldByName("sequencial_romaneio");
    // A route stored with its load matches both halves of the query, and the ordering with nulls
    // last puts the load first. A null therefore means that the route has a return but no load,
    // and the message names the return instead.
    return romaneio.isNull()
               ? QCoreApplication::translate("RetornoRavex", kMsgRotaJaImportadaSemRomaneio)
                     .arg(id)
                     .arg(q.fieldByName("id_retorno_roteirizador").toInt())
               : QCoreApplication::translate("RetornoRavex", kMsgRotaJaImportada)
                     .arg(id)
                     .arg(romaneio.toInt());
}

// Asks about m_.vIdRota, which must already be set to the route in hand. importaRota calls it
// twice, before and after taking the route's lock; only the second answer can be relied on when
// others import at the same time.
bool RetornoRavex::rotaJaImportada() {
    const std::optional<QString> onde = importacaoDaRota(m_.vIdRota);
    if (onde) {
        m_.exibirLog(onde->toStdString(), Cor::Destaque);
    }
    return onde.has_value();
}

// Gives the reason for refusing an order, or nothing if it may go on; the first test that applies
// supplies the text. The company comes first because the later query filters by company and would
// find nothing for a foreign order. An order number that does not exist is refused by that same
// test.
std::optional<std::string> RetornoRavex::motivoRecusa(std::int64_t pedido,
                                                      const std::set<std::int64_t>& daRota,
                                                      std::int64_t romaneio) {
    if (pedidoNaoEhEmpresaCorrente(m_.vCodigoEmpresa, pedido)) {
        return traduz(kMsgPedidoOutraEmpresa);
    }
    // daRota holds the orders accepted so far. If order 10 is listed twice, the first passes and
    // the second stops here; the database cannot tell yet, as the order gets its load only in
    // gravaRota.
    if (daRota.count(pedido) > 0) {
        return QCoreApplication::translate("RetornoRavex", kMsgPedidoRepetido)
            .arg(romaneio)
            .toStdString();
    }
    if (const std::int64_t outro = pedidoTemRomaneio(m_.vCodigoEmpresa, pedido); outro > 0) {
        return QCoreApplication::translate("RetornoRavex", kMsgPedidoEmOutroRomaneio)
            .arg(outro)
            .toStdString();
    }
    return std::nullopt;
}

// Reads one route of the list without letting bad data stop the others: the error is kept in the
// result and raised when the route's turn comes, so the routes before it are still imported.
// Errors of the two database lookups at the end are not kept and leave at once.
RetornoRavex::RotaLida RetornoRavex::leRota(const Json& rota) {
    RotaLida r;
    const std::string json = rota.dump();
    try {
        const Json& veiculo = rota.at("veiculo");
        if (!veiculo.is_object()) {
            throw std::runtime_error("O campo veiculo da rota não é um objeto");
        }
        r.placa = getCamposJsonString(veiculo.dump(), "Placa");
        const std::string metros = getCamposJsonString(json, "distanciaAjustadaemMetros");
        // The service gives metres and the load stores kilometres: "12500" becomes 12.5. An empty
        // field is turned into a JSON null, which leNumero refuses, so a route without a distance
        // is an error and not a route of 0 km.
        r.km =
            leNumero(metros.empty() ? Json() : Json(metros), "distanciaAjustadaemMetros") / 1000.0;
        r.id = getCamposJsonString(json, "id");
        if (r.id.empty()) {
            throw std::runtime_error("Rota sem id");
        }
    } catch (const std::exception&) {
        r.erro = std::current_exception();
        return r;
    }
    // Only what needs its items is asked for; both are read again in the
    // route's turn.
    r.jaImportada = importacaoDaRota(r.id).has_value();
    // Left at 0 for a route already imported. importaRotas asks for items only where a vehicle was
    // found, so an unknown plate costs no request.
    if (!r.jaImportada) {
        r.codigoVeiculo = codigoVeiculoPorPlaca(r.placa);
    }
    return r;
}

namespace {
// The planner asked the run to stop: raised between routes to end the
// requests still waiting.
struct ParadaPedida {};
}  // namespace

// Reads the whole list first, then asks for the items of the routes that need them and imports
// each route as soon as its turn and its items have come. Returns false only when the user stopped
// the run; routes that fail without an error are counted in falhas.
bool RetornoRavex::importaRotas(const Json& rotas, std::int64_t AIdAPI, int& falhas,
                                MotorIntegracao::AndamentoEmCurso& andamento) {
    std::vector<RotaLida> lidas;
    lidas.reserve(rotas.size());
    for (const Json& rota : rotas) {
        lidas.push_back(leRota(rota));
    }
    // buscas runs parallel to lidas, index for index, while pedidas maps a request back to its
    // route. With four routes of which the second is already imported, pedidas is {0, 2, 3}, and
    // the reply to request 1 belongs to route 2.
    std::vector<ItensDaRota> buscas(lidas.size());
    std::vector<std::size_t> pedidas;  // the route of each request
    for (std::size_t i = 0; i < lidas.size(); ++i) {
        // The other routes are settled without items: one raises its stored error, one is skipped,
        // one is refused for its vehicle. Leaving pedidos false keeps importaProntas from waiting
        // for a reply that will not come.
        if (!lidas[i].erro && !lidas[i].jaImportada && lidas[i].codigoVeiculo != 0) {
            buscas[i].pedidos = true;
            pedidas.push_back(i);
        }
    }
    std::vector<std::string> urls;
    // The item resource is prepared only when there is something to ask, so a list of known routes
    // does not depend on its setup.
    if (!pedidas.empty()) {
        const std::optional<RegistroIntegracao> reg =
            m_.preparaRecurso("obterItensRotas", "obterItensRota", AIdAPI, ModoFalha::Aborta);
        if (!reg) {
            throw AbortoSilencioso();
        }
        // urls follows pedidas position by position; the callback below relies on that to find the
        // route of a reply.
        for (const std::size_t i : pedidas) {
            urls.push_back(substituiMarcadores(reg->recurso, {{":id_rota", naUrl(lidas[i].id)}}));
        }
    }

    // Each route in its turn, once its items (and those of the routes
    // before it) are in.
    std::size_t proxima = 0;
    const auto importaProntas = [&] {
        // Suppose routes 0, 1 and 2 all wait and the replies come as 2, 0, 1. The first reply
        // imports nothing, the second imports route 0 and stops at 1, and the third imports 1 and
        // then 2.
        while (proxima < lidas.size() && (!buscas[proxima].pedidos || buscas[proxima].chegaram)) {
            if (m_.cancelado()) {
                // ParadaPedida has no base class, so handlers for std::exception on the way out do
                // not take it and it reaches the catch of this function. It is raised before a
                // route begins, so none is cut in half.
                throw ParadaPedida();
            }
            switch (importaRota(lidas[proxima], buscas[proxima], AIdAPI)) {
                case Desfecho::Importada:
                    ++resumo_.importadas;
                    break;
                case Desfecho::JaImportada:
                    ++resumo_.jaImportadas;
                    break;
                case Desfecho::Falhou:
                    // A single failure of this kind does not stop the list, but it keeps the
                    // pointer from moving, and that brings the whole window back in the next run.
                    ++falhas;
                    break;
            }
            ++proxima;
            andamento.avanca();
        }
    };
    try {
        // Settles the leading routes that need no items. If one of them carries a reading error,
        // it is raised here before any item request goes out.
        importaProntas();
        if (!urls.empty() && proxima < lidas.size()) {
            // A setting of zero or less would allow no request to run at all, hence the lower
            // limit of 1.
            m_.executaRequisicoes(
                urls, HttpMethod::Get, "{}", std::max(1, m_.rotasSimultaneas),
                [&](std::size_t k, const std::function<RespostaRecurso()>& resposta) {
                    ItensDaRota& busca = buscas[pedidas[k]];
                    // A failed request does not throw here: its error is stored with the route and
                    // raised in that route's turn, so a late route cannot prevent the import of
                    // those before it.
                    leItensRota(resposta, busca);
                    // Must be set before the next call, which otherwise would still see this route
                    // as waiting and pass over its items.
                    busca.chegaram = true;
                    importaProntas();
                });
        }
        importaProntas();
    } catch (const ParadaPedida&) {
        // proxima is the first route not begun. A stop at index 4 of a list of 10 leaves 6, and
        // those before it are complete.
        resumo_.deixadas += static_cast<int>(lidas.size() - proxima);
        resumo_.interrompido = true;
        return false;
    }
    return true;
}

// Imports one route from its list entry and its items. The order matters: the checks that need no
// transaction come first, then the route's lock, a second look for an import by somebody else, the
// locks on the orders, the checks on them, and last the writing. It returns an outcome for what
// the run can pass over and throws for what must end the window.
RetornoRavex::Desfecho RetornoRavex::importaRota(const RotaLida& rota, const ItensDaRota& busca,
                                                 std::int64_t AIdAPI) {
    Connection& db = m_.db();
    m_.exibirLog(traduz(QT_TRANSLATE_NOOP("RetornoRavex", "Iniciando Roteirização")), Cor::Preto);
    const std::string frete = fretePadrao();
    if (rota.erro) {
        // Raised outside any route transaction; it ends the window, and the routes after this one
        // wait for the next run.
        std::rethrow_exception(rota.erro);
    }
    const std::string& placa = rota.placa;
    const double km = rota.km;
    // The lookup, the lock key, the stored rows and the messages below all take the route from
    // here, so it must be set before any of them.
    m_.vIdRota = rota.id;

    // A route fetched again (a retried run) is already in the ERP.
    if (rotaJaImportada()) {
        return Desfecho::JaImportada;
    }
    if (rota.jaImportada) {
        // Undone since it was listed: its items were not asked for; the
        // next run asks for the window again.
        return Desfecho::Falhou;
    }

    // Drawn this early because the inconsistency of an unknown vehicle carries the number as well.
    // A route that is then refused or rolled back leaves a gap, so load numbers are not
    // continuous.
    const auto romaneio =
        static_cast<std::int64_t>(ProximoValorSequence(db, "NIMBO_VEN.SQ_ROMANEIO"));
    m_.vSequencialRomaneio = static_cast<double>(romaneio);
    const std::int64_t codigoVeiculo = rota.codigoVeiculo;
    // Counted as refused for the summary and returned as failed for the window. The pointer
    // therefore stays, and once the vehicle is registered the next run picks the route up.
    if (codigoVeiculo == 0) {
        registraVeiculoNaoCadastrado(placa, romaneio);
        ++resumo_.recusadas;
        return Desfecho::Falhou;
    }

    m_.exibirLog(traduz(QT_TRANSLATE_NOOP("RetornoRavex", "Localizando Ítens Rotas...")),
                 Cor::Preto);
    // falhaItensRota does not return: it logs the failure and throws, so what follows can count on
    // a reply that was read in full.
    if (busca.erro) {
        falhaItensRota(busca);
    }
    m_.vStatusCode = busca.status;
    const std::vector<ItemRota>& itens = busca.itens;
    const std::string& resposta = busca.resposta;
    const int status = busca.status;
    const std::string chave = getCamposJsonString(resposta, "id");

    // Another planner importing the same route or orders is waited for, but
    // not for ever.
    platform::db::UnitOfWork transacao(db, "retorno_ravex_rota", platform::db::kDefaultLockTimeout);
    {
        Query trava(db, "Q_TravaRota");
        // The lock lasts until the transaction commits or rolls back, so there is no release to
        // forget. The key joins company and route, as in "3/812", and is reduced to an integer;
        // two routes with the same hash merely wait for each other.
        trava.setSql(
            "select pg_advisory_xact_lock(:classe::integer, hashtext(:chave::text)::integer)");
        trava.setParam("classe", Value(kClasseTravaRota));
        trava.setParam("chave", Value(std::to_string(m_.vCodigoEmpresa) + "/" + m_.vIdRota));
        trava.open();
    }
    // Another planner may have imported it while this one asked for its items.
    if (rotaJaImportada()) {
        transacao.rollback();
        return Desfecho::JaImportada;
    }
    // The route's orders, in ascending order: two imports sharing orders
    // queue up on the first shared row, and the checks below read what the
    // other one committed.
    if (!itens.empty()) {
        // The set puts the numbers in order and asks for an order listed twice only once. Numbers
        // that exist in no row lock nothing and are refused by motivoRecusa below.
        std::set<std::int64_t> numeros;
        for (const ItemRota& i : itens) {
            numeros.insert(i.pedido);
        }
        Query q(db, "Q_TravaPedidos");
        q.setSql(
            "select p.sequencial_pedido from nimbo_ven.pedido p "
            "where p.sequencial_pedido = any (:pedidos::bigint[]) "
            "order by p.sequencial_pedido for update of p");
        q.setParam("pedidos", Value(platform::db::arrayLiteral(
                                  std::vector<std::int64_t>(numeros.begin(), numeros.end()))));
        q.open();
    }

    // Each item checked in the route's order; the log row of each.
    std::vector<const ItemRota*> aceitos;
    std::vector<std::pair<std::int64_t, std::string>> recusas;  // order, why
    std::set<std::int64_t> daRota;
    // One text for each item, whatever became of it, collected here because the log rows are
    // written only after it is settled whether the route is stored.
    std::vector<std::string> descricoes;
    for (const ItemRota& item : itens) {
        // The load number passed here serves the message about a repeated order. At this point the
        // load has no row yet.
        if (std::optional<std::string> motivo = motivoRecusa(item.pedido, daRota, romaneio)) {
            m_.exibirLog(QCoreApplication::translate("RetornoRavex", kMsgPedidoRecusado)
                             .arg(item.pedido)
                             .arg(QString::fromStdString(*motivo))
                             .toStdString(),
                         Cor::Vermelho);
            recusas.emplace_back(item.pedido, std::move(*motivo));
            descricoes.emplace_back("Atualização de Ítens Rotas Pendente");
            continue;
        }
        // A cancelled order is neither accepted nor refused, so it leaves a log row but no
        // inconsistency. This test comes after motivoRecusa: a cancelled order that already has a
        // load is refused for that load.
        if (pedidoCancelado(m_.vCodigoEmpresa, item.pedido, romaneio)) {
            descricoes.push_back("O Pedido " + std::to_string(item.pedido) +
                                 " está cancelado e não será vinculado ao Romaneio " +
                                 std::to_string(romaneio));
            continue;
        }
        daRota.insert(item.pedido);
        // Points into busca.itens, which stays unchanged for the whole call, so the pointers hold
        // until gravaRota has finished.
        aceitos.push_back(&item);
        descricoes.emplace_back("Atualização de Ítens Rotas Concluído");
    }
    const auto gravaLogs = [&] {
        for (const std::string& d : descricoes) {
            m_.gravaLogIntegracao("obterItensRota", 0, d, resposta, "{}", chave, status, AIdAPI);
        }
    };

    if (aceitos.empty() && recusas.empty()) {
        // Nothing to keep (no item, or every order cancelled): no return.
        transacao.rollback();
        // Called after the rollback, so these rows are not written inside the transaction being
        // undone.
        gravaLogs();
    } else {
        // The route is imported with the orders that passed; the refused
        // ones are the inconsistencies of its return. A route with none that
        // passed has its return and no load.
        const std::int64_t idRetorno =
            gravaRota(romaneio, codigoVeiculo, placa, km, frete, aceitos, recusas);
        gravaLogs();
        transacao.commit();
        // Raised only after the commit, so the totals and the lists of the summary name just what
        // was really stored.
        pedidosRecusados_ += static_cast<int>(recusas.size());
        resumo_.retornos.push_back(idRetorno);
        if (!aceitos.empty()) {
            resumo_.romaneios.push_back(romaneio);
        }
    }
    // Covers both a route with nothing stored and one that has a return full of refusals but no
    // load.
    if (aceitos.empty()) {
        m_.exibirLog(QCoreApplication::translate("RetornoRavex", kMsgRotaSemPedidos)
                         .arg(QString::fromStdString(m_.vIdRota))
                         .toStdString(),
                     Cor::Destaque);
    } else {
        m_.exibirLog(QCoreApplication::translate("RetornoRavex", "Roteirização id: %1 concluída...")
                         .arg(QString::fromStdString(m_.vIdRota))
                         .toStdString(),
                     Cor::Verde);
    }
    // Also the outcome when no order was accepted: the route is settled and must not hold the
    // pointer back. A route of which nothing was stored is not recognised later, and would be read
    // anew if its window were fetched again.
    return Desfecho::Importada;
}

// Writes all rows of one route and gives the number of its return. It opens no transaction and
// must run inside the caller's, under the locks taken there, or a failure halfway would leave a
// return without its orders. The return goes first because the other rows carry its number.
std::int64_t RetornoRavex::gravaRota(
    std::int64_t romaneio, std::int64_t codigoVeiculo, const std::string& placa, double km,
    const std::string& frete, const std::vector<const ItemRota*>& aceitos,
    const std::vector<std::pair<std::int64_t, std::string>>& recusas) {
    Connection& db = m_.db();
    const auto idRetorno =
        static_cast<std::int64_t>(ProximoValorSequence(db, "NIMBO_VEN.SQ_RETORNO_ROTEIRIZADOR"));
    executa(db, kSqlInsereRetorno,
            {{"id_retorno_roteirizador", inteiro(idRetorno)},
             {"codigo_empresa", inteiro(m_.vCodigoEmpresa)},
             {"id_integracao_ravex", Value(m_.vIdRota)}});
    // With every order refused there is no load row, yet the inconsistencies below still carry the
    // load number drawn for the route.
    if (!aceitos.empty()) {
        executa(db, kSqlInsereRomaneio,
                {{"id_integracao_ravex", Value(m_.vIdRota)},
                 {"id_retorno_roteirizador", inteiro(idRetorno)},
                 {"sequencial_romaneio", inteiro(romaneio)},
                 {"codigo_empresa", inteiro(m_.vCodigoEmpresa)},
                 {"codigo_modalidade_frete", Value(frete)},
                 {"km_final", Value(km)},
                 {"usuario_visto", Value(usuario_)},
                 {"codigo_veiculo", inteiro(codigoVeiculo)}});
    }
    for (const ItemRota* item : aceitos) {
        // The plate is cut to its first 10 characters; a shorter one is stored whole. The position
        // is the one leItensRota worked out, so several orders may share it.
        executa(db, kSqlInsereVinculo,
                {{"id_retorno_roteirizador", inteiro(idRetorno)},
                 {"codigo_empresa", inteiro(m_.vCodigoEmpresa)},
                 {"placa", Value(placa.substr(0, 10))},
                 {"ordem_carregamento", inteiro(item->posicao)},
                 {"sequencial_pedido", inteiro(item->pedido)}});
        executa(db, kSqlAtualizaPedido,
                {{"sequencial_romaneio", inteiro(romaneio)},
                 {"usuario_inclusao_romaneio", Value(usuario_)},
                 {"sequencial_pedido", inteiro(item->pedido)}});
    }
    for (const auto& [pedido, motivo] : recusas) {
        registraInconsistencia(romaneio, pedido, motivo, placa, idRetorno);
    }
    return idRetorno;
}

// Turns one reply into the items of a route. resposta either gives the reply or throws the error
// of the request; both end up in busca, since importaRota decides later, in the route's turn, what
// a failure means.
void RetornoRavex::leItensRota(const std::function<RespostaRecurso()>& resposta,
                               ItensDaRota& busca) {
    try {
        const RespostaRecurso r = resposta();
        // Copied before any test, so the failure report has the status and text even of a reply
        // that is then refused.
        busca.status = r.status;
        busca.resposta = r.texto;
        busca.json = r.json;
        if (!sucessoRavex(r)) {
            // Caught a few lines below; it serves to store the failure in the same way as a real
            // error.
            throw AbortoSilencioso();
        }
        const Json doc = Json::parse(busca.resposta);
        const Json& dados = doc.at("data");
        if (!dados.is_array()) {
            throw std::runtime_error("O campo data da resposta não é uma lista de itens");
        }
        // Positions given as 3, null, null, 5 are read as 3, 3, 3, 5.
        std::int64_t posicao = 0;
        for (const Json& elemento : dados) {
            const Json& pedido = elemento.at("pedido");
            ItemRota item;
            item.pedido = leInteiro(pedido.at("numero"), "numero");
            const Json& ordem = pedido.at("ordemCarregamento");
            // A null position keeps the previous item's (0 for the first).
            if (!ordem.is_null()) {
                posicao = leInteiro(ordem, "ordemCarregamento");
            }
            item.posicao = posicao;
            busca.itens.push_back(item);
        }
    } catch (const AbortoSilencioso&) {
        // a reply that failed the success test: the reply says why
        busca.itens.clear();
        busca.erro = std::current_exception();
    } catch (const std::exception& e) {
        busca.itens.clear();
        busca.erro = std::current_exception();
        if (const auto* http = dynamic_cast<const HttpServerError*>(&e)) {
            busca.status = http->status();
            busca.resposta = textoUtf8Valido(http->body());
        } else if (dynamic_cast<const HttpError*>(&e) != nullptr) {
            busca.status = 999;
            busca.resposta = textoUtf8Valido(e.what());
        } else if (busca.resposta.empty()) {
            // Applies only when no text has come. If there is a reply that could not be read, it
            // is kept, and falhaItensRota adds the reason beside it.
            busca.resposta = textoUtf8Valido(e.what());
        }
    }
}

// Reports the stored failure of a route's items and ends the window by throwing. busca.erro must
// be set, because rethrowing an empty exception pointer is undefined behaviour.
void RetornoRavex::falhaItensRota(const ItensDaRota& busca) {
    ++resumo_.comFalha;
    m_.registraFalha(busca.status, "obterRotas", "{}", "Atualização de Ítens Rotas Pendente");
    std::string mensagem =
        traduz(
            QT_TRANSLATE_NOOP("RetornoRavex", "Atenção! Falha na Atualização de Ítens Rotas - ")) +
        busca.resposta +
        traduz(QT_TRANSLATE_NOOP("RetornoRavex", ", verifique no console de integração"));
    // What went wrong, in words, with the service's name.
    QString falha;
    try {
        // Thrown again only to choose the wording by type; each handler leaves its text in falha
        // and the function goes on. The specific types stand before std::exception, which would
        // otherwise take whatever derives from it.
        std::rethrow_exception(busca.erro);
    } catch (const HttpError& e) {
        falha = QString::fromStdString(textoUtf8Valido(e.detail()));
    } catch (const AbortoSilencioso&) {
        // Separates a reply that was JSON but reported no success from one that was not JSON at
        // all.
        falha = QCoreApplication::translate("MotorIntegracao",
                                            busca.json ? kMsgServicoRecusou : kMsgRespostaIlegivel)
                    .arg(busca.status);
    } catch (const std::exception& e) {
        const std::string porque = textoUtf8Valido(e.what());
        // When there was no reply, leItensRota stored the error text as the reply, and adding it
        // here would say the same thing twice.
        if (busca.resposta != porque) {
            // a reply that could not be read: say why
            mensagem += " (" + porque + ")";
        }
        falha = QString::fromStdString(porque);
    }
    m_.exibirLog(mensagem, Cor::Vermelho);
    m_.exibirLog(QCoreApplication::translate("RetornoRavex", kMsgFalhaItensRavex)
                     .arg(QString::fromStdString(m_.vIdRota), falha)
                     .toStdString(),
                 Cor::Vermelho);
    throw AbortoSilencioso();
}

// Gives 0 when no active equipment matches, which callers read as an unknown vehicle. "ABC-1234"
// and "ABC 1234" both compare as "ABC1234", letter case does count, and among several matches the
// lowest code wins.
std::int64_t RetornoRavex::codigoVeiculoPorPlaca(const std::string& placa) {
    Query q(m_.db(), "Q_VeiculoPorPlaca");
    q.setSql(kSqlVeiculoPorPlaca);
    q.setParam("placa", Value(placa));
    q.open();
    return q.isEmpty() ? 0 : q.fieldByName("codigo_equipamento").toInt();
}

// Used both for refused orders, within the route's transaction, and for unknown vehicles, outside
// it. A return number of 0 is stored as null, so the row does not point to a return that does not
// exist.
void RetornoRavex::registraInconsistencia(std::int64_t romaneio, std::int64_t pedido,
                                          const std::string& descricao, const std::string& placa,
                                          std::int64_t idRetorno) {
    executa(m_.db(), kSqlInsereInconsistencia,
            {{"sequencial_romaneio", inteiro(romaneio)},
             {"descricao_inconsistencia", Value(descricao)},
             {"codigo_empresa", inteiro(m_.vCodigoEmpresa)},
             {"sequencial_pedido", inteiro(pedido)},
             {"placa", Value(placa.substr(0, 10))},
             {"id_retorno_roteirizador", idRetorno > 0 ? inteiro(idRetorno) : Value()}});
}

void RetornoRavex::registraVeiculoNaoCadastrado(const std::string& placa, std::int64_t romaneio) {
    // Stored at once (no route transaction is open here): it stays whatever
    // happens to the rest of the run. A transaction of the caller's is left
    // to the caller.
    registraInconsistencia(romaneio, 0, "Veículo não cadastrado.", placa, 0);
    m_.exibirLog(
        traduz(QT_TRANSLATE_NOOP(
            "RetornoRavex", "Atenção! Veículo não cadastrado, verifique no console de integração")),
        Cor::Vermelho);
}

// True also for an order that does not exist, since it asks whether the company has the order and
// turns the answer round.
bool RetornoRavex::pedidoNaoEhEmpresaCorrente(std::int64_t empresa, std::int64_t pedido) {
    Query q(m_.db(), "Q_PedidoEmpresa");
    q.setSql(
        "select 1 from nimbo_ven.pedido p where p.sequencial_pedido = :sequencial_pedido "
        "and p.codigo_empresa = :codigo_empresa");
    q.setParam("sequencial_pedido", inteiro(pedido));
    q.setParam("codigo_empresa", inteiro(empresa));
    q.open();
    return q.isEmpty();
}

// Gives the load of the order, or 0 for none. Because of the join, an order that names a load
// without a row counts as free.
std::int64_t RetornoRavex::pedidoTemRomaneio(std::int64_t empresa, std::int64_t pedido) {
    Query q(m_.db(), "Q_PedidoRomaneio");
    q.setSql(
        "select r.sequencial_romaneio from nimbo_ven.romaneio r "
        "join nimbo_ven.pedido p on r.sequencial_romaneio = p.sequencial_romaneio "
        "where p.sequencial_pedido = :sequencial_pedido and p.codigo_empresa = :codigo_empresa");
    q.setParam("sequencial_pedido", inteiro(pedido));
    q.setParam("codigo_empresa", inteiro(empresa));
    q.open();
    return q.isEmpty() ? 0 : q.fieldByName("sequencial_romaneio").toInt();
}

// Besides answering, it writes the red line for the user, so it should be called once for each
// item. It finds nothing for an order of another company, but motivoRecusa has refused those
// before.
bool RetornoRavex::pedidoCancelado(std::int64_t empresa, std::int64_t pedido,
                                   std::int64_t romaneio) {
    Query q(m_.db(), "Q_PedidoCancelado");
    q.setSql(
        "select 1 from nimbo_ven.pedido p where p.sequencial_pedido = :sequencial_pedido "
        "and p.codigo_empresa = :codigo_empresa and p.situacao in ('C','R')");
    q.setParam("sequencial_pedido", inteiro(pedido));
    q.setParam("codigo_empresa", inteiro(empresa));
    q.open();
    if (q.isEmpty()) {
        return false;
    }
    m_.exibirLog(
        QCoreApplication::translate(
            "RetornoRavex", "O Pedido %1 está cancelado e não será vinculado ao Romaneio %2")
            .arg(pedido)
            .arg(romaneio)
            .toStdString(),
        Cor::Vermelho);
    return true;
}

// ------------------------------------------------------- cancellation --

namespace {

// Builds what the two cancelling calls have in common; the caller adds its start message, the
// beginning of its failure text and what to do on success.
ChamadaRecurso chamadaCancelamento(const char* membro, const std::string& ARecurso,
                                   std::int64_t AIdAPI, const std::string& rota) {
    ChamadaRecurso c;
    c.membro = membro;
    c.recurso = ARecurso;
    c.idApi = AIdAPI;
    c.metodo = HttpMethod::Put;
    c.corpo = "{}";
    // The route id is captured by value because the function runs later, when this one has
    // returned. naUrl prepares the id for its place in the address.
    c.url = [rota](const std::string& recurso) {
        return substituiMarcadores(recurso, {{":roteiro_integracao_ravex", naUrl(rota)}});
    };
    // The callers write the log row of a success themselves, as they want the route id in it and
    // choose the moment.
    c.gravaLog = false;
    c.descricaoFalha = "Cancelamento da Roteirização Pendente";
    c.falhaSufixo =
        traduz(QT_TRANSLATE_NOOP("RetornoRavex", ", verifique no console de integração"));
    c.modoFalha = ModoFalha::Aborta;
    return c;
}

}  // namespace

// Unlike the import, this catches nothing: an exception raised while cancelling goes on to whoever
// started the chain.
void RetornoRavex::OperacaoRoteirizadorCancelaRotas(const std::string& /*AIntegracao*/,
                                                    std::int64_t AIdAPI) {
    cancelarRota("cancelarRota", AIdAPI);
}

// Cancels the route first and then its orders. The success row of the route is written only when
// both calls went through, so a failure at the orders leaves no row saying that the route is done.
bool RetornoRavex::cancelarRota(const std::string& ARecurso, std::int64_t AIdAPI) {
    // The service knows the route by its own id, which the return's load
    // carries; the return's number means nothing to it.
    Query q(m_.db(), "Q_RotaDoRetorno");
    q.setSql(
        "select r.id_integracao_ravex from nimbo_ven.romaneio r "
        "where r.id_retorno_roteirizador = :id_retorno_roteirizador "
        "and r.codigo_empresa = :codigo_empresa and r.id_integracao_ravex is not null "
        "order by r.sequencial_romaneio limit 1");
    q.setParam("id_retorno_roteirizador", valorChave(m_.vidRetornoRoteirizador));
    q.setParam("codigo_empresa", inteiro(m_.vCodigoEmpresa));
    q.open();
    // A return whose orders were all refused has no load and ends here as well, before anything is
    // sent to the service.
    if (q.isEmpty()) {
        m_.exibirLog(QCoreApplication::translate("RetornoRavex", kMsgRetornoSemRota)
                         .arg(QString::fromStdString(textoNumero(m_.vidRetornoRoteirizador)))
                         .arg(m_.vCodigoEmpresa)
                         .toStdString(),
                     Cor::Vermelho);
        return false;
    }
    // Must be set before cancelarPedido, which takes the route from here and not from a parameter.
    m_.vIdRota = q.fieldByName("id_integracao_ravex").toString();
    const std::string rota = m_.vIdRota;

    ChamadaRecurso c = chamadaCancelamento("cancelarRota", ARecurso, AIdAPI, rota);
    c.mensagemInicio = traduz(QT_TRANSLATE_NOOP("RetornoRavex", "Cancelando Rota..."));
    c.falhaPrefixo = traduz(
        QT_TRANSLATE_NOOP("RetornoRavex", "Atenção! Falha no Cancelamento da Roteirização - "));
    std::string resposta;
    int status = 0;
    // Keeps the reply for the log row at the end, which has to wait for the second call. The
    // captured locals live as long as c, so the references hold.
    c.aoSucesso = [&resposta, &status](const RespostaRecurso& r) {
        resposta = r.texto;
        status = r.status;
    };
    if (!m_.chamaRecurso(c)) {
        return false;
    }
    if (!cancelarPedido("cancelarPedido", AIdAPI)) {
        return false;
    }
    m_.gravaLogIntegracao(ARecurso, 0, getCamposJsonString(resposta, "data"), resposta, "{}", rota,
                          status, AIdAPI);
    return true;
}

// Second half of the cancellation, called by cancelarRota once m_.vIdRota is set. The address has
// the same marker for the route, but comes from the configuration of another resource.
bool RetornoRavex::cancelarPedido(const std::string& ARecurso, std::int64_t AIdAPI) {
    const std::string rota = m_.vIdRota;
    ChamadaRecurso c = chamadaCancelamento("cancelarPedido", ARecurso, AIdAPI, rota);
    c.mensagemInicio = traduz(QT_TRANSLATE_NOOP("RetornoRavex", "Cancelando Pedidos..."));
    c.falhaPrefixo =
        traduz(QT_TRANSLATE_NOOP("RetornoRavex", "Atenção! Falha na Atualização do Veículo - "));
    // This is the last step, so success is announced and logged at once. By now the service has
    // confirmed the route as well as its orders.
    c.aoSucesso = [this, ARecurso, AIdAPI, rota](const RespostaRecurso& r) {
        m_.exibirLog(
            traduz(QT_TRANSLATE_NOOP("RetornoRavex", "Roteirização Cancelada com sucesso...")),
            Cor::Verde);
        m_.gravaLogIntegracao(ARecurso, 0, r.campo("data"), r.texto, "{}", rota, m_.vStatusCode,
                              AIdAPI);
    };
    return m_.chamaRecurso(c);
}

// ------------------------------------------------------------ chains --

void ligaRetornoRavex(CadeiasServico& cadeias, MonitoramentoViagens& monitoramento) {
    // Both functions share this one object and keep it alive for as long as either of them exists.
    // It does not own the monitoring object, which must outlive the chains.
    auto retorno = std::make_shared<RetornoRavex>(monitoramento);
    cadeias.roteirizadorRetorno = [retorno](const std::string& AIntegracao, std::int64_t AIdAPI) {
        retorno->OperacaoRoteirizadorRetorno(AIntegracao, AIdAPI);
    };
    cadeias.roteirizadorCancelaRotas = [retorno](const std::string& AIntegracao,
                                                 std::int64_t AIdAPI) {
        retorno->OperacaoRoteirizadorCancelaRotas(AIntegracao, AIdAPI);
    };
}

}  // namespace integracao
