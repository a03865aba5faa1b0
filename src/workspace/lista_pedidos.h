#pragma once

#include <QStyle>
#include <QWidget>

#include <initializer_list>
#include <utility>

#include "platform/core/datetime.h"
#include "platform/core/value.h"
#include "platform/db/query.h"
#include "workspace/sql_pedidos.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace platform::ui {
class DataGrid;
}

namespace integracao {

// A column of an order grid: component name, field, caption ("" for none),
// shown or hidden, least width in pixels (0: any).
struct ColunaGrade {
    const char* nome;
    const char* campo;
    const char* legenda;
    bool visivel = true;
    int larguraMinima = 0;
};

// Number of orders and the sums a planner weighs a truck against.
struct TotaisPedidos {
    int pedidos = 0;
    double peso = 0;    // TOTAL_PESO
    double volume = 0;  // TOTAL_QTDE
    double valor = 0;   // VALOR_TOTAL
};

// One tab page of the order page control: its list query, bound to a grid
// with the list's columns, and what every list does (reopen for a company and
// period, the display formats of the totals, ticks over the rows the grid
// shows). The list stays closed, and shows nothing, until the first reopen.
//
// The planner filters any column from its header, moves and resizes the
// columns (not the tick), and finds them as left in the next session:
// settings file "integracao_roteirizacao/grades" of the user's scope
// (~/.config/integracao_roteirizacao/grades.ini on Linux), key
// "<database user>/<view name>/colunas".
class ListaPedidos : public QWidget {
    Q_OBJECT
public:
    // Names: the tab page, the query, the grid and the grid's view.
    ListaPedidos(TipoLista tipo, platform::db::Connection& db, const QString& nomeAba,
                 const QString& nomeConsulta, const QString& nomeGrade, const QString& nomeVisao,
                 QWidget* parent = nullptr);
    ~ListaPedidos() override;

    TipoLista tipo() const { return tipo_; }
    platform::db::Query& consulta() { return consulta_; }
    platform::ui::DataGrid* grade() const { return grade_; }

    // Closes the list and opens it for the company and the days of the
    // period (ticks are lost). A failure leaves the list closed.
    void reabre(const platform::Value& empresa, platform::DateTime inicio, platform::DateTime fim);
    // TOTAL_PESO "##,##0.00" and TOTAL_QTDE "##,##0" on every column of them.
    void aplicaFormatos();
    // The list is open and has at least one row.
    bool temLinhas() const;

    // SELECIONADO set to `valor` (1 or 0), or inverted, on every row the
    // grid shows, first to last, each posted into the list's client-side
    // cache; the focused row stays where it was. Rows the grid's filters
    // hide keep their ticks.
    void marca(int valor);
    void inverte();
    // The rows the grid shows, and those of them ticked, as the footer
    // under the grid shows them (updated on every tick, filter and reload).
    TotaisPedidos totaisListados() const;
    TotaisPedidos totaisMarcados() const;
    QLabel* rodape() const { return rodape_; }
    // The grid column of the tick, -1 for a list without one.
    int colunaSelecionado() const { return colunaSelecionado_; }

protected:
    void adicionaColunas(std::initializer_list<ColunaGrade> colunas);
    // Hidden columns named prefix + field ("Nome" for NOME).
    void adicionaOcultas(const QString& prefixo, std::initializer_list<const char*> campos);
    void adicionaSelecao(const QString& nome);
    // Initial widths in pixels of columns by field (every column of the field).
    void defineLarguras(std::initializer_list<std::pair<const char*, int>> larguras);
    // A glyph button of a panel below the grid, with its hint.
    QToolButton* botao(QWidget* painel, const QString& nome, const QString& dica,
                       QStyle::StandardPixmap glifo, const QString& legenda = {});
    // The Excel button of a panel: captioned, with a glyph of its own (the
    // disk is Gerar's).
    QToolButton* botaoExcel(QWidget* painel, const QString& nome);
    QVBoxLayout* corpo() const { return corpo_; }
    // Once the columns are in: the tick and the order number fixed on the
    // left, the text columns capped so that the delivery date, the weight
    // and the volumes stay in sight.
    void concluiColunas();

    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void mantemLinhaAtual(int linha);
    void totaisMudaram();
    void atualizaTotais();
    // The planner's order and widths of the columns, kept per database user
    // and list in the user's settings (see chaveDisposicao).
    void restauraDisposicao();
    void guardaDisposicao();
    QString chaveDisposicao();

    TipoLista tipo_;
    platform::db::Query consulta_;
    platform::ui::DataGrid* grade_;
    QVBoxLayout* corpo_;
    int colunaSelecionado_ = -1;
    QLabel* rodape_;
    TotaisPedidos listados_;
    TotaisPedidos marcados_;
    bool totaisPendentes_ = false;
    platform::db::Connection& db_;
    QString usuario_;
    bool disposicaoRestaurada_ = false;
    bool disposicaoPendente_ = false;
};

}  // namespace integracao
