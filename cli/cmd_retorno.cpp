// retorno: a route return imported as "Processar Retorno" does: a file, the
// routes of a period from the Visilog service, or the routes a Ravex company
// had planned.

#include <QString>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "argumentos.h"
#include "comandos.h"
#include "comum.h"
#include "dialogos_terminal.h"
#include "import/importacao_retorno.h"
#include "monitoring/monitoramento_viagens.h"
#include "platform/core/abort.h"
#include "platform/core/andamento.h"
#include "workspace/processamento_retorno.h"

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

// The company's parameter row, for a command that needs one; exit 2 (a
// usage error) when it has none.
bool abreParametros(Connection& db, long long empresa, Query& parametros) {
    abreEmpresa(db, empresa, parametros);
    if (parametros.isEmpty()) {
        std::fprintf(stderr, "a empresa %lld não tem parâmetros de vendas\n", empresa);
        return false;
    }
    return true;
}

// "Processar Retorno" for the company, through the same core as the
// workspace's button; the output and exit status of each route source in one
// place.
int processa(Connection& db, const integracao::ConfiguracaoModulo& config,
             const integracao::EntradaRetorno& entrada) {
    DialogosTerminal dialogos;
    const auto http = config.clienteHttp();
    const int layout = entrada.layout.value_or(0);
    // The Visilog routes: Ctrl-C stops the import after the route at hand.
    platform::Andamento andamento;
    std::optional<platform::CancelaNoSigint> ctrlC;
    if (layout == integracao::kLayoutVisilog) {
        ctrlC.emplace(andamento);
    }
    integracao::ServicosRetorno servicos{
        db, dialogos, *http,
        [&db, &config,
         &entrada](const std::function<void(integracao::MonitoramentoViagens&)>& opera) {
            executaMonitoramentoEmpresa(db, config, entrada.empresa,
                                        [&opera](integracao::MonitoramentoViagens& m) {
                                            // Ctrl-C stops the run between routes.
                                            const platform::CancelaNoSigint sigint(m.andamento());
                                            opera(m);
                                        });
        },
        ctrlC ? &andamento : nullptr};
    const integracao::ResultadoRetorno r = integracao::ProcessaRetorno(servicos, entrada);
    ctrlC.reset();
    if (r.erro) {
        escreveErro(r.erro);
        return 3;
    }
    if (layout == integracao::kLayoutRavex) {
        std::fprintf(stderr, "romaneios criados: %lld\n", r.romaneiosRavex);
        for (const QString& linha : r.acimaDaCapacidade) {
            std::fprintf(stderr, "%s\n", linha.toUtf8().constData());
        }
        if (r.interrompidoRavex) {
            return kSaidaInterrompida;
        }
        if (r.falhaRavex) {
            return 3;
        }
        return r.linhaVermelhaRavex ? 1 : 0;
    }
    if (r.semRotas) {
        return 0;
    }
    if (r.fim == integracao::ResultadoImportacao::Fim::Falhou) {
        return 3;
    }
    // Stopped: the routes before the stop are in the return; the next run
    // brings the others.
    if (r.interrompido) {
        if (r.idRetorno > 0) {
            std::printf("retorno %lld\n", static_cast<long long>(r.idRetorno));
        }
        imprimeInconsistencias(r);
        return kSaidaInterrompida;
    }
    // A Visilog import keeps what passed, and says in which return.
    if (layout == integracao::kLayoutVisilog || r.importado()) {
        std::printf("retorno %lld\n", static_cast<long long>(r.idRetorno));
    }
    if (r.importado()) {
        return 0;
    }
    imprimeInconsistencias(r);
    return 1;
}

// Imports a route-return file as "Processar Retorno" does for the company's
// layout: PathFind (3, in the monitoring layout when the company's trips are
// monitored by PathFind) or Roadnet (5). Exit 0: imported ("retorno ID" on
// standard output); 1: refused for inconsistencies (one line
// "pedido;placa;mensagem" each); 3: the import failed (the error on standard
// error); 2: bad arguments.
int retorno(Connection& db, long long empresa, const std::string& arquivo) {
    Query parametros(db, "Q_Parametros");
    if (!abreParametros(db, empresa, parametros)) {
        return 2;
    }
    const integracao::ConfiguracaoModulo config = integracao::ConfiguracaoModulo::carrega();
    integracao::EntradaRetorno entrada =
        integracao::EntradaRetornoEmpresa(parametros, empresa, config.codePage);
    if (!entrada.arquivo) {
        std::fprintf(
            stderr,
            "a empresa %lld usa o layout %lld, que não traz retorno em arquivo "
            "(só 3, PathFind, e 5, Roadnet)\n",
            empresa,
            static_cast<long long>(parametros.fieldByName("LAYOUT_EXPORTACAO_DADOS").toInt()));
        return 2;
    }
    entrada.caminho = arquivo;
    return processa(db, config, entrada);
}

// The routes of a period from the Visilog route service of a layout-2
// company, imported as "Processar Retorno" does. Exit 0: everything imported
// ("retorno ID"), or no route in the period (the message on standard
// error); 1: some orders were not ("retorno ID" of what passed, then one line
// "pedido;placa;mensagem" per stored inconsistency); 130: stopped by Ctrl-C
// after the route at hand ("retorno ID" of the routes before it, the summary
// on standard error; the next run imports the others); 3: the service or the
// import failed (the error on standard error; routes written before a
// failure stay, and the message names their return); 2: bad arguments.
int retornoVisilog(Connection& db, long long empresa, const QDate& de, const QDate& ate) {
    Query parametros(db, "Q_Parametros");
    if (!abreParametros(db, empresa, parametros)) {
        return 2;
    }
    const integracao::ConfiguracaoModulo config = integracao::ConfiguracaoModulo::carrega();
    integracao::EntradaRetorno entrada =
        integracao::EntradaRetornoEmpresa(parametros, empresa, config.codePage);
    if (entrada.layout != integracao::kLayoutVisilog) {
        std::fprintf(
            stderr,
            "--de/--ate: a empresa %lld usa o layout %lld; as rotas de um período vêm do "
            "serviço Visilog (layout 2)\n",
            empresa,
            static_cast<long long>(parametros.fieldByName("LAYOUT_EXPORTACAO_DADOS").toInt()));
        return 2;
    }
    const QString formato = QStringLiteral("dd/MM/yyyy");
    entrada.dataInicial = de.toString(formato).toStdString();
    entrada.dataFinal = ate.toString(formato).toStdString();
    return processa(db, config, entrada);
}

// The routes a Ravex company (layout 4) had planned, brought back as
// "Processar Retorno" does, through the monitoring core with the module's
// chains: its log on standard output, one "[cor] texto" line each, and the
// loads made on standard error, then one line per load over its vehicle's
// capacity. Exit 0: every route of the window imported whole (or none there);
// 1: an order was refused (the route went without it, which is an
// inconsistency of its return) or a route could not be imported (an unknown
// plate; the window is asked for again by the next run), the red lines say
// which; 3: the run failed (a request, the registry, the pointer); 130
// (kSaidaInterrompida): stopped by Ctrl-C between routes, the rest left for
// the next run; 2 (ErroDeUso): a company of another layout.
int retornoRavex(Connection& db, long long empresa) {
    Query parametros(db, "Q_Parametros");
    abreEmpresa(db, empresa, parametros);
    const integracao::ConfiguracaoModulo config = integracao::ConfiguracaoModulo::carrega();
    const integracao::EntradaRetorno entrada =
        integracao::EntradaRetornoEmpresa(parametros, empresa, config.codePage);
    if (entrada.layout != integracao::kLayoutRavex) {
        throw ErroDeUso("falta --arquivo: a empresa " + std::to_string(empresa) + " usa o layout " +
                        std::to_string(entrada.layout.value_or(0)) +
                        "; sem arquivo, só o layout 4 (Ravex) busca as rotas no serviço");
    }
    return processa(db, config, entrada);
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
        } catch (const platform::Abort&) {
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
