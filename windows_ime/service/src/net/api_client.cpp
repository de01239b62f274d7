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
ApiResult send_json(const ApiClient& client, std::string_view method, std::string_view path, const JsonValue* body) {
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
  return check_response(client.agent->send(std::move(request)));
}

}  // namespace

std::string ApiClient::url(std::string_view path) const { return base + std::string(path); }

ApiClient join_api_url(std::string_view base, std::optional<std::string> token, std::shared_ptr<ApiAgent> agent) {
  return ApiClient{trim_api_base(base), std::move(token), std::move(agent)};
}

std::optional<std::string> json_request_text(const JsonValue& body) {
  if (!all_text_utf8(body)) return std::nullopt;
  return backup_json_text(body);
}

ApiResult post_json(const ApiClient& client, std::string_view path, const JsonValue& body) {
  return send_json(client, "POST", path, &body);
}

ApiResult put_json(const ApiClient& client, std::string_view path, const JsonValue& body) {
  return send_json(client, "PUT", path, &body);
}

ApiResult get_json(const ApiClient& client, std::string_view path) { return send_json(client, "GET", path, nullptr); }

std::expected<std::string, ApiError> response_text_field(const JsonValue& value) {
  const JsonValue* text = value.find("text");
  if (text == nullptr || !text->is_string()) {
    return std::unexpected(ApiError{ApiError::Kind::InvalidResponse, "缺字段 text", 0});
  }
  return text->text;
}

}  // namespace tavn
