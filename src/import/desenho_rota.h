#pragma once

#include <QColor>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"

namespace integracao {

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
};

// One load: its orders in delivery order (ORDEM_ENTREGA, then
// ORDEM_CARREGAMENTO descending, then SEQUENCIAL_PEDIDO) with the
// coordinates of their delivery place, or else of the customer, and its
// stored polyline. An unknown load gives one without stops.
DesenhoRota carregaDesenhoRota(platform::db::Connection& db, std::int64_t romaneio);

// The picture of one load, to scale without map tiles: stops placed by their
// coordinates (equirectangular, cos of the mean latitude, same scale on both
// axes, north up) and joined in delivery order, the stored polyline under
// them, a scale bar, the stops numbered by delivery position and a caption.
// Hovering a stop shows its order and customer.
class QuadroRota : public QWidget {
    Q_OBJECT
public:
    explicit QuadroRota(QWidget* parent = nullptr);

    void defineRota(const DesenhoRota& rota);
    void limpa();
    const DesenhoRota& rota() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The colours of the picture under the current palette.
    QColor corPolilinha() const;
    QColor corParada() const;
    QColor corPrimeiraParada() const;

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

private:
    struct Marcador {
        QPointF centro;
        double raio = 0;
        std::size_t parada = 0;
    };

    DesenhoRota rota_;
    std::vector<Marcador> marcadores_;  // where the last paint put each stop
};

}  // namespace integracao
