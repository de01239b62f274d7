// SPDX-License-Identifier: Apache-2.0
#include "net/api_client.h"

#include <utility>

#include "ime_core/base/utf8.h"
#include "net/api_url.h"
#include "settings/settings_backup.h"
#include "store/settings_store.h"
#include "platform/http_headers.h"

namespace tavn {
namespace {

constexpr std::string_view kJsonContentType = "application/json; charset=utf-8";
constexpr std::string_view kBodyNotWritten = "request body is not valid JSON text";

bool all_text_utf8(const JsonValue& value) {
  if (value.is_string()) return is_valid_utf8(value.text);
  for (const JsonValue& item : value.items) {
    if (!all_text_utf8(item)) return false;
  }
  for (const JsonMember& member : value.members) {
    if (!is_valid_utf8(member.key) || !all_text_utf8(member.value)) return false;
  }
  return true;
}

// The request of a call with a JSON body, or of one without any when body is null.
std::expected<HttpRequest, ApiError> json_request(const ApiClient& client, std::string_view method,
                                                  std::string_view path, const JsonValue* body) {
  if (offline_mode_switch()) return std::unexpected(ApiError{ApiError::Kind::OfflineMode, {}, 0});
  HttpRequest request;
  if (body != nullptr) {
    std::optional<std::string> text = json_request_text(*body);
    if (!text) return std::unexpected(ApiError{ApiError::Kind::Network, std::string(kBodyNotWritten), 0});
    request.body = std::move(*text);
  }
  request.method = std::string(method);
  request.url = client.url(path);
  if (client.token && !client.token->empty()) set_request_header(request, "authorization", "Bearer " + *client.token);
  if (body != nullptr) set_request_header(request, "content-type", std::string(kJsonContentType));
  if (!client.agent) return std::unexpected(ApiError{ApiError::Kind::Network, "no API agent", 0});
  return request;
}

// A 2xx answer without any body: "accepted, come back later", or "done" with nothing to say.
bool empty_success(const HttpOutcome& outcome) {
  return outcome && outcome->status >= 200 && outcome->status <= 299 && outcome->body.empty() && !outcome->body_too_long;
}

ApiResult send_json(const ApiClient& client, std::string_view method, std::string_view path, const JsonValue* body) {
  std::expected<HttpRequest, ApiError> request = json_request(client, method, path, body);
  if (!request) return std::unexpected(std::move(request.error()));
  return check_response(client.agent->send(std::move(*request)));
}

}  // namespace

std::string ApiClient::url(std::string_view path) const { return base + std::string(path); }

ApiClient join_api_url(std::string_view base, std::optional<std::string> token, std::shared_ptr<ApiAgent> agent) {
  return ApiClient{trim_api_base(base), std::move(token), std::move(agent)};
}

ApiClient api_client_new(std::string_view api_base, std::optional<std::string> token, std::shared_ptr<ApiAgent> agent) {
  if (token && token->empty()) token.reset();
  return join_api_url(api_base, std::move(token), std::move(agent));
}

std::optional<std::string> json_request_text(const JsonValue& body) {
  if (!all_text_utf8(body)) return std::nullopt;
  return backup_json_text(body);
}

ApiResult post_json(const ApiClient& client, std::string_view path, const JsonValue& body) {
  return send_json(client, "POST", path, &body);
}

std::expected<ApiAnswer, ApiError> post_json_answer(const ApiClient& client, std::string_view path,
                                                    const JsonValue& body) {
  std::expected<HttpRequest, ApiError> request = json_request(client, "POST", path, &body);
  if (!request) return std::unexpected(std::move(request.error()));
  HttpOutcome outcome = client.agent->send(std::move(*request));
  if (outcome && outcome->status == 403 && !outcome->body_too_long) {
    // A refusal that says why is about the request, not the token: the account stays signed in.
    auto parsed = parse_json(outcome->body, JsonParseOptions{.refuse_duplicate_keys = true});
    const JsonValue* detail = parsed && parsed->is_object() ? parsed->find("detail") : nullptr;
    if (detail != nullptr && detail->is_string() && is_valid_utf8(detail->text)) {
      return std::unexpected(ApiError{ApiError::Kind::Service, detail->text, 403});
    }
  }
  if (empty_success(outcome)) return ApiAnswer{outcome->status, JsonValue{}};
  ApiResult value = check_response(outcome);
  if (!value) return std::unexpected(std::move(value.error()));
  return ApiAnswer{outcome->status, std::move(*value)};
}

ApiResult post_without_body(const ApiClient& client, std::string_view path) {
  return send_json(client, "POST", path, nullptr);
}

ApiResult put_json(const ApiClient& client, std::string_view path, const JsonValue& body) {
  return send_json(client, "PUT", path, &body);
}

ApiResult get_json(const ApiClient& client, std::string_view path) { return send_json(client, "GET", path, nullptr); }

ApiResult patch_json(const ApiClient& client, std::string_view path, const JsonValue& body) {
  return send_json(client, "PATCH", path, &body);
}

ApiResult send_api_request(const ApiClient& client, std::string_view method, std::string_view path,
                           const JsonValue* body) {
  return send_json(client, method, path, body);
}

ApiResult delete_json(const ApiClient& client, std::string_view path) {
  std::expected<HttpRequest, ApiError> request = json_request(client, "DELETE", path, nullptr);
  if (!request) return std::unexpected(std::move(request.error()));
  HttpOutcome outcome = client.agent->send(std::move(*request));
  if (empty_success(outcome)) return JsonValue{};
  return check_response(outcome);
}

std::expected<std::string, ApiError> response_text_field(const JsonValue& value) {
  const JsonValue* text = value.find("text");
  if (text == nullptr || !text->is_string()) {
    return std::unexpected(ApiError{ApiError::Kind::InvalidResponse, "缺字段 text", 0});
  }
  return text->text;
}

}  // namespace tavn
