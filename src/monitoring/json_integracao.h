#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/value.h"

// JSON helpers of the integration engine: the field lookup in a reply and the
// text forms in which values travel in request bodies. Bodies themselves are
// nlohmann::ordered_json objects, so members go out in the order written.
namespace integracao {

// The text as 7-bit ASCII: every character outside ASCII becomes "?" (one per
// UTF-16 code unit, so a character beyond U+FFFF gives "??"); bytes that are
// not valid UTF-8 become "?" one each.
std::string textoAscii(std::string_view utf8);

// The text with every byte that breaks UTF-8, and every NUL, replaced by
// "?": what a reply may carry before it is shown or stored.
std::string textoUtf8Valido(std::string_view texto);

// Value of the first field named `campo` in a JSON object, or "" when there
// is none or anything goes wrong. The text is first reduced to ASCII
// (textoAscii). The walk visits the pairs in document order; an object value
// is searched first (depth first); of an array only the first element is
// searched, and it must be an object (an empty array, or a first element that
// is not an object, empties the whole result); any other pair matches when its
// name, trimmed, equals `campo` without regard to case. A match gives a
// string's content, a number's text or "true"/"false" (null gives ""); the
// walk stops at the first non-empty value, so an empty match lets a later
// pair of the same name win.
std::string getCamposJsonString(std::string_view json, std::string_view campo);

// The first top-level pair of a JSON object named exactly `nome` (case
// counts): a string's content, or the value's JSON text for any other value
// (or for every value when `comoJson`); nullopt when the text is not a JSON
// object or has no such pair. A name repeated in the object gives its first
// value in document order.
std::optional<std::string> campoRaiz(std::string_view json, std::string_view nome,
                                     bool comoJson = false);

// A number in the session's text form ("1520,5", "12").
std::string textoNumero(double valor);

// Body values. A field read from a query travels as a JSON string in the
// session's text form: numbers with the decimal comma, dates as the session
// prints them (dd/mm/yyyy, with hh:nn:ss unless midnight), Null as "".
std::string valorSessao(const platform::Value& valor);
// "point": the session text with every comma replaced by a point.
std::string valorPonto(const platform::Value& valor);
// "ISO": yyyy-mm-ddThh:nn:ss.zzzZ from the local value, the "Z" written as a
// letter without any conversion to UTC. Null and texts that are not dates
// give the form of the zero date, as the session's conversion would.
std::string valorIso(const platform::Value& valor);
std::string dataIso(platform::DateTime data);

// Every occurrence of each placeholder token replaced by its value
// (":idRoute" -> "123"). Where several tokens start at one place the longest
// wins, so ":id" does not eat the start of ":id_viagem"; the values put in are
// never searched again.
using Marcadores = std::vector<std::pair<std::string, std::string>>;
std::string substituiMarcadores(std::string texto, const Marcadores& pares);

// A value put into a URL: every byte outside the unreserved set
// percent-encoded, so that a name or document cannot change the request.
std::string naUrl(const std::string& valor);

}  // namespace integracao
