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
        : Trava(m, cadastro, chave, nullptr) {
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
    // The lock only when it is free now: none when another session holds it.
    static std::unique_ptr<Trava> tenta(MonitoramentoViagens& m, Cadastro cadastro, double chave,
                                        const std::vector<Query*>& leituras) {
        std::unique_ptr<Trava> t(new Trava(m, cadastro, chave, nullptr));
        if (!t->trava(true, leituras)) {
            t->tomada_ = false;
            return nullptr;
        }
        return t;
    }
    ~Trava() {
        if (!tomada_) {
            return;
        }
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
    Trava(MonitoramentoViagens& m, Cadastro cadastro, double chave, std::nullptr_t)
        : m_(m),
          classe_(static_cast<long long>(kClasseTravas + static_cast<int>(cadastro))),
          chave_(valorChave(chave)) {}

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
    bool tomada_ = true;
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

// ----------------------------------------------------------- members --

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

// ------------------------------------------------------------ orders --

// One order of a leva: its own reads (taken with its lock), the lines of its
// log, gathered and shown together once the leva is done, and its lock.
struct PedidoDaLeva {
    PedidoDaLeva(MonitoramentoViagens& m, double pedido)
        : Q_Pedido(m.db(), "Q_Pedido"),
          Q_ValidaClienteRavex(m.db(), "Q_ValidaClienteRavex"),
          Q_ItemPedido(m.db(), "Q_ItemPedido"),
          Q_Peso(m.db(), "Q_Peso"),
          sequencial(pedido),
          numero(textoNumero(pedido)) {
        Q_Pedido.setSql(kSqlPedido);
        Q_ValidaClienteRavex.setSql(kSqlValidaClienteRavex);
        Q_ItemPedido.setSql(kSqlItemPedido);
        Q_Peso.setSql(kSqlPeso);
    }

    // (codigo_empresa, sequencial_pedido): the order with its client (or the
    // client it ships to), delivery place and the ids already registered.
    Query Q_Pedido;
    // (codigo_cliente): the client's type and both Ravex ids.
    Query Q_ValidaClienteRavex;
    // (codigo_empresa, sequencial_pedido): the order's items and products.
    Query Q_ItemPedido;
    // (codigo_empresa, sequencial_pedido): weights per product of the order.
    Query Q_Peso;

    double sequencial;
    std::string numero;
    double codigoCliente = 0;
    double tipoCliente = 0;
    std::string idPedidoRavex;
    // Items still without their id once the items went.
    int itensSemId = 0;
    // Some request of the run was this order's own.
    bool enviouAlgo = false;
    // Marked sent by the run.
    bool concluido = false;
    std::vector<LinhaLog> log;
    std::unique_ptr<Trava> trava;
};

// What a run did with the orders it took: integrated by it, found
// integrated already, not completed.
struct Contagem {
    int enviados = 0;
    int jaIntegrados = 0;
    int falhos = 0;
};

// The orders of a run sent together. Once it is done, whatever ended it,
// the lines of each order are shown, order after order, and its orders
// counted.
struct Leva {
    Leva(MotorIntegracao& m, Contagem& contagem) : m_(m), contagem_(contagem) {}
    ~Leva() {
        for (const auto& p : pedidos) {
            m_.publicaLog(p->log);
            ++(!p->concluido   ? contagem_.falhos
               : p->enviouAlgo ? contagem_.enviados
                               : contagem_.jaIntegrados);
        }
        if (naoEncontrado) {
            m_.publicaLog(naoEncontrado->log);
            ++contagem_.falhos;
        }
    }
    Leva(const Leva&) = delete;
    Leva& operator=(const Leva&) = delete;

    std::vector<std::unique_ptr<PedidoDaLeva>> pedidos;
    // An order not found ends the leva and the run; it sends nothing.
    std::unique_ptr<PedidoDaLeva> naoEncontrado;
    // The products registered during it (an order listing one product that
    // another order of the leva registered sends it once).
    std::map<double, std::string> idsProdutos;

private:
    MotorIntegracao& m_;
    Contagem& contagem_;
};

// The row whose state and city the lookups fill: the order's delivery place
// when the order's state comes from it, else its client.
struct Local {
    bool doLocal = false;
    double chave = 0;
    bool operator<(const Local& o) const {
        return doLocal != o.doLocal ? doLocal < o.doLocal : chave < o.chave;
    }
};

// "Envia Pedido" over the orders of the selection, in levas of
// pedidosSimultaneos orders. Orders depend on one another only through what
// they register on the way (the client's type, state, city and the client,
// the products): in a leva each of those is sent once, for the first order
// that needs it, and the others take its id. Each kind goes for the whole
// leva at once (chamaRecursosJuntos): the types, the states, the cities, the
// clients, the products, the orders, then their items. Every reply is judged
// and its id stored with its log row as one order alone would.
//
// A failure ends the run after its leva: what the leva stored stays, its
// orders whose items all went are marked, and the next run resumes the
// others. A stop asked between levas ends the run there.
class EnvioPedidos {
public:
    EnvioPedidos(MonitoramentoViagens& m, std::int64_t idApi, std::vector<double> pedidos)
        : m_(m),
          idApi_(idApi),
          pedidos_(std::move(pedidos)),
          simultaneos_(static_cast<std::size_t>(std::max(1, m.pedidosSimultaneos))) {}

    void executaEnvio();

private:
    // The next orders, each read with its lock; false when the run ends with
    // this leva (an order not found).
    bool formaLeva(Leva& leva);
    bool enviaLeva(Leva& leva);
    bool enviaTipos(Leva& leva);
    bool buscaLocais(Leva& leva, bool estado);
    bool enviaClientes(Leva& leva);
    bool enviaProdutos(Leva& leva);
    bool enviaPedidos(Leva& leva);
    bool enviaItens(Leva& leva);
    // Marks the orders whose items all went; true when all of them were.
    bool marcaConcluidos(Leva& leva);
    void resumo();

    // The resource calls of the orders, each for the first order of the
    // group that shares it.
    ChamadaRecurso enviarGrupoReferencia(const std::vector<PedidoDaLeva*>& grupo,
                                         const std::string& ARecurso);
    ChamadaRecurso ObterEstado(const std::vector<PedidoDaLeva*>& grupo,
                               const std::string& ARecurso);
    ChamadaRecurso ObterCidade(const std::vector<PedidoDaLeva*>& grupo,
                               const std::string& ARecurso);
    ChamadaRecurso enviarPontoReferencia(const std::vector<PedidoDaLeva*>& grupo,
                                         const std::string& ARecurso);
    ChamadaRecurso enviarProdutos(PedidoDaLeva& p, Leva& leva, const std::string& ARecurso);
    ChamadaRecurso enviarPedido(PedidoDaLeva& p, const std::string& ARecurso);
    ChamadaRecurso enviarItensPedido(PedidoDaLeva& p, Leva& leva, const std::string& ARecurso);

    void guardaLocalizacao(ChamadaRecurso& c, const std::vector<PedidoDaLeva*>& grupo,
                           const char* coluna, const char* mensagem);
    Local local(const PedidoDaLeva& p) const;
    void escreve(PedidoDaLeva& p, const std::string& texto, Cor cor);
    void prepara(Query& q, PedidoDaLeva& p);
    void abreCliente(PedidoDaLeva& p);
    static void prepara(Query& q, const char* parametro, double valor);

    MonitoramentoViagens& m_;
    std::int64_t idApi_;
    std::vector<double> pedidos_;
    std::size_t simultaneos_;
    std::size_t proximo_ = 0;
    Contagem contagem_;
};

void EnvioPedidos::escreve(PedidoDaLeva& p, const std::string& texto, Cor cor) {
    const MotorIntegracao::LogDesviado desvio(m_, &p.log);
    m_.exibirLog(texto, cor);
}

void EnvioPedidos::prepara(Query& q, PedidoDaLeva& p) {
    q.close();
    q.setParam("codigo_empresa", Value(static_cast<long long>(m_.vCodigoEmpresa)));
    q.setParam("sequencial_pedido", valorChave(p.sequencial));
}

void EnvioPedidos::prepara(Query& q, const char* parametro, double valor) {
    q.close();
    q.setParam(parametro, valorChave(valor));
}

void EnvioPedidos::abreCliente(PedidoDaLeva& p) {
    prepara(p.Q_ValidaClienteRavex, "codigo_cliente",
            p.Q_Pedido.isEmpty() ? 0 : p.Q_Pedido.fieldByName("codigo_cliente").toDouble());
    p.Q_ValidaClienteRavex.open();
    const Query& c = p.Q_ValidaClienteRavex;
    p.codigoCliente = c.isEmpty() ? 0 : c.fieldByName("codigo_cliente").toDouble();
    p.tipoCliente = vazio(c, "sequencial_tipo_cliente")
                        ? 0
                        : c.fieldByName("sequencial_tipo_cliente").toDouble();
}

Local EnvioPedidos::local(const PedidoDaLeva& p) const {
    const Query& q = p.Q_Pedido;
    if (texto(q, "identificauf") == "localEntrega" && !vazio(q, "sequencial_local_entrega")) {
        return {true, q.fieldByName("sequencial_local_entrega").toDouble()};
    }
    return {false, p.codigoCliente};
}

void EnvioPedidos::executaEnvio() {
    // The run calls the same few resources for every order.
    const MotorIntegracao::ReusoRegistro reuso(m_);
    MotorIntegracao::AndamentoEmCurso andamento(m_, static_cast<int>(pedidos_.size()));
    // The ids and log rows are written while the next requests travel; an
    // order is marked sent only once every write before it went through.
    MotorIntegracao::EscritasAdiadas adiadas(m_);
    try {
        try {
            bool segue = true;
            while (segue && proximo_ < pedidos_.size() && !m_.cancelado()) {
                if (m_.db().heldCount() > kMaxRetidas) {
                    m_.enviaEscritasRetidas();
                }
                int feitos = 0;
                {
                    Leva leva(m_, contagem_);
                    segue = formaLeva(leva);
                    segue = enviaLeva(leva) && segue;
                    feitos = static_cast<int>(leva.pedidos.size()) + (leva.naoEncontrado ? 1 : 0);
                }
                // counted once the leva's lines are shown
                andamento.avanca(feitos);
            }
            adiadas.concluir();
        } catch (const RegistroEmUso& e) {
            // Another planner keeps a row this run must register: the run
            // stops there, red, with what it stored so far kept for the next
            // run.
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
    } catch (...) {
        resumo();
        throw;
    }
    resumo();
}

void EnvioPedidos::resumo() {
    const Contagem& c = contagem_;
    const int restantes =
        static_cast<int>(pedidos_.size()) - c.enviados - c.jaIntegrados - c.falhos;
    const bool parado = m_.cancelado() && restantes > 0;
    const char* texto =
        parado ? QT_TRANSLATE_NOOP("CadastrosRavex",
                                   "Envio interrompido pelo usuário: %1 pedido(s) enviado(s), %2 "
                                   "já integrado(s), %3 com falha, %4 não processado(s); a "
                                   "próxima execução continua deles.")
               : QT_TRANSLATE_NOOP("CadastrosRavex",
                                   "Envio encerrado: %1 pedido(s) enviado(s), %2 já "
                                   "integrado(s), %3 com falha, %4 não processado(s).");
    m_.exibirLog(QCoreApplication::translate("CadastrosRavex", texto)
                     .arg(c.enviados)
                     .arg(c.jaIntegrados)
                     .arg(c.falhos)
                     .arg(restantes)
                     .toStdString(),
                 parado ? Cor::Destaque : Cor::Preto);
}

bool EnvioPedidos::formaLeva(Leva& leva) {
    while (proximo_ < pedidos_.size() && leva.pedidos.size() < simultaneos_) {
        auto p = std::make_unique<PedidoDaLeva>(m_, pedidos_[proximo_]);
        m_.vSequencialPedido = p->sequencial;
        escreve(*p,
                QCoreApplication::translate("CadastrosRavex", "Integrando Pedido %1...")
                    .arg(QString::fromStdString(p->numero))
                    .toStdString(),
                Cor::Preto);
        // The order, its items and their weights are read with the order's
        // lock (one round trip), then its client.
        std::vector<Query*> leituras;
        if (m_.layoutIntegracao() == "X") {
            leituras = {&p->Q_Pedido, &p->Q_ItemPedido, &p->Q_Peso};
            for (Query* q : leituras) {
                prepara(*q, *p);
            }
        }
        if (leva.pedidos.empty()) {
            p->trava = std::make_unique<Trava>(m_, Cadastro::Pedido, p->sequencial, leituras);
        } else {
            // An order another planner holds starts the next leva, which
            // waits for it holding nothing: that planner may be waiting for
            // an order of this leva.
            p->trava = Trava::tenta(m_, Cadastro::Pedido, p->sequencial, leituras);
            if (!p->trava) {
                return true;
            }
        }
        ++proximo_;
        if (p->Q_Pedido.active()) {
            abreCliente(*p);
        }
        const bool achado = !p->Q_Pedido.isEmpty();
        if (!achado) {
            // an order of another company, or one deleted since it was ticked
            escreve(*p,
                    QCoreApplication::translate("CadastrosRavex",
                                                "Atenção! Pedido %1 não encontrado na empresa %2")
                        .arg(QString::fromStdString(p->numero))
                        .arg(m_.vCodigoEmpresa)
                        .toStdString(),
                    Cor::Vermelho);
            leva.naoEncontrado = std::move(p);
            return false;
        }
        leva.pedidos.push_back(std::move(p));
    }
    return true;
}

bool EnvioPedidos::enviaLeva(Leva& leva) {
    if (leva.pedidos.empty()) {
        return true;
    }
    // Each kind needs the ids the kinds before it stored; the items' failure
    // still lets the orders whose items all went be marked.
    const bool antesDosItens = enviaTipos(leva) && buscaLocais(leva, true) &&
                               buscaLocais(leva, false) && enviaClientes(leva) &&
                               enviaProdutos(leva) && enviaPedidos(leva);
    if (!antesDosItens) {
        return false;
    }
    const bool itens = enviaItens(leva);
    return marcaConcluidos(leva) && itens;
}

bool EnvioPedidos::enviaTipos(Leva& leva) {
    // The client types without their id, each with the orders of its clients.
    std::map<double, std::vector<PedidoDaLeva*>> porTipo;
    for (const auto& p : leva.pedidos) {
        if (p->tipoCliente != 0 &&
            vazio(p->Q_ValidaClienteRavex, "tipo_cliente_integracao_ravex")) {
            porTipo[p->tipoCliente].push_back(p.get());
        }
    }
    // Each type read again under its lock, since another planner may have
    // registered it meanwhile (locks taken in the keys' order).
    std::vector<std::unique_ptr<Trava>> travas;
    std::vector<ChamadaRecurso> chamadas;
    for (const auto& [tipo, grupo] : porTipo) {
        PedidoDaLeva& primeiro = *grupo.front();
        prepara(primeiro.Q_ValidaClienteRavex, "codigo_cliente", primeiro.codigoCliente);
        travas.push_back(std::make_unique<Trava>(
            m_, Cadastro::TipoCliente, tipo, std::vector<Query*>{&primeiro.Q_ValidaClienteRavex}));
        const std::string id =
            texto(primeiro.Q_ValidaClienteRavex, "tipo_cliente_integracao_ravex");
        if (id.empty()) {
            chamadas.push_back(enviarGrupoReferencia(grupo, "enviarGrupoReferencia"));
        }
        for (PedidoDaLeva* p : grupo) {
            if (!id.empty()) {
                guardaLido(p->Q_ValidaClienteRavex, "tipo_cliente_integracao_ravex", id);
                guardaLido(p->Q_Pedido, "gruporeferenciaid", id);
            }
        }
    }
    return m_.chamaRecursosJuntos(chamadas, static_cast<int>(simultaneos_));
}

bool EnvioPedidos::buscaLocais(Leva& leva, bool estado) {
    // The rows still without the state (or the city), each with its orders.
    std::map<Local, std::vector<PedidoDaLeva*>> porLocal;
    for (const auto& p : leva.pedidos) {
        const bool semCidade = vazio(p->Q_Pedido, "id_cidade_ravex");
        if (estado && !semCidade) {
            escreve(
                *p,
                traduz(QT_TRANSLATE_NOOP("CadastrosRavex", "Cidade e Estado já parametrizados...")),
                Cor::Preto);
        }
        if (semCidade && (!estado || vazio(p->Q_Pedido, "id_uf_ravex"))) {
            porLocal[local(*p)].push_back(p.get());
        }
    }
    std::vector<ChamadaRecurso> chamadas;
    chamadas.reserve(porLocal.size());
    for (const auto& [onde, grupo] : porLocal) {
        chamadas.push_back(estado ? ObterEstado(grupo, "obterEstado")
                                  : ObterCidade(grupo, "obterCidade"));
    }
    if (!m_.chamaRecursosJuntos(chamadas, static_cast<int>(simultaneos_))) {
        return false;
    }
    // The other orders of a row found by the first one's lookup.
    if (!estado) {
        for (const auto& [onde, grupo] : porLocal) {
            for (std::size_t i = 1; i < grupo.size(); ++i) {
                if (!vazio(grupo[i]->Q_Pedido, "id_cidade_ravex")) {
                    escreve(*grupo[i],
                            traduz(QT_TRANSLATE_NOOP("CadastrosRavex",
                                                     "Cidade e Estado já parametrizados...")),
                            Cor::Preto);
                }
            }
        }
    }
    return true;
}

bool EnvioPedidos::enviaClientes(Leva& leva) {
    std::map<double, std::vector<PedidoDaLeva*>> porCliente;
    for (const auto& p : leva.pedidos) {
        if (vazio(p->Q_ValidaClienteRavex, "cliente_integracao_ravex")) {
            porCliente[p->codigoCliente].push_back(p.get());
        }
    }
    // The client as a reference point: read again under its lock, since
    // another planner may have registered it meanwhile.
    std::vector<std::unique_ptr<Trava>> travas;
    std::vector<ChamadaRecurso> chamadas;
    for (const auto& [cliente, grupo] : porCliente) {
        PedidoDaLeva& primeiro = *grupo.front();
        prepara(primeiro.Q_ValidaClienteRavex, "codigo_cliente", cliente);
        travas.push_back(std::make_unique<Trava>(
            m_, Cadastro::Cliente, cliente, std::vector<Query*>{&primeiro.Q_ValidaClienteRavex}));
        const std::string id = texto(primeiro.Q_ValidaClienteRavex, "cliente_integracao_ravex");
        if (id.empty()) {
            chamadas.push_back(enviarPontoReferencia(grupo, "enviarPontoReferencia"));
        } else {
            for (PedidoDaLeva* p : grupo) {
                guardaLido(p->Q_Pedido, "pontoreferenciaid", id);
            }
        }
    }
    return m_.chamaRecursosJuntos(chamadas, static_cast<int>(simultaneos_));
}

bool EnvioPedidos::enviaProdutos(Leva& leva) {
    // The products without their id, each for the first order that lists it.
    std::map<double, std::pair<PedidoDaLeva*, int>> semId;
    for (const auto& p : leva.pedidos) {
        Query& i = p->Q_ItemPedido;
        if (!i.active()) {
            prepara(i, *p);
            i.open();
        }
        for (i.first(); !i.eof(); i.next()) {
            if (vazio(i, "prod_integracao_ravex")) {
                semId.emplace(i.fieldByName("sequencial_produto").toDouble(),
                              std::make_pair(p.get(), i.recNo()));
            }
        }
    }
    // Each product read again under its lock.
    std::vector<std::unique_ptr<Trava>> travas;
    std::vector<ChamadaRecurso> chamadas;
    for (const auto& [produto, onde] : semId) {
        Query registrado(m_.db(), "Q_ProdutoRegistrado");
        registrado.setSql(kSqlProdutoRegistrado);
        prepara(registrado, "sequencial_produto", produto);
        travas.push_back(std::make_unique<Trava>(m_, Cadastro::Produto, produto,
                                                 std::vector<Query*>{&registrado}));
        const std::string id = texto(registrado, "id_integracao_ravex");
        if (id.empty()) {
            onde.first->Q_ItemPedido.setRecNo(onde.second);
            m_.vSequencialProduto = produto;
            chamadas.push_back(enviarProdutos(*onde.first, leva, "enviarProdutos"));
        } else {
            leva.idsProdutos[produto] = id;
        }
    }
    return m_.chamaRecursosJuntos(chamadas, static_cast<int>(simultaneos_));
}

bool EnvioPedidos::enviaPedidos(Leva& leva) {
    if (!m_.Q_Parametros.active()) {
        m_.abreParametros();
    }
    std::vector<ChamadaRecurso> chamadas;
    for (const auto& p : leva.pedidos) {
        p->idPedidoRavex = texto(p->Q_Pedido, "ped_integracao_ravex");
        if (p->idPedidoRavex.empty()) {
            m_.vSequencialPedido = p->sequencial;
            chamadas.push_back(enviarPedido(*p, "enviarPedido"));
        }
    }
    return m_.chamaRecursosJuntos(chamadas, static_cast<int>(simultaneos_));
}

bool EnvioPedidos::enviaItens(Leva& leva) {
    std::vector<ChamadaRecurso> chamadas;
    for (const auto& p : leva.pedidos) {
        for (p->Q_ItemPedido.first(); !p->Q_ItemPedido.eof(); p->Q_ItemPedido.next()) {
            if (vazio(p->Q_ItemPedido, "item_integracao_ravex")) {
                ++p->itensSemId;
                chamadas.push_back(enviarItensPedido(*p, leva, "enviarItensPedido"));
            }
        }
    }
    // The items do not depend on one another: they travel together, and
    // every id that came back is stored, each with its own statement, also
    // those of the items after one that failed.
    return m_.chamaRecursosJuntos(chamadas, static_cast<int>(simultaneos_) * kItensEmVoo);
}

bool EnvioPedidos::marcaConcluidos(Leva& leva) {
    // Marked and announced only once every write of the leva went through:
    // one the database refused raises here instead.
    m_.confirmaEscritas();
    bool todos = true;
    for (const auto& p : leva.pedidos) {
        if (p->itensSemId > 0 || p->idPedidoRavex.empty()) {
            todos = false;
            continue;
        }
        Query marca(m_.db(), "Q_MarcaIntegrado");
        marca.setSql(kSqlMarcaIntegrado);
        marca.setParam("sequencial_pedido", valorChave(p->sequencial));
        marca.execSql();
        p->concluido = true;
        escreve(*p,
                QCoreApplication::translate("CadastrosRavex", "Pedido %1 integrado com sucesso...")
                    .arg(QString::fromStdString(p->numero))
                    .toStdString(),
                Cor::Verde);
        escreve(*p, std::string(36, '.'), Cor::Preto);
    }
    return todos;
}

ChamadaRecurso EnvioPedidos::enviarGrupoReferencia(const std::vector<PedidoDaLeva*>& grupo,
                                                   const std::string& ARecurso) {
    PedidoDaLeva& p = *grupo.front();
    p.enviouAlgo = true;
    ChamadaRecurso c = chamada("enviarGrupoReferencia", ARecurso, idApi_);
    c.linhas = &p.log;
    c.mensagemInicio = traduz(QT_TRANSLATE_NOOP("CadastrosRavex", "Enviando Tipo de Cliente..."));
    // The type's own name: every type is registered under its description.
    c.corpo = Json{{"nome", texto(p.Q_ValidaClienteRavex, "descricao_tipo_cliente")}}.dump();
    std::string idAnterior = texto(p.Q_ValidaClienteRavex, "tipo_cliente_integracao_ravex");
    c.aoSucesso = [this, grupo, tipo = p.tipoCliente](const RespostaRecurso& r) {
        executa(m_,
                "update nimbo_fin.tipo_cliente set id_integracao_ravex = :id_integracao_ravex "
                "where sequencial_tipo_cliente = :sequencial_tipo_cliente",
                {{"id_integracao_ravex", Value(r.campo("data"))},
                 {"sequencial_tipo_cliente", valorChave(tipo)}});
        for (PedidoDaLeva* q : grupo) {
            guardaLido(q->Q_ValidaClienteRavex, "tipo_cliente_integracao_ravex", r.campo("data"));
            guardaLido(q->Q_Pedido, "gruporeferenciaid", r.campo("data"));
        }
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
    return c;
}

void EnvioPedidos::guardaLocalizacao(ChamadaRecurso& c, const std::vector<PedidoDaLeva*>& grupo,
                                     const char* coluna, const char* mensagem) {
    const Local onde = local(*grupo.front());
    const std::string sql = onde.doLocal
                                ? std::string("update nimbo_fin.local_entrega set ") + coluna +
                                      " = :id where sequencial_local_entrega = :chave"
                                : std::string("update nimbo_fin.cliente set ") + coluna +
                                      " = :id where codigo_cliente = :chave";
    c.aoSucesso = [this, sql, chave = valorChave(onde.chave), grupo, coluna,
                   mensagem](const RespostaRecurso& r) {
        executa(m_, sql, {{"id", Value(r.campo("id"))}, {"chave", chave}});
        // the orders' rows take their state and city from the same place
        for (PedidoDaLeva* q : grupo) {
            guardaLido(q->Q_Pedido, coluna, r.campo("id"));
        }
        m_.exibirLog(traduz(mensagem), Cor::Verde);
    };
    c.chaveLog = [numero = grupo.front()->numero](const RespostaRecurso&) { return numero; };
}

ChamadaRecurso EnvioPedidos::ObterEstado(const std::vector<PedidoDaLeva*>& grupo,
                                         const std::string& ARecurso) {
    PedidoDaLeva& p = *grupo.front();
    p.enviouAlgo = true;
    ChamadaRecurso c = chamada("ObterEstado", ARecurso, idApi_);
    c.linhas = &p.log;
    comoBusca(c, QT_TRANSLATE_NOOP("CadastrosRavex", "Estado não encontrada"), m_);
    c.mensagemInicio = traduz(QT_TRANSLATE_NOOP("CadastrosRavex", "Buscando Estado..."));
    const std::string uf = texto(p.Q_Pedido, "uf");
    c.url = [uf](const std::string& recurso) {
        return substituiMarcadores(recurso, {{":sigla", naUrl(uf)}, {":pais", naUrl("Brasil")}});
    };
    guardaLocalizacao(c, grupo, "id_uf_ravex",
                      QT_TRANSLATE_NOOP("CadastrosRavex", "Estado encontrado com sucesso..."));
    c.descricaoLog = "ObterEstado";
    c.descricaoFalha = "Localiza ObterEstado Pendente";
    c.falhaPrefixo =
        traduz(QT_TRANSLATE_NOOP("CadastrosRavex", "Atenção! Falha no ObterEstado - "));
    return c;
}

ChamadaRecurso EnvioPedidos::ObterCidade(const std::vector<PedidoDaLeva*>& grupo,
                                         const std::string& ARecurso) {
    PedidoDaLeva& p = *grupo.front();
    p.enviouAlgo = true;
    ChamadaRecurso c = chamada("ObterCidade", ARecurso, idApi_);
    c.linhas = &p.log;
    comoBusca(c, QT_TRANSLATE_NOOP("CadastrosRavex", "Cidade não encontrada"), m_);
    c.mensagemInicio = traduz(QT_TRANSLATE_NOOP("CadastrosRavex", "Buscando Cidade..."));
    // the state id the state lookup has just stored
    const std::string estado = texto(p.Q_Pedido, "id_uf_ravex");
    const std::string cidade = texto(p.Q_Pedido, "cidade");
    c.url = [estado, cidade](const std::string& recurso) {
        return substituiMarcadores(recurso,
                                   {{":estadoId", naUrl(estado)}, {":nome", naUrl(cidade)}});
    };
    guardaLocalizacao(c, grupo, "id_cidade_ravex",
                      QT_TRANSLATE_NOOP("CadastrosRavex", "Cidade encontrado com sucesso..."));
    c.descricaoLog = "ObterCidade";
    c.descricaoFalha = "Localiza Entrega Pendente";
    c.falhaPrefixo =
        traduz(QT_TRANSLATE_NOOP("CadastrosRavex", "Atenção! Falha no Localiza Entrega - "));
    return c;
}

ChamadaRecurso EnvioPedidos::enviarPontoReferencia(const std::vector<PedidoDaLeva*>& grupo,
                                                   const std::string& ARecurso) {
    PedidoDaLeva& primeiro = *grupo.front();
    primeiro.enviouAlgo = true;
    ChamadaRecurso c = chamada("enviarPontoReferencia", ARecurso, idApi_);
    c.linhas = &primeiro.log;
    c.mensagemInicio =
        traduz(QT_TRANSLATE_NOOP("CadastrosRavex", "Enviando Ponto de Referencia..."));
    const Query& p = primeiro.Q_Pedido;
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
    c.aoSucesso = [this, grupo, cliente = primeiro.codigoCliente](const RespostaRecurso& r) {
        executa(m_,
                "update nimbo_fin.cliente set id_integracao_ravex = :id_integracao_ravex "
                "where codigo_cliente = :codigo_cliente",
                {{"id_integracao_ravex", Value(r.campo("data"))},
                 {"codigo_cliente", valorChave(cliente)}});
        for (PedidoDaLeva* q : grupo) {
            guardaLido(q->Q_Pedido, "pontoreferenciaid", r.campo("data"));
        }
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
    return c;
}

ChamadaRecurso EnvioPedidos::enviarProdutos(PedidoDaLeva& p, Leva& leva,
                                            const std::string& ARecurso) {
    p.enviouAlgo = true;
    ChamadaRecurso c = chamada("enviarProdutos", ARecurso, idApi_);
    c.linhas = &p.log;
    const double sequencial = m_.vSequencialProduto;
    std::string produto = textoNumero(sequencial);
    c.mensagemInicio = QCoreApplication::translate("CadastrosRavex", "Enviando Produto: %1")
                           .arg(QString::fromStdString(produto))
                           .toStdString();
    const Query& i = p.Q_ItemPedido;
    c.corpo = Json{{"codigo", texto(i, "codigo_produto")},
                   {"descricao", texto(i, "descricao")},
                   {"unidade", texto(i, "unidade_medida_indea")},
                   {"pesoLiquido", texto(i, "peso_liquido")},
                   {"pesoBruto", texto(i, "peso_bruto")}}
                  .dump();
    c.aoSucesso = [this, produto, sequencial, &leva](const RespostaRecurso& r) {
        executa(m_,
                "update nimbo_ven.produto set id_integracao_ravex = :id_integracao_ravex "
                "where sequencial_produto = :sequencial_produto",
                {{"id_integracao_ravex", Value(r.campo("data"))},
                 {"sequencial_produto", valorChave(sequencial)}});
        leva.idsProdutos[sequencial] = r.campo("data");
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
    return c;
}

ChamadaRecurso EnvioPedidos::enviarPedido(PedidoDaLeva& pedido, const std::string& ARecurso) {
    pedido.enviouAlgo = true;
    ChamadaRecurso c = chamada("enviarPedido", ARecurso, idApi_);
    c.linhas = &pedido.log;
    c.mensagemInicio = traduz(QT_TRANSLATE_NOOP("CadastrosRavex", "Enviando Pedido"));
    if (!pedido.Q_Peso.active()) {
        prepara(pedido.Q_Peso, pedido);
        pedido.Q_Peso.open();
    }
    // The whole order's weight (the same on every row of the weights).
    const std::string peso = ponto(pedido.Q_Peso, "peso_bruto_pedido");
    const Query& p = pedido.Q_Pedido;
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
    c.aoSucesso = [this, &pedido](const RespostaRecurso& r) {
        executa(m_,
                "update nimbo_ven.pedido set id_integracao_ravex = :id_integracao_ravex "
                "where sequencial_pedido = :sequencial_pedido",
                {{"id_integracao_ravex", Value(r.campo("data"))},
                 {"sequencial_pedido", valorChave(pedido.sequencial)}});
        pedido.idPedidoRavex = r.campo("data");
    };
    c.descricaoLog = "Confirmação de Envio do Pedido Concluído";
    c.chaveLog = [](const RespostaRecurso& r) { return r.campo("data"); };
    falhaComo(c, "Envio de Pedido Pendente",
              QT_TRANSLATE_NOOP("CadastrosRavex", "Atenção! Falha no Envio do Pedido - "),
              ModoFalha::Para);
    c.falhaSufixo =
        traduz(QT_TRANSLATE_NOOP("CadastrosRavex", ", verique no console de integração"));
    return c;
}

ChamadaRecurso EnvioPedidos::enviarItensPedido(PedidoDaLeva& p, Leva& leva,
                                               const std::string& ARecurso) {
    p.enviouAlgo = true;
    const Query& i = p.Q_ItemPedido;
    const std::string idPedido =
        p.idPedidoRavex.empty() ? texto(i, "ped_integracao_ravex") : p.idPedidoRavex;
    const double sequencial = i.fieldByName("sequencial_item_pedido").toDouble();
    m_.vSequencialItemPedido = sequencial;
    ChamadaRecurso c = chamada("enviarItensPedido", ARecurso, idApi_);
    c.linhas = &p.log;
    std::string item = textoNumero(sequencial);
    c.mensagemInicio = QCoreApplication::translate("CadastrosRavex", "Enviando Item: %1")
                           .arg(QString::fromStdString(item))
                           .toStdString();
    std::string produtoId = texto(i, "prod_integracao_ravex");
    if (produtoId.empty()) {
        const auto it = leva.idsProdutos.find(i.fieldByName("sequencial_produto").toDouble());
        produtoId = it == leva.idsProdutos.end() ? std::string() : it->second;
    }
    c.url = [idPedido](const std::string& recurso) {
        return substituiMarcadores(recurso, {{":id_pedido", naUrl(idPedido)}});
    };
    c.corpo = Json{{"quantidade", texto(i, "quantidade")},
                   {"valorUnitario", ponto(i, "valor_unitario")},
                   {"produtoId", produtoId}}
                  .dump();
    c.aoSucesso = [this, item, sequencial, &p](const RespostaRecurso& r) {
        executa(m_,
                "update nimbo_ven.item_pedido set id_integracao_ravex = :id_integracao_ravex "
                "where sequencial_item_pedido = :sequencial_item_pedido",
                {{"id_integracao_ravex", Value(r.campo("data"))},
                 {"sequencial_item_pedido", valorChave(sequencial)}});
        --p.itensSemId;
        m_.exibirLog(QCoreApplication::translate("CadastrosRavex",
                                                 "Itens do Pedido: %1 enviado com sucesso...")
                         .arg(QString::fromStdString(item))
                         .toStdString(),
                     Cor::Verde);
    };
    c.descricaoLog = "Confirmação de Envio de Itens do Pedido Concluído";
    c.chaveLog = [item](const RespostaRecurso&) { return item; };
    falhaComo(c, "Envio de Itens do Pedido Pendente",
              QT_TRANSLATE_NOOP("CadastrosRavex", "Atenção! Falha no Envio de Itens do Pedido - "),
              ModoFalha::Para);
    return c;
}

}  // namespace

CadastrosRavex::CadastrosRavex(MonitoramentoViagens& monitoramento)
    : Q_TipoVeiculo(monitoramento.db(), "Q_TipoVeiculo"),
      Q_Veiculo(monitoramento.db(), "Q_Veiculo"),
      m_(monitoramento) {
    Q_TipoVeiculo.setSql(kSqlTipoVeiculo);
    Q_Veiculo.setSql(kSqlVeiculo);
}

CadastrosRavex::~CadastrosRavex() = default;

void CadastrosRavex::abre(Query& q, const char* parametro, double valor) {
    q.close();
    q.setParam(parametro, valorChave(valor));
    q.open();
}

void CadastrosRavex::OperacaoEnviaPedido(const std::string& /*AIntegracao*/, std::int64_t AIdAPI) {
    Query pedidos(m_.db(), "Q_PedidosSelecao");
    pedidos.setSql(kSqlPedidosDaSelecao);
    pedidos.open();
    std::vector<double> lista;
    for (pedidos.first(); !pedidos.eof(); pedidos.next()) {
        lista.push_back(pedidos.fieldByName("sequencial_pedido").toDouble());
    }
    pedidos.close();
    EnvioPedidos(m_, AIdAPI, std::move(lista)).executaEnvio();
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
