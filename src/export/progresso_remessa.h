#pragma once

#include <QString>

namespace integracao {

// Where the export writers show how far they got: the workspace binds it to
// its progress panel (ProgressoPainel), the command line and tests to
// something else. Calls arrive on the thread that runs the writer.
class ProgressoRemessa {
public:
    virtual ~ProgressoRemessa() = default;
    // The caption above the bar.
    virtual void rotulo(const QString& texto) = 0;
    // The bar runs from 0 to `valor`.
    virtual void maximo(int valor) = 0;
    virtual void posicao(int valor) = 0;
    // Paints what is pending, so that the window stays alive between rows.
    virtual void atualiza() = 0;
    // Hides the panel (the writers that say so, at their end).
    virtual void oculta() = 0;
};

// Shows nothing.
class ProgressoNulo : public ProgressoRemessa {
public:
    void rotulo(const QString&) override {}
    void maximo(int) override {}
    void posicao(int) override {}
    void atualiza() override {}
    void oculta() override {}
};

}  // namespace integracao
