// The print of the inconsistent list: its preview and what reaches paper.
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "fixture.h"
#include "workspace/aba_inconsistentes.h"
#include "workspace/impressao_grade.h"

using namespace wstest;

namespace {

// Prints order lists to PDF files and reads them back with command-line tools, so the checks look
// at the text and page size that reach the reader. A test first runs a list with localiza, then
// clicks the print button, calls imprime itself, or does both. The button path ends in a preview
// found as a child of the window; the direct path ends in a PDF in a temporary folder. A tool that
// cannot start yields an empty string here, so the checks for expected text then fail.
QString executa(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Prints `impressao` into the PDF file `pdf` on the module's page (A4
// landscape), with `margens` (mm) instead of its own when given; the pages.
int imprimePdf(const integracao::ImpressaoGrade& impressao, const QString& pdf,
               const QMarginsF* margens = nullptr) {
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(pdf);
    integracao::ImpressaoGrade::configura(impressora);
    // The given margins must be set after configura, since they replace the ones it chose; a null
    // pointer keeps the module's own.
    if (margens) {
        impressora.setPageMargins(*margens, QPageLayout::Millimeter);
    }
    return impressao.imprime(impressora);
}

// Starts each test with the window on company 1 and March 2026 as the period, the same dates the
// heading test looks for on paper.
class ImpressaoTest : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        abre(1);
        periodo("01/03/2026", "31/03/2026");
    }
};

TEST_F(ImpressaoTest, printWithoutRowsShowsTheMessage) {
    auto& j = *janela_;
    const QString texto = "ATENÇÃO! Não existem dados inconsistentes visíveis para a impressão";
    // The expectation is set before the click because the message appears while click() is still
    // running.
    dialogs_.expectMessage(texto);
    j.tabPedidosInconsistente->SpeedButton3->click();  // never opened
    escolheEmpresa(2);
    localiza(j.tabPedidosInconsistente);
    // An open query proves that the second click meets a list that was read and came back empty,
    // unlike the first click, when it had not been read.
    ASSERT_TRUE(j.Q_PedidosInconsistente().active());
    dialogs_.expectMessage(texto);
    j.tabPedidosInconsistente->SpeedButton3->click();
    EXPECT_EQ(j.findChild<QPrintPreviewDialog*>(), nullptr);
}

TEST_F(ImpressaoTest, printOpensAMaximisedPreviewThatIsNotModal) {
    auto& j = *janela_;
    localiza(j.tabPedidosInconsistente);
    j.tabPedidosInconsistente->SpeedButton3->click();
    // click() has returned while the preview is still open, so it can be looked up among the
    // window's children.
    auto* previa = j.findChild<QPrintPreviewDialog*>();
    ASSERT_NE(previa, nullptr);
    EXPECT_TRUE(previa->isVisible());
    EXPECT_TRUE(previa->isMaximized());
    EXPECT_EQ(previa->windowModality(), Qt::NonModal);
    // The layout is taken from the preview's own printer, the one that printing from the preview
    // would use.
    const QPageLayout pagina = previa->printer()->pageLayout();
    EXPECT_EQ(pagina.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(pagina.pageSize().id(), QPageSize::A4);
    // 12.7 mm is half an inch; the tolerance leaves room for rounding between units.
    EXPECT_NEAR(pagina.margins(QPageLayout::Millimeter).left(), 12.7, 0.01);
    EXPECT_NEAR(pagina.margins(QPageLayout::Millimeter).top(), 12.7, 0.01);
    previa->close();
}

TEST_F(ImpressaoTest, paperHoldsTheShownColumnsAndRowsOnA4Landscape) {
    auto& j = *janela_;
    localiza(j.tabPedidosInconsistente);
    // The folder and the PDF in it are deleted when the test leaves this scope.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("inconsistentes.pdf");
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(pdf);
    integracao::ImpressaoGrade::configura(impressora);
    // The tab's own print object is used here without a click on the button first, so printing
    // must work without the heading that the click supplies.
    EXPECT_EQ(j.tabPedidosInconsistente->PrintGridInconsistentes.imprime(impressora), 1);

    const QString info = executa("pdfinfo", {pdf});
    // A4 is 297 x 210 mm, which at 72 points per inch is about 842 x 595; the larger number first
    // means the page lies on its side.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size: +842 x 595 pts \\(A4\\)")))
        << info.toStdString();  // landscape
    // "-layout" keeps the texts of a row side by side as on the page, and the final "-" sends the
    // result to standard output, where executa reads it.
    const QString texto = executa("pdftotext", {"-layout", pdf, "-"});
    for (const char* esperado : {"Pedido", "Motivo", "Região Venda", "102", "Bloqueado na SEFAZ",
                                 "Mercado Bom Preço Ltda", "15/03/2026", "2,50"}) {
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    }
    // a hidden column (the postal code) stays off the paper
    EXPECT_FALSE(texto.contains("01234567"));
}

TEST_F(ImpressaoTest, longListsContinueOnFurtherPagesWithTheCaptions) {
    auto& j = *janela_;
    localiza(j.tabPedidoPendente);  // 20 rows; a small font-free page holds fewer
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("pendentes.pdf");
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(pdf);
    integracao::ImpressaoGrade::configura(impressora);
    // A top margin of 160 mm on a page 210 mm high leaves 210 - 160 - 12.7 = 37.3 mm for the list,
    // which forces page breaks with few rows.
    impressora.setPageMargins(QMarginsF(12.7, 160, 12.7, 12.7), QPageLayout::Millimeter);
    integracao::ImpressaoGrade impressao(*j.cxGridPendentes);
    const int paginas = impressao.imprime(impressora);
    EXPECT_GT(paginas, 1);
    const QString texto = executa("pdftotext", {"-layout", pdf, "-"});
    // The caption must occur once per page: fewer means a page without captions, more means a
    // repeat within a page.
    EXPECT_EQ(texto.count("Razão Social"), paginas);
    // Each row prints one of these three customer names, so their sum equals the record count only
    // if no row is lost or doubled at a page break. The trade name "Mercado Bom Preço Centro Ltda"
    // does not match the first text and adds nothing.
    EXPECT_EQ(texto.count("Mercado Bom Preço Ltda") + texto.count("Padaria Estrela ME") +
                  texto.count("Sem Região SA"),
              j.Q_Pedidos().recordCount());
}

// The heading that the print button gives the paper: the window and list,
// the company and the period on top of every page, the moment of printing,
// and "Página N de M" at the foot.
TEST_F(ImpressaoTest, everyPageIsHeadedByTheListCompanyAndPeriodAndNumbered) {
    auto& j = *janela_;
    localiza(j.tabPedidosInconsistente);
    // The click is needed only for the heading it leaves in the tab's print object; the preview is
    // closed and the same object is then printed to a file.
    j.tabPedidosInconsistente->SpeedButton3->click();
    auto* previa = j.findChild<QPrintPreviewDialog*>();
    ASSERT_NE(previa, nullptr);
    previa->close();
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("cabecalho.pdf");
    ASSERT_EQ(imprimePdf(j.tabPedidosInconsistente->PrintGridInconsistentes, pdf), 1);
    // (pdftotext gives "fi" as its ligature)
    const QString texto =
        executa("pdftotext", {"-layout", pdf, "-"}).normalized(QString::NormalizationForm_KC);
    EXPECT_TRUE(texto.contains(j.windowTitle() + " — Inconsistentes")) << texto.toStdString();
    EXPECT_TRUE(texto.contains(j.cmbEmpresa->currentText().trimmed())) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Período: 01/03/2026 a 31/03/2026")) << texto.toStdString();
    EXPECT_TRUE(
        texto.contains(QRegularExpression("Impresso em \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains("Página 1 de 1")) << texto.toStdString();

    // Many pages: each numbered against the total.
    localiza(j.tabPedidoPendente);
    const QString longo = pasta.filePath("paginas.pdf");
    integracao::ImpressaoGrade impressao(*j.cxGridPendentes);
    // This print object is new and no button has prepared it, so the test supplies the three
    // heading lines itself.
    impressao.defineCabecalho({"Pendentes", "Empresa X", "Período: 01/03/2026 a 31/03/2026"});
    // 210 - 150 - 12.7 leaves 47.3 mm of height for heading, rows and foot together.
    const QMarginsF margens(12.7, 150, 12.7, 12.7);
    const int paginas = imprimePdf(impressao, longo, &margens);
    ASSERT_GT(paginas, 1);
    const QString todas = executa("pdftotext", {"-layout", longo, "-"});
    EXPECT_EQ(todas.count("Empresa X"), paginas);
    for (int n = 1; n <= paginas; ++n) {
        EXPECT_TRUE(todas.contains(QStringLiteral("Página %1 de %2").arg(n).arg(paginas))) << n;
    }
    // With 3 pages, for example, "Página 4 de" must not occur.
    EXPECT_FALSE(todas.contains(QStringLiteral("Página %1 de").arg(paginas + 1)));
}

// A customer name far too long for the page: the widest column gives way
// and the short texts beside it stay whole (they were shrunk with it).
TEST_F(ImpressaoTest, aVeryLongTextGivesWayAndShortTextsStayWhole) {
    // Puts the customer's names back in its destructor, so they return even when the test is left
    // early. The long name still begins with the old one, which is why "like" with a trailing %
    // finds it.
    struct Restaura {
        testsupport::TestDatabase& banco;
        ~Restaura() {
            banco.exec(
                "update nimbo_fin.cliente set razao_social = 'Mercado Bom Preço Ltda', "
                "nome_fantazia = 'Mercado Bom Preço Centro Ltda' "
                "where razao_social like 'Mercado Bom Preço Ltda%'");
        }
    } restaura{*banco_};
    // rpad repeats the filler and cuts at the length asked for: the 22 characters of the name are
    // followed by three whole fillers of 21 and 15 characters of a fourth, 100 in all. This must
    // run before localiza, which reads the names into the list.
    banco_->exec(
        "update nimbo_fin.cliente set razao_social = rpad('Mercado Bom Preço Ltda', 100, "
        "' Filial Distribuidora'), nome_fantazia = rpad(nome_fantazia, 60, ' Loja') "
        "where razao_social = 'Mercado Bom Preço Ltda'");
    auto& j = *janela_;
    localiza(j.tabPedidosInconsistente);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("longo.pdf");
    imprimePdf(j.tabPedidosInconsistente->PrintGridInconsistentes, pdf);
    const QString texto = executa("pdftotext", {"-layout", pdf, "-"});
    // Two of these texts contain a blank, so a break inside either would separate its words and
    // the search would fail.
    for (const char* inteiro : {"Bloqueado na SEFAZ", "15/03/2026", "Região Venda"}) {
        EXPECT_TRUE(texto.contains(QString::fromUtf8(inteiro))) << inteiro << "\n"
                                                                << texto.toStdString();
    }
    // The long name may lose space, but its beginning must still be readable in one piece.
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Mercado Bom Preço Ltda")));
}

}  // namespace
