/*
 * Sends a load to the Ravex service as a trip with its deliveries, invoices and invoice items, in
 * that order, and cancels the trip there. Each send stores the id found in the reply's "data" on
 * the ERP row it came from; that id then fills the addresses of the levels below and marks the row
 * as sent, so a repeated run goes on from the rows that still have none. The sending members share
 * the open queries, idNotaAtual_ and the vSequencial fields of m_, which must point at the row in
 * hand before a member is called. An open query keeps the rows as they were read, so the chain
 * reopens the queries between stages to see the ids just stored. Sending and cancelling both run
 * under the load's lock, and a successful cancellation clears the ids of all four levels so that
 * the load can be sent anew.
 */
#include "monitoring/viagem_ravex.h"

#include <QCoreApplication>

#include <memory>

#include <nlohmann/json.hpp>

#include "monitoring/cadeias_monitoramento.h"
#include "monitoring/json_integracao.h"
#include "monitoring/monitoramento_viagens.h"
#include "platform/db/unit_of_work.h"

namespace integracao {

using platform::Value;
using platform::db::Query;
using platform::net::HttpMethod;
using Json = nlohmann::ordered_json;

namespace {

// Company 0 stands for any company.
#define DA_EMPRESA                                                                     \
    " r.codigo_empresa = case when :codigo_empresa::bigint = 0 then r.codigo_empresa " \
    "                         else :codigo_empresa::bigint end "                       \
    "   and r.sequencial_romaneio = :sequencial_romaneio "

// The load as a trip: its invoices' totals, the company's shipper and unit,
// the vehicle's owner as cooperative and carrier. A cancelled load, a
// transshipment and a load with a returned invoice are not sent.
constexpr const char* kSqlViagemFaturada =
    "select r.sequencial_romaneio identificador, "
    "       r.data_saida estimativainicio, r.data_saida + interval '1 day' estimativafim, "
    "       nimbo.sysdate() data_servidor, "
    "       0 temperaturaminima, 0 temperaturamaxima, 'DIS' tipo, "
    "       ns.peso_bruto pesobrutototal, ns.peso_liquido pesoliquidototal, ns.valor valor, "
    "       ns.volumes quantidadecaixas, r.km_final kmestimado, "
    "       0 possuemordemespecial, 0 divisaoempresarial, 0 origemid, 0 destinoid, "
    "       0 tabelafreteid, 0 motoristaid, 0 viagemplanejadaid, 0 projetoid, "
    "       pa.id_embarcador_ravex, pa.id_empresa_ravex unidadeid, "
    "       pro.id_integracao_ravex cooperativaid, pro.id_integracao_ravex transportadoraid, "
    "       eq.id_integracao_ravex veiculoid, "
    "       coalesce(r.id_viagem_monitoramento, '0') id_monitoramento "
    "  from nimbo_ven.romaneio r "
    "  left join nimbo_ven.parametros pa on pa.codigo_empresa = r.codigo_empresa "
    "  left join nimbo_fro.equipamento eq on eq.codigo_equipamento = r.codigo_veiculo "
    "  left join nimbo_fro.proprietario pro on pro.codigo_proprietario = eq.codigo_proprietario "
    "  cross join lateral (select sum(n.peso_bruto) peso_bruto, sum(n.peso_liquido) peso_liquido, "
    "                             sum(n.valor_total) valor, sum(n.quantidade_volumes) volumes "
    "                        from nimbo_mat.nota_saida n "
    "                       where n.sequencial_romaneio = r.sequencial_romaneio) ns "
    " where " DA_EMPRESA
    "   and coalesce(r.transbordo_carga, 0) = 0 "
    "   and r.situacao <> 'C' "
    "   and not exists (select 1 "
    "                     from nimbo_ven.pedido p "
    "                     join nimbo_mat.nota_saida n on n.sequencial_pedido = p.sequencial_pedido "
    "                     join nimbo_mat.nota_devolucao d "
    "                       on d.sequencial_nota_saida = n.sequencial_nota_saida "
    "                    where p.sequencial_romaneio = r.sequencial_romaneio)";

// One delivery per order, numbered from the order loaded first (the last
// delivered): the place is the order's delivery place when it has one, else
// the client's.
constexpr const char* kSqlEntregas =
    "select row_number() over (order by p.ordem_carregamento desc nulls first, "
    "                                   p.sequencial_pedido) sequencia, "
    "       1 quantidadeestimadanotasfiscais, "
    "       coalesce(le.latitude, cl.latitude) latitude, "
    "       coalesce(le.longitude, cl.longitude) longitude, "
    "       ns.peso_bruto, ns.peso_liquido, tc.descricao tipocliente, "
    "       case when le.sequencial_local_entrega is null then cl.cidade || '/' || cl.uf "
    "            else le.cidade || '/' || le.uf end cidade, "
    "       case when le.sequencial_local_entrega is null then cl.bairro "
    "            else le.bairro end bairro, "
    "       cl.id_integracao_ravex pontoreferenciaid, p.sequencial_pedido, "
    "       p.id_entrega_monitoramento "
    "  from nimbo_ven.romaneio r "
    "  join nimbo_ven.pedido p on p.sequencial_romaneio = r.sequencial_romaneio "
    "  join nimbo_fin.cliente cl on cl.codigo_cliente = p.codigo_cliente "
    "  left join nimbo_fin.tipo_cliente tc on tc.sequencial_tipo_cliente = "
    "cl.sequencial_tipo_cliente "
    "  left join nimbo_fin.local_entrega le "
    "    on le.sequencial_local_entrega = p.sequencial_local_entrega "
    "  cross join lateral (select sum(n.peso_bruto) peso_bruto, sum(n.peso_liquido) peso_liquido "
    "                        from nimbo_mat.nota_saida n "
    "                       where n.sequencial_pedido = p.sequencial_pedido) ns "
    " where " DA_EMPRESA
    "   and r.situacao <> 'C' "
    " order by sequencia";

// The active invoices of the load's orders; the transport document is the
// active one of the load that covers the invoice's order.
constexpr const char* kSqlNotasFiscais =
    "select 1 sequencia, 'E' tipoocorrencia, nf.numero_documento numero, nf.serie, "
    "       ns.peso_bruto pesobruto, ns.peso_liquido pesoliquido, "
    "       coalesce(ns.valor_total, nf.valor_total) valor, ns.quantidade_volumes "
    "quantidadecaixas, "
    "       cte.numero_documento numerocte, cte.data_emissao dataemissaocte, "
    "       coalesce(cte.valor_prestacao_servico_total, 0) valorcte, "
    "       pa.id_embarcador_ravex remetendeid, ns.quantidade_volumes quantidadeestimadaitens, "
    "       r.id_viagem_monitoramento, nf.sequencial_nota_saida, "
    "       p.id_entrega_monitoramento numeropedido, "
    "       nf.id_integracao_monitoramento id_monitoramento_nota, nf.id_nota_fiscal "
    "  from nimbo_ven.romaneio r "
    "  join nimbo_ven.pedido p on p.sequencial_romaneio = r.sequencial_romaneio "
    "  join nimbo_nfe.nota_fiscal nf on nf.sequencial_pedido = p.sequencial_pedido "
    "  left join nimbo_mat.nota_saida ns on ns.sequencial_nota_saida = nf.sequencial_nota_saida "
    "  left join nimbo_ven.parametros pa on pa.codigo_empresa = r.codigo_empresa "
    "  left join lateral (select c.numero_documento, c.data_emissao, "
    "                            c.valor_prestacao_servico_total "
    "                       from nimbo_fis.cte_viagem cv "
    "                       join nimbo_fis.cte_viagem_pedido cvp "
    "                         on cvp.id_cte_viagem = cv.id_cte_viagem "
    "                       join nimbo_fis.cte c on c.id_cte = cv.id_cte "
    "                      where cv.sequencial_romaneio = r.sequencial_romaneio "
    "                        and cvp.sequencial_pedido = p.sequencial_pedido "
    "                        and c.situacao = 'A' "
    "                      order by c.id_cte limit 1) cte on true "
    " where " DA_EMPRESA
    "   and nf.situacao = 'A' "
    " order by nf.sequencial_nota_saida nulls last, nf.id_nota_fiscal";

// An item's weight: the quantity itself when sold by the kilo, else the
// quantity times the product's gross weight.
constexpr const char* kSqlItensNotasFiscais =
    "select row_number() over (order by n.sequencial_nota_saida, i.id_item_nota) sequencia, "
    "       i.codigo_produto referenciaitem, i.descricao descricaoitem, "
    "       i.unidade_medida unidade, i.valor_unitario valorunitario, "
    "       i.quantidade_volumes quantidade, "
    "       case when i.unidade_medida = 'KG' then i.quantidade "
    "            else i.quantidade * pr.peso_bruto end pesobruto, "
    "       case when i.unidade_medida = 'KG' then i.quantidade "
    "            else i.quantidade * pr.peso_bruto end pesoliquido, "
    "       row_number() over (order by n.sequencial_nota_saida, i.id_item_nota) prioridade, "
    "       i.id_item_nota, i.id_integracao_monitoramento, i.id_nota_fiscal, "
    "       pr.id_integracao_ravex produtoid "
    "  from nimbo_ven.romaneio r "
    "  join nimbo_ven.pedido p on p.sequencial_romaneio = r.sequencial_romaneio "
    "  join nimbo_nfe.nota_fiscal nf on nf.sequencial_pedido = p.sequencial_pedido "
    "  left join nimbo_mat.nota_saida n on n.sequencial_nota_saida = nf.sequencial_nota_saida "
    "  join nimbo_nfe.item_nota i on i.id_nota_fiscal = nf.id_nota_fiscal "
    "  join nimbo_ven.produto pr on pr.sequencial_produto = i.sequencial_produto "
    " where " DA_EMPRESA
    "   and nf.id_nota_fiscal = :id_nota_fiscal "
    "   and r.situacao <> 'C' "
    " order by sequencia";

#undef DA_EMPRESA

// The four kSqlGrava updates each store the service's id on one ERP row. For the trip, a null
// column reads as '0' in kSqlViagemFaturada, which is what makes the chain send it; once this
// update has run, the next chain reports the trip as already integrated.
constexpr const char* kSqlGravaViagem =
    "update nimbo_ven.romaneio set id_viagem_monitoramento = :id_viagem_monitoramento "
    "where sequencial_romaneio = :sequencial_romaneio";
// An order stands for a delivery here, so the delivery's id is kept on the order. kSqlNotasFiscais
// reads it back as numeropedido, which serves both in the address of the invoice and in its
// numeroPedido field.
constexpr const char* kSqlGravaEntrega =
    "update nimbo_ven.pedido set id_entrega_monitoramento = :id_entrega_monitoramento "
    "where sequencial_pedido = :sequencial_pedido";
// The key is id_nota_fiscal and not sequencial_nota_saida, which may be null on an invoice:
// kSqlNotasFiscais sorts such rows last and reaches nota_saida through a left join.
constexpr const char* kSqlGravaNota =
    "update nimbo_nfe.nota_fiscal set id_integracao_monitoramento = :id_integracao_monitoramento "
    "where id_nota_fiscal = :id_nota_fiscal";
// The id is kept per item, so an invoice whose items were sent halfway resumes with those that
// have none yet, without repeating the others.
constexpr const char* kSqlGravaItem =
    "update nimbo_nfe.item_nota set id_integracao_monitoramento = :id_integracao_monitoramento "
    "where id_item_nota = :id_item_nota";
constexpr const char* kSqlIdNota =
    "select id_integracao_monitoramento from nimbo_nfe.nota_fiscal "
    "where id_nota_fiscal = :id_nota_fiscal";
// The trip a cancellation names: the load's, whatever happened to the load
// since it was sent.
constexpr const char* kSqlIdViagem =
    "select coalesce(r.id_viagem_monitoramento, '0') id_monitoramento "
    "  from nimbo_ven.romaneio r where r.sequencial_romaneio = :sequencial_romaneio";

// What a cancelled trip forgets: every id of the load, its orders, their
// invoices and the invoices' items.
constexpr const char* kSqlEsqueceItens =
    "update nimbo_nfe.item_nota i set id_integracao_monitoramento = null "
    "  from nimbo_nfe.nota_fiscal nf "
    "  join nimbo_ven.pedido p on p.sequencial_pedido = nf.sequencial_pedido "
    " where i.id_nota_fiscal = nf.id_nota_fiscal "
    "   and p.sequencial_romaneio = :sequencial_romaneio "
    "   and i.id_integracao_monitoramento is not null";
// Invoices are found through the orders on the load. There is no test of situacao, although
// kSqlNotasFiscais sends active invoices only: one that was sent and has since left that state
// loses its id too. Rows that hold no id are not rewritten.
constexpr const char* kSqlEsqueceNotas =
    "update nimbo_nfe.nota_fiscal nf set id_integracao_monitoramento = null "
    "  from nimbo_ven.pedido p "
    " where p.sequencial_pedido = nf.sequencial_pedido "
    "   and p.sequencial_romaneio = :sequencial_romaneio "
    "   and nf.id_integracao_monitoramento is not null";
// An order that has left the load since the trip was sent is not reached, because the orders are
// chosen by the load they are on now.
constexpr const char* kSqlEsqueceEntregas =
    "update nimbo_ven.pedido set id_entrega_monitoramento = null "
    " where sequencial_romaneio = :sequencial_romaneio "
    "   and id_entrega_monitoramento is not null";
// The null left here is read as '0' by both kSqlViagemFaturada and kSqlIdViagem, so to the next
// send the load looks like one that was never sent.
constexpr const char* kSqlEsqueceViagem =
    "update nimbo_ven.romaneio set id_viagem_monitoramento = null "
    " where sequencial_romaneio = :sequencial_romaneio";

// Qt finds a translation by context and source text together, so the context here must stay the
// one given to QT_TRANSLATE_NOOP where the text is marked. Without a translation the source text
// itself comes back. The result is UTF-8.
std::string traduz(const char* texto) {
    return QCoreApplication::translate("ViagemRavex", texto).toStdString();
}

// A query without rows gives a default Value instead of a field read, so that callers such as
// idNotaGravado need no emptiness test of their own.
Value campo(const Query& q, const char* nome) {
    return q.isEmpty() ? Value() : q.fieldByName(nome);
}

// The request bodies use this form for identifiers, codes and descriptions, and the form of ponto
// for weights and money. Both return a string, so such numbers travel as quoted JSON strings; the
// few bare numbers in the bodies are literals written there.
std::string texto(const Query& q, const char* nome) {
    return valorSessao(campo(q, nome));
}

std::string ponto(const Query& q, const char* nome) {
    return valorPonto(campo(q, nome));
}

// The "not sent yet" test of deliveries, invoices and items. The trip is compared with "0"
// instead, because its query turns a null id into '0'.
bool vazio(const Query& q, const char* nome) {
    return texto(q, nome).empty();
}

// Ravex's success, holding the id of what was sent in "data".
bool aceitoComId(const RespostaRecurso& r) {
    // A success without an id does not count as accepted. The levels below need the id in their
    // addresses, and an empty one stored on the trip would differ from "0" and pass for a trip
    // already sent.
    return sucessoRavex(r) && !r.campo("data").empty();
}

// Writes one id on one row; nomeId and nomeChave must be the parameter names used in the
// statement. No UnitOfWork is opened here, unlike in esqueceIds: each accepted id is written as
// soon as its reply is in, not gathered until the end of the chain, so a later stop does not
// depend on a final write.
void executa(MotorIntegracao& m, const char* sql, const char* nomeId, const Value& id,
             const char* nomeChave, const Value& chave) {
    Query q(m.db(), "Q_AtualizaViagemRavex");
    q.setSql(sql);
    q.setParam(nomeId, id);
    q.setParam(nomeChave, chave);
    q.execSql();
}

// Starts a call with what the members have in common. The member's own name and the resource name
// are separate and may differ: the chain calls enviarEntrega with the resource "enviarEntregas".
// The mode given here is the one for the record of the call; how the run ends on a failure is set
// apart from it by falhaComo.
ChamadaRecurso chamada(const char* membro, const std::string& ARecurso, std::int64_t AIdAPI,
                       ModoFalha registro) {
    ChamadaRecurso c;
    c.membro = membro;
    c.recurso = ARecurso;
    c.idApi = AIdAPI;
    c.tipoLog = 0;
    c.modoRegistro = registro;
    return c;
}

// The failure of a member: its pending description, the red message around
// the reply and how the run ends.
void falhaComo(ChamadaRecurso& c, const char* descricao, const char* prefixo, const char* sufixo,
               ModoFalha modo) {
    // The description is stored as given, while prefix and suffix are translated. Those two must
    // therefore be marked with QT_TRANSLATE_NOOP at the caller, and the description stays the same
    // in every language.
    c.descricaoFalha = descricao;
    c.falhaPrefixo = traduz(prefixo);
    c.falhaSufixo = traduz(sufixo);
    c.modoFalha = modo;
}

// The two suffixes are different source texts and so different translation keys: the lookups use
// this one, the sends and the cancellation the other. Changing a letter in either one detaches it
// from its existing translation.
constexpr const char* kSufixoVerifique =
    QT_TRANSLATE_NOOP("ViagemRavex", ", verifique no console de integração");
constexpr const char* kSufixoVerique =
    QT_TRANSLATE_NOOP("ViagemRavex", ", verique no console de integração");

}  // namespace

// Prepares the four statements without opening them; the parameters are bound anew at each
// opening. The queries take their connection from the argument and not from m_, so they do not
// depend on m_ being initialised first. Since m_ is a reference, the monitoring object must
// outlive this one.
ViagemRavex::ViagemRavex(MonitoramentoViagens& monitoramento)
    : Q_ViagemFaturada(monitoramento.db(), "Q_ViagemFaturada"),
      Q_Entregas(monitoramento.db(), "Q_Entregas"),
      Q_NotasFiscais(monitoramento.db(), "Q_NotasFiscais"),
      Q_ItensNotasFiscais(monitoramento.db(), "Q_ItensNotasFiscais"),
      m_(monitoramento) {
    Q_ViagemFaturada.setSql(kSqlViagemFaturada);
    Q_Entregas.setSql(kSqlEntregas);
    Q_NotasFiscais.setSql(kSqlNotasFiscais);
    Q_ItensNotasFiscais.setSql(kSqlItensNotasFiscais);
}

ViagemRavex::~ViagemRavex() = default;

// Reads a query again for the load now selected; closing it first drops the rows of the earlier
// reading. With vCodigoEmpresa 0 the company condition becomes r.codigo_empresa = r.codigo_empresa
// and lets any company through; with 3 it takes loads of company 3 only. It suits the three
// queries with these two parameters; the items need a third, which abreItens binds.
void ViagemRavex::abre(Query& q) {
    q.close();
    q.setParam("codigo_empresa", Value(static_cast<long long>(m_.vCodigoEmpresa)));
    q.setParam("sequencial_romaneio", valorChave(m_.vSequencialRomaneio));
    q.open();
}

// Replaces the rows of the previous invoice by those of idNotaFiscal, the ERP key. It leaves
// idNotaAtual_, the service's id of the same invoice, to the caller, who must set both before the
// items are sent.
void ViagemRavex::abreItens(const Value& idNotaFiscal) {
    Q_ItensNotasFiscais.close();
    Q_ItensNotasFiscais.setParam("codigo_empresa",
                                 Value(static_cast<long long>(m_.vCodigoEmpresa)));
    Q_ItensNotasFiscais.setParam("sequencial_romaneio", valorChave(m_.vSequencialRomaneio));
    Q_ItensNotasFiscais.setParam("id_nota_fiscal", idNotaFiscal);
    Q_ItensNotasFiscais.open();
}

// Does nothing for another integration's name or a layout other than "X". The items are left out
// because they can be read only once an invoice is chosen. The first reading of the trip in
// enviaViagemFaturada calls abre directly and does not pass through this test.
void ViagemRavex::openQuerys(const std::string& nome) {
    if (nome != "MonitoramentoRavex" || m_.layoutIntegracao() != "X") {
        return;
    }
    abre(Q_ViagemFaturada);
    abre(Q_Entregas);
    abre(Q_NotasFiscais);
}

// ---------------------------------------------------------------- Envia --

void ViagemRavex::enviaViagemFaturada(const std::string& /*AIntegracao*/, std::int64_t AIdAPI) {
    // Every resource is called many times in a row: its registry row is read
    // once.
    const MotorIntegracao::ReusoRegistro reuso(m_);
    // Two planners may send one load at once: the chain runs under the
    // load's lock and reads the load once it holds it, so that what the
    // other one sent meanwhile is not sent a second time.
    const TravaRomaneio trava(m_.db(), m_.vSequencialRomaneio, m_.esperaTrava);

    // Only the trip is read at this point. The rows of deliveries and invoices carry ids that the
    // steps below are about to store, so they are read when their turn comes.
    abre(Q_ViagemFaturada);
    // No row also comes back for a load that the company condition leaves out, and it ends the
    // chain in the same way.
    if (Q_ViagemFaturada.isEmpty()) {
        // a cancelled load, a transshipment or a load with returned goods
        m_.exibirLog(QCoreApplication::translate(
                         "ViagemRavex",
                         "Atenção! Romaneio %1 não pode ser integrado com Ravex: cancelado, de "
                         "transbordo ou com nota de devolução")
                         .arg(QString::fromStdString(m_.chaveRomaneio()))
                         .toStdString(),
                     Cor::Vermelho);
        m_.vErro = true;
        return;
    }
    // The lookup informs the log and does not choose the path: its "not found" handler also
    // answers true, and whether the trip is sent depends on the stored id tested next. A false
    // ends the chain before anything is sent.
    if (!localizarViagemFaturadaIdentificador("localizarViagemFaturadaIdentificador", AIdAPI)) {
        return;
    }
    if (texto(Q_ViagemFaturada, "id_monitoramento") == "0") {
        if (!enviarViagemFaturada("enviarViagemFaturada", AIdAPI)) {
            return;
        }
    } else {
        m_.exibirLog(traduz(QT_TRANSLATE_NOOP("ViagemRavex", "Viagem já está integrado com Ravex")),
                     Cor::Destaque);
    }
    // The error flag is a signal apart from the returned value, so it is tested even after a call
    // that said to go on. The chain itself does not clear it: a flag already set when the chain
    // began stops it here too.
    if (m_.vErro) {
        return;
    }

    // The deliveries, under the trip id just stored.
    openQuerys("MonitoramentoRavex");
    // The rows come in the order of sequencia. Orders with ordem_carregamento 1, 2, 3 and null are
    // numbered null as 1, then 3 as 2, 2 as 3 and 1 as 4; ties are settled by the order's number.
    for (Q_Entregas.first(); !Q_Entregas.eof(); Q_Entregas.next()) {
        // Must be set before enviarEntrega, which uses it as the key of the row that gets the
        // delivery id and as the key of the log record, while the body comes from the query's
        // current row. A double holds whole numbers exactly up to 2^53.
        m_.vSequencialPedido = campo(Q_Entregas, "sequencial_pedido").toDouble();
        const std::string pedido = textoNumero(m_.vSequencialPedido);
        m_.exibirLog(traduz(QT_TRANSLATE_NOOP("ViagemRavex", "Localizando Entrega: ")) + pedido,
                     Cor::Preto);
        // The lookup runs for every delivery reached, including those already sent, since the
        // stored id is tested after it. As with the trip, not finding the delivery does not stop
        // the chain.
        if (!localizarEntrega("localizarEntrega", AIdAPI)) {
            return;
        }
        m_.exibirLog(traduz(QT_TRANSLATE_NOOP("ViagemRavex", "Enviando Entrega")), Cor::Preto);
        if (!vazio(Q_Entregas, "id_entrega_monitoramento")) {
            m_.exibirLog(
                m_.vSequencialPedido == 0
                    ? traduz(
                          QT_TRANSLATE_NOOP("ViagemRavex", "Entrega já está integrado com Ravex"))
                    : QCoreApplication::translate(
                          "ViagemRavex", "Entrega do pedido: %1 já está integrado com Ravex")
                          .arg(QString::fromStdString(pedido))
                          .toStdString(),
                Cor::Destaque);
            continue;
        }
        m_.exibirLog(traduz(QT_TRANSLATE_NOOP("ViagemRavex", "Entrega do pedido: ")) + pedido,
                     Cor::Preto);
        // A false leaves the remaining deliveries and all the invoices for another run. The
        // deliveries accepted so far keep their stored ids and are passed over then.
        if (!enviarEntrega("enviarEntregas", AIdAPI)) {
            return;
        }
    }
    if (m_.vErro) {
        return;
    }

    // The invoices, each with the delivery id its order now has.
    openQuerys("MonitoramentoRavex");
    m_.exibirLog(traduz(QT_TRANSLATE_NOOP("ViagemRavex", "Enviando Notas Fiscais")), Cor::Preto);
    // The send takes the invoice's address and body from the current row, and the items take their
    // trip and delivery ids from it, so Q_NotasFiscais must not be moved or reopened inside the
    // loop.
    for (Q_NotasFiscais.first(); !Q_NotasFiscais.eof(); Q_NotasFiscais.next()) {
        const std::string documento =
            QCoreApplication::translate("ViagemRavex", "Nota Fiscal Documento: %1 Série: %2")
                .arg(QString::fromStdString(texto(Q_NotasFiscais, "numero")),
                     QString::fromStdString(texto(Q_NotasFiscais, "serie")))
                .toStdString();
        // Set before either path: enviarNotasFiscais uses this key to store the id, to read it
        // back, to open the items and to label the log records.
        m_.vSequencialNota = campo(Q_NotasFiscais, "id_nota_fiscal").toDouble();
        // Two ways to the items: an invoice without an id is sent and enviarNotasFiscais goes on
        // to its items by itself, while one already sent skips to the branch below, where only
        // items still without an id go out.
        if (vazio(Q_NotasFiscais, "id_monitoramento_nota")) {
            m_.exibirLog(documento, Cor::Preto);
            if (!enviarNotasFiscais("enviarNotasFiscais", AIdAPI)) {
                return;
            }
            continue;
        }
        m_.exibirLog(
            documento + traduz(QT_TRANSLATE_NOOP("ViagemRavex", " já está integrado com Ravex")),
            Cor::Destaque);
        // Here the row read already holds the id, so no reading back is needed. It has to be set
        // before the items go, or they would be addressed to the invoice handled before this one.
        idNotaAtual_ = texto(Q_NotasFiscais, "id_monitoramento_nota");
        abreItens(campo(Q_NotasFiscais, "id_nota_fiscal"));
        m_.exibirLog(traduz(QT_TRANSLATE_NOOP(
                         "ViagemRavex", "Verificando Itens Pendentes de Nota Fiscal Integrada")),
                     Cor::Preto);
        if (!enviaItensPendentes(AIdAPI)) {
            return;
        }
    }
    // Reached as well when the load has no active invoice, and when the service refused some
    // items, because a refused item does not end the loop.
    m_.exibirLog(traduz(QT_TRANSLATE_NOOP("ViagemRavex", "Notas Fiscal Concluída")), Cor::Verde);
}

// Needs Q_ItensNotasFiscais open on the invoice, idNotaAtual_ holding its service id and
// Q_NotasFiscais still on its row. Of three items where the second has an id, the first and third
// are sent, one request each. An invoice without items gives true; the first call that says stop
// gives false and leaves the rest.
bool ViagemRavex::enviaItensPendentes(std::int64_t AIdAPI) {
    for (Q_ItensNotasFiscais.first(); !Q_ItensNotasFiscais.eof(); Q_ItensNotasFiscais.next()) {
        // The notice names the item it is about.
        m_.vSequencialItemNota = campo(Q_ItensNotasFiscais, "id_item_nota").toDouble();
        const std::string item = textoNumero(m_.vSequencialItemNota);
        if (!vazio(Q_ItensNotasFiscais, "id_integracao_monitoramento")) {
            m_.exibirLog(QCoreApplication::translate(
                             "ViagemRavex", "Item Nota Fiscal: %1 já está integrado com Ravex")
                             .arg(QString::fromStdString(item))
                             .toStdString(),
                         Cor::Destaque);
            continue;
        }
        m_.exibirLog(traduz(QT_TRANSLATE_NOOP("ViagemRavex", "Item Nota Fiscal: ")) + item,
                     Cor::Preto);
        // A refused item lets the loop go on and gets no id stored, so the next run finds it
        // pending and offers it again.
        if (!enviarItensNotasFiscais("enviarItensNotasFiscais", AIdAPI)) {
            return false;
        }
    }
    return true;
}

// ------------------------------------------------------------- bodies --

std::string ViagemRavex::corpoViagemFaturada() const {
    const Query& v = Q_ViagemFaturada;
    // The estimated window starts at the database server's clock, not at the load's data_saida,
    // and ends one day later. Both ends are derived from one value, so they are exactly a day
    // apart.
    const platform::DateTime servidor = campo(v, "data_servidor").toDateTime();
    // The ordered JSON type keeps the fields in the order written here. The totals are sums over
    // the load's rows in nota_saida: with none the query still gives the trip's row, but the sums
    // are null and not 0.
    return Json{{"identificador", texto(v, "identificador")},
                {"estimativaInicio", dataIso(servidor)},
                {"estimativaFim", dataIso(servidor.addDays(1))},
                {"temperaturaMinima", texto(v, "temperaturaminima")},
                {"temperaturaMaxima", texto(v, "temperaturamaxima")},
                {"produto", ""},
                {"observacoes", ""},
                {"tipo", texto(v, "tipo")},
                {"pesoBrutoTotal", ponto(v, "pesobrutototal")},
                {"pesoLiquidoTotal", ponto(v, "pesoliquidototal")},
                {"valor", ponto(v, "valor")},
                {"numeroOrdemCarregamento", ""},
                {"kmEstimado", texto(v, "kmestimado")},
                {"quantidadeCaixas", texto(v, "quantidadecaixas")},
                {"possuiOrdemEspecial", false},
                {"divisaoEmpresarial", texto(v, "divisaoempresarial")},
                {"computarIndicador", true},
                {"origemId", texto(v, "origemid")},
                {"destinoId", texto(v, "destinoid")},
                {"tabelaFreteId", texto(v, "tabelafreteid")},
                {"motoristaId", texto(v, "motoristaid")},
                {"embarcadorId", texto(v, "id_embarcador_ravex")},
                {"unidadeId", texto(v, "unidadeid")},
                {"cooperativaId", texto(v, "cooperativaid")},
                {"transportadoraId", texto(v, "transportadoraid")},
                {"veiculoId", texto(v, "veiculoid")},
                {"viagemPlanejadaId", texto(v, "viagemplanejadaid")},
                {"projetoId", texto(v, "projetoid")}}
        .dump();
}

// Latitude and longitude each fall back to the client's when the delivery place has none, while
// city and district follow whether a delivery place exists at all. A place with a city but no
// coordinates thus goes with its own city and the client's coordinates. A nullptr is written as a
// JSON null, not as an empty string.
std::string ViagemRavex::corpoEntrega() const {
    const Query& e = Q_Entregas;
    return Json{{"sequencia", texto(e, "sequencia")},
                {"quantidadeEstimadaNotasFiscais", texto(e, "quantidadeestimadanotasfiscais")},
                {"latitude", texto(e, "latitude")},
                {"longitude", texto(e, "longitude")},
                {"dataEstimadaInicioEntrega", nullptr},
                {"dataEstimadaFimEntrega", nullptr},
                {"pesoBruto", ponto(e, "peso_bruto")},
                {"pesoLiquido", ponto(e, "peso_liquido")},
                {"cubagem", 0},
                {"tipoCliente", texto(e, "tipocliente")},
                {"cidade", texto(e, "cidade")},
                {"bairro", texto(e, "bairro")},
                {"pontoReferenciaId", texto(e, "pontoreferenciaid")},
                {"agendamentoDataHora", nullptr}}
        .dump();
}

// Weights and boxes come from nota_saida through a left join and may be null; the value falls back
// to the invoice's own total. The body is built in two parts so that the optional transport fields
// keep their place in the middle of it.
std::string ViagemRavex::corpoNotaFiscal() const {
    const Query& n = Q_NotasFiscais;
    Json corpo{{"sequencia", texto(n, "sequencia")},
               {"numero", texto(n, "numero")},
               {"serie", texto(n, "serie")},
               {"tipoOperacao", texto(n, "tipoocorrencia")},
               {"estimativaInicio", nullptr},
               {"estimativaFim", nullptr},
               {"pesoBruto", ponto(n, "pesobruto")},
               {"pesoLiquido", ponto(n, "pesoliquido")},
               {"cubagem", 0},
               {"valor", ponto(n, "valor")},
               {"quantidadeCaixas", ponto(n, "quantidadecaixas")},
               {"observacoes", nullptr},
               {"numeroOrdem", nullptr},
               {"ordemEspecial", false}};
    // the transport document only when the invoice has one
    if (!campo(n, "numerocte").isNull()) {
        // Assigning to a new key appends it, so the three fields land between ordemEspecial and
        // remetenteId. For an invoice without a transport document the keys are absent, not null.
        corpo["numeroCte"] = texto(n, "numerocte");
        corpo["dataEmissaoCte"] = valorIso(campo(n, "dataemissaocte"));
        corpo["valorCte"] = ponto(n, "valorcte");
    }
    corpo["remetenteId"] = texto(n, "remetendeid");
    corpo["quantidadeEstimadaItens"] = ponto(n, "quantidadeestimadaitens");
    corpo["gerenteId"] = 0;
    corpo["supervisorId"] = 0;
    corpo["vendedorId"] = 0;
    // Despite the field's name the value is the id of the order's delivery at the service, not the
    // ERP order number.
    corpo["numeroPedido"] = texto(n, "numeropedido");
    return corpo.dump();
}

// quantidade is the number of volumes, while the weight comes from the sold quantity: 12.5 of a KG
// item weighs 12.5, and 4 of another unit at 2.5 gross each weigh 10. sequencia restarts at 1 for
// each invoice and counts the items already sent, so a resumed item keeps its number as long as
// the invoice's items do not change.
std::string ViagemRavex::corpoItemNotaFiscal() const {
    const Query& i = Q_ItensNotasFiscais;
    return Json{{"sequencia", texto(i, "sequencia")},
                {"referenciaItem", texto(i, "referenciaitem")},
                {"descricaoItem", texto(i, "descricaoitem")},
                {"unidade", texto(i, "unidade")},
                {"valorUnitario", ponto(i, "valorunitario")},
                {"quantidade", ponto(i, "quantidade")},
                {"pesoBruto", ponto(i, "pesobruto")},
                {"pesoLiquido", ponto(i, "pesoliquido")},
                {"prioridade", texto(i, "prioridade")},
                {"validoAte", nullptr},
                {"dataFabricacao", nullptr},
                {"produtoId", texto(i, "produtoid")}}
        .dump();
}

// ------------------------------------------------------------ members --

bool ViagemRavex::localizarViagemFaturadaIdentificador(const std::string& ARecurso,
                                                       std::int64_t AIdAPI) {
    ChamadaRecurso c =
        chamada("localizarViagemFaturadaIdentificador", ARecurso, AIdAPI, ModoFalha::Sinaliza);
    c.mensagemInicio = traduz(QT_TRANSLATE_NOOP("ViagemRavex", "Localizando Viagem Faturada"));
    std::string identificador = texto(Q_ViagemFaturada, "identificador");
    // The load's number is appended to the resource's address. The lambda holds its own copy, so
    // it does not depend on the query's row when the call is made.
    c.url = [identificador](const std::string& recurso) { return recurso + naUrl(identificador); };
    c.metodo = HttpMethod::Get;
    c.corpo = "{}";
    c.aoSucesso = [this](const RespostaRecurso&) {
        m_.exibirLog(traduz(QT_TRANSLATE_NOOP("ViagemRavex", "Viagem Faturada encontrada")),
                     Cor::Verde);
    };
    c.descricaoLog = "Localiza Viagem Faturada";
    c.chaveLog = [identificador](const RespostaRecurso&) { return identificador; };
    // Not finding the trip is the normal answer before a first send, so it is logged as a notice,
    // leaves vErro alone and lets the chain go on.
    c.aoRecusar = [this](const RespostaRecurso&) {
        m_.exibirLog(traduz(QT_TRANSLATE_NOOP("ViagemRavex", "Viagem Faturada não encontrada")),
                     Cor::Destaque);
        return true;
    };
    falhaComo(c, "Localiza Viagem Faturada Pendente",
              QT_TRANSLATE_NOOP("ViagemRavex", "Atenção! Falha no Localiza Viagem Faturada - "),
              kSufixoVerifique, ModoFalha::Sinaliza);
    return m_.chamaRecurso(c);
}

// Posts the row now in Q_ViagemFaturada. No address function is set, unlike in the other sends,
// because a trip has no parent whose id must be filled in.
bool ViagemRavex::enviarViagemFaturada(const std::string& ARecurso, std::int64_t AIdAPI) {
    ChamadaRecurso c = chamada("enviarViagemFaturada", ARecurso, AIdAPI, ModoFalha::Sinaliza);
    c.mensagemInicio = traduz(QT_TRANSLATE_NOOP("ViagemRavex", "Enviando Viagem Faturada"));
    c.metodo = HttpMethod::Post;
    c.corpo = corpoViagemFaturada();
    c.sucesso = aceitoComId;
    c.aoSucesso = [this](const RespostaRecurso& r) {
        // The id goes to the database and not to the open query, whose row still says "0". The
        // chain therefore reopens its queries before the deliveries take the trip id from them.
        executa(m_, kSqlGravaViagem, "id_viagem_monitoramento", Value(r.campo("data")),
                "sequencial_romaneio", valorChave(m_.vSequencialRomaneio));
        m_.exibirLog(
            traduz(QT_TRANSLATE_NOOP("ViagemRavex", "Viagem Faturada enviada com sucesso")),
            Cor::Verde);
    };
    c.descricaoLog = "Confirmação de Envio de Viagem Faturada Concluído";
    // Without a trip there is nothing to hang deliveries on, so a refusal flags the error and ends
    // the chain; the reply's text is shown as it came.
    c.aoRecusar = [this](const RespostaRecurso& r) {
        m_.exibirLog(r.texto, Cor::Vermelho);
        m_.vErro = true;
        return false;
    };
    falhaComo(c, "Envio de Viagem Faturada Pendente",
              QT_TRANSLATE_NOOP("ViagemRavex", "Atenção! Falha no Envio de Viagem Faturada - "),
              kSufixoVerique, ModoFalha::Sinaliza);
    return m_.chamaRecurso(c);
}

bool ViagemRavex::localizarEntrega(const std::string& ARecurso, std::int64_t AIdAPI) {
    ChamadaRecurso c = chamada("localizarEntrega", ARecurso, AIdAPI, ModoFalha::Sinaliza);
    // Relies on Q_ViagemFaturada having been reopened after the trip was sent; with the earlier
    // row the address would name trip "0".
    const std::string viagem = texto(Q_ViagemFaturada, "id_monitoramento");
    // This local hides the helper function ponto for the rest of the method. Its value is the
    // client's reference point id at the service, and that is what fills the marker named after
    // the order.
    const std::string ponto = texto(Q_Entregas, "pontoreferenciaid");
    c.url = [viagem, ponto](const std::string& recurso) {
        return substituiMarcadores(recurso, {{":id_viagem_monitoramento", naUrl(viagem)},
                                             {":id_integracao_ravex_pedido", naUrl(ponto)}});
    };
    c.metodo = HttpMethod::Get;
    c.corpo = "{}";
    c.aoSucesso = [this](const RespostaRecurso&) {
        m_.exibirLog(traduz(QT_TRANSLATE_NOOP("ViagemRavex", "Entrega encontrada")), Cor::Verde);
    };
    c.descricaoLog = "Localiza Entrega";
    std::string identificador = texto(Q_ViagemFaturada, "identificador");
    // The record is kept under the load's number, whereas that of enviarEntrega goes under the
    // order's.
    c.chaveLog = [identificador](const RespostaRecurso&) { return identificador; };
    c.aoRecusar = [this](const RespostaRecurso&) {
        m_.exibirLog(traduz(QT_TRANSLATE_NOOP("ViagemRavex", "Entrega não encontrada")),
                     Cor::Destaque);
        return true;
    };
    falhaComo(c, "Localiza Entrega Pendente",
              QT_TRANSLATE_NOOP("ViagemRavex", "Atenção! Falha no Localiza Entrega - "),
              kSufixoVerifique, ModoFalha::Sinaliza);
    return m_.chamaRecurso(c);
}

// Takes the address from the trip's row, the body from the current delivery's row and the key to
// update from vSequencialPedido, so the last two must speak of the same order.
bool ViagemRavex::enviarEntrega(const std::string& ARecurso, std::int64_t AIdAPI) {
    ChamadaRecurso c = chamada("enviarEntrega", ARecurso, AIdAPI, ModoFalha::Sinaliza);
    const std::string viagem = texto(Q_ViagemFaturada, "id_monitoramento");
    c.url = [viagem](const std::string& recurso) {
        return substituiMarcadores(recurso, {{":id_viagem_monitoramento", naUrl(viagem)}});
    };
    c.metodo = HttpMethod::Post;
    c.corpo = corpoEntrega();
    c.sucesso = aceitoComId;
    c.aoSucesso = [this](const RespostaRecurso& r) {
        executa(m_, kSqlGravaEntrega, "id_entrega_monitoramento", Value(r.campo("data")),
                "sequencial_pedido", valorChave(m_.vSequencialPedido));
        m_.exibirLog(traduz(QT_TRANSLATE_NOOP("ViagemRavex", "Entrega enviada com sucesso")),
                     Cor::Verde);
    };
    c.descricaoLog = "Confirmação de Envio de Entrega Concluído";
    std::string pedido = textoNumero(m_.vSequencialPedido);
    c.chaveLog = [pedido](const RespostaRecurso&) { return pedido; };
    // A refused delivery ends the chain, unlike a refused item, and so no invoice goes out while
    // one of the load's deliveries was turned down.
    c.aoRecusar = [this](const RespostaRecurso& r) {
        m_.exibirLog(r.texto, Cor::Vermelho);
        m_.vErro = true;
        return false;
    };
    falhaComo(c, "Envio de Entrega Pendente",
              QT_TRANSLATE_NOOP("ViagemRavex", "Atenção! Falha no Envio de Entrega - "),
              kSufixoVerique, ModoFalha::Sinaliza);
    return m_.chamaRecurso(c);
}

// Depends on vSequencialNota and on the update made by the invoice's success handler, so it
// belongs after an accepted send.
std::string ViagemRavex::idNotaGravado() {
    Query q(m_.db(), "Q_IdNotaMonitoramento");
    q.setSql(kSqlIdNota);
    q.setParam("id_nota_fiscal", valorChave(m_.vSequencialNota));
    q.open();
    return texto(q, "id_integracao_monitoramento");
}

// Sends the invoice and, once it is accepted, its items. It sets no refusal handler of its own,
// unlike the trip and the delivery. If the items stop halfway the invoice id is already stored, so
// the next run does not send the invoice again and takes up its pending items.
bool ViagemRavex::enviarNotasFiscais(const std::string& ARecurso, std::int64_t AIdAPI) {
    ChamadaRecurso c = chamada("enviarNotasFiscais", ARecurso, AIdAPI, ModoFalha::Aborta);
    // An invoice goes under its own order's delivery (numeroPedido), so that
    // each delivery carries the invoices of its order.
    const std::string viagem = texto(Q_NotasFiscais, "id_viagem_monitoramento");
    // Filled only if the query was opened after the order's delivery was stored, which is why the
    // chain reopens its queries between the two loops.
    const std::string entrega = texto(Q_NotasFiscais, "numeropedido");
    c.url = [viagem, entrega](const std::string& recurso) {
        return substituiMarcadores(recurso, {{":id_viagem_monitoramento", naUrl(viagem)},
                                             {":id_entrega_monitoramento", naUrl(entrega)}});
    };
    c.metodo = HttpMethod::Post;
    c.corpo = corpoNotaFiscal();
    c.sucesso = aceitoComId;
    c.aoSucesso = [this](const RespostaRecurso& r) {
        executa(m_, kSqlGravaNota, "id_integracao_monitoramento", Value(r.campo("data")),
                "id_nota_fiscal", valorChave(m_.vSequencialNota));
        m_.exibirLog(traduz(QT_TRANSLATE_NOOP("ViagemRavex", "Nota Fiscal enviada com sucesso")),
                     Cor::Verde);
    };
    c.descricaoLog = "Confirmação de Envio de Nota Fiscal Concluído";
    std::string nota = textoNumero(m_.vSequencialNota);
    c.chaveLog = [nota](const RespostaRecurso&) { return nota; };
    falhaComo(c, "Envio de Notas Fiscais Pendente",
              QT_TRANSLATE_NOOP("ViagemRavex", "Atenção! Falha no Envio de Notas Fiscais - "),
              kSufixoVerique, ModoFalha::Para);
    // Items are addressed by their invoice's id, so none is tried unless the call for the invoice
    // said to go on.
    if (!m_.chamaRecurso(c)) {
        return false;
    }
    // The items go at once under the invoice id just stored, read back from
    // the invoice (the invoice query still holds the row as it was read).
    idNotaAtual_ = idNotaGravado();
    abreItens(valorChave(m_.vSequencialNota));
    m_.exibirLog(traduz(QT_TRANSLATE_NOOP("ViagemRavex", "Enviando Itens da Nota Fiscal")),
                 Cor::Preto);
    return enviaItensPendentes(AIdAPI);
}

// Sends the item now current in Q_ItensNotasFiscais. Its address needs all three ids above it:
// trip and delivery from the invoice's row, and the invoice from idNotaAtual_, since that row was
// read before a newly sent invoice had an id.
bool ViagemRavex::enviarItensNotasFiscais(const std::string& ARecurso, std::int64_t AIdAPI) {
    ChamadaRecurso c = chamada("enviarItensNotasFiscais", ARecurso, AIdAPI, ModoFalha::Aborta);
    const std::string viagem = texto(Q_NotasFiscais, "id_viagem_monitoramento");
    const std::string entrega = texto(Q_NotasFiscais, "numeropedido");
    const std::string nota = idNotaAtual_;
    c.url = [viagem, entrega, nota](const std::string& recurso) {
        return substituiMarcadores(recurso, {{":id_viagem_monitoramento", naUrl(viagem)},
                                             {":id_entrega_monitoramento", naUrl(entrega)},
                                             {":id_integracao_monitoramento_nota", naUrl(nota)}});
    };
    c.metodo = HttpMethod::Post;
    c.corpo = corpoItemNotaFiscal();
    c.sucesso = aceitoComId;
    c.aoSucesso = [this](const RespostaRecurso& r) {
        executa(m_, kSqlGravaItem, "id_integracao_monitoramento", Value(r.campo("data")),
                "id_item_nota", valorChave(m_.vSequencialItemNota));
        m_.exibirLog(
            traduz(QT_TRANSLATE_NOOP("ViagemRavex", "Itens da Nota Fiscal enviado com sucesso...")),
            Cor::Verde);
    };
    c.descricaoLog = "Envio Itens da Nota Fiscal Concluído";
    // The record is kept under the invoice's key, not the item's, so all the items of an invoice
    // share one key in the log.
    std::string chave = textoNumero(m_.vSequencialNota);
    c.chaveLog = [chave](const RespostaRecurso&) { return chave; };
    // An item refused leaves the others to go.
    c.aoRecusar = [this](const RespostaRecurso& r) {
        m_.exibirLog(r.texto, Cor::Vermelho);
        return true;
    };
    falhaComo(
        c, "Envio de Itens da Nota Fiscal Pendente",
        QT_TRANSLATE_NOOP("ViagemRavex", "Atenção! Falha no Envio de Itens da Nota Fiscal - "),
        kSufixoVerique, ModoFalha::Para);
    return m_.chamaRecurso(c);
}

// ------------------------------------------------------------- Cancela --

void ViagemRavex::esqueceIds() {
    // The four levels are cleared in one transaction, committed after the last update. Were the
    // items cleared and the trip's id kept, the next send would pass over the trip as already
    // integrated and address the items to the one just cancelled.
    platform::db::UnitOfWork unidade(m_.db(), "esquece_viagem_ravex");
    for (const char* sql :
         {kSqlEsqueceItens, kSqlEsqueceNotas, kSqlEsqueceEntregas, kSqlEsqueceViagem}) {
        Query q(m_.db(), "Q_EsqueceViagemRavex");
        q.setSql(sql);
        q.setParam("sequencial_romaneio", valorChave(m_.vSequencialRomaneio));
        q.execSql();
    }
    unidade.commit();
}

bool ViagemRavex::cancelarViagemFaturada(const std::string& ARecurso, std::int64_t AIdAPI) {
    ChamadaRecurso c = chamada("cancelarViagemFaturada", ARecurso, AIdAPI, ModoFalha::Aborta);
    c.mensagemInicio = traduz(QT_TRANSLATE_NOOP("ViagemRavex", "Cancelando Viagem Faturada"));
    // Not while another planner sends the load: its ids would outlive the
    // cancelled trip.
    const TravaRomaneio trava(m_.db(), m_.vSequencialRomaneio, m_.esperaTrava);
    // Stays "0" when the load has no row; a load that was never sent gives the same "0" through
    // the query's coalesce. The call is made in either case, with that id in the address.
    std::string viagem = "0";
    {
        // A query of its own, because kSqlViagemFaturada gives no row for a cancelled load, whose
        // trip must still be cancellable. The braces end it before the request goes out.
        Query q(m_.db(), "Q_IdViagemMonitoramento");
        q.setSql(kSqlIdViagem);
        q.setParam("sequencial_romaneio", valorChave(m_.vSequencialRomaneio));
        q.open();
        if (!q.isEmpty()) {
            viagem = texto(q, "id_monitoramento");
        }
    }
    c.url = [viagem](const std::string& recurso) {
        return substituiMarcadores(recurso, {{":id_viagem_monitoramento", naUrl(viagem)}});
    };
    c.metodo = HttpMethod::Put;
    c.corpo = Json{{"motivoId", 20020}}.dump();
    // The ids are forgotten only after the service has accepted the cancellation, and still under
    // the lock, which is held until the method returns. A waiting sender then reads a load without
    // ids.
    c.aoSucesso = [this](const RespostaRecurso&) {
        esqueceIds();
        m_.exibirLog(
            traduz(QT_TRANSLATE_NOOP("ViagemRavex", "Viagem Faturada cancelada com sucesso")),
            Cor::Verde);
    };
    c.descricaoLog = "Cancelamento Viagem Faturada Concluído";
    // A refusal keeps the stored ids, as the trip still stands at the service, and the caller goes
    // on. The reply is shown in red only when it says outright that success is false.
    c.aoRecusar = [this](const RespostaRecurso& r) {
        if (r.campo("success") == "false") {
            m_.exibirLog(r.texto, Cor::Vermelho);
        }
        return true;
    };
    falhaComo(
        c, "Envio de Viagem Faturada Pendente",
        QT_TRANSLATE_NOOP("ViagemRavex", "Atenção! Falha no Cancelamento da Viagem Faturada - "),
        kSufixoVerique, ModoFalha::Para);
    return m_.chamaRecurso(c);
}

// Both chains hold the same object, so they share its queries and it lives until the last of them
// is dropped. The monitoring object is held by reference and must outlive the chains. Cancelling
// needs no earlier send in the session, because it reads the trip id from the database itself.
void ligaViagemRavex(CadeiasServico& cadeias, MonitoramentoViagens& monitoramento) {
    auto viagem = std::make_shared<ViagemRavex>(monitoramento);
    cadeias.enviaViagemFaturada = [viagem](const std::string& AIntegracao, std::int64_t AIdAPI) {
        viagem->enviaViagemFaturada(AIntegracao, AIdAPI);
    };
    cadeias.cancelarViagemFaturada = [viagem](const std::string& ARecurso, std::int64_t AIdAPI) {
        return viagem->cancelarViagemFaturada(ARecurso, AIdAPI);
    };
}

}  // namespace integracao
