/*
 * Reads fields out of JSON replies and turns values into the text that goes into requests. There
 * are two readers: getCamposJsonString searches nested objects loosely by streaming the text
 * through Procura, while campoRaiz looks for an exact name at the top level of a parsed document.
 * Text that is not JSON gives "" from the first and nullopt from the second. On the way out,
 * valorSessao is the base form and valorPonto derives from it, while valorIso goes through
 * dataIso; naUrl and substituiMarcadores then help fit such texts into a request.
 */
#include "monitoring/json_integracao.h"

#include <QString>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/text/dateformat.h"
#include "platform/text/numberformat.h"
#include "platform/text/utf8.h"

namespace integracao {

namespace {

using Json = nlohmann::ordered_json;

// Trims spaces and control characters such as tabs and line breaks from both ends; a blank text
// gives "". The unsigned cast matters: where char is signed, bytes from 0x80 up would be negative
// and be trimmed as well.
std::string apara(std::string_view s) {
    std::size_t i = 0;
    std::size_t j = s.size();
    while (i < j && static_cast<unsigned char>(s[i]) <= ' ') {
        ++i;
    }
    while (j > i && static_cast<unsigned char>(s[j - 1]) <= ' ') {
        --j;
    }
    return std::string(s.substr(i, j - i));
}

// Compares byte by byte without regard to case. The cast is required because tolower is undefined
// for negative values other than EOF.
bool mesmoNome(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The lookup as the parser meets the document, so that a name repeated in
// one object is seen at each of its places in document order (a parsed
// object would keep one value per name). The whole text is still parsed:
// text that is not JSON gives nothing, whatever was found before.
class Procura {
public:
    explicit Procura(std::string campo) : campo_(std::move(campo)) {}

    // The value found; "" when none, or when the walk met a shape that
    // empties the whole result before any value was found.
    std::string resultado() const { return invalido_ ? std::string() : achado_; }

    // A matching null stores "", which does not end the search: {"id":null,"id":5} still gives
    // "5".
    bool null() { return valor(std::string()); }
    bool boolean(bool v) { return valor(v ? "true" : "false"); }
    bool number_integer(Json::number_integer_t v) { return valor(std::to_string(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return valor(std::to_string(v)); }
    // The number is written out again from its parsed value, not copied from the reply, so 1.50
    // gives "1.5".
    bool number_float(Json::number_float_t v, const std::string&) { return valor(Json(v).dump()); }
    bool string(std::string& v) { return valor(v); }
    bool binary(Json::binary_t&) { return valor(std::string()); }
    bool start_object(std::size_t) { return abre(Tipo::Objeto); }
    // Remembers the name until its value arrives; valor compares it there.
    bool key(std::string& nome) {
        pilha_.back().nome = nome;
        return true;
    }
    bool end_object() { return fecha(); }
    bool start_array(std::size_t) { return abre(Tipo::Lista); }
    bool end_array() {
        const Nivel& n = pilha_.back();
        // Must be tested before fecha removes the level that holds the element count.
        if (n.procurado && n.elementos == 0) {
            invalida();  // an empty array reached by the walk
        }
        return fecha();
    }
    // Returning false makes sax_parse fail, and the caller then ignores anything found earlier.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

private:
    enum class Tipo { Objeto, Lista };
    struct Nivel {
        Tipo tipo;
        bool procurado;  // the walk reaches this container
        std::string nome;
        std::size_t elementos = 0;
    };

    // Once a value is found or the result is emptied, the outcome is settled; the rest of the text
    // is only checked for syntax.
    bool encerrado() const { return invalido_ || !achado_.empty(); }
    // Has no effect after a find, so order decides: {"id":"7","x":[]} gives "7", but
    // {"x":[],"id":"7"} gives "".
    void invalida() {
        if (!encerrado()) {
            invalido_ = true;
        }
    }

    // Whether the value that starts now is reached by the walk; an array's
    // first element that is not an object empties the result.
    bool alcancado(bool objeto) {
        if (pilha_.empty()) {
            if (!objeto) {
                invalida();  // the document is not an object
            }
            return objeto;
        }
        Nivel& pai = pilha_.back();
        if (pai.tipo == Tipo::Objeto) {
            return pai.procurado && !encerrado();
        }
        // Counts the element before any return, even in a list the walk does not reach; otherwise
        // a later element could pass for the first. In [{"a":1},{"id":2}] under a reached name,
        // only the object with "a" is searched.
        const bool primeiro = pai.elementos++ == 0;
        if (!pai.procurado || !primeiro || encerrado()) {
            return false;
        }
        if (!objeto) {
            invalida();
            return false;
        }
        return true;
    }

    // The parent is consulted before the push, because alcancado takes the top of the stack as the
    // parent. A container that is not reached is still pushed, which keeps its whole content out
    // of the search and the levels balanced.
    bool abre(Tipo tipo) {
        const bool procurado = alcancado(tipo == Tipo::Objeto);
        pilha_.push_back(Nivel{tipo, procurado, {}, 0});
        return true;
    }

    bool fecha() {
        pilha_.pop_back();
        return true;
    }

    bool valor(const std::string& texto) {
        if (pilha_.empty()) {
            invalida();
            return true;
        }
        const bool objeto = pilha_.back().tipo == Tipo::Objeto;
        // alcancado has to come first in this condition: it also counts list elements and empties
        // the result for a list whose first element is a plain value. Placed after the test of
        // objeto, it would be skipped for lists.
        if (alcancado(false) && objeto && mesmoNome(apara(pilha_.back().nome), campo_)) {
            achado_ = texto;
        }
        return true;
    }

    std::string campo_;
    std::vector<Nivel> pilha_;
    std::string achado_;
    bool invalido_ = false;
};

}  // namespace

// "São" becomes "S?o". The output is never longer than the input, since even a four-byte character
// shrinks to two marks.
std::string textoAscii(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        const std::size_t n = platform::text::utf8SequenceLength(lead);
        const std::string_view seq = utf8.substr(i, n);
        // substr shortens the piece at the end of the text, so a cut-off sequence is caught by the
        // size test. Only one byte is skipped, so a valid character right after a bad byte is
        // kept.
        if (n == 1 || seq.size() < n || !platform::text::isValidUtf8(seq)) {
            out += '?';
            ++i;
            continue;
        }
        // A character beyond the basic plane is two UTF-16 code units.
        out += n == 4 ? "??" : "?";
        i += n;
    }
    return out;
}

// Keeps valid characters as they are and swaps each bad byte for one mark, so the length in bytes
// does not change: the bytes C3 41 become "?A".
std::string textoUtf8Valido(std::string_view texto) {
    std::string out;
    out.reserve(texto.size());
    std::size_t i = 0;
    while (i < texto.size()) {
        const auto lead = static_cast<unsigned char>(texto[i]);
        if (lead == 0) {
            out += '?';
            ++i;
            continue;
        }
        const std::size_t n = platform::text::utf8SequenceLength(lead);
        const std::string_view seq = texto.substr(i, n);
        if (seq.size() < n || (lead >= 0x80 && n == 1) || !platform::text::isValidUtf8(seq)) {
            out += '?';
            ++i;
            continue;
        }
        out += seq;
        i += n;
    }
    return out;
}

// Reducing to ASCII first means that broken UTF-8 in a reply does not make the parse fail.
std::string getCamposJsonString(std::string_view json, std::string_view campo) {
    try {
        Procura procura{std::string(campo)};
        if (!Json::sax_parse(textoAscii(json), &procura)) {
            return {};
        }
        return procura.resultado();
    } catch (...) {
        // any failure of the lookup gives an empty value
        return {};
    }
}

// Unlike getCamposJsonString it parses the original bytes, so accents survive, but invalid UTF-8
// yields nullopt.
std::optional<std::string> campoRaiz(std::string_view json, std::string_view nome, bool comoJson) {
    // Names already met, per depth: a later pair of the same name in the same
    // object is dropped, so the object keeps the first one.
    std::vector<std::vector<std::string>> vistos(1);
    const Json::parser_callback_t primeiro = [&vistos](int profundidade, Json::parse_event_t evento,
                                                       Json& valor) {
        const auto d = static_cast<std::size_t>(profundidade);
        // An object that starts at depth d has its names reported at depth d + 1, so that list is
        // cleared here. Two objects in one array thus do not share names: [{"a":1},{"a":2}] keeps
        // both.
        if (evento == Json::parse_event_t::object_start) {
            vistos.resize(std::max(vistos.size(), d + 2));
            vistos[d + 1].clear();
        } else if (evento == Json::parse_event_t::key && valor.is_string()) {
            vistos.resize(std::max(vistos.size(), d + 1));
            auto& nomes = vistos[d];
            const std::string chave = valor.get<std::string>();
            if (std::find(nomes.begin(), nomes.end(), chave) != nomes.end()) {
                // Rejecting the key drops its value too, so {"a":1,"a":2} keeps 1.
                return false;
            }
            nomes.push_back(chave);
        }
        return true;
    };
    // The last argument turns off exceptions; a syntax error gives a discarded value, tested next.
    const Json doc = Json::parse(json, primeiro, false);
    if (doc.is_discarded() || !doc.is_object()) {
        return std::nullopt;
    }
    const auto it = doc.find(std::string(nome));
    if (it == doc.end()) {
        return std::nullopt;
    }
    if (it->is_string() && !comoJson) {
        return it->get<std::string>();
    }
    // Written compactly on one line. A JSON null comes out as the text "null", not as nullopt.
    return it->dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string textoNumero(double valor) {
    return platform::text::floatToStr(valor);
}

// Bytes are copied unchanged, with no check that they form valid text.
std::string valorSessao(const platform::Value& valor) {
    using K = platform::Value::Kind;
    switch (valor.kind()) {
        case K::Null:
            return {};
        case K::Integer:
            return std::to_string(valor.toInt());
        case K::Double:
            return textoNumero(valor.toDouble());
        case K::DateTime:
            return platform::text::dateTimeToStr(valor.toDateTime());
        case K::Text:
            return valor.toString();
        case K::Bytes:
            return std::string(valor.bytes().begin(), valor.bytes().end());
    }
    return {};
}

// Plain text is changed as well: "1520,5" becomes "1520.5", and "A, B" becomes "A. B".
std::string valorPonto(const platform::Value& valor) {
    std::string s = valorSessao(valor);
    std::replace(s.begin(), s.end(), ',', '.');
    return s;
}

// T and Z are quoted so that they are copied literally; a local 14:30 goes out as 14:30:00.000Z.
std::string dataIso(platform::DateTime data) {
    return platform::text::formatDateTime(R"(yyyy-mm-dd"T"hh:nn:ss.zzz"Z")", data);
}

// Text is tried as ISO first and then in the session's format. Kinds without a branch, such as
// Null and Bytes, keep the default date set here.
std::string valorIso(const platform::Value& valor) {
    using K = platform::Value::Kind;
    platform::DateTime data;
    if (valor.kind() == K::DateTime) {
        data = valor.toDateTime();
    } else if (valor.kind() == K::Text) {
        const std::string texto = valor.toString();
        if (auto iso = platform::DateTime::fromIso(texto)) {
            data = *iso;
        } else {
            try {
                data = platform::text::strToDateTime(texto);
            } catch (const std::invalid_argument&) {
                data = platform::DateTime();
            }
        }
    } else if (valor.isNumber()) {
        data = platform::DateTime(valor.toDouble());
    }
    return dataIso(data);
}

// Meant for one component, not a whole URL, because "/" and ":" are encoded too: "A/B 1" becomes
// "A%2FB%201".
std::string naUrl(const std::string& valor) {
    return QUrl::toPercentEncoding(QString::fromStdString(valor)).toStdString();
}

// With ":id" as "7" and ":id_viagem" as "42", "/:id_viagem/:id" becomes "/42/7".
std::string substituiMarcadores(std::string texto, const Marcadores& pares) {
    // One scan from left to right, taking at each position the longest token
    // that starts there; inserted values are never scanned again.
    std::string out;
    out.reserve(texto.size());
    std::size_t i = 0;
    while (i < texto.size()) {
        const std::pair<std::string, std::string>* melhor = nullptr;
        for (const auto& p : pares) {
            // An empty token would match everywhere without moving i forward, so it is skipped.
            // For a repeated token the first pair wins, as the length must be strictly greater.
            if (!p.first.empty() && texto.compare(i, p.first.size(), p.first) == 0 &&
                (melhor == nullptr || p.first.size() > melhor->first.size())) {
                melhor = &p;
            }
        }
        if (melhor != nullptr) {
            out += melhor->second;
            i += melhor->first.size();
        } else {
            out += texto[i++];
        }
    }
    return out;
}

}  // namespace integracao
