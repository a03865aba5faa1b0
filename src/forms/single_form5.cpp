/*
 * Gives a window its exit button, context menu and keyboard behaviour. An event filter on the
 * whole application catches a key press on its way to the focused control and offers it to
 * FormKeyPress, which can swallow it; keys that reach the window itself end in keyPressEvent. Esc,
 * the menu item and the button all lead through B_Sair to close(). Button, menu, show and key
 * preview handlers run through the guard, so their exceptions do not enter Qt's event loop.
 */
#include "forms/single_form5.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

#include "forms/protegido.h"

namespace integracao {

namespace {

constexpr char16_t kEnter = 13;

bool ehEnter(const QKeyEvent& e) {
    return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter;
}

}  // namespace

// Steps through display positions, since the user may have reordered the columns, and skips hidden
// ones. With 4 columns and the current one shown last, (3 + 1) % 4 gives 0, the first; without a
// current cell, -1 + 1 also gives 0. The row does not change.
void avancaColunaGrade(QTableView& grade) {
    QAbstractItemModel* modelo = grade.model();
    if (!modelo || modelo->rowCount() == 0 || modelo->columnCount() == 0) {
        return;
    }
    const QHeaderView* cabecalho = grade.horizontalHeader();
    const QModelIndex atual = grade.currentIndex();
    const int linha = atual.isValid() ? atual.row() : 0;
    const int colunas = cabecalho->count();
    const int inicio = atual.isValid() ? cabecalho->visualIndex(atual.column()) : -1;
    for (int passo = 1; passo <= colunas; ++passo) {
        const int logica = cabecalho->logicalIndex((inicio + passo) % colunas);
        if (logica >= 0 && !grade.isColumnHidden(logica)) {
            grade.setCurrentIndex(modelo->index(linha, logica));
            return;
        }
    }
}

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    defineBordaFixa(false);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);

    B_Sair = adicionaBotao(QStringLiteral("B_Sair"),
                           QCoreApplication::translate("TF_Single_Form5", "&Sair"),
                           QCoreApplication::translate("TF_Single_Form5", "Fechar a tela"),
                           style()->standardIcon(QStyle::SP_DialogCloseButton));
    conecta(B_Sair, &QToolButton::clicked, this, &TF_Single_Form5::B_SairClick);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = new QAction(QCoreApplication::translate("TF_Single_Form5", "&Sair"), this);
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu3->addAction(Sair1);
    addAction(Sair1);  // the shortcut works wherever the focus is in the window
    conecta(Sair1, &QAction::triggered, this, &TF_Single_Form5::Sair1Click);

    // The filter receives the events of other windows too, so eventFilter has to narrow them down
    // to this one.
    qApp->installEventFilter(this);
}

TF_Single_Form5::~TF_Single_Form5() {
    // qApp is null when the window outlives the application object.
    if (qApp) {
        qApp->removeEventFilter(this);
    }
}

void TF_Single_Form5::FormCreate() {
    // Pending events are handled inside the derived constructor, so whatever their handlers use
    // must be set up before FormCreate is called.
    QApplication::processEvents();
}

void TF_Single_Form5::FormShow() {}

void TF_Single_Form5::FormDestroy() {}

void TF_Single_Form5::B_SairClick() {
    close();
}

void TF_Single_Form5::Sair1Click() {
    // Clicks the button instead of closing directly, so a disabled B_Sair blocks this way out as
    // well.
    B_Sair->click();
}

void TF_Single_Form5::FormKeyPress(QWidget* sender, QChar& key) {
    if (key != QChar(kEnter) || !sender) {
        return;
    }
    if (auto* grade = qobject_cast<QTableView*>(sender)) {
        avancaColunaGrade(*grade);
        return;  // the grid receives the key as well
    }
    if (qobject_cast<QPlainTextEdit*>(sender) || qobject_cast<QTextEdit*>(sender)) {
        return;  // a new line
    }
    // A null key tells eventFilter to stop the delivery; otherwise the control would still act on
    // Enter after losing the focus.
    key = QChar();
    focusNextChild();
}

bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return false;
    }
    // Only the first delivery, to the control with focus in this window: a key
    // the control ignores travels up to its parents, which must not see it
    // here again.
    auto* alvo = static_cast<QWidget*>(watched);
    if (alvo != focusWidget() || alvo->window() != this) {
        return false;
    }
    auto* tecla = static_cast<QKeyEvent*>(event);
    QChar key;
    if (ehEnter(*tecla)) {
        key = QChar(kEnter);
    } else if (tecla->text().size() == 1) {
        // Keys without a single character of text, such as the arrows, skip the preview and go
        // straight to the control.
        key = tecla->text().at(0);
    } else {
        return false;
    }
    // Starts as true so that a key whose handler throws is swallowed: the guard catches the
    // exception and the assignment below is never reached. Only a null key counts; changing it to
    // another character does not alter the event.
    bool engolida = true;
    executaProtegido(this, [&] {
        FormKeyPress(alvo, key);
        engolida = key.isNull();
    });
    return engolida;
}

void TF_Single_Form5::showEvent(QShowEvent* event) {
    TF_Global_Form5::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window, and must not run FormShow again.
    if (!event->spontaneous()) {
        executaProtegido(this, [this] { FormShow(); });
    }
}

void TF_Single_Form5::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is masked out so that the keypad's Enter is treated like Return; other
    // modifiers leave the key to the base class.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        TF_Global_Form5::keyPressEvent(event);
        return;
    }
    if (ehEnter(*event)) {
        event->accept();
    } else if (event->key() == Qt::Key_Escape) {
        event->accept();
        B_Sair->click();
    } else {
        TF_Global_Form5::keyPressEvent(event);
    }
}

void TF_Single_Form5::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu3->popup(event->globalPos());
    event->accept();
}

}  // namespace integracao
