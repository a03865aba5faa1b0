#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/codigo_layout.h"
#include "import/importacao_retorno.h"
#include "import/retornos_roteirizador.h"
#include "import/servico_visilog.h"
#include "workspace/envio_monitoramento.h"

namespace platform::db {
class Connection;
class Query;
}  // namespace platform::db
namespace platform::net {
class HttpTransport;
}
namespace platform::ui {
class Dialogs;
}
namespace platform {
class Andamento;
class VistaAndamento;
}  // namespace platform

namespace integracao {

// What "Processar Retorno" is given. EntradaRetornoEmpresa fills what the
// company's parameter row says; the caller adds the file or the period.
struct EntradaRetorno {
    std::int64_t empresa = 0;
    CodigoLayout layout;
    // Layouts 3 and 5: the file's layout (none for the other codes), the
    // file, the toll expense type (0 when unset) and the code page.
    std::optional<LayoutRetorno> arquivo;
    std::string caminho;
    double idTipoDespesaPedagio = 0;
    std::string codePage = "WINDOWS-1252";
    // FRETE_PADRAO as text ("" when unset).
    std::string fretePadrao;
    // Layout 2: the company's account and the period as the workspace shows
    // it ("dd/mm/yyyy").
    ContaVisilog conta;
    std::string dataInicial;
    std::string dataFinal;
};
EntradaRetorno EntradaRetornoEmpresa(const platform::db::Query& Q_Parametros, std::int64_t empresa,
                                     std::string codePage);

// What a run works with. `monitoramento` runs layout 4's "Processa Retorno".
struct ServicosRetorno {
    platform::db::Connection& db;
    platform::ui::Dialogs& dialogs;
    platform::net::HttpTransport& http;
    ExecutaMonitoramento monitoramento = {};
    // Layout 2: the run's counters over the routes and its stop (started by
    // the run), and what shows them (the window's strip); both optional.
    platform::Andamento* andamento = nullptr;
    platform::VistaAndamento* vista = nullptr;
};

// What a run did: for a file or the Visilog service, what the import did
// (fim: imported, refused with inconsistencies or failed; idRetorno;
// mensagens: every message of the run); for layout 4, what the monitoring
// run did. `erro` is the error that ended the run, not yet shown to anyone.
struct ResultadoRetorno : ResultadoImportacao {
    // Layout 2: the service had no route in the period (its warning shown).
    bool semRotas = false;
    // What the run left, for its closing message: the orders linked to the
    // loads of the return (layout 4: of the routes imported) and the orders
    // refused (an inconsistency names them; a file import with any keeps
    // nothing).
    long long pedidosVinculados = 0;
    long long pedidosRecusados = 0;
    // Layout 4: the returns the run made, one per route (rotasRavex of them),
    // and the loads among them; the run ended early (it left its failure
    // record); the planner stopped it between routes (the rest is for the
    // next run); a red line in its log (an order refused, a route not
    // imported).
    std::vector<std::int64_t> retornosRavex;
    long long rotasRavex = 0;
    long long romaneiosRavex = 0;
    bool falhaRavex = false;
    bool interrompidoRavex = false;
    bool linhaVermelhaRavex = false;
    // The loads of the return (layout 4: of the returns the run made) that
    // carry more than their vehicle holds, one line each (load, plate, weight
    // and volume against capacity), also told to the planner right after the
    // import's closing message (layout 4: at the end of the run's log).
    // Nothing is refused for it: the planner decides.
    std::vector<QString> acimaDaCapacidade;
};

// "Processar Retorno" for the company's layout, without any window: the
// return file of PathFind (3) or Roadnet (5), the routes of the period from
// the Visilog service (2), or the routes Ravex planned (4). Any other code
// does nothing. A run that imported or found inconsistencies ends with one
// closing message in numbers (kRetornoImportado and the texts after it),
// which stands for the importer's own.
ResultadoRetorno ProcessaRetorno(ServicosRetorno& servicos, const EntradaRetorno& entrada);

// What the undo of a return did ("Excluir Rota").
struct ResultadoExclusaoRetorno {
    // The return exists and is the company's; nothing else is done otherwise.
    bool encontrado = false;
    // Layout 4: its routes are not undone here, and the database is not asked.
    bool recusadoRavex = false;
    // What the undo procedure left (desfeito: the return is gone).
    ResultadoDesfazer desfazer;
};

// Undoes a return of the company, without any window: the undo procedure
// runs unless the company's layout is 4; the caller says what came of it.
ResultadoExclusaoRetorno DesfazRetornoEmpresa(platform::db::Connection& db, std::int64_t empresa,
                                              CodigoLayout layout, std::int64_t idRetorno);

// The closing messages of "Processar Retorno", in numbers; shown through
// QCoreApplication::translate("ProcessaRetorno", ...). They stand for the
// importers' own closing messages, which the run holds back.
inline const char* const kRetornoImportado =
    QT_TRANSLATE_NOOP("ProcessaRetorno", "Retorno %1 importado: %2 romaneio(s), %3 pedido(s).");
inline const char* const kRetornoImportadoComRecusas = QT_TRANSLATE_NOOP(
    "ProcessaRetorno",
    "Retorno %1 importado: %2 romaneio(s), %3 pedido(s); %4 pedido(s) recusado(s) (ver "
    "inconsistências).");
inline const char* const kRetornoNaoImportado = QT_TRANSLATE_NOOP(
    "ProcessaRetorno",
    "Retorno não importado: %1 pedido(s) recusado(s) (ver inconsistências); nenhum romaneio foi "
    "gravado.");
inline const char* const kInconsistenciasSemPedido = QT_TRANSLATE_NOOP(
    "ProcessaRetorno", "%1 inconsistência(s) sem pedido (veículo, despesa ou rota).");
inline const char* const kRetornoRavex = QT_TRANSLATE_NOOP(
    "ProcessaRetorno",
    "Retorno Ravex: %1 rota(s) importada(s), %2 romaneio(s), %3 pedido(s); %4 pedido(s) "
    "recusado(s).");

// Why a return of layout 4 is not undone; shown through
// QCoreApplication::translate("ComandoRetorno", ...).
inline const char* const kDesfazerRavex =
    QT_TRANSLATE_NOOP("ComandoRetorno", "Processo desfazer rota Ravex não permitido.");

}  // namespace integracao
