/*
 * Runs one trip-monitoring operation without a person. The operation word becomes an Operacao, the
 * load is looked up, and a hidden window gets the company, the load and the context before
 * FormShow and one button handler run. The dialog answers are scripted beforehand, and the log
 * kept by the engine is printed afterwards, even when the handler threw. Refusals go through
 * recusa with 2, while a red log line or an exception caught here gives 1.
 */
#include "monitoring/monitoramento_cli.h"

#include <QApplication>

#include <memory>

#include "data/datamodule_library.h"
#include "monitoring/integracao_monitoramento_viagens.h"
#include "platform/db/query.h"
#include "platform/ui/scripted_dialogs.h"

namespace integracao {

namespace {

// Both keys are compared, so a load number that exists only in another company counts as not
// found.
constexpr const char* kSqlRomaneioDaEmpresa =
    "select 1 from nimbo_ven.romaneio r "
    "where r.codigo_empresa = :codigo_empresa and r.sequencial_romaneio = :sequencial_romaneio";

int recusa(std::ostream& saida, const std::string& motivo) {
    saida << "[erro] " << motivo << '\n';
    return 2;
}

}  // namespace

int executaMonitoramentoCli(platform::db::Connection& db, platform::net::HttpTransport& http,
                            long empresa, long romaneio, const std::string& operacao,
                            std::ostream& saida) {
    Operacao op;
    if (operacao == "envia") {
        op = Operacao::Envia;
    } else if (operacao == "resolve") {
        op = Operacao::Resolve;
    } else if (operacao == "cancela") {
        op = Operacao::Cancela;
    } else {
        return recusa(saida, "operação desconhecida: " + operacao + " (envia, resolve ou cancela)");
    }
    // The cast gives null both with no application object and with a plain QCoreApplication, and
    // widgets cannot be created in either case.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return recusa(saida, "a janela de monitoramento precisa de uma QApplication");
    }

    // No person answers: the only dialog of these operations is the
    // confirmation of Cancela, answered Yes.
    QStringList inesperados;
    // Declared before janela, so it is destroyed after the window whose engine keeps a reference
    // to the dialogs.
    platform::ui::ScriptedDialogs dialogos;
    dialogos.setFailureHook([&inesperados](const QString& m) { inesperados << m; });
    if (op == Operacao::Cancela) {
        dialogos.expectConfirm(true, textoConfirmaCancelamento());
    }

    // Kept outside the try so that the log can still be read after an exception. It stays null
    // when the failure came before the window was built.
    std::unique_ptr<TF_IntegracaoMonitoramentoViagens> janela;
    std::string erro;
    try {
        platform::db::Query existe(db);
        existe.setSql(kSqlRomaneioDaEmpresa);
        existe.setParam("codigo_empresa", platform::Value(empresa));
        existe.setParam("sequencial_romaneio", platform::Value(romaneio));
        existe.open();
        if (existe.isEmpty()) {
            dialogos.verifyDone();
            return recusa(saida, "romaneio " + std::to_string(romaneio) +
                                     " não encontrado na empresa " + std::to_string(empresa));
        }

        janela = std::make_unique<TF_IntegracaoMonitoramentoViagens>(db, http, dialogos);
        MonitoramentoViagens& m = janela->monitoramento();
        m.defineCodigoAplicacaoTrafegus(ConfiguracaoModulo::carrega().codigoAplicacaoTrafegus);
        // Company, load and vForm must be set before FormShow, which binds the first two in the
        // load query and tests vForm.
        m.vCodigoEmpresa = empresa;
        m.vSequencialRomaneio = static_cast<double>(romaneio);
        m.vForm = "Faturamento";  // a load of the invoicing: Ravex shows its data too
        janela->FormShow();
        // Q_Parametros is opened by FormShow, so this test has to come after it.
        if (m.Q_Parametros.isEmpty()) {
            dialogos.verifyDone();
            return recusa(saida,
                          "empresa " + std::to_string(empresa) + " sem parâmetros comerciais");
        }
        switch (op) {
            case Operacao::Envia:
                janela->btn_EnviaClick();
                break;
            case Operacao::Resolve:
                janela->btnCorrigeClick();
                break;
            default:
                janela->btnCancelaClick();
                break;
        }
    } catch (const std::exception& e) {
        erro = e.what();
    } catch (const platform::ui::UnexpectedDialog& d) {
        erro = d.message.toStdString();
    }

    int resultado = 0;
    if (janela) {
        for (const LinhaLog& linha : janela->monitoramento().linhasLog()) {
            saida << '[' << nomeCor(linha.cor) << "] " << linha.texto << '\n';
            // One red line settles the result; later lines of other colours do not set it back to
            // 0.
            if (linha.cor == Cor::Vermelho) {
                resultado = 1;
            }
        }
    }
    if (!erro.empty()) {
        saida << "[erro] " << (janela ? janela->monitoramento().protegeSegredos(erro) : erro)
              << '\n';
        resultado = 1;
    }
    return resultado;
}

}  // namespace integracao
