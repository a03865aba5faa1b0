#pragma once

#include <QDialog>

#include <memory>
#include <string>

#include "monitoring/cadeias_monitoramento.h"
#include "monitoring/monitoramento_viagens.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTextEdit;

namespace platform::ui {
class PainelAndamento;
}

namespace integracao {

// "Integração Monitoramento de Viagens": runs one operation against the
// company's outside service (PathFind, Trafegus or Ravex) and shows its
// progress. For one load its header shows the load, the carrier or driver and
// the plate, and the operations panel offers Envia, Resolve and Cancela; as a
// worker of the routing workspace the opener hides both and calls one of the
// hidden buttons' handlers.
//
// A plain window (not one of the module's work windows): white, 809 x 468,
// centred, Tahoma 8. The behaviour lives in MonitoramentoViagens
// (monitoramento()); an opener sets its fields (vCodigoEmpresa,
// vSequencialRomaneio, vForm, ...) before showing the window.
class TF_IntegracaoMonitoramentoViagens : public QDialog {
    Q_OBJECT
public:
    TF_IntegracaoMonitoramentoViagens(
        platform::db::Connection& db, platform::net::HttpTransport& http,
        platform::ui::Dialogs& dialogs, QWidget* parent = nullptr,
        MotorIntegracao::Relogio relogioLocal = platform::DateTime::now,
        const FabricaCadeias& fabrica = cadeiasPadrao);
    ~TF_IntegracaoMonitoramentoViagens() override;

    MonitoramentoViagens& monitoramento() { return *m_; }
    const MonitoramentoViagens& monitoramento() const { return *m_; }

    // Header: the load.
    QFrame* pnlRomaneio;
    QLabel* lblRomaneio;
    QLabel* lblTransportador;
    QLabel* lblPlaca;
    QLabel* dbRomaneio;          // sequencial_romaneio
    QLabel* dbCodTransportador;  // id_entidade_motorista (codigo_motorista for PathFind)
    QLabel* dbTransportador;     // nome
    QLabel* dbPlaca;             // placa_veiculo

    // Operations.
    QFrame* pnlOperacoes;
    QLabel* lblOperacoes;
    QPushButton* btn_Envia;
    QPushButton* btnCorrige;
    QPushButton* btnCancela;
    // Called by code, never clicked: hidden.
    QPushButton* btnEnviaCarga;
    QPushButton* btnProcessaRetorno;
    QPushButton* btnCancelaRota;
    QPushButton* btnEnviaPedidos;

    // Progress: the on-screen log.
    QFrame* pnlProgresso;
    QGroupBox* gbProgresso;
    QTextEdit* memoRetorno;
    // Done/total, time so far and Cancelar of a run over many items (hidden
    // otherwise).
    platform::ui::PainelAndamento* pnlAndamento;

    // Loads the parameters, the API and the load's data (also run on show).
    void FormShow();

    void btn_EnviaClick();
    void btnCorrigeClick();
    void btnCancelaClick();
    void btnEnviaCargaClick();
    void btnEnviaPedidosClick();
    void btnProcessaRetornoClick();
    void btnCancelaRotaClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void montaTela();
    void exibeLinha(const LinhaLog& linha);
    void atualizaCabecalho();

    std::unique_ptr<MonitoramentoViagens> m_;
    bool centrada_ = false;
};

}  // namespace integracao
