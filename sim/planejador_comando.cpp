// `sim planeja pathfind|roadnet ...`: reads an order file that the module
// exported and writes the return file a route planner would hand back.

#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>

#include <QDate>

#include "sim/planejador.h"

namespace sim::planejador {

namespace {

// Follows the error message on `erro` when the arguments are rejected (status 2); errors in the
// files (status 1) are reported without it.
constexpr const char* kUso =
    "usage: sim planeja pathfind|roadnet --pedidos FILE --placas PLATE[,PLATE...] --saida FILE"
    " [--por-rota K] [--monitoramento] [--polilinha] [--clientes FILE] [--data YYYY-MM-DD]\n"
    "  pathfind: --monitoramento (monitoring layout), --polilinha (polyline lines),\n"
    "            --clientes FILE (client file whose coordinates go on the order lines)\n"
    "  roadnet:  --data YYYY-MM-DD (date of every stop, default today)\n";

// The command line as parsed, before it is copied into the planner's options. An empty string
// means the option was not given, save for `data`, which interpreta fills in; `porRota` stays 0
// when --por-rota is absent.
struct Argumentos {
    std::string planejador;
    std::string pedidos;
    std::string saida;
    std::string clientes;
    std::vector<std::string> placas;
    int porRota = 0;
    bool monitoramento = false;
    bool polilinha = false;
    std::string data;
};

// Cuts at each comma and keeps empty pieces: "A,,B" gives three plates, the second one empty, and
// an empty list gives one empty plate. The result therefore has at least one entry, and judging
// the plates is left to confereOpcoes.
std::vector<std::string> separaPlacas(const std::string& lista) {
    std::vector<std::string> placas;
    std::size_t inicio = 0;
    while (true) {
        const std::size_t virgula = lista.find(',', inicio);
        // For the last piece `virgula` is npos, and npos minus `inicio` still exceeds what
        // remains, so substr runs to the end of the text.
        placas.push_back(lista.substr(inicio, virgula - inicio));
        if (virgula == std::string::npos) {
            return placas;
        }
        inicio = virgula + 1;
    }
}

int inteiroPositivo(const std::string& texto) {
    // The length is checked before stoi, so at most three digits reach it and it cannot overflow.
    // "007" gives 7; "250" passes here and is stopped by the 0..99 limit of confereOpcoes.
    if (texto.empty() || texto.size() > 3 ||
        texto.find_first_not_of("0123456789") != std::string::npos) {
        throw std::invalid_argument("--por-rota takes a number from 1 to 99");
    }
    const int valor = std::stoi(texto);
    // A written 0 is refused because 0 is the value that stands for an absent option.
    if (valor < 1) {
        throw std::invalid_argument("--por-rota takes a number from 1 to 99");
    }
    return valor;
}

// The arguments, or std::invalid_argument saying what is wrong.
Argumentos interpreta(const std::vector<std::string>& lista) {
    if (lista.empty() || (lista[0] != "pathfind" && lista[0] != "roadnet")) {
        throw std::invalid_argument("the first argument is pathfind or roadnet");
    }
    Argumentos a;
    a.planejador = lista[0];
    const bool pathfind = a.planejador == "pathfind";
    for (std::size_t i = 1; i < lista.size(); ++i) {
        const std::string& opcao = lista[i];
        // Takes the argument after the option and moves `i` onto it, so the loop resumes behind
        // the value. Call it once per option: a second call would swallow the next argument.
        const auto valor = [&]() -> const std::string& {
            if (i + 1 >= lista.size()) {
                throw std::invalid_argument(opcao + " needs a value");
            }
            return lista[++i];
        };
        if (opcao == "--pedidos") {
            a.pedidos = valor();
        } else if (opcao == "--saida") {
            a.saida = valor();
        } else if (opcao == "--placas") {
            a.placas = separaPlacas(valor());
        } else if (opcao == "--por-rota") {
            a.porRota = inteiroPositivo(valor());
        } else if (opcao == "--monitoramento" && pathfind) {
            // An option of the other planner fails its `pathfind` test, falls through to the last
            // branch and is refused as unknown.
            a.monitoramento = true;
        } else if (opcao == "--polilinha" && pathfind) {
            a.polilinha = true;
        } else if (opcao == "--clientes" && pathfind) {
            a.clientes = valor();
        } else if (opcao == "--data" && !pathfind) {
            a.data = valor();
        } else {
            throw std::invalid_argument("unknown option " + opcao + " for " + a.planejador);
        }
    }
    // An empty value counts as not given. `placas` is empty only when --placas is absent.
    if (a.pedidos.empty() || a.saida.empty() || a.placas.empty()) {
        throw std::invalid_argument("--pedidos, --placas and --saida are required");
    }
    if (a.data.empty()) {
        a.data = QDate::currentDate().toString(Qt::ISODate).toStdString();
    }
    return a;
}

// False means the file could not be opened; an empty file gives true and no content. Binary mode
// keeps the bytes and CR LF as they are, which the fixed columns rely on.
bool le(const std::string& caminho, std::string& conteudo) {
    std::ifstream in(caminho, std::ios::binary);
    if (!in.is_open()) {
        return false;
    }
    conteudo.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

// Runs in order: arguments, input files, planning, output. The output file is opened only after
// planning has succeeded, so a bad order file leaves an earlier result untouched.
int comandoPlaneja(const std::vector<std::string>& argumentos, std::ostream& saida,
                   std::ostream& erro) {
    Argumentos a;
    OpcoesPathFind pathfind;
    OpcoesRoadnet roadnet;
    try {
        a = interpreta(argumentos);
        pathfind.placas = roadnet.placas = a.placas;
        pathfind.porRota = roadnet.porRota = a.porRota;
        pathfind.monitoramento = a.monitoramento;
        pathfind.polilinha = a.polilinha;
        roadnet.data = a.data;
        if (a.planejador == "pathfind") {
            // Checked before any file is opened, so that bad options end with status 2 and the
            // usage line; thrown from the planning call below, the same exception would end as
            // status 1.
            confereOpcoes(pathfind);
        } else {
            confereOpcoes(roadnet);
        }
    } catch (const std::invalid_argument& e) {
        erro << "sim planeja: " << e.what() << '\n' << kUso;
        return 2;
    }

    std::string pedidos;
    std::string retorno;
    std::size_t quantidade = 0;
    try {
        if (!le(a.pedidos, pedidos)) {
            throw std::invalid_argument("cannot read " + a.pedidos);
        }
        if (!a.clientes.empty()) {
            std::string clientes;
            if (!le(a.clientes, clientes)) {
                throw std::invalid_argument("cannot read " + a.clientes);
            }
            pathfind.coordenadas = leClientes(clientes);
        }
    } catch (const std::invalid_argument& e) {
        erro << "sim planeja: " << e.what() << '\n';
        return 1;
    }
    try {
        if (a.planejador == "pathfind") {
            // The planner takes the raw bytes, so the orders are read here just for the count in
            // the closing message. A malformed line already throws at this point.
            quantidade = lePedidosPathFind(pedidos).size();
            retorno = planejaPathFind(pedidos, pathfind);
        } else {
            quantidade = lePedidosRoadnet(pedidos).size();
            retorno = planejaRoadnet(pedidos, roadnet);
        }
    } catch (const std::invalid_argument& e) {
        erro << "sim planeja: " << a.pedidos << ": " << e.what() << '\n';
        return 1;
    }

    std::ofstream out(a.saida, std::ios::binary | std::ios::trunc);
    out << retorno;
    out.close();
    // Tested after close because buffered bytes may only fail to reach the disk then. A failed
    // open leaves the stream in error too, so this one test covers both.
    if (!out) {
        erro << "sim planeja: cannot write " << a.saida << '\n';
        return 1;
    }
    saida << quantidade << " orders planned: " << a.saida << '\n';
    return 0;
}

}  // namespace sim::planejador
