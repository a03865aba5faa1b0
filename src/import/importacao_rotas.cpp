/*
 * Runs a route-return import and lists the problems it finds in a grid window. The two window
 * classes at the end only choose a file layout and pass it to importa, which packs the arguments
 * and the window's settings into one input, runs ImportacaoRetorno and hands the result to
 * mostraResultado. That method keeps the result in resultado_ and fills the query behind the grid.
 * Callers get a number back, or an exception when the import left an error for them to report.
 */
#include "import/importacao_rotas.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

#include "data/datamodule_library.h"
#include "forms/protegido.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dialogs.h"

namespace integracao {

namespace {

// Opened empty (key 1 of the keyed value set is emptied by every import);
// an import's rows are appended to its cache.
const char* const kSqlInconsistencias =
    "SELECT ID_INCONSISTENCIA, SEQUENCIAL_PEDIDO, PLACA, "
    "substr(DESCRICAO_INCONSISTENCIA,1,250) DESCRICAO_INCONSISTENCIA, SEQUENCIAL_ROMANEIO, "
    "CODIGO_EMPRESA, DATA_IMPORTACAO, PLACA "
    "FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS "
    "WHERE ID_INCONSISTENCIA IN (SELECT NUMERO FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 1)";

// The context name must match the one in the QT_TRANSLATE_NOOP marks of this class, otherwise the
// lookup finds no translation and the Portuguese text is shown as it stands.
QString traduz(const char* texto) {
    return QCoreApplication::translate("TF_ImportacaoRotasArquivo", texto);
}

// The first 250 characters of a text, as the list shows them.
std::string primeiros250(const std::string& texto) {
    // Counting is done in UTF-16 units rather than bytes, so an accented letter is not split:
    // "não" counts as 3 here although it takes 4 bytes in UTF-8.
    const QString s = QString::fromStdString(texto);
    return s.size() <= 250 ? texto : s.left(250).toStdString();
}

}  // namespace

TF_ImportacaoRotasArquivo::TF_ImportacaoRotasArquivo(platform::db::Connection& db,
                                                     platform::ui::Dialogs& dialogs,
                                                     const QString& nome, const QString& titulo,
                                                     QWidget* parent)
    : TF_Single_Form5(parent),
      qryInconsistencias(db, "qryInconsistencias"),
      db_(db),
      dialogs_(dialogs) {
    setObjectName(nome);
    setWindowTitle(titulo);
    resize(760, 420);

    // Widgets created here have a Qt parent, which deletes them; the raw pointers must not be
    // deleted by hand.
    cxGridPendentes = new platform::ui::DataGrid(corpo());
    cxGridPendentes->setObjectName(QStringLiteral("cxGridPendentes"));
    pnlRodape = new QFrame(corpo());
    pnlRodape->setObjectName(QStringLiteral("pnlRodape"));
    btnExportarExcel = new QToolButton(pnlRodape);
    btnExportarExcel->setObjectName(QStringLiteral("btnExportarExcel"));
    btnExportarExcel->setText(traduz(QT_TRANSLATE_NOOP("TF_ImportacaoRotasArquivo", "Exportar")));
    btnExportarExcel->setToolTip(
        traduz(QT_TRANSLATE_NOOP("TF_ImportacaoRotasArquivo", "Exportar")));
    auto* rodape = new QHBoxLayout(pnlRodape);
    rodape->setContentsMargins(4, 4, 4, 4);
    rodape->addWidget(btnExportarExcel);
    rodape->addStretch();
    auto* layout = new QVBoxLayout(corpo());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(cxGridPendentes, 1);
    layout->addWidget(pnlRodape);
    conecta(btnExportarExcel, &QToolButton::clicked, this,
            &TF_ImportacaoRotasArquivo::btnExportarExcelClick);

    using platform::ui::ColumnOptions;
    const struct {
        const char* campo;
        const char* legenda;
        int largura;
    } colunas[] = {
        {"SEQUENCIAL_PEDIDO", QT_TRANSLATE_NOOP("TF_ImportacaoRotasArquivo", "Pedido"), 90},
        {"PLACA", QT_TRANSLATE_NOOP("TF_ImportacaoRotasArquivo", "Placa"), 90},
        {"DESCRICAO_INCONSISTENCIA", QT_TRANSLATE_NOOP("TF_ImportacaoRotasArquivo", "Mensagem"),
         520},
    };
    for (const auto& c : colunas) {
        ColumnOptions o;
        o.caption = traduz(c.legenda);
        o.width = c.largura;
        cxGridPendentes->addColumn(QString::fromUtf8(c.campo), QString::fromUtf8(c.campo),
                                   std::move(o));
    }
    // Only the text is set here; the query stays closed until mostraResultado opens it after an
    // import.
    qryInconsistencias.setSql(kSqlInconsistencias);
    cxGridPendentes->setQuery(&qryInconsistencias);
}

// The query is a member and dies before the QWidget base deletes the grid, so the grid has to let
// go of it first.
TF_ImportacaoRotasArquivo::~TF_ImportacaoRotasArquivo() {
    cxGridPendentes->setQuery(nullptr);
}

// The toll expense type, default freight and code page are read from the window's members on each
// call, so they must be set before it.
double TF_ImportacaoRotasArquivo::importa(LayoutRetorno layout, const std::string& caminho,
                                          std::int64_t codigo_empresa) {
    EntradaImportacao entrada;
    entrada.layout = layout;
    entrada.caminho = caminho;
    entrada.empresa = codigo_empresa;
    entrada.idTipoDespesaPedagio = idTipoDespesaPedagio;
    entrada.fretePadrao = fretePadrao;
    entrada.codePage = codePage;
    // The result is shown before any error is rethrown, so the list and resultado_ already reflect
    // this run when the caller catches it. If showing it throws, no number is returned although
    // the import has already ended.
    mostraResultado(ImportacaoRetorno(db_, dialogs_).processaRetorno(entrada), codigo_empresa);
    if (resultado_.erro) {
        std::rethrow_exception(resultado_.erro);
    }
    return resultado_.resultadoNumerico();
}

void TF_ImportacaoRotasArquivo::mostraResultado(const ResultadoImportacao& resultado,
                                                std::int64_t codigo_empresa) {
    // Stored before the query is touched, so the outcome is kept even if opening the list fails.
    resultado_ = resultado;
    // The list is opened after the keys were emptied, so it starts empty.
    qryInconsistencias.disableControls();
    try {
        qryInconsistencias.open();
        // One server time is read for the whole list, so its rows share the same import date; with
        // no problems the server is not asked.
        const DateTime agora =
            resultado_.inconsistencias.empty() ? DateTime{} : DataHoraServidor(db_);
        for (const InconsistenciaRetorno& i : resultado_.inconsistencias) {
            // Values follow the column order of kSqlInconsistencias, where PLACA appears twice, so
            // a change to that SELECT must be repeated here. A problem with load 0 and order 0
            // gets a null SEQUENCIAL_ROMANEIO but a literal 0 in SEQUENCIAL_PEDIDO.
            qryInconsistencias.appendRow(
                {Value(static_cast<long long>(i.id)), Value(static_cast<long long>(i.pedido)),
                 Value(i.placa), Value(primeiros250(i.descricao)),
                 i.romaneio > 0 ? Value(static_cast<long long>(i.romaneio)) : Value(),
                 Value(static_cast<long long>(codigo_empresa)), Value(agora), Value(i.placa)});
        }
        qryInconsistencias.first();
    } catch (...) {
        // Balances disableControls on the failure path; without it the grid would stay cut off
        // from the query.
        qryInconsistencias.enableControls();
        throw;
    }
    qryInconsistencias.enableControls();
}

void TF_ImportacaoRotasArquivo::btnExportarExcelClick() {
    ExportaGridExcel(*cxGridPendentes, dialogs_);
}

TF_ImportacaoPathFindRotas::TF_ImportacaoPathFindRotas(platform::db::Connection& db,
                                                       platform::ui::Dialogs& dialogs,
                                                       QWidget* parent)
    : TF_ImportacaoRotasArquivo(db, dialogs, QStringLiteral("F_ImportacaoPathFindRotas"),
                                QCoreApplication::translate("TF_ImportacaoPathFindRotas",
                                                            "Importação Pathfind Inconsistências"),
                                parent) {
    // Called from the body, when the base constructor has already built the grid and its query.
    FormCreate();
}

TF_ImportacaoPathFindRotas::~TF_ImportacaoPathFindRotas() {
    // Runs before the base destructor detaches the grid, so grid and query are still connected
    // here.
    FormDestroy();
}

double TF_ImportacaoPathFindRotas::processaRetorno(const std::string& caminho,
                                                   std::int64_t codigo_empresa) {
    return importa(LayoutRetorno::PathFind, caminho, codigo_empresa);
}

// Differs from processaRetorno only in the layout, so both share the same settings, list and
// return values.
double TF_ImportacaoPathFindRotas::processaRetorno14_6(const std::string& caminho,
                                                       std::int64_t codigo_empresa) {
    return importa(LayoutRetorno::PathFindMonitoramento, caminho, codigo_empresa);
}

TF_ImportacaoRoadnetRotas::TF_ImportacaoRoadnetRotas(platform::db::Connection& db,
                                                     platform::ui::Dialogs& dialogs,
                                                     QWidget* parent)
    : TF_ImportacaoRotasArquivo(db, dialogs, QStringLiteral("F_ImportacaoRoadnetRotas"),
                                QCoreApplication::translate("TF_ImportacaoRoadnetRotas",
                                                            "Importação Roadnet Inconsistências"),
                                parent) {
    FormCreate();
}

TF_ImportacaoRoadnetRotas::~TF_ImportacaoRoadnetRotas() {
    FormDestroy();
}

double TF_ImportacaoRoadnetRotas::processaRetorno(const std::string& caminho,
                                                  std::int64_t codigo_empresa) {
    return importa(LayoutRetorno::Roadnet, caminho, codigo_empresa);
}

}  // namespace integracao
