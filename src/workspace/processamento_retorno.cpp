#include "workspace/processamento_retorno.h"

#include <QCoreApplication>
#include <QStringList>

#include <exception>
#include <optional>
#include <utility>

#include "import/cargas_retorno.h"
#include "import/importacao_visilog.h"
#include "monitoring/monitoramento_viagens.h"
#include "platform/db/query.h"
#include "platform/ui/recording_dialogs.h"
#include "workspace/layout_exportacao.h"

namespace integracao {

namespace {

// A parameter of the row (Null without a row).
platform::Value parametro(const platform::db::Query& q, std::string_view nome) {
    if (!q.active() || q.isEmpty() || !q.hasField(nome)) {
        return {};
    }
    return q.fieldByName(nome);
}

// The loads of the returns a Ravex run made that carry more than their
// vehicle holds, at the end of its log, which the planner reads.
void avisaAcimaDaCapacidadeRavex(platform::db::Connection& db, MonitoramentoViagens& m,
                                 ResultadoRetorno& r) {
    for (const std::int64_t idRetorno : r.retornosRavex) {
        for (const CargaDoRetorno& c : cargasAcimaDaCapacidade(db, idRetorno)) {
            r.acimaDaCapacidade.push_back(descreveAcimaDaCapacidade(c));
        }
    }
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

void processaRavex(ServicosRetorno& s, ResultadoRetorno& r) {
    if (!s.monitoramento) {
        return;
    }
    s.monitoramento([&s, &r](MonitoramentoViagens& m) {
        m.executaBotao(Operacao::ProcessaRetorno);
        const ResumoRetornoRavex& resumo = m.resumoRetornoRavex;
        r.retornosRavex = resumo.retornos;
        r.romaneiosRavex = static_cast<long long>(resumo.romaneios.size());
        r.interrompidoRavex = resumo.interrompido;
        // A run that ended early leaves its failure record.
        r.falhaRavex = !m.vJsonRetorno.empty() || !m.vIdentificador.empty();
        r.linhaVermelhaRavex = temLinhaVermelha(m);
        avisaAcimaDaCapacidadeRavex(s.db, m, r);
    });
}

void processaVisilog(ServicosRetorno& s, platform::ui::Dialogs& dialogos, const EntradaRetorno& e,
                     ResultadoRetorno& r) {
    std::string rotas =
        buscaRotasVisilog(s.http, enderecoVisilog(s.db), e.conta, e.dataInicial, e.dataFinal);
    if (semRotasVisilog(rotas)) {
        r.semRotas = true;
        dialogos.warning(QCoreApplication::translate("ImportacaoVisilog", kSemRotasVisilog));
        return;
    }
    EntradaVisilog entrada;
    entrada.arquivoJSon = std::move(rotas);
    entrada.empresa = e.empresa;
    entrada.fretePadrao = e.fretePadrao;
    static_cast<ResultadoImportacao&>(r) =
        ImportacaoVisilog(s.db, dialogos).processaRetorno(entrada);
}

void processaArquivo(ServicosRetorno& s, platform::ui::Dialogs& dialogos, const EntradaRetorno& e,
                     ResultadoRetorno& r) {
    EntradaImportacao entrada;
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
    e.codePage = std::move(codePage);
    e.fretePadrao = parametro(Q_Parametros, "FRETE_PADRAO").toString();
    e.conta = {parametro(Q_Parametros, "USUARIO_WS_VISILOG").toString(),
               parametro(Q_Parametros, "SENHA_WS_VISILOG").toString()};
    return e;
}

namespace {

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
    try {
        const int codigo = entrada.layout.value_or(0);
        if (codigo == kLayoutVisilog) {
            processaVisilog(servicos, dialogos, entrada, r);
        } else if (codigo == kLayoutRavex) {
            processaRavex(servicos, r);
        } else if (ofereceRetorno(entrada.layout) && entrada.arquivo) {
            processaArquivo(servicos, dialogos, entrada, r);
        }
        if (r.idRetorno > 0) {
            avisaAcimaDaCapacidade(servicos.db, dialogos, r);
        }
    } catch (...) {
        r.erro = std::current_exception();
    }
    r.mensagens = dialogos.calls();
    return r;
}

ResultadoExclusaoRetorno DesfazRetornoEmpresa(platform::db::Connection& db, std::int64_t empresa,
                                              CodigoLayout layout, std::int64_t idRetorno) {
    ResultadoExclusaoRetorno r;
    r.encontrado = empresaDoRetorno(db, idRetorno) == std::optional<std::int64_t>(empresa);
    if (!r.encontrado) {
        return r;
    }
    if (layout == kLayoutRavex) {
        r.recusadoRavex = true;
        return r;
    }
    r.desfazer = desfazRetorno(db, idRetorno);
    return r;
}

}  // namespace integracao
