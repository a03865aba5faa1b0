#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The network between a simulated service and its clients. On 127.0.0.1 the
// simulators answer in a fraction of a millisecond and never fail; a
// planner's network is slower and sometimes breaks. A profile says how each
// reply is delayed and which requests meet a fault.
namespace sim {

// What the network did to one request.
enum class NetworkFault {
    None,
    Failure,   // "falha": an error page with a 5xx status instead of the service's answer
    Reset,     // "corte": the reply's headers and half its body, then a connection reset
    NoAnswer,  // "sem-resposta": the request is read and never answered
    NoBody,    // "sem-corpo": the reply's headers, and never its body
};

// "falha", "corte", "sem-resposta", "sem-corpo"; "" for None.
const char* networkFaultName(NetworkFault fault);

// Which requests a fault hits: either a share in whole percent, exact in every
// run of 100 requests in a row (the seed decides which of them), or the
// numbers of the requests it hits, counted from 1 since the profile was set.
struct FaultRule {
    int percent = 0;
    std::vector<long long> requests;

    bool empty() const { return percent == 0 && requests.empty(); }
    // "5%" (a share, 0% to 100%) or "@3,7" (the 3rd and the 7th request).
    // Throws std::invalid_argument for anything else, a bare "5" included.
    static FaultRule parse(std::string_view text);
    // The text parse() reads back.
    std::string text() const;
};

// How the network treats the replies of one service. The default profile is
// loopback as it is: no delay, no fault.
//
// Every reply waits latencyMs plus 0 to jitterMs (the seed draws it). The
// service never sees a request that meets "falha" or "sem-resposta" (the
// network failed before it); it answers one that meets "corte" or
// "sem-corpo", and its reply is then cut or held back. A request named in a
// list meets that fault; the shares decide among the others.
struct NetworkProfile {
    int latencyMs = 0;
    int jitterMs = 0;
    FaultRule failures;
    int failureStatus = 503;
    FaultRule resets;
    FaultRule noAnswers;
    FaultRule noBodies;
    // The same seed repeats the same delays and faults request by request,
    // whatever the timing; without one a seed is drawn when the profile is set.
    std::optional<std::uint64_t> seed;

    bool isDefault() const;

    // Sets one field by the name the command line and the control route use:
    // "latencia" and "jitter" (milliseconds), "falhas", "cortes",
    // "sem-resposta", "sem-corpo" (a FaultRule), "status-falha" (500 to 599),
    // "semente" (an unsigned number). Throws std::invalid_argument naming the
    // field and what it expects.
    void set(std::string_view field, std::string_view value);
    static bool isField(std::string_view field);
    static const std::vector<std::string>& fieldNames();

    // Throws std::invalid_argument when the shares add up to more than 100%
    // or a request number is in two lists.
    void validate() const;

    // "latencia=50 jitter=10 falhas=5% ...": the fields that are not default.
    std::string describe() const;
};

// What the network does to one request of a service.
struct NetworkPlan {
    NetworkFault fault = NetworkFault::None;
    int delayMs = 0;
};

// The plan of the request numbered `number` (from 1) under the profile, drawn
// from `seed` alone so that a run repeats exactly.
NetworkPlan planRequest(const NetworkProfile& profile, std::uint64_t seed, long long number);

}  // namespace sim
