/*
 * Turns request headers, JSON, dates and state names into plain values that the service simulators
 * can compare or store, and builds tokens, ids and JSON replies. Nothing is kept between calls and
 * the state table is constant, so the functions need no order of calls. Text that does not parse
 * comes back as nullopt, an empty string or a null pointer, which callers have to test before use.
 */
#include "sim/util.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace sim::util {

namespace {

// Passing an earlier result as h continues that hash as if the texts were joined, which tokenFor
// relies on. The loop variable is unsigned so that bytes above 0x7F are not sign-extended before
// the xor. The multiplication wraps modulo 2^64.
std::uint64_t fnv1a(std::string_view s, std::uint64_t h = 1469598103934665603ULL) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

// Collects six bits per character and emits a byte once eight are there. "TWE=" gives 19, 22 and
// 4, 18 bits in all: two bytes, "Ma", and two leftover bits that are dropped. Decoding ends at the
// first '='; a character outside the alphabet, a space included, rejects the whole text.
std::optional<std::string> base64Decode(std::string_view in) {
    std::string out;
    int bits = 0;
    unsigned buffer = 0;
    for (char c : in) {
        if (c == '=') {
            break;
        }
        const int v = base64Value(c);
        if (v < 0) {
            return std::nullopt;
        }
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

// True for empty text, so callers pass pieces whose length is already fixed.
bool allDigits(std::string_view s) {
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// The result points into the caller's text and must not outlive it.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

}  // namespace

std::string tokenFor(std::string_view service, std::string_view user, std::string_view password) {
    std::uint64_t h = fnv1a(service);
    // The separator keeps the fields apart: without it, user "ab" with password "c" would hash
    // like user "a" with password "bc".
    h = fnv1a("\n", h);
    h = fnv1a(user, h);
    h = fnv1a("\n", h);
    h = fnv1a(password, h);
    const std::uint64_t h2 = fnv1a("sim-token", h);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(h),
                  static_cast<unsigned long long>(h2));
    return std::string(service.substr(0, 3)) + "." + buf;
}

std::optional<Json> parseJson(const std::string& text) {
    // With exceptions turned off, a syntax error yields a discarded value, tested next, instead of
    // a throw.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        return std::nullopt;
    }
    return j;
}

std::string text(const Json& object, const char* member) {
    if (!object.is_object()) {
        return {};
    }
    const auto it = object.find(member);
    if (it == object.end() || it->is_null()) {
        return {};
    }
    if (it->is_string()) {
        return it->get<std::string>();
    }
    return it->dump();
}

std::string digitsOnly(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            out += c;
        }
    }
    return out;
}

std::string localNowIso() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    // Fills a local tm; localtime would return a buffer shared between threads.
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    return buf;
}

// Fixed-width fields from year down to second make the results sort by time under plain string
// comparison.
std::optional<std::string> isoToComparable(std::string_view iso) {
    iso = trimmed(iso);
    // YYYY-MM-DDTHH:MM:SS at least
    if (iso.size() < 19 || iso[4] != '-' || iso[7] != '-' || (iso[10] != 'T' && iso[10] != ' ') ||
        iso[13] != ':' || iso[16] != ':') {
        return std::nullopt;
    }
    const std::string_view parts[] = {iso.substr(0, 4),  iso.substr(5, 2),  iso.substr(8, 2),
                                      iso.substr(11, 2), iso.substr(14, 2), iso.substr(17, 2)};
    for (auto p : parts) {
        if (!allDigits(p)) {
            return std::nullopt;
        }
    }
    std::string out(iso.substr(0, 19));
    // A space sorts before 'T', so both spellings are brought to one form: "2024-05-01
    // 10:00:00.5Z" becomes "2024-05-01T10:00:00".
    out[10] = 'T';
    return out;
}

// "05/03/2024" becomes "20240305", so string order is date order. Both zeros are needed:
// "5/3/2024" fails the length check.
std::optional<std::string> brDateToComparable(std::string_view s) {
    s = trimmed(s);
    if (s.size() != 10 || s[2] != '/' || s[5] != '/') {
        return std::nullopt;
    }
    const auto d = s.substr(0, 2), m = s.substr(3, 2), y = s.substr(6, 4);
    if (!allDigits(d) || !allDigits(m) || !allDigits(y)) {
        return std::nullopt;
    }
    return std::string(y) + std::string(m) + std::string(d);
}

std::optional<std::pair<std::string, std::string>> basicCredentials(const Request& request) {
    const std::string auth = request.header("Authorization");
    constexpr std::string_view kScheme = "Basic ";
    if (auth.size() <= kScheme.size() || auth.compare(0, kScheme.size(), kScheme) != 0) {
        return std::nullopt;
    }
    const auto decoded = base64Decode(trimmed(std::string_view(auth).substr(kScheme.size())));
    if (!decoded) {
        return std::nullopt;
    }
    // Splits at the first colon, so a password may hold colons itself: "ana:x:y" gives "ana" and
    // "x:y".
    const auto colon = decoded->find(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    return std::make_pair(decoded->substr(0, colon), decoded->substr(colon + 1));
}

std::string bearerToken(const Request& request) {
    const std::string auth = request.header("Authorization");
    constexpr std::string_view kScheme = "Bearer ";
    if (auth.size() <= kScheme.size() || auth.compare(0, kScheme.size(), kScheme) != 0) {
        return {};
    }
    return std::string(trimmed(std::string_view(auth).substr(kScheme.size())));
}

// Unlike text(), null becomes "null" here, not "".
std::string keyOf(const Json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

namespace {
// The letters must be upper case, because findState raises only its input before comparing.
constexpr State kStates[] = {
    {"AC", 12, "Acre"},
    {"AL", 27, "Alagoas"},
    {"AP", 16, "Amapá"},
    {"AM", 13, "Amazonas"},
    {"BA", 29, "Bahia"},
    {"CE", 23, "Ceará"},
    {"DF", 53, "Distrito Federal"},
    {"ES", 32, "Espírito Santo"},
    {"GO", 52, "Goiás"},
    {"MA", 21, "Maranhão"},
    {"MT", 51, "Mato Grosso"},
    {"MS", 50, "Mato Grosso do Sul"},
    {"MG", 31, "Minas Gerais"},
    {"PA", 15, "Pará"},
    {"PB", 25, "Paraíba"},
    {"PR", 41, "Paraná"},
    {"PE", 26, "Pernambuco"},
    {"PI", 22, "Piauí"},
    {"RJ", 33, "Rio de Janeiro"},
    {"RN", 24, "Rio Grande do Norte"},
    {"RS", 43, "Rio Grande do Sul"},
    {"RO", 11, "Rondônia"},
    {"RR", 14, "Roraima"},
    {"SC", 42, "Santa Catarina"},
    {"SP", 35, "São Paulo"},
    {"SE", 28, "Sergipe"},
    {"TO", 17, "Tocantins"},
};
}  // namespace

const State* findState(std::string_view sigla) {
    const std::string_view t = trimmed(sigla);
    for (const auto& s : kStates) {
        // The length test comes first, as it guards the reads of t[0] and t[1].
        if (t.size() == 2 && std::toupper(static_cast<unsigned char>(t[0])) == s.sigla[0] &&
            std::toupper(static_cast<unsigned char>(t[1])) == s.sigla[1]) {
            return &s;
        }
    }
    return nullptr;
}

const State* findState(int ibge) {
    for (const auto& s : kStates) {
        if (s.ibge == ibge) {
            return &s;
        }
    }
    return nullptr;
}

std::uint64_t hashOf(std::string_view s) {
    return fnv1a(s);
}

Reply jsonReply(int status, const Json& body) {
    // Invalid UTF-8 is replaced by U+FFFD; the default handler would throw.
    return Reply::json(status, body.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace sim::util
