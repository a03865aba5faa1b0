#pragma once

// Small helpers of the simulator tests: requests through the platform's HTTP
// client and JSON reading of the replies.

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/net/http_client.h"

namespace simtest {

using Json = nlohmann::ordered_json;
using platform::net::HttpRequest;
using platform::net::HttpResponse;

inline Json json(const HttpResponse& r) {
    Json j = Json::parse(r.body, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << "not JSON: " << r.body;
    return j;
}

inline HttpRequest jsonRequest(platform::net::HttpMethod method, std::string url,
                               const Json& body) {
    HttpRequest r;
    r.method = method;
    r.url = std::move(url);
    r.body = body.dump();
    r.contentType = "application/json";
    return r;
}

}  // namespace simtest
