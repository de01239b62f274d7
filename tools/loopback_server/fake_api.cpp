// SPDX-License-Identifier: Apache-2.0
#include "loopback_server/fake_api.h"

#include <openssl/evp.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

#include <fmt/format.h>

#include "tar_writer/tar_writer.h"

namespace tavn::testdata {

namespace {

// Answers HTTP requests from three sources: a generated package, bodies stored by earlier PUTs,
// and files in a folder. FakeApi::answer tries them in that order, and whatever none of them
// matches gets the 404 body below. The stored bodies, the base URL and the flag for the first
// package request change while requests are served, so they are used under one mutex. The base URL
// must be set before a client asks for the package's descriptor, since the download link is built
// from it.
constexpr std::string_view kNotFound = R"({"detail":"not found"})";

// Without a '?' find gives npos, and substr then keeps the whole target.
std::string_view path_of(std::string_view target) { return target.substr(0, target.find('?')); }

// Random bytes from a fixed seed, so that gzip cannot shrink them and every start serves the same
// archive (a download resumed across restarts stays valid).
std::string incompressible_bytes(std::size_t size, std::uint64_t seed) {
  // The standard fixes this generator's output for a given seed, so the bytes do not depend on the
  // library.
  std::mt19937_64 random(seed);
  std::string bytes(size, '\0');
  for (std::size_t at = 0; at < size; at += 8) {
    const std::uint64_t word = random();
    // Each word is spread over eight bytes, lowest first; the last word is cut to fit. For size 10
    // the second word gives two bytes.
    for (std::size_t i = 0; i < 8 && at + i < size; ++i) bytes[at + i] = static_cast<char>(word >> (8 * i));
  }
  return bytes;
}

}  // namespace

std::optional<std::filesystem::path> canned_body_path(const std::filesystem::path& folder, std::string_view method,
                                                      std::string_view target) {
  const std::string_view path = path_of(target);
  // all_of holds for an empty string, hence the separate check. Only upper-case letters pass:
  // "get" is refused.
  if (method.empty() || !std::ranges::all_of(method, [](char c) { return c >= 'A' && c <= 'Z'; })) return std::nullopt;
  if (path.size() < 2 || path.front() != '/') return std::nullopt;
  std::filesystem::path file = folder / std::string(method);
  // Segment by segment, so that nothing reaches outside the folder.
  for (std::size_t at = 1; at <= path.size();) {
    // At the last segment find gives npos, which min turns into the path's end. The loop's <=
    // matters for a trailing slash: "/a/" gets one more round with an empty segment and is
    // refused.
    const std::size_t end = std::min(path.find('/', at), path.size());
    const std::string_view segment = path.substr(at, end - at);
    if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
    file /= std::string(segment);
    at = end + 1;
  }
  // += extends the last name; /= would add a segment called ".json".
  file += ".json";
  return file;
}

std::string sha256_hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) hex += fmt::format("{:02x}", digest[i]);
  return hex;
}

OfflinePackage make_offline_package(std::size_t model_bytes) {
  std::vector<TarEntry> entries;
  std::uint64_t seed = 1;
  for (const std::string_view name : kOfflineModelFiles) {
    // The seed goes up for each file, so the files differ from one another yet repeat from start
    // to start.
    entries.push_back(tar_file(std::string(name), incompressible_bytes(model_bytes, seed++)));
  }
  OfflinePackage package;
  package.archive = tar_gz(entries);
  package.sha256 = sha256_hex(package.archive);
  package.version = "fake-" + package.sha256.substr(0, 12);
  return package;
}

void pace_reply(LoopbackReply& reply, std::uint64_t bytes_per_sec) {
  if (bytes_per_sec == 0) return;
  // At 1048576 bytes per second a piece is 104857 bytes and the pause 99 ms. The minimum of 1
  // keeps slow rates moving: 5 per second gives one byte every 200 ms.
  reply.piece_size = static_cast<std::size_t>(std::max<std::uint64_t>(1, bytes_per_sec / 10));
  reply.piece_pause = std::chrono::milliseconds(reply.piece_size * 1000 / bytes_per_sec);
}

void FakeApi::set_base_url(std::string base_url) {
  std::lock_guard lock(mutex_);
  base_url_ = std::move(base_url);
}

LoopbackReply FakeApi::package_url_reply() {
  std::lock_guard lock(mutex_);
  // Once, so that a watcher of the download sees the package being built.
  if (!package_built_) {
    // The flag belongs to the server, not to a client: the second request gets the descriptor
    // whoever sends it.
    package_built_ = true;
    return LoopbackReply(202, R"({"status":"building","retryAfterSeconds":3})");
  }
  return LoopbackReply(
      200, fmt::format(R"({{"status":"ready","downloadUrl":"{}{}","sha256":"{}","sizeBytes":{},"fileName":"{}","version":"{}"}})",
                       base_url_, kOfflineArchivePath, package_.sha256, package_.archive.size(), kOfflineArchiveName,
                       package_.version));
}

LoopbackReply FakeApi::answer(const LoopbackRequest& request) {
  const std::string path(path_of(request.target));
  if (request.method == "POST" && path == kOfflinePackageUrlPath) return package_url_reply();
  if (request.method == "GET" && path == kOfflineArchivePath) {
    // No lock is needed: the package does not change after construction.
    LoopbackReply reply = range_reply(request, package_.archive);
    pace_reply(reply, archive_bytes_per_sec_);
    return reply;
  }
  if (request.method == "PUT") {
    // Hashed before the lock is taken, so a large upload does not hold up other requests.
    const std::string digest = sha256_hex(request.body);
    std::lock_guard lock(mutex_);
    put_bodies_[path] = request.body;
    return LoopbackReply(200, fmt::format(R"({{"sha256":"{}"}})", digest));
  }
  if (request.method == "GET") {
    std::lock_guard lock(mutex_);
    // Looked up before the folder, so a stored body hides a canned file of the same path.
    if (const auto kept = put_bodies_.find(path); kept != put_bodies_.end()) {
      return LoopbackReply(200, kept->second, {{"x-sha256", sha256_hex(kept->second)}});
    }
  }
  const std::optional<std::filesystem::path> file = canned_body_path(folder_, request.method, request.target);
  std::error_code ec;
  // With the error_code overload a file system error becomes a 404 instead of an exception.
  if (!file || !std::filesystem::is_regular_file(*file, ec)) return LoopbackReply(404, std::string(kNotFound));
  std::ifstream in(*file, std::ios::binary);
  const std::string body(std::istreambuf_iterator<char>(in), {});
  // A canned installer is fetched, cut off and resumed like the archive; a JSON body fits in one
  // piece and goes at once.
  LoopbackReply reply = request.header("range") ? range_reply(request, body) : LoopbackReply(200, body);
  pace_reply(reply, archive_bytes_per_sec_);
  return reply;
}

}  // namespace tavn::testdata
