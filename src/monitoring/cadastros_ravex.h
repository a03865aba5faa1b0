#pragma once

#include <QtGlobal>

#include <cstdint>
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

    // (CODIGO_EQUIPAMENTO): the vehicle's type with its capacities.
    platform::db::Query Q_TipoVeiculo;
    // (CODIGO_EQUIPAMENTO): the vehicle with its owner.
    platform::db::Query Q_Veiculo;

    // The operations, after the window's validation and authentication.
    // Orders: those under key 1 of the keyed value set, several at a time
    // (MonitoramentoViagens::pedidosSimultaneos): what they register on the
    // way goes once for all of them, and each kind of call of those orders
    // travels together; the log shows each order's lines together. The run
    // counts the orders on the engine's progress, stops between them when
    // asked, and ends with a summary line. Vehicle: vCodigoEquipamento of
    // the window.
    void OperacaoEnviaPedido(const std::string& AIntegracao, std::int64_t AIdAPI);
    void OperacaoEnviaCarga(const std::string& AIntegracao, std::int64_t AIdAPI);

    // The vehicle's resource calls; true means "go on".
    bool enviarTipoVeiculo(const std::string& ARecurso, std::int64_t AIdAPI);
    bool localizarTransportadora(const std::string& ARecurso, std::int64_t AIdAPI);
    bool enviarVeiculoRavex(const std::string& ARecurso, std::int64_t AIdAPI);

private:
    void abre(platform::db::Query& q, const char* parametro, double valor);

    MonitoramentoViagens& m_;
};

// Binds "Envia Pedido" and "Envia Carga" of the window's chains to a
// CadastrosRavex that lives as long as the chains.
void ligaCadastrosRavex(CadeiasServico& cadeias, MonitoramentoViagens& monitoramento);

}  // namespace integracao
