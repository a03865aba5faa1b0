// retorno: a route return imported as "Processar Retorno" does: a file, the
// routes of a period from the Visilog service, or the routes a Ravex company
// had planned.

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <utility>

#include "argumentos.h"
#include "comandos.h"
#include "comum.h"
#include "dialogos_terminal.h"
#include "import/importacao_retorno.h"
#include "import/importacao_visilog.h"
#include "import/servico_visilog.h"
#include "monitoring/monitoramento_viagens.h"
#include "workspace/layout_exportacao.h"

namespace cli {

namespace {

// One line "pedido;placa;mensagem" per inconsistency of an import, the
// message on one line.
void imprimeInconsistencias(const integracao::ResultadoImportacao& r) {
    for (const auto& i : r.inconsistencias) {
        std::string mensagem = i.descricao;
        std::replace(mensagem.begin(), mensagem.end(), '\n', ' ');
        std::replace(mensagem.begin(), mensagem.end(), '\r', ' ');
        std::printf("%lld;%s;%s\n", static_cast<long long>(i.pedido), i.placa.c_str(),
                    mensagem.c_str());
    }
}

// Imports a route-return file as "Processar Retorno" does for the company's
// layout: PathFind (3, in the monitoring layout when the company's trips are
// monitored by PathFind) or Roadnet (5). Exit 0: imported ("retorno ID" on
// standard output); 1: refused for inconsistencies (one line
// "pedido;placa;mensagem" each); 3: the import failed (the error on standard
// error); 2: bad arguments.
int retorno(Connection& db, long long empresa, const std::string& arquivo) {
    Query parametros(db, "Q_Parametros");
    abreEmpresa(db, empresa, parametros);
    if (parametros.isEmpty()) {
        std::fprintf(stderr, "a empresa %lld não tem parâmetros de vendas\n", empresa);
        return 2;
    }
    integracao::EntradaImportacao entrada;
    const std::optional<integracao::LayoutRetorno> layout =
        integracao::layoutArquivoRetorno(parametros);
    if (!layout) {
        std::fprintf(
            stderr,
            "a empresa %lld usa o layout %lld, que não traz retorno em arquivo "
            "(só 3, PathFind, e 5, Roadnet)\n",
            empresa,
            static_cast<long long>(parametros.fieldByName("LAYOUT_EXPORTACAO_DADOS").toInt()));
        return 2;
    }
    entrada.layout = *layout;
    entrada.caminho = arquivo;
    entrada.empresa = empresa;
    entrada.idTipoDespesaPedagio = parametros.fieldByName("ID_TIPO_DESPESA_PEDAGIO").toDouble();
    entrada.fretePadrao = parametros.fieldByName("FRETE_PADRAO").toString();
    entrada.codePage = integracao::ConfiguracaoModulo::carrega().codePage;

    DialogosTerminal dialogos;
    const integracao::ResultadoImportacao r =
        integracao::ImportacaoRetorno(db, dialogos).processaRetorno(entrada);
    if (r.erro) {
        escreveErro(r.erro);
        return 3;
    }
    if (r.resultado > 0) {
        std::printf("retorno %.0f\n", r.resultado);
        return 0;
    }
    if (r.resultado == 0) {
        imprimeInconsistencias(r);
        return 1;
    }
    return 3;
}

// The routes of a period from the Visilog route service of a layout-2
// company, imported as "Processar Retorno" does. Exit 0: everything imported
// ("retorno ID"), or no route in the period (the message on standard
// error); 1: some orders were not ("retorno ID" of what passed, then one line
// "pedido;placa;mensagem" per stored inconsistency); 3: the service or the
// import failed (the error on standard error; routes written before a
// failure stay, and the message names their return); 2: bad arguments.
int retornoVisilog(Connection& db, long long empresa, const QDate& de, const QDate& ate) {
    Query parametros(db, "Q_Parametros");
    abreEmpresa(db, empresa, parametros);
    if (parametros.isEmpty()) {
        std::fprintf(stderr, "a empresa %lld não tem parâmetros de vendas\n", empresa);
        return 2;
    }
    const long long layout = parametros.fieldByName("LAYOUT_EXPORTACAO_DADOS").toInt();
    if (layout != integracao::kLayoutVisilog) {
        std::fprintf(stderr,
                     "--de/--ate: a empresa %lld usa o layout %lld; as rotas de um período vêm do "
                     "serviço Visilog (layout 2)\n",
                     empresa, layout);
        return 2;
    }
    const integracao::ContaVisilog conta{parametros.fieldByName("USUARIO_WS_VISILOG").toString(),
                                         parametros.fieldByName("SENHA_WS_VISILOG").toString()};
    const QString formato = QStringLiteral("dd/MM/yyyy");
    std::string rotas;
    try {
        const auto http = integracao::ConfiguracaoModulo::carrega().clienteHttp();
        rotas = integracao::buscaRotasVisilog(*http, integracao::enderecoVisilog(db), conta,
                                              de.toString(formato).toStdString(),
                                              ate.toString(formato).toStdString());
    } catch (const integracao::ErroServicoVisilog& e) {
        std::fprintf(stderr, "erro: %s\n", e.what());
        return 3;
    }
    if (integracao::semRotasVisilog(rotas)) {
        std::fprintf(stderr, "aviso: %s\n",
                     QCoreApplication::translate("ImportacaoVisilog", integracao::kSemRotasVisilog)
                         .toUtf8()
                         .constData());
        return 0;
    }
    integracao::EntradaVisilog entrada;
    entrada.arquivoJSon = std::move(rotas);
    entrada.empresa = empresa;
    entrada.fretePadrao = parametros.fieldByName("FRETE_PADRAO").toString();
    DialogosTerminal dialogos;
    const integracao::ResultadoImportacao r =
        integracao::ImportacaoVisilog(db, dialogos).processaRetorno(entrada);
    if (r.erro) {
        escreveErro(r.erro);
        return 3;
    }
    if (r.resultado < 0) {
        return 3;
    }
    std::printf("retorno %lld\n", static_cast<long long>(r.idRetorno));
    if (r.resultado > 0) {
        return 0;
    }
    imprimeInconsistencias(r);
    return 1;
}

// The routes a Ravex company (layout 4) had planned, brought back as
// "Processar Retorno" does, through the monitoring core with the module's
// chains: its log on standard output, one "[cor] texto" line each, and the
// loads made on standard error. Exit 0: every route of the window imported
// whole (or none there); 1: an order was refused (the route went without it,
// which is an inconsistency of its return) or a route could not be imported
// (an unknown plate; the window is asked for again by the next run), the red
// lines say which; 3: the run failed (a request, the registry, the pointer);
// 2 (ErroDeUso): a company of another layout.
int retornoRavex(Connection& db, long long empresa) {
    Query parametros(db, "Q_Parametros");
    abreEmpresa(db, empresa, parametros);
    const long long layout =
        parametros.isEmpty() ? 0 : parametros.fieldByName("LAYOUT_EXPORTACAO_DADOS").toInt();
    if (layout != integracao::kLayoutRavex) {
        throw ErroDeUso("falta --arquivo: a empresa " + std::to_string(empresa) + " usa o layout " +
                        std::to_string(layout) +
                        "; sem arquivo, só o layout 4 (Ravex) busca as rotas no serviço");
    }
    const auto cargas = [&db, empresa] {
        Query q(db);
        q.setSql(
            "select count(*) from nimbo_ven.romaneio r where r.codigo_empresa = :E "
            "and r.id_integracao_ravex is not null");
        q.setParam("E", Value(empresa));
        q.open();
        return static_cast<long long>(q.field(0).toInt());
    };
    const long long antes = cargas();
    bool falhou = false;
    const int status =
        executaMonitoramentoEmpresa(db, empresa, [&falhou](integracao::MonitoramentoViagens& m) {
            m.executaBotao(integracao::Operacao::ProcessaRetorno);
            // A run that ended early leaves its failure record.
            falhou = !m.vJsonRetorno.empty() || !m.vIdentificador.empty();
        });
    std::fprintf(stderr, "romaneios criados: %lld\n", cargas() - antes);
    if (falhou) {
        return 3;
    }
    return status;
}

// Whatever else breaks an import (a query of the database that fails, short
// of losing the connection) is an error of the run: exit 3, as the help says,
// so that 1 always comes with the inconsistency lines. A bad word and a lost
// connection go on to main(), which reports them as for every command.
Execucao comErroTres(Execucao executa) {
    return [executa = std::move(executa)](Connection& db) {
        try {
            return executa(db);
        } catch (const ErroDeUso&) {
            throw;
        } catch (const std::exception&) {
            if (db.lost() || integracao::ConexaoPerdida(std::current_exception())) {
                throw;
            }
            escreveErro(std::current_exception());
            return 3;
        }
    };
}

}  // namespace

Execucao preparaRetorno(const Args& a) {
    const long long empresa = opcaoPositiva(a, "--empresa");
    if (a.tem("--de") || a.tem("--ate")) {
        if (a.tem("--arquivo")) {
            throw ErroDeUso("--arquivo: não vai com --de e --ate (rotas do serviço Visilog)");
        }
        if (!a.tem("--de") || !a.tem("--ate")) {
            throw ErroDeUso(a.tem("--de") ? "falta --ate" : "falta --de");
        }
        const std::pair<QDate, QDate> periodo = opcaoPeriodo(a);
        return comErroTres([empresa, periodo](Connection& db) {
            return retornoVisilog(db, empresa, periodo.first, periodo.second);
        });
    }
    if (!a.tem("--arquivo")) {
        // Without a file: the routes a Ravex company (layout 4) had planned.
        return comErroTres([empresa](Connection& db) { return retornoRavex(db, empresa); });
    }
    const std::string arquivo = a.valor("--arquivo");
    if (arquivo.empty()) {
        throw ErroDeUso("--arquivo: o nome do arquivo está vazio");
    }
    return comErroTres(
        [empresa, arquivo](Connection& db) { return retorno(db, empresa, arquivo); });
}

}  // namespace cli
