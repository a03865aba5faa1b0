/*
 * Runs one "Gerar" request down one of two paths chosen by the layout code: sending the ticked
 * orders to the monitoring service, or checking customers and then writing export files. Both
 * paths fill the same result and store exceptions in its error pointer, so the entry point can
 * collect the shown messages whichever way a path ended. The send path judges its outcome from the
 * database, comparing the orders' integration rows before and after the send.
 */
#include "workspace/gerar_core.h"

#include <QCoreApplication>

#include <algorithm>
#include <set>
#include <utility>

#include "monitoring/monitoramento_viagens.h"
#include "platform/db/query.h"
#include "workspace/envio_monitoramento.h"

namespace integracao {

namespace {

// The ticked orders (key 1 of this connection's keyed value set) and
// whether each now has its integration row "E".
constexpr const char* kSqlPedidosEnviados =
    "select distinct c.numero as pedido, case when exists (select 1 from "
    "nimbo_ven.pedido_integracao p where p.sequencial_pedido = c.numero and "
    "p.situacao_integracao = 'E') then 1 else 0 end as enviado "
    "from nimbo.clausula_in c where c.chave = 1 order by 1";

// The ticked orders under key 1, each with whether its integration row is
// "E" now.
std::vector<std::pair<std::int64_t, bool>> pedidosMarcados(platform::db::Connection& db) {
    // Reads whatever key 1 holds at the moment of the call, so the two calls in enviaRavex are
    // comparable only while nothing rewrites that key between them. The query's ordering is what
    // puts the result lists in order number.
    platform::db::Query q(db);
    q.setSql(kSqlPedidosEnviados);
    q.open();
    std::vector<std::pair<std::int64_t, bool>> pedidos;
    for (q.first(); !q.eof(); q.next()) {
        pedidos.emplace_back(q.fieldByName("PEDIDO").toInt(),
                             q.fieldByName("ENVIADO").toInt() != 0);
    }
    return pedidos;
}

QString traduz(const char* texto) {
    // The context must match the one in the QT_TRANSLATE_NOOP declarations; otherwise Qt finds no
    // translation and returns the source text.
    return QCoreApplication::translate("ComandoGerar", texto);
}

void enviaRavex(ServicosGerar& s, const EntradaGerar& e, ResultadoGerar& r) {
    try {
        const int marcados = selecionaPedidosEnvio(s.db, s.dialogs, *e.lista);
        // As Gerar does: "Não" sends nothing and keeps the ticks.
        if (marcados == 0 || !s.dialogs.confirm(traduz(kConfirmaEnvio).arg(marcados))) {
            return;
        }
        // Read once the planner answered: an order another planner sent
        // meanwhile counts as skipped, not as sent by this run.
        const std::vector<std::pair<std::int64_t, bool>> antes = pedidosMarcados(s.db);
        // Set before the send starts, so a send that throws still gets its lists reloaded below.
        r.enviou = true;
        // The code below reads what this callback stores in r, so the service has to finish
        // running it before returning.
        s.monitoramento([&e, &r](MonitoramentoViagens& m) {
            // The log may already hold earlier lines: with 12 before the send and 15 after, only
            // the last 3 are copied.
            const std::size_t linhas = m.linhasLog().size();
            enviaPedidosMonitoramento(m, *e.lista);
            r.log.assign(m.linhasLog().begin() + static_cast<std::ptrdiff_t>(linhas),
                         m.linhasLog().end());
            // The first red line takes precedence; the operation's own error is used only when no
            // line was red.
            for (const LinhaLog& l : r.log) {
                if (l.cor == Cor::Vermelho) {
                    r.falhaEnvio = l.texto;
                    break;
                }
            }
            if (r.falhaEnvio.empty() && m.erroUltimaOperacao()) {
                r.falhaEnvio = *m.erroUltimaOperacao();
            }
            r.interrompido = m.cancelado();
        });
        std::set<std::int64_t> integrados;
        for (const auto& [pedido, enviado] : antes) {
            if (enviado) {
                integrados.insert(pedido);
            }
        }
        // The earlier state is tested first. If 101 had its "E" row before, 102 gained one and 103
        // has none, they land in already integrated, sent and not sent respectively.
        for (const auto& [pedido, enviado] : pedidosMarcados(s.db)) {
            (integrados.count(pedido) > 0 ? r.pedidosJaIntegrados
             : enviado                    ? r.pedidosEnviados
                                          : r.pedidosNaoEnviados)
                .push_back(pedido);
        }
        // a stop asked once every order was sent stopped nothing
        r.interrompido = r.interrompido && !r.pedidosNaoEnviados.empty();
    } catch (...) {
        // An exception before the classification leaves the three order lists empty.
        r.erro = std::current_exception();
    }
    // The planner sees what moved to "Enviados", also after a failed send.
    if (r.enviou && s.recarregaListas) {
        try {
            s.recarregaListas();
        } catch (...) {
            // A reload failure must not replace the send's error, which is the cause worth
            // showing.
            if (!r.erro) {
                r.erro = std::current_exception();
            }
        }
    }
    // With an error pending the caller shows that instead, so no closing count appears.
    if (r.enviou && !r.erro) {
        const QString texto = traduz(kResultadoEnvio)
                                  .arg(static_cast<qulonglong>(r.pedidosEnviados.size()))
                                  .arg(static_cast<qulonglong>(r.pedidosJaIntegrados.size()))
                                  .arg(static_cast<qulonglong>(r.pedidosNaoEnviados.size()));
        if (r.pedidosNaoEnviados.empty() && r.falhaEnvio.empty()) {
            s.dialogs.information(texto);
        } else {
            s.dialogs.warning(texto);
        }
    }
}

void exporta(ServicosGerar& s, const EntradaGerar& e, ResultadoGerar& r) {
    const bool pendentes = e.tipo == TipoLista::Pendentes;
    if (pendentes) {
        try {
            r.consultaSefaz = s.consultaSefaz
                                  ? s.consultaSefaz(*e.lista, e.opcoesSefaz)
                                  : consultaClientesSefaz(s.db, s.http, *e.lista, e.opcoesSefaz);
        } catch (...) {
            // Returning here keeps unchecked customers' orders out of the export.
            r.erro = std::current_exception();
            return;
        }
        // Leaves the export result at its defaults: unconfirmed, with no files and no error.
        if (e.paraSeConsultaInterrompida && r.consultaSefaz.interrompida) {
            return;
        }
    }
    EntradaGeracao g;
    g.aba = pendentes ? AbaGeracao::Pendentes : AbaGeracao::Enviados;
    g.layout = e.layout;
    g.pasta = e.pasta;
    g.empresa = e.empresa;
    g.lista = e.lista;
    g.linhas = e.linhas;
    r.geracao =
        GeracaoRemessa(ServicosGeracao{s.db, s.dialogs, s.progresso, e.codePage, s.recarregaListas},
                       std::move(g))
            .executa();
    // Moving the error leaves a single owner, so the caller cannot show it twice.
    r.erro = std::exchange(r.geracao.erro, nullptr);
    // A run the planner declined (or that stopped before asking) wrote
    // nothing: the list stays as it is, ticks included.
    if (!r.erro && pendentes && r.geracao.confirmado && s.recarregaListas) {
        try {
            s.recarregaListas();
        } catch (...) {
            r.erro = std::current_exception();
        }
    }
}

}  // namespace

void EntradaGerar::aplicaConfiguracao(const ConfiguracaoModulo& config) {
    codePage = config.codePage;
    opcoesSefaz.simultaneas = config.consultasSefazSimultaneas;
    opcoesSefaz.tempoLimiteMs = config.tempoLimiteSefazMs;
}

bool ResultadoGerar::falhou() const {
    // An incomplete send without a failure text still counts, because its closing message is a
    // warning.
    return erro || geracao.falhou() || !falhaEnvio.empty() ||
           std::any_of(mensagens.begin(), mensagens.end(),
                       platform::ui::RecordingDialogs::isFailure);
}

ResultadoGerar executaGerar(ServicosGerar servicos, const EntradaGerar& entrada) {
    // Every message of the run is kept for the result.
    platform::ui::RecordingDialogs dialogos(servicos.dialogs);
    // Rebuilt so that both paths talk to the recorder rather than the caller's dialogs; a message
    // sent around it would be absent from the result.
    ServicosGerar s{servicos.db,
                    dialogos,
                    servicos.progresso,
                    servicos.http,
                    std::move(servicos.monitoramento),
                    std::move(servicos.consultaSefaz),
                    std::move(servicos.recarregaListas)};
    ResultadoGerar r;
    if (entrada.layout == kLayoutRavex) {
        enviaRavex(s, entrada, r);
    } else {
        exporta(s, entrada, r);
    }
    r.mensagens = dialogos.calls();
    return r;
}

}  // namespace integracao
