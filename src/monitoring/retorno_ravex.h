#pragma once

#include <QtGlobal>

#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "monitoring/motor_integracao.h"
#include "platform/core/datetime.h"

namespace integracao {

class MonitoramentoViagens;

// What a Ravex route return did, for its summary line and its caller.
struct ResumoRetornoRavex {
    int importadas = 0;    // routes written by this run
    int jaImportadas = 0;  // found in the ERP (an earlier run, another planner)
    int recusadas = 0;     // left out: no active vehicle has the route's plate
    int comFalha = 0;      // their items could not be fetched
    int deixadas = 0;      // not reached because the planner stopped the run
    bool interrompido = false;
    // The returns the run made, and the loads among them, in route order.
    std::vector<std::int64_t> retornos;
    std::vector<std::int64_t> romaneios;
};
struct CadeiasServico;

// The routes the Ravex route planner made of the company's orders, brought
// back as loads ("Processa Retorno"), and the cancellation of a route at the
// service ("Cancela Rota").
//
// Each route becomes, in one transaction of its own, a return record
// carrying the route's id, a load carrying it too (ROMANEIO.ID_INTEGRACAO_RAVEX),
// a link row per accepted order and the orders moved to the load. An order
// refused (of another company, already on a load, or twice in the route) is
// an inconsistency of the route's return and the route is imported with the
// others; a route whose orders were all refused has its return and no load.
// A route whose import fails (unknown plate, a failed request) leaves none
// of these behind. The window asked for is [pointer, pointer + 1 day]; the
// pointer of the route resource moves only when every route of the window
// was imported (or had been before), and never past the moment of the
// request nor past the window's end, so no route is skipped: a run that
// finds the pointer more than a day old asks for the following windows in
// turn until it reaches the present.
//
// The same route fetched again (a retried run, or two planners at once) is
// never imported twice: each route is imported under an advisory lock of
// its own (company and route id), and whether a load or a return already
// carries the route is checked again once the lock is held.
//
// The items of several routes are asked for at once (rotasSimultaneas of
// the window's core), but the routes are written one after the other in the
// order the service listed them, each in its own transaction, as soon as
// its items and those of the routes before it are in. A route whose items
// could not be fetched ends the run there, as the first failed request
// always did: the routes before it stay whole, it and the rest are left for
// the next run. A stop asked between routes (Cancelar, Ctrl-C) ends the run
// after the route being written; the pointer stays, so the next run asks
// for the same window and finds the routes imported here in the ERP.
class RetornoRavex {
public:
    explicit RetornoRavex(MonitoramentoViagens& monitoramento);
    ~RetornoRavex();
    RetornoRavex(const RetornoRavex&) = delete;
    RetornoRavex& operator=(const RetornoRavex&) = delete;

    // "Processa Retorno" after the window's validation and authentication.
    void OperacaoRoteirizadorRetorno(const std::string& AIntegracao, std::int64_t AIdAPI);
    // The routes of the windows from the resource's pointer to now; true when
    // every route was imported and the pointer moved. An empty or unreadable
    // pointer raises the conversion error before any request.
    bool obterRotas(const std::string& ARecurso, std::int64_t AIdAPI);

    // "Cancela Rota": the Ravex route of the return vidRetornoRoteirizador
    // (the route id its load carries) is cancelled at the service, then its
    // orders. No ERP row is changed.
    void OperacaoRoteirizadorCancelaRotas(const std::string& AIntegracao, std::int64_t AIdAPI);
    bool cancelarRota(const std::string& ARecurso, std::int64_t AIdAPI);
    bool cancelarPedido(const std::string& ARecurso, std::int64_t AIdAPI);

    // The active vehicle whose plate matches without hyphens and blanks; 0
    // when none.
    std::int64_t codigoVeiculoPorPlaca(const std::string& placa);
    // The order checks. The order is not of the company (or does not exist).
    bool pedidoNaoEhEmpresaCorrente(std::int64_t empresa, std::int64_t pedido);
    // The load the order is on; 0 when none.
    std::int64_t pedidoTemRomaneio(std::int64_t empresa, std::int64_t pedido);
    // Cancelled or rejected; writes its red message when it holds.
    bool pedidoCancelado(std::int64_t empresa, std::int64_t pedido, std::int64_t romaneio);

    // One item of a route as the service lists it.
    struct ItemRota {
        std::int64_t pedido = 0;
        std::int64_t posicao = 0;  // ordemCarregamento (the previous one when null)
    };

private:
    enum class Desfecho { Importada, JaImportada, Falhou };
    // A route of the window as read before its items are asked for.
    struct RotaLida {
        // A route that cannot be read: raised in its turn.
        std::exception_ptr erro;
        std::string id;
        std::string placa;
        double km = 0;
        std::int64_t codigoVeiculo = 0;  // 0: no active vehicle has the plate
        bool jaImportada = false;        // a load or return carried it already
    };
    // The items of a route as its request ended.
    struct ItensDaRota {
        bool pedidos = false;  // asked for (not for a route already imported or
                               // without vehicle)
        bool chegaram = false;
        std::vector<ItemRota> itens;
        std::string resposta;
        int status = 0;
        bool json = false;  // the reply parsed as JSON
        // Why they could not be read (the reply not a success, the transport's
        // error, a reply that is not a list of items); none when they could.
        std::exception_ptr erro;
    };
    // One window; false when a route failed or the run was stopped (the
    // pointer stays).
    bool obterRotasJanela(const RegistroIntegracao& reg, platform::DateTime inicio,
                          platform::DateTime fim, platform::DateTime momento, std::int64_t AIdAPI,
                          MotorIntegracao::AndamentoEmCurso& andamento);
    RotaLida leRota(const nlohmann::ordered_json& rota);
    // The routes of a window, their items fetched several at once and the
    // routes imported in their order; false when the run was stopped.
    // `falhas` counts the routes that could not be imported.
    bool importaRotas(const nlohmann::ordered_json& rotas, std::int64_t AIdAPI, int& falhas,
                      MotorIntegracao::AndamentoEmCurso& andamento);
    Desfecho importaRota(const RotaLida& rota, const ItensDaRota& busca, std::int64_t AIdAPI);
    // Reads the items of a reply (obterItensRota) into `busca`.
    static void leItensRota(const std::function<RespostaRecurso()>& resposta, ItensDaRota& busca);
    // The failure of an items request: its record and red lines; raises the
    // silent abort.
    [[noreturn]] void falhaItensRota(const ItensDaRota& busca);
    // Where a load or a return already carries the route, for the log; none
    // when neither does.
    std::optional<QString> importacaoDaRota(const std::string& rota);
    // Whether a load or a return already carries route vIdRota; writes
    // where when it does.
    bool rotaJaImportada();
    // Why the order cannot go on load `romaneio` of the route whose orders
    // linked so far are `daRota`; none when it can.
    std::optional<std::string> motivoRecusa(std::int64_t pedido,
                                            const std::set<std::int64_t>& daRota,
                                            std::int64_t romaneio);
    // The route's return, its load (when an order passed) with the links and
    // order updates, and the inconsistencies of the refused orders; the
    // return's id.
    std::int64_t gravaRota(std::int64_t romaneio, std::int64_t codigoVeiculo,
                           const std::string& placa, double km, const std::string& frete,
                           const std::vector<const ItemRota*>& aceitos,
                           const std::vector<std::pair<std::int64_t, std::string>>& recusas);
    void registraInconsistencia(std::int64_t romaneio, std::int64_t pedido,
                                const std::string& descricao, const std::string& placa,
                                std::int64_t idRetorno);
    void registraVeiculoNaoCadastrado(const std::string& placa, std::int64_t romaneio);
    std::string fretePadrao();
    // The closing line of the run (kMsgResumoRetorno).
    void escreveResumo();

    MonitoramentoViagens& m_;
    std::optional<std::string> fretePadrao_;
    std::string usuario_;
    int pedidosRecusados_ = 0;  // in the routes of the current window
    ResumoRetornoRavex resumo_;
};

// Binds "Processa Retorno" and "Cancela Rota" of the window's chains to a
// RetornoRavex that lives as long as the chains.
void ligaRetornoRavex(CadeiasServico& cadeias, MonitoramentoViagens& monitoramento);

// Messages, in Portuguese; shown through
// QCoreApplication::translate("RetornoRavex", ...).
inline const char* const kMsgRotaJaImportada =
    QT_TRANSLATE_NOOP("RetornoRavex", "Rota %1 já importada no romaneio %2.");
inline const char* const kMsgRotaJaImportadaSemRomaneio = QT_TRANSLATE_NOOP(
    "RetornoRavex", "Rota %1 já importada no retorno %2, sem romaneio: nenhum pedido passou.");
// Why an order of a route was refused: the inconsistency stored with the
// route's return.
inline const char* const kMsgPedidoOutraEmpresa =
    QT_TRANSLATE_NOOP("RetornoRavex", "O pedido não é da empresa selecionada.");
inline const char* const kMsgPedidoEmOutroRomaneio =
    QT_TRANSLATE_NOOP("RetornoRavex", "O pedido já está vinculado ao romaneio %1.");
inline const char* const kMsgPedidoRepetido = QT_TRANSLATE_NOOP(
    "RetornoRavex", "O pedido se repete na rota e já foi vinculado ao romaneio %1.");
inline const char* const kMsgPedidoRecusado =
    QT_TRANSLATE_NOOP("RetornoRavex", "Pedido %1 recusado: %2");
inline const char* const kMsgPedidosRecusados = QT_TRANSLATE_NOOP(
    "RetornoRavex",
    "Atenção! %1 pedido(s) recusado(s) ficaram fora dos romaneios: veja as inconsistências dos "
    "retornos na aba Roteirizados.");
inline const char* const kMsgRotaSemPedidos = QT_TRANSLATE_NOOP(
    "RetornoRavex", "Nenhum pedido da rota %1 pôde ser vinculado: o romaneio não foi criado.");
inline const char* const kMsgRotasNaoImportadas = QT_TRANSLATE_NOOP(
    "RetornoRavex",
    "Atenção! %1 rota(s) não importada(s): a próxima execução consultará o mesmo período.");
// The closing line of a route return, and what it adds when the planner
// stopped it.
inline const char* const kMsgResumoRetorno = QT_TRANSLATE_NOOP(
    "RetornoRavex",
    "Retorno Ravex: %1 rota(s) importada(s), %2 já importada(s), %3 recusada(s) por veículo não "
    "cadastrado, %4 com falha, %5 deixada(s) por interrupção.");
inline const char* const kMsgRetornoInterrompido =
    QT_TRANSLATE_NOOP("RetornoRavex", "Interrompido pelo usuário.");
// The service and what went wrong with a request of the run.
inline const char* const kMsgFalhaItensRavex = QT_TRANSLATE_NOOP(
    "RetornoRavex", "Serviço Ravex: os itens da rota %1 não puderam ser buscados: %2");
inline const char* const kMsgFalhaRotasRavex =
    QT_TRANSLATE_NOOP("RetornoRavex", "Serviço Ravex: a lista de rotas não pôde ser buscada: %1");
inline const char* const kMsgRetornoSemRota =
    QT_TRANSLATE_NOOP("RetornoRavex", "Atenção! O retorno %1 não tem rota Ravex na empresa %2.");

}  // namespace integracao
