#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>

class QFrame;
class QToolBar;
class QToolButton;
class QWidget;

namespace integracao {

// The root look of the module's windows: a white toolbar strip at the top
// (Panel_ToolBar holding, top to bottom, Panel_TopToolBar, ToolBar1 and
// Bevel_Panel), a fixed border, button-face background, centred on the screen
// when first shown. A derived window sets its own title and puts its controls
// on corpo(), the area below the strip.
class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    // Size of every toolbar button, in pixels.
    static constexpr int kLarguraBotao = 70;
    static constexpr int kAlturaBotao = 26;

    explicit TF_Global_Form5(QWidget* parent = nullptr);
    ~TF_Global_Form5() override;

    QFrame* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QToolBar* ToolBar1;
    QFrame* Bevel_Panel;

    // The area below the toolbar strip; it has no layout of its own, the
    // derived window sets one.
    QWidget* corpo() const { return corpo_; }

    // Adds a command button to the right of the toolbar's buttons: 70 x 26,
    // flat, bold navy caption (with its '&' mnemonic) under the glyph, the hint
    // as tool tip, `nome` as object name. The window owns it; connect its
    // clicked signal through conecta() (forms/protegido.h).
    QToolButton* adicionaBotao(const QString& nome, const QString& legenda,
                               const QString& dica = {}, const QIcon& glifo = {});

protected:
    void showEvent(QShowEvent* event) override;
    // A fixed border keeps the size the window has when it is first shown.
    void defineBordaFixa(bool fixa) { bordaFixa_ = fixa; }

private:
    QWidget* corpo_;
    bool bordaFixa_ = true;
    bool jaMostrada_ = false;
};

// Moves a window to the centre of the screen it is on (the primary one when it
// has none yet).
void centraNaTela(QWidget& janela);

}  // namespace integracao
