/*
 * Reads a JSON list of routes and writes, for each route, a load, its order links and the
 * inconsistencies found. The whole text is parsed before the routes are written; then each route
 * goes through a unit of work of its own, so a failure keeps the routes already committed.
 * Execucao holds what one run shares between routes: the return record's id, the vehicle and
 * carrier lookups, the counts and the result. The window hands its fields to the importer, keeps
 * the result and reads the stored inconsistencies back through the ids collected under key 1 of
 * CLAUSULA_IN.
 */
#include "import/importacao_visilog.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

#include "data/datamodule_library.h"
#include "import/regras_carga.h"
#include "platform/core/andamento.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/unit_of_work.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/recording_dialogs.h"

namespace integracao {

namespace {

using Json = nlohmann::json;
using platform::Value;
using platform::db::Connection;
using platform::db::Query;

// The context name must be the one under which the texts of this import are registered for
// translation; under another one Qt finds no translation and returns the source text.
QString traduz(const char* texto) {
    return QCoreApplication::translate("ImportacaoVisilog", texto);
}

// The same lookup in the context of the texts shared with the other return imports.
QString traduzRetorno(const char* texto) {
    return QCoreApplication::translate("ImportacaoRetorno", texto);
}

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Any JSON value as text: a string as it is, null as nothing, the rest as
// JSON writes it.
std::string comoTexto(const Json& v) {
    // Taken out directly because dump would keep the quotes: the JSON string "12" must give 12,
    // not "12" in quotes.
    if (v.is_string()) {
        return v.get<std::string>();
    }
    if (v.is_null()) {
        return {};
    }
    // Compact output; the replace handler puts a substitute character in place of invalid UTF-8,
    // where the default handler would throw.
    return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A missing member and a null one both give an empty text, so a caller that must tell them apart
// has to test for the member first.
std::string membroTexto(const Json& objeto, const char* nome) {
    const auto it = objeto.find(nome);
    return it == objeto.end() ? std::string() : comoTexto(*it);
}

// Bound of the whole numbers read: a number beyond it is kept at it.
constexpr std::int64_t kLimiteInteiro = std::int64_t{1} << 62;

// A whole number of either sign: a JSON integer, a number with no
// fraction, or text of digits with an optional "-". One too large for any
// loading position is kept at the bound, which no route turns into one.
std::optional<std::int64_t> inteiro(const Json& v) {
    // Tested before the signed case because is_number_integer is true for unsigned numbers too,
    // and a value above the signed range would wrap to a negative one there.
    if (v.is_number_unsigned()) {
        return static_cast<std::int64_t>(
            std::min<std::uint64_t>(v.get<std::uint64_t>(), kLimiteInteiro));
    }
    if (v.is_number_integer()) {
        return std::clamp<std::int64_t>(v.get<std::int64_t>(), -kLimiteInteiro, kLimiteInteiro);
    }
    // Also reached by integers too long for 64 bits, which the parser stores as floating point:
    // 100000000000000000000 ends at the bound. 5.0 gives 5, while 5.5 gives nothing.
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::floor(d) != d) {
            return std::nullopt;
        }
        // Checked before the cast, since converting a double outside the range of int64 is
        // undefined.
        if (std::fabs(d) >= static_cast<double>(kLimiteInteiro)) {
            return d < 0 ? -kLimiteInteiro : kLimiteInteiro;
        }
        return static_cast<std::int64_t>(d);
    }
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        // Index of the first digit. A lone "-" and an empty text both have size equal to inicio
        // and are refused; a "+", a blank or a decimal point is refused by the digit search.
        const size_t inicio = !s.empty() && s[0] == '-' ? 1 : 0;
        if (s.size() == inicio || s.find_first_not_of("0123456789", inicio) != std::string::npos) {
            return std::nullopt;
        }
        // At most 18 digits reach stoll, so it cannot overflow; a longer text goes to the bound
        // without being converted. "-42" is converted as 42 and gets its sign back below.
        const std::int64_t n =
            s.size() - inicio > 18 ? kLimiteInteiro : std::stoll(s.substr(inicio));
        return inicio == 1 ? -n : n;
    }
    return std::nullopt;
}

// A whole number above 0 and below the bound (an order number).
std::optional<std::int64_t> inteiroPositivo(const Json& v) {
    // The strict upper comparison refuses numbers that were cut to the bound, so an oversized
    // value is never taken for a real order number. 0 and negative numbers are refused as well.
    const auto n = inteiro(v);
    return n && *n > 0 && *n < kLimiteInteiro ? n : std::nullopt;
}

// Compared with QString sizes, which count UTF-16 units and not UTF-8 bytes: an accented letter
// that takes two bytes still counts as one.
constexpr qsizetype kTamanhoPlaca = 10;       // PLACA columns of loads, links and inconsistencies
constexpr qsizetype kTamanhoCodigoRota = 20;  // CODIGO_ROTA_VISILOG

// Each route is written as a unit of its own; another planner's import
// holding the same orders is waited for, but not for ever.
constexpr const char* kPontoRota = "rota_visilog";
// Passed to each unit of work here, the one for an empty list included.
constexpr const char* kEsperaTrava = platform::db::kDefaultLockTimeout;

// One inconsistency of a route, before it is stored.
struct Achado {
    std::int64_t pedido = 0;  // 0: a problem of the route or a stop without order
    std::string descricao;
    // False keeps the finding out of contagem: it is stored and listed, but does not by itself
    // make the run end as ComInconsistencias.
    bool conta = true;
};

// Selects through key 1, which gravaInconsistencias fills. An id whose row a later route deleted
// may still be under the key; it matches nothing here and drops out of the list.
const char* const kSqlInconsistenciasVisilog =
    "SELECT R.ID_INCONSISTENCIA, R.SEQUENCIAL_PEDIDO, R.PLACA, R.DESCRICAO_INCONSISTENCIA "
    "FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS R "
    "WHERE R.ID_INCONSISTENCIA IN (SELECT NUMERO FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 1) "
    "ORDER BY R.SEQUENCIAL_PEDIDO, R.ID_INCONSISTENCIA";

}  // namespace

// Faults in the structure (not a list, a route or stop that is no object, a route without the
// plate member) throw and refuse the whole list. Bad values inside a stop are kept as read, so
// that importaRota can refuse that stop alone. Positions in the messages count from 1.
std::vector<RotaVisilog> leRotasVisilog(std::string_view texto) {
    Json lista;
    try {
        lista = Json::parse(texto.begin(), texto.end());
    } catch (const Json::exception& e) {
        throw ErroRotasVisilog(
            traduz(kRespostaNaoLista).arg(QString::fromUtf8(e.what())).toStdString());
    }
    if (!lista.is_array()) {
        throw ErroRotasVisilog(
            traduz(kRespostaNaoLista).arg(q(std::string(lista.type_name()))).toStdString());
    }
    std::vector<RotaVisilog> rotas;
    rotas.reserve(lista.size());
    for (size_t i = 0; i < lista.size(); ++i) {
        const Json& r = lista[i];
        const QString n = QString::number(i + 1);
        if (!r.is_object()) {
            throw ErroRotasVisilog(traduz(kRotaNaoObjeto).arg(n).toStdString());
        }
        RotaVisilog rota;
        rota.codigoRota = membroTexto(r, "ROT_CODROTA");
        // Only a missing member is a structural fault. A null or empty plate passes as an empty
        // text and becomes an inconsistency of its route later.
        if (!r.contains("ROT_PLACA")) {
            throw ErroRotasVisilog(traduz(kRotaSemPlaca).arg(n, q(rota.codigoRota)).toStdString());
        }
        rota.placa = membroTexto(r, "ROT_PLACA");
        const auto paradas = r.find("ROT_LISTPED");
        // A missing or null list means a route without stops, which is still returned; any other
        // value that is no array throws.
        if (paradas != r.end() && !paradas->is_null()) {
            if (!paradas->is_array()) {
                throw ErroRotasVisilog(
                    traduz(kListaPedidosInvalida).arg(n, q(rota.codigoRota)).toStdString());
            }
            rota.paradas.reserve(paradas->size());
            for (size_t j = 0; j < paradas->size(); ++j) {
                const Json& p = (*paradas)[j];
                if (!p.is_object()) {
                    throw ErroRotasVisilog(
                        traduz(kParadaNaoObjeto).arg(QString::number(j + 1), n).toStdString());
                }
                ParadaVisilog parada;
                // The parsed number and the text as read are kept side by side. "12A" leaves
                // pedido without a value but pedidoLido as "12A", so importaRota can quote it; a
                // missing or null member leaves both empty and gets the message for a stop without
                // order.
                if (const auto doc = p.find("PED_DOC"); doc != p.end()) {
                    parada.pedido = inteiroPositivo(*doc);
                    parada.pedidoLido = comoTexto(*doc);
                }
                // The sequence may be 0 or negative here; whether it can be used is decided from
                // the resulting position, not from its sign.
                if (const auto seq = p.find("PED_ROTA_SEQ"); seq != p.end()) {
                    parada.sequencia = inteiro(*seq);
                    parada.sequenciaLida = comoTexto(*seq);
                }
                parada.codigoRota = membroTexto(p, "PED_ROTA");
                rota.paradas.push_back(std::move(parada));
            }
        }
        rotas.push_back(std::move(rota));
    }
    return rotas;
}

// One run of an import.
struct ImportacaoVisilog::Execucao {
    Execucao(Connection& db, platform::ui::Dialogs& dialogs, const EntradaVisilog& entrada)
        : db(db), dialogos(dialogs), entrada(entrada) {}

    Connection& db;
    // What is said through this object is collected, and processaRetorno copies it into the
    // result's messages.
    platform::ui::RecordingDialogs dialogos;
    // A reference, so the input has to outlive the run; its andamento and vista pointers may be
    // null and are tested before each use.
    const EntradaVisilog& entrada;
    ResultadoImportacao resultado;

    std::string usuario;
    // 0 until a return record exists. It is also what decides whether importaRota has to insert
    // one, and whether a failure message can name it.
    std::int64_t idRetorno = 0;
    // Findings with conta set, over the routes of the run; executa only asks whether it is above
    // 0.
    int contagem = 0;
    int importadas = 0;  // routes written, of `total`
    int total = 0;
    std::map<std::string, std::int64_t> veiculos;       // by plate, of the whole list
    std::map<std::int64_t, std::int64_t> carregadores;  // vehicle -> carrier (0: none)

    void executa();
    void consultaVeiculos(const std::vector<RotaVisilog>& rotas);
    std::int64_t transportadora(std::int64_t veiculo);
    void importaRota(const RotaVisilog& rota);
    void gravaInconsistencias(std::int64_t romaneio, const std::string& placa,
                              const std::vector<Achado>& achados);
};

ImportacaoVisilog::ImportacaoVisilog(Connection& db, platform::ui::Dialogs& dialogs)
    : db_(db), dialogs_(dialogs) {}

// Exceptions derived from std::exception are normally handled within executa, which shows a
// message and leaves erro empty. The messages and the return id are copied after success and
// failure alike.
ResultadoImportacao ImportacaoVisilog::processaRetorno(const EntradaVisilog& entrada) {
    Execucao e(db_, dialogs_, entrada);
    try {
        e.executa();
    } catch (...) {
        // Only a failure to report a failure gets here.
        e.resultado.fim = ResultadoImportacao::Fim::Falhou;
        e.resultado.erro = std::current_exception();
    }
    e.resultado.mensagens = e.dialogos.calls();
    e.resultado.idRetorno = e.idRetorno;
    // A member of a local object is not moved implicitly on return, so without std::move the lists
    // would be copied.
    return std::move(e.resultado);
}

void ImportacaoVisilog::Execucao::executa() {
    try {
        // Key 1 must start without the ids of an earlier run, because the window's query lists
        // whatever rows the key points to.
        LimpaClausulaIn(db, 1);
        // Read whole before anything is written.
        const std::vector<RotaVisilog> rotas = leRotasVisilog(entrada.arquivoJSon);
        // Read once for the run and written as the user of each load and of each order link.
        usuario = UsuarioBanco(db).toStdString();
        consultaVeiculos(rotas);
        // No route will create the return record in this case, so it gets a unit of its own.
        // idRetorno is set only after the commit, so a failed commit does not leave the id of a
        // record that was not kept.
        if (rotas.empty()) {
            platform::db::UnitOfWork unidade(db, kPontoRota, kEsperaTrava);
            const std::int64_t id =
                insereRetornoRoteirizador(db, entrada.empresa, kNomeArquivoVisilog);
            unidade.commit();
            idRetorno = id;
        }
        total = static_cast<int>(rotas.size());
        if (entrada.andamento != nullptr) {
            entrada.andamento->defineTotal(total);
        }
        for (const RotaVisilog& rota : rotas) {
            // Between routes: each one is in whole or not at all.
            if (entrada.andamento != nullptr && entrada.andamento->cancelado()) {
                // The flag is read before a route starts, so a cancel that arrives during the last
                // route has no effect and the run ends as a complete one.
                resultado.interrompido = true;
                break;
            }
            importaRota(rota);
            // Reached once the route's unit is committed, also for a route that produced nothing
            // but inconsistencies. With a cancel after the third of ten routes, the summary gets 3
            // and 10.
            ++importadas;
            if (entrada.andamento != nullptr) {
                entrada.andamento->avanca();
            }
            if (entrada.vista != nullptr) {
                entrada.vista->atualiza();
            }
        }
    } catch (const std::exception& e) {
        resultado.fim = ResultadoImportacao::Fim::Falhou;
        // A lost connection is said in the planner's words, not libpq's; the
        // routes written before it stay, and the message says where.
        QString texto = traduzRetorno(kErroImportacao) + (ConexaoPerdida(std::current_exception())
                                                              ? MensagemConexaoPerdida({})
                                                              : QString::fromUtf8(e.what()));
        // If the very first route failed, importaRota has set the id back to 0 and the message
        // names no return record.
        if (idRetorno > 0) {
            texto += QLatin1Char('\n') + traduz(kRotasMantidas).arg(idRetorno);
        }
        dialogos.error(texto);
        return;
    }
    const QString resumo = traduz(kImportacaoInterrompida).arg(importadas).arg(total);
    // Inconsistencies decide the end state even when the run was interrupted; the interruption is
    // then told in a second message.
    if (contagem > 0) {
        resultado.fim = ResultadoImportacao::Fim::ComInconsistencias;
        dialogos.error(traduzRetorno(kComInconsistencias));
        if (resultado.interrompido) {
            dialogos.warning(resumo);
        }
        return;
    }
    resultado.fim = ResultadoImportacao::Fim::Importado;
    if (resultado.interrompido) {
        dialogos.warning(resumo);
        return;
    }
    dialogos.information(traduzRetorno(kImportado));
}

// Gathers the distinct plates of the list for a single lookup. Empty and overlong plates are left
// out because importaRota refuses those routes before it looks for a vehicle.
void ImportacaoVisilog::Execucao::consultaVeiculos(const std::vector<RotaVisilog>& rotas) {
    std::set<std::string> placas;
    for (const RotaVisilog& r : rotas) {
        if (!r.placa.empty() && QString::fromStdString(r.placa).size() <= kTamanhoPlaca) {
            placas.insert(r.placa);
        }
    }
    // The namespace has to be written out: inside this method the bare name finds the member
    // function of the same name, which hides the free one.
    veiculos = integracao::consultaVeiculos(db, placas, ComparacaoPlaca::Visilog);
}

// The carrier registered with the tax number of the vehicle's owner
// (qryBuscaProprietario); 0 when there is none.
std::int64_t ImportacaoVisilog::Execucao::transportadora(std::int64_t veiculo) {
    // Without a known vehicle there is no owner to follow, so the query is spared.
    if (veiculo <= 0) {
        return 0;
    }
    // Testing for the entry and not for its value makes a stored 0 count as an answer, so a
    // vehicle without a carrier is not queried again.
    if (const auto it = carregadores.find(veiculo); it != carregadores.end()) {
        return it->second;
    }
    Query qb(db, "qryBuscaProprietario");
    // Goes from the vehicle to its owner, from the owner's tax number to the entity holding the
    // same one, and from there to the carrier. When several carriers match, the lowest number
    // wins: of 12 and 30 it takes 12.
    qb.setSql(
        "select t.sequencial_transportadora from nimbo_ven.transportadora t "
        "join nimbo_ven.entidade e on e.id_entidade = t.id_entidade "
        "join nimbo_fro.proprietario p on p.cnpj_cpf = e.cpf_cnpj "
        "join nimbo_fro.equipamento eq on eq.codigo_proprietario = p.codigo_proprietario "
        "where eq.codigo_equipamento = :codigo_equipamento "
        "order by t.sequencial_transportadora limit 1");
    qb.setParam("codigo_equipamento", Value(static_cast<long long>(veiculo)));
    qb.open();
    const std::int64_t t = qb.isEmpty() ? 0 : qb.fieldByName("sequencial_transportadora").toInt();
    carregadores[veiculo] = t;
    return t;
}

// Every normal way out calls confirma, also when the route is refused, because its inconsistencies
// must be stored. An exception leaves without the commit and ends the run in executa.
void ImportacaoVisilog::Execucao::importaRota(const RotaVisilog& rota) {
    platform::db::UnitOfWork unidade(db, kPontoRota, kEsperaTrava);
    // The return record goes in with the first route; it is forgotten again
    // when that route does not get through.
    struct Esquece {
        std::int64_t& id;
        bool ativo;
        ~Esquece() {
            if (ativo) {
                id = 0;
            }
        }
    } esquece{idRetorno, idRetorno == 0};
    // Later routes of the run find the id set and share the same return record.
    if (idRetorno == 0) {
        idRetorno = insereRetornoRoteirizador(db, entrada.empresa, kNomeArquivoVisilog);
    }
    // The order matters: if commit throws, ativo is still true and the destructor of esquece
    // clears the id of a record that was never committed.
    const auto confirma = [&] {
        unidade.commit();
        esquece.ativo = false;
    };
    // The load's id is taken when the route starts, also for a route that
    // gets no load.
    const auto romaneio =
        static_cast<std::int64_t>(ProximoValorSequence(db, "NIMBO_VEN.SQ_ROMANEIO"));
    std::vector<Achado> achados;
    if (rota.placa.empty()) {
        achados.push_back({0, traduz(kPlacaNaoCadastradaRota).toStdString() + rota.codigoRota});
        gravaInconsistencias(romaneio, std::string(), achados);
        // Counted here because the early return skips the loop over achados at the end of the
        // method.
        ++contagem;
        confirma();
        return;
    }
    if (QString::fromStdString(rota.placa).size() > kTamanhoPlaca) {
        achados.push_back(
            {0, traduz(kPlacaLonga).arg(q(rota.placa), q(rota.codigoRota)).toStdString()});
        // The plate does not fit the column: the row names it in its text.
        gravaInconsistencias(romaneio, std::string(), achados);
        ++contagem;
        confirma();
        return;
    }
    // An unknown vehicle does not stop the route: the load is written with vehicle 0 and no
    // carrier, and the finding is stored without counting.
    const auto v = veiculos.find(rota.placa);
    const std::int64_t veiculo = v == veiculos.end() ? 0 : v->second;
    if (veiculo <= 0) {
        achados.push_back({0, traduzRetorno(kVeiculoNaoCadastrado).toStdString(), false});
    }

    // The stops that name an order, and the problems of the others.
    const auto total = static_cast<std::int64_t>(rota.paradas.size());
    std::set<std::int64_t> numeros;
    for (const ParadaVisilog& p : rota.paradas) {
        if (p.pedido) {
            numeros.insert(*p.pedido);
        }
    }
    // One call for the whole route, made inside its unit; the set passes an order named by two
    // stops only once.
    const std::unordered_map<std::int64_t, FatoPedido> fatos =
        travaEConsultaPedidos(db, entrada.empresa, numeros);

    struct Aceito {
        std::int64_t pedido;
        std::int64_t posicao;
        // Points into rota.paradas, which stays unchanged while the accepted stops are in use.
        const std::string* codigo;
    };
    std::vector<Aceito> aceitos;
    std::unordered_map<std::int64_t, std::int64_t> ligados;  // orders linked by this route
    // The checks run in a fixed order and the first that fails ends the stop, so a stop yields at
    // most one finding.
    for (size_t i = 0; i < rota.paradas.size(); ++i) {
        const ParadaVisilog& p = rota.paradas[i];
        const QString parada = QString::number(i + 1);
        // Stored with order 0, as there is no number to attach the finding to; the message gives
        // the stop's place in the list instead.
        if (!p.pedido) {
            achados.push_back(
                {0, p.pedidoLido.empty()
                        ? traduz(kParadaSemPedido).arg(parada, q(rota.codigoRota)).toStdString()
                        : traduz(kPedidoInvalido)
                              .arg(parada, q(rota.codigoRota), q(p.pedidoLido))
                              .toStdString()});
            continue;
        }
        const std::int64_t pedido = *p.pedido;
        if (!p.sequencia) {
            achados.push_back(
                {pedido, p.sequenciaLida.empty()
                             ? traduz(kSemSequencia).arg(q(rota.codigoRota)).toStdString()
                             : traduz(kSequenciaInvalida)
                                   .arg(q(rota.codigoRota), q(p.sequenciaLida))
                                   .toStdString()});
            continue;
        }
        // The last stop delivered is loaded first. Visilog may number the
        // stops in a plan that counts stops this list leaves out, so a
        // sequence beyond the count (a position of 0 or less) is kept: the
        // position only orders the load (its list, cross docking, the trip
        // services' delivery numbering). Only a position the column cannot
        // hold is refused.
        const std::int64_t posicao = total - *p.sequencia + 1;
        if (posicao < std::numeric_limits<std::int32_t>::min() ||
            posicao > std::numeric_limits<std::int32_t>::max()) {
            achados.push_back({pedido, traduz(kSequenciaForaDoLimite)
                                           .arg(q(rota.codigoRota), q(p.sequenciaLida))
                                           .arg(total)
                                           .toStdString()});
            continue;
        }
        // This is the code given with the stop, not that of the route; it is the one stored in the
        // order's link row.
        if (QString::fromStdString(p.codigoRota).size() > kTamanhoCodigoRota) {
            achados.push_back(
                {pedido, traduz(kCodigoRotaLongo).arg(q(p.codigoRota)).toStdString()});
            continue;
        }
        const auto f = fatos.find(pedido);
        const auto l = ligados.find(pedido);
        // A null fact stands for an order the lookup did not return. The second argument is the
        // load this route has already given the order, or 0 at its first appearance.
        if (auto falha = verificaPedido(f == fatos.end() ? nullptr : &f->second,
                                        l == ligados.end() ? 0 : l->second)) {
            achados.push_back({pedido, std::move(*falha)});
            continue;
        }
        // Entered only on acceptance, so an earlier refused stop for the same order does not stand
        // in the way of a later valid one.
        ligados.emplace(pedido, romaneio);
        aceitos.push_back({pedido, posicao, &p.codigoRota});
    }

    // The load, the link rows and the update of the orders are written together or not at all. A
    // route without accepted stops leaves the reserved load number without a load, though its
    // inconsistency rows still carry that number.
    if (!aceitos.empty()) {
        const std::int64_t carregador = transportadora(veiculo);
        {
            Query ql(db, "qryRomaneio");
            ql.setSql(
                "INSERT INTO NIMBO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, EXPORTACAO, "
                "TIPO_TRANSPORTE, EXPEDIDO, LIBERADO, VALOR_FRETE, LOCAL_EXPEDICAO, "
                "POSSUI_ROMANEIO_TRANSBORDO, CODIGO_MODALIDADE_FRETE, DATA, DATA_SAIDA, KM_FINAL, "
                "KM_INICIAL, VALE, SOBRA, EM_EXPEDICAO, IMPRESSO_FATURAMENTO, IMPRESSO_ESTOQUE, "
                "NAO_POSSUI_BO, NAO_POSSUI_CHEQUE, PAGAR_DESCARGA, PAGAR_ENTREGA, "
                "DESPESA_ADICIONAL_FRETE, EXPEDICAO_PALM, USUARIO_VISTO, CODIGO_VEICULO, "
                "SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO, ID_RETORNO_ROTEIRIZADOR) "
                "VALUES (:SEQUENCIAL_ROMANEIO, :CODIGO_EMPRESA, 0, 'TE', 0, 1, 0, 'L', 0, "
                ":CODIGO_MODALIDADE_FRETE::text, nimbo.sysdate(), nimbo.sysdate(), 0, 0, 0, 0, 0, "
                "0, 0, 0, 0, 0, 0, 0, 0, :USUARIO_VISTO::text, :CODIGO_VEICULO, "
                ":SEQUENCIAL_TRANSPORTADORA::bigint, :PLACA_VEICULO::text, "
                ":ID_RETORNO_ROTEIRIZADOR)");
            ql.setParam("SEQUENCIAL_ROMANEIO", Value(static_cast<long long>(romaneio)));
            ql.setParam("CODIGO_EMPRESA", Value(static_cast<long long>(entrada.empresa)));
            ql.setParam("CODIGO_MODALIDADE_FRETE", Value(entrada.fretePadrao));
            ql.setParam("USUARIO_VISTO", Value(usuario));
            ql.setParam("CODIGO_VEICULO", Value(static_cast<long long>(veiculo)));
            // Stored as null, not 0, when there is no carrier; the cast in the statement gives the
            // null its type.
            ql.setParam("SEQUENCIAL_TRANSPORTADORA",
                        carregador > 0 ? Value(static_cast<long long>(carregador)) : Value());
            ql.setParam("PLACA_VEICULO", Value(rota.placa));
            // The return that created the load, so that undoing the return finds it.
            ql.setParam("ID_RETORNO_ROTEIRIZADOR", Value(static_cast<long long>(idRetorno)));
            ql.execSql();
        }
        // One id for each accepted stop, paired with it by index below.
        const std::vector<std::int64_t> ids = ProximosValoresSequence(
            db, "NIMBO_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO", static_cast<int>(aceitos.size()));
        // The lists run in parallel: entry i of each describes the same stop. UNNEST fills a
        // shorter array with nulls, so an entry added to one must be added to all.
        ListaParametro idLista, pedidos, posicoes, codigos;
        for (size_t i = 0; i < aceitos.size(); ++i) {
            idLista.inteiro(ids[i]);
            pedidos.inteiro(aceitos[i].pedido);
            posicoes.inteiro(aceitos[i].posicao);
            codigos.texto(*aceitos[i].codigo);
        }
        {
            Query qv(db, "qryRetornoPedido");
            // The names in X(...) go to the arrays by position, so their order must follow that of
            // the UNNEST arguments. Return, company and plate are the same for all rows.
            qv.setSql(
                "INSERT INTO NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO "
                "(ID_RETORNO_ROTEIRIZADOR_PEDIDO, ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, "
                "ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO, CODIGO_ROTA_VISILOG) "
                "SELECT X.ID, :ID_RETORNO_ROTEIRIZADOR, :CODIGO_EMPRESA, :PLACA::text, X.POSICAO, "
                "X.PEDIDO, X.CODIGO FROM UNNEST(:IDS::bigint[], :POSICOES::integer[], "
                ":PEDIDOS::bigint[], :CODIGOS::text[]) AS X(ID, POSICAO, PEDIDO, CODIGO) "
                "ORDER BY X.ID");
            qv.setParam("ID_RETORNO_ROTEIRIZADOR", Value(static_cast<long long>(idRetorno)));
            qv.setParam("CODIGO_EMPRESA", Value(static_cast<long long>(entrada.empresa)));
            qv.setParam("PLACA", Value(rota.placa));
            qv.setParam("IDS", Value(idLista.fecha()));
            qv.setParam("POSICOES", Value(posicoes.fecha()));
            qv.setParam("PEDIDOS", Value(pedidos.fecha()));
            qv.setParam("CODIGOS", Value(codigos.fecha()));
            qv.execSql();
        }
        {
            Query qp(db, "qryPedido");
            // Joins each order with its position in one statement. An order must not appear twice
            // in the arrays, because PostgreSQL would then apply one of the matching rows without
            // saying which.
            qp.setSql(
                "UPDATE NIMBO_VEN.PEDIDO P SET SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO, "
                "USUARIO_INCLUSAO_ROMANEIO = :USUARIO::text, "
                "DATA_INCLUSAO_ROMANEIO = nimbo.sysdate(), ORDEM_CARREGAMENTO = X.POSICAO "
                "FROM UNNEST(:PEDIDOS::bigint[], :POSICOES::integer[]) AS X(PEDIDO, POSICAO) "
                "WHERE P.SEQUENCIAL_PEDIDO = X.PEDIDO");
            qp.setParam("SEQUENCIAL_ROMANEIO", Value(static_cast<long long>(romaneio)));
            qp.setParam("USUARIO", Value(usuario));
            qp.setParam("PEDIDOS", Value(pedidos.fecha()));
            qp.setParam("POSICOES", Value(posicoes.fecha()));
            qp.execSql();
        }
    }
    // A route whose stops all failed (or that has none) leaves no load.
    gravaInconsistencias(romaneio, rota.placa, achados);
    // Counts findings and not stored rows: an order refused twice in the route adds 2, though only
    // its last row is stored.
    for (const Achado& a : achados) {
        contagem += a.conta ? 1 : 0;
    }
    confirma();
    // Added after the commit, so a load whose route failed to commit is not reported.
    if (!aceitos.empty()) {
        resultado.romaneios.push_back(romaneio);
    }
}

// Stores the route's inconsistencies with new ids and puts the ids in key 1.
// An order keeps only its newest row: its earlier ones (of this run or of
// earlier runs) are deleted first.
void ImportacaoVisilog::Execucao::gravaInconsistencias(std::int64_t romaneio,
                                                       const std::string& placa,
                                                       const std::vector<Achado>& achados) {
    // Leaves before any id is drawn or any row deleted.
    if (achados.empty()) {
        return;
    }
    // The same order refused twice in one route: its last row stands.
    std::map<std::int64_t, size_t> ultimo;
    for (size_t i = 0; i < achados.size(); ++i) {
        if (achados[i].pedido > 0) {
            ultimo[achados[i].pedido] = i;
        }
    }
    std::vector<const Achado*> gravar;
    ListaParametro pedidosLimpar;
    // Findings for orders 7, 0, 7 and 0 keep the entries 1, 2 and 3: the first 7 gives way to the
    // later one, while both entries with order 0 stay, as they are separate problems.
    for (size_t i = 0; i < achados.size(); ++i) {
        const Achado& a = achados[i];
        if (a.pedido > 0 && ultimo[a.pedido] != i) {
            continue;
        }
        // Order 0 must stay out of the delete list; with it, the statement below would remove the
        // route problems stored by every import.
        if (a.pedido > 0) {
            pedidosLimpar.inteiro(a.pedido);
        }
        gravar.push_back(&a);
    }
    // Has to come before the insert, or it would delete the new rows of the same orders.
    if (!pedidosLimpar.vazia()) {
        Query ql(db, "qryLimpaInconsistenciaPedido");
        ql.setSql(
            "DELETE FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS "
            "WHERE SEQUENCIAL_PEDIDO = ANY (:PEDIDOS::bigint[])");
        ql.setParam("PEDIDOS", Value(pedidosLimpar.fecha()));
        ql.execSql();
    }
    const std::vector<std::int64_t> ids = ProximosValoresSequence(
        db, "NIMBO_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON", static_cast<int>(gravar.size()));
    ListaParametro idLista, pedidos, descricoes;
    for (size_t i = 0; i < gravar.size(); ++i) {
        idLista.inteiro(ids[i]);
        pedidos.inteiro(gravar[i]->pedido);
        descricoes.texto(gravar[i]->descricao);
    }
    Query qi(db, "qryInsereInconsistencia");
    // Storing the rows and noting their ids under key 1 is a single statement: RETURNING passes on
    // the ids just inserted, so the key receives exactly those. The import date is cut to the day.
    qi.setSql(
        "WITH NOVAS AS (INSERT INTO NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS (ID_INCONSISTENCIA, "
        "SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, DESCRICAO_INCONSISTENCIA, CODIGO_EMPRESA, "
        "DATA_IMPORTACAO, PLACA, ID_RETORNO_ROTEIRIZADOR) "
        "SELECT X.ID, :SEQUENCIAL_ROMANEIO, X.PEDIDO, X.DESCRICAO, :CODIGO_EMPRESA, "
        "date_trunc('day', nimbo.sysdate()), :PLACA::text, :ID_RETORNO_ROTEIRIZADOR "
        "FROM UNNEST(:IDS::bigint[], :PEDIDOS::bigint[], :DESCRICOES::text[]) "
        "AS X(ID, PEDIDO, DESCRICAO) ORDER BY X.ID RETURNING ID_INCONSISTENCIA) "
        "INSERT INTO NIMBO.CLAUSULA_IN (CHAVE, NUMERO) SELECT 1, ID_INCONSISTENCIA FROM NOVAS");
    qi.setParam("SEQUENCIAL_ROMANEIO", Value(static_cast<long long>(romaneio)));
    qi.setParam("CODIGO_EMPRESA", Value(static_cast<long long>(entrada.empresa)));
    qi.setParam("PLACA", Value(placa));
    qi.setParam("ID_RETORNO_ROTEIRIZADOR", Value(static_cast<long long>(idRetorno)));
    qi.setParam("IDS", Value(idLista.fecha()));
    qi.setParam("PEDIDOS", Value(pedidos.fecha()));
    qi.setParam("DESCRICOES", Value(descricoes.fecha()));
    qi.execSql();
    // The list of this run, without the rows a later route of the run
    // replaced (an order keeps its newest).
    std::set<std::int64_t> substituidos;
    // Only real orders are collected, so the entries with order 0 from earlier routes stay in the
    // result.
    for (const Achado* a : gravar) {
        if (a->pedido > 0) {
            substituidos.insert(a->pedido);
        }
    }
    std::erase_if(resultado.inconsistencias, [&](const InconsistenciaRetorno& i) {
        return i.pedido > 0 && substituidos.count(i.pedido) > 0;
    });
    // Built from the same values as the insert, so the result can be used without reading the
    // table again.
    for (size_t i = 0; i < gravar.size(); ++i) {
        resultado.inconsistencias.push_back(InconsistenciaRetorno{
            ids[i], romaneio, gravar[i]->pedido, placa, gravar[i]->descricao});
    }
}

// ------------------------------------------------------------------ window

TF_ImportacaoVisilogRotas::TF_ImportacaoVisilogRotas(Connection& db, platform::ui::Dialogs& dialogs,
                                                     QWidget* parent)
    : TF_ImportacaoRotasArquivo(
          db, dialogs, QStringLiteral("F_ImportacaoVisilogRotas"),
          QCoreApplication::translate("TF_ImportacaoVisilogRotas", "Importação de Rotas Visilog"),
          parent),
      dbVisilog_(db),
      dialogsVisilog_(dialogs) {
    // The stored rows of the run, read again at the end of the import.
    qryInconsistencias.setSql(kSqlInconsistenciasVisilog);
    // Called once the query has its SQL and the members are built.
    FormCreate();
}

// Runs while the members of this class and its base still exist, since they are destroyed only
// after this body.
TF_ImportacaoVisilogRotas::~TF_ImportacaoVisilogRotas() {
    FormDestroy();
}

double TF_ImportacaoVisilogRotas::processaRetorno(const std::string& arquivoJSon) {
    EntradaVisilog entrada;
    entrada.arquivoJSon = arquivoJSon;
    entrada.empresa = codigoEmpresa;
    entrada.fretePadrao = fretePadrao;
    // The result is kept before any error is raised again, so the messages and inconsistencies
    // remain available to a caller that catches it.
    mostraResultadoVisilog(ImportacaoVisilog(dbVisilog_, dialogsVisilog_).processaRetorno(entrada));
    // Set only when an exception got out of executa. An unreadable list or a database error
    // normally comes back as the numeric result of a failed import, its message already shown.
    if (resultadoVisilog_.erro) {
        std::rethrow_exception(resultadoVisilog_.erro);
    }
    return resultadoVisilog_.resultadoNumerico();
}

// Closing first makes open run the query again, so rows from an earlier import do not linger. With
// any other end state the query is left as it is.
void TF_ImportacaoVisilogRotas::mostraResultadoVisilog(const ResultadoImportacao& resultado) {
    resultadoVisilog_ = resultado;
    if (resultadoVisilog_.fim == ResultadoImportacao::Fim::ComInconsistencias) {
        qryInconsistencias.close();
        qryInconsistencias.open();
    }
}

}  // namespace integracao
