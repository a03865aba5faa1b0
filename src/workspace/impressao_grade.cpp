/*
 * Lays a grid out on paper with QPainter, either on a printer handed in by the caller or inside
 * Qt's print preview dialog. The printing pass first measures the texts, derives one font size and
 * one set of column widths from them, then draws the rows downwards and starts a new page when the
 * next row would not fit. The preview sets up the paper before it shows and answers paint requests
 * with that same pass, so screen and paper share one layout. No layout is kept between passes:
 * columns, rows and widths are read from the grid again.
 */
#include "workspace/impressao_grade.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "forms/protegido.h"
#include "platform/ui/data_grid.h"

namespace integracao {

namespace {

constexpr double kMargemMm = 12.7;
const QColor kCinza(0xC0, 0xC0, 0xC0);
constexpr double kFonteNormal = 8;
constexpr double kFonteMinima = 6;
// Upper bound on the rows measured for the column widths, which limits the cost on a long grid. A
// wider text further down does not widen its column; it is cut with an ellipsis when drawn.
constexpr size_t kLinhasMedidas = 500;

}  // namespace

void ImpressaoGrade::configura(QPrinter& impressora) {
    impressora.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(kMargemMm, kMargemMm, kMargemMm, kMargemMm),
                                         QPageLayout::Millimeter));
}

int ImpressaoGrade::imprime(QPrinter& impressora) const {
    QPainter p;
    if (!p.begin(&impressora)) {
        throw std::runtime_error(
            QCoreApplication::translate("ImpressaoGrade", "Não foi possível iniciar a impressão.")
                .toStdString());
    }
    // The page without its margins. The painter's origin lies at the corner of this area, so the
    // drawing below starts at 0 and needs just its width and height.
    const QRectF pagina = impressora.pageRect(QPrinter::DevicePixel);
    const double largura = pagina.width();
    const double altura = pagina.height();
    const std::vector<int> colunas = grade_.visibleColumns();
    const std::vector<int> linhas = grade_.visibleRows();

    // Each column as wide as its caption and its widest text (of the first
    // rows), the font made smaller down to 6 pt when they do not fit, then
    // all widths stretched or shrunk to the page width.
    QFont fonte = grade_.font();
    fonte.setPointSizeF(kFonteNormal);
    std::vector<double> larguras(colunas.size(), 0.0);
    {
        // Metrics taken for the printer, not the screen, so that text widths are in the same
        // device pixels as `largura`.
        const QFontMetricsF m(fonte, &impressora);
        for (size_t i = 0; i < colunas.size(); ++i) {
            double w = m.horizontalAdvance(grade_.column(colunas[i]).options.caption);
            const size_t n = std::min(linhas.size(), kLinhasMedidas);
            for (size_t r = 0; r < n; ++r) {
                w = std::max(w, m.horizontalAdvance(grade_.displayText(linhas[r], colunas[i])));
            }
            larguras[i] = w + m.averageCharWidth() * 2;
        }
    }
    const double total = std::accumulate(larguras.begin(), larguras.end(), 0.0);
    if (total > largura) {
        // With a page 1000 wide and columns adding up to 1250, the font becomes 8 * 1000 / 1250 =
        // 6.4 pt. A total of 2000 would give 4 pt and is held at 6, so some texts may then be
        // elided.
        fonte.setPointSizeF(std::max(kFonteMinima, kFonteNormal * largura / total));
    }
    for (double& l : larguras) {
        l = l * largura / (total > 0 ? total : 1);
    }
    p.setFont(fonte);
    const QFontMetricsF medidas(fonte, &impressora);
    const double alturaLinha = medidas.height() * 1.5;
    const double folga = medidas.averageCharWidth() / 2;

    const auto cabecalho = [&](double y) {
        p.fillRect(QRectF(0, y, largura, alturaLinha), kCinza);
        double x = 0;
        for (size_t i = 0; i < colunas.size(); ++i) {
            const QRectF celula(x + folga, y, larguras[i] - 2 * folga, alturaLinha);
            p.drawText(celula, Qt::AlignLeft | Qt::AlignVCenter,
                       medidas.elidedText(grade_.column(colunas[i]).options.caption, Qt::ElideRight,
                                          celula.width()));
            x += larguras[i];
        }
        p.drawLine(QPointF(0, y + alturaLinha), QPointF(largura, y + alturaLinha));
        return y + alturaLinha;
    };

    int paginas = 1;
    double y = cabecalho(0);
    QAbstractItemModel* modelo = grade_.model();
    for (int linha : linhas) {
        // Tested before drawing, so a row is not split. With a height of 100 and lines of 30, the
        // header and two rows fit; the third would end at 120 and opens a page. Without rows, one
        // page with the header remains.
        if (y + alturaLinha > altura) {
            impressora.newPage();
            ++paginas;
            y = cabecalho(0);
        }
        double x = 0;
        for (size_t i = 0; i < colunas.size(); ++i) {
            const QRectF celula(x + folga, y, larguras[i] - 2 * folga, alturaLinha);
            const QVariant alinhamento =
                modelo->data(modelo->index(linha, colunas[i]), Qt::TextAlignmentRole);
            const int flags =
                alinhamento.isValid() ? alinhamento.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
            p.drawText(celula, flags,
                       medidas.elidedText(grade_.displayText(linha, colunas[i]), Qt::ElideRight,
                                          celula.width()));
            x += larguras[i];
        }
        y += alturaLinha;
    }
    p.end();
    return paginas;
}

QPrintPreviewDialog* ImpressaoGrade::abrePrevia(QWidget* dono, QObject* contexto) const {
    auto* previa = new QPrintPreviewDialog(dono);
    previa->setObjectName(QStringLiteral("PrintGridInconsistentesPrevia"));
    previa->setAttribute(Qt::WA_DeleteOnClose);
    previa->setWindowModality(Qt::NonModal);
    configura(*previa->printer());
    // Connected before the dialog shows, because showing it asks for the first paint.
    QObject::connect(previa, &QPrintPreviewDialog::paintRequested, contexto,
                     [this, previa](QPrinter* impressora) {
                         executaProtegido(previa, [&] { imprime(*impressora); });
                     });
    previa->showMaximized();
    // The page as wide as the window, where the planner can read it.
    if (auto* pagina = previa->findChild<QPrintPreviewWidget*>()) {
        pagina->fitToWidth();
    }
    return previa;
}

}  // namespace integracao
