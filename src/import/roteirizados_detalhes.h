#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "forms/single_form5.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

class QFrame;
class QLabel;
class QSplitter;

namespace platform::ui {
class DataGrid;
class Dialogs;
}  // namespace platform::ui

class QSettings;

namespace integracao {

class QuadroRota;

// The user's settings of the module's windows (an ini file in the user's
// configuration folder; tests point QSettings' user path elsewhere).
std::unique_ptr<QSettings> settingsJanelas();

// "Pedidos Detalhes": the loads of one route return and, under the current
// load, its orders in loading order. Where the company plans cross docking
// (ROTEIRIZACAO_CROSSDOCKING = 1) the planner ticks a load's box to load it
// in delivery order, clears it to load it in the reverse of its present
// order, or does so for every load at once; nothing else in the window
// writes to the database. A load whose loading started is left alone.
//
// The workspace sets dsrRetorno and Q_Parametros, then shows the window
// modally; every show reads both again. It opens maximised, like the
// workspace, so that the loads' columns and the map have room, with its
// splitters where the planner left them (settingsJanelas()).
class TF_RoteirizadosDetalhes : public TF_Single_Form5 {
    Q_OBJECT
public:
    TF_RoteirizadosDetalhes(platform::db::Connection& db, platform::ui::Dialogs& dialogs,
                            QWidget* parent = nullptr);
    ~TF_RoteirizadosDetalhes() override;

    // The workspace's route list: its current row's ID_RETORNO_ROTEIRIZADOR
    // is the return shown (none without a current row).
    platform::db::Query* dsrRetorno = nullptr;
    // The workspace's parameter row: LAYOUT_EXPORTACAO_DADOS (4 shows the
    // Ravex ids) and ROTEIRIZACAO_CROSSDOCKING (1 shows the cross-docking
    // box and the selection buttons).
    platform::db::Query* Q_Parametros = nullptr;

    QLabel* lblRetorno;    // "Retorno: "
    QLabel* lblIdRetorno;  // the return's id
    // The loads (kSqlCargasRetorno) and the return's orders (kSqlPedidosRetorno).
    platform::db::Query qryRomaneios;
    platform::db::Query qryPedidos;
    // Loads above (view cxGridPedidosDBTableView); the current load's orders
    // below (view cxGridPedidosDBTableView2).
    platform::ui::DataGrid* cxGridPedidos;
    platform::ui::DataGrid* cxGridPedidos2;
    QSplitter* splCargas;    // the loads above, the orders and the map below
    QSplitter* splDetalhes;  // the orders and the route beside them
    // The map of every load of the return, the current one over the others.
    QuadroRota* quadroRota;
    QFrame* pnlBotoesSelecao;
    QToolButton* b_SelecionarTodos;
    QToolButton* b_DesmarcarTodos;
    QToolButton* b_InverterSelecao;

    // Columns of the two grids.
    int colCrossDocking = -1;
    int colIdRavexRomaneio = -1;
    int colIdRavexPedido = -1;

    void qryRomaneiosBeforeOpen();
    void qryPedidosBeforeOpen();
    // The planner ticked (marcado) or cleared the cross-docking box of the
    // load in query row `linha`.
    void cxGridPedidosDBTableViewCross_DockingPropertiesEditValueChanged(int linha, bool marcado);
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();

    // The load of the current row of the loads grid.
    std::optional<std::int64_t> romaneioAtual() const;

    // Where the window keeps the planner's splitters between shows (the
    // user's own settings file).
    static const char* const kChaveSplitterCargas;
    static const char* const kChaveSplitterDetalhes;

protected:
    void FormShow() override;
    // The splitters as the planner left them, kept for the next show.
    void hideEvent(QHideEvent* event) override;

private:
    enum class Acao { Ligar, Desligar, Inverter };
    // Both lists closed and opened again, the current load kept.
    void reabre();
    void reabrePedidos();
    // The orders grid and the map follow the current load; the map reads
    // every load again when `releDesenho`.
    void cargaAtualMudou(bool releDesenho = false);
    // A click in the orders list shows its stop on the map; a click on a stop
    // selects its load and order in the lists.
    void pedidoAtualMudou();
    void paradaClicada(std::int64_t romaneio, std::int64_t pedido);
    void aplicaSelecao(Acao acao);
    bool crossDockingAtivo() const;

    platform::db::Connection& db_;
    platform::ui::Dialogs& dialogs_;
    int colRomaneioPedido_ = -1;
    std::optional<std::int64_t> romaneioDesenhado_;
    // While the lists are read again, the current load moves more than once:
    // the orders and the picture follow it once, at the end.
    bool reabrindo_ = false;
    // While the lists follow a click on the map, the map is left as it is.
    bool seguindoMapa_ = false;
};

}  // namespace integracao
