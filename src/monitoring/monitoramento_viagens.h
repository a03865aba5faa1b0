#pragma once

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "monitoring/cadeias_monitoramento.h"
#include "monitoring/motor_integracao.h"
#include "monitoring/retorno_ravex.h"
#include "platform/db/unit_of_work.h"

namespace platform::ui {
class Dialogs;
}

namespace integracao {

// The operations of the monitoring window; nomeOperacao gives the text kept
// in actionButton: "Envia", "Resolve", "Cancela", "Envia Carga",
// "Envia Pedido", "Processa Retorno", "Cancela Rota".
enum class Operacao {
    Envia,
    Resolve,
    Cancela,
    EnviaCarga,
    EnviaPedido,
    ProcessaRetorno,
    CancelaRota
};
const char* nomeOperacao(Operacao operacao);

// The question asked before a cancellation, in the active interface language.
QString textoConfirmaCancelamento();

// The monitoring window without its widgets: the engine with the load's
// queries, the choice of service, the validation that runs before every
// operation, the dispatch of the operations to the service chains and the
// button handlers with their error reporting. The window
// (TF_IntegracaoMonitoramentoViagens) binds it to its controls; the command
// line drives it through the window without a person.
//
// An opener sets vCodigoEmpresa, vSequencialRomaneio (for a load) and vForm
// ("Faturamento" for a Ravex load) and runs FormShow before a handler.
class MonitoramentoViagens : public MotorIntegracao {
public:
    MonitoramentoViagens(platform::db::Connection& db, platform::net::HttpTransport& http,
                         platform::ui::Dialogs& dialogs,
                         Relogio relogioLocal = platform::DateTime::now);
    ~MonitoramentoViagens() override;

    // The vehicle "Envia Carga" sends: the one the workspace's vehicle list
    // stands on.
    std::int64_t vCodigoEquipamento = 0;

    // Routes of a Ravex route return whose items are asked for at once
    // ([Ravex] RotasSimultaneas of the settings).
    int rotasSimultaneas = 4;
    // What the last "Processa Retorno" of Ravex did (the returns it made).
    ResumoRetornoRavex resumoRetornoRavex;

    // How long a chain waits for a lock that another session holds: a
    // trip's load, or a row an order run registers (a PostgreSQL interval;
    // the code's own constants only).
    const char* esperaTrava = platform::db::kDefaultLockTimeout;

    // "Envia Pedido": orders sent together (their registrations, the orders
    // and their items each kind at once); 1 sends them one after the other.
    int pedidosSimultaneos = 4;

    // One row per order of the load, with its vehicle and driver; every step
    // reads the first row.
    platform::db::Query Q_Romaneio;
    // The load's STATUS_MONITORAMENTO (null counts as 0).
    platform::db::Query Q_ValidaStatusRomaneio;
    // The load's orders without a PathFind route id.
    platform::db::Query Q_ValidaRotaIdRomaneio;
    // The distinct (route id, point of interest) pairs of the load's orders;
    // left open by the validation for the loading confirmation.
    platform::db::Query Q_ValidaRotaMonitoramentoPOI;

    // The chains the operations dispatch to (empty members are not built).
    void defineCadeias(CadeiasServico cadeias) { cadeias_ = std::move(cadeias); }
    CadeiasServico& cadeias() { return cadeias_; }

    platform::ui::Dialogs& dialogs() { return dialogs_; }

    // Showing the form: the sales parameters, vIdApi from the service
    // letter, and the load's data unless the service is Ravex outside the
    // invoicing context.
    void FormShow();
    void CarregaDadosRomaneio();
    // The field the header's carrier code shows: id_entidade_motorista, or
    // codigo_motorista (the driver) for PathFind.
    const std::string& campoCodigoTransportador() const { return campoCodigoTransportador_; }

    // The checks before an operation; false (with red messages) when any
    // fails. The load's status read here drives Resolve and Cancela.
    bool ValidaParametrizacao(const std::string& AIntegracao, std::int64_t AIdAPI);
    int statusValidado() const { return statusValidado_; }

    void OperacaoEnvia(const std::string& AIntegracao, std::int64_t AIdAPI);
    void OperacaoResolve(const std::string& AIntegracao, std::int64_t AIdAPI);
    void OperacaoCancela(const std::string& AIntegracao, std::int64_t AIdAPI);
    void OperacaoEnviaPedido(const std::string& AIntegracao, std::int64_t AIdAPI);
    void OperacaoEnviaCarga(const std::string& AIntegracao, std::int64_t AIdAPI);
    void OperacaoRoteirizadorRetorno(const std::string& AIntegracao, std::int64_t AIdAPI);
    void OperacaoRoteirizadorCancelaRotas(const std::string& AIntegracao, std::int64_t AIdAPI);

    // A button handler: the confirmation (Cancela), actionButton and the
    // cleared failure record, the operation with the company's service
    // letter and vIdApi, and the report of any error that leaves it (the
    // silent abort included). False when the confirmation was refused.
    bool executaBotao(Operacao operacao);
    // The error that ended the last handler's operation (its what()), none
    // when none did: the log shows it in black for some operations, so a
    // caller cannot tell a failure by the colour of the lines alone.
    const std::optional<std::string>& erroUltimaOperacao() const { return erroUltimaOperacao_; }

    // The messages of the validation (Portuguese; shown translated).
    static constexpr const char* kMsgApiNaoParametrizada = QT_TRANSLATE_NOOP(
        "MonitoramentoViagens",
        "Atenção, API para comunicação com sistema de monitoramento não parametrizada. Verifique "
        "nos Parâmetros Comerciais, aba Sistema Monitoramento");
    static constexpr const char* kMsgPgrNaoParametrizado = QT_TRANSLATE_NOOP(
        "MonitoramentoViagens",
        "Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não "
        "parametrizada. Verifique nos Parâmetros Comerciais, aba Sistema Monitoramento");

private:
    void relataErro(Operacao operacao, const std::string& mensagem);
    // Validation and authentication; true when the operation may go on.
    bool preparaOperacao(const std::string& AIntegracao, std::int64_t AIdAPI);
    bool chamaMembro(const MembroCadeia& membro, const char* nome, const std::string& ARecurso,
                     std::int64_t AIdAPI);
    void chamaCadeia(const OperacaoCadeia& cadeia, const char* nome, const std::string& AIntegracao,
                     std::int64_t AIdAPI);

    platform::ui::Dialogs& dialogs_;
    CadeiasServico cadeias_;
    std::string campoCodigoTransportador_ = "id_entidade_motorista";
    int statusValidado_ = 0;
    std::optional<std::string> erroUltimaOperacao_;
};

// vSequencialRomaneio and other keys kept as doubles, as a bound value: a
// whole number binds as an integer.
platform::Value valorChave(double chave);

// The load's lock was not had within the wait: another planner's session
// holds it.
class RomaneioEmUso : public std::runtime_error {
public:
    explicit RomaneioEmUso(double romaneio);
};

// An advisory lock of the session on one load while a chain sends or
// cancels its trip, so that two planners working on one load do not both
// create it; released when it goes out of scope, also when the chain fails.
class TravaRomaneio {
public:
    // The class of the locks (the first key; the load's number is the second).
    static constexpr int kClasse = 0x54720000;

    // Waits at most `espera` (a PostgreSQL interval) for another session's
    // lock of the load, then throws RomaneioEmUso.
    TravaRomaneio(platform::db::Connection& db, double romaneio, const char* espera);
    ~TravaRomaneio();
    TravaRomaneio(const TravaRomaneio&) = delete;
    TravaRomaneio& operator=(const TravaRomaneio&) = delete;

private:
    void executa(const char* sql);

    platform::db::Connection& db_;
    platform::Value chave_;
};

}  // namespace integracao
