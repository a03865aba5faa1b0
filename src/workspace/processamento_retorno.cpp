/*
 * Turns one request to process a return into an import, a closing message and a result that the
 * caller can read without any window. The layout code picks the path: routes fetched from a web
 * service, a monitoring run, or a file. The first and last share the importer's result and
 * fechaImportacao, while the Ravex path counts and reports by itself. ResultadoRetorno is filled
 * step by step along the way, so the closing message has to come after the import, and the
 * capacity warning after both. An error at any step is kept in the result instead of leaving the
 * function. Undoing a return is a separate entry that checks the return's company first.
 */
#include "workspace/processamento_retorno.h"

#include <QCoreApplication>
#include <QStringList>

#include <exception>
#include <optional>
#include <set>
#include <utility>

#include "import/cargas_retorno.h"
#include "import/importacao_visilog.h"
#include "monitoring/monitoramento_viagens.h"
#include "platform/core/andamento.h"
#include "platform/db/query.h"
#include "platform/ui/recording_dialogs.h"
#include "workspace/layout_exportacao.h"

namespace integracao {

namespace {

// A parameter of the row (Null without a row).
platform::Value parametro(const platform::db::Query& q, std::string_view nome) {
    // A closed query, an empty one and a missing column all give Null, so the caller reads an
    // unset parameter the same way in each case.
    if (!q.active() || q.isEmpty() || !q.hasField(nome)) {
        return {};
    }
    return q.fieldByName(nome);
}

// The context has to be the one the texts are marked with in QT_TRANSLATE_NOOP, or the translation
// is not found and the source text is shown.
QString traduz(const char* texto) {
    return QCoreApplication::translate("ProcessaRetorno", texto);
}

// The routes a Ravex run imported (a return each, ids in RETORNOS): the
// orders linked and the orders refused.
constexpr const char* kSqlResumoRavex =
    "WITH NOVOS AS (SELECT UNNEST(CAST(:RETORNOS AS BIGINT[])) AS ID)\n"
    "SELECT (SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO P JOIN NOVOS N\n"
    "            ON P.ID_RETORNO_ROTEIRIZADOR = N.ID) AS PEDIDOS,\n"
    "       (SELECT COUNT(DISTINCT I.SEQUENCIAL_PEDIDO)\n"
    "          FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS I JOIN NOVOS N\n"
    "            ON I.ID_RETORNO_ROTEIRIZADOR = N.ID\n"
    "         WHERE I.SEQUENCIAL_PEDIDO <> 0) AS RECUSADOS";

// The loads of the returns a Ravex run made that carry more than their
// vehicle holds, at the end of its log, which the planner reads.
void avisaAcimaDaCapacidadeRavex(platform::db::Connection& db, MonitoramentoViagens& m,
                                 ResultadoRetorno& r) {
    for (const std::int64_t idRetorno : r.retornosRavex) {
        for (const CargaDoRetorno& c : cargasAcimaDaCapacidade(db, idRetorno)) {
            r.acimaDaCapacidade.push_back(descreveAcimaDaCapacidade(c));
        }
    }
    // With no load to name, the heading must not go into the log either.
    if (r.acimaDaCapacidade.empty()) {
        return;
    }
    m.exibirLog(QCoreApplication::translate(
                    "ProcessaRetorno",
                    "Atenção! %1 romaneio(s) desta importação levam mais do que o veículo "
                    "comporta (nada foi recusado: a decisão é do planejador):")
                    .arg(r.acimaDaCapacidade.size())
                    .toStdString(),
                Cor::Destaque);
    for (const QString& linha : r.acimaDaCapacidade) {
        m.exibirLog(linha.toStdString(), Cor::Destaque);
    }
}

void processaRavex(ServicosRetorno& s, platform::ui::Dialogs& dialogos, ResultadoRetorno& r) {
    // Without a runner the result stays at its defaults and no message is shown.
    if (!s.monitoramento) {
        return;
    }
    // The callback fills r, and the query below reads r.retornosRavex, so the runner has to have
    // called it by the time this call returns.
    s.monitoramento([&s, &r](MonitoramentoViagens& m) {
        m.executaBotao(Operacao::ProcessaRetorno);
        const ResumoRetornoRavex& resumo = m.resumoRetornoRavex;
        r.retornosRavex = resumo.retornos;
        r.romaneiosRavex = static_cast<long long>(resumo.romaneios.size());
        r.interrompidoRavex = resumo.interrompido;
        // A run that ended early leaves its failure record.
        r.falhaRavex = !m.vJsonRetorno.empty() || !m.vIdentificador.empty();
        // Read before the capacity lines are added to the log, so that they have no part in
        // whether the run ends in a warning.
        r.linhaVermelhaRavex = temLinhaVermelha(m);
        avisaAcimaDaCapacidadeRavex(s.db, m, r);
    });
    platform::db::Query q(s.db, "qryResumoRavex");
    q.setSql(kSqlResumoRavex);
    // Both columns are counts in a SELECT without a FROM, so there is one row to read whatever the
    // list holds. An order with three inconsistencies counts once among the refused.
    q.setParam("RETORNOS", platform::Value(platform::db::arrayLiteral(r.retornosRavex)));
    q.open();
    r.rotasRavex = static_cast<long long>(r.retornosRavex.size());
    r.pedidosVinculados = q.fieldByName("PEDIDOS").toInt();
    r.pedidosRecusados = q.fieldByName("RECUSADOS").toInt();
    const QString texto = traduz(kRetornoRavex)
                              .arg(r.rotasRavex)
                              .arg(r.romaneiosRavex)
                              .arg(r.pedidosVinculados)
                              .arg(r.pedidosRecusados);
    // The text is the same either way and only the kind of dialog changes: a run stopped by the
    // planner warns even with no order refused.
    if (r.falhaRavex || r.linhaVermelhaRavex || r.interrompidoRavex) {
        dialogos.warning(texto);
    } else {
        dialogos.information(texto);
    }
}

// Shows the run's counters while it lives (also while the service is asked).
class VistaEmCurso {
public:
    // The view is kept only when there are counters, because following them dereferences the
    // pointer. The counters are started before the view follows them, and are started even when
    // there is no view.
    VistaEmCurso(platform::Andamento* andamento, platform::VistaAndamento* vista)
        : vista_(andamento != nullptr ? vista : nullptr) {
        if (andamento != nullptr) {
            andamento->inicia(0);
        }
        if (vista_ != nullptr) {
            vista_->acompanha(*andamento);
        }
    }
    // Closes the view on every way out of the scope, an early return or an exception included.
    ~VistaEmCurso() {
        if (vista_ != nullptr) {
            vista_->encerra();
        }
    }
    VistaEmCurso(const VistaEmCurso&) = delete;
    VistaEmCurso& operator=(const VistaEmCurso&) = delete;

private:
    platform::VistaAndamento* vista_;
};

void processaVisilog(ServicosRetorno& s, platform::ui::Dialogs& dialogos, const EntradaRetorno& e,
                     ResultadoRetorno& r) {
    // Declared first so that it covers both the request to the service and the import. It ends
    // with this function, before fechaImportacao shows the closing message.
    const VistaEmCurso vista(s.andamento, s.vista);
    std::string rotas =
        buscaRotasVisilog(s.http, enderecoVisilog(s.db), e.conta, e.dataInicial, e.dataFinal);
    // Tested before the text is moved into the importer's input. ProcessaRetorno reads semRotas to
    // skip the closing message, since this warning already ends the run.
    if (semRotasVisilog(rotas)) {
        r.semRotas = true;
        dialogos.warning(QCoreApplication::translate("ImportacaoVisilog", kSemRotasVisilog));
        return;
    }
    EntradaVisilog entrada;
    entrada.arquivoJSon = std::move(rotas);
    entrada.empresa = e.empresa;
    entrada.fretePadrao = e.fretePadrao;
    entrada.andamento = s.andamento;
    entrada.vista = s.andamento != nullptr ? s.vista : nullptr;
    // Assigns only the base part of r: the fields that ResultadoRetorno adds keep their values.
    static_cast<ResultadoImportacao&>(r) =
        ImportacaoVisilog(s.db, dialogos).processaRetorno(entrada);
}

void processaArquivo(ServicosRetorno& s, platform::ui::Dialogs& dialogos, const EntradaRetorno& e,
                     ResultadoRetorno& r) {
    EntradaImportacao entrada;
    // Dereferenced without a check: ProcessaRetorno calls this function only when the layout is
    // present.
    entrada.layout = *e.arquivo;
    entrada.caminho = e.caminho;
    entrada.empresa = e.empresa;
    entrada.idTipoDespesaPedagio = e.idTipoDespesaPedagio;
    entrada.fretePadrao = e.fretePadrao;
    entrada.codePage = e.codePage;
    static_cast<ResultadoImportacao&>(r) =
        ImportacaoRetorno(s.db, dialogos).processaRetorno(entrada);
}

}  // namespace

EntradaRetorno EntradaRetornoEmpresa(const platform::db::Query& Q_Parametros, std::int64_t empresa,
                                     std::string codePage) {
    EntradaRetorno e;
    e.empresa = empresa;
    e.layout = codigoLayout(Q_Parametros);
    e.arquivo = layoutArquivoRetorno(Q_Parametros);
    e.idTipoDespesaPedagio = parametro(Q_Parametros, "ID_TIPO_DESPESA_PEDAGIO").toDouble();
    // Replaces the struct's default code page even when the argument is empty.
    e.codePage = std::move(codePage);
    e.fretePadrao = parametro(Q_Parametros, "FRETE_PADRAO").toString();
    e.conta = {parametro(Q_Parametros, "USUARIO_WS_VISILOG").toString(),
               parametro(Q_Parametros, "SENHA_WS_VISILOG").toString()};
    return e;
}

namespace {

// The closing message of a file or Visilog import that went through or
// found inconsistencies, in numbers, instead of the importer's own (held
// back): the return, its loads, the orders linked and the orders refused.
// An import that failed has said why.
void fechaImportacao(platform::db::Connection& db, platform::ui::Dialogs& dialogos,
                     ResultadoRetorno& r) {
    if (r.fim == ResultadoImportacao::Fim::Falhou) {
        return;
    }
    // A stop after some routes were imported leaves a return id, and goes on to the counts below.
    if (r.interrompido && r.idRetorno == 0) {
        return;  // stopped before its first route: its summary said so
    }
    // A set, because one order can have several inconsistencies. Entries for orders 10, 10, 0 and
    // 12 give 2 refused orders and 1 inconsistency without an order.
    std::set<std::int64_t> recusados;
    long long semPedido = 0;
    for (const InconsistenciaRetorno& i : r.inconsistencias) {
        if (i.pedido != 0) {
            recusados.insert(i.pedido);
        } else {
            ++semPedido;
        }
    }
    r.pedidosRecusados = static_cast<long long>(recusados.size());
    QString texto;
    if (r.idRetorno > 0) {
        platform::db::Query q(db, "qryPedidosRetorno");
        q.setSql(
            "SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO\n"
            " WHERE ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR");
        q.setParam("ID_RETORNO_ROTEIRIZADOR", platform::Value(static_cast<long long>(r.idRetorno)));
        q.open();
        r.pedidosVinculados = q.field(0).toInt();
        // The text with refusals has a fourth marker and the plain one has three, so the fourth
        // number is filled in only under the same condition that chose the text.
        texto = traduz(r.pedidosRecusados > 0 ? kRetornoImportadoComRecusas : kRetornoImportado)
                    .arg(r.idRetorno)
                    .arg(static_cast<long long>(r.romaneios.size()))
                    .arg(r.pedidosVinculados);
        if (r.pedidosRecusados > 0) {
            texto = texto.arg(r.pedidosRecusados);
        }
    } else {
        // The count can be 0 here: a lone vehicle inconsistency gives 0 refused orders, and the
        // line added below accounts for it.
        texto = traduz(kRetornoNaoImportado).arg(r.pedidosRecusados);
    }
    if (semPedido > 0) {
        texto += QLatin1Char('\n') + traduz(kInconsistenciasSemPedido).arg(semPedido);
    }
    if (r.importado()) {
        dialogos.information(texto);
    } else {
        dialogos.error(texto + QStringLiteral("\n\n") +
                       QCoreApplication::translate("ImportacaoRetorno", kComInconsistencias));
    }
}

// The importers' closing messages, which fechaImportacao says again in
// numbers.
bool fechamentoDoImportador(platform::ui::DialogKind kind, const QString& texto) {
    using platform::ui::DialogKind;
    // The whole translated text and the kind must both match, so context and constant have to stay
    // those the importer uses. Any other message of the importer goes through.
    return (kind == DialogKind::Information &&
            texto == QCoreApplication::translate("ImportacaoRetorno", kImportado)) ||
           (kind == DialogKind::Error &&
            texto == QCoreApplication::translate("ImportacaoRetorno", kComInconsistencias));
}

// The loads of the import that carry more than their vehicle holds: a
// warning that names each, after the import's own closing message.
void avisaAcimaDaCapacidade(platform::db::Connection& db, platform::ui::Dialogs& dialogos,
                            ResultadoRetorno& r) {
    QStringList linhas;
    for (const CargaDoRetorno& c : cargasAcimaDaCapacidade(db, r.idRetorno)) {
        r.acimaDaCapacidade.push_back(descreveAcimaDaCapacidade(c));
        linhas << r.acimaDaCapacidade.back();
    }
    if (linhas.isEmpty()) {
        return;
    }
    dialogos.warning(
        QCoreApplication::translate(
            "ProcessaRetorno",
            "Atenção! %1 romaneio(s) do retorno %2 levam mais do que o veículo comporta (nada "
            "foi recusado: a decisão é do planejador):")
            .arg(linhas.size())
            .arg(r.idRetorno) +
        QLatin1Char('\n') + linhas.join(QLatin1Char('\n')));
}

}  // namespace

ResultadoRetorno ProcessaRetorno(ServicosRetorno& servicos, const EntradaRetorno& entrada) {
    ResultadoRetorno r;
    platform::ui::RecordingDialogs dialogos(servicos.dialogs);
    // Built on top of the recorder: what the importer says passes the filter first, then is
    // recorded and shown. The closing messages of this file go straight to the recorder.
    platform::ui::FilteringDialogs importador(dialogos, fechamentoDoImportador);
    try {
        // A missing layout becomes 0, which is neither the Visilog code (2) nor the Ravex code
        // (4).
        const int codigo = entrada.layout.value_or(0);
        if (codigo == kLayoutVisilog) {
            processaVisilog(servicos, importador, entrada, r);
            if (!r.semRotas) {
                fechaImportacao(servicos.db, dialogos, r);
            }
        } else if (codigo == kLayoutRavex) {
            processaRavex(servicos, dialogos, r);
        } else if (ofereceRetorno(entrada.layout) && entrada.arquivo) {
            processaArquivo(servicos, importador, entrada, r);
            fechaImportacao(servicos.db, dialogos, r);
        }
        // processaRavex does not set idRetorno: its loads over capacity are already in the run's
        // log.
        if (r.idRetorno > 0) {
            avisaAcimaDaCapacidade(servicos.db, dialogos, r);
        }
    } catch (...) {
        // What the run had put in r before the error stays there, and the messages shown until
        // then are still collected below.
        r.erro = std::current_exception();
    }
    r.mensagens = dialogos.calls();
    return r;
}

ResultadoExclusaoRetorno DesfazRetornoEmpresa(platform::db::Connection& db, std::int64_t empresa,
                                              CodigoLayout layout, std::int64_t idRetorno) {
    ResultadoExclusaoRetorno r;
    // A return that does not exist gives an empty optional, which never equals one holding a
    // company, so it ends like a return of another company.
    r.encontrado = empresaDoRetorno(db, idRetorno) == std::optional<std::int64_t>(empresa);
    if (!r.encontrado) {
        return r;
    }
    // Tested after the company, so a refusal for this layout also says the return was found. An
    // absent layout does not compare equal and goes on to the undo.
    if (layout == kLayoutRavex) {
        r.recusadoRavex = true;
        return r;
    }
    r.desfazer = desfazRetorno(db, idRetorno);
    return r;
}

}  // namespace integracao
