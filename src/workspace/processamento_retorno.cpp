#include "workspace/processamento_retorno.h"

#include <QCoreApplication>
#include <QStringList>

#include <exception>
#include <optional>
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
    if (!q.active() || q.isEmpty() || !q.hasField(nome)) {
        return {};
    }
    return q.fieldByName(nome);
}

// The company's loads that carry a Ravex route.
long long cargasRavex(platform::db::Connection& db, std::int64_t empresa) {
    platform::db::Query q(db, "qryCargasRavex");
    q.setSql(
        "SELECT COUNT(*) FROM NIMBO_VEN.ROMANEIO R WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "   AND R.ID_INTEGRACAO_RAVEX IS NOT NULL");
    q.setParam("CODIGO_EMPRESA", platform::Value(static_cast<long long>(empresa)));
    q.open();
    return q.field(0).toInt();
}

void processaRavex(ServicosRetorno& s, const EntradaRetorno& e, ResultadoRetorno& r) {
    if (!s.monitoramento) {
        return;
    }
    const long long antes = cargasRavex(s.db, e.empresa);
    s.monitoramento([&r](MonitoramentoViagens& m) {
        m.executaBotao(Operacao::ProcessaRetorno);
        // A run that ended early leaves its failure record.
        r.falhaRavex = !m.vJsonRetorno.empty() || !m.vIdentificador.empty();
        r.linhaVermelhaRavex = temLinhaVermelha(m);
    });
    r.romaneiosRavex = cargasRavex(s.db, e.empresa) - antes;
}

// Shows the run's counters while it lives (also while the service is asked).
class VistaEmCurso {
public:
    VistaEmCurso(platform::Andamento* andamento, platform::VistaAndamento* vista)
        : vista_(andamento != nullptr ? vista : nullptr) {
        if (andamento != nullptr) {
            andamento->inicia(0);
        }
        if (vista_ != nullptr) {
            vista_->acompanha(*andamento);
        }
    }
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
    const VistaEmCurso vista(s.andamento, s.vista);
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
    entrada.andamento = s.andamento;
    entrada.vista = s.andamento != nullptr ? s.vista : nullptr;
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
            processaRavex(servicos, entrada, r);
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
