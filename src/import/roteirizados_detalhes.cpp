/*
 * Shows one route return: its loads in the upper grid, the orders of the current load below, and a
 * map of the routes beside them. Both queries take the return's id from dsrRetorno each time they
 * open. The orders query is bound to the return, not to a load, and the lower grid filters its
 * rows, so moving between loads opens no query. Cross docking is switched per load through
 * ligaCrossDocking and desligaCrossDocking, after which the affected data is read again. The flags
 * reabrindo_ and seguindoMapa_ keep grids and map from answering changes that the window itself is
 * making.
 */
#include "import/roteirizados_detalhes.h"

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <vector>

#include "data/codigo_layout.h"
#include "forms/protegido.h"
#include "import/cargas_retorno.h"
#include "import/desenho_rota.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dialogs.h"

namespace integracao {

namespace {

using platform::Value;

// The translation tools find texts by literal, which they cannot see through this function; that
// is why callers wrap each text in QT_TRANSLATE_NOOP with the same context.
QString traduz(const char* texto) {
    return QCoreApplication::translate("TF_RoteirizadosDetalhes", texto);
}

// A whole-number field of a workspace query's current row; none without the
// query, its row, the field or a value.
std::optional<std::int64_t> inteiro(const platform::db::Query* q, const char* campo) {
    // The tests depend on their order: the pointer comes first, then an open query with a row, and
    // only then the field.
    if (q == nullptr || !q->active() || q->isEmpty() || !q->hasField(campo)) {
        return std::nullopt;
    }
    const Value v = q->fieldByName(campo);
    if (v.isNull()) {
        return std::nullopt;
    }
    return v.toInt();
}

// One column to add to a grid. `nome` is appended to the view's name to form the column's name,
// and `legenda` is the source text, translated only when the column is added.
struct Coluna {
    const char* nome;
    const char* campo;
    const char* legenda;
    bool visivel;
};

}  // namespace

// Each call makes a new object on the same per-user INI file; QSettings writes pending changes
// when it is destroyed, so callers need no sync.
std::unique_ptr<QSettings> settingsJanelas() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("integracao_roteirizacao"),
                                       QStringLiteral("janelas"));
}

// These keys are what saved layouts are found by: with a changed key the stored splitter positions
// are no longer read.
const char* const TF_RoteirizadosDetalhes::kChaveSplitterCargas = "RoteirizadosDetalhes/splCargas";
const char* const TF_RoteirizadosDetalhes::kChaveSplitterDetalhes =
    "RoteirizadosDetalhes/splDetalhes";

// Builds the widgets and wires the signals but opens no query; that waits for FormShow, when the
// columns to show are decided too.
TF_RoteirizadosDetalhes::TF_RoteirizadosDetalhes(platform::db::Connection& db,
                                                 platform::ui::Dialogs& dialogs, QWidget* parent)
    : TF_Single_Form5(parent),
      qryRomaneios(db, "qryRomaneios"),
      qryPedidos(db, "qryPedidos"),
      db_(db),
      dialogs_(dialogs) {
    setObjectName(QStringLiteral("F_RoteirizadosDetalhes"));
    setWindowTitle(traduz(QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Pedidos Detalhes")));
    // The size it takes when the planner restores it from maximised.
    resize(1280, 800);

    qryRomaneios.setObjectName(QStringLiteral("qryRomaneios"));
    qryRomaneios.setSql(kSqlCargasRetorno);
    // The parameter is set in the hook rather than once here, so every reopening follows the row
    // dsrRetorno stands on at that moment.
    qryRomaneios.beforeOpen = [this](platform::db::Query&) { qryRomaneiosBeforeOpen(); };
    qryPedidos.setObjectName(QStringLiteral("qryPedidos"));
    qryPedidos.setSql(kSqlPedidosRetorno);
    qryPedidos.beforeOpen = [this](platform::db::Query&) { qryPedidosBeforeOpen(); };

    // The return's id at the top.
    auto* topo = new QWidget(corpo());
    lblRetorno =
        new QLabel(traduz(QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Retorno: ")), topo);
    lblRetorno->setObjectName(QStringLiteral("lblRetorno"));
    lblIdRetorno = new QLabel(topo);
    lblIdRetorno->setObjectName(QStringLiteral("lblIdRetorno"));
    QFont negrito = lblIdRetorno->font();
    negrito.setBold(true);
    lblIdRetorno->setFont(negrito);
    auto* linhaTopo = new QHBoxLayout(topo);
    linhaTopo->setContentsMargins(0, 0, 0, 0);
    linhaTopo->addWidget(lblRetorno);
    linhaTopo->addWidget(lblIdRetorno);
    linhaTopo->addStretch(1);

    using platform::ui::ColumnOptions;
    // Adds the columns in list order and picks each number or date mask by field name. Names are
    // compared whole, so VOLUME gets three decimals while USO_VOLUME falls through to the
    // one-decimal USO_ rule. A field that matches none keeps the default format.
    const auto colunas = [](platform::ui::DataGrid* grade, const QString& vista,
                            std::initializer_list<Coluna> lista) {
        for (const Coluna& c : lista) {
            ColumnOptions o;
            o.caption = traduz(c.legenda);
            o.visible = c.visivel;
            const QString campo = QString::fromUtf8(c.campo);
            if (campo == QLatin1String("DATA_SAIDA") || campo == QLatin1String("DATA_EMISSAO")) {
                o.format = platform::ui::dateMask("dd/mm/yyyy");
            } else if (campo == QLatin1String("VALOR") || campo == QLatin1String("PESO") ||
                       campo == QLatin1String("CAPACIDADE_KG")) {
                o.format = platform::ui::numberMask("##,##0.00");
            } else if (campo == QLatin1String("VOLUME") ||
                       campo == QLatin1String("CAPACIDADE_M3")) {
                o.format = platform::ui::numberMask("##,##0.000");
            } else if (campo.startsWith(QLatin1String("USO_"))) {
                o.format = platform::ui::numberMask("##,##0.0");
            }
            grade->addColumn(vista + QString::fromUtf8(c.nome), campo, std::move(o));
        }
    };

    // The loads.
    const QString vistaCargas = QStringLiteral("cxGridPedidosDBTableView");
    cxGridPedidos = new platform::ui::DataGrid();
    cxGridPedidos->setObjectName(QStringLiteral("cxGridPedidos"));
    cxGridPedidos->view()->setObjectName(vistaCargas);
    cxGridPedidos->setQuery(&qryRomaneios);
    colunas(cxGridPedidos, vistaCargas,
            {{"SEQUENCIAL_ROMANEIO", "SEQUENCIAL_ROMANEIO",
              QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Romaneio"), true}});
    colCrossDocking = cxGridPedidos->addCheckColumn(
        vistaCargas + QStringLiteral("Cross_Docking"), QStringLiteral("CROSS_DOCKING"),
        traduz(QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Cross Docking")));
    // The count before adding is the index the next column receives: with the load at 0 and cross
    // docking at 1, this is 2. It must stay directly before the call whose first entry is the
    // Ravex column, or FormShow would show and hide another one.
    colIdRavexRomaneio = cxGridPedidos->columnCount();
    colunas(
        cxGridPedidos, vistaCargas,
        {{"ID_INTEGRACAO_RAVEX", "ID_INTEGRACAO_RAVEX",
          QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "ID Ravex"), false},
         {"DATA_SAIDA", "DATA_SAIDA", QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Data Saída"),
          true},
         {"HORA_SAIDA", "HORA_SAIDA", QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Hora Saída"),
          true},
         {"NUMERO_PLACA", "NUMERO_PLACA", QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Placa"),
          true},
         {"MODELO", "MODELO", QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Modelo"), true},
         {"PROPRIETARIO", "PROPRIETARIO",
          QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Proprietário"), true},
         {"PESO", "PESO", QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Peso (kg)"), true},
         {"VOLUME", "VOLUME", QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Volume (m³)"), true},
         {"VALOR", "VALOR", QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Valor"), true},
         {"CAPACIDADE_KG", "CAPACIDADE_KG",
          QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Capacidade (kg)"), true},
         {"CAPACIDADE_M3", "CAPACIDADE_M3",
          QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Capacidade (m³)"), true},
         {"USO_PESO", "USO_PESO", QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Uso Peso %"), true},
         {"USO_VOLUME", "USO_VOLUME", QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Uso Volume %"),
          true},
         {"CARREGAMENTO_INICIADO", "CARREGAMENTO_INICIADO",
          QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Carregamento Iniciado"), false}});
    // Hidden until FormShow has read the parameter that enables cross docking.
    cxGridPedidos->setColumnVisible(colCrossDocking, false);
    // A use above the vehicle's capacity in red: the planner sees it before
    // the truck leaves.
    cxGridPedidos->setTextColorHook([this](int linha, int coluna) -> std::optional<QColor> {
        const QString& campo = cxGridPedidos->column(coluna).field;
        if (campo != QLatin1String("USO_PESO") && campo != QLatin1String("USO_VOLUME")) {
            return std::nullopt;
        }
        const Value uso = cxGridPedidos->cellValue(linha, coluna);
        // Exactly 100 is still within capacity: 100.0 keeps the normal colour and 100.1 turns red.
        // A null use, with nothing to compare, is never coloured.
        if (uso.isNull() || uso.toDouble() <= 100.0) {
            return std::nullopt;
        }
        return QColor(200, 0, 0);
    });

    // The orders of the current load.
    const QString vistaPedidos = QStringLiteral("cxGridPedidosDBTableView2");
    cxGridPedidos2 = new platform::ui::DataGrid();
    cxGridPedidos2->setObjectName(QStringLiteral("cxGridPedidos2"));
    cxGridPedidos2->view()->setObjectName(vistaPedidos);
    cxGridPedidos2->setQuery(&qryPedidos);
    // The orders stay in loading order, the order cross docking rewrites.
    cxGridPedidos2->setSortingEnabled(false);
    colunas(cxGridPedidos2, vistaPedidos,
            {{"SEQUENCIAL_PEDIDO", "SEQUENCIAL_PEDIDO",
              QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Pedido"), true}});
    // Taken before the column exists, as for the loads; here the index is 1.
    colIdRavexPedido = cxGridPedidos2->columnCount();
    colunas(
        cxGridPedidos2, vistaPedidos,
        {{"ID_INTEGRACAO_RAVEX", "ID_INTEGRACAO_RAVEX",
          QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "ID Ravex"), false},
         {"DATA_EMISSAO", "DATA_EMISSAO", QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Emissão"),
          true},
         {"RAZAO_SOCIAL", "RAZAO_SOCIAL", QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Cliente"),
          true},
         {"VALOR", "VALOR", QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Valor"), true},
         {"PESO", "PESO", QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Peso (kg)"), true},
         {"VOLUME", "VOLUME", QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Volume (m³)"), true},
         {"ORDEM_CARREGAMENTO", "ORDEM_CARREGAMENTO",
          QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Ordem"), true}});
    // The load's column is never shown, but it has to be in the grid because cargaAtualMudou
    // filters the orders by it. Eight columns come before it, so its index is 8.
    colRomaneioPedido_ = cxGridPedidos2->columnCount();
    colunas(cxGridPedidos2, vistaPedidos,
            {{"SEQUENCIAL_ROMANEIO", "SEQUENCIAL_ROMANEIO",
              QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Romaneio"), false}});

    // The orders beside the route of the current load.
    splDetalhes = new QSplitter(Qt::Horizontal);
    splDetalhes->setObjectName(QStringLiteral("splDetalhes"));
    splDetalhes->addWidget(cxGridPedidos2);
    quadroRota = new QuadroRota();
    quadroRota->setObjectName(QStringLiteral("quadroRota"));
    splDetalhes->addWidget(quadroRota);
    // The factors share out space when the window is resized; saved or first-time sizes are
    // applied in FormShow.
    splDetalhes->setStretchFactor(0, 3);
    splDetalhes->setStretchFactor(1, 2);
    splCargas = new QSplitter(Qt::Vertical);
    splCargas->setObjectName(QStringLiteral("splCargas"));
    splCargas->addWidget(cxGridPedidos);
    splCargas->addWidget(splDetalhes);
    splCargas->setStretchFactor(0, 1);
    splCargas->setStretchFactor(1, 2);

    // The selection buttons.
    pnlBotoesSelecao = new QFrame(corpo());
    pnlBotoesSelecao->setObjectName(QStringLiteral("pnlBotoesSelecao"));
    auto* botoes = new QHBoxLayout(pnlBotoesSelecao);
    botoes->setContentsMargins(0, 0, 0, 0);
    // The one text serves as label and tooltip. The button belongs to the panel, so hiding the
    // panel hides all three buttons.
    const auto botao = [this, botoes](const char* nome, const char* dica,
                                      QStyle::StandardPixmap glifo) {
        auto* b = new QToolButton(pnlBotoesSelecao);
        b->setObjectName(QString::fromUtf8(nome));
        b->setText(traduz(dica));
        b->setToolTip(traduz(dica));
        b->setIcon(style()->standardIcon(glifo));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        botoes->addWidget(b);
        return b;
    };
    b_SelecionarTodos =
        botao("b_SelecionarTodos", QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Selecionar Todos"),
              QStyle::SP_DialogApplyButton);
    b_DesmarcarTodos =
        botao("b_DesmarcarTodos", QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Desmarcar Todos"),
              QStyle::SP_DialogCancelButton);
    b_InverterSelecao =
        botao("b_InverterSelecao", QT_TRANSLATE_NOOP("TF_RoteirizadosDetalhes", "Inverter Seleção"),
              QStyle::SP_BrowserReload);
    botoes->addStretch(1);
    pnlBotoesSelecao->setVisible(false);

    auto* layout = new QVBoxLayout(corpo());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(topo);
    // The grids, the map and the splitters were created without a parent. Adding them to splitters
    // and layout gives them one, and Qt then deletes them with the window.
    layout->addWidget(splCargas, 1);
    layout->addWidget(pnlBotoesSelecao);

    // The guard called by hand: a functor that takes the signal's arguments
    // is connected as it is.
    connect(cxGridPedidos, &platform::ui::DataGrid::checkToggled, this,
            [this](int linha, int coluna, bool marcado) {
                executaProtegido(cxGridPedidos, [&] {
                    if (coluna == colCrossDocking) {
                        cxGridPedidosDBTableViewCross_DockingPropertiesEditValueChanged(linha,
                                                                                        marcado);
                    }
                });
            });
    // While reabre closes and opens the queries the current row jumps about; those changes are
    // skipped, and reabre calls cargaAtualMudou once at the end.
    conecta(cxGridPedidos, &platform::ui::DataGrid::currentRowChanged, this, [this] {
        if (!reabrindo_) {
            cargaAtualMudou();
        }
    });
    // The map and the orders list follow each other.
    conecta(cxGridPedidos2, &platform::ui::DataGrid::currentRowChanged, this,
            [this] { pedidoAtualMudou(); });
    connect(quadroRota, &QuadroRota::paradaClicada, this,
            [this](std::int64_t romaneio, std::int64_t pedido) {
                executaProtegido(quadroRota, [&] { paradaClicada(romaneio, pedido); });
            });
    conecta(b_SelecionarTodos, &QToolButton::clicked, this,
            &TF_RoteirizadosDetalhes::b_SelecionarTodosClick);
    conecta(b_DesmarcarTodos, &QToolButton::clicked, this,
            &TF_RoteirizadosDetalhes::b_DesmarcarTodosClick);
    conecta(b_InverterSelecao, &QToolButton::clicked, this,
            &TF_RoteirizadosDetalhes::b_InverterSelecaoClick);

    // With the queries still closed there is no current load, so this installs a filter that
    // rejects every order until data arrives.
    cargaAtualMudou();
    FormCreate();
}

// The queries are members, destroyed right after this body, while the grids are child widgets that
// live until the QWidget base is destroyed. Detaching them here keeps the grids from holding
// pointers to dead queries in between.
TF_RoteirizadosDetalhes::~TF_RoteirizadosDetalhes() {
    FormDestroy();
    cxGridPedidos->setQuery(nullptr);
    cxGridPedidos2->setQuery(nullptr);
}

// The order matters: column visibility first, then the data, then widths fitted to what is shown,
// and the splitters last, since the first-time split is calculated from the fitted widths.
void TF_RoteirizadosDetalhes::FormShow() {
    TF_Single_Form5::FormShow();
    // Without a parameters query the layout counts as not Ravex, and both id columns stay hidden.
    const bool ravex = Q_Parametros && codigoLayout(*Q_Parametros) == kLayoutRavex;
    cxGridPedidos->setColumnVisible(colIdRavexRomaneio, ravex);
    cxGridPedidos2->setColumnVisible(colIdRavexPedido, ravex);
    const bool crossDocking = crossDockingAtivo();
    cxGridPedidos->setColumnVisible(colCrossDocking, crossDocking);
    pnlBotoesSelecao->setVisible(crossDocking);
    const auto retorno = inteiro(dsrRetorno, "ID_RETORNO_ROTEIRIZADOR");
    lblIdRetorno->setText(retorno ? QString::number(*retorno) : QString());
    reabre();
    cxGridPedidos->fitColumnWidths();
    // The customer's name is cut rather than push the loading position out
    // of sight.
    cxGridPedidos2->fitColumnWidths(240);
    // Maximised once the base window has placed itself.
    setWindowState(windowState() | Qt::WindowMaximized);
    const auto ajustes = settingsJanelas();
    // With nothing saved, restoreState gets an empty array, returns false and changes nothing, so
    // this splitter simply keeps its default split.
    splCargas->restoreState(ajustes->value(QLatin1String(kChaveSplitterCargas)).toByteArray());
    // A restored position ends the method here, so that the calculation below does not overwrite
    // the planner's own choice.
    if (splDetalhes->restoreState(
            ajustes->value(QLatin1String(kChaveSplitterDetalhes)).toByteArray())) {
        return;
    }
    // The first time, the orders get the width their columns need, up to
    // two thirds; the picture takes the rest.
    int largura = cxGridPedidos2->view()->frameWidth() * 2 +
                  cxGridPedidos2->view()->verticalScrollBar()->sizeHint().width() + 4;
    // Only visible columns count, so the hidden load column and a hidden Ravex id take no space.
    for (const int coluna : cxGridPedidos2->visibleColumns()) {
        largura += cxGridPedidos2->columnWidth(coluna);
    }
    const int total = splDetalhes->width();
    // A splitter that has no width yet cannot be divided, and its default sizes stay.
    if (total > 0) {
        // With 1200 pixels in total, columns needing 900 are held to 800 and the map gets 400;
        // columns needing 500 get 500 and the map 700.
        const int pedidos = std::min(largura, total * 2 / 3);
        splDetalhes->setSizes({pedidos, total - pedidos});
    }
}

// Saves at each hiding, not just on destruction, so the next FormShow finds the latest positions
// even when the same window object is shown again.
void TF_RoteirizadosDetalhes::hideEvent(QHideEvent* event) {
    const auto ajustes = settingsJanelas();
    ajustes->setValue(QLatin1String(kChaveSplitterCargas), splCargas->saveState());
    ajustes->setValue(QLatin1String(kChaveSplitterDetalhes), splDetalhes->saveState());
    TF_Single_Form5::hideEvent(event);
}

// Runs just before each opening. Without a current return the parameter is bound as NULL instead
// of keeping the id of the previous opening.
void TF_RoteirizadosDetalhes::qryRomaneiosBeforeOpen() {
    const auto retorno = inteiro(dsrRetorno, "ID_RETORNO_ROTEIRIZADOR");
    qryRomaneios.setParam("ID_RETORNO_ROTEIRIZADOR",
                          retorno ? Value(static_cast<long long>(*retorno)) : Value());
}

// Same source as the loads query, so both grids describe the same return as long as they are
// opened together.
void TF_RoteirizadosDetalhes::qryPedidosBeforeOpen() {
    const auto retorno = inteiro(dsrRetorno, "ID_RETORNO_ROTEIRIZADOR");
    qryPedidos.setParam("ID_RETORNO_ROTEIRIZADOR",
                        retorno ? Value(static_cast<long long>(*retorno)) : Value());
}

bool TF_RoteirizadosDetalhes::crossDockingAtivo() const {
    // A missing query, field or value gives an empty optional, which never equals 1: cross docking
    // is off unless the parameter is exactly 1.
    return inteiro(Q_Parametros, "ROTEIRIZACAO_CROSSDOCKING") == 1;
}

// Reads the current row of the query, not of the grid, so it also works inside reabre before the
// grids have settled.
std::optional<std::int64_t> TF_RoteirizadosDetalhes::romaneioAtual() const {
    if (!qryRomaneios.active() || qryRomaneios.isEmpty()) {
        return std::nullopt;
    }
    const Value v = qryRomaneios.fieldByName("SEQUENCIAL_ROMANEIO");
    if (v.isNull()) {
        return std::nullopt;
    }
    return v.toInt();
}

// Brings the orders grid and the map in line with the current load. Passing true also reads every
// route again, one carregaDesenhoRota call per load, so it is kept for reopened data; a mere
// change of row only moves the highlight.
void TF_RoteirizadosDetalhes::cargaAtualMudou(bool releDesenho) {
    const auto romaneio = romaneioAtual();
    // The load is captured by value, so the filter keeps testing the same number until it is
    // replaced. With load 310 current, orders of 310 pass and those of 311 do not; with no current
    // load none passes.
    cxGridPedidos2->setColumnFilter(colRomaneioPedido_, [romaneio](const Value& v) {
        return romaneio && !v.isNull() && v.toInt() == *romaneio;
    });
    if (releDesenho) {
        // Every load of the return on the map, in the list's order.
        std::vector<DesenhoRota> cargas;
        if (qryRomaneios.active()) {
            const int campo = qryRomaneios.fieldIndex("SEQUENCIAL_ROMANEIO");
            for (int linha = 0; linha < qryRomaneios.recordCount(); ++linha) {
                // Rows are read by index, so the query's current row, which defines the current
                // load, does not have to move.
                cargas.push_back(carregaDesenhoRota(db_, qryRomaneios.value(linha, campo).toInt()));
            }
        }
        quadroRota->defineCargas(std::move(cargas), romaneio);
    } else if (romaneio != romaneioDesenhado_) {
        // Reached only when the load differs from the one drawn last, so repeated notifications
        // for the same load leave the map alone.
        quadroRota->defineAtual(romaneio);
    }
    romaneioDesenhado_ = romaneio;
}

void TF_RoteirizadosDetalhes::pedidoAtualMudou() {
    const int linha = cxGridPedidos2->currentRow();
    // Below 0 there is no current order, as when the filter leaves the list empty. During a click
    // on the map the stop is already the starting point, and sending it back would make the two
    // chase each other.
    if (linha < 0 || seguindoMapa_) {
        return;
    }
    quadroRota->mostraParada(
        cxGridPedidos2->fieldValue(linha, QStringLiteral("SEQUENCIAL_PEDIDO")).toInt());
}

// Selects the clicked stop in both lists. The load must come first: changing its row makes
// cargaAtualMudou filter the orders again, and only then is an order of another load among the
// visible rows.
void TF_RoteirizadosDetalhes::paradaClicada(std::int64_t romaneio, std::int64_t pedido) {
    // Restores the flag on every way out, including the early return and an exception.
    const QScopedValueRollback<bool> seguindo(seguindoMapa_, true);
    const auto linhaCom = [](platform::ui::DataGrid* grade, const QString& campo,
                             std::int64_t valor) {
        for (const int linha : grade->visibleRows()) {
            if (grade->fieldValue(linha, campo).toInt() == valor) {
                return linha;
            }
        }
        return -1;
    };
    const int carga = linhaCom(cxGridPedidos, QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneio);
    // A load that the grid does not show cannot be selected, and the order is then not searched
    // for, since the list still holds those of another load.
    if (carga < 0) {
        return;
    }
    cxGridPedidos->setCurrentRow(carga);
    const int linha = linhaCom(cxGridPedidos2, QStringLiteral("SEQUENCIAL_PEDIDO"), pedido);
    if (linha >= 0) {
        cxGridPedidos2->setCurrentRow(linha);
    }
}

// Reads the orders and the drawings again but leaves the loads query open, so the list keeps its
// current row after a single cross-docking change.
void TF_RoteirizadosDetalhes::reabrePedidos() {
    qryPedidos.close();
    qryPedidos.open();
    cargaAtualMudou(true);
}

// Reads loads and orders again and returns to the load that was current. Its number has to be
// noted before closing, because a closed query has no current row.
void TF_RoteirizadosDetalhes::reabre() {
    const auto romaneio = romaneioAtual();
    {
        // The inner scope ends before the final cargaAtualMudou, so the flag covers only the
        // reopening.
        const QScopedValueRollback<bool> reabrindo(reabrindo_, true);
        qryRomaneios.close();
        qryRomaneios.open();
        if (romaneio) {
            qryRomaneios.locate("SEQUENCIAL_ROMANEIO", Value(static_cast<long long>(*romaneio)));
        }
        qryPedidos.close();
        qryPedidos.open();
    }
    cargaAtualMudou(true);
}

// The grid already shows the new mark when this runs, so each path that leaves the load unchanged
// has to put the old one back. Only a completed change reaches the reopening of the orders.
void TF_RoteirizadosDetalhes::cxGridPedidosDBTableViewCross_DockingPropertiesEditValueChanged(
    int linha, bool marcado) {
    const auto devolve = [&] { cxGridPedidos->setChecked(linha, colCrossDocking, !marcado); };
    if (!crossDockingAtivo()) {
        devolve();
        return;
    }
    // Answers from the rows already read and spares a call that would be refused; the exception
    // below covers loading that began since then.
    if (cxGridPedidos->fieldValue(linha, QStringLiteral("CARREGAMENTO_INICIADO")).toInt() > 0) {
        devolve();
        dialogs_.warning(QCoreApplication::translate("CrossDocking", kCarregamentoIniciado));
        return;
    }
    const std::int64_t romaneio =
        cxGridPedidos->fieldValue(linha, QStringLiteral("SEQUENCIAL_ROMANEIO")).toInt();
    try {
        if (marcado) {
            ligaCrossDocking(db_, romaneio);
        } else {
            desligaCrossDocking(db_, romaneio);
        }
    } catch (const CarregamentoJaIniciado& e) {
        // Loading started after the list was read.
        devolve();
        dialogs_.warning(QString::fromStdString(e.what()));
        return;
    } catch (const RomaneioEmUsoCrossDocking& e) {
        // Another planner keeps the load: nothing changed, the planner may
        // try again.
        devolve();
        dialogs_.warning(QString::fromStdString(e.what()));
        return;
    } catch (...) {
        // For an unforeseen error the mark is put back first, then the error goes on to
        // executaProtegido, which the signal's handler wraps around this call.
        devolve();
        throw;
    }
    reabrePedidos();
}

// Works in two passes: it first decides for every visible load from the rows as listed, then
// applies the changes one load at a time. Loads hidden by a filter are not touched.
void TF_RoteirizadosDetalhes::aplicaSelecao(Acao acao) {
    if (!crossDockingAtivo()) {
        return;
    }
    // One load and the state it is to have afterwards, whatever it has now.
    struct Passo {
        std::int64_t romaneio;
        bool liga;
    };
    std::vector<Passo> passos;
    for (int linha : cxGridPedidos->visibleRows()) {
        // Loads whose loading has started are left out silently here, whereas a single click on
        // one gives a warning.
        if (cxGridPedidos->fieldValue(linha, QStringLiteral("CARREGAMENTO_INICIADO")).toInt() !=
            0) {
            continue;
        }
        const bool ligado =
            cxGridPedidos->fieldValue(linha, QStringLiteral("CROSS_DOCKING")).toInt() == 1;
        // Switching on or off sets every collected load, even one already in that state; inverting
        // uses the listed state, so a load that is on gets `liga` false and one that is off gets
        // true.
        passos.push_back(
            {cxGridPedidos->fieldValue(linha, QStringLiteral("SEQUENCIAL_ROMANEIO")).toInt(),
             acao == Acao::Ligar || (acao == Acao::Inverter && !ligado)});
    }
    try {
        for (const Passo& p : passos) {
            try {
                if (p.liga) {
                    ligaCrossDocking(db_, p.romaneio);
                } else {
                    desligaCrossDocking(db_, p.romaneio);
                }
            } catch (const CarregamentoJaIniciado&) {
                // Loading started after the list was read: skipped like the
                // loads the list already showed as started.
            }
        }
    } catch (const RomaneioEmUsoCrossDocking& e) {
        // The loads before it changed; it and those after it did not.
        reabre();
        dialogs_.warning(QString::fromStdString(e.what()));
        return;
    } catch (...) {
        // Some loads may already have changed, so the lists are refreshed before the error is
        // passed on.
        reabre();
        throw;
    }
    reabre();
}

void TF_RoteirizadosDetalhes::b_SelecionarTodosClick() {
    aplicaSelecao(Acao::Ligar);
}

void TF_RoteirizadosDetalhes::b_DesmarcarTodosClick() {
    aplicaSelecao(Acao::Desligar);
}

// Each load turns against its own state: of three loads listed as on, off and already loading, the
// first goes off, the second on, and the third stays.
void TF_RoteirizadosDetalhes::b_InverterSelecaoClick() {
    aplicaSelecao(Acao::Inverter);
}

}  // namespace integracao
