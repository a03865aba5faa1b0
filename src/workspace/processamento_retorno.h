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
};

// What a run did: for a file or the Visilog service, what the import did
// (resultado: the return id, 0 with inconsistencies, -1 after an error;
// mensagens: every message of the run); for layout 4, what the monitoring
// run did. `erro` is the error that ended the run, not yet shown to anyone.
struct ResultadoRetorno : ResultadoImportacao {
    // Layout 2: the service had no route in the period (its warning shown).
    bool semRotas = false;
    // Layout 4: the returns the run made, one per route, and the loads among
    // them; the run ended early (it left its failure record); the planner
    // stopped it between routes (the rest is for the next run); a red line in
    // its log (an order refused, a route not imported).
    std::vector<std::int64_t> retornosRavex;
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
// does nothing.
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

// Why a return of layout 4 is not undone; shown through
// QCoreApplication::translate("ComandoRetorno", ...).
inline const char* const kDesfazerRavex =
    QT_TRANSLATE_NOOP("ComandoRetorno", "Processo desfazer rota Ravex não permitido.");

}  // namespace integracao
