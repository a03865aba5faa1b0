// The map of a return's loads driven as a planner drives it: the wheel,
// a drag, the two fits, a click on a stop or on a group of stops.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "import/desenho_rota.h"

using integracao::Coordenada;
using integracao::DesenhoRota;
using integracao::ParadaRota;
using integracao::QuadroRota;

namespace {

ParadaRota parada(std::int64_t pedido, int ordem, std::optional<Coordenada> posicao) {
    ParadaRota p;
    p.pedido = pedido;
    p.ordemEntrega = ordem;
    p.cliente = QStringLiteral("CLIENTE %1").arg(pedido);
    p.posicao = posicao;
    return p;
}

// Load 1 (AAA-1111): 101 and 102 some 40 m apart, 103 and 105 on one spot
// 15 km away, 104 without coordinates. Load 2 (BBB-2222) 70 km north-west.
std::vector<DesenhoRota> duasCargas() {
    DesenhoRota a;
    a.romaneio = 1;
    a.placa = QStringLiteral("AAA-1111");
    a.paradas = {parada(101, 1, Coordenada{-23.5000, -46.6000}),
                 parada(102, 2, Coordenada{-23.5003, -46.6002}),
                 parada(103, 3, Coordenada{-23.4000, -46.5200}),
                 parada(105, 4, Coordenada{-23.4000, -46.5200}), parada(104, 5, std::nullopt)};
    DesenhoRota b;
    b.romaneio = 2;
    b.placa = QStringLiteral("BBB-2222");
    b.paradas = {parada(201, 1, Coordenada{-22.9000, -47.0600}),
                 parada(202, 2, Coordenada{-22.9500, -47.1000})};
    return {a, b};
}

// The map shown at a planner's size, on load 1.
class Mapa : public ::testing::Test {
protected:
    void SetUp() override {
        mapa_.resize(640, 480);
        mapa_.defineCargas(duasCargas(), 1);
        mapa_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mapa_));
    }

    void roda(QPointF onde, int entalhes) {
        QWheelEvent e(onde, mapa_.mapToGlobal(onde), QPoint(), QPoint(0, 120 * entalhes),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&mapa_, &e);
    }
    void clica(QPointF onde) { QTest::mouseClick(&mapa_, Qt::LeftButton, {}, onde.toPoint()); }
    void arrasta(QPoint de, QPoint para) {
        QTest::mousePress(&mapa_, Qt::LeftButton, {}, de);
        const QPoint meio = (de + para) / 2;
        for (const QPoint p : {meio, para}) {
            QMouseEvent mov(QEvent::MouseMove, QPointF(p), mapa_.mapToGlobal(QPointF(p)),
                            Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&mapa_, &mov);
        }
        QTest::mouseRelease(&mapa_, Qt::LeftButton, {}, para);
    }
    std::vector<std::int64_t> naVista() const {
        std::vector<std::int64_t> v = mapa_.paradasNaVista();
        std::sort(v.begin(), v.end());
        return v;
    }
    QPointF posicao(std::int64_t pedido) const {
        const auto p = mapa_.posicaoDaParada(pedido);
        EXPECT_TRUE(p.has_value()) << pedido;
        return p.value_or(QPointF());
    }
    void aperta(const char* botao) {
        auto* b = mapa_.findChild<QToolButton*>(QString::fromUtf8(botao));
        ASSERT_NE(b, nullptr) << botao;
        ASSERT_TRUE(b->isVisible()) << botao;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    QuadroRota mapa_;
};

using Todas = std::vector<std::int64_t>;

TEST_F(Mapa, theWheelZoomsRoundTheCursor_theFitsShowEveryLoadOrTheCurrentOne) {
    EXPECT_EQ(naVista(), (Todas{101, 102, 103, 105, 201, 202}));
    EXPECT_DOUBLE_EQ(mapa_.zoom(), 1.0);

    // Three notches in over 103: it stays under the cursor; load 2 and the
    // far end of load 1 leave the view.
    const QPointF sob = posicao(103);
    roda(sob, 3);
    EXPECT_NEAR(mapa_.zoom(), std::pow(1.25, 3), 1e-9);
    EXPECT_NEAR(posicao(103).x(), sob.x(), 0.01);
    EXPECT_NEAR(posicao(103).y(), sob.y(), 0.01);
    EXPECT_EQ(naVista(), (Todas{103, 105}));
    // And back out.
    roda(sob, -3);
    EXPECT_NEAR(mapa_.zoom(), 1.0, 1e-9);
    EXPECT_EQ(naVista(), (Todas{101, 102, 103, 105, 201, 202}));

    // "ver romaneio": the current load fills the map, the other is out.
    aperta("btnVerRomaneio");
    EXPECT_EQ(naVista(), (Todas{101, 102, 103, 105}));
    EXPECT_GT(mapa_.zoom(), 3.0);
    const QRectF area = mapa_.areaDoMapa();
    // Its two ends reach the edges of the map across or down.
    const double largura = std::abs(posicao(103).x() - posicao(101).x());
    const double altura = std::abs(posicao(103).y() - posicao(102).y());
    EXPECT_TRUE(std::abs(largura - area.width()) < 1 || std::abs(altura - area.height()) < 1)
        << largura << "x" << altura << " in " << area.width() << "x" << area.height();

    // Another load current: "ver romaneio" goes there.
    mapa_.defineAtual(2);
    aperta("btnVerRomaneio");
    EXPECT_EQ(naVista(), (Todas{201, 202}));

    aperta("btnVerTudo");
    EXPECT_DOUBLE_EQ(mapa_.zoom(), 1.0);
    EXPECT_EQ(naVista(), (Todas{101, 102, 103, 105, 201, 202}));
}

TEST_F(Mapa, aDragPansEveryStopByTheMouseMove) {
    roda(posicao(101), 4);
    const QPointF antes101 = posicao(101);
    const QPointF antes201 = posicao(201);
    const double zoom = mapa_.zoom();
    arrasta(QPoint(300, 250), QPoint(180, 310));
    EXPECT_NEAR(posicao(101).x() - antes101.x(), -120, 0.01);
    EXPECT_NEAR(posicao(101).y() - antes101.y(), 60, 0.01);
    EXPECT_NEAR(posicao(201).x() - antes201.x(), -120, 0.01);
    EXPECT_NEAR(posicao(201).y() - antes201.y(), 60, 0.01);
    EXPECT_DOUBLE_EQ(mapa_.zoom(), zoom);
    // A drag is no click: nothing marked.
    EXPECT_FALSE(mapa_.paradaMarcada().has_value());
}

TEST_F(Mapa, overlappingStopsShareACountedMarkerThatComesApartWhenZoomedIn) {
    // 40 m apart at a 100 km view: one marker for both. 103 and 105 share
    // one spot: they never come apart, so they are spread, not counted.
    EXPECT_EQ(mapa_.grupos(), (std::vector<Todas>{{101, 102}}));
    EXPECT_EQ(mapa_.marcadorDaParada(101), mapa_.marcadorDaParada(102));
    EXPECT_NE(mapa_.marcadorDaParada(103), mapa_.marcadorDaParada(105));

    // Zoomed in round them, they stand apart.
    roda(posicao(101), 20);
    EXPECT_TRUE(mapa_.grupos().empty());
    EXPECT_NE(mapa_.marcadorDaParada(101), mapa_.marcadorDaParada(102));
    // Out again, they share one marker again.
    aperta("btnVerTudo");
    EXPECT_EQ(mapa_.grupos(), (std::vector<Todas>{{101, 102}}));

    // A click on the group zooms onto its stops, apart.
    QSignalSpy clicadas(&mapa_, &QuadroRota::paradaClicada);
    clica(*mapa_.marcadorDaParada(101));
    EXPECT_TRUE(mapa_.grupos().empty());
    EXPECT_EQ(naVista(), (Todas{101, 102}));
    EXPECT_EQ(clicadas.count(), 0);
}

TEST_F(Mapa, aClickOnAStopMarksAndReportsItsLoadAndOrder) {
    QSignalSpy clicadas(&mapa_, &QuadroRota::paradaClicada);
    for (const auto& [romaneio, pedido] :
         {std::pair<std::int64_t, std::int64_t>{2, 201}, {1, 105}, {1, 103}}) {
        clicadas.clear();
        clica(*mapa_.marcadorDaParada(pedido));
        ASSERT_EQ(clicadas.count(), 1) << pedido;
        EXPECT_EQ(clicadas[0][0].value<std::int64_t>(), romaneio);
        EXPECT_EQ(clicadas[0][1].value<std::int64_t>(), pedido);
        EXPECT_EQ(mapa_.paradaMarcada(), pedido);
    }
    // Away from every stop nothing is reported.
    clicadas.clear();
    clica(QPointF(mapa_.width() - 30, mapa_.height() / 2.0));
    EXPECT_EQ(clicadas.count(), 0);
}

TEST_F(Mapa, showingAStopFromTheListBringsItIntoViewAloneAndMarked) {
    roda(posicao(201), 6);
    ASSERT_EQ(naVista(), (Todas{201, 202}));
    // 102 is out of view and, once there, would share 101's marker.
    EXPECT_TRUE(mapa_.mostraParada(102));
    EXPECT_EQ(mapa_.paradaMarcada(), 102);
    EXPECT_TRUE(mapa_.areaDoMapa().contains(posicao(102)));
    EXPECT_NE(mapa_.marcadorDaParada(101), mapa_.marcadorDaParada(102));
    // Without coordinates it is marked but cannot be shown.
    EXPECT_FALSE(mapa_.mostraParada(104));
}

TEST_F(Mapa, eachLoadHasItsColourAndTheStopsWithoutCoordinatesAreListed) {
    EXPECT_EQ(mapa_.paradasSemCoordenadas(), (Todas{104}));
    mapa_.defineAtual(2);
    EXPECT_TRUE(mapa_.paradasSemCoordenadas().empty());
    mapa_.defineAtual(1);
    const QColor a = mapa_.corDaCarga(1);
    const QColor b = mapa_.corDaCarga(2);
    EXPECT_NE(a, b);
    EXPECT_EQ(mapa_.corParada(), a);
    // Both loads' markers are drawn in their colours.
    QImage imagem(mapa_.size(), QImage::Format_ARGB32);
    mapa_.render(&imagem);
    const auto pixels = [&imagem](const QColor& cor) {
        int n = 0;
        for (int y = 0; y < imagem.height(); ++y) {
            for (int x = 0; x < imagem.width(); ++x) {
                n += (imagem.pixel(x, y) & 0xffffff) == (cor.rgb() & 0xffffff) ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_GT(pixels(a), 100);
    EXPECT_GT(pixels(b), 100);
}

}  // namespace
