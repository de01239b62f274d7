// SPDX-License-Identifier: Apache-2.0
#pragma once
// The answers of tavn-fake-api: canned bodies from a folder by method and path, the bodies of PUT
// requests kept in memory and given back to a later GET of the same path, and an offline OCR
// package: its descriptor, and its archive sent slowly with ranges.
#include <chrono>
#include <cstddef>
#include <cstdint>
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

inline constexpr std::string_view kOfflinePackageUrlPath = "/api/v1/offline/package/url";
inline constexpr std::string_view kOfflineArchivePath = "/files/tavn-offline.tar.gz";
inline constexpr std::string_view kOfflineArchiveName = "tavn-offline.tar.gz";
// The names of the model files in the archive, one for each recognition model.
inline constexpr std::string_view kOfflineModelFiles[] = {"data/ocr-data/mon_i/mon_i.tvn",
                                                          "data/ocr-data/mon_o/mon_o.tvn"};
inline constexpr std::size_t kOfflineModelBytes = 2 * 1024 * 1024;
inline constexpr std::uint64_t kOfflineArchiveBytesPerSec = 1024 * 1024;

struct OfflinePackage {
  std::string archive;  // tar.gz
  std::string sha256;   // lower hex of archive
  std::string version;
};

// A gzipped tar of the model files, each of model_bytes bytes that do not compress, the same
// bytes at every start; its version is taken from its digest.
OfflinePackage make_offline_package(std::size_t model_bytes = kOfflineModelBytes);

// The reply slowed to about bytes_per_sec (0: sent at once): pieces of a tenth of a second.
void pace_reply(LoopbackReply& reply, std::uint64_t bytes_per_sec);

class FakeApi {
 public:
  explicit FakeApi(std::filesystem::path folder, OfflinePackage package = make_offline_package(),
                   std::uint64_t archive_bytes_per_sec = kOfflineArchiveBytesPerSec)
      : folder_(std::move(folder)), package_(std::move(package)), archive_bytes_per_sec_(archive_bytes_per_sec) {}

  // Where the server listens ("http://127.0.0.1:<port>"): the descriptor's downloadUrl is below it.
  void set_base_url(std::string base_url);

  // POST /api/v1/offline/package/url answers 202 {"status":"building","retryAfterSeconds":3} the
  // first time, then 200 with the package's descriptor; GET /files/tavn-offline.tar.gz gives the
  // archive (206 from the offset of "Range: bytes=N-") at the archive's pace. PUT keeps the body
  // (200 {"sha256":"<hex>"}); a GET of a path that was PUT gives that body with "x-sha256";
  // otherwise the canned body (200; 206 from the offset of "Range: bytes=N-"), at the archive's
  // pace, else 404 {"detail":"not found"}. Any thread.
  LoopbackReply answer(const LoopbackRequest& request);

 private:
  LoopbackReply package_url_reply();

  std::filesystem::path folder_;
  OfflinePackage package_;
  std::uint64_t archive_bytes_per_sec_;
  std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> put_bodies_;  // by path without the query
  std::string base_url_;
  bool package_built_ = false;  // the first descriptor request has been told to wait
};

}  // namespace tavn::testdata
