// `cli monitoramento` on a load of the demo's Trafegus company, against the
// Trafegus simulator served over TLS with a self-signed certificate that the
// module's settings trust: the trip is created through the secure connection,
// and cancelled with the confirmation answered by the command line's dialogs.

#include "cli_fixture.h"
#include "monitoring/monitoramento_viagens.h"
#include "sim/tls.h"
#include "sim/trafegus.h"

namespace {

using MonitoramentoCliTest = CliDemoTest;

TEST_F(MonitoramentoCliTest, trustedCompanyCertificate_tripSentOverTlsAndCancelled) {
    const auto arquivos = sim::tls::writeSelfSignedCertificate(base_.path().toStdString());
    sim::TrafegusSimulator trafegus;
    trafegus.startTls(0, arquivos.certificate, arquivos.privateKey);
    db_->exec("update nimbo_mat.integracao_api set url = '" + trafegus.baseUrl() +
              sim::TrafegusSimulator::kBasePath + "' where nome = 'TRAFEGUS'");
    // The settings of the module trust the certificate besides the system's.
    QFile ini(base_.filePath(QStringLiteral("integracao_roteirizacao.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Rede]\nCertificadosConfiaveis=" + QByteArray::fromStdString(arquivos.certificate) +
              "\n");
    ini.close();

    // An invoiced load of a Trafegus company, with its carrier's document,
    // that was never sent.
    const std::string carga = valor(
        "select r.codigo_empresa || ' ' || r.sequencial_romaneio from nimbo_ven.romaneio r "
        "join nimbo_ven.parametros p using (codigo_empresa) join nimbo_ven.transportadora t "
        "using (sequencial_transportadora) where p.layout_integracao = 'T' and r.situacao <> 'C' "
        "and coalesce(r.status_monitoramento, 0) = 0 and coalesce(t.cgc, '') <> '' and exists "
        "(select 1 from nimbo_mat.nota_saida n where n.sequencial_romaneio = "
        "r.sequencial_romaneio and n.situacao = 'A') order by r.sequencial_romaneio limit 1");
    ASSERT_FALSE(carga.empty());
    const QString empresa = QString::fromStdString(carga).section(' ', 0, 0);
    const QString romaneio = QString::fromStdString(carga).section(' ', 1, 1);
    const Execucao r =
        cli({"monitoramento", "--empresa", empresa, "--romaneio", romaneio, "--operacao", "envia"});
    EXPECT_EQ(r.status, 0) << r.erros.toStdString() << r.saida.toStdString();
    EXPECT_FALSE(r.saida.contains(QStringLiteral("[vermelho]"))) << r.saida.toStdString();
    EXPECT_TRUE(r.erros.isEmpty()) << r.erros.toStdString();
    EXPECT_EQ(trafegus.tripCount(), 1u) << r.saida.toStdString();
    EXPECT_NE(valor("select coalesce(status_monitoramento, 0) from nimbo_ven.romaneio where "
                    "sequencial_romaneio = " +
                    romaneio.toStdString()),
              "0");

    // Its cancellation: the question is answered Yes by the command line's
    // own dialogs, which say so on standard error.
    const Execucao c = cli(
        {"monitoramento", "--empresa", empresa, "--romaneio", romaneio, "--operacao", "cancela"});
    EXPECT_EQ(c.erros, QStringLiteral("confirmação (Sim): ") +
                           integracao::textoConfirmaCancelamento() + QStringLiteral("\n"));
    EXPECT_TRUE(c.saida.contains(QStringLiteral("Viagem Cancelada"))) << c.saida.toStdString();
    EXPECT_EQ(trafegus.tripState(valor(
                  "select id_viagem_trafegus from nimbo_ven.romaneio where sequencial_romaneio = " +
                  romaneio.toStdString())),
              "cancelada");
}

}  // namespace
