#include "monitoring/json_integracao.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/text/dateformat.h"
#include "platform/text/numberformat.h"
#include "platform/text/utf8.h"

namespace integracao {

namespace {

using Json = nlohmann::ordered_json;

// Thrown inside the walk for the shapes that empty the whole result.
struct FormaInvalida {};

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

bool mesmoNome(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string textoDoValor(const Json& v) {
    if (v.is_string()) {
        return v.get<std::string>();
    }
    if (v.is_boolean()) {
        return v.get<bool>() ? "true" : "false";
    }
    if (v.is_number()) {
        return v.dump();
    }
    return {};
}

// Searches an object; the result is the first non-empty value found, or "".
std::string procura(const Json& objeto, const std::string& campo) {
    std::string achado;
    for (const auto& [nome, valor] : objeto.items()) {
        if (valor.is_object()) {
            achado = procura(valor, campo);
        } else if (valor.is_array()) {
            if (valor.empty() || !valor.front().is_object()) {
                throw FormaInvalida{};
            }
            achado = procura(valor.front(), campo);
        } else if (mesmoNome(apara(nome), campo)) {
            achado = textoDoValor(valor);
        }
        if (!achado.empty()) {
            return achado;
        }
    }
    return achado;
}

}  // namespace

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

std::string getCamposJsonString(std::string_view json, std::string_view campo) {
    try {
        const Json doc = Json::parse(textoAscii(json));
        if (!doc.is_object()) {
            return {};
        }
        return procura(doc, std::string(campo));
    } catch (...) {
        // any failure of the lookup gives an empty value
        return {};
    }
}

std::string textoNumero(double valor) {
    return platform::text::floatToStr(valor);
}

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

std::string valorPonto(const platform::Value& valor) {
    std::string s = valorSessao(valor);
    std::replace(s.begin(), s.end(), ',', '.');
    return s;
}

std::string dataIso(platform::DateTime data) {
    return platform::text::formatDateTime(R"(yyyy-mm-dd"T"hh:nn:ss.zzz"Z")", data);
}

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

std::string substituiMarcadores(std::string texto, const Marcadores& pares) {
    // One scan from left to right, taking at each position the longest token
    // that starts there; inserted values are never scanned again.
    std::string out;
    out.reserve(texto.size());
    std::size_t i = 0;
    while (i < texto.size()) {
        const std::pair<std::string, std::string>* melhor = nullptr;
        for (const auto& p : pares) {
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
