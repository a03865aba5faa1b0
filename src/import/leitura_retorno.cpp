/*
 * Turns the bytes of a planner's text file into a list of routes, each holding its orders,
 * touching neither database nor window. The text is first split into views of the caller's bytes;
 * fields are then cut from each line, checked for NUL, trimmed (except the polyline) and handed to
 * a number reader or to the code page decoder. Both readers append orders to the last route built
 * so far, so a route entry must exist before the first order is stored. The first unreadable field
 * throws, so the caller gets a whole result or none.
 */
#include "import/leitura_retorno.h"

#include <QCoreApplication>
#include <QString>

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/text/codepage.h"
#include "platform/text/utf8.h"

namespace integracao {

namespace {

// Field names and message templates stay as marked literals until an error is built; only then are
// they looked up here, under the same context that marks them.
QString traduz(const char* texto) {
    return QCoreApplication::translate("LeituraRetorno", texto);
}

// Leading and trailing blanks and control characters, as the planners pad
// their fields.
std::string_view apara(std::string_view s) {
    // The cast matters where char is signed: a byte such as 0xC3 would be negative, compare below
    // the blank and be stripped as padding, eating accented letters at the ends of a field.
    size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') {
        ++i;
    }
    size_t j = s.size();
    while (j > i && static_cast<unsigned char>(s[j - 1]) <= ' ') {
        --j;
    }
    return s.substr(i, j - i);
}

// A value quoted in a message: long values are cut so that one bad field of
// a huge line cannot flood the dialog.
QString citado(std::string_view texto) {
    // The text may be raw file bytes in an unknown state, so it is read as Latin-1, which maps
    // each byte to one character and cannot fail. A text of 41 bytes shows its first 40 followed
    // by "...", and control characters become "?" so that they cannot break the message's layout.
    constexpr size_t kMax = 40;
    QString s =
        QString::fromLatin1(texto.data(), static_cast<qsizetype>(std::min(texto.size(), kMax)));
    for (QChar& c : s) {
        if (c.unicode() < 0x20) {
            c = QChar(u'?');
        }
    }
    if (texto.size() > kMax) {
        s += QStringLiteral("...");
    }
    return s;
}

// Common exit of the number readers. The field name and the quoted text go into one arg() call,
// which fills both places in a single pass, so a "%3" inside the file's text is not taken for a
// placeholder.
[[noreturn]] void naoNumero(std::string_view texto, int linha, const char* campo) {
    throw ErroArquivoRetorno(
        traduz(
            QT_TRANSLATE_NOOP("LeituraRetorno", "Linha %1, campo %2: '%3' não é um número válido."))
            .arg(linha)
            .arg(traduz(campo), citado(texto))
            .toStdString());
}

constexpr const char* kCampoPlaca = QT_TRANSLATE_NOOP("LeituraRetorno", "placa");

// A field as the file gives it, before its blanks are stripped. A NUL byte is
// the one byte that no text of the database can hold (nor pass through a
// parameter): refused here, where the line and the field are known, rather
// than by the database with its own words for the whole statement.
std::string_view semNulo(std::string_view campo, int linha, const char* nome) {
    if (campo.find('\0') != std::string_view::npos) {
        throw ErroArquivoRetorno(
            traduz(QT_TRANSLATE_NOOP("LeituraRetorno",
                                     "Linha %1, campo %2: o texto tem um caractere nulo (byte "
                                     "0x00), que não pode ser gravado."))
                .arg(linha)
                .arg(traduz(nome))
                .toStdString());
    }
    return campo;
}

// Cut a field by 1-based position and width; a line that ends earlier cuts
// the field at its end.
std::string_view campoFixo(std::string_view linha, int numero, size_t inicio, size_t largura,
                           const char* nome) {
    // Positions count from 1. Leaving here when the field starts past the end keeps substr from
    // throwing out_of_range; a field that merely ends past the line is shortened by substr itself.
    if (inicio - 1 >= linha.size()) {
        return {};
    }
    // The NUL check must come before the trimming: apara strips all bytes up to the blank, so a
    // NUL at either end of the field would vanish unnoticed.
    return apara(semNulo(linha.substr(inicio - 1, largura), numero, nome));
}

// Takes the rest of the line from a position on. Unlike campoFixo it does not trim, so blanks at
// the ends of the polyline are kept.
std::string_view campoAte(std::string_view linha, int numero, size_t inicio, const char* nome) {
    if (inicio - 1 >= linha.size()) {
        return {};
    }
    return semNulo(linha.substr(inicio - 1), numero, nome);
}

// The lines of the file, without their ends (CR LF, LF or a lone CR).
std::vector<std::string_view> linhas(std::string_view bytes) {
    // The views point into `bytes`, which must outlive them. Empty lines are kept so that index +
    // 1 remains the line number used in messages.
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < bytes.size()) {
        size_t j = i;
        while (j < bytes.size() && bytes[j] != '\r' && bytes[j] != '\n') {
            ++j;
        }
        out.push_back(bytes.substr(i, j - i));
        // CR LF is consumed as one end; otherwise each such line would be followed by an empty one
        // and the numbering would double. "A\r\n\r\nB" gives "A", "" and "B", and an end at the
        // very end of the file adds no extra line.
        if (j < bytes.size() && bytes[j] == '\r' && j + 1 < bytes.size() && bytes[j + 1] == '\n') {
            ++j;
        }
        i = j + 1;
    }
    return out;
}

bool emBranco(std::string_view linha) {
    return apara(linha).empty();
}

// Converts field bytes to the text that is stored, with the code page set up once per file. A
// decoding failure is rethrown as ErroArquivoRetorno, so callers see the line number and one kind
// of error.
class Decodificador {
public:
    explicit Decodificador(std::string_view codePage) : pagina_(codePage) {}
    std::string texto(std::string_view bytes, int linha) const {
        // Bytes below 0x80 are taken as ASCII whatever the code page, so a field made only of them
        // is copied without decoding.
        bool ascii = true;
        for (char c : bytes) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                ascii = false;
                break;
            }
        }
        if (ascii) {
            return std::string(bytes);
        }
        try {
            return pagina_.decode(bytes);
        } catch (const platform::text::CodePageError& e) {
            throw ErroArquivoRetorno(
                traduz(
                    QT_TRANSLATE_NOOP("LeituraRetorno",
                                      "Linha %1: o arquivo não está na página de código %2 (%3)."))
                    .arg(linha)
                    .arg(QString::fromStdString(pagina_.name()), QString::fromStdString(e.what()))
                    .toStdString());
        }
    }

private:
    platform::text::CodePage pagina_;
};

// Reads in 64 bits and checks the range before narrowing: 2147483648 is refused as an invalid
// number instead of turning into another position.
std::int32_t lePosicao(std::string_view texto, int linha, const char* campo) {
    const std::int64_t v = leInteiro(texto, linha, campo);
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max()) {
        naoNumero(texto, linha, campo);
    }
    return static_cast<std::int32_t>(v);
}

// ------------------------------------------------------------------ PathFind

constexpr size_t kTamanhoCabecalho = 90;

// Where the fields of an order line start: the plain layout and the layout
// of monitored trips (which also carries the route code, the route id and
// the point of interest).
struct PosicoesPedido {
    // Starting positions counted from 1, as campoFixo expects. The widths are the same in both
    // layouts and are given where the fields are cut.
    size_t placa, posicao, cliente, pedido, latitude, longitude;
};
constexpr PosicoesPedido kPedidoSimples{8, 17, 20, 44, 62, 73};
// The route code and route id fill positions 1 to 34 here, so plate, position, customer and order
// sit 27 further right than in the plain layout (8 becomes 35). The point of interest at 87 to 101
// pushes the coordinates 43 to the right (62 becomes 105).
constexpr PosicoesPedido kPedidoMonitorado{35, 44, 47, 71, 105, 116};

// Looks at the seven positions before the plate, so "HEADER" may have one blank on either side.
// Lines shorter than seven characters, even empty ones, are accepted by substr.
bool ehCabecalho(std::string_view linha) {
    return apara(linha.substr(0, 7)) == "HEADER";
}

}  // namespace

// Counted anew at each call, including the orders of routes marked semCarga.
std::size_t ArquivoRetorno::totalPedidos() const {
    std::size_t n = 0;
    for (const RotaRetorno& r : rotas) {
        n += r.pedidos.size();
    }
    return n;
}

double leDecimal(std::string_view texto, int linha, const char* campo) {
    const std::string_view s = apara(texto);
    // Digits with one optional "." and an optional exponent, nothing else:
    // no thousands separators, no "inf" or "nan".
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        ++i;
    }
    // The sign is skipped here and applied at the end, because from_chars does not accept a
    // leading "+". "-12.5" is parsed as 12.5 and negated on return.
    const size_t inicioNumero = i;
    bool digitos = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        ++i;
        digitos = true;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            digitos = true;
        }
    }
    // The exponent is consumed only if it has at least one digit. For "1e", i stays on the "e", so
    // the end check below refuses the text; "5." and ".5" pass, while a lone "." does not.
    if (digitos && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t k = i + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) {
            ++k;
        }
        const size_t inicioExpoente = k;
        while (k < s.size() && s[k] >= '0' && s[k] <= '9') {
            ++k;
        }
        if (k > inicioExpoente) {
            i = k;
        }
    }
    if (!digitos || i != s.size()) {
        naoNumero(texto, linha, campo);
    }
    double v = 0;
    const char* primeiro = s.data() + inicioNumero;
    const auto [fim, erro] = std::from_chars(primeiro, s.data() + s.size(), v);
    // The syntax is already checked, so this catches values a double cannot hold, such as 1e999.
    if (erro != std::errc() || fim != s.data() + s.size() || !std::isfinite(v)) {
        naoNumero(texto, linha, campo);
    }
    // s[0] exists because at least one digit was found.
    return s[0] == '-' ? -v : v;
}

std::int64_t leInteiro(std::string_view texto, int linha, const char* campo) {
    std::string_view s = apara(texto);
    // from_chars takes a "-" but no "+", so the plus is removed first. Without the inner test
    // "+-5" would then be read as -5.
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s[0] == '-') {
            naoNumero(texto, linha, campo);
        }
    }
    std::int64_t v = 0;
    const auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole field must be used up: "12.0" stops at the point and is refused. A blank field is
    // an error too, so callers with an optional number must test for blank themselves.
    if (s.empty() || erro != std::errc() || fim != s.data() + s.size()) {
        naoNumero(texto, linha, campo);
    }
    return v;
}

ArquivoRetorno leRetornoPathFind(std::string_view bytes, bool monitoramento,
                                 std::string_view codePage) {
    const Decodificador dec(codePage);
    ArquivoRetorno arquivo;
    const std::vector<std::string_view> todas = linhas(bytes);
    // The length is measured in bytes, before decoding and with any blanks at the end. This check
    // and the next also guarantee that the loop starts by adding a route, which the later calls of
    // rotas.back() rely on.
    if (todas.empty() || todas.front().size() != kTamanhoCabecalho) {
        throw CabecalhoRetornoInvalido(
            traduz(QT_TRANSLATE_NOOP("LeituraRetorno",
                                     "Não foi possível importar o arquivo!\rO arquivo selecionado "
                                     "não é válido. Cabeçalho com tamanho diferente de 90"))
                .toStdString());
    }
    if (!ehCabecalho(todas.front())) {
        throw CabecalhoRetornoInvalido(
            traduz(
                QT_TRANSLATE_NOOP("LeituraRetorno",
                                  "Não foi possível importar o arquivo!\rO arquivo selecionado "
                                  "não é um arquivo de retorno. Cabeçalho não inicia como HEADER"))
                .toStdString());
    }
    // Starts again at the first line, since that one has only been checked and not yet read.
    // Headers are tested before "POLY", so a header containing those letters still opens a route.
    for (size_t i = 0; i < todas.size(); ++i) {
        const std::string_view l = todas[i];
        const int n = static_cast<int>(i) + 1;
        // Only the first header has its length checked. A later one that is shorter yields empty
        // fields, which fail for deliveries and distance but not for the toll.
        if (ehCabecalho(l)) {
            const char* const entregas = QT_TRANSLATE_NOOP("LeituraRetorno", "entregas");
            const char* const km = QT_TRANSLATE_NOOP("LeituraRetorno", "km");
            const char* const pedagio = QT_TRANSLATE_NOOP("LeituraRetorno", "pedágio");
            RotaRetorno r;
            r.linha = n;
            r.placa = dec.texto(campoFixo(l, n, 8, 8, kCampoPlaca), n);
            r.entregas = leInteiro(campoFixo(l, n, 25, 2, entregas), n, entregas);
            r.km = leDecimal(campoFixo(l, n, 76, 8, km), n, km);
            const std::string_view textoPedagio = campoFixo(l, n, 84, 7, pedagio);
            // leDecimal refuses a blank text, so the optional toll is tested first.
            r.pedagio = textoPedagio.empty() ? 0 : leDecimal(textoPedagio, n, pedagio);
            arquivo.rotas.push_back(std::move(r));
            continue;
        }
        if (l.find("POLY") != std::string_view::npos) {
            // A later polyline line of the same route replaces the earlier one. One that ends
            // before position 17 still sets temPolyline, with an empty text.
            RotaRetorno& r = arquivo.rotas.back();
            r.temPolyline = true;
            r.polyline =
                dec.texto(campoAte(l, n, 17, QT_TRANSLATE_NOOP("LeituraRetorno", "polyline")), n);
            continue;
        }
        if (emBranco(l)) {
            continue;
        }
        const char* const posicao = QT_TRANSLATE_NOOP("LeituraRetorno", "ordem de carregamento");
        const char* const cliente = QT_TRANSLATE_NOOP("LeituraRetorno", "cliente");
        const char* const pedido = QT_TRANSLATE_NOOP("LeituraRetorno", "pedido");
        PedidoRetorno p;
        p.linha = n;
        // The caller picks the layout for the whole file; it is not detected from the line.
        // Reading with the wrong one cuts fields at shifted positions.
        const PosicoesPedido& c = monitoramento ? kPedidoMonitorado : kPedidoSimples;
        if (monitoramento) {
            p.rotaCodigo = dec.texto(
                campoFixo(l, n, 1, 9, QT_TRANSLATE_NOOP("LeituraRetorno", "código da rota")), n);
            p.rotaId = dec.texto(
                campoFixo(l, n, 10, 25, QT_TRANSLATE_NOOP("LeituraRetorno", "idRoute")), n);
            p.poi = dec.texto(
                campoFixo(l, n, 87, 15, QT_TRANSLATE_NOOP("LeituraRetorno", "ponto de interesse")),
                n);
        }
        p.placa = dec.texto(campoFixo(l, n, c.placa, 8, kCampoPlaca), n);
        p.posicao = lePosicao(campoFixo(l, n, c.posicao, 3, posicao), n, posicao);
        p.cliente = leInteiro(campoFixo(l, n, c.cliente, 15, cliente), n, cliente);
        p.pedido = leInteiro(campoFixo(l, n, c.pedido, 15, pedido), n, pedido);
        // Coordinates are kept as text and are not checked to be numbers here.
        p.latitude = dec.texto(
            campoFixo(l, n, c.latitude, 10, QT_TRANSLATE_NOOP("LeituraRetorno", "latitude")), n);
        p.longitude = dec.texto(
            campoFixo(l, n, c.longitude, 10, QT_TRANSLATE_NOOP("LeituraRetorno", "longitude")), n);
        arquivo.rotas.back().pedidos.push_back(std::move(p));
    }
    return arquivo;
}

// ------------------------------------------------------------------- Roadnet

namespace {

// Counted in characters of the decoded plate, not in bytes, so an accented letter counts once.
constexpr size_t kTamanhoPlaca = 10;

// The six fields of a line as the messages name them, by their index.
constexpr const char* kCamposRoadnet[6] = {
    kCampoPlaca,
    QT_TRANSLATE_NOOP("LeituraRetorno", "km"),
    QT_TRANSLATE_NOOP("LeituraRetorno", "sequência"),
    QT_TRANSLATE_NOOP("LeituraRetorno", "data"),
    QT_TRANSLATE_NOOP("LeituraRetorno", "pedido"),
    QT_TRANSLATE_NOOP("LeituraRetorno", "rota"),
};

// The fields of a line: up to six, split at ";"; a line without any ";"
// has no plate and its whole text in the distance field.
std::vector<std::string_view> camposRoadnet(std::string_view linha, int numero) {
    std::vector<std::string_view> campos;
    // Such a line ends in an error either way: a text that is no number fails as the distance, and
    // a number leaves the stop sequence empty, which fails next.
    if (linha.find(';') == std::string_view::npos) {
        campos = {std::string_view{}, linha};
    } else {
        size_t i = 0;
        // Splitting stops after six fields and the rest of the line is ignored:
        // "A;1;2;2024-01-05;9;7;x" keeps 7 as the route and drops the "x".
        while (campos.size() < 6) {
            const size_t j = linha.find(';', i);
            if (j == std::string_view::npos) {
                campos.push_back(linha.substr(i));
                break;
            }
            campos.push_back(linha.substr(i, j - i));
            i = j + 1;
        }
    }
    for (size_t k = 0; k < campos.size(); ++k) {
        campos[k] = apara(semNulo(campos[k], numero, kCamposRoadnet[k]));
    }
    // Missing fields become empty, so the caller can index all six. This comes after the NUL
    // check, and an empty date or number is then refused by its own reader.
    campos.resize(6);
    return campos;
}

bool anoBissexto(std::int64_t a) {
    return (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
}

// YYYY-MM-DD; only checked, never stored.
void verificaData(std::string_view texto, int linha) {
    const char* campo = kCamposRoadnet[3];
    const size_t a = texto.find('-');
    // With no first "-", b takes the same npos, so one test covers both; searching from npos + 1
    // would wrap round to the start.
    const size_t b = a == std::string_view::npos ? a : texto.find('-', a + 1);
    if (b == std::string_view::npos) {
        throw ErroArquivoRetorno(
            traduz(QT_TRANSLATE_NOOP("LeituraRetorno",
                                     "Linha %1: '%2' não é uma data no formato AAAA-MM-DD."))
                .arg(linha)
                .arg(citado(texto))
                .toStdString());
    }
    // The parts need no leading zeros, so "2024-1-5" passes. A third "-" stays in the day's text
    // and makes leInteiro refuse it.
    const std::int64_t ano = leInteiro(texto.substr(0, a), linha, campo);
    const std::int64_t mes = leInteiro(texto.substr(a + 1, b - a - 1), linha, campo);
    const std::int64_t dia = leInteiro(texto.substr(b + 1), linha, campo);
    static constexpr int kDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it indexes kDias, and && keeps that order. For 2024-02-29 the
    // limit is 28 + 1 and the date passes; for 2023-02-29 it is 28 and the date is refused.
    const bool valida = ano >= 1 && ano <= 9999 && mes >= 1 && mes <= 12 && dia >= 1 &&
                        dia <= kDias[mes - 1] + ((mes == 2 && anoBissexto(ano)) ? 1 : 0);
    if (!valida) {
        throw ErroArquivoRetorno(
            traduz(QT_TRANSLATE_NOOP("LeituraRetorno", "Linha %1: '%2' não é uma data válida."))
                .arg(linha)
                .arg(citado(texto))
                .toStdString());
    }
}

}  // namespace

ArquivoRetorno leRetornoRoadnet(std::string_view bytes, std::string_view codePage) {
    const Decodificador dec(codePage);
    ArquivoRetorno arquivo;
    const std::vector<std::string_view> todas = linhas(bytes);
    // Starting at 0 is what makes a leading route number of 0 look unchanged and reach the
    // semCarga branch.
    double rotaAnterior = 0;
    for (size_t i = 0; i < todas.size(); ++i) {
        const std::string_view l = todas[i];
        const int n = static_cast<int>(i) + 1;
        if (emBranco(l)) {
            continue;
        }
        const std::vector<std::string_view> c = camposRoadnet(l, n);
        // "," or "." as the decimal separator of the distance.
        std::string km(c[1]);
        // Only the separator is changed, so "12,5" becomes "12.5", while "1.234,5" becomes
        // "1.234.5" and is refused for its second point.
        for (char& ch : km) {
            if (ch == ',') {
                ch = '.';
            }
        }
        PedidoRetorno p;
        p.linha = n;
        p.placa = dec.texto(c[0], n);
        if (platform::text::codePointCount(p.placa) > kTamanhoPlaca) {
            throw ErroArquivoRetorno(
                traduz(QT_TRANSLATE_NOOP("LeituraRetorno",
                                         "Linha %1: a placa '%2' tem mais de %3 caracteres."))
                    .arg(n)
                    .arg(citado(c[0]))
                    .arg(kTamanhoPlaca)
                    .toStdString());
        }
        // Checked on each line, but only the line that opens a route gives the route its distance.
        // The same holds for the route's plate, while each order keeps its own.
        const double distancia = leDecimal(km, n, kCamposRoadnet[1]);
        p.posicao = lePosicao(c[2], n, kCamposRoadnet[2]);
        verificaData(c[3], n);
        p.pedido = leInteiro(c[4], n, kCamposRoadnet[4]);
        const double rota = leDecimal(c[5], n, kCamposRoadnet[5]);
        // Only neighbouring lines are compared, as numbers, so "7" and "7.0" are one route. Route
        // numbers 0, 0, 5, 7, 5 give four entries: one without load holding two orders, then 5, 7
        // and a second 5. A 0 that follows another number opens a normal route.
        if (rota != rotaAnterior) {
            RotaRetorno r;
            r.linha = n;
            r.placa = p.placa;
            r.km = distancia;
            arquivo.rotas.push_back(std::move(r));
            rotaAnterior = rota;
        } else if (arquivo.rotas.empty()) {
            RotaRetorno r;
            r.linha = n;
            r.placa = p.placa;
            r.semCarga = true;
            arquivo.rotas.push_back(std::move(r));
        }
        arquivo.rotas.back().pedidos.push_back(std::move(p));
    }
    // Reached with no route only when the file is empty or all its lines are blank.
    if (arquivo.rotas.empty()) {
        throw ErroArquivoRetorno(
            traduz(QT_TRANSLATE_NOOP("LeituraRetorno", "O arquivo não tem nenhuma linha de rota."))
                .toStdString());
    }
    return arquivo;
}

ArquivoRetorno leRetorno(LayoutRetorno layout, std::string_view bytes, std::string_view codePage) {
    switch (layout) {
        case LayoutRetorno::Roadnet:
            return leRetornoRoadnet(bytes, codePage);
        case LayoutRetorno::PathFindMonitoramento:
            return leRetornoPathFind(bytes, true, codePage);
        case LayoutRetorno::PathFind:
            // Plain PathFind leaves the switch for the final return, which also takes any value
            // outside the listed ones.
            break;
    }
    return leRetornoPathFind(bytes, false, codePage);
}

}  // namespace integracao
