// SPDX-License-Identifier: Apache-2.0
#include "offline/wordpack_client.h"

#include <chrono>

#include "ime_core/base/utf8.h"
#include "net/api_agent.h"
#include "net/api_url.h"
#include "offline/wordpack_headers.h"
#include "platform/http_headers.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;

// The limits shared by both agents are set here; only the time for the whole call and the body
// size differ between them. The other options come from api_agent_options.
std::shared_ptr<HttpClient> agent(std::chrono::milliseconds whole_call, std::size_t body_limit) {
  HttpClientOptions options = api_agent_options();
  options.whole_call_limit = whole_call;
  options.connect_limit = 8s;
  options.body_limit = body_limit;
  // Makes a status of 400 or above arrive as a failed outcome, which is why the callers below look
  // for 404 in the error and not in the response.
  options.status_errors = true;
  return std::make_shared<HttpClient>(std::move(options));
}

// A header value that counts: sent, and only visible ASCII and tabs.
std::optional<std::string> header_value(const HttpResponse& response, std::string_view name) {
  const std::optional<std::string> value = response.header(name);
  if (!value || !plain_header_value(*value)) return std::nullopt;
  return value;
}

// Status 0 marks an error that belongs to no HTTP status, including a reply whose body was
// refused.
std::unexpected<ApiError> network_error(std::string text) {
  return std::unexpected(ApiError{ApiError::Kind::Network, std::move(text), 0});
}

std::unexpected<ApiError> offline_mode_error() { return std::unexpected(ApiError{ApiError::Kind::OfflineMode, {}, 0}); }

}  // namespace

WordPackClient wordpack_client_agent(std::string_view api_base_url) {
  // A catalogue is short and someone may be waiting for it, so it gets 25 s; a pack may run to 64
  // MiB and gets 180 s.
  return WordPackClient{trim_api_base(api_base_url), agent(25s, kResponseBodyLimit), agent(180s, kWordPackBodyLimit)};
}

std::expected<WordPackFetch, ApiError> download_wordpack(const WordPackClient& client, std::string_view path,
                                                         std::optional<std::string_view> if_none_match) {
  // Asked on each call, so a switch made after the client was built still takes effect.
  if (offline_mode_switch()) return offline_mode_error();
  // An empty tag is treated like none: a record without an etag leads to an unconditional request.
  const std::string_view sent_tag = if_none_match.value_or(std::string_view());
  HttpRequest request;
  request.url = api_url(client.base_url, path);
  if (!sent_tag.empty()) set_request_header(request, "if-none-match", std::string(sent_tag));
  HttpOutcome outcome = client.download_agent->send(request);
  if (!outcome) {
    // Status 0 means that no HTTP answer came, and the transport's own text is passed on.
    // Otherwise the server refused: 404 gives the "not found" text, 500 the general download
    // failure, both keeping their status.
    const long status = outcome.error().status;
    if (status == 0) return network_error(std::move(outcome.error().text));
    const std::string_view text = status == 404 ? kWordPackNotFoundText : kWordPackDownloadFailedText;
    return std::unexpected(ApiError{ApiError::Kind::Service, std::string(text), status});
  }
  HttpResponse& response = *outcome;
  std::string etag = header_value(response, "etag").value_or(std::string());
  // Handled before the body checks, since a 304 carries no content. If it repeats no etag, the tag
  // that was sent is the one that matched: sent "abc" with no header back gives "abc".
  if (response.status == 304) return WordPackNotModified{etag.empty() ? std::string(sent_tag) : std::move(etag)};
  // The text spells out kWordPackBodyLimit (64 * 1024 * 1024 = 67108864) by hand, so a change of
  // the constant must be made here too.
  if (response.body_too_long) return network_error("response body longer than 67108864 bytes");
  if (!is_valid_utf8(response.body)) return network_error("response body is not UTF-8");
  WordPackFetched fetched;
  const std::optional<std::string> version = header_value(response, "x-version");
  // Missing, unprintable and non-numeric versions all become none, and download_pack then keeps
  // the catalogue's version.
  fetched.version = version ? parse_signed_decimal(*version) : std::nullopt;
  fetched.body = std::move(response.body);
  fetched.etag = std::move(etag);
  // An empty string stands for "no digest sent", which the caller takes as nothing to compare.
  fetched.sha256 = lower_ascii_letters(header_value(response, "x-sha256").value_or(std::string()));
  return fetched;
}

std::expected<std::vector<WordPackMeta>, ApiError> fetch_wordpack_catalog(const WordPackClient& client,
                                                                          std::string_view code) {
  if (offline_mode_switch()) return offline_mode_error();
  HttpRequest request;
  request.url = api_url(client.base_url, "/api/v1/wordpacks?lang=" + percent_encode_unreserved(code));
  HttpOutcome outcome = client.catalogue_agent->send(request);
  if (!outcome) {
    const long status = outcome.error().status;
    if (status == 0) return network_error(std::move(outcome.error().text));
    return std::unexpected(ApiError{ApiError::Kind::Service, std::string(kWordPackCatalogFailedText), status});
  }
  // The limit applied is the one given to the catalogue agent; the number in this text does not
  // follow it by itself.
  if (outcome->body_too_long) return network_error("response body longer than 10485760 bytes");
  if (!is_valid_utf8(outcome->body)) return network_error("response body is not UTF-8");
  auto items = parse_wordpack_catalog(outcome->body);
  // The reply arrived but could not be read as a catalogue, hence a kind of its own and not
  // Network. One malformed item is enough to end here, whereas an unsuitable id costs only its own
  // item below.
  if (!items) return std::unexpected(ApiError{ApiError::Kind::InvalidResponse, std::move(items.error()), 0});
  // An id becomes <id>.tsv in the language folder: one that is no plain file name never gets there.
  std::erase_if(*items, [](const WordPackMeta& item) { return !is_file_name_component(item.id); });
  return std::move(*items);
}

std::string wordpack_download_path(std::string_view id) {
  // The id "a/b" becomes "/api/v1/wordpacks/a%2Fb": its slash cannot open another path segment.
  return "/api/v1/wordpacks/" + percent_encode_unreserved(id);
}

}  // namespace tavn
