#pragma once

#include <cstdint>
#include <string>

#include "platform/db/query.h"

namespace integracao {

class MonitoramentoViagens;
struct CadeiasServico;

// The invoiced trip of a load monitored by Ravex: "Envia" sends the trip,
// one delivery per order, the load's active invoices (each attached to its
// own order's delivery) and their items, storing each id Ravex hands out in
// the row that was sent, so that a repeated Envia sends only the rows still
// without an id; "Cancela" cancels the trip and forgets every id of the load
// (trip, deliveries, invoices and items) in one transaction, so that a later
// Envia sends the whole trip again.
class ViagemRavex {
public:
    explicit ViagemRavex(MonitoramentoViagens& monitoramento);
    ~ViagemRavex();
    ViagemRavex(const ViagemRavex&) = delete;
    ViagemRavex& operator=(const ViagemRavex&) = delete;

    // (codigo_empresa, 0 for any company; sequencial_romaneio): the load,
    // when it is neither a transshipment nor cancelled and none of its
    // invoices has a return, with its invoices' totals, its company's and
    // vehicle's Ravex ids and the trip id (id_monitoramento, "0" when none).
    platform::db::Query Q_ViagemFaturada;
    // One row per order of the load, numbered by loading position (the last
    // one loaded first), with its delivery id.
    platform::db::Query Q_Entregas;
    // One row per active invoice of the load, with its active transport
    // document, its order's delivery id (numeroPedido) and its own id.
    platform::db::Query Q_NotasFiscais;
    // (also id_nota_fiscal): the items of one invoice.
    platform::db::Query Q_ItensNotasFiscais;

    // "MonitoramentoRavex" reopens the trip, delivery and invoice queries of
    // the load; only for a company whose service is Ravex.
    void openQuerys(const std::string& nome);

    // Envia, after the validation and the authentication.
    void enviaViagemFaturada(const std::string& AIntegracao, std::int64_t AIdAPI);

    // The resource calls; true means "go on".
    bool localizarViagemFaturadaIdentificador(const std::string& ARecurso, std::int64_t AIdAPI);
    bool enviarViagemFaturada(const std::string& ARecurso, std::int64_t AIdAPI);
    bool localizarEntrega(const std::string& ARecurso, std::int64_t AIdAPI);
    bool enviarEntrega(const std::string& ARecurso, std::int64_t AIdAPI);
    bool enviarNotasFiscais(const std::string& ARecurso, std::int64_t AIdAPI);
    bool enviarItensNotasFiscais(const std::string& ARecurso, std::int64_t AIdAPI);
    bool cancelarViagemFaturada(const std::string& ARecurso, std::int64_t AIdAPI);

    // The bodies, from the current rows of the queries.
    std::string corpoViagemFaturada() const;
    std::string corpoEntrega() const;
    std::string corpoNotaFiscal() const;
    std::string corpoItemNotaFiscal() const;

private:
    void abre(platform::db::Query& q);
    void abreItens(const platform::Value& idNotaFiscal);
    // The items of the open item query without an id, one by one; false
    // ends the chain.
    bool enviaItensPendentes(std::int64_t AIdAPI);
    // The invoice id stored in the database for vSequencialNota.
    std::string idNotaGravado();
    // Forgets every Ravex id of the load, in one transaction.
    void esqueceIds();

    MonitoramentoViagens& m_;
    // The invoice id the items of the current invoice are sent under.
    std::string idNotaAtual_;
};

// Binds the Ravex invoiced-trip steps of the window's chains.
void ligaViagemRavex(CadeiasServico& cadeias, MonitoramentoViagens& monitoramento);

}  // namespace integracao
