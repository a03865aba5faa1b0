#pragma once

#include <QString>

#include <utility>

class QObject;
class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace platform::ui {
class DataGrid;
}

namespace integracao {

// What heads every printed page: the list's title, the company and the
// period; the moment of printing is added by the print itself.
struct CabecalhoImpressao {
    QString titulo;
    QString empresa;
    QString periodo;
};

// Prints a grid as it is shown: its visible columns in their order, each as
// wide as its texts and all together fitted to the page width (the font
// shrinks down to 6 pt when they are too wide, and then the widest columns
// give way first, so short texts stay whole), captions on a grey band
// repeated on every page, and the rows its filters let through, each cell
// with the grid's display text. Every page is headed by the title, company,
// period and the moment of printing, and ends with "Página N de M". A4
// landscape with 12.7 mm margins. There is no filter bar on paper.
class ImpressaoGrade {
public:
    explicit ImpressaoGrade(platform::ui::DataGrid& grade) : grade_(grade) {}

    // The heading of the pages printed from now on.
    void defineCabecalho(CabecalhoImpressao cabecalho) { cabecalho_ = std::move(cabecalho); }

    // Paper, orientation and margins.
    static void configura(QPrinter& impressora);
    // Prints on `impressora` (already configured or not); returns the number
    // of pages. Throws std::runtime_error when the printer cannot start.
    int imprime(QPrinter& impressora) const;
    // Opens the print preview, not modal and maximised, owned by `dono`; it
    // frees itself when closed. `contexto` ends the link to this printer
    // object when it goes.
    QPrintPreviewDialog* abrePrevia(QWidget* dono, QObject* contexto) const;

private:
    platform::ui::DataGrid& grade_;
    CabecalhoImpressao cabecalho_;
};

}  // namespace integracao
