/*
 * Runs the registration check over the pending list from a modal window and shows its outcome line
 * by line. gerenciaConsultaClienteSefaz opens the window when some order needs the check; FormShow
 * then empties the list and queues iniciaConsulta, which takes estado_ from Pendente through
 * Rodando to Concluida around consultarDadosSefaz. That method gives consultaClientesSefaz
 * callbacks that move the label, bar and grid, then copies the result into the public fields.
 * done() reads the same state to decide whether the window may close. memPedidos feeds the grid,
 * so it is opened before it is attached and detached before it is destroyed.
 */
#include "fiscal/consulta_cliente_sefaz_multi_selecao.h"

#include <QColor>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>
#include <utility>

#include "forms/protegido.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/modal.h"
#include "platform/ui/painel_andamento.h"

namespace integracao {

namespace {

using platform::Value;

const char* const kContexto = "TF_ConsultaClienteSefazMultiSelecao";

// Looks the text up at call time, so the language in force then counts. The literals passed in are
// wrapped in QT_TRANSLATE_NOOP because the extraction tool cannot see a text that arrives through
// a variable.
QString traduz(const char* texto) {
    return QCoreApplication::translate(kContexto, texto);
}

// The list keeps the system's own texts; the grid shows them in the
// planner's language.
[[maybe_unused]] const char* const kTextosDaLista[] = {
    QT_TRANSLATE_NOOP("TF_ConsultaClienteSefazMultiSelecao", "HABILITADO"),
    QT_TRANSLATE_NOOP("TF_ConsultaClienteSefazMultiSelecao", "BLOQUEADO"),
    QT_TRANSLATE_NOOP("TF_ConsultaClienteSefazMultiSelecao", "ISENTO"),
    QT_TRANSLATE_NOOP("TF_ConsultaClienteSefazMultiSelecao", "***ERRO NA CONSULTA A SEFAZ***"),
    QT_TRANSLATE_NOOP("TF_ConsultaClienteSefazMultiSelecao", "SIM"),
    QT_TRANSLATE_NOOP("TF_ConsultaClienteSefazMultiSelecao", "NÃO"),
};

// Display only: the stored value stays in the system's language, so code that compares it does not
// depend on the planner's. A text without a translation comes back as it is.
QString mostraTraduzido(const Value& v) {
    const std::string texto = v.toString();
    return QCoreApplication::translate(kContexto, texto.c_str());
}

// The empty result list with its fields.
constexpr const char* kSqlMemPedidos =
    "SELECT CAST(NULL AS NUMERIC) AS PEDIDO, CAST(NULL AS VARCHAR(200)) AS CLIENTE, "
    "CAST(NULL AS VARCHAR(100)) AS SITUACAO, CAST(NULL AS VARCHAR(3)) AS BLOQUEADO, "
    "CAST(NULL AS VARCHAR(15)) AS COR WHERE FALSE";

}  // namespace

// db, http, dialogs and pedidos are kept as references and must outlive the window; opcoes is
// copied.
TF_ConsultaClienteSefazMultiSelecao::TF_ConsultaClienteSefazMultiSelecao(
    platform::db::Connection& db, platform::net::HttpTransport& http,
    platform::ui::Dialogs& dialogs, platform::db::Query& pedidos, OpcoesConsultaSefaz opcoes,
    QWidget* parent)
    : TF_Single_Form5(parent),
      memPedidos(db, "memPedidos"),
      db_(db),
      http_(http),
      dialogs_(dialogs),
      pedidos_(pedidos),
      opcoes_(opcoes) {
    setObjectName(QStringLiteral("F_ConsultaClienteSefazMultiSelecao"));
    setWindowTitle(
        traduz(QT_TRANSLATE_NOOP("TF_ConsultaClienteSefazMultiSelecao", "Consulta Cliente Sefaz")));
    resize(760, 460);

    auto* topo = new QFrame(corpo());
    topo->setObjectName(QStringLiteral("pnlTopo"));
    auto* linhaTopo = new QHBoxLayout(topo);
    linhaTopo->setContentsMargins(6, 6, 6, 6);
    lblConsultandoPedido = new QLabel(
        traduz(QT_TRANSLATE_NOOP("TF_ConsultaClienteSefazMultiSelecao", "Consultando Pedido...")),
        topo);
    lblConsultandoPedido->setObjectName(QStringLiteral("lblConsultandoPedido"));
    lblConsultandoPedido->setMinimumWidth(260);
    barraProgressoConsulta = new QProgressBar(topo);
    barraProgressoConsulta->setObjectName(QStringLiteral("barraProgressoConsulta"));
    // A range of 0 to 1 draws an empty bar; 0 to 0 would make Qt show its busy animation before
    // any check has started.
    barraProgressoConsulta->setRange(0, 1);
    barraProgressoConsulta->setValue(0);
    linhaTopo->addWidget(lblConsultandoPedido);
    linhaTopo->addWidget(barraProgressoConsulta, 1);
    pnlAndamento = new platform::ui::PainelAndamento(topo);
    pnlAndamento->setObjectName(QStringLiteral("pnlAndamento"));
    linhaTopo->addWidget(pnlAndamento);

    cxGridConsulta = new platform::ui::DataGrid(corpo());
    cxGridConsulta->setObjectName(QStringLiteral("cxGridConsulta"));
    struct Coluna {
        const char* nome;
        const char* campo;
        const char* legenda;
        int largura;
        bool traduzida;
    };
    // Only the columns holding the list's fixed words are marked as translated; order number and
    // customer are data and are shown as stored.
    const Coluna colunas[] = {
        {"cxGridConsultaViewPEDIDO", "PEDIDO",
         QT_TRANSLATE_NOOP("TF_ConsultaClienteSefazMultiSelecao", "Pedido"), 90, false},
        {"cxGridConsultaViewCLIENTE", "CLIENTE",
         QT_TRANSLATE_NOOP("TF_ConsultaClienteSefazMultiSelecao", "Cliente"), 280, false},
        {"cxGridConsultaViewSITUACAO", "SITUACAO",
         QT_TRANSLATE_NOOP("TF_ConsultaClienteSefazMultiSelecao", "Situação Sefaz"), 220, true},
        {"cxGridConsultaViewBLOQUEADO", "BLOQUEADO",
         QT_TRANSLATE_NOOP("TF_ConsultaClienteSefazMultiSelecao", "Bloqueado"), 80, true},
    };
    for (const Coluna& c : colunas) {
        platform::ui::ColumnOptions o;
        o.caption = traduz(c.legenda);
        o.width = c.largura;
        if (c.traduzida) {
            o.format = mostraTraduzido;
        }
        cxGridConsulta->addColumn(QString::fromLatin1(c.nome), QString::fromLatin1(c.campo),
                                  std::move(o));
    }
    // COR is a hidden column: the colour hook below reads the field straight from memPedidos, not
    // from the grid.
    platform::ui::ColumnOptions cor;
    cor.visible = false;
    cxGridConsulta->addColumn(QStringLiteral("cxGridConsultaViewCOR"), QStringLiteral("COR"),
                              std::move(cor));
    // Cells that are not selected take the colour of their line.
    cxGridConsulta->setTextColorHook([this](int linha, int) -> std::optional<QColor> {
        const std::string cor = memPedidos.value(linha, memPedidos.fieldIndex("COR")).toString();
        if (cor == "Green") {
            return QColor(Qt::darkGreen);
        }
        if (cor == "Red") {
            return QColor(Qt::red);
        }
        // Reached by a line whose COR is neither of the two names, an empty one included.
        return QColor(Qt::black);
    });

    // The outcome column takes the rest of the width.
    cxGridConsulta->view()->horizontalHeader()->setStretchLastSection(true);

    auto* layout = new QVBoxLayout(corpo());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(topo);
    layout->addWidget(cxGridConsulta, 1);

    // Must come last: it attaches memPedidos to the grid built above. Called from a constructor,
    // it runs this class's version, not one of a derived class.
    FormCreate();
}

// memPedidos is destroyed before the base class deletes the child widgets, so the grid has to let
// go of it here, while both still exist.
TF_ConsultaClienteSefazMultiSelecao::~TF_ConsultaClienteSefazMultiSelecao() {
    FormDestroy();
}

void TF_ConsultaClienteSefazMultiSelecao::FormCreate() {
    TF_Single_Form5::FormCreate();
    // The statement returns no rows; it is there to give the list its fields and types, which
    // adicionaLinha then fills.
    memPedidos.setSql(kSqlMemPedidos);
    memPedidos.open();
    cxGridConsulta->setQuery(&memPedidos);
}

void TF_ConsultaClienteSefazMultiSelecao::FormDestroy() {
    cxGridConsulta->setQuery(nullptr);
    TF_Single_Form5::FormDestroy();
}

void TF_ConsultaClienteSefazMultiSelecao::FormShow() {
    TF_Single_Form5::FormShow();
    // Running the empty select again drops the lines of an earlier show.
    memPedidos.close();
    memPedidos.open();
    barraProgressoConsulta->setValue(0);
    lblConsultandoPedido->clear();
    // Run from inside the show, the check would keep the window off the
    // screen until its last reply: it starts once the window is up.
    estado_ = Estado::Pendente;
    // With this as its context, the timer call is dropped if the window is destroyed first. If
    // done() has already run the check, the late call finds the state changed and does nothing.
    QTimer::singleShot(0, this, protegido(this, [this] { iniciaConsulta(); }));
}

// Called by both the timer and done(); the state test lets just the first of them run the check. A
// check that throws also ends as Concluida, so closing the window does not start it again.
void TF_ConsultaClienteSefazMultiSelecao::iniciaConsulta() {
    if (estado_ != Estado::Pendente) {
        return;
    }
    estado_ = Estado::Rodando;
    try {
        consultarDadosSefaz();
    } catch (...) {
        estado_ = Estado::Concluida;
        throw;
    }
    estado_ = Estado::Concluida;
}

void TF_ConsultaClienteSefazMultiSelecao::done(int resultado) {
    // Clicks are delivered while the check runs, so a request to close can arrive in the middle of
    // it; it is ignored, and the planner closes again afterwards.
    if (estado_ == Estado::Rodando) {
        return;
    }
    // The export relies on the ticks the check leaves: a window closed
    // before its check started runs it first.
    executaProtegido(this, [this] { iniciaConsulta(); });
    TF_Single_Form5::done(resultado);
}

void TF_ConsultaClienteSefazMultiSelecao::gerenciaConsultaClienteSefaz() {
    if (precisaConsultaSefaz(pedidos_)) {
        platform::ui::showModal(*this);
        return;
    }
    // Without a check there is nothing blocked or unanswered, so the values of an earlier run must
    // not remain for the caller to read.
    bloqueado = false;
    qtdeNaoConsultado = 0;
}

void TF_ConsultaClienteSefazMultiSelecao::adicionaLinha(const LinhaConsultaSefaz& linha) {
    // The values go in by position and must keep the column order of kSqlMemPedidos: PEDIDO,
    // CLIENTE, SITUACAO, BLOQUEADO, COR.
    memPedidos.appendRow({Value(static_cast<long long>(linha.PEDIDO)),
                          Value(linha.CLIENTE.toStdString()), Value(linha.SITUACAO.toStdString()),
                          Value(linha.BLOQUEADO.toStdString()), Value(linha.COR.toStdString())});
    // The grid follows the list's cursor to the line just added; selected, it
    // would hide the colour of its situation.
    cxGridConsulta->view()->clearSelection();
}

void TF_ConsultaClienteSefazMultiSelecao::consultarDadosSefaz() {
    if (!pedidos_.active() || pedidos_.isEmpty()) {
        return;
    }
    // Needs its enableControls on both ways out, the normal one and the catch below; a new exit
    // from this method must call it too.
    pedidos_.disableControls();
    qtdeNaoConsultado = 0;
    sMsg.clear();
    AcompanhamentoSefaz acompanha;
    acompanha.inicio = [this](int total) { barraProgressoConsulta->setRange(0, total); };
    acompanha.avanca = [this](int feitos) {
        barraProgressoConsulta->setValue(feitos);
        // The check holds this thread, so a plain update would wait for the event loop; repaint
        // draws at once.
        barraProgressoConsulta->repaint();
    };
    acompanha.consultando = [this](std::int64_t pedido) {
        pedidoConsulta = pedido;
        lblConsultandoPedido->setText(
            traduz(QT_TRANSLATE_NOOP("TF_ConsultaClienteSefazMultiSelecao",
                                     "Consultando o Pedido... ")) +
            QString::number(pedido));
        lblConsultandoPedido->repaint();
    };
    acompanha.linha = [this](const LinhaConsultaSefaz& linha) {
        adicionaLinha(linha);
        // Also delivers a click on Cancelar.
        pnlAndamento->atualiza();
    };
    // consultaClientesSefaz leaves starting the progress to its caller, so this comes before the
    // call. The total is the whole list, since rows passed without a check are counted as well.
    andamento_.inicia(pedidos_.recordCount());
    acompanha.andamento = &andamento_;
    pnlAndamento->acompanha(andamento_);
    try {
        // The callbacks capture this and run inside the call. If it throws, resultado_ keeps its
        // earlier value, while qtdeNaoConsultado and sMsg stay cleared from above.
        resultado_ = consultaClientesSefaz(db_, http_, pedidos_, opcoes_, acompanha);
    } catch (...) {
        pnlAndamento->encerra();
        pedidos_.enableControls();
        throw;
    }
    pnlAndamento->encerra();
    pedidos_.enableControls();
    bloqueado = resultado_.bloqueado;
    qtdeNaoConsultado = resultado_.qtdeNaoConsultado;
    sMsg = resultado_.sMsg;
    // With 5 lines, 2 of them unticked as blocked, and 1 order unanswered, a finished check reads
    // "Consulta concluída: 5 pedido(s), 2 bloqueado(s), 1 não consultado(s)."
    lblConsultandoPedido->setText(
        (resultado_.interrompida
             ? traduz(QT_TRANSLATE_NOOP("TF_ConsultaClienteSefazMultiSelecao",
                                        "Consulta interrompida pelo usuário: %1 pedido(s), %2 "
                                        "bloqueado(s), %3 não consultado(s)."))
             : traduz(QT_TRANSLATE_NOOP("TF_ConsultaClienteSefazMultiSelecao",
                                        "Consulta concluída: %1 pedido(s), %2 bloqueado(s), %3 "
                                        "não consultado(s).")))
            .arg(resultado_.linhas.size())
            .arg(resultado_.desmarcadas.size())
            .arg(qtdeNaoConsultado));
    // Empty when every order got its reply. The warning comes last, when the list is enabled again
    // and the totals are already on the label.
    const QString aviso = avisoSemResposta(resultado_);
    if (!aviso.isEmpty()) {
        dialogs_.warning(aviso);
    }
}

}  // namespace integracao
