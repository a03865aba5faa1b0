/*
 * Plays the part of a route planner: it reads an order file, cuts the orders into consecutive
 * routes and writes the planned routes as text. Two formats share the route division, a
 * fixed-width one (PathFind) and a semicolon-separated one (Roadnet), each with its own reader,
 * option check and writer. The writers check the options first, then read the orders, then divide
 * them; the later steps rely on the plates and limits that the first one has verified. Bad input
 * is reported by throwing std::invalid_argument. No state is kept between calls.
 */
#include "sim/planejador.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <system_error>

#include <QDate>
#include <QString>

#include "sim/util.h"

namespace sim::planejador {

namespace {

constexpr std::string_view kFimLinha = "\r\n";
constexpr int kMaximoPorRota = 99;  // the header holds the deliveries in 2 positions
// Plates longer than this are refused by conferePlacas(), so padding with alfa() does not cut one.
constexpr std::size_t kLarguraPlaca = 8;

bool ehBranco(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view apara(std::string_view s) {
    while (!s.empty() && ehBranco(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && ehBranco(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// False for empty text, so a blank number field is refused as well.
bool soDigitos(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A coordinate of the customer file ('.' decimals), or none.
std::optional<double> grau(std::string_view texto, double limite) {
    double v = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), v);
    if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size() ||
        !std::isfinite(v) || std::abs(v) > limite) {
        return std::nullopt;
    }
    return v;
}

// One value of the encoded polyline format: the signed delta doubled (ones'
// complement when negative) in 5-bit chunks from the lowest, each + 63, all
// but the last with the 0x20 bit set.
void escreveValorPolilinha(std::int64_t valor, std::string& saida) {
    // Shifted as unsigned so that a negative value is handled by its bit pattern.
    std::uint64_t bits = static_cast<std::uint64_t>(valor) << 1;
    if (valor < 0) {
        bits = ~bits;
    }
    while (bits >= 0x20) {
        saida += static_cast<char>((0x20 | (bits & 0x1f)) + 63);
        bits >>= 5;
    }
    saida += static_cast<char>(bits + 63);
}

// Digits without leading zeros ("0" for all zeros).
std::string semZerosAEsquerda(std::string_view digitos) {
    const std::size_t primeiro = digitos.find_first_not_of('0');
    return primeiro == std::string_view::npos ? std::string("0")
                                              : std::string(digitos.substr(primeiro));
}

// The characters at 1-based positions [inicio, inicio + largura), cut at the
// end of the line.
std::string_view campo(std::string_view linha, std::size_t inicio, std::size_t largura) {
    if (linha.size() < inicio) {
        return {};
    }
    return linha.substr(inicio - 1, largura);
}

// The lines of a file without their line ends; a last line without one counts.
std::vector<std::string_view> linhas(std::string_view arquivo) {
    std::vector<std::string_view> resultado;
    while (!arquivo.empty()) {
        const std::size_t fim = arquivo.find('\n');
        std::string_view linha = arquivo.substr(0, fim);
        if (!linha.empty() && linha.back() == '\r') {
            linha.remove_suffix(1);
        }
        resultado.push_back(linha);
        if (fim == std::string_view::npos) {
            break;
        }
        arquivo.remove_prefix(fim + 1);
    }
    return resultado;
}

std::string erroDeLinha(std::size_t numero, const std::string& motivo) {
    return "line " + std::to_string(numero) + ": " + motivo;
}

// Text left-aligned in `largura` positions, cut to them.
std::string alfa(std::string_view texto, std::size_t largura) {
    std::string s(texto.substr(0, largura));
    s.resize(largura, ' ');
    return s;
}

// Text right-aligned with zeros in `largura` positions.
std::string numerico(std::string_view texto, std::size_t largura) {
    std::string s(texto);
    if (s.size() < largura) {
        s.insert(0, largura - s.size(), '0');
    }
    return s.substr(0, largura);
}

// Cents as a decimal with two places and the given separator: 4250 -> "42.50".
std::string decimal(std::int64_t centavos, char separador) {
    const std::string centavosTexto = std::to_string(100 + centavos % 100);
    return std::to_string(centavos / 100) + separador + centavosTexto.substr(1);
}

// Leaving out ';' and line ends matters, because planejaRoadnet() writes the plate unquoted into a
// semicolon-separated line.
bool caractereDePlaca(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '-';
}

// Guarantees at least one plate, which divideEmRotas() needs for its division and modulo. An
// orders-per-route value of 0 passes, as it asks for an even spread.
void conferePlacas(const Opcoes& opcoes) {
    if (opcoes.placas.empty()) {
        throw std::invalid_argument("no vehicle plate");
    }
    for (const std::string& placa : opcoes.placas) {
        if (apara(placa).empty() || placa.size() > kLarguraPlaca ||
            !std::all_of(placa.begin(), placa.end(), caractereDePlaca)) {
            throw std::invalid_argument("bad vehicle plate \"" + placa + "\"");
        }
    }
    if (opcoes.porRota < 0 || opcoes.porRota > kMaximoPorRota) {
        throw std::invalid_argument("orders per route must be 1 to 99");
    }
}

struct Rota {
    std::size_t inicio = 0;  // index of the first order
    std::size_t quantidade = 0;
    std::string placa;
    std::int64_t kmCentavos = 0;
    std::int64_t pedagioCentavos = 0;
};

// Consecutive routes of at most `porRota` orders (when 0: the orders spread
// evenly over the plates), plates taken in turn. Distance and toll grow with
// the route index and the stops; every third route has no toll.
std::vector<Rota> divideEmRotas(std::size_t pedidos, const Opcoes& opcoes) {
    std::size_t porRota = static_cast<std::size_t>(opcoes.porRota);
    if (porRota == 0) {
        const std::size_t placas = opcoes.placas.size();
        // Division rounded up: 10 orders on 3 plates give 4 per route, so routes of 4, 4 and 2.
        // With 250 orders on 2 plates, 125 is cut to 99, and the third route, of 52 orders, takes
        // the first plate again. The lower bound of 1 keeps the loop below advancing.
        porRota = std::clamp<std::size_t>((pedidos + placas - 1) / placas, 1, kMaximoPorRota);
    }
    std::vector<Rota> rotas;
    for (std::size_t inicio = 0; inicio < pedidos; inicio += porRota) {
        const auto indice = static_cast<std::int64_t>(rotas.size());
        Rota rota;
        rota.inicio = inicio;
        rota.quantidade = std::min(porRota, pedidos - inicio);
        rota.placa = opcoes.placas[rotas.size() % opcoes.placas.size()];
        // In hundredths: the first route with 4 orders has 3000 + 0 + 900, or 39.00. The modulo 50
        // bounds the distance so that it fits its column however many routes there are.
        rota.kmCentavos =
            3000 + 1550 * (indice % 50) + 225 * static_cast<std::int64_t>(rota.quantidade);
        // Tolls repeat as 8.40, 16.80 and 0 by route index.
        rota.pedagioCentavos = indice % 3 == 2 ? 0 : 840 * (indice % 3 + 1);
        rotas.push_back(std::move(rota));
    }
    return rotas;
}

std::string idRotaDe(std::string_view arquivoPedidos, const OpcoesPathFind& opcoes) {
    if (!opcoes.idRota.empty()) {
        return opcoes.idRota;
    }
    constexpr std::uint64_t kBase = 100000000000;  // twelve digits
    // The remainder stays below 9 * kBase, so the id runs from 100000000000 to 999999999999 and
    // has twelve digits whatever the hash. It depends on the file's content alone.
    return std::to_string(kBase + util::hashOf(arquivoPedidos) % (9 * kBase));
}

// Takes the reader as a parameter so that both formats share the refusal of a file without orders.
template <typename LePedidos>
std::vector<Pedido> pedidosNaoVazios(std::string_view arquivo, LePedidos lePedidos) {
    std::vector<Pedido> pedidos = lePedidos(arquivo);
    if (pedidos.empty()) {
        throw std::invalid_argument("the order file holds no order");
    }
    return pedidos;
}

}  // namespace

// Blank lines are skipped but still counted for the line number in an error. The customer comes
// from positions 20-34 and may be empty.
std::vector<Pedido> lePedidosPathFind(std::string_view arquivo) {
    std::vector<Pedido> pedidos;
    const std::vector<std::string_view> todas = linhas(arquivo);
    for (std::size_t i = 0; i < todas.size(); ++i) {
        const std::string_view linha = todas[i];
        if (apara(linha).empty()) {
            continue;
        }
        const std::string_view numero = apara(campo(linha, 44, 15));
        // The length is tested as well as the digits, since campo() cuts at the end of the line:
        // one of 50 characters would yield the first 7 positions of the number as if they were all
        // of it.
        if (linha.size() < 58 || !soDigitos(numero)) {
            throw std::invalid_argument(
                erroDeLinha(i + 1, "no order number at positions 44-58 of an order line"));
        }
        pedidos.push_back({semZerosAEsquerda(numero), std::string(apara(campo(linha, 20, 15)))});
    }
    return pedidos;
}

std::vector<Pedido> lePedidosRoadnet(std::string_view arquivo) {
    std::vector<Pedido> pedidos;
    const std::vector<std::string_view> todas = linhas(arquivo);
    for (std::size_t i = 0; i < todas.size(); ++i) {
        const std::string_view linha = todas[i];
        if (apara(linha).empty()) {
            continue;
        }
        const std::size_t separador = linha.find(';');
        // Without a separator this takes the whole line, which the test below then refuses.
        const std::string_view numero = apara(linha.substr(0, separador));
        if (separador == std::string_view::npos || !soDigitos(numero)) {
            throw std::invalid_argument(
                erroDeLinha(i + 1, "no order number before the first \";\""));
        }
        // The customer ends at the next ';' or at the end of the line: "0012;C7;x" gives order 12
        // and customer C7.
        const std::string_view resto = linha.substr(separador + 1);
        pedidos.push_back(
            {semZerosAEsquerda(numero), std::string(apara(resto.substr(0, resto.find(';'))))});
    }
    return pedidos;
}

// Coordinates stay as text here; only the polyline code parses them. When a customer appears
// twice, the last line wins.
std::map<std::string, Coordenadas> leClientes(std::string_view arquivo) {
    std::map<std::string, Coordenadas> clientes;
    for (const std::string_view linha : linhas(arquivo)) {
        // The longitude field ends at position 214 (205 + 10 - 1), so shorter lines cannot hold it
        // and are skipped without an error.
        if (linha.size() < 214) {
            continue;
        }
        Coordenadas c{std::string(apara(campo(linha, 194, 10))),
                      std::string(apara(campo(linha, 205, 10)))};
        std::replace(c.latitude.begin(), c.latitude.end(), ',', '.');
        std::replace(c.longitude.begin(), c.longitude.end(), ',', '.');
        // The key is trimmed as the order readers trim the customer, so the two match. Leading
        // zeros are kept on both sides.
        clientes[std::string(apara(campo(linha, 3, 15)))] = std::move(c);
    }
    return clientes;
}

void confereOpcoes(const OpcoesPathFind& opcoes) {
    conferePlacas(opcoes);
    for (const std::string& placa : opcoes.placas) {
        // A line holding "POLY" anywhere is read as a polyline line.
        if (placa.find("POLY") != std::string::npos) {
            throw std::invalid_argument("bad vehicle plate \"" + placa + "\"");
        }
    }
    const std::string& id = opcoes.idRota;
    // 25 is the width of the id column in the monitoring lines, where a longer id would be cut. An
    // empty id passes and makes idRotaDe() derive one.
    if (id.size() > 25 ||
        !std::all_of(id.begin(), id.end(),
                     [](char c) {
                         return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9');
                     }) ||
        id.find("POLY") != std::string::npos) {
        throw std::invalid_argument("bad route id \"" + id + "\"");
    }
}

void confereOpcoes(const OpcoesRoadnet& opcoes) {
    conferePlacas(opcoes);
    // The text is copied to the output as it stands, so it must be exactly the ten characters of
    // the date and not merely parse as one.
    if (!QDate::fromString(QString::fromStdString(opcoes.data), Qt::ISODate).isValid() ||
        opcoes.data.size() != 10) {
        throw std::invalid_argument("bad date \"" + opcoes.data + "\", expected YYYY-MM-DD");
    }
}

std::string planejaPathFind(std::string_view arquivoPedidos, const OpcoesPathFind& opcoes) {
    confereOpcoes(opcoes);
    const std::vector<Pedido> pedidos = pedidosNaoVazios(arquivoPedidos, lePedidosPathFind);
    const std::string idRota = idRotaDe(arquivoPedidos, opcoes);
    // An unknown customer gets empty coordinates, which become blank columns in the delivery line
    // and leave the stop out of the polyline.
    const auto coordenadasDe = [&opcoes](const std::string& cliente) {
        const auto it = opcoes.coordenadas.find(cliente);
        return it == opcoes.coordenadas.end() ? Coordenadas{} : it->second;
    };

    std::string saida;
    const std::vector<Rota> rotas = divideEmRotas(pedidos.size(), opcoes);
    for (std::size_t r = 0; r < rotas.size(); ++r) {
        const Rota& rota = rotas[r];
        const std::string placa = alfa(rota.placa, kLarguraPlaca);
        // The widths place the plate at 8-15, the number of deliveries at 25-26, the distance at
        // 76-83 and the toll at 84-90.
        saida += alfa("HEADER", 7) + placa + alfa("", 9) +
                 numerico(std::to_string(rota.quantidade), 2) + alfa("", 49) +
                 numerico(decimal(rota.kmCentavos, '.'), 8) +
                 numerico(decimal(rota.pedagioCentavos, '.'), 7);
        saida += kFimLinha;

        if (opcoes.polilinha) {
            // The route through the stops that have coordinates, as an
            // encoded polyline (5 decimal places, deltas of the rounded values).
            std::string pontos;
            // Reset for each route, so the first point of a polyline is written in full, as a
            // delta from zero.
            std::int64_t latAnterior = 0;
            std::int64_t lonAnterior = 0;
            for (std::size_t i = rota.inicio; i < rota.inicio + rota.quantidade; ++i) {
                const Coordenadas c = coordenadasDe(pedidos[i].cliente);
                const auto lat = grau(c.latitude, 90);
                const auto lon = grau(c.longitude, 180);
                if (!lat || !lon) {
                    // The previous values stay unchanged, so the next usable stop is still written
                    // relative to the last point actually output.
                    continue;
                }
                // Rounding before subtracting keeps rounding errors from adding up along the
                // route.
                const std::int64_t latE5 = std::llround(*lat * 1e5);
                const std::int64_t lonE5 = std::llround(*lon * 1e5);
                escreveValorPolilinha(latE5 - latAnterior, pontos);
                escreveValorPolilinha(lonE5 - lonAnterior, pontos);
                latAnterior = latE5;
                lonAnterior = lonE5;
            }
            // The line is written even when no stop had coordinates; it then ends after the plate.
            saida += alfa("POLYLINE", 8) + placa + pontos;
            saida += kFimLinha;
        }

        for (std::size_t i = 0; i < rota.quantidade; ++i) {
            const Pedido& pedido = pedidos[rota.inicio + i];
            const Coordenadas c = coordenadasDe(pedido.cliente);
            // The customer code is read as a number: 0 when the order file has none.
            const std::string cliente = alfa(pedido.cliente.empty() ? "0" : pedido.cliente, 15);
            const std::string posicao = numerico(std::to_string(i + 1), 3);
            const std::string coordenadas = alfa(c.latitude, 10) + ' ' + alfa(c.longitude, 10);
            if (opcoes.monitoramento) {
                // The id after the order number is 1000 times the route number plus the stop:
                // route 2, stop 3 gives 2003. Ids do not collide, because a route has at most 99
                // stops.
                saida += alfa(std::to_string(r + 1), 9) + alfa(idRota, 25) + placa + ' ' + posicao +
                         cliente + alfa("", 9) + numerico(pedido.numero, 15) + ' ' +
                         alfa(std::to_string((r + 1) * 1000 + i + 1), 15) + alfa("", 3) +
                         coordenadas;
            } else {
                // Customer and order number land at positions 20-34 and 44-58, the same ones
                // lePedidosPathFind() reads. The number gets back the zeros the reader removed.
                saida += alfa("", 7) + placa + ' ' + posicao + cliente + alfa("", 9) +
                         numerico(pedido.numero, 15) + alfa("", 3) + coordenadas;
            }
            saida += kFimLinha;
        }
    }
    return saida;
}

// One line per order: plate, distance, stop, date, order number and route number. The distance is
// that of the whole route and is repeated on each of its lines; the toll is not written. The
// distance has a decimal comma, which is possible because ';' separates the fields.
std::string planejaRoadnet(std::string_view arquivoPedidos, const OpcoesRoadnet& opcoes) {
    confereOpcoes(opcoes);
    const std::vector<Pedido> pedidos = pedidosNaoVazios(arquivoPedidos, lePedidosRoadnet);
    std::string saida;
    const std::vector<Rota> rotas = divideEmRotas(pedidos.size(), opcoes);
    for (std::size_t r = 0; r < rotas.size(); ++r) {
        const Rota& rota = rotas[r];
        for (std::size_t i = 0; i < rota.quantidade; ++i) {
            saida += rota.placa + ';' + decimal(rota.kmCentavos, ',') + ';' +
                     std::to_string(i + 1) + ';' + opcoes.data + ';' +
                     pedidos[rota.inicio + i].numero + ';' + std::to_string(r + 1);
            saida += kFimLinha;
        }
    }
    return saida;
}

}  // namespace sim::planejador
