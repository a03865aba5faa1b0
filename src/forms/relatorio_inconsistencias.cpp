/*
 * Lays out and prints a table of accounting inconsistencies on a QPrinter, page by page. The
 * public imprime fixes the page format and then hands over to an Impressao, which reads the
 * resulting geometry, wraps each description and draws the entries from the top down. The drawing
 * position y_ and the lower bound limite_ link the steps: starting a page sets both through the
 * heading and the footer, and the row loop advances one and compares it with the other. Lengths
 * are worked out in device units, so the layout holds at different printer resolutions.
 */
#include "forms/relatorio_inconsistencias.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

#include <array>
#include <stdexcept>
#include <vector>

#include "platform/text/dateformat.h"

namespace integracao {

QString RelatorioInconsistencias::titulo() {
    return QCoreApplication::translate("RelatorioInconsistencias",
                                       "Relação Inconsistências Contabilização");
}

QString RelatorioInconsistencias::legendaSistema() {
    return QCoreApplication::translate("RelatorioInconsistencias", "Integração Roteirização");
}

namespace {

constexpr double kMargemTopo = 6.35;
constexpr double kMargemLado = 6.35;
constexpr double kMargemBase = 19.05;

// Columns of the report: heading, field, share of the page width.
struct Coluna {
    // Kept as an untranslated literal: QT_TRANSLATE_NOOP only marks it for extraction, and
    // cabecalho translates it while drawing, so the heading follows the language active at print
    // time.
    const char* titulo;
    const char* campo;
    double fracao;
};
// The shares add up to 1.00, so a wider column has to take its share from another. Of the 197.3 mm
// between the side margins (210 - 2 x 6.35), the description gets 0.42, about 82.9 mm.
const std::array<Coluna, 6> kColunas{{
    {QT_TRANSLATE_NOOP("RelatorioInconsistencias", "Empresa"), "codigo_empresa", 0.08},
    {QT_TRANSLATE_NOOP("RelatorioInconsistencias", "Data"), "data", 0.14},
    {QT_TRANSLATE_NOOP("RelatorioInconsistencias", "Chave"), "chave", 0.14},
    {QT_TRANSLATE_NOOP("RelatorioInconsistencias", "Espécie"), "especie", 0.11},
    {QT_TRANSLATE_NOOP("RelatorioInconsistencias", "Documento"), "documento", 0.11},
    {QT_TRANSLATE_NOOP("RelatorioInconsistencias", "Descrição"), "descricao_erro", 0.42},
}};
// Index of the description in kColunas. It has to stay the last column: the row loop draws the
// columns before this index once per entry and only this one on continuation lines.
constexpr size_t kDescricao = 5;

QFont fonte(double pontos, bool negrito = false) {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

QString texto(const platform::Value& v) {
    if (v.kind() == platform::Value::Kind::DateTime) {
        return QString::fromStdString(platform::text::dateTimeToStr(v.toDateTime()));
    }
    return QString::fromStdString(v.toString());
}

// Breaks a text into the lines that fit in `largura` at `f` on the device:
// at its own line breaks, then at word boundaries (anywhere in a word longer
// than a line).
QStringList quebraLinhas(const QString& valor, const QFont& f, QPaintDevice* dispositivo,
                         double largura) {
    QString normal = valor;
    // The pair goes first: replacing lone carriage returns before it would turn one CR LF into two
    // breaks and print an extra blank line.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList linhas;
    for (const QString& paragrafo : normal.split(QLatin1Char('\n'))) {
        // A blank line inside the text keeps its height. An empty text also yields one blank line
        // here, and without it the row loop would skip the whole entry.
        if (paragrafo.isEmpty()) {
            linhas << QString();
            continue;
        }
        // Measured with the metrics of the output device; screen metrics would break the lines at
        // other places.
        QTextLayout layout(paragrafo, f, dispositivo);
        QTextOption opcao;
        opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opcao);
        layout.beginLayout();
        for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
            linha.setLineWidth(largura);
            linhas << paragrafo.mid(linha.textStart(), linha.textLength()).trimmed();
        }
        layout.endLayout();
    }
    // Trailing blank lines would only waste paper, but one line must remain: a text of "a" and two
    // line breaks ends as just "a", while an empty text stays one blank line.
    while (linhas.size() > 1 && linhas.last().isEmpty()) {
        linhas.removeLast();
    }
    return linhas;
}

// State of one print run. An object serves a single call of imprime, because the page count and
// the column vectors are not reset.
class Impressao {
public:
    Impressao(const RelatorioInconsistencias& r, QPrinter& printer, platform::DateTime emissao)
        : relatorio_(r), printer_(printer), emissao_(emissao) {}

    int imprime(const platform::db::Query& dados) {
        if (!pintor_.begin(&printer_)) {
            throw std::runtime_error(
                QCoreApplication::translate("RelatorioInconsistencias",
                                            "Não foi possível iniciar a impressão do relatório.")
                    .toStdString());
        }
        // Only the size is taken: with full page off, the painter's origin is already the corner
        // inside the margins, so coordinates start at 0.
        const QRect area = printer_.pageLayout().paintRectPixels(printer_.resolution());
        largura_ = area.width();
        altura_ = area.height();
        // Device units per millimetre: at 300 dpi, 300 / 25.4 gives about 11.8, so a gap of 0.8 mm
        // is about 9.4 units.
        mm_ = printer_.resolution() / 25.4;
        double x = 0;
        for (const Coluna& c : kColunas) {
            x_.push_back(x);
            larguras_.push_back(c.fracao * largura_);
            x += c.fracao * largura_;
        }

        std::vector<int> campos;
        campos.reserve(std::size(kColunas));
        for (const Coluna& c : kColunas) {
            // Positions are looked up once for the run; a negative one makes its column print
            // blank.
            campos.push_back(dados.active() ? dados.fieldIndex(c.campo) : -1);
        }
        // Comes before the loop so that y_ and limite_ are set, and so that a closed or empty
        // query still prints one page with heading and footer.
        novaPagina();
        const QFont detalhe = fonte(8);
        pintor_.setFont(detalhe);
        const double alturaLinha = QFontMetricsF(detalhe, &printer_).lineSpacing();
        const int registros = dados.active() ? dados.recordCount() : 0;
        for (int linha = 0; linha < registros; ++linha) {
            auto valor = [&](size_t coluna) {
                return campos[coluna] < 0 ? QString() : texto(dados.value(linha, campos[coluna]));
            };
            const QStringList descricao =
                quebraLinhas(valor(kDescricao), detalhe, &printer_, larguras_[kDescricao]);
            for (int i = 0; i < descricao.size(); ++i) {
                // Checked per line, not per entry, so a long description can split across pages.
                // The footer's font is still selected after novaPagina, hence the detail font is
                // set again.
                if (y_ + alturaLinha > limite_) {
                    novaPagina();
                    pintor_.setFont(detalhe);
                }
                if (i == 0) {
                    for (size_t c = 0; c < kDescricao; ++c) {
                        celula(c, y_, alturaLinha, valor(c));
                    }
                }
                celula(kDescricao, y_, alturaLinha, descricao[i]);
                y_ += alturaLinha;
            }
            // The gap may carry y_ past limite_. The check before the next line deals with that,
            // so no empty page follows the last entry.
            y_ += 0.8 * mm_;
        }
        pintor_.end();
        return pagina_;
    }

private:
    // Draws one cell in the painter's current font, which the caller must set first because the
    // text is also measured with it. Text too wide for the column ends in an ellipsis, except in
    // the description column, whose entries arrive already wrapped.
    void celula(size_t coluna, double y, double altura, const QString& valor) {
        const double folga = 0.8 * mm_;
        const QRectF r(x_[coluna], y, larguras_[coluna] - folga, altura);
        const QString visivel = coluna == kDescricao
                                    ? valor
                                    : QFontMetricsF(pintor_.font(), &printer_)
                                          .elidedText(valor, Qt::ElideRight, r.width());
        pintor_.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, visivel);
    }

    void novaPagina() {
        // The painter starts on the first page by itself; asking for another while pagina_ is 0
        // would put a blank sheet in front.
        if (pagina_ > 0) {
            printer_.newPage();
        }
        ++pagina_;
        cabecalho();
        rodape();
    }

    void cabecalho() {
        double y = 0;
        const QFont titulo = fonte(12, true);
        pintor_.setFont(titulo);
        const double alturaTitulo = QFontMetricsF(titulo, &printer_).lineSpacing();
        pintor_.drawText(QRectF(0, y, largura_, alturaTitulo), Qt::AlignCenter,
                         RelatorioInconsistencias::titulo());
        y += alturaTitulo + 2 * mm_;

        const QFont rotulo = fonte(9, true);
        const QFont valor = fonte(9);
        const double alturaLegenda = QFontMetricsF(valor, &printer_).lineSpacing();
        const std::array<std::pair<QString, QString>, 2> legendas{{
            {QCoreApplication::translate("RelatorioInconsistencias", "Empresa:"),
             relatorio_.QRLabelEmpresa},
            {QCoreApplication::translate("RelatorioInconsistencias", "Período:"),
             relatorio_.QRLabelPeriodo},
        }};
        // The labels get a fixed 20 mm, so both values start at the same position whatever the
        // length of the translated label.
        for (const auto& [nome, conteudo] : legendas) {
            pintor_.setFont(rotulo);
            pintor_.drawText(QRectF(0, y, 20 * mm_, alturaLegenda),
                             Qt::AlignLeft | Qt::AlignVCenter, nome);
            pintor_.setFont(valor);
            pintor_.drawText(QRectF(20 * mm_, y, largura_ - 20 * mm_, alturaLegenda),
                             Qt::AlignLeft | Qt::AlignVCenter, conteudo);
            y += alturaLegenda;
        }
        y += 1.5 * mm_;
        pintor_.drawLine(QPointF(0, y), QPointF(largura_, y));
        y += 0.8 * mm_;

        const QFont colunas = fonte(8, true);
        pintor_.setFont(colunas);
        const double alturaColunas = QFontMetricsF(colunas, &printer_).lineSpacing();
        for (size_t c = 0; c < kColunas.size(); ++c) {
            celula(c, y, alturaColunas,
                   QCoreApplication::translate("RelatorioInconsistencias", kColunas[c].titulo));
        }
        y += alturaColunas + 0.8 * mm_;
        pintor_.drawLine(QPointF(0, y), QPointF(largura_, y));
        y_ = y + 1.2 * mm_;
    }

    void rodape() {
        const QFont f = fonte(7);
        pintor_.setFont(f);
        const double altura = QFontMetricsF(f, &printer_).lineSpacing();
        const double y = altura_ - altura;
        // Rows end at least 2 mm above the footer text. The rule lies 0.8 mm above that text,
        // which leaves 1.2 mm between it and the lowest row.
        limite_ = y - 2 * mm_;
        pintor_.drawLine(QPointF(0, y - 0.8 * mm_), QPointF(largura_, y - 0.8 * mm_));
        const QRectF faixa(0, y, largura_, altura);
        pintor_.drawText(faixa, Qt::AlignLeft | Qt::AlignVCenter,
                         RelatorioInconsistencias::legendaSistema());
        pintor_.drawText(faixa, Qt::AlignHCenter | Qt::AlignVCenter,
                         QCoreApplication::translate("RelatorioInconsistencias", "Emissão: %1")
                             .arg(QString::fromStdString(platform::text::dateTimeToStr(emissao_))));
        pintor_.drawText(
            faixa, Qt::AlignRight | Qt::AlignVCenter,
            QCoreApplication::translate("RelatorioInconsistencias", "Pag.: %1").arg(pagina_));
    }

    const RelatorioInconsistencias& relatorio_;
    QPrinter& printer_;
    platform::DateTime emissao_;
    QPainter pintor_;
    double largura_ = 0;
    double altura_ = 0;
    double mm_ = 1;
    double y_ = 0;
    double limite_ = 0;
    int pagina_ = 0;
    std::vector<double> x_;
    std::vector<double> larguras_;
};

}  // namespace

int RelatorioInconsistencias::imprime(QPrinter& printer, const platform::db::Query& dados,
                                      platform::DateTime emissao) const {
    // The page setup must precede the run, which reads the paint area once and derives the column
    // widths from it. On A4 these margins leave 197.3 by 271.6 mm.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(kMargemLado, kMargemTopo, kMargemLado, kMargemBase),
                           QPageLayout::Millimeter);
    Impressao impressao(*this, printer, emissao);
    return impressao.imprime(dados);
}

}  // namespace integracao
