/*
 * Builds the frame shared by the derived windows: a toolbar strip of fixed height above an empty
 * area that takes the remaining space. A derived window adds its commands with adicionaBotao and
 * lays out its own controls on corpo(). The size stays open during construction; the first
 * showEvent fixes it, unless that was turned off, and then centres the window through
 * centraNaTela. That function depends on no member of the class, so other windows can use it too.
 */
#include "forms/global_form5.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace integracao {

namespace {

// The strip's height is shared by its three parts: 37 less 5 for the top panel and 3 for the bevel
// leaves 29 pixels for ToolBar1, which must stay at least as high as the 26-pixel buttons.
constexpr int kAlturaPanelToolBar = 37;
constexpr int kAlturaTopToolBar = 5;
constexpr int kAlturaBevel = 3;
constexpr int kLadoGlifo = 16;
const QColor kAzulMarinho(0, 0, 128);

void pintaFundo(QWidget* w, const QColor& cor) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, cor);
    w->setPalette(p);
    // A child widget does not paint its own Window colour by default, so without this the palette
    // change would not be visible on the panels.
    w->setAutoFillBackground(true);
}

}  // namespace

void centraNaTela(QWidget& janela) {
    QScreen* tela = janela.screen();
    if (!tela) {
        tela = QGuiApplication::primaryScreen();
    }
    // With no screen at all the window keeps its position.
    if (!tela) {
        return;
    }
    // The available area leaves out task bars and docks. In an area of 1920 x 1040 at the origin,
    // an 800 x 400 frame has its top left corner moved to (560, 320).
    const QRect area = tela->availableGeometry();
    QRect moldura = janela.frameGeometry();
    moldura.moveCenter(area.center());
    janela.move(moldura.topLeft());
}

// CustomizeWindowHint switches off the default title bar controls, so the title, system menu and
// close button each have to be requested. Minimize and maximize are not listed and so are not
// asked for.
TF_Global_Form5::TF_Global_Form5(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    // Placeholder that shows only when a derived window sets no title of its own.
    setWindowTitle(QCoreApplication::translate("TF_Global_Form5", "<Inserir um Título>"));
    QFont fonte(QStringLiteral("MS Sans Serif"), 8);
    fonte.setStyleHint(QFont::SansSerif);
    setFont(fonte);
    pintaFundo(this, QApplication::palette().color(QPalette::Button));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel_ToolBar = new QFrame(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFrameShape(QFrame::NoFrame);
    Panel_ToolBar->setFixedHeight(kAlturaPanelToolBar);
    pintaFundo(Panel_ToolBar, Qt::white);
    auto* faixa = new QVBoxLayout(Panel_ToolBar);
    faixa->setContentsMargins(0, 0, 0, 0);
    faixa->setSpacing(0);

    Panel_TopToolBar = new QWidget(Panel_ToolBar);
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(kAlturaTopToolBar);
    pintaFundo(Panel_TopToolBar, Qt::white);

    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setContentsMargins(0, 0, 0, 0);
    ToolBar1->setFixedHeight(kAlturaPanelToolBar - kAlturaTopToolBar - kAlturaBevel);
    // Buttons inside a tool bar draw their glyphs at the bar's size.
    ToolBar1->setIconSize(QSize(kLadoGlifo, kLadoGlifo));
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; }"));

    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(kAlturaBevel);

    faixa->addWidget(Panel_TopToolBar);
    faixa->addWidget(ToolBar1);
    faixa->addWidget(Bevel_Panel);

    corpo_ = new QWidget(this);
    corpo_->setObjectName(QStringLiteral("Corpo"));

    layout->addWidget(Panel_ToolBar);
    // The stretch factor gives corpo_ the height left over by the fixed strip.
    layout->addWidget(corpo_, 1);
}

TF_Global_Form5::~TF_Global_Form5() = default;

QToolButton* TF_Global_Form5::adicionaBotao(const QString& nome, const QString& legenda,
                                            const QString& dica, const QIcon& glifo) {
    auto* botao = new QToolButton(ToolBar1);
    botao->setObjectName(nome);
    botao->setText(legenda);
    botao->setToolTip(dica);
    botao->setIcon(glifo);
    // A 26-pixel button cannot hold a glyph above a caption without clipping
    // it, so the glyph sits beside the caption at the strip's 16 x 16. The
    // caption must always be readable: a long one widens its button beyond the
    // standard width.
    botao->setToolButtonStyle(glifo.isNull() ? Qt::ToolButtonTextOnly
                                             : Qt::ToolButtonTextBesideIcon);
    botao->setAutoRaise(true);
    botao->setFixedHeight(kAlturaBotao);
    // A minimum and not a fixed width, so that a longer caption or translation can widen the
    // button.
    botao->setMinimumWidth(kLarguraBotao);
    botao->setCursor(Qt::PointingHandCursor);
    QFont fonte = botao->font();
    fonte.setBold(true);
    botao->setFont(fonte);
    QPalette p = botao->palette();
    p.setColor(QPalette::ButtonText, kAzulMarinho);
    p.setColor(QPalette::WindowText, kAzulMarinho);
    botao->setPalette(p);
    // Buttons appear from left to right in the order of the calls to this method.
    ToolBar1->addWidget(botao);
    return botao;
}

void TF_Global_Form5::showEvent(QShowEvent* event) {
    // Spontaneous events come from the window system, for example on restoring a minimized window.
    // Together with jaMostrada_ this limits the block to the first showing, so a window shown
    // again stays where the user left it.
    if (!event->spontaneous() && !jaMostrada_) {
        jaMostrada_ = true;
        if (bordaFixa_) {
            // Freezes whatever size the window has now. A derived class must therefore call
            // resize() or defineBordaFixa(false) before the first showing; later calls to the
            // latter do not release the size.
            setFixedSize(size());
        }
        centraNaTela(*this);
    }
    QDialog::showEvent(event);
}

}  // namespace integracao
