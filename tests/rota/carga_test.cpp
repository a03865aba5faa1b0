// The stops and route of a load read from a real database.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "import/desenho_rota.h"
#include "platform/db/connection.h"
#include "testdb.h"

using integracao::carregaDesenhoRota;
using integracao::Coordenada;
using integracao::DesenhoRota;

namespace {

class CargaTest : public ::testing::Test {
protected:
    void SetUp() override {
        banco_ = std::make_unique<testsupport::TestDatabase>("rota");
        std::ifstream in(ROTA_FIXTURE_SQL, std::ios::binary);
        banco_->exec({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
        db_.setParams({"SERVER NAME=" + banco_->conninfo()});
        db_.open();
    }
    void TearDown() override {
        db_.close();
        banco_.reset();
    }

    std::unique_ptr<testsupport::TestDatabase> banco_;
    platform::db::Connection db_;
};

}  // namespace

TEST_F(CargaTest, stopsComeInDeliveryOrderWithTheBestCoordinatesAtHand) {
    const DesenhoRota rota = carregaDesenhoRota(db_, 900);
    EXPECT_EQ(rota.romaneio, 900);
    const struct {
        std::int64_t pedido;
        int ordem;
        const char* cliente;
        std::optional<Coordenada> posicao;
    } esperadas[] = {
        // the delivery place's coordinates win over the customer's
        {1002, 1, "PADARIA PÊSSEGO", Coordenada{-21.0, -45.0}},
        // comma decimals; ties of delivery and loading position by order
        {1001, 2, "EMPÓRIO DO JOSÉ", Coordenada{-23.5505, -46.6333}},
        // a delivery place without coordinates falls back to the customer
        {1005, 2, "ARMAZÉM CENTRAL", Coordenada{-22.9, -47.06}},
        // no delivery position: last, by loading position descending
        {1004, 0, "BAR DO CANTO", std::nullopt},        // unreadable longitude
        {1003, 0, "MERCEARIA SEM MAPA", std::nullopt},  // blank coordinates
    };
    ASSERT_EQ(rota.paradas.size(), std::size(esperadas));
    for (std::size_t i = 0; i < std::size(esperadas); ++i) {
        const auto& p = rota.paradas[i];
        const auto& e = esperadas[i];
        EXPECT_EQ(p.pedido, e.pedido) << "stop " << i;
        EXPECT_EQ(p.ordemEntrega, e.ordem) << "stop " << i;
        EXPECT_EQ(p.cliente.toStdString(), e.cliente) << "stop " << i;
        ASSERT_EQ(p.posicao.has_value(), e.posicao.has_value()) << "stop " << i;
        if (e.posicao) {
            EXPECT_DOUBLE_EQ(p.posicao->latitude, e.posicao->latitude) << "stop " << i;
            EXPECT_DOUBLE_EQ(p.posicao->longitude, e.posicao->longitude) << "stop " << i;
        }
    }
    ASSERT_EQ(rota.polilinha.size(), 3u);
    EXPECT_DOUBLE_EQ(rota.polilinha[2].latitude, 43.252);
    EXPECT_DOUBLE_EQ(rota.polilinha[2].longitude, -126.453);
}

TEST_F(CargaTest, unreadableOrMissingRouteTextGivesNoLine) {
    const struct {
        std::int64_t romaneio;
        std::size_t paradas;
    } casos[] = {
        {901, 1},  // route text that is neither format
        {902, 0},  // no route text, no orders
        {999, 0},  // no such load
    };
    for (const auto& c : casos) {
        const DesenhoRota rota = carregaDesenhoRota(db_, c.romaneio);
        EXPECT_EQ(rota.romaneio, c.romaneio);
        EXPECT_EQ(rota.paradas.size(), c.paradas) << c.romaneio;
        EXPECT_TRUE(rota.polilinha.empty()) << c.romaneio;
    }
}
