/*
 * Registers a load's trip with the Trafegus service and changes its status there. The sending
 * chain looks up the vehicle, driver, helper and carrier, creates those the lookup does not find,
 * then posts the trip and puts it into effect. The steps read the window's load row and a set of
 * queries bound to the window's company and load, fill in a description of one HTTP call, and hand
 * it to the window's chamaRecurso, whose callbacks store the received ids. A step stops the chain
 * either by returning false or by setting the shared vErro. Changing the status needs the trip id
 * stored on creation, so the load is reread first.
 */
#include "monitoring/viagem_trafegus.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "monitoring/cadeias_monitoramento.h"
#include "monitoring/json_integracao.h"
#include "monitoring/monitoramento_viagens.h"

namespace integracao {

using platform::Value;
using platform::db::Query;
using platform::net::HttpMethod;
using Json = nlohmann::ordered_json;

namespace {

// Every query of the trip is for the window's company and load.
#define DO_ROMANEIO                              \
    " where r.codigo_empresa = :codigo_empresa " \
    "   and r.sequencial_romaneio = :sequencial_romaneio "

// The left joins keep the load's row when it has no carrier, driver or helper, so the columns come
// back null instead of the row vanishing. possui_entregador is 0 only when both helper codes are
// null; enviaViagem tests it to decide on the helper step.
constexpr const char* kSqlBuscaAjudanteRomaneio =
    "select t.razao_social, motorista.nome motorista_nome, "
    "       ajudante.id_entidade id_entidade_entregador, "
    "       entidade1.cpf_cnpj cpf_cnpj_entregador, ajudante.nome entregador_nome, "
    "       ajudante2.id_entidade id_entidade_entregador2, "
    "       entidade2.cpf_cnpj cpf_cnpj_entregador2, ajudante2.nome entregador_nome2, "
    "       substr(nimbo_fro.descricao_equipamento(r.codigo_veiculo), 1, 100) veiculo_descricao, "
    "       case when r.codigo_entregador is null and r.codigo_entregador2 is null then 0 "
    "            else 1 end possui_entregador "
    "  from nimbo_ven.romaneio r "
    "  left join nimbo_ven.transportadora t "
    "    on t.sequencial_transportadora = r.sequencial_transportadora "
    "  left join nimbo_rh.funcionario motorista "
    "    on motorista.codigo_funcionario = r.codigo_motorista "
    "  left join nimbo_rh.funcionario ajudante on ajudante.codigo_funcionario = "
    "r.codigo_entregador "
    "  left join nimbo_ven.entidade entidade1 on entidade1.id_entidade = ajudante.id_entidade "
    "  left join nimbo_rh.funcionario ajudante2 "
    "    on ajudante2.codigo_funcionario = r.codigo_entregador2 "
    "  left join nimbo_ven.entidade entidade2 on entidade2.id_entidade = ajudante2.id_entidade "
    " where r.codigo_empresa = :codigo_empresa "
    "   and r.sequencial_romaneio = :sequencial_romaneio";

// Company 0 stands for any company.
constexpr const char* kSqlInserirViagemTrafegus =
    "select r.sequencial_romaneio viag_codigo_externo, "
    "       case when bool_or(ns.uf_dest <> ns.uf) then '2' else '1' end viag_ttra_codigo, "
    "       pa.codigo_pgr_padrao viag_pgpg_codigo, t.cgc documento_transportador, "
    "       t.razao_social, t.id_entidade, "
    "       cast(sum(coalesce(ns.valor_total, 0)) as numeric(38, 2)) viag_valor_carga "
    "  from nimbo_ven.romaneio r "
    "  join nimbo_mat.nota_saida ns on ns.sequencial_romaneio = r.sequencial_romaneio "
    "  join nimbo_ven.transportadora t "
    "    on t.sequencial_transportadora = r.sequencial_transportadora "
    "  left join nimbo_ven.parametros pa on pa.codigo_empresa = r.codigo_empresa "
    " where r.codigo_empresa = case when :codigo_empresa::bigint = 0 then r.codigo_empresa "
    "                               else :codigo_empresa::bigint end "
    "   and r.sequencial_romaneio = :sequencial_romaneio "
    "   and coalesce(r.situacao, 'A') <> 'C' "
    " group by r.sequencial_romaneio, pa.codigo_pgr_padrao, t.cgc, t.razao_social, t.id_entidade";

// DO_ROMANEIO opens the where clause, so it must follow the last join, and a further condition
// after it has to start with "and". The inner join gives no row for a load without a vehicle, and
// the trip's "veiculos" is then an empty array.
constexpr const char* kSqlVeiculoTrafegus =
    "select e.numero_placa placa, e.uf_placa "
    "  from nimbo_ven.romaneio r "
    "  join nimbo_fro.equipamento e on e.codigo_equipamento = r.codigo_veiculo " DO_ROMANEIO;

// A load without a driver gives no row, but a driver without an entity still does, with cpf_cnpj
// null, because only the entity is left joined.
constexpr const char* kSqlMotoristaTrafegus =
    "select m.nome motorista_nome, e.cpf_cnpj cpf_moto "
    "  from nimbo_ven.romaneio r "
    "  join nimbo_rh.funcionario m on m.codigo_funcionario = r.codigo_motorista "
    "  left join nimbo_ven.entidade e on e.id_entidade = m.id_entidade " DO_ROMANEIO;

// The reference point is the client that is the company itself.
constexpr const char* kSqlOrigemEmpresaTrafegus =
    "select emp.nome_fantasia, emp.endereco, emp.cep, emp.numero, emp.bairro, emp.cidade, emp.uf, "
    "       cl.latitude refe_latitude, cl.longitude refe_longitude, cl.codigo_cliente "
    "  from nimbo_ven.romaneio r "
    "  join nimbo_fis.empresa emp on emp.codigo_empresa = r.codigo_empresa "
    "  left join lateral (select c.latitude, c.longitude, c.codigo_cliente "
    "                       from nimbo_fin.cliente c where c.cgc = emp.cgc "
    "                      order by c.codigo_cliente limit 1) cl on true " DO_ROMANEIO;

// One row per client and loading position: the delivery place's values when
// the order has one, else the client's; the address with its number fits 50
// characters.
#define LOCAIS_ENTREGA                                                                         \
    "with base as ( "                                                                          \
    "select p.ordem_carregamento, cl.codigo_cliente, cl.nome_fantazia, cl.cgc, "               \
    "       translate(case when le.sequencial_local_entrega is null then cl.endereco "         \
    "                      else le.endereco end, 'ÇÃÕ', 'CAO') endereco, "                  \
    "       case when le.sequencial_local_entrega is null then cl.numero "                     \
    "            else le.numero end numero, "                                                  \
    "       case when le.sequencial_local_entrega is null then cl.bairro "                     \
    "            else le.bairro end bairro, "                                                  \
    "       case when le.sequencial_local_entrega is null then cl.cidade "                     \
    "            else le.cidade end cidade, "                                                  \
    "       case when le.sequencial_local_entrega is null then cl.uf else le.uf end uf, "      \
    "       case when le.sequencial_local_entrega is null then cl.cep else le.cep end cep, "   \
    "       case when le.sequencial_local_entrega is null then cl.latitude "                   \
    "            else le.latitude end latitude, "                                              \
    "       case when le.sequencial_local_entrega is null then cl.longitude "                  \
    "            else le.longitude end longitude, "                                            \
    "       case when le.sequencial_local_entrega is null then cl.codigo_municipio_ibge "      \
    "            else le.codigo_municipio_ibge end codigo_municipio_ibge "                     \
    "  from nimbo_ven.romaneio r "                                                             \
    "  join nimbo_ven.pedido p on p.sequencial_romaneio = r.sequencial_romaneio "              \
    "  join nimbo_fin.cliente cl "                                                             \
    "    on cl.codigo_cliente = coalesce(p.codigo_cliente_remessa, p.codigo_cliente) "         \
    "  left join nimbo_fin.local_entrega le "                                                  \
    "    on le.sequencial_local_entrega = p.sequencial_local_entrega " DO_ROMANEIO             \
    ") "                                                                                       \
    "select distinct b.ordem_carregamento, b.codigo_cliente, "                                 \
    "       substr(translate(b.nome_fantazia, 'ÇÃÕ', 'CAO'), 1, 30) nome_fantasia, "        \
    "       case when length(trim(b.endereco)) + length(',' || coalesce(trim(b.numero), '')) " \
    "                 > 50 "                                                                   \
    "            then substr(trim(b.endereco), 1, greatest(0, "                                \
    "                 length(substr(trim(b.endereco), 1, 49)) "                                \
    "                 - length(coalesce(trim(b.numero), '')))) "                               \
    "            else trim(b.endereco) end || ',' || coalesce(trim(b.numero), '') endereco, "  \
    "       b.numero, substr(b.cidade, 1, 30) municipio, substr(b.bairro, 1, 30) bairro, "     \
    "       b.uf estado, nimbo.so_numero(b.cep) cep, substr(b.latitude, 1, 10) latitude, "     \
    "       substr(b.longitude, 1, 10) longitude, "                                            \
    "       substr(replace(replace(replace(b.cgc, '.', ''), '/', ''), '-', ''), 1, 14) cnpj, " \
    "       cidade.codigo_municipio_ibge "                                                     \
    "  from base b "                                                                           \
    "  left join nimbo_fin.cidade cidade "                                                     \
    "    on cidade.codigo_municipio_ibge = b.codigo_municipio_ibge "                           \
    " where coalesce(b.uf, '') <> 'EX' "                                                       \
    " order by b.ordem_carregamento nulls last, b.codigo_cliente"

// The address is cut so that the street, a comma and the number fit 50 characters. With a street
// of 60 characters and number "1234", 60 + 5 exceeds 50, so the street keeps 49 - 4 = 45
// characters and the result has 45 + 1 + 4 = 50. The distinct merges orders that share a place and
// loading position; rows with uf 'EX' are left out, while a null uf stays in.
constexpr const char* kSqlLocalEntregaTrafegus = LOCAIS_ENTREGA;
// The limit relies on the macro ending in its order by: the row kept is the one with the lowest
// loading position, taken as the last delivery. Because of "nulls last", a place without a
// position is chosen only when no place has one.
constexpr const char* kSqlClienteUltimaEntregaTrafegus = LOCAIS_ENTREGA " limit 1";

// The active transport documents of the load that cover orders of the load.
#define CONHECIMENTOS_DA_CARGA                                                          \
    "  from nimbo_ven.romaneio r "                                                      \
    "  join nimbo_fis.cte_viagem cv on cv.sequencial_romaneio = r.sequencial_romaneio " \
    "  join nimbo_fis.cte c on c.id_cte = cv.id_cte "                                   \
    "  join nimbo_fis.cte_viagem_pedido cvp on cvp.id_cte_viagem = cv.id_cte_viagem "   \
    "  join nimbo_ven.pedido p on p.sequencial_pedido = cvp.sequencial_pedido "         \
    "   and p.sequencial_romaneio = r.sequencial_romaneio " DO_ROMANEIO "   and c.situacao = 'A' "

// The joins repeat a document once per order it covers, so one covering three orders would come
// three times; the group by brings it back to a single row. The client is the document's own
// codigo_cliente, not the order's.
constexpr const char* kSqlConhecimentosTrafegus =
    "select c.numero_documento, c.valor_prestacao_servico_total, c.id_cte " CONHECIMENTOS_DA_CARGA
    "   and c.codigo_cliente = :codigo_cliente "
    " group by c.numero_documento, c.valor_prestacao_servico_total, c.id_cte "
    " order by c.numero_documento, c.id_cte";

// Sorting by the order's loading position rules out the grouping used in the query above; the
// limit takes care of the repeated rows instead. The document number and id break ties, so the
// same data gives the same document each time.
constexpr const char* kSqlConhecimentoUltimaEntregaTrafegus =
    "select c.numero_documento, c.valor_prestacao_servico_total, c.id_cte " CONHECIMENTOS_DA_CARGA
    " order by p.ordem_carregamento nulls last, c.numero_documento, c.id_cte limit 1";

// Invoices reach a document through the orders it covers: the document's orders on this load are
// found first, then the invoices of those orders. corpoViagem reopens this query for each
// document, with its id_cte.
constexpr const char* kSqlNFeConhecimentosTrafegus =
    "select nf.numero_documento vnfi_numero, nf.sequencial_pedido vnfi_pedido, "
    "       nf.valor_total vnfi_valor "
    "  from nimbo_ven.romaneio r "
    "  join nimbo_fis.cte_viagem cv on cv.sequencial_romaneio = r.sequencial_romaneio "
    "  join nimbo_fis.cte_viagem_pedido cvp on cvp.id_cte_viagem = cv.id_cte_viagem "
    "  join nimbo_nfe.nota_fiscal nf on nf.sequencial_pedido = cvp.sequencial_pedido " DO_ROMANEIO
    "   and cv.id_cte = :id_cte "
    " order by nf.numero_documento, nf.id_nota_fiscal";

#undef LOCAIS_ENTREGA
#undef CONHECIMENTOS_DA_CARGA
#undef DO_ROMANEIO

// The parameter names here must match the ones passed to executa, which binds exactly two: the id
// received and the key of the row.
constexpr const char* kSqlGravaVeiculo =
    "update nimbo_fro.equipamento set id_integracao_trafegus = :id_integracao_trafegus "
    "where codigo_equipamento = :codigo_equipamento";
// Drivers and helpers share this statement, so a helper's id also goes to id_motorista_trafegus.
// The key is the entity, not the employee code, and each employee row with that entity is updated.
constexpr const char* kSqlGravaFuncionario =
    "update nimbo_rh.funcionario set id_motorista_trafegus = :id_motorista_trafegus "
    "where id_entidade = :id_entidade";
// The trip id and status 1 go in with one statement, so a load cannot end up with the id of a new
// trip and the status of an earlier one.
constexpr const char* kSqlGravaViagem =
    "update nimbo_ven.romaneio set status_monitoramento = 1, "
    "id_viagem_trafegus = :id_viagem_trafegus where sequencial_romaneio = :sequencial_romaneio";
// Changes the status alone; the trip id stored in the row stays as it is, also after a
// cancellation.
constexpr const char* kSqlGravaStatus =
    "update nimbo_ven.romaneio set status_monitoramento = :status_monitoramento "
    "where sequencial_romaneio = :sequencial_romaneio";

// The context "ViagemTrafegus" must be the same as in the QT_TRANSLATE_NOOP marks, or the lookup
// misses; Qt then returns the source text unchanged. The marks are needed because a string that
// reaches this function through a variable cannot be collected for translation from the call
// itself.
std::string traduz(const char* texto) {
    return QCoreApplication::translate("ViagemTrafegus", texto).toStdString();
}

// An empty query yields an empty text without its fields being read, so the bodies can be built
// from queries that found nothing.
std::string texto(const Query& q, const char* campo) {
    return q.isEmpty() ? std::string() : valorSessao(q.fieldByName(campo));
}

// Keeps the field as a Value, for binding as a parameter, where texto turns it into text for JSON,
// URLs and logs. Without a row the result is a default Value.
Value campo(const Query& q, const char* nome) {
    return q.isEmpty() ? Value() : q.fieldByName(nome);
}

// The date as the trip's JSON writer puts it: ISO 8601 with milliseconds
// and the local UTC offset ("2026-03-31T10:10:00.000-03:00").
std::string dataComFuso(platform::DateTime data) {
    const platform::DateTime::Parts p = data.parts();
    // The offset is that of the given date, not of today, so a trip planned across a change of
    // daylight saving time carries the offset valid at its own time.
    const QDateTime local(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second),
                          QTimeZone::systemTimeZone());
    // Works in minutes, with the sign written separately from the absolute value. An offset of
    // -12600 seconds is -210 minutes, which gives 3 hours and 30 minutes and prints as "-03:30";
    // an offset of -30 minutes would lose its sign if it were taken from the hours, which are 0.
    const int deslocamento = local.offsetFromUtc() / 60;
    const int horas = std::abs(deslocamento) / 60;
    const int minutos = std::abs(deslocamento) % 60;
    // The first 23 characters are the date, the "T" and the time with milliseconds, as in
    // "2026-03-31T10:10:00.000"; anything after them is dropped to make room for the offset.
    return dataIso(data).substr(0, 23) +
           QString::asprintf("%c%02d:%02d", deslocamento < 0 ? '-' : '+', horas, minutos)
               .toStdString();
}

// The reply's "error" as JSON text (a text keeps its quotes).
std::string erroComoJson(const std::string& retorno) {
    return campoRaiz(retorno, "error", true).value_or(std::string());
}

// Has the signature of erroComoJson, so that an Envio can point to either one and choose how the
// reply's error is shown.
std::string erroPorCampo(const std::string& retorno) {
    return getCamposJsonString(retorno, "error");
}

}  // namespace

// Only gives each query its name and SQL; nothing is opened, since the company and load are read
// from the window at the time of each step. The window and its database connection are held by
// reference and must outlive this object.
ViagemTrafegus::ViagemTrafegus(MonitoramentoViagens& monitoramento)
    : Q_BuscaAjudanteRomaneio(monitoramento.db(), "Q_BuscaAjudanteRomaneio"),
      Q_InserirViagemTrafegus(monitoramento.db(), "Q_InserirViagemTrafegus"),
      Q_VeiculoTrafegus(monitoramento.db(), "Q_VeiculoTrafegus"),
      Q_MotoristaTrafegus(monitoramento.db(), "Q_MotoristaTrafegus"),
      Q_OrigemEmpresaTrafegus(monitoramento.db(), "Q_OrigemEmpresaTrafegus"),
      Q_LocalEntregaTrafegus(monitoramento.db(), "Q_LocalEntregaTrafegus"),
      Q_ClienteUltimaEntregaTrafegus(monitoramento.db(), "Q_ClienteUltimaEntregaTrafegus"),
      Q_ConhecimentosTrafegus(monitoramento.db(), "Q_ConhecimentosTrafegus"),
      Q_ConhecimentoUltimaEntregaTrafegus(monitoramento.db(),
                                          "Q_ConhecimentoUltimaEntregaTrafegus"),
      Q_NFeConhecimentosTrafegus(monitoramento.db(), "Q_NFeConhecimentosTrafegus"),
      m_(monitoramento) {
    Q_BuscaAjudanteRomaneio.setSql(kSqlBuscaAjudanteRomaneio);
    Q_InserirViagemTrafegus.setSql(kSqlInserirViagemTrafegus);
    Q_VeiculoTrafegus.setSql(kSqlVeiculoTrafegus);
    Q_MotoristaTrafegus.setSql(kSqlMotoristaTrafegus);
    Q_OrigemEmpresaTrafegus.setSql(kSqlOrigemEmpresaTrafegus);
    Q_LocalEntregaTrafegus.setSql(kSqlLocalEntregaTrafegus);
    Q_ClienteUltimaEntregaTrafegus.setSql(kSqlClienteUltimaEntregaTrafegus);
    Q_ConhecimentosTrafegus.setSql(kSqlConhecimentosTrafegus);
    Q_ConhecimentoUltimaEntregaTrafegus.setSql(kSqlConhecimentoUltimaEntregaTrafegus);
    Q_NFeConhecimentosTrafegus.setSql(kSqlNFeConhecimentosTrafegus);
}

ViagemTrafegus::~ViagemTrafegus() = default;

// Reopens a query for the company and load the window holds now. Closing first makes the new
// parameters take effect and discards the old rows. Suits only queries whose parameters are these
// two; those that also take a client or a document are bound in corpoViagem.
void ViagemTrafegus::abre(Query& q) {
    q.close();
    q.setParam("codigo_empresa", Value(static_cast<long long>(m_.vCodigoEmpresa)));
    q.setParam("sequencial_romaneio", valorChave(m_.vSequencialRomaneio));
    q.open();
}

// Runs one of the id updates above with its own short-lived query, so the open queries and their
// current rows are not disturbed. nomeId and nomeChave must be the parameter names used in sql.
void ViagemTrafegus::executa(const std::string& sql, const char* nomeId, const std::string& id,
                             const char* nomeChave, const Value& chave) {
    Query q(m_.db(), "Q_AtualizaTrafegus");
    q.setSql(sql);
    q.setParam(nomeId, Value(id));
    q.setParam(nomeChave, chave);
    q.execSql();
}

// Loads what a newly chosen load needs before anything is sent. enviaViagem checks only the first
// of the two queries to see whether this has run; the second is opened again by
// BuscarTransportador and corpoViagem.
void ViagemTrafegus::carregaDados() {
    abre(Q_BuscaAjudanteRomaneio);
    abre(Q_InserirViagemTrafegus);
}

void ViagemTrafegus::enviaViagem(const std::string& AIntegracao, std::int64_t AIdAPI) {
    // Two planners may send one load at once: the chain runs under an
    // advisory lock of the load, and the load is validated again once the
    // lock is held, so that a trip the other one created meanwhile is not
    // created a second time.
    const TravaRomaneio trava(m_.db(), m_.vSequencialRomaneio, m_.esperaTrava);
    // The lock object is a named local, so it is held up to the end of the function, across every
    // early return below. The validation must stay after it: done before, it could pass on data
    // that another planner is about to change.
    if (!m_.ValidaParametrizacao(AIntegracao, AIdAPI)) {
        return;
    }
    if (!Q_BuscaAjudanteRomaneio.active()) {
        // chains bound after the window was shown
        carregaDados();
    }
    // Each step from here on follows the same pattern. A false result leaves the function; a step
    // that returned true but set vErro makes the remaining conditions short-circuit, so nothing
    // more is sent although the function runs to its end.
    if (!m_.vErro && !BuscarVeiculoTrafegus("BuscarVeiculo", AIdAPI)) {
        return;
    }
    if (!m_.vErro && !BuscarMotorista("BuscarMotorista", AIdAPI)) {
        return;
    }
    // texto gives an empty string when the query has no row, which is not "1", so the helper step
    // is then skipped as well.
    if (!m_.vErro && texto(Q_BuscaAjudanteRomaneio, "possui_entregador") == "1" &&
        !BuscarAjudante("BuscarAjudante", AIdAPI)) {
        return;
    }
    if (!m_.vErro && !BuscarTransportador("BuscarTransportador", AIdAPI)) {
        return;
    }
    if (!m_.vErro && !InserirViagem("InserirViagem", AIdAPI)) {
        return;
    }
    // InserirViagem returns true even when the service refuses the trip, so this test of the flag
    // is what keeps a trip that was not created from being put into effect.
    if (!m_.vErro) {
        AtualizarViagem("AtualizarViagem", AIdAPI);
    }
}

// ------------------------------------------------------ search, create --

struct ViagemTrafegus::Busca {
    // The lookups fill this structure by position, so the order of the fields is part of the
    // contract. The three flags stand next to each other and swapping two of them would still
    // compile; a new field has to be added to each initializer too.
    const char* membro;
    std::string recurso;
    std::int64_t idApi;
    const char* inicio;
    std::string valor;      // appended to the URL
    std::string descricao;  // of the log row and of a failure
    // Key under which the log row is filed: the load for the vehicle, the entity for the driver
    // and helper, the document for the carrier.
    std::string chave;
    const char* encontrado;
    Cor corEncontrado;
    const char* naoEncontrado;
    Cor corNaoEncontrado;
    const char* falha;
    bool mudaMsgRetorno;   // vMsgRetorno "Sucesso" / "Falha"
    bool codigoRaiz;       // the code is the reply's top-level "codigo"
    bool logAntesDoTeste;  // the log row also when nothing was found
    // Stores the code found; it may be empty, as it is for the carrier, whose code is not kept.
    std::function<void(const std::string& codigo)> guarda;
};

// Runs one lookup and reports two separate things: the result says whether the chain may go on,
// and encontrado whether the service returned a code. "Not found" is a normal outcome with a true
// result, which is the caller's cue to create the record. encontrado is reset first, so a failed
// call never leaves an old value in it.
bool ViagemTrafegus::busca(const Busca& b, bool& encontrado) {
    encontrado = false;
    ChamadaRecurso c;
    c.membro = b.membro;
    c.recurso = b.recurso;
    c.idApi = b.idApi;
    c.mensagemInicio = traduz(b.inicio);
    c.metodo = HttpMethod::Get;
    c.corpo = "{}";
    // The URL is known only when the url callback runs, but the log needs it later. Both callbacks
    // share this string, and holding it by pointer lets copies of the callbacks still see the same
    // text.
    auto url = std::make_shared<std::string>();
    c.url = [url, valor = b.valor](const std::string& recurso) {
        *url = recurso + naUrl(valor);
        return *url;
    };
    // The one place that knows where the code sits in the reply; the success test and the storing
    // step both use it, so the value tested is the value stored.
    auto codigo = [&b](const RespostaRecurso& r) {
        return b.codigoRaiz ? campoRaiz(r.texto, "codigo").value_or(std::string())
                            : r.campo("codigo");
    };
    // The status is checked before the code is read, so that an error page without a code is not
    // taken for "not found" and does not lead to creating a record that may already exist.
    c.sucesso = [codigo](const RespostaRecurso& r) {
        verificaStatusHttp(r.status);
        return !codigo(r).empty();
    };
    // The standard log row is turned off because registra writes it, at a moment that depends on
    // logAntesDoTeste.
    c.gravaLog = false;
    // Files the row as type 2, where the sending calls use type 0, and records the URL in place of
    // a body, as the "{}" of a lookup says nothing. The status comes from vStatusCode, which
    // therefore has to be current when this runs.
    auto registra = [this, &b, url](const RespostaRecurso& r) {
        m_.gravaLogIntegracao(b.recurso, 2, b.descricao, r.texto, *url, b.chave, m_.vStatusCode,
                              b.idApi);
    };
    c.aoSucesso = [this, &b, &encontrado, codigo, registra](const RespostaRecurso& r) {
        encontrado = true;
        if (b.logAntesDoTeste) {
            registra(r);
        }
        if (b.mudaMsgRetorno) {
            m_.vMsgRetorno = "Sucesso";
        }
        m_.exibirLog(traduz(b.encontrado), b.corEncontrado);
        if (!b.logAntesDoTeste) {
            registra(r);
        }
        // Storing comes last, after the message and the log row, so both are already there if the
        // database update fails.
        if (b.guarda) {
            b.guarda(codigo(r));
        }
    };
    // Returning true marks the missing record as handled; vMsgRetorno and vErro are left alone,
    // since the creation step that follows decides the outcome.
    c.aoRecusar = [this, &b, registra](const RespostaRecurso& r) {
        if (b.logAntesDoTeste) {
            // the row of this reply, not of the step before
            m_.vStatusCode = r.status;
            registra(r);
        }
        m_.exibirLog(traduz(b.naoEncontrado), b.corNaoEncontrado);
        return true;
    };
    c.descricaoFalha = b.descricao;
    // Building the failure message also sets vMsgRetorno, so the side effect happens only when the
    // call really fails, not when the record is merely absent.
    c.mensagemFalha = [this, &b](const std::string& retorno) {
        if (b.mudaMsgRetorno) {
            m_.vMsgRetorno = "Falha";
        }
        return traduz(b.falha) + retorno;
    };
    c.modoFalha = ModoFalha::Repassa;
    // The callbacks refer to b and encontrado, which live in the calling method. They are good
    // only for the duration of this call and must not be stored for later use.
    return m_.chamaRecurso(c);
}

struct ViagemTrafegus::Envio {
    // Filled by position like Busca, with three adjacent flags again, so their order must be kept
    // in step with the initializers.
    const char* membro;
    std::string recurso;
    std::int64_t idApi;
    const char* inicio;
    std::string corpo;    // the wrapped body
    const char* campoId;  // the reply's id field
    std::string descricao;
    std::string chave;
    const char* sucesso;
    const char* falha;
    bool mudaMsgRetorno;
    bool sinalizaErro;  // vErro when the reply has no id
    bool logSemId;      // log row with status 999 when the reply has no id
    // Extracts the error text from a reply. It is called without a null test, both on a refusal
    // and on a failure, so each Envio has to set it.
    std::string (*erro)(const std::string& retorno);
    // Stores the new id; empty for the carrier.
    std::function<void(const std::string& id)> guarda;
};

// Posts one record and treats the presence of an id in the reply as success. A refusal still
// returns true, so callers and the chain learn of it through vErro, and only when sinalizaErro
// asks for it.
bool ViagemTrafegus::envia(const Envio& e) {
    ChamadaRecurso c;
    c.membro = e.membro;
    c.recurso = e.recurso;
    c.idApi = e.idApi;
    c.mensagemInicio = traduz(e.inicio);
    c.metodo = HttpMethod::Post;
    c.corpo = e.corpo;
    // The id decides alone here: a reply whose campoId is empty goes to aoRecusar, whatever else
    // it contains.
    c.sucesso = [&e](const RespostaRecurso& r) { return !r.campo(e.campoId).empty(); };
    c.aoSucesso = [this, &e](const RespostaRecurso& r) {
        if (e.guarda) {
            // The id is stored before the success message is shown, so an update that fails does
            // not leave a message claiming that all went well.
            e.guarda(r.campo(e.campoId));
        }
        m_.exibirLog(traduz(e.sucesso), Cor::Verde);
        if (e.mudaMsgRetorno) {
            m_.vMsgRetorno = "Sucesso";
        }
    };
    c.tipoLog = 0;
    c.descricaoLog = e.descricao;
    c.chaveLog = [&e](const RespostaRecurso&) { return e.chave; };
    c.aoRecusar = [this, &e](const RespostaRecurso& r) {
        m_.exibirLog("Falha! " + e.erro(r.texto), Cor::Vermelho);
        if (e.mudaMsgRetorno) {
            m_.vMsgRetorno = "Falha";
        }
        if (e.sinalizaErro) {
            m_.vErro = true;
        }
        // 999 stands in the log where the HTTP status would be, which tells a reply without an id
        // apart from a call that failed with a real status.
        if (e.logSemId) {
            m_.gravaLogIntegracao(e.recurso, 0, e.descricao, r.texto, e.corpo, e.chave, 999,
                                  e.idApi);
        }
        return true;  // the flag, not the result, stops the chain
    };
    c.descricaoFalha = e.descricao;
    c.mensagemFalha = [this, &e](const std::string& retorno) {
        if (e.mudaMsgRetorno) {
            m_.vMsgRetorno = "Falha";
        }
        return traduz(e.falha) + e.erro(retorno);
    };
    c.modoFalha = ModoFalha::Aborta;
    return m_.chamaRecurso(c);
}

namespace {

// Wraps the object in a one-element array under the given name, as in
// {"veiculo":[{"placa":"ABC1D23"}]}. Json::array is spelled out because nested braces alone could
// be read by the library as an object or as a plain copy.
std::string embrulha(const char* nome, const Json& objeto) {
    return Json{{nome, Json::array({objeto})}}.dump();
}

}  // namespace

// Looks the vehicle up by its plate. A code found is saved to the equipment row; without one,
// EnviarVeiculoTrafegus creates the vehicle and its result becomes the result of this step.
bool ViagemTrafegus::BuscarVeiculoTrafegus(const std::string& ARecurso, std::int64_t AIdAPI) {
    const std::string placa = texto(m_.Q_Romaneio, "placa_veiculo");
    // Copied out of the load's row before the call and captured by value, so the update hits the
    // vehicle that was looked up even if Q_Romaneio is reopened in the meantime.
    const Value equipamento = campo(m_.Q_Romaneio, "codigo_veiculo");
    Busca b{
        "BuscarVeiculoTrafegus",
        ARecurso,
        AIdAPI,
        QT_TRANSLATE_NOOP("ViagemTrafegus", "Buscando veículo"),
        placa,
        "BuscarVeiculo Placa: " + placa,
        m_.chaveRomaneio(),
        QT_TRANSLATE_NOOP("ViagemTrafegus", "Veículo encontrado, iniciando atualização do veículo"),
        Cor::Verde,
        QT_TRANSLATE_NOOP("ViagemTrafegus",
                          "Veículo não encontrado, iniciando inclusão do veículo"),
        Cor::Preto,
        QT_TRANSLATE_NOOP("ViagemTrafegus", "Atenção! Falha na Busca de Veículo - "),
        true,
        false,
        false,
        [this, equipamento](const std::string& codigo) {
            executa(kSqlGravaVeiculo, "id_integracao_trafegus", codigo, "codigo_equipamento",
                    equipamento);
        }};
    bool encontrado = false;
    const bool ok = busca(b, encontrado);
    // Both tests matter: encontrado is also false when the lookup itself failed, and creating the
    // vehicle then could duplicate one the service already has.
    if (ok && !encontrado) {
        return EnviarVeiculoTrafegus("EnviarVeiculo", AIdAPI);
    }
    return ok;
}

// Sends the plate and tipo_rodado of the load's row and saves the reply's "codigo_veiculo" in the
// same column the lookup fills. A reply without that id sets vErro, which skips the rest of the
// chain.
bool ViagemTrafegus::EnviarVeiculoTrafegus(const std::string& ARecurso, std::int64_t AIdAPI) {
    const std::string placa = texto(m_.Q_Romaneio, "placa_veiculo");
    const Value equipamento = campo(m_.Q_Romaneio, "codigo_veiculo");
    Envio e{"EnviarVeiculoTrafegus",
            ARecurso,
            AIdAPI,
            QT_TRANSLATE_NOOP("ViagemTrafegus", "Enviando veículo"),
            embrulha("veiculo",
                     Json{{"placa", placa}, {"tipo_veiculo", texto(m_.Q_Romaneio, "tipo_rodado")}}),
            "codigo_veiculo",
            "EnviarVeiculo Placa: " + placa,
            m_.chaveRomaneio(),
            QT_TRANSLATE_NOOP("ViagemTrafegus", "Veículo enviado com sucesso!"),
            QT_TRANSLATE_NOOP("ViagemTrafegus", "Atenção! Falha no Envio de Veículo - "),
            true,
            true,
            false,
            erroComoJson,
            [this, equipamento](const std::string& id) {
                executa(kSqlGravaVeiculo, "id_integracao_trafegus", id, "codigo_equipamento",
                        equipamento);
            }};
    return envia(e);
}

// Searches by the driver's document and saves the code under the driver's entity. Log rows are
// filed under that entity too, with the load named in the description instead.
bool ViagemTrafegus::BuscarMotorista(const std::string& ARecurso, std::int64_t AIdAPI) {
    const Value entidade = campo(m_.Q_Romaneio, "id_entidade_motorista");
    Busca b{"BuscarMotorista",
            ARecurso,
            AIdAPI,
            QT_TRANSLATE_NOOP("ViagemTrafegus", "Buscando motorista"),
            texto(m_.Q_Romaneio, "cpf_cnpj_motorista"),
            "BuscarMotorista Romaneio: " + m_.chaveRomaneio(),
            texto(m_.Q_Romaneio, "id_entidade_motorista"),
            QT_TRANSLATE_NOOP("ViagemTrafegus",
                              "Motorista encontrado, iniciando atualização do motorista"),
            Cor::Verde,
            QT_TRANSLATE_NOOP("ViagemTrafegus",
                              "Motorista não encontrado, iniciando inclusão do motorista"),
            Cor::Preto,
            QT_TRANSLATE_NOOP("ViagemTrafegus", "Atenção! Falha na Busca de Motorista - "),
            true,
            false,
            false,
            [this, entidade](const std::string& codigo) {
                executa(kSqlGravaFuncionario, "id_motorista_trafegus", codigo, "id_entidade",
                        entidade);
            }};
    bool encontrado = false;
    const bool ok = busca(b, encontrado);
    if (ok && !encontrado) {
        // its result does not stop the chain; its flag does
        EnviarMotorista("EnviarMotorista", AIdAPI);
        return true;
    }
    return ok;
}

// A reply without "codigo_motorista" sets vErro and writes a log row with status 999. As
// BuscarMotorista ignores the result, that flag is what stops the chain after a refusal.
bool ViagemTrafegus::EnviarMotorista(const std::string& ARecurso, std::int64_t AIdAPI) {
    const Value entidade = campo(m_.Q_Romaneio, "id_entidade_motorista");
    Envio e{
        "EnviarMotorista",
        ARecurso,
        AIdAPI,
        QT_TRANSLATE_NOOP("ViagemTrafegus", "Enviando Motorista"),
        embrulha("motorista", Json{{"cpf_motorista", texto(m_.Q_Romaneio, "cpf_cnpj_motorista")},
                                   {"nome", texto(m_.Q_Romaneio, "nome")}}),
        "codigo_motorista",
        "EnviarMotorista Romaneio: " + m_.chaveRomaneio(),
        texto(m_.Q_Romaneio, "id_entidade_motorista"),
        QT_TRANSLATE_NOOP("ViagemTrafegus", "Motorista enviado com sucesso!"),
        QT_TRANSLATE_NOOP("ViagemTrafegus", "Atenção! Falha no Envio do Motorista - "),
        true,
        true,
        true,
        erroComoJson,
        [this, entidade](const std::string& id) {
            executa(kSqlGravaFuncionario, "id_motorista_trafegus", id, "id_entidade", entidade);
        }};
    return envia(e);
}

// Takes the helper from Q_BuscaAjudanteRomaneio, which must be open, not from the window's load
// row. It differs from the driver's lookup in its flags: vMsgRetorno is untouched, the code is the
// reply's top-level "codigo", and the log row is written also when nothing was found.
bool ViagemTrafegus::BuscarAjudante(const std::string& ARecurso, std::int64_t AIdAPI) {
    const Value entidade = campo(Q_BuscaAjudanteRomaneio, "id_entidade_entregador");
    Busca b{"BuscarAjudante",
            ARecurso,
            AIdAPI,
            QT_TRANSLATE_NOOP("ViagemTrafegus", "Buscando Ajudante"),
            texto(Q_BuscaAjudanteRomaneio, "cpf_cnpj_entregador"),
            "BuscarAjudante Romaneio:" + m_.chaveRomaneio(),
            texto(Q_BuscaAjudanteRomaneio, "id_entidade_entregador"),
            QT_TRANSLATE_NOOP("ViagemTrafegus",
                              "Ajudante encontrado, iniciando atualização do ajudante"),
            Cor::Preto,
            QT_TRANSLATE_NOOP("ViagemTrafegus",
                              "Ajudante não encontrado, iniciando inclusão do ajudante"),
            Cor::Verde,
            QT_TRANSLATE_NOOP("ViagemTrafegus", "Atenção! Falha na Busca do Ajudante - "),
            false,
            true,
            true,
            [this, entidade](const std::string& codigo) {
                executa(kSqlGravaFuncionario, "id_motorista_trafegus", codigo, "id_entidade",
                        entidade);
            }};
    bool encontrado = false;
    const bool ok = busca(b, encontrado);
    if (ok && !encontrado) {
        return EnviarAjudante("EnviarAjudante", AIdAPI);
    }
    return ok;
}

// The id is read from the reply's "codigo_embarcador". A reply without it is shown and logged with
// status 999 but does not set vErro, so the chain carries on to the carrier without an id for the
// helper; vMsgRetorno also keeps its earlier value.
bool ViagemTrafegus::EnviarAjudante(const std::string& ARecurso, std::int64_t AIdAPI) {
    const Value entidade = campo(Q_BuscaAjudanteRomaneio, "id_entidade_entregador");
    Envio e{"EnviarAjudante",
            ARecurso,
            AIdAPI,
            QT_TRANSLATE_NOOP("ViagemTrafegus", "Enviando ajudante"),
            embrulha("ajudante",
                     Json{{"cpf_ajudante", texto(Q_BuscaAjudanteRomaneio, "cpf_cnpj_entregador")},
                          {"nome", texto(Q_BuscaAjudanteRomaneio, "entregador_nome")}}),
            "codigo_embarcador",
            "EnviarAjudante Romaneio: " + m_.chaveRomaneio(),
            texto(Q_BuscaAjudanteRomaneio, "id_entidade_entregador"),
            QT_TRANSLATE_NOOP("ViagemTrafegus", "Ajudante enviado com sucesso!"),
            QT_TRANSLATE_NOOP("ViagemTrafegus", "Atenção! Falha no Envio do Ajudante - "),
            false,
            false,
            true,
            erroPorCampo,
            [this, entidade](const std::string& id) {
                executa(kSqlGravaFuncionario, "id_motorista_trafegus", id, "id_entidade", entidade);
            }};
    return envia(e);
}

// Reopens the trip query before reading the carrier's document, so a change made since the load
// was chosen is picked up. EnviarTransportador reads the same row and counts on this query being
// open.
bool ViagemTrafegus::BuscarTransportador(const std::string& ARecurso, std::int64_t AIdAPI) {
    abre(Q_InserirViagemTrafegus);
    const std::string documento = texto(Q_InserirViagemTrafegus, "documento_transportador");
    Busca b{"BuscarTransportador",
            ARecurso,
            AIdAPI,
            QT_TRANSLATE_NOOP("ViagemTrafegus", "Buscando Transportador"),
            documento,
            "BuscarTransportador Romaneio: " + m_.chaveRomaneio(),
            documento,
            QT_TRANSLATE_NOOP("ViagemTrafegus", "Transportador encontrado"),
            Cor::Verde,
            QT_TRANSLATE_NOOP("ViagemTrafegus",
                              "Transportador não encontrado, iniciando inclusão do transportador"),
            Cor::Verde,
            QT_TRANSLATE_NOOP("ViagemTrafegus", "Atenção! Falha na Busca do Transportador - "),
            true,
            false,
            false,
            nullptr};
    bool encontrado = false;
    const bool ok = busca(b, encontrado);
    if (ok && !encontrado) {
        return EnviarTransportador("EnviarTransportador", AIdAPI);
    }
    return ok;
}

// Sends the carrier's registered name as both "nome" and "razao_social", and "pjur" as the type
// for each carrier. The new code is not stored: the trip refers to the carrier by its document, so
// the reply only has to prove that the carrier was created.
bool ViagemTrafegus::EnviarTransportador(const std::string& ARecurso, std::int64_t AIdAPI) {
    const std::string documento = texto(Q_InserirViagemTrafegus, "documento_transportador");
    const std::string razao = texto(Q_InserirViagemTrafegus, "razao_social");
    Envio e{"EnviarTransportador",
            ARecurso,
            AIdAPI,
            QT_TRANSLATE_NOOP("ViagemTrafegus", "Enviando Transportador"),
            embrulha("transportador", Json{{"documento_transportador", documento},
                                           {"tipo_pessoa", "pjur"},
                                           {"nome", razao},
                                           {"razao_social", razao}}),
            "codigo_transportador",
            "EnviarTransportador Romaneio: " + m_.chaveRomaneio(),
            documento,
            QT_TRANSLATE_NOOP("ViagemTrafegus", "Transportador enviado com sucesso!"),
            QT_TRANSLATE_NOOP("ViagemTrafegus", "Atenção! Falha no Envio do Transportador - "),
            true,
            true,
            true,
            erroPorCampo,
            nullptr};
    return envia(e);
}

// ---------------------------------------------------------------- trip --

namespace {

// One place of the trip (origin, delivery place, last delivery): the eleven
// keys in their order.
Json local(const std::string& descricao, const std::string& logradouro, const std::string& cep,
           const std::string& numero, const std::string& bairro, const std::string& cidade,
           const std::string& estado, const std::string& latitude, const std::string& longitude) {
    // The nine parameters are all strings, so two swapped arguments would compile and send a wrong
    // address. "complemento" and "pais" are sent empty to keep the set of keys complete.
    return Json{{"vloc_descricao", descricao},
                {"logradouro", logradouro},
                {"complemento", ""},
                {"cep", cep},
                {"numero", numero},
                {"bairro", bairro},
                {"cida_descricao_ibge", cidade},
                {"sigla_estado", estado},
                {"pais", ""},
                {"refe_latitude", latitude},
                {"refe_longitude", longitude}};
}

// Serves both the list of delivery places and the last delivery, whose queries share one column
// list. An empty query produces a place with all keys present and empty texts.
Json localEntrega(const Query& q) {
    return local(texto(q, "nome_fantasia"), texto(q, "endereco"), texto(q, "cep"),
                 texto(q, "numero"), texto(q, "bairro"), texto(q, "codigo_municipio_ibge"),
                 texto(q, "estado"), texto(q, "latitude"), texto(q, "longitude"));
}

}  // namespace

// Builds the body from freshly opened queries rather than from rows read earlier in the chain. It
// walks the cursors of the query members, so whoever calls it must not rely on their positions
// afterwards. The JSON type keeps insertion order, which makes the order of the assignments below
// the order of the keys sent.
std::string ViagemTrafegus::corpoViagem() {
    abre(Q_InserirViagemTrafegus);
    abre(Q_VeiculoTrafegus);
    abre(Q_MotoristaTrafegus);
    abre(Q_OrigemEmpresaTrafegus);
    abre(Q_ClienteUltimaEntregaTrafegus);
    abre(Q_LocalEntregaTrafegus);

    // The documents of a query positioned on its rows, each with its invoices.
    auto conhecimentos = [this](Query& docs) {
        // Walks the documents from the first row and, for each, reopens the shared invoice query.
        // docs must therefore be a different query from Q_NFeConhecimentosTrafegus, or the inner
        // loop would destroy the position of the outer one.
        Json lista = Json::array();
        for (docs.first(); !docs.eof(); docs.next()) {
            // The query depends on the current document, so it is closed and rebound on each
            // round; abre cannot do it, as it knows nothing of id_cte.
            Q_NFeConhecimentosTrafegus.close();
            Q_NFeConhecimentosTrafegus.setParam("codigo_empresa",
                                                Value(static_cast<long long>(m_.vCodigoEmpresa)));
            Q_NFeConhecimentosTrafegus.setParam("sequencial_romaneio",
                                                valorChave(m_.vSequencialRomaneio));
            Q_NFeConhecimentosTrafegus.setParam("id_cte", docs.fieldByName("id_cte"));
            Q_NFeConhecimentosTrafegus.open();
            Json notas = Json::array();
            for (Q_NFeConhecimentosTrafegus.first(); !Q_NFeConhecimentosTrafegus.eof();
                 Q_NFeConhecimentosTrafegus.next()) {
                notas.push_back(
                    Json{{"vnfi_numero", texto(Q_NFeConhecimentosTrafegus, "vnfi_numero")},
                         {"vnfi_pedido", texto(Q_NFeConhecimentosTrafegus, "vnfi_pedido")},
                         {"vnfi_valor", texto(Q_NFeConhecimentosTrafegus, "vnfi_valor")}});
            }
            lista.push_back(Json{{"vlco_numero", texto(docs, "numero_documento")},
                                 {"vlco_valor", texto(docs, "valor_prestacao_servico_total")},
                                 {"notas_fiscais", notas}});
        }
        return lista;
    };

    Json viagem = Json::object();
    // The query sums the load's invoices into one grouped row. A cancelled load, or one without
    // invoices or carrier, gives none, and these five keys are then absent from the body. Should
    // there be several rows, the last one overwrites the others.
    for (Q_InserirViagemTrafegus.first(); !Q_InserirViagemTrafegus.eof();
         Q_InserirViagemTrafegus.next()) {
        viagem["viag_codigo_externo"] = texto(Q_InserirViagemTrafegus, "viag_codigo_externo");
        // The code is "2" as soon as one invoice goes to a state other than its own uf, else "1".
        // Invoices from SP to SP, SP and MG give "2"; those with a missing state do not count, so
        // a load with nothing else gives "1".
        viagem["viag_ttra_codigo"] = texto(Q_InserirViagemTrafegus, "viag_ttra_codigo");
        viagem["viag_pgpg_codigo"] = texto(Q_InserirViagemTrafegus, "viag_pgpg_codigo");
        viagem["documento_transportador"] =
            texto(Q_InserirViagemTrafegus, "documento_transportador");
        viagem["viag_valor_carga"] =
            valorPonto(Q_InserirViagemTrafegus.fieldByName("viag_valor_carga"));
    }
    Json veiculos = Json::array();
    for (Q_VeiculoTrafegus.first(); !Q_VeiculoTrafegus.eof(); Q_VeiculoTrafegus.next()) {
        veiculos.push_back(Json{{"placa", texto(Q_VeiculoTrafegus, "placa")}});
    }
    viagem["veiculos"] = veiculos;
    Json motoristas = Json::array();
    for (Q_MotoristaTrafegus.first(); !Q_MotoristaTrafegus.eof(); Q_MotoristaTrafegus.next()) {
        motoristas.push_back(Json{{"cpf_moto", texto(Q_MotoristaTrafegus, "cpf_moto")}});
    }
    viagem["motoristas"] = motoristas;
    // Read once, so that the planned start and end are measured from the same instant.
    const platform::DateTime agora = m_.agora();
    // addDays takes days, so 600 seconds are given as a fraction of the day's 86400. At 10:00 the
    // start is 10:10 and the end is 10:00 on the next day. The decimal point in 600.0 is needed,
    // as an integer division would give 0.
    viagem["viag_previsao_inicio"] = dataComFuso(agora.addDays(600.0 / 86400.0));
    viagem["viag_previsao_fim"] = dataComFuso(agora.addDays(1));
    viagem["coordenadas"] = texto(m_.Q_Romaneio, "polyline_roteirizador");
    const Query& o = Q_OrigemEmpresaTrafegus;
    viagem["origem"] = local(texto(o, "nome_fantasia"), texto(o, "endereco"), texto(o, "cep"),
                             texto(o, "numero"), texto(o, "bairro"), texto(o, "cidade"),
                             texto(o, "uf"), texto(o, "refe_latitude"), texto(o, "refe_longitude"));

    Json locais = Json::array();
    for (Q_LocalEntregaTrafegus.first(); !Q_LocalEntregaTrafegus.eof();
         Q_LocalEntregaTrafegus.next()) {
        Json l = localEntrega(Q_LocalEntregaTrafegus);
        Q_ConhecimentosTrafegus.close();
        Q_ConhecimentosTrafegus.setParam("codigo_empresa",
                                         Value(static_cast<long long>(m_.vCodigoEmpresa)));
        Q_ConhecimentosTrafegus.setParam("sequencial_romaneio", valorChave(m_.vSequencialRomaneio));
        Q_ConhecimentosTrafegus.setParam("codigo_cliente",
                                         Q_LocalEntregaTrafegus.fieldByName("codigo_cliente"));
        Q_ConhecimentosTrafegus.open();
        // A place without active documents goes out without the "conhecimentos" key, not with an
        // empty list; the destination below follows the same rule.
        if (!Q_ConhecimentosTrafegus.isEmpty()) {
            l["conhecimentos"] = conhecimentos(Q_ConhecimentosTrafegus);
        }
        locais.push_back(l);
    }
    viagem["locais"] = locais;

    // The last delivery comes from the same select as "locais", cut to its first row, so the place
    // that is the destination is also in that list.
    Json destino = localEntrega(Q_ClienteUltimaEntregaTrafegus);
    abre(Q_ConhecimentoUltimaEntregaTrafegus);
    if (!Q_ConhecimentoUltimaEntregaTrafegus.isEmpty()) {
        destino["conhecimentos"] = conhecimentos(Q_ConhecimentoUltimaEntregaTrafegus);
    }
    viagem["destino"] = destino;
    // Writes the text with two spaces of indentation and leaves accented letters as they are. With
    // error_handler_t::replace, a byte sequence that is not valid UTF-8 becomes a replacement
    // character, where the default would throw and keep the whole trip from being sent because of
    // one bad name.
    return Json{{"viagem", Json::array({viagem})}}.dump(2, ' ', false,
                                                        Json::error_handler_t::replace);
}

// Creates the trip in the service and stores its id. A refusal returns true and sets vErro, so a
// caller has to check the flag as well as the result.
bool ViagemTrafegus::InserirViagem(const std::string& ARecurso, std::int64_t AIdAPI) {
    ChamadaRecurso c;
    c.membro = "InserirViagem";
    c.recurso = ARecurso;
    c.idApi = AIdAPI;
    c.mensagemInicio = traduz(QT_TRANSLATE_NOOP("ViagemTrafegus", "Enviando Viagem"));
    c.metodo = HttpMethod::Post;
    // The queries run here, before chamaRecurso, so a database error while the body is built
    // leaves this method directly and does not pass through the failure handling set up below.
    c.corpo = corpoViagem();
    const std::string descricao = "InserirViagem Romaneio: " + m_.chaveRomaneio();
    c.sucesso = [](const RespostaRecurso& r) {
        verificaStatusHttp(r.status);
        // An absent "cod_viagem" and an empty one are treated alike, as a refusal. aoSucesso
        // depends on this test when it dereferences the same field without checking it.
        return !campoRaiz(r.texto, "cod_viagem").value_or(std::string()).empty();
    };
    c.aoSucesso = [this](const RespostaRecurso& r) {
        // Stored first: from here on the row holds the id that AtualizarViagem and CancelarViagem
        // put into their URLs. If the update fails, neither the message nor the flags below claim
        // success.
        executa(kSqlGravaViagem, "id_viagem_trafegus", *campoRaiz(r.texto, "cod_viagem"),
                "sequencial_romaneio", valorChave(m_.vSequencialRomaneio));
        m_.exibirLog(traduz(QT_TRANSLATE_NOOP("ViagemTrafegus", "Viagem enviado com sucesso!")),
                     Cor::Verde);
        m_.vMsgRetorno = "Sucesso";
        m_.vViagemFaturada = true;
    };
    c.tipoLog = 0;
    c.descricaoLog = descricao;
    const std::string chave = m_.chaveRomaneio();
    c.chaveLog = [chave](const RespostaRecurso&) { return std::string(chave); };
    // corpo is copied from c at this point, so c.corpo has to be filled before this callback is
    // created; otherwise the log row would show an empty body.
    c.aoRecusar = [this, descricao, chave, corpo = c.corpo, ARecurso,
                   AIdAPI](const RespostaRecurso& r) {
        m_.exibirLog(campoRaiz(r.texto, "mensagem", true).value_or(std::string()), Cor::Vermelho);
        m_.vErro = true;
        m_.vMsgRetorno = "Falha";
        m_.gravaLogIntegracao(ARecurso, 0, descricao, r.texto, corpo, chave, 999, AIdAPI);
        return true;  // the flag stops the chain
    };
    c.descricaoFalha = descricao;
    c.mensagemFalha = [this](const std::string& retorno) {
        m_.vMsgRetorno = "Falha";
        // Without the service's "mensagem" (no reply at all, an error page)
        // the reply or the network's error says what failed.
        const std::string mensagem = campoRaiz(retorno, "mensagem", true).value_or(std::string());
        return traduz(QT_TRANSLATE_NOOP("ViagemTrafegus", "Atenção! Falha no Envio de Viagem - ")) +
               (mensagem.empty() ? retorno : mensagem);
    };
    c.modoFalha = ModoFalha::Para;
    return m_.chamaRecurso(c);
}

// Writes the status of the window's current load: 2 after the trip is put into effect, 3 after it
// is cancelled. Status 1 is not written here but together with the trip id.
void ViagemTrafegus::gravaStatus(int status) {
    Query q(m_.db(), "Q_GravaStatusMonitoramento");
    q.setSql(kSqlGravaStatus);
    q.setParam("status_monitoramento", Value(status));
    q.setParam("sequencial_romaneio", valorChave(m_.vSequencialRomaneio));
    q.execSql();
}

// Shared half of the two status changes: it adds the URL, method, success rule and log key to a
// call whose body, messages and failure mode the caller has already set. The load is reread first
// because the trip id may have been stored moments ago by InserirViagem, after the window last
// read its row.
bool ViagemTrafegus::mudaStatus(ChamadaRecurso& c) {
    m_.CarregaDadosRomaneio();
    const std::string viagem = texto(m_.Q_Romaneio, "id_viagem_trafegus");
    // The trip id goes inside the path, not at its end as in the lookups: with id 8123,
    // "viagem/:id_viagem/status" becomes "viagem/8123/status".
    c.url = [viagem](const std::string& recurso) {
        return substituiMarcadores(recurso, {{":id_viagem", naUrl(viagem)}});
    };
    c.metodo = HttpMethod::Put;
    // Only status 201 counts as success; any other reply that arrives here as a normal answer goes
    // to the caller's aoRecusar.
    c.sucesso = sucessoStatus(201);
    c.tipoLog = 0;
    const std::string chave = m_.chaveRomaneio();
    c.chaveLog = [chave](const RespostaRecurso&) { return std::string(chave); };
    return m_.chamaRecurso(c);
}

// Puts the created trip into effect. A refusal sets vMsgRetorno to "Falha" but not vErro, and
// returns true; the load then keeps status 1, with its trip id in place. It is also bound on its
// own, so it can run outside the sending chain.
bool ViagemTrafegus::AtualizarViagem(const std::string& ARecurso, std::int64_t AIdAPI) {
    ChamadaRecurso c;
    c.membro = "AtualizarViagem";
    c.recurso = ARecurso;
    c.idApi = AIdAPI;
    c.mensagemInicio = traduz(QT_TRANSLATE_NOOP("ViagemTrafegus", "Efetivando Viagem"));
    // The numbers sent differ from those stored: id_novo_status 1 here corresponds to
    // status_monitoramento 2 in the load, and the cancellation's 2 corresponds to 3.
    c.corpo = R"( {"status_viagem": {"id_novo_status": 1}})";
    c.aoSucesso = [this](const RespostaRecurso&) {
        gravaStatus(2);
        m_.exibirLog(traduz(QT_TRANSLATE_NOOP("ViagemTrafegus", "Viagem Efetivada com sucesso!")),
                     Cor::Verde);
        m_.vMsgRetorno = "Sucesso";
    };
    c.descricaoLog = "Efetivando viagem";
    const std::string chave = m_.chaveRomaneio();
    c.aoRecusar = [this, chave, ARecurso, AIdAPI, corpo = c.corpo](const RespostaRecurso& r) {
        m_.exibirLog(r.texto, Cor::Vermelho);
        m_.vMsgRetorno = "Falha";
        // Logged with the status of the reply itself, since here the status is what made the call
        // fail, unlike the sends that use 999 for a missing id.
        m_.gravaLogIntegracao(ARecurso, 0, "Efetivando viagem", r.texto, corpo, chave, r.status,
                              AIdAPI);
        return true;
    };
    c.descricaoFalha = "Efetivando viagem Pendente";
    c.mensagemFalha = [this](const std::string& retorno) {
        m_.vMsgRetorno = "Falha";
        return traduz(QT_TRANSLATE_NOOP("ViagemTrafegus",
                                        "Atenção! Falha na efetivação da viagem - ")) +
               retorno;
    };
    c.modoFalha = ModoFalha::Aborta;
    return mudaStatus(c);
}

// Cancels the trip in the service and, on success only, marks the load with status 3. The trip id
// stays in the row, because gravaStatus does not touch it.
bool ViagemTrafegus::CancelarViagem(const std::string& ARecurso, std::int64_t AIdAPI) {
    ChamadaRecurso c;
    c.membro = "CancelarViagem";
    c.recurso = ARecurso;
    c.idApi = AIdAPI;
    c.mensagemInicio = traduz(QT_TRANSLATE_NOOP("ViagemTrafegus", "CancelarViagem"));
    c.corpo = R"( {"status_viagem": {"id_novo_status": 2}})";
    c.aoSucesso = [this](const RespostaRecurso&) {
        gravaStatus(3);
        m_.exibirLog(traduz(QT_TRANSLATE_NOOP("ViagemTrafegus", "Viagem Cancelada com sucesso!")),
                     Cor::Verde);
    };
    c.descricaoLog = "Cancelamento viagem";
    // A refusal is only shown: the load's status, vErro and vMsgRetorno stay as they were, and the
    // true result lets the caller continue.
    c.aoRecusar = [this](const RespostaRecurso& r) {
        m_.exibirLog(r.texto, Cor::Vermelho);
        return true;
    };
    c.descricaoFalha = "Cancelamento viagem Pendente";
    // A fixed prefix and suffix are enough here, as there is no vMsgRetorno to change and so no
    // need for a mensagemFalha callback.
    c.falhaPrefixo =
        traduz(QT_TRANSLATE_NOOP("ViagemTrafegus", "Atenção! Falha no cancelamento da viagem - "));
    c.falhaSufixo =
        traduz(QT_TRANSLATE_NOOP("ViagemTrafegus", ", verique no console de integração"));
    c.modoFalha = ModoFalha::Para;
    return mudaStatus(c);
}

// Connects the steps to the window's chains. The object holds a reference to monitoramento, so the
// window must live at least as long as the functions stored in cadeias.
void ligaViagemTrafegus(CadeiasServico& cadeias, MonitoramentoViagens& monitoramento) {
    // One object is shared by the four functions, and the last of them to go releases it. Sharing
    // matters: the queries opened through carregaDadosTrafegus are the ones enviaViagemTrafegus
    // finds active.
    auto viagem = std::make_shared<ViagemTrafegus>(monitoramento);
    cadeias.carregaDadosTrafegus = [viagem] { viagem->carregaDados(); };
    cadeias.enviaViagemTrafegus = [viagem](const std::string& AIntegracao, std::int64_t AIdAPI) {
        viagem->enviaViagem(AIntegracao, AIdAPI);
    };
    cadeias.AtualizarViagem = [viagem](const std::string& ARecurso, std::int64_t AIdAPI) {
        return viagem->AtualizarViagem(ARecurso, AIdAPI);
    };
    cadeias.CancelarViagem = [viagem](const std::string& ARecurso, std::int64_t AIdAPI) {
        return viagem->CancelarViagem(ARecurso, AIdAPI);
    };
}

}  // namespace integracao
