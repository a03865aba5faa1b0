/*
 * Turns route lines into coordinates and back, loads the stops and line of one load, and paints
 * them in a widget. Loading reads the stops first, then the stored line, and gives a DesenhoRota
 * that defineRota hands to the widget. Each paint collects the usable points, fits one projection
 * to them and draws from the background up to the markers. Painting also records where the markers
 * went, and the tooltip handler searches that record, so it answers for the last painted picture.
 */
#include "import/desenho_rota.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QToolTip>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <system_error>

#include "platform/db/query.h"

namespace integracao {

namespace {

// The context must equal the one in the QT_TRANSLATE_NOOP marks below, or the translation is not
// found.
QString traduz(const char* texto) {
    return QCoreApplication::translate("QuadroRota", texto);
}

// Kilometres in one degree of a great circle (mean Earth radius 6371 km).
constexpr double kKmPorGrau = 6371.0 * std::numbers::pi / 180.0;
// The encoded format keeps 5 decimal places.
constexpr double kFatorPolilinha = 1e5;

// The limits themselves count as inside. NaN and infinities fail, which keeps them out of the sums
// and the box of the projection.
bool valida(const Coordenada& c) {
    return std::isfinite(c.latitude) && std::isfinite(c.longitude) &&
           std::abs(c.latitude) <= 90.0 && std::abs(c.longitude) <= 180.0;
}

// A fixed set of characters does not depend on the locale and takes a char with a negative value,
// which std::isspace must not be given.
bool ehBranco(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The result is a view into the caller's text and is good only as long as that text lives.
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
    const auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character it cannot use, so "12.5x" parses but does not reach
    // the end and fails. It also reads "inf" and "nan", which the last test turns away.
    if (erro != std::errc() || fim != s.data() + s.size() || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

// One signed value of the encoded format from position i; false when the
// text ends inside it or holds a character outside the format.
bool leValorCodificado(std::string_view s, std::size_t& i, std::int64_t& valor) {
    std::uint64_t bits = 0;
    int deslocamento = 0;
    for (;;) {
        // The shift runs 0, 5, ... 55, so twelve groups at most are taken and the 60 bits fit the
        // 64-bit value without an oversized shift.
        if (i >= s.size() || deslocamento > 55) {
            return false;
        }
        // The format adds 63 to each group to make it printable, so a usable byte gives 0 to 63
        // here.
        const int pedaco = static_cast<unsigned char>(s[i++]) - 63;
        if (pedaco < 0 || pedaco > 63) {
            return false;
        }
        // Groups arrive with the lowest five bits first, so each one goes above those already
        // read.
        bits |= static_cast<std::uint64_t>(pedaco & 0x1f) << deslocamento;
        deslocamento += 5;
        // The bit 0x20 announces a further group; a value without it is the last.
        if (pedaco < 0x20) {
            break;
        }
    }
    // The lowest bit carries the sign and the rest the size, inverted for negatives. "A" gives 2,
    // which is 1; "@" gives 1, which is ~0, or -1.
    const auto metade = static_cast<std::int64_t>(bits >> 1);
    valor = (bits & 1) ? ~metade : metade;
    return true;
}

// Values come in pairs, a latitude delta then a longitude delta, each added to the point before.
// "?A?A" gives longitudes 0.00001 and 0.00002 at latitude 0. A latitude without its longitude
// fails the whole text, while an empty text gives an empty list.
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

// Reads "lat,lon" pairs parted by blanks or semicolons, so "-23.5,-46.6;-23.6,-46.7" gives two
// points. One bad pair rejects the whole text instead of leaving a gap in the line. For the same
// reason no blank may follow the comma inside a pair.
std::optional<std::vector<Coordenada>> decodificaLista(std::string_view s) {
    std::vector<Coordenada> pontos;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (ehBranco(s[i]) || s[i] == ';')) {
            ++i;
        }
        std::size_t j = i;
        while (j < s.size() && !ehBranco(s[j]) && s[j] != ';') {
            ++j;
        }
        // Nothing was left after the separators: a trailing ";" ends the list and is not an error.
        if (j == i) {
            break;
        }
        const std::string_view par = s.substr(i, j - i);
        // The split is at the first comma. In "1,2,3" the second part is "2,3", which numero
        // refuses, so a pair with a decimal comma is not misread.
        const std::size_t virgula = par.find(',');
        if (virgula == std::string_view::npos) {
            return std::nullopt;
        }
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

// The inverse of leValorCodificado. The shift frees the lowest bit for the sign, and inverting a
// negative sets it: 1 becomes 2 and is written "A", -1 becomes 1 and is written "@".
void escreveValorCodificado(std::int64_t valor, std::string& saida) {
    std::uint64_t bits = static_cast<std::uint64_t>(valor) << 1;
    if (valor < 0) {
        bits = ~bits;
    }
    // Groups of five bits go out lowest first, with 0x20 set while more remain. For 16 the bits
    // are 32, so "_" is written for the empty low group and "@" for the 1 that is left.
    while (bits >= 0x20) {
        saida += static_cast<char>((0x20 | (bits & 0x1f)) + 63);
        bits >>= 5;
    }
    saida += static_cast<char>(bits + 63);
}

}  // namespace

std::optional<std::vector<Coordenada>> decodificaPolilinha(std::string_view texto) {
    const std::string_view s = apara(texto);
    // An empty text passes all_of and goes to the encoded reader, which returns an empty list; a
    // load without a stored line is therefore not an error.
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
        // An unusable point is skipped without touching the previous values, so the next delta
        // still starts from the last point written, as the decoder expects.
        if (!valida(c)) {
            continue;
        }
        // Deltas of the rounded values, so that rounding never accumulates.
        const std::int64_t lat = std::llround(c.latitude * kFatorPolilinha);
        const std::int64_t lon = std::llround(c.longitude * kFatorPolilinha);
        escreveValorCodificado(lat - latAnterior, saida);
        escreveValorCodificado(lon - lonAnterior, saida);
        latAnterior = lat;
        lonAnterior = lon;
    }
    return saida;
}

std::optional<Coordenada> coordenadaDeTexto(std::string_view latitude, std::string_view longitude) {
    // Accepts a decimal comma, so "-23,55" reads as -23.55. A thousands separator does not pass:
    // "1.234,5" becomes "1.234.5" and fails in numero.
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
    // The pair 0,0 is taken as "no coordinates"; a zero in just one of the two is kept.
    if (!valida(c) || (c.latitude == 0 && c.longitude == 0)) {
        return std::nullopt;
    }
    return c;
}

DesenhoRota carregaDesenhoRota(platform::db::Connection& db, std::int64_t romaneio) {
    using platform::Value;
    DesenhoRota rota;
    rota.romaneio = romaneio;

    platform::db::Query paradas(db, "qryParadasRota");
    // The delivery place is left joined so that an order without one remains a stop. The order
    // number closes the sort, which keeps equal delivery positions in a fixed sequence.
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
        // Latitude and longitude are taken as a pair from one source, the delivery place first. If
        // either is missing or unusable there, both come from the customer, so the two sources are
        // never mixed.
        p.posicao = coordenadaDeTexto(paradas.fieldByName("LATITUDE_LOCAL").toString(),
                                      paradas.fieldByName("LONGITUDE_LOCAL").toString());
        if (!p.posicao) {
            p.posicao = coordenadaDeTexto(paradas.fieldByName("LATITUDE_CLIENTE").toString(),
                                          paradas.fieldByName("LONGITUDE_CLIENTE").toString());
        }
        // A stop without a position is stored too: the caption counts it, and the index of the
        // later stops stays equal to their place in the sequence.
        rota.paradas.push_back(std::move(p));
    }

    platform::db::Query carga(db, "qryPolilinhaRota");
    carga.setSql(
        "SELECT POLYLINE_ROTEIRIZADOR FROM NIMBO_VEN.ROMANEIO "
        "WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
    carga.setParam("SEQUENCIAL_ROMANEIO", Value(static_cast<long long>(romaneio)));
    carga.open();
    // An unknown load has no row here and keeps an empty line.
    if (!carga.isEmpty()) {
        // A text that cannot be read draws no line; the stops still show.
        rota.polilinha = decodificaPolilinha(carga.fieldByName("POLYLINE_ROTEIRIZADOR").toString())
                             .value_or(std::vector<Coordenada>{});
    }
    return rota;
}

// ------------------------------------------------------------------ QuadroRota

namespace {

constexpr double kRaioParada = 9.0;
constexpr double kMargem = 12.0;
// The least span drawn, so that one point or equal points get a sensible scale.
constexpr double kSpanMinimoKm = 0.4;

// Blends each channel by weight: pesoA 1 gives a and 0 gives b. Black over white at 0.6 gives 255
// * 0.4 = 102. The result is opaque whatever the alpha of the inputs.
QColor mistura(const QColor& a, const QColor& b, double pesoA) {
    const auto canal = [pesoA](int x, int y) {
        return static_cast<int>(std::lround(x * pesoA + y * (1.0 - pesoA)));
    };
    return QColor(canal(a.red(), b.red()), canal(a.green(), b.green()), canal(a.blue(), b.blue()));
}

// Weighs the channels by how bright they look, green most. The threshold lies above the middle of
// 0 to 255, so a grey of 128 still counts as dark.
bool escuro(const QColor& c) {
    return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue() < 140;
}

// Projection of the points onto a rectangle: equirectangular around the mean
// latitude, one scale on both axes, the box of the points centred.
class Projecao {
public:
    // pontos must not be empty, since the mean divides by its size; paintEvent returns before this
    // when there is nothing to place.
    Projecao(const std::vector<Coordenada>& pontos, const QRectF& area) : area_(area) {
        double somaLat = 0;
        for (const Coordenada& c : pontos) {
            somaLat += c.latitude;
        }
        const double latMedia = somaLat / static_cast<double>(pontos.size());
        // Must be set before the loop below, because km() reads it. At latitude 60 the cosine is
        // 0.5, so a degree of longitude counts as half of one of latitude. The floor of 0.01 keeps
        // the width from vanishing at the poles.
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
        // A very small widget can give the area no width or even a negative one; the floor of 1
        // keeps the scale above zero.
        const double largura = std::max(area.width(), 1.0);
        const double altura = std::max(area.height(), 1.0);
        // The smaller scale wins, so the box fits both ways without distortion. For a 600 by 300
        // area and a 10 by 10 km route the scales are 60 and 30, and 30 pixels per km is used.
        escala_ = std::min(largura / std::max(maxX - minX, kSpanMinimoKm),
                           altura / std::max(maxY - minY, kSpanMinimoKm));
    }

    QPointF ponto(const Coordenada& c) const {
        const QPointF k = km(c);
        // The vertical term is subtracted because latitude grows northwards while widget
        // coordinates grow downwards.
        return {area_.center().x() + (k.x() - centroKm_.x()) * escala_,
                area_.center().y() - (k.y() - centroKm_.y()) * escala_};
    }
    double pixelsPorKm() const { return escala_; }

private:
    QPointF km(const Coordenada& c) const {
        return {c.longitude * cosLat_ * kKmPorGrau, c.latitude * kKmPorGrau};
    }

    QRectF area_;
    double cosLat_ = 1;
    QPointF centroKm_;
    double escala_ = 1;
};

// A round length (1, 2 or 5 times a power of ten, in km) near the wished one.
double comprimentoRedondo(double km) {
    // km must be above zero for the logarithm. A candidate may fall short by up to a quarter: 2.6
    // gives 2, since 2 is at least 1.95, while 3 needs 2.25 and gives 5, and 7 needs 5.25 and
    // gives 10.
    const double potencia = std::pow(10.0, std::floor(std::log10(km)));
    for (const double m : {1.0, 2.0, 5.0}) {
        if (m * potencia >= km * 0.75) {
            return m * potencia;
        }
    }
    return 10.0 * potencia;
}

QString textoDistancia(double km) {
    // Lengths from comprimentoRedondo are whole from 1 km up, so rounding loses nothing there; 0.5
    // shows as 500 m.
    if (km < 1.0) {
        return traduz(QT_TRANSLATE_NOOP("QuadroRota", "%1 m")).arg(std::lround(km * 1000));
    }
    return traduz(QT_TRANSLATE_NOOP("QuadroRota", "%1 km")).arg(std::lround(km));
}

void desenhaSeta(QPainter& p, QPointF de, QPointF para, const QColor& cor) {
    const QPointF d = para - de;
    const double comprimento = std::hypot(d.x(), d.y());
    // Below 36 pixels the markers at both ends leave little room for an arrow. The return also
    // keeps a zero length away from the division below.
    if (comprimento < 4 * kRaioParada) {
        return;
    }
    const QPointF u = d / comprimento;
    const QPointF n(-u.y(), u.x());
    // The tip lies 3.5 pixels past the middle and the base 7 behind the tip, so the arrow is
    // centred on the segment. n is perpendicular to it and gives the base 4 pixels to each side.
    const QPointF meio = de + d / 2 + u * 3.5;
    QPolygonF seta;
    seta << meio << meio - u * 7 + n * 4 << meio - u * 7 - n * 4;
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    p.drawPolygon(seta);
}

}  // namespace

QuadroRota::QuadroRota(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("quadroRota"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void QuadroRota::defineRota(const DesenhoRota& rota) {
    rota_ = rota;
    // The markers hold indexes into the old route's stops, so they go with it. Until the next
    // paint, which update() only schedules, no tooltip is found.
    marcadores_.clear();
    update();
}

void QuadroRota::limpa() {
    defineRota(DesenhoRota{});
}

const DesenhoRota& QuadroRota::rota() const {
    return rota_;
}

QSize QuadroRota::sizeHint() const {
    return {360, 300};
}

QSize QuadroRota::minimumSizeHint() const {
    return {160, 120};
}

QColor QuadroRota::corParada() const {
    return palette().color(QPalette::Highlight);
}

// The green is lighter on a dark background so that it stands out in both kinds of palette.
QColor QuadroRota::corPrimeiraParada() const {
    return escuro(palette().color(QPalette::Base)) ? QColor(88, 190, 110) : QColor(26, 138, 72);
}

QColor QuadroRota::corPolilinha() const {
    // The stops' colour softened towards the background, opaque so that the
    // line keeps one colour where it crosses itself.
    return mistura(palette().color(QPalette::Highlight), palette().color(QPalette::Base), 0.6);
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
    // Moving the frame in by half a pixel centres the 1 pixel pen on whole pixels; otherwise
    // antialiasing would smear it over two.
    p.drawRect(total.adjusted(0.5, 0.5, -0.5, -0.5));
    // Cleared ahead of the early return below, so a picture without points leaves no tooltips from
    // the one before.
    marcadores_.clear();

    // What can be placed: stops and polyline points with usable coordinates.
    std::vector<std::size_t> comPosicao;
    std::vector<Coordenada> todos;
    for (std::size_t i = 0; i < rota_.paradas.size(); ++i) {
        const auto& pos = rota_.paradas[i].posicao;
        // comPosicao remembers the stop's index in rota_.paradas, which its number and its tooltip
        // need after the stops without coordinates are left out.
        if (pos && valida(*pos)) {
            comPosicao.push_back(i);
            todos.push_back(*pos);
        }
    }
    std::vector<Coordenada> linha;
    for (const Coordenada& c : rota_.polilinha) {
        if (valida(c)) {
            linha.push_back(c);
            todos.push_back(c);
        }
    }

    QFont fonteLegenda = font();
    // pointSizeF() is -1 for a font sized in pixels; the lower bound turns that into 8 points.
    fonteLegenda.setPointSizeF(std::max(font().pointSizeF(), 8.0));
    const QFontMetricsF mLegenda(fonteLegenda);
    double topo = kMargem;

    // Caption: load number, stops, stops without coordinates.
    if (rota_.romaneio != 0 || !rota_.paradas.empty()) {
        QFont negrito = fonteLegenda;
        negrito.setBold(true);
        const int n = static_cast<int>(rota_.paradas.size());
        const int semPosicao = n - static_cast<int>(comPosicao.size());
        struct Trecho {
            QString texto;
            QFont fonte;
            QColor cor;
        };
        std::vector<Trecho> trechos{
            {traduz(QT_TRANSLATE_NOOP("QuadroRota", "Romaneio %1")).arg(rota_.romaneio), negrito,
             texto},
            {n == 1 ? traduz(QT_TRANSLATE_NOOP("QuadroRota", "1 parada"))
                    : traduz(QT_TRANSLATE_NOOP("QuadroRota", "%1 paradas")).arg(n),
             fonteLegenda, texto}};
        if (semPosicao > 0) {
            trechos.push_back(
                {traduz(QT_TRANSLATE_NOOP("QuadroRota", "%1 sem coordenadas")).arg(semPosicao),
                 fonteLegenda, escuro(fundo) ? QColor(255, 170, 90) : QColor(190, 80, 0)});
        }
        // Pieces that do not fit go to a line of their own, cut only when
        // even that is too narrow.
        const QString separador = QStringLiteral("  \u00b7  ");
        const double limite = total.width() - kMargem;
        double x = kMargem;
        // drawText at a point takes the text's baseline, hence the ascent added to the top.
        double base = topo + mLegenda.ascent();
        for (std::size_t i = 0; i < trechos.size(); ++i) {
            const Trecho& t = trechos[i];
            const QFontMetricsF m(t.fonte);
            QString s = i == 0 ? t.texto : separador + t.texto;
            // The first piece never wraps, as it already starts a line. A wrapped piece drops its
            // separator, and topo moves down with it so that the map begins below the caption.
            if (i > 0 && x + m.horizontalAdvance(s) > limite) {
                x = kMargem;
                base += mLegenda.height();
                topo += mLegenda.height();
                s = t.texto;
            }
            s = m.elidedText(s, Qt::ElideRight, std::max(limite - x, 0.0));
            p.setFont(t.fonte);
            p.setPen(t.cor);
            p.drawText(QPointF(x, base), s);
            x += m.horizontalAdvance(s);
        }
        topo += mLegenda.height() + 6;
    }

    if (todos.empty()) {
        QColor cor = pal.color(QPalette::PlaceholderText);
        if (!cor.isValid() || cor == fundo) {
            cor = pal.color(QPalette::Mid);
        }
        p.setFont(fonteLegenda);
        p.setPen(cor);
        p.drawText(
            total.adjusted(kMargem, topo, -kMargem, -kMargem), Qt::AlignCenter | Qt::TextWordWrap,
            traduz(QT_TRANSLATE_NOOP("QuadroRota", "Sem coordenadas para desenhar a rota.")));
        return;
    }

    // Room for the markers at the edges and for the scale bar below.
    const double barraAltura = mLegenda.height() + 10;
    const double folga = kRaioParada + 8;
    // This rectangle bounds the centres of the points, not the markers. The extra 17 pixels on
    // each side leave room for a marker at the edge, and the bottom also gives way to the scale
    // bar.
    const QRectF area = total.adjusted(kMargem + folga, topo + folga, -(kMargem + folga),
                                       -(kMargem + barraAltura + folga));
    const Projecao proj(todos, area);

    // Scale bar, bottom left, over a faint grid of its length.
    {
        // The wish is a quarter of the width, within limits. An 800 pixel area gives 160; at 30
        // pixels per km that is 5.33 km, which rounds to 5 km and a bar of 150 pixels.
        const double desejado = std::clamp(area.width() / 4, 40.0, 160.0);
        const double km = comprimentoRedondo(desejado / proj.pixelsPorKm());
        const double px = km * proj.pixelsPorKm();
        if (px >= 24) {
            const QRectF grade = total.adjusted(1, topo - 4, -1, -(kMargem + barraAltura));
            p.setPen(QPen(mistura(texto, fundo, 0.07), 1));
            const QPointF c = area.center();
            // Steps back from the centre by whole grid lengths to the first line inside the left
            // edge, so that one line passes through the centre. With centre 400, edge 1 and step
            // 150 the lines start at 100.
            for (double x = c.x() - std::floor((c.x() - grade.left()) / px) * px;
                 x <= grade.right(); x += px) {
                const double nitido = std::floor(x) + 0.5;  // on a pixel column
                p.drawLine(QPointF(nitido, grade.top()), QPointF(nitido, grade.bottom()));
            }
            for (double y = c.y() - std::floor((c.y() - grade.top()) / px) * px;
                 y <= grade.bottom(); y += px) {
                const double nitido = std::floor(y) + 0.5;
                p.drawLine(QPointF(grade.left(), nitido), QPointF(grade.right(), nitido));
            }
        }
        const QString rotulo = textoDistancia(km);
        const double y = total.height() - kMargem - 4;
        const double x0 = kMargem;
        const QColor corBarra = mistura(texto, fundo, 0.75);
        // Flat caps make the bar end exactly at its length; other caps would add to the distance
        // shown.
        p.setPen(QPen(corBarra, 1.5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(x0, y), QPointF(x0 + px, y));
        p.drawLine(QPointF(x0, y - 4), QPointF(x0, y + 1));
        p.drawLine(QPointF(x0 + px, y - 4), QPointF(x0 + px, y + 1));
        p.setFont(fonteLegenda);
        p.drawText(QPointF(x0 + px + 6, y + mLegenda.ascent() / 2 - 2), rotulo);
    }

    // North, top right.
    {
        const QColor corNorte = mistura(texto, fundo, 0.55);
        const double x = total.width() - kMargem - 6;
        const double y = topo + 2;
        QPolygonF seta;
        // The arrow is fixed because the projection does not rotate: up is north at any scale.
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

    // The planner's route under everything.
    if (linha.size() >= 2) {
        QPainterPath caminho;
        caminho.moveTo(proj.ponto(linha.front()));
        for (std::size_t i = 1; i < linha.size(); ++i) {
            caminho.lineTo(proj.ponto(linha[i]));
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(corPolilinha(), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(caminho);
    }

    // The stops joined in delivery order: dashed over a route, solid without.
    std::vector<QPointF> pontos;
    // pontos runs parallel to comPosicao: entry k of both is the same stop, and the marker loop
    // relies on it.
    pontos.reserve(comPosicao.size());
    for (const std::size_t i : comPosicao) {
        pontos.push_back(proj.ponto(*rota_.paradas[i].posicao));
    }
    const bool temLinha = linha.size() >= 2;
    const QColor corLigacao = mistura(texto, fundo, temLinha ? 0.4 : 0.6);
    for (std::size_t i = 1; i < pontos.size(); ++i) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(corLigacao, temLinha ? 1.2 : 1.6, temLinha ? Qt::DashLine : Qt::SolidLine,
                      Qt::RoundCap));
        p.drawLine(pontos[i - 1], pontos[i]);
        desenhaSeta(p, pontos[i - 1], pontos[i], corLigacao);
    }

    // Stops that fall on the same spot are spread around it.
    std::vector<QPointF> centros = pontos;
    std::vector<bool> agrupado(pontos.size(), false);
    for (std::size_t i = 0; i < pontos.size(); ++i) {
        if (agrupado[i]) {
            continue;
        }
        std::vector<std::size_t> grupo{i};
        for (std::size_t j = i + 1; j < pontos.size(); ++j) {
            // Distances are measured from the group's first stop, not from stop to stop, so a
            // chain of close stops does not grow into one group. The limit is 7.2 pixels, and a
            // stop joins one group at most.
            if (!agrupado[j] && QLineF(pontos[i], pontos[j]).length() < kRaioParada * 0.8) {
                grupo.push_back(j);
                agrupado[j] = true;
            }
        }
        if (grupo.size() < 2) {
            continue;
        }
        const double passo = 2 * std::numbers::pi / static_cast<double>(grupo.size());
        // Chosen so that neighbours on the circle are 21 pixels apart whatever the group's size:
        // two stops get a radius of 10.5, three about 12.1. An ordinary marker is 18 pixels high.
        const double raio = (kRaioParada + 1.5) / std::sin(passo / 2);
        p.setPen(QPen(corLigacao, 1));
        for (std::size_t k = 0; k < grupo.size(); ++k) {
            // Starts at the top and goes clockwise, since y grows downwards.
            const double angulo = -std::numbers::pi / 2 + passo * static_cast<double>(k);
            centros[grupo[k]] =
                pontos[i] + QPointF(std::cos(angulo) * raio, std::sin(angulo) * raio);
            p.drawLine(pontos[i], centros[grupo[k]]);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(corLigacao);
        // The dot marks the true spot that the short lines lead back to.
        p.drawEllipse(pontos[i], 2.5, 2.5);
    }

    // Markers, the last first so that the first stop lies on top.
    QFont fonteNumero = font();
    fonteNumero.setBold(true);
    // A size in pixels keeps the number inside the marker, whose height is also fixed in pixels,
    // whatever font the widget has.
    fonteNumero.setPixelSize(11);
    p.setFont(fonteNumero);
    const QFontMetricsF mNumero(fonteNumero);
    // The test reads k before the decrement, so the body runs from size - 1 down to 0 and an empty
    // list does not wrap around.
    for (std::size_t k = pontos.size(); k-- > 0;) {
        const std::size_t indice = comPosicao[k];
        const ParadaRota& parada = rota_.paradas[indice];
        const bool primeira = k == 0;
        const double raio = primeira ? kRaioParada + 2 : kRaioParada;
        // A stop without a positive delivery position shows its place in the full list, counted
        // from 1 and including stops that have no coordinates.
        const QString numero = QString::number(
            parada.ordemEntrega > 0 ? parada.ordemEntrega : static_cast<int>(indice) + 1);
        // A long number widens the marker into a pill instead of spilling out; a short one leaves
        // it a circle.
        const double largura = std::max(2 * raio, mNumero.horizontalAdvance(numero) + 8);
        const QRectF caixa(centros[k].x() - largura / 2, centros[k].y() - raio, largura, 2 * raio);
        const QColor cor = primeira ? corPrimeiraParada() : corParada();
        // The outline in the background colour keeps overlapping markers apart.
        p.setPen(QPen(fundo, 2));
        p.setBrush(cor);
        p.drawRoundedRect(caixa, raio, raio);
        p.setPen(escuro(cor) ? QColor(Qt::white) : QColor(20, 20, 20));
        p.drawText(caixa, Qt::AlignCenter, numero);
        // The reach for the tooltip is half the longer side, so a wide marker answers along its
        // full width. The entries are in painting order, the topmost last, which event() depends
        // on.
        marcadores_.push_back({centros[k], std::max(raio, largura / 2), indice});
    }
}

bool QuadroRota::event(QEvent* e) {
    if (e->type() != QEvent::ToolTip) {
        // Other events, painting among them, must reach the base class, which passes them on to
        // their handlers.
        return QWidget::event(e);
    }
    const auto* ajuda = static_cast<QHelpEvent*>(e);
    const Marcador* achado = nullptr;
    double melhor = 0;
    for (const Marcador& m : marcadores_) {
        const double d = QLineF(m.centro, ajuda->pos()).length();
        // Three pixels of tolerance help with small markers. The nearest one wins, and on a tie
        // "<=" prefers the later entry, which was painted on top.
        if (d <= m.raio + 3 && (!achado || d <= melhor)) {
            achado = &m;
            melhor = d;
        }
    }
    if (!achado || achado->parada >= rota_.paradas.size()) {
        QToolTip::hideText();
        // An ignored tooltip event goes on to the parent widget, which may have a tooltip of its
        // own.
        e->ignore();
        return true;
    }
    const ParadaRota& parada = rota_.paradas[achado->parada];
    QToolTip::showText(ajuda->globalPos(),
                       traduz(QT_TRANSLATE_NOOP("QuadroRota", "Pedido %1 \u2014 %2"))
                           .arg(parada.pedido)
                           .arg(parada.cliente),
                       this);
    return true;
}

}  // namespace integracao
