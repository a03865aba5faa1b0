#pragma once

#include <QtGlobal>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/db/query.h"

namespace integracao {

class MonitoramentoViagens;
struct CadeiasServico;
struct ChamadaRecurso;

// The company's orders and vehicles registered at the Ravex route planner:
// the "Envia Pedido" and "Envia Carga" operations of the monitoring window
// with their resource calls. Each call stores the id the service hands out in
// the ERP row it sent (id_integracao_ravex and the state and city ids), so
// that a later run skips what is already registered and resumes where a
// failed run stopped; an id is never cleared.
//
// Two planners may send at the same time: each order, client type, client,
// product, vehicle type and vehicle is registered under an advisory lock of
// its own, and its id is read again once the lock is held, so that what the
// other planner registered meanwhile is not sent twice.
class CadastrosRavex {
public:
    explicit CadastrosRavex(MonitoramentoViagens& monitoramento);
    ~CadastrosRavex();
    CadastrosRavex(const CadastrosRavex&) = delete;
    CadastrosRavex& operator=(const CadastrosRavex&) = delete;

    // (codigo_empresa, sequencial_pedido): the order with its client (or the
    // client it ships to), delivery place and the ids already registered.
    platform::db::Query Q_Pedido;
    // (codigo_cliente): the client's type and both Ravex ids.
    platform::db::Query Q_ValidaClienteRavex;
    // (codigo_empresa, sequencial_pedido): the order's items and products.
    platform::db::Query Q_ItemPedido;
    // (codigo_empresa, sequencial_pedido): weights per product of the order.
    platform::db::Query Q_Peso;
    // (CODIGO_EQUIPAMENTO): the vehicle's type with its capacities.
    platform::db::Query Q_TipoVeiculo;
    // (CODIGO_EQUIPAMENTO): the vehicle with its owner.
    platform::db::Query Q_Veiculo;

    // The order queries for vSequencialPedido: the order, then the client's
    // registration (vCodigoCliente, vSequencialTipoCliente).
    void openQuerys(const std::string& nome);

    // The operations, after the window's validation and authentication.
    // Orders: those under key 1 of the keyed value set. Vehicle:
    // vCodigoEquipamento of the window.
    void OperacaoEnviaPedido(const std::string& AIntegracao, std::int64_t AIdAPI);
    void OperacaoEnviaCarga(const std::string& AIntegracao, std::int64_t AIdAPI);

    // The resource calls; true means "go on".
    bool enviarGrupoReferencia(const std::string& ARecurso, std::int64_t AIdAPI);
    bool ObterEstado(const std::string& ARecurso, std::int64_t AIdAPI);
    bool ObterCidade(const std::string& ARecurso, std::int64_t AIdAPI);
    bool enviarPontoReferencia(const std::string& ARecurso, std::int64_t AIdAPI);
    bool enviarProdutos(const std::string& ARecurso, std::int64_t AIdAPI);
    bool enviarPedido(const std::string& ARecurso, std::int64_t AIdAPI);
    bool enviarItensPedido(const std::string& ARecurso, std::int64_t AIdAPI);
    bool enviarTipoVeiculo(const std::string& ARecurso, std::int64_t AIdAPI);
    bool localizarTransportadora(const std::string& ARecurso, std::int64_t AIdAPI);
    bool enviarVeiculoRavex(const std::string& ARecurso, std::int64_t AIdAPI);

private:
    // One order of the run; false ends the run.
    bool enviaPedido(double pedido, std::int64_t AIdAPI);
    void abre(platform::db::Query& q, const char* parametro, double valor);
    // The order's queries with their parameters set, to be read with its
    // lock (none when the company does not send to this service).
    std::vector<platform::db::Query*> leiturasDoPedido();
    // The client of the order read (Q_ValidaClienteRavex) and its numbers.
    void abreCliente();
    // Closes the query and sets the company and order of the run.
    void preparaDoPedido(platform::db::Query& q);
    void abreDoPedido(platform::db::Query& q);
    // What the state and city lookups do with the id found: stored in
    // `coluna` of the delivery place or of the client, and the green message.
    void guardaLocalizacao(ChamadaRecurso& c, const char* coluna, const char* mensagem);

    MonitoramentoViagens& m_;
    // The ids of the order being sent and of its products registered during
    // it (an order listing one product twice sends it once): the item rows
    // read before the sends need not be read again.
    std::string idPedidoRavex_;
    std::map<double, std::string> idsProdutos_;
};

// Binds "Envia Pedido" and "Envia Carga" of the window's chains to a
// CadastrosRavex that lives as long as the chains.
void ligaCadastrosRavex(CadeiasServico& cadeias, MonitoramentoViagens& monitoramento);

}  // namespace integracao
