#include "monitoring/cadastros_ravex.h"

#include <QCoreApplication>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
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

// The order, its client (the one it ships to when set) and delivery place.
// The address comes from the delivery place when the order has one; the
// state, city and their ids from the place when the place names a state
// (identificaUF 'localEntrega'), which is also where the lookups store them.
constexpr const char* kSqlPedido = R"(
select pedido.sequencial_pedido, pedido.data_entrega, pedido.data_emissao, pedido.valor,
       pedido.observacao, cliente.codigo_cliente, cliente.cgc, cliente.inscricao_estadual,
       cliente.razao_social,
       substr(nimbo.so_numero(nimbo_ven.pkg_entidade_telefone_entidade(cliente.id_entidade, null)),
              1, 20) telefone,
       cliente.e_mail, cliente.contato,
       case when local_entrega.sequencial_local_entrega is null
            then cliente.endereco
                 || case when cliente.numero is not null then ', ' || cliente.numero else '' end
            else local_entrega.endereco
                 || case when local_entrega.numero is not null then ', ' || local_entrega.numero
                         else '' end end endereco,
       coalesce(case when local_entrega.sequencial_local_entrega is null then cliente.bairro
                     else local_entrega.bairro end, ' ') bairro,
       substr(nimbo.so_numero(case when local_entrega.sequencial_local_entrega is null
                                   then cliente.cep else local_entrega.cep end), 1, 10) cep,
       coalesce(local_entrega.longitude, cliente.longitude, '0') longitude,
       coalesce(local_entrega.latitude, cliente.latitude, '0') latitude,
       coalesce(local_entrega.uf, cliente.uf) uf,
       case when local_entrega.uf is not null then local_entrega.cidade
            else cliente.cidade end cidade,
       case when local_entrega.uf is not null then local_entrega.id_cidade_ravex
            else cliente.id_cidade_ravex end id_cidade_ravex,
       case when local_entrega.uf is not null then local_entrega.id_uf_ravex
            else cliente.id_uf_ravex end id_uf_ravex,
       case when local_entrega.uf is not null then 'localEntrega' else 'cliente' end identificauf,
       local_entrega.sequencial_local_entrega,
       tipo_cliente.id_integracao_ravex gruporeferenciaid,
       cliente.id_integracao_ravex pontoreferenciaid,
       pedido.id_integracao_ravex ped_integracao_ravex
  from nimbo_ven.pedido pedido
  join nimbo_fin.cliente cliente
    on cliente.codigo_cliente = coalesce(pedido.codigo_cliente_remessa, pedido.codigo_cliente)
  left join nimbo_fin.local_entrega local_entrega
    on local_entrega.sequencial_local_entrega = pedido.sequencial_local_entrega
  left join nimbo_fin.tipo_cliente tipo_cliente
    on tipo_cliente.sequencial_tipo_cliente = cliente.sequencial_tipo_cliente
 where pedido.codigo_empresa = :codigo_empresa
   and pedido.sequencial_pedido = :sequencial_pedido)";

// A client without a type still has its row (the type columns null).
constexpr const char* kSqlValidaClienteRavex = R"(
select cliente.codigo_cliente, tipo_cliente.sequencial_tipo_cliente,
       tipo_cliente.descricao descricao_tipo_cliente,
       cliente.id_integracao_ravex cliente_integracao_ravex,
       tipo_cliente.id_integracao_ravex tipo_cliente_integracao_ravex
  from nimbo_fin.cliente cliente
  left join nimbo_fin.tipo_cliente tipo_cliente
    on tipo_cliente.sequencial_tipo_cliente = cliente.sequencial_tipo_cliente
 where cliente.codigo_cliente = :codigo_cliente)";

constexpr const char* kSqlItemPedido = R"(
select i.quantidade, i.valor_unitario, i.sequencial_item_pedido,
       i.id_integracao_ravex item_integracao_ravex, p.id_integracao_ravex ped_integracao_ravex,
       pr.id_integracao_ravex prod_integracao_ravex, pr.codigo_produto, pr.sequencial_produto,
       pr.descricao, pr.unidade_medida_indea, pr.peso_bruto, pr.peso_liquido, pr.preco_venda,
       count(1) over () total_registro
  from nimbo_ven.pedido p
  join nimbo_ven.item_pedido i on i.sequencial_pedido = p.sequencial_pedido
  join nimbo_ven.produto pr on pr.sequencial_produto = i.sequencial_produto
 where p.codigo_empresa = :codigo_empresa
   and p.sequencial_pedido = :sequencial_pedido
 order by i.sequencial_item_pedido)";

// Weight of an item: the weighed (or shipped) quantity of an item shipped
// other than in bulk, else units times the average weight, else the
// quantity in kilos.
#define PESO_ITEM                                                                  \
    "case when i.expedido = 1 and i.modo_embarque <> 'B' "                         \
    "     then case when coalesce(i.quantidade_peso, 0) = 0 then i.quantidade "    \
    "               else i.quantidade_peso end "                                   \
    "     when i.tipo_unidade_medida = 'U' "                                       \
    "     then i.quantidade * coalesce(i.peso_medio_estoque, pr.peso_liquido, 0) " \
    "     else coalesce(i.quantidade, 0) end"
#define TEXTO_DUAS_CASAS(x) "replace(to_char(" x ", 'FM9999999999999D00'), ',', '.')"

// One row per product of the order; peso_bruto_pedido is the whole order's
// weight, the same on every row.
constexpr const char* kSqlPeso =
    "select pr.codigo_produto, "
    "       " TEXTO_DUAS_CASAS(
        "round(sum(case when i.expedido = 1 "
        "               then coalesce(nullif(i.quantidade_expedido, 0), i.quantidade) "
        "               when i.tipo_unidade_medida = 'U' then coalesce(i.quantidade, 1) "
        "               else greatest(coalesce(i.quantidade / nullif(coalesce("
        "                   i.peso_medio_estoque, pr.peso_liquido, 0), 0), 1), 1) end))") " "
    "quantidade_caixa, "
    "       " TEXTO_DUAS_CASAS("sum(" PESO_ITEM ")") " peso_bruto, "
    "       0 volume, "
    "       " TEXTO_DUAS_CASAS("sum(sum(" PESO_ITEM ")) over ()") " peso_bruto_pedido "
    "  from nimbo_ven.pedido p "
    "  join nimbo_ven.item_pedido i on i.sequencial_pedido = p.sequencial_pedido "
    "  join nimbo_ven.produto pr on pr.sequencial_produto = i.sequencial_produto "
    " where p.codigo_empresa = :codigo_empresa "
    "   and p.sequencial_pedido = :sequencial_pedido "
    " group by pr.codigo_produto, pr.peso_bruto, pr.volume, pr.quantidade_caixa "
    " order by pr.codigo_produto";

#undef PESO_ITEM
#undef TEXTO_DUAS_CASAS

// The vehicle's type: weight capacity in kilos, volume in cubic metres, and
// the heaviest tare among the vehicles of the type. Its name is the fleet
// type's description, not the owner's: the type is shared by every vehicle
// of it, whoever owns the first one sent.
constexpr const char* kSqlTipoVeiculo = R"(
select pro.cnpj_cpf, pro.id_integracao_ravex transportadorid,
       tf.id_integracao_ravex tipoveiculoid, eq.numero_patrimonio frota, eq.numero_placa,
       tf.capacidade_kg peso, tf.capacidade_m3 cubagem,
       (select max(t.tara_kg) from nimbo_fro.equipamento t where t.codigo_tipo = tf.codigo_tipo) tara,
       tf.codigo_tipo, tf.descricao nome, pro.codigo_proprietario, tf.id_integracao_ravex
  from nimbo_fro.v_equipamento eq
  join nimbo_fro.tipo_frota tf on tf.codigo_tipo = eq.codigo_tipo
  left join nimbo_fro.proprietario pro on pro.codigo_proprietario = eq.codigo_proprietario
 where eq.codigo_equipamento = :codigo_equipamento)";

constexpr const char* kSqlVeiculo = R"(
select pro.id_integracao_ravex transportadorid, tf.id_integracao_ravex tipoveiculoid,
       eq.numero_patrimonio frota, eq.numero_placa placa, tf.capacidade_kg peso,
       tf.capacidade_m3 cubagem, eq.tara_kg tara,
       case when ltrim(trim(eq.tipo_rodado), '0') in ('2', '5') then 2 else 3 end tipo_rodado,
       pro.id_integracao_ravex, pro.codigo_proprietario, pro.cnpj_cpf, eq.codigo_equipamento,
       eq.id_integracao_ravex equipamentoid
  from nimbo_fro.v_equipamento eq
  left join nimbo_fro.tipo_frota tf on tf.codigo_tipo = eq.codigo_tipo
  left join nimbo_fro.proprietario pro on pro.codigo_proprietario = eq.codigo_proprietario
 where eq.codigo_equipamento = :codigo_equipamento)";

// The orders of the selection (key 1 of the keyed value set).
constexpr const char* kSqlPedidosDaSelecao =
    "select p.sequencial_pedido from nimbo_ven.pedido p "
    "where exists (select 1 from nimbo.clausula_in c "
    "where c.chave = 1 and c.numero = p.sequencial_pedido) "
    "order by p.sequencial_pedido";

// An order whose items all went: its integration row says so, one row per
// order whatever its state before. It checks for itself that the order and
// every item hold their ids.
constexpr const char* kSqlMarcaIntegrado =
    "insert into nimbo_ven.pedido_integracao (id_pedido_integracao, sequencial_pedido, "
    "situacao_pedido, situacao_integracao, nome_arquivo) "
    "select nextval('nimbo_ven.sq_pedido_integracao'), :sequencial_pedido, 'F', 'E', 'API' "
    " where exists (select 1 from nimbo_ven.pedido p "
    "                where p.sequencial_pedido = :sequencial_pedido "
    "                  and p.id_integracao_ravex is not null) "
    "   and not exists (select 1 from nimbo_ven.item_pedido i "
    "                    where i.sequencial_pedido = :sequencial_pedido "
    "                      and i.id_integracao_ravex is null) "
    "on conflict (sequencial_pedido) do update set situacao_integracao = 'E' "
    "where nimbo_ven.pedido_integracao.situacao_integracao is distinct from 'E'";

constexpr const char* kSqlProdutoRegistrado =
    "select id_integracao_ravex from nimbo_ven.produto where sequencial_produto = "
    ":sequencial_produto";

// What each advisory lock guards: one kind of registration, keyed by the
// row's number.
enum class Cadastro { Pedido = 1, TipoCliente, Cliente, Produto, TipoVeiculo, Veiculo };
constexpr int kClasseTravas = 0x52760000;

// Item requests of one order waiting for their replies at a time.
constexpr int kItensEmVoo = 6;

// Writes held back on the client (the run's deferred writes) before they
// are sent even though no request goes out: a long stretch of orders sent
// before keeps their locks no longer than this.
constexpr std::size_t kMaxRetidas = 64;

// lock_not_available: the lock wait ran out.
constexpr const char* kSemTravaNoTempo = "55P03";

// A row that the run must register is held by another planner's session for
// longer than the run waits: the run stops there, and the next one resumes.
class RegistroEmUso : public std::runtime_error {
public:
    RegistroEmUso(Cadastro cadastro, double chave)
        : std::runtime_error(
              QCoreApplication::translate(
                  "CadastrosRavex",
                  "Atenção! %1 %2 está em uso por outro planejador (outra sessão); "
                  "o envio parou aqui e a próxima execução continua dele.")
                  .arg(nome(cadastro), QString::fromStdString(valorChave(chave).toString()))
                  .toStdString()) {}

private:
    static QString nome(Cadastro c) {
        switch (c) {
            case Cadastro::Pedido:
                return QCoreApplication::translate("CadastrosRavex", "O pedido");
            case Cadastro::TipoCliente:
                return QCoreApplication::translate("CadastrosRavex", "O tipo de cliente");
            case Cadastro::Cliente:
                return QCoreApplication::translate("CadastrosRavex", "O cliente");
            case Cadastro::Produto:
                return QCoreApplication::translate("CadastrosRavex", "O produto");
            case Cadastro::TipoVeiculo:
                return QCoreApplication::translate("CadastrosRavex", "O tipo de veículo");
            case Cadastro::Veiculo:
                break;
        }
        return QCoreApplication::translate("CadastrosRavex", "O veículo");
    }
};

// An advisory lock held on the session while one row is registered; released
// when it goes out of scope, also when the registration fails. The reads of
// the row given with it run with the lock, in the same round trip.
//
// The release of a lock is a deferred write like the writes it guards, held
// back behind them; so the run never waits for a lock while releases of its
// own are held (another planner may be waiting for one of them): it tries
// first, and only when the lock is taken sends what it holds and waits
// (reading again once it has the lock).
//
// The wait is bounded (MonitoramentoViagens::esperaTrava): a session that
// keeps the row longer stops the run with RegistroEmUso, sending nothing more.
class Trava {
public:
    Trava(MonitoramentoViagens& m, Cadastro cadastro, double chave,
          const std::vector<Query*>& leituras = {})
        : m_(m) {
        classe_ = Value(static_cast<long long>(kClasseTravas + static_cast<int>(cadastro)));
        chave_ = valorChave(chave);
        if (!trava(true, leituras)) {
            m_.enviaEscritasRetidas();
            try {
                trava(false, leituras);
            } catch (const platform::db::DbError& e) {
                if (e.sqlstate() == kSemTravaNoTempo) {
                    throw RegistroEmUso(cadastro, chave);
                }
                throw;
            }
        }
    }
    ~Trava() {
        try {
            Query q(m_.db(), "Q_Destrava");
            q.setSql(kSqlDestrava);
            q.setParam("classe", classe_);
            q.setParam("chave", chave_);
            // Released after the writes sent before it, which the server
            // runs first: whoever waits for the lock finds them done.
            if (m_.escritasAdiadas() && !std::uncaught_exceptions()) {
                q.execSqlDeferred();
            } else {
                // the writes it guards go first
                m_.enviaEscritasRetidas();
                q.open();
            }
        } catch (const platform::db::DbError& e) {
            // A write sent earlier that failed is raised here first: the
            // release goes in a statement of its own and the failure stays
            // for the run's next statement (a broken session has dropped
            // its locks with it).
            libera();
            if (!std::uncaught_exceptions()) {
                m_.db().keepDeferredFailure(e);
            }
        } catch (...) {
            // the release could not even be built
        }
    }
    Trava(const Trava&) = delete;
    Trava& operator=(const Trava&) = delete;

private:
    static constexpr const char* kSqlDestrava =
        "select pg_advisory_unlock(:classe::integer, (:chave::bigint % 2147483647)::integer)";

    // Whether the lock was taken: trying gives up at once when another
    // session holds it; otherwise it waits for it. A read that fails
    // releases a lock just taken.
    bool trava(bool soTenta, const std::vector<Query*>& leituras) {
        Query q(m_.db(), "Q_Trava");
        // The wait's limit is set for this statement alone (its own implicit
        // transaction), before the lock is asked for: the lateral join reads
        // it first.
        q.setSql(soTenta ? "select pg_try_advisory_lock(:classe::integer, "
                           "(:chave::bigint % 2147483647)::integer)::integer travou"
                         : "select 1 travou "
                           "from (select set_config('lock_timeout', :espera, true) v) c, "
                           "lateral (select c.v, pg_advisory_lock(:classe::integer, "
                           "(:chave::bigint % 2147483647)::integer)) t");
        q.setParam("classe", classe_);
        q.setParam("chave", chave_);
        if (!soTenta) {
            q.setParam("espera", Value(std::string(m_.esperaTrava)));
        }
        std::vector<Query*> juntas{&q};
        juntas.insert(juntas.end(), leituras.begin(), leituras.end());
        const auto travou = [&q] {
            return q.active() && !q.isEmpty() && q.fieldByName("travou").toDouble() == 1;
        };
        try {
            Query::openTogether(juntas);
        } catch (...) {
            if (travou()) {
                libera();
            }
            throw;
        }
        return travou();
    }

    // The release in a statement of its own, waited for.
    void libera() noexcept {
        try {
            Query q(m_.db(), "Q_Destrava");
            q.setSql(kSqlDestrava);
            q.setParam("classe", classe_);
            q.setParam("chave", chave_);
            q.open();
        } catch (...) {
            // nothing more to do for the lock
        }
    }

    MonitoramentoViagens& m_;
    Value classe_;
    Value chave_;
};

std::string traduz(const char* texto) {
    return QCoreApplication::translate("CadastrosRavex", texto).toStdString();
}

bool vazio(const Query& q, const char* campo) {
    return q.isEmpty() || q.fieldByName(campo).isNull() || q.fieldByName(campo).toString().empty();
}

std::string texto(const Query& q, const char* campo) {
    return q.isEmpty() ? std::string() : valorSessao(q.fieldByName(campo));
}

// An id just stored for the row that the query holds, put into the row read
// before, so that the steps after it need not read the order again: the
// write goes before every later statement of the session, and a failed one
// stops the run at the next of them.
void guardaLido(Query& q, const char* campo, const std::string& valor) {
    if (!q.isEmpty()) {
        q.setValue(q.recNo() - 1, q.fieldIndex(campo), Value(valor));
    }
}

std::string ponto(const Query& q, const char* campo) {
    return q.isEmpty() ? std::string() : valorPonto(q.fieldByName(campo));
}

// Ravex success that hands out an id: status 200, success "true" and the
// field (data or id) not empty. A success without the id registers nothing
// and counts as a failure of the call.
std::function<bool(const RespostaRecurso&)> sucessoComId(const char* campo) {
    return [campo](const RespostaRecurso& r) { return sucessoRavex(r) && !r.campo(campo).empty(); };
}

// An ERP update of a member: while the run defers its writes, sent without
// waiting, in one statement with the call's log row.
void executa(MotorIntegracao& m, const std::string& sql,
             const std::vector<std::pair<const char*, Value>>& parametros) {
    std::vector<std::pair<std::string, Value>> p;
    p.reserve(parametros.size());
    for (const auto& [nome, valor] : parametros) {
        p.emplace_back(nome, valor);
    }
    m.atualizaErp(sql, p);
}

}  // namespace

CadastrosRavex::CadastrosRavex(MonitoramentoViagens& monitoramento)
    : Q_Pedido(monitoramento.db(), "Q_Pedido"),
      Q_ValidaClienteRavex(monitoramento.db(), "Q_ValidaClienteRavex"),
      Q_ItemPedido(monitoramento.db(), "Q_ItemPedido"),
      Q_Peso(monitoramento.db(), "Q_Peso"),
      Q_TipoVeiculo(monitoramento.db(), "Q_TipoVeiculo"),
      Q_Veiculo(monitoramento.db(), "Q_Veiculo"),
      m_(monitoramento) {
    Q_Pedido.setSql(kSqlPedido);
    Q_ValidaClienteRavex.setSql(kSqlValidaClienteRavex);
    Q_ItemPedido.setSql(kSqlItemPedido);
    Q_Peso.setSql(kSqlPeso);
    Q_TipoVeiculo.setSql(kSqlTipoVeiculo);
    Q_Veiculo.setSql(kSqlVeiculo);
}

CadastrosRavex::~CadastrosRavex() = default;

void CadastrosRavex::preparaDoPedido(Query& q) {
    q.close();
    q.setParam("codigo_empresa", Value(static_cast<long long>(m_.vCodigoEmpresa)));
    q.setParam("sequencial_pedido", valorChave(m_.vSequencialPedido));
}

void CadastrosRavex::abreDoPedido(Query& q) {
    preparaDoPedido(q);
    q.open();
}

void CadastrosRavex::abre(Query& q, const char* parametro, double valor) {
    q.close();
    q.setParam(parametro, valorChave(valor));
    q.open();
}

void CadastrosRavex::openQuerys(const std::string& nome) {
    if (nome != "EnviaPedidoRavex" || m_.layoutIntegracao() != "X") {
        return;
    }
    abreDoPedido(Q_Pedido);
    abreCliente();
}

std::vector<Query*> CadastrosRavex::leiturasDoPedido() {
    std::vector<Query*> leituras{&Q_Pedido, &Q_ItemPedido, &Q_Peso};
    for (Query* q : leituras) {
        preparaDoPedido(*q);
    }
    if (m_.layoutIntegracao() != "X") {
        return {};
    }
    return leituras;
}

void CadastrosRavex::abreCliente() {
    abre(Q_ValidaClienteRavex, "codigo_cliente",
         Q_Pedido.isEmpty() ? 0 : Q_Pedido.fieldByName("codigo_cliente").toDouble());
    m_.vCodigoCliente = Q_ValidaClienteRavex.isEmpty()
                            ? 0
                            : Q_ValidaClienteRavex.fieldByName("codigo_cliente").toDouble();
    m_.vSequencialTipoCliente =
        vazio(Q_ValidaClienteRavex, "sequencial_tipo_cliente")
            ? 0
            : Q_ValidaClienteRavex.fieldByName("sequencial_tipo_cliente").toDouble();
}

// ------------------------------------------------------------ orders --

void CadastrosRavex::OperacaoEnviaPedido(const std::string& /*AIntegracao*/, std::int64_t AIdAPI) {
    // The run calls the same few resources for every order.
    const MotorIntegracao::ReusoRegistro reuso(m_);
    Query pedidos(m_.db(), "Q_PedidosSelecao");
    pedidos.setSql(kSqlPedidosDaSelecao);
    pedidos.open();
    std::vector<double> lista;
    for (pedidos.first(); !pedidos.eof(); pedidos.next()) {
        lista.push_back(pedidos.fieldByName("sequencial_pedido").toDouble());
    }
    pedidos.close();
    // The ids and log rows are written while the next request travels; an
    // order is marked sent only once every write before it went through.
    MotorIntegracao::EscritasAdiadas adiadas(m_);
    try {
        for (double pedido : lista) {
            if (!enviaPedido(pedido, AIdAPI)) {
                break;
            }
        }
        adiadas.concluir();
    } catch (const RegistroEmUso& e) {
        // Another planner keeps a row this run must register: the run stops
        // there, red, with what it stored so far kept for the next run.
        m_.exibirLog(e.what(), Cor::Vermelho);
        adiadas.concluir();
    } catch (const platform::db::DbError& e) {
        // An id the database refused, found by whichever statement came
        // next: the failure of the call that got it.
        if (!m_.escritaRecusada(e)) {
            throw;
        }
        m_.encerraComEscritaRecusada(e, adiadas);
    }
}

bool CadastrosRavex::enviaPedido(double pedido, std::int64_t AIdAPI) {
    m_.vSequencialPedido = pedido;
    if (m_.db().heldCount() > kMaxRetidas) {
        m_.enviaEscritasRetidas();
    }
    const std::string numero = textoNumero(pedido);
    m_.exibirLog(QCoreApplication::translate("CadastrosRavex", "Integrando Pedido %1...")
                     .arg(QString::fromStdString(numero))
                     .toStdString(),
                 Cor::Preto);
    // The order, its items and their weights are read with the order's lock
    // (one round trip), then its client.
    const Trava travaPedido(m_, Cadastro::Pedido, pedido, leiturasDoPedido());
    if (Q_Pedido.active()) {
        abreCliente();
    }
    if (Q_Pedido.isEmpty()) {
        // an order of another company, or one deleted since it was ticked
        m_.exibirLog(QCoreApplication::translate("CadastrosRavex",
                                                 "Atenção! Pedido %1 não encontrado na empresa %2")
                         .arg(QString::fromStdString(numero))
                         .arg(m_.vCodigoEmpresa)
                         .toStdString(),
                     Cor::Vermelho);
        return false;
    }
    // The order is read once; each id a step stores is also put into the
    // rows read (guardaLido), where the steps after it take it from.

    // The client's type, unless the client has none.
    if (m_.vSequencialTipoCliente != 0 &&
        vazio(Q_ValidaClienteRavex, "tipo_cliente_integracao_ravex")) {
        const Trava trava(m_, Cadastro::TipoCliente, m_.vSequencialTipoCliente);
        openQuerys("EnviaPedidoRavex");
        if (vazio(Q_ValidaClienteRavex, "tipo_cliente_integracao_ravex") &&
            !enviarGrupoReferencia("enviarGrupoReferencia", AIdAPI)) {
            return false;
        }
    }

    // State and city: the city lookup takes the state id that the state
    // lookup has just stored.
    if (vazio(Q_Pedido, "id_cidade_ravex")) {
        if (vazio(Q_Pedido, "id_uf_ravex") && !ObterEstado("obterEstado", AIdAPI)) {
            return false;
        }
        if (!ObterCidade("obterCidade", AIdAPI)) {
            return false;
        }
    } else {
        m_.exibirLog(
            traduz(QT_TRANSLATE_NOOP("CadastrosRavex", "Cidade e Estado já parametrizados...")),
            Cor::Preto);
    }

    // The client as a reference point: read again under its lock, since
    // another planner may have registered it meanwhile.
    if (vazio(Q_ValidaClienteRavex, "cliente_integracao_ravex")) {
        const Trava trava(m_, Cadastro::Cliente, m_.vCodigoCliente);
        abre(Q_ValidaClienteRavex, "codigo_cliente", m_.vCodigoCliente);
        if (vazio(Q_ValidaClienteRavex, "cliente_integracao_ravex")) {
            if (!enviarPontoReferencia("enviarPontoReferencia", AIdAPI)) {
                return false;
            }
        } else {
            guardaLido(Q_Pedido, "pontoreferenciaid",
                       texto(Q_ValidaClienteRavex, "cliente_integracao_ravex"));
        }
    }

    // The products of the items.
    idsProdutos_.clear();
    if (!Q_ItemPedido.active()) {
        abreDoPedido(Q_ItemPedido);
    }
    for (Q_ItemPedido.first(); !Q_ItemPedido.eof(); Q_ItemPedido.next()) {
        m_.vSequencialProduto = Q_ItemPedido.fieldByName("sequencial_produto").toDouble();
        if (!vazio(Q_ItemPedido, "prod_integracao_ravex") ||
            idsProdutos_.count(m_.vSequencialProduto) > 0) {
            continue;
        }
        const Trava trava(m_, Cadastro::Produto, m_.vSequencialProduto);
        Query registrado(m_.db(), "Q_ProdutoRegistrado");
        registrado.setSql(kSqlProdutoRegistrado);
        registrado.setParam("sequencial_produto", valorChave(m_.vSequencialProduto));
        registrado.open();
        if (vazio(registrado, "id_integracao_ravex")) {
            if (!enviarProdutos("enviarProdutos", AIdAPI)) {
                return false;
            }
        } else {
            idsProdutos_[m_.vSequencialProduto] = texto(registrado, "id_integracao_ravex");
        }
    }

    // The order itself.
    idPedidoRavex_ = texto(Q_Pedido, "ped_integracao_ravex");
    if (idPedidoRavex_.empty() && !enviarPedido("enviarPedido", AIdAPI)) {
        return false;
    }

    // Its items, with the product and order ids stored meanwhile (the
    // item rows read before say which items still lack their own).
    if (!enviarItensPedido("enviarItensPedido", AIdAPI)) {
        return false;
    }
    // Marked and announced only once every write of the order went
    // through: one the database refused raises here instead.
    m_.confirmaEscritas();
    Query marca(m_.db(), "Q_MarcaIntegrado");
    marca.setSql(kSqlMarcaIntegrado);
    marca.setParam("sequencial_pedido", valorChave(pedido));
    marca.execSql();
    m_.exibirLog(QCoreApplication::translate("CadastrosRavex", "Pedido %1 integrado com sucesso...")
                     .arg(QString::fromStdString(numero))
                     .toStdString(),
                 Cor::Verde);
    m_.exibirLog(std::string(36, '.'), Cor::Preto);
    return true;
}

// ----------------------------------------------------------- members --

namespace {

// The failure of a member: its pending description, the red message's
// beginning (the reply and the suffix follow) and how the run ends.
void falhaComo(ChamadaRecurso& c, const char* descricao, const char* prefixo, ModoFalha modo) {
    c.descricaoFalha = descricao;
    c.falhaPrefixo = traduz(prefixo);
    c.modoFalha = modo;
}

ChamadaRecurso chamada(const char* membro, const std::string& ARecurso, std::int64_t AIdAPI) {
    ChamadaRecurso c;
    c.membro = membro;
    c.recurso = ARecurso;
    c.idApi = AIdAPI;
    c.tipoLog = 0;
    c.sucesso = sucessoComId("data");
    c.falhaSufixo =
        traduz(QT_TRANSLATE_NOOP("CadastrosRavex", ", verifique no console de integração"));
    return c;
}

}  // namespace

bool CadastrosRavex::enviarGrupoReferencia(const std::string& ARecurso, std::int64_t AIdAPI) {
    ChamadaRecurso c = chamada("enviarGrupoReferencia", ARecurso, AIdAPI);
    c.mensagemInicio = traduz(QT_TRANSLATE_NOOP("CadastrosRavex", "Enviando Tipo de Cliente..."));
    // The type's own name: every type is registered under its description.
    c.corpo = Json{{"nome", texto(Q_ValidaClienteRavex, "descricao_tipo_cliente")}}.dump();
    std::string idAnterior = texto(Q_ValidaClienteRavex, "tipo_cliente_integracao_ravex");
    c.aoSucesso = [this](const RespostaRecurso& r) {
        executa(m_,
                "update nimbo_fin.tipo_cliente set id_integracao_ravex = :id_integracao_ravex "
                "where sequencial_tipo_cliente = :sequencial_tipo_cliente",
                {{"id_integracao_ravex", Value(r.campo("data"))},
                 {"sequencial_tipo_cliente", valorChave(m_.vSequencialTipoCliente)}});
        guardaLido(Q_ValidaClienteRavex, "tipo_cliente_integracao_ravex", r.campo("data"));
        guardaLido(Q_Pedido, "gruporeferenciaid", r.campo("data"));
        m_.exibirLog(
            traduz(QT_TRANSLATE_NOOP("CadastrosRavex", "Tipo de Cliente enviado com sucesso...")),
            Cor::Verde);
    };
    c.descricaoLog = "Confirmação de Envio do Grupo de Referência Concluído";
    c.chaveLog = [idAnterior](const RespostaRecurso&) { return idAnterior; };
    falhaComo(
        c, "Envio de Grupo de Referência Pendente",
        QT_TRANSLATE_NOOP("CadastrosRavex", "Atenção! Falha no Envio do Grupo de Referência - "),
        ModoFalha::Aborta);
    return m_.chamaRecurso(c);
}

namespace {

// The state and city lookups: a reply that finds nothing is a notice and the
// run goes on; only an error stops it (flag).
void comoBusca(ChamadaRecurso& c, const char* naoEncontrada, MotorIntegracao& m) {
    c.inicioAposChecagem = true;
    c.modoRegistro = ModoFalha::Sinaliza;
    c.modoFalha = ModoFalha::Sinaliza;
    c.metodo = HttpMethod::Get;
    c.corpo = "{}";
    c.sucesso = sucessoComId("id");
    c.aoRecusar = [naoEncontrada, &m](const RespostaRecurso&) {
        m.exibirLog(traduz(naoEncontrada), Cor::Destaque);
        return true;
    };
}

}  // namespace

void CadastrosRavex::guardaLocalizacao(ChamadaRecurso& c, const char* coluna,
                                       const char* mensagem) {
    // The delivery place when the order's state comes from it, else the client.
    const bool doLocal = texto(Q_Pedido, "identificauf") == "localEntrega" &&
                         !vazio(Q_Pedido, "sequencial_local_entrega");
    const std::string sql = doLocal ? std::string("update nimbo_fin.local_entrega set ") + coluna +
                                          " = :id where sequencial_local_entrega = :chave"
                                    : std::string("update nimbo_fin.cliente set ") + coluna +
                                          " = :id where codigo_cliente = :chave";
    const Value chave =
        doLocal ? Q_Pedido.fieldByName("sequencial_local_entrega") : valorChave(m_.vCodigoCliente);
    c.aoSucesso = [this, sql, chave, coluna, mensagem](const RespostaRecurso& r) {
        executa(m_, sql, {{"id", Value(r.campo("id"))}, {"chave", chave}});
        // the order's row takes its state and city from the same place
        guardaLido(Q_Pedido, coluna, r.campo("id"));
        m_.exibirLog(traduz(mensagem), Cor::Verde);
    };
    std::string numero = textoNumero(m_.vSequencialPedido);
    c.chaveLog = [numero](const RespostaRecurso&) { return numero; };
}

bool CadastrosRavex::ObterEstado(const std::string& ARecurso, std::int64_t AIdAPI) {
    ChamadaRecurso c = chamada("ObterEstado", ARecurso, AIdAPI);
    comoBusca(c, QT_TRANSLATE_NOOP("CadastrosRavex", "Estado não encontrada"), m_);
    c.mensagemInicio = traduz(QT_TRANSLATE_NOOP("CadastrosRavex", "Buscando Estado..."));
    const std::string uf = texto(Q_Pedido, "uf");
    c.url = [uf](const std::string& recurso) {
        return substituiMarcadores(recurso, {{":sigla", naUrl(uf)}, {":pais", naUrl("Brasil")}});
    };
    guardaLocalizacao(c, "id_uf_ravex",
                      QT_TRANSLATE_NOOP("CadastrosRavex", "Estado encontrado com sucesso..."));
    c.descricaoLog = "ObterEstado";
    c.descricaoFalha = "Localiza ObterEstado Pendente";
    c.falhaPrefixo =
        traduz(QT_TRANSLATE_NOOP("CadastrosRavex", "Atenção! Falha no ObterEstado - "));
    return m_.chamaRecurso(c);
}

bool CadastrosRavex::ObterCidade(const std::string& ARecurso, std::int64_t AIdAPI) {
    ChamadaRecurso c = chamada("ObterCidade", ARecurso, AIdAPI);
    comoBusca(c, QT_TRANSLATE_NOOP("CadastrosRavex", "Cidade não encontrada"), m_);
    c.mensagemInicio = traduz(QT_TRANSLATE_NOOP("CadastrosRavex", "Buscando Cidade..."));
    const std::string estado = texto(Q_Pedido, "id_uf_ravex");
    const std::string cidade = texto(Q_Pedido, "cidade");
    c.url = [estado, cidade](const std::string& recurso) {
        return substituiMarcadores(recurso,
                                   {{":estadoId", naUrl(estado)}, {":nome", naUrl(cidade)}});
    };
    guardaLocalizacao(c, "id_cidade_ravex",
                      QT_TRANSLATE_NOOP("CadastrosRavex", "Cidade encontrado com sucesso..."));
    c.descricaoLog = "ObterCidade";
    c.descricaoFalha = "Localiza Entrega Pendente";
    c.falhaPrefixo =
        traduz(QT_TRANSLATE_NOOP("CadastrosRavex", "Atenção! Falha no Localiza Entrega - "));
    return m_.chamaRecurso(c);
}

bool CadastrosRavex::enviarPontoReferencia(const std::string& ARecurso, std::int64_t AIdAPI) {
    ChamadaRecurso c = chamada("enviarPontoReferencia", ARecurso, AIdAPI);
    c.mensagemInicio =
        traduz(QT_TRANSLATE_NOOP("CadastrosRavex", "Enviando Ponto de Referencia..."));
    const Query& p = Q_Pedido;
    c.corpo = Json{{"codigo", texto(p, "codigo_cliente")},
                   {"tipoPessoa", "F"},
                   {"cnPjCpf", texto(p, "cgc")},
                   {"numeroIdentificacao", texto(p, "inscricao_estadual")},
                   {"nome", texto(p, "razao_social")},
                   {"telefone", texto(p, "telefone")},
                   {"email", texto(p, "e_mail")},
                   {"contato", texto(p, "contato")},
                   {"endereco", texto(p, "endereco")},
                   {"complemento", ""},
                   {"bairro", texto(p, "bairro")},
                   {"cep", texto(p, "cep")},
                   {"latitude", texto(p, "latitude")},
                   {"longitude", texto(p, "longitude")},
                   {"grupoReferenciaId", texto(p, "gruporeferenciaid")},
                   {"cidadeId", texto(p, "id_cidade_ravex")}}
                  .dump();
    c.aoSucesso = [this](const RespostaRecurso& r) {
        executa(m_,
                "update nimbo_fin.cliente set id_integracao_ravex = :id_integracao_ravex "
                "where codigo_cliente = :codigo_cliente",
                {{"id_integracao_ravex", Value(r.campo("data"))},
                 {"codigo_cliente", valorChave(m_.vCodigoCliente)}});
        guardaLido(Q_ValidaClienteRavex, "cliente_integracao_ravex", r.campo("data"));
        guardaLido(Q_Pedido, "pontoreferenciaid", r.campo("data"));
        m_.exibirLog(traduz(QT_TRANSLATE_NOOP("CadastrosRavex",
                                              "Ponto de Referência enviado com sucesso...")),
                     Cor::Verde);
    };
    c.descricaoLog = "Envio de Ponto de Referência Concluído";
    c.chaveLog = [](const RespostaRecurso& r) { return r.campo("data"); };
    falhaComo(
        c, "Envio de Ponto de Referência Pendente",
        QT_TRANSLATE_NOOP("CadastrosRavex", "Atenção! Falha no Envio do Ponto de Referência - "),
        ModoFalha::Aborta);
    return m_.chamaRecurso(c);
}

bool CadastrosRavex::enviarProdutos(const std::string& ARecurso, std::int64_t AIdAPI) {
    ChamadaRecurso c = chamada("enviarProdutos", ARecurso, AIdAPI);
    std::string produto = textoNumero(m_.vSequencialProduto);
    c.mensagemInicio = QCoreApplication::translate("CadastrosRavex", "Enviando Produto: %1")
                           .arg(QString::fromStdString(produto))
                           .toStdString();
    const Query& i = Q_ItemPedido;
    c.corpo = Json{{"codigo", texto(i, "codigo_produto")},
                   {"descricao", texto(i, "descricao")},
                   {"unidade", texto(i, "unidade_medida_indea")},
                   {"pesoLiquido", texto(i, "peso_liquido")},
                   {"pesoBruto", texto(i, "peso_bruto")}}
                  .dump();
    c.aoSucesso = [this, produto](const RespostaRecurso& r) {
        executa(m_,
                "update nimbo_ven.produto set id_integracao_ravex = :id_integracao_ravex "
                "where sequencial_produto = :sequencial_produto",
                {{"id_integracao_ravex", Value(r.campo("data"))},
                 {"sequencial_produto", valorChave(m_.vSequencialProduto)}});
        idsProdutos_[m_.vSequencialProduto] = r.campo("data");
        m_.exibirLog(
            QCoreApplication::translate("CadastrosRavex", "Produto: %1 enviado com sucesso!")
                .arg(QString::fromStdString(produto))
                .toStdString(),
            Cor::Verde);
    };
    c.descricaoLog = "Envio de Produto Concluído";
    c.chaveLog = [produto](const RespostaRecurso&) { return produto; };
    falhaComo(c, "Envio de Produto Pendente",
              QT_TRANSLATE_NOOP("CadastrosRavex", "Atenção! Falha no Envio do Produto - "),
              ModoFalha::Para);
    return m_.chamaRecurso(c);
}

bool CadastrosRavex::enviarPedido(const std::string& ARecurso, std::int64_t AIdAPI) {
    ChamadaRecurso c = chamada("enviarPedido", ARecurso, AIdAPI);
    c.mensagemInicio = traduz(QT_TRANSLATE_NOOP("CadastrosRavex", "Enviando Pedido"));
    if (!Q_Peso.active()) {
        abreDoPedido(Q_Peso);
    }
    // The whole order's weight (the same on every row of the weights).
    const std::string peso = ponto(Q_Peso, "peso_bruto_pedido");
    if (!m_.Q_Parametros.active()) {
        m_.abreParametros();
    }
    const Query& p = Q_Pedido;
    c.corpo =
        Json{{"numero", texto(p, "sequencial_pedido")},
             {"estimativaEntrega",
              p.isEmpty() ? std::string() : valorIso(p.fieldByName("data_entrega"))},
             {"dataPedido", p.isEmpty() ? std::string() : valorIso(p.fieldByName("data_emissao"))},
             {"pesoBruto", peso},
             {"pesoLiquido", peso},
             {"valorPedido", ponto(p, "valor")},
             {"observacoes", texto(p, "observacao")},
             {"unidadeId", texto(m_.Q_Parametros, "id_empresa_ravex")},
             {"pontoReferenciaId", texto(p, "pontoreferenciaid")}}
            .dump();
    c.aoSucesso = [this](const RespostaRecurso& r) {
        executa(m_,
                "update nimbo_ven.pedido set id_integracao_ravex = :id_integracao_ravex "
                "where sequencial_pedido = :sequencial_pedido",
                {{"id_integracao_ravex", Value(r.campo("data"))},
                 {"sequencial_pedido", valorChave(m_.vSequencialPedido)}});
        idPedidoRavex_ = r.campo("data");
    };
    c.descricaoLog = "Confirmação de Envio do Pedido Concluído";
    c.chaveLog = [](const RespostaRecurso& r) { return r.campo("data"); };
    falhaComo(c, "Envio de Pedido Pendente",
              QT_TRANSLATE_NOOP("CadastrosRavex", "Atenção! Falha no Envio do Pedido - "),
              ModoFalha::Para);
    c.falhaSufixo =
        traduz(QT_TRANSLATE_NOOP("CadastrosRavex", ", verique no console de integração"));
    return m_.chamaRecurso(c);
}

bool CadastrosRavex::enviarItensPedido(const std::string& ARecurso, std::int64_t AIdAPI) {
    const Query& i = Q_ItemPedido;
    const std::string idPedido =
        idPedidoRavex_.empty() ? texto(i, "ped_integracao_ravex") : idPedidoRavex_;
    std::vector<ChamadaRecurso> chamadas;
    for (Q_ItemPedido.first(); !Q_ItemPedido.eof(); Q_ItemPedido.next()) {
        if (!vazio(i, "item_integracao_ravex")) {
            continue;
        }
        const double sequencial = i.fieldByName("sequencial_item_pedido").toDouble();
        m_.vSequencialItemPedido = sequencial;
        ChamadaRecurso c = chamada("enviarItensPedido", ARecurso, AIdAPI);
        std::string item = textoNumero(sequencial);
        c.mensagemInicio = QCoreApplication::translate("CadastrosRavex", "Enviando Item: %1")
                               .arg(QString::fromStdString(item))
                               .toStdString();
        std::string produtoId = texto(i, "prod_integracao_ravex");
        if (produtoId.empty()) {
            const auto it = idsProdutos_.find(i.fieldByName("sequencial_produto").toDouble());
            produtoId = it == idsProdutos_.end() ? std::string() : it->second;
        }
        c.url = [idPedido](const std::string& recurso) {
            return substituiMarcadores(recurso, {{":id_pedido", naUrl(idPedido)}});
        };
        c.corpo = Json{{"quantidade", texto(i, "quantidade")},
                       {"valorUnitario", ponto(i, "valor_unitario")},
                       {"produtoId", produtoId}}
                      .dump();
        c.aoSucesso = [this, item, sequencial](const RespostaRecurso& r) {
            executa(m_,
                    "update nimbo_ven.item_pedido set id_integracao_ravex = :id_integracao_ravex "
                    "where sequencial_item_pedido = :sequencial_item_pedido",
                    {{"id_integracao_ravex", Value(r.campo("data"))},
                     {"sequencial_item_pedido", valorChave(sequencial)}});
            m_.exibirLog(QCoreApplication::translate("CadastrosRavex",
                                                     "Itens do Pedido: %1 enviado com sucesso...")
                             .arg(QString::fromStdString(item))
                             .toStdString(),
                         Cor::Verde);
        };
        c.descricaoLog = "Confirmação de Envio de Itens do Pedido Concluído";
        c.chaveLog = [item](const RespostaRecurso&) { return item; };
        falhaComo(
            c, "Envio de Itens do Pedido Pendente",
            QT_TRANSLATE_NOOP("CadastrosRavex", "Atenção! Falha no Envio de Itens do Pedido - "),
            ModoFalha::Para);
        chamadas.push_back(std::move(c));
    }
    // The items of an order do not depend on one another: they travel
    // together, and every id that came back is stored, each with its own
    // statement, also those of the items after one that failed.
    return m_.chamaRecursosJuntos(chamadas, kItensEmVoo);
}

// ---------------------------------------------------------- vehicles --

void CadastrosRavex::OperacaoEnviaCarga(const std::string& /*AIntegracao*/, std::int64_t AIdAPI) {
    const double veiculo = static_cast<double>(m_.vCodigoEquipamento);
    const Trava travaVeiculo(m_, Cadastro::Veiculo, veiculo);
    abre(Q_Veiculo, "codigo_equipamento", veiculo);
    if (Q_Veiculo.isEmpty()) {
        m_.exibirLog(
            QCoreApplication::translate("CadastrosRavex", "Atenção! Veículo %1 não encontrado")
                .arg(m_.vCodigoEquipamento)
                .toStdString(),
            Cor::Vermelho);
        return;
    }
    abre(Q_TipoVeiculo, "codigo_equipamento", veiculo);
    if (!Q_TipoVeiculo.isEmpty() && vazio(Q_TipoVeiculo, "id_integracao_ravex")) {
        const Trava trava(m_, Cadastro::TipoVeiculo,
                          Q_TipoVeiculo.fieldByName("codigo_tipo").toDouble());
        abre(Q_TipoVeiculo, "codigo_equipamento", veiculo);
        if (vazio(Q_TipoVeiculo, "id_integracao_ravex") &&
            !enviarTipoVeiculo("enviarTipoVeiculo", AIdAPI)) {
            return;
        }
    }

    abre(Q_Veiculo, "codigo_equipamento", veiculo);
    m_.vExisteTransportadora = false;
    if (!vazio(Q_Veiculo, "cnpj_cpf")) {
        if (localizarTransportadora("localizarTransportadora", AIdAPI) &&
            !m_.vExisteTransportadora) {
            m_.exibirLog(
                traduz(QT_TRANSLATE_NOOP("CadastrosRavex", "Transportadora não localizada")),
                Cor::Destaque);
        }
        // The vehicle goes with the carrier id just stored.
        abre(Q_Veiculo, "codigo_equipamento", veiculo);
    }
    if (vazio(Q_Veiculo, "equipamentoid")) {
        enviarVeiculoRavex("enviarVeiculo", AIdAPI);
    }
}

bool CadastrosRavex::enviarTipoVeiculo(const std::string& ARecurso, std::int64_t AIdAPI) {
    ChamadaRecurso c = chamada("enviarTipoVeiculo", ARecurso, AIdAPI);
    c.mensagemInicio = traduz(QT_TRANSLATE_NOOP("CadastrosRavex", "Enviando Tipo Veículo..."));
    const Query& t = Q_TipoVeiculo;
    c.corpo = Json{{"nome", texto(t, "nome")},
                   {"peso", texto(t, "peso")},
                   {"cubagem", texto(t, "cubagem")},
                   {"tara", texto(t, "tara")},
                   {"descricao", ""},
                   {"ehCavalo", false}}
                  .dump();
    const Value tipo = t.isEmpty() ? Value() : t.fieldByName("codigo_tipo");
    c.aoSucesso = [this, tipo](const RespostaRecurso& r) {
        executa(m_,
                "update nimbo_fro.tipo_frota set id_integracao_ravex = :id_integracao_ravex "
                "where codigo_tipo = :codigo_tipo",
                {{"id_integracao_ravex", Value(r.campo("data"))}, {"codigo_tipo", tipo}});
        m_.exibirLog(
            traduz(QT_TRANSLATE_NOOP("CadastrosRavex", "Tipo Veículo enviado com sucesso...")),
            Cor::Verde);
    };
    c.descricaoLog = "Envio de Tipo Veículo Concluído";
    std::string chave = texto(t, "codigo_tipo");
    c.chaveLog = [chave](const RespostaRecurso&) { return chave; };
    falhaComo(c, "Envio de Tipo Veículo Pendente",
              QT_TRANSLATE_NOOP("CadastrosRavex", "Atenção! Falha no Envio do Tipo Veículo - "),
              ModoFalha::Aborta);
    return m_.chamaRecurso(c);
}

bool CadastrosRavex::localizarTransportadora(const std::string& ARecurso, std::int64_t AIdAPI) {
    ChamadaRecurso c = chamada("localizarTransportadora", ARecurso, AIdAPI);
    c.mensagemInicio = traduz(QT_TRANSLATE_NOOP("CadastrosRavex", "Localizando Transportadora..."));
    // The document's digits: a formatted CNPJ's "/" would end the path.
    std::string documento;
    for (char ch : texto(Q_Veiculo, "cnpj_cpf")) {
        if (ch >= '0' && ch <= '9') {
            documento += ch;
        }
    }
    c.url = [documento](const std::string& recurso) { return recurso + naUrl(documento); };
    c.metodo = HttpMethod::Get;
    c.corpo = "{}";
    c.sucesso = sucessoComId("id");
    const Value proprietario =
        Q_Veiculo.isEmpty() ? Value() : Q_Veiculo.fieldByName("codigo_proprietario");
    const std::string chave = texto(Q_Veiculo, "codigo_proprietario");
    // The log row's description is the carrier's id: written here, after the
    // update and the message.
    c.gravaLog = false;
    c.aoSucesso = [this, proprietario, chave, recurso = c.recurso, corpo = c.corpo,
                   idApi = c.idApi](const RespostaRecurso& r) {
        m_.vExisteTransportadora = true;
        const std::string id = r.campo("id");
        executa(m_,
                "update nimbo_fro.proprietario set id_integracao_ravex = :id_integracao_ravex "
                "where codigo_proprietario = :codigo_proprietario",
                {{"id_integracao_ravex", Value(id)}, {"codigo_proprietario", proprietario}});
        m_.exibirLog(traduz(QT_TRANSLATE_NOOP("CadastrosRavex",
                                              "Atualização Transportadora enviado com sucesso...")),
                     Cor::Verde);
        m_.gravaLogIntegracao(recurso, 0, id, r.texto, corpo, chave, m_.vStatusCode, idApi);
    };
    c.aoRecusar = [this](const RespostaRecurso&) {
        m_.vExisteTransportadora = false;
        return true;
    };
    falhaComo(
        c, "Consulta de Transportadora Pendente",
        QT_TRANSLATE_NOOP("CadastrosRavex", "Atenção! Falha na Consulta da Transportadora - "),
        ModoFalha::Aborta);
    return m_.chamaRecurso(c);
}

bool CadastrosRavex::enviarVeiculoRavex(const std::string& ARecurso, std::int64_t AIdAPI) {
    ChamadaRecurso c = chamada("enviarVeiculoRavex", ARecurso, AIdAPI);
    c.mensagemInicio = traduz(QT_TRANSLATE_NOOP("CadastrosRavex", "Enviando Veículo"));
    const Query& v = Q_Veiculo;
    c.corpo = Json{
        {"transportadoraId", texto(v, "transportadorid")},
        {"tipoVeiculoId", texto(v, "tipoveiculoid")},
        {"frota", texto(v, "frota")},
        {"placa", texto(v, "placa")},
        {"peso", ponto(v, "peso")},
        {"cubagem", texto(v, "cubagem")},
        {"tara", ponto(v, "tara")},
        {"eixos", texto(v, "tipo_rodado")},
        {"spot", false},
        {"estrangeiro",
         false}}.dump();
    const Value equipamento = v.isEmpty() ? Value() : v.fieldByName("codigo_equipamento");
    const std::string chave = texto(v, "codigo_equipamento");
    c.gravaLog = false;
    c.aoSucesso = [this, equipamento, chave, recurso = c.recurso, corpo = c.corpo,
                   idApi = c.idApi](const RespostaRecurso& r) {
        const std::string id = r.campo("data");
        executa(m_,
                "update nimbo_fro.equipamento set id_integracao_ravex = :id_integracao_ravex "
                "where codigo_equipamento = :codigo_equipamento",
                {{"id_integracao_ravex", Value(id)}, {"codigo_equipamento", equipamento}});
        m_.exibirLog(traduz(QT_TRANSLATE_NOOP("CadastrosRavex", "Veículo enviado com sucesso...")),
                     Cor::Verde);
        m_.gravaLogIntegracao(recurso, 0, id, r.texto, corpo, chave, m_.vStatusCode, idApi);
    };
    falhaComo(c, "Envio de Veículo Pendente",
              QT_TRANSLATE_NOOP("CadastrosRavex", "Atenção! Falha no Envio do Veículo - "),
              ModoFalha::Aborta);
    return m_.chamaRecurso(c);
}

// ------------------------------------------------------------ chains --

void ligaCadastrosRavex(CadeiasServico& cadeias, MonitoramentoViagens& monitoramento) {
    auto cadastros = std::make_shared<CadastrosRavex>(monitoramento);
    cadeias.enviaPedidos = [cadastros](const std::string& AIntegracao, std::int64_t AIdAPI) {
        cadastros->OperacaoEnviaPedido(AIntegracao, AIdAPI);
    };
    cadeias.enviaCarga = [cadastros](const std::string& AIntegracao, std::int64_t AIdAPI) {
        cadastros->OperacaoEnviaCarga(AIntegracao, AIdAPI);
    };
}

}  // namespace integracao
