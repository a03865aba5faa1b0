#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sim/simulator.h"

// Small helpers shared by the service simulators.
namespace sim::util {

using Json = nlohmann::ordered_json;

// A token that depends only on the account and the service, so that a token
// stored by the client stays valid across restarts of the simulator.
std::string tokenFor(std::string_view service, std::string_view user, std::string_view password);

// The body parsed as JSON, or nullopt when it is not JSON.
std::optional<Json> parseJson(const std::string& text);

// The value as text: a string's content, a number's or boolean's text, "" for
// null or a missing member.
std::string text(const Json& object, const char* member);

std::string digitsOnly(std::string_view s);

// The local time now as "YYYY-MM-DDTHH:MM:SS".
std::string localNowIso();

// "YYYY-MM-DDTHH:MM:SS" from ISO text with optional fraction and "Z" or
// offset (the offset is ignored: clients send local time), or nullopt.
std::optional<std::string> isoToComparable(std::string_view iso);

// "YYYYMMDD" from "dd/mm/yyyy", or nullopt.
std::optional<std::string> brDateToComparable(std::string_view ddmmyyyy);

// "Authorization: Basic ..." decoded into user and password, when present.
std::optional<std::pair<std::string, std::string>> basicCredentials(const Request& request);

// The token of "Authorization: Bearer <token>", or "".
std::string bearerToken(const Request& request);

Reply jsonReply(int status, const Json& body);

// Text of a JSON value as a key: a string's content, otherwise its JSON text.
std::string keyOf(const Json& value);

// The Brazilian states with their IBGE codes.
struct State {
    const char* sigla;
    int ibge;
    const char* nome;
};
const State* findState(std::string_view sigla);
const State* findState(int ibge);

// 64-bit FNV-1a of the text, for ids derived from names.
std::uint64_t hashOf(std::string_view s);

}  // namespace sim::util
