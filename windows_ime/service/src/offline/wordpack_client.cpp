#include "offline/wordpack_client.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <limits>

#include "ime_core/base/utf8.h"
#include "net/api_agent.h"
#include "net/api_url.h"
#include "store/settings_store.h"
#include "platform/http_headers.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;

std::shared_ptr<HttpClient> agent(std::chrono::milliseconds whole_call, std::size_t body_limit) {
  HttpClientOptions options = api_agent_options();
  options.whole_call_limit = whole_call;
  options.connect_limit = 8s;
  options.body_limit = body_limit;
  return std::make_shared<HttpClient>(std::move(options));
}

// Only visible ASCII and tabs make a header value; anything else is as if it were not sent.
std::optional<std::string> header_value(const HttpResponse& response, std::string_view name) {
  std::optional<std::string> value = response.header(name);
  if (!value) return std::nullopt;
  const bool plain = std::all_of(value->begin(), value->end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 0x20 && byte <= 0x7E) || byte == '\t';
  });
  if (!plain) return std::nullopt;
  return value;
}

// An optional sign, then at least one decimal digit and nothing else, within i64.
std::optional<std::int64_t> signed_decimal(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (!negative) {
    if (magnitude > kMax) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
  }
  if (magnitude > kMax + 1) return std::nullopt;
  return static_cast<std::int64_t>(0 - magnitude);
}

std::string lower_ascii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::unexpected<ApiError> network_error(std::string text) {
  return std::unexpected(ApiError{ApiError::Kind::Network, std::move(text), 0});
}

}  // namespace

WordPackClient wordpack_client_agent(std::string_view api_base_url) {
  while (api_base_url.ends_with('/')) api_base_url.remove_suffix(1);
  return WordPackClient{std::string(api_base_url), agent(25s, kResponseBodyLimit), agent(180s, kWordPackBodyLimit)};
}

std::expected<WordPackFetch, ApiError> download_wordpack(const WordPackClient& client, std::string_view path,
                                                         std::optional<std::string_view> if_none_match) {
  if (offline_mode_switch()) return std::unexpected(ApiError{ApiError::Kind::OfflineMode, {}, 0});
  const std::string_view sent_tag = if_none_match.value_or(std::string_view());
  HttpRequest request;
  request.url = api_url(client.base_url, path);
  if (!sent_tag.empty()) set_request_header(request, "if-none-match", std::string(sent_tag));
  HttpOutcome outcome = client.download_agent->send(request);
  if (!outcome) return network_error(std::move(outcome.error().text));
  HttpResponse& response = *outcome;
  if (response.status == 404) {
    return std::unexpected(ApiError{ApiError::Kind::Service, std::string(kWordPackNotFoundText), 404});
  }
  if (response.status >= 400) {
    return std::unexpected(ApiError{ApiError::Kind::Service, std::string(kWordPackDownloadFailedText), response.status});
  }
  std::string etag = header_value(response, "etag").value_or(std::string());
  if (response.status == 304) return WordPackNotModified{etag.empty() ? std::string(sent_tag) : std::move(etag)};
  if (response.body_too_long) return network_error("response body longer than 67108864 bytes");
  if (!is_valid_utf8(response.body)) return network_error("response body is not UTF-8");
  WordPackFetched fetched;
  const std::optional<std::string> version = header_value(response, "x-version");
  fetched.version = version ? signed_decimal(*version) : std::nullopt;
  fetched.body = std::move(response.body);
  fetched.etag = std::move(etag);
  fetched.sha256 = lower_ascii(header_value(response, "x-sha256").value_or(std::string()));
  return fetched;
}

}  // namespace tavn
