#pragma once

#include <QChar>

#include "forms/global_form5.h"

class QAction;
class QMenu;
class QTableView;

namespace integracao {

// The work window every window of the module derives from: resizable, with
// system menu and minimise box, black font, the toolbar's first button B_Sair
// ("&Sair") that closes it, the context menu PopupMenu3 whose item Sair1
// carries the Esc shortcut, and a key preview that turns Enter into "next
// field".
//
// A derived window:
//   class TF_Tela : public TF_Single_Form5 {
//   public:
//       TF_Tela(Connection& db, QWidget* parent) : TF_Single_Form5(parent), db_(db) {
//           setWindowTitle("Título");
//           B_Gerar = adicionaBotao("B_Gerar", "&Gerar", "Gerar os arquivos");
//           conecta(B_Gerar, &QToolButton::clicked, this, &TF_Tela::B_GerarClick);
//           ... controls on corpo() ...
//           FormCreate();                 // last statement of the constructor
//       }
//       ~TF_Tela() override { FormDestroy(); }
//   protected:
//       void FormCreate() override { TF_Single_Form5::FormCreate(); ... }
//       void FormShow() override { TF_Single_Form5::FormShow(); ... }
//       void FormDestroy() override { TF_Single_Form5::FormDestroy(); ... }
//   };
// C++ cannot reach a derived class from a base constructor or destructor, so
// the class that is created runs FormCreate() at the end of its constructor
// and FormDestroy() in its destructor (a class that is itself derived from
// again leaves both to the most derived one). FormShow runs on every show.
//
// Closing a modeless window only hides it; a modal one (shown through
// platform::ui::showModal) returns from its modal loop with result Rejected.
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    QToolButton* B_Sair;
    QMenu* PopupMenu3;
    QAction* Sair1;

    // Closes the window.
    void B_SairClick();
    // Clicks B_Sair (Esc).
    void Sair1Click();

protected:
    // Processes pending window messages.
    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormDestroy();
    // Sees every character key typed in the window before the control with
    // focus (`sender`) does; setting `key` to QChar() swallows it. Handles
    // Enter (13): in a plain data grid (a QTableView, such as the view of a
    // platform::ui::DataGrid) the current column moves one to the right,
    // wrapping to the first, and the grid receives the key too; in a
    // multi-line text box the key is left alone (new line); in any other
    // control the key is swallowed and focus moves to the next control in tab
    // order.
    virtual void FormKeyPress(QWidget* sender, QChar& key);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Enter and Esc that reach the window itself: Enter never clicks a default
    // button here, Esc closes through B_Sair.
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

// Moves the current column of a table view one visible column to the right in
// display order, wrapping from the last to the first; on a view without a
// current cell, the first visible column of the first row. Nothing on an empty
// view.
void avancaColunaGrade(QTableView& grade);

}  // namespace integracao
