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

#include "net/api_error.h"
#include "platform/http_client.h"

namespace tavn {

inline constexpr std::string_view kWordPackNotFoundText = "词包不存在或已下架";
inline constexpr std::string_view kWordPackDownloadFailedText = "下载词包失败";
// A downloaded pack or hot-word list is read up to this many bytes.
inline constexpr std::size_t kWordPackBodyLimit = 67'108'864;

struct WordPackClient {
  std::string base_url;  // without trailing "/"
  std::shared_ptr<HttpClient> catalogue_agent;  // 25 s a request
  std::shared_ptr<HttpClient> download_agent;   // 180 s a request
};

// The two agents send the service's user agent and connect within 8 s.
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

}  // namespace tavn
