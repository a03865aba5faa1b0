#pragma once

#include <QString>

#include <cstdint>

#include "fiscal/consulta_cliente_sefaz.h"
#include "forms/single_form5.h"
#include "platform/core/andamento.h"
#include "platform/db/query.h"

class QLabel;
class QProgressBar;

namespace platform::ui {
class DataGrid;
class Dialogs;
class PainelAndamento;
}  // namespace platform::ui

namespace integracao {

// "Consulta Cliente Sefaz": the customers' registration check over the
// ticked orders of the pending list, one line per checked order, coloured
// green (enabled, no answer) or red (blocked, error). The check starts once
// the window is on the screen, its label and bar moving while the queries
// run; the window cannot close before its check has run, and stays open
// until the planner closes it. The orders of blocked customers are left
// unticked in the list; orders the middleware gave no reply for are told in
// a warning before the window is left. While the check runs, the strip
// pnlAndamento shows the rows passed, the time so far and "Cancelar", which
// stops the check after the replies at hand: the orders still waiting are
// told in the same warning, and the planner decides whether the export goes
// on.
class TF_ConsultaClienteSefazMultiSelecao : public TF_Single_Form5 {
    Q_OBJECT
public:
    TF_ConsultaClienteSefazMultiSelecao(platform::db::Connection& db,
                                        platform::net::HttpTransport& http,
                                        platform::ui::Dialogs& dialogs,
                                        platform::db::Query& pedidos,
                                        OpcoesConsultaSefaz opcoes = {}, QWidget* parent = nullptr);
    ~TF_ConsultaClienteSefazMultiSelecao() override;

    // Shows the window modally (and so runs the check) when some ticked
    // order of the list needs it; otherwise resets bloqueado and
    // qtdeNaoConsultado and returns without a window.
    void gerenciaConsultaClienteSefaz();
    // The check over all orders of the list.
    void consultarDadosSefaz();

    const ResultadoConsultaSefaz& resultado() const { return resultado_; }
    // The check of this show has run (whether it succeeded or not).
    bool consultaConcluida() const { return estado_ == Estado::Concluida; }

    QLabel* lblConsultandoPedido;
    QProgressBar* barraProgressoConsulta;
    platform::ui::PainelAndamento* pnlAndamento;
    platform::db::Query memPedidos;
    platform::ui::DataGrid* cxGridConsulta;

    bool bloqueado = false;
    std::int64_t pedidoConsulta = 0;
    int qtdeNaoConsultado = 0;
    QString sMsg;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    // A window whose check has not started yet runs it first; while the check
    // runs, the window does not close.
    void done(int resultado) override;

private:
    enum class Estado { Parada, Pendente, Rodando, Concluida };

    // Runs the check that FormShow left pending, once.
    void iniciaConsulta();
    void adicionaLinha(const LinhaConsultaSefaz& linha);

    platform::db::Connection& db_;
    platform::net::HttpTransport& http_;
    platform::ui::Dialogs& dialogs_;
    platform::db::Query& pedidos_;
    OpcoesConsultaSefaz opcoes_;
    ResultadoConsultaSefaz resultado_;
    platform::Andamento andamento_;
    Estado estado_ = Estado::Parada;
};

}  // namespace integracao
