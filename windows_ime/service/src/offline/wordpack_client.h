// SPDX-License-Identifier: Apache-2.0
#pragma once
// The client of the cloud's word packs and hot-word lists: two HTTP agents under the API base, and
// the conditional download (ETag and if-none-match) that serves pack contents and hot words.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "net/api_error.h"
#include "offline/wordpack_manifest.h"
#include "platform/http_client.h"

namespace tavn {

inline constexpr std::string_view kWordPackNotFoundText = "词包不存在或已下架";
inline constexpr std::string_view kWordPackDownloadFailedText = "下载词包失败";
inline constexpr std::string_view kWordPackCatalogFailedText = "获取云词库列表失败";
// A downloaded pack or hot-word list is read up to this many bytes, a catalogue up to the API's
// kResponseBodyLimit.
inline constexpr std::size_t kWordPackBodyLimit = 67'108'864;

struct WordPackClient {
  std::string base_url;  // without trailing "/"
  std::shared_ptr<HttpClient> catalogue_agent;  // 25 s a request
  std::shared_ptr<HttpClient> download_agent;   // 180 s a request
};

// The two agents send the service's user agent, connect within 8 s and take a status of 400 or
// above as a failure carrying it.
WordPackClient wordpack_client_agent(std::string_view api_base_url);

struct WordPackFetched {
  std::optional<std::int64_t> version;  // "x-version"
  std::string body;
  std::string etag;
  std::string sha256;  // "x-sha256", lower case
};

struct WordPackNotModified {
  std::string etag;
};

using WordPackFetch = std::variant<WordPackFetched, WordPackNotModified>;

// GET base URL + path on the download agent, with "if-none-match" when that text is given and not
// empty. Offline mode refuses before anything is sent; no answer, a body that is too long, not
// UTF-8 or cut off is a Network error; 404 and the other statuses of 400 and above are Service
// errors showing "词包不存在或已下架" and "下载词包失败"; 304 is not modified.
std::expected<WordPackFetch, ApiError> download_wordpack(const WordPackClient& client, std::string_view path,
                                                         std::optional<std::string_view> if_none_match);

// GET base + "/api/v1/wordpacks?lang=" + the code percent-encoded, on the catalogue agent. Offline
// mode refuses before anything is sent; no answer or a body too long or not UTF-8 is Network; a
// status of 400 or above is a Service error "获取云词库列表失败" carrying the status; a reply that
// is no catalogue is InvalidResponse with the parser's description. Items whose id is not a
// single file-name component are dropped; the rest keep the server's order.
std::expected<std::vector<WordPackMeta>, ApiError> fetch_wordpack_catalog(const WordPackClient& client,
                                                                          std::string_view code);

// The path of a pack's download: "/api/v1/wordpacks/" + the id percent-encoded (unreserved bytes
// A-Z a-z 0-9 - . _ ~ kept, every other byte %XX), so that an id is always one path segment.
std::string wordpack_download_path(std::string_view id);

}  // namespace tavn
