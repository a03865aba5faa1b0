// The loads map over the tiles of a tile server: the simulators' own, over
// real HTTP on 127.0.0.1, the tiles kept in a private cache folder and the
// pictures read back by their pixels.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/datamodule_library.h"
#include "import/blocos_mapa.h"
#include "import/desenho_rota.h"
#include "platform/net/http_client.h"
#include "sim/blocos.h"

using integracao::Bloco;
using integracao::CacheBlocos;
using integracao::ConfiguracaoModulo;
using integracao::Coordenada;
using integracao::DesenhoRota;
using integracao::FonteBlocos;
using integracao::ParadaRota;
using integracao::posicaoNoGrid;
using integracao::QuadroRota;

namespace {

const QSize kTamanho(640, 480);

ParadaRota parada(std::int64_t pedido, int ordem, Coordenada posicao) {
    ParadaRota p;
    p.pedido = pedido;
    p.ordemEntrega = ordem;
    p.cliente = QStringLiteral("CLIENTE %1").arg(pedido);
    p.posicao = posicao;
    return p;
}

// Two loads round a city, some 15 km across.
std::vector<DesenhoRota> cargas() {
    DesenhoRota a;
    a.romaneio = 1;
    a.placa = QStringLiteral("AAA-1111");
    a.paradas = {parada(101, 1, {-22.9056, -47.0608}), parada(102, 2, {-22.8794, -47.0581}),
                 parada(103, 3, {-22.8702, -47.0935})};
    DesenhoRota b;
    b.romaneio = 2;
    b.placa = QStringLiteral("BBB-2222");
    b.paradas = {parada(201, 1, {-22.9302, -47.0815}), parada(202, 2, {-22.9188, -47.0102})};
    return {a, b};
}

QImage desenha(QuadroRota& mapa) {
    QImage imagem(kTamanho, QImage::Format_ARGB32);
    imagem.fill(Qt::transparent);
    mapa.render(&imagem);
    return imagem;
}

int pixelsDaCor(const QImage& imagem, QRgb cor) {
    int n = 0;
    for (int y = 0; y < imagem.height(); ++y) {
        for (int x = 0; x < imagem.width(); ++x) {
            n += (imagem.pixel(x, y) & 0xffffff) == (cor & 0xffffff) ? 1 : 0;
        }
    }
    return n;
}

QByteArray pngLiso(QColor cor) {
    QImage img(256, 256, QImage::Format_RGB32);
    img.fill(cor);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return png;
}

std::string caminho(const Bloco& b) {
    return "/" + std::to_string(b.z) + "/" + std::to_string(b.x) + "/" + std::to_string(b.y) +
           ".png";
}

// The tile of a coordinate at zoom z.
Bloco blocoDe(const Coordenada& c, int z) {
    const QPointF g = posicaoNoGrid(c, z);
    return {z, static_cast<int>(std::floor(g.x())), static_cast<int>(std::floor(g.y()))};
}

std::vector<QString> avisos;
void guardaAviso(QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
    if (tipo == QtWarningMsg) {
        avisos.push_back(texto);
    }
}

// The simulators' tile server and a cache folder of the test's own.
class Blocos : public ::testing::Test {
protected:
    void SetUp() override {
        servidor_.start();
        ASSERT_TRUE(pasta_.isValid());
        avisos.clear();
    }
    void TearDown() override { servidor_.stop(); }

    FonteBlocos::Opcoes opcoes() const {
        FonteBlocos::Opcoes o;
        o.servidor = QString::fromStdString(servidor_.urlModelo());
        o.atribuicao = QStringLiteral("Blocos de teste");
        o.pastaCache = pasta_.path() + QStringLiteral("/blocos");
        return o;
    }
    // The map at a planner's size over the two loads, on the tiles of `o`.
    static std::unique_ptr<QuadroRota> mapa(std::optional<FonteBlocos::Opcoes> o) {
        auto m = std::make_unique<QuadroRota>();
        m->resize(kTamanho);
        if (o) {
            m->defineFonteBlocos(
                std::make_unique<FonteBlocos>(*o, std::make_unique<platform::net::HttpClient>()));
        }
        m->defineCargas(cargas(), 1);
        return m;
    }
    // Draws the map and lets the tiles it asked for arrive (or fail).
    static QImage desenhaEEspera(QuadroRota& m) {
        desenha(m);
        EXPECT_TRUE(QTest::qWaitFor([&m] { return m.fonteBlocos()->pendentes() == 0; }, 20000));
        return desenha(m);
    }
    std::vector<std::string> pedidos() const {
        std::vector<std::string> p;
        for (const sim::Request& r : servidor_.requestsTo(sim::BlocosSimulator::kPadrao)) {
            p.push_back(r.path);
        }
        return p;
    }

    sim::BlocosSimulator servidor_;
    QTemporaryDir pasta_;
};

}  // namespace

TEST(BlocosConfiguracao, theMapSettingsAreReadLikeTheOthers) {
    const struct {
        const char* nome;
        const char* texto;  // the [Mapa] section
        const char* servidor;
        const char* atribuicao;
        std::int64_t cache;
        int tempo;
    } casos[] = {
        {"none", "", "", "", std::int64_t{50} << 20, 5000},
        {"all",
         "[Mapa]\nServidorBlocos=http://blocos.example/{z}/{x}/{y}.png\n"
         "Atribuicao=\"(c) Autores do mapa, ODbL\"\nCacheMiB=8\nTempoLimiteMs=1500\n",
         "http://blocos.example/{z}/{x}/{y}.png", "(c) Autores do mapa, ODbL",
         std::int64_t{8} << 20, 1500},
        {"unquoted commas, bad numbers",
         "[Mapa]\nServidorBlocos=http://b/{z}/{x}/{y}.png\nAtribuicao=A, B\nCacheMiB=-3\n"
         "TempoLimiteMs=depressa\n",
         "http://b/{z}/{x}/{y}.png", "A, B", std::int64_t{50} << 20, 5000},
    };
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QByteArray antes = qgetenv("INTEGRACAO_ROTEIRIZACAO_INI");
    int caso = 0;
    for (const auto& c : casos) {
        // A file of its own per case: settings read from a file rewritten
        // within the same second may come from the cache of the last read.
        const QString ini = pasta.filePath(QStringLiteral("modulo%1.ini").arg(++caso));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("[Arquivos]\nCodePage=UTF-8\n") + c.texto);
        f.close();
        qputenv("INTEGRACAO_ROTEIRIZACAO_INI", ini.toLocal8Bit());
        const ConfiguracaoModulo config = ConfiguracaoModulo::carrega();
        EXPECT_EQ(config.servidorBlocos, c.servidor) << c.nome;
        EXPECT_EQ(config.atribuicaoMapa, c.atribuicao) << c.nome;
        EXPECT_EQ(config.cacheBlocosBytes, c.cache) << c.nome;
        EXPECT_EQ(config.tempoLimiteBlocosMs, c.tempo) << c.nome;
        EXPECT_EQ(FonteBlocos::daConfiguracao(config) == nullptr, *c.servidor == '\0') << c.nome;
    }
    qputenv("INTEGRACAO_ROTEIRIZACAO_INI", antes);
}

TEST_F(Blocos, withoutAServerNothingIsAskedAndTheMapIsDrawnAsBefore) {
    auto semFonte = mapa(std::nullopt);
    auto vazia = mapa(std::nullopt);
    vazia->defineFonteBlocos(FonteBlocos::daConfiguracao(ConfiguracaoModulo{}));
    EXPECT_EQ(vazia->fonteBlocos(), nullptr);
    const QImage a = desenha(*semFonte);
    QTest::qWait(50);
    EXPECT_EQ(desenha(*vazia), a);
    EXPECT_EQ(pixelsDaCor(a, sim::BlocosSimulator::kCorFundo), 0);
    EXPECT_EQ(servidor_.requestCount(), 0u);
}

TEST_F(Blocos, theViewsTilesAreAskedAndDrawnWhereTheirCoordinatesLie) {
    const QImage liso = desenha(*mapa(std::nullopt));
    auto m = mapa(opcoes());
    const int z = m->zoomDosBlocos();
    ASSERT_GE(z, 10);
    // The tile under stop 101 comes red: where it is drawn shows the
    // tiles lined up with the stops.
    const Coordenada c101 = cargas()[0].paradas[0].posicao.value();
    const Bloco vermelho = blocoDe(c101, z);
    servidor_.queueReply("GET", caminho(vermelho),
                         sim::Reply::text(200, pngLiso(Qt::red).toStdString(), "image/png"));

    // Drawn at once, as without tiles; they come after.
    EXPECT_EQ(desenha(*m), liso);
    const QImage imagem = desenhaEEspera(*m);

    const std::vector<std::string> p = pedidos();
    const std::set<std::string> unicos(p.begin(), p.end());
    EXPECT_EQ(unicos.size(), p.size()) << "a tile asked twice";
    for (const DesenhoRota& r : cargas()) {
        for (const ParadaRota& s : r.paradas) {
            EXPECT_EQ(unicos.count(caminho(blocoDe(*s.posicao, z))), 1u) << s.pedido;
        }
    }
    // The view's tiles, not more: at 256 pixels or so each.
    EXPECT_LE(p.size(), static_cast<std::size_t>((640 / 181 + 2) * (480 / 181 + 2)));

    // One tile's side on the screen, from two stops, the same across and
    // down, near the tiles' own 256 pixels.
    const Coordenada c202 = cargas()[1].paradas[1].posicao.value();
    const QPointF t101 = *m->posicaoDaParada(101);
    const QPointF t202 = *m->posicaoDaParada(202);
    const QPointF g101 = posicaoNoGrid(c101, z);
    const QPointF g202 = posicaoNoGrid(c202, z);
    const double ladoX = (t202.x() - t101.x()) / (g202.x() - g101.x());
    const double ladoY = (t202.y() - t101.y()) / (g202.y() - g101.y());
    EXPECT_NEAR(ladoX / ladoY, 1.0, 0.002);
    EXPECT_GT(ladoX, 256 / std::sqrt(2.0) - 1);
    EXPECT_LT(ladoX, 256 * std::sqrt(2.0) + 1);

    // The red tile is where stop 101's tile lies.
    int minX = kTamanho.width(), minY = kTamanho.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < imagem.height(); ++y) {
        for (int x = 0; x < imagem.width(); ++x) {
            if ((imagem.pixel(x, y) & 0xffffff) == 0xff0000) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    const QRectF area = m->areaDoMapa();
    const double esquerda = t101.x() - (g101.x() - std::floor(g101.x())) * ladoX;
    const double topo = t101.y() - (g101.y() - std::floor(g101.y())) * ladoY;
    ASSERT_GE(maxX, 0) << "no red tile drawn";
    // Edges inside the picture are where the grid puts them (the map's
    // border and texts may cut the others).
    if (esquerda > 2) {
        EXPECT_NEAR(minX, esquerda, 2.0);
    }
    if (esquerda + ladoX < kTamanho.width() - 2) {
        EXPECT_NEAR(maxX + 1, esquerda + ladoX, 2.0);
    }
    if (topo > area.top()) {
        EXPECT_NEAR(minY, topo, 2.0);
    }
    if (topo + ladoY < kTamanho.height() - 2) {
        EXPECT_NEAR(maxY + 1, topo + ladoY, 2.0);
    }

    // The other tiles' background shows where the plain map had its own.
    EXPECT_GT(pixelsDaCor(imagem, sim::BlocosSimulator::kCorFundo), 640 * 480 / 4);
    EXPECT_EQ(pixelsDaCor(liso, sim::BlocosSimulator::kCorFundo), 0);
}

TEST_F(Blocos, aSecondViewOfTheSameAreaAsksTheServerNothing_theAttributionGoesWithTheTiles) {
    auto primeiro = mapa(opcoes());
    const QImage antes = desenhaEEspera(*primeiro);
    const std::size_t pedidosAntes = servidor_.requestCount();
    ASSERT_GT(pedidosAntes, 0u);

    // The same view again in this map (memory), in a new map (disk), and
    // after zooming in and out again.
    EXPECT_EQ(desenhaEEspera(*primeiro), antes);
    auto segundo = mapa(opcoes());
    EXPECT_EQ(desenha(*segundo), antes) << "drawn whole at once from the disk";
    QWheelEvent roda(QPointF(320, 240), QPointF(320, 240), QPoint(), QPoint(0, 120 * 6),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(segundo.get(), &roda);
    desenhaEEspera(*segundo);
    const std::size_t depoisDoZoom = servidor_.requestCount();
    EXPECT_GT(depoisDoZoom, pedidosAntes);
    segundo->verTudo();
    EXPECT_EQ(desenhaEEspera(*segundo), antes);
    EXPECT_EQ(servidor_.requestCount(), depoisDoZoom);

    // Without an attribution only its corner changes.
    FonteBlocos::Opcoes sem = opcoes();
    sem.atribuicao.clear();
    auto terceiro = mapa(sem);
    const QImage semAtribuicao = desenha(*terceiro);
    ASSERT_NE(semAtribuicao, antes);
    int diferentes = 0;
    for (int y = 0; y < antes.height(); ++y) {
        for (int x = 0; x < antes.width(); ++x) {
            if (antes.pixel(x, y) != semAtribuicao.pixel(x, y)) {
                ++diferentes;
                EXPECT_GT(x, antes.width() / 2) << y;
                EXPECT_GT(y, antes.height() * 3 / 4) << x;
            }
        }
    }
    EXPECT_GT(diferentes, 50);
    EXPECT_EQ(servidor_.requestCount(), depoisDoZoom);
}

TEST(CacheBlocos, theOldestFilesGoWhenTheFolderOutgrowsItsBound) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QByteArray quatrocentos(400, 'x');
    CacheBlocos cache(pasta.path(), 1000);
    ASSERT_TRUE(cache.guarda(QStringLiteral("s/a"), quatrocentos));
    ASSERT_TRUE(cache.guarda(QStringLiteral("s/b"), quatrocentos));
    // a an hour old, b half an hour: a goes first.
    const QDateTime agora = QDateTime::currentDateTime();
    for (const auto& [nome, idade] : {std::pair{"s/a", 3600}, std::pair{"s/b", 1800}}) {
        QFile f(pasta.filePath(QString::fromLatin1(nome)));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(agora.addSecs(-idade), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(cache.guarda(QStringLiteral("s/c"), quatrocentos));
    EXPECT_FALSE(cache.le(QStringLiteral("s/a")).has_value());
    EXPECT_EQ(cache.le(QStringLiteral("s/b")), quatrocentos);
    EXPECT_EQ(cache.le(QStringLiteral("s/c")), quatrocentos);
    EXPECT_EQ(cache.tamanho(), 800);

    // Another window of the user writes into the same folder: what it
    // counts is the folder, and b, now the oldest, goes.
    CacheBlocos outra(pasta.path(), 1000);
    ASSERT_TRUE(outra.guarda(QStringLiteral("t/d"), quatrocentos));
    EXPECT_FALSE(cache.le(QStringLiteral("s/b")).has_value());
    EXPECT_TRUE(cache.le(QStringLiteral("t/d")).has_value());
    EXPECT_LE(outra.tamanho(), 1000);
}

TEST_F(Blocos, theMapsCacheStaysWithinItsBound) {
    // Room for about three of the server's tiles; the view needs more.
    const auto umBloco =
        static_cast<std::int64_t>(sim::BlocosSimulator::desenhaBloco(12, 1000, 2000).size());
    FonteBlocos::Opcoes o = opcoes();
    o.limiteCacheBytes = umBloco * 3;
    auto m = mapa(o);
    const QImage imagem = desenhaEEspera(*m);
    ASSERT_GT(pedidos().size(), 4u);
    const CacheBlocos cache(o.pastaCache, o.limiteCacheBytes);
    EXPECT_LE(cache.tamanho(), o.limiteCacheBytes);
    EXPECT_GT(cache.tamanho(), 0);
    // Every tile was drawn all the same.
    auto semLimite = mapa(opcoes());
    EXPECT_EQ(desenhaEEspera(*semLimite), imagem);
}

// A server that does not answer in time, refuses, fails or sends no image:
// the map is drawn as without one, and the log has one line.
TEST_F(Blocos, aServerThatFailsLeavesTheMapDrawnWithoutTiles) {
    const QImage liso = desenha(*mapa(std::nullopt));
    enum class Falha { Parado, Recusado, Erro, NaoImagem };
    const struct {
        const char* nome;
        Falha falha;
    } casos[] = {
        {"stalls past the time-out", Falha::Parado},
        {"refuses the connection", Falha::Recusado},
        {"answers 500", Falha::Erro},
        {"answers no image", Falha::NaoImagem},
    };
    const auto handlerAntes = qInstallMessageHandler(guardaAviso);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        servidor_.stop();
        servidor_.reset();
        servidor_.start();
        avisos.clear();
        QTemporaryDir cache;
        FonteBlocos::Opcoes o = opcoes();
        o.pastaCache = cache.path();
        o.tempoLimiteMs = 300;
        switch (c.falha) {
            case Falha::Parado:
                servidor_.holdReplies([](const sim::Request&) { return true; });
                break;
            case Falha::Recusado:
                servidor_.stop();
                break;
            case Falha::Erro:
                servidor_.addResource("GET", sim::BlocosSimulator::kPadrao,
                                      sim::Reply::htmlErrorPage(500));
                break;
            case Falha::NaoImagem:
                servidor_.addResource("GET", sim::BlocosSimulator::kPadrao,
                                      sim::Reply::text(200, "not a picture", "image/png"));
                break;
        }
        auto m = mapa(o);
        EXPECT_EQ(desenhaEEspera(*m), liso);
        EXPECT_EQ(avisos.size(), 1u);
        EXPECT_EQ(m->fonteBlocos()->servidorFalhou(),
                  c.falha == Falha::Parado || c.falha == Falha::Recusado);
        // Nothing is asked again.
        const std::size_t pedidos = servidor_.requestCount();
        EXPECT_EQ(desenhaEEspera(*m), liso);
        EXPECT_EQ(servidor_.requestCount(), pedidos);
        EXPECT_TRUE(QDir(cache.path()).isEmpty()) << "nothing kept";
        servidor_.releaseHeld();
    }
    qInstallMessageHandler(handlerAntes);
}
