#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace integracao {

// Shapes a field of the fixed-width files: removes blanks and control
// characters at both ends, then kind 'A' appends spaces and kind 'N' prepends
// zeros up to `tamanho` characters; with `corta` (always, in this module) the
// result keeps its first `tamanho` characters, so a longer value keeps its
// leftmost part also for kind 'N'. An empty value gives `tamanho` spaces or
// zeros. Texts are UTF-8 and widths count characters. Any other kind throws
// std::invalid_argument.
std::string AjustaCampo(std::string_view texto, char tipo, std::size_t tamanho, bool corta = true);
// The same field (with `corta`) appended to a line being built, so that a
// file of many rows builds each line in one buffer.
void AcrescentaCampo(std::string& linha, std::string_view texto, char tipo, std::size_t tamanho);

// Replaces the accented letters that the route planners cannot read (á à ã â ä,
// é è, í ì, ó ò ö õ ô, ú ù ü, ç, ñ and their capitals) by their plain letters
// and, with `removeSimbolos`, deletes the symbols < > ! @ # $ % & * ( ) _ + =
// { } [ ] ? ; : , | ~ ^ " ¨ ´ ` æ Æ ø Ø £ ƒ ª º ¿ ® ½ ¼ ß µ þ ý Ý. Other
// letters (ê, Ê, î, û...) stay as they are; so do full stops, hyphens, slashes,
// apostrophes and digits.
std::string LimpaTexto(std::string_view texto, bool removeSimbolos);

}  // namespace integracao
