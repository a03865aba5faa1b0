#include "sim/blocos.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <charconv>
#include <mutex>
#include <optional>

namespace sim {

namespace {

constexpr int kLado = 256;
constexpr int kZoomMaximo = 22;

std::optional<long long> inteiro(std::string_view s) {
    long long v = 0;
    const auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (erro != std::errc() || fim != s.data() + s.size() || s.empty()) {
        return std::nullopt;
    }
    return v;
}

}  // namespace

BlocosSimulator::BlocosSimulator() : ServiceSimulator("blocos") {
    addResource("GET", kPadrao, [](const Request&, const PathParams& p) {
        std::string_view y = p.at("y");
        constexpr std::string_view kPng = ".png";
        if (y.size() <= kPng.size() || y.substr(y.size() - kPng.size()) != kPng) {
            return Reply::text(404, "not a tile");
        }
        y.remove_suffix(kPng.size());
        const auto zz = inteiro(p.at("z"));
        const auto xx = inteiro(p.at("x"));
        const auto yy = inteiro(y);
        if (!zz || !xx || !yy || *zz < 0 || *zz > kZoomMaximo || *xx < 0 || *yy < 0 ||
            *xx >= (1LL << *zz) || *yy >= (1LL << *zz)) {
            return Reply::text(404, "no such tile");
        }
        Reply r;
        r.contentType = "image/png";
        r.body = desenhaBloco(static_cast<int>(*zz), static_cast<int>(*xx), static_cast<int>(*yy));
        return r;
    });
}

std::string BlocosSimulator::urlModelo() const {
    return baseUrl() + "/{z}/{x}/{y}.png";
}

std::string BlocosSimulator::desenhaBloco(int z, int x, int y) {
    // One tile at a time: the server threads share the font engine.
    static std::mutex pintura;
    const std::lock_guard lock(pintura);
    QImage img(kLado, kLado, QImage::Format_RGB32);
    img.fill(QColor::fromRgb(kCorFundo));
    {
        QPainter p(&img);
        p.setPen(QPen(QColor(0xd2, 0xcc, 0xbc), 1));
        for (int i = 32; i < kLado; i += 32) {
            p.drawLine(i, 0, i, kLado - 1);
            p.drawLine(0, i, kLado - 1, i);
        }
        p.setPen(QPen(QColor(0xb4, 0xac, 0x98), 1));
        p.drawRect(0, 0, kLado - 1, kLado - 1);
        // Text needs the fonts of a GUI application.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
            QFont f = p.font();
            f.setPixelSize(18);
            p.setFont(f);
            p.setPen(QColor(0x8c, 0x84, 0x70));
            p.drawText(QRect(0, 0, kLado, kLado), Qt::AlignCenter,
                       QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return png.toStdString();
}

}  // namespace sim
