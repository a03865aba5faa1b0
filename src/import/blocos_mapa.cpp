/*
 * Fetches, stores and hands out the background tiles of a map. Tiles for which imagem() has no
 * picture are passed to pede(); proximos() sends the requests a few at a time, and recebido() puts
 * a good reply on disk and in memory, sends the next and emits chegou(), after which imagem()
 * finds the tile. The sets of tiles in flight and failed, with the server-failed flag, decide what
 * may still be requested.
 */
#include "import/blocos_mapa.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "data/datamodule_library.h"
#include "platform/net/http_client.h"

namespace integracao {

namespace {

// Where Web Mercator's square grid ends, north and south.
constexpr double kLatitudeMaxima = 85.05112878;
// Decoded tiles kept in memory: a few screens' worth.
constexpr int kBlocosNaMemoria = 160;

struct ArquivoCache {
    QString caminho;
    std::int64_t bytes = 0;
    QDateTime modificado;
};

// Walks subfolders too, since each server's tiles lie in a folder of their own; the total and the
// pruning built on this list therefore cover all servers together.
std::vector<ArquivoCache> arquivosDe(const QString& pasta) {
    std::vector<ArquivoCache> arquivos;
    QDirIterator it(pasta, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        arquivos.push_back({info.absoluteFilePath(), info.size(), info.lastModified()});
    }
    return arquivos;
}

}  // namespace

// The grid has n = 2^z tiles per side: at z = 3, longitude -45 and latitude 0 give x = 135 / 360 *
// 8 = 3 and y = 8 / 2 = 4. Only the latitude is clamped, so longitude 180 gives x = n, one past
// the last column.
QPointF posicaoNoGrid(const Coordenada& c, int z) {
    const double n = std::ldexp(1.0, z);
    const double lat = std::clamp(c.latitude, -kLatitudeMaxima, kLatitudeMaxima);
    const double phi = lat * std::numbers::pi / 180.0;
    const double x = (c.longitude + 180.0) / 360.0 * n;
    const double y = (1.0 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2.0 * n;
    return {x, y};
}

// ---- CacheBlocos ----

CacheBlocos::CacheBlocos(QString pasta, std::int64_t limiteBytes)
    : pasta_(std::move(pasta)), limite_(std::max<std::int64_t>(limiteBytes, 1)) {}

std::optional<QByteArray> CacheBlocos::le(const QString& nome) const {
    QFile f(pasta_ + QLatin1Char('/') + nome);
    if (!f.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return f.readAll();
}

bool CacheBlocos::guarda(const QString& nome, const QByteArray& dados) {
    const QString caminho = pasta_ + QLatin1Char('/') + nome;
    if (!QDir().mkpath(QFileInfo(caminho).absolutePath())) {
        return false;
    }
    // Read before commit() replaces the file, so that a rewritten tile adds only its difference:
    // 12000 bytes over an old 10000 add 2000. For a new file this is 0.
    const std::int64_t antes = QFileInfo(caminho).size();
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit()) {
        return false;
    }
    // The first write counts the folder, which by now includes this file, so nothing is added on
    // top.
    if (!total_) {
        total_ = tamanho();
    } else {
        *total_ += dados.size() - antes;
    }
    if (*total_ > limite_) {
        poda();
    }
    return true;
}

std::int64_t CacheBlocos::tamanho() const {
    std::int64_t total = 0;
    for (const ArquivoCache& a : arquivosDe(pasta_)) {
        total += a.bytes;
    }
    return total;
}

// Starts from a fresh count. With a limit of 100 and files of 40, 50 and 30 bytes from oldest to
// newest, removing the first takes the total from 120 to 80 and the loop stops. A file that cannot
// be removed stays in the total and the next one is tried.
void CacheBlocos::poda() {
    std::vector<ArquivoCache> arquivos = arquivosDe(pasta_);
    std::int64_t total = 0;
    for (const ArquivoCache& a : arquivos) {
        total += a.bytes;
    }
    // Oldest first; files of one instant by name, so that the order is one.
    std::sort(arquivos.begin(), arquivos.end(), [](const ArquivoCache& a, const ArquivoCache& b) {
        return a.modificado != b.modificado ? a.modificado < b.modificado : a.caminho < b.caminho;
    });
    for (const ArquivoCache& a : arquivos) {
        if (total <= limite_) {
            break;
        }
        // A file another window removed first is gone all the same.
        if (QFile::remove(a.caminho) || !QFileInfo::exists(a.caminho)) {
            total -= a.bytes;
        }
    }
    total_ = total;
}

// ---- FonteBlocos ----

FonteBlocos::FonteBlocos(Opcoes opcoes, std::unique_ptr<platform::net::HttpClient> http,
                         QObject* parent)
    : QObject(parent),
      opcoes_(std::move(opcoes)),
      http_(std::move(http)),
      cache_(opcoes_.pastaCache, opcoes_.limiteCacheBytes),
      memoria_(kBlocosNaMemoria) {
    // The tiles of another server (or of the same one under another
    // address) are other tiles.
    prefixoCache_ = QString::fromLatin1(
        QCryptographicHash::hash(opcoes_.servidor.toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16));
    // With no request allowed at once, proximos() would never send anything and the queue would
    // never drain.
    opcoes_.simultaneos = std::max(opcoes_.simultaneos, 1);
    opcoes_.zoomMaximo = std::clamp(opcoes_.zoomMaximo, 0, 22);
}

FonteBlocos::~FonteBlocos() = default;

// The result is also null when clienteHttp() throws std::invalid_argument, so callers must cope
// with having no source. The number of parallel requests and the highest zoom keep the defaults of
// Opcoes.
std::unique_ptr<FonteBlocos> FonteBlocos::daConfiguracao(const ConfiguracaoModulo& config) {
    if (config.servidorBlocos.empty()) {
        return nullptr;
    }
    Opcoes o;
    o.servidor = QString::fromStdString(config.servidorBlocos);
    o.atribuicao = QString::fromStdString(config.atribuicaoMapa);
    o.pastaCache =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/blocos");
    o.limiteCacheBytes = config.cacheBlocosBytes;
    o.tempoLimiteMs = config.tempoLimiteBlocosMs;
    std::unique_ptr<platform::net::HttpClient> http;
    try {
        http = config.clienteHttp();
    } catch (const std::invalid_argument& e) {
        // A certificates file that holds none: the map goes without its
        // background; the calls to the services say so when they are made.
        qWarning("integracao_roteirizacao: map tiles: %s", e.what());
        return nullptr;
    }
    return std::make_unique<FonteBlocos>(std::move(o), std::move(http));
}

QString FonteBlocos::url(const Bloco& b) const {
    QString u = opcoes_.servidor;
    u.replace(QLatin1String("{z}"), QString::number(b.z));
    u.replace(QLatin1String("{x}"), QString::number(b.x));
    u.replace(QLatin1String("{y}"), QString::number(b.y));
    return u;
}

// Serves both as the path below the cache folder and as the key in memory: z 3, x 2, y 4 gives the
// server prefix followed by /3-2-4.
QString FonteBlocos::nomeNoCache(const Bloco& b) const {
    return QStringLiteral("%1/%2-%3-%4").arg(prefixoCache_).arg(b.z).arg(b.x).arg(b.y);
}

QImage FonteBlocos::imagem(const Bloco& b) {
    const QString nome = nomeNoCache(b);
    if (const QImage* na = memoria_.object(nome)) {
        return *na;
    }
    // Tiles in flight or failed skip the disk, so that repeated redraws do not read and decode a
    // damaged file again.
    if (emVoo_.count(b) != 0 || falhos_.count(b) != 0) {
        return {};
    }
    const std::optional<QByteArray> dados = cache_.le(nome);
    if (!dados) {
        return {};
    }
    QImage img;
    if (!img.loadFromData(*dados)) {
        return {};  // a damaged file: asked again, and written over
    }
    // memoria_ owns this copy and may delete it on a later insert, so callers get an image by
    // value, never the pointer.
    memoria_.insert(nome, new QImage(img));
    return img;
}

// With A in flight, the list A, B, B, C queues B and C. Requests already sent run on; only waiting
// ones are replaced.
void FonteBlocos::pede(const std::vector<Bloco>& faltando) {
    fila_.clear();
    if (servidorFalhou_) {
        return;
    }
    for (const Bloco& b : faltando) {
        if (emVoo_.count(b) == 0 && falhos_.count(b) == 0 &&
            std::find(fila_.begin(), fila_.end(), b) == fila_.end()) {
            fila_.push_back(b);
        }
    }
    proximos();
}

void FonteBlocos::proximos() {
    while (!servidorFalhou_ && !fila_.empty() &&
           emVoo_.size() < static_cast<std::size_t>(opcoes_.simultaneos)) {
        const Bloco b = fila_.front();
        fila_.pop_front();
        // Marked before sending, so that the loop condition counts it and pede() does not queue it
        // twice; recebido() removes the mark. With 4 allowed and 10 queued, 4 leave now and the
        // rest wait for replies.
        emVoo_.insert(b);
        auto pedido = platform::net::HttpRequest::get(url(b).toStdString());
        pedido.timeoutMs = opcoes_.tempoLimiteMs;
        pedido.raiseOnServerError = false;
        http_->sendAsync(std::move(pedido), [this, b](platform::net::HttpOutcome o) {
            recebido(b, o.response ? QByteArray::fromStdString(o.response->body) : QByteArray(),
                     o.response ? o.response->status : 0, o.error);
        });
    }
}

void FonteBlocos::recebido(const Bloco& b, const QByteArray& corpo, int status,
                           const std::exception_ptr& erro) {
    emVoo_.erase(b);
    QImage img;
    if (erro) {
        // No answer: the server is left alone for as long as this source lives.
        servidorFalhou_ = true;
        fila_.clear();
        falhos_.insert(b);
        try {
            std::rethrow_exception(erro);
        } catch (const std::exception& e) {
            avisa(QString::fromUtf8(e.what()));
        }
        return;
    }
    // Unlike an error, a bad status or body fails only this tile, and its slot goes to the next
    // one. The body is decoded only for status 200.
    if (status != 200 || !img.loadFromData(corpo)) {
        falhos_.insert(b);
        // A tile server's address may carry its key: named as the client names it.
        const QString endereco =
            QString::fromStdString(platform::net::safeUrl(url(b).toStdString()));
        avisa(status != 200 ? QStringLiteral("%1: status %2").arg(endereco).arg(status)
                            : QStringLiteral("%1: not an image").arg(endereco));
        proximos();
        return;
    }
    // A tile that cannot be kept on disk is still drawn now.
    cache_.guarda(nomeNoCache(b), corpo);
    // Stored before chegou() is emitted, so that a slot calling imagem() at once gets the picture
    // from memory.
    memoria_.insert(nomeNoCache(b), new QImage(std::move(img)));
    proximos();
    emit chegou();
}

void FonteBlocos::avisa(const QString& motivo) {
    if (!avisou_) {
        avisou_ = true;
        qWarning("integracao_roteirizacao: map tiles: %s", qUtf8Printable(motivo));
    }
}

}  // namespace integracao
