#include "workspace/lista_pedidos.h"

#include <QCoreApplication>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/text/numberformat.h"
#include "platform/ui/data_grid.h"

namespace integracao {

namespace {

platform::ui::Formatter mascaraNumero(const char* mascara) {
    return [mascara](const platform::Value& v) -> QString {
        if (v.isNull()) {
            return {};
        }
        return QString::fromStdString(platform::text::formatFloat(mascara, v.toDouble()));
    };
}

}  // namespace

ListaPedidos::ListaPedidos(TipoLista tipo, platform::db::Connection& db, const QString& nomeAba,
                           const QString& nomeConsulta, const QString& nomeGrade,
                           const QString& nomeVisao, QWidget* parent)
    : QWidget(parent),
      tipo_(tipo),
      consulta_(db, nomeConsulta.toStdString()),
      grade_(new platform::ui::DataGrid(this)),
      corpo_(new QVBoxLayout(this)) {
    setObjectName(nomeAba);
    consulta_.setObjectName(nomeConsulta);
    consulta_.setSql(sqlListaPedidos(tipo));
    grade_->setObjectName(nomeGrade);
    grade_->view()->setObjectName(nomeVisao);
    grade_->setQuery(&consulta_);
    corpo_->setContentsMargins(0, 0, 0, 0);
    corpo_->setSpacing(0);
    corpo_->addWidget(grade_, 1);
}

ListaPedidos::~ListaPedidos() {
    // The grid lets go of the list before the list goes.
    grade_->setQuery(nullptr);
}

void ListaPedidos::adicionaColunas(std::initializer_list<ColunaGrade> colunas) {
    for (const ColunaGrade& c : colunas) {
        platform::ui::ColumnOptions o;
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
        const QString sufixo =
            nomeCampo == QLatin1String("NOME") ? QStringLiteral("Nome") : nomeCampo;
        grade_->addColumn(prefixo + sufixo, nomeCampo, QString(), false);
    }
}

void ListaPedidos::adicionaSelecao(const QString& nome) {
    colunaSelecionado_ = grade_->addCheckColumn(nome, QStringLiteral("SELECIONADO"));
}

void ListaPedidos::defineLarguras(std::initializer_list<std::pair<const char*, int>> larguras) {
    for (const auto& [campo, largura] : larguras) {
        for (int c = 0; c < grade_->columnCount(); ++c) {
            if (grade_->column(c).field == QLatin1String(campo)) {
                grade_->setColumnWidth(c, std::max(largura, grade_->column(c).options.minWidth));
            }
        }
    }
}

QToolButton* ListaPedidos::botao(QWidget* painel, const QString& nome, const QString& dica,
                                 QStyle::StandardPixmap glifo, const QString& legenda) {
    auto* b = new QToolButton(painel);
    b->setObjectName(nome);
    b->setToolTip(dica);
    b->setIcon(style()->standardIcon(glifo));
    b->setText(legenda.isEmpty() ? dica : legenda);
    b->setToolButtonStyle(legenda.isEmpty() ? Qt::ToolButtonIconOnly
                                            : Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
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
        }
    }
}

bool ListaPedidos::temLinhas() const {
    return consulta_.active() && !consulta_.isEmpty();
}

void ListaPedidos::marca(int valor) {
    if (colunaSelecionado_ < 0) {
        return;
    }
    if (valor == 1) {
        grade_->checkAll(colunaSelecionado_);
    } else {
        grade_->uncheckAll(colunaSelecionado_);
    }
    focaUltimaVisivel();
}

void ListaPedidos::inverte() {
    if (colunaSelecionado_ < 0) {
        return;
    }
    grade_->invertChecks(colunaSelecionado_);
    focaUltimaVisivel();
}

void ListaPedidos::focaUltimaVisivel() {
    const int n = grade_->visibleRowCount();
    if (n > 0) {
        grade_->setCurrentRow(grade_->visibleRows().back());
    }
}

}  // namespace integracao
