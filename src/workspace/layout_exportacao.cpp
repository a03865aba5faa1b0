#include "workspace/layout_exportacao.h"

#include <QCoreApplication>

#include "platform/db/query.h"

namespace integracao {

CodigoLayout codigoLayout(const platform::db::Query& parametros) {
    if (!parametros.active() || parametros.isEmpty()) {
        return std::nullopt;
    }
    const platform::Value v = parametros.fieldByName("LAYOUT_EXPORTACAO_DADOS");
    if (v.isNull()) {
        return std::nullopt;
    }
    return static_cast<int>(v.toInt());
}

QString tituloLayout(CodigoLayout codigo) {
    switch (codigo.value_or(0)) {
        case kLayoutGenerico:
            return QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao",
                                               "Integração Pedidos Roteirizador");
        case kLayoutVisilog:
            return QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao",
                                               "Integração Pedidos - Visilog");
        case kLayoutPathFind:
            return QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao",
                                               "Integração Pedidos Pathfind");
        case kLayoutRavex:
            return QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao",
                                               "Integração Pedidos Ravex 2.0");
        case kLayoutRoadnet:
            return QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao",
                                               "Integração Pedidos Roadnet");
        default:
            return {};
    }
}

bool ofereceRetorno(CodigoLayout codigo) {
    const int c = codigo.value_or(0);
    return c >= kLayoutVisilog && c <= kLayoutRoadnet;
}

bool ofereceCargaInicial(CodigoLayout codigo) {
    const int c = codigo.value_or(0);
    return c >= kLayoutPathFind && c <= kLayoutRoadnet;
}

}  // namespace integracao
