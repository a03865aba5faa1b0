/*
 * Lists the recorded accounting inconsistencies in a grid and prints them as a report. The
 * constructor opens Q_Inconsistencia, binds the grid to it and ends with FormCreate, which
 * prepares the company name and period once for the window's lifetime. On printing, B_ImprimeClick
 * sets up the printer and imprimeRelatorio has RelatorioBeforePrint copy those two texts into the
 * report before it runs over the same query that feeds the grid.
 */
#include "forms/processar_contabilizacao_inconsistencia.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "data/datamodule_library.h"
#include "forms/protegido.h"
#include "platform/text/dateformat.h"
#include "platform/text/numberformat.h"
#include "platform/ui/data_grid.h"

namespace integracao {

namespace {

// The added field descricao holds the first 250 characters of descricao_erro and feeds the last
// grid column; the full text remains available through i.*.
const char* const kSqlInconsistencia =
    "select i.*, substr(i.descricao_erro, 1, 250) descricao"
    "  from nimbo_fis.inconsistencia_contabilizacao i"
    " order by i.data, i.especie";

}  // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(
    platform::db::Connection& db, QWidget* parent)
    : TF_Single_Form5(parent), Q_Inconsistencia(db, "Q_Inconsistencia") {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QCoreApplication::translate("TF_ProcessarContabilizacaoInconsistencia",
                                               "Inconsistências Contábeis"));
    resize(780, 420);

    B_Imprime = adicionaBotao(
        QStringLiteral("B_Imprime"),
        QCoreApplication::translate("TF_ProcessarContabilizacaoInconsistencia", "&Imprime"),
        QCoreApplication::translate("TF_ProcessarContabilizacaoInconsistencia",
                                    "Imprimir o relatório"));
    conecta(B_Imprime, &QToolButton::clicked, this,
            &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick);

    cxGridInconsistencia = new platform::ui::DataGrid(corpo());
    cxGridInconsistencia->setObjectName(QStringLiteral("cxGridInconsistencia"));
    auto* layout = new QVBoxLayout(corpo());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(cxGridInconsistencia);

    using platform::ui::ColumnOptions;
    // campo is used twice below, as the column's own name and as the name of the field it shows,
    // so an entry must match a field of kSqlInconsistencia.
    const struct {
        const char* campo;
        const char* legenda;
        int largura;
    } colunas[] = {
        {"CODIGO_EMPRESA", QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Empresa"),
         80},
        {"DATA", QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Data"), 120},
        {"CHAVE", QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Chave"), 110},
        {"ESPECIE", QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Espécie"), 80},
        {"DOCUMENTO", QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Documento"),
         90},
        {"DESCRICAO", QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Descrição"),
         400},
    };
    for (const auto& c : colunas) {
        ColumnOptions o;
        o.caption =
            QCoreApplication::translate("TF_ProcessarContabilizacaoInconsistencia", c.legenda);
        o.width = c.largura;
        cxGridInconsistencia->addColumn(QString::fromUtf8(c.campo), QString::fromUtf8(c.campo),
                                        std::move(o));
    }
    // Counts the rows and shows the result under the first column, Empresa. The callback receives
    // the count as a Value, not the content of a cell.
    cxGridInconsistencia->setFooterSummary(
        0, platform::ui::Summary::Count, [](const platform::Value& v) {
            return QString::fromStdString(platform::text::formatFloat("Total:,0", v.toDouble()));
        });

    Q_Inconsistencia.setSql(kSqlInconsistencia);
    // The rows are already loaded when the constructor returns, so a caller can look at the record
    // count before deciding to show the window.
    Q_Inconsistencia.open();
    cxGridInconsistencia->setQuery(&Q_Inconsistencia);

    // Must follow the construction of the query, since FormCreate takes its database connection
    // from there. It reads from the database, so a failure there comes out of the constructor.
    FormCreate();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    FormDestroy();
    // The grid is deleted with the child widgets, after the member Q_Inconsistencia has been
    // destroyed; it must let go of the query while that still exists.
    cxGridInconsistencia->setQuery(nullptr);
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
    TF_Single_Form5::FormCreate();
    platform::db::Connection& db = Q_Inconsistencia.connection();
    sEmpresaContabil = NomeEmpresa(db, static_cast<double>(EmpresaAtual(db)));
    // The day comes from the database server and not from the workstation's clock, so a wrongly
    // set machine does not alter the period on the report.
    const QString hoje =
        QString::fromStdString(platform::text::formatDateTime("dd/mm/yyyy", DataHoraServidor(db)));
    // The same day fills both ends of the period. The "%1 a %2" pattern is itself translatable, so
    // a translation may change the joining word or the order.
    sPeriodoContabil =
        QCoreApplication::translate("TF_ProcessarContabilizacaoInconsistencia", "%1 a %2")
            .arg(hoje, hoje);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint() {
    // Both texts date from the window's creation: a window left open past midnight still prints
    // the period of the day on which it was opened.
    Relatorio.QRLabelEmpresa = sEmpresaContabil;
    Relatorio.QRLabelPeriodo = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::imprimeRelatorio(QPrinter& printer) {
    // The labels have to be set before imprime runs. The time passed on the next line, by
    // contrast, is taken anew at each printing.
    RelatorioBeforePrint();
    Relatorio.imprime(printer, Q_Inconsistencia, platform::DateTime::now());
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    // Tested before a QPrinter is built, so that without a default printer the user gets a
    // translated message and no print job is started.
    if (QPrinterInfo::defaultPrinter().isNull()) {
        throw std::runtime_error(
            QCoreApplication::translate("TF_ProcessarContabilizacaoInconsistencia",
                                        "Nenhuma impressora instalada para imprimir o relatório.")
                .toStdString());
    }
    QPrinter printer(QPrinter::HighResolution);
    // The document name identifies the job in the print queue, so it is set before printing
    // begins.
    printer.setDocName(RelatorioInconsistencias::titulo());
    imprimeRelatorio(printer);
}

}  // namespace integracao
