// The route text of a load: encoded polylines both ways, the plain list the
// older returns hold, and texts that are neither.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "import/desenho_rota.h"
#include "import/leitura_retorno.h"
#include "sim/planejador.h"

using integracao::codificaPolilinha;
using integracao::Coordenada;
using integracao::coordenadaDeTexto;
using integracao::decodificaPolilinha;

namespace {

// Compares a decoded route with the expected one, point by point. A failed ASSERT leaves only this
// helper and the caller's loop goes on, so caso is needed to tell which case failed.
void esperaPontos(const std::optional<std::vector<Coordenada>>& obtido,
                  const std::vector<Coordenada>& esperado, const std::string& caso) {
    // Presence is checked before the optional is read and the size before the points are indexed;
    // otherwise a failed decode would be undefined behaviour instead of a test failure.
    ASSERT_TRUE(obtido.has_value()) << caso;
    ASSERT_EQ(obtido->size(), esperado.size()) << caso;
    for (std::size_t i = 0; i < esperado.size(); ++i) {
        EXPECT_NEAR((*obtido)[i].latitude, esperado[i].latitude, 1e-9) << caso << " point " << i;
        EXPECT_NEAR((*obtido)[i].longitude, esperado[i].longitude, 1e-9) << caso << " point " << i;
    }
}

}  // namespace

TEST(Polilinha, decodesEncodedTextsAndPlainLists) {
    const struct {
        const char* nome;
        std::string texto;
        std::vector<Coordenada> pontos;
    } casos[] = {
        {"classic encoded vector",
         "_p~iF~ps|U_ulLnnqC_mqNvxq`@",
         {{38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}}},
        {"encoded, blanks around", "  _p~iF~ps|U\r\n", {{38.5, -120.2}}},
        {"encoded zero deltas", "??????", {{0, 0}, {0, 0}, {0, 0}}},
        {"encoded, ends in a backslash",
         "flooCvqhzGkmrLnm\\",
         {{-23.677, -46.4158}, {-21.4475, -46.5666}}},
        {"plain list, spaces",
         "-23.5505,-46.6333 -21.177500,-47.8103",
         {{-23.5505, -46.6333}, {-21.1775, -47.8103}}},
        {"plain list, ';' and runs of blanks",
         " -23.5,-46.6;;-22,-47 ;\t 10.25,120.5 ",
         {{-23.5, -46.6}, {-22, -47}, {10.25, 120.5}}},
        {"plain list, one pair", "90,-180", {{90, -180}}},
        {"empty", "", {}},
        {"blank", "   \t ", {}},
    };
    for (const auto& c : casos) {
        esperaPontos(decodificaPolilinha(c.texto), c.pontos, c.nome);
    }
}

TEST(Polilinha, textsThatAreNeitherGiveNothing) {
    // One bad part rejects the whole text: "_p~iF~ps|U_" starts with a complete point and still
    // gives nothing. The range applies to the running sum, not to the single delta. "_gjaR" is 100
    // degrees, fine as a first longitude, but the second one brings the sum to 200.
    const struct {
        const char* nome;
        std::string texto;
    } casos[] = {
        {"truncated chunk (continuation bit at the end)", "_p~iF~ps|U_"},
        {"latitude without longitude", "_p~iF~ps|U_ulL"},
        {"single character", "?"},
        {"latitude beyond 90", "_mljP?"},                       // 91 degrees
        {"longitude beyond 180 after deltas", "?_gjaR?_gjaR"},  // 100 + 100
        {"endless chunk", std::string(20, '~') + "?"},
        {"character below the encoded range mixed in", "_p~iF~ps|U!"},
        {"plain pair without comma", "-23.5 -46.6"},
        {"plain pair with comma decimals", "-23,5,-46,6"},
        {"plain pair out of range", "-23.5,-190"},
        {"plain pair with text", "-23.5,abc"},
        {"plain pair with a sign twice", "+-23.5,-46"},
        {"plain 'nan'", "nan,1"},
        {"garbage", "rota: ver mapa"},
        {"byte above the encoded range", "_p~iF\x7f"},
    };
    for (const auto& c : casos) {
        EXPECT_FALSE(decodificaPolilinha(c.texto).has_value()) << c.nome << ": " << c.texto;
    }
}

TEST(Polilinha, encodesAndDecodesRandomRoutesToFivePlaces) {
    // The fixed seed makes the routes the same on each run with the same library, so a failure can
    // be repeated.
    std::mt19937 gerador(20260331);
    std::uniform_real_distribution<double> lat(-90, 90);
    std::uniform_real_distribution<double> lon(-180, 180);
    std::uniform_real_distribution<double> perto(-0.01, 0.01);
    EXPECT_EQ(codificaPolilinha({{38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}}),
              "_p~iF~ps|U_ulLnnqC_mqNvxq`@");
    EXPECT_EQ(codificaPolilinha({}), "");
    for (int rodada = 0; rodada < 200; ++rodada) {
        std::vector<Coordenada> pontos;
        // Routes have 1 to 12 points, and the lengths repeat every twelve rounds.
        const int n = 1 + rodada % 12;
        for (int i = 0; i < n; ++i) {
            // Points 4 and 8 repeat the one before, points 3, 6 and 9 lie close to it, and the
            // rest fall anywhere. That mixes zero, short and very long deltas in one text.
            if (i > 0 && i % 4 == 0) {
                pontos.push_back(pontos.back());  // zero deltas
            } else if (i > 0 && i % 3 == 0) {
                // A small step from a point near the edge could leave the valid range. The encoder
                // drops such points, and the size check below would then fail.
                pontos.push_back(
                    {std::clamp(pontos.back().latitude + perto(gerador), -90.0, 90.0),
                     std::clamp(pontos.back().longitude + perto(gerador), -180.0, 180.0)});
            } else {
                pontos.push_back({lat(gerador), lon(gerador)});
            }
        }
        const std::string texto = codificaPolilinha(pontos);
        for (const char c : texto) {
            // Five bits plus the continuation bit reach at most 63, so the characters run from 63
            // ('?') to 126 ('~').
            ASSERT_TRUE(c >= 63 && c <= 126) << texto;
        }
        const auto lidos = decodificaPolilinha(texto);
        ASSERT_TRUE(lidos.has_value()) << texto;
        ASSERT_EQ(lidos->size(), pontos.size());
        for (std::size_t i = 0; i < pontos.size(); ++i) {
            // Half a unit of the fifth place is the most that rounding can cost; 1e-12 covers
            // floating-point noise. The bound is the same for the last point as for the first, so
            // rounding errors must not add up along the deltas.
            EXPECT_NEAR((*lidos)[i].latitude, pontos[i].latitude, 0.5e-5 + 1e-12);
            EXPECT_NEAR((*lidos)[i].longitude, pontos[i].longitude, 0.5e-5 + 1e-12);
        }
        // Decoded points encode to the same text.
        EXPECT_EQ(codificaPolilinha(*lidos), texto);
    }
}

TEST(Polilinha, encoderLeavesOutPointsItCannotWrite) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A point left out must not disturb the next delta: 40.7 is written relative to 38.5, not to
    // the dropped 91. The text therefore equals that of the two good points alone.
    EXPECT_EQ(codificaPolilinha({{nan, 1},
                                 {38.5, -120.2},
                                 {91, 0},
                                 {40.7, -120.95},
                                 {0, std::numeric_limits<double>::infinity()}}),
              codificaPolilinha({{38.5, -120.2}, {40.7, -120.95}}));
}

TEST(Polilinha, registerCoordinatesAcceptEitherDecimalSeparator) {
    // Zero for both values means no position here, although a polyline may hold the point 0,0 as a
    // real one. The two readers must not share that rule.
    const struct {
        const char* lat;
        const char* lon;
        std::optional<Coordenada> esperado;
    } casos[] = {
        {"-23.5505", "-46.6333", Coordenada{-23.5505, -46.6333}},
        {"-23,5505", " -46,6333 ", Coordenada{-23.5505, -46.6333}},
        {"-23", "-46,5", Coordenada{-23, -46.5}},
        {"", "-46.6", std::nullopt},
        {"   ", "  ", std::nullopt},
        {"-23.5", "abc", std::nullopt},
        {"-23.5.1", "-46", std::nullopt},
        {"-91", "-46", std::nullopt},
        {"-23", "181", std::nullopt},
        {"0", "0,0", std::nullopt},  // what the registers hold for "unknown"
        {"nan", "1", std::nullopt},
    };
    for (const auto& c : casos) {
        const auto obtido = coordenadaDeTexto(c.lat, c.lon);
        // Once both sides agree on presence, the expected value can be read whenever obtido holds
        // one.
        ASSERT_EQ(obtido.has_value(), c.esperado.has_value()) << c.lat << " " << c.lon;
        if (obtido) {
            EXPECT_DOUBLE_EQ(obtido->latitude, c.esperado->latitude);
            EXPECT_DOUBLE_EQ(obtido->longitude, c.esperado->longitude);
        }
    }
}

// The planner stand-in writes each route's stops as an encoded polyline; the
// return reader takes it whole from position 17 (a trailing backslash
// included) and it decodes to the customers' coordinates.
TEST(Polilinha, plannerStandInRouteReadsBackThroughTheReturnReader) {
    std::ifstream in(std::string(PLANEJADOR_DIR) + "/remessa_pedido.txt", std::ios::binary);
    const std::string pedidos{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that cannot be opened reads as an empty string, so this stops the test before the
    // planner works on nothing.
    ASSERT_FALSE(pedidos.empty());
    sim::planejador::OpcoesPathFind opcoes;
    opcoes.placas = {"ABC1D23"};
    opcoes.porRota = 2;
    opcoes.polilinha = true;
    opcoes.coordenadas["4711"] = {"-23.677", "-46.4158"};
    opcoes.coordenadas["123456789012345"] = {"-21.4475", "-46.5666"};
    const std::string retorno = sim::planejador::planejaPathFind(pedidos, opcoes);

    const integracao::ArquivoRetorno arquivo =
        integracao::leRetornoPathFind(retorno, false, "WINDOWS-1252");
    // The loop indexes esperadas by the same r, and the last check reads route 1, so the count has
    // to be right before going on.
    ASSERT_EQ(arquivo.rotas.size(), 3u);
    const struct {
        std::vector<Coordenada> pontos;
    } esperadas[] = {
        {{{-23.677, -46.4158}}},
        {{{-23.677, -46.4158}, {-21.4475, -46.5666}}},
        {{}},
    };
    for (std::size_t r = 0; r < arquivo.rotas.size(); ++r) {
        const auto& rota = arquivo.rotas[r];
        // The third route has no points but still reports a polyline: an empty route text is
        // present, not missing.
        EXPECT_TRUE(rota.temPolyline) << "route " << r;
        EXPECT_EQ(rota.polyline, codificaPolilinha(esperadas[r].pontos)) << "route " << r;
        esperaPontos(decodificaPolilinha(rota.polyline), esperadas[r].pontos,
                     "route " + std::to_string(r));
    }
    // The literal holds a single backslash at the end, and it is data. The last longitude delta is
    // "nm\", with groups 15, 14 and 29, together 30159; being odd it stands for -15080, which
    // takes -46.4158 to -46.5666. A reader that trimmed the backslash would lose the end of that
    // number.
    EXPECT_EQ(arquivo.rotas[1].polyline, "flooCvqhzGkmrLnm\\");
}
