/*
 * Loads the stops and the planned line of a load from the database and draws one or more loads as
 * a map that can be zoomed, dragged and clicked. Text coordinates and polylines are decoded and
 * checked first; a projection then fits the points of all loads into the widget, and zoom and
 * offset are applied on top. The widget keeps the loads, the current load's index, the marked
 * order, the zoom and the offset, and cena() works out the whole layout from them whenever it is
 * called. Painting, clicks and queries about positions build a new scene; tooltips use the markers
 * of the last paint.
 */
#include "import/desenho_rota.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <system_error>

#include "import/blocos_mapa.h"
#include "platform/db/query.h"

namespace integracao {

namespace {

QString traduz(const char* texto) {
    return QCoreApplication::translate("QuadroRota", texto);
}

// Kilometres in one degree of a great circle (mean Earth radius 6371 km).
constexpr double kKmPorGrau = 6371.0 * std::numbers::pi / 180.0;
// The encoded format keeps 5 decimal places.
constexpr double kFatorPolilinha = 1e5;

// NaN and infinity fail, while the limits themselves pass. Points are tested with this before they
// are projected, because one NaN would spoil the mean latitude and with it the place of every
// point on the map.
bool valida(const Coordenada& c) {
    return std::isfinite(c.latitude) && std::isfinite(c.longitude) &&
           std::abs(c.latitude) <= 90.0 && std::abs(c.longitude) <= 180.0;
}

bool ehBranco(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Returns a view into the caller's text, without a copy, so the result is usable as long as that
// text lives. A text of blanks alone gives an empty view.
std::string_view apara(std::string_view s) {
    while (!s.empty() && ehBranco(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && ehBranco(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// A decimal number that fills the whole text ('.' as the separator).
std::optional<double> numero(std::string_view s) {
    if (s.empty() || s.front() == '+') {
        return std::nullopt;
    }
    double v = 0;
    // from_chars ignores the locale and stops at the first character it cannot use, so the end is
    // compared too: "12.5abc" stops after four characters and is refused. It also accepts "inf"
    // and "nan", which the isfinite test rejects.
    const auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (erro != std::errc() || fim != s.data() + s.size() || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

// One signed value of the encoded format from position i; false when the
// text ends inside it or holds a character outside the format.
bool leValorCodificado(std::string_view s, std::size_t& i, std::int64_t& valor) {
    // Each character less 63 gives six bits: five of data, lowest group first, and 0x20 when
    // another group follows. "_@" reads as 32 and 1: the first adds 0 and goes on, the second adds
    // 1 << 5 = 32 and ends, and half of 32 is the value 16. The position i moves on even when the
    // read fails.
    std::uint64_t bits = 0;
    int deslocamento = 0;
    for (;;) {
        // Shifts of 0 to 55 allow twelve groups, 60 bits in all. A thirteenth is refused, which
        // keeps the shift below the 64 bits of the type and bounds the value.
        if (i >= s.size() || deslocamento > 55) {
            return false;
        }
        const int pedaco = static_cast<unsigned char>(s[i++]) - 63;
        if (pedaco < 0 || pedaco > 63) {
            return false;
        }
        bits |= static_cast<std::uint64_t>(pedaco & 0x1f) << deslocamento;
        deslocamento += 5;
        if (pedaco < 0x20) {
            break;
        }
    }
    // The lowest bit is the sign: clear means the half itself, set means its complement. Bits 2
    // give 1 and bits 1 give ~0 = -1.
    const auto metade = static_cast<std::int64_t>(bits >> 1);
    valor = (bits & 1) ? ~metade : metade;
    return true;
}

// Values come in pairs, latitude then longitude, each a step from the previous point in units of
// 0.00001 degree. The result is all or nothing: one bad character, or a latitude without its
// longitude, discards the points read so far. An empty text gives an empty list, not a failure.
std::optional<std::vector<Coordenada>> decodificaCodificada(std::string_view s) {
    std::vector<Coordenada> pontos;
    std::int64_t lat = 0;
    std::int64_t lon = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        std::int64_t dLat = 0;
        std::int64_t dLon = 0;
        if (!leValorCodificado(s, i, dLat) || !leValorCodificado(s, i, dLon)) {
            return std::nullopt;
        }
        lat += dLat;
        lon += dLon;
        // Checked at each point, so the sums stay far from overflowing.
        const Coordenada c{static_cast<double>(lat) / kFatorPolilinha,
                           static_cast<double>(lon) / kFatorPolilinha};
        if (!valida(c)) {
            return std::nullopt;
        }
        pontos.push_back(c);
    }
    return pontos;
}

std::optional<std::vector<Coordenada>> decodificaLista(std::string_view s) {
    std::vector<Coordenada> pontos;
    std::size_t i = 0;
    while (i < s.size()) {
        // Blanks and semicolons separate pairs in any mixture, also at the start and the end. A
        // pair can therefore hold no blank: "-23.5, -46.6" splits after the comma, the first part
        // has no longitude, and the text is refused.
        while (i < s.size() && (ehBranco(s[i]) || s[i] == ';')) {
            ++i;
        }
        std::size_t j = i;
        while (j < s.size() && !ehBranco(s[j]) && s[j] != ';') {
            ++j;
        }
        // Nothing was found after the separators, so the text ended with them; the points read so
        // far are the result.
        if (j == i) {
            break;
        }
        const std::string_view par = s.substr(i, j - i);
        const std::size_t virgula = par.find(',');
        if (virgula == std::string_view::npos) {
            return std::nullopt;
        }
        // The split is at the first comma. A second comma stays in the longitude part, where
        // numero refuses it.
        const auto lat = numero(par.substr(0, virgula));
        const auto lon = numero(par.substr(virgula + 1));
        if (!lat || !lon || !valida({*lat, *lon})) {
            return std::nullopt;
        }
        pontos.push_back({*lat, *lon});
        i = j;
    }
    return pontos;
}

// The inverse of leValorCodificado. The shift makes room for the sign bit, and a negative value is
// then complemented: 1 becomes 2, written "A", and -1 becomes 1, written "@". The work is
// unsigned, so the shift of a negative value is well defined.
void escreveValorCodificado(std::int64_t valor, std::string& saida) {
    std::uint64_t bits = static_cast<std::uint64_t>(valor) << 1;
    if (valor < 0) {
        bits = ~bits;
    }
    // Groups of five bits go out lowest first, with 0x20 set while more follow. The last is
    // written outside the loop, so the value 0 still yields one character, "?".
    while (bits >= 0x20) {
        saida += static_cast<char>((0x20 | (bits & 0x1f)) + 63);
        bits >>= 5;
    }
    saida += static_cast<char>(bits + 63);
}

}  // namespace

// Tells two formats apart by their characters. An empty text passes the test and gives an empty
// line, whereas nullopt means that the text could not be read; callers can tell the two apart.
std::optional<std::vector<Coordenada>> decodificaPolilinha(std::string_view texto) {
    const std::string_view s = apara(texto);
    const bool soCodificada = std::all_of(s.begin(), s.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 63 && static_cast<unsigned char>(c) <= 126;
    });
    // A list always holds digits, which the encoded format never does.
    return soCodificada ? decodificaCodificada(s) : decodificaLista(s);
}

std::string codificaPolilinha(const std::vector<Coordenada>& pontos) {
    std::string saida;
    std::int64_t latAnterior = 0;
    std::int64_t lonAnterior = 0;
    for (const Coordenada& c : pontos) {
        // A skipped point leaves the previous values as they were, so the next delta still starts
        // from the last point written.
        if (!valida(c)) {
            continue;
        }
        // Deltas of the rounded values, so that rounding never accumulates.
        const std::int64_t lat = std::llround(c.latitude * kFatorPolilinha);
        const std::int64_t lon = std::llround(c.longitude * kFatorPolilinha);
        // Latitudes 0.000014 and 0.000028 round to 1 and 3, so the deltas are 1 and 2 and the
        // reader ends at 3. Rounding the differences would give 1 and 1 and end at 2.
        escreveValorCodificado(lat - latAnterior, saida);
        escreveValorCodificado(lon - lonAnterior, saida);
        latAnterior = lat;
        lonAnterior = lon;
    }
    return saida;
}

std::optional<Coordenada> coordenadaDeTexto(std::string_view latitude, std::string_view longitude) {
    // Works on a copy, since the comma is replaced in place; numero returns a number, not a view,
    // so the copy may end with the lambda. "-23,55" is read as -23.55, but "1.234,5" turns into
    // "1.234.5" and is refused.
    const auto le = [](std::string_view texto) -> std::optional<double> {
        std::string s(apara(texto));
        std::replace(s.begin(), s.end(), ',', '.');
        return numero(s);
    };
    const auto lat = le(latitude);
    const auto lon = le(longitude);
    if (!lat || !lon) {
        return std::nullopt;
    }
    const Coordenada c{*lat, *lon};
    // The point 0, 0 counts as not filled in: drawn, it would lie off Africa and shrink the real
    // stops to a dot. A single zero is accepted, since a place can lie on the equator.
    if (!valida(c) || (c.latitude == 0 && c.longitude == 0)) {
        return std::nullopt;
    }
    return c;
}

// Reads the load in two queries: its stops, then its polyline and plate. A number without a load
// gives a route with that number and nothing else, not an error.
DesenhoRota carregaDesenhoRota(platform::db::Connection& db, std::int64_t romaneio) {
    using platform::Value;
    DesenhoRota rota;
    rota.romaneio = romaneio;

    platform::db::Query paradas(db, "qryParadasRota");
    // The row order becomes the order of the vector, and drawing relies on it: stops are joined in
    // this sequence and the first one with coordinates gets its own colour. The LEFT JOIN keeps
    // orders without a delivery place of their own.
    paradas.setSql(
        "SELECT P.SEQUENCIAL_PEDIDO, P.ORDEM_ENTREGA, C.RAZAO_SOCIAL, "
        "L.LATITUDE AS LATITUDE_LOCAL, L.LONGITUDE AS LONGITUDE_LOCAL, "
        "C.LATITUDE AS LATITUDE_CLIENTE, C.LONGITUDE AS LONGITUDE_CLIENTE "
        "FROM NIMBO_VEN.PEDIDO P "
        "JOIN NIMBO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE "
        "LEFT JOIN NIMBO_FIN.LOCAL_ENTREGA L "
        "ON L.SEQUENCIAL_LOCAL_ENTREGA = P.SEQUENCIAL_LOCAL_ENTREGA "
        "WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "
        "ORDER BY P.ORDEM_ENTREGA, P.ORDEM_CARREGAMENTO DESC, P.SEQUENCIAL_PEDIDO");
    paradas.setParam("SEQUENCIAL_ROMANEIO", Value(static_cast<long long>(romaneio)));
    paradas.open();
    for (paradas.first(); !paradas.eof(); paradas.next()) {
        ParadaRota p;
        p.pedido = paradas.fieldByName("SEQUENCIAL_PEDIDO").toInt();
        p.ordemEntrega = static_cast<int>(paradas.fieldByName("ORDEM_ENTREGA").toInt());
        p.cliente = QString::fromStdString(paradas.fieldByName("RAZAO_SOCIAL").toString());
        p.posicao = coordenadaDeTexto(paradas.fieldByName("LATITUDE_LOCAL").toString(),
                                      paradas.fieldByName("LONGITUDE_LOCAL").toString());
        // The fallback replaces the pair as a whole: if the delivery place lacks either number,
        // both come from the customer, so latitude and longitude are not mixed from two places.
        // When both fail, the stop stays in the list without a position and is reported as such.
        if (!p.posicao) {
            p.posicao = coordenadaDeTexto(paradas.fieldByName("LATITUDE_CLIENTE").toString(),
                                          paradas.fieldByName("LONGITUDE_CLIENTE").toString());
        }
        rota.paradas.push_back(std::move(p));
    }

    platform::db::Query carga(db, "qryPolilinhaRota");
    carga.setSql(
        "SELECT RO.POLYLINE_ROTEIRIZADOR, E.NUMERO_PLACA FROM NIMBO_VEN.ROMANEIO RO "
        "LEFT JOIN NIMBO_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = RO.CODIGO_VEICULO "
        "WHERE RO.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
    carga.setParam("SEQUENCIAL_ROMANEIO", Value(static_cast<long long>(romaneio)));
    carga.open();
    if (!carga.isEmpty()) {
        // A text that cannot be read draws no line; the stops still show.
        rota.polilinha = decodificaPolilinha(carga.fieldByName("POLYLINE_ROTEIRIZADOR").toString())
                             .value_or(std::vector<Coordenada>{});
        rota.placa = QString::fromStdString(carga.fieldByName("NUMERO_PLACA").toString());
    }
    return rota;
}

// ------------------------------------------------------------------ QuadroRota

namespace {

// Radii and margin are in pixels and do not grow with the zoom; that is why stops can come to
// overlap and have to be grouped.
constexpr double kRaioParada = 9.0;
constexpr double kRaioGrupo = 12.0;
constexpr double kMargem = 12.0;
// The least span drawn, so that one point or equal points get a sensible scale.
constexpr double kSpanMinimoKm = 0.4;
// The view goes no closer than this (a metre is then 20 pixels) nor further
// out than a quarter of "ver tudo".
constexpr double kPixelsPorKmMaximo = 20000.0;
constexpr double kZoomMinimo = 0.25;
// One notch of the wheel.
constexpr double kPassoZoom = 1.25;
// Map tiles: their own size, and the deepest zoom without a source that says.
constexpr double kLadoBloco = 256.0;
constexpr int kZoomMaximoBlocos = 19;

// Weights from 0 to 1 move from b to a and keep the channels in range: 200 and 100 at 0.6 give
// 160. The result is opaque whatever alpha the inputs carry.
QColor mistura(const QColor& a, const QColor& b, double pesoA) {
    const auto canal = [pesoA](int x, int y) {
        return static_cast<int>(std::lround(x * pesoA + y * (1.0 - pesoA)));
    };
    return QColor(canal(a.red(), b.red()), canal(a.green(), b.green()), canal(a.blue(), b.blue()));
}

// A weighted brightness from 0 to 255, in which green counts most. It decides between light and
// dark text on a colour, and between the light and dark variants of the fixed colours.
bool escuro(const QColor& c) {
    return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue() < 140;
}

// Web Mercator's northing of a latitude in degrees of a great circle (the
// latitude itself near the equator); the square grid of map tiles ends at
// +-85.0511.
double northing(double latitude) {
    // The clamp keeps the tangent finite near the poles. At the clamp limit the result is 180, as
    // far from the equator as the date line is from Greenwich, which is what makes the tile grid
    // square.
    const double phi = std::clamp(latitude, -85.05112878, 85.05112878) * std::numbers::pi / 180.0;
    return std::asinh(std::tan(phi)) * 180.0 / std::numbers::pi;
}

// Projection of the points onto a rectangle: Web Mercator (the projection of
// map tiles) scaled by the cosine of the mean latitude, so that a kilometre
// there is as long across as down and the scale bar holds; the box of the
// points centred.
class Projecao {
public:
    // Needs at least one point, as the mean divides by their number; cena() builds it only when it
    // has some. The cosine has to be set before the second loop, because km() multiplies by it.
    Projecao(const std::vector<Coordenada>& pontos, const QRectF& area) : area_(area) {
        double somaLat = 0;
        for (const Coordenada& c : pontos) {
            somaLat += c.latitude;
        }
        const double latMedia = somaLat / static_cast<double>(pontos.size());
        // The floor of 0.01 keeps kilometres per degree above zero when the points lie at a pole.
        cosLat_ = std::max(std::cos(latMedia * std::numbers::pi / 180.0), 0.01);
        double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
        for (const Coordenada& c : pontos) {
            const QPointF k = km(c);
            minX = std::min(minX, k.x());
            maxX = std::max(maxX, k.x());
            minY = std::min(minY, k.y());
            maxY = std::max(maxY, k.y());
        }
        centroKm_ = QPointF((minX + maxX) / 2, (minY + maxY) / 2);
        // A very small widget can leave an area of zero or negative size; one pixel keeps the
        // scale positive.
        const double largura = std::max(area.width(), 1.0);
        const double altura = std::max(area.height(), 1.0);
        // The smaller of the two scales lets both directions fit: 10 km by 4 km in 400 by 300
        // pixels allows 40 across and 75 down, so 40 pixels per kilometre is used.
        escala_ = std::min(largura / std::max(maxX - minX, kSpanMinimoKm),
                           altura / std::max(maxY - minY, kSpanMinimoKm));
    }

    QPointF ponto(const Coordenada& c) const { return doKm(km(c)); }
    double pixelsPorKm() const { return escala_; }
    // Where the north-west corner of the tile grid lies, and the grid's
    // width (the whole world, 2^z tiles at zoom z), in the same pixels.
    QPointF origemDoGrid() const { return doKm({-180.0 * kmPorGrau(), 180.0 * kmPorGrau()}); }
    // The height is the same, since the grid is square. The zoom of the view is not in it; callers
    // multiply by it.
    double larguraDoGrid() const { return 360.0 * kmPorGrau() * escala_; }

private:
    double kmPorGrau() const { return cosLat_ * kKmPorGrau; }
    QPointF km(const Coordenada& c) const {
        return {c.longitude * kmPorGrau(), northing(c.latitude) * kmPorGrau()};
    }
    // The vertical term is subtracted because kilometres grow northwards while widget pixels grow
    // downwards.
    QPointF doKm(QPointF k) const {
        return {area_.center().x() + (k.x() - centroKm_.x()) * escala_,
                area_.center().y() - (k.y() - centroKm_.y()) * escala_};
    }

    QRectF area_;
    double cosLat_ = 1;
    QPointF centroKm_;
    double escala_ = 1;
};

// A round length (1, 2 or 5 times a power of ten, in km) near the wished one.
double comprimentoRedondo(double km) {
    // Needs a length above zero, for the logarithm. The first step of at least three quarters of
    // the wish is taken: 2.5 gives 2, 3 gives 5, and 8 passes all three steps and gives 10.
    const double potencia = std::pow(10.0, std::floor(std::log10(km)));
    for (const double m : {1.0, 2.0, 5.0}) {
        if (m * potencia >= km * 0.75) {
            return m * potencia;
        }
    }
    return 10.0 * potencia;
}

// Rounding loses nothing for the round lengths the scale bar passes in: 0.2 reads "200 m" and 5
// reads "5 km".
QString textoDistancia(double km) {
    if (km < 1.0) {
        return traduz(QT_TRANSLATE_NOOP("QuadroRota", "%1 m")).arg(std::lround(km * 1000));
    }
    return traduz(QT_TRANSLATE_NOOP("QuadroRota", "%1 km")).arg(std::lround(km));
}

void desenhaSeta(QPainter& p, QPointF de, QPointF para, const QColor& cor) {
    const QPointF d = para - de;
    const double comprimento = std::hypot(d.x(), d.y());
    // Below 36 pixels the two markers leave too little of the link free for an arrow to be seen.
    // The test also keeps the division below away from a zero length.
    if (comprimento < 4 * kRaioParada) {
        return;
    }
    const QPointF u = d / comprimento;
    const QPointF n(-u.y(), u.x());
    // The tip lies 3.5 pixels past the middle of the link, half of the arrow's length of 7, so the
    // arrow is centred on the middle.
    const QPointF meio = de + d / 2 + u * 3.5;
    QPolygonF seta;
    seta << meio << meio - u * 7 + n * 4 << meio - u * 7 - n * 4;
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    p.drawPolygon(seta);
}

// Colours of the loads after the first, which takes the palette's highlight;
// far from the first stop's green and from each other.
const QColor kCoresCargas[] = {
    QColor(226, 112, 20), QColor(142, 68, 173), QColor(0, 151, 167), QColor(194, 24, 91),
    QColor(121, 85, 72),  QColor(96, 125, 139), QColor(175, 150, 0), QColor(63, 81, 181),
};

}  // namespace

// Where everything of the map goes at the widget's present size and view.
struct QuadroRota::Cena {
    struct Texto {
        QPointF base;
        QString texto;
        QFont fonte;
        QColor cor;
        std::optional<QColor> amostra;  // a square of the load's colour before it
    };
    std::vector<Texto> textos;
    double topo = kMargem;  // below the texts
    QRectF area;
    // The fit of every load at zoom 1, without the offset. Fits and zoom limits are worked out in
    // its coordinates, so they do not depend on the present view.
    std::optional<Projecao> base;  // none when nothing can be placed
    double zoom = 1;
    QPointF deslocamento;
    // Per load and stop, where the stop is drawn (none without coordinates).
    std::vector<std::vector<std::optional<QPointF>>> posicoes;
    std::vector<std::vector<QPointF>> linhas;  // the polyline of each load
    std::vector<Marcador> marcadores;          // in drawing order

    // From base coordinates to the screen: scaled about the centre of the area, then moved. With
    // zoom 2 and no offset, a point 50 pixels right of the centre lands 100 pixels right of it.
    QPointF tela(QPointF pontoBase) const {
        const QPointF c = area.center();
        return c + (pontoBase - c) * zoom + deslocamento;
    }
    // Without a projection it answers 1, so a caller that divides by it does not meet zero.
    double pixelsPorKm() const { return base ? base->pixelsPorKm() * zoom : 1; }
};

QuadroRota::QuadroRota(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("quadroRota"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The buttons are children of the widget, which deletes them. They start hidden until
    // posicionaBotoes finds something to view, and they take no focus, so a click on one leaves
    // the keyboard where it was.
    const auto botao = [this](const char* nome, const char* texto) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromUtf8(nome));
        b->setText(traduz(texto));
        b->setAutoRaise(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setVisible(false);
        return b;
    };
    btnVerTudo_ = botao("btnVerTudo", QT_TRANSLATE_NOOP("QuadroRota", "ver tudo"));
    btnVerRomaneio_ = botao("btnVerRomaneio", QT_TRANSLATE_NOOP("QuadroRota", "ver romaneio"));
    connect(btnVerTudo_, &QToolButton::clicked, this, &QuadroRota::verTudo);
    connect(btnVerRomaneio_, &QToolButton::clicked, this, &QuadroRota::verRomaneio);
}

// Defined here, where the header of the tile source is included, so that the source's type is
// complete when it is destroyed.
QuadroRota::~QuadroRota() = default;

// Takes ownership; the former source is destroyed and its connection goes with it. An arrival just
// asks for a repaint, and the paint fetches the images itself. Without a source the map shows its
// faint grid.
void QuadroRota::defineFonteBlocos(std::unique_ptr<FonteBlocos> fonte) {
    blocos_ = std::move(fonte);
    if (blocos_) {
        connect(blocos_.get(), &FonteBlocos::chegou, this, qOverload<>(&QWidget::update));
    }
    update();
}

int QuadroRota::zoomDosBlocos() const {
    return zoomDosBlocos(cena());
}

void QuadroRota::defineRota(const DesenhoRota& rota) {
    defineCargas({rota}, rota.romaneio);
}

// The loads must be in place before defineAtual searches them. The stored markers hold indexes
// into the old loads and are dropped at once, since a tooltip may be asked for before the next
// paint. The mark and the view start afresh as well.
void QuadroRota::defineCargas(std::vector<DesenhoRota> cargas, std::optional<std::int64_t> atual) {
    cargas_ = std::move(cargas);
    marcada_.reset();
    marcadores_.clear();
    defineAtual(atual);
    verTudo();
    posicionaBotoes();
}

// The index equal to the number of loads stands for no current load, so readers test atual_ <
// cargas_.size(). It is set first and stays when no number is given or none matches; of equal
// numbers the first wins. The view is left as it is.
void QuadroRota::defineAtual(std::optional<std::int64_t> romaneio) {
    atual_ = cargas_.size();
    for (std::size_t i = 0; romaneio && i < cargas_.size(); ++i) {
        if (cargas_[i].romaneio == *romaneio) {
            atual_ = i;
            break;
        }
    }
    update();
}

// Leaves one empty load in the list, not an empty list; posicionaBotoes hides the buttons for it
// because it has no stops.
void QuadroRota::limpa() {
    defineRota(DesenhoRota{});
}

// Returns a reference: to the current load, which holds until the loads are replaced, or to a
// shared empty route when there is none, so callers need no null test.
const DesenhoRota& QuadroRota::rota() const {
    static const DesenhoRota vazia;
    return atual_ < cargas_.size() ? cargas_[atual_] : vazia;
}

const std::vector<DesenhoRota>& QuadroRota::cargas() const {
    return cargas_;
}

QSize QuadroRota::sizeHint() const {
    return {360, 300};
}

QSize QuadroRota::minimumSizeHint() const {
    return {160, 120};
}

// The first load follows the palette; the others walk the eight fixed colours and start over, so
// the loads at indexes 1 and 9 share one. The colour hangs on the position in the list, not on
// which load is current.
QColor QuadroRota::corDoIndice(std::size_t carga) const {
    if (carga == 0) {
        return palette().color(QPalette::Highlight);
    }
    return kCoresCargas[(carga - 1) % std::size(kCoresCargas)];
}

// A number that is not in the list gives an invalid QColor, which the caller can test with
// isValid().
QColor QuadroRota::corDaCarga(std::int64_t romaneio) const {
    for (std::size_t i = 0; i < cargas_.size(); ++i) {
        if (cargas_[i].romaneio == romaneio) {
            return corDoIndice(i);
        }
    }
    return {};
}

QColor QuadroRota::corParada() const {
    return corDoIndice(atual_ < cargas_.size() ? atual_ : 0);
}

QColor QuadroRota::corPrimeiraParada() const {
    return escuro(palette().color(QPalette::Base)) ? QColor(88, 190, 110) : QColor(26, 138, 72);
}

QColor QuadroRota::corPolilinha() const {
    // The stops' colour softened towards the background, opaque so that the
    // line keeps one colour where it crosses itself.
    return mistura(corParada(), palette().color(QPalette::Base), 0.6);
}

// Builds the layout in a fixed order: texts, whose height sets the top of the map area, then the
// projection into that area, then screen positions, then markers. It changes no state of the
// widget and keeps no cache, so a caller that changes zoom or offset has to call it again.
QuadroRota::Cena QuadroRota::cena() const {
    Cena c;
    c.zoom = zoom_;
    c.deslocamento = deslocamento_;
    const QRectF total = QRectF(rect());
    const QPalette& pal = palette();
    const QColor fundo = pal.color(QPalette::Base);
    const QColor texto = pal.color(QPalette::Text);
    QFont fonte = font();
    // A font sized in pixels reports a point size of -1; the maximum turns that, like a tiny font,
    // into 8 points.
    fonte.setPointSizeF(std::max(font().pointSizeF(), 8.0));
    QFont negrito = fonte;
    negrito.setBold(true);
    const QFontMetricsF m(fonte);
    const DesenhoRota& atual = rota();

    // The texts at the top, each block on lines of its own; pieces that do
    // not fit go to the next line, cut only when even that is too narrow.
    const double limite = total.width() - kMargem;
    double x = kMargem;
    double base = c.topo + m.ascent();
    bool linhaVazia = true;
    // Moves the baseline and the top of the map together, so the area below makes room for the
    // lines used.
    const auto novaLinha = [&] {
        x = kMargem;
        base += m.height();
        c.topo += m.height();
        linhaVazia = true;
    };
    // Puts one piece of text after the last, with a dot between. If dot, sample and text do not
    // fit, the piece opens a new line and the dot is dropped. Once on a line of its own it is
    // shortened to the room left, so a long list of customers ends in an ellipsis instead of
    // running off the widget.
    const auto poe = [&](QString s, const QFont& f, const QColor& cor,
                         std::optional<QColor> amostra = std::nullopt) {
        const QFontMetricsF mf(f);
        const double larguraAmostra = amostra ? m.ascent() + 4 : 0;
        const QString separador = linhaVazia ? QString() : QStringLiteral("  \u00b7  ");
        if (!linhaVazia && x + mf.horizontalAdvance(separador + s) + larguraAmostra > limite) {
            novaLinha();
        } else if (!linhaVazia) {
            c.textos.push_back(
                {QPointF(x, base), separador, fonte, mistura(texto, fundo, 0.5), {}});
            x += m.horizontalAdvance(separador);
        }
        // The colour sample is an entry of its own with an empty text; its width is added to x so
        // that the name starts beside it.
        if (amostra) {
            c.textos.push_back({QPointF(x, base), QString(), f, cor, amostra});
            x += larguraAmostra;
        }
        s = mf.elidedText(s, Qt::ElideRight, std::max(limite - x, 0.0));
        c.textos.push_back({QPointF(x, base), s, f, cor, {}});
        x += mf.horizontalAdvance(s);
        linhaVazia = false;
    };
    std::vector<std::int64_t> semPosicao;
    QStringList semPosicaoTexto;
    for (const ParadaRota& p : atual.paradas) {
        if (!p.posicao || !valida(*p.posicao)) {
            semPosicao.push_back(p.pedido);
            // The customer's name is filled in last, so a "%1" inside a name is not taken for a
            // place to fill.
            semPosicaoTexto << QStringLiteral("%1 %2").arg(p.pedido).arg(p.cliente);
        }
    }
    const QColor corAviso = escuro(fundo) ? QColor(255, 170, 90) : QColor(190, 80, 0);
    // Number 0 with no stops is the state after limpa(), for which no heading is written.
    if (atual.romaneio != 0 || !atual.paradas.empty()) {
        const int n = static_cast<int>(atual.paradas.size());
        poe(traduz(QT_TRANSLATE_NOOP("QuadroRota", "Romaneio %1")).arg(atual.romaneio), negrito,
            texto);
        poe(n == 1 ? traduz(QT_TRANSLATE_NOOP("QuadroRota", "1 parada"))
                   : traduz(QT_TRANSLATE_NOOP("QuadroRota", "%1 paradas")).arg(n),
            fonte, texto);
        if (!semPosicao.empty()) {
            poe(traduz(QT_TRANSLATE_NOOP("QuadroRota", "%1 sem coordenadas"))
                    .arg(semPosicao.size()),
                fonte, corAviso);
        }
    }
    // The legend: every load's colour and plate, when there are several.
    if (cargas_.size() > 1) {
        if (!linhaVazia) {
            novaLinha();
        }
        for (std::size_t i = 0; i < cargas_.size(); ++i) {
            const QString nome = cargas_[i].placa.isEmpty()
                                     ? traduz(QT_TRANSLATE_NOOP("QuadroRota", "Romaneio %1"))
                                           .arg(cargas_[i].romaneio)
                                     : cargas_[i].placa;
            poe(nome, i == atual_ ? negrito : fonte, texto, corDoIndice(i));
        }
    }
    // The current load's stops without coordinates, by order and customer.
    if (!semPosicao.empty()) {
        if (!linhaVazia) {
            novaLinha();
        }
        poe(traduz(QT_TRANSLATE_NOOP("QuadroRota", "Sem coordenadas: %1"))
                .arg(semPosicaoTexto.join(QStringLiteral(", "))),
            fonte, corAviso);
    }
    if (!c.textos.empty()) {
        // Until now topo has counted the finished lines alone; this adds the one still open, and a
        // gap.
        c.topo += m.height() + 6;
    }

    // Room for the markers at the edges and for the scale bar below.
    const double barraAltura = m.height() + 10;
    // 17 pixels. A marked first stop reaches 9 + 2 + 4 = 15 from its centre, plus half of its
    // ring's line, and so stays whole at the edge of the area.
    const double folga = kRaioParada + 8;
    c.area = total.adjusted(kMargem + folga, c.topo + folga, -(kMargem + folga),
                            -(kMargem + barraAltura + folga));

    // Everything that can be placed, of every load.
    std::vector<Coordenada> todos;
    // The points of all loads enter, not just the current load's, so choosing another current load
    // does not change which box the base projection has to fit.
    for (const DesenhoRota& r : cargas_) {
        for (const ParadaRota& p : r.paradas) {
            if (p.posicao && valida(*p.posicao)) {
                todos.push_back(*p.posicao);
            }
        }
        for (const Coordenada& k : r.polilinha) {
            if (valida(k)) {
                todos.push_back(k);
            }
        }
    }
    c.posicoes.resize(cargas_.size());
    c.linhas.resize(cargas_.size());
    if (todos.empty()) {
        return c;
    }
    c.base.emplace(todos, c.area);
    for (std::size_t i = 0; i < cargas_.size(); ++i) {
        // A stop that cannot be placed still gets an empty entry, so that index k means the same
        // stop here and in paradas. The points of the line need no such match, and bad ones are
        // left out.
        for (const ParadaRota& p : cargas_[i].paradas) {
            c.posicoes[i].push_back(p.posicao && valida(*p.posicao)
                                        ? std::optional(c.tela(c.base->ponto(*p.posicao)))
                                        : std::nullopt);
        }
        for (const Coordenada& k : cargas_[i].polilinha) {
            if (valida(k)) {
                c.linhas[i].push_back(c.tela(c.base->ponto(k)));
            }
        }
    }

    // Markers: the current load's stops first, so that groups gather round
    // them; stops closer than a marker's width share one.
    std::vector<std::pair<std::size_t, std::size_t>> ordem;
    for (std::size_t i = 0; i <= cargas_.size(); ++i) {
        // Puts the current load first and the rest after it in their order: with three loads and
        // the current one at index 1 the sequence is 1, 0, 2. Without a current load the first
        // step is out of range and skipped, and the others give 0, 1, 2.
        const std::size_t carga = i == 0 ? atual_ : (i - 1 < atual_ ? i - 1 : i);
        if (carga >= cargas_.size() || (i > 0 && carga == atual_)) {
            continue;
        }
        for (std::size_t k = 0; k < c.posicoes[carga].size(); ++k) {
            if (c.posicoes[carga][k]) {
                ordem.emplace_back(carga, k);
            }
        }
    }
    const auto pos = [&c](const std::pair<std::size_t, std::size_t>& a) {
        return *c.posicoes[a.first][a.second];
    };
    const auto coord = [this](const std::pair<std::size_t, std::size_t>& a) {
        return *cargas_[a.first].paradas[a.second].posicao;
    };
    // The tolerance of a thousandth covers rounding, as the zoom at its limit may multiply out to
    // slightly less than the maximum.
    const bool noMaximo = c.pixelsPorKm() >= kPixelsPorKmMaximo * 0.999;
    std::vector<bool> usado(ordem.size(), false);
    std::vector<Marcador> atuais, outros;
    for (std::size_t i = 0; i < ordem.size(); ++i) {
        if (usado[i]) {
            continue;
        }
        std::vector<std::size_t> grupo{i};
        for (std::size_t j = i + 1; j < ordem.size(); ++j) {
            // Distances are taken from the stop that opened the group, below 14.4 pixels, and not
            // between its other members. Two members on opposite sides may thus lie farther apart
            // than that from each other. A stop taken into a group opens none itself.
            if (!usado[j] && QLineF(pos(ordem[i]), pos(ordem[j])).length() < kRaioParada * 1.6) {
                grupo.push_back(j);
                usado[j] = true;
            }
        }
        // Stops of the current load come first in ordem, so a group opened by another load holds
        // none of them, and the opener alone decides the drawing layer.
        auto& destino = ordem[i].first == atual_ ? atuais : outros;
        // Compares the coordinates, not the pixels: 1e-7 degree is about a centimetre, so zooming
        // in would not part these stops.
        const bool mesmoLugar = std::all_of(grupo.begin(), grupo.end(), [&](std::size_t g) {
            const Coordenada a = coord(ordem[g]);
            const Coordenada b = coord(ordem[i]);
            return std::abs(a.latitude - b.latitude) < 1e-7 &&
                   std::abs(a.longitude - b.longitude) < 1e-7;
        });
        if (grupo.size() == 1 || mesmoLugar || noMaximo) {
            // Stops on one spot never come apart: they are spread round it.
            const double passo = 2 * std::numbers::pi / static_cast<double>(grupo.size());
            // The radius keeps neighbours on the ring 21 pixels apart, three more than a marker's
            // width: 2 stops need a radius of 10.5, 6 stops need 21. A single stop stays on its
            // spot, with no ring to work out.
            const double raio = grupo.size() == 1 ? 0 : (kRaioParada + 1.5) / std::sin(passo / 2);
            for (std::size_t k = 0; k < grupo.size(); ++k) {
                // Starts at the top and goes clockwise on the screen, because y grows downwards.
                const double angulo = -std::numbers::pi / 2 + passo * static_cast<double>(k);
                Marcador mk;
                mk.centro =
                    pos(ordem[i]) + QPointF(std::cos(angulo) * raio, std::sin(angulo) * raio);
                mk.raio = kRaioParada;
                mk.paradas = {ordem[grupo[k]]};
                // Tells the paint code to draw a thread from the marker back to the true place.
                mk.espalhado = grupo.size() > 1;
                (ordem[grupo[k]].first == atual_ ? atuais : outros).push_back(std::move(mk));
            }
            continue;
        }
        // A group that zooming can part becomes one larger marker at the mean of its stops. Its
        // stops keep their order, and the paint code takes the group's load from the first of
        // them.
        Marcador mk;
        QPointF soma;
        for (const std::size_t g : grupo) {
            mk.paradas.push_back(ordem[g]);
            soma += pos(ordem[g]);
        }
        mk.centro = soma / static_cast<double>(grupo.size());
        mk.raio = kRaioGrupo;
        destino.push_back(std::move(mk));
    }
    // Drawn: the other loads, then the current one from its last stop, so
    // that its first lies on top.
    c.marcadores = std::move(outros);
    std::reverse(atuais.begin(), atuais.end());
    for (Marcador& mk : atuais) {
        c.marcadores.push_back(std::move(mk));
    }
    return c;
}

double QuadroRota::zoom() const {
    return zoom_;
}

// The base projection already fits everything, so this view is simply zoom 1 without an offset. It
// also holds after a resize, since the base is fitted anew to the new area.
void QuadroRota::verTudo() {
    zoom_ = 1;
    deslocamento_ = QPointF();
    update();
}

// Expects points in base coordinates, before zoom and offset; screen positions would apply the
// present view twice. With no points or no projection the view stays as it is.
void QuadroRota::enquadra(const std::vector<QPointF>& pontos) {
    const Cena c = cena();
    if (!c.base || pontos.empty()) {
        return;
    }
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const QPointF& p : pontos) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    // Spans of the base projection; the least span keeps one point sensible.
    const double minimo = kSpanMinimoKm * c.base->pixelsPorKm();
    const double z = std::min(c.area.width() / std::max(maxX - minX, minimo),
                              c.area.height() / std::max(maxY - minY, minimo));
    zoom_ = std::clamp(z, kZoomMinimo, kPixelsPorKmMaximo / c.base->pixelsPorKm());
    const QPointF centro((minX + maxX) / 2, (minY + maxY) / 2);
    // The offset cancels the distance that the zoom gives the middle of the points: if it lies 30
    // pixels right of the area's centre and the zoom is 4, an offset of -120 brings it to the
    // centre.
    deslocamento_ = -(centro - c.area.center()) * zoom_;
    update();
}

// Takes the line as well as the stops, so a route that swings wide of its stops is still in view.
// With no current load, or nothing of it to place, everything is shown instead.
void QuadroRota::verRomaneio() {
    const Cena c = cena();
    if (!c.base || atual_ >= cargas_.size()) {
        verTudo();
        return;
    }
    std::vector<QPointF> pontos;
    for (const ParadaRota& p : cargas_[atual_].paradas) {
        if (p.posicao && valida(*p.posicao)) {
            pontos.push_back(c.base->ponto(*p.posicao));
        }
    }
    for (const Coordenada& k : cargas_[atual_].polilinha) {
        if (valida(k)) {
            pontos.push_back(c.base->ponto(k));
        }
    }
    if (pontos.empty()) {
        verTudo();
        return;
    }
    enquadra(pontos);
}

void QuadroRota::aproxima(double fator, QPointF ancora) {
    const Cena c = cena();
    if (!c.base) {
        return;
    }
    const double novo =
        std::clamp(zoom_ * fator, kZoomMinimo, kPixelsPorKmMaximo / c.base->pixelsPorKm());
    // The ratio is taken after the clamp, so at a zoom limit it is 1 and the map does not move.
    // With the anchor 100 pixels right of the centre, no offset and a doubling, the offset becomes
    // 100 - 200 = -100, and the point that moved to 200 is back at 100.
    const double f = novo / zoom_;
    const QPointF centro = c.area.center();
    // The point under the anchor stays where it is.
    deslocamento_ = ancora - centro - (ancora - centro - deslocamento_) * f;
    zoom_ = novo;
    update();
}

// Marks the order and then changes the view until its stop has a marker of its own. The mark is
// set before the search and stays even when the result is false.
bool QuadroRota::mostraParada(std::int64_t pedido) {
    marcada_ = pedido;
    update();
    // Each pass changes the view once and then measures again with a new scene: first the stop is
    // brought to the centre if it is out of view, then the zoom doubles until the stop leaves its
    // group or the limit is reached. The count bounds the loop.
    for (int passo = 0; passo < 64; ++passo) {
        const Cena c = cena();
        const auto p = posicaoDaParada(pedido);
        if (!c.base || !p) {
            return false;
        }
        const auto grupo =
            std::find_if(c.marcadores.begin(), c.marcadores.end(), [&](const Marcador& m) {
                return std::any_of(m.paradas.begin(), m.paradas.end(), [&](const auto& a) {
                    return cargas_[a.first].paradas[a.second].pedido == pedido;
                });
            });
        if (!c.area.contains(*p)) {
            deslocamento_ += c.area.center() - *p;
            continue;
        }
        if (grupo == c.marcadores.end() || grupo->paradas.size() == 1 ||
            c.pixelsPorKm() >= kPixelsPorKmMaximo * 0.999) {
            return true;
        }
        // With the stop itself as the anchor it keeps its place on the screen, so zooming does not
        // push it out of the area again.
        aproxima(2.0, *p);
    }
    return true;
}

std::optional<std::int64_t> QuadroRota::paradaMarcada() const {
    return marcada_;
}

std::optional<QPointF> QuadroRota::posicaoDaParada(std::int64_t pedido) const {
    const Cena c = cena();
    for (std::size_t i = 0; i < cargas_.size(); ++i) {
        for (std::size_t k = 0; k < cargas_[i].paradas.size(); ++k) {
            if (cargas_[i].paradas[k].pedido == pedido && c.posicoes[i][k]) {
                return c.posicoes[i][k];
            }
        }
    }
    return std::nullopt;
}

// Gives the centre of the drawn marker, which differs from posicaoDaParada when the stop is in a
// group or spread round a shared spot. The loop binds to a member of the temporary scene, which
// keeps that scene alive until the loop ends.
std::optional<QPointF> QuadroRota::marcadorDaParada(std::int64_t pedido) const {
    for (const Marcador& m : cena().marcadores) {
        for (const auto& [carga, parada] : m.paradas) {
            if (cargas_[carga].paradas[parada].pedido == pedido) {
                return m.centro;
            }
        }
    }
    return std::nullopt;
}

std::vector<std::int64_t> QuadroRota::paradasNaVista() const {
    const Cena c = cena();
    // The stops at the ends of a fit lie on the area's edge.
    const QRectF area = c.area.adjusted(-0.5, -0.5, 0.5, 0.5);
    std::vector<std::int64_t> pedidos;
    for (std::size_t i = 0; i < cargas_.size(); ++i) {
        for (std::size_t k = 0; k < cargas_[i].paradas.size(); ++k) {
            if (c.posicoes[i][k] && area.contains(*c.posicoes[i][k])) {
                pedidos.push_back(cargas_[i].paradas[k].pedido);
            }
        }
    }
    return pedidos;
}

// Only markers with several stops count; stops spread round one spot have a marker each and are
// not listed. Both levels are sorted, so the result does not depend on the drawing order.
std::vector<std::vector<std::int64_t>> QuadroRota::grupos() const {
    std::vector<std::vector<std::int64_t>> g;
    for (const Marcador& m : cena().marcadores) {
        if (m.paradas.size() > 1) {
            std::vector<std::int64_t> pedidos;
            for (const auto& [carga, parada] : m.paradas) {
                pedidos.push_back(cargas_[carga].paradas[parada].pedido);
            }
            std::sort(pedidos.begin(), pedidos.end());
            g.push_back(std::move(pedidos));
        }
    }
    std::sort(g.begin(), g.end());
    return g;
}

std::vector<std::int64_t> QuadroRota::paradasSemCoordenadas() const {
    std::vector<std::int64_t> pedidos;
    // Uses the same test as the warning text in cena(), so this list and the count on the map
    // agree.
    for (const ParadaRota& p : rota().paradas) {
        if (!p.posicao || !valida(*p.posicao)) {
            pedidos.push_back(p.pedido);
        }
    }
    return pedidos;
}

QRectF QuadroRota::areaDoMapa() const {
    return cena().area;
}

void QuadroRota::posicionaBotoes() {
    // A single load without stops, as limpa() leaves it, shows no button; "ver romaneio" needs a
    // second load, since with one it would show the same as "ver tudo".
    const bool algum = !cargas_.empty() && (cargas_.size() > 1 || !cargas_[0].paradas.empty());
    btnVerTudo_->setVisible(algum);
    btnVerRomaneio_->setVisible(algum && cargas_.size() > 1);
    int x = width() - static_cast<int>(kMargem);
    // Placed from the right edge leftwards, "ver romaneio" outermost, with 4 pixels between them.
    for (QToolButton* b : {btnVerRomaneio_, btnVerTudo_}) {
        if (!b->isVisible()) {
            continue;
        }
        const QSize t = b->sizeHint();
        x -= t.width();
        b->setGeometry(x, height() - static_cast<int>(kMargem) - t.height(), t.width(), t.height());
        x -= 4;
    }
}

void QuadroRota::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    posicionaBotoes();
}

void QuadroRota::wheelEvent(QWheelEvent* e) {
    // A notch is 120 units, but touchpads and fine wheels send fractions: 60 units zoom by the
    // square root of 1.25, about 1.12. A purely sideways movement is ignored, so that a parent can
    // use it.
    const double notches = e->angleDelta().y() / 120.0;
    if (notches == 0) {
        e->ignore();
        return;
    }
    aproxima(std::pow(kPassoZoom, notches), e->position());
    e->accept();
}

void QuadroRota::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    // A press alone decides nothing: the point is kept, and later movement tells whether this is a
    // drag or a click.
    arrasto_ = e->position().toPoint();
    ultimo_ = *arrasto_;
    arrastou_ = false;
    e->accept();
}

void QuadroRota::mouseMoveEvent(QMouseEvent* e) {
    if (!arrasto_ || !(e->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(e);
        return;
    }
    const QPoint agora = e->position().toPoint();
    // Up to 3 pixels of movement still count as a click, so a slightly unsteady hand can select a
    // stop. Once passed, the drag goes on even if the pointer returns to where it started.
    if ((agora - *arrasto_).manhattanLength() > 3) {
        arrastou_ = true;
        setCursor(Qt::ClosedHandCursor);
    }
    if (arrastou_) {
        // The last point stays at the press until the threshold is passed, so the first step makes
        // up for the pixels held back and the map does not lag behind the pointer.
        deslocamento_ += QPointF(agora - ultimo_);
        ultimo_ = agora;
        update();
    }
    e->accept();
}

void QuadroRota::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !arrasto_) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    const QPoint agora = e->position().toPoint();
    if (arrastou_) {
        // Adds what the pointer moved since the last move event.
        deslocamento_ += QPointF(agora - ultimo_);
        unsetCursor();
        update();
    } else {
        // A click: on a stop marks and reports it; on a group zooms onto it.
        const Cena c = cena();
        const Marcador* achado = nullptr;
        double melhor = 0;
        for (const Marcador& m : c.marcadores) {
            const double d = QLineF(m.centro, QPointF(agora)).length();
            // The reach is 3 pixels more than the marker's radius. At equal distance the later
            // marker wins, which is the one drawn on top.
            if (d <= m.raio + 3 && (!achado || d <= melhor)) {
                achado = &m;
                melhor = d;
            }
        }
        if (achado && achado->paradas.size() == 1) {
            const auto [carga, parada] = achado->paradas.front();
            // The mark is set before the signal goes out, so a slot that reads paradaMarcada()
            // already finds the new stop.
            marcada_ = cargas_[carga].paradas[parada].pedido;
            update();
            emit paradaClicada(cargas_[carga].romaneio, *marcada_);
        } else if (achado && c.base) {
            // The fit takes the stops' base positions, not the marker's centre, so the view closes
            // in on just this group.
            std::vector<QPointF> pontos;
            for (const auto& [carga, parada] : achado->paradas) {
                pontos.push_back(c.base->ponto(*cargas_[carga].paradas[parada].posicao));
            }
            enquadra(pontos);
        }
    }
    arrasto_.reset();
    arrastou_ = false;
    e->accept();
}

void QuadroRota::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPalette& pal = palette();
    const QColor fundo = pal.color(QPalette::Base);
    const QColor texto = pal.color(QPalette::Text);
    const QRectF total = QRectF(rect());
    p.fillRect(total, fundo);
    p.setPen(QPen(pal.color(QPalette::Mid), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(total.adjusted(0.5, 0.5, -0.5, -0.5));
    const Cena c = cena();
    // Kept for the tooltips, which then match what is on the screen without building a scene for
    // each.
    marcadores_ = c.marcadores;

    QFont fonteLegenda = font();
    fonteLegenda.setPointSizeF(std::max(font().pointSizeF(), 8.0));
    const QFontMetricsF mLegenda(fonteLegenda);
    const auto desenhaTextos = [&] {
        for (const Cena::Texto& t : c.textos) {
            if (t.amostra) {
                // The sample is 6 pixels narrower than the room cena() reserved for it, which
                // leaves the gap before the name.
                const double lado = mLegenda.ascent() - 2;
                p.setPen(Qt::NoPen);
                p.setBrush(*t.amostra);
                p.drawRoundedRect(QRectF(t.base.x(), t.base.y() - lado, lado, lado), 2, 2);
                continue;
            }
            p.setFont(t.fonte);
            p.setPen(t.cor);
            p.drawText(t.base, t.texto);
        }
    };

    if (!c.base) {
        desenhaTextos();
        QColor cor = pal.color(QPalette::PlaceholderText);
        // Some palettes give a placeholder colour that is invalid or equal to the background; the
        // message would then be invisible.
        if (!cor.isValid() || cor == fundo) {
            cor = pal.color(QPalette::Mid);
        }
        p.setFont(fonteLegenda);
        p.setPen(cor);
        p.drawText(
            total.adjusted(kMargem, c.topo, -kMargem, -kMargem), Qt::AlignCenter | Qt::TextWordWrap,
            traduz(QT_TRANSLATE_NOOP("QuadroRota", "Sem coordenadas para desenhar a rota.")));
        return;
    }

    const double barraAltura = mLegenda.height() + 10;
    // The map lies between the texts and the scale bar.
    p.save();
    // Stays inside the frame of one pixel: its bottom is (topo - 4) + (height - topo + 3) = height
    // - 1. The clip keeps lines and markers out of the texts when the map is dragged or zoomed.
    const QRectF regiao(1, c.topo - 4, total.width() - 2, total.height() - c.topo + 3);
    p.setClipRect(regiao);
    // True once at least one tile was drawn; while they are all still on their way, the grid below
    // fills the map.
    const bool comBlocos = desenhaBlocos(p, c, regiao);

    // A faint grid of the scale bar's length, where no tiles lie under the map.
    const double desejado = std::clamp(c.area.width() / 4, 40.0, 160.0);
    const double km = comprimentoRedondo(desejado / c.pixelsPorKm());
    const double px = km * c.pixelsPorKm();
    if (px >= 24 && !comBlocos) {
        const QRectF grade = total.adjusted(1, c.topo - 4, -1, -(kMargem + barraAltura));
        p.setPen(QPen(mistura(texto, fundo, 0.07), 1));
        // The grid hangs on the map's own centre, so it moves along when the map is dragged. The
        // loops start at the first line inside the region: centre 250, left edge 1 and step 100
        // give 50.
        const QPointF centro = c.area.center() + c.deslocamento;
        for (double x = centro.x() - std::floor((centro.x() - grade.left()) / px) * px;
             x <= grade.right(); x += px) {
            const double nitido = std::floor(x) + 0.5;  // on a pixel column
            p.drawLine(QPointF(nitido, grade.top()), QPointF(nitido, grade.bottom()));
        }
        for (double y = centro.y() - std::floor((centro.y() - grade.top()) / px) * px;
             y <= grade.bottom(); y += px) {
            const double nitido = std::floor(y) + 0.5;
            p.drawLine(QPointF(grade.left(), nitido), QPointF(grade.right(), nitido));
        }
    }

    // The loads in order, the current one last, so that it lies on top.
    std::vector<std::size_t> ordem;
    for (std::size_t i = 0; i < cargas_.size(); ++i) {
        if (i != atual_) {
            ordem.push_back(i);
        }
    }
    if (atual_ < cargas_.size()) {
        ordem.push_back(atual_);
    }
    for (const std::size_t i : ordem) {
        const bool eAtual = i == atual_;
        const QColor cor = corDoIndice(i);
        // The planner's route under the stops.
        const std::vector<QPointF>& linha = c.linhas[i];
        if (linha.size() >= 2) {
            QPainterPath caminho;
            caminho.moveTo(linha.front());
            for (std::size_t k = 1; k < linha.size(); ++k) {
                caminho.lineTo(linha[k]);
            }
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(eAtual ? corPolilinha() : mistura(cor, fundo, 0.35), eAtual ? 5 : 3,
                          Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(caminho);
        }
        // The stops joined in delivery order: dashed over a route, solid without.
        std::vector<QPointF> pontos;
        // Stops without coordinates are passed over, so the stops before and after such a one are
        // joined directly.
        for (const auto& pos : c.posicoes[i]) {
            if (pos) {
                pontos.push_back(*pos);
            }
        }
        const bool temLinha = linha.size() >= 2;
        const QColor corLigacao =
            eAtual ? mistura(texto, fundo, temLinha ? 0.4 : 0.6) : mistura(cor, fundo, 0.45);
        for (std::size_t k = 1; k < pontos.size(); ++k) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(corLigacao, temLinha ? 1.2 : 1.6, temLinha ? Qt::DashLine : Qt::SolidLine,
                          Qt::RoundCap));
            p.drawLine(pontos[k - 1], pontos[k]);
            desenhaSeta(p, pontos[k - 1], pontos[k], corLigacao);
        }
    }

    // Markers.
    QFont fonteNumero = font();
    fonteNumero.setBold(true);
    fonteNumero.setPixelSize(11);
    p.setFont(fonteNumero);
    const QFontMetricsF mNumero(fonteNumero);
    const QColor corLigacao = mistura(texto, fundo, 0.4);
    for (const Marcador& m : c.marcadores) {
        const auto [carga, parada] = m.paradas.front();
        const bool eAtual = std::any_of(m.paradas.begin(), m.paradas.end(),
                                        [this](const auto& a) { return a.first == atual_; });
        // Applies to the current load alone, and skips leading stops without coordinates. A group
        // that contains this stop takes its colour as well.
        const bool primeira =
            std::any_of(m.paradas.begin(), m.paradas.end(), [this](const auto& a) {
                if (a.first != atual_) {
                    return false;
                }
                // The first stop of the load that can be placed.
                for (std::size_t k = 0; k < cargas_[a.first].paradas.size(); ++k) {
                    const auto& pos = cargas_[a.first].paradas[k].posicao;
                    if (pos && valida(*pos)) {
                        return k == a.second;
                    }
                }
                return false;
            });
        if (m.espalhado) {
            // The true place of the stop, to which the thread runs; m.centro is its place on the
            // ring.
            const QPointF origem = *c.posicoes[carga][parada];
            p.setPen(QPen(corLigacao, 1));
            p.drawLine(origem, m.centro);
            p.setPen(Qt::NoPen);
            p.setBrush(corLigacao);
            p.drawEllipse(origem, 2.5, 2.5);
        }
        const QColor cor = primeira ? corPrimeiraParada()
                           : eAtual ? corParada()
                                    : corDoIndice(carga);
        double raio = m.raio;
        QString numero;
        if (m.paradas.size() > 1) {
            numero = QString::number(m.paradas.size());
        } else {
            const ParadaRota& pr = cargas_[carga].paradas[parada];
            // A stop without a delivery position shows its place in the list: the third stop with
            // position 0 reads 3.
            numero = QString::number(pr.ordemEntrega > 0 ? pr.ordemEntrega
                                                         : static_cast<int>(parada) + 1);
            if (primeira) {
                raio += 2;
            }
        }
        // A number wider than the disc stretches the marker into a rounded bar of the same height,
        // instead of running over its edge.
        const double largura = std::max(2 * raio, mNumero.horizontalAdvance(numero) + 8);
        const QRectF caixa(m.centro.x() - largura / 2, m.centro.y() - raio, largura, 2 * raio);
        const bool marcada =
            marcada_ && std::any_of(m.paradas.begin(), m.paradas.end(), [&](const auto& a) {
                return cargas_[a.first].paradas[a.second].pedido == *marcada_;
            });
        if (marcada) {
            p.setPen(QPen(texto, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(caixa.adjusted(-4, -4, 4, 4), raio + 4, raio + 4);
        }
        if (m.paradas.size() > 1) {
            // A group: a pale disc ringed in the colour, so that its count
            // is not read as a delivery position.
            const QColor claro = mistura(cor, fundo, 0.3);
            p.setPen(QPen(cor, 3));
            p.setBrush(claro);
            p.drawEllipse(m.centro, raio, raio);
            p.setPen(escuro(claro) ? QColor(Qt::white) : QColor(20, 20, 20));
            p.drawText(caixa, Qt::AlignCenter, numero);
            continue;
        }
        // The ring in the background colour keeps neighbouring markers apart where they touch.
        p.setPen(QPen(fundo, 2));
        p.setBrush(cor);
        p.drawRoundedRect(caixa, raio, raio);
        p.setPen(escuro(cor) ? QColor(Qt::white) : QColor(20, 20, 20));
        p.drawText(caixa, Qt::AlignCenter, numero);
    }
    // Ends the clip to the map region, so that the texts, the scale bar and the north arrow can be
    // drawn outside it.
    p.restore();

    desenhaTextos();

    // Scale bar, bottom left.
    const QString rotulo = textoDistancia(km);
    const double yBarra = total.height() - kMargem - 4;
    // Where the bar and its label end; the attribution on the same line has to stay right of this.
    const double fimBarra = kMargem + px + 6 + mLegenda.horizontalAdvance(rotulo);
    {
        const double y = yBarra;
        const double x0 = kMargem;
        const QColor corBarra = mistura(texto, fundo, 0.75);
        p.setPen(QPen(corBarra, 1.5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(x0, y), QPointF(x0 + px, y));
        p.drawLine(QPointF(x0, y - 4), QPointF(x0, y + 1));
        p.drawLine(QPointF(x0 + px, y - 4), QPointF(x0 + px, y + 1));
        p.setFont(fonteLegenda);
        p.drawText(QPointF(x0 + px + 6, y + mLegenda.ascent() / 2 - 2), rotulo);
    }

    // The tiles' attribution on the scale bar's line, between it and the
    // buttons, where no stop is drawn.
    if (comBlocos && !blocos_->opcoes().atribuicao.isEmpty()) {
        QFont fonte = fonteLegenda;
        fonte.setPointSizeF(std::max(fonteLegenda.pointSizeF() * 0.85, 7.0));
        const QFontMetricsF m(fonte);
        double direita = total.width() - kMargem;
        // The attribution ends 6 pixels left of the leftmost visible button, or at the margin when
        // both are hidden.
        for (const QToolButton* b : {btnVerTudo_, btnVerRomaneio_}) {
            if (b->isVisible()) {
                direita = std::min(direita, b->geometry().left() - 6.0);
            }
        }
        // At most the room between the scale bar and the buttons; longer text is shortened, and
        // with 8 pixels or less nothing is drawn, since the padding alone takes that.
        const double largura = std::min(m.horizontalAdvance(blocos_->opcoes().atribuicao) + 8,
                                        direita - fimBarra - 12);
        if (largura > 8) {
            const QString linha =
                m.elidedText(blocos_->opcoes().atribuicao, Qt::ElideRight, largura - 8);
            const QRectF caixa(direita - largura, yBarra - m.height() / 2 - 1, largura,
                               m.height() + 2);
            QColor veu = fundo;
            veu.setAlpha(200);
            p.setPen(Qt::NoPen);
            p.setBrush(veu);
            p.drawRect(caixa);
            p.setFont(fonte);
            p.setPen(mistura(texto, fundo, 0.8));
            p.drawText(caixa, Qt::AlignCenter, linha);
        }
    }

    // North, top right of the map.
    {
        const QColor corNorte = mistura(texto, fundo, 0.55);
        // The arrow can be fixed, because the projection does not rotate: north is up in every
        // view.
        const double x = total.width() - kMargem - 6;
        const double y = c.topo + 2;
        QPolygonF seta;
        seta << QPointF(x, y) << QPointF(x + 5, y + 12) << QPointF(x, y + 9)
             << QPointF(x - 5, y + 12);
        p.setPen(Qt::NoPen);
        p.setBrush(corNorte);
        p.drawPolygon(seta);
        p.setPen(corNorte);
        p.setFont(fonteLegenda);
        const QString n = traduz(QT_TRANSLATE_NOOP("QuadroRota", "N"));
        p.drawText(QPointF(x - mLegenda.horizontalAdvance(n) / 2, y + 14 + mLegenda.ascent()), n);
    }
}

// A grid 600000 pixels wide holds 2343.75 tiles of 256, whose logarithm to base 2 is 11.19, so
// zoom 11 is chosen and a tile is drawn about 293 pixels wide. Beyond the source's deepest zoom
// the same tiles are enlarged. -1 means that there is no map to cover.
int QuadroRota::zoomDosBlocos(const Cena& c) const {
    if (!c.base) {
        return -1;
    }
    // The zoom whose tiles are closest to their own size (256 pixels).
    const double larguraDoGrid = c.base->larguraDoGrid() * c.zoom;
    const int maximo = blocos_ ? blocos_->opcoes().zoomMaximo : kZoomMaximoBlocos;
    return static_cast<int>(
        std::clamp(std::lround(std::log2(larguraDoGrid / kLadoBloco)), 0L, long{maximo}));
}

bool QuadroRota::desenhaBlocos(QPainter& p, const Cena& c, const QRectF& regiao) {
    if (!blocos_ || !c.base) {
        return false;
    }
    const int z = zoomDosBlocos(c);
    // The number of tiles along one side of the grid, 2 to the power z.
    const double n = std::ldexp(1.0, z);
    const QPointF origem = c.tela(c.base->origemDoGrid());
    const double lado = c.base->larguraDoGrid() * c.zoom / n;
    // The tiles over the region, inside the grid.
    const auto faixa = [n, lado](double de, double ate, double o) {
        const double primeiro = std::floor((de - o) / lado);
        const double ultimo = std::floor((ate - o) / lado);
        return std::pair{static_cast<int>(std::clamp(primeiro, 0.0, n)),
                         static_cast<int>(std::clamp(ultimo, -1.0, n - 1))};
    };
    const auto [x0, x1] = faixa(regiao.left(), regiao.right(), origem.x());
    const auto [y0, y1] = faixa(regiao.top(), regiao.bottom(), origem.y());
    const QPointF meio = regiao.center();
    std::vector<std::pair<double, Bloco>> faltando;
    bool algum = false;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const Bloco b{z, x, y};
            // Edges on whole pixels, shared by neighbours: no seams.
            const QRectF r(
                QPointF(std::round(origem.x() + x * lado), std::round(origem.y() + y * lado)),
                QPointF(std::round(origem.x() + (x + 1) * lado),
                        std::round(origem.y() + (y + 1) * lado)));
            const QImage img = blocos_->imagem(b);
            // A tile without an image leaves its square in the background colour for this paint
            // and is put on the list of requests, with its distance from the middle of the view.
            if (img.isNull()) {
                faltando.emplace_back(QLineF(r.center(), meio).length(), b);
                continue;
            }
            p.drawImage(r, img);
            algum = true;
        }
    }
    // The middle of the view first.
    std::sort(faltando.begin(), faltando.end());
    std::vector<Bloco> pedidos;
    pedidos.reserve(faltando.size());
    for (const auto& [distancia, b] : faltando) {
        pedidos.push_back(b);
    }
    // The request goes out after the whole view has been walked, so the source gets the missing
    // tiles in one list, nearest first.
    blocos_->pede(pedidos);
    return algum;
}

// Takes over tooltips alone and leaves the rest to QWidget. The nearest marker is found by the
// same reach and tie rule as for a click, and a group lists a line for each of its stops.
bool QuadroRota::event(QEvent* e) {
    if (e->type() != QEvent::ToolTip) {
        return QWidget::event(e);
    }
    const auto* ajuda = static_cast<QHelpEvent*>(e);
    const Marcador* achado = nullptr;
    double melhor = 0;
    for (const Marcador& m : marcadores_) {
        const double d = QLineF(m.centro, ajuda->pos()).length();
        if (d <= m.raio + 3 && (!achado || d <= melhor)) {
            achado = &m;
            melhor = d;
        }
    }
    if (!achado) {
        QToolTip::hideText();
        // Ignored but reported as handled: no tooltip of the widget's own appears, and one still
        // open from another stop has just been closed.
        e->ignore();
        return true;
    }
    QStringList linhas;
    for (const auto& [carga, parada] : achado->paradas) {
        // The markers date from the last paint, so their indexes are checked against the present
        // loads before use.
        if (carga < cargas_.size() && parada < cargas_[carga].paradas.size()) {
            const ParadaRota& pr = cargas_[carga].paradas[parada];
            linhas << traduz(QT_TRANSLATE_NOOP("QuadroRota", "Pedido %1 \u2014 %2"))
                          .arg(pr.pedido)
                          .arg(pr.cliente);
        }
    }
    QToolTip::showText(ajuda->globalPos(), linhas.join(QLatin1Char('\n')), this);
    return true;
}

}  // namespace integracao
