/*
 * Runs the "Envia Carga" operation once per vehicle and sorts each outcome into sent, refused or
 * failed. The window's core hands back no result, so the outcome is read from what the operation
 * leaves behind: new red log lines, its error and its last failure. Faults are collected on the
 * way and logged after the loop, just before the summary.
 */
#include "monitoring/envio_veiculos.h"

#include <QCoreApplication>
#include <QString>

#include <string>
#include <utility>

#include "monitoring/monitoramento_viagens.h"

namespace integracao {

ResumoEnvioVeiculos enviaVeiculosRavex(MonitoramentoViagens& m,
                                       const std::vector<std::int64_t>& veiculos) {
    ResumoEnvioVeiculos r;
    MotorIntegracao::AndamentoEmCurso andamento(m, static_cast<int>(veiculos.size()));
    std::vector<std::pair<std::int64_t, std::string>> falhas;  // vehicle, fault
    for (std::size_t i = 0; i < veiculos.size(); ++i) {
        if (m.cancelado()) {
            // The vehicle at i has not been started, so it counts as left: with 5 vehicles and a
            // stop seen at i = 2, deixados is 3. The four counters add up to veiculos.size(). A
            // stop asked during the last vehicle is not seen here, and interrompido stays false.
            r.deixados = static_cast<int>(veiculos.size() - i);
            r.interrompido = true;
            break;
        }
        m.vCodigoEquipamento = veiculos[i];
        // Only lines added from here on are judged; a red line of an earlier vehicle must not
        // count against this one.
        const std::size_t antes = m.linhasLog().size();
        m.executaBotao(Operacao::EnviaCarga);
        bool vermelha = false;
        for (std::size_t k = antes; k < m.linhasLog().size(); ++k) {
            vermelha = vermelha || m.linhasLog()[k].cor == Cor::Vermelho;
        }
        // No usable reply (or the database failed) is a fault to retry; a
        // reply that says no, or a vehicle the ERP does not have, is not.
        const bool semResposta = !m.vIdentificador.empty() && m.ultimaFalhaSemResposta();
        // An error other than the silent abort of a refused call.
        const bool erro =
            m.erroUltimaOperacao() && *m.erroUltimaOperacao() != AbortoSilencioso().what();
        if (!vermelha && !m.erroUltimaOperacao()) {
            ++r.enviados;
        } else if (semResposta || erro) {
            ++r.comFalha;
            // Without an error this branch was reached through semResposta, which requires a
            // non-empty vIdentificador, so the last fallback has text to show.
            falhas.emplace_back(veiculos[i],
                                !m.motivoUltimaFalha().empty()
                                    ? m.motivoUltimaFalha()
                                    : (erro ? *m.erroUltimaOperacao() : m.vIdentificador));
        } else {
            ++r.recusados;
        }
        andamento.avanca();
    }
    for (const auto& [veiculo, falha] : falhas) {
        // The fault goes in last, so a "%1" inside its text is not taken for a placeholder.
        m.exibirLog(QCoreApplication::translate("EnvioVeiculos", kFalhaEnvioVeiculo)
                        .arg(veiculo)
                        .arg(QString::fromStdString(falha))
                        .toStdString(),
                    Cor::Vermelho);
    }
    QString resumo = QCoreApplication::translate("EnvioVeiculos", kResumoEnvioVeiculos)
                         .arg(r.enviados)
                         .arg(r.recusados)
                         .arg(r.comFalha)
                         .arg(r.deixados);
    if (r.interrompido) {
        resumo += QLatin1Char(' ') +
                  QCoreApplication::translate("EnvioVeiculos", kEnvioVeiculosInterrompido);
    }
    m.exibirLog(resumo.toStdString(), r.interrompido ? Cor::Destaque : Cor::Preto);
    return r;
}

}  // namespace integracao
