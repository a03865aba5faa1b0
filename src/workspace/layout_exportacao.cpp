/*
 * Turns a company's layout code into what the workspace offers for it: the window title, whether
 * route returns and the initial load are available, and how a returned route file is laid out. The
 * functions keep no state and read an absent code as 0. The first three take the code itself,
 * while the last reads it from the parameter row, since two more fields of that row can change its
 * answer.
 */
#include "workspace/layout_exportacao.h"

#include <QCoreApplication>

#include "platform/db/query.h"

namespace integracao {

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
    // Rests on the codes from Visilog to Roadnet being consecutive, 2 to 5: an absent code becomes
    // 0 and is refused, 2 is accepted.
    return c >= kLayoutVisilog && c <= kLayoutRoadnet;
}

bool ofereceCargaInicial(CodigoLayout codigo) {
    const int c = codigo.value_or(0);
    // Starts one code later than the returns do: code 2 has returns but no initial load, 3 has
    // both.
    return c >= kLayoutPathFind && c <= kLayoutRoadnet;
}

std::optional<LayoutRetorno> layoutArquivoRetorno(const platform::db::Query& parametros) {
    switch (codigoLayout(parametros).value_or(0)) {
        case kLayoutPathFind: {
            // Both conditions must hold; with the flag at 1 and any text other than exactly "P",
            // the plain PathFind layout is used.
            const bool monitoramento =
                parametros.fieldByName("UTILIZA_MONITORAMENTO_VIAGEM").toInt() == 1 &&
                parametros.fieldByName("LAYOUT_INTEGRACAO").toString() == "P";
            return monitoramento ? LayoutRetorno::PathFindMonitoramento : LayoutRetorno::PathFind;
        }
        case kLayoutRoadnet:
            return LayoutRetorno::Roadnet;
        default:
            // Codes 2 and 4 also end here although ofereceRetorno accepts them, so a caller must
            // handle an empty result even where returns are offered.
            return std::nullopt;
    }
}

}  // namespace integracao
