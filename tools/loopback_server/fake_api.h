#pragma once
// The answers of tavn-fake-api: canned bodies from a folder by method and path, and the bodies of
// PUT requests kept in memory and given back to a later GET of the same path.
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "loopback_server/loopback_server.h"

namespace tavn::testdata {

// The file that answers method and target below folder: <folder>/<METHOD>/<path>.json, the query
// left out ("GET /api/v1/client-config?x=1" → <folder>/GET/api/v1/client-config.json). None for a
// path that is empty, has an empty, "." or ".." segment, or a method that is not letters.
std::optional<std::filesystem::path> canned_body_path(const std::filesystem::path& folder, std::string_view method,
                                                      std::string_view target);

// Lower-case hex SHA-256 of bytes.
std::string sha256_hex(std::string_view bytes);

class FakeApi {
 public:
  explicit FakeApi(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // PUT keeps the body (200 {"sha256":"<hex>"}); a GET of a path that was PUT gives that body with
  // "x-sha256"; otherwise the canned body (200), else 404 {"detail":"not found"}. Any thread.
  LoopbackReply answer(const LoopbackRequest& request);

 private:
  std::filesystem::path folder_;
  std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> put_bodies_;  // by path without the query
};

}  // namespace tavn::testdata
