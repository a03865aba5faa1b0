#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

#include "platform/core/andamento.h"

namespace platform::ui {

// The strip of a long web run: "N de M · mm:ss" (done, total, time so far)
// and a "Cancelar" button that asks the run to stop after its current item.
// While a run is followed, the time moves every half second also while the
// run waits for a reply, and input reaches the Cancelar button (and Esc) only:
// the rest of the window ignores clicks and keys until the run ends, so that
// nothing else starts underneath it.
class PainelAndamento : public QWidget, public VistaAndamento {
    Q_OBJECT
public:
    explicit PainelAndamento(QWidget* parent = nullptr);
    ~PainelAndamento() override;

    // Shows the strip and follows `andamento` (which must outlive encerra()).
    void acompanha(Andamento& andamento) override;
    // Stops following, hides the strip and gives the window its input back.
    void encerra() override;
    bool acompanhando() const { return andamento_ != nullptr; }

    // Shows the counters now and delivers a waiting click on Cancelar; the
    // run calls it between items (the timer calls it during waits).
    void atualiza() override;

    QLabel* rotulo() const { return rotulo_; }
    QPushButton* botaoCancelar() const { return cancelar_; }
    // The text the strip shows for these counters.
    static QString texto(int feitos, int total, double segundos);

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void cancela();

    QLabel* rotulo_;
    QPushButton* cancelar_;
    QTimer* relogio_;
    Andamento* andamento_ = nullptr;
    bool atualizando_ = false;
};

}  // namespace platform::ui
