#pragma once

#include <QColor>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QWidget>

#include <utility>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"

class QPainter;
class QToolButton;

namespace integracao {

class FonteBlocos;

struct Coordenada {
    double latitude = 0;
    double longitude = 0;
};

// Decodes the route text stored with a load (ROMANEIO.POLYLINE_ROTEIRIZADOR):
// the encoded-polyline format route planners exchange (5 decimal places;
// signed varint deltas in 5-bit chunks + 63) and, as a fallback, a plain list
// of "lat,lon" pairs separated by spaces or ';'. Blanks around the text are
// ignored; an empty text is an empty route. nullopt when the text is neither
// (garbage, a truncated chunk or pair, coordinates out of range).
std::optional<std::vector<Coordenada>> decodificaPolilinha(std::string_view texto);
// The inverse (encoded polyline, 5 places). Points that are not finite or out
// of range are left out.
std::string codificaPolilinha(const std::vector<Coordenada>& pontos);

// A coordinate as the ERP stores it (varchar): '.' or ',' as the decimal
// separator, blanks around allowed. nullopt when blank, unparseable or out of
// range; exactly 0,0 is also none (what the registers hold for "unknown").
std::optional<Coordenada> coordenadaDeTexto(std::string_view latitude, std::string_view longitude);

struct ParadaRota {
    std::int64_t pedido = 0;
    int ordemEntrega = 0;               // 0 when the order has no delivery position
    QString cliente;                    // RAZAO_SOCIAL
    std::optional<Coordenada> posicao;  // none when no valid coordinates
};

struct DesenhoRota {
    std::int64_t romaneio = 0;
    std::vector<ParadaRota> paradas;    // in delivery order
    std::vector<Coordenada> polilinha;  // empty when the load has none or it cannot be read
    QString placa;                      // the vehicle's plate, "" without one
};

// One load: its orders in delivery order (ORDEM_ENTREGA, then
// ORDEM_CARREGAMENTO descending, then SEQUENCIAL_PEDIDO) with the
// coordinates of their delivery place, or else of the customer, and its
// stored polyline and its vehicle's plate. An unknown load gives one without
// stops.
DesenhoRota carregaDesenhoRota(platform::db::Connection& db, std::int64_t romaneio);

// The map of a return's loads, to scale: stops placed by their coordinates
// (Web Mercator, scaled by the cos of the mean latitude, same scale on both
// axes, north up) over the tiles of a tile server when one is given (drawn as
// they arrive, its attribution in a corner; without one, or while none has
// arrived, a plain background and nothing asked of any network) and joined in
// delivery order, the stored polyline under them, a scale bar, the stops
// numbered by delivery position. Every load has its own colour, named by its
// plate in a legend; the current load is drawn over the others, its first
// stop in green, and its stops without coordinates are listed. The wheel
// zooms around the cursor, a drag pans, "ver tudo" shows every load and "ver
// romaneio" the current one. Stops that overlap at the present zoom show as
// one marker with their count, which comes apart when zoomed in (a click on
// it zooms onto its stops); stops on the very same spot are spread around
// it. A click on a stop marks it and reports it; hovering one names its
// order and customer.
class QuadroRota : public QWidget {
    Q_OBJECT
public:
    explicit QuadroRota(QWidget* parent = nullptr);

    ~QuadroRota() override;

    // The tiles under the map (none: the plain background); kept by the map.
    void defineFonteBlocos(std::unique_ptr<FonteBlocos> fonte);
    FonteBlocos* fonteBlocos() const { return blocos_.get(); }
    // The zoom of the tiles the present view takes (-1 without a picture).
    int zoomDosBlocos() const;

    // One load alone.
    void defineRota(const DesenhoRota& rota);
    // Every load of a return, in the order of their colours; `atual` is the
    // load drawn over the others (none: only the others). The view shows all.
    void defineCargas(std::vector<DesenhoRota> cargas, std::optional<std::int64_t> atual);
    // Another current load of those given; the view stays.
    void defineAtual(std::optional<std::int64_t> romaneio);
    void limpa();
    // The current load (an empty one without).
    const DesenhoRota& rota() const;
    const std::vector<DesenhoRota>& cargas() const;

    // The view: the zoom over "ver tudo" (1), and the two fits.
    double zoom() const;
    void verTudo();
    void verRomaneio();
    // Marks the order's stop and brings it into view, zoomed in until it
    // stands alone; false when the map has no position for it.
    bool mostraParada(std::int64_t pedido);
    std::optional<std::int64_t> paradaMarcada() const;

    // Where the stop of an order is drawn now (its own position, before
    // any spreading), whether inside the map's area or not; none without
    // coordinates.
    std::optional<QPointF> posicaoDaParada(std::int64_t pedido) const;
    // The centre of the marker that stands for the order's stop now (spread
    // round its spot, or shared with the stops it overlaps); none without.
    std::optional<QPointF> marcadorDaParada(std::int64_t pedido) const;
    // The orders whose stops lie inside the map's area now, by load order.
    std::vector<std::int64_t> paradasNaVista() const;
    // The orders of each marker that stands for more than one stop now.
    std::vector<std::vector<std::int64_t>> grupos() const;
    // The current load's orders without coordinates, in delivery order.
    std::vector<std::int64_t> paradasSemCoordenadas() const;
    // The rectangle of the map itself (inside the captions and scale bar).
    QRectF areaDoMapa() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The colours of the picture under the current palette: those of the
    // current load, and that of any load given.
    QColor corPolilinha() const;
    QColor corParada() const;
    QColor corPrimeiraParada() const;
    QColor corDaCarga(std::int64_t romaneio) const;

signals:
    // The planner clicked the stop of `pedido` of load `romaneio`.
    void paradaClicada(std::int64_t romaneio, std::int64_t pedido);

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // One marker of the last layout: a stop, or several that overlap.
    struct Marcador {
        QPointF centro;
        double raio = 0;
        std::vector<std::pair<std::size_t, std::size_t>> paradas;  // (load, stop)
        bool espalhado = false;  // one of stops on one spot, spread around it
    };
    struct Cena;
    Cena cena() const;
    QColor corDoIndice(std::size_t carga) const;
    void aproxima(double fator, QPointF ancora);
    // Zoom and shift that fit the points (base projection) into the area.
    void enquadra(const std::vector<QPointF>& pontos);
    void posicionaBotoes();
    // Draws the tiles at hand under the map and asks for the others; whether
    // any was drawn.
    bool desenhaBlocos(QPainter& p, const Cena& c, const QRectF& regiao);
    int zoomDosBlocos(const Cena& c) const;

    std::vector<DesenhoRota> cargas_;
    std::size_t atual_ = 0;  // == cargas_.size() without a current load
    double zoom_ = 1;
    QPointF deslocamento_;  // pixels, after the zoom
    std::optional<std::int64_t> marcada_;
    std::optional<QPoint> arrasto_;  // where the button went down
    QPoint ultimo_;
    bool arrastou_ = false;
    std::vector<Marcador> marcadores_;  // where the last paint put each marker
    std::unique_ptr<FonteBlocos> blocos_;
    QToolButton* btnVerTudo_;
    QToolButton* btnVerRomaneio_;
};

}  // namespace integracao
