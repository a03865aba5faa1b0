// The route-planner stand-in: order files that the module exports become the
// return files its importers read, compared byte for byte with files written
// from the return layouts; and `sim planeja` on the command line.

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "sim/planejador.h"

using namespace sim::planejador;

namespace {

// Callers append "/name" to this, so the directory macro needs no trailing slash.
const std::string kDir = PLANEJADOR_DIR;

// Binary mode keeps each CR LF as two bytes, which the byte-for-byte comparisons rely on. The
// check is EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value;
// a file that does not open is recorded as a failure and yields an empty string.
std::string leArquivo(const std::string& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    EXPECT_TRUE(in.is_open()) << caminho;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Binary mode writes "\r\n" unchanged. The stream closes when the function returns, so the content
// is on disk before a program is started to read it.
void gravaArquivo(const std::string& caminho, const std::string& conteudo) {
    std::ofstream out(caminho, std::ios::binary);
    out << conteudo;
}

// Splits on CR LF only, so a bare LF stays inside its line. "a\r\nb\r\n" gives "a" and "b" and
// leaves inicio at 6, the size of the text. Text after the last CR LF is not returned, and the
// check below reports it.
std::vector<std::string> linhasCrLf(const std::string& texto) {
    std::vector<std::string> linhas;
    std::size_t inicio = 0;
    for (std::size_t fim; (fim = texto.find("\r\n", inicio)) != std::string::npos;
         inicio = fim + 2) {
        linhas.push_back(texto.substr(inicio, fim - inicio));
    }
    EXPECT_EQ(inicio, texto.size()) << "text after the last CR LF";
    return linhas;
}

// A field as the importer cuts it: 1-based position and width, blanks stripped.
std::string campo(const std::string& linha, std::size_t inicio, std::size_t largura) {
    // Without this guard substr would throw for a line that ends well before the field; a field
    // past the end reads as empty instead.
    if (linha.size() < inicio) {
        return {};
    }
    std::string s = linha.substr(inicio - 1, largura);
    // For a field of blanks only, find_first_not_of returns npos and this erases the whole string.
    // The next line then computes npos + 1, which wraps to 0, and erases from the start of an
    // empty string, which is valid.
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Options shared by the PathFind tests. The fixed idRota makes the output predictable; a test that
// wants a derived id clears it. Coordinates are loaded only when clientes is true, otherwise the
// map keeps its default.
OpcoesPathFind pathfind(int porRota, bool monitoramento, bool polilinha, bool clientes) {
    OpcoesPathFind o;
    o.placas = {"ABC1D23", "XYZ9K87"};
    o.porRota = porRota;
    o.monitoramento = monitoramento;
    o.polilinha = polilinha;
    o.idRota = "7001234";
    if (clientes) {
        o.coordenadas = leClientes(leArquivo(kDir + "/remessa_cliente.txt"));
    }
    return o;
}

// The date is fixed so that the result can be compared with a stored file on whatever day the test
// runs. A porRota of 0 asks for the orders to be spread over the plates.
OpcoesRoadnet roadnet(int porRota) {
    OpcoesRoadnet o;
    o.placas = {"ABC1D23", "XYZ9K87"};
    o.porRota = porRota;
    o.data = "2026-12-18";
    return o;
}

// One planning run and the name of the file under kDir that it must equal. The run is a plain
// function pointer, so the lambdas in the table must capture nothing; the planning itself happens
// only when the loop calls them.
struct Caso {
    const char* nome;
    std::string (*planeja)();
    const char* esperado;
};

}  // namespace

TEST(Planejador, orderFileBecomesTheExpectedReturnFile) {
    const Caso casos[] = {
        {"pathfind plain, polyline, coordinates, 2 per route",
         [] {
             return planejaPathFind(leArquivo(kDir + "/remessa_pedido.txt"),
                                    pathfind(2, false, true, true));
         },
         "retorno_pathfind.txt"},
        {"pathfind monitoring, no client file, 2 per route",
         [] {
             return planejaPathFind(leArquivo(kDir + "/remessa_pedido.txt"),
                                    pathfind(2, true, false, false));
         },
         "retorno_pathfind_monitoramento.txt"},
        {"roadnet, orders spread over the plates",
         [] { return planejaRoadnet(leArquivo(kDir + "/pedido_roadnet.txt"), roadnet(0)); },
         "retorno_roadnet.txt"},
    };
    // Whole files are compared, line ends included. The case name in the message tells which
    // planner and options differed.
    for (const Caso& caso : casos) {
        EXPECT_EQ(caso.planeja(), leArquivo(kDir + "/" + caso.esperado)) << caso.nome;
    }
}

// The fields where the PathFind importer cuts them, on the written file.
TEST(Planejador, pathFindFieldsSitWhereTheImporterReadsThem) {
    const std::string pedidos = leArquivo(kDir + "/remessa_pedido.txt");
    const std::vector<std::string> plano =
        linhasCrLf(planejaPathFind(pedidos, pathfind(2, false, true, true)));
    const std::vector<std::string> monitorado =
        linhasCrLf(planejaPathFind(pedidos, pathfind(2, true, false, false)));
    // The five orders at two per route make routes of 2, 2 and 1. With a header and a polyline
    // line per route that is 5 + 3 + 3 = 11 lines, with headers at indexes 0, 4 and 8; the
    // monitoring file has no polyline lines, so 5 + 3 = 8. These are ASSERTs because the table
    // below indexes into both vectors.
    ASSERT_EQ(plano.size(), 11u);
    ASSERT_EQ(monitorado.size(), 8u);
    for (const auto* arquivo : {&plano, &monitorado}) {
        EXPECT_EQ(arquivo->front().size(), 90u);
    }

    // Two ways of counting meet here: linha is a vector index from 0, while inicio is a position
    // from 1, as campo expects.
    struct Campo {
        const std::vector<std::string>* arquivo;
        std::size_t linha;  // from 0
        std::size_t inicio, largura;
        const char* valor;
    };
    const Campo campos[] = {
        // header of the second route
        {&plano, 4, 1, 7, "HEADER"},
        {&plano, 4, 8, 8, "XYZ9K87"},
        {&plano, 4, 25, 2, "02"},
        {&plano, 4, 76, 8, "00050.00"},
        {&plano, 4, 84, 7, "0016.80"},
        {&plano, 8, 84, 7, "0000.00"},
        // polyline text from position 17: the encoded polyline of
        // (-23.5505, -46.6333) and (-21.1775, -47.8103)
        {&plano, 5, 17, 100, "ruvnCbas{GgnnMf{dF"},
        // plain order line
        {&plano, 7, 8, 8, "XYZ9K87"},
        {&plano, 7, 17, 3, "002"},
        {&plano, 7, 20, 15, "123456789012345"},
        {&plano, 7, 44, 15, "000000000123457"},
        {&plano, 7, 62, 10, "-21.177500"},
        {&plano, 7, 73, 10, "-47.8103"},
        // monitoring order line
        {&monitorado, 5, 1, 9, "2"},
        {&monitorado, 5, 10, 25, "7001234"},
        {&monitorado, 5, 35, 8, "XYZ9K87"},
        {&monitorado, 5, 44, 3, "002"},
        {&monitorado, 5, 47, 15, "123456789012345"},
        {&monitorado, 5, 71, 15, "000000000123457"},
        {&monitorado, 5, 87, 15, "2002"},
    };
    // The message adds 1 to the line index, so it gives the line number an editor shows.
    for (const Campo& c : campos) {
        EXPECT_EQ(campo((*c.arquivo)[c.linha], c.inicio, c.largura), c.valor)
            << "line " << c.linha + 1 << " position " << c.inicio;
    }
}

TEST(Planejador, derivedRouteIdIsTheSameOnEveryOrderLineAndStable) {
    // One order per route gives five routes, so the test can see whether the id changes from one
    // route to the next. Clearing idRota makes the planner derive the id itself.
    OpcoesPathFind opcoes = pathfind(1, true, false, false);
    opcoes.idRota.clear();
    const std::string pedidos = leArquivo(kDir + "/remessa_pedido.txt");
    const std::string retorno = planejaPathFind(pedidos, opcoes);
    // Planning the same input twice must give identical text, so an id drawn at random would fail
    // here.
    EXPECT_EQ(planejaPathFind(pedidos, opcoes), retorno);

    const std::vector<std::string> linhas = linhasCrLf(retorno);
    ASSERT_EQ(linhas.size(), 10u);  // one route per order
    // Position 10, width 25 is the route id field of a monitoring order line. Index 0 is the first
    // route's header, so the first order is at index 1.
    const std::string id = campo(linhas[1], 10, 25);
    EXPECT_EQ(id.size(), 12u);
    EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
    // Header and order lines alternate, so the step of 2 visits the orders at indexes 1, 3, 5, 7
    // and 9.
    for (std::size_t i = 1; i < linhas.size(); i += 2) {
        EXPECT_EQ(campo(linhas[i], 10, 25), id) << "line " << i + 1;
    }
}

TEST(Planejador, readersTakeOrdersAndCustomersAndRefuseTheOtherLayout) {
    const std::vector<Pedido> pathfindPedidos =
        lePedidosPathFind(leArquivo(kDir + "/remessa_pedido.txt"));
    const std::vector<Pedido> roadnetPedidos =
        lePedidosRoadnet(leArquivo(kDir + "/pedido_roadnet.txt"));
    // ASSERT, because the checks below read index 3 of both vectors.
    ASSERT_EQ(pathfindPedidos.size(), 5u);
    ASSERT_EQ(roadnetPedidos.size(), 5u);
    EXPECT_EQ(pathfindPedidos[3].numero, "123457");
    // The two layouts carry customer codes of different length for order 123457: 15 digits here,
    // 16 in the Roadnet file.
    EXPECT_EQ(pathfindPedidos[3].cliente, "123456789012345");
    EXPECT_EQ(roadnetPedidos[3].numero, "123457");
    EXPECT_EQ(roadnetPedidos[3].cliente, "1234567890123456");

    // Bare LF line ends and blank lines are accepted.
    const std::vector<Pedido> lf = lePedidosRoadnet("7;11;x\n\n8;12;y");
    // The blank line in the middle adds no order, and the last order counts although no line end
    // follows it. The first field is the order number and the second the customer.
    ASSERT_EQ(lf.size(), 2u);
    EXPECT_EQ(lf[1].numero, "8");
    EXPECT_EQ(lf[1].cliente, "12");

    // Each reader gets the other planner's file and must throw, not return an empty or partial
    // list.
    EXPECT_THROW(lePedidosPathFind(leArquivo(kDir + "/pedido_roadnet.txt")), std::invalid_argument);
    EXPECT_THROW(lePedidosRoadnet(leArquivo(kDir + "/remessa_pedido.txt")), std::invalid_argument);
    // Blank lines are skipped, but input that holds nothing else has no order to plan and is
    // refused.
    EXPECT_THROW(planejaRoadnet("\r\n", roadnet(0)), std::invalid_argument);

    // The map is keyed by customer code, and the coordinates stay text exactly as the file gives
    // them, without a round trip through floating point.
    const auto coordenadas = leClientes(leArquivo(kDir + "/remessa_cliente.txt"));
    ASSERT_EQ(coordenadas.size(), 2u);
    EXPECT_EQ(coordenadas.at("4711").latitude, "-23.5505");
    EXPECT_EQ(coordenadas.at("4711").longitude, "-46.6333");
}

TEST(Planejador, badOptionsAreRefused) {
    // The function changes both option sets, so that one row tests the same bad value against both
    // planners.
    struct CasoOpcao {
        const char* nome;
        void (*altera)(OpcoesPathFind&, OpcoesRoadnet&);
    };
    // A plate has an 8-character field in the PathFind lines, so 9 characters cannot fit. The
    // accented plate is 7 characters but 8 bytes in UTF-8: a check on byte length alone would let
    // it through.
    const CasoOpcao casos[] = {
        {"no plate",
         [](OpcoesPathFind& p, OpcoesRoadnet& r) {
             p.placas.clear();
             r.placas.clear();
         }},
        {"plate of 9 characters",
         [](OpcoesPathFind& p, OpcoesRoadnet& r) { p.placas = r.placas = {"ABC-1D234"}; }},
        {"blank plate", [](OpcoesPathFind& p, OpcoesRoadnet& r) { p.placas = r.placas = {" "}; }},
        {"accented plate",
         [](OpcoesPathFind& p, OpcoesRoadnet& r) { p.placas = r.placas = {"ÃBC1234"}; }},
        {"100 per route", [](OpcoesPathFind& p, OpcoesRoadnet& r) { p.porRota = r.porRota = 100; }},
    };
    const std::string pathfindPedidos = leArquivo(kDir + "/remessa_pedido.txt");
    const std::string roadnetPedidos = leArquivo(kDir + "/pedido_roadnet.txt");
    for (const CasoOpcao& caso : casos) {
        // Options are rebuilt for each case, so a bad value from one row cannot cause the
        // exception expected in the next.
        OpcoesPathFind p = pathfind(2, false, false, false);
        OpcoesRoadnet r = roadnet(2);
        caso.altera(p, r);
        EXPECT_THROW(planejaPathFind(pathfindPedidos, p), std::invalid_argument) << caso.nome;
        EXPECT_THROW(planejaRoadnet(roadnetPedidos, r), std::invalid_argument) << caso.nome;
    }

    // Checked for PathFind only: its order lines carry the plate from position 8, right where the
    // text of the plate could make them look like another kind of line.
    OpcoesPathFind poly = pathfind(2, false, false, false);
    poly.placas = {"POLY123"};  // its order lines would read as polyline lines
    EXPECT_THROW(planejaPathFind(pathfindPedidos, poly), std::invalid_argument);
    OpcoesRoadnet data = roadnet(2);
    // The text is well formed and 2024 is a leap year, but February still ends on the 29th. A
    // check of the pattern alone would accept it.
    data.data = "2024-02-30";
    EXPECT_THROW(planejaRoadnet(roadnetPedidos, data), std::invalid_argument);
}

TEST(PlanejadorComando, writesTheReturnFile) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const std::string saida = pasta.filePath(QStringLiteral("retorno.txt")).toStdString();
    struct CasoComando {
        QStringList argumentos;
        const char* esperado;
    };
    const QString pedidosPathFind = QString::fromStdString(kDir + "/remessa_pedido.txt");
    // The first row passes no route id, yet must produce the same file that the first test plans
    // with idRota 7001234. The second row leaves out --por-rota and must match the file planned
    // with porRota 0.
    const CasoComando casos[] = {
        {{"pathfind", "--pedidos", pedidosPathFind, "--placas", "ABC1D23,XYZ9K87", "--por-rota",
          "2", "--polilinha", "--clientes", QString::fromStdString(kDir + "/remessa_cliente.txt")},
         "retorno_pathfind.txt"},
        {{"roadnet", "--pedidos", QString::fromStdString(kDir + "/pedido_roadnet.txt"), "--placas",
          "ABC1D23,XYZ9K87", "--data", "2026-12-18"},
         "retorno_roadnet.txt"},
    };
    // Both runs write to the same path, so the second must replace the first one's file
    // completely.
    for (const CasoComando& caso : casos) {
        QProcess programa;
        programa.start(QStringLiteral(SIM_EXECUTABLE),
                       QStringList{"planeja"} + caso.argumentos +
                           QStringList{"--saida", QString::fromStdString(saida)});
        ASSERT_TRUE(programa.waitForFinished(20000));
        EXPECT_EQ(programa.exitCode(), 0) << programa.readAllStandardError().toStdString();
        // Standard output is compared as a whole, so an extra message there fails the test too.
        EXPECT_EQ(programa.readAllStandardOutput().toStdString(),
                  "5 orders planned: " + saida + "\n");
        EXPECT_EQ(leArquivo(saida), leArquivo(kDir + "/" + caso.esperado)) << caso.esperado;
    }
}

TEST(PlanejadorComando, wrongArgumentsOrUnusableInputFail) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString saida = pasta.filePath(QStringLiteral("retorno.txt"));
    const QString vazio = pasta.filePath(QStringLiteral("vazio.txt"));
    gravaArquivo(vazio.toStdString(), "\r\n");
    const QString pathfindPedidos = QString::fromStdString(kDir + "/remessa_pedido.txt");
    const QString roadnetPedidos = QString::fromStdString(kDir + "/pedido_roadnet.txt");
    // Valid plates and output path, appended to the rows that test something else, so that the one
    // bad argument is what causes the failure.
    const QStringList base = {"--placas", "ABC1D23", "--saida", saida};

    // Status 2 means the command line was wrong; status 1 means it was well formed but an input
    // file was unreadable, empty of orders or in the other layout.
    struct CasoErro {
        QStringList argumentos;
        int status;
    };
    // Some options belong to one planner only: --data is an error for pathfind and --monitoramento
    // for roadnet. The list "ABC1D23," ends in a comma, which leaves an empty plate after it.
    const CasoErro casos[] = {
        {{}, 2},
        {{"visilog"}, 2},
        {QStringList{"pathfind", "--pedidos", pathfindPedidos, "--bogus"} + base, 2},
        {{"pathfind", "--pedidos", pathfindPedidos, "--saida", saida}, 2},
        {{"pathfind", "--placas", "ABC1D23", "--saida", saida}, 2},
        {{"pathfind", "--pedidos", pathfindPedidos, "--placas", "ABC1D23", "--saida"}, 2},
        {QStringList{"pathfind", "--pedidos", pathfindPedidos, "--por-rota", "0"} + base, 2},
        {QStringList{"pathfind", "--pedidos", pathfindPedidos, "--por-rota", "x"} + base, 2},
        {QStringList{"pathfind", "--pedidos", pathfindPedidos, "--data", "2026-12-18"} + base, 2},
        {QStringList{"roadnet", "--pedidos", roadnetPedidos, "--monitoramento"} + base, 2},
        {QStringList{"roadnet", "--pedidos", roadnetPedidos, "--data", "18/12/2026"} + base, 2},
        {{"roadnet", "--pedidos", roadnetPedidos, "--placas", "ABC1D23,", "--saida", saida}, 2},
        {QStringList{"roadnet", "--pedidos", "/nonexistent/Pedido.txt"} + base, 1},
        {QStringList{"roadnet", "--pedidos", vazio} + base, 1},
        {QStringList{"roadnet", "--pedidos", pathfindPedidos} + base, 1},
        {QStringList{"pathfind", "--pedidos", roadnetPedidos} + base, 1},
        {QStringList{"pathfind", "--pedidos", pathfindPedidos, "--clientes", "/nonexistent"} + base,
         1},
    };
    for (const CasoErro& caso : casos) {
        QProcess programa;
        programa.start(QStringLiteral(SIM_EXECUTABLE), QStringList{"planeja"} + caso.argumentos);
        ASSERT_TRUE(programa.waitForFinished(20000));
        const std::string erro = programa.readAllStandardError().toStdString();
        const std::string descricao = caso.argumentos.join(' ').toStdString();
        EXPECT_EQ(programa.exitCode(), caso.status) << descricao << "\n" << erro;
        // Compares two booleans: the usage text must appear for status 2 and must be absent for
        // status 1.
        EXPECT_EQ(erro.find("usage: sim planeja") != std::string::npos, caso.status == 2)
            << descricao << "\n"
            << erro;
        // No failure may leave an output file behind. Nothing removes the file between cases, so
        // the first case reported here is the one that created it.
        EXPECT_FALSE(QFile::exists(saida)) << descricao;
    }
}
