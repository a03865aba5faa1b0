#pragma once

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QString>

#include <compare>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "import/desenho_rota.h"

namespace platform::net {
class HttpClient;
}

namespace integracao {

struct ConfiguracaoModulo;

// One tile of the Web Mercator grid: zoom z, column x (west to east) and row
// y (north to south), 0 to 2^z - 1.
struct Bloco {
    int z = 0;
    int x = 0;
    int y = 0;
    auto operator<=>(const Bloco&) const = default;
};

// The tile column and row of a coordinate at zoom z, with the fraction of
// where it lies inside its tile (latitudes beyond +-85.0511, where the grid
// ends, are taken at its edge).
QPointF posicaoNoGrid(const Coordenada& c, int z);

// The tiles kept on disk, one file each under `pasta`, their total held
// within `limiteBytes` by removing the oldest files (by modification time)
// first. A file is written whole or not at all, so that another window of
// the same user reading the folder never sees half a tile.
class CacheBlocos {
public:
    CacheBlocos(QString pasta, std::int64_t limiteBytes);

    // The bytes of a tile kept (`nome` is a relative path); none when absent.
    std::optional<QByteArray> le(const QString& nome) const;
    // Keeps a tile, then removes the oldest files while the folder holds
    // more than the limit. false when it could not be written.
    bool guarda(const QString& nome, const QByteArray& dados);
    // The bytes the folder holds now.
    std::int64_t tamanho() const;
    const QString& pasta() const { return pasta_; }
    std::int64_t limite() const { return limite_; }

private:
    void poda();

    QString pasta_;
    std::int64_t limite_;
    // What the folder held at the last count plus what was written since;
    // counted again when it goes over the limit (other windows write too).
    std::optional<std::int64_t> total_;
};

// The background of the loads map: the tiles of a tile server of the common
// {z}/{x}/{y} form, asked through the module's HTTP client without waiting
// (the map is drawn at once and again as they arrive), kept on disk
// (CacheBlocos) and in memory, so that a second view of the same area asks
// the server for nothing. A tile that fails is not asked again; a server
// that does not answer (time-out, refused, ...) is not asked again by this
// source at all, and the first failure is one line of the log.
class FonteBlocos : public QObject {
    Q_OBJECT
public:
    struct Opcoes {
        QString servidor;    // "http://host/{z}/{x}/{y}.png"
        QString atribuicao;  // drawn in a corner with the tiles
        QString pastaCache;
        std::int64_t limiteCacheBytes = std::int64_t{50} << 20;
        int tempoLimiteMs = 5000;
        int zoomMaximo = 19;
        int simultaneos = 4;  // requests on their way at once
    };

    FonteBlocos(Opcoes opcoes, std::unique_ptr<platform::net::HttpClient> http,
                QObject* parent = nullptr);
    ~FonteBlocos() override;
    FonteBlocos(const FonteBlocos&) = delete;
    FonteBlocos& operator=(const FonteBlocos&) = delete;

    // The source of the module's settings: their server, attribution, cache
    // bound and time-out, the cache under the user's cache folder
    // ("blocos"), the client trusting the settings' certificates. None when
    // no server is set.
    static std::unique_ptr<FonteBlocos> daConfiguracao(const ConfiguracaoModulo& config);

    const Opcoes& opcoes() const { return opcoes_; }
    // The tile's picture when at hand (memory, else disk); a null image
    // otherwise.
    QImage imagem(const Bloco& b);
    // The tiles the view lacks now, most wanted first: asked in that order,
    // `simultaneos` at a time. Tiles wanted before and not yet asked are
    // dropped (the view moved on).
    void pede(const std::vector<Bloco>& faltando);
    // Requests on their way or waiting to go.
    std::size_t pendentes() const { return emVoo_.size() + fila_.size(); }
    // Whether the server failed to answer and is no longer asked.
    bool servidorFalhou() const { return servidorFalhou_; }

signals:
    // A tile arrived: the map draws it.
    void chegou();

private:
    QString url(const Bloco& b) const;
    QString nomeNoCache(const Bloco& b) const;
    void proximos();
    void recebido(const Bloco& b, const QByteArray& corpo, int status,
                  const std::exception_ptr& erro);
    void avisa(const QString& motivo);

    Opcoes opcoes_;
    std::unique_ptr<platform::net::HttpClient> http_;
    CacheBlocos cache_;
    QString prefixoCache_;  // one folder per server inside the cache
    QCache<QString, QImage> memoria_;
    std::set<Bloco> emVoo_;
    std::set<Bloco> falhos_;
    std::deque<Bloco> fila_;
    bool servidorFalhou_ = false;
    bool avisou_ = false;
};

}  // namespace integracao
