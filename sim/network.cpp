/*
 * Reads the settings of a network profile, checks them, prints them, and turns them into a delay
 * and a fault for each request. NetworkProfile::set() fills one field at a time, through
 * FaultRule::parse() for the fault rules, and validate() then checks what no single field can
 * show. planRequest() keeps no state between calls: its result depends only on its arguments, so
 * requests may be planned in any order or more than once. It searches the request lists in the
 * sorted form that parse() leaves.
 */
#include "sim/network.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>
#include <stdexcept>
#include <utility>

namespace sim {

namespace {

// Longest delay a profile takes (ten minutes): a typo must not hang a
// simulator for days.
constexpr int kMaxDelayMs = 600000;
// Requests per run in which the shares are exact. At 100, one percent is one slot.
constexpr int kBlock = 100;

// Streams of draws taken from one seed: the jitter and the share blocks.
constexpr std::uint64_t kJitterStream = 0x6A09E667F3BCC909ULL;
// Differs from the jitter constant so that block 5 and request 5 do not start from the same state.
constexpr std::uint64_t kBlockStream = 0xBB67AE8584CAA73BULL;

// splitmix64: small, fully specified, the same on every platform and library
// (the standard distributions are not).
std::uint64_t nextDraw(std::uint64_t& state) {
    state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31U);
}

// Reaches the draw of any item directly, without making those before it. The first nextDraw() only
// moves the state on and its result is dropped; the second gives the value.
std::uint64_t drawFor(std::uint64_t seed, std::uint64_t stream, std::uint64_t item) {
    std::uint64_t state = seed ^ stream;
    nextDraw(state);
    state ^= item;
    return nextDraw(state);
}

template <typename T>
std::optional<T> number(std::string_view text) {
    T value{};
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be the number: "5x" stops before the end, a value too large for T sets
    // ec, and from_chars takes neither leading blanks nor a "+".
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

int boundedInt(std::string_view field, std::string_view value, int low, int high,
               const char* unit) {
    const auto n = number<int>(value);
    if (!n || *n < low || *n > high) {
        throw std::invalid_argument(std::string(field) + ": " + std::to_string(low) + " to " +
                                    std::to_string(high) + unit + " expected, not \"" +
                                    std::string(value) + "\"");
    }
    return *n;
}

}  // namespace

const char* networkFaultName(NetworkFault fault) {
    switch (fault) {
        case NetworkFault::None:
            return "";
        case NetworkFault::Failure:
            return "falha";
        case NetworkFault::Reset:
            return "corte";
        case NetworkFault::NoAnswer:
            return "sem-resposta";
        case NetworkFault::NoBody:
            return "sem-corpo";
    }
    return "";
}

// -------------------------------------------------------------- FaultRule --

FaultRule FaultRule::parse(std::string_view text) {
    FaultRule rule;
    // A lone "%" leaves no digits and ends at the throw below, while "0%" gives an empty rule.
    if (!text.empty() && text.back() == '%') {
        const auto n = number<int>(text.substr(0, text.size() - 1));
        if (n && *n >= 0 && *n <= 100) {
            rule.percent = *n;
            return rule;
        }
    } else if (text.size() > 1 && text.front() == '@') {
        std::string_view rest = text.substr(1);
        bool ok = true;
        while (ok) {
            const auto comma = rest.find(',');
            // Without a comma, npos makes substr() take all that is left. After a trailing comma,
            // as in "@3,", the next piece is empty and the text is refused.
            const auto n = number<long long>(rest.substr(0, comma));
            ok = n && *n >= 1;
            if (ok) {
                rule.requests.push_back(*n);
            }
            if (comma == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(comma + 1);
        }
        if (ok) {
            // planRequest() needs the order for its binary search, and validate() would take a
            // repeated number for a clash between two rules. "@7,3,3" becomes 3, 7.
            std::sort(rule.requests.begin(), rule.requests.end());
            rule.requests.erase(std::unique(rule.requests.begin(), rule.requests.end()),
                                rule.requests.end());
            return rule;
        }
    }
    throw std::invalid_argument(
        "a share such as 5% (0% to 100%) or request numbers such as "
        "@3,7 expected, not \"" +
        std::string(text) + "\"");
}

std::string FaultRule::text() const {
    if (requests.empty()) {
        return std::to_string(percent) + "%";
    }
    std::string out = "@";
    for (std::size_t i = 0; i < requests.size(); ++i) {
        out += (i == 0 ? "" : ",") + std::to_string(requests[i]);
    }
    return out;
}

// --------------------------------------------------------- NetworkProfile --

bool NetworkProfile::isDefault() const {
    // A profile with only failureStatus or seed set still counts as default, as planRequest() then
    // gives neither delay nor fault.
    return latencyMs == 0 && jitterMs == 0 && failures.empty() && resets.empty() &&
           noAnswers.empty() && noBodies.empty();
}

const std::vector<std::string>& NetworkProfile::fieldNames() {
    // The names must match the branches of set(): one added only here would pass isField() and
    // then be refused there.
    static const std::vector<std::string> names = {"latencia",     "jitter", "falhas",
                                                   "status-falha", "cortes", "sem-resposta",
                                                   "sem-corpo",    "semente"};
    return names;
}

bool NetworkProfile::isField(std::string_view field) {
    const auto& names = fieldNames();
    return std::find(names.begin(), names.end(), field) != names.end();
}

void NetworkProfile::set(std::string_view field, std::string_view value) {
    // parse() does not know which field it reads, so its error is thrown again with the name in
    // front. The assignment comes after the parse, so a refused value leaves the old rule in
    // place.
    const auto rule = [&] {
        try {
            return FaultRule::parse(value);
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument(std::string(field) + ": " + e.what());
        }
    };
    if (field == "latencia") {
        latencyMs = boundedInt(field, value, 0, kMaxDelayMs, " ms");
    } else if (field == "jitter") {
        jitterMs = boundedInt(field, value, 0, kMaxDelayMs, " ms");
    } else if (field == "falhas") {
        failures = rule();
    } else if (field == "status-falha") {
        failureStatus = boundedInt(field, value, 500, 599, "");
    } else if (field == "cortes") {
        resets = rule();
    } else if (field == "sem-resposta") {
        noAnswers = rule();
    } else if (field == "sem-corpo") {
        noBodies = rule();
    } else if (field == "semente") {
        const auto n = number<std::uint64_t>(value);
        if (!n) {
            throw std::invalid_argument("semente: an unsigned number expected, not \"" +
                                        std::string(value) + "\"");
        }
        seed = *n;
    } else {
        throw std::invalid_argument("unknown network field \"" + std::string(field) + "\"");
    }
}

void NetworkProfile::validate() const {
    const std::pair<const char*, const FaultRule*> rules[] = {{"falhas", &failures},
                                                              {"cortes", &resets},
                                                              {"sem-resposta", &noAnswers},
                                                              {"sem-corpo", &noBodies}};
    int total = 0;
    std::set<long long> named;
    for (const auto& [name, rule] : rules) {
        total += rule->percent;
        for (const long long n : rule->requests) {
            // The error names the later rule of the table: with request 3 in both "falhas" and
            // "cortes", it is "cortes".
            if (!named.insert(n).second) {
                throw std::invalid_argument(std::string(name) + ": request " + std::to_string(n) +
                                            " already meets another fault");
            }
        }
    }
    // Above 100 the shares would not fit in the slots that planRequest() hands out.
    if (total > 100) {
        throw std::invalid_argument("the fault shares add up to " + std::to_string(total) +
                                    "%, more than 100%");
    }
}

std::string NetworkProfile::describe() const {
    std::string out;
    const auto add = [&out](const char* name, const std::string& value) {
        out += (out.empty() ? "" : " ") + std::string(name) + "=" + value;
    };
    if (latencyMs != 0) {
        add("latencia", std::to_string(latencyMs));
    }
    if (jitterMs != 0) {
        add("jitter", std::to_string(jitterMs));
    }
    // The status is written only along with the failures it belongs to, even when it is still 503.
    if (!failures.empty()) {
        add("falhas", failures.text());
        add("status-falha", std::to_string(failureStatus));
    }
    if (!resets.empty()) {
        add("cortes", resets.text());
    }
    if (!noAnswers.empty()) {
        add("sem-resposta", noAnswers.text());
    }
    if (!noBodies.empty()) {
        add("sem-corpo", noBodies.text());
    }
    return out;
}

// ------------------------------------------------------------ planRequest --

NetworkPlan planRequest(const NetworkProfile& profile, std::uint64_t seed, long long number) {
    NetworkPlan plan;
    plan.delayMs = profile.latencyMs;
    if (profile.jitterMs > 0) {
        // The added 1 makes the upper bound reachable: a jitter of 10 takes the remainder by 11,
        // giving 0 to 10.
        plan.delayMs += static_cast<int>(drawFor(seed, kJitterStream, number) %
                                         (static_cast<std::uint64_t>(profile.jitterMs) + 1));
    }
    const std::pair<const FaultRule*, NetworkFault> rules[] = {
        {&profile.failures, NetworkFault::Failure},
        {&profile.resets, NetworkFault::Reset},
        {&profile.noAnswers, NetworkFault::NoAnswer},
        {&profile.noBodies, NetworkFault::NoBody}};
    for (const auto& [rule, fault] : rules) {
        // A named request skips the shares but keeps the delay set above. Its slot in the block
        // goes to no other request.
        if (std::binary_search(rule->requests.begin(), rule->requests.end(), number)) {
            plan.fault = fault;
            return plan;
        }
    }
    // The shares: the slots of this run of 100 requests, shuffled by the seed.
    std::array<NetworkFault, kBlock> slots{};
    slots.fill(NetworkFault::None);
    std::size_t filled = 0;
    for (const auto& [rule, fault] : rules) {
        // With failures at 5% and resets at 2%, slots 0 to 4 hold Failure, 5 and 6 hold Reset, and
        // 93 stay None. The size check stops the fill at the end of the array if the profile was
        // not validated.
        for (int i = 0; i < rule->percent && filled < slots.size(); ++i) {
            slots[filled++] = fault;
        }
    }
    if (filled == 0) {
        return plan;
    }
    // Numbers start at 1, so 1 to 100 fall in block 0 and 101 opens block 1. A number below 1 must
    // not get here, as the index at the end would be negative.
    const auto block = static_cast<std::uint64_t>((number - 1) / kBlock);
    // Seeded by the block and not by the request, so all 100 requests rebuild the same shuffle and
    // each reads its own slot. That keeps the shares exact with nothing remembered between calls.
    std::uint64_t state = drawFor(seed, kBlockStream, block);
    // A Fisher-Yates shuffle from the top; the remainder by i + 1 also lets a slot stay where it
    // is.
    for (std::size_t i = slots.size() - 1; i > 0; --i) {
        std::swap(slots[i], slots[nextDraw(state) % (i + 1)]);
    }
    // Request 103 reads slot 2 of block 1.
    plan.fault = slots[static_cast<std::size_t>((number - 1) % kBlock)];
    return plan;
}

}  // namespace sim
