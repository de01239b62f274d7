#include "loopback_server/fake_api.h"

#include <openssl/evp.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

namespace tavn::testdata {

namespace {

constexpr std::string_view kNotFound = R"({"detail":"not found"})";

std::string_view path_of(std::string_view target) { return target.substr(0, target.find('?')); }

}  // namespace

std::optional<std::filesystem::path> canned_body_path(const std::filesystem::path& folder, std::string_view method,
                                                      std::string_view target) {
  const std::string_view path = path_of(target);
  if (method.empty() || !std::ranges::all_of(method, [](char c) { return c >= 'A' && c <= 'Z'; })) return std::nullopt;
  if (path.size() < 2 || path.front() != '/') return std::nullopt;
  std::filesystem::path file = folder / std::string(method);
  // Segment by segment, so that nothing reaches outside the folder.
  for (std::size_t at = 1; at <= path.size();) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    const std::string_view segment = path.substr(at, end - at);
    if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
    file /= std::string(segment);
    at = end + 1;
  }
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

LoopbackReply FakeApi::answer(const LoopbackRequest& request) {
  const std::string path(path_of(request.target));
  if (request.method == "PUT") {
    const std::string digest = sha256_hex(request.body);
    std::lock_guard lock(mutex_);
    put_bodies_[path] = request.body;
    return LoopbackReply(200, fmt::format(R"({{"sha256":"{}"}})", digest));
  }
  if (request.method == "GET") {
    std::lock_guard lock(mutex_);
    if (const auto kept = put_bodies_.find(path); kept != put_bodies_.end()) {
      return LoopbackReply(200, kept->second, {{"x-sha256", sha256_hex(kept->second)}});
    }
  }
  const std::optional<std::filesystem::path> file = canned_body_path(folder_, request.method, request.target);
  std::error_code ec;
  if (!file || !std::filesystem::is_regular_file(*file, ec)) return LoopbackReply(404, std::string(kNotFound));
  std::ifstream in(*file, std::ios::binary);
  return LoopbackReply(200, std::string(std::istreambuf_iterator<char>(in), {}));
}

}  // namespace tavn::testdata
