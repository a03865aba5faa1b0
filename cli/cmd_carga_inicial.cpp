// carga-inicial: the initial load of one list of the "Carga Inicial" tab.

#include <climits>
#include <cstdio>
#include <exception>
#include <functional>
#include <tuple>
#include <utility>

#include "argumentos.h"
#include "comandos.h"
#include "comum.h"
#include "dialogos_terminal.h"
#include "export/progresso_remessa.h"
#include "monitoring/monitoramento_viagens.h"
#include "platform/core/andamento.h"
#include "workspace/carga_inicial.h"
#include "workspace/layout_exportacao.h"

namespace cli {

namespace {

using integracao::ListaCarga;

struct CargaInicial {
    long long empresa = 0;
    ListaCarga lista = ListaCarga::Produtos;
    bool todos = false;
    std::vector<std::pair<long long, long long>> grupos;  // family:group, as given, no repeats
    std::vector<long long> codigos;                       // vehicles, as given, no repeats
    QDate de;
    QDate ate;
};

const char* nomeLista(ListaCarga lista) {
    switch (lista) {
        case ListaCarga::Produtos:
            return "--produtos";
        case ListaCarga::Veiculos:
            return "--veiculos";
        case ListaCarga::Clientes:
            return "--clientes";
    }
    return "";
}

// The list in messages.
const char* descricaoLista(ListaCarga lista) {
    switch (lista) {
        case ListaCarga::Produtos:
            return "produtos";
        case ListaCarga::Veiculos:
            return "veículos";
        case ListaCarga::Clientes:
            return "clientes";
    }
    return "";
}

// Whether the workspace's "Carga Inicial" tab shows the list on the layout:
// the tab is shown on layouts 3 to 5; layout 4 (Ravex) loads only vehicles,
// layout 5 (Roadnet) only products and clients.
bool ofereceLista(integracao::CodigoLayout layout, ListaCarga lista) {
    if (!integracao::ofereceCargaInicial(layout)) {
        return false;
    }
    switch (lista) {
        case ListaCarga::Produtos:
        case ListaCarga::Clientes:
            return layout != integracao::kLayoutRavex;
        case ListaCarga::Veiculos:
            return layout != integracao::kLayoutRoadnet;
    }
    return false;
}

// Ticks the rows of a list whose key is asked for (every row with `todos`)
// and names on standard error each key asked for that is not on it. Returns
// the keys of the ticked rows, in list order.
template <typename Chave>
std::vector<Chave> marcaLista(Query& lista, bool todos, const std::vector<Chave>& pedidas,
                              const std::function<Chave(int linha)>& chaveDe,
                              const std::function<std::string(const Chave&)>& nome,
                              const char* onde) {
    const int coluna = lista.fieldIndex("SELECIONADO");
    std::vector<Chave> marcadas;
    for (int linha = 0; linha < lista.recordCount(); ++linha) {
        const Chave chave = chaveDe(linha);
        if (todos || std::find(pedidas.begin(), pedidas.end(), chave) != pedidas.end()) {
            lista.setValue(linha, coluna, Value(1));
            marcadas.push_back(chave);
        }
    }
    for (const Chave& c : pedidas) {
        if (std::find(marcadas.begin(), marcadas.end(), c) == marcadas.end()) {
            std::fprintf(stderr, "%s não está na lista de %s\n", nome(c).c_str(), onde);
        }
    }
    return marcadas;
}

// Runs the initial load of one list of the "Carga Inicial" tab for a company:
// opens the list as the tab does, ticks the rows asked for and writes the
// file of the company's layout (vehicles on layout 4 are sent instead).
// Prints the path of the file written; exit 0 when one was written, 1 when
// nothing was (nothing ticked, no client in the period, a writer's failure).
// Layout 4's vehicles: exit 0 when every one went through, 1 when one was
// refused or failed, 130 (kSaidaInterrompida) when Ctrl-C stopped the run
// between vehicles.
int cargaInicial(Connection& db, const CargaInicial& c) {
    Query parametros(db, "Q_Parametros");
    abreEmpresa(db, c.empresa, parametros);
    const integracao::CodigoLayout layout = integracao::codigoLayout(parametros);
    const long long codigo = layout.value_or(0);
    if (!layout) {
        throw ErroDeUso("--empresa: a empresa " + std::to_string(c.empresa) +
                        " não tem layout de exportação nos parâmetros de vendas");
    }
    if (!integracao::ofereceCargaInicial(layout)) {
        throw ErroDeUso("--empresa: a empresa " + std::to_string(c.empresa) + " usa o layout " +
                        std::to_string(codigo) +
                        ", que não tem carga inicial (só 3, PathFind; 4, Ravex; e 5, Roadnet)");
    }
    if (!ofereceLista(layout, c.lista)) {
        throw ErroDeUso(std::string(nomeLista(c.lista)) + ": a carga inicial do layout " +
                        std::to_string(codigo) + " da empresa " + std::to_string(c.empresa) +
                        " não tem a lista de " + descricaoLista(c.lista));
    }

    integracao::EntradaCargaInicial entrada;
    entrada.layout = layout;
    entrada.pasta = parametros.fieldByName("CAMINHO_GRAVACAO_ARQUIVO_EXP").toString();
    entrada.empresa = c.empresa;
    Query lista(db, c.lista == ListaCarga::Produtos   ? "qryProdutos"
                    : c.lista == ListaCarga::Veiculos ? "qryVeiculos"
                                                      : "Q_CargaIinicialCliente");
    if (c.lista == ListaCarga::Clientes) {
        integracao::AbreListaCarga(lista, c.lista, Value(c.empresa), dia(c.de), dia(c.ate));
    } else {
        integracao::AbreListaCarga(lista, c.lista, Value(c.empresa), {}, {});
    }
    switch (c.lista) {
        case ListaCarga::Produtos: {
            using Grupo = std::pair<long long, long long>;
            const int familia = lista.fieldIndex("CODIGO_FAMILIA");
            const int grupo = lista.fieldIndex("CODIGO_GRUPO");
            const auto marcados = marcaLista<Grupo>(
                lista, c.todos, c.grupos,
                [&](int linha) {
                    return Grupo{lista.value(linha, familia).toInt(),
                                 lista.value(linha, grupo).toInt()};
                },
                [](const Grupo& g) {
                    return "grupo " + std::to_string(g.first) + ":" + std::to_string(g.second);
                },
                "produtos");
            std::fprintf(stderr, "grupos marcados: %zu\n", marcados.size());
            break;
        }
        case ListaCarga::Veiculos: {
            const int coluna = lista.fieldIndex("CODIGO");
            const auto marcados = marcaLista<long long>(
                lista, c.todos, c.codigos,
                [&](int linha) {
                    return static_cast<long long>(lista.value(linha, coluna).toInt());
                },
                [](const long long& v) { return "veículo " + std::to_string(v); }, "veículos");
            std::fprintf(stderr, "veículos marcados: %zu\n", marcados.size());
            break;
        }
        case ListaCarga::Clientes:
            std::fprintf(stderr, "clientes na lista: %d\n", lista.recordCount());
            if (lista.isEmpty()) {
                // The workspace would write an empty file; here that would
                // only hide a wrong period.
                std::fprintf(stderr, "nenhum cliente com pedidos no período\n");
                return 1;
            }
            break;
    }

    const integracao::ConfiguracaoModulo config = integracao::ConfiguracaoModulo::carrega();
    DialogosTerminal dialogos;
    integracao::ProgressoNulo progresso;
    integracao::ServicosCargaInicial servicos{
        db, dialogos, progresso, config.codePage,
        [&db, &config, &c](const std::function<void(integracao::MonitoramentoViagens&)>& opera) {
            executaMonitoramentoEmpresa(db, config, c.empresa,
                                        [&opera](integracao::MonitoramentoViagens& m) {
                                            // Ctrl-C stops the run between vehicles.
                                            const platform::CancelaNoSigint sigint(m.andamento());
                                            opera(m);
                                        });
        }};
    const integracao::ResultadoCargaInicial r =
        integracao::CargaInicial(servicos, entrada, c.lista, lista);
    if (r.erro) {
        std::rethrow_exception(r.erro);
    }
    // Layout 4 sends its vehicles instead of writing a file; its log, with
    // the summary, is on standard output already.
    if (c.lista == ListaCarga::Veiculos && layout == integracao::kLayoutRavex) {
        if (r.veiculos.interrompido) {
            return kSaidaInterrompida;
        }
        return r.linhas == 0 || r.envioFalhou ? 1 : 0;
    }
    if (r.arquivos.empty()) {
        std::fprintf(stderr, "nenhum arquivo foi gravado\n");
        return 1;
    }
    for (const std::string& caminho : r.arquivos) {
        std::printf("%s\n", caminho.c_str());
    }
    return 0;
}

// An option that the chosen list does not take.
void recusa(const Args& a, const CargaInicial& c, const char* opcao) {
    if (a.tem(opcao)) {
        throw ErroDeUso(std::string(opcao) + " não combina com " + nomeLista(c.lista));
    }
}

}  // namespace

Execucao preparaCargaInicial(const Args& a) {
    CargaInicial c;
    c.empresa = opcaoPositiva(a, "--empresa");
    std::vector<ListaCarga> listas;
    for (ListaCarga l : {ListaCarga::Produtos, ListaCarga::Veiculos, ListaCarga::Clientes}) {
        if (a.tem(nomeLista(l))) {
            listas.push_back(l);
        }
    }
    if (listas.empty()) {
        throw ErroDeUso("falta --produtos, --veiculos ou --clientes");
    }
    if (listas.size() > 1) {
        throw ErroDeUso(std::string(nomeLista(listas[0])) + " e " + nomeLista(listas[1]) +
                        " não combinam: informe uma lista só");
    }
    c.lista = listas.front();
    c.todos = a.tem("--todos");
    // The option that names the rows of a ticked list.
    const char* escolha = nullptr;
    switch (c.lista) {
        case ListaCarga::Produtos:
            escolha = "--grupos";
            recusa(a, c, "--codigos");
            break;
        case ListaCarga::Veiculos:
            escolha = "--codigos";
            recusa(a, c, "--grupos");
            break;
        case ListaCarga::Clientes:
            // The client load takes every client of the list.
            for (const char* o : {"--todos", "--grupos", "--codigos"}) {
                recusa(a, c, o);
            }
            for (const char* o : {"--de", "--ate"}) {
                if (!a.tem(o)) {
                    throw ErroDeUso(std::string("falta ") + o);
                }
            }
            std::tie(c.de, c.ate) = opcaoPeriodo(a);
            return [c](Connection& db) { return cargaInicial(db, c); };
    }
    for (const char* o : {"--de", "--ate"}) {
        recusa(a, c, o);
    }
    if (c.todos && a.tem(escolha)) {
        throw ErroDeUso(std::string("--todos e ") + escolha + " não combinam: informe um dos dois");
    }
    if (!c.todos && !a.tem(escolha)) {
        throw ErroDeUso(std::string("falta --todos ou ") + escolha);
    }
    if (!c.todos && c.lista == ListaCarga::Produtos) {
        c.grupos = leItens<std::pair<long long, long long>>(
            a, "--grupos", "um par FAMÍLIA:GRUPO de números inteiros",
            [](const std::string& item) -> std::optional<std::pair<long long, long long>> {
                const size_t dois = item.find(':');
                if (dois == std::string::npos) {
                    return std::nullopt;
                }
                const auto familia = numeroInteiro(item.substr(0, dois), 0, LLONG_MAX);
                const auto grupo = numeroInteiro(item.substr(dois + 1), 0, LLONG_MAX);
                if (!familia || !grupo) {
                    return std::nullopt;
                }
                return std::pair{*familia, *grupo};
            });
    } else if (!c.todos) {
        c.codigos = leItens<long long>(a, "--codigos", "um código de veículo (inteiro positivo)",
                                       numeroPositivo);
    }
    return [c](Connection& db) { return cargaInicial(db, c); };
}

}  // namespace cli
