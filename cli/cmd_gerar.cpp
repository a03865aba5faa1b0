// gerar: the "Gerar" run of the workspace over the ticked orders of a period.

#include <cstdio>
#include <functional>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "argumentos.h"
#include "comandos.h"
#include "comum.h"
#include "dialogos_terminal.h"
#include "export/progresso_remessa.h"
#include "monitoring/monitoramento_viagens.h"
#include "platform/core/andamento.h"
#include "workspace/gerar_core.h"
#include "workspace/layout_exportacao.h"
#include "workspace/sql_pedidos.h"

namespace cli {

namespace {

struct Gerar {
    long long empresa = 0;
    QDate de;
    QDate ate;
    bool enviados = false;
    bool todos = false;
    std::vector<long long> pedidos;  // as given, without repeats
};

// The orders of --pedidos that are not on the list, in one line: how many,
// and the first of them.
void escreveForaDaLista(const std::vector<long long>& fora) {
    if (fora.size() == 1) {
        std::fprintf(stderr, "pedido %lld não está na lista do período\n", fora.front());
        return;
    }
    constexpr size_t kMostrados = 10;
    std::string nomes;
    for (size_t i = 0; i < fora.size() && i < kMostrados; ++i) {
        nomes += (i == 0 ? "" : ", ") + std::to_string(fora[i]);
    }
    if (fora.size() > kMostrados) {
        nomes += " e mais " + std::to_string(fora.size() - kMostrados);
    }
    std::fprintf(stderr, "%zu pedidos não estão na lista do período: %s\n", fora.size(),
                 nomes.c_str());
}

// What a run did, as the command line tells it: the lines and the exit
// status, all from the core's result.
int informa(const integracao::ResultadoGerar& r, integracao::CodigoLayout layout, int marcados) {
    if (layout == integracao::kLayoutRavex) {
        if (r.erro) {
            escreveErro(r.erro);
        }
        if (!r.enviou) {
            if (!r.erro) {
                std::fprintf(stderr, "nenhum pedido marcado\n");
            }
            return 1;
        }
        std::fprintf(stderr, "pedidos registrados como enviados: %zu\n", r.pedidosEnviados.size());
        if (r.interrompido) {
            std::fprintf(stderr,
                         "envio interrompido (Ctrl-C): %zu pedidos para a próxima execução\n",
                         r.pedidosNaoEnviados.size());
            return kSaidaInterrompida;
        }
        return r.falhou() ? 1 : 0;
    }
    for (const integracao::LinhaConsultaSefaz& l : r.consultaSefaz.linhas) {
        std::fprintf(stderr, "%lld;%s;%s;%s\n", static_cast<long long>(l.PEDIDO),
                     l.CLIENTE.trimmed().toUtf8().constData(), l.SITUACAO.toUtf8().constData(),
                     l.BLOQUEADO.toUtf8().constData());
    }
    if (!r.consultaSefaz.desmarcadas.empty()) {
        std::fprintf(stderr, "pedidos bloqueados na SEFAZ: %zu\n",
                     r.consultaSefaz.desmarcadas.size());
    }
    if (r.consultaSefaz.interrompida && !r.erro) {
        // The run ends here: the check's warning, which says that the orders
        // without an answer go on to the export, does not hold.
        if (r.consultaSefaz.semResposta > 0) {
            std::fprintf(
                stderr, "%d pedido(s) ficaram sem resposta da SEFAZ porque %s\n",
                r.consultaSefaz.semResposta,
                r.consultaSefaz.motivosSemResposta.join(QStringLiteral("; ")).toUtf8().constData());
        }
        std::fprintf(stderr,
                     "consulta à SEFAZ interrompida pelo usuário: %zu pedido(s) conferido(s), %d "
                     "sem consulta; nada foi exportado\n",
                     r.consultaSefaz.linhas.size(), r.consultaSefaz.naoConsultados);
        return kSaidaInterrompida;
    }
    if (const QString aviso = integracao::avisoSemResposta(r.consultaSefaz); !aviso.isEmpty()) {
        std::fprintf(stderr, "%s\n", aviso.toUtf8().constData());
    }
    if (r.erro) {
        escreveErro(r.erro);
    }
    for (const std::string& arquivo : r.geracao.arquivos) {
        std::printf("%s\n", arquivo.c_str());
    }
    std::fprintf(stderr, "pedidos registrados como enviados: %d\n", r.geracao.pedidosRegistrados);
    if (marcados == 0) {
        std::fprintf(stderr, "nenhum pedido marcado\n");
        return 1;
    }
    if (r.geracao.arquivos.empty() && !r.falhou()) {
        std::fprintf(stderr, "nenhum arquivo foi gravado\n");
        return 1;
    }
    return r.falhou() ? 1 : 0;
}

// Runs "Gerar" for a company and period on the ticked orders of "Pendentes"
// (or "Enviados"), through the same run as the workspace's button, and lists
// the files written.
int gerar(Connection& db, const Gerar& g) {
    Query parametros(db, "Q_Parametros");
    abreEmpresa(db, g.empresa, parametros);

    const integracao::CodigoLayout layout = integracao::codigoLayout(parametros);
    // Sending (layout 4) takes the pending list, as the workspace does.
    const auto tipo = g.enviados && layout != integracao::kLayoutRavex
                          ? integracao::TipoLista::Enviados
                          : integracao::TipoLista::Pendentes;
    Query lista(db, tipo == integracao::TipoLista::Enviados ? "Q_PedidosEnviados" : "Q_Pedidos");
    integracao::abreListaPedidos(lista, tipo, Value(g.empresa), dia(g.de), dia(g.ate));

    const int colunaMarca = lista.fieldIndex("SELECIONADO");
    const int colunaPedido = lista.fieldIndex("SEQUENCIAL_PEDIDO");
    const std::unordered_set<long long> escolhidos(g.pedidos.begin(), g.pedidos.end());
    std::unordered_set<long long> naLista;
    std::vector<int> linhas;
    int marcados = 0;
    for (int linha = 0; linha < lista.recordCount(); ++linha) {
        linhas.push_back(linha);
        const long long pedido = lista.value(linha, colunaPedido).toInt();
        naLista.insert(pedido);
        if (g.todos || escolhidos.count(pedido) > 0) {
            lista.setValue(linha, colunaMarca, Value(1));
            ++marcados;
        }
    }
    std::vector<long long> fora;
    for (long long p : g.pedidos) {
        if (naLista.count(p) == 0) {
            fora.push_back(p);
        }
    }
    if (!fora.empty()) {
        escreveForaDaLista(fora);
    }
    std::fprintf(stderr, "pedidos marcados: %d\n", marcados);

    const integracao::ConfiguracaoModulo config = integracao::ConfiguracaoModulo::carrega();
    integracao::EntradaGerar entrada;
    entrada.empresa = g.empresa;
    entrada.layout = layout;
    entrada.tipo = tipo;
    entrada.lista = &lista;
    entrada.linhas = std::move(linhas);
    if (!parametros.isEmpty()) {
        entrada.pasta = parametros.fieldByName("CAMINHO_GRAVACAO_ARQUIVO_EXP").toString();
    }
    entrada.aplicaConfiguracao(config);
    const auto http = config.clienteHttp();
    DialogosTerminal dialogos;
    integracao::ProgressoNulo progresso;
    // The service's log is printed as it comes; whether the send failed is
    // the core's to say, not the colour of the lines.
    // Ctrl-C stops the check after the replies at hand, and the run there.
    entrada.paraSeConsultaInterrompida = true;
    integracao::ServicosGerar servicos{
        db,
        dialogos,
        progresso,
        *http,
        [&db, &config, &g](const std::function<void(integracao::MonitoramentoViagens&)>& opera) {
            executaMonitoramentoEmpresa(db, config, g.empresa,
                                        [&opera](integracao::MonitoramentoViagens& m) {
                                            // Ctrl-C stops the send after the orders under way
                                            const platform::CancelaNoSigint sigint(m.andamento());
                                            opera(m);
                                        });
        },
        [&db, &http](platform::db::Query& l, const integracao::OpcoesConsultaSefaz& opcoes) {
            platform::Andamento andamento;
            const platform::CancelaNoSigint ctrlC(andamento);
            integracao::AcompanhamentoSefaz acompanha;
            acompanha.andamento = &andamento;
            return integracao::consultaClientesSefaz(db, *http, l, opcoes, acompanha);
        }};
    return informa(integracao::executaGerar(std::move(servicos), entrada), layout, marcados);
}

}  // namespace

Execucao preparaGerar(const Args& a) {
    Gerar g;
    g.empresa = opcaoPositiva(a, "--empresa");
    std::tie(g.de, g.ate) = opcaoPeriodo(a);
    g.enviados = a.tem("--enviados");
    g.todos = a.tem("--todos");
    if (g.todos && a.tem("--pedidos")) {
        throw ErroDeUso("--todos e --pedidos não combinam: informe um dos dois");
    }
    if (!g.todos && !a.tem("--pedidos")) {
        throw ErroDeUso("falta --todos ou --pedidos");
    }
    if (!g.todos) {
        std::unordered_set<long long> vistos;
        for (long long p : opcaoPedidos(a)) {
            if (vistos.insert(p).second) {
                g.pedidos.push_back(p);
            }
        }
    }
    return [g](Connection& db) { return gerar(db, g); };
}

}  // namespace cli
