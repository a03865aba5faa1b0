/*
 * Builds the monitoring window by hand and joins it to the MonitoramentoViagens it owns, which
 * does the work. Clicks, or an opener's direct calls to the handlers, go down as one Operacao to
 * executaBotao; log lines come back through exibeLinha, and changes of Q_Romaneio through
 * atualizaCabecalho. The constructor has to create the widgets before it hooks up those outputs,
 * and the destructor unhooks the log and the progress panel before the core goes. Showing the
 * window loads the data through FormShow.
 */
#include "monitoring/integracao_monitoramento_viagens.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "forms/global_form5.h"
#include "forms/protegido.h"
#include "monitoring/json_integracao.h"
#include "platform/ui/painel_andamento.h"

namespace integracao {

namespace {

// Highlight is read from the Active group, so the colour does not depend on whether the window has
// focus when the line arrives. The return after the switch serves a value outside the four
// enumerators.
QColor corDaLinha(Cor cor, const QPalette& paleta) {
    switch (cor) {
        case Cor::Preto:
            return QColor(Qt::black);
        case Cor::Vermelho:
            return QColor(255, 0, 0);
        case Cor::Verde:
            return QColor(0, 128, 0);
        case Cor::Destaque:
            return paleta.color(QPalette::Active, QPalette::Highlight);
    }
    return QColor(Qt::black);
}

// The text can be selected with the mouse, so that a load number or plate can be copied from the
// header. Bold and navy set the values apart from their captions, which keep the window's font and
// colour.
QLabel* rotuloDeDados(const QString& nome, QWidget* pai) {
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    QFont f = l->font();
    f.setBold(true);
    f.setPixelSize(12);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));  // navy
    l->setPalette(p);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QPushButton* botao(const QString& nome, const QString& legenda, QWidget* pai) {
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(nome);
    // In a QDialog a push button is auto-default unless told otherwise, and Enter would then press
    // one; here that would start an operation against the outside service.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TF_IntegracaoMonitoramentoViagens::TF_IntegracaoMonitoramentoViagens(
    platform::db::Connection& db, platform::net::HttpTransport& http,
    platform::ui::Dialogs& dialogs, QWidget* parent, MotorIntegracao::Relogio relogioLocal,
    const FabricaCadeias& fabrica)
    : QDialog(parent),
      m_(std::make_unique<MonitoramentoViagens>(db, http, dialogs, std::move(relogioLocal))) {
    setObjectName(QStringLiteral("F_IntegracaoMonitoramentoViagens"));
    setWindowTitle(QCoreApplication::translate("TF_IntegracaoMonitoramentoViagens",
                                               "Integração Monitoramento de Viagens"));
    // Must come before the hooks below: exibeLinha writes into memoRetorno and
    // defineVistaAndamento takes pnlAndamento, and both pointers have no value until montaTela
    // creates the widgets.
    montaTela();
    m_->defineSaidaLog([this](const LinhaLog& linha) { exibeLinha(linha); });
    m_->defineVistaAndamento(pnlAndamento);
    // Two signals are needed: dataReset covers the query being loaded anew, currentChanged a move
    // to another row of the same data. With only one of them the header could go on showing the
    // previous load.
    connect(&m_->Q_Romaneio, &platform::db::Query::dataReset, this,
            [this] { atualizaCabecalho(); });
    connect(&m_->Q_Romaneio, &platform::db::Query::currentChanged, this,
            [this] { atualizaCabecalho(); });
    // The chains are built last, over a core that already has its log and progress outputs. An
    // empty fabrica is allowed and leaves the core without chains from here.
    if (fabrica) {
        m_->defineCadeias(fabrica(*m_));
    }
}

// After this body m_ is destroyed first and the child widgets later, in the base class destructor.
// Unhooking here keeps a line logged during the core's own destruction from calling into a window
// that is already being taken down.
TF_IntegracaoMonitoramentoViagens::~TF_IntegracaoMonitoramentoViagens() {
    // The memo goes with the widgets; nothing may write to it afterwards.
    m_->defineSaidaLog({});
    m_->defineVistaAndamento(nullptr);
}

// Creates every widget the class exposes, in three stacked panels, and connects the buttons. It is
// meant to run once, from the constructor: a second call would create a second set of widgets and
// leave the pointers on the new one.
void TF_IntegracaoMonitoramentoViagens::montaTela() {
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    QPalette branco = palette();
    branco.setColor(QPalette::Window, Qt::white);
    setPalette(branco);
    setAutoFillBackground(true);
    resize(809, 468);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    // ---- header ----
    pnlRomaneio = new QFrame(this);
    pnlRomaneio->setObjectName(QStringLiteral("pnlRomaneio"));
    pnlRomaneio->setFixedHeight(87);
    auto* cab = new QGridLayout(pnlRomaneio);
    cab->setContentsMargins(12, 8, 12, 8);
    lblRomaneio = new QLabel(
        QCoreApplication::translate("TF_IntegracaoMonitoramentoViagens", "Romaneio:"), pnlRomaneio);
    lblRomaneio->setObjectName(QStringLiteral("lblRomaneio"));
    lblTransportador = new QLabel(
        QCoreApplication::translate("TF_IntegracaoMonitoramentoViagens", "Transportador:"),
        pnlRomaneio);
    lblTransportador->setObjectName(QStringLiteral("lblTransportador"));
    lblPlaca = new QLabel(
        QCoreApplication::translate("TF_IntegracaoMonitoramentoViagens", "Placa:"), pnlRomaneio);
    lblPlaca->setObjectName(QStringLiteral("lblPlaca"));
    dbRomaneio = rotuloDeDados(QStringLiteral("dbRomaneio"), pnlRomaneio);
    dbCodTransportador = rotuloDeDados(QStringLiteral("dbCodTransportador"), pnlRomaneio);
    dbTransportador = rotuloDeDados(QStringLiteral("dbTransportador"), pnlRomaneio);
    dbPlaca = rotuloDeDados(QStringLiteral("dbPlaca"), pnlRomaneio);
    cab->addWidget(lblRomaneio, 0, 0);
    // The load and the plate span columns 1 and 2, because only the carrier row splits them into
    // code and name. Column 2 takes the spare width, so long names have room and the codes stay
    // next to their captions.
    cab->addWidget(dbRomaneio, 0, 1, 1, 2);
    cab->addWidget(lblTransportador, 1, 0);
    cab->addWidget(dbCodTransportador, 1, 1);
    cab->addWidget(dbTransportador, 1, 2);
    cab->addWidget(lblPlaca, 2, 0);
    cab->addWidget(dbPlaca, 2, 1, 1, 2);
    cab->setColumnStretch(2, 1);
    raiz->addWidget(pnlRomaneio);

    // ---- progress ----
    pnlProgresso = new QFrame(this);
    pnlProgresso->setObjectName(QStringLiteral("pnlProgresso"));
    auto* prog = new QVBoxLayout(pnlProgresso);
    prog->setContentsMargins(8, 4, 8, 4);
    gbProgresso = new QGroupBox(
        QCoreApplication::translate("TF_IntegracaoMonitoramentoViagens", " Progresso "),
        pnlProgresso);
    gbProgresso->setObjectName(QStringLiteral("gbProgresso"));
    // A bold copy of the group box font, used again for the operations caption. Child widgets
    // inherit the group box font, which is why memoRetorno is given the window's font back.
    QFont negrito = gbProgresso->font();
    negrito.setBold(true);
    gbProgresso->setFont(negrito);
    auto* gb = new QVBoxLayout(gbProgresso);
    memoRetorno = new QTextEdit(gbProgresso);
    memoRetorno->setObjectName(QStringLiteral("memoRetorno"));
    memoRetorno->setReadOnly(true);
    memoRetorno->setFrameShape(QFrame::NoFrame);
    memoRetorno->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoRetorno->setFont(font());  // the caption's bold stays on the caption
    gb->addWidget(memoRetorno);
    prog->addWidget(gbProgresso);
    pnlAndamento = new platform::ui::PainelAndamento(pnlProgresso);
    pnlAndamento->setObjectName(QStringLiteral("pnlAndamento"));
    prog->addWidget(pnlAndamento);
    // The only panel with a stretch factor: when the window grows, the log gets the height, while
    // the header stays at 87 pixels.
    raiz->addWidget(pnlProgresso, 1);

    // ---- operations ----
    pnlOperacoes = new QFrame(this);
    pnlOperacoes->setObjectName(QStringLiteral("pnlOperacoes"));
    auto* ops = new QHBoxLayout(pnlOperacoes);
    ops->setContentsMargins(12, 6, 12, 6);
    lblOperacoes =
        new QLabel(QCoreApplication::translate("TF_IntegracaoMonitoramentoViagens", "Operações"),
                   pnlOperacoes);
    lblOperacoes->setObjectName(QStringLiteral("lblOperacoes"));
    lblOperacoes->setFont(negrito);
    btn_Envia = botao(QStringLiteral("btn_Envia"),
                      QCoreApplication::translate("TF_IntegracaoMonitoramentoViagens", "Envia"),
                      pnlOperacoes);
    btnCorrige = botao(QStringLiteral("btnCorrige"),
                       QCoreApplication::translate("TF_IntegracaoMonitoramentoViagens", "Resolve"),
                       pnlOperacoes);
    btnCancela = botao(QStringLiteral("btnCancela"),
                       QCoreApplication::translate("TF_IntegracaoMonitoramentoViagens", "Cancela"),
                       pnlOperacoes);
    btnEnviaCarga =
        botao(QStringLiteral("btnEnviaCarga"),
              QCoreApplication::translate("TF_IntegracaoMonitoramentoViagens", "Envia Carga"),
              pnlOperacoes);
    btnProcessaRetorno =
        botao(QStringLiteral("btnProcessaRetorno"),
              QCoreApplication::translate("TF_IntegracaoMonitoramentoViagens", "Processa Retorno"),
              pnlOperacoes);
    btnCancelaRota =
        botao(QStringLiteral("btnCancelaRota"),
              QCoreApplication::translate("TF_IntegracaoMonitoramentoViagens", "Cancelar Rotas"),
              pnlOperacoes);
    btnEnviaPedidos =
        botao(QStringLiteral("btnEnviaPedidos"),
              QCoreApplication::translate("TF_IntegracaoMonitoramentoViagens", "Envia Pedidos"),
              pnlOperacoes);
    ops->addWidget(lblOperacoes);
    for (QPushButton* b : {btn_Envia, btnCorrige, btnCancela, btnEnviaCarga, btnProcessaRetorno,
                           btnCancelaRota, btnEnviaPedidos}) {
        ops->addWidget(b);
    }
    ops->addStretch(1);
    // Hidden widgets take no room in the layout, so the row shows no gap. The buttons still exist
    // with their handlers, and an opener can call those directly.
    for (QPushButton* b : {btnEnviaCarga, btnProcessaRetorno, btnCancelaRota, btnEnviaPedidos}) {
        b->setVisible(false);
    }
    raiz->addWidget(pnlOperacoes);

    using T = TF_IntegracaoMonitoramentoViagens;
    conecta(btn_Envia, &QPushButton::clicked, this, &T::btn_EnviaClick);
    conecta(btnCorrige, &QPushButton::clicked, this, &T::btnCorrigeClick);
    conecta(btnCancela, &QPushButton::clicked, this, &T::btnCancelaClick);
    conecta(btnEnviaCarga, &QPushButton::clicked, this, &T::btnEnviaCargaClick);
    conecta(btnProcessaRetorno, &QPushButton::clicked, this, &T::btnProcessaRetornoClick);
    conecta(btnCancelaRota, &QPushButton::clicked, this, &T::btnCancelaRotaClick);
    conecta(btnEnviaPedidos, &QPushButton::clicked, this, &T::btnEnviaPedidosClick);
}

// Centring happens only on the first show, so a window the user has moved keeps its place when it
// is hidden and shown again. Spontaneous show events come from the window system, such as a
// restore after minimising, and must not reload the data; each show made by the program does run
// FormShow again.
void TF_IntegracaoMonitoramentoViagens::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!centrada_) {
        centrada_ = true;
        centraNaTela(*this);
    }
    if (!event->spontaneous()) {
        executaProtegido(this, [this] { FormShow(); });
    }
}

void TF_IntegracaoMonitoramentoViagens::FormShow() {
    m_->FormShow();
    // Refreshed here too, since the carrier field's name comes from the core and may differ after
    // loading, even if Q_Romaneio signals nothing.
    atualizaCabecalho();
}

// Safe to call at any moment, as the query signals do: a closed or empty query, or one past its
// last row, blanks all four labels, so no value of an earlier load stays behind. A field the query
// lacks blanks only its own label.
void TF_IntegracaoMonitoramentoViagens::atualizaCabecalho() {
    platform::db::Query& q = m_->Q_Romaneio;
    const bool temDados = q.active() && !q.isEmpty() && !q.eof();
    auto campo = [&](const std::string& nome) {
        return temDados && q.hasField(nome)
                   ? QString::fromStdString(valorSessao(q.fieldByName(nome)))
                   : QString();
    };
    dbRomaneio->setText(campo("sequencial_romaneio"));
    // The field name is asked for at each refresh, because it depends on the service:
    // codigo_motorista for PathFind, id_entidade_motorista otherwise.
    dbCodTransportador->setText(campo(m_->campoCodigoTransportador()));
    dbTransportador->setText(campo("nome"));
    dbPlaca->setText(campo("placa_veiculo"));
}

// Appends through a cursor of its own at the end of the document, so a caret or selection the user
// placed in the memo is not what decides where the text goes.
void TF_IntegracaoMonitoramentoViagens::exibeLinha(const LinhaLog& linha) {
    QTextCursor c(memoRetorno->document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat formato;
    formato.setForeground(corDaLinha(linha.cor, palette()));
    formato.setFontWeight(linha.cor == Cor::Preto ? QFont::Normal : QFont::Bold);
    // Every entry is a line followed by an empty one.
    if (!memoRetorno->document()->isEmpty()) {
        // The entry before left the document on an empty block; this opens the next one and keeps
        // that block as the separator. Logging A and then B gives the blocks A, empty, B, empty.
        // The plain formats keep the colour and bold of one entry from carrying over to the next.
        c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }
    c.insertText(QString::fromStdString(linha.texto), formato);
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    // Scrolled before the events are processed, so that the repaint already shows the newest line.
    memoRetorno->verticalScrollBar()->setValue(memoRetorno->verticalScrollBar()->maximum());
    // The log is painted while a long operation runs; clicks wait until the
    // operation is over, so that no second operation starts inside the first.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Like the handlers below, it only names the operation; validation, dispatch and reporting are
// left to executaBotao, so a click and a direct call from code behave alike.
void TF_IntegracaoMonitoramentoViagens::btn_EnviaClick() {
    m_->executaBotao(Operacao::Envia);
}

void TF_IntegracaoMonitoramentoViagens::btnCorrigeClick() {
    m_->executaBotao(Operacao::Resolve);
}

void TF_IntegracaoMonitoramentoViagens::btnCancelaClick() {
    m_->executaBotao(Operacao::Cancela);
}

// The vehicle is not passed along: the operation takes it from the core's vCodigoEquipamento,
// which the caller has to set first.
void TF_IntegracaoMonitoramentoViagens::btnEnviaCargaClick() {
    m_->executaBotao(Operacao::EnviaCarga);
}

void TF_IntegracaoMonitoramentoViagens::btnEnviaPedidosClick() {
    m_->executaBotao(Operacao::EnviaPedido);
}

void TF_IntegracaoMonitoramentoViagens::btnProcessaRetornoClick() {
    m_->executaBotao(Operacao::ProcessaRetorno);
}

// Goes to the roteirizadorCancelaRotas chain, unlike btnCancelaClick, whose operation cancels the
// trip of the load in the header.
void TF_IntegracaoMonitoramentoViagens::btnCancelaRotaClick() {
    m_->executaBotao(Operacao::CancelaRota);
}

}  // namespace integracao
