/*
 * Shows one list of orders as a query bound to a grid, with a footer that sums the rows in view
 * and the ticked ones. Columns are added after construction and concluiColunas follows them,
 * because it looks up their positions; reabre then reads the orders. Model signals lead through
 * totaisMudaram to atualizaTotais, which refills the cached totals and the footer text. The user's
 * column layout is restored when the list is first shown and stored after a change. Recounts and
 * layout writes each use a pending flag and a zero timer, so a burst of signals ends in a single
 * run.
 */
#include "workspace/lista_pedidos.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QSettings>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "data/datamodule_library.h"
#include "platform/text/numberformat.h"
#include "platform/ui/data_grid.h"

namespace integracao {

namespace {

// The returned formatter keeps the pointer, not a copy of the mask, so the mask must live as long
// as the grid uses it; the string literals passed in this file do. A null value gives an empty
// cell instead of a zero.
platform::ui::Formatter mascaraNumero(const char* mascara) {
    return [mascara](const platform::Value& v) -> QString {
        if (v.isNull()) {
            return {};
        }
        return QString::fromStdString(platform::text::formatFloat(mascara, v.toDouble()));
    };
}

// Where the planner's column layouts are kept, in the user's settings.
constexpr char kOrganizacaoAjustes[] = "integracao_roteirizacao";
// QSettings builds the location of the ini file from both names, so renaming either one leaves the
// layouts already stored unread.
constexpr char kArquivoAjustes[] = "grades";

// The footer of a list that has not been read, and of one that has.
const char* const kNaoLocalizada =
    QT_TRANSLATE_NOOP("ListaPedidos", "Lista ainda não localizada: clique em Localizar.");
// A translation must keep all five markers: QString::arg fills the lowest number still present, so
// dropping %2 would put the count where the weight belongs.
const char* const kTotaisUmPedido =
    QT_TRANSLATE_NOOP("ListaPedidos", "%1: %2 pedido · Peso %3 · Volume %4 · Valor %5");
const char* const kTotaisPedidos =
    QT_TRANSLATE_NOOP("ListaPedidos", "%1: %2 pedidos · Peso %3 · Volume %4 · Valor %5");

// The registration state the inconsistent list shows (see sql_pedidos.cpp).
[[maybe_unused]] const char* const kBloqueadoSefaz =
    QT_TRANSLATE_NOOP("ListaPedidos", "Bloqueado na SEFAZ");

}  // namespace

ListaPedidos::ListaPedidos(TipoLista tipo, platform::db::Connection& db, const QString& nomeAba,
                           const QString& nomeConsulta, const QString& nomeGrade,
                           const QString& nomeVisao, QWidget* parent)
    : QWidget(parent),
      tipo_(tipo),
      consulta_(db, nomeConsulta.toStdString()),
      grade_(new platform::ui::DataGrid(this)),
      corpo_(new QVBoxLayout(this)),
      rodape_(new QLabel(this)),
      db_(db) {
    setObjectName(nomeAba);
    consulta_.setObjectName(nomeConsulta);
    consulta_.setSql(sqlListaPedidos(tipo));
    grade_->setObjectName(nomeGrade);
    // This name becomes part of the key in chaveDisposicao, so changing it cuts the list off from
    // the layouts users have stored.
    grade_->view()->setObjectName(nomeVisao);
    grade_->setQuery(&consulta_);
    corpo_->setContentsMargins(0, 0, 0, 0);
    corpo_->setSpacing(0);
    corpo_->addWidget(grade_, 1);
    rodape_->setObjectName(nomeGrade + QStringLiteral("Totais"));
    rodape_->setContentsMargins(6, 3, 6, 3);
    rodape_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    corpo_->addWidget(rodape_);
    // The totals follow every change of the rows shown or of their ticks.
    for (QAbstractItemModel* m :
         {static_cast<QAbstractItemModel*>(grade_->model()), grade_->view()->model()}) {
        // Both the grid's own model and the one its view displays are watched. One change may
        // signal several times over; totaisPendentes_ folds the repeats into one count.
        connect(m, &QAbstractItemModel::modelReset, this, &ListaPedidos::totaisMudaram);
        connect(m, &QAbstractItemModel::layoutChanged, this, &ListaPedidos::totaisMudaram);
        connect(m, &QAbstractItemModel::rowsInserted, this, &ListaPedidos::totaisMudaram);
        connect(m, &QAbstractItemModel::rowsRemoved, this, &ListaPedidos::totaisMudaram);
        connect(m, &QAbstractItemModel::dataChanged, this, &ListaPedidos::totaisMudaram);
    }
    // Columns as wide as their captions (in the user's language) and their
    // rows ask, once the list is read.
    connect(grade_->model(), &QAbstractItemModel::modelReset, this,
            [this] { grade_->fitColumnWidths(); });
    // Key presses go to the view and not to this widget, so Space has to be caught by a filter.
    grade_->view()->installEventFilter(this);
    grade_->setHeaderFiltersEnabled(true);
    grade_->setColumnsMovable(true);
    // A drag moves a column many times over: written once it is over.
    connect(grade_, &platform::ui::DataGrid::layoutChangedByUser, this, [this] {
        if (disposicaoPendente_) {
            return;
        }
        disposicaoPendente_ = true;
        // With the list as context, the timer is dropped if the list is destroyed first; the
        // destructor then does the pending write.
        QTimer::singleShot(0, this, [this] {
            if (disposicaoPendente_) {
                guardaDisposicao();
            }
        });
    });
    // The query is not open yet, so this puts the "not located" text in the footer.
    atualizaTotais();
}

ListaPedidos::~ListaPedidos() {
    // The user's name was read when the list was first shown.
    if (disposicaoPendente_ && !usuario_.isEmpty()) {
        // With the name already held, chaveDisposicao does not go to the database. A DbError
        // thrown from a destructor would end the program.
        guardaDisposicao();
    }
    // The grid lets go of the list before the list goes.
    grade_->setQuery(nullptr);
}

void ListaPedidos::concluiColunas() {
    const int pedido = grade_->columnForField(QStringLiteral("SEQUENCIAL_PEDIDO"));
    // The argument is a count, hence the + 1: with the order number at column 2, columns 0 to 2
    // are frozen. A lookup that finds nothing gives -1, and so freezes none.
    grade_->setFrozenColumns(pedido + 1);
    std::vector<int> textos;
    for (const char* campo : {"RAZAO_SOCIAL", "NOME_FANTAZIA", "BAIRRO", "CIDADE", "REPRESENTANTE",
                              "DESCRICAO_SETOR_ENTREGA", "SITUACAO_SINTEGRA", "NOME"}) {
        const int c = grade_->columnForField(QString::fromUtf8(campo));
        // The names above cover several kinds of list, so those this list lacks or keeps hidden
        // are skipped.
        if (c >= 0 && grade_->column(c).options.visible) {
            textos.push_back(c);
        }
    }
    grade_->setKeepInSight(grade_->columnForField(QStringLiteral("TOTAL_QTDE")), std::move(textos),
                           70);
}

void ListaPedidos::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    if (!disposicaoRestaurada_) {
        // Set before the attempt, so a failed read is not repeated each time the tab is shown.
        disposicaoRestaurada_ = true;
        try {
            restauraDisposicao();
        } catch (const platform::db::DbError&) {
            // Without the user's name the list keeps its own layout; the
            // error reaches the planner with the next statement.
        }
    }
}

// For user U1 and view cxGridPendentesDBTV the key is "U1/cxGridPendentesDBTV/colunas". The first
// call asks the database for the name and can fail with a DbError; later calls use the stored
// name.
QString ListaPedidos::chaveDisposicao() {
    if (usuario_.isEmpty()) {
        usuario_ = UsuarioBanco(db_);
    }
    return usuario_ + QLatin1Char('/') + grade_->view()->objectName() + QStringLiteral("/colunas");
}

void ListaPedidos::restauraDisposicao() {
    const QSettings ajustes(QSettings::IniFormat, QSettings::UserScope,
                            QString::fromLatin1(kOrganizacaoAjustes),
                            QString::fromLatin1(kArquivoAjustes));
    grade_->restoreLayout(ajustes.value(chaveDisposicao()).toString());
}

void ListaPedidos::guardaDisposicao() {
    // Cleared before the write, so a timer still queued finds nothing to do and a later change can
    // schedule a new write.
    disposicaoPendente_ = false;
    QSettings ajustes(QSettings::IniFormat, QSettings::UserScope,
                      QString::fromLatin1(kOrganizacaoAjustes),
                      QString::fromLatin1(kArquivoAjustes));
    ajustes.setValue(chaveDisposicao(), grade_->saveLayout());
}

void ListaPedidos::adicionaColunas(std::initializer_list<ColunaGrade> colunas) {
    for (const ColunaGrade& c : colunas) {
        platform::ui::ColumnOptions o;
        // The caption is dereferenced here, so a column without one must pass an empty string, not
        // null.
        o.caption = *c.legenda ? QCoreApplication::translate("ListaPedidos", c.legenda) : QString();
        o.visible = c.visivel;
        o.minWidth = c.larguraMinima;
        grade_->addColumn(QString::fromUtf8(c.nome), QString::fromUtf8(c.campo), std::move(o));
    }
}

void ListaPedidos::adicionaOcultas(const QString& prefixo,
                                   std::initializer_list<const char*> campos) {
    for (const char* campo : campos) {
        const QString nomeCampo = QString::fromUtf8(campo);
        // The spelling changes in the column's name alone: with prefix "X", NOME gives column
        // "XNome", still bound to field NOME, while CIDADE gives "XCIDADE".
        const QString sufixo =
            nomeCampo == QLatin1String("NOME") ? QStringLiteral("Nome") : nomeCampo;
        grade_->addColumn(prefixo + sufixo, nomeCampo, QString(), false);
    }
}

void ListaPedidos::adicionaSelecao(const QString& nome) {
    // The index is kept for ticking, the Space key and the footer, which take a negative value to
    // mean a list without ticks.
    colunaSelecionado_ = grade_->addCheckColumn(nome, QStringLiteral("SELECIONADO"));
}

void ListaPedidos::defineLarguras(std::initializer_list<std::pair<const char*, int>> larguras) {
    for (const auto& [campo, largura] : larguras) {
        for (int c = 0; c < grade_->columnCount(); ++c) {
            if (grade_->column(c).field == QLatin1String(campo)) {
                // A width below the column's minimum is raised to it: 40 asked with a minimum of
                // 60 gives 60. The field name must match in case here, unlike in aplicaFormatos.
                grade_->setColumnWidth(c, std::max(largura, grade_->column(c).options.minWidth));
            }
        }
    }
}

QToolButton* ListaPedidos::botao(QWidget* painel, const QString& nome, const QString& dica,
                                 QStyle::StandardPixmap glifo, const QString& legenda) {
    auto* b = new QToolButton(painel);
    b->setMinimumHeight(24);
    b->setObjectName(nome);
    b->setToolTip(dica);
    b->setIcon(style()->standardIcon(glifo));
    // The text is set even when the button shows just its icon.
    b->setText(legenda.isEmpty() ? dica : legenda);
    b->setToolButtonStyle(legenda.isEmpty() ? Qt::ToolButtonIconOnly
                                            : Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}

QToolButton* ListaPedidos::botaoExcel(QWidget* painel, const QString& nome) {
    return botao(
        painel, nome,
        QCoreApplication::translate("ListaPedidos", "Gerar arquivo de Conferência no Excel"),
        QStyle::SP_FileDialogListView,
        QCoreApplication::translate("ListaPedidos", "Exportar para Excel"));
}

void ListaPedidos::reabre(const platform::Value& empresa, platform::DateTime inicio,
                          platform::DateTime fim) {
    abreListaPedidos(consulta_, empresa, inicio, fim);
}

void ListaPedidos::aplicaFormatos() {
    for (int c = 0; c < grade_->columnCount(); ++c) {
        const QString campo = grade_->column(c).field.toUpper();
        if (campo == QLatin1String("TOTAL_PESO")) {
            grade_->setColumnFormat(c, mascaraNumero("##,##0.00"));
        } else if (campo == QLatin1String("TOTAL_QTDE")) {
            grade_->setColumnFormat(c, mascaraNumero("##,##0"));
        } else if (campo == QLatin1String("SITUACAO_SINTEGRA")) {
            // The list's own words for the registration state, in the user's
            // language.
            grade_->setColumnFormat(c, [](const platform::Value& v) -> QString {
                if (v.isNull()) {
                    return {};
                }
                const std::string texto = v.toString();
                // The text from the database is itself the translation key, and a text without a
                // translation comes back unchanged. kBloqueadoSefaz is declared so that its text
                // reaches the translation files.
                return QCoreApplication::translate("ListaPedidos", texto.c_str());
            });
        }
    }
}

// Counts the rows of the query, not those left by the header filters, so it can be true while the
// grid shows none.
bool ListaPedidos::temLinhas() const {
    return consulta_.active() && !consulta_.isEmpty();
}

// 1 ticks; any other value clears. The current row is noted first and put back afterwards, in case
// ticking moves it or a filter then hides it.
void ListaPedidos::marca(int valor) {
    if (colunaSelecionado_ < 0) {
        return;
    }
    const int atual = grade_->currentRow();
    if (valor == 1) {
        grade_->checkAll(colunaSelecionado_);
    } else {
        grade_->uncheckAll(colunaSelecionado_);
    }
    mantemLinhaAtual(atual);
    // Counts at once, so the footer is right on return; this also clears the pending flag, and a
    // queued recount does nothing.
    atualizaTotais();
}

void ListaPedidos::inverte() {
    if (colunaSelecionado_ < 0) {
        return;
    }
    const int atual = grade_->currentRow();
    grade_->invertChecks(colunaSelecionado_);
    mantemLinhaAtual(atual);
    atualizaTotais();
}

// With rows 0, 2 and 5 visible, row 2 stays current, while row 3, or -1 for none, falls back to
// row 0. With no visible rows nothing is changed.
void ListaPedidos::mantemLinhaAtual(int linha) {
    const std::vector<int> visiveis = grade_->visibleRows();
    if (visiveis.empty()) {
        return;
    }
    const bool visivel = std::find(visiveis.begin(), visiveis.end(), linha) != visiveis.end();
    grade_->setCurrentRow(visivel ? linha : visiveis.front());
}

bool ListaPedidos::eventFilter(QObject* objeto, QEvent* evento) {
    // Space ticks the focused row from any of its cells, as a click on its
    // box does.
    if (objeto == grade_->view() && evento->type() == QEvent::KeyPress && colunaSelecionado_ >= 0) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() == Qt::Key_Space && tecla->modifiers() == Qt::NoModifier) {
            const int linha = grade_->currentRow();
            if (linha >= 0) {
                grade_->setChecked(linha, colunaSelecionado_,
                                   !grade_->isChecked(linha, colunaSelecionado_));
            }
            // The key is consumed even without a current row, so the view never acts on a plain
            // Space itself.
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// A recount still waiting for its timer is done now, so the caller does not get figures from
// before the last change. The const_cast is needed because counting refills the cache and the
// footer.
TotaisPedidos ListaPedidos::totaisListados() const {
    if (totaisPendentes_) {
        const_cast<ListaPedidos*>(this)->atualizaTotais();
    }
    return listados_;
}

// One pass computes both totals, so asking for either brings the other up to date too.
TotaisPedidos ListaPedidos::totaisMarcados() const {
    if (totaisPendentes_) {
        const_cast<ListaPedidos*>(this)->atualizaTotais();
    }
    return marcados_;
}

void ListaPedidos::totaisMudaram() {
    // A reload or a selection button changes the rows in several steps
    // (reset, formats, filters): the footer counts once, when they are over.
    if (totaisPendentes_) {
        return;
    }
    totaisPendentes_ = true;
    QTimer::singleShot(0, this, [this] {
        // Checked again because a getter or a selection button may have counted before the timer
        // fired.
        if (totaisPendentes_) {
            atualizaTotais();
        }
    });
}

void ListaPedidos::atualizaTotais() {
    totaisPendentes_ = false;
    // Reset before the early return, so a closed list reports zero totals and not those of the
    // previous company or period.
    listados_ = {};
    marcados_ = {};
    if (!consulta_.active()) {
        // Not an empty list: one that has not been read (for this company).
        rodape_->setText(QCoreApplication::translate("ListaPedidos", kNaoLocalizada));
        return;
    }
    const int peso = consulta_.fieldIndex("TOTAL_PESO");
    const int volume = consulta_.fieldIndex("TOTAL_QTDE");
    const int valor = consulta_.fieldIndex("VALOR_TOTAL");
    const int marca = consulta_.fieldIndex("SELECIONADO");
    const auto numero = [this](int linha, int coluna) {
        // A column the query does not have counts as zero.
        return coluna < 0 ? 0.0 : consulta_.value(linha, coluna).toDouble();
    };
    const int linhas = consulta_.recordCount();
    for (int linha : grade_->visibleRows()) {
        // While the list is read again the grid may still hold the rows
        // of before; its reset follows and counts again.
        if (linha >= linhas) {
            // If the grid still holds rows 0 to 9 and the query now has 4, rows 4 to 9 are passed
            // over instead of being read past its end.
            continue;
        }
        TotaisPedidos parcela{1, numero(linha, peso), numero(linha, volume), numero(linha, valor)};
        for (TotaisPedidos* t : {&listados_, &marcados_}) {
            // Rows in view go into the listed totals, and into the ticked ones when SELECIONADO is
            // 1. Weights 10 and 5 with the second ticked give 2 orders and 15 listed, 1 order and
            // 5 ticked. A ticked row hidden by a filter is in neither.
            if (t == &marcados_ && (marca < 0 || consulta_.value(linha, marca).toInt() != 1)) {
                continue;
            }
            t->pedidos += parcela.pedidos;
            t->peso += parcela.peso;
            t->volume += parcela.volume;
            t->valor += parcela.valor;
        }
    }
    const auto texto = [](const char* rotulo, const TotaisPedidos& t) {
        const auto fmt = [](const char* mascara, double v) {
            return QString::fromStdString(platform::text::formatFloat(mascara, v));
        };
        // The singular is for exactly one order; zero takes the plural.
        return QCoreApplication::translate("ListaPedidos",
                                           t.pedidos == 1 ? kTotaisUmPedido : kTotaisPedidos)
            .arg(QCoreApplication::translate("ListaPedidos", rotulo))
            .arg(t.pedidos)
            .arg(fmt("##,##0.00", t.peso), fmt("##,##0", t.volume), fmt("##,##0.00", t.valor));
    };
    QString linha = texto(QT_TRANSLATE_NOOP("ListaPedidos", "Listados"), listados_);
    if (colunaSelecionado_ >= 0) {
        linha += QStringLiteral("      ") +
                 texto(QT_TRANSLATE_NOOP("ListaPedidos", "Marcados"), marcados_);
    }
    rodape_->setText(linha);
}

}  // namespace integracao
