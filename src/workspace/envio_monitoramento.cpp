#include "workspace/envio_monitoramento.h"

#include <QCoreApplication>

#include "monitoring/monitoramento_viagens.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"
#include "workspace/geracao_remessa.h"

namespace integracao {

bool temLinhaVermelha(const MonitoramentoViagens& monitoramento) {
    for (const LinhaLog& l : monitoramento.linhasLog()) {
        if (l.cor == Cor::Vermelho) {
            return true;
        }
    }
    return false;
}

int selecionaPedidosEnvio(platform::db::Connection& db, platform::ui::Dialogs& dialogs,
                          platform::db::Query& Q_Pedidos) {
    const int marcados = GeracaoRemessa::SelecionaPedidosClausula(db, Q_Pedidos);
    if (marcados < 1) {
        dialogs.warning(QCoreApplication::translate("ComandoGerar", kSelecioneUmPedidoEnvio));
        return 0;
    }
    return marcados;
}

void enviaPedidosMonitoramento(MonitoramentoViagens& monitoramento,
                               const platform::db::Query& Q_Pedidos) {
    if (Q_Pedidos.active() && !Q_Pedidos.isEmpty()) {
        monitoramento.vSequencialPedido = Q_Pedidos.fieldByName("SEQUENCIAL_PEDIDO").toDouble();
    }
    monitoramento.executaBotao(Operacao::EnviaPedido);
}

int enviaVeiculosMonitoramento(MonitoramentoViagens& monitoramento,
                               const platform::db::Query& qryVeiculos) {
    if (!qryVeiculos.active()) {
        return 0;
    }
    const int marca = qryVeiculos.fieldIndex("SELECIONADO");
    const int codigo = qryVeiculos.fieldIndex("CODIGO");
    int enviados = 0;
    for (int linha = 0; linha < qryVeiculos.recordCount(); ++linha) {
        if (qryVeiculos.value(linha, marca).toInt() != 1) {
            continue;
        }
        monitoramento.vCodigoEquipamento = qryVeiculos.value(linha, codigo).toInt();
        monitoramento.executaBotao(Operacao::EnviaCarga);
        ++enviados;
    }
    return enviados;
}

}  // namespace integracao
