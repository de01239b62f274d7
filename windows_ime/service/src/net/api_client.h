// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a caller holds for a series of API calls: the API base, the signed-in account's bearer
// token and an agent of its own; JSON posted to it and the answers' text fields.
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/json/json.h"
#include "net/api_agent.h"
#include "net/api_error.h"

namespace tavn {

struct ApiClient {
  std::string base;                  // without trailing "/"
  std::optional<std::string> token;  // an empty one counts as none
  std::shared_ptr<ApiAgent> agent;

  // The base followed directly by path, which begins with "/".
  std::string url(std::string_view path) const;
};

// A client of base (trailing "/" dropped) carrying token, on agent (a fresh one per client, so
// connection reuse is per client).
ApiClient join_api_url(std::string_view base, std::optional<std::string> token, std::shared_ptr<ApiAgent> agent);

// The client of one AI or translation request: as join_api_url, but an empty token is kept as
// none, so the request goes without an Authorization header.
ApiClient api_client_new(std::string_view api_base, std::optional<std::string> token, std::shared_ptr<ApiAgent> agent);

// POSTs body as JSON to the client's base + path: OfflineMode before anything is built while
// offline mode is on; a body that cannot be written as JSON text is a Network failure.
ApiResult post_json(const ApiClient& client, std::string_view path, const JsonValue& body);

// A success with its status, for endpoints whose 2xx statuses differ in meaning.
struct ApiAnswer {
  long status = 0;
  JsonValue value;
};

// POSTs as post_json does, keeping the status of a success. A 403 whose body has a string "detail"
// is a Service error with that text, while 401 and any other 403 are SignedOut; a success with an
// empty body reads as null.
std::expected<ApiAnswer, ApiError> post_json_answer(const ApiClient& client, std::string_view path,
                                                    const JsonValue& body);

// POSTs nothing (no body, no content type) to the client's base + path, as post_json does.
ApiResult post_without_body(const ApiClient& client, std::string_view path);

// PUTs body as JSON, as post_json does.
ApiResult put_json(const ApiClient& client, std::string_view path, const JsonValue& body);

// GETs the client's base + path with its token: OfflineMode without sending while offline mode is
// on; the answer through check_response.
ApiResult get_json(const ApiClient& client, std::string_view path);

// PATCHes body as JSON, as post_json does.
ApiResult patch_json(const ApiClient& client, std::string_view path, const JsonValue& body);

// Any method to the client's base + path with its token, with body as JSON or, when it is null,
// without a body; offline mode and the answer as get_json.
ApiResult send_api_request(const ApiClient& client, std::string_view method, std::string_view path,
                           const JsonValue* body);

// DELETEs the client's base + path with its token and no body, as get_json does; a success with
// an empty body (204 No Content) reads as null, since a deletion the server carried out is no
// failure for having nothing to say.
ApiResult delete_json(const ApiClient& client, std::string_view path);

// The JSON text of a request body, in member order; none when a string or key is not UTF-8.
std::optional<std::string> json_request_text(const JsonValue& body);

// The string field "text" of an answer, or InvalidResponse "缺字段 text".
std::expected<std::string, ApiError> response_text_field(const JsonValue& value);

}  // namespace tavn
