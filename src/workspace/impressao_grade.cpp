/*
 * Puts a grid on paper, or on a preview that paints through the same code. Printing reads the
 * visible columns and rows, measures texts with the printer's metrics, picks a font size, fits the
 * widths with ajustaLarguras and draws page after page through two lambdas that return the height
 * where the next part starts. The preview runs this again whenever it asks for its pages, so each
 * painting reads the grid and the heading as they are at that moment.
 */
#include "workspace/impressao_grade.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStringList>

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
// Measuring stops after this many rows to bound the work on long lists; a wider text further down
// does not widen its column and is cut with an ellipsis.
constexpr size_t kLinhasMedidas = 500;

// Fits the columns to the page width: stretched alike when they leave room;
// when they do not fit, the widest give way first (all capped at one width)
// so that short texts stay whole.
void ajustaLarguras(std::vector<double>& larguras, double largura) {
    const double total = std::accumulate(larguras.begin(), larguras.end(), 0.0);
    // Widths 50 and 100 on a page of 300 become 100 and 200. When all widths are zero the divisor
    // is 1, which leaves them zero instead of dividing by zero.
    if (total <= largura || larguras.empty()) {
        for (double& l : larguras) {
            l = l * largura / (total > 0 ? total : 1);
        }
        return;
    }
    std::vector<double> ordenadas = larguras;
    std::sort(ordenadas.begin(), ordenadas.end());
    // The cap c with sum(min(l, c)) == largura: the columns below c keep
    // their width, the others share what is left.
    double abaixo = 0;
    double teto = largura / static_cast<double>(ordenadas.size());
    // Goes from the narrowest column up, sharing what is left among the columns not yet passed.
    // Widths 50, 100 and 400 on 300: the shares are 100, then 125, both above the column's own
    // width, then 150, which is below 400 and becomes the cap, giving 50 + 100 + 150 = 300.
    for (size_t i = 0; i < ordenadas.size(); ++i) {
        const double restantes = static_cast<double>(ordenadas.size() - i);
        const double candidato = (largura - abaixo) / restantes;
        if (candidato <= ordenadas[i]) {
            teto = candidato;
            break;
        }
        abaixo += ordenadas[i];
    }
    for (double& l : larguras) {
        l = std::min(l, teto);
    }
}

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
        // Metrics bound to the printer: measured for the screen, the widths would be in another
        // resolution than the page width they are compared with.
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
        // The font shrinks by the same ratio as the widths. For a total of 1200 on 1000 it is 8 *
        // 1000 / 1200 = 6.67 pt and the widths then fit; for 2000 the 4 pt are raised to 6, the
        // widths come to 1500 and ajustaLarguras has to cap the widest.
        const double pontos = std::max(kFonteMinima, kFonteNormal * largura / total);
        for (double& l : larguras) {
            l = l * pontos / kFonteNormal;
        }
        fonte.setPointSizeF(pontos);
    }
    ajustaLarguras(larguras, largura);
    p.setFont(fonte);
    const QFontMetricsF medidas(fonte, &impressora);
    const double alturaLinha = medidas.height() * 1.5;
    const double folga = medidas.averageCharWidth() / 2;

    // The heading on top of every page and the page number at its foot; the
    // rows fill what is between them.
    QFont negrito = fonte;
    negrito.setBold(true);
    negrito.setPointSizeF(fonte.pointSizeF() + 2);
    const QFontMetricsF medidasTitulo(negrito, &impressora);
    const double alturaTitulo = medidasTitulo.height() * 1.4;
    const double alturaCabecalho = alturaTitulo + alturaLinha * 1.5;
    const double alturaRodape = alturaLinha * 1.5;
    // The last alturaLinha taken off is the caption band. With a height of 1000, rows of 20 and a
    // title of 30, (1000 - 60 - 30 - 20) / 20 = 44.5 gives 44 rows. The minimum of 1 keeps the
    // division below valid.
    const int porPagina = std::max(
        1, static_cast<int>((altura - alturaCabecalho - alturaRodape - alturaLinha) / alturaLinha));
    // Rounded up: 89 rows at 44 a page make (89 + 43) / 44 = 3 pages. An empty grid counts as one
    // page. The loop below breaks on the same porPagina, which keeps this total equal to the pages
    // it draws.
    const int totalPaginas =
        std::max(1, (static_cast<int>(linhas.size()) + porPagina - 1) / porPagina);
    const QString impressoEm =
        QCoreApplication::translate("ImpressaoGrade", "Impresso em %1")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    const auto molduraPagina = [&](int numero) {
        p.setFont(negrito);
        p.drawText(QRectF(0, 0, largura, alturaTitulo), Qt::AlignLeft | Qt::AlignVCenter,
                   medidasTitulo.elidedText(cabecalho_.titulo, Qt::ElideRight, largura * 0.7));
        p.setFont(fonte);
        p.drawText(QRectF(0, 0, largura, alturaTitulo), Qt::AlignRight | Qt::AlignVCenter,
                   impressoEm);
        QStringList linha;
        for (const QString& parte : {cabecalho_.empresa, cabecalho_.periodo}) {
            if (!parte.isEmpty()) {
                linha << parte;
            }
        }
        p.drawText(
            QRectF(0, alturaTitulo, largura, alturaLinha), Qt::AlignLeft | Qt::AlignVCenter,
            medidas.elidedText(linha.join(QStringLiteral("  ·  ")), Qt::ElideRight, largura));
        p.drawText(QRectF(0, altura - alturaRodape, largura, alturaRodape),
                   Qt::AlignRight | Qt::AlignBottom,
                   QCoreApplication::translate("ImpressaoGrade", "Página %1 de %2")
                       .arg(numero)
                       .arg(totalPaginas));
        return alturaCabecalho;
    };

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
    // The first page is framed before the loop, so a grid without rows still prints its heading
    // and captions.
    double y = cabecalho(molduraPagina(paginas));
    int naPagina = 0;
    QAbstractItemModel* modelo = grade_.model();
    for (int linha : linhas) {
        // Tested before a row is drawn and not after, so a last page that is exactly full is not
        // followed by an empty one.
        if (naPagina == porPagina) {
            impressora.newPage();
            ++paginas;
            y = cabecalho(molduraPagina(paginas));
            naPagina = 0;
        }
        ++naPagina;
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
    // Connected before the dialog is shown, since showing it asks for the first painting. The
    // lambda holds a bare pointer to this object, so contexto must not outlive it.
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
