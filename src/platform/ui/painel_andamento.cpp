/*
 * Shows the counters of a long run and keeps the window painting while blocking its input.
 * acompanha() installs an event filter on the whole application and starts a timer; encerra()
 * undoes both. In between, atualiza(), called by the timer or by the run itself, redraws the text
 * and pumps the event loop. A non-null andamento_ marks that a run is followed and the filter is
 * installed.
 */
#include "platform/ui/painel_andamento.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "platform/core/andamento.h"

namespace platform::ui {

namespace {
// Close counts as input, so a window cannot be closed during a run; paint and timer events fall to
// the default and pass.
bool ehEntrada(QEvent::Type t) {
    switch (t) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}
}  // namespace

PainelAndamento::PainelAndamento(QWidget* parent)
    : QWidget(parent),
      rotulo_(new QLabel(this)),
      cancelar_(new QPushButton(QCoreApplication::translate("platform", "Cancelar"), this)),
      relogio_(new QTimer(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    rotulo_->setObjectName(QStringLiteral("andamento"));
    cancelar_->setObjectName(QStringLiteral("cancelar"));
    layout->addWidget(rotulo_, 1);
    layout->addWidget(cancelar_);
    connect(cancelar_, &QPushButton::clicked, this, &PainelAndamento::cancela);
    relogio_->setInterval(500);
    connect(relogio_, &QTimer::timeout, this, &PainelAndamento::atualiza);
    hide();
}

PainelAndamento::~PainelAndamento() {
    if (andamento_ != nullptr) {
        qApp->removeEventFilter(this);
    }
}

QString PainelAndamento::texto(int feitos, int total, double segundos) {
    return QCoreApplication::translate("platform", "%1 de %2 · %3")
        .arg(feitos)
        .arg(total)
        .arg(QString::fromStdString(formataDecorrido(segundos)));
}

void PainelAndamento::acompanha(Andamento& andamento) {
    // Following another run without encerra() in between keeps the installed filter and only
    // switches the counters.
    if (andamento_ == nullptr) {
        qApp->installEventFilter(this);
    }
    andamento_ = &andamento;
    // An earlier run may have left the button disabled with the cancelling caption.
    cancelar_->setEnabled(true);
    cancelar_->setText(QCoreApplication::translate("platform", "Cancelar"));
    show();
    relogio_->start();
    atualiza();
}

void PainelAndamento::encerra() {
    relogio_->stop();
    if (andamento_ != nullptr) {
        qApp->removeEventFilter(this);
    }
    andamento_ = nullptr;
    hide();
}

void PainelAndamento::cancela() {
    if (andamento_ == nullptr) {
        return;
    }
    // This only asks: the strip stays up and the filter stays active until encerra().
    andamento_->pedeCancelamento();
    cancelar_->setEnabled(false);
    cancelar_->setText(QCoreApplication::translate("platform", "Cancelando…"));
}

void PainelAndamento::atualiza() {
    // processEvents() below can deliver a timer tick that calls this method again; the flag turns
    // that nested call into a no-op.
    if (andamento_ == nullptr || atualizando_) {
        return;
    }
    atualizando_ = true;
    rotulo_->setText(texto(andamento_->feitos(), andamento_->total(), andamento_->decorrido()));
    // cancela() disables the button, so a request made elsewhere is taken up here only once.
    if (andamento_->cancelado() && cancelar_->isEnabled()) {
        cancela();  // asked from elsewhere (a test, a signal)
    }
    repaint();
    // Delivers the input waiting since the last call: the filter lets only
    // the Cancelar button and Esc through.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    atualizando_ = false;
}

bool PainelAndamento::eventFilter(QObject* alvo, QEvent* evento) {
    // Input reaches a window first and its widget next: judge it at the
    // widget, so that the button still gets what it is sent.
    if (andamento_ == nullptr || !alvo->isWidgetType() || !ehEntrada(evento->type())) {
        return false;
    }
    // Tested before the target, so Esc cancels whichever widget has the focus, and goes no further
    // to close a dialog.
    if (evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape) {
        cancela();
        return true;
    }
    // Keys pass as well as clicks, so the focused button also works from the keyboard.
    if (alvo == cancelar_ && evento->type() != QEvent::Close) {
        return false;
    }
    return true;  // swallowed until the run ends
}

}  // namespace platform::ui
