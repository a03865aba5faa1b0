// The picture of a load rendered offscreen and read back by its pixels.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPalette>
#include <QToolTip>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "import/desenho_rota.h"

using integracao::codificaPolilinha;
using integracao::Coordenada;
using integracao::decodificaPolilinha;
using integracao::DesenhoRota;
using integracao::ParadaRota;
using integracao::QuadroRota;

namespace {

// Renders the widget without showing it, so its size has to be set first. The image starts as
// transparent black, and since the colour checks drop alpha, a pixel the widget leaves unpainted
// would read as black.
QImage desenha(QuadroRota& quadro, QSize tamanho = {360, 300}) {
    quadro.resize(tamanho);
    QImage imagem(tamanho, QImage::Format_ARGB32);
    imagem.fill(Qt::transparent);
    quadro.render(&imagem);
    return imagem;
}

// Alpha is masked off and the match is exact, so pixels blended at a smoothed edge do not count;
// the tests' pixel thresholds stay below a marker's full area for that reason.
bool mesmaCor(QRgb pixel, const QColor& cor) {
    return (pixel & 0xffffff) == (cor.rgb() & 0xffffff);
}

// The pixels of exactly one colour: how many and their centre.
struct Mancha {
    int pixels = 0;
    double x = 0;
    double y = 0;
    // Starts at the largest int so the first matching pixel replaces it. With no match it stays
    // there, and a check that the patch reaches high up fails.
    int topo = std::numeric_limits<int>::max();
};

Mancha mancha(const QImage& imagem, const QColor& cor) {
    Mancha m;
    for (int y = 0; y < imagem.height(); ++y) {
        for (int x = 0; x < imagem.width(); ++x) {
            if (mesmaCor(imagem.pixel(x, y), cor)) {
                ++m.pixels;
                m.x += x;
                m.y += y;
                m.topo = std::min(m.topo, y);
            }
        }
    }
    // x and y hold sums until here. With no matching pixel the division is skipped and the centre
    // stays at 0, 0, so callers look at the pixel count before they trust the centre.
    if (m.pixels > 0) {
        m.x /= m.pixels;
        m.y /= m.pixels;
    }
    return m;
}

// Pixels inside a rectangle that differ from the background.
int desenhados(const QImage& imagem, const QRect& r, const QColor& fundo) {
    int n = 0;
    // QRect's bottom and right are the last rows and columns inside it, hence <=. QRect(60, 130,
    // 240, 40) covers x 60 to 299 and y 130 to 169, 9600 pixels.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            n += mesmaCor(imagem.pixel(x, y), fundo) ? 0 : 1;
        }
    }
    return n;
}

ParadaRota parada(std::int64_t pedido, int ordem, std::optional<Coordenada> posicao,
                  const char* cliente = "CLIENTE") {
    ParadaRota p;
    p.pedido = pedido;
    p.ordemEntrega = ordem;
    p.cliente = QString::fromUtf8(cliente);
    p.posicao = posicao;
    return p;
}

// Orders 1 and 2 give one marker in each of the two marker colours, so a patch of either colour is
// exactly one stop. The route line stays empty unless the test adds one.
DesenhoRota duasParadas(Coordenada primeira, Coordenada segunda) {
    DesenhoRota r;
    r.romaneio = 1001;
    r.paradas = {parada(1, 1, primeira), parada(2, 2, segunda)};
    return r;
}

// A load of ten stops around a city, with the planner's road-like route.
DesenhoRota exemploRealista() {
    DesenhoRota r;
    r.romaneio = 48213;
    const struct {
        const char* cliente;
        double lat, lon;
    } paradas[] = {
        {"SUPERMERCADO BOA COMPRA", -22.9056, -47.0608},
        {"PADARIA PÃO DOURADO", -22.8921, -47.0452},
        {"MERCEARIA SÃO JOSÉ", -22.8794, -47.0581},
        {"RESTAURANTE SABOR CASEIRO", -22.8655, -47.0710},
        {"EMPÓRIO DA VILA", -22.8702, -47.0935},
        {"HORTIFRUTI FRESCO", -22.8880, -47.1010},
        {"AÇOUGUE DO ZÉ", -22.9050, -47.1122},
        {"CANTINA ITALIANA", -22.9215, -47.0990},
        {"LANCHONETE DA PRAÇA", -22.9302, -47.0815},
        {"ATACADO CENTRAL", -22.9188, -47.0702},
    };
    std::vector<Coordenada> caminho;
    for (std::size_t i = 0; i < std::size(paradas); ++i) {
        const Coordenada c{paradas[i].lat, paradas[i].lon};
        r.paradas.push_back(parada(70001 + static_cast<std::int64_t>(i), static_cast<int>(i) + 1, c,
                                   paradas[i].cliente));
        // Streets: each leg goes along one axis and then the other, with a bend.
        if (!caminho.empty()) {
            // Each round ends by adding its stop, so the last point is the previous stop. It is
            // copied because the additions below may move the vector's storage.
            const Coordenada a = caminho.back();
            // The bend swings to alternate sides. From stop 1 to stop 2, i is 1, so the points are
            // (-22.9002, -47.0593), then about (-22.8995, -47.0452), then the stop itself at
            // (-22.8921, -47.0452).
            caminho.push_back({a.latitude + (c.latitude - a.latitude) * 0.4,
                               a.longitude + 0.0015 * ((i % 2) ? 1 : -1)});
            caminho.push_back({a.latitude + (c.latitude - a.latitude) * 0.45, c.longitude});
        }
        caminho.push_back(c);
    }
    // The eleventh stop has no position: it belongs to the load but gets no marker and no point on
    // the route.
    r.paradas.push_back(parada(70011, 11, std::nullopt, "BAR SEM ENDEREÇO"));
    // The route goes through its text form and back, so what is drawn is what the decoder yields.
    // The dereference relies on the decoder accepting text the encoder has just written.
    r.polilinha = *decodificaPolilinha(codificaPolilinha(caminho));
    return r;
}

}  // namespace

// North is up, east is right, and one kilometre is as long across as down
// (at latitude 60 a degree of longitude is half a degree of latitude).
TEST(QuadroRota, stopsLandWhereTheProjectionPutsThem) {
    // Picture y grows downwards, so a second stop further south has sinalY +1. In the 60N case 0.2
    // degrees of longitude times cos 60 equals the 0.1 degrees of latitude, so dx and dy must come
    // out equal in length.
    const struct {
        const char* nome;
        Coordenada primeira, segunda;
        QSize tamanho;
        int sinalX, sinalY;  // where the second stop lies from the first, in pixels
    } casos[] = {
        {"west to east", {-23.5, -46.7}, {-23.5, -46.5}, {360, 300}, +1, 0},
        {"east to west", {-23.5, -46.5}, {-23.5, -46.7}, {360, 300}, -1, 0},
        {"north to south", {-23.4, -46.6}, {-23.6, -46.6}, {360, 300}, 0, +1},
        {"south-west to north-east at 60N", {60.0, 10.0}, {60.1, 10.2}, {400, 400}, +1, -1},
    };
    for (const auto& c : casos) {
        QuadroRota quadro;
        quadro.defineRota(duasParadas(c.primeira, c.segunda));
        const QImage imagem = desenha(quadro, c.tamanho);
        const Mancha a = mancha(imagem, quadro.corPrimeiraParada());
        const Mancha b = mancha(imagem, quadro.corParada());
        ASSERT_GT(a.pixels, 50) << c.nome;
        ASSERT_GT(b.pixels, 50) << c.nome;
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        // Multiplying by the sign turns both directions into one check: for east to west, dx must
        // be below -100 for d * sinal to pass 100. A sign of 0 means the stops share that axis,
        // give or take two pixels.
        for (const auto& [d, sinal] : {std::pair{dx, c.sinalX}, std::pair{dy, c.sinalY}}) {
            if (sinal == 0) {
                EXPECT_LT(std::abs(d), 2.0) << c.nome;
            } else {
                EXPECT_GT(d * sinal, 100.0) << c.nome;
            }
        }
        if (c.sinalX != 0 && c.sinalY != 0) {
            EXPECT_NEAR(std::abs(dx) / std::abs(dy), 1.0, 0.05) << c.nome;
        }
        if (c.sinalY == 0) {
            // The box of the points is centred across.
            EXPECT_NEAR((a.x + b.x) / 2, c.tamanho.width() / 2.0, 2.0) << c.nome;
        }
    }
}

TEST(QuadroRota, plannersRouteIsDrawnUnderTheStopsWhenThereIsOne) {
    DesenhoRota rota = duasParadas({-23.5, -46.7}, {-23.5, -46.5});
    QuadroRota quadro;
    quadro.defineRota(rota);
    // The same stops without a route give the baseline, which shows that the line's colour comes
    // from the route and not from markers or labels.
    const Mancha sem = mancha(desenha(quadro), quadro.corPolilinha());

    // The route bends through a point north of both stops.
    rota.polilinha = {{-23.5, -46.7}, {-23.4, -46.6}, {-23.5, -46.5}};
    quadro.defineRota(rota);
    const QImage imagem = desenha(quadro);
    const Mancha com = mancha(imagem, quadro.corPolilinha());
    const Mancha primeira = mancha(imagem, quadro.corPrimeiraParada());

    EXPECT_LT(sem.pixels, 20);
    EXPECT_GT(com.pixels, 400);
    // topo is the line's highest row. The middle point lies 0.1 degrees north of the stops, so the
    // line has to rise more than 40 pixels above the first marker.
    EXPECT_LT(com.topo, primeira.y - 40);  // north is up
}

TEST(QuadroRota, awkwardRoutesDrawWithoutFailing) {
    // Every ordered comparison with a NaN is false, so a range check that only rejects values
    // outside the limits would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* nome;
        DesenhoRota rota;
        // This counts colours, not stops: three stops on one spot give 2, one for the first stop's
        // colour and one for the colour the others share. In the NaN case only stop 3 has a usable
        // position, hence 1.
        int paradasVisiveis;  // markers of either colour expected at full size
    } casos[] = {
        {"one stop", {7, {parada(1, 1, Coordenada{-23.5, -46.6})}, {}, {}}, 1},
        {"all stops on one spot",
         {7,
          {parada(1, 1, Coordenada{-23.5, -46.6}), parada(2, 2, Coordenada{-23.5, -46.6}),
           parada(3, 3, Coordenada{-23.5, -46.6})},
          {{-23.5, -46.6}, {-23.5, -46.6}},
          {}},
         2},
        {"stops across the globe", duasParadas({-80, -179.9}, {85, 179.9}), 2},
        {"not-a-number and out-of-range positions and route points",
         {7,
          {parada(1, 1, Coordenada{nan, -46.6}), parada(2, 2, Coordenada{-23.5, 200}),
           parada(3, 3, Coordenada{-23.5, -46.6})},
          {{nan, nan}, {-23.5, -46.6}, {95, 0}},
          {}},
         1},
        {"route without stops", {7, {}, {{-23.5, -46.6}, {-23.6, -46.5}}, {}}, 0},
    };
    for (const auto& c : casos) {
        QuadroRota quadro;
        quadro.defineRota(c.rota);
        // The two small sizes leave little or no room round the markers and only have to be drawn;
        // markers are counted afterwards at the default 360 by 300.
        for (const QSize tamanho : {QSize(1, 1), QSize(40, 30), QSize(360, 300)}) {
            const QImage imagem = desenha(quadro, tamanho);
            EXPECT_FALSE(imagem.isNull()) << c.nome;
        }
        const QImage imagem = desenha(quadro);
        const int primeira = mancha(imagem, quadro.corPrimeiraParada()).pixels;
        const int outras = mancha(imagem, quadro.corParada()).pixels;
        EXPECT_EQ((primeira > 50 ? 1 : 0) + (outras > 50 ? 1 : 0), c.paradasVisiveis) << c.nome;
    }
}

// Without anything to place, a message stands in the middle; cleared, the
// load is gone; the background follows the palette.
TEST(QuadroRota, emptyLoadShowsAMessageOnThePalettesBackground) {
    QuadroRota quadro;
    EXPECT_EQ(quadro.objectName(), QStringLiteral("quadroRota"));
    // A load is set first so that the zero number and the empty stops below can only come from
    // limpa().
    quadro.defineRota(duasParadas({-23.5, -46.7}, {-23.5, -46.5}));
    quadro.limpa();
    EXPECT_EQ(quadro.rota().romaneio, 0);
    EXPECT_TRUE(quadro.rota().paradas.empty());

    QPalette escura = quadro.palette();
    escura.setColor(QPalette::Base, QColor(30, 32, 36));
    escura.setColor(QPalette::Text, QColor(230, 230, 230));
    // The plain palette has to come first, because the dark one stays on the widget once set. Each
    // palette is tried with both loads, four pictures in all.
    for (const bool comPaleta : {false, true}) {
        if (comPaleta) {
            quadro.setPalette(escura);
        }
        const QColor fundo = quadro.palette().color(QPalette::Base);
        // Two ways of having nothing to place: no stops at all, and a stop without coordinates.
        for (const DesenhoRota& rota :
             {DesenhoRota{}, DesenhoRota{5, {parada(1, 1, std::nullopt)}, {}, {}}}) {
            quadro.defineRota(rota);
            const QImage imagem = desenha(quadro);
            // This point is at mid-height but left of the message's box, which starts at x 60, so
            // it must be bare background.
            EXPECT_TRUE(mesmaCor(imagem.pixel(20, 150), fundo));
            EXPECT_EQ(mancha(imagem, quadro.corPrimeiraParada()).pixels, 0);
            EXPECT_GT(desenhados(imagem, QRect(60, 130, 240, 40), fundo), 100)
                << "message in the middle";
        }
    }
    // The loop leaves the dark palette on this widget while a new one has the default, so the
    // marker colour must follow the palette too.
    EXPECT_NE(quadro.corPrimeiraParada(), QuadroRota().corPrimeiraParada());
}

TEST(QuadroRota, hoveringAStopNamesItsOrderAndCustomer) {
    QuadroRota quadro;
    DesenhoRota rota = duasParadas({-23.5, -46.7}, {-23.5, -46.5});
    rota.paradas[1].cliente = QStringLiteral("PADARIA PÊSSEGO");
    quadro.defineRota(rota);
    // Drawing also sizes the widget to the picture, so a pixel position here is a widget position.
    // Only the second stop has this colour, so the centre of the patch lies on its marker.
    const Mancha segunda = mancha(desenha(quadro), quadro.corParada());
    const QPoint ponto(static_cast<int>(segunda.x), static_cast<int>(segunda.y));
    // The tooltip event is sent straight to the widget and handled before sendEvent returns, so no
    // mouse move or hover delay is needed.
    QHelpEvent ajuda(QEvent::ToolTip, ponto, quadro.mapToGlobal(ponto));
    QCoreApplication::sendEvent(&quadro, &ajuda);
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("PADARIA PÊSSEGO")))
        << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("2"))) << QToolTip::text().toStdString();
    // The tooltip is shared by the whole application, so it is hidden before the next test.
    QToolTip::hideText();
}

// A realistic load: both kinds of marker and the route show; with
// ERP_ROTA_PNG set the picture is saved there to be looked at.
TEST(QuadroRota, realisticLoadDrawsEveryPart) {
    QuadroRota quadro;
    quadro.defineRota(exemploRealista());
    const QImage imagem = desenha(quadro, quadro.sizeHint());
    EXPECT_GT(mancha(imagem, quadro.corPrimeiraParada()).pixels, 100);
    // Nine placed stops besides the first, at 80 pixels or more each on average, make 720.
    EXPECT_GT(mancha(imagem, quadro.corParada()).pixels, 9 * 80);
    EXPECT_GT(mancha(imagem, quadro.corPolilinha()).pixels, 500);
    if (const char* caminho = std::getenv("ERP_ROTA_PNG")) {
        // The other pictures add their endings to the whole name: map.png gives
        // map.png.grande.png. The first is saved under the name as given, so that name needs an
        // ending Qt knows as an image format.
        const QString base = QString::fromLocal8Bit(caminho);
        EXPECT_TRUE(imagem.save(base));
        EXPECT_TRUE(desenha(quadro, {720, 560}).save(base + ".grande.png"));
        QPalette escura = quadro.palette();
        escura.setColor(QPalette::Base, QColor(30, 32, 36));
        escura.setColor(QPalette::Text, QColor(230, 230, 230));
        escura.setColor(QPalette::Mid, QColor(70, 70, 70));
        quadro.setPalette(escura);
        EXPECT_TRUE(desenha(quadro, quadro.sizeHint()).save(base + ".escura.png"));
        DesenhoRota mesmoPonto;
        mesmoPonto.romaneio = 12;
        for (int i = 0; i < 5; ++i) {
            mesmoPonto.paradas.push_back(parada(i + 1, i + 1, Coordenada{-23.5, -46.6}));
        }
        // Back to the default palette, or the picture of five stops on one spot would come out
        // dark as well.
        quadro.setPalette(QPalette());
        quadro.defineRota(mesmoPonto);
        EXPECT_TRUE(desenha(quadro, {240, 200}).save(base + ".mesmo_ponto.png"));
    }
}
