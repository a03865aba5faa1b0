/*
 * Sends a layout 4 company's ticked orders or vehicles through a MonitoramentoViagens that the
 * caller supplies. Orders travel by way of the database: selecionaPedidosEnvio fills key 1, and
 * enviaPedidosMonitoramento then starts the send without passing the numbers. Vehicles are
 * collected in memory and handed over directly.
 */
#include "workspace/envio_monitoramento.h"

#include <QCoreApplication>

#include <cstdint>
#include <vector>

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
    // This walks the list with first() and next(), so its current row moves; a ticked order number
    // beyond 32 bits throws std::range_error.
    const int marcados = GeracaoRemessa::SelecionaPedidosClausula(db, Q_Pedidos);
    if (marcados < 1) {
        dialogs.warning(QCoreApplication::translate("ComandoGerar", kSelecioneUmPedidoEnvio));
        return 0;
    }
    return marcados;
}

void enviaPedidosMonitoramento(MonitoramentoViagens& monitoramento,
                               const platform::db::Query& Q_Pedidos) {
    // A closed or empty list leaves vSequencialPedido as it was, and the operation still runs.
    if (Q_Pedidos.active() && !Q_Pedidos.isEmpty()) {
        monitoramento.vSequencialPedido = Q_Pedidos.fieldByName("SEQUENCIAL_PEDIDO").toDouble();
    }
    monitoramento.executaBotao(Operacao::EnviaPedido);
}

ResumoEnvioVeiculos enviaVeiculosMonitoramento(MonitoramentoViagens& monitoramento,
                                               const platform::db::Query& qryVeiculos) {
    std::vector<std::int64_t> veiculos;
    if (qryVeiculos.active()) {
        const int marca = qryVeiculos.fieldIndex("SELECIONADO");
        const int codigo = qryVeiculos.fieldIndex("CODIGO");
        // Rows are read by index, without first() or next(): ticks 1, 0, 1 collect the first and
        // third CODIGO.
        for (int linha = 0; linha < qryVeiculos.recordCount(); ++linha) {
            if (qryVeiculos.value(linha, marca).toInt() == 1) {
                veiculos.push_back(qryVeiculos.value(linha, codigo).toInt());
            }
        }
    }
    return enviaVeiculosRavex(monitoramento, veiculos);
}

}  // namespace integracao
