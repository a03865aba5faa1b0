// The importer windows as the workspace uses them: the import runs, the list
// shows what was refused, and the list goes to a spreadsheet.

#include <QFile>
#include <QTableView>
#include <QToolButton>

#include "fixture.h"
#include "import/importacao_rotas.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/scripted_dialogs.h"

namespace imptest {
namespace {

// Both halves run on one window object, since the export writes the rows that the refused import
// left in its grid. Fatal ASSERT checks guard the lookups by object name and the row count; the
// value checks are EXPECT, so one wrong cell doesn't hide the others.
TEST_F(ImportTest, pathFindWindowListsTheRefusedOrdersAndExportsThem) {
    platform::ui::ScriptedDialogs d;
    d.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    // The answer is scripted before the import because the dialog comes up inside processaRetorno,
    // which doesn't return until it is dealt with.
    d.expectError(
        "Os pedidos listados não foram importados, existe(m) inconsistência(s) nos dados! Favor "
        "verique.");
    integracao::TF_ImportacaoPathFindRotas janela(db_, d);
    janela.idTipoDespesaPedagio = 1;
    janela.fretePadrao = "2";
    EXPECT_EQ(janela.windowTitle().toStdString(), "Importação Pathfind Inconsistências");
    const double r = janela.processaRetorno(
        grava("w.txt", crlf({cabecalho("ABC-1234", 2, "5", "0"), pedido("ABC-1234", 1, 4711, 2001),
                             pedido("ABC-1234", 2, 4711, 1011)})),
        1);
    EXPECT_EQ(r, 0);
    auto* grade = janela.findChild<platform::ui::DataGrid*>("cxGridPendentes");
    ASSERT_NE(grade, nullptr);
    // One row for each refused order, in file order: 2001 at position 1, then 1011 at position 2.
    // The row count has to hold before cells are read by index.
    ASSERT_EQ(grade->view()->model()->rowCount(), 2);
    EXPECT_EQ(grade->displayText(0, grade->columnIndex("SEQUENCIAL_PEDIDO")).toStdString(), "2001");
    EXPECT_EQ(grade->displayText(1, grade->columnIndex("PLACA")).toStdString(), "ABC-1234");
    EXPECT_EQ(grade->displayText(1, grade->columnIndex("DESCRICAO_INCONSISTENCIA")).toStdString(),
              "O pedido está cancelado ou reprovado.");
    // Nothing of the list was stored.
    EXPECT_EQ(numero("select count(*) from nimbo_ven.retorno_roteirizador_inconsis"), 0);

    const QString planilha = pasta_.filePath(QStringLiteral("inconsistencias.xls"));
    d.expectSaveFile(planilha, 1);
    d.expectInformation("Exportação do grid concluída.");
    auto* exportar = janela.findChild<QToolButton*>("btnExportarExcel");
    ASSERT_NE(exportar, nullptr);
    EXPECT_EQ(exportar->toolTip().toStdString(), "Exportar");
    exportar->click();
    QFile f(planilha);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The spreadsheet's string table holds the message (as 8-bit or UTF-16 text).
    const QByteArray conteudo = f.readAll();
    const QString mensagem = QStringLiteral("O pedido está cancelado ou reprovado.");
    // A QString unit takes two bytes, so the byte length is twice size(). The bytes are in host
    // order: on a little-endian machine the leading "O" is 4F 00.
    const QByteArray utf16(reinterpret_cast<const char*>(mensagem.utf16()),
                           static_cast<qsizetype>(mensagem.size() * 2));
    EXPECT_TRUE(conteudo.contains(mensagem.toLatin1()) || conteudo.contains(utf16));
    EXPECT_TRUE(d.verifyDone());
}

TEST_F(ImportTest, roadnetWindowRaisesAnUnreadableFileToTheErrorReporting) {
    platform::ui::ScriptedDialogs d;
    d.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    integracao::TF_ImportacaoRoadnetRotas janela(db_, d);
    EXPECT_EQ(janela.windowTitle().toStdString(), "Importação Roadnet Inconsistências");
    // No dialog is scripted in this test: the failure has to leave the call as an exception
    // instead of being shown by the window.
    EXPECT_THROW(janela.processaRetorno("/nao/existe.txt", 2), std::exception);
    EXPECT_TRUE(d.verifyDone());
}

}  // namespace
}  // namespace imptest
