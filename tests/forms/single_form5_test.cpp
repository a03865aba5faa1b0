/*
 * Drives a small work window with real key and mouse events and checks the behaviour it inherits
 * from its base form: Enter moves the focus or the grid column, Escape leaves through the Sair
 * button, and the form handlers run at creation, show and release. The fixture opens a query,
 * builds the window over it and then installs a handler that collects error texts. The window
 * writes its handler calls into a list owned by the fixture, which the tests read even after the
 * window is gone. Key tests first show and activate the window, then set the focus, since both
 * decide where a key goes.
 */
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/protegido.h"
#include "forms/single_form5.h"
#include "forms_fixture.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/modal.h"

using namespace integracao;
using platform::db::Query;
using platform::ui::DataGrid;
using platform::ui::ModalInterceptor;

namespace {

// A work window as the module derives them: a few fields, a memo, a grid and a
// command button, with its handlers recorded.
class TF_Teste : public TF_Single_Form5 {
public:
    // Builds the controls first and calls FormCreate last, so the handler finds them all in place.
    // Called from this constructor, the virtual call reaches the version of this class.
    TF_Teste(Query& dados, std::vector<std::string>& registro)
        : TF_Single_Form5(nullptr), registro_(registro) {
        setWindowTitle("Teste");
        resize(500, 400);
        B_Gerar = adicionaBotao("B_Gerar", "&Gerar", "Gerar os arquivos");
        conecta(B_Gerar, &QToolButton::clicked, this, &TF_Teste::B_GerarClick);
        // Qt's default tab order follows the creation of the widgets, so the order of these lines
        // is what the Enter test walks through: edtCodigo, edtNome, btnLocalizar, memObs.
        edtCodigo = new QLineEdit(corpo());
        edtNome = new QLineEdit(corpo());
        btnLocalizar = new QPushButton("&Localizar", corpo());
        memObs = new QPlainTextEdit(corpo());
        grid = new DataGrid(corpo());
        grid->addColumn("A", "a", "A");
        grid->addColumn("B", "b", "B");
        grid->addColumn("C", "c", "C");
        grid->setQuery(&dados);
        auto* layout = new QVBoxLayout(corpo());
        for (QWidget* w :
             std::initializer_list<QWidget*>{edtCodigo, edtNome, btnLocalizar, memObs, grid}) {
            layout->addWidget(w);
        }
        FormCreate();
    }
    // FormDestroy is called here, while the object is still a TF_Teste; from the base destructor
    // the override below would no longer be reached.
    ~TF_Teste() override { FormDestroy(); }

    // Fails on every click, to give the guard around the connected slot something to report.
    void B_GerarClick() { throw std::runtime_error("Nada a gerar"); }

    QToolButton* B_Gerar;
    QLineEdit* edtCodigo;
    QLineEdit* edtNome;
    QPushButton* btnLocalizar;
    QPlainTextEdit* memObs;
    DataGrid* grid;
    // Set by a test before the window is shown, to make FormShow fail.
    bool falhaNoShow = false;

protected:
    void FormCreate() override {
        TF_Single_Form5::FormCreate();
        registro_.push_back("FormCreate");
    }
    void FormShow() override {
        TF_Single_Form5::FormShow();
        // Recorded before the possible throw, so a failing show still leaves its entry.
        registro_.push_back("FormShow");
        if (falhaNoShow) {
            throw std::runtime_error("Falha ao abrir a tela");
        }
    }
    void FormDestroy() override {
        TF_Single_Form5::FormDestroy();
        registro_.push_back("FormDestroy");
    }

private:
    // A reference to the fixture's list, which has to outlive the window because the destructor
    // still writes "FormDestroy" into it.
    std::vector<std::string>& registro_;
};

class SingleForm5Test : public formstest::FormsDbTest {
protected:
    void SetUp() override {
        FormsDbTest::SetUp();
        dados = std::make_unique<Query>(conn, "Q_Dados");
        // Two rows and three columns: the grid test needs a second row to show that wrapping a
        // column does not change the row.
        dados->setSql("select * from (values (1, 'x', 'y'), (2, 'z', 'w')) v(a, b, c) order by a");
        dados->open();
        janela = std::make_unique<TF_Teste>(*dados, registro);
        // Installed after the window is built, so it collects failures from showing and using the
        // window, not from its construction.
        escopo = std::make_unique<EscopoTratadorErro>(
            [this](QObject*, const QString& m) { erros.push_back(m); });
    }
    void TearDown() override {
        // The window goes first because its grid was given a pointer to the query.
        janela.reset();
        dados.reset();
    }

    // Shows the window modelessly and makes it the active one.
    void mostra() {
        janela->show();
        janela->activateWindow();
        // Focus and key events depend on the window being active, so the wait comes before any key
        // is sent.
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    }

    void foca(QWidget* w) {
        w->setFocus(Qt::OtherFocusReason);
        // Asks the window for its focus widget, so a control that refuses the focus is noticed
        // before the key is sent.
        ASSERT_EQ(janela->focusWidget(), w);
    }

    std::unique_ptr<Query> dados;
    std::vector<std::string> registro;
    std::vector<QString> erros;
    std::unique_ptr<TF_Teste> janela;
    std::unique_ptr<EscopoTratadorErro> escopo;
};

}  // namespace

TEST_F(SingleForm5Test, enterInOtherControls_isSwallowedAndMovesToTheNextInTabOrder) {
    mostra();
    // The spies prove that Enter was taken before the control could act on it: returnPressed and
    // clicked must both stay at 0 through all the key presses.
    QSignalSpy retornoCodigo(janela->edtCodigo, &QLineEdit::returnPressed);
    QSignalSpy cliqueLocalizar(janela->btnLocalizar, &QPushButton::clicked);
    const struct {
        const char* nome;
        QWidget* foco;
        QWidget* proximo;
    } casos[] = {
        {"edit", janela->edtCodigo, janela->edtNome},
        {"edit seguinte", janela->edtNome, janela->btnLocalizar},
        {"botão", janela->btnLocalizar, janela->memObs},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        foca(caso.foco);
        QTest::keyClick(caso.foco, Qt::Key_Return);
        EXPECT_EQ(janela->focusWidget(), caso.proximo);
    }
    foca(janela->edtCodigo);
    // The keypad Enter is a different key code from Return and has to move the focus in the same
    // way.
    QTest::keyClick(janela->edtCodigo, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(janela->focusWidget(), janela->edtNome);

    EXPECT_EQ(retornoCodigo.count(), 0);    // the edit never saw the key
    EXPECT_EQ(cliqueLocalizar.count(), 0);  // nor did the button
    EXPECT_TRUE(janela->isVisible());
}

// The exception to the rule above: in the memo Enter stays with the control, so the focus does not
// move and the text gets its line break.
TEST_F(SingleForm5Test, enterInMemo_insertsALineBreak) {
    mostra();
    foca(janela->memObs);
    QTest::keyClicks(janela->memObs, "primeira");
    QTest::keyClick(janela->memObs, Qt::Key_Return);
    QTest::keyClicks(janela->memObs, "segunda");
    EXPECT_EQ(janela->memObs->toPlainText(), "primeira\nsegunda");
    EXPECT_EQ(janela->focusWidget(), janela->memObs);
}

TEST_F(SingleForm5Test, enterInGrid_movesToTheNextVisibleColumnWrapsAndReachesTheGrid) {
    mostra();
    QTableView* view = janela->grid->view();
    const struct {
        int coluna;
        int oculta;  // -1: none
        int esperada;
    } casos[] = {
        {0, -1, 1}, {1, -1, 2}, {2, -1, 0},  // last column: back to the first
        {0, 1, 2},                           // hidden columns are skipped
        {1, 2, 0},                           // the last visible column wraps too
    };
    // The spy counts over all five cases, so it is compared with the running n, not with 1.
    QSignalSpy ativada(view, &QTableView::activated);
    int n = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(::testing::Message() << "coluna " << caso.coluna << " oculta " << caso.oculta);
        for (int c = 0; c < 3; ++c) {
            // Sets all three columns each time, which also shows again the one hidden by the case
            // before.
            janela->grid->setColumnVisible(c, c != caso.oculta);
        }
        // Starts on the second row, so that a wrap from column 2 to column 0 which also moved the
        // row would be caught.
        janela->grid->setCurrentRow(1);
        janela->grid->setCurrentColumn(caso.coluna);
        foca(view);
        QTest::keyClick(view, Qt::Key_Return);
        ++n;
        EXPECT_EQ(janela->grid->currentColumn(), caso.esperada);
        EXPECT_EQ(janela->grid->currentRow(), 1);
        EXPECT_EQ(janela->focusWidget(), view);
        EXPECT_EQ(ativada.count(), n);  // the key was not swallowed
    }
}

TEST_F(SingleForm5Test, enterInGridWithoutCurrentCell_selectsTheFirstColumnOfTheFirstRow) {
    QTableView vazia;
    avancaColunaGrade(vazia);  // no model: nothing happens
    mostra();
    QTableView* view = janela->grid->view();
    // An invalid index clears the current cell, so the next call has no column to advance from and
    // must pick row 0, column 0.
    view->setCurrentIndex({});
    avancaColunaGrade(*view);
    ASSERT_TRUE(view->currentIndex().isValid());
    EXPECT_EQ(view->currentIndex().row(), 0);
    EXPECT_EQ(view->currentIndex().column(), 0);
}

TEST_F(SingleForm5Test, escapeAnywhere_closesTheModelessWindowThroughSairAndOnlyHidesIt) {
    QSignalSpy sair(janela->B_Sair, &QToolButton::clicked);
    // A QPointer turns null when its object is deleted, so it tells a hidden window from a
    // destroyed one.
    QPointer<TF_Teste> ponteiro(janela.get());
    QWidget* focos[] = {janela->edtNome, janela->memObs, janela->grid->view()};
    int n = 0;
    for (QWidget* foco : focos) {
        SCOPED_TRACE(foco->metaObject()->className());
        // Each round closes the window, so it has to be shown and activated again before the next
        // control gets the focus.
        mostra();
        foca(foco);
        QTest::keyClick(foco, Qt::Key_Escape);
        EXPECT_EQ(sair.count(), ++n);
        EXPECT_FALSE(janela->isVisible());
        EXPECT_TRUE(ponteiro);
    }
    EXPECT_EQ(janela->memObs->toPlainText(), "");
}

TEST_F(SingleForm5Test, escapeInAModalWindow_endsTheModalLoopThroughSair) {
    ModalInterceptor modal;
    modal.setFailureHook([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
    QSignalSpy sair(janela->B_Sair, &QToolButton::clicked);
    bool fechou = false;
    // Queued before showModal, because that call blocks; the steps run while the modal loop is
    // active, and Escape has to end it for the test to go on.
    modal.then([&](QDialog& d) {
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        janela->edtCodigo->setFocus();
        QTest::keyClick(janela->edtCodigo, Qt::Key_Escape);
        // Read inside the callback, to show that Escape itself closed the window rather than
        // something after the loop.
        fechou = !d.isVisible();
    });
    EXPECT_EQ(platform::ui::showModal(*janela), QDialog::Rejected);
    EXPECT_TRUE(fechou);
    EXPECT_EQ(sair.count(), 1);
    EXPECT_TRUE(modal.verifyDone());
}

TEST_F(SingleForm5Test, sairMenuItem_clicksSairAndPopupMenuHoldsIt) {
    mostra();
    QSignalSpy sair(janela->B_Sair, &QToolButton::clicked);
    ASSERT_EQ(janela->PopupMenu3->actions().size(), 1);
    EXPECT_EQ(janela->PopupMenu3->actions()[0], janela->Sair1);
    EXPECT_EQ(janela->Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    // Triggering the menu item must go through a click of B_Sair, which is why the spy watches the
    // button and not the action.
    janela->Sair1->trigger();
    EXPECT_EQ(sair.count(), 1);
    EXPECT_FALSE(janela->isVisible());
}

TEST_F(SingleForm5Test, handlers_createOnceShowOnEveryShowDestroyOnRelease) {
    EXPECT_EQ(registro, (std::vector<std::string>{"FormCreate"}));
    mostra();
    // Sair only hides the window, so the second mostra adds another "FormShow" but no second
    // "FormCreate". With the release the list has 4 entries.
    janela->B_Sair->click();
    mostra();
    EXPECT_EQ(registro, (std::vector<std::string>{"FormCreate", "FormShow", "FormShow"}));
    janela.reset();
    EXPECT_EQ(registro.back(), "FormDestroy");
    EXPECT_EQ(registro.size(), 4u);
}

TEST_F(SingleForm5Test, failuresInHandlers_reachTheErrorHandler) {
    // FormShow fails first and the button click second, which fixes the order of the two texts.
    // The window must stay open after both.
    janela->falhaNoShow = true;
    mostra();
    QTest::mouseClick(janela->B_Gerar, Qt::LeftButton);
    EXPECT_EQ(erros, (std::vector<QString>{"Falha ao abrir a tela", "Nada a gerar"}));
    EXPECT_TRUE(janela->isVisible());
}

TEST_F(SingleForm5Test, toolbar_holdsSairFirstThenTheWindowsButtonsWithTheSameLook) {
    EXPECT_EQ(TF_Global_Form5().windowTitle(), "<Inserir um Título>");
    std::vector<QString> nomes;
    for (QAction* a : janela->ToolBar1->actions()) {
        // Actions that have no widget of their own are passed over, so just the buttons are
        // listed, in toolbar order.
        if (QWidget* w = janela->ToolBar1->widgetForAction(a)) {
            nomes.push_back(w->objectName());
        }
    }
    EXPECT_EQ(nomes, (std::vector<QString>{"B_Sair", "B_Gerar"}));
    for (QToolButton* b : {janela->B_Sair, janela->B_Gerar}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(b->autoRaise());
        EXPECT_TRUE(b->font().bold());
        EXPECT_EQ(b->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
    }
    EXPECT_EQ(janela->B_Sair->text(), "&Sair");
    EXPECT_EQ(janela->B_Sair->toolTip(), "Fechar a tela");
    EXPECT_EQ(janela->B_Gerar->toolTip(), "Gerar os arquivos");
    EXPECT_EQ(janela->Panel_ToolBar->height(), 37);
    // Two buttons added from outside the class: one whose caption is too long for the standard
    // width, and one with a 32 x 32 picture, taller than the 26 pixel button.
    QToolButton* longo = janela->adicionaBotao("B_ProcessarRetorno", "&Processar Retorno");
    QPixmap desenho(32, 32);
    desenho.fill(Qt::darkGreen);
    QToolButton* comGlifo =
        janela->adicionaBotao("B_Excel", "&Excel", "Exportar para o Excel", QIcon(desenho));
    mostra();
    // standard 70 x 26 buttons; a long caption widens its button to stay readable,
    // and a glyph never pushes its caption out of the 26 pixels
    for (QToolButton* b : {janela->B_Sair, janela->B_Gerar, longo, comGlifo}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(b->height(), 26);
        EXPECT_GE(b->width(), 70);
        EXPECT_LE(b->sizeHint().height(), 26);
        // A button without an icon adds nothing; otherwise the icon width counts towards the space
        // the caption needs.
        const int glifo = b->icon().isNull() ? 0 : b->iconSize().width();
        // The ampersand marks the shortcut letter and is not drawn, so it is removed before the
        // caption is measured.
        EXPECT_GE(b->width(),
                  glifo + b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&')));
    }
    EXPECT_EQ(janela->B_Gerar->width(), 70);
    EXPECT_GT(longo->width(), 70);
    // The toolbar panel starts at the top edge and ends above the body, so the two never overlap.
    EXPECT_EQ(janela->Panel_ToolBar->geometry().top(), 0);
    EXPECT_LT(janela->Panel_ToolBar->geometry().bottom(), janela->corpo()->geometry().top());
}
