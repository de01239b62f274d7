// SPDX-License-Identifier: Apache-2.0
#include "platform/http_url_rules.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace tavn {
namespace {

// Answers questions about addresses by letting curl's URL parser split them, so that the checks
// see the parts as curl does. parse() gives an owned handle or null, part() copies one component
// out of it, and lower() makes comparisons ignore case. without_url_query() scans plain text
// instead, because it takes whole messages and not just a URL.
struct UrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using Url = std::unique_ptr<CURLU, UrlFree>;

Url parse(std::string_view text) {
  Url url(curl_url());
  if (!url) return nullptr;
  // curl needs a terminated string, which a string_view does not promise.
  const std::string copy(text);
  if (curl_url_set(url.get(), CURLUPART_URL, copy.c_str(), 0) != CURLUE_OK) return nullptr;
  return url;
}

std::optional<std::string> part(const Url& url, CURLUPart which, unsigned flags = 0) {
  char* value = nullptr;
  if (curl_url_get(url.get(), which, &value, flags) != CURLUE_OK || value == nullptr) return std::nullopt;
  // curl allocated value, so it is copied before curl_free releases it.
  std::string kept(value);
  curl_free(value);
  return kept;
}

std::string lower(std::string text) {
  // Changes ASCII letters only, whatever the locale.
  std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
  return text;
}

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool allowed_url(std::string_view text) {
  const Url url = parse(text);
  if (!url) return false;
  const std::optional<std::string> scheme = part(url, CURLUPART_SCHEME);
  const std::optional<std::string> host = part(url, CURLUPART_HOST);
  if (!scheme || !host) return false;
  const std::string name = lower(*scheme);
  if (name == "https") return true;
  if (name != "http") return false;
  const std::string machine = lower(*host);
  // The whole host must match: "localhost.example" is refused over http.
  return machine == "127.0.0.1" || machine == "[::1]" || machine == "localhost";
}

std::optional<std::string> url_origin(std::string_view text) {
  const Url url = parse(text);
  if (!url) return std::nullopt;
  const std::optional<std::string> scheme = part(url, CURLUPART_SCHEME);
  const std::optional<std::string> host = part(url, CURLUPART_HOST);
  const std::optional<std::string> port = part(url, CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host || !port) return std::nullopt;
  return lower(*scheme) + "://" + lower(*host) + ":" + *port;
}

std::string without_url_query(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] != '?') {
      kept += text[at++];
      continue;
    }
    while (at < text.size() && !is_white(text[at])) ++at;
  }
  return kept;
}

}  // namespace tavn
