#pragma once

#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/datetime.h"

namespace integracao {

class MonitoramentoViagens;
struct CadeiasServico;
struct RegistroIntegracao;
struct RespostaRecurso;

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
    // One window; false when a route failed (the pointer stays).
    bool obterRotasJanela(const RegistroIntegracao& reg, platform::DateTime inicio,
                          platform::DateTime fim, platform::DateTime momento, std::int64_t AIdAPI);
    Desfecho importaRota(const std::string& rotaJson, std::int64_t AIdAPI);
    // The items of the route vIdRota; raises the silent abort when the call
    // fails.
    std::vector<ItemRota> obterItensRota(const std::string& ARecurso, std::int64_t AIdAPI,
                                         std::string& resposta, int& status);
    // Whether a load or a return already carries route vIdRota; writes
    // where when it does.
    bool rotaJaImportada();
    // Why the order cannot go on load `romaneio` of the route whose orders
    // linked so far are `daRota`; none when it can.
    std::optional<std::string> motivoRecusa(std::int64_t pedido,
                                            const std::set<std::int64_t>& daRota,
                                            std::int64_t romaneio);
    // The route's return, its load (when an order passed) with the links and
    // order updates, and the inconsistencies of the refused orders.
    void gravaRota(std::int64_t romaneio, std::int64_t codigoVeiculo, const std::string& placa,
                   double km, const std::string& frete, const std::vector<const ItemRota*>& aceitos,
                   const std::vector<std::pair<std::int64_t, std::string>>& recusas);
    void registraInconsistencia(std::int64_t romaneio, std::int64_t pedido,
                                const std::string& descricao, const std::string& placa,
                                std::int64_t idRetorno);
    void registraVeiculoNaoCadastrado(const std::string& placa, std::int64_t romaneio);
    std::string fretePadrao();

    MonitoramentoViagens& m_;
    std::optional<std::string> fretePadrao_;
    std::string usuario_;
    int pedidosRecusados_ = 0;  // in the routes of the current window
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
inline const char* const kMsgRetornoSemRota =
    QT_TRANSLATE_NOOP("RetornoRavex", "Atenção! O retorno %1 não tem rota Ravex na empresa %2.");

}  // namespace integracao
