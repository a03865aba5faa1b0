/*
 * Shapes values into fixed-width fields and rewrites accented text into plain letters. Both field
 * functions go through acrescenta, which trims, counts code points and then cuts or pads at the
 * end of the caller's string, so widths are characters and not bytes. LimpaTexto is independent of
 * them: it walks the text one UTF-8 sequence at a time, with a short path for ASCII. Since it can
 * shorten a text, it has to run before a field is padded, not after.
 */
#include "export/texto_remessa.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/text/utf8.h"

namespace integracao {

namespace {

// Blanks and control characters, as the trimming of the fields sees them.
bool ehBranco(char c) {
    // Without the cast, a signed char would make every byte from 0x80 up negative and so a blank,
    // and trimming would eat the last bytes of a value such as "JOSÉ".
    return static_cast<unsigned char>(c) <= 0x20;
}

std::string_view apara(std::string_view texto) {
    while (!texto.empty() && ehBranco(texto.front())) {
        texto.remove_prefix(1);
    }
    while (!texto.empty() && ehBranco(texto.back())) {
        texto.remove_suffix(1);
    }
    return texto;
}

struct Troca {
    char32_t de;
    char para;
};

constexpr Troca kTrocas[] = {
    {U'á', 'a'}, {U'à', 'a'}, {U'ã', 'a'}, {U'â', 'a'}, {U'ä', 'a'}, {U'Á', 'A'}, {U'À', 'A'},
    {U'Ã', 'A'}, {U'Â', 'A'}, {U'Ä', 'A'}, {U'é', 'e'}, {U'è', 'e'}, {U'É', 'E'}, {U'È', 'E'},
    {U'í', 'i'}, {U'ì', 'i'}, {U'Í', 'I'}, {U'Ì', 'I'}, {U'ó', 'o'}, {U'ò', 'o'}, {U'ö', 'o'},
    {U'õ', 'o'}, {U'ô', 'o'}, {U'Ó', 'O'}, {U'Ò', 'O'}, {U'Ö', 'O'}, {U'Õ', 'O'}, {U'Ô', 'O'},
    {U'ú', 'u'}, {U'ù', 'u'}, {U'ü', 'u'}, {U'Ú', 'U'}, {U'Ù', 'U'}, {U'Ü', 'U'}, {U'ç', 'c'},
    {U'Ç', 'C'}, {U'ñ', 'n'}, {U'Ñ', 'N'},
};

constexpr char32_t kSimbolos[] = {
    U'<', U'>', U'!', U'@', U'#', U'$', U'%', U'&', U'*', U'(', U')', U'_', U'+', U'=', U'{', U'}',
    U'[', U']', U'?', U';', U':', U',', U'|', U'~', U'^', U'"', U'¨', U'´', U'`', U'æ', U'Æ', U'ø',
    U'Ø', U'£', U'ƒ', U'ª', U'º', U'¿', U'®', U'½', U'¼', U'ß', U'µ', U'þ', U'ý', U'Ý',
};

bool ehSimbolo(char32_t c) {
    for (char32_t s : kSimbolos) {
        if (s == c) {
            return true;
        }
    }
    return false;
}

// The symbols below 0x80, by byte: most of a text is ASCII, which no
// replacement touches, and a file of many rows looks each character up.
struct SimbolosAscii {
    // Indexed straight by a byte, so a caller must first check that it is below 0x80.
    bool eh[0x80] = {};
    constexpr SimbolosAscii() {
        for (char32_t s : kSimbolos) {
            if (s < 0x80) {
                eh[s] = true;
            }
        }
    }
};
constexpr SimbolosAscii kSimbolosAscii;

}  // namespace

namespace {

// The field shaped onto the end of `linha` (AjustaCampo).
void acrescenta(std::string& linha, std::string_view texto, char tipo, std::size_t tamanho,
                bool corta) {
    // Checked before anything is appended, so a bad kind leaves the line as it was.
    if (tipo != 'A' && tipo != 'N') {
        throw std::invalid_argument(std::string("Tipo de campo inválido: ") + tipo);
    }
    const std::string_view valor = apara(texto);
    const std::size_t largura = platform::text::codePointCount(valor);
    // Longer values end here too, so the unsigned subtractions below cannot wrap. "João" has 4
    // characters in 5 bytes: at width 6, kind 'A' appends 2 spaces.
    if (largura >= tamanho) {
        // Padding adds nothing; cutting keeps the first characters.
        linha.append(corta ? platform::text::leftCodePoints(valor, tamanho) : valor);
    } else if (tipo == 'A') {
        linha.append(valor);
        linha.append(tamanho - largura, ' ');
    } else {
        linha.append(tamanho - largura, '0');
        linha.append(valor);
    }
}

}  // namespace

std::string AjustaCampo(std::string_view texto, char tipo, std::size_t tamanho, bool corta) {
    std::string out;
    acrescenta(out, texto, tipo, tamanho, corta);
    return out;
}

void AcrescentaCampo(std::string& linha, std::string_view texto, char tipo, std::size_t tamanho) {
    acrescenta(linha, texto, tipo, tamanho, true);
}

std::string LimpaTexto(std::string_view texto, bool removeSimbolos) {
    std::string out;
    out.reserve(texto.size());
    std::size_t i = 0;
    while (i < texto.size()) {
        const auto byte = static_cast<unsigned char>(texto[i]);
        if (byte < 0x80) {
            if (!removeSimbolos || !kSimbolosAscii.eh[byte]) {
                out += texto[i];
            }
            ++i;
            continue;
        }
        // The cap keeps a sequence cut off at the end of the text from reaching past it.
        const std::size_t n =
            std::min(platform::text::utf8SequenceLength(static_cast<unsigned char>(texto[i])),
                     texto.size() - i);
        const std::string_view caractere = texto.substr(i, n);
        i += n;
        if (!platform::text::isValidUtf8(caractere)) {
            out += caractere;  // left for the code page to refuse
            continue;
        }
        const char32_t c = platform::text::decodeCodePoint(caractere);
        bool trocado = false;
        for (const Troca& t : kTrocas) {
            if (t.de == c) {
                out += t.para;
                trocado = true;
                break;
            }
        }
        if (trocado) {
            continue;
        }
        // Only characters outside ASCII get here: "Nº 5" becomes "N 5" with the flag and stays
        // whole without it.
        if (removeSimbolos && ehSimbolo(c)) {
            continue;
        }
        out += caractere;
    }
    return out;
}

}  // namespace integracao
