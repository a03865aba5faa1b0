/*
 * Walks the rows a grid view shows and writes SELECIONADO on the dataset record behind each one. A
 * row's hidden key columns are read as text, turned into typed values and used to move the
 * dataset's cursor, and the record found there is edited and posted. The helpers report a missing
 * column or a malformed number by throwing, and the single catch in MarcaRegistrosCarga undoes the
 * pending state and shows the message.
 */
#include "workspace/marca_registros_carga.h"

#include <QCoreApplication>
#include <QString>
#include <QWidget>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progress_panel.h"

namespace integracao {

namespace {

QString rotuloModo(int modo) {
    switch (modo) {
        case kDesmarcar:
            return QCoreApplication::translate("MarcaRegistrosCarga", "Desmarcando registros...");
        case kSelecionar:
            return QCoreApplication::translate("MarcaRegistrosCarga", "Selecionando registros...");
        default:
            return QCoreApplication::translate("MarcaRegistrosCarga",
                                               "Invertendo seleção de registros...");
    }
}

// Grid columns are looked up by component name, not by field name. A negative index becomes an
// exception, so no cell is read with it.
int colunaChave(const platform::ui::DataGrid& visao, const char* nome) {
    const int coluna = visao.columnIndex(QString::fromUtf8(nome));
    if (coluna < 0) {
        throw std::runtime_error(
            QCoreApplication::translate("MarcaRegistrosCarga", "Coluna %1 não encontrada.")
                .arg(QString::fromUtf8(nome))
                .toStdString());
    }
    return coluna;
}

// Blanks around the number are accepted, so " 12 " gives 12. An empty text or "12a" throws, which
// ends the whole run instead of skipping the row.
long long inteiro(const QString& texto) {
    bool ok = false;
    const long long n = texto.trimmed().toLongLong(&ok);
    if (!ok) {
        throw std::invalid_argument("'" + texto.toStdString() + "' is not a valid integer value");
    }
    return n;
}

// The key of a view row as the dataset is searched for it.
bool localiza(platform::ui::DataGrid& visao, int linha, int tipoGrade, platform::db::Query& dados) {
    if (tipoGrade == kGradeProdutos) {
        const long long grupo =
            inteiro(visao.displayText(linha, colunaChave(visao, "cxGridDBTableView2CodigoGrupo")));
        const long long familia = inteiro(
            visao.displayText(linha, colunaChave(visao, "cxGridDBTableView2CodigoFamilia")));
        return dados.locate({"CODIGO_GRUPO", "CODIGO_FAMILIA"},
                            {platform::Value(grupo), platform::Value(familia)});
    }
    // A code that reads as a whole number is searched as a number, any other as text: "123"
    // becomes 123, "AB12" stays a string.
    const QString codigo = visao.displayText(linha, colunaChave(visao, "cxGridDBTableView1CODIGO"));
    bool numero = false;
    const long long n = codigo.toLongLong(&numero);
    return dados.locate("CODIGO",
                        numero ? platform::Value(n) : platform::Value(codigo.toStdString()));
}

}  // namespace

void MarcaRegistrosCarga(QWidget& janela, platform::ui::ProgressPanel& progresso,
                         platform::ui::Dialogs& dialogs, platform::ui::DataGrid& visao, int modo,
                         int tipoGrade, platform::db::Query& dados) {
    // Tells the catch whether disableControls was reached, so that enableControls is called only
    // to match it.
    bool suspenso = false;
    try {
        progresso.start(rotuloModo(modo), 0);
        if (QWidget* foco = janela.focusWidget()) {
            foco->clearFocus();
        }
        dados.disableControls();
        suspenso = true;
        // The grid has no group rows: the view's rows are the rows its
        // filters let through, in the order it shows them.
        const std::vector<int> linhas = visao.visibleRows();
        // Positions are row indexes from 0, so five rows give a maximum of 4.
        progresso.setMaximum(static_cast<int>(linhas.size()) - 1);
        for (size_t i = 0; i < linhas.size(); ++i) {
            if (localiza(visao, linhas[i], tipoGrade, dados)) {
                dados.edit();
                // Inverting turns 1 into 0 and other values into 1. The other modes are themselves
                // the value to store.
                const int valor = modo == kInverter
                                      ? (dados.fieldByName("SELECIONADO").toInt() == 1 ? 0 : 1)
                                      : modo;
                dados.setField("SELECIONADO", platform::Value(valor));
                dados.post();
                progresso.setPosition(static_cast<int>(i));
            }
            progresso.repaintNow();
        }
        // Cleared before the call, so that an exception from enableControls does not make the
        // catch call it again.
        suspenso = false;
        dados.enableControls();
        progresso.finish();
    } catch (const std::exception& e) {
        // A failure between edit and post leaves the record in edit, so it is cancelled before the
        // controls come back. Rows already posted are not reverted here.
        if (dados.editing()) {
            dados.cancel();
        }
        if (suspenso) {
            dados.enableControls();
        }
        progresso.finish();
        dialogs.error(
            QCoreApplication::translate("MarcaRegistrosCarga", "Ocorreu o seguinte erro: %1")
                .arg(QString::fromUtf8(e.what())));
    }
}

}  // namespace integracao
