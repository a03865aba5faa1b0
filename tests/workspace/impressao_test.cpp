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

// Runs a program to its end, for at most 30 seconds, and returns its standard output read as
// UTF-8. Neither the exit code nor a timeout is reported: a program that does not start gives an
// empty string, which shows up as a failed text expectation in the calling test.
QString executa(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every test starts with the window open for company 1 and the whole of March 2026 as its period;
// the base SetUp has to run before the window is opened.
class ImpressaoTest : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        abre(1);
        periodo("01/03/2026", "31/03/2026");
    }
};

// Two ways of having no rows lead to the same message: a list that was never read, and one that
// was read and came back empty.
TEST_F(ImpressaoTest, printWithoutRowsShowsTheMessage) {
    auto& j = *janela_;
    const QString texto = "ATENÇÃO! Não existem dados inconsistentes visíveis para a impressão";
    dialogs_.expectMessage(texto);
    j.tabPedidosInconsistente->SpeedButton3->click();  // never opened
    escolheEmpresa(2);
    localiza(j.tabPedidosInconsistente);
    // Company 2 has no inconsistent order in the period. The query being active proves that this
    // second case is an empty list and not a closed one.
    ASSERT_TRUE(j.Q_PedidosInconsistente().active());
    dialogs_.expectMessage(texto);
    j.tabPedidosInconsistente->SpeedButton3->click();
    // Neither click may leave a preview behind as a child of the window.
    EXPECT_EQ(j.findChild<QPrintPreviewDialog*>(), nullptr);
}

TEST_F(ImpressaoTest, printOpensAMaximisedPreviewThatIsNotModal) {
    auto& j = *janela_;
    localiza(j.tabPedidosInconsistente);
    j.tabPedidosInconsistente->SpeedButton3->click();
    // The preview is looked up among the window's children, so it must be created with the window
    // as its parent.
    auto* previa = j.findChild<QPrintPreviewDialog*>();
    ASSERT_NE(previa, nullptr);
    EXPECT_TRUE(previa->isVisible());
    EXPECT_TRUE(previa->isMaximized());
    EXPECT_EQ(previa->windowModality(), Qt::NonModal);
    const QPageLayout pagina = previa->printer()->pageLayout();
    EXPECT_EQ(pagina.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(pagina.pageSize().id(), QPageSize::A4);
    // 12.7 mm is half an inch, or 36 points.
    EXPECT_NEAR(pagina.margins(QPageLayout::Millimeter).left(), 12.7, 0.01);
    EXPECT_NEAR(pagina.margins(QPageLayout::Millimeter).top(), 12.7, 0.01);
    previa->close();
}

TEST_F(ImpressaoTest, paperHoldsTheShownColumnsAndRowsOnA4Landscape) {
    auto& j = *janela_;
    localiza(j.tabPedidosInconsistente);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("inconsistentes.pdf");
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(pdf);
    integracao::ImpressaoGrade::configura(impressora);
    // The return value is the number of pages; the one row of this list (order 102) needs a single
    // page.
    EXPECT_EQ(j.tabPedidosInconsistente->PrintGridInconsistentes.imprime(impressora), 1);

    const QString info = executa("pdfinfo", {pdf});
    // A4 on its side is 297 x 210 mm, which at 72 points to the inch makes 842 x 595.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size: +842 x 595 pts \\(A4\\)")))
        << info.toStdString();  // landscape
    // The final "-" sends the text to standard output, where executa reads it; "-layout" keeps the
    // columns side by side.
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
    // Set after configura, so that the large top margin is the one in force. Of the 210 mm of
    // height, 160 and 12.7 go to the margins and 37.3 mm remain for rows.
    impressora.setPageMargins(QMarginsF(12.7, 160, 12.7, 12.7), QPageLayout::Millimeter);
    integracao::ImpressaoGrade impressao(*j.cxGridPendentes);
    const int paginas = impressao.imprime(impressora);
    EXPECT_GT(paginas, 1);
    const QString texto = executa("pdftotext", {"-layout", pdf, "-"});
    // The caption appears once on each page, so its count must equal the page count.
    EXPECT_EQ(texto.count("Razão Social"), paginas);
    // Each row names exactly one of these three customers, so the sum counts the printed rows: a
    // row lost or printed twice at a page break would change it.
    EXPECT_EQ(texto.count("Mercado Bom Preço Ltda") + texto.count("Padaria Estrela ME") +
                  texto.count("Sem Região SA"),
              j.Q_Pedidos().recordCount());
}

}  // namespace
