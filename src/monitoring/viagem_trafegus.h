#pragma once

#include <cstdint>
#include <string>

#include "platform/db/query.h"

namespace integracao {

class MonitoramentoViagens;
struct CadeiasServico;
struct ChamadaRecurso;
struct RespostaRecurso;

// The trip of a load monitored by Trafegus: "Envia" makes sure the service
// knows the load's vehicle, driver, helper and carrier (each searched first
// and created only when the search finds nothing, so that a repeated run
// never registers one twice), creates the trip with its origin, delivery
// places, transport documents and invoices, and puts it into effect;
// "Resolve" puts a created trip into effect and "Cancela" cancels it. The
// load's STATUS_MONITORAMENTO and id_viagem_trafegus move only on the
// service's answer (0 -> 1 created -> 2 in effect; 1 or 2 -> 3 cancelled).
class ViagemTrafegus {
public:
    explicit ViagemTrafegus(MonitoramentoViagens& monitoramento);
    ~ViagemTrafegus();
    ViagemTrafegus(const ViagemTrafegus&) = delete;
    ViagemTrafegus& operator=(const ViagemTrafegus&) = delete;

    // (codigo_empresa, sequencial_romaneio): carrier, driver and helpers.
    platform::db::Query Q_BuscaAjudanteRomaneio;
    // (codigo_empresa, sequencial_romaneio): the trip's header; one row for
    // a load with invoices and a carrier that is not cancelled.
    platform::db::Query Q_InserirViagemTrafegus;
    platform::db::Query Q_VeiculoTrafegus;
    platform::db::Query Q_MotoristaTrafegus;
    platform::db::Query Q_OrigemEmpresaTrafegus;
    // The delivery places in loading order.
    platform::db::Query Q_LocalEntregaTrafegus;
    // The place that comes first by loading order: the last delivery.
    platform::db::Query Q_ClienteUltimaEntregaTrafegus;
    // (also codigo_cliente): active transport documents of one client.
    platform::db::Query Q_ConhecimentosTrafegus;
    // The first active transport document of the load by loading order.
    platform::db::Query Q_ConhecimentoUltimaEntregaTrafegus;
    // (also id_cte): the invoices one transport document covers.
    platform::db::Query Q_NFeConhecimentosTrafegus;

    // FormShow: the helper and trip queries of the load.
    void carregaDados();
    // Envia, after the validation and the authentication: under an advisory
    // lock of the load, validated again once the lock is held.
    void enviaViagem(const std::string& AIntegracao, std::int64_t AIdAPI);

    // The resource calls; true means "go on".
    bool BuscarVeiculoTrafegus(const std::string& ARecurso, std::int64_t AIdAPI);
    bool EnviarVeiculoTrafegus(const std::string& ARecurso, std::int64_t AIdAPI);
    bool BuscarMotorista(const std::string& ARecurso, std::int64_t AIdAPI);
    bool EnviarMotorista(const std::string& ARecurso, std::int64_t AIdAPI);
    bool BuscarAjudante(const std::string& ARecurso, std::int64_t AIdAPI);
    bool EnviarAjudante(const std::string& ARecurso, std::int64_t AIdAPI);
    bool BuscarTransportador(const std::string& ARecurso, std::int64_t AIdAPI);
    bool EnviarTransportador(const std::string& ARecurso, std::int64_t AIdAPI);
    bool InserirViagem(const std::string& ARecurso, std::int64_t AIdAPI);
    bool AtualizarViagem(const std::string& ARecurso, std::int64_t AIdAPI);
    bool CancelarViagem(const std::string& ARecurso, std::int64_t AIdAPI);

    // The trip's body (pretty-printed), from the queries as they stand.
    std::string corpoViagem();

private:
    void abre(platform::db::Query& q);
    void executa(const std::string& sql, const char* nomeId, const std::string& id,
                 const char* nomeChave, const platform::Value& chave);
    // A search: GET of the resource with the value appended; true when the
    // reply names a code. 4xx replies raise with verificaStatusHttp's text.
    struct Busca;
    bool busca(const Busca& b, bool& encontrado);
    // A creation answered without its id: "Falha! " and the reply's error.
    struct Envio;
    bool envia(const Envio& e);
    // A change of the trip's status (PUT of a fixed body).
    bool mudaStatus(ChamadaRecurso& c);
    void gravaStatus(int status);

    MonitoramentoViagens& m_;
};

// Binds the Trafegus steps of the window's chains.
void ligaViagemTrafegus(CadeiasServico& cadeias, MonitoramentoViagens& monitoramento);

}  // namespace integracao
