#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace integracao {

// The two route planners that hand back a text file, and the PathFind line
// layout of companies whose trips PathFind monitors.
enum class LayoutRetorno { PathFind, PathFindMonitoramento, Roadnet };

// A file that cannot be imported as it stands: a number field that is not a
// number, an impossible date, a byte the code page does not define, a NUL
// byte in a field that is read. what() names the line and the field, in the
// user's language.
class ErroArquivoRetorno : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The first line of a PathFind file is not a route header of 90 characters.
// what() is the message shown to the planner before the import is abandoned.
class CabecalhoRetornoInvalido : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One order of a route, as the file gives it. Texts are UTF-8 and stripped.
struct PedidoRetorno {
    int linha = 0;             // line of the file, counted from 1
    std::string placa;         // plate written on the order's line
    std::int32_t posicao = 0;  // loading position (Roadnet: stop sequence)
    std::int64_t cliente = 0;  // PathFind: customer whose coordinates may change
    std::int64_t pedido = 0;   // SEQUENCIAL_PEDIDO
    std::string latitude;      // PathFind
    std::string longitude;     // PathFind
    std::string rotaCodigo;    // PathFind monitoring layout: route code
    std::string rotaId;        // PathFind monitoring layout: idRoute
    std::string poi;           // PathFind monitoring layout: point of interest
};

// One route of the file: one load of the ERP.
struct RotaRetorno {
    int linha = 0;              // line that starts the route
    std::string placa;          // the route's vehicle plate
    double km = 0;              // distance
    double pedagio = 0;         // PathFind: toll value (0 when blank)
    std::int64_t entregas = 0;  // PathFind: number of deliveries
    bool temPolyline = false;   // PathFind: a polyline line was read
    std::string polyline;       // PathFind: the last polyline line, from position 17
    // Roadnet lines before any route starts (a first route number of 0) have
    // no load to go to: each of their orders is refused.
    bool semCarga = false;
    std::vector<PedidoRetorno> pedidos;
};

// The routes of a return file in file order.
struct ArquivoRetorno {
    std::vector<RotaRetorno> rotas;
    std::size_t totalPedidos() const;
};

// Reads a PathFind return file (`bytes` in the code page `codePage`): one
// header line per route (the first line must be one of exactly 90
// characters), polyline lines ("POLY" anywhere) and order lines of the plain
// or the monitoring layout. Lines end with CR LF, LF or CR; blank lines are
// skipped. Throws CabecalhoRetornoInvalido for a wrong first line and
// ErroArquivoRetorno for anything else that cannot be read.
ArquivoRetorno leRetornoPathFind(std::string_view bytes, bool monitoramento,
                                 std::string_view codePage);

// Reads a Roadnet return file: one line per stop, fields separated by ";"
// (plate; km with "," or "."; stop sequence; date YYYY-MM-DD; order; route
// number); a new route whenever the route number changes from one line to
// the next. Throws ErroArquivoRetorno.
ArquivoRetorno leRetornoRoadnet(std::string_view bytes, std::string_view codePage);

ArquivoRetorno leRetorno(LayoutRetorno layout, std::string_view bytes, std::string_view codePage);

// Number fields of the return files, read with "." as the decimal separator
// whatever the host's settings; std::nullopt-like failure is a throw of
// ErroArquivoRetorno naming `campo` and `linha`.
double leDecimal(std::string_view texto, int linha, const char* campo);
std::int64_t leInteiro(std::string_view texto, int linha, const char* campo);

}  // namespace integracao
