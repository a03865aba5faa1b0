/*
 * Checks the window that lists accounting inconsistencies, both on screen and in its printed
 * report. Rows go straight into the table before the window is built, since it takes its company,
 * period and rows from the database session as it is created. The grid tests then read the
 * columns, order and footer directly. The report tests print to a PDF, turn that back into text
 * with the pdftotext program, which must be installed, and search the result.
 */
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include "forms/processar_contabilizacao_inconsistencia.h"
#include "forms_fixture.h"
#include "platform/ui/data_grid.h"

using namespace integracao;
using platform::Value;
using platform::ui::DataGrid;

namespace {

class InconsistenciaTest : public formstest::FormsDbTest {
protected:
    // The company and the fixed clock are settings of the session, so they come after the base
    // class has opened conn, and before a test builds its window. The company row may remain from
    // an earlier test of the suite, hence the "on conflict" clause.
    void SetUp() override {
        FormsDbTest::SetUp();
        exec("delete from nimbo_fis.inconsistencia_contabilizacao");
        exec(
            "insert into nimbo_fis.empresa (codigo_empresa, razao_social, cgc)"
            " values (7, 'Transportes Serra Ltda', '12.345.678/0001-90')"
            " on conflict (codigo_empresa) do nothing");
        exec("select nimbo.pkg_nimbo_set_empresa(7)");
        // The last argument, false, makes the setting last for the session instead of ending with
        // the current transaction.
        exec("select set_config('nimbo.sysdate_fixa', '2025-03-14 10:20:30', false)");
    }

    // Takes one or more complete tuples, parentheses included and separated by commas, in the
    // order of the columns below. The text goes into the statement as it is, so SQL expressions
    // such as repeat() work too.
    void insere(const std::string& valores) {
        exec(
            "insert into nimbo_fis.inconsistencia_contabilizacao"
            " (codigo_empresa, data, chave, especie, documento, descricao_erro) values " +
            valores);
    }

    // Prints the window's report to a PDF file and reads its text back.
    QString imprimeERelê(TF_ProcessarContabilizacaoInconsistencia& janela) {
        QTemporaryDir pasta;
        EXPECT_TRUE(pasta.isValid());
        const QString arquivo = pasta.filePath("relatorio.pdf");
        {
            // The inner block destroys the printer before pdftotext opens the file, so the PDF is
            // complete by then.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(arquivo);
            janela.imprimeRelatorio(printer);
            // Read after printing because the report sets the page layout itself: 6.35 mm is a
            // quarter of an inch, and the 19.05 mm at the bottom three quarters.
            const QMarginsF margens = printer.pageLayout().margins(QPageLayout::Millimeter);
            EXPECT_NEAR(margens.top(), 6.35, 0.01);
            EXPECT_NEAR(margens.left(), 6.35, 0.01);
            EXPECT_NEAR(margens.right(), 6.35, 0.01);
            EXPECT_NEAR(margens.bottom(), 19.05, 0.01);
            EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
        }
        QProcess pdftotext;
        // The "-" sends the text to standard output, and -layout keeps the columns side by side.
        // Pages are separated by form feeds, which the multi-page test relies on.
        pdftotext.start("pdftotext", {"-layout", "-enc", "UTF-8", arquivo, "-"});
        EXPECT_TRUE(pdftotext.waitForFinished(60000));
        EXPECT_EQ(pdftotext.exitCode(), 0) << pdftotext.readAllStandardError().toStdString();
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }
};

}  // namespace

TEST_F(InconsistenciaTest, formCreate_takesTheSessionsCompanyAndTheServersDate) {
    TF_ProcessarContabilizacaoInconsistencia janela(conn);
    // The name was stored as "Transportes Serra Ltda", so the window turns it into capitals. Both
    // ends of the period come from the fixed clock, not from the real date.
    EXPECT_EQ(janela.sEmpresaContabil, "TRANSPORTES SERRA LTDA");
    EXPECT_EQ(janela.sPeriodoContabil, "14/03/2025 a 14/03/2025");
    EXPECT_EQ(janela.windowTitle(), "Inconsistências Contábeis");

    // Company 0 stands for all companies. A second window is needed, as the name is taken at
    // creation.
    exec("select nimbo.pkg_nimbo_set_empresa(0)");
    TF_ProcessarContabilizacaoInconsistencia todas(conn);
    EXPECT_EQ(todas.sEmpresaContabil, "<Todas>");
}

TEST_F(InconsistenciaTest, grid_listsEveryRowByDateThenKindWithTheShortDescription) {
    // 263 characters: the grid must cut them to the first 250, losing the FIM, while the query's
    // descricao_erro field keeps the whole text.
    const std::string longa = std::string(260, 'x') + "FIM";
    // Inserted in the reverse of the expected order. K1 and K2 share the 13th and are ordered by
    // kind, CTE before NFS; K3 follows with the 14th.
    insere(
        "(7, '2025-03-14 09:00:00', 'K3', 'NFE', 'D3', 'terceira'),"
        "(7, '2025-03-13 08:00:00', 'K2', 'NFS', 'D2', '" +
        longa +
        "'),"
        "(7, '2025-03-13 08:00:00', 'K1', 'CTE', 'D1', 'primeira')");
    TF_ProcessarContabilizacaoInconsistencia janela(conn);
    DataGrid& grade = *janela.cxGridInconsistencia;

    std::vector<QString> legendas;
    for (int c : grade.visibleColumns()) {
        legendas.push_back(grade.column(c).options.caption);
    }
    EXPECT_EQ(legendas, (std::vector<QString>{"Empresa", "Data", "Chave", "Espécie", "Documento",
                                              "Descrição"}));
    ASSERT_EQ(grade.visibleRowCount(), 3);
    const int chave = grade.columnForField("CHAVE");
    const int descricao = grade.columnForField("DESCRICAO");
    std::vector<QString> chaves;
    for (int linha : grade.visibleRows()) {
        chaves.push_back(grade.displayText(linha, chave));
    }
    EXPECT_EQ(chaves, (std::vector<QString>{"K1", "K2", "K3"}));
    EXPECT_EQ(grade.displayText(1, descricao), QString(250, 'x'));
    EXPECT_EQ(janela.Q_Inconsistencia.value(1, janela.Q_Inconsistencia.fieldIndex("descricao_erro"))
                  .toString(),
              longa);
    EXPECT_EQ(grade.footerText(0), "Total:3");
}

TEST_F(InconsistenciaTest, footer_countsWithThousandsSeparator) {
    exec(
        "insert into nimbo_fis.inconsistencia_contabilizacao (codigo_empresa, especie, "
        "descricao_erro)"
        " select 7, 'NFE', 'item ' || g from generate_series(1, 1234) g");
    TF_ProcessarContabilizacaoInconsistencia janela(conn);
    EXPECT_EQ(janela.cxGridInconsistencia->footerText(0), "Total:1.234");
}

TEST_F(InconsistenciaTest, report_printsCaptionsHeadingsRowsAndFooter) {
    // a description longer than what the grid shows: the report has it all
    const std::string descricao = "Conta contábil 1.1.2.01 não cadastrada para o cliente " +
                                  std::string(230, '.') + " FINALDADESCRICAO";
    // The closing marker starts after 284 characters, beyond the 250 the grid shows, so finding it
    // proves that the report prints the full description.
    insere("(7, '2025-03-14 00:00:00', 'NF-000123', 'NFE', '000123', '" + descricao + "')");
    TF_ProcessarContabilizacaoInconsistencia janela(conn);
    const QString texto = imprimeERelê(janela);

    for (const char* esperado :
         {"Relação Inconsistências Contabilização", "Empresa:", "TRANSPORTES SERRA LTDA",
          "Período:", "14/03/2025 a 14/03/2025", "Espécie", "Documento", "Descrição", "NF-000123",
          "14/03/2025", "Conta contábil 1.1.2.01 não cadastrada", "FINALDADESCRICAO",
          "Integração Roteirização", "Pag.: 1"}) {
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n"
                                                                 << texto.toStdString();
    }
    // Only the shape dd/mm/yyyy is checked, so the result doesn't depend on the day printed.
    EXPECT_TRUE(texto.contains(QRegularExpression("Emissão: \\d\\d/\\d\\d/\\d{4}")));
    EXPECT_FALSE(texto.contains("Pag.: 2"));
    EXPECT_EQ(janela.Relatorio.QRLabelEmpresa, "TRANSPORTES SERRA LTDA");
    EXPECT_EQ(janela.Relatorio.QRLabelPeriodo, "14/03/2025 a 14/03/2025");
}

TEST_F(InconsistenciaTest, report_continuesOnNewPagesWithHeaderAndFooterOnEach) {
    // many rows and one description taller than a page
    exec(
        "insert into nimbo_fis.inconsistencia_contabilizacao"
        " (codigo_empresa, data, chave, especie, documento, descricao_erro)"
        " select 7, timestamp '2025-03-01' + g * interval '1 minute', 'CH' || g, 'NFE', 'D' || g,"
        "        'linha ' || g from generate_series(1, 90) g");
    // The 20th sorts after the 90 short rows, which all fall on 1 March, so the long description
    // begins when the report is already well under way.
    insere(
        "(7, '2025-03-20 00:00:00', 'LONGA', 'NFE', 'D999', 'INICIODOTEXTO ' ||"
        " repeat('palavra ', 480) || 'FIMDOTEXTO')");
    TF_ProcessarContabilizacaoInconsistencia janela(conn);
    const QStringList paginas = imprimeERelê(janela).split('\f', Qt::SkipEmptyParts);

    int comConteudo = 0;
    for (int i = 0; i < paginas.size(); ++i) {
        if (paginas[i].trimmed().isEmpty()) {
            continue;
        }
        ++comConteudo;
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(paginas[i].contains("Relação Inconsistências Contabilização"));
        EXPECT_TRUE(paginas[i].contains("Descrição"));
        // The expected number is the page's position in the PDF, starting at 1.
        EXPECT_TRUE(paginas[i].contains(QStringLiteral("Pag.: %1").arg(i + 1)));
    }
    EXPECT_GE(comConteudo, 3);
    const QString tudo = paginas.join('\n');
    // A plain search for "linha 1" would also be satisfied by "linha 10", so the character after
    // it is part of the check.
    EXPECT_TRUE(tudo.contains("linha 1 ") || tudo.contains("linha 1\n"));
    EXPECT_TRUE(tudo.contains("linha 90"));
    EXPECT_TRUE(tudo.contains("INICIODOTEXTO"));
    EXPECT_TRUE(tudo.contains("FIMDOTEXTO"));
    // An exact count shows that no word was lost or printed twice where the description runs over
    // to another page.
    EXPECT_EQ(tudo.count("palavra"), 480);
}
